/*
 * Runs command-line X tools as child processes and turns their printed text into window ids,
 * stacking orders and reasons for failure. For a private screen, a test program starts an X
 * server, with openbox if asked, and then its own executable again on that display. Environment
 * variables tell this second run its screen size and the manager's process id, so the static
 * queries, the stacking order and the window manager's holder work there without the parent's
 * object. Window ids stay text between a search and the key or typing call that uses them.
 */
#include "support/X11Program.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <signal.h>

namespace qwtest {

namespace {

// Looked up again at each call; the result is empty when xdotool is not on the PATH, which is what
// missing() tests.
QString xdotool() { return QStandardPaths::findExecutable(QStringLiteral("xdotool")); }

} // namespace

// Blocks for at most 10 seconds without running the caller's event loop. The exit code is not
// looked at, so an empty list means only that nothing was printed.
QStringList xdo(const QStringList& args)
{
    QProcess p;
    p.start(xdotool(), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// xdotool takes the name as a regular expression that may match inside a title, hence the two
// anchors. "Slip" gives ^Slip(\[.*\])?$, which finds "Slip" and "Slip[new]" but not "Slips".
QString exactTitle(const QString& title)
{
    return QLatin1Char('^') + title + QStringLiteral("(\\[.*\\])?$");
}

// xdotool joins its search conditions with "or" unless told --all; without it the pid and the
// title would each be enough for a match.
QStringList x11Windows(qint64 pid, const QString& pattern)
{
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible")};
    if (pid)
        args << QStringLiteral("--pid") << QString::number(pid);
    args << QStringLiteral("--name") << pattern;
    return xdo(args);
}

// Searches about every 100 ms, and qWait lets the test program's own events run in between. The
// time is checked before a search, so the last one may end after ms.
QString waitForX11Window(qint64 pid, const QString& pattern, int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QStringList found = x11Windows(pid, pattern);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(100);
    }
    return QString();
}

// The focus is set again before every key, because the key before it may have opened or closed a
// window and moved the focus. --sync waits until the focus has arrived.
void pressKeys(const QString& window, const QStringList& keys, int pauseMs)
{
    for (const QString& k : keys) {
        xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), k});
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
    }
}

// The "--" ends the options, so a text that begins with a dash is still typed. At 60 ms a
// character, 100 characters take roughly 6 of the 10 seconds that xdo waits.
void typeText(const QString& window, const QString& text)
{
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("--"), text});
    QTest::qWait(250);
}

namespace {

// A property of the root window as xprop prints it, after its "#" or "=".
QString rootProperty(const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), name});
    p.waitForFinished(5000);
    const QString line = QString::fromLatin1(p.readAllStandardOutput());
    // A window property prints like "NAME(WINDOW): window id # 0x1e00007", which gives "
    // 0x1e00007" and the line end. A property that is not set prints no "#" and gives an empty
    // string.
    return line.contains(QLatin1Char('#')) ? line.section(QLatin1Char('#'), 1) : QString();
}

} // namespace

QList<quint64> x11StackingOrder()
{
    QList<quint64> out;
    // openbox puts client windows inside its frames, so the root's children would be frames and
    // not the program's windows. The manager's own list names the clients, already from bottom to
    // top.
    if (PrivateDisplay::withWindowManager()) {
        for (const QString& id : rootProperty(QStringLiteral("_NET_CLIENT_LIST_STACKING")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            out << id.trimmed().toULongLong(nullptr, 16);
        return out;
    }
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    p.waitForFinished(5000);
    // Listed from the top of the stack down.
    const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& l : lines) {
        const QString t = l.trimmed();
        // Headings and blank lines do not start with an id and are skipped. Prepending turns the
        // order round: 0x3, 0x2, 0x1 as printed becomes 1, 2, 3.
        if (t.startsWith(QLatin1String("0x")))
            out.prepend(t.section(QLatin1Char(' '), 0, 0).toULongLong(nullptr, 16));
    }
    return out;
}

quint64 x11ActiveWindow()
{
    if (!PrivateDisplay::withWindowManager())
        return 0;
    // Text that is not a number converts to 0, so a property that is not set also reads as no
    // active window.
    return rootProperty(QStringLiteral("_NET_ACTIVE_WINDOW")).trimmed().section(QLatin1Char(','), 0, 0).toULongLong(nullptr, 16);
}

X11Scratch::X11Scratch()
{
    // The runtime folder must be private, or Qt ignores it.
    const QString run = path(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Reports only the first thing missing. The display is judged by its variable alone; no connection
// is tried.
QString X11Scratch::missing() const
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("needs an X server (run under xvfb-run)");
    if (xdotool().isEmpty())
        return QStringLiteral("xdotool is missing: run scripts/install-deps.sh");
    if (!QFileInfo(program()).isExecutable())
        return QStringLiteral("the program is not built: ") + program();
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    return QString();
}

QString X11Scratch::program() const { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qiwu"); }

// Starts from the caller's environment, so inside a run of PrivateDisplay the copies inherit that
// run's DISPLAY. The platform is set to xcb whatever the caller uses, since xdotool can reach only
// real X windows.
QProcessEnvironment X11Scratch::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    env.insert(QStringLiteral("QW_LOCAL_WORK_DIR"), path(QStringLiteral("local")));
    // The program says which windows it opens and which messages it shows.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qw.ui.info=true"));
    return env;
}

X11Program::X11Program(const X11Scratch& scratch, const QStringList& arguments)
{
    m_proc.setProcessEnvironment(scratch.environment());
    // Qt's log messages normally go to the error channel; merged, they too reach waitForOutput()
    // and said().
    m_proc.setProcessChannelMode(QProcess::MergedChannels);
    m_proc.start(scratch.program(), arguments);
    m_started = m_proc.waitForStarted(10000);
}

X11Program::~X11Program()
{
    // A failed test shows what the program said up to then.
    if (QTest::currentTestFailed())
        qWarning().noquote() << "The program said:\n" + QString::fromUtf8(said(40));
    // The scratch object exists before this one, so as locals it is destroyed later. Waiting after
    // the kill means the process has normally ended before its folders are removed.
    if (m_proc.state() != QProcess::NotRunning) {
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
}

bool X11Program::waitForExit(int ms)
{
    // waitForFinished returns false for a process that has already ended, so the state is asked
    // first.
    return m_proc.state() == QProcess::NotRunning || m_proc.waitForFinished(ms);
}

// Searches everything printed since the start, so text that came before the call counts too, and a
// second wait for the same text returns at once. Keeping the whole buffer also finds text that
// arrived split over two reads.
bool X11Program::waitForOutput(const QString& text, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        m_out += m_proc.readAll();
        if (QString::fromUtf8(m_out).contains(text))
            return true;
        // Reads once more before giving up, since the program may have printed the text just
        // before it ended or the time ran out.
        if (t.elapsed() >= ms || m_proc.state() == QProcess::NotRunning)
            return QString::fromUtf8(m_out += m_proc.readAll()).contains(text);
        m_proc.waitForReadyRead(100);
    }
}

QByteArray X11Program::said(int lines)
{
    m_out += m_proc.readAll();
    QList<QByteArray> kept;
    for (const QByteArray& l : m_out.split('\n'))
        if (!l.contains("commands not in this build"))
            kept << l;
    // The count applies to the lines left after the filter: with 60 kept and 25 asked for, it
    // starts at index 35. Fewer lines than asked for start at 0.
    return kept.mid(std::max<qsizetype>(0, kept.size() - lines)).join('\n');
}

namespace {

// These names are the contract between runTests(), which sets them, and the static queries and
// HeldWindowManager, which read them in the child run. The two manager variables are set only when
// a window manager was asked for.
const char* const OwnScreenVar = "QW_TEST_OWN_SCREEN";
const char* const ManagerVar = "QW_TEST_WINDOW_MANAGER";
const char* const ManagerPidVar = "QW_TEST_WINDOW_MANAGER_PID";

// True once the display has a window manager that announces itself.
bool managerRuns(const QString& display)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("xprop")),
            {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    p.waitForFinished(5000);
    // The text matters as well as the exit code: xprop can end normally while saying that the
    // property is not there.
    return p.exitCode() == 0 && p.readAllStandardOutput().contains("window id");
}

} // namespace

// Stops at the first step that fails and leaves the reason in m_missing, so callers must check
// missing() before runTests(). -noreset keeps the server from resetting when its last client
// leaves.
PrivateDisplay::PrivateDisplay(QSize screen, bool windowManager) : m_screen(screen), m_withManager(windowManager)
{
    const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (server.isEmpty()) {
        m_missing = QStringLiteral("Xvfb is missing: run scripts/install-deps.sh");
        return;
    }
    // The server picks a free display itself and names it on its output.
    m_server.start(server, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // The display number is complete only with its line end; without that check "12" arriving in
    // two pieces could be read as display 1.
    QByteArray said;
    QElapsedTimer t;
    t.start();
    while (!said.contains('\n') && t.elapsed() < 30000 && m_server.state() != QProcess::NotRunning) {
        m_server.waitForReadyRead(500);
        said += m_server.readAllStandardOutput();
    }
    bool ok = false;
    const int number = said.trimmed().toInt(&ok);
    if (!ok) {
        m_missing = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_display = QLatin1Char(':') + QString::number(number);
    if (!windowManager)
        return;
    const QString manager = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (manager.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()) {
        m_missing = QStringLiteral("openbox or xprop is missing: run scripts/install-deps.sh");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    m_manager.setProcessEnvironment(env);
    m_manager.setProcessChannelMode(QProcess::MergedChannels);
    m_manager.start(manager, {QStringLiteral("--sm-disable")});
    t.restart();
    // The wait serves as a 200 ms pause that ends early if openbox exits.
    while (!managerRuns(m_display) && t.elapsed() < 30000 && m_manager.state() != QProcess::NotRunning)
        m_manager.waitForFinished(200);
    if (!managerRuns(m_display))
        m_missing = QStringLiteral("openbox did not start: ") + QString::fromLocal8Bit(m_manager.readAll());
}

PrivateDisplay::~PrivateDisplay()
{
    // A test that ended while it held the window manager still lets it go.
    if (m_manager.state() != QProcess::NotRunning)
        ::kill(pid_t(m_manager.processId()), SIGCONT);
    // The manager goes first because it is a client of the server and would lose its connection if
    // the server ended before it.
    for (QProcess* p : {&m_manager, &m_server})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
}

int PrivateDisplay::runTests(const QStringList& functions, QByteArray* output)
{
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(OwnScreenVar), QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height()));
    if (m_withManager) {
        env.insert(QString::fromLatin1(ManagerVar), QStringLiteral("openbox"));
        env.insert(QString::fromLatin1(ManagerPidVar), QString::number(m_manager.processId()));
    }
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // QTest takes the names as the functions to run, so only these run in the child.
    run.start(QCoreApplication::applicationFilePath(), functions);
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Read as it comes: a full pipe would stop the run.
    while (run.state() != QProcess::NotRunning || run.bytesAvailable() > 0) {
        if (t.elapsed() > 480000) {
            run.kill();
            run.waitForFinished(5000);
            out += "\n(stopped after 8 minutes)\n";
            break;
        }
        run.waitForReadyRead(1000);
        out += run.readAll();
    }
    if (output)
        *output = out;
    // A crash, or the kill after 8 minutes, gives -1, so neither can pass for the 0 of a run
    // without failures.
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
}

bool PrivateDisplay::onOwnScreen() { return qEnvironmentVariableIsSet(OwnScreenVar); }

QString PrivateDisplay::screenName() { return qEnvironmentVariable(OwnScreenVar); }

bool PrivateDisplay::withWindowManager() { return qEnvironmentVariableIsSet(ManagerVar); }

HeldWindowManager::HeldWindowManager()
{
    m_pid = qEnvironmentVariable(ManagerPidVar).toLongLong();
    // The pid must be above 0, because kill() with 0 would stop this test's own process group. If
    // the signal fails, the pid is cleared, held() is false and the destructor sends nothing.
    if (m_pid > 0 && ::kill(pid_t(m_pid), SIGSTOP) != 0)
        m_pid = 0;
}

HeldWindowManager::~HeldWindowManager()
{
    if (m_pid > 0)
        ::kill(pid_t(m_pid), SIGCONT);
}

QString runUnderWindowManager(const QStringList& functions, QSize screen)
{
    PrivateDisplay display(screen, true);
    // A missing tool comes back as text in the same way as a failed test; only the empty string
    // means passed.
    if (!display.missing().isEmpty())
        return display.missing();
    QByteArray said;
    if (display.runTests(functions, &said) == 0)
        return QString();
    return failuresFirst(said);
}

QString failuresFirst(const QByteArray& said)
{
    // A failure's message is cut short where it is shown: the failed checks
    // first, the end of the run after them.
    QStringList failures;
    const QStringList lines = QString::fromLocal8Bit(said).split(QLatin1Char('\n'));
    // Matches the prefixes of QTest's plain text output. Lines keep their order, so the values and
    // the place of a failure stay below its FAIL! line.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("FAIL!")) || lines[i].startsWith(QLatin1String("   Loc:"))
            || lines[i].startsWith(QLatin1String("   Actual")) || lines[i].startsWith(QLatin1String("   Expected")))
            failures << lines[i];
    return failures.join(QLatin1Char('\n')) + QStringLiteral("\n--- end of the run:\n")
         + QString::fromLocal8Bit(said.right(6000));
}

} // namespace qwtest
