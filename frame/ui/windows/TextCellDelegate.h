#pragma once
// The cell editor of every editable grid: a text cell's line edit takes no
// more than the cell's field keeps, in the columns the books count stored
// text in (an ASCII character one, a Chinese character two), and stops there
// as the data edits do (SetDbcsMaxLength), so that what is shown while typing
// is what is stored; an account cell stops at the account's columns
// (SetAccountMaxLength). The model gives a cell's limits in the roles below
// (TableGridModel: from its field). A window that draws or edits some cells
// its own way derives its delegate from this one.
#include <QStyledItemDelegate>

namespace qw {

class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The columns a cell's text may take (int); 0 or none: no limit.
    static constexpr int TextColumnsRole = Qt::UserRole + 21;
    // The columns of the account number a cell holds (int); 0 or none: no account.
    static constexpr int AccountColumnsRole = Qt::UserRole + 22;

    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // Limits a line edit made for the cell to the cell's columns; other
    // editors are left alone.
    static void limitEditor(QWidget* editor, const QModelIndex& index);
};

} // namespace qw
