#pragma once
// Helpers of the grids, trees and menus of every window.
#include <QFont>
#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemView;
class QTableView;
class QTreeWidgetItem;
class QWidget;

namespace qw {

class TableGridModel;

// Header data role under which a data grid's model names the field of each
// column (horizontal header).
constexpr int FieldNameRole = 0x0100 + 0x0F00;   // Qt::UserRole + 0x0F00

// The width a column of `grid` takes to show `text` whole in its cells, as
// its cells measure their text, the grid line included.
int GridColumnWidthFor(const QTableView* grid, const QString& text);
// The width that shows whole the largest amount a column of that display
// format holds (LargestAmountText); 0 for a format that is no amount's.
int AmountColumnWidth(const QTableView* grid, const QString& displayFormat);

// Position of the first column bound to fieldName (letter case ignored); -1.
int FindGridColumn(const QTableView* grid, const QString& fieldName);
// With at least two columns, sets the last visible column to the width that
// makes the visible columns fill the grid; nothing when that width is not
// positive; without exact the column is only widened, never narrowed.
void FitDBGridLastColumn(QTableView* grid, bool exact);
void FitwwDBGridLastColumn(QTableView* grid, bool exact);

// A list the user picks one row from: whatever row becomes current (a click,
// the keys, the focus coming in) is the one shown selected, so what OK takes
// is what the user sees. With a row given, that row starts current.
void KeepCurrentRowSelected(QAbstractItemView* view, int startRow = -1);

// The grid follows its rows' current row in the column it stands in, also
// after the rows were read again (posting a line the user left does that,
// and it clears the grid's current cell): a click lands in the cell clicked.
// Set it up before the grid's own handler of a new current cell, which may
// read the rows again at once.
void FollowCurrentRow(QTableView* grid, TableGridModel* model);

// The cell after `from` (before it, going back), row after row, that the
// grid shows and `takes` accepts; invalid when there is none up to the
// grid's last (first) cell.
QModelIndex NextGridCell(const QTableView* grid, const QModelIndex& from, bool forward,
                         const std::function<bool(const QModelIndex&)>& takes);

// From startNode on, in tree order, the first node whose caption begins with
// text (wholeLength), or whose first 10 caption columns equal text;
// nothing for an empty text or when no node matches.
QTreeWidgetItem* FindTreeNode(QTreeWidgetItem* startNode, const QString& text, bool wholeLength);

// The font of menu items: "宋体" size 11 (or the nearest Song face present).
QFont MenuItemFont();
// Gives a menu or menu bar, and every menu under it, the menu item font; Qt
// then measures and draws the items with it.
void ApplyMenuItemFont(QWidget* menuOrMenuBar);

} // namespace qw
