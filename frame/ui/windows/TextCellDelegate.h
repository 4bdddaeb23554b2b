#pragma once
// The cell editor of every editable grid: a text cell's line edit takes no
// more than the cell's field keeps, in the columns the books count stored
// text in (an ASCII character one, a Chinese character two), and stops there
// as the data edits do (SetDbcsMaxLength), so that what is shown while typing
// is what is stored; an account cell stops at the account's columns
// (SetAccountMaxLength). An amount cell takes what the amount edits take
// (NumberTyping): a second point or a letter is refused, a decimal beyond the
// amount's with a message, a paste as the same text typed, so that the cell
// keeps what was typed; a text cell takes a paste as the text typed, in one
// line (OneLineText). Enter in a grid that takes typing, in a cell typed
// into or not (or in a widget standing in a cell), gives the text to the
// grid and moves to the next cell that takes typing, as Tab does, and stays
// on the last one: it never reaches the dialog's default button. An amount
// cell moves on so in every grid. Ctrl+V in a cell not typed into is typed
// there (PasteInto): its editor opens and takes the paste. The model gives a cell's limits in the
// roles below (TableGridModel: from its field). A window that draws or edits
// some cells its own way derives its delegate from this one.
#include <QStyledItemDelegate>

class QAbstractItemView;
class QKeyEvent;

namespace qw {

class TextCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The columns a cell's text may take (int); 0 or none: no limit.
    static constexpr int TextColumnsRole = Qt::UserRole + 21;
    // The columns of the account number a cell holds (int); 0 or none: no account.
    static constexpr int AccountColumnsRole = Qt::UserRole + 22;
    // How a number cell is typed into (NumberTyping); none: no number.
    static constexpr int NumberTypingRole = Qt::UserRole + 23;

    // A view given as the parent has its Enter handled here.
    explicit TextCellDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    // Limits a line edit made for the cell to the cell's columns and
    // numbers; other editors are left alone.
    static void limitEditor(QWidget* editor, const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter in a cell of the view, in its editor (given) or not.
    bool enterMovesOn(QAbstractItemView* view, const QKeyEvent* key, QWidget* editor);
    static bool takesTyping(const QAbstractItemView* view);
    // The widget in a cell (an editor or a cell's own widget) that has the keys.
    static QWidget* cellWidgetOf(const QAbstractItemView* view);
};

} // namespace qw
