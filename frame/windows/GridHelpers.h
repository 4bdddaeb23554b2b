#pragma once
// Helpers of the grids, trees and menus of every window.
#include <QFont>
#include <QString>

class QTableView;
class QTreeWidgetItem;
class QWidget;

namespace qw {

// Header data role under which a data grid's model names the field of each
// column (horizontal header).
constexpr int FieldNameRole = 0x0100 + 0x0F00;   // Qt::UserRole + 0x0F00

// Position of the first column bound to fieldName (letter case ignored); -1.
int FindGridColumn(const QTableView* grid, const QString& fieldName);
// With at least two columns, sets the last visible column to the width that
// makes the visible columns fill the grid; nothing when that width is not
// positive; without exact the column is only widened, never narrowed.
void FitDBGridLastColumn(QTableView* grid, bool exact);
void FitwwDBGridLastColumn(QTableView* grid, bool exact);

// From startNode on, in tree order, the first node whose caption begins with
// text (wholeLength), or whose first 10 caption characters equal text;
// nothing for an empty text or when no node matches.
QTreeWidgetItem* FindTreeNode(QTreeWidgetItem* startNode, const QString& text, bool wholeLength);

// The font of menu items: "宋体" size 11 (or the nearest Song face present).
QFont MenuItemFont();
// Gives a menu or menu bar, and every menu under it, the menu item font; Qt
// then measures and draws the items with it.
void ApplyMenuItemFont(QWidget* menuOrMenuBar);

} // namespace qw
