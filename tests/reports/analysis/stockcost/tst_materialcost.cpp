// The materials side of the stock-cost engine and the project unit costs on
// the small year of support_stockbooks.h, against figures worked out by hand.
#include "support_stockbooks.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/MaterialCost.h"

#include <QtTest>

using namespace qw;
using stockbooks::d;

// Runs the material cost engine and the project unit costs straight on the books, without windows.
// The month figures come first, then the period that adds them up, then the unit costs that price
// each month's usage from such a run. A unit cost run therefore needs a material run of the same
// period. Each test makes its own books and keeps them in a local variable to its end, because the
// engine finds its data through the session and not through a parameter.
class TestMaterialCost : public QObject {
    Q_OBJECT

private slots:
    void monthFiguresMatchTheHandFigures_data();
    void monthFiguresMatchTheHandFigures();
    void periodAddsUpTheMonths();
    void unitCostsPerProject();
    void unitCostsRefuseAnotherPeriodsRun();
    void sumOfMonthQuantities_data();
    void sumOfMonthQuantities();
    void labourCountsDebitLinesOfTheProjectOnly();
    void issuesAloneGiveTheUnitCost();
};

void TestMaterialCost::monthFiguresMatchTheHandFigures_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("material");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("useQty");
    QTest::addColumn<double>("useAmt");
    QTest::addColumn<double>("endQty");
    QTest::addColumn<double>("endAmt");
    // (1000 + 550 - 55 - 45) / (100 + 50 - 5) = 10; usage 2 x 10 made.
    QTest::newRow("Jan M1") << 1 << "M1" << 10.0 << 20.0 << 200.0 << 115.0 << 1140.0;
    // M2 ends January at zero quantity and zero amount, so no later price can be worked out from
    // its stock.
    QTest::newRow("Jan M2") << 1 << "M2" << 6.0 << 10.0 << 60.0 << 0.0 << 0.0;
    // 1140 / 115 = 9.913, rounded to 9.91; the price is worked out anew even though nothing moved.
    QTest::newRow("Feb M1 no movement") << 2 << "M1" << 9.91 << 0.0 << 0.0 << 115.0 << 1140.0;
    // 2140 / 215 = 9.95; usage 200 at 9.95; count +2 / 20, scrap 3 / 30.
    QTest::newRow("Mar M1") << 3 << "M1" << 9.95 << 200.0 << 1990.0 << 14.0 << 140.0;
    // With nothing in stock the price of 6 comes over from January, and the usage of 100 drives
    // the stock to -100 and -600.
    QTest::newRow("Mar M2 price carried") << 3 << "M2" << 6.0 << 100.0 << 600.0 << -100.0 << -600.0;
}

void TestMaterialCost::monthFiguresMatchTheHandFigures()
{
    QFETCH(int, month);
    QFETCH(QString, material);
    QFETCH(double, price);
    QFETCH(double, useQty);
    QFETCH(double, useAmt);
    QFETCH(double, endQty);
    QFETCH(double, endAmt);
    auto books = stockbooks::MakeMaterialBooks();
    // The end date is the first of the next month less one day, which gives the last day for
    // months of any length.
    const MaterialCostRun run = RunMaterialCost(d(month, 1), d(month, 1).addMonths(1).addDays(-1));
    const MaterialTotals* r = run.find(material);
    // find() gives null for a material without a row, so this has to come before the figures are
    // read.
    QVERIFY(r);
    QNEAR(r->nowPrice, price);
    QNEAR(r->useQty, useQty);
    // The price is rounded before it is multiplied: in March 200 x 9.95 = 1990, where the
    // unrounded 2140 / 215 would give about 1990.70.
    QNEAR(r->useAmt, useAmt);
    QNEAR(r->endQty, endQty);
    QNEAR(r->endAmt, endAmt);
}

void TestMaterialCost::periodAddsUpTheMonths()
{
    auto books = stockbooks::MakeMaterialBooks();
    // Both tables start without database or name; the computation opens them.
    Table result(nullptr, QString()), previous(nullptr, QString());
    const MaterialCostRun run = ComputeMaterialTotals(result, previous, d(1, 1), d(3, 31));
    const MaterialTotals* r = run.find(QStringLiteral("M1"));
    QVERIFY(r);
    QNEAR(r->begQty, 100);
    QNEAR(r->begAmt, 1000);
    QNEAR(r->inQty, 150);
    QNEAR(r->inAmt, 1550);
    // Allowances lower the cost through the returns amount, not the quantity.
    QNEAR(r->inrQty, 5);
    QNEAR(r->inrAmt, 100);
    QNEAR(r->corQty, 10);
    QNEAR(r->corAmt, 110);
    // January's 20 and March's 200. Amounts are added month by month at each month's price, 200 +
    // 1990, not priced once for the quarter.
    QNEAR(r->useQty, 220);
    QNEAR(r->useAmt, 2190);
    QNEAR(r->adjAmt, 20);
    QNEAR(r->badAmt, 30);
    // 100 + 150 - 5 - 10 - 220 + 2 - 3 = 14, and in amounts 1000 + 1550 - 100 - 110 - 2190 + 20 -
    // 30 = 140.
    QNEAR(r->endQty, 14);
    QNEAR(r->endAmt, 140);
    // The project J2 is no finished-product project: its 50 make no usage.
    QVERIFY(result.isOpen());
    QCOMPARE(result.tableName(), QStringLiteral("_MTxxx"));
    // Finding the key also moves the table to M1's row, which the next line reads.
    QVERIFY(result.findKey({QStringLiteral("M1")}));
    QNEAR(result.field(QStringLiteral("USE_QTY")).asFloat(), 220);
    QVERIFY(TempDatabase().get()->hasTable(QStringLiteral("_BMxxx2")));
}

void TestMaterialCost::unitCostsPerProject()
{
    auto books = stockbooks::MakeMaterialBooks();
    Table result(nullptr, QString()), previous(nullptr, QString()), uc(nullptr, QString());
    const MaterialCostRun run = ComputeMaterialTotals(result, previous, d(1, 1), d(3, 31));
    const UnitCostRun costs = ComputeUnitCosts(uc, run, QStringLiteral("J1"), QStringLiteral("J9"), d(1, 1), d(3, 31));
    // J2 lies within J1 to J9 as well, but gets no row because it makes no finished product.
    QCOMPARE(int(costs.rows.size()), 1);
    const UnitCostRow* j1 = costs.find(QStringLiteral("J1"));
    QVERIFY(j1);
    QCOMPARE(j1->prdNo, QStringLiteral("FG1"));
    // 10 made in January and 100 in March.
    QNEAR(j1->qty, 110);
    // January 20 M1 at 10 and 10 M2 at 6; March 200 M1 at 9.95 and 100 M2 at 6.
    QNEAR(j1->amt1, 2850);
    // Labour 300 less the red-ink 40; the credit and J2's line do not count.
    QNEAR(j1->amt2, 260);
    QNEAR(j1->amt3, 70);
    QVERIFY(uc.isOpen());
    QCOMPARE(uc.tableName(), QStringLiteral("_UC_TOT"));
    QCOMPARE(uc.field(QStringLiteral("PRJ_NO")).asString(), QStringLiteral("J1"));
    QNEAR(uc.field(QStringLiteral("AMT1")).asFloat(), 2850);
    // March alone takes March's prices.
    const MaterialCostRun march = RunMaterialCost(d(3, 1), d(3, 31));
    // March alone: 200 x 9.95 + 100 x 6 = 2590, which is the 2850 above less January's 260.
    QNEAR(RunUnitCosts(march, "J1", "J1", d(3, 1), d(3, 31)).find("J1")->amt1, 2590);
}

void TestMaterialCost::unitCostsRefuseAnotherPeriodsRun()
{
    auto books = stockbooks::MakeMaterialBooks();
    const MaterialCostRun run = RunMaterialCost(d(1, 1), d(2, 28));
    // The run ends on 28 February and the unit costs ask for 31 March; March's usage would have no
    // price, so the call throws instead of returning partial figures.
    QVERIFY_THROWS_EXCEPTION(EAppErr, RunUnitCosts(run, "J1", "J1", d(1, 1), d(3, 31)));
}

void TestMaterialCost::sumOfMonthQuantities_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("sum");
    QTest::newRow("one month") << 3 << 3 << 100.0;
    QTest::newRow("quarter") << 1 << 3 << 110.0;
    // A reversed range counts as empty and gives nought, not an error.
    QTest::newRow("to before from") << 3 << 1 << 0.0;
}

void TestMaterialCost::sumOfMonthQuantities()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, sum);
    auto books = stockbooks::MakeMaterialBooks();
    TablePtr projects = OpenTable(QStringLiteral("ACPRJ"));
    // The sum is taken from the record the table stands on, so the project has to be found first.
    QVERIFY(projects->findKey({QStringLiteral("J1")}));
    QNEAR(SumMonthQuantities(*projects, from, to), sum);
}

void TestMaterialCost::labourCountsDebitLinesOfTheProjectOnly()
{
    auto books = stockbooks::MakeMaterialBooks();
    QNEAR(ProjectAccountDebits("J1", "5501", 1, 12), 260);
    QNEAR(ProjectAccountDebits("J2", "5501", 3, 3), 100);
    // The project's labour lies after February, so a range that ends there finds nothing.
    QNEAR(ProjectAccountDebits("J1", "5501", 1, 2), 0);
    // An account on the credit side turns the total.
    Update(DataDatabase().get(), "ACSBJ").set("IS_DEBIT", false).where(Cond::eq("SBJ_NO", "5501")).exec();
    // The same lines as in the first check, with the sign reversed by the account's side alone.
    QNEAR(ProjectAccountDebits("J1", "5501", 1, 12), -260);
}

void TestMaterialCost::issuesAloneGiveTheUnitCost()
{
    auto books = stockbooks::MakeMaterialBooks();
    // The master price of 1 differs from the 5 expected, so a price taken from the master would
    // show.
    InsertRow(DataDatabase().get(), "ACMAT", {{"MAT_NO", "M3"}, {"INPRC", 1}});
    stockbooks::AddLine(d(4, 2), "130101", "M3", 4, -20);
    const MaterialCostRun run = RunMaterialCost(d(4, 1), d(4, 30));
    const MaterialTotals* r = run.find(QStringLiteral("M3"));
    QVERIFY(r);
    // There is no opening stock and no purchase to divide, so the price comes from the issue
    // itself: 20 / 4 = 5.
    QNEAR(r->nowPrice, 5);
    QNEAR(r->endQty, -4);
    QNEAR(r->endAmt, -20);
}

QTEST_GUILESS_MAIN(TestMaterialCost)
#include "tst_materialcost.moc"
