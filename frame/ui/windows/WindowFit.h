#pragma once
// Windows set their sizes in pixels, and those figures were found with other
// fonts: with the fonts in use a window at its set size may squeeze a button
// out of sight or cut off grid columns. These measure what a window shows of
// its controls and grows it, never shrinks it, to show all of them.
//
// What counts as shown: every visible control lies inside the window and its
// containers, buttons and labels have the room for their text, edit fields
// their smallest size, the columns of every grid fit its width (the last
// column of a grid that stretches it at least its title), a scrolling form
// has the room to show all of it, and the title bar shows the whole title.
//
// A window never opens larger than the screen it is on (its frame counted):
// what does not fit then scrolls inside it.
#include <QList>
#include <QRect>
#include <QScrollArea>
#include <QSize>
#include <QStyle>
#include <QStringList>

class QApplication;
class QMdiSubWindow;
class QTableView;
class QWidget;

namespace qw {

// A form that scrolls inside its window when the window cannot show it whole
// (a small screen), and otherwise asks for the room to show it whole: its
// size hint is the form's, and a window is fitted until it stops scrolling.
// A form without a control takes no room at all (a window that lays its
// grid out beside the form shows no empty band).
class FormScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit FormScroller(QWidget* form, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showWhenFilled();
};

// Each control or grid of the window that is not shown whole, as
// "objectName (class): what is missing"; empty when everything is shown.
QStringList HiddenContents(QWidget* window);

// Grows the window (a top-level window or a child window's frame) until
// everything is shown or it reaches `limit`.
void FitToContents(QWidget* window, const QSize& limit);

// A child window's frame grown within its multiple-document area; then,
// when its title-bar buttons stand under the window standing over the child
// windows, placed clear of it (KeepTitleButtonsClear).
void FitChildWindow(QMdiSubWindow* sub);

// The window that floats over the main window's child windows (the tool
// box) says so once; while it is shown, where it stands is kept clear of
// their title-bar buttons. Null: no window stands there.
void StandOverChildWindows(QWidget* window);
// A child window whose title-bar buttons would stand under that window is
// placed where they are clear of it: below it, else left of it, else below
// it and shorter, as far as the window may shrink. Elsewhere it stays where
// it is.
void KeepTitleButtonsClear(QMdiSubWindow* sub);

// A part of a child window's title bar (QStyle::SC_TitleBarCloseButton,
// SC_TitleBarLabel, ...) as the style reckons it, in the window's own
// coordinates; empty when the bar has no such part or the window shows no
// title bar of its own (maximized, or without a frame).
QRect TitleBarPart(const QMdiSubWindow* sub, QStyle::SubControl part);
// Its buttons: the system menu, minimise, maximise or restore, close.
QList<QRect> TitleBarButtons(const QMdiSubWindow* sub);

// The window the widget is in, fitted as above, once it is on the screen
// (a grid that got its columns after the window opened).
void FitWindowOf(QWidget* widget);

// Sets a grid column's width and remembers it as what the column wants: a
// last column that stretches over the rest then still asks for that room
// when the window is fitted (not only for its title).
void WantColumnWidth(QTableView* grid, int column, int width);
// The same for a column of `chars` columns of text (a Chinese character
// taking two) in the grid's font.
void WantColumnChars(QTableView* grid, int column, int chars);

// From now on every top-level window given a size of its own is fitted,
// within its screen, when it is shown for the first time; a child window
// whose title grows is widened to show it.
void FitWindowsWhenShown(QApplication* app);

} // namespace qw
