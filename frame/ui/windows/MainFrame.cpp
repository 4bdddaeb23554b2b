#include "frame/ui/windows/MainFrame.h"

#include "frame/shell/EntryController.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "frame/ui/windows/WidgetPort.h"
#include "frame/ui/windows/WindowFit.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>


namespace qw {

namespace {

MainFrame* g_frame = nullptr;

// Carries the signals a child window may have (status text of its state,
// activation) to the main window; the child's own type need not be known.
class ChildRelay : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
public Q_SLOTS:
    void statusText(const QString& text)
    {
        if (g_frame)
            g_frame->setStatusText(0, text);
    }
    void activated(QWidget* child)
    {
        if (g_frame)
            g_frame->childActivated(child);
    }
};

void relaySignals(QWidget* window, QObject* owner)
{
    // The entry-window base talks to the main window itself.
    if (dynamic_cast<ActivatingChild*>(window))
        return;
    const QMetaObject* mo = window->metaObject();
    auto* relay = new ChildRelay(owner);
    if (mo->indexOfSignal("statusTextChanged(QString)") >= 0)
        QObject::connect(window, SIGNAL(statusTextChanged(QString)), relay, SLOT(statusText(QString)));
    if (mo->indexOfSignal("childActivated(QWidget*)") >= 0)
        QObject::connect(window, SIGNAL(childActivated(QWidget*)), relay, SLOT(activated(QWidget*)));
}

} // namespace

MainFrame* AppMainFrame() { return g_frame; }
void SetAppMainFrame(MainFrame* frame) { g_frame = frame; }

QMdiSubWindow* AddChildWindow(QWidget* window)
{
    if (!g_frame || !window)
        return nullptr;
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize inner = window->size();
    QMdiArea* area = g_frame->mdiArea();
    // Opened while another is maximized: maximized like it (also when the
    // one clicked last, like the operation guide, keeps its own size). A
    // frame of a fixed size (the guide) fills nothing, whatever its state;
    // left maximized in name (the area maximizes the window it activates
    // after a maximized one closed), it would have the area maximize the new
    // window as it becomes the active one.
    bool maximized = false;
    for (QMdiSubWindow* s : area->subWindowList()) {
        if (!s->isVisible() || !s->isMaximized())
            continue;
        if (s->minimumSize() == s->maximumSize())
            s->showNormal();
        else
            maximized = true;
    }
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window of a set size keeps it inside its frame.
    if (sized) {
        sub->ensurePolished();
        const QMargins m = sub->contentsMargins();
        sub->resize(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
    }
    relaySignals(window, sub);
    // A window that closed and freed itself takes its frame along.
    QObject::connect(window, &QObject::destroyed, sub, [sub] { sub->close(); }, Qt::QueuedConnection);
    // So does a dialog once it is done ("离开", Esc, an OK that ends it): it
    // only hides, which would leave an empty frame standing.
    if (auto* dialog = qobject_cast<QDialog*>(window))
        QObject::connect(dialog, &QDialog::finished, sub, [sub] { sub->close(); });
    qCInfo(lcQwUi).noquote() << "child window" << window->windowTitle();
    g_frame->childCreated(window);
    if (maximized) {
        // A frame not shown yet takes the maximized state but keeps its
        // own size: shown first, it fills the area.
        sub->showNormal();
        sub->showMaximized();
    } else {
        sub->show();
        // Its set size may be too small for the fonts in use.
        FitChildWindow(sub);
    }
    return sub;
}

QList<QWidget*> ChildWindows()
{
    QList<QWidget*> out;
    if (!g_frame)
        return out;
    const auto subs = g_frame->mdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* s : subs)
        if (s->widget())
            out << s->widget();
    return out;
}

bool HoldsTyping(const QWidget* window)
{
    if (const auto* entry = qobject_cast<const TOTOMTFm*>(window))
        return entry->controller() && entry->controller()->State() != StBrowse
               && entry->controller()->State() != StCreated;
    if (const auto* form = qobject_cast<const TFbaseFrm*>(window))
        return form->Modified
               && (form->EditState == TFbaseFrm::StateAdding || form->EditState == TFbaseFrm::StateModifying);
    return false;
}

bool CloseChildWindow(QWidget* window)
{
    if (!window)
        return true;
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub && sub->widget() == window)
        return sub->close();
    return window->close();
}

void GiveKeysToChild(QWidget* child)
{
    if (!g_frame || !child || QApplication::activeModalWidget())
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    if (!sub || !sub->isVisible())
        return;
    QWidget* frame = g_frame->frameWidget();
    if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub)
        area->setActiveSubWindow(sub);
    QWidget* has = frame->isActiveWindow() ? QApplication::focusWidget() : frame->focusWidget();
    if (!has || !child->isAncestorOf(has)) {
        const auto takes = [child](const QWidget* w) {
            return w && child->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        };
        QWidget* target = child->focusWidget();
        for (QWidget* w = child->nextInFocusChain(); !takes(target) && w && w != child; w = w->nextInFocusChain())
            target = w;
        if (takes(target))
            target->setFocus(Qt::OtherFocusReason);
        else
            child->setFocus(Qt::OtherFocusReason);
    }
    if (frame->isVisible() && !frame->isActiveWindow())
        frame->activateWindow();
}

bool SendStatusText(int which, const QString& text)
{
    return g_frame && g_frame->setStatusText(which, text);
}

void NotifyChildActivated(QWidget* child)
{
    if (g_frame)
        g_frame->childActivated(child);
}

void RunChildActivation(QWidget* child)
{
    if (!child)
        return;
    // An activation while work is in front reads nothing under it: it runs
    // once that work has ended.
    if (TurningBehindWork()) {
        QPointer<QWidget> later(child);
        Later(child, [later] {
            if (later && later->isVisible())
                RunChildActivation(later);
        });
        return;
    }
    // Lists of other tables show what other windows added meanwhile.
    RefreshHeldLists(child);
    if (auto* c = dynamic_cast<ActivatingChild*>(child))
        c->FormActivate();
    else
        NotifyChildActivated(child);
}

} // namespace qw

#include "MainFrame.moc"
