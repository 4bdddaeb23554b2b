// The tax return of a period on invoices worked out by hand: every box the
// invoices feed, lines 7 to 15, the credit carried from the period before,
// typed boxes kept through a regeneration, and a range that ends before it
// starts.
#include "frame/data/Query.h"
#include "support_taxbooks.h"
#include "tax/TaxReturn.h"

#include <QtTest>

using namespace qw;
using namespace taxtest;

// Generates tax returns from invoices with known sums and compares the boxes with figures worked
// out by hand. Helpers enter the invoices of two periods, GenerateTaxReturn turns a date range
// into one TAX40 row, and record() reads that row back by its key of start and end month, such as
// 0304. Periods depend on each other: January and February must be generated first if March and
// April are to receive their credit.
class TstTaxReturn : public TaxCase {
    Q_OBJECT

    QVariantMap record(const QString& key)
    {
        const ResultSet rs = Query(db, "TAX40").where(Cond::eq("X40_NO", key)).exec();
        QVariantMap m;
        if (!rs.isEmpty())
            for (int c = 0; c < rs.columns().size(); ++c)
                m.insert(rs.columns()[c], rs.value(0, c));
        // Empty when there is no such row. Its values then read as 0, so a box expected to be 0
        // does not prove that the row exists.
        return m;
    }

    // Output tax 50 against input tax 150 leaves a credit of 100 for the next period.
    void januaryToFebruary()
    {
        addInvoice(true, "AA00000001", "1", QDate(2026, 1, 10), 1000);
        addInvoice(false, "AA00000002", "1", QDate(2026, 2, 1), 3000);
    }

    void marchToApril()
    {
        const auto out = [&](const QString& no, const QString& format, double stot, const QVariantMap& extra) {
            addInvoice(true, no, format, QDate(2026, 3, 15), stot, extra);
        };
        out("AB00000001", "1", 8000, {});
        // A taxable amount entered with tax 0 counts as including it: 1050 splits into 1000 and
        // 50. With 8000 and 2000 this gives 11000 in box 1 and 550 in box 2.
        out("AB00000002", "1", 1050, {{"TAX", 0}});
        out("AB00000003", "2", 2000, {{"TAXTYPE", "2"}, {"TAX", 0}, {"BY_SEA_N", 2}});
        out("AB00000004", "1", 3000, {{"TAXTYPE", "2"}, {"TAX", 0}});
        out("AB00000005", "3", 100, {});
        // Format 7 and, below, kind 4 feed none of the boxes: the total in box 25 is 10900 + 5300
        // + 700 = 16900 without them.
        out("AB00000006", "7", 500, {});
        out("AB00000007", "1", 700, {{"TAXTYPE", "3"}, {"TAX", 0}});
        out("AB00000008", "1", 2000, {{"IS_FIX", true}});
        out("AB00000009", "1", 999, {{"TAXTYPE", "4"}});
        out("AB00000010", "8", 300, {{"TAXTYPE", "2"}, {"TAX", 0}});
        const auto in = [&](const QString& no, const QString& format, double stot, const QVariantMap& extra,
                            const QDate& date = QDate(2026, 4, 2)) { addInvoice(false, no, format, date, stot, extra); };
        in("CD00000001", "1", 10000, {});
        in("CD00000002", "1", 20000, {{"DISC_NO", "F"}});
        in("CD00000003", "8", 4000, {});
        in("CD00000004", "9", 800, {});
        in("CD00000005", "1", 600, {{"TAXTYPE", "3"}, {"TAX", 0}});
        in("CD00000006", "3", 1000, {});
        // YYMM decides the period, not the invoice date: this February invoice counts for March,
        // while the next one, dated in April, is left to May. Box 28 is therefore 10000 + 200.
        in("CD00000007", "1", 200, {{"YYMM", "202603"}}, QDate(2026, 2, 20));
        in("CD00000008", "1", 900, {{"YYMM", "202605"}});
        in("CD00000009", "1", 70, {{"DISC_NO", "N"}});
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void boxesAndLines()
    {
        januaryToFebruary();
        marchToApril();
        GenerateTaxReturn(QDate(2026, 1, 1), QDate(2026, 2, 28));
        QCOMPARE(port->lastMessage(), QStringLiteral("税额申报书产生完毕."));
        const QVariantMap jf = record("0102");
        QCOMPARE(jf.value("X40_101").toDouble(), 50.0);
        QCOMPARE(jf.value("X40_107").toDouble(), 150.0);
        QCOMPARE(jf.value("X40_108").toDouble(), 0.0);
        QCOMPARE(jf.value("X40_112").toDouble(), 100.0);
        QCOMPARE(jf.value("X40_115").toDouble(), 100.0);

        GenerateTaxReturn(QDate(2026, 3, 1), QDate(2026, 4, 30));
        const QVariantMap r = record("0304");
        // Deductible tax is 660 + 1000 = 1660 in box 107, and 1760 with the 100 carried over.
        // Against 545 of output tax that leaves 1215 in box 112. The refund limit in 113 is 5 % of
        // 5300 plus 1000 = 1265, so all 1215 goes to 114 and nothing to 115.
        const QList<QPair<int, double>> boxes{
            {1, 11000}, {2, 550}, {5, 0}, {9, 0}, {17, 100}, {18, 5}, {21, 10900}, {22, 545}, {3, 0}, {7, 3300},
            {11, 0}, {15, 2000}, {19, 0}, {23, 5300}, {4, 700}, {24, 700}, {25, 16900}, {27, 2000},
            {28, 10200}, {29, 510}, {30, 20000}, {31, 1000}, {78, 4000}, {79, 200}, {40, 1000}, {41, 50},
            {36, 0}, {44, 13200}, {45, 660}, {46, 20000}, {47, 1000}, {48, 600}, {49, 0},
            {101, 545}, {107, 1660}, {108, 100}, {110, 1760}, {111, 0}, {112, 1215}, {113, 1265},
            {114, 1215}, {115, 0}, {130, 1}};
        // qFuzzyCompare is unreliable when one side is 0, so both sides are raised by 1. Box
        // numbers are padded to three digits, 1 becoming X40_001.
        for (const auto& [n, v] : boxes)
            QVERIFY2(qFuzzyCompare(1 + r.value(QStringLiteral("X40_%1").arg(n, 3, 10, QLatin1Char('0'))).toDouble(), 1 + v),
                     qPrintable(QStringLiteral("box %1: %2").arg(n).arg(r.value(QStringLiteral("X40_%1").arg(n, 3, 10, QLatin1Char('0'))).toDouble())));
        QCOMPARE(r.value("X43_003").toDouble(), 3000.0);
        QCOMPARE(r.value("X43_011").toDouble(), 2000.0);
    }

    // The opposite case: 2000 of output tax less 1500 of input tax is 500 to pay, with no credit,
    // refund or carry-over.
    void outputTaxAboveInputTax()
    {
        addInvoice(true, "AA00000001", "1", QDate(2026, 5, 10), 40000);
        addInvoice(false, "AA00000002", "1", QDate(2026, 6, 1), 30000);
        const TaxReturnBoxes r = GenerateTaxReturn(QDate(2026, 5, 1), QDate(2026, 6, 30));
        QCOMPARE(r.value("X40_111"), 500.0);
        QCOMPARE(r.value("X40_112"), 0.0);
        QCOMPARE(r.value("X40_114"), 0.0);
        QCOMPARE(r.value("X40_115"), 0.0);
    }

    void typedBoxesSurviveRegeneration()
    {
        januaryToFebruary();
        GenerateTaxReturn(QDate(2026, 3, 1), QDate(2026, 4, 30));   // before 0102 exists: nothing carried
        QCOMPARE(record("0304").value("X40_108").toDouble(), 0.0);
        QCOMPARE(record("0304").value("X40_050").toDouble(), 0.0);
        // Boxes 050 and 069 stand for typed entries and must survive; 001 is worked out from the
        // invoices, so its 99 must be overwritten.
        Update(db, "TAX40").set("X40_050", 12).set("X40_069", 30).set("X40_001", 99).where(Cond::eq("X40_NO", "0304")).exec();
        GenerateTaxReturn(QDate(2026, 1, 1), QDate(2026, 2, 28));
        marchToApril();
        GenerateTaxReturn(QDate(2026, 3, 1), QDate(2026, 4, 30));
        const QVariantMap r = record("0304");
        QCOMPARE(r.value("X40_050").toDouble(), 12.0);
        QCOMPARE(r.value("X40_069").toDouble(), 30.0);
        QCOMPARE(r.value("X40_001").toDouble(), 11000.0);
        // The earlier period exists by now, so the second run picks up its credit, which the first
        // could not.
        QCOMPARE(r.value("X40_108").toDouble(), 100.0);
        // Two rows, one for each period: regenerating replaces 0304 instead of adding another.
        QCOMPARE(Query(db, "TAX40").count().scalar().toInt(), 2);
    }

    void endBeforeStartIsRefused()
    {
        QCOMPARE(refusal([] { GenerateTaxReturn(QDate(2026, 4, 30), QDate(2026, 3, 1)); }),
                 QStringLiteral("截止日期不可早于起始日期"));
        // The range is checked before anything is written, so no row is left behind.
        QCOMPARE(Query(db, "TAX40").count().scalar().toInt(), 0);
    }
};

QTEST_MAIN(TstTaxReturn)
#include "tst_taxreturn.moc"
