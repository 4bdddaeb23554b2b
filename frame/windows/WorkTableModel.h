#pragma once
// The rows of a work table (or any Table) for a read-only grid, and the grid
// that shows them with banded rows: total rows (IsTotalRow) in the
// total-row colour, odd records in the tool-tip colour.
//
//   auto* grid = new WorkGrid(parent);
//   grid->setWorkTable(work.get(), {{"SBJ_NO", "科目代号"}, {"AMT", "金额"}});
//   ... refill the work table ...
//   grid->reload();
//
// The model reads rows in chunks through the table's cursor and puts the
// cursor back where it was; it keeps row positions, not rows, so a large work
// table costs little memory. Texts are the fields' display texts (display
// formats honoured).
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <deque>
#include <vector>

namespace qw {

class Table;

// One column of a report grid, spreadsheet or printout over a work table.
struct WorkColumn {
    QString field;              // empty: a column without a field (left empty)
    QString title;              // empty: the field's display label
    int width = 0;              // grid pixels; 0: from the field's display width or size
    Qt::Alignment align = {};   // 0: right for numbers, left otherwise
    bool titleCentered = false;
};

// The visible fields of a table as columns, with their labels.
QList<WorkColumn> ColumnsOfTable(Table& table);
// The alignment a column's cells take.
Qt::Alignment ColumnAlignment(Table& table, const WorkColumn& column);
// True when the current row is a total row: a field "Flag" or "RFLAG" holding "TOT".
bool IsTotalRow(Table& table);

class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Band { NormalBand, AlternateBand, TotalBand };
    // The row's raw field value (Qt::EditRole gives it too).
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int BandRole = Qt::UserRole + 2;

    explicit WorkTableModel(QObject* parent = nullptr);

    // The table is not owned; empty columns: every visible field.
    void setTable(Table* table, const QList<WorkColumn>& columns = {});
    Table* table() const { return m_table; }
    const QList<WorkColumn>& columns() const { return m_columns; }
    // Reads the row count again and forgets cached rows (after the table was refilled).
    void reload();

    Band band(int row) const;
    bool isTotalRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QStringList texts;
        QVariantList values;
        bool total = false;
    };
    struct Chunk {
        int index = -1;
        std::vector<Row> rows;
    };
    static constexpr int ChunkRows = 128;
    static constexpr size_t CachedChunks = 8;

    const Row* row(int r) const;
    void loadChunk(int chunk) const;

    Table* m_table = nullptr;
    QList<WorkColumn> m_columns;
    QList<Qt::Alignment> m_align;
    int m_count = 0;
    mutable std::vector<qint64> m_chunkStart;   // rowid of the first row of each chunk read so far
    mutable QHash<int, qint64> m_jumps;         // the same for chunks reached past them
    mutable std::deque<Chunk> m_cache;          // most recent first
};

// Paints each row's band colour; selection keeps the style's colours.
class WorkGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A read-only grid over a work table.
class WorkGrid : public QTableView {
    Q_OBJECT
public:
    explicit WorkGrid(QWidget* parent = nullptr);

    void setWorkTable(Table* table, const QList<WorkColumn>& columns = {});
    void reload();
    Table* workTable() const { return m_model->table(); }
    WorkTableModel* workModel() const { return m_model; }
    // Columns shown, in order, with their current pixel widths.
    QList<WorkColumn> visibleColumns() const;

Q_SIGNALS:
    void entered(WorkGrid* grid);   // the grid got the focus

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void applyWidths();
    WorkTableModel* m_model;
};

} // namespace qw
