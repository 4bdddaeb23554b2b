/*
 * Holds the one main frame behind free functions, so that windows can be opened in its
 * multiple-document area, listed, and can report status text or activation without knowing the
 * frame. SetAppMainFrame comes first: until then these return null, an empty list or false, or do
 * nothing.
 */
#include "frame/windows/MainFrame.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace qw {

namespace {
MainFrame* g_frame = nullptr;
}

MainFrame* AppMainFrame() { return g_frame; }
void SetAppMainFrame(MainFrame* frame) { g_frame = frame; }

QMdiSubWindow* AddChildWindow(QWidget* window)
{
    if (!g_frame || !window)
        return nullptr;
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize inner = window->size();
    QMdiSubWindow* sub = g_frame->mdiArea()->addSubWindow(window);
    // Closing the frame deletes it together with the window inside, so a pointer kept by a caller
    // dangles afterwards.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window of a set size keeps it inside its frame.
    if (sized) {
        // Polishing first lets the style settle the margins: 400 x 300 inside margins of 4, 30, 4
        // and 4 gives 408 x 334.
        sub->ensurePolished();
        const QMargins m = sub->contentsMargins();
        sub->resize(inner.width() + m.left() + m.right(), inner.height() + m.top() + m.bottom());
    }
    g_frame->childCreated(window);
    sub->show();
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

bool SendStatusText(int which, const QString& text)
{
    return g_frame && g_frame->setStatusText(which, text);
}

void NotifyChildActivated(QWidget* child)
{
    if (g_frame)
        g_frame->childActivated(child);
}

} // namespace qw
