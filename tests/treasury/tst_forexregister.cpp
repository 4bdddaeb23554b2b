// The foreign bank account register: the moving-average rate worked by hand,
// its update into the register, the extraction of the bank's voucher lines
// and the detail report's rows.
#include "support_forexfixture.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "treasury/ForexDetailReport.h"
#include "treasury/ForexEntries.h"
#include "treasury/ForexRegister.h"

#include <QtTest>

using namespace qw;
using namespace forextest;

namespace {

// One hand-worked account carries most of these tests: its movements are averaged in memory, then
// stored in ACFIO and averaged there by the update, then read back through the detail report. The
// expected figures pair with the movements by index, so the two lists must be changed together.
// The remaining tests feed the register from its other ends, by extracting posted voucher lines
// from ACJRM and by typing and deleting rows through the entry controller. Prompts are answered
// beforehand through the port, and the answer has to be queued before the call that asks.
struct Expected {
    // The state after the movement: average rate, balance in foreign currency, balance in base
    // currency.
    double avgRate, balance, baseBalance;
};

// Opening 1000 at 30 (base 30000). By hand:
//  deposit 1000 at 32: (32000 + 30000) / 2000 = 31, 2000, 62000
//  deposit  500 at 33.5: (16750 + 62000) / 2500 = 31.5, 2500, 78750
//  payment  700 at the average 31.5 (22050): 31.5, 1800, 56700
//  payment 1800 empties the account: base balance dropped to 0
//  deposit  200 at 29.8 starts afresh: 29.8, 200, 5960
//  a deposit of -200 brings the balance to 0 with no average of its own: 29.8 kept
const QList<Movement> kMovements = {
    {QDate(2026, 1, 5), 0, 1000, 32},  {QDate(2026, 1, 9), 0, 500, 33.5}, {QDate(2026, 2, 1), 700, 0, 0},
    {QDate(2026, 2, 3), 1800, 0, 0},   {QDate(2026, 3, 1), 0, 200, 29.8}, {QDate(2026, 3, 2), 0, -200, 29},
};
// The dates of kMovements rise from row to row, which lets the update test read the register by
// date and compare with the same index here.
const QList<Expected> kExpected = {
    {31, 2000, 62000}, {31.5, 2500, 78750}, {31.5, 1800, 56700}, {31.5, 0, 0}, {29.8, 200, 5960}, {29.8, 0, 0},
};

// Copies just the input side of a movement. The averages, balances and base amounts are left for
// ComputeMovingAverage to fill in.
std::vector<ForexMovement> movements(const QList<Movement>& list)
{
    std::vector<ForexMovement> out;
    // A Movement in braces reads date, paid out, deposited, rate: 700, 0, 0 is a payment of 700
    // without a rate of its own.
    for (const Movement& m : list) {
        ForexMovement f;
        f.date = m.date;
        f.out = m.out;
        f.in = m.in;
        f.rate = m.rate;
        out.push_back(f);
    }
    return out;
}

// Turns each row into one string of eight cells, blank ones included, so a figure in the wrong
// column shows up as a shifted bar.
QStringList workRows(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof() && t.hasRecord(); t.next()) {
        QStringList cells;
        // This order is the order of cells in the expected strings: date, payment and its base
        // amount, deposit with rate and base amount, then both balances. Changing it means
        // changing those strings.
        for (const char* f : {"Date", "O_AMT1", "O_AMT2", "I_AMT1", "I_RATE", "I_AMT2", "E_AMT1", "E_AMT2"})
            cells << t.field(QString::fromLatin1(f)).asString().trimmed();
        out << cells.join('|');
    }
    return out;
}

} // namespace

class TstForexRegister : public ForexCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    void movingAverageFollowsTheHandWorkedAccount()
    {
        std::vector<ForexMovement> rows = movements(kMovements);
        // The opening is 1000 at 30, worth 30000. The rows are filled in place.
        ComputeMovingAverage({true, 1000, 30}, rows);
        QCOMPARE(int(rows.size()), kExpected.size());
        for (int i = 0; i < kExpected.size(); ++i) {
            const ForexMovement& r = rows[size_t(i)];
            QVERIFY2(qFuzzyCompare(r.avgRate, kExpected[i].avgRate), qPrintable(QString::number(i)));
            // Qt compares doubles with a relative tolerance, which shrinks to nothing at zero.
            // Where 0 is expected, a tiny remainder from the arithmetic would fail.
            QCOMPARE(r.balance, kExpected[i].balance);
            QCOMPARE(r.baseBalance, kExpected[i].baseBalance);
        }
        // Payments are valued at the average reached before them: 700 x 31.5 = 22050, and below
        // 1800 x 31.5 = 56700, which is the whole base balance.
        QCOMPARE(rows[2].outBase, 22050.0);
        QCOMPARE(rows[3].outBase, 56700.0);
        QCOMPARE(rows[4].inBase, 5960.0);
    }

    void outOfRangeFiguresAreStoredAsTheirReplacements_data()
    {
        QTest::addColumn<double>("deposit");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("avgRate");
        QTest::addColumn<double>("baseBalance");
        // The two limits act separately: the rate is replaced by its cap, but the base balance
        // keeps the true 1 x 1000.
        QTest::newRow("rate of 1000") << 1.0 << 1000.0 << ForexRateCap << 1000.0;
        QTest::newRow("rate just below") << 1.0 << 999.9998 << 999.9998 << 999.9998;
        // 10000000 x 200 = 2000000000, so the balance is replaced while the rate of 200 stays.
        QTest::newRow("base balance over 999999999.99") << 10000000.0 << 200.0 << 200.0 << ForexBalanceCap;
    }
    void outOfRangeFiguresAreStoredAsTheirReplacements()
    {
        QFETCH(double, deposit);
        QFETCH(double, rate);
        QFETCH(double, avgRate);
        QFETCH(double, baseBalance);
        std::vector<ForexMovement> rows = movements({{QDate(2026, 1, 2), 0, deposit, rate}});
        // From an empty opening the average after one deposit is simply that deposit's rate, which
        // isolates the capping.
        ComputeMovingAverage({true, 0, 0}, rows);
        QCOMPARE(rows[0].avgRate, avgRate);
        QCOMPARE(rows[0].baseBalance, baseBalance);
    }

    void theUpdateWritesTheRatesOnceAndThenFindsNothing()
    {
        for (const Movement& m : kMovements)
            addMovement(m);
        // The result counts the rows whose rate was changed, hence 6 now and 0 when run again on
        // the same data.
        QCOMPARE(UpdateMovingAverage("USD-01"), 6);
        const ResultSet rs = Query(db, "ACFIO").orderBy("FIO_DA").exec();
        for (int i = 0; i < rs.size(); ++i)
            QCOMPARE(rs.number(i, "E_RATE"), kExpected[i].avgRate);
        QCOMPARE(UpdateMovingAverage("USD-01"), 0);
        // A row added before the others changes every rate after it.
        addMovement({QDate(2026, 1, 2), 0, 1000, 30});
        // The new row alone would count 1, so more than 1 proves that later rows were
        // recalculated. The deposit at 32, for one, now averages 92000 / 3000 = 30.6667 instead of
        // 31.
        QVERIFY(UpdateMovingAverage("USD-01") > 1);
    }

    void theUpdateCommandAsksAndTellsTheCount()
    {
        for (const Movement& m : kMovements)
            addMovement(m);
        port->answer(2);
        // A declined question returns -1, which keeps it apart from 0, an update that found
        // nothing to change. The next check makes sure that no rate was written.
        QCOMPARE(RunMovingAverageUpdate("USD-01"), -1);
        QCOMPARE(Query(db, "ACFIO").where(Cond::ne("E_RATE", 0.0)).count().scalar().toInt(), 0);
        port->answer(1);
        QCOMPARE(RunMovingAverageUpdate("USD-01"), 6);
        QVERIFY(port->saw(QStringLiteral("更新 6 笔移动平均汇率")));
    }

    void anAccountWithoutOpeningStartsFromZero()
    {
        // Written straight into ACFIO for an account that ACFOR does not hold. The gap is
        // reported, and the calculation still goes on from zero: 100 x 35 = 3500.
        InsertRow(db, "ACFIO", {{"FOR_NO", "EUR-9"}, {"FIO_DA", QDate(2026, 1, 3)}, {"ITEM", 1}, {"I_AMT", 100.0}, {"RATE", 35.0}});
        const std::vector<ForexMovement> rows = ForexAccountMovements("EUR-9");
        QVERIFY(port->saw(QStringLiteral("ACFOR NOT FOUND: EUR-9")));
        QCOMPARE(rows[0].avgRate, 35.0);
        QCOMPARE(rows[0].baseBalance, 3500.0);
    }

    void extractionPutsDebitsInDepositsAndCreditsInPayments()
    {
        postVoucher(QDate(2026, 1, 6), {{"110203", 32000, 1000, 32}, {"1144", -32000, 0, 0}});
        // The bank line is a credit of -500 in foreign currency. In the register it becomes a
        // payment of 500, with the sign expressed by the column.
        postVoucher(QDate(2026, 1, 8), {{"2143", 15500, 0, 0}, {"110203", -15500, -500, 31}});
        // Already flagged, or nothing in base currency: never taken.
        const QString flagged = postVoucher(QDate(2026, 1, 9), {{"110203", 300, 10, 30}, {"1144", -300, 0, 0}});
        Update(db, "ACJRM").set("TO_FOR", true).where(Cond::eq("JRN_NO", flagged) && Cond::eq("SBJ_NO", "110203")).exec();
        // An amount of 0.004 rounds to nothing at two decimals, so the line is passed over even
        // though it has a foreign amount.
        InsertRow(db, "ACJRM", {{"JRN_NO", "260110999"}, {"ITEM", 10}, {"JRN_DA", QDate(2026, 1, 10)}, {"SBJ_NO", "110203"},
                                {"JRAMT", 0.004}, {"FOR_AMT", 1.0}, {"RATE", 30.0}});
        // Takes item 1 of the account, so the extracted lines must continue with 2 and 3.
        addMovement({QDate(2026, 1, 2), 0, 100, 30});

        QCOMPARE(ExtractForexLines(), 2);
        const ResultSet rs = Query(db, "ACFIO").where(Cond::gt("ITEM", 1)).orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.number(0, "I_AMT"), 1000.0);
        QCOMPARE(rs.number(0, "O_AMT"), 0.0);
        QCOMPARE(rs.number(0, "RATE"), 32.0);
        QCOMPARE(rs.number(0, "ITEM"), 2.0);
        QCOMPARE(rs.number(1, "O_AMT"), 500.0);
        QCOMPARE(rs.number(1, "I_AMT"), 0.0);
        QCOMPARE(rs.number(1, "ITEM"), 3.0);
        QVERIFY(rs.value(1, "ACCPOS").toBool());
        QCOMPARE(rs.text(1, "SBJ_1102").trimmed(), QStringLiteral("110203"));
        // Two lines just extracted plus the one flagged by hand. The 0.004 line stays unflagged.
        // These flags are why the second extraction finds nothing.
        QCOMPARE(Query(db, "ACJRM").where(Cond::eq("SBJ_NO", "110203") && Cond::eq("TO_FOR", true)).count().scalar().toInt(), 3);
        QCOMPARE(ExtractForexLines(), 0);
        port->answer(1);
        QCOMPARE(RunForexExtraction(), 0);
        QVERIFY(port->messages.last().first.contains(QStringLiteral("外币")));
    }

    void aRowWithVoucherLinesCannotBeDeleted()
    {
        const QString r1 = addMovement({QDate(2026, 1, 5), 0, 1000, 32});
        addLine(false, r1, "1144", 1000, 31);
        ForexRegisterEntryController c;
        c.Create();
        QCOMPARE(refusal([&] { c.Delete(); }), QStringLiteral("错误: 本笔已有凭证明细, 请先删除其凭证明细!"));
        QCOMPARE(Query(db, "ACFIO").count().scalar().toInt(), 1);
        // With the voucher lines of this register key gone, the same deletion goes through once
        // the question is answered with 1.
        DeleteRows(db, "ACFII", Cond::eq("R1_NO", r1));
        port->answer(1);
        QVERIFY(c.Delete());
        QCOMPARE(Query(db, "ACFIO").count().scalar().toInt(), 0);
        c.Destroy();
    }

    void aTypedRowIsNumberedAfterTheAccountsLastAndGetsItsKey()
    {
        addMovement({QDate(2026, 3, 5), 0, 10, 30});
        ForexRegisterEntryController c;
        c.Create();
        QVERIFY(c.New());
        Field f = c.Buffer().field("FOR_NO");
        f.setText("USD-01");
        // Dated before the stored row on purpose: the item number still becomes 2, as it follows
        // the account's last number and not the date.
        c.Buffer().field("FIO_DA").setText("2026/01/04");
        c.Buffer().setValue("I_AMT", 20.0);
        QVERIFY(c.Save());
        const ResultSet rs = Query(db, "ACFIO").where(Cond::eq("FIO_DA", QDate(2026, 1, 4))).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.number(0, "ITEM"), 2.0);
        // R1_NO was never typed; saving supplies the ten-character key by which voucher lines
        // refer to their row.
        QCOMPARE(rs.text(0, "R1_NO").trimmed().size(), 10);
        c.Destroy();
    }

    void aMissingDateIsRefused()
    {
        ForexRegisterEntryController c;
        c.Create();
        QVERIFY(c.New());
        c.Buffer().setValue("FOR_NO", "USD-01");
        QCOMPARE(refusal([&] { c.Save(); }), QStringLiteral("收支日期 必须输入!"));
        c.Destroy();
    }

    void theDetailReportOpensFromTheAccountOrTheLastMovementBefore_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("from the opening") << QDate(2026, 1, 1) << QDate(2026, 1, 31)
                                          << QStringList{"期初金额:||||||1000.00|30000.00",
                                                         "20260105|||1000.00|32.0000|32000.00|2000.00|62000.00",
                                                         "20260109|||500.00|33.5000|16750.00|2500.00|78750.00"};
        // The opening line repeats the balances after 9 January, the last movement before the
        // period. The payment of 3 February falls after the end date.
        QTest::newRow("after two movements") << QDate(2026, 2, 1) << QDate(2026, 2, 2)
                                             << QStringList{"期初金额:||||||2500.00|78750.00",
                                                            "20260201|700.00|22050.00||||1800.00|56700.00"};
        // Without a movement in the period even the opening line is left out.
        QTest::newRow("nothing in the period") << QDate(2026, 6, 1) << QDate(2026, 6, 30) << QStringList{};
    }
    void theDetailReportOpensFromTheAccountOrTheLastMovementBefore()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        for (const Movement& m : kMovements)
            addMovement(m, {{"REMARK", QStringLiteral("备注")}});
        TablePtr work = NewTable(QStringLiteral("_ACFIOR"), TempDatabase());
        // The moving-average update has not been run on these rows, so the report has to work out
        // the rates and base balances itself.
        BuildForexDetail(*work, "USD-01", from, to);
        QCOMPARE(workRows(*work), rows);
    }
};

QTEST_GUILESS_MAIN(TstForexRegister)
#include "tst_forexregister.moc"
