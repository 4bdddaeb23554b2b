// The database server stops while a voucher is being saved: the program says
// the connection was lost, nothing of the voucher stays, and once the server
// is back the same save goes through; a connection lost with COMMIT on its
// way is reported as what the server did; several workstations saving while
// the server stops and starts again, time after time, lose nothing, double
// nothing, crash not and are told nothing but that the connection was lost;
// one idle while the server restarted goes on at its next step as if nothing
// had happened, and one started while the server is away saves once it is
// back. The test runs a server of its own, since it stops it.
#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/data/Query.h"
#include "support/OwnTestServer.h"
#include "support/ServerRelay.h"
#include "support/ServerRestartAtCut.h"
#include "support/WorkerProcess.h"
#include "support_ledgerfixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <optional>
#include <thread>

using namespace qw;
using namespace ledgertest;
using qwtest::ServerRelay;
using qwtest::WaitForWorker;

namespace {

struct Books {
    int vouchers = 0;
    int lines = 0;
    double postedDebit = 0;
    int monthSequence = 0;
    bool operator==(const Books&) const = default;
};

QString worker() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_voucherworker"); }

// What any one step may take: on a loaded machine the server's stop and
// its start take up to half a minute each (twenty busy loops sharing the
// test's two processors); well past that, only a step that never ends fails.
constexpr int kLoadedMs = 300000;

// A workstation that gives up on a server away within seconds, where a user
// waits half a minute: a test that waits for its failure waits no longer
// than the server takes to stop.
QProcessEnvironment quickToGiveUp()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QW_TEST_WAIT_LIMITS"), QStringLiteral("1000,3000,60000"));
    return env;
}

// A save whose outcome could not be learnt: the server was not back within
// the wait for a save.
bool saysOutcomeUnknown(const QString& message) { return message.startsWith(QStringLiteral("存档结果不明")); }

// What a save may say while the server is away: the connection went, or no
// new one could be made.
bool saysConnectionLost(const QString& message)
{
    return message.contains(QStringLiteral("与资料库伺服器的连线已中断"))
        || message.startsWith(QStringLiteral("无法连线资料库伺服器")) || saysOutcomeUnknown(message);
}

// The first voucher a retrying workstation found stored after its save was
// reported failed with words other than that its outcome was not known.
QString foundAfterFailure(const QString& said)
{
    QHash<QString, QString> failure;   // mark -> what its last failure said
    for (const QString& line : said.split('\n')) {
        if (line.startsWith("FAILED ")) {
            const qsizetype colon = line.indexOf(':');
            failure.insert(line.mid(7, colon - 7), line.mid(colon + 1));
        } else if (line.startsWith("FOUND ") && !saysOutcomeUnknown(failure.value(line.mid(6)))) {
            return line + QStringLiteral(" after: ") + failure.value(line.mid(6));
        }
    }
    return QString();
}

// The program's exception log lines of one kind.
int logged(const QString& log, const QString& text)
{
    return int(log.count(QStringLiteral("Exception Message: ") + text));
}

// The first line a retrying workstation said that is neither a save, a
// voucher found in after all, the end, nor a lost connection.
QString strayLine(const QString& said)
{
    for (const QString& line : said.split('\n')) {
        if (line.startsWith("FAILED ") ? !saysConnectionLost(line.section(':', 1))
                                       : !(line.isEmpty() || line.startsWith("SAVED ") || line.startsWith("FOUND ")
                                           || line.startsWith("DONE ")))
            return line;
    }
    return QString();
}

// How a workstation ended, with the last of what it said.
QString ending(QProcess& p, const QByteArray& out)
{
    return QStringLiteral("exit %1 (%2)\n%3\n%4")
        .arg(p.exitCode())
        .arg(p.exitStatus() == QProcess::NormalExit ? "normal" : "crashed")
        .arg(QString::fromUtf8(out.right(800)), QString::fromUtf8(p.readAllStandardError().right(800)));
}

Books books(const std::shared_ptr<Database>& db)
{
    Books b;
    b.vouchers = Query(db, "ACJRN").count().scalar().toInt();
    b.lines = Query(db, "ACJRM").count().scalar().toInt();
    b.postedDebit = Query(db, "ACBGM").sum(Expr::field("TRU_D05"), "T").scalar().toDouble();
    b.monthSequence = Query(db, "SYSPARM").select({"MON_NO5"}).scalar().toInt();
    return b;
}

} // namespace

class TstServerStop : public LedgerCase {
    Q_OBJECT

    qwtest::OwnTestServer m_server{QStringLiteral("stop")};
    // The workstations run from a folder of the test's own: their exception
    // log lies beside the program.
    QTemporaryDir m_workers;

    // Every connection of this workstation goes through a relay while this lives.
    struct Through {
        TstServerStop& t;
        QByteArray direct;
        Through(TstServerStop& test, const ServerRelay& relay) : t(test), direct(qgetenv("QW_DATA_SERVER"))
        {
            t.db.reset();
            Database::releaseAll();
            qputenv("QW_DATA_SERVER", relay.connection().toUtf8());
            t.db = t.root->yearDb();
        }
        ~Through()
        {
            t.db.reset();
            Database::releaseAll();
            Database::setWaitLimits({});
            qputenv("QW_DATA_SERVER", direct);
            t.db = t.root->yearDb();
        }
    };

    QString ownWorker() const { return m_workers.filePath(QStringLiteral("qw_voucherworker")); }
    QString workerLog() const
    {
        QFile log(m_workers.filePath(QStringLiteral("qw_voucherworker.log")));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    bool server(const QString& what) { return m_server.run(what, {}, kLoadedMs); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_server.scriptFound(), "QW_PG_SCRIPT names the test server script");
        QVERIFY(QFile::copy(worker(), ownWorker()));
        QVERIFY(server("start"));
        qputenv("QW_DATA_SERVER", m_server.connection());
    }
    void cleanupTestCase()
    {
        Database::releaseAll();
        server("stop");
    }
    void init()
    {
        openYear();
        makeChart(db);
    }
    void cleanup()
    {
        closeYear();
        Database::releaseAll();
        Database::setWaitLimits({});
    }

    // The server comes back once while this workstation waits for it (its
    // first progress line).
    void resumeWhenWaited(bool* resumed)
    {
        port->onProgressLine = [this, resumed](const QString&) {
            if (!*resumed)
                *resumed = server("resume");
        };
    }

    void serverStoppedInsideASave()
    {
        post(QDate(2026, 5, 2), {{"6101", "A0", 100}, {"2101", "A0", -100}});
        const Books before = books(db);
        const VoucherData wanted = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30},
                                                                {"6101", "B0", 12}, {"4101", "", -12}});
        VoucherWriter w;
        bool resumed = false;
        std::optional<ESaveCut> cut;
        try {
            Transaction save(w.database());
            VoucherData v = wanted;
            w.saveNew(v);
            QVERIFY(server("halt"));   // as a crash or a power cut would
            // The message waits for the server, which comes back meanwhile.
            resumeWhenWaited(&resumed);
            save.commit();
            QFAIL("saved without a server");
        } catch (const ESaveCut& e) {
            cut = e;
            ExceptionHook(std::current_exception());   // as the program's event loop does
        } catch (...) {
            ExceptionHook(std::current_exception());
        }
        port->onProgressLine = nullptr;
        QVERIFY(resumed);
        QVERIFY(port->progressOpened >= 1);
        QCOMPARE(port->progressClosed, port->progressOpened);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("与资料库伺服器的连线已中断"))
                     && port->errors[0].contains(QStringLiteral("未存档"))
                     && port->errors[0].contains(QStringLiteral("伺服器已重新启动, 请再存档一次")),
                 qPrintable(port->errors[0]));
        QVERIFY(cut);
        QCOMPARE(cut->outcome(), ESaveCut::NotSaved);
        QVERIFY(cut->serverBack());
        QCOMPARE(db->transactionDepth(), 0);

        QCOMPARE(books(db), before);
        QCOMPARE(ledgerDifferences(db), QString());

        // The same save once more, on a new connection.
        VoucherData again = wanted;
        QCOMPARE(w.saveNew(again).number, QStringLiteral("260506001"));
        const Books after = books(db);
        QCOMPARE(after.vouchers, before.vouchers + 1);
        QCOMPARE(after.lines, before.lines + 4);
        QCOMPARE(after.postedDebit, before.postedDebit + 42);
        QCOMPARE(after.monthSequence, before.monthSequence + 1);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(port->errors.size(), 1);
    }

    // The connection is cut while COMMIT is on its way (the server stopping,
    // the network failing): the save or delete is reported as what the
    // server did, once the server can be asked; when it cannot be within the
    // wait for a save, the user is told that the outcome is not known.
    void commitWhoseAnswerIsLost_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("serverAway");
        QTest::addColumn<bool>("done");   // what the server did
        QTest::addColumn<QString>("said");   // in the message; none when empty
        const int before = int(ServerRelay::Cut::BeforeCommit);
        const int after = int(ServerRelay::Cut::AfterAnswer);
        const QString undone = QStringLiteral("存档未完成, 所作的修改已还原");
        const QString unknown = QStringLiteral("可能已完成, 也可能未完成");
        QTest::newRow("save committed") << "save" << after << false << true << QString();
        QTest::newRow("save not committed") << "save" << before << false << false << undone;
        QTest::newRow("save committed, server away") << "save" << after << true << true << unknown;
        QTest::newRow("save not committed, server away") << "save" << before << true << false << unknown;
        QTest::newRow("delete committed") << "delete" << after << false << true << QString();
        QTest::newRow("delete not committed") << "delete" << before << false << false << undone;
    }
    void commitWhoseAnswerIsLost()
    {
        QFETCH(QString, step);
        QFETCH(int, cut);
        QFETCH(bool, serverAway);
        QFETCH(bool, done);
        QFETCH(QString, said);
        const QString kept = post(QDate(2026, 5, 2), {{"6101", "A0", 100}, {"2101", "A0", -100}});
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        if (serverAway)
            Database::setWaitLimits({100, 1500});
        VoucherWriter w;
        QString number;
        relay.cutAtNextCommit(ServerRelay::Cut(cut));
        relay.refuseConnections(serverAway);
        try {
            if (step == "save") {
                VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30},
                                                             {"6101", "B0", 12}, {"4101", "", -12}});
                number = w.saveNew(v).number;
            } else {
                w.remove(kept);
            }
        } catch (...) {
            ExceptionHook(std::current_exception());   // as the program's event loop does
        }
        QVERIFY(relay.hasCut());
        relay.refuseConnections(false);
        if (said.isEmpty()) {
            QCOMPARE(port->errors, QStringList());
        } else {
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].contains(said), qPrintable(port->errors[0]));
            if (serverAway)
                QVERIFY2(!port->errors[0].contains(QStringLiteral("还原")), qPrintable(port->errors[0]));
        }
        QCOMPARE(db->transactionDepth(), 0);
        const Books after = books(db);
        if (!done) {
            QCOMPARE(after, before);
        } else if (step == "save") {
            if (!serverAway)
                QCOMPARE(number, QStringLiteral("260506001"));
            QCOMPARE(after.vouchers, before.vouchers + 1);
            QCOMPARE(after.lines, before.lines + 4);
            QCOMPARE(after.postedDebit, before.postedDebit + 42);
            QCOMPARE(after.monthSequence, before.monthSequence + 1);
        } else {
            QCOMPARE(after.vouchers, before.vouchers - 1);
            QCOMPARE(after.lines, before.lines - 2);
            QCOMPARE(after.postedDebit, before.postedDebit - 100);
        }
        QCOMPARE(ledgerDifferences(db), QString());
        // The workstation goes on as after any save.
        VoucherData next = voucher(QDate(2026, 5, 6), {{"6101", "A0", 5}, {"2101", "A0", -5}});
        QCOMPARE(w.saveNew(next).number, QStringLiteral("26050600%1").arg(step == "save" && done ? 2 : 1));
    }

    // The connection ends just after a save's transaction began, before
    // anything of it was sent: the save goes on over a new connection, as
    // one transaction under the folder's save lock.
    void connectionLostJustAfterBegin()
    {
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        // A statement of the save sent outside a transaction.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no transaction in progress")));
        VoucherWriter w;
        relay.cutAtNext("BEGIN", ServerRelay::Cut::AnswerPassed);
        VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30},
                                                     {"6101", "B0", 12}, {"4101", "", -12}});
        try {
            QCOMPARE(w.saveNew(v).number, QStringLiteral("260506001"));
        } catch (...) {
            ExceptionHook(std::current_exception());
        }
        QVERIFY(relay.hasCut());
        QVERIFY2(port->errors.isEmpty(), qPrintable(port->errors.join('\n')));
        const Books after = books(db);
        QCOMPARE(after.vouchers, before.vouchers + 1);
        QCOMPARE(after.lines, before.lines + 4);
        QCOMPARE(after.postedDebit, before.postedDebit + 42);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A save started while the server is away (a restart under way, a stop)
    // waits for it, with the progress window and its cancel, and goes
    // through once it is back; when it is not back within the wait, or the
    // user stops waiting, nothing is saved and the message says so.
    void saveBegunWhileServerIsAway_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("server back during the wait") << "back";
        QTest::newRow("server not back within the wait") << "away";
        QTest::newRow("the user stops waiting") << "cancel";
    }
    void saveBegunWhileServerIsAway()
    {
        QFETCH(QString, then);
        // Statements of the save are kept on the connection the server drops.
        post(QDate(2026, 5, 2), {{"6101", "A0", 100}, {"2101", "A0", -100}});
        const Books before = books(db);
        Database::setWaitLimits({100, then == "back" ? kLoadedMs : 1500});
        QVERIFY(server("halt"));
        bool resumed = false;
        if (then == "back")
            resumeWhenWaited(&resumed);
        else
            port->cancelProgress = then == "cancel";
        const VoucherData wanted = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
        VoucherWriter w;
        QString number;
        std::optional<ESaveCut> cut;
        try {
            VoucherData v = wanted;
            number = w.saveNew(v).number;
        } catch (const ESaveCut& e) {
            cut = e;
        }
        port->onProgressLine = nullptr;
        port->cancelProgress = false;
        QVERIFY(port->progressOpened >= 1);
        QCOMPARE(port->progressClosed, port->progressOpened);
        if (then == "back") {
            QVERIFY(resumed);
            QVERIFY2(!cut, qPrintable(cut ? cut->message() : QString()));
            QCOMPARE(number, QStringLiteral("260506001"));
            QCOMPARE(books(db).vouchers, before.vouchers + 1);
        } else {
            QVERIFY(cut);
            QCOMPARE(cut->outcome(), ESaveCut::NotSaved);
            QVERIFY(!cut->serverBack());
            QVERIFY2(cut->message().contains(QStringLiteral("资料未存档")), qPrintable(cut->message()));
            if (then == "cancel")
                QVERIFY2(cut->message().contains(QStringLiteral("已停止等候")), qPrintable(cut->message()));
            QCOMPARE(db->transactionDepth(), 0);
            QVERIFY(server("resume"));
            // The user's next step: the server is waited for anew.
            Database::userStepEnded();
            QCOMPARE(books(db), before);
            VoucherData again = wanted;
            QCOMPARE(w.saveNew(again).number, QStringLiteral("260506001"));
        }
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The program's end of the link goes at COMMIT, and the batch it sent
    // (the mark and COMMIT) reaches the server late, as a network holding it
    // back would. The save is decided only once the old session is gone, so
    // the batch either landed before (the save is stored, and told so) or
    // can no longer land (not stored, told so): what the program says is
    // what the server keeps.
    void batchLandingLateAfterALostCommit_data()
    {
        QTest::addColumn<int>("lateMs");
        QTest::newRow("0.1 s late") << 100;
        QTest::newRow("3 s late") << 3000;
    }
    void batchLandingLateAfterALostCommit()
    {
        QFETCH(int, lateMs);
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        relay.setLateMs(lateMs);
        relay.cutAtNextCommit(ServerRelay::Cut::LateBatch);
        VoucherWriter w;
        std::optional<ESaveCut> cut;
        try {
            VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30},
                                                         {"6101", "B0", 12}, {"4101", "", -12}});
            w.saveNew(v);
        } catch (const ESaveCut& e) {
            cut = e;
        }
        QVERIFY(relay.hasCut());
        // Whatever the held batch was going to do is done now.
        QTRY_VERIFY_WITH_TIMEOUT(relay.lateBatchSettled(), kLoadedMs);
        const Books after = books(db);
        if (cut) {
            QCOMPARE(cut->outcome(), ESaveCut::NotSaved);
            QVERIFY2(cut->message().contains(QStringLiteral("存档未完成, 所作的修改已还原")), qPrintable(cut->message()));
            QCOMPARE(after, before);
        } else {
            QCOMPARE(after.vouchers, before.vouchers + 1);
            QCOMPARE(after.lines, before.lines + 4);
            QCOMPARE(after.postedDebit, before.postedDebit + 42);
        }
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The link goes silent at COMMIT (no answer, no end: a server hanging,
    // a network dropping everything): the program waits no longer than the
    // wait for a save, showing the progress window with its cancel, then
    // asks the server what it did.
    void silentLinkAtCommit_data()
    {
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("stored");
        const int hold = int(ServerRelay::Cut::Hold);
        const int silent = int(ServerRelay::Cut::Silent);
        QTest::newRow("COMMIT never reaches the server") << hold << false << false;
        QTest::newRow("the server commits, its answer never comes") << silent << false << true;
        QTest::newRow("the user stops waiting for the answer") << hold << true << false;
    }
    void silentLinkAtCommit()
    {
        QFETCH(int, cut);
        QFETCH(bool, cancel);
        QFETCH(bool, stored);
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        // A wait far shorter than the answer that never comes.
        Database::setWaitLimits({100, cancel ? kLoadedMs : 1500});
        const QString answerLine = QStringLiteral("存档已送出");
        port->onProgressLine = [&](const QString& line) {
            // 取消 in the wait for the answer, not in the question after it.
            if (cancel)
                port->cancelProgress = line.startsWith(answerLine);
        };
        relay.cutAtNextCommit(ServerRelay::Cut(cut));
        VoucherWriter w;
        QString number;
        std::optional<ESaveCut> said;
        try {
            VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
            number = w.saveNew(v).number;
        } catch (const ESaveCut& e) {
            said = e;
        }
        port->onProgressLine = nullptr;
        port->cancelProgress = false;
        relay.dropHeld();
        QVERIFY(relay.hasCut());
        QVERIFY(port->progressLines.contains(QStringLiteral("等候资料库伺服器")));
        QCOMPARE(port->progressClosed, port->progressOpened);
        const Books after = books(db);
        if (stored) {
            QVERIFY2(!said, qPrintable(said ? said->message() : QString()));
            QCOMPARE(number, QStringLiteral("260506001"));
            QCOMPARE(after.vouchers, before.vouchers + 1);
        } else {
            QVERIFY(said);
            QCOMPARE(said->outcome(), ESaveCut::NotSaved);
            QVERIFY(said->serverBack());
            QVERIFY2(said->message().contains(QStringLiteral("存档未完成, 所作的修改已还原")), qPrintable(said->message()));
            QCOMPARE(after, before);
        }
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A save outside any transaction of the caller asks its accounts ahead,
    // before its own transaction begins: the link lost before their answer
    // came (the server restarted, or only the link went), the transaction
    // begins on a new connection, asks them again there and saves. Nothing
    // takes the new connection for the one lost.
    void accountsAskedAheadOnALinkLostSinceAreAskedAgain_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("server restarted") << true;
        QTest::newRow("link cut") << false;
    }
    void accountsAskedAheadOnALinkLostSinceAreAskedAgain()
    {
        QFETCH(bool, restart);
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        Database::setWaitLimits({100, restart ? kLoadedMs : 1500});
        relay.cutAtNextHolding("\"QW_RUN\"", restart ? ServerRelay::Cut::Hold : ServerRelay::Cut::BeforeCommit);
        std::atomic<bool> down{false};
        std::optional<qwtest::ServerRestartAtCut> restarting;
        if (restart)
            restarting.emplace(relay, m_server, true, kLoadedMs, down);
        VoucherWriter w;
        VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
        QString failed;
        try {
            w.saveNew(v);
        } catch (const QwError& e) {
            failed = e.message();
        }
        QVERIFY(restarting ? restarting->finish() : true);
        QVERIFY(relay.hasCut());
        QCOMPARE(failed, QString());
        const Books after = books(db);
        QCOMPARE(after.vouchers, before.vouchers + 1);
        QCOMPARE(after.lines, before.lines + 2);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Only the program's end of the link goes in the middle of a save (a
    // cable pulled): the server keeps the old session in its transaction,
    // holding the folder's save lock. The workstation ends that session as
    // soon as it reaches the server again, so its next save (and everyone
    // else's) goes through at once instead of waiting for the server to
    // notice the dead link.
    void linkVanishingInsideASaveFreesTheOldSession()
    {
        const Books before = books(db);
        ServerRelay relay(qEnvironmentVariable("QW_DATA_SERVER"));
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        Database::setWaitLimits({100, 1500});
        relay.cutAtNextHolding("INSERT INTO \"ACJRM\"", ServerRelay::Cut::Vanish);
        const VoucherData wanted = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
        VoucherWriter w;
        std::optional<ESaveCut> cut;
        try {
            VoucherData v = wanted;
            w.saveNew(v);
        } catch (const ESaveCut& e) {
            cut = e;
        }
        QVERIFY(relay.hasCut());
        QVERIFY(cut);
        QCOMPARE(cut->outcome(), ESaveCut::NotSaved);
        QVERIFY(cut->serverBack());
        // The server went on running: only the link came back.
        QVERIFY2(cut->message().contains(QStringLiteral("连线已中断"))
                     && cut->message().contains(QStringLiteral("与伺服器的连线已恢复, 请再存档一次")),
                 qPrintable(cut->message()));
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(books(db), before);
        // Within the short wait: the old session's lock is gone.
        VoucherData again = wanted;
        QCOMPARE(w.saveNew(again).number, QStringLiteral("260506001"));
        QCOMPARE(books(db).vouchers, before.vouchers + 1);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A server stopped abruptly with COMMIT on its way loses the work it had
    // not yet written out, and gives that transaction's id to the next one
    // after its restart: the save is still reported as not stored.
    void commitLostInAStopIsNotTakenForTheNextOne()
    {
        const Books before = books(db);
        const QString direct = qEnvironmentVariable("QW_DATA_SERVER");
        ServerRelay relay(direct);
        QVERIFY(relay.isListening());
        Through through(*this, relay);
        // However long the restart takes on a loaded machine, the save waits for its answer.
        Database::setWaitLimits({1000, kLoadedMs});
        relay.cutAtNextCommit(ServerRelay::Cut::Hold);
        // While the save waits for its answer: the server stops and starts
        // again, and others commit under the ids it gives out then.
        QString heldId;
        bool restarted = false;
        bool reused = false;
        std::thread others([&] {
            QDeadlineTimer until(kLoadedMs);
            while (!relay.hasCut() && !until.hasExpired())
                QThread::msleep(10);
            heldId = qwtest::AskServer(direct, "SELECT backend_xid FROM pg_stat_activity "
                                               "WHERE application_name LIKE 'qiwu@%' AND backend_xid IS NOT NULL");
            restarted = server("halt") && server("resume");
            for (int i = 0; restarted && !heldId.isEmpty() && i < 1000; ++i) {
                const qint64 id = qwtest::AskServer(direct, "SELECT pg_current_xact_id()::text").toLongLong() & 0xffffffff;
                reused = reused || id == heldId.toLongLong();
                if (id == 0 || id >= heldId.toLongLong())
                    break;
            }
            relay.dropHeld();
        });
        VoucherWriter w;
        try {
            VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
            w.saveNew(v);
        } catch (...) {
            ExceptionHook(std::current_exception());
        }
        others.join();
        QVERIFY(restarted);
        QVERIFY(!heldId.isEmpty());
        if (reused)   // the id of the lost save now stands for another's commit
            QCOMPARE(qwtest::AskServer(direct, QStringLiteral("SELECT pg_xact_status('%1'::xid8)").arg(heldId)),
                     QStringLiteral("committed"));
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("存档未完成, 所作的修改已还原")), qPrintable(port->errors[0]));
        QCOMPARE(books(db), before);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The server stopped and started again while the workstation sat idle:
    // the first thing it does once the server is back goes through, on a
    // new connection, with nothing said about the old one.
    void firstStepAfterRestartWhileIdle_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("save") << "save";
        QTest::newRow("read") << "read";
        QTest::newRow("change") << "change";
    }
    void firstStepAfterRestartWhileIdle()
    {
        QFETCH(QString, step);
        const QString first = post(QDate(2026, 5, 2), {{"6101", "A0", 100}, {"2101", "A0", -100}});
        // Statements of the save and of the reads are kept on the connection.
        VoucherWriter w;
        VoucherData kept = voucher(QDate(2026, 5, 3), {{"6101", "B0", 7}, {"2101", "B0", -7}});
        w.saveNew(kept);
        QCOMPARE(Query(w.database(), "ACJRN").count().scalar().toInt(), 2);
        const Books before = books(db);
        QVERIFY(server("halt"));
        QVERIFY(server("resume"));
        try {
            if (step == "save") {
                VoucherData v = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30}});
                QCOMPARE(w.saveNew(v).number, QStringLiteral("260506001"));
                QCOMPARE(books(db).vouchers, before.vouchers + 1);
            } else if (step == "read") {
                QCOMPARE(Query(w.database(), "ACJRN").count().scalar().toInt(), 2);
                QCOMPARE(books(db), before);
            } else {
                VoucherData d = w.load(first);
                d.lines[0].fields.amount = 60;
                d.lines[1].fields.amount = -60;
                w.saveChanged(d);
                QCOMPARE(books(db).postedDebit, before.postedDebit - 40);
            }
        } catch (const QwError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // What the server says of the lost connection (a notice of the
    // shutdown) is for the log: the workstation's own message tells the
    // user, its terminal stays quiet. Nothing more is sent on the lost
    // connection (its statements go with it).
    void lostConnectionTextsGoToTheLogNotTheTerminal()
    {
        // Run from a folder of the test's own: the log lies beside the program.
        QTemporaryDir own;
        const QString program = own.filePath(QStringLiteral("qw_voucherworker"));
        QVERIFY(QFile::copy(worker(), program));
        QProcess p;
        p.setProcessEnvironment(quickToGiveUp());
        p.start(program, {"interrupted", root->root(), "2026"});
        QByteArray out;
        QVERIFY2(WaitForWorker(p, out, "STALLED", kLoadedMs), out.constData());
        QVERIFY(server("halt"));
        p.write("\n");
        QVERIFY2(WaitForWorker(p, out, "FAILED:", kLoadedMs), out.constData());
        QVERIFY2(saysConnectionLost(QString::fromUtf8(out).section("FAILED:", 1)), out.constData());
        QVERIFY(server("resume"));
        p.write("\n");
        QVERIFY(p.waitForFinished(kLoadedMs));
        out += p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains("SAVED 260505001"),
                 out.constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QFile log(own.filePath(QStringLiteral("qw_voucherworker.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY2(logged.contains(QStringLiteral("Exception code: PostgreSQL\r\nException Message: WARNING:  terminating connection")),
                 qPrintable(logged));
        QVERIFY2(!logged.contains(QStringLiteral("Exception code: QtSql")), qPrintable(logged));
    }

    // The server may speak as soon as a connection opens, before the
    // program's own first statement (here a setting of the server that it
    // warns about on every new connection; a shutdown at that moment does
    // the same): none of it reaches the terminal.
    void noticesAsAConnectionOpensStayOffTheTerminal()
    {
        const QString direct = qEnvironmentVariable("QW_DATA_SERVER");
        const auto setting = [&direct](const char* sql) { qwtest::AskServer(direct, QString::fromLatin1(sql)); };
        setting("ALTER ROLE qw IN DATABASE qiwu SET default_text_search_config = 'nowhere'");
        struct Reset {
            std::function<void()> undo;
            ~Reset() { undo(); }
        } reset{[&setting] { setting("ALTER ROLE qw IN DATABASE qiwu RESET default_text_search_config"); }};
        QProcess p;
        p.start(ownWorker(), {"retrying", root->root(), "2026", "31", "1"});
        QVERIFY(p.waitForFinished(kLoadedMs));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains("DONE 1"), out.constData());
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
    }

    // A workstation started while its server is away (a power cut in the
    // server room) does not give up: its books open, and its vouchers are
    // saved, once the server is back.
    void workstationStartedWhileServerIsAwaySavesOnceItIsBack()
    {
        constexpr int kEach = 3;
        QVERIFY(server("halt"));
        QProcess p;
        p.setProcessEnvironment(quickToGiveUp());
        p.start(ownWorker(), {"retrying", root->root(), "2026", "21", QString::number(kEach)});
        QByteArray out;
        QVERIFY2(WaitForWorker(p, out, "FAILED open:", kLoadedMs), qPrintable(ending(p, out)));
        QVERIFY(server("resume"));
        QVERIFY(p.waitForFinished(kLoadedMs));
        out += p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                     && out.contains(QByteArray("DONE ") + QByteArray::number(kEach)),
                 qPrintable(ending(p, out)));
        QCOMPARE(strayLine(QString::fromUtf8(out)), QString());
        // This process's own connection went with the server.
        db.reset();
        Database::releaseAll();
        db = root->yearDb();
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), kEach);
        for (int v = 0; v < kEach; ++v)
            QCOMPARE(Query(db, "ACJRN").where(Cond::eq("REMARK", QStringLiteral("21-%1").arg(v))).count().scalar().toInt(),
                     1);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void workstationsSaveThroughServerRestarts()
    {
        constexpr int kWorkers = 4;
        constexpr int kBetween = 10;   // vouchers each workstation saves after each restart
        // A longer trial: QW_TEST_SERVER_RESTARTS restarts.
        const int kRestarts = qEnvironmentVariableIntValue("QW_TEST_SERVER_RESTARTS") > 0
                                  ? qEnvironmentVariableIntValue("QW_TEST_SERVER_RESTARTS")
                                  : 3;
        // The workstations save until told to stop: however long a step
        // takes on a loaded machine, each restart comes in the middle of their saves.
        constexpr int kAtMost = 100000;
        const QString logBefore = workerLog();
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < kWorkers; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Memory is spoilt as it is freed: a definition or statement used
            // after a reconnect freed it fails every time, not now and then.
            env.insert("MALLOC_PERTURB_", "165");
            p->setProcessEnvironment(env);
            p->start(ownWorker(), {"retrying", root->root(), "2026", QString::number(11 + i), QString::number(kAtMost)});
            QVERIFY(p->waitForStarted());
            procs.push_back(std::move(p));
        }
        // What each workstation said, counted line by line as it says it:
        // its vouchers in (saved, or found in after a lost answer) and its
        // failed saves.
        struct Said {
            QByteArray out;
            qsizetype counted = 0;
            int in = 0;
            int failed = 0;
        };
        std::vector<Said> said(kWorkers);
        const auto read = [&](int i) {
            Said& s = said[size_t(i)];
            s.out += procs[size_t(i)]->readAllStandardOutput();
            for (qsizetype end; (end = s.out.indexOf('\n', s.counted)) >= 0; s.counted = end + 1) {
                const QByteArray line = s.out.mid(s.counted, end - s.counted);
                if (line.startsWith("SAVED ") || line.startsWith("FOUND "))
                    ++s.in;
                else if (line.startsWith("FAILED "))
                    ++s.failed;
            }
        };
        const auto readAll = [&] {
            for (int i = 0; i < kWorkers; ++i)
                read(i);
        };
        // Until every workstation has `inAtLeast` vouchers in: each saves
        // again once its server is back. One that ended saves nothing more:
        // the wait ends with what it said.
        const auto eachSaves = [&](const std::vector<int>& inAtLeast) -> QString {
            QDeadlineTimer deadline(kLoadedMs);
            for (;;) {
                readAll();
                int behind = -1;
                for (int i = 0; i < kWorkers && behind < 0; ++i)
                    if (said[size_t(i)].in < inAtLeast[size_t(i)])
                        behind = i;
                if (behind < 0)
                    return QString();
                QProcess& p = *procs[size_t(behind)];
                const Said& s = said[size_t(behind)];
                if (p.state() == QProcess::NotRunning)
                    return QStringLiteral("workstation %1 ended: ").arg(behind) + ending(p, s.out);
                if (deadline.hasExpired())
                    return QStringLiteral("workstation %1 has %2 of %3 vouchers in:\n")
                               .arg(behind)
                               .arg(s.in)
                               .arg(inAtLeast[size_t(behind)])
                         + QString::fromUtf8(s.out.right(500));
                p.waitForReadyRead(100);
            }
        };
        std::vector<int> inAtLeast(kWorkers, kBetween);
        QString stuck = eachSaves(inAtLeast);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
        for (int r = 0; r < kRestarts; ++r) {
            // Only what a workstation saves after the server stopped counts
            // as saved again (a save under way then may well go through:
            // a connection lost is not always a save lost).
            QVERIFY(server("halt"));
            readAll();
            for (int i = 0; i < kWorkers; ++i)
                inAtLeast[size_t(i)] = said[size_t(i)].in + kBetween;
            QVERIFY(server("resume"));
            stuck = eachSaves(inAtLeast);
            QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
        }
        for (const auto& p : procs)
            p->write("STOP\n");
        int total = 0;
        int failed = 0;
        int notStored = 0;
        int unknown = 0;
        int found = 0;
        for (int i = 0; i < kWorkers; ++i) {
            QProcess& p = *procs[size_t(i)];
            QVERIFY(p.waitForFinished(kLoadedMs));
            read(i);
            const Said& s = said[size_t(i)];
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                         && s.out.endsWith("DONE " + QByteArray::number(s.in) + '\n'),
                     qPrintable(ending(p, s.out)));
            const QString out = QString::fromUtf8(s.out);
            QCOMPARE(strayLine(out), QString());
            // The server restarted every time: no save says only the link came back.
            QVERIFY2(!out.contains(QStringLiteral("与伺服器的连线已恢复")), qPrintable(out.right(2000)));
            // A save reported as not stored was not stored.
            QCOMPARE(foundAfterFailure(out), QString());
            // The drivers' and the server's texts went to the log, none to the terminal.
            QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
            total += s.in;
            failed += s.failed;
            notStored += int(out.count(QStringLiteral("存档未完成, 所作的修改已还原")));
            unknown += int(out.count(QStringLiteral("存档结果不明")));
            found += int(out.count(QStringLiteral("\nFOUND ")));
        }
        // No statement ran on a connection already lost.
        const QString log = workerLog().mid(logBefore.size());
        qInfo("%d restarts: %d vouchers in, %d failed attempts (%d at COMMIT not stored, %d of unknown outcome), "
              "%d found after a failure; log: %d saves found stored after their answer was lost, %d server notices, "
              "%d statements not freed, %d statements on a closed connection",
              kRestarts, total, failed, notStored, unknown, found,
              logged(log, QStringLiteral("存档送出后与资料库伺服器的连线中断, 伺服器确认")), logged(log, QStringLiteral("WARNING:")),
              logged(log, QStringLiteral("Unable to free statement")),
              logged(log, QStringLiteral("QSqlQuery::exec: database not open")));
        QCOMPARE(logged(log, QStringLiteral("Unable to free statement")), 0);
        QCOMPARE(logged(log, QStringLiteral("QSqlQuery::exec: database not open")), 0);
        // This process's own connection went with the server.
        db.reset();
        Database::releaseAll();
        db = root->yearDb();
        // Every voucher once, whole and posted; none lost, none twice.
        QStringList wanted;
        for (int i = 0; i < kWorkers; ++i)
            for (int v = 0; v < said[size_t(i)].in; ++v)
                wanted << QStringLiteral("%1-%2").arg(11 + i).arg(v);
        const ResultSet marks = Query(db, "ACJRN").select({"REMARK"}).exec();
        QStringList stored;
        for (int row = 0; row < marks.size(); ++row)
            stored << marks.text(row, "REMARK");
        wanted.sort();
        stored.sort();
        QCOMPARE(stored, wanted);
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), 4 * total);
        QCOMPARE(ledgerDifferences(db), QString());
    }
};

QTEST_GUILESS_MAIN(TstServerStop)
#include "tst_serverstop.moc"
