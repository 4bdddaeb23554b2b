// The built program on a real X server: a fresh data root brings up the
// company window; a second copy is refused and the first one stays alone;
// an unusable data root is reported and the program stops cleanly.
#include "frame/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString CompanyWindow = QStringLiteral("公司主档建档");
const QString MessageTitle = QStringLiteral("澄岚财务软件");
const QString ErrorTitle = QStringLiteral("栖梧财务软件");

QString xdotool()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdotool"));
}

QStringList xdo(const QStringList& args)
{
    QProcess p;
    p.start(xdotool(), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Windows of a process whose title matches, or of any process when pid is 0.
QStringList windows(qint64 pid, const QString& title)
{
    QStringList args{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible")};
    if (pid)
        args << QStringLiteral("--pid") << QString::number(pid);
    // Titles may carry the window's state, as in "公司主档建档[浏览中]".
    args << QStringLiteral("--name") << QLatin1Char('^') + title + QStringLiteral("(\\[.*\\])?$");
    return xdo(args);
}

QString waitForWindow(qint64 pid, const QString& title, int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        const QStringList found = windows(pid, title);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(100);
    }
    return QString();
}

void pressKey(const QString& window, const QString& key)
{
    xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
}

} // namespace

class TstX11Startup : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QString program;
    std::vector<std::unique_ptr<QProcess>> started;

    QProcess* start(const QString& dataRoot)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("QW_LOCAL_WORK_DIR"), tmp.filePath(QStringLiteral("local")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qw.ui.info=true"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(program, {dataRoot});
        if (!p->waitForStarted(10000))
            return nullptr;
        started.push_back(std::move(p));
        return started.back().get();
    }

    static bool waitForOutput(QProcess* p, QByteArray* out, const QString& text, int ms = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            p->waitForReadyRead(100);
            *out += p->readAll();
            if (QString::fromUtf8(*out).contains(text))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs an X server (run under xvfb-run)");
        QVERIFY2(!xdotool().isEmpty(), "xdotool is missing: run scripts/install-deps.sh");
        program = qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qiwu");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("run"))));
        QFile::setPermissions(tmp.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void cleanup()
    {
        for (auto& p : started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        started.clear();
    }

    void freshDataRootAndSecondCopy()
    {
        const QString root = tmp.filePath(QStringLiteral("Books"));
        QVERIFY(QDir().mkpath(root));
        QProcess* first = start(root);
        QVERIFY(first);
        const QString company = waitForWindow(first->processId(), CompanyWindow);
        QVERIFY2(!company.isEmpty(), "the company window did not appear");
        // What the company window works on was made.
        QVERIFY(qw::Database::folderHasDatabase(root));
        QVERIFY(qw::Database::folderHasDatabase(root + QStringLiteral("/DB_INI")));
        QVERIFY(QFileInfo(tmp.filePath(QStringLiteral("NETDIR"))).isDir());

        QProcess* second = start(root);
        QVERIFY(second);
        const qint64 secondPid = second->processId();
        QByteArray secondOut;
        QVERIFY2(waitForOutput(second, &secondOut, QStringLiteral("程式已在执行，不能再次执行程式")), secondOut.constData());
        const QString box = waitForWindow(secondPid, MessageTitle);
        QVERIFY2(!box.isEmpty(), "the second copy's message did not appear");
        pressKey(box, QStringLiteral("Return"));
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(windows(secondPid, CompanyWindow).isEmpty());

        // The first copy was asked to come forward and is still the only one.
        QByteArray firstOut;
        QVERIFY2(waitForOutput(first, &firstOut, QStringLiteral("activation requested"), 10000), firstOut.constData());
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(windows(0, CompanyWindow).size(), 1);

        // With no company yet only "离开" is open to the user; Esc presses it.
        pressKey(company, QStringLiteral("Escape"));
        QVERIFY(first->waitForFinished(15000));
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);

        // After it has gone, the program starts again as the first copy.
        QProcess* again = start(root);
        QVERIFY(again);
        const QString company2 = waitForWindow(again->processId(), CompanyWindow);
        QVERIFY(!company2.isEmpty());
        pressKey(company2, QStringLiteral("Escape"));
        QVERIFY(again->waitForFinished(15000));
        QCOMPARE(again->exitCode(), 0);
    }

    void unusableDataRoot()
    {
        const QString root = tmp.filePath(QStringLiteral("NoSuchBooks"));
        QProcess* p = start(root);
        QVERIFY(p);
        QByteArray out;
        QVERIFY2(waitForOutput(p, &out, root), out.constData());
        QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("不存在")));
        const QString box = waitForWindow(p->processId(), ErrorTitle);
        QVERIFY2(!box.isEmpty(), "no message about the data root");
        pressKey(box, QStringLiteral("Return"));
        QVERIFY(p->waitForFinished(15000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 1);
        QVERIFY(!QFileInfo::exists(root));
    }
};

QTEST_GUILESS_MAIN(TstX11Startup)
#include "tst_x11_startup.moc"
