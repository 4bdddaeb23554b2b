#pragma once
// Windows set their sizes in pixels, and those figures were found with other
// fonts: with the fonts in use a window at its set size may squeeze a button
// out of sight or cut off grid columns. These measure what a window shows of
// its controls and grows it, never shrinks it, to show all of them.
//
// What counts as shown: every visible control lies inside the window and its
// containers, buttons and labels have the room for their text, edit fields
// their smallest size, and the columns of every grid fit its width (the last
// column of a grid that stretches it at least its title).
#include <QSize>
#include <QStringList>

class QApplication;
class QMdiSubWindow;
class QWidget;

namespace qw {

// Each control or grid of the window that is not shown whole, as
// "objectName (class): what is missing"; empty when everything is shown.
QStringList HiddenContents(QWidget* window);

// Grows the window (a top-level window or a child window's frame) until
// everything is shown or it reaches `limit`.
void FitToContents(QWidget* window, const QSize& limit);

// A child window's frame grown within its multiple-document area.
void FitChildWindow(QMdiSubWindow* sub);

// The window the widget is in, fitted as above, once it is on the screen
// (a grid that got its columns after the window opened).
void FitWindowOf(QWidget* widget);

// From now on every top-level window given a size of its own is fitted,
// within its screen, when it is shown for the first time.
void FitWindowsWhenShown(QApplication* app);

} // namespace qw
