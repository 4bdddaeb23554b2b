// Several workstations writing vouchers into one year at once, and a
// workstation that dies in the middle of a voucher.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSet>
#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

QString workerVoucherworkers() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_voucherworker"); }

// Every voucher has its four lines, every line its voucher, and the totals agree with the lines.
void verifyBooks(const std::shared_ptr<Database>& db, int expectedVouchers = -1)
{
    const int headers = Query(db, "ACJRN").count().scalar().toInt();
    if (expectedVouchers >= 0)
        QCOMPARE(headers, expectedVouchers);
    const ResultSet perVoucher = Query(db, "ACJRM").select({"JRN_NO"}).count("N").groupBy({"JRN_NO"}).exec();
    QCOMPARE(perVoucher.size(), headers);
    for (int i = 0; i < perVoucher.size(); ++i)
        QCOMPARE(perVoucher.value(i, "N").toInt(), 4);
    QCOMPARE(Query(db, "ACJRM").count().join("ACJRN", "JRN_NO", "JRN_NO").scalar().toInt(), 4 * headers);
    // Month sequences: 1 .. n in each month, none twice, and the counters agree.
    const ResultSet months = Query(db, "ACJRN").select({"JRN_DA", "MON_NO"}).exec();
    QHash<int, QSet<int>> seqs;
    for (int i = 0; i < months.size(); ++i) {
        const int m = months.value(i, "JRN_DA").toDate().month();
        const int s = months.value(i, "MON_NO").toInt();
        QVERIFY2(!seqs[m].contains(s), qPrintable(QString("month %1 sequence %2 twice").arg(m).arg(s)));
        seqs[m].insert(s);
    }
    for (auto it = seqs.cbegin(); it != seqs.cend(); ++it)
        QVERIFY(Query(db, "SYSPARM").select({QString("MON_NO%1").arg(it.key())}).scalar().toInt() >= it.value().size());
    QCOMPARE(ledgerDifferences(db), QString());
}

} // namespace

class TstVoucherWorkers : public LedgerCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openYear();
        makeChart(db);
        QVERIFY(QFile::exists(workerVoucherworkers()));
    }
    void cleanup()
    {
        closeYear();
    }

    void eightWorkstationsWriteOneYearAtOnce()
    {
        constexpr int kWorkers = 8;
        constexpr int kEach = 500;
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < kWorkers; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(workerVoucherworkers(), {"write", root->root(), "2026", QString::number(kEach), QString::number(101 + i)});
            procs.push_back(std::move(p));
        }
        QSet<QString> numbers;
        int reported = 0;
        // One bound for the whole run, well inside the suite's limit: on a
        // small machine busy with a build the eight writers share its
        // processors, and the test checks what they write, not how fast.
        const QDeadlineTimer deadline(420000);
        for (auto& p : procs) {
            QVERIFY(p->waitForFinished(int(qMax<qint64>(1, deadline.remainingTime()))));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            QVERIFY2(p->exitCode() == 0 && out.contains(QString("DONE %1").arg(kEach)), qPrintable(out.left(500)));
            // Ending the program frees its statements quietly (a server's
            // client once warned for each: freed after the connection).
            const QString said = QString::fromUtf8(p->readAllStandardError());
            QVERIFY2(!said.contains("Unable to free statement"), qPrintable(said.left(500)));
            for (const QString& line : out.split('\n'))
                if (line.startsWith("NUMBERS:"))
                    for (const QString& n : line.mid(8).split(',')) {
                        numbers.insert(n.trimmed());
                        ++reported;
                    }
        }
        QCOMPARE(reported, kWorkers * kEach);
        QCOMPARE(numbers.size(), kWorkers * kEach);   // no number given twice
        verifyBooks(db, kWorkers * kEach);
        for (const QString& n : numbers)
            QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", n)).exists());
    }

    void writerKilledInsideAVoucherLeavesNoTrace()
    {
        post(QDate(2026, 5, 1), {{"6101", "A0", 1}, {"2101", "A0", -1}, {"6101", "B0", 2}, {"2101", "B0", -2}});
        const QString before = ledgerDifferences(db);
        QCOMPARE(before, QString());
        const int linesBefore = Query(db, "ACJRM").count().scalar().toInt();
        const double bgm = Query(db, "ACBGM").sum(Expr::field("TRU_D05"), "T").scalar().toDouble();
        QProcess p;
        p.start(workerVoucherworkers(), {"stall", root->root(), "2026"});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        while (!out.contains("STALLED") && p.waitForReadyRead(20000))
            out += p.readAllStandardOutput();
        QVERIFY2(out.contains("STALLED"), out.constData());
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        // The voucher was written and posted when it died: none of it stays.
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), linesBefore);
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), 1);
        QCOMPARE(Query(db, "ACBGM").sum(Expr::field("TRU_D05"), "T").scalar().toDouble(), bgm);
        QCOMPARE(Query(db, "SYSPARM").select({"MON_NO5"}).scalar().toInt(), 1);
        verifyBooks(db);
    }

    void writersKilledAtRandomMomentsLeaveConsistentBooks()
    {
        for (int round = 0; round < 4; ++round) {
            QProcess p;
            p.start(workerVoucherworkers(), {"endless", root->root(), "2026", QString::number(7 + round)});
            QVERIFY(p.waitForStarted());
            QByteArray out;
            const int wanted = 5 + round * 7;
            while (out.count("SAVED") < wanted && p.waitForReadyRead(20000))
                out += p.readAllStandardOutput();
            QVERIFY(out.count("SAVED") >= wanted);
            QThread::usleep(700 * round);
            p.kill();
            QVERIFY(p.waitForFinished(10000));
            out += p.readAllStandardOutput();
            for (const QByteArray& line : out.split('\n'))
                if (line.startsWith("SAVED "))
                    QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", QString::fromLatin1(line.mid(6)))).exists());
            verifyBooks(db);
        }
    }

    // Killed at any moment of a new, changed or deleted voucher, round after
    // round: the file stays sound, no voucher is half there, the totals follow
    // the lines, and what the workstation reported done is so.
    void writerOfNewChangedAndDeletedVouchersKilledAtRandom()
    {
        QHash<QString, bool> present;   // by what was reported last
        QRandomGenerator rng(2026);
        for (int round = 0; round < 12; ++round) {
            QProcess p;
            p.start(workerVoucherworkers(), {"mixed", root->root(), "2026", QString::number(31 + round)});
            QVERIFY(p.waitForStarted());
            QByteArray out;
            const int wanted = 4 + int(rng.bounded(12));
            while (out.count('\n') < wanted && p.waitForReadyRead(20000))
                out += p.readAllStandardOutput();
            QThread::usleep(rng.bounded(20000));
            p.kill();
            QVERIFY(p.waitForFinished(10000));
            out += p.readAllStandardOutput();
            QVERIFY2(!out.contains("ERROR"), out.constData());
            for (const QByteArray& line : out.split('\n')) {
                const QString no = QString::fromLatin1(line.mid(line.indexOf(' ') + 1));
                if (line.startsWith("SAVED ") || line.startsWith("CHANGED "))
                    present[no] = true;
                else if (line.startsWith("DELETING "))
                    present.remove(no);   // either way, if it died now
                else if (line.startsWith("DELETED "))
                    present[no] = false;
            }
            QVERIFY(db->integrityProblems().isEmpty());
            for (auto it = present.cbegin(); it != present.cend(); ++it)
                QVERIFY2(Query(db, "ACJRN").where(Cond::eq("JRN_NO", it.key())).exists() == it.value(), qPrintable(it.key()));
            verifyBooks(db);
        }
        QVERIFY(present.values().contains(false));   // deletions were among the work
    }
};

QTEST_GUILESS_MAIN(TstVoucherWorkers)
#include "tst_voucherworkers.moc"
