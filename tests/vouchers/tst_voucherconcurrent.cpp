// Two workstations save a new voucher of the same day at the same moment,
// both with the number proposed before either saved: both are saved, with
// different numbers and month sequences, and the one that saved second is
// told which number replaced the proposed one. Eight workstations saving
// vouchers of one day, one of them killed in the middle of a save.
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// The tests here play the user at several workstations by starting a worker program as separate
// processes, then talking to them through their standard input and output. The helper below
// collects a worker's output until an expected word appears, and that word is how a test knows the
// worker has reached a certain step. Once the workers have ended, the test opens the year's data
// itself and compares the stored vouchers, lines, month counter and totals with what the workers
// printed. The order matters: the collision of numbers arises only if the workers overlap, and the
// data is judged only after they are gone.
QString workerVoucherconcurrent() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_voucherworker"); }

bool waitFor(QProcess& p, QByteArray& out, const QString& text, int ms = 30000)
{
    // The caller's buffer keeps growing from call to call, so a text that arrived during an
    // earlier wait is found at once. The whole buffer is decoded again on each pass, so a Chinese
    // character cut in two by a read is whole on the next one.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QString::fromUtf8(out).contains(text))
            return true;
        // The short wait of 100 ms lets the loop look at the clock and at the process state even
        // while the worker prints nothing.
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        // A worker that has ended can still have left output in the pipe, so it is read one last
        // time before the answer is given, without waiting for the time limit.
        if (p.state() == QProcess::NotRunning && !QString::fromUtf8(out).contains(text)) {
            out += p.readAllStandardOutput();
            return QString::fromUtf8(out).contains(text);
        }
    }
    return false;
}

} // namespace

class TstVoucherConcurrent : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eightWorkstationsSaveVouchersOfOneDay_data()
    {
        QTest::addColumn<bool>("killOne");
        QTest::newRow("all finish") << false;
        QTest::newRow("one killed inside its save") << true;
    }
    void eightWorkstationsSaveVouchersOfOneDay()
    {
        QFETCH(bool, killOne);
        // The numbers end in three digits, so the vouchers of one day must stay below 1000: 8 * 60
        // = 480 leaves room. Whoever raises these constants has to keep that limit, because the
        // expected numbers are built with three digits too.
        constexpr int kWorkers = 8;
        constexpr int kEach = 60;
        constexpr int kStallAt = 12;   // the killed one's vouchers before the one it dies in
        const QDate day(2026, 3, 15);
        qwtest::TestDataRoot root(2026, "CLERK");
        qwtest::TestPort port;
        const auto db = root.yearDb();
        makeBooks(db, root.companyDb());
        Database::releaseAll();

        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < kWorkers; ++i) {
            // The workers get different user numbers, 101 to 108, which lets the stored vouchers
            // be traced back to the one that saved them. The stall count is a further argument
            // that just the first worker gets, and just in the killed case.
            QStringList args{"write", root.root(), "2026", QString::number(kEach), QString::number(101 + i),
                             day.toString("yyyy-MM-dd")};
            if (killOne && i == 0)
                args << QString::number(kStallAt);
            // QProcess can be neither copied nor moved, so the growing vector holds pointers.
            procs.push_back(std::make_unique<QProcess>());
            procs.back()->start(workerVoucherconcurrent(), args);
            QVERIFY(procs.back()->waitForStarted(30000));
        }
        QHash<int, QByteArray> outs;
        if (killOne) {
            // It holds the day's turn with its voucher written, not committed.
            QVERIFY2(waitFor(*procs[0], outs[0], "STALLED", 300000), outs[0].constData());
            // The kill comes only after STALLED was seen. Killed earlier, the worker might not be
            // inside a save at all, and the case would prove nothing.
            procs[0]->kill();
            QVERIFY(procs[0]->waitForFinished(30000));
            // The vouchers it saved before dying count in the expected sum, so the rest of its
            // output is collected as well.
            outs[0] += procs[0]->readAllStandardOutput();
        }
        QStringList numbers;
        for (int i = killOne ? 1 : 0; i < kWorkers; ++i) {
            QVERIFY2(waitFor(*procs[size_t(i)], outs[i], QString("DONE %1").arg(kEach), 600000),
                     outs[i].constData());
            // The output is not read again after this, so a worker's NUMBERS line has to come in
            // no later than the read that brings its DONE.
            QVERIFY(procs[size_t(i)]->waitForFinished(30000));
            QCOMPARE(procs[size_t(i)]->exitCode(), 0);
        }
        // "NUMBERS:" has 8 characters. A line with nothing behind it is skipped, because splitting
        // an empty text would add one empty number to the list and spoil the count.
        for (const QByteArray& out : std::as_const(outs))
            for (const QString& line : QString::fromUtf8(out).split('\n'))
                if (line.startsWith("NUMBERS:") && line.size() > 8)
                    numbers += line.mid(8).trimmed().split(',');
        // With the kill this is 7 * 60 + 12 = 432, otherwise 480. The list is counted before it
        // becomes a set, since a set would hide a number given out twice.
        const int expected = killOne ? (kWorkers - 1) * kEach + kStallAt : kWorkers * kEach;
        QCOMPARE(numbers.size(), expected);

        // Numbers 001.. of the day, each once, none missing: the killed
        // save's number went to the next one that saved.
        QSet<QString> wanted;
        for (int n = 1; n <= expected; ++n)
            wanted.insert(QString("260315%1").arg(n, 3, 10, QChar('0')));
        QCOMPARE(QSet<QString>(numbers.cbegin(), numbers.cend()), wanted);

        const auto year = Database::open(root.yearDir());
        const ResultSet h = Query(year, "ACJRN").select({"JRN_NO", "JRN_DA", "MON_NO"}).exec();
        QCOMPARE(h.size(), expected);
        QSet<QString> stored;
        QSet<int> sequences;
        for (int i = 0; i < h.size(); ++i) {
            stored.insert(h.text(i, "JRN_NO"));
            QCOMPARE(h.value(i, "JRN_DA").toDate(), day);
            sequences.insert(h.value(i, "MON_NO").toInt());
        }
        QCOMPARE(stored, wanted);
        // As many different sequences as vouchers, with the highest equal to that count, leave no
        // gap from 1 upwards unless a value lies below 1.
        QCOMPARE(sequences.size(), expected);
        QCOMPARE(*std::max_element(sequences.cbegin(), sequences.cend()), expected);
        // The month counter stands at the number of vouchers saved, so the save that was cut off
        // did not move it.
        QCOMPARE(Query(year, "SYSPARM").select({"MON_NO3"}).scalar().toInt(), expected);
        // Of the killed one only what it had saved before; its last voucher not at all.
        QCOMPARE(Query(year, "ACJRN").where(Cond::eq("USERNAME", "W101")).count().scalar().toInt(),
                 killOne ? kStallAt : kEach);
        // Grouping the lines by voucher number also brings to light lines without a header: one
        // group too many would fail the count. Each worker voucher has four lines.
        const ResultSet perVoucher = Query(year, "ACJRM").select({"JRN_NO"}).count("N").groupBy({"JRN_NO"}).exec();
        QCOMPARE(perVoucher.size(), expected);
        for (int i = 0; i < perVoucher.size(); ++i)
            QCOMPARE(perVoucher.value(i, "N").toInt(), 4);
        // Month totals equal the sum of the lines.
        QCOMPARE(ledgerDifferences(year), QString());
    }

    void bothNewVouchersOfOneDayAreSaved()
    {
        // Checked first, so that a worker program that was not built is reported by its path
        // rather than as a failed start.
        QVERIFY2(QFileInfo(workerVoucherconcurrent()).isExecutable(), qPrintable(workerVoucherconcurrent()));
        qwtest::TestDataRoot root(2026, "CLERK");
        qwtest::TestPort port;
        const auto db = root.yearDb();
        makeBooks(db, root.companyDb());
        Database::releaseAll();

        QProcess a, b;
        QByteArray outA, outB;
        const QStringList common{"enter", root.root(), "2026", "CLERK", "2026-03-15"};
        a.start(workerVoucherconcurrent(), common + QStringList{root.root() + "WORK_A", "100"});
        b.start(workerVoucherconcurrent(), common + QStringList{root.root() + "WORK_B", "250"});
        QVERIFY(a.waitForStarted(10000));
        QVERIFY(b.waitForStarted(10000));
        // Both must have shown their proposal before either gets its GO. If one saved earlier, the
        // other would propose 260315002 and there would be no collision to test.
        QVERIFY2(waitFor(a, outA, "PROPOSED 260315001"), outA.constData());
        QVERIFY2(waitFor(b, outB, "PROPOSED 260315001"), outB.constData());
        a.write("GO\n");
        b.write("GO\n");
        QVERIFY2(waitFor(a, outA, "SAVED"), outA.constData());
        QVERIFY2(waitFor(b, outB, "SAVED"), outB.constData());
        QVERIFY(a.waitForFinished(15000));
        QVERIFY(b.waitForFinished(15000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);

        const QRegularExpression saved("SAVED (\\d{9})");
        // A worker that printed no number gives an empty text here, which makes the comparison of
        // the two sets fail. A set is used because either worker may come first.
        const QString noA = saved.match(QString::fromUtf8(outA)).captured(1);
        const QString noB = saved.match(QString::fromUtf8(outB)).captured(1);
        QCOMPARE(QSet<QString>({noA, noB}), QSet<QString>({"260315001", "260315002"}));
        // Whoever got 260315002 is the second saver, and the text is compared to the last blank.
        const QString replaced = QStringLiteral("MSG:2:凭证编号: 260315001 已经被替代为 260315002 ! ");
        const QString second = noA == "260315002" ? QString::fromUtf8(outA) : QString::fromUtf8(outB);
        const QString first = noA == "260315002" ? QString::fromUtf8(outB) : QString::fromUtf8(outA);
        QVERIFY2(second.contains(replaced), qPrintable(second));
        QVERIFY(!first.contains(QStringLiteral("已经被替代")));

        const auto year = Database::open(root.yearDir());
        const ResultSet h = Query(year, "ACJRN").orderBy("JRN_NO").exec();
        QCOMPARE(h.size(), 2);
        // The two sequences must be 1 and 2, in whichever order, so their sum is 3.
        QCOMPARE(h.value(0, "MON_NO").toInt() + h.value(1, "MON_NO").toInt(), 3);
        QCOMPARE(Query(year, "SYSPARM").select({"MON_NO3"}).scalar().toInt(), 2);
        QCOMPARE(Query(year, "ACJRM").where(Cond::eq("JRN_NO", "260315002")).count().scalar().toInt(), 2);
        // The second one's lines carry its new number and both are in the totals.
        QCOMPARE(monthTotal(year, "6101", 3, true), 350.0);
        // The two vouchers are entered with 100 and 250, so both sides of the month come to 350.
        QCOMPARE(monthTotal(year, "2101", 3, false), 350.0);
        QCOMPARE(ledgerDifferences(year), QString());
    }
};

QTEST_GUILESS_MAIN(TstVoucherConcurrent)
#include "tst_voucherconcurrent.moc"
