#include "frame/ui/windows/TextCellDelegate.h"

#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTextEdit>

namespace qw {

namespace {

// Set on the editor of an amount cell.
constexpr char kAmountCell[] = "qwAmountCell";

} // namespace

TextCellDelegate::TextCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(parent))
        view->installEventFilter(this);
}

QWidget* TextCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    limitEditor(editor, index);
    return editor;
}

void TextCellDelegate::limitEditor(QWidget* editor, const QModelIndex& index)
{
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    if (const int account = index.data(AccountColumnsRole).toInt(); account > 0)
        SetAccountMaxLength(edit, account);
    else if (const int columns = index.data(TextColumnsRole).toInt(); columns > 0)
        SetDbcsMaxLength(edit, columns);
    const NumberTyping typing = index.data(NumberTypingRole).value<NumberTyping>();
    // A text cell's too: it takes a paste as one line.
    KeepNumberTyping(edit, [typing] { return typing; });
    if (typing.kind != NumberTyping::None)
        edit->setProperty(kAmountCell, true);
}

bool TextCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    const auto* k = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // The grid itself: the editor handling of the base is not for it. Enter
    // comes here with no editor open, or from a widget standing in a cell
    // that let it go; left to Qt, the view ignores it and the window's
    // default button takes it.
    if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
        if (!k)
            return false;
        // A paste into a cell not typed into is typed there, as a key is.
        if (k->matches(QKeySequence::Paste) && view->hasFocus()) {
            PasteInto(view);
            return true;
        }
        const bool amountCell =
            view->currentIndex().data(NumberTypingRole).value<NumberTyping>().kind != NumberTyping::None;
        return (amountCell || takesTyping(view)) && (view->hasFocus() || cellWidgetOf(view))
            && enterMovesOn(view, k, nullptr);
    }
    auto* editor = qobject_cast<QWidget*>(watched);
    if (k && editor && !qobject_cast<QTextEdit*>(editor) && !qobject_cast<QPlainTextEdit*>(editor)) {
        QWidget* viewport = editor->parentWidget();
        if (enterMovesOn(viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr, k, editor))
            return true;
    }
    // The message about a key refused (a decimal too many, a paste that is no
    // number) takes the focus: once it is answered the typing goes on in the cell.
    if (editor && editor->property(kAmountCell).toBool() && event->type() == QEvent::FocusOut)
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(editor))
            return false;
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool TextCellDelegate::takesTyping(const QAbstractItemView* view)
{
    return view->editTriggers() != QAbstractItemView::NoEditTriggers;
}

QWidget* TextCellDelegate::cellWidgetOf(const QAbstractItemView* view)
{
    QWidget* w = QApplication::focusWidget();
    if (!w || w == view->viewport() || !view->viewport()->isAncestorOf(w))
        return nullptr;
    while (w->parentWidget() != view->viewport())
        w = w->parentWidget();
    return w;
}

bool TextCellDelegate::enterMovesOn(QAbstractItemView* view, const QKeyEvent* key, QWidget* editor)
{
    if (!view || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Given to the grid at once, as Tab gives it: left to Qt, the editor
    // closed only after the keys typed next had gone into it.
    if (editor) {
        const bool hadFocus = editor->hasFocus();
        Q_EMIT commitData(editor);
        // A grid whose rows are read again as the text goes in has let go
        // of the editor already (hidden it), with the keys still in it.
        if (editor->isVisible()) {
            Q_EMIT closeEditor(editor, NoHint);
        } else {
            editor->removeEventFilter(this);
            if (hadFocus)
                view->setFocus(Qt::OtherFocusReason);
        }
    }
    // The line grid moves once what was typed has gone in, as after Tab.
    if (auto* lines = qobject_cast<LineGrid*>(view)) {
        QPointer<LineGrid> grid(lines);
        lines->whenSettled([grid] {
            if (grid)
                grid->moveToNextCell(true);
        });
        return true;
    }
    auto* grid = qobject_cast<QTableView*>(view);
    if (!grid)
        return true;
    // From the cell of a widget standing in the grid (a spin box of a
    // column), else from the current cell.
    QModelIndex from = grid->currentIndex();
    if (QWidget* inCell = editor ? nullptr : cellWidgetOf(grid))
        if (const QModelIndex at = grid->indexAt(inCell->geometry().center()); at.isValid())
            from = at;
    const QModelIndex next = NextGridCell(grid, from, true, [grid](const QModelIndex& at) {
        return bool(at.flags() & Qt::ItemIsEditable) || grid->indexWidget(at);
    });
    if (!next.isValid())
        return true;
    grid->setCurrentIndex(next);
    if (QWidget* w = grid->indexWidget(next))
        w->setFocus(Qt::TabFocusReason);
    else if (!grid->hasFocus())
        grid->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace qw
