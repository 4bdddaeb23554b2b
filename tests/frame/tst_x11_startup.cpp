// The built program on a real X server: a fresh data root brings up the
// company window; a second copy is refused and the first one stays alone;
// a company made in the company window is logged in to, worked in and left;
// an unusable data root is reported and the program stops cleanly. Under
// openbox, every message at the start and in the company window takes the
// keys, also after the program was killed in a session.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/X11Input.h"
#include "support/X11Program.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <memory>
#include <vector>

using namespace qwtest;

namespace {

const QString CompanyTitle = exactTitle(QStringLiteral("公司主档建档"));
const QString MessageTitle = exactTitle(QStringLiteral("澄岚财务软件"));
const QString MainWindow = QStringLiteral("^栖梧财务软件 --- ");

} // namespace

class TstX11Startup : public QObject {
    Q_OBJECT
    X11Scratch scratch;
    std::vector<std::unique_ptr<X11Program>> started;

    X11Program* start(const QString& dataRoot)
    {
        started.push_back(std::make_unique<X11Program>(scratch, QStringList{dataRoot}));
        return started.back()->started() ? started.back().get() : nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = scratch.missing();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup() { started.clear(); }

    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("messagesTakeTheKeysAfterAKill")}, QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // As a user with the keyboard alone: a company made in the company
    // window, each message and dialog in front with the keys, answered by
    // Enter; logged in, the program killed; started again, the login says
    // "你上次非法离开，请注意", in front with the keys, and Enter answers it.
    // It once waited for a click.
    void messagesTakeTheKeysAfterAKill()
    {
        if (!PrivateDisplay::withWindowManager())
            QSKIP("runs under openbox (underAWindowManager)");
        const QString root = scratch.path(QStringLiteral("KilledBooks"));
        QVERIFY(QDir().mkpath(root));
        X11Program* p = start(root);
        QVERIFY(p);
        const auto inFront = [](const QString& window) { return QString::number(x11ActiveWindow()) == window; };
        // The window (a title pattern) comes, takes the keys, and Enter
        // answers it.
        const auto answerWithEnter = [&](X11Program* program, const QString& title, const QString& text) {
            if (!text.isEmpty())
                QVERIFY2(program->waitForOutput(text), program->said().constData());
            const QString w = program->waitForWindow(title);
            QVERIFY2(!w.isEmpty(), program->said().constData());
            QTRY_VERIFY2_WITH_TIMEOUT(inFront(w), qPrintable(text + QStringLiteral(" is not in front")), 10000);
            pressRealKey(QStringLiteral("Return"));
            QTRY_VERIFY2_WITH_TIMEOUT(!program->windows(title).contains(w), qPrintable(text + QStringLiteral(" took no Enter")), 10000);
        };
        const QString company = p->waitForWindow(CompanyTitle);
        QVERIFY2(!company.isEmpty(), p->said().constData());
        QVERIFY2(p->waitForOutput(QStringLiteral("window SelCompFm")), p->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(inFront(company), 10000);

        pressRealKey(QStringLiteral("F2"));
        answerWithEnter(p, exactTitle(QStringLiteral("授权密码")), QString());
        if (QTest::currentTestFailed())
            return;
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("001")});
        pressRealKey(QStringLiteral("Tab"));
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("TestCo")});
        pressRealKey(QStringLiteral("F11"));
        answerWithEnter(p, MessageTitle, QStringLiteral("是否确定保存?"));
        if (QTest::currentTestFailed())
            return;
        answerWithEnter(p, MessageTitle, QStringLiteral("资料档创建成功!"));
        if (QTest::currentTestFailed())
            return;
        // Enter with nobody chosen: it says so and gives the user list the keys.
        QTRY_VERIFY_WITH_TIMEOUT(inFront(company), 10000);
        pressRealKey(QStringLiteral("Return"));
        answerWithEnter(p, MessageTitle, QStringLiteral("用户 必须输入!"));
        if (QTest::currentTestFailed())
            return;
        pressRealKey(QStringLiteral("a"));
        pressRealKey(QStringLiteral("Return"));
        const QString main = p->waitForWindow(MainWindow);
        QVERIFY2(!main.isEmpty(), p->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(inFront(main), 10000);

        // Killed in the session.
        p->process().kill();
        QVERIFY(p->waitForExit());
        X11Program* again = start(root);
        QVERIFY(again);
        const QString company2 = again->waitForWindow(CompanyTitle);
        QVERIFY2(!company2.isEmpty(), again->said().constData());
        QVERIFY2(again->waitForOutput(QStringLiteral("window SelCompFm")), again->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(inFront(company2), 10000);
        pressRealKey(QStringLiteral("Return"));
        answerWithEnter(again, MessageTitle, QStringLiteral("你上次非法离开，请注意"));
        if (QTest::currentTestFailed())
            return;
        const QString main2 = again->waitForWindow(MainWindow);
        QVERIFY2(!main2.isEmpty(), again->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(inFront(main2), 10000);
    }

    void freshDataRootAndSecondCopy()
    {
        const QString root = scratch.path(QStringLiteral("Books"));
        QVERIFY(QDir().mkpath(root));
        X11Program* first = start(root);
        QVERIFY(first);
        const QString company = first->waitForWindow(CompanyTitle);
        QVERIFY2(!company.isEmpty(), "the company window did not appear");
        // It says so once it takes input: the start-up benchmark times the program to that line.
        QVERIFY2(first->waitForOutput(QStringLiteral("window SelCompFm 公司主档建档")), first->said().constData());
        // What the company window works on was made.
        QVERIFY(qw::Database::folderHasDatabase(root));
        QVERIFY(qw::Database::folderHasDatabase(root + QStringLiteral("/DB_INI")));
        QVERIFY(QFileInfo(scratch.path(QStringLiteral("NETDIR"))).isDir());

        X11Program* second = start(root);
        QVERIFY(second);
        const qint64 secondPid = second->pid();
        QVERIFY2(second->waitForOutput(QStringLiteral("程式已在执行，不能再次执行程式")), second->said().constData());
        const QString box = second->waitForWindow(MessageTitle);
        QVERIFY2(!box.isEmpty(), "the second copy's message did not appear");
        pressKeys(box, {QStringLiteral("Return")}, 0);
        QVERIFY(second->waitForExit());
        QCOMPARE(second->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->process().exitCode(), 0);
        QVERIFY(x11Windows(secondPid, CompanyTitle).isEmpty());

        // The first copy was asked to come forward and is still the only one.
        QVERIFY2(first->waitForOutput(QStringLiteral("activation requested"), 10000), first->said().constData());
        QCOMPARE(first->process().state(), QProcess::Running);
        QCOMPARE(x11Windows(0, CompanyTitle).size(), 1);

        // With no company yet only "离开" is open to the user; Esc presses it.
        pressKeys(company, {QStringLiteral("Escape")}, 0);
        QVERIFY(first->waitForExit());
        QCOMPARE(first->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->process().exitCode(), 0);

        // After it has gone, the program starts again as the first copy.
        X11Program* again = start(root);
        QVERIFY(again);
        const QString company2 = again->waitForWindow(CompanyTitle);
        QVERIFY(!company2.isEmpty());
        pressKeys(company2, {QStringLiteral("Escape")}, 0);
        QVERIFY(again->waitForExit());
        QCOMPARE(again->process().exitCode(), 0);
    }

    // From a fresh data root: a new company in the company window, the login
    // there, the main window without a second login, a window from the menu,
    // and out again with the session booked as ended.
    void newCompanyLoginAndLeave()
    {
        const QString root = scratch.path(QStringLiteral("NewBooks"));
        QVERIFY(QDir().mkpath(root));
        X11Program* p = start(root);
        QVERIFY(p);
        const QString company = p->waitForWindow(CompanyTitle);
        QVERIFY2(!company.isEmpty(), "the company window did not appear");
        QTest::qWait(500);

        // New: the administrator password of a fresh data root is empty.
        pressKeys(company, {QStringLiteral("F2")});
        const QString password = p->waitForWindow(exactTitle(QStringLiteral("授权密码")));
        QVERIFY2(!password.isEmpty(), p->said().constData());
        pressKeys(password, {QStringLiteral("Return")});
        typeText(company, QStringLiteral("001"));
        pressKeys(company, {QStringLiteral("Tab")});
        typeText(company, QStringLiteral("TestCo"));
        pressKeys(company, {QStringLiteral("F11")});
        for (const QString& asked : {QStringLiteral("是否确定保存?"), QStringLiteral("资料档创建成功!")}) {
            QVERIFY2(p->waitForOutput(asked), p->said().constData());
            const QString box = p->waitForWindow(MessageTitle);
            QVERIFY2(!box.isEmpty(), p->said().constData());
            pressKeys(box, {QStringLiteral("Return")});
            QTest::qWait(500);
        }
        const int year = QDate::currentDate().year();
        QVERIFY(qw::Database::folderHasDatabase(root + QStringLiteral("/CO000001/YEAR%1").arg(year)));

        // The login panel: from the company list on to the user ADMIN, Enter logs in.
        pressKeys(company, {QStringLiteral("Tab"), QStringLiteral("a"), QStringLiteral("Return")});
        const QString main = p->waitForWindow(MainWindow);
        QVERIFY2(!main.isEmpty(), p->said().constData());
        QTest::qWait(1000);
        QVERIFY2(p->windows(QStringLiteral("用户登录画面")).isEmpty(), "the main window asked for a login again");

        // "基本档" → "会计科目".
        pressKeys(main, {QStringLiteral("alt+2"), QStringLiteral("e")});
        QVERIFY2(p->waitForOutput(QStringLiteral("child window 会计科目建档")), p->said().constData());

        // "系统" → "退出系统" brings back the company window; Esc leaves.
        pressKeys(main, {QStringLiteral("alt+s"), QStringLiteral("x")});
        const QString again = p->waitForWindow(CompanyTitle);
        QVERIFY2(!again.isEmpty(), p->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(p->windows(MainWindow).isEmpty(), 10000);
        QTest::qWait(500);
        pressKeys(again, {QStringLiteral("Escape")});
        QVERIFY2(p->waitForExit(), p->said().constData());
        QCOMPARE(p->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->process().exitCode(), 0);

        // Logged off: nobody counted, the session ended in the login record.
        const auto db = qw::Database::open(root + QStringLiteral("/CO000001"));
        QCOMPARE(qw::Query(db, "SYSPAR").select({"TUSER"}).scalar().toInt(), 0);
        const qw::ResultSet views = qw::Query(db, "VGVIEW").exec();
        QCOMPARE(views.size(), 1);
        QCOMPARE(views.text(0, "USERNAME"), QString("ADMIN"));
        QVERIFY(!views.value(0, "OU_DA").isNull());
        qw::Database::releaseAll();
    }

    void unusableDataRoot()
    {
        const QString root = scratch.path(QStringLiteral("NoSuchBooks"));
        X11Program* p = start(root);
        QVERIFY(p);
        QVERIFY2(p->waitForOutput(root), p->said().constData());
        QVERIFY2(p->waitForOutput(QStringLiteral("不存在")), p->said().constData());
        // The error shows in the one message box of the program.
        const QString box = p->waitForWindow(MessageTitle);
        QVERIFY2(!box.isEmpty(), "no message about the data root");
        pressKeys(box, {QStringLiteral("Return")}, 0);
        QVERIFY(p->waitForExit());
        QCOMPARE(p->process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->process().exitCode(), 1);
        QVERIFY(!QFileInfo::exists(root));
    }
};

QTEST_GUILESS_MAIN(TstX11Startup)
#include "tst_x11_startup.moc"
