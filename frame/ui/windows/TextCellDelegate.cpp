#include "frame/ui/windows/TextCellDelegate.h"

#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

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
    if (typing.kind == NumberTyping::None)
        return;
    KeepNumberTyping(edit, [typing] { return typing; });
    edit->setProperty(kAmountCell, true);
}

bool TextCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    const auto* k = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    // The grid itself: the editor handling of the base is not for it.
    if (auto* view = qobject_cast<QAbstractItemView*>(watched)) {
        // No editor open: the grid itself has the keys.
        return k && view->hasFocus()
            && view->currentIndex().data(NumberTypingRole).value<NumberTyping>().kind != NumberTyping::None
            && enterMovesOn(view, k, nullptr);
    }
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && editor->property(kAmountCell).toBool()) {
        QWidget* viewport = editor->parentWidget();
        if (k && enterMovesOn(viewport ? qobject_cast<QAbstractItemView*>(viewport->parentWidget()) : nullptr, k,
                              editor))
            return true;
        // The message about a key refused (a decimal too many) takes the
        // focus: once it is answered the typing goes on in the cell.
        if (event->type() == QEvent::FocusOut)
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(editor))
                return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

bool TextCellDelegate::enterMovesOn(QAbstractItemView* view, const QKeyEvent* key, QWidget* editor)
{
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Given to the grid at once, as Tab gives it: left to Qt, the editor
    // closed only after the keys typed next had gone into it.
    if (editor) {
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, NoHint);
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
    if (auto* grid = qobject_cast<QTableView*>(view)) {
        const QModelIndex next = NextGridCell(grid, grid->currentIndex(), true, [](const QModelIndex& at) {
            return bool(at.flags() & Qt::ItemIsEditable);
        });
        if (next.isValid())
            grid->setCurrentIndex(next);
    }
    return true;
}

} // namespace qw
