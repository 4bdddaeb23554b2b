// Logon and logoff on shared company folders: the count of users, the
// maintenance mark, the records of every logon, refusals, and two
// workstations (processes) working on one company at once.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/shell/SessionHooks.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using namespace qw;

namespace {

// init() puts this name both in SYSPAR.CUS_AB and in the global CompanyCode, so a test starts with
// the two in agreement. One test later changes the row alone.
const QString kCompanyLogon = QStringLiteral("甲公司");

// Sets the name for the whole process, so calls made after it act as that computer until the next
// change. This lets one process play several workstations in turn; cleanup() removes the variable
// again.
void asComputer(const QString& name) { qputenv("QW_COMPUTER_NAME", name.toUtf8()); }

// A workstation of its own: the logon helper program.
class WorkstationLogon {
public:
    // Starts the helper without waiting for it. The helper announces itself with a READY line, so
    // callers read that reply before they send a command. QW_TEST_BIN_DIR has to name the folder
    // the helper was built into.
    WorkstationLogon(const qwtest::TestDataRoot& root, const QString& computer)
    {
        m_p.setProgram(qEnvironmentVariable("QW_TEST_BIN_DIR") + "/qw_logon_worker");
        m_p.setArguments({root.root(), "CO000001", QString::number(root.year()), computer});
        m_p.start();
    }
    ~WorkstationLogon()
    {
        // A helper that was already killed is skipped. A running one is asked to quit, gets five
        // seconds, and is then killed, so that no helper outlives its test and works on a data
        // folder that cleanup() is giving up.
        if (m_p.state() != QProcess::NotRunning) {
            send("QUIT");
            if (!m_p.waitForFinished(5000))
                m_p.kill();
            // Collects the process after a kill; if it has already finished, this returns at once.
            m_p.waitForFinished(5000);
        }
    }
    void send(const QString& line)
    {
        // The helper reads whole lines, so the line end is part of the command. The explicit wait
        // pushes the bytes out, because no event loop is running in the test to do it.
        m_p.write((line + "\n").toUtf8());
        m_p.waitForBytesWritten(5000);
    }
    QString reply(int timeoutMs = 60000)
    {
        // One arrival of data may hold just part of a line, hence the loop. The timeout counts for
        // each wait, not for the whole reply. If time runs out or the helper ends, its error
        // output comes back as the reply, so the failing comparison shows the cause.
        while (!m_p.canReadLine()) {
            if (!m_p.waitForReadyRead(timeoutMs))
                return "NO REPLY: " + QString::fromUtf8(m_p.readAllStandardError());
        }
        // Trimming drops the line end and also the two spaces that several messages end with;
        // expected texts have to allow for that.
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    void kill()
    {
        // Ends the helper with no QUIT and no logoff, so its marks stay in the tables. The wait
        // makes sure the process is really gone before the test looks at what it left.
        m_p.kill();
        m_p.waitForFinished(5000);
    }

private:
    QProcess m_p;
};

} // namespace

// QtTest runs init() and cleanup() around each test and each data row, so every case works on a
// data root and users of its own. The digests are the exception: they live as long as this object.
class TstLogon : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    // Stands in for the user interface: messages are collected here, and tests call clear() on it
    // before the step whose messages they want to see alone.
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

    // Digests are slow on purpose: each password is hashed once for all tests.
    QHash<QString, QString> digests;
    // The first call for a password does the hashing and later calls return the stored text. The
    // same digest is therefore shared by users and tests that use the same password.
    QString digest(const QString& password)
    {
        if (!digests.contains(password))
            digests.insert(password, HashPassword(password));
        return digests.value(password);
    }
    void addUser(const QString& name, const QString& password)
    {
        InsertRow(db, "VGPASS", {{"USER_NAME", name}, {"PASSWORD", digest(password)}, {"AUTOQUIT", true}});
    }
    // TUSER has two meanings: normally the number of users logged on, but kMaintenanceMark while
    // one computer has the company to itself. PCID, read by holder(), then names that computer.
    // Both are read from the table at each call, so changes made by helper processes show.
    int tuser() { return Query(db, "SYSPAR").select({"TUSER"}).scalar().toInt(); }
    QString holder() { return Query(db, "SYSPAR").select({"PCID"}).scalar().toString(); }
    // Copies row 0 into a map keyed by column name, without checking that a row came back; use it
    // for users that exist.
    QVariantMap user(const QString& name)
    {
        const auto rs = Query(db, "VGPASS").where(Cond::eq("USER_NAME", name)).exec();
        QVariantMap m;
        for (const QString& c : rs.columns())
            m.insert(c, rs.value(0, c));
        return m;
    }
    // Sorted by logon time, so row 0 is the earliest logon and tests can address the rows by
    // index.
    ResultSet views() { return Query(db, "VGVIEW").orderBy("IN_DA").exec(); }
    // An account of the open year; a workstation's 修改 takes its lock.
    qint64 addAccount(const QString& account)
    {
        // The returned row id is what accountLocked() looks for, both as the rowid in ACSBJ and as
        // ROW_ID in LOCKREC.
        return InsertRow(root->yearDb(), "ACSBJ", {{"SBJ_NO", account}});
    }
    // A lock consists of two marks: the LOCKFLD flag in the record and a row in LOCKREC. This is
    // true just when both are there, so a false answer says that at least one of them is gone, not
    // necessarily both.
    bool accountLocked(qint64 row)
    {
        QSqlQuery q = root->yearDb()->exec("SELECT LOCKFLD FROM ACSBJ WHERE rowid = ?", {row});
        const bool on = q.next() && q.value(0).toBool();
        // Ends the open statement, so that it holds no read on ACSBJ while LOCKREC is queried.
        q.finish();
        return on && Query(root->yearDb(), "LOCKREC").where(Cond::eq("ROW_ID", row)).exists();
    }
    ResultSet badouts() { return Query(db, "BADOUT").exec(); }
    // A program that ended without logging off leaves only the tables behind.
    void forgetSession()
    {
        // Clears the globals of this process and leaves the tables alone. Besides playing a crash,
        // this lets a test log one user on as PC-B and then go on as PC-A with that user still
        // online.
        LoggedOn = false;
        LogonViewRecNo = 0;
        CurrentUserName.clear();
    }

private Q_SLOTS:
    void init()
    {
        // The data root comes first because the company database is taken from it; the users can
        // be added once db is set.
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->companyDb();
        Update(db, "SYSPAR").set("CUS_AB", kCompanyLogon).exec();
        CompanyCode = kCompanyLogon;
        CurrentUserName.clear();
        addUser("王小明", "pw-wang");
        addUser("李四", "pw-li");
        asComputer("PC-A");
        // Drops any hook an earlier test installed, such as the count of child windows.
        Session = SessionHooks();
    }
    void cleanup()
    {
        forgetSession();
        Session = SessionHooks();
        DisklessWorkstation = false;
        // The shared database pointer is let go before the data root it came from.
        db.reset();
        port.reset();
        root.reset();
        qunsetenv("QW_COMPUTER_NAME");
    }

    void logonAndLogoffAreRecorded()
    {
        // CheckLogin judges name and password; SetUserLogon writes the records and raises the
        // count. SetUserLogon takes no password, which is why many tests below call it alone.
        QVERIFY(CheckLogin("王小明", "pw-wang", true));
        QVERIFY(SetUserLogon("王小明", true));
        QCOMPARE(tuser(), 1);
        QCOMPARE(CurrentUserName, QString("王小明"));
        QVERIFY(LoggedOn);
        QVERIFY(UseDebitCreditEntry);
        const QVariantMap u = user("王小明");
        QCOMPARE(u["LOGON"].toString(), QString("1"));
        QCOMPARE(u["PCID"].toString(), QString("PC-A"));
        QVERIFY(u["LOGTIME"].toDateTime().isValid());
        QCOMPARE(views().size(), 1);
        // A row with no OU_DA stands for a logon that has not been closed.
        QVERIFY(!views().value(0, "OU_DA").isValid());
        // The computer's row is kept in the database of the data root, not in that of the company,
        // and says which company and user the computer is working with.
        const auto comp = Query(root->rootDb(), "COMP_ID").where(Cond::eq("PCID", "PC-A")).exec();
        QCOMPARE(comp.size(), 1);
        QCOMPARE(comp.text(0, "CMP_NO"), CurrentCompanyNo);
        QCOMPARE(comp.text(0, "USERNAME"), QString("王小明"));

        QVERIFY(SetUserLogon("王小明", false));
        QCOMPARE(tuser(), 0);
        QCOMPARE(user("王小明")["LOGON"].toString(), QString());
        // The logoff fills in the row written at logon, which is how a properly ended session can
        // be told from one that broke off.
        QVERIFY(views().value(0, "OU_DA").toDateTime().isValid());
        QVERIFY(CurrentUserName.isEmpty());
        QVERIFY(!LoggedOn);
        QVERIFY(badouts().isEmpty());
    }

    // The upper-case password shows that case counts. The two spaces at the end of each message
    // belong to the compared text. In the last row name and password are right, so the refusal can
    // come just from the user being online at another computer.
    void loginIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown user") << "张三" << "pw-wang" << "用户名称错误  ";
        QTest::newRow("wrong password") << "王小明" << "PW-WANG" << "密码错误  ";
        QTest::newRow("empty password") << "王小明" << "" << "密码错误  ";
        QTest::newRow("online elsewhere") << "李四" << "pw-li" << "该用户已上线  ";
    }
    void loginIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        asComputer("PC-B");
        // 李四 is put online from PC-B in every row, though it matters to the last one alone;
        // forgetSession() then frees this process to act as PC-A.
        QVERIFY(SetUserLogon("李四", true));
        forgetSession();
        asComputer("PC-A");
        port->clear();
        QVERIFY(!CheckLogin(name, password, true));
        QCOMPARE(port->messages.size(), 1);
        QTEST(port->lastMessage(), "message");
        QCOMPARE(port->messages.last().second, 2);
    }

    void relogonAfterACrashIsReportedAndNotCountedTwice()
    {
        QVERIFY(SetUserLogon("王小明", true));
        const QDateTime first = user("王小明")["LOGTIME"].toDateTime();
        forgetSession();   // the program ended without logging off
        // More than a second passes so that the second logon time is later than the first even if
        // times are kept in whole seconds. Otherwise the comparison with "first" and the order of
        // the rows in views() could fail by chance.
        QTest::qWait(1100);
        port->clear();
        QVERIFY(CheckLogin("王小明", "pw-wang", true));   // same computer: accepted
        QVERIFY(SetUserLogon("王小明", true));
        QVERIFY(port->saw("你上次非法离开，请注意  "));
        // The broken logon had already raised the count to 1, and its user is the one coming back,
        // so counting again would give 2 for one person.
        QCOMPARE(tuser(), 1);
        const ResultSet bad = badouts();
        QCOMPARE(bad.size(), 1);
        QCOMPARE(bad.text(0, "USER_NAME"), QString("王小明"));
        QCOMPARE(bad.text(0, "PCID"), QString("PC-A"));
        // BADOUT records when the broken session began, not when it was noticed. "first" was read
        // earlier because the new logon overwrites LOGTIME.
        QCOMPARE(bad.value(0, "IN_DT").toDateTime(), first);
        QVERIFY(user("王小明")["LOGTIME"].toDateTime() > first);
        QVERIFY(SetUserLogon("王小明", false));
        QCOMPARE(tuser(), 0);
        // The unfinished logon keeps no logoff time; the second one has it.
        const ResultSet v = views();
        QCOMPARE(v.size(), 2);
        QVERIFY(!v.value(0, "OU_DA").isValid());
        QVERIFY(v.value(1, "OU_DA").toDateTime().isValid());
    }

    // CompanyCode keeps the old short name after the row has been renamed, so a count looked up by
    // that name would find nothing to change. The count goes 1, 2, then 1 after the logoff and 2
    // after the new logon.
    void countFollowsTheRowWhenTheShortNameChangesMeanwhile()
    {
        QVERIFY(SetUserLogon("王小明", true));
        asComputer("PC-B");
        QVERIFY(SetUserLogon("李四", true));
        // PC-B saves new company settings; PC-A still knows the old short name.
        Update(db, "SYSPAR").set("CUS_AB", "新简称").exec();
        asComputer("PC-A");
        QVERIFY(SetUserLogon("王小明", false));
        QCOMPARE(tuser(), 1);
        QVERIFY(SetUserLogon("王小明", true));
        QCOMPARE(tuser(), 2);
    }

    void maintenanceRefusesOtherWorkstations()
    {
        QVERIFY(SetUserLogon("王小明", true));
        QVERIFY(SetMaintenanceMode(CompanyCode, true));
        QCOMPARE(tuser(), kMaintenanceMark);
        QCOMPARE(holder(), QString("PC-A"));
        // A true answer means "stay out". The computer holding the mark gets false and no refusal.
        QVERIFY(!CheckMaintenanceMode());

        asComputer("PC-B");
        port->clear();
        QVERIFY(CheckMaintenanceMode());
        QCOMPARE(port->lastMessage(), QString("系统正在执行维护作业，请稍后进入  "));
        // Even past the check, the logon itself refuses while the mark is held.
        port->clear();
        // The password check does not look at the mark; holding the user back is left to
        // SetUserLogon, which must also leave LOGON unset and the mark in place.
        QVERIFY(CheckLogin("李四", "pw-li", true));
        QVERIFY(!SetUserLogon("李四", true));
        QCOMPARE(port->lastMessage(), QString("系统正在执行维护作业，请稍后进入  "));
        QCOMPARE(tuser(), kMaintenanceMark);
        QCOMPARE(user("李四")["LOGON"].toString(), QString());

        asComputer("PC-A");
        QVERIFY(SetMaintenanceMode(CompanyCode, false));
        // The mark had replaced the count in the same column, so releasing it has to put the count
        // back: one user, 王小明, is still logged on.
        QCOMPARE(tuser(), 1);
        QCOMPARE(holder(), QString());
        asComputer("PC-B");
        QVERIFY(SetUserLogon("李四", true));
        QCOMPARE(tuser(), 2);
    }

    // forgetSession() leaves this process running, so the leftover logon is not one of a program
    // that has ended; compare computerBackAfterACrashClearsItsOwnMarks(), where the process is
    // killed and its user's mark is cleared. Here the count is 2, 王小明's leftover and 李四, and stays
    // 2 when 王小明 returns.
    void leftoverMaintenanceMarkKeepsTheCountMeaningful()
    {
        QVERIFY(SetUserLogon("王小明", true));
        QVERIFY(SetMaintenanceMode(CompanyCode, true));
        forgetSession();   // ended during the exclusive work
        // Another user at the same computer: accepted, the mark goes, the
        // leftover logon still counts.
        QVERIFY(!CheckMaintenanceMode());
        QVERIFY(SetUserLogon("李四", true));
        QCOMPARE(tuser(), 2);
        QCOMPARE(holder(), QString());
        forgetSession();
        QVERIFY(SetUserLogon("王小明", true));   // the crashed user comes back
        QCOMPARE(tuser(), 2);
        QCOMPARE(badouts().size(), 1);
    }

    void secondLogonRefusesMaintenance()
    {
        QVERIFY(SetUserLogon("王小明", true));
        asComputer("PC-B");
        QVERIFY(SetUserLogon("李四", true));
        asComputer("PC-A");
        QCOMPARE(tuser(), 2);

        bool ran = false;
        port->clear();
        // With two users counted, RunExclusive refuses before it calls the work; "ran" proves that
        // the work was not started.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, RunExclusive(false, [&] { ran = true; }));
        QVERIFY(!ran);
        QCOMPARE(port->lastMessage(), QString("其它用户正在使用中，无法完成此作业!!!"));
        QCOMPARE(tuser(), 2);
        // The mark itself is refused too when the check was passed earlier.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, SetMaintenanceMode(CompanyCode, true));
        QCOMPARE(tuser(), 2);

        asComputer("PC-B");
        QVERIFY(SetUserLogon("李四", false));
        asComputer("PC-A");
        int during = 0;
        // Reading the count inside the work shows the mark, and reading it afterwards shows 1
        // again, so RunExclusive sets and releases the mark around the call.
        RunExclusive(false, [&] { during = tuser(); });
        QCOMPARE(during, kMaintenanceMark);
        QCOMPARE(tuser(), 1);
    }

    // One window, the guide, may stay open, and the caller's own window is not held against it.
    // Three windows with the caller among them leave 3 - 1 = 2, one too many; two windows with the
    // caller leave 1, which is allowed.
    void exclusiveWorkNeedsTheOtherWindowsClosed_data()
    {
        QTest::addColumn<int>("openWindows");
        QTest::addColumn<bool>("callerIsChild");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("only the guide") << 1 << false << true;
        QTest::newRow("guide and a report") << 2 << false << false;
        QTest::newRow("guide and the caller") << 2 << true << true;
        QTest::newRow("guide, caller and another") << 3 << true << false;
    }
    void exclusiveWorkNeedsTheOtherWindowsClosed()
    {
        QFETCH(int, openWindows);
        QFETCH(bool, callerIsChild);
        QFETCH(bool, allowed);
        QVERIFY(SetUserLogon("王小明", true));
        // The hook supplies the number of windows, so no real window is needed.
        Session.childWindowCount = [openWindows] { return openWindows; };
        bool ran = false;
        // A refusal arrives as ESilentAbort after its message was shown. The result is judged by
        // "ran", and the count has to be back at 1 whether the work ran or was refused.
        try {
            RunExclusive(callerIsChild, [&] { ran = true; });
        } catch (const ESilentAbort&) {
            QCOMPARE(port->lastMessage(), QString("执行此作业前请关闭已打开的所有窗体!!!"));
        }
        QCOMPARE(ran, allowed);
        QCOMPARE(tuser(), 1);
    }

    void failedExclusiveWorkReleasesTheMark()
    {
        QVERIFY(SetUserLogon("王小明", true));
        // The error of the work must come through with its own type, and the mark must be gone by
        // then; a mark left behind would keep other computers out.
        QVERIFY_THROWS_EXCEPTION(EAppErr, RunExclusive(false, [] { throw EAppErr("磁碟已满"); }));
        QCOMPARE(tuser(), 1);
        QCOMPARE(holder(), QString());
    }

    // There are two kinds of failure: a wrong old password or two differing new ones give a
    // message and ESilentAbort, while an unknown user gives false. "new-pw" and "new-PW" differ in
    // case alone and still count as different.
    void passwordChange()
    {
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, ChangeUserPasswordTexts("李四", "wrong", "new-pw", "new-pw"));
        QCOMPARE(port->lastMessage(), QString("密码错误  "));
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, ChangeUserPasswordTexts("李四", "pw-li", "new-pw", "new-PW"));
        QCOMPARE(port->lastMessage(), QString("新密码与新密码2不一致  "));
        QVERIFY(!ChangeUserPasswordTexts("张三", "", "a", "a"));
        QVERIFY(ChangeUserPasswordTexts("李四", "pw-li", "new-pw", "new-pw"));
        QCOMPARE(port->lastMessage(), QString("密码更改成功  "));
        // What is stored has to be a digest that does not contain the typed text. The two checks
        // that follow show that the new password replaces the old one.
        const QString stored = user("李四")["PASSWORD"].toString();
        QVERIFY(IsPasswordDigest(stored));
        QVERIFY(!stored.contains("new-pw"));
        QVERIFY(CheckLogin("李四", "new-pw", true));
        QVERIFY(!CheckLogin("李四", "pw-li", true));
    }

    void keyboardLockOpensForAdminOrTheCurrentUser_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("administrator") << "admin-pw" << true;
        QTest::newRow("current user") << "pw-wang" << true;
        QTest::newRow("another user's") << "pw-li" << false;
        QTest::newRow("empty") << "" << false;
    }
    void keyboardLockOpensForAdminOrTheCurrentUser()
    {
        QFETCH(QString, typed);
        // A new company folder already has an ADMIN row, so its password is set by an update
        // instead of addUser().
        Update(db, "VGPASS").set("PASSWORD", digest("admin-pw")).where(Cond::eq("USER_NAME", "ADMIN")).exec();
        QVERIFY(SetUserLogon("王小明", true));
        port->clear();
        QTEST(UnlockKeyboard(typed), "opens");
        if (!UnlockKeyboard(typed))
            QCOMPARE(port->lastMessage(), QString("密码错误  "));
    }

    void changingToTheSameUserChangesNothing()
    {
        QVERIFY(SetUserLogon("王小明", true));
        // Changing to oneself must not log off and on again, which would add a second row to the
        // logon records. A real change logs the first user off and the second on, so the count
        // stays 1.
        QVERIFY(SwitchUser("王小明", "王小明"));
        QCOMPARE(views().size(), 1);
        QVERIFY(SwitchUser("王小明", "李四"));
        QCOMPARE(CurrentUserName, QString("李四"));
        QCOMPARE(tuser(), 1);
        QCOMPARE(user("王小明")["LOGON"].toString(), QString());
        QCOMPARE(user("李四")["LOGON"].toString(), QString("1"));
    }

    // The user name becomes one folder name directly under Temp. ".." as a whole turns into "_",
    // while in "a/../b" the two slashes are replaced and the dots may stay, giving "a_.._b", which
    // no longer leads anywhere else.
    void disklessWorkFolderStaysUnderTemp_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "王小明" << "Temp/王小明/";
        QTest::newRow("climbing") << ".." << "Temp/_/";
        QTest::newRow("separators") << "a/../b" << "Temp/a_.._b/";
    }
    void disklessWorkFolderStaysUnderTemp()
    {
        QFETCH(QString, user);
        QFETCH(QString, folder);
        DisklessWorkstation = true;
        UseUserWorkFolder(user);
        // The folder is appended directly, so root() has to end with a separator.
        QCOMPARE(WorkDir, root->root() + folder);
        QCOMPARE(TempDatabase().dir(), Database::normalizeFolder(root->root() + folder));
        QVERIFY(QFileInfo(WorkDir).isDir());
    }

    void twoWorkstationsKeepTheCount()
    {
        WorkstationLogon a(*root, "PC-A");
        WorkstationLogon b(*root, "PC-B");
        QCOMPARE(a.reply(), QString("READY"));
        QCOMPARE(b.reply(), QString("READY"));
        // Both commands are sent before either answer is read, so the logons and logoffs of the
        // two processes overlap. An update lost between them would leave the count off zero.
        a.send("CYCLE 王小明 pw-wang 12");
        b.send("CYCLE 李四 pw-li 12");
        QCOMPARE(a.reply(), QString("DONE"));
        QCOMPARE(b.reply(), QString("DONE"));
        QCOMPARE(tuser(), 0);
        const ResultSet v = views();
        // Two helpers with 12 cycles each give 24 rows, and each must have been closed. An empty
        // BADOUT shows that no cycle was taken for a crash.
        QCOMPARE(v.size(), 24);
        for (int i = 0; i < v.size(); ++i)
            QVERIFY(v.value(i, "OU_DA").toDateTime().isValid());
        QVERIFY(badouts().isEmpty());

        a.send("LOGON 王小明 pw-wang");
        b.send("LOGON 李四 pw-li");
        QCOMPARE(a.reply(), QString("ON"));
        QCOMPARE(b.reply(), QString("ON"));
        QCOMPARE(tuser(), 2);
        a.send("MAINT ON");
        QCOMPARE(a.reply(), QString("REFUSED 其它用户正在使用中，无法完成此作业!!!"));
        a.send("LOGOFF 王小明");
        b.send("LOGOFF 李四");
        QCOMPARE(a.reply(), QString("OFF"));
        QCOMPARE(b.reply(), QString("OFF"));
        QCOMPARE(tuser(), 0);
    }

    void workstationInMaintenanceRefusesAnotherProcess()
    {
        QVERIFY(SetUserLogon("王小明", true));
        QVERIFY(SetMaintenanceMode(CompanyCode, true));
        WorkstationLogon b(*root, "PC-B");
        QCOMPARE(b.reply(), QString("READY"));
        b.send("LOGON 李四 pw-li");
        // reply() has trimmed the two spaces at the end, so the expected text is trimmed as well.
        QCOMPARE(b.reply(), QString("REFUSED 系统正在执行维护作业，请稍后进入  ").trimmed());
        QVERIFY(SetMaintenanceMode(CompanyCode, false));
        // The same helper tries again after the mark is released, which shows that a refusal
        // leaves its program able to log on.
        b.send("LOGON 李四 pw-li");
        QCOMPARE(b.reply(), QString("ON"));
        QCOMPARE(tuser(), 2);
    }

    void killedWorkstationShowsInBadoutAtTheNextLogon()
    {
        {
            WorkstationLogon c(*root, "PC-C");
            QCOMPARE(c.reply(), QString("READY"));
            c.send("LOGON 李四 pw-li");
            QCOMPARE(c.reply(), QString("ON"));
            c.kill();
        }
        QCOMPARE(tuser(), 1);
        // Read now, because the next logon of 李四 writes a new LOGTIME.
        const QDateTime started = user("李四")["LOGTIME"].toDateTime();
        // From another computer the user still counts as online.
        asComputer("PC-D");
        // The process on PC-C is gone, but the check still refuses: the logon mark carries the
        // name PC-C and this call comes from PC-D.
        QVERIFY(!CheckLogin("李四", "pw-li", true));
        QCOMPARE(port->lastMessage(), QString("该用户已上线  "));
        // Back at the same computer: accepted, reported, counted once.
        asComputer("PC-C");
        port->clear();
        QVERIFY(CheckLogin("李四", "pw-li", true));
        QVERIFY(SetUserLogon("李四", true));
        QVERIFY(port->saw("你上次非法离开，请注意  "));
        QCOMPARE(tuser(), 1);
        const ResultSet bad = badouts();
        QCOMPARE(bad.size(), 1);
        QCOMPARE(bad.text(0, "USER_NAME"), QString("李四"));
        QCOMPARE(bad.text(0, "PCID"), QString("PC-C"));
        QCOMPARE(bad.value(0, "IN_DT").toDateTime(), started);
        QVERIFY(SetUserLogon("李四", false));
        QCOMPARE(tuser(), 0);
    }

    // The last step of a logon (the computer's row in the data root) fails
    // after the user was counted: the count must not stay raised.
    void logonFailingAfterTheCountTakesItBack()
    {
        // Without this table the logon cannot write the computer's row and throws.
        // upgradeFromCatalogue() below creates the table again, and the logon that then succeeds
        // shows that the failed one left nothing in its way.
        root->rootDb()->dropTable("COMP_ID");
        QVERIFY_THROWS_EXCEPTION(EDbError, SetUserLogon("王小明", true));
        QCOMPARE(tuser(), 0);
        QCOMPARE(user("王小明")["LOGON"].toString(), QString());
        QVERIFY(!LoggedOn);
        QVERIFY(CurrentUserName.isEmpty());
        root->rootDb()->upgradeFromCatalogue();
        QVERIFY(SetUserLogon("王小明", true));
        QCOMPARE(tuser(), 1);
    }

    void userMissingFromTheUserTableIsTold()
    {
        // SetUserLogon checks the name itself, and reports an unknown one with a message and false
        // instead of an exception.
        QVERIFY(!SetUserLogon("张三", true));
        QCOMPARE(port->lastMessage(), QString("用户名称错误  "));
        QCOMPARE(tuser(), 0);
        QVERIFY(!LoggedOn);
    }

    // A computer stopped while 李四 edited an account; back, it logs 王小明 on.
    void computerBackAfterACrashClearsItsOwnMarks()
    {
        const qint64 row = addAccount("6101");
        {
            WorkstationLogon c(*root, "PC-C");
            QCOMPARE(c.reply(), QString("READY"));
            c.send("LOGON 李四 pw-li");
            QCOMPARE(c.reply(), QString("ON"));
            c.send("EDIT ACSBJ 6101");
            QCOMPARE(c.reply(), QString("EDITING"));
            QVERIFY(accountLocked(row));
            c.kill();
        }
        WorkstationLogon again(*root, "PC-C");
        QCOMPARE(again.reply(), QString("READY"));
        again.send("LOGON 王小明 pw-wang");
        QCOMPARE(again.reply(), QString("ON"));
        QCOMPARE(user("李四")["LOGON"].toString(), QString());
        QCOMPARE(badouts().size(), 1);
        // The mark of 李四 is removed and 王小明 is added, so the count is 1 and not 2. The broken
        // session is still recorded in BADOUT, and the lock on the account goes too.
        QCOMPARE(tuser(), 1);
        QVERIFY(!accountLocked(row));
    }

    // A record lock whose program has ended (killed, or left while the
    // server could not be reached) holds nobody up: the next user to edit
    // the record takes it, without a word. One of a program that still runs,
    // logged on or not, still refuses, naming who holds it.
    void aLockOfAProgramGoneWithoutItsLogoffIsTaken_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<bool>("taken");
        QTest::newRow("program gone without its logoff") << "gone" << true;
        QTest::newRow("program still logged on") << "running" << false;
        QTest::newRow("program running, its user never logged on") << "never" << false;
    }
    void aLockOfAProgramGoneWithoutItsLogoffIsTaken()
    {
        QFETCH(QString, holder);
        QFETCH(bool, taken);
        // The helper lives to the end of the test, so in the rows "running" and "never" its
        // process still exists when EditLock meets the lock.
        WorkstationLogon other(*root, "PC-X");
        QCOMPARE(other.reply(), QString("READY"));
        if (holder != "never") {
            other.send("LOGON 李四 pw-li");
            QCOMPARE(other.reply(), QString("ON"));
        }
        const qint64 row = addAccount("6101");
        other.send("EDIT ACSBJ 6101");
        QCOMPARE(other.reply(), QString("EDITING"));
        if (holder == "gone")
            other.kill();
        QVERIFY(SetUserLogon("王小明", true));
        Table account(root->yearDb(), "ACSBJ");
        account.open();
        QVERIFY(account.locate("SBJ_NO", "6101"));
        port->clear();
        QCOMPARE(EditLock(account, QStringLiteral("科目 6101")), taken);
        const QString told = port->messages.isEmpty() ? QString() : port->lastMessage();
        // A helper that edits without a logon leaves a lock with no user name. The message then
        // says 不明, and the check on LOCKREC below expects "@PC-X".
        const QString holderName = holder == "never" ? QString() : QStringLiteral("李四");
        QVERIFY2(taken ? told.isEmpty()
                       : told.startsWith(QStringLiteral("目前 科目 6101 正使用中...\n使用者 %1 (电脑 PC-X) 自 ")
                                             .arg(holderName.isEmpty() ? QStringLiteral("不明") : holderName)),
                 qPrintable(told));
        const ResultSet lock = Query(root->yearDb(), "LOCKREC").where(Cond::eq("ROW_ID", row)).exec();
        // Taking over a lock must replace the old row, not add a second one for the same record.
        QCOMPARE(lock.size(), 1);
        QCOMPARE(lock.text(0, "USERNAME") + '@' + lock.text(0, "PCID"),
                 taken ? QStringLiteral("王小明@PC-A") : holderName + QStringLiteral("@PC-X"));
        if (taken) {
            QVERIFY(EditUnlock(account));
            QVERIFY(!accountLocked(row));
        }
        QVERIFY(SetUserLogon("王小明", false));
    }

    // The administrator clears what programs that have ended left behind,
    // and nothing of a program still running.
    void adminClearsTheMarksOfProgramsThatEnded()
    {
        addUser("赵六", "pw-zhao");
        const qint64 stale = addAccount("6101");
        const qint64 held = addAccount("2101");
        WorkstationLogon live(*root, "PC-B");
        QCOMPARE(live.reply(), QString("READY"));
        live.send("LOGON 赵六 pw-zhao");
        QCOMPARE(live.reply(), QString("ON"));
        live.send("EDIT ACSBJ 2101");
        QCOMPARE(live.reply(), QString("EDITING"));
        {
            WorkstationLogon gone(*root, "PC-X");
            QCOMPARE(gone.reply(), QString("READY"));
            gone.send("LOGON 李四 pw-li");
            QCOMPARE(gone.reply(), QString("ON"));
            gone.send("EDIT ACSBJ 6101");
            QCOMPARE(gone.reply(), QString("EDITING"));
            gone.kill();
        }
        QVERIFY(SetUserLogon("王小明", true));
        // Three are counted: 赵六 who is working, 李四 whose program was killed, and 王小明.
        QCOMPARE(tuser(), 3);
        port->clear();
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, ClearStaleMarksCommand());
        QCOMPARE(port->lastMessage(), QString("错误: 权限不足"));
        // The refusal must come before any clearing, so the stale lock is still there.
        QVERIFY(accountLocked(stale));

        QVERIFY(SetUserLogon("王小明", false));
        QVERIFY(SetUserLogon("ADMIN", true));
        ClearStaleMarksCommand();
        QCOMPARE(port->lastMessage(), QString("已清除已结束的程式所留下的记录锁定 1 笔、登录标记 1 笔"));
        QVERIFY(!accountLocked(stale));
        QVERIFY(accountLocked(held));
        QCOMPARE(user("李四")["LOGON"].toString(), QString());
        QCOMPARE(user("赵六")["LOGON"].toString(), QString("1"));
        // After 王小明 leaves and ADMIN logs on the count is 3 again; clearing the mark of 李四 brings
        // it to 2, for 赵六 and ADMIN. The cleared logon is recorded in BADOUT.
        QCOMPARE(tuser(), 2);
        QCOMPARE(badouts().size(), 1);
    }
};

// Runs with a QCoreApplication and no display; the messages go to the TestPort.
QTEST_GUILESS_MAIN(TstLogon)
#include "tst_logon.moc"
