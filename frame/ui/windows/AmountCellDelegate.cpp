/*
 * Puts an amount edit into the cells of a grid column and paints the cells that are not being
 * edited from the same settings. One hidden edit holds those settings; a new editor copies them
 * and painting reads them directly. The view asks for an editor, fills it from the model and
 * writes it back on commit, while the event filter decides which keys end the editing and which go
 * on to the grid.
 */
#include "frame/ui/windows/AmountCellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace qw {

AmountCellDelegate::AmountCellDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), m_view(view), m_settings(new TccDBDollarEdit())
{
    m_settings->hide();
}

// The settings edit was created without a parent, so it has to be deleted here.
AmountCellDelegate::~AmountCellDelegate() { delete m_settings; }

QWidget* AmountCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new TccDBDollarEdit(parent);
    e->copySettingsFrom(*m_settings);
    e->setReadOnly(m_settings->readOnly());
    e->setTypingLock(m_settings->readOnly());
    // The view calls this const method, but a filter must be a non-const object, hence the cast.
    e->installEventFilter(const_cast<AmountCellDelegate*>(this));
    if (!m_focusEditor)
        e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

void AmountCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<TccCustomDollarEdit*>(editor))
        e->SetValue(index.data(Qt::EditRole).toDouble());
}

void AmountCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<TccCustomDollarEdit*>(editor))
        model->setData(index, e->GetValue(), Qt::EditRole);
}

void AmountCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    QRect r = option.rect;
    // Mirrors the rectangle within the viewport: in one 300 wide, a cell at 20 to 99 moves to 200
    // to 279.
    if (option.direction == Qt::RightToLeft && m_view)
        r.moveLeft(m_view->viewport()->width() - r.right() - 1);
    if (editor->geometry() != r)
        editor->setGeometry(r);
}

void AmountCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    DrawAmountCells(*painter, option.rect, *m_settings, index.data(Qt::EditRole).toDouble());
    if (option.state & QStyle::State_Selected) {
        // The highlight goes over the finished cells, at 70 of 255 opacity so that the digits stay
        // readable.
        QColor h = option.palette.color(QPalette::Highlight);
        h.setAlpha(70);
        painter->fillRect(option.rect, h);
    }
}

bool AmountCellDelegate::eventFilter(QObject* watched, QEvent* event)
{
    auto* editor = qobject_cast<TccCustomDollarEdit*>(watched);
    // The message about a paste refused takes the focus: once it is
    // answered the typing goes on in the cell.
    if (editor && event->type() == QEvent::FocusOut)
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !modal->isAncestorOf(editor))
            return false;
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    // Shift is ignored because Shift+Tab arrives as Backtab with Shift set, and the keypad flag
    // because the keypad's Enter carries it. Keys with Ctrl or Alt go to the base class.
    const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::NoModifier)
        return QStyledItemDelegate::eventFilter(watched, event);
    const int key = k->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
        // Enter moves to the next cell like Tab.
        Q_EMIT const_cast<AmountCellDelegate*>(this)->commitData(editor);
        Q_EMIT const_cast<AmountCellDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::EditNextItem);
        return true;
    }
    if (key == Qt::Key_Backtab) {
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditPreviousItem);
        return true;
    }
    bool toGrid = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown
                  || key == Qt::Key_Insert;
    // Right, Left and Home move the caret inside the editor until it stands at the edge they lead
    // to.
    if (key == Qt::Key_Right)
        toGrid = editor->caretCell() >= editor->lastCell();
    if (key == Qt::Key_Left || key == Qt::Key_Home)
        toGrid = editor->caretCell() <= editor->leftmostCell();
    if (!toGrid || !m_view)
        return QStyledItemDelegate::eventFilter(watched, event);
    // The amount is committed before the editor closes, so the grid handles the key with the model
    // up to date. The copy keeps the original modifiers, Shift included.
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
    QKeyEvent copy(QEvent::KeyPress, key, k->modifiers(), k->text());
    QApplication::sendEvent(m_view, &copy);
    return true;
}

} // namespace qw
