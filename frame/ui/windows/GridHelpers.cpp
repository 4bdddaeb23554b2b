/*
 * Helpers that measure and fit grid columns, move through grid cells, keep a view's current row
 * and selection in step, search tree nodes and set menu fonts. They are free functions without
 * shared state; the two that follow the current row install signal connections that go on working
 * after the call. Those need the view's model, and with it the selection model, to be in place
 * first. Null views are accepted and lead to an empty result or no action.
 */
#include "frame/ui/windows/GridHelpers.h"

#include "frame/data/Table.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>

namespace qw {

// The header writes the role as a plain number to do without Qt's enum; the build stops here if
// the two ever differ.
static_assert(FieldNameRole == Qt::UserRole + 0x0F00);

// Lets the style compute the size of a whole item instead of measuring the text alone, so the
// cell's margins are counted. Without a grid the width is 0.
int GridColumnWidthFor(const QTableView* grid, const QString& text)
{
    if (!grid)
        return 0;
    QStyleOptionViewItem opt;
    opt.initFrom(grid);
    opt.font = grid->font();
    opt.fontMetrics = grid->fontMetrics();
    opt.text = text;
    // The style counts the text in the size only when this flag is set.
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    opt.textElideMode = grid->textElideMode();
    // A cell is its column less the grid line.
    return grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), grid).width()
           + (grid->showGrid() ? 1 : 0);
}

int AmountColumnWidth(const QTableView* grid, const QString& displayFormat)
{
    const QString widest = LargestAmountText(displayFormat);
    return widest.isEmpty() ? 0 : GridColumnWidthFor(grid, widest);
}

// Returns the model's column number, whatever place the user has dragged the column to; hidden
// columns are found too.
int FindGridColumn(const QTableView* grid, const QString& fieldName)
{
    if (!grid || !grid->model())
        return -1;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal, FieldNameRole).toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QModelIndex NextGridCell(const QTableView* grid, const QModelIndex& from, bool forward,
                         const std::function<bool(const QModelIndex&)>& takes)
{
    const QAbstractItemModel* m = grid ? grid->model() : nullptr;
    if (!m || !from.isValid())
        return {};
    const int rows = m->rowCount();
    const int cols = m->columnCount();
    int row = from.row();
    int col = from.column();
    for (;;) {
        // Steps before testing, so the starting cell itself is not offered. With 3 columns, going
        // forward from row 0, column 2 leads to row 1, column 0; going back from there returns to
        // row 0, column 2.
        col += forward ? 1 : -1;
        if (col >= cols) {
            if (++row >= rows)
                return {};
            col = 0;
        } else if (col < 0) {
            if (--row < 0)
                return {};
            col = cols - 1;
        }
        const QModelIndex at = m->index(row, col);
        // The hidden test comes first, so takes is not asked about cells the user cannot see.
        if (!grid->isColumnHidden(col) && takes(at))
            return at;
    }
}

void FitDBGridLastColumn(QTableView* grid, bool exact)
{
    if (!grid || !grid->model() || grid->model()->columnCount() < 2)
        return;
    const QHeaderView* h = grid->horizontalHeader();
    int last = -1;
    int others = 0;
    // Walking from the right, the first shown column is the one to fit and the others add up to
    // the space already used.
    for (int v = h->count() - 1; v >= 0; --v) {   // visual order: the last shown column
        const int c = h->logicalIndex(v);
        if (grid->isColumnHidden(c))
            continue;
        if (last < 0)
            last = c;
        else
            others += grid->columnWidth(c);
    }
    if (last < 0)
        return;
    // The viewport already leaves out the row header, the scroll bar and the frame.
    const int width = grid->viewport()->width() - others;
    if (width <= 0)
        return;
    // With a viewport of 600 and 450 taken by the others, the last column gets 150: one of 100 is
    // widened, one of 200 is narrowed only with exact.
    if (exact || width > grid->columnWidth(last))
        grid->setColumnWidth(last, width);
}

void FitwwDBGridLastColumn(QTableView* grid, bool exact)
{
    FitDBGridLastColumn(grid, exact);
}

// The connection belongs to the present selection model, so a view given another model needs a new
// call.
void KeepCurrentRowSelected(QAbstractItemView* view, int startRow)
{
    QItemSelectionModel* sel = view ? view->selectionModel() : nullptr;
    if (!sel || !view->model())
        return;
    const auto showChosen = [view](const QModelIndex& now) {
        QItemSelectionModel* s = view->selectionModel();
        // A row already selected is left alone, so a wider selection that includes it is not
        // cleared.
        if (now.isValid() && s && !s->isRowSelected(now.row(), now.parent()))
            s->select(now, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    QObject::connect(sel, &QItemSelectionModel::currentChanged, view, showChosen);
    if (startRow >= 0 && startRow < view->model()->rowCount(view->rootIndex()))
        view->setCurrentIndex(view->model()->index(startRow, 0, view->rootIndex()));
    // Called directly as well, because a row that was current before the connection sends no
    // signal.
    showChosen(sel->currentIndex());
}

// The model must be the grid's own, since its indexes are handed to the grid.
void FollowCurrentRow(QTableView* grid, TableGridModel* model)
{
    if (!grid || !model || !grid->selectionModel())
        return;
    // The column the user stands in outlives a reset of the rows.
    auto column = std::make_shared<int>(0);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                     [column](const QModelIndex& now) {
                         if (now.isValid())
                             *column = now.column();
                     });
    QObject::connect(model, &TableGridModel::currentRowChanged, grid, [grid, model, column](int row) {
        // Stopping when the grid already stands in the row keeps the two from setting each other
        // in a circle.
        if (row < 0 || grid->currentIndex().row() == row)
            return;
        // After a reset the current index is invalid and the remembered column is used. It is
        // clamped to the columns present: 7 in a model of 5 columns becomes 4, and with no columns
        // the upper bound stays 0.
        const int c = grid->currentIndex().isValid() ? grid->currentIndex().column() : *column;
        grid->setCurrentIndex(model->index(row, std::clamp(c, 0, std::max(0, model->columnCount() - 1))));
    });
}

QTreeWidgetItem* FindTreeNode(QTreeWidgetItem* startNode, const QString& text, bool wholeLength)
{
    if (!startNode || text.isEmpty())
        return nullptr;
    const auto matches = [&](const QTreeWidgetItem* n) {
        const QString caption = n->text(0);
        return wholeLength ? caption.startsWith(text) : DbcsLeft(caption, 10) == text;
    };
    // The tree iterator needs a tree widget. For an attached node it runs on past the node's
    // descendants to the end of the tree.
    if (!startNode->treeWidget()) {   // a detached node: itself and its descendants
        QList<QTreeWidgetItem*> stack{startNode};
        while (!stack.isEmpty()) {
            QTreeWidgetItem* n = stack.takeFirst();
            if (matches(n))
                return n;
            // Children are prepended last to first, so the first child is taken next and the order
            // matches the tree's.
            for (int i = n->childCount() - 1; i >= 0; --i)
                stack.prepend(n->child(i));
        }
        return nullptr;
    }
    for (QTreeWidgetItemIterator it(startNode); *it; ++it)
        if (matches(*it))
            return *it;
    return nullptr;
}

QFont MenuItemFont()
{
    QFont f(QStringLiteral("宋体"), 11);
    // Families are tried in this order until one is present, so systems without the first face
    // still show Chinese text.
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")});
    return f;
}

void ApplyMenuItemFont(QWidget* menuOrMenuBar)
{
    if (!menuOrMenuBar)
        return;
    const QFont f = MenuItemFont();
    menuOrMenuBar->setFont(f);
    // A menu is a window of its own and does not take over its parent's font, so each gets it
    // directly. Menus added later need another call.
    for (QMenu* m : menuOrMenuBar->findChildren<QMenu*>())
        m->setFont(f);
}

} // namespace qw
