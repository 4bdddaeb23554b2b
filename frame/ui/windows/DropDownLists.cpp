#include "frame/ui/windows/DropDownLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace qw {

namespace {

// The box whose open list the widget is in; null for any other widget.
QComboBox* boxOfOpenList(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w)
        return nullptr;
    QWidget* list = w->window();
    if (list->windowType() != Qt::Popup || !list->isVisible())
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(list->parentWidget());
    return box && box->view() && list->isAncestorOf(box->view()) ? box : nullptr;
}

class OpenListFilter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonPress)
            return false;
        QComboBox* box = boxOfOpenList(o);
        if (!box || box->isEditable())
            return false;
        if (e->type() == QEvent::KeyPress)
            return typed(box, static_cast<QKeyEvent*>(e));
        return clickedOutside(box, static_cast<QMouseEvent*>(e));
    }

private:
    // The closed box finds the item from the letters typed so far, chooses it
    // and says so (activated), and the open list shows it.
    static bool typed(QComboBox* box, QKeyEvent* k)
    {
        const QString text = k->text();
        if (text.isEmpty() || !text.front().isPrint() || text.front().isSpace()
            || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QCoreApplication::sendEvent(box, k);
        return true;
    }

    static bool clickedOutside(QComboBox* box, QMouseEvent* m)
    {
        QWidget* list = box->view()->window();
        const QPoint at = m->globalPosition().toPoint();
        if (list->geometry().contains(at) || box->rect().contains(box->mapFromGlobal(at)))
            return false;
        QPointer<QWidget> target = QApplication::widgetAt(at);
        if (!target || target->window() == list)
            return false;
        // Not into a window a modal one keeps from the user.
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && target->window() != modal)
            return false;
        // Qt gives no press of its own after this one closes the list.
        list->setAttribute(Qt::WA_NoMouseReplay);
        list->hide();
        if (!target)
            return true;
        QWidget* window = target->window();
        QWindow* handle = window->windowHandle();
        if (!handle)
            return true;
        if (!window->isActiveWindow())
            window->activateWindow();
        // The keys go where a click gives them, before the press.
        for (QWidget* w = target; w; w = w->parentWidget()) {
            if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
            if (w->isWindow())
                break;
        }
        if (!target)
            return true;
        // Through the window, as a press from the screen comes: the release
        // follows the widget pressed.
        const QPointF global = m->globalPosition();
        QMouseEvent press(QEvent::MouseButtonPress, handle->mapFromGlobal(global), global, m->button(), m->buttons(),
                          m->modifiers(), m->pointingDevice());
        QCoreApplication::sendEvent(handle, &press);
        return true;
    }
};

} // namespace

void PassKeysAndClicksThroughOpenLists(QApplication* app)
{
    if (!app)
        return;
    auto* filter = new OpenListFilter;
    filter->setParent(app);
    app->installEventFilter(filter);
}

} // namespace qw
