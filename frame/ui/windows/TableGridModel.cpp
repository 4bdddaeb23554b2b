#include "frame/ui/windows/TableGridModel.h"

#include "frame/data/DataSource.h"
#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/EditConflict.h"
#include "frame/rules/FormatFloat.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <algorithm>

namespace qw {

namespace {

// What a cell's editor starts from where the cell shows its number with a
// text of its own (a rate behind its currency, an amount with its
// thousands): the number, which the number typing then keeps to. Null
// elsewhere, and for a cell shown empty.
QString numberEditText(const Field& f, const QString& shown)
{
    if (!f.props().getText || NumberCellTyping(f).kind == NumberTyping::None || shown.trimmed().isEmpty())
        return {};
    const QString format = f.props().editFormat;
    if (!format.isEmpty())
        return FormatFloat(format, f.asFloat());
    return isIntegerType(f.dataType()) ? QString::number(f.asInteger()) : QString::number(f.asFloat(), 'g', 15);
}

} // namespace

TableGridModel::TableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableGridModel::setDataSource(DataSource* ds)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (ds) {
        connect(ds, &DataSource::tableChanged, this, &TableGridModel::reload);
        connect(ds, &DataSource::recordChanged, this, &TableGridModel::onRecordChanged);
        connect(ds, &DataSource::stateChanged, this, &TableGridModel::onStateChanged);
        connect(ds, &DataSource::fieldChanged, this, [this](int) {
            if (m_current >= 0)
                Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
        });
    }
    reload();
}

Table* TableGridModel::table() const { return m_ds ? m_ds->table() : nullptr; }

Table* TableGridModel::listed() const { return m_ds ? m_ds->listedTable() : nullptr; }

bool TableGridModel::editsCopy() const { return m_ds && m_ds->editsCopy(); }

void TableGridModel::setColumns(const QStringList& fields, const QStringList& captions)
{
    m_fields.clear();
    for (const QString& f : fields)
        if (!f.trimmed().isEmpty())
            m_fields << f.trimmed();
    m_captions = captions;
    reload();
}

QStringList TableGridModel::effectiveFields() const
{
    // The stored table has every column, looked-up ones included; an edit
    // buffer has only the stored fields.
    Table* t = listed();
    if (!t || !t->isOpen())
        return m_fields;
    QStringList out;
    if (m_fields.isEmpty()) {
        for (int i = 0; i < t->fieldCount(); ++i)
            if (t->field(i).props().visible)
                out << t->field(i).fieldName();
        return out;
    }
    for (const QString& f : m_fields)
        if (t->hasField(f))
            out << f;
    return out;
}

void TableGridModel::setOrderField(const QString& name)
{
    m_orderField = name;
    reload();
}

void TableGridModel::setDeferredEntry(std::function<void()> schedule) { m_schedule = std::move(schedule); }

int TableGridModel::readRow(int row) const
{
    if (!m_pending || row < m_pendingAt)
        return row;
    return row == m_pendingAt ? -1 : row - 1;
}

QString TableGridModel::fieldAt(int column) const { return column >= 0 && column < m_shown.size() ? m_shown[column] : QString(); }

void TableGridModel::setEditable(bool on)
{
    if (m_editable == on)
        return;
    m_editable = on;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool TableGridModel::pendingRow() const
{
    Table* t = table();
    if (!t || !t->isOpen())
        return false;
    // A buffer holding a record to be added may be posted and edited again
    // (a save refused): it stays the new row until the source leaves it.
    if (editsCopy())
        return m_ds->copyIsNew() && t->isEditing();
    return t->state() == Table::State::Insert;
}

int TableGridModel::pendingPlace() const
{
    Table* t = table();
    if (t && t->isOpen() && !m_orderField.isEmpty() && m_orderKeys.size() == m_rowids.size()
        && t->hasField(m_orderField)) {
        const double key = t->field(m_orderField).asFloat();
        return int(std::lower_bound(m_orderKeys.begin(), m_orderKeys.end(), key) - m_orderKeys.begin());
    }
    return int(m_rowids.size());
}

void TableGridModel::reload()
{
    if (m_reading)
        return;
    // The rows are those of the stored table also while a copy of one of
    // its records, or a new one, is edited in a buffer.
    Table* t = listed();
    // A row being edited is never walked past (moving would post it): the
    // rows are read again once it is posted or cancelled.
    if (t && t->isOpen() && t->isEditing() && !m_rowids.empty()) {
        if (m_shown == effectiveFields())
            onStateChanged();
        else
            reshapeWhileEditing();
        return;
    }
    m_reading = true;
    const QStringList shown = effectiveFields();
    std::vector<qint64> rowids;
    std::vector<QStringList> texts;
    std::vector<QStringList> editTexts;
    std::vector<QVariantMap> values;
    QHash<qint64, int> byRowId;
    std::vector<double> orderKeys;
    bool pending = false;
    const bool ordered = t && t->isOpen() && !m_orderField.isEmpty() && t->hasField(m_orderField);
    if (t && t->isOpen() && !t->isEditing()) {
        // Also where a row clicked that another workstation deleted is told
        // in its words (Table::rowWords).
        const bool keepValues = (t->refusesStaleWrites() && !editsCopy()) || t->hasRowWords();
        const auto mark = t->bookmark();
        const auto hooks = t->afterScroll;
        t->afterScroll.clear();
        t->disableControls();
        try {
            for (t->first(); !t->eof() && t->hasRecord(); t->next()) {
                QStringList row;
                QStringList edited;
                for (const QString& f : shown) {
                    const Field field = t->field(f);
                    const QString text = field.displayText();
                    row << text;
                    edited << numberEditText(field, text);
                }
                byRowId.insert(t->rowId(), int(rowids.size()));
                rowids.push_back(t->rowId());
                texts.push_back(row);
                editTexts.push_back(edited);
                if (keepValues)
                    values.push_back(t->rowValues());
                if (ordered)
                    orderKeys.push_back(t->field(m_orderField).asFloat());
            }
            if (mark.valid())
                t->gotoBookmark(mark);
        } catch (...) {
        }
        t->enableControls();
        t->afterScroll = hooks;
        m_version = t->database().dataVersion();
    }
    pending = pendingRow();
    // The same rows read again (a typed cell posted) change only their
    // texts. A reset would also take the views' current cell and the cell
    // editor a view is committing: Qt then complains of an editor that is
    // not its own, and what is typed next goes nowhere.
    const bool sameRows = !pending && !m_pending && shown == m_shown && rowids == m_rowids;
    int firstChanged = -1;
    int lastChanged = -1;
    if (sameRows) {
        for (int r = 0; r < int(texts.size()); ++r)
            if (texts[size_t(r)] != m_texts[size_t(r)]) {
                if (firstChanged < 0)
                    firstChanged = r;
                lastChanged = r;
            }
    } else {
        beginResetModel();
    }
    m_shown = shown;
    m_rowids = std::move(rowids);
    m_texts = std::move(texts);
    m_editTexts = std::move(editTexts);
    m_values = std::move(values);
    m_index = std::move(byRowId);
    m_orderKeys = std::move(orderKeys);
    m_current = -1;
    m_pending = pending;
    m_pendingAt = 0;
    if (pending)
        m_pendingAt = pendingPlace();
    if (!sameRows)
        endResetModel();
    else if (firstChanged >= 0)
        Q_EMIT dataChanged(index(firstChanged, 0), index(lastChanged, columnCount() - 1));
    m_reading = false;
    m_reshaped = false;
    findCurrent();
}

void TableGridModel::reshapeWhileEditing()
{
    // The other rows keep the texts of the columns they had; a column new to
    // them shows once the row edited is posted or cancelled and they are read
    // again. Read now, the rows would be none but the one edited.
    const QStringList shown = effectiveFields();
    const auto reshape = [&](std::vector<QStringList>& rows) {
        for (QStringList& row : rows) {
            QStringList next;
            for (const QString& f : shown) {
                const int was = int(m_shown.indexOf(f));
                next << (was >= 0 && was < row.size() ? row[was] : QString());
            }
            row = next;
        }
    };
    beginResetModel();
    reshape(m_texts);
    reshape(m_editTexts);
    m_shown = shown;
    m_reshaped = true;
    endResetModel();
    // The reset took the views' current cell: they are given the edited row again.
    m_current = -1;
    findCurrent();
}

void TableGridModel::findCurrent()
{
    // A copy being edited stands in the row of the stored table's current record.
    Table* t = listed();
    int row = -1;
    if (t && t->isOpen()) {
        if (m_pending)
            row = m_pendingAt;
        else if (t->hasRecord())
            row = m_index.value(t->rowId(), -1);
    }
    if (row != m_current) {
        m_current = row;
        Q_EMIT currentRowChanged(row);
    }
}

void TableGridModel::onRecordChanged()
{
    if (m_reading)
        return;
    Table* t = listed();
    if (!t || !t->isOpen()) {
        if (!m_rowids.empty() || m_pending)
            reload();
        return;
    }
    Table* edited = table();
    if (!t->isEditing() && !(edited && edited->isOpen() && edited->isEditing())) {
        const bool stale = t->database().dataVersion() != m_version || m_pending || m_reshaped
                        || (t->hasRecord() && !m_index.contains(t->rowId()))
                        || (!t->hasRecord() && !m_rowids.empty());
        if (stale) {
            reload();
            return;
        }
    }
    findCurrent();
    if (m_current >= 0)
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void TableGridModel::onStateChanged()
{
    const bool pending = pendingRow();
    if (pending && !m_pending) {
        const int at = pendingPlace();
        m_pendingAt = at;
        beginInsertRows(QModelIndex(), at, at);
        m_pending = true;
        endInsertRows();
        // The row that was current moved down with the rows after it.
        if (m_current >= at)
            ++m_current;
        findCurrent();
    } else if (!pending && m_pending) {
        Table* t = table();
        if (t && t->isOpen() && t->isEditing())
            return;
        reload();
    } else {
        onRecordChanged();
    }
}

void TableGridModel::setCurrentRow(int row)
{
    Table* t = table();
    const int read = readRow(row);
    // The buffer holds a copy of the stored table's current record, which
    // the save writes back: that record must stay current.
    if (!t || !t->isOpen() || editsCopy() || row == m_current || read < 0 || read >= int(m_rowids.size()))
        return;
    RunGuarded([&] {
        Table::Bookmark b;
        b.rowid = m_rowids[size_t(read)];
        const QVariantMap shown = read < int(m_values.size()) ? m_values[size_t(read)] : QVariantMap();
        // A row deleted meanwhile: the rows are read again (the table made
        // them stale) before the user is told.
        if (!t->gotoListed(b))
            ShowMsg(ShownGoneText(t->rowWords(shown)), 2);
    });
    const int before = m_current;
    findCurrent();
    // Not gone to: the views go back to the row of the table's record.
    if (m_current == before && m_current != row)
        Q_EMIT currentRowChanged(m_current);
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rowids.size()) + (m_pending ? 1 : 0);
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant TableGridModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid()
        || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole
            && role != TextCellDelegate::TextColumnsRole && role != TextCellDelegate::AccountColumnsRole
            && role != TextCellDelegate::NumberTypingRole))
        return {};
    Table* t = table();
    const QString name = fieldAt(idx.column());
    if (role == TextCellDelegate::TextColumnsRole)
        return t && t->isOpen() ? FieldTypingColumns(t->findField(name)) : 0;
    if (role == TextCellDelegate::AccountColumnsRole)
        return t && t->isOpen() ? AccountFieldColumns(t->findField(name)) : 0;
    if (role == TextCellDelegate::NumberTypingRole)
        return QVariant::fromValue(t && t->isOpen() ? NumberCellTyping(t->findField(name)) : NumberTyping());
    if (role == Qt::TextAlignmentRole) {
        Table* list = listed();
        if (list && list->isOpen()) {
            const Field f = list->findField(name);
            if (f && isNumericType(f.dataType()))
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    // A text typed shows until it goes in.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->row == idx.row() && it->field == name)
            return it->text;
    const bool edit = role == Qt::EditRole;
    // The current row of an editing table is shown as it stands in the buffer.
    if (idx.row() == m_current && t && t->isOpen() && t->isEditing()) {
        const Field f = t->findField(name);
        if (!f)
            return QString();
        const QString shown = f.displayText();
        const QString number = edit ? numberEditText(f, shown) : QString();
        return number.isNull() ? shown : number;
    }
    const int read = readRow(idx.row());
    if (read < 0 || read >= int(m_texts.size()))
        return QString();
    const QStringList& r = m_texts[size_t(read)];
    if (edit && read < int(m_editTexts.size())) {
        const QStringList& e = m_editTexts[size_t(read)];
        if (idx.column() < e.size() && !e[idx.column()].isNull())
            return e[idx.column()];
    }
    return idx.column() < r.size() ? r[idx.column()] : QString();
}

QVariant TableGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section == m_current ? QStringLiteral("▶") : QString();
    if (section < m_captions.size() && !m_captions[section].isEmpty() && section < m_fields.size())
        return m_captions[section];
    Table* t = listed();
    const QString name = fieldAt(section);
    if (t && t->isOpen()) {
        const Field f = t->findField(name);
        if (f)
            return f.displayLabel();
    }
    return name;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& idx) const
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Table* t = table();
    if (m_editable && idx.isValid() && t && t->isOpen()) {
        const Field f = t->findField(fieldAt(idx.column()));
        if (f && !f.isCalculated() && !f.props().readOnly)
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

bool TableGridModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    Table* t = table();
    if (role != Qt::EditRole || !idx.isValid() || !t || !t->isOpen() || !m_editable)
        return false;
    const QString field = fieldAt(idx.column());
    if (!m_schedule)
        return enterText(idx.row(), field, value.toString());
    // An editor that closes without a change gives nothing.
    if (value.toString() == data(idx, Qt::EditRole).toString())
        return true;
    const bool first = m_entries.empty();
    m_entries.push_back({idx.row(), field, value.toString()});
    if (first)
        m_schedule();
    Q_EMIT dataChanged(idx, idx);
    return true;
}

bool TableGridModel::enterText(int row, const QString& field, const QString& text)
{
    Table* t = table();
    if (!t || !t->isOpen() || !m_editable)
        return false;
    if (row != m_current)
        setCurrentRow(row);
    if (row != m_current)
        return false;
    const int read = readRow(row);
    const bool ok = RunGuarded([&] {
        if (!t->isEditing()) {
            if (read >= 0 && read < int(m_values.size()))
                t->edit(m_values[size_t(read)]);
            else
                t->edit();
        }
        t->field(field).setText(text);
    });
    if (m_current >= 0 && m_current < rowCount())
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
    return ok;
}

bool TableGridModel::applyPendingEntries()
{
    bool ok = true;
    while (!m_entries.empty()) {
        const Entry e = m_entries.front();
        m_entries.erase(m_entries.begin());
        // After a refusal the rest was typed on top of it: dropped.
        if (!enterText(e.row, e.field, e.text)) {
            m_entries.clear();
            ok = false;
        }
    }
    return ok;
}

std::optional<QString> TableGridModel::takePendingEntry(int row, int column)
{
    const QString field = fieldAt(column);
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (it->row == row && it->field == field) {
            const QString text = it->text;
            m_entries.erase(std::next(it).base());
            return text;
        }
    return std::nullopt;
}

} // namespace qw
