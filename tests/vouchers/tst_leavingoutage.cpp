// Leaving the program (the main window's close box, 退出系统) with a voucher
// typed in its window, the typing given up: while the server cannot be
// reached the program leaves after one wait and says once whose logoff was
// not stored; nothing stored is lost, and once the server is back nothing
// the window held holds up another workstation, which changes and saves the
// voucher. With the server there, the logoff frees the voucher with it.
#include "frame/data/Holders.h"
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/shell/AppHooks.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "support/LeaveProgram.h"
#include "support/ServerRelay.h"
#include "support/WorkerProcess.h"
#include "support_voucherfixture.h"
#include "support_voucherwindow.h"

#include <QAction>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QSqlQuery>
#include <QtTest>

using namespace qw;
using namespace vouchertest;
using qwtest::ServerRelay;

class TstLeavingOutage : public VoucherCase {
    Q_OBJECT

    QByteArray direct;
    std::unique_ptr<ServerRelay> relay;

    // The voucher as stored: its lock, then its lines' amounts.
    QString stored(const QString& number)
    {
        const auto year = root->yearDb();
        QStringList out{Query(year, "ACJRN").select({"LOCKFLD"}).where(Cond::eq("JRN_NO", number)).scalar().toBool()
                            ? QStringLiteral("locked")
                            : QStringLiteral("free")};
        const ResultSet lines =
            Query(year, "ACJRM").select({"SBJ_NO", "JRAMT"}).where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
        for (int i = 0; i < lines.size(); ++i)
            out << lines.text(i, "SBJ_NO") + '=' + QString::number(lines.value(i, "JRAMT").toDouble());
        return out.join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void init()
    {
        direct = qgetenv("QW_DATA_SERVER");
        if (direct.isEmpty())
            QSKIP("leaves while a database server cannot be reached");
        openBooks();
        qputenv("QW_COMPUTER_NAME", "PC-A");
    }
    void cleanup()
    {
        Database::releaseAll();
        Database::setWaitLimits({});
        if (!direct.isEmpty())
            qputenv("QW_DATA_SERVER", direct);
        relay.reset();
        LogoffUser = nullptr;
        ShowOpenCompanyDialog = nullptr;
        LoggedOn = false;
        CompanyChosen = false;
        MainlandMode = false;
        qunsetenv("QW_COMPUTER_NAME");
        closeYear();
    }

    void typingGivenUpOnTheWayOutHoldsNothingOnceTheServerIsBack_data()
    {
        QTest::addColumn<bool>("changing");   // a stored voucher changed; else a new one typed
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("away");   // the server cannot be reached
        QTest::newRow("stored voucher changed, server away, close box") << true << "close box" << true;
        QTest::newRow("stored voucher changed, server away, 退出系统") << true << "退出系统" << true;
        QTest::newRow("new voucher typed, server away, close box") << false << "close box" << true;
        QTest::newRow("stored voucher changed, server there, 退出系统") << true << "退出系统" << false;
    }
    void typingGivenUpOnTheWayOutHoldsNothingOnceTheServerIsBack()
    {
        QFETCH(bool, changing);
        QFETCH(QString, how);
        QFETCH(bool, away);
        const QString number = saveVoucher(QDate(2026, 5, 6), 100);
        const QString before = stored(number);
        QCOMPARE(before, QStringLiteral("free 6101=100 2101=-100"));

        // Every connection of this workstation goes through the relay.
        Database::releaseAll();
        db.reset();
        relay = std::make_unique<ServerRelay>(QString::fromUtf8(direct));
        QVERIFY(relay->isListening());
        qputenv("QW_DATA_SERVER", relay->connection().toUtf8());

        MainlandMode = true;
        TMainFm fm;
        fm.terminate = [] { QCoreApplication::exit(0); };
        // As the program registers them: the logoff of leaving, and 离开 in
        // the company window that comes back when the program goes on.
        LogoffUser = [](const QString& user) { LogOffLeaving(user); };
        ShowOpenCompanyDialog = [] { return false; };
        QVERIFY(SetUserLogon(QStringLiteral("CLERK"), true));
        CompanyChosen = true;
        fm.show();
        auto* typed = new TACJRNFm;
        AddChildWindow(typed);
        QPointer<TACJRNFm> window(typed);
        if (changing) {
            QVERIFY(typed->entry()->LocateVoucher(number));
            typed->EditAc->trigger();
            QCOMPARE(typed->entry()->State(), int(StEdit));
            typeCell(*typed, "JRAMT", "130");
        } else {
            typed->NewAC->trigger();
            QCOMPARE(typed->entry()->State(), int(StNew));
            typeCell(*typed, "SBJ_NO", "6101");
            typeCell(*typed, "JRAMT", "50");
        }
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stored(number), changing ? QStringLiteral("locked 6101=100 2101=-100") : before);
        if (away) {
            // Short waits: the test waits for the server no longer than it must.
            Database::setWaitLimits({100, 2000});
            relay->answerNoNewConnections(true);
            relay->dropProgramEnds();
        }

        port->clear();
        port->answer(1);   // 确认操作: the typing is given up
        const int code = qwtest::LeaveProgram(fm, how);
        relay->answerNoNewConnections(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The program has ended here (its event loop did): it holds nothing
        // any more, whatever it could not free on the way out.
        const QString leftProgram = ProgramId();
        PlayProgramEnd();

        QCOMPARE(code, 0);   // the program's end (its event loop ended)
        QCOMPARE(port->errors, QStringList());
        QVERIFY(!window);
        QVERIFY(!LoggedOn);
        QVERIFY(!port->messages.isEmpty());
        QCOMPARE(port->messages[0], qMakePair(QStringLiteral("是否确定取消所作的修改 ?"), 3));
        if (away) {
            // One wait, and one word of what was not stored, naming the user.
            QCOMPARE(port->progressOpened, 1);
            QCOMPARE(port->messages.size(), 2);
            const QString said = port->messages[1].first;
            QVERIFY2(said.startsWith(QStringLiteral("用户 CLERK 退出系统的记录未能存入"))
                         && said.contains(QStringLiteral("程式即将结束")),
                     qPrintable(said));
        } else {
            QCOMPARE(port->messages.size(), 1);
        }

        // The server back, reached directly: the voucher as it was stored,
        // freed already when the logoff could be stored.
        qputenv("QW_DATA_SERVER", direct);
        Database::releaseAll();
        QCOMPARE(stored(number), away && changing ? QStringLiteral("locked 6101=100 2101=-100") : before);

        // The server finds the links of the program that left dead (its
        // probes go unanswered) and ends its sessions, as it does some
        // seconds after a cable was pulled.
        QSqlQuery(root->yearDb()->exec(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                                      "WHERE application_name LIKE ?"),
                                       {QStringLiteral("%#") + leftProgram}))
            .finish();
        QVERIFY(qwtest::ProgramSessionsEnded(root->yearDb(), leftProgram));

        // Another workstation changes and saves it: nothing holds it up.
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QW_COMPUTER_NAME"), QStringLiteral("PC-B"));
        other.setProcessEnvironment(env);
        other.start(qwtest::WorkerProgram("qw_voucherworker"),
                    {"overwrite", root->root(), "2026", "BOSS", root->root() + "WORK_BOSS", number, "PC-B"});
        QByteArray out;
        QVERIFY2(other.waitForStarted(30000) && qwtest::WaitForWorker(other, out, "EDITING", 120000), out.constData());
        other.write("GO\n");
        QVERIFY2(qwtest::WaitForWorker(other, out, "SHOWN", 120000), out.constData());
        QVERIFY2(out.contains("SAVED") && !out.contains(QStringLiteral("正使用中").toUtf8()), out.constData());
        QVERIFY(other.waitForFinished(30000));
        QCOMPARE(stored(number), before);
        QCOMPARE(Query(root->yearDb(), "ACJRN").select({"REMARK"}).where(Cond::eq("JRN_NO", number)).scalar().toString(),
                 QStringLiteral("PC-B"));
    }
};

QTEST_MAIN(TstLeavingOutage)
#include "tst_leavingoutage.moc"
