/*
 * Lists, shows, raises and runs windows for the launchers. A child window is a widget inside a
 * QMdiSubWindow of the main frame, so the code steps between the widget and that parent; a widget
 * without one is treated as a window of its own. Modal runs block the caller in a nested event
 * loop until the window is done.
 */
#include "frame/ui/windows/CommandHost.h"

#include "frame/ui/windows/MainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace qw {

namespace {

// Ends a modal loop when its window hides or goes.
class HideWatch : public QObject {
public:
    HideWatch(QWidget* w, QEventLoop* loop) : QObject(w), m_loop(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && o == parent())
            m_loop->quit();
        // The event is only watched: false lets it go on to the window.
        return false;
    }

private:
    QEventLoop* m_loop;
};

} // namespace

QList<QWidget*> OpenChildWindows()
{
    QList<QWidget*> out;
    MainFrame* frame = AppMainFrame();
    if (!frame || !frame->mdiArea())
        return out;
    // Creation order stays the same whichever child window is active.
    const auto subs = frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* s : subs)
        if (s->widget() && !s->isHidden())
            out << s->widget();
    return out;
}

QList<QObject*> MdiWindowHost::childWindows()
{
    QList<QObject*> out;
    const QList<QWidget*> windows = OpenChildWindows();
    for (QWidget* w : windows)
        out << w;
    return out;
}

void MdiWindowHost::showChild(QObject* window)
{
    auto* w = qobject_cast<QWidget*>(window);
    if (!w)
        return;
    // When the main window does not take it as a child, the widget is shown on its own.
    if (!AddChildWindow(w))
        w->show();
    else
        GiveKeysToChild(w);
}

void MdiWindowHost::bringForward(QObject* window)
{
    auto* w = qobject_cast<QWidget*>(window);
    if (!w)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) {
        w->showNormal();
        w->raise();
        w->activateWindow();
        return;
    }
    // A minimized child is restored before it is made active, or the user would be left with just
    // its title bar.
    if (sub->isMinimized())
        sub->showNormal();
    if (sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    sub->raise();
    GiveKeysToChild(w);
}

void MdiWindowHost::runModal(QObject* window)
{
    auto* w = qobject_cast<QWidget*>(window);
    if (!w)
        return;
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        dlg->exec();
        return;
    }
    // A widget embedded in a parent cannot be modal, so it is made a dialog window first.
    if (!w->isWindow())
        w->setWindowFlags(Qt::Dialog);
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    new HideWatch(w, &loop);
    QPointer<QWidget> alive(w);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->show();
    // The window may close or even be deleted during show. A quit that comes before exec is lost,
    // so starting the loop then would wait for ever.
    if (alive && alive->isVisible())
        loop.exec();
}

void MdiWindowHost::beep() { QApplication::beep(); }

} // namespace qw
