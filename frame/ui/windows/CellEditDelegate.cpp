/*
 * Lets Left and Right leave an open cell editor at the ends of its text. The filter sees the
 * editor's key presses first, and whatever it does not take goes on to TextCellDelegate's filter.
 * A key it takes commits and closes the editor and is then sent again to the view, which makes the
 * move.
 */
#include "frame/ui/windows/CellEditDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qw {

CellEditDelegate::CellEditDelegate(QAbstractItemView* view) : TextCellDelegate(view), m_view(view) {}

bool CellEditDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (!editor || !m_view || event->type() != QEvent::KeyPress)
        return TextCellDelegate::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Arrows of the number pad carry KeypadModifier, so that flag alone is ignored; Shift or Ctrl
    // with an arrow still selects or jumps within the text.
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
        || (k->key() != Qt::Key_Right && k->key() != Qt::Key_Left))
        return TextCellDelegate::eventFilter(watched, event);
    const int length = int(editor->text().size());
    const int from = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    const int to = editor->hasSelectedText() ? editor->selectionEnd() : from;
    // The whole text selected counts as both ends, as the caret does in an empty cell.
    const bool leave = k->key() == Qt::Key_Right ? (to == length && (from == to || from == 0))
                                                 : (from == 0 && (from == to || to == length));
    if (!leave)
        return TextCellDelegate::eventFilter(watched, event);
    // Commit comes before close, while the editor still holds the text; NoHint keeps the view from
    // opening a neighbouring cell by itself.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
    QApplication::sendEvent(m_view, &copy);
    return true;
}

} // namespace qw
