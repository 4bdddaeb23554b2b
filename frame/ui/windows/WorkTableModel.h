#pragma once
// The rows of a work table (or any Table) for a read-only grid, and the grid
// that shows them with banded rows: total rows (IsTotalRow) in the
// total-row colour, odd records in the tool-tip colour. Columns may stand
// under group titles: the grid then has two heading rows.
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
#include <QAnyStringView>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QTableView>
#include <deque>
#include <functional>
#include <vector>

namespace qw {

class Table;
class WorkTableLayout;

// One column of a report grid, spreadsheet or printout over a work table.
struct WorkColumn {
    QString field;              // empty: a column without a field (left empty)
    QString title;              // empty: the field's display label
    int width = 0;              // grid pixels; 0: from the field's display width or size
    Qt::Alignment align = {};   // 0: right for numbers, left otherwise
    // Where the title stands in its head: 0 at the left; centred over a
    // centred code, or at the right over figures where a report wants it.
    Qt::Alignment titleAlign = {};
    // A title standing over this column and its neighbours of the same group
    // (a second heading row); the column's own title goes under it. Columns
    // without a group take both heading rows.
    QString group;
};

// The shown columns of a declared work table with their captions and
// widths, in order; in a foreign-currency layout (foreign) each home amount
// that has a foreign amount stands as the pair of both (ForeignHomePair)
// under its caption, and a centred code takes its title one character a line.
QList<WorkColumn> ShownWorkColumns(const WorkTableLayout& layout, bool foreign = false);
// `columns` under the common title `group`.
QList<WorkColumn> UnderGroup(const QString& group, QList<WorkColumn> columns);
// `columns` with their titles at the right, over their figures, but for
// those of the fields in `except` (letter case ignored), which stay as set.
QList<WorkColumn> TitlesAtRight(QList<WorkColumn> columns, const QStringList& except = {});
bool HasColumnGroups(const QList<WorkColumn>& columns);
// The foreign and the home amount ("原币", "本位币") of a side under its title.
QList<WorkColumn> ForeignHomePair(const QString& group, QAnyStringView foreignField, QAnyStringView homeField,
                                  int width = 100);
// Neighbouring columns sharing a group title: indexes first to last.
struct ColumnGroupRun {
    int first = 0;
    int last = 0;
    QString title;
};
// The runs of a row of group titles (one per column, empty for none), left to right.
QList<ColumnGroupRun> ColumnGroupRuns(const QStringList& groups);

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
    // Of the horizontal header: the column's group title (WorkColumn::group).
    static constexpr int GroupRole = Qt::UserRole + 3;   // GroupHeaderView::GroupRole

    explicit WorkTableModel(QObject* parent = nullptr);

    // The table is not owned; empty columns: every visible field.
    void setTable(Table* table, const QList<WorkColumn>& columns = {});
    Table* table() const { return m_table; }
    // Which rows take the total-row colour; unset: IsTotalRow. Reads the rows again.
    void setTotalRowTest(std::function<bool(Table&)> test);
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
    std::function<bool(Table&)> m_totalTest;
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

// The column heads of a report grid: with column groups, two rows, each
// group's title over its columns and ungrouped titles across both rows. The
// model gives a column's group title as its header data of GroupRole.
class GroupHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int GroupRole = Qt::UserRole + 3;
    explicit GroupHeaderView(QWidget* parent = nullptr);
    bool hasGroups() const;
    // The logical sections under the group of `logical` as they stand now,
    // leftmost first; empty for a section without a group.
    QList<int> groupSections(int logical) const;
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override;

private:
    QString groupOf(int logical) const;
};

// A read-only grid over a work table.
class WorkGrid : public QTableView {
    Q_OBJECT
public:
    explicit WorkGrid(QWidget* parent = nullptr);

    void setWorkTable(Table* table, const QList<WorkColumn>& columns = {});
    void reload();
    Table* workTable() const { return m_model->table(); }
    void setTotalRowTest(std::function<bool(Table&)> test) { m_model->setTotalRowTest(std::move(test)); }
    GroupHeaderView* groupHeader() const { return m_header; }
    WorkTableModel* workModel() const { return m_model; }
    // Columns shown, in order, with their pixel widths for pages and sheets:
    // the width the user gave a column, else the one laid out for it (an
    // amount column is wider on the screen only, to show its largest amount).
    QList<WorkColumn> visibleColumns() const;

Q_SIGNALS:
    void entered(WorkGrid* grid);   // the grid got the focus

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    void applyWidths();
    WorkTableModel* m_model;
    GroupHeaderView* m_header;
    std::vector<std::pair<int, int>> m_laidOut;   // per column: the width shown, the width laid out
};

} // namespace qw
