/*
 * Turns one list of column declarations into the field list that builds a work table, the names
 * its rows are inserted by and the look of the opened table's fields. A row's values follow the
 * same column order, so position i means the same column in the layout, the insert list and
 * WorkRow.
 */
#include "frame/data/WorkTableLayout.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"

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

// The first match counts: with SBJ_NO, SBJ_NAME and AMT declared, "amt" gives 2.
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
    // Field properties are set only on an open table, so on a closed one the call does nothing and
    // reports nothing.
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

// The row keeps a reference to the layout, which must therefore outlive it.
WorkRow::WorkRow(const WorkTableLayout& layout) : m_layout(layout)
{
    // Gives the list its full length, which writing by place relies on.
    clear();
}

int WorkRow::column(QAnyStringView name) const
{
    const int i = m_layout.indexOf(name);
    if (i < 0)
        throw EDbError(QStringLiteral("字段 %1 不存在于报表的工作表").arg(name.toString()));
    return i;
}

WorkRow& WorkRow::set(QAnyStringView column, QVariant value)
{
    m_values[this->column(column)] = std::move(value);
    return *this;
}

void WorkRow::clear()
{
    m_values = QVariantList(m_layout.columns().size());
}

} // namespace qw
