// Two workstations turn the same register row into staged vouchers at the
// same moment: every staged voucher has its own number and all its lines.
// The one whose row the other posted after its read is refused and asks
// again over the row as stored (never a second voucher unasked).
#include "frame/data/Database.h"
#include "support_forexfixture.h"

#include <QSet>
#include <QtTest>

#include "support/WorkerProcess.h"

using namespace qw;
using namespace forextest;

namespace {

QString worker() { return qwtest::WorkerProgram(QStringLiteral("qw_forexworker")); }

} // namespace

class TstForexConcurrent : public ForexCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    void twoWorkstationsNeverShareAStagedNumber()
    {
        QVERIFY2(QFileInfo(worker()).isExecutable(), qPrintable(worker()));
        constexpr int kEach = 15;
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        addLine(false, r1, "1144", 600, 30);
        addLine(false, r1, "1144", 400, 31);
        db.reset();
        Database::releaseAll();

        const QStringList args{"run", root->root(), "2026", QString::number(kEach), "2026-02-10", "1"};
        QString textA, textB;
        QVERIFY2(qwtest::RunWorkerPair(worker(), args, args, textA, textB), qPrintable(textA + "\n--\n" + textB));
        QVERIFY2(textA.contains("DONE"), qPrintable(textA));
        QVERIFY2(textB.contains("DONE"), qPrintable(textB));
        QCOMPARE(qwtest::WorkerFigure(textA, "WRITTEN") + qwtest::WorkerFigure(textB, "WRITTEN"), 2 * kEach);

        db = root->yearDb();
        const ResultSet h = Query(db, "TACJRN").exec();
        QCOMPARE(h.size(), 2 * kEach);
        QSet<QString> numbers;
        for (int i = 0; i < h.size(); ++i) {
            const QString n = h.text(i, "JRN_NO");
            numbers.insert(n);
            QCOMPARE(stagedLines(n).size(), 5);
        }
        QCOMPARE(numbers.size(), 2 * kEach);
    }
};

QTEST_GUILESS_MAIN(TstForexConcurrent)
#include "tst_forexconcurrent.moc"
