// The database server stops while a voucher is being saved: the program says
// the connection was lost, nothing of the voucher stays, and once the server
// is back the same save goes through. The test runs a server of its own,
// since it stops it.
#include "frame/ExceptionLog.h"
#include "frame/Query.h"
#include "support_ledgerfixture.h"

#include <QProcess>
#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

struct Books {
    int vouchers = 0;
    int lines = 0;
    double postedDebit = 0;
    int monthSequence = 0;
    bool operator==(const Books&) const = default;
};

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
};

QTEST_GUILESS_MAIN(TstServerStop)
#include "tst_serverstop.moc"
