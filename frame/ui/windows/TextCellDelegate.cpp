#include "frame/ui/windows/TextCellDelegate.h"

#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace qw {

namespace {

// Set on the editor of an amount cell.
constexpr char kAmountCell[] = "qwAmountCell";

} // namespace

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
    auto* editor = qobject_cast<QLineEdit*>(watched);
    if (editor && event->type() == QEvent::KeyPress && editor->property(kAmountCell).toBool()) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            enterAmount(editor);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void TextCellDelegate::enterAmount(QWidget* editor)
{
    // Given to the grid at once, as Tab gives it: left to Qt, the editor
    // closed only after the keys typed next had gone into it.
    Q_EMIT commitData(editor);
    QWidget* viewport = editor->parentWidget();
    auto* view = viewport ? qobject_cast<QTableView*>(viewport->parentWidget()) : nullptr;
    // The line grid moves once the typed text has gone in, as after Tab.
    if (qobject_cast<LineGrid*>(view)) {
        Q_EMIT closeEditor(editor, EditNextItem);
        return;
    }
    Q_EMIT closeEditor(editor, NoHint);
    if (!view)
        return;
    const QModelIndex next = NextGridCell(view, view->currentIndex(), true, [](const QModelIndex& at) {
        return bool(at.flags() & Qt::ItemIsEditable);
    });
    if (next.isValid())
        view->setCurrentIndex(next);
}

} // namespace qw
