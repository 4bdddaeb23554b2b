// Two workstations transfer the same notes and collect the same due dates at
// the same moment: every voucher has its own number, each note gets exactly
// one voucher per stage and names it, and the books balance.
#include "support_notefixture.h"
#include "treasury/NoteKinds.h"

#include <QSet>
#include <QtTest>

#include "support/WorkerProcess.h"

using namespace qw;
using namespace notetest;

namespace {

QString workerNoteconcurrent() { return qwtest::WorkerProgram(QStringLiteral("qw_noteworker")); }

} // namespace

class TstNoteConcurrent : public NoteCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void twoWorkstationsNeverShareAVoucher()
    {
        QVERIFY2(QFileInfo(workerNoteconcurrent()).isExecutable(), qPrintable(workerNoteconcurrent()));
        constexpr int kNotes = 40;
        // All received on one day, so every transfer draws from the same day's numbers.
        for (int i = 1; i <= kNotes; ++i)
            addNoteRec(QStringLiteral("N%1").arg(i), 10 * i, QDate(2026, 3, 2), QDate(2026, 4, 1 + i % 4));
        db.reset();
        Database::releaseAll();

        // One goes up the notes, the other down: both write numbers of the same
        // day at once and then meet notes the other has just done.
        const QStringList common{"run", root->root(), "2026"};
        const QStringList range{"2026-04-01", "2026-04-30"};
        QString outA, outB;
        QVERIFY2(qwtest::RunWorkerPair(workerNoteconcurrent(), common + QStringList{"1", QString::number(kNotes)} + range,
                                       common + QStringList{QString::number(kNotes), "1"} + range, outA, outB),
                 qPrintable(outA + "\n--\n" + outB));
        QVERIFY2(outA.contains("DONE"), qPrintable(outA));
        QVERIFY2(outB.contains("DONE"), qPrintable(outB));
        // What the two say they did adds up to every note once.
        QCOMPARE(qwtest::WorkerFigure(outA, "TRANSFERRED") + qwtest::WorkerFigure(outB, "TRANSFERRED"), kNotes);
        QCOMPARE(qwtest::WorkerFigure(outA, "COLLECTED") + qwtest::WorkerFigure(outB, "COLLECTED"), kNotes);

        db = root->yearDb();
        const ResultSet h = Query(db, "ACJRN").exec();
        QCOMPARE(h.size(), kNotes + 4);   // a voucher per note and per due date
        QSet<QString> numbers;
        QSet<QString> monthNos;
        for (int i = 0; i < h.size(); ++i) {
            numbers.insert(h.text(i, "JRN_NO"));
            monthNos.insert(h.text(i, "JRN_DA").left(7) + "/" + h.text(i, "MON_NO"));
        }
        QCOMPARE(numbers.size(), h.size());
        QCOMPARE(monthNos.size(), h.size());
        // Each note names its own stage-0 voucher, whose lines carry its key,
        // and a collection voucher that carries it too.
        QSet<QString> named;
        for (int i = 1; i <= kNotes; ++i) {
            const QString ticket = QStringLiteral("N%1").arg(i);
            const QVariantMap n = note(true, ticket);
            const QString v0 = n.value("REC0_NO").toString();
            const QString v1 = n.value("REC1_NO").toString();
            QCOMPARE(n.value("STATUS").toInt(), 1);
            QVERIFY2(!named.contains(v0), qPrintable(ticket));
            named.insert(v0);
            named.insert(v1);
            for (const QString& v : {v0, v1}) {
                bool found = false;
                for (const Line& l : voucherLines(db, v))
                    found = found || (l.account == "1141" && NoteNumberOfKey(l.dsp) == ticket);
                QVERIFY2(found, qPrintable(ticket + " " + v));
            }
        }
        QCOMPARE(named, numbers);
        QCOMPARE(ledgerCheck(), QString());
    }
};

QTEST_GUILESS_MAIN(TstNoteConcurrent)
#include "tst_noteconcurrent.moc"
