#pragma once
// A grid over the table of a DataSource: the rows of its current order,
// range and filter, the column texts as the fields show them, and the
// table's current record as the grid's current row. While the table edits a
// row the grid shows that row live; a row being appended shows at the end.
// Editable grids give typed cell text to the field (its handler checks it).
#include "frame/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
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

    int currentRow() const { return m_current; }
    // Moves the table to the row (a pending edit is posted first).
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
    void onRecordChanged();
    void onStateChanged();
    void findCurrent();
    bool pendingRow() const;
    QStringList effectiveFields() const;

    QPointer<DataSource> m_ds;
    QStringList m_fields;
    QStringList m_captions;
    QStringList m_shown;
    std::vector<qint64> m_rowids;
    std::vector<QStringList> m_texts;
    QHash<qint64, int> m_index;
    bool m_pending = false;
    int m_current = -1;
    quint64 m_version = 0;
    bool m_editable = false;
    bool m_reading = false;
};

} // namespace qw
