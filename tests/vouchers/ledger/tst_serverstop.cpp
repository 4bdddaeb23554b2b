// The database server stops while a voucher is being saved: the program says
// the connection was lost, nothing of the voucher stays, and once the server
// is back the same save goes through; several workstations saving while the
// server stops and starts again, time after time, lose nothing, crash not
// and are told nothing but that the connection was lost. The test runs a
// server of its own, since it stops it.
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

// What a save may say while the server is away: the connection went, or no
// new one could be made.
bool saysConnectionLost(const QString& message)
{
    return message.contains(QStringLiteral("与资料库伺服器的连线已中断"))
        || message.startsWith(QStringLiteral("无法连线资料库伺服器"));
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
        return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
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
        QVERIFY2(WaitForWorker(p, out, "STALLED"), out.constData());
        QVERIFY(server("halt"));
        p.write("\n");
        QVERIFY2(WaitForWorker(p, out, "FAILED:"), out.constData());
        QVERIFY2(saysConnectionLost(QString::fromUtf8(out).section("FAILED:", 1)), out.constData());
        QVERIFY(server("resume"));
        p.write("\n");
        QVERIFY(p.waitForFinished(120000));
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

    void workstationsSaveThroughServerRestarts()
    {
        constexpr int kWorkers = 4;
        constexpr int kEach = 40;
        constexpr int kRestarts = 3;
        QVERIFY(QFile::exists(worker()));
        std::vector<std::unique_ptr<QProcess>> procs;
        std::vector<QByteArray> out(kWorkers);
        for (int i = 0; i < kWorkers; ++i) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Memory is spoilt as it is freed: a definition or statement used
            // after a reconnect freed it fails every time, not now and then.
            env.insert("MALLOC_PERTURB_", "165");
            p->setProcessEnvironment(env);
            p->start(worker(), {"retrying", root->root(), "2026", QString::number(11 + i), QString::number(kEach)});
            QVERIFY(p->waitForStarted());
            procs.push_back(std::move(p));
        }
        const auto gather = [&] {
            for (int i = 0; i < kWorkers; ++i) {
                procs[size_t(i)]->waitForReadyRead(20);
                out[size_t(i)] += procs[size_t(i)]->readAllStandardOutput();
            }
        };
        const auto saved = [&] {
            int n = 0;
            for (const QByteArray& o : out)
                n += int(o.count("\nSAVED ") + (o.startsWith("SAVED ") ? 1 : 0));
            return n;
        };
        // Each restart while the workstations are in the middle of their
        // saves, and each after more of them went through.
        for (int r = 1; r <= kRestarts; ++r) {
            QDeadlineTimer deadline(120000);
            while (saved() < r * kWorkers * kEach / (kRestarts + 1) && !deadline.hasExpired())
                gather();
            QVERIFY2(!deadline.hasExpired(), out[0].right(500).constData());
            QVERIFY(server("halt"));
            QVERIFY(server("resume"));
        }
        for (int i = 0; i < kWorkers; ++i) {
            QProcess& p = *procs[size_t(i)];
            if (p.state() != QProcess::NotRunning)
                QVERIFY(p.waitForFinished(240000));
            out[size_t(i)] += p.readAllStandardOutput();
            const QString said = QString::fromUtf8(out[size_t(i)]);
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                         && said.contains(QStringLiteral("DONE %1").arg(kEach)),
                     qPrintable(said.right(800) + QString::fromUtf8(p.readAllStandardError()).right(800)));
            for (const QString& line : said.split('\n')) {
                if (line.startsWith("FAILED "))
                    QVERIFY2(saysConnectionLost(line.section(':', 1)), qPrintable(line));
                else
                    QVERIFY2(line.isEmpty() || line.startsWith("SAVED ") || line.startsWith("FOUND ")
                                 || line.startsWith("DONE "),
                             qPrintable(line));
            }
        }
        // This process's own connection went with the server.
        db.reset();
        Database::releaseAll();
        db = root->yearDb();
        // Every voucher once, whole and posted; none lost, none twice.
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), kWorkers * kEach);
        for (int i = 0; i < kWorkers; ++i)
            for (int v = 0; v < kEach; ++v)
                QCOMPARE(Query(db, "ACJRN").where(Cond::eq("REMARK", QStringLiteral("%1-%2").arg(11 + i).arg(v)))
                             .count().scalar().toInt(),
                         1);
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), 4 * kWorkers * kEach);
        QCOMPARE(ledgerDifferences(db), QString());
    }
};

QTEST_GUILESS_MAIN(TstServerStop)
#include "tst_serverstop.moc"
