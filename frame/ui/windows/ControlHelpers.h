#pragma once
// Small helpers of the data controls on windows.
#include <QPointer>
#include <QString>
#include <Qt>

#include <initializer_list>

class QWidget;
class QAbstractItemView;
class QLineEdit;
class QHBoxLayout;
class QEventLoop;

namespace qw {

// Focuses an enabled control (when `focus`), beeps (when `beep`), shows the
// text as an error (when `show`, ShowMsg kind 1) and always ends the
// operation with a silent abort.
[[noreturn]] void ErrorFocus(QWidget* control, const QString& text, bool focus = true, bool beep = false,
                             bool show = true);

// The control has just lost the keys to another control of its own window
// (the child window it stands in, or its dialog): the leave an exit check
// is for. The keys going to another window, a dialog, a menu or another
// program leave the control as it is; the user comes back to it there. So
// do the keys going to the frame around it by a click (a tool button, the
// child window's close box), which is how the user leaves the window, and
// the window being closed or hidden. Tab onto the frame is a leave.
bool LeftForOwnWindow(const QWidget* control, Qt::FocusReason reason);

// While one lives, the keys moving within the control's window leave no
// control there for its check: a check of the control is running (its
// refusal gives the keys back to it), or the program puts the keys on it.
// Only the user leaves a field: two fields each refusing would otherwise
// take the keys from each other for ever, and a new record would complain
// of a field the user never typed in. A dialog the check opens is another
// window, whose checks run.
class NoLeaveCheck {
public:
    explicit NoLeaveCheck(const QWidget* control);
    ~NoLeaveCheck();
    NoLeaveCheck(const NoLeaveCheck&) = delete;
    NoLeaveCheck& operator=(const NoLeaveCheck&) = delete;
};

// Gives the keys back to an enabled, shown control, leaving the one that
// has them unchecked (NoLeaveCheck).
void ReturnKeysTo(QWidget* control);

// The control the user gave the keys to in leaving another control of the
// window, held while the leave's check runs. A check may show the window's
// state again, which puts the keys on the state's first field (the number
// of a new account): what the user typed next went there. Once the check
// has passed, `keep` gives the keys back to the control clicked, wherever
// in the window the check put them; after Tab or Enter only when they were
// put back on the control left, since a check may move them on past fields
// it has filled. Nothing when the keys went to another window meanwhile or
// the control no longer takes them; a refused leave is the check's to show.
class UsersMove {
public:
    UsersMove(const QWidget* left, Qt::FocusReason reason);
    void keep() const;

private:
    const QWidget* m_left;
    QPointer<QWidget> m_chosen;
    bool m_clicked = false;
};

// Makes a data control editable or read-only: edits and combo boxes are
// enabled or disabled and painted in the window colour or silver; grids and
// item views become read-only or editable; any other control is enabled or
// disabled. Nothing for a null control.
void SetControlEditable(QWidget* control, bool editable);

// Makes an edit take whole numbers from min to max, without digit grouping:
// the locale's validator would pass "1,000", which a plain reading of the
// digits takes for 0. Every edit of a count, position or size uses this.
void SetIntegerEdit(QLineEdit* edit, int min, int max);
// The whole number in an edit, read with the locale its validator checks
// against; def when the text is no number (empty, or set from code with
// grouping).
int IntegerEditValue(const QLineEdit* edit, int def = 0);

// True when every place of the edit's input mask is typed: the text it shows
// ends in no blank of the mask (nor a space). False for an edit without one.
bool InputMaskFilled(const QLineEdit* edit);

// The text of a grid's open cell editor, empty when none is open.
QString GetInplaceEditText(QAbstractItemView* grid);

// A dialog's buttons side by side at its right edge, in the order given.
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons);

// Shows a window application-modal in the middle of the screen and waits
// until it quits the loop it was given in `loopSlot` (cleared on return).
// Windows that are not QDialogs use it to behave as one.
void RunWindowModal(QWidget* window, QEventLoop*& loopSlot);

// A window that can run as a child window or modally: modal makes it a
// hidden top-level dialog centred on the screen, not modal adds it to the
// main window as a child window. Its width and height are kept.
void SetFormModal(QWidget* form, bool modal);

} // namespace qw
