#pragma once
// The application object: every exception that leaves an event handler goes
// to the exception hook (shown, and logged unless it is a user error) and the
// program carries on; the keys come back to where they were when a dialog
// closes.
#include <QApplication>

namespace qw {

class QwApplication : public QApplication {
    Q_OBJECT
public:
    QwApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// When a modal window closes, the control that had the keys before it came
// up gets them back (the application object does this from its start).
void KeepFocusAcrossDialogs(QApplication* app);

// While work is in front (a progress window up, the event loop turned for
// it), what comes from behind it starts nothing: a close of any window but
// the one in front is refused (the window manager's, Alt+F4, a close posted
// earlier), clicks, keys and activations of the windows behind go nowhere,
// and an error of a handler that ran meanwhile is logged, not shown. The
// application object does this from its start.
void HoldBackBehindWork(QApplication* app);

// Gives the keys back to a control: its child window becomes the active one
// and its window, once nothing modal is up, the active window.
void ReturnFocusTo(QWidget* control);

// The window a dialog or message of the program stands over: the active
// window, else the modal window that is up, else the newest window of the
// program on the screen that takes the keys; never a window that has just
// gone (the login dialog), or the window manager would not keep the dialog
// with a window the user sees.
QWidget* DialogOwner();

// Disabled texts of the program's own windows drawn in the window-text
// colour, so read-only data stays readable; menus, buttons and tabs keep
// their disabled look, so a command that cannot be chosen looks so.
void UseWindowTextForDisabledText();

// Menu entries get the room their captions are drawn in. Fusion sizes an
// entry with a narrower check column than it draws once the entries are as
// tall as the main menus' 宋体 11 makes them, and the widest caption then lost
// its middle ("关闭目前使…窗"). Call it before the palettes are set.
void FitMenuItemTexts(QApplication* app);

// Qt's own dialogs (file, print, the standard buttons) in Chinese: Qt's
// translations, the few texts they lack, and file dates written the way
// the program writes dates.
void UseChineseForQtDialogs(QApplication* app);

} // namespace qw
