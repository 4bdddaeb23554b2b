// The database server stops while a voucher is being saved: the program says
// the connection was lost, nothing of the voucher stays, and once the server
// is back the same save goes through; several workstations saving while the
// server stops and starts again, time after time, lose nothing, crash not
// and are told nothing but that the connection was lost; one idle while the
// server restarted goes on at its next step as if nothing had happened, and
// one started while the server is away saves once it is back. The test runs
// a server of its own, since it stops it.
#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/data/Query.h"
#include "support/WorkerProcess.h"
#include "support_ledgerfixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace ledgertest;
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

// What a save may say while the server is away: the connection went, or no
// new one could be made.
bool saysConnectionLost(const QString& message)
{
    return message.contains(QStringLiteral("与资料库伺服器的连线已中断"))
        || message.startsWith(QStringLiteral("无法连线资料库伺服器"));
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

    QString m_script;
    QString m_dir;

    bool server(const QString& what)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(m_script, {what, m_dir});
        return p.waitForFinished(kLoadedMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_script = qEnvironmentVariable("QW_PG_SCRIPT");
        QVERIFY2(QFileInfo(m_script).isExecutable(), "QW_PG_SCRIPT names the test server script");
        // The test command names the folder, and stops the server there
        // however the test ends.
        m_dir = qEnvironmentVariable("QW_PG_OWN_DIR");
        if (m_dir.isEmpty())
            m_dir = QStringLiteral("%1/qw-pg-stop-%2")
                        .arg(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                        .arg(QCoreApplication::applicationPid());
        QVERIFY(server("start"));
        qputenv("QW_DATA_SERVER", QStringLiteral("host=%1 port=5432 dbname=qiwu user=qw").arg(m_dir).toUtf8());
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
    void cleanup() { closeYear(); }

    void serverStoppedInsideASave()
    {
        post(QDate(2026, 5, 2), {{"6101", "A0", 100}, {"2101", "A0", -100}});
        const Books before = books(db);
        const VoucherData wanted = voucher(QDate(2026, 5, 6), {{"6101", "A0", 30}, {"2101", "B0", -30},
                                                                {"6101", "B0", 12}, {"4101", "", -12}});
        VoucherWriter w;
        try {
            Transaction save(w.database());
            VoucherData v = wanted;
            w.saveNew(v);
            QVERIFY(server("halt"));   // as a crash or a power cut would
            save.commit();
            QFAIL("saved without a server");
        } catch (...) {
            ExceptionHook(std::current_exception());   // as the program's event loop does
        }
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("与资料库伺服器的连线已中断"))
                     && port->errors[0].contains(QStringLiteral("未存档")),
                 qPrintable(port->errors[0]));
        QCOMPARE(db->transactionDepth(), 0);

        QVERIFY(server("resume"));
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

    // What the drivers and the server say of the lost connection (a notice
    // of the shutdown, statements that cannot be freed) is for the log: the
    // workstation's own message tells the user, its terminal stays quiet.
    void lostConnectionTextsGoToTheLogNotTheTerminal()
    {
        // Run from a folder of the test's own: the log lies beside the program.
        QTemporaryDir own;
        const QString program = own.filePath(QStringLiteral("qw_voucherworker"));
        QVERIFY(QFile::copy(worker(), program));
        QProcess p;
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
        QVERIFY2(logged.contains(QStringLiteral("Exception code: QtSql\r\nException Message: Unable to free statement")),
                 qPrintable(logged));
    }

    // A workstation started while its server is away (a power cut in the
    // server room) does not give up: its books open, and its vouchers are
    // saved, once the server is back.
    void workstationStartedWhileServerIsAwaySavesOnceItIsBack()
    {
        constexpr int kEach = 3;
        QVERIFY(server("halt"));
        QProcess p;
        p.start(worker(), {"retrying", root->root(), "2026", "21", QString::number(kEach)});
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
        constexpr int kRestarts = 3;
        // The workstations save until told to stop: however long a step
        // takes on a loaded machine, each restart comes in the middle of their saves.
        constexpr int kAtMost = 100000;
        QVERIFY(QFile::exists(worker()));
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < kWorkers; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Memory is spoilt as it is freed: a definition or statement used
            // after a reconnect freed it fails every time, not now and then.
            env.insert("MALLOC_PERTURB_", "165");
            p->setProcessEnvironment(env);
            p->start(worker(), {"retrying", root->root(), "2026", QString::number(11 + i), QString::number(kAtMost)});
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
        // Until every workstation has failed at least `failedAtLeast` times
        // (a restart reached it) and has `inAtLeast` vouchers in: each saves
        // again once its server is back. One that ended saves nothing more:
        // the wait ends with what it said.
        const auto eachSaves = [&](const std::vector<int>& failedAtLeast, const std::vector<int>& inAtLeast) -> QString {
            QDeadlineTimer deadline(kLoadedMs);
            for (;;) {
                readAll();
                int behind = -1;
                for (int i = 0; i < kWorkers && behind < 0; ++i)
                    if (said[size_t(i)].failed < failedAtLeast[size_t(i)] || said[size_t(i)].in < inAtLeast[size_t(i)])
                        behind = i;
                if (behind < 0)
                    return QString();
                QProcess& p = *procs[size_t(behind)];
                const Said& s = said[size_t(behind)];
                if (p.state() == QProcess::NotRunning)
                    return QStringLiteral("workstation %1 ended: ").arg(behind) + ending(p, s.out);
                if (deadline.hasExpired())
                    return QStringLiteral("workstation %1 has %2 of %3 vouchers in and failed %4 of %5 times:\n")
                               .arg(behind)
                               .arg(s.in)
                               .arg(inAtLeast[size_t(behind)])
                               .arg(s.failed)
                               .arg(failedAtLeast[size_t(behind)])
                         + QString::fromUtf8(s.out.right(500));
                p.waitForReadyRead(100);
            }
        };
        std::vector<int> failedAtLeast(kWorkers, 0);
        std::vector<int> inAtLeast(kWorkers, kBetween);
        QString stuck = eachSaves(failedAtLeast, inAtLeast);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
        for (int r = 0; r < kRestarts; ++r) {
            // Every workstation fails once more, since its connection goes;
            // only what it saves after the server stopped counts as saved again.
            readAll();
            for (int i = 0; i < kWorkers; ++i)
                failedAtLeast[size_t(i)] = said[size_t(i)].failed + 1;
            QVERIFY(server("halt"));
            readAll();
            for (int i = 0; i < kWorkers; ++i)
                inAtLeast[size_t(i)] = said[size_t(i)].in + kBetween;
            QVERIFY(server("resume"));
            stuck = eachSaves(failedAtLeast, inAtLeast);
            QVERIFY2(stuck.isEmpty(), qPrintable(stuck));
        }
        for (const auto& p : procs)
            p->write("STOP\n");
        int total = 0;
        for (int i = 0; i < kWorkers; ++i) {
            QProcess& p = *procs[size_t(i)];
            QVERIFY(p.waitForFinished(kLoadedMs));
            read(i);
            const Said& s = said[size_t(i)];
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                         && s.out.endsWith("DONE " + QByteArray::number(s.in) + '\n'),
                     qPrintable(ending(p, s.out)));
            QCOMPARE(strayLine(QString::fromUtf8(s.out)), QString());
            total += s.in;
        }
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
