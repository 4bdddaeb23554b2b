#pragma once
// The built program on a real X server, driven with xdotool: copies started
// with their own runtime and work folders, their windows found by title,
// keys pressed and text typed into them, and what they print read back.
#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qwtest {

// Runs xdotool with these arguments; the lines it printed.
QStringList xdo(const QStringList& args);
// A title pattern for exactly this title, or this title with the window's
// state after it, as in "公司主档建档[浏览中]".
QString exactTitle(const QString& title);
// Visible windows whose title matches the pattern: of one process, or of any
// when pid is 0.
QStringList x11Windows(qint64 pid, const QString& pattern);
// The first such window, waited for; empty when none came.
QString waitForX11Window(qint64 pid, const QString& pattern, int ms = 20000);
// Each key (xdotool's names: "Return", "alt+1") to the window in turn.
void pressKeys(const QString& window, const QStringList& keys, int pauseMs = 250);
void typeText(const QString& window, const QString& text);
// Top-level windows from the bottom of the stack to its top: the window
// manager's list when one runs (PrivateDisplay), else the X server's own order.
QList<quint64> x11StackingOrder();
// The window the window manager made the active one (0: none, or no window
// manager runs).
quint64 x11ActiveWindow();

// The folders the copies of one test share: the single-instance guard lives
// in the runtime folder, so copies started here see each other.
class X11Scratch {
public:
    X11Scratch();
    // Empty when an X server, xdotool and the built program are there; else
    // what is missing.
    QString missing() const;
    QString program() const;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QProcessEnvironment environment() const;

private:
    QTemporaryDir m_dir;
};

// One running copy of the program (killed when it is still running at the end).
class X11Program {
public:
    X11Program(const X11Scratch& scratch, const QStringList& arguments);
    ~X11Program();

    bool started() const { return m_started; }
    QProcess& process() { return m_proc; }
    qint64 pid() const { return m_proc.processId(); }
    QString waitForWindow(const QString& pattern, int ms = 20000) const { return waitForX11Window(pid(), pattern, ms); }
    QStringList windows(const QString& pattern) const { return x11Windows(pid(), pattern); }
    // Waits until the program has ended (true also when it ended already).
    bool waitForExit(int ms = 15000);
    // Waits until the program has printed the text.
    bool waitForOutput(const QString& text, int ms = 20000);
    // Its last lines of output, for a failure's message.
    QByteArray said(int lines = 25);

private:
    QProcess m_proc;
    QByteArray m_out;
    bool m_started = false;
};

// An X server of its own for a test (a screen of a chosen size), with the
// window manager openbox when asked; both are stopped at the end. The test
// program runs again on it for some of its test functions.
class PrivateDisplay {
public:
    PrivateDisplay(QSize screen, bool windowManager);
    ~PrivateDisplay();

    // Empty when the server (and its window manager) run; else what failed.
    QString missing() const { return m_missing; }
    QString display() const { return m_display; }
    // This test program on the display, for the test functions named (with
    // their data tags, "function:tag"); its exit code, and what it printed.
    int runTests(const QStringList& functions, QByteArray* output);

    // True in a test program that runTests started.
    static bool onOwnScreen();
    // The screen of this run as "1280x800", and whether a window manager runs.
    static QString screenName();
    static bool withWindowManager();

private:
    QProcess m_server;
    QProcess m_manager;
    QString m_display;
    QString m_missing;
    QSize m_screen;
    bool m_withManager = false;
};

// The window manager of this run (PrivateDisplay) held still while the
// holder lives: what the program asks of it is answered, late and at once,
// when it is let go. Nothing is held where no window manager of a
// PrivateDisplay runs.
class HeldWindowManager {
public:
    HeldWindowManager();
    ~HeldWindowManager();
    HeldWindowManager(const HeldWindowManager&) = delete;
    HeldWindowManager& operator=(const HeldWindowManager&) = delete;
    bool held() const { return m_pid > 0; }

private:
    qint64 m_pid = 0;
};

// The named test functions run again on a screen of their own (1280x1024
// unless given) under openbox: empty when they passed, else what failed and
// what they printed.
QString runUnderWindowManager(const QStringList& functions, QSize screen = QSize(1280, 1024));
// What a run of runTests printed, for a failure's message: its failed
// checks, then the end of the run.
QString failuresFirst(const QByteArray& said);

} // namespace qwtest
