#include "frame/data/WorkTableLayout.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"

#include <cstring>
#include <type_traits>

namespace qw {

WorkTableLayout::WorkTableLayout(QList<WorkTableColumn> columns) : m_columns(std::move(columns)) {}

QList<FieldDef> WorkTableLayout::fields() const
{
    QList<FieldDef> out;
    out.reserve(m_columns.size());
    for (const WorkTableColumn& c : m_columns)
        out << FieldDef{c.name, c.type, c.size};
    return out;
}

QStringList WorkTableLayout::names() const
{
    QStringList out;
    out.reserve(m_columns.size());
    for (const WorkTableColumn& c : m_columns)
        out << c.name;
    return out;
}

int WorkTableLayout::indexOf(QAnyStringView name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (QAnyStringView::compare(m_columns.at(i).name, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<WorkTableColumn> WorkTableLayout::shownColumns() const
{
    QList<WorkTableColumn> out;
    for (const WorkTableColumn& c : m_columns)
        if (c.shown)
            out << c;
    return out;
}

void WorkTableLayout::applyTo(Table& work) const
{
    if (!work.isOpen())
        return;
    for (const WorkTableColumn& c : m_columns) {
        const Field f = work.field(c.name);
        FieldProps& p = f.props();
        if (!c.caption.isEmpty())
            p.displayLabel = c.caption;
        if (c.format)
            c.format(f);
        p.visible = c.shown;
    }
}

namespace {

// The same name, letter case included; a name given as bytes (a literal) is
// compared as bytes, which the declared names, plain ASCII, allow.
bool sameColumnName(const QByteArray& declared, QAnyStringView name)
{
    return name.visit([&declared](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return QLatin1StringView(declared) == view;
        else
            return view.size() == declared.size()
                && std::memcmp(view.data(), declared.constData(), size_t(declared.size())) == 0;
    });
}

} // namespace

WorkRow::WorkRow(const WorkTableLayout& layout) : m_layout(layout)
{
    m_names.reserve(size_t(layout.columns().size()));
    for (const WorkTableColumn& c : layout.columns())
        m_names.push_back(c.name.toLatin1());
    clear();
}

WorkRow& WorkRow::set(QAnyStringView column, QVariant value)
{
    // A ledger writes a row a line: a row given in the declared order finds
    // each column at once.
    int i = m_next;
    if (i >= m_values.size() || !sameColumnName(m_names[size_t(i)], column))
        i = m_layout.indexOf(column);
    if (i < 0)
        throw EDbError(QStringLiteral("字段 %1 不存在于报表的工作表").arg(column.toString()));
    m_values[i] = std::move(value);
    m_next = i + 1 < m_values.size() ? i + 1 : 0;
    return *this;
}

void WorkRow::clear()
{
    m_values = QVariantList(m_layout.columns().size());
    m_next = 0;
}

} // namespace qw
