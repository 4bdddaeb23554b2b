#include "frame/ui/windows/TextCellDelegate.h"

#include "frame/ui/windows/DbcsEdit.h"

#include <QLineEdit>

namespace qw {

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
}

} // namespace qw
