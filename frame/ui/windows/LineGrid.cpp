#include "frame/ui/windows/LineGrid.h"
#include "frame/shell/UiPort.h"

#include "frame/data/Table.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QApplication>
#include <QKeyEvent>

namespace qw {

LineGrid::LineGrid(QWidget* parent) : QTableView(parent)
{
    viewport()->installEventFilter(this);
    setItemDelegate(new TextCellDelegate(this));
}

bool LineGrid::eventFilter(QObject* watched, QEvent* event)
{
    // A key the open cell editor leaves alone comes up through the viewport
    // to the grid, whose handlers may make it a step (Down on the last line
    // adds one). The editor gives its text first, as it does for Tab, so
    // that the text goes in before the step and not into the line moved to.
    if (watched == viewport() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QWidget* editor = QApplication::focusWidget();
        if ((key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) && editor
            && editor != viewport() && viewport()->isAncestorOf(editor) && state() == EditingState) {
            while (editor->parentWidget() != viewport())
                editor = editor->parentWidget();
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    return QTableView::eventFilter(watched, event);
}

void LineGrid::setLineModel(TableGridModel* model)
{
    m_model = model;
    setModel(model);
    QPointer<LineGrid> self(this);
    model->setDeferredEntry([self] {
        if (self)
            self->whenSettled({});
    });
}

void LineGrid::whenSettled(std::function<void()> step)
{
    m_steps.push_back(std::move(step));
    if (m_queued)
        return;
    m_queued = true;
    Later(this, [this] { drain(); });
}

void LineGrid::drain()
{
    m_queued = false;
    // A step's dialog runs an event loop: what is asked meanwhile waits for it.
    if (m_running)
        return;
    m_running = true;
    QPointer<LineGrid> self(this);
    while (self && !m_steps.empty()) {
        if (m_model && m_model->hasPendingEntries())
            m_model->applyPendingEntries();
        if (!self || m_steps.empty())
            break;
        std::function<void()> step = std::move(m_steps.front());
        m_steps.pop_front();
        if (step)
            step();
    }
    if (self) {
        m_running = false;
        if (m_model && m_model->hasPendingEntries())
            whenSettled({});
    }
}

bool LineGrid::settleNow()
{
    if (m_running)
        return !m_model || !m_model->hasPendingEntries() || m_model->applyPendingEntries();
    // An open editor gives its text first.
    if (QWidget* w = QApplication::focusWidget(); w && w != this && isAncestorOf(w))
        setFocus();
    const bool ok = !m_model || !m_model->hasPendingEntries() || m_model->applyPendingEntries();
    drain();
    return ok;
}

std::optional<QString> LineGrid::takeTypedText()
{
    const QModelIndex at = currentIndex();
    if (QWidget* w = QApplication::focusWidget(); w && w != this && isAncestorOf(w))
        setFocus();
    if (!m_model || !at.isValid())
        return std::nullopt;
    return m_model->takePendingEntry(at.row(), at.column());
}

void LineGrid::moveToNextCell(bool forward)
{
    const QModelIndex i = currentIndex();
    if (!model() || !i.isValid())
        return;
    // While browsing every shown cell counts.
    const bool browsing = editTriggers() == NoEditTriggers;
    const QModelIndex next = NextGridCell(this, i, forward, [browsing](const QModelIndex& at) {
        return browsing || (at.flags() & Qt::ItemIsEditable);
    });
    if (next.isValid())
        setCurrentIndex(next);
    else if (forward)
        Q_EMIT pastLastLine();
}

void LineGrid::keyPressEvent(QKeyEvent* e)
{
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)) {
        const bool forward = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
        whenSettled([this, forward] { moveToNextCell(forward); });
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void LineGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Tab out of an editor: the text goes in first, then the move.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    whenSettled([this, forward] { moveToNextCell(forward); });
}

} // namespace qw
