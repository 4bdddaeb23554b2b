// Two workstations save a new voucher of the same day at the same moment,
// both with the number proposed before either saved: both are saved, with
// different numbers and month sequences, and the one that saved second is
// told which number replaced the proposed one.
#include "frame/Query.h"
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

QString worker() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_voucherworker"); }

bool waitFor(QProcess& p, QByteArray& out, const QString& text, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QString::fromUtf8(out).contains(text))
            return true;
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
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
    void bothNewVouchersOfOneDayAreSaved()
    {
        QVERIFY2(QFileInfo(worker()).isExecutable(), qPrintable(worker()));
        qwtest::TestDataRoot root(2026, "CLERK");
        qwtest::TestPort port;
        const auto db = root.yearDb();
        makeBooks(db, root.companyDb());
        Database::releaseAll();

        QProcess a, b;
        QByteArray outA, outB;
        const QStringList common{"enter", root.root(), "2026", "CLERK", "2026-03-15"};
        a.start(worker(), common + QStringList{root.root() + "WORK_A", "100"});
        b.start(worker(), common + QStringList{root.root() + "WORK_B", "250"});
        QVERIFY(a.waitForStarted(10000));
        QVERIFY(b.waitForStarted(10000));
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
        const QString noA = saved.match(QString::fromUtf8(outA)).captured(1);
        const QString noB = saved.match(QString::fromUtf8(outB)).captured(1);
        QCOMPARE(QSet<QString>({noA, noB}), QSet<QString>({"260315001", "260315002"}));
        const QString replaced = QStringLiteral("MSG:2:凭证编号: 260315001 已经被替代为 260315002 ! ");
        const QString second = noA == "260315002" ? QString::fromUtf8(outA) : QString::fromUtf8(outB);
        const QString first = noA == "260315002" ? QString::fromUtf8(outB) : QString::fromUtf8(outA);
        QVERIFY2(second.contains(replaced), qPrintable(second));
        QVERIFY(!first.contains(QStringLiteral("已经被替代")));

        const auto year = Database::open(root.yearDir());
        const ResultSet h = Query(year, "ACJRN").orderBy("JRN_NO").exec();
        QCOMPARE(h.size(), 2);
        QCOMPARE(h.value(0, "MON_NO").toInt() + h.value(1, "MON_NO").toInt(), 3);
        QCOMPARE(Query(year, "SYSPARM").select({"MON_NO3"}).scalar().toInt(), 2);
        QCOMPARE(Query(year, "ACJRM").where(Cond::eq("JRN_NO", "260315002")).count().scalar().toInt(), 2);
        // The second one's lines carry its new number and both are in the totals.
        QCOMPARE(monthTotal(year, "6101", 3, true), 350.0);
        QCOMPARE(monthTotal(year, "2101", 3, false), 350.0);
        QCOMPARE(ledgerDifferences(year), QString());
    }
};

QTEST_GUILESS_MAIN(TstVoucherConcurrent)
#include "tst_voucherconcurrent.moc"
