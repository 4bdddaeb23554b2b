// The built program under openbox while a save waits: another workstation
// is in the middle of its own save of the same books. The user reaches for
// everything behind the progress window with the real pointer and keys (the
// main window's title bar, Alt+F4, its close box, its menu, the tool box):
// nothing runs, no box comes, the progress window with 取消 stays in front.
// Once the other save has ended the wait's own save is stored in the
// company the window shows; logged into the other company, a save lands
// there. On a server the same again while a read waits for a lock another
// session holds on the chart of accounts.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/ServerRelay.h"
#include "support/TestPort.h"
#include "support/X11Input.h"
#include "support/X11Program.h"
#include "support_voucherfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace qw;
using namespace qwtest;

namespace {

const QString CompanyTitle = exactTitle(QStringLiteral("公司主档建档"));
const QString MessageBox = exactTitle(QStringLiteral("澄岚财务软件"));
const QString ProgressWindow = exactTitle(QStringLiteral("栖梧财务软件"));
const QString MainWindow = QStringLiteral("^栖梧财务软件 --- ");
const QString ToolBoxTitle = exactTitle(QStringLiteral("工具盒"));

QString dbWorker() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_dbworker"); }

// The window the window manager keeps it in front of.
QString transientFor(const QString& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).match(out);
    return m.hasMatch() ? QString::number(m.captured(0).toULongLong(nullptr, 16)) : QString();
}

void clickAt(const QPoint& p)
{
    xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    QTest::qWait(150);
    xdo({QStringLiteral("click"), QStringLiteral("1")});
}

// This year's books of the listed company 001 "测试公司", its only user the
// administrator without a password.
void makeCompanyBooks(const TestDataRoot& root)
{
    vouchertest::makeBooks(root.yearDb(), root.companyDb());
    DeleteRows(root.companyDb(), "VGPASS", Cond::ne("USER_NAME", "ADMIN"));
    ListOwnCompany(root, QStringLiteral("001"), QStringLiteral("测试公司"));
}

bool departmentStored(const QString& yearDir, const QString& code)
{
    const auto db = Database::open(yearDir);
    const bool there = Query(db, QStringLiteral("DEPART")).where(Cond::eq(QStringLiteral("DEP_NO"), code)).exists();
    Database::releaseAll();
    return there;
}

} // namespace

class TstX11WaitInFront : public QObject {
    Q_OBJECT
    X11Scratch scratch;
    std::unique_ptr<X11Program> proc;

    // Logged into the company listed at `row` of the company window (0 the
    // first): its main window. The keys start in the user list, or in the
    // password when a user logged in here before.
    QString logIn(int row, bool userKnown)
    {
        const QString company = proc->waitForWindow(CompanyTitle);
        if (company.isEmpty())
            return QString();
        QTest::qWait(500);
        // The company list above the user list starts on the company used
        // last: chosen from its top.
        if (userKnown)
            pressKeys(company, {QStringLiteral("shift+Tab")});
        pressKeys(company, {QStringLiteral("shift+Tab"), QStringLiteral("Home")});
        for (int i = 0; i < row; ++i)
            pressKeys(company, {QStringLiteral("Down")});
        pressKeys(company, {QStringLiteral("Tab"), QStringLiteral("a"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                            QStringLiteral("space")});
        const QString main = proc->waitForWindow(MainWindow);
        QTest::qWait(800);
        return main;
    }

    // A new department typed in 部门建档 and F11 answered: its save runs.
    bool saveNewDepartment(const QString& main, const QString& code)
    {
        pressKeys(main, {QStringLiteral("alt+2"), QStringLiteral("b")});
        if (!proc->waitForOutput(QStringLiteral("child window 部门")))
            return false;
        QTest::qWait(1500);
        pressKeys(main, {QStringLiteral("F2")});
        typeText(main, code);
        QTest::qWait(500);
        pressKeys(main, {QStringLiteral("F11")});
        // Asked whether to save unless the books save without asking.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (proc->said(60).contains("是否确定保存?")) {
                const QString box = proc->waitForWindow(MessageBox);
                if (box.isEmpty())
                    return false;
                pressKeys(box, {QStringLiteral("Return")});
                break;
            }
            if (!proc->windows(ProgressWindow).isEmpty())
                break;
            QTest::qWait(100);
        }
        return true;
    }

    // The progress window in front of the main window, as the user reached
    // for each thing behind it; nothing else of the program came or went.
    void reachBehind(const QString& main, const QString& progress)
    {
        const Placed frame = placed(main);
        QVERIFY2(frame.frame.top() > 0, "openbox gave the main window no title bar");
        const QString toolBox = proc->windows(ToolBoxTitle).value(0);
        struct Reach {
            const char* what;
            std::function<void()> act;
        };
        const QList<Reach> reaches{
            {"its title bar clicked", [&] { clickAt(titleBar(frame)); }},
            {"Alt+F4", [&] { pressRealKey(QStringLiteral("alt+F4")); }},
            {"its close box clicked", [&] { clickAt(closeBox(frame)); }},
            {"its menu clicked", [&] { clickAt(frame.client.topLeft() + QPoint(20, 10)); }},
            {"the tool box clicked",
             [&] {
                 if (!toolBox.isEmpty())
                     clickAt(placed(toolBox).client.center());
             }},
        };
        for (const Reach& r : reaches) {
            r.act();
            QTest::qWait(800);
            const QByteArray what = QByteArray("after ") + r.what + ": " + proc->said();
            QVERIFY2(proc->process().state() == QProcess::Running, what.constData());
            QVERIFY2(proc->windows(MessageBox).isEmpty(), what.constData());
            QVERIFY2(proc->windows(CompanyTitle).isEmpty(), what.constData());
            QVERIFY2(proc->windows(MainWindow).contains(main), what.constData());
            QVERIFY2(proc->windows(ProgressWindow).contains(progress), what.constData());
            // In front of everything of the program, and kept there by the
            // window manager as the main window's own.
            const QList<quint64> stack = x11StackingOrder();
            QVERIFY2(stack.indexOf(progress.toULongLong()) > stack.indexOf(main.toULongLong()), what.constData());
            QCOMPARE(transientFor(progress), main);
            QTRY_VERIFY2_WITH_TIMEOUT(QString::number(x11ActiveWindow()) == progress, what.constData(), 5000);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = scratch.missing();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup() { proc.reset(); }

    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed =
            runUnderWindowManager({QStringLiteral("nothingBehindASaveWaitingItsTurnRuns"),
                                   QStringLiteral("nothingBehindAReadWaitingForALockRuns"),
                                   QStringLiteral("aSecondStartIsToldInFrontOfTheWait")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void nothingBehindASaveWaitingItsTurnRuns()
    {
        if (!PrivateDisplay::withWindowManager())
            QSKIP("runs under openbox (underAWindowManager)");
        TestPort port;
        TestDataRoot root(QDate::currentDate().year(), QStringLiteral("ADMIN"));
        makeCompanyBooks(root);
        const int year = root.year();
        const QString other = MakeCompany(QStringLiteral("002"), QStringLiteral("美国子公司"), QDate(year, 1, 1));
        const QString otherYear = root.root() + other + QStringLiteral("/YEAR%1").arg(year);
        Database::releaseAll();

        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        QVERIFY(proc->started());
        const QString main = logIn(0, false);
        QVERIFY2(!main.isEmpty(), proc->said().constData());

        // The other workstation's save of the year's books, held open.
        QProcess holder;
        holder.start(dbWorker(), {QStringLiteral("midsave"), root.yearDir()});
        QVERIFY(holder.waitForReadyRead(20000));
        QVERIFY(holder.readAll().contains("SAVING"));

        QVERIFY2(saveNewDepartment(main, QStringLiteral("W1")), proc->said().constData());
        const QString progress = proc->waitForWindow(ProgressWindow);
        QVERIFY2(!progress.isEmpty(), proc->said().constData());
        reachBehind(main, progress);
        if (QTest::currentTestFailed())
            return;

        // The other save ends: this one goes through, in the company shown.
        holder.write("\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(ProgressWindow).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(departmentStored(root.yearDir(), QStringLiteral("W1")), 10000);
        QVERIFY(!departmentStored(otherYear, QStringLiteral("W1")));
        QVERIFY2(proc->windows(MessageBox).isEmpty(), proc->said().constData());

        // The close box now closes the frame, and the company window comes;
        // leaving it ends the program. Started again, into the other
        // company, whose save lands in its own books.
        clickAt(closeBox(placed(main)));
        const QString company = proc->waitForWindow(CompanyTitle);
        QVERIFY2(!company.isEmpty(), proc->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(MainWindow).isEmpty(), 10000);
        QTest::qWait(500);
        pressKeys(company, {QStringLiteral("Escape")});
        QVERIFY2(proc->waitForExit(), proc->said().constData());
        QCOMPARE(proc->process().exitCode(), 0);
        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        QVERIFY(proc->started());
        const QString main2 = logIn(1, true);
        QVERIFY2(!main2.isEmpty(), proc->said().constData());
        QVERIFY2(!proc->windows(QStringLiteral("^栖梧财务软件 --- 美国子公司")).isEmpty(), proc->said().constData());
        QVERIFY2(saveNewDepartment(main2, QStringLiteral("W2")), proc->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(departmentStored(otherYear, QStringLiteral("W2")), 10000);
        QVERIFY(!departmentStored(root.yearDir(), QStringLiteral("W2")));
    }

    void nothingBehindAReadWaitingForALockRuns()
    {
        if (!PrivateDisplay::withWindowManager())
            QSKIP("runs under openbox (underAWindowManager)");
        if (qEnvironmentVariableIsEmpty("QW_DATA_SERVER"))
            QSKIP("a read waits for another session's lock on a server only");
        TestPort port;
        TestDataRoot root(QDate::currentDate().year(), QStringLiteral("ADMIN"));
        makeCompanyBooks(root);
        QFile schemaFile(root.yearDir() + QStringLiteral("qiwu.schema"));
        QVERIFY(schemaFile.open(QIODevice::ReadOnly));
        const QByteArray schema = schemaFile.readAll().trimmed();
        Database::releaseAll();

        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        QVERIFY(proc->started());
        const QString main = logIn(0, false);
        QVERIFY2(!main.isEmpty(), proc->said().constData());

        // Another session holds the chart of accounts.
        HeldSession other(qEnvironmentVariable("QW_DATA_SERVER"));
        const QString locked = other.run(QStringLiteral("BEGIN; LOCK TABLE \"%1\".\"ACSBJ\" IN ACCESS EXCLUSIVE MODE")
                                             .arg(QString::fromUtf8(schema)));
        QVERIFY2(locked.isEmpty(), qPrintable(locked));

        pressKeys(main, {QStringLiteral("alt+2"), QStringLiteral("e")});
        const QString progress = proc->waitForWindow(ProgressWindow);
        QVERIFY2(!progress.isEmpty(), proc->said().constData());
        reachBehind(main, progress);
        other.run(QStringLiteral("ROLLBACK"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(proc->waitForOutput(QStringLiteral("child window 会计科目")), proc->said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(ProgressWindow).isEmpty(), 20000);
        QVERIFY2(proc->windows(MessageBox).isEmpty(), proc->said().constData());
        QVERIFY(!proc->windows(MainWindow).isEmpty());
    }

    // The program started again while a save waits its turn: its message
    // stays in front of the first copy's windows until answered, also once
    // the wait has ended and the first copy has given its main window the
    // keys again; answered, the second copy ends and the first one comes
    // forward. The main window once came up over the message, and the second
    // copy stayed alive behind it.
    void aSecondStartIsToldInFrontOfTheWait()
    {
        if (!PrivateDisplay::withWindowManager())
            QSKIP("runs under openbox (underAWindowManager)");
        TestPort port;
        TestDataRoot root(QDate::currentDate().year(), QStringLiteral("ADMIN"));
        makeCompanyBooks(root);
        Database::releaseAll();
        proc = std::make_unique<X11Program>(scratch, QStringList{root.root()});
        QVERIFY(proc->started());
        const QString main = logIn(0, false);
        QVERIFY2(!main.isEmpty(), proc->said().constData());
        QProcess holder;
        holder.start(dbWorker(), {QStringLiteral("midsave"), root.yearDir()});
        QVERIFY(holder.waitForReadyRead(20000));
        QVERIFY(holder.readAll().contains("SAVING"));
        QVERIFY2(saveNewDepartment(main, QStringLiteral("W1")), proc->said().constData());
        QVERIFY2(!proc->waitForWindow(ProgressWindow).isEmpty(), proc->said().constData());

        X11Program second(scratch, {root.root()});
        QVERIFY(second.started());
        QVERIFY2(second.waitForOutput(QStringLiteral("程式已在执行，不能再次执行程式")), second.said().constData());
        const QString box = second.waitForWindow(MessageBox);
        QVERIFY2(!box.isEmpty(), second.said().constData());
        QTRY_VERIFY_WITH_TIMEOUT(QString::number(x11ActiveWindow()) == box, 10000);

        // The other save ends: this one goes through, and the first copy
        // gives its main window the keys again once the window manager has
        // answered.
        holder.write("\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        QTRY_VERIFY_WITH_TIMEOUT(proc->windows(ProgressWindow).isEmpty(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(departmentStored(root.yearDir(), QStringLiteral("W1")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QString::number(x11ActiveWindow()) == main, 10000);
        const QList<quint64> stack = x11StackingOrder();
        QVERIFY2(stack.indexOf(box.toULongLong()) > stack.indexOf(main.toULongLong()), "the main window came up over the message");
        QVERIFY(second.windows(MessageBox).contains(box));

        pressKeys(box, {QStringLiteral("Return")}, 0);
        QVERIFY2(second.waitForExit(), second.said().constData());
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY2(proc->waitForOutput(QStringLiteral("activation requested"), 10000), proc->said().constData());
        QCOMPARE(proc->process().state(), QProcess::Running);
    }
};

QTEST_MAIN(TstX11WaitInFront)
#include "tst_x11_waitinfront.moc"
