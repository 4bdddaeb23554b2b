#pragma once
// The floating tool box of the main window: one large button per function
// the user chose, in the user's order, each running its command as the menu
// would. The first ten buttons answer to Ctrl+0 .. Ctrl+9 and carry that
// label. A right-button press or a double click opens the set-up window; the
// close box only hides the tool box.
//
// The box is as wide as its buttons in one row (at most the main window's
// client area); made narrower, the buttons wrap onto further rows, so every
// button stays in sight. The box is on the screen only together with its
// main window, above it and below its menu bar; unless the user's place is
// kept, it stands in the top right corner of the client area, clear of the
// tool bar a maximised child window shows at the left; a child window opens
// with its title-bar buttons clear of the box.
#include "frame/session/ToolBoxStore.h"

#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QTimer;

namespace qw {

class ToolButtonFlow;

class ToolBoxButton : public QToolButton {
    Q_OBJECT
public:
    ToolBoxButton(int number, QWidget* parent);
    int number() const { return m_number; }
    int index = 0;   // place in the tool box

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_number;
};

class ToolBoxWindow : public QWidget, public ToolButtonSink {
    Q_OBJECT
public:
    explicit ToolBoxWindow(QWidget* mainWindow);
    ~ToolBoxWindow() override;

    // Remembers the command whose check mark mirrors the tool box and hides
    // the tool box; it first shows at the main window's client area.
    void InitToolBox(QAction* toolAction);
    // The main window's command of a function number (null: none).
    std::function<QAction*(int number)> commandAction;

    void LoadUserToolBox(const QString& user);
    void SaveUserToolBox(const QString& user);
    // The set-up window, modal; nothing when it is already open.
    void ShowToolBoxSetup();
    // The same once the event that asks for it has been handled: the set-up
    // may remove the very button that was pressed.
    void RequestToolBoxSetup();
    // A hot key: the handler of the button's command, also when the command
    // is disabled; a button without command opens the set-up.
    void PressToolButton(int index);
    // Shows or hides the tool box with the check mark of its command.
    void ToolAcExecute();

    void AddToolButton(int number, const QString& caption, const QString& glyphPath);
    void RemoveToolButton(int number);
    void ClearToolBox();
    int LoadToolGlyph(const QString& glyphPath, int number);

    // ToolButtonSink.
    void addToolButton(int number, const QString& caption, const QString& glyphPath) override
    {
        AddToolButton(number, caption, glyphPath);
    }
    void removeToolButton(int number) override { RemoveToolButton(number); }
    int toolButtonCount() const override { return int(m_buttons.size()); }

    // The area of the buttons ("QRunToolBar").
    QWidget* buttonArea() const { return m_bar; }
    const QList<ToolBoxButton*>& buttons() const { return m_buttons; }
    const QList<QPixmap>& images() const { return m_images; }
    bool setupOpen() const { return m_setupOpen; }

Q_SIGNALS:
    void setupRequested();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void renumber();
    void dropButton(ToolBoxButton* b);
    // Shows the box when the user wants it and the main window is up, else hides it.
    void follow();
    QRect clientArea() const;
    QMargins frameMargins() const;
    // Where the box's frame stands in the top right corner of the client
    // area, the box as wide as it asked to be.
    QPoint homePosition() const;
    void goHome();
    // Deferred, for the window system's own handling runs first; only if
    // the box is still meant to stand in the corner.
    void goHomeLater();
    // The box's size and place are what it asked of the window system, never
    // what the window system reports meanwhile: its answers come late and
    // not always in order, and an answer to an ask is never taken for the
    // user sizing or moving the box, whatever its timing.
    void ask();
    void watchWindow();
    void reportedSize(QSize size);
    // Where the window system put the window itself, inside its frame.
    void reportedPlace(QPoint clientPlace);
    // Where the window itself stands when its frame stands there.
    QPoint clientPlaceOf(QPoint framePlace) const;
    // Looks at where the box stands once the reports have stopped for a while.
    void lookLater();
    void settled();
    // Sized to show every button: innerWidth the width of the button area
    // (0: all buttons in one row), at most the client area's width.
    void fitButtons(int innerWidth = 0);

    QWidget* m_main;
    QWidget* m_bar;
    ToolButtonFlow* m_flow = nullptr;
    bool m_wanted = false;            // the check mark of the command
    bool m_placed = false;            // has stood somewhere on the screen
    std::optional<QPoint> m_stored;   // the user's position, checked once the main window is up
    bool m_atHome = false;            // in the client area's corner, where the box was put
    QPoint m_homeAt;
    QMargins m_margins;               // the frame known when it was put there
    QTimer* m_settle = nullptr;       // runs while the window system answers the box's asks
    QSize m_size;                     // the size meant, asked last
    std::optional<QPoint> m_place;    // the frame place asked last, or where the user put it
    QList<QSize> m_askedSizes;        // asks whose answers may still come
    QList<QPoint> m_askedPlaces;      // of the window itself, inside its frame
    QSize m_seenSize;                 // what the window system reported last
    std::optional<QPoint> m_seenPlace;   // of the window itself
    QSize m_takenSize;                // the last size taken from a report
    bool m_seenSince = false;         // a report came since the last look
    bool m_watching = false;          // its window's events are seen
    QPointer<QAction> m_toolAction;
    QList<ToolBoxButton*> m_buttons;
    QList<QPixmap> m_images;
    bool m_setupOpen = false;
};

// The tool box of the main window (null while there is none).
ToolBoxWindow* AppToolBox();

} // namespace qw
