#pragma once
// 澄岚财务软件 (the main window) · no function (made by app/main.cpp) · engine: frame/shell/CommandTable.h, frame/shell/CommandLaunch.h, frame/session/Startup.h
// The main window: a multiple-document frame with the menu bar of every
// command, the status bar, the hot keys Ctrl+0 .. Ctrl+9, the placement of
// child windows in cascade, and the company-window and login cycle that runs
// each time it is shown or closed.
#include "frame/ui/windows/MainFrame.h"

#include <QHash>
#include <QKeySequence>
#include <QMainWindow>
#include <QPoint>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace qw {

class MdiWindowHost;
class ToolBoxWindow;

class TMainFm : public QMainWindow, public MainFrame {
    Q_OBJECT
public:
    explicit TMainFm(QWidget* parent = nullptr);
    ~TMainFm() override;

    // The command of that name (e.g. "ACJRNAc"); null when there is none.
    QAction* action(const QString& name) const;

    // MainFrame.
    QWidget* frameWidget() override { return this; }
    QMdiArea* mdiArea() override { return MdiArea; }
    bool setStatusText(int which, const QString& text) override;
    void setStatusUser(const QString& userName) override { SetStatusUser(userName); }
    void childActivated(QWidget* child) override;
    void childCreated(QWidget* child) override { PlaceChildForm(child, 0, 0); }

    void SetStatusUser(const QString& userName);
    // Sizes (when not 0) and places a child window: at the top left, or 20
    // right and 23 down from the last one when more than two are open and it
    // fits in the client area.
    void PlaceChildForm(QWidget* window, int width, int height);
    // Ctrl + digit: the tool-box button of that index, only while this window
    // is active with a child window and no modal window.
    void PressToolButton(int index);

    // The company window (modal); on a choice the frame is shown and the user
    // logged in; on leaving, the program ends. Started once the event loop runs.
    void ShowCompanyWindow();
    // Fills the window menu's list of open windows (also run when it opens).
    void WindowMenuClick();

    void WindowCascade();
    void WindowTileHorizontal();
    void WindowTileVertical();
    void WindowMinAll();
    // Closes every child window that may close (the window menu's 关闭所有视窗):
    // false when one keeps its typing (the user answered to keep it).
    bool WindowCloseAll();
    // Before the frame closes: the windows holding typing are asked first,
    // and only once none keeps it are the others closed; false, with every
    // window as it was, when one keeps it.
    bool CloseToLeave();
    void WindowCloseActive();

    // Ends the event loop; tests replace it.
    std::function<void()> terminate;

    QMdiArea* MdiArea = nullptr;
    QLabel* StatusPanels[4] = {};
    QMenu* WindowMenu = nullptr;
    QMenu* N5 = nullptr;
    // The floating tool box (QRunToolBar inside it).
    ToolBoxWindow* ToolBox = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildActions();
    void buildMenus();
    void registerHotKeys();
    void FormShow();
    void AfterHidden();
    void ChgUserAcExecute();
    void EditCommand(const char* slot);
    void YieldKeysTo(QWidget* child);
    // True when it put another window in front of the guide.
    bool KeepGuideBehind(QMdiSubWindow* sub);

    std::unique_ptr<MdiWindowHost> m_host;
    QHash<QAction*, QKeySequence> m_keys;   // the frame's own keys
    QPoint m_lastChild;
    bool m_closing = false;
    bool m_guideAsked = false;   // the window menu is bringing the guide forward
};

} // namespace qw
