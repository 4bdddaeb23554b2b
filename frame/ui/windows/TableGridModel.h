#pragma once
// A grid over the table of a DataSource: the rows of its current order,
// range and filter, the column texts as the fields show them, and the
// table's current record as the grid's current row. While the table edits a
// row the grid shows that row live; a row being added shows at the end, or at
// its place in the order field when one is set. While an entry window edits
// a record in its buffer, the grid keeps the stored rows and columns and
// shows the buffer's row live in the record's place, or as the row added.
// The other rows are not read while a row is edited (reading would post it):
// columns changed meanwhile keep the texts those rows had and are read in
// full once the row is posted or cancelled. Editable grids give typed
// cell text to the field (its handler checks it), at once or, deferred, once
// the view has settled: a handler may open a dialog, which must never run
// inside the view's own editor callbacks. A cell's typing limits are its
// field's (TextCellDelegate's roles), so a grid's text editor takes no more
// than the field keeps; the editor of a number shown with a text of its own
// (a rate behind its currency) starts from the number (Qt::EditRole).
#include "frame/data/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qw {

class DataSource;
class Table;

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableGridModel(QObject* parent = nullptr);

    void setDataSource(DataSource* ds);
    DataSource* dataSource() const { return m_ds.data(); }
    Table* table() const;
    // Fields shown, in order ("" entries skipped); captions for the first
    // columns (surplus captions ignored). Without fields: every visible field.
    void setColumns(const QStringList& fields, const QStringList& captions = {});
    QString fieldAt(int column) const;
    void setEditable(bool on);
    bool isEditable() const { return m_editable; }

    // A numeric field that orders the rows: a row being added shows at its
    // place among them (a line inserted before another), not at the end.
    void setOrderField(const QString& name);

    // Typed texts wait in a queue; `schedule` is asked to run
    // applyPendingEntries() later, from the event loop.
    void setDeferredEntry(std::function<void()> schedule);
    bool hasPendingEntries() const { return !m_entries.empty(); }
    // Gives the waiting texts to their fields in order; false when one was refused.
    bool applyPendingEntries();
    // The waiting text of a cell, taken out of the queue.
    std::optional<QString> takePendingEntry(int row, int column);

    int currentRow() const { return m_current; }
    // Moves the table to the row (a pending edit is posted first). A row
    // another workstation deleted since it was read is told in the table's
    // words for it (Table::rowWords), once the rows are read again.
    void setCurrentRow(int row);
    // Reads the rows again (after a filter change, for example).
    void reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    struct Entry {
        int row;
        QString field;
        QString text;
    };
    bool enterText(int row, const QString& field, const QString& text);
    // The index into the read rows of a grid row (-1 for the row being added).
    int readRow(int row) const;
    void onRecordChanged();
    void onStateChanged();
    void findCurrent();
    // The columns changed while a row is edited.
    void reshapeWhileEditing();
    bool pendingRow() const;
    // Where the row being added shows among the rows read.
    int pendingPlace() const;
    // The table whose rows are listed (the stored one while a copy is edited).
    Table* listed() const;
    bool editsCopy() const;
    QStringList effectiveFields() const;

    QPointer<DataSource> m_ds;
    QStringList m_fields;
    QStringList m_captions;
    QStringList m_shown;
    std::vector<qint64> m_rowids;
    std::vector<QStringList> m_texts;
    // What a cell's editor starts from where it differs from the text shown
    // (a null string where it does not).
    std::vector<QStringList> m_editTexts;
    // Each row's values as read for the texts shown, where the table refuses
    // a write over what another workstation saved: typing into a row is
    // checked against the row as this grid showed it.
    std::vector<QVariantMap> m_values;
    QHash<qint64, int> m_index;
    std::vector<double> m_orderKeys;
    QString m_orderField;
    bool m_pending = false;
    int m_pendingAt = 0;
    int m_current = -1;
    std::function<void()> m_schedule;
    std::vector<Entry> m_entries;
    quint64 m_version = 0;
    bool m_editable = false;
    bool m_reading = false;
    // Some columns of the rows not edited wait to be read.
    bool m_reshaped = false;
};

} // namespace qw
