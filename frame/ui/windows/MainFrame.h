#pragma once
// What child windows and window bases need of the main window: adding
// themselves to its multiple-document area, the status bar texts, and
// reporting activation. A null frame (tests, start-up) makes these no-ops.
#include <QPointer>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace qw {

class MainFrame {
public:
    virtual ~MainFrame() = default;
    virtual QWidget* frameWidget() = 0;
    virtual QMdiArea* mdiArea() = 0;
    // Status text: which 0 the entry window's state pane, 1 the free pane.
    // False for any other pane.
    virtual bool setStatusText(int which, const QString& text) = 0;
    virtual void setStatusUser(const QString& userName) = 0;
    // A child window became active / was created (it is then placed in cascade).
    virtual void childActivated(QWidget* child) = 0;
    virtual void childCreated(QWidget* child) = 0;
};

MainFrame* AppMainFrame();
void SetAppMainFrame(MainFrame* frame);

// A child window with activation work of its own (the entry-window base:
// state text, refresh, the delete-mode request). Inside the main window's
// multiple-document area a child gets no window activation of its own, so
// the main window runs this once each time the child becomes the active one;
// it reports the activation itself (NotifyChildActivated).
class ActivatingChild {
public:
    virtual ~ActivatingChild() = default;
    virtual void FormActivate() = 0;
};

// What the main window does when a child window becomes the active one.
void RunChildActivation(QWidget* child);

// The child window that reported its activation last (only compared).
inline QPointer<QWidget> ActiveChildForm;

// Adds a window to the main window as a child window, placed in cascade and
// shown; the child's sub-window, or null when there is no main window.
QMdiSubWindow* AddChildWindow(QWidget* window);
// The child windows of the main window in the order they were opened.
QList<QWidget*> ChildWindows();
// The window holds typing not yet saved (an entry window adding or
// changing a record, or in the middle of its save): closing it asks first.
bool HoldsTyping(const QWidget* window);

// Closes a child window together with its frame in the main window (closing
// only the window would leave an empty frame); any other window is simply
// closed. False when the window refused to close.
bool CloseChildWindow(QWidget* window);
// The child window a command opened or brought forward is the one the user
// goes on in: the main window becomes the active window (a click on the
// tool box may have been the last thing the user did) and the keys go into
// the child, to the control it chose or else to its first control.
void GiveKeysToChild(QWidget* child);
// Shortcuts for the window bases.
bool SendStatusText(int which, const QString& text);
void NotifyChildActivated(QWidget* child);

} // namespace qw
