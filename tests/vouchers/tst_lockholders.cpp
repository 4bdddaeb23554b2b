// A record lock, a user's logon mark and the maintenance mark belong to the
// program that took them, until that program ends: never to its computer.
// Every workstation here is a program of its own (the logon worker), logged
// on and editing through the program's own logon and entry code; two of them
// may go by one computer name, or by names stored alike.
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/session/Globals.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "support_workstation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

using namespace qw;
using namespace vouchertest;


class TstLockHolders : public TwoWorkstationsCase {
    Q_OBJECT

    std::vector<std::unique_ptr<LoggedOnProgram>> programs;

    // A program logged on as `user` at `computer` (on a copy of the data
    // root when one is given); null when it was refused.
    LoggedOnProgram* loggedOn(const QString& user, const QString& computer, const QString& copy = QString())
    {
        programs.push_back(std::make_unique<LoggedOnProgram>(root->root(), root->year(), computer, copy));
        LoggedOnProgram* p = programs.back().get();
        if (!p->ready()) {
            qWarning() << "no program at" << computer << ":" << p->reply();
            return nullptr;
        }
        const QString on = p->ask("LOGON " + user);
        if (on != QLatin1String("ON")) {
            qWarning() << "logon of" << user << "at" << computer << ":" << on;
            return nullptr;
        }
        return p;
    }
    // Who holds the record lock of an account: its user, or "" when free.
    QString lockedBy(const QString& account)
    {
        const ResultSet a = Query(db, "ACSBJ").select({"LOCKFLD"}).where(Cond::eq("SBJ_NO", account)).exec();
        if (a.isEmpty() || !a.value(0, "LOCKFLD").toBool())
            return QString();
        Table t(db, "ACSBJ");
        t.open();
        const qint64 row = t.locate("SBJ_NO", account) ? t.rowId() : 0;
        const ResultSet h = Query(db, "LOCKREC").where(Cond::eq("TBL_NAME", "ACSBJ") && Cond::eq("ROW_ID", row)).exec();
        return h.isEmpty() ? QStringLiteral("(nobody named)") : h.text(0, "USERNAME").trimmed();
    }
    bool loggedOnMark(const QString& user)
    {
        return Query(root->companyDb(), "VGPASS").select({"LOGON"}).where(Cond::eq("USER_NAME", user)).scalar().toString()
            == QLatin1String("1");
    }
    QStringList badouts()
    {
        QStringList out;
        const ResultSet rs = Query(root->companyDb(), "BADOUT").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "USER_NAME").trimmed();
        out.sort();
        return out;
    }
    QString accountName(const QString& account)
    {
        return Query(db, "ACSBJ").select({"SBJ_NAME"}).where(Cond::eq("SBJ_NO", account)).scalar().toString().trimmed();
    }
    // Killed; on a server its sessions end a moment after the program.
    bool killed(LoggedOnProgram& p)
    {
        p.kill();
        return qwtest::ProgramSessionsEnded(db, p.id);
    }

private Q_SLOTS:
    void init()
    {
        openBooksForLi();
        for (const char* user : {"WANG", "ZHAO"})
            grantAll(root->companyDb(), user);
        CurrentUserName = "CLERK";
    }
    void cleanup()
    {
        programs.clear();
        closeBooksOfLi();
    }

    // W2 edits 6102 while W1 goes by the same computer name (two users of
    // one computer, or names whose first 15 characters agree). Whether W1
    // is left or killed, W3 is told that LI holds the account, and LI's
    // typing is saved; then W3 edits.
    void aRunningProgramKeepsItsLockWhateverItsComputer_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("killed");
        QTest::newRow("one computer, the first program left") << "PC-A" << "PC-A" << false;
        QTest::newRow("one computer, the first program killed") << "PC-A" << "PC-A" << true;
        QTest::newRow("names alike in 15 characters") << "accounting-pc-01" << "accounting-pc-02" << false;
    }
    void aRunningProgramKeepsItsLockWhateverItsComputer()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, killed);
        LoggedOnProgram* w1 = loggedOn("WANG", first);
        QVERIFY(w1);
        LoggedOnProgram* w2 = loggedOn("LI", second);
        QVERIFY(w2);
        QCOMPARE(w2->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        if (killed)
            QVERIFY(this->killed(*w1));
        else
            w1->quit();
        LoggedOnProgram* w3 = loggedOn("ZHAO", "PC-B");
        QVERIFY(w3);
        const QString refused = w3->ask("EDIT ACSBJ 6102");
        QVERIFY2(refused.startsWith(QStringLiteral("REFUSED 目前 ACSBJ 正使用中... / 使用者 LI (电脑 ")), qPrintable(refused));
        QCOMPARE(lockedBy("6102"), QString("LI"));
        QVERIFY(loggedOnMark("LI"));
        QCOMPARE(badouts(), QStringList());

        QCOMPARE(w2->ask(QStringLiteral("SET SBJ_NAME 修缮费")), QString("OK"));
        QCOMPARE(w2->ask("SAVE"), QString("SAVED"));
        QCOMPARE(accountName("6102"), QStringLiteral("修缮费"));
        QCOMPARE(w3->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(lockedBy("6102"), QString("ZHAO"));
        QCOMPARE(w3->ask("CANCEL"), QString("CANCELLED"));
        QCOMPARE(lockedBy("6102"), QString());
    }

    // The same user once more at the same computer, while the first program
    // still runs: refused, no BADOUT row; once that program is killed, the
    // logon is taken as after a crash.
    void aUserOnlineInAnotherProgramOfTheComputerIsRefused()
    {
        LoggedOnProgram* w1 = loggedOn("LI", "PC-A");
        QVERIFY(w1);
        programs.push_back(std::make_unique<LoggedOnProgram>(root->root(), root->year(), "PC-A"));
        LoggedOnProgram& w2 = *programs.back();
        QVERIFY(w2.ready());
        QCOMPARE(w2.ask("LOGON LI"), QStringLiteral("REFUSED 该用户已上线  ").trimmed());
        QCOMPARE(badouts(), QStringList());
        QVERIFY(killed(*w1));
        QCOMPARE(w2.ask("LOGON LI"), QString("ON"));
        QCOMPARE(w2.ask("SAID"), QStringLiteral("SAID 你上次非法离开，请注意"));
        QCOMPARE(badouts(), QStringList{"LI"});
    }

    // A program's first logon clears what ended programs of its computer
    // left (WANG's lock and logon), never what another program of that
    // computer that still runs holds (LI's).
    void aFirstLogonClearsOnlyWhatEndedProgramsLeft()
    {
        LoggedOnProgram* dead = loggedOn("WANG", "PC-A");
        QVERIFY(dead);
        QCOMPARE(dead->ask("EDIT ACSBJ 6101"), QString("EDITING"));
        QVERIFY(killed(*dead));
        LoggedOnProgram* live = loggedOn("LI", "PC-A");
        QVERIFY(live);
        QCOMPARE(live->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(lockedBy("6101"), QString());   // cleared by LI's first logon
        QCOMPARE(badouts(), QStringList{"WANG"});

        QVERIFY(loggedOn("ZHAO", "PC-A"));
        QCOMPARE(lockedBy("6102"), QString("LI"));
        QVERIFY(loggedOnMark("LI"));
        QCOMPARE(badouts(), QStringList{"WANG"});
        QCOMPARE(live->ask("CANCEL"), QString("CANCELLED"));
        QCOMPARE(lockedBy("6102"), QString());
    }

    // A program that ended for sure (killed) leaves its lock to the next
    // user, without a word.
    void aKilledProgramsLockPassesToTheNextUser()
    {
        LoggedOnProgram* li = loggedOn("LI", "PC-A");
        QVERIFY(li);
        QCOMPARE(li->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QVERIFY(killed(*li));
        LoggedOnProgram* wang = loggedOn("WANG", "PC-B");
        QVERIFY(wang);
        QCOMPARE(wang->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(wang->ask("SAID"), QString("SAID"));
        QCOMPARE(lockedBy("6102"), QString("WANG"));
        QCOMPARE(wang->ask("SAVE"), QString("SAVED"));
        QCOMPARE(lockedBy("6102"), QString());
    }

    // ADMIN takes LI's lock over (强制修改); LI's cancel or save then frees
    // nothing of ADMIN's, and WANG is still refused until ADMIN is done.
    void anEndedEditFreesOnlyItsOwnLock_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("cancelled") << "CANCEL";
        QTest::newRow("saved") << "SAVE";
    }
    void anEndedEditFreesOnlyItsOwnLock()
    {
        QFETCH(QString, ending);
        LoggedOnProgram* li = loggedOn("LI", "PC-A");
        QVERIFY(li);
        QCOMPARE(li->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        LoggedOnProgram* admin = loggedOn("ADMIN", "PC-B");
        QVERIFY(admin);
        QCOMPARE(admin->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        const QString told = admin->ask("SAID");
        QVERIFY2(told.startsWith(QStringLiteral("SAID 目前 ACSBJ 正使用中... ADMIN 强制修改!!! / 使用者 LI (电脑 PC-A)")),
                 qPrintable(told));
        QCOMPARE(lockedBy("6102"), QString("ADMIN"));

        const QString ended = li->ask(ending);
        QVERIFY2(ended == "CANCELLED" || ended == "SAVED", qPrintable(ended));
        QCOMPARE(lockedBy("6102"), QString("ADMIN"));
        LoggedOnProgram* wang = loggedOn("WANG", "PC-C");
        QVERIFY(wang);
        QVERIFY(wang->ask("EDIT ACSBJ 6102").startsWith(QStringLiteral("REFUSED 目前 ACSBJ 正使用中... / 使用者 ADMIN")));
        QCOMPARE(admin->ask("CANCEL"), QString("CANCELLED"));
        QCOMPARE(lockedBy("6102"), QString());
        QCOMPARE(wang->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(wang->ask("CANCEL"), QString("CANCELLED"));
    }

    // While a program of this computer holds the maintenance mark, another
    // program of the same computer is refused like any other.
    void theMaintenanceMarkBelongsToItsProgram()
    {
        LoggedOnProgram* li = loggedOn("LI", "PC-A");
        QVERIFY(li);
        QCOMPARE(li->ask("MAINT ON"), QString("MAINT"));
        programs.push_back(std::make_unique<LoggedOnProgram>(root->root(), root->year(), "PC-A"));
        LoggedOnProgram& other = *programs.back();
        QVERIFY(other.ready());
        QCOMPARE(other.ask("LOGON WANG"), QStringLiteral("REFUSED 系统正在执行维护作业，请稍后进入  ").trimmed());
        QCOMPARE(li->ask("MAINT OFF"), QString("MAINT"));
        QCOMPARE(other.ask("LOGON WANG"), QString("ON"));
    }

    // ADMIN's 清除离线电脑的锁定 clears what a killed program left, and
    // nothing of a program of the same computer name that still runs.
    void theAdministratorClearsOnlyWhatEndedProgramsLeft()
    {
        LoggedOnProgram* live = loggedOn("LI", "PC-A");
        QVERIFY(live);
        QCOMPARE(live->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        LoggedOnProgram* dead = loggedOn("WANG", "PC-A");
        QVERIFY(dead);
        QCOMPARE(dead->ask("EDIT ACSBJ 6101"), QString("EDITING"));
        QVERIFY(killed(*dead));
        LoggedOnProgram* admin = loggedOn("ADMIN", "PC-B");
        QVERIFY(admin);
        QCOMPARE(admin->ask("CLEAR"), QStringLiteral("CLEARED 已清除已结束的程式所留下的记录锁定 1 笔、登录标记 1 笔"));
        QCOMPARE(lockedBy("6101"), QString());
        QCOMPARE(lockedBy("6102"), QString("LI"));
        QVERIFY(loggedOnMark("LI"));
        QVERIFY(!loggedOnMark("WANG"));
        QCOMPARE(badouts(), QStringList{"WANG"});
    }

    // On data files: a program that cannot make its presence in the data
    // root says so at its logon, and its lock holds after it ends, for
    // nobody can tell that it did; ADMIN takes it over.
    void aProgramWithoutPresenceKeepsItsLocks()
    {
        if (db->onServer())
            QSKIP("on a server a program's presence is its session");
        QFile blocker(root->root() + "ONLINE");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LoggedOnProgram* li = loggedOn("LI", "PC-A");
        QVERIFY(li);
        const QString told = li->ask("SAID");
        QVERIFY2(told.contains(QStringLiteral("无法在")) && told.contains(QStringLiteral("建立本程式的在线标记")),
                 qPrintable(told));
        QCOMPARE(li->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QVERIFY(killed(*li));
        LoggedOnProgram* wang = loggedOn("WANG", "PC-B");
        QVERIFY(wang);
        QVERIFY(wang->ask("EDIT ACSBJ 6102").startsWith(QStringLiteral("REFUSED 目前 ACSBJ 正使用中... / 使用者 LI")));
        LoggedOnProgram* admin = loggedOn("ADMIN", "PC-C");
        QVERIFY(admin);
        QCOMPARE(admin->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(lockedBy("6102"), QString("ADMIN"));
        QCOMPARE(admin->ask("CANCEL"), QString("CANCELLED"));
    }

    // On a server: a workstation whose data root is a copy of the shared one
    // (its own folder ONLINE among the rest) reaches the same books, and is
    // told LI's program still holds the account; once that program is
    // killed, the server says it has ended.
    void aCopyOfTheDataRootSeesTheSameHolders()
    {
        if (!db->onServer())
            QSKIP("on data files a copied data root holds books of its own");
        QProcess mountCheck;
        mountCheck.start("unshare", {"--mount", "true"});
        if (!mountCheck.waitForFinished(30000) || mountCheck.exitStatus() != QProcess::NormalExit
            || mountCheck.exitCode() != 0)
            QSKIP("no mount of a workstation's own here (unshare --mount)");
        const QString copy = QDir::cleanPath(root->root()) + "-copy/";
        QProcess cp;
        cp.start("cp", {"-a", QDir::cleanPath(root->root()), QDir::cleanPath(copy)});
        QVERIFY(cp.waitForFinished(60000) && cp.exitCode() == 0);
        const auto removeCopy = qScopeGuard([&copy] { QDir(copy).removeRecursively(); });
        LoggedOnProgram* li = loggedOn("LI", "PC-A");
        QVERIFY(li);
        QCOMPARE(li->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        LoggedOnProgram* wang = loggedOn("WANG", "PC-B", copy);
        QVERIFY(wang);
        QVERIFY(wang->ask("EDIT ACSBJ 6102").startsWith(QStringLiteral("REFUSED 目前 ACSBJ 正使用中... / 使用者 LI")));
        QVERIFY(killed(*li));
        QCOMPARE(wang->ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(lockedBy("6102"), QString("WANG"));
        QCOMPARE(wang->ask("CANCEL"), QString("CANCELLED"));
    }
};

QTEST_GUILESS_MAIN(TstLockHolders)
#include "tst_lockholders.moc"
