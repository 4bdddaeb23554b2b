// The goods side of the stock-cost engine on the small year of
// support_stockbooks.h, against figures worked out by hand.
#include "support_stockbooks.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/GoodsCost.h"

#include <QtTest>

using namespace qw;
using stockbooks::d;

// Runs the stock-cost engine on freshly made books and compares the totals of single products with
// figures worked out by hand. The engine is given dates and no database, so the books must be made
// before the run and are held to the end of the test. Some tests read the rows of a run by
// product, where a product without a row gives null. Others have the totals written into a table
// and look at that table, at the month tables left in the temporary database and at the unit cost
// taken from the result.
class TestGoodsCost : public QObject {
    Q_OBJECT

private slots:
    void monthByMonthFiguresMatchTheHandFigures_data();
    void monthByMonthFiguresMatchTheHandFigures();
    void periodsPutTogetherFromTheMonthTables_data();
    void periodsPutTogetherFromTheMonthTables();
    void assembledSaleGoesToItsMembersAndVanishes();
    void assembledRemainderGoesToTheLastMember();
    void tradeLinesMoveQuantitiesBySide();
    void ignoredLinesChangeNothing();
    void directStockModeTakesInventoryDebitsAsPurchases();
    void monthTablesSurviveAndResultTableIsOpen();
    void fromMonthAfterToMonthIsRefused();
    void unitCostOfAProduct();
    void withoutRoleAccountsOnlyOpeningsRemain();
};

// Each single month, to be compared with the hand figures.
void TestGoodsCost::monthByMonthFiguresMatchTheHandFigures_data()
{
    // Qt checks each value of a row against the type of its column, so amounts are written 13.0
    // and not 13. QFETCH later finds a column by its name.
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("begAmt");
    QTest::addColumn<double>("endQty");
    QTest::addColumn<double>("endAmt");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("cost");
    // Opening 10 at 100.00, bought 20 at 240.00, returned 2 at 24.00: 316.00 over 28 gives
    // 11.2857. The 15 sold cost 169.29 and 13 stay at 146.71. The cost comes from the unrounded
    // average, as 15 times 11.29 would be 169.35.
    QTest::newRow("Jan P1 bought, returned, sold") << 1 << "P1" << 100.0 << 13.0 << 146.71 << 11.29 << 169.29;
    QTest::newRow("Jan P2 red-ink purchase") << 1 << "P2" << 0.0 << 5.0 << 150.0 << 30.0 << 0.0;
    // A and B are sold only as members of K: 3 K take 6 A at 10 and 3 B at 30, which gives the
    // costs 60 and 90 here and on the next row.
    QTest::newRow("Jan member A") << 1 << "A" << 0.0 << 4.0 << 40.0 << 10.0 << 60.0;
    QTest::newRow("Jan member B") << 1 << "B" << 0.0 << 2.0 << 60.0 << 30.0 << 90.0;
    QTest::newRow("Jan P3 opening only") << 1 << "P3" << 60.0 << 5.0 << 60.0 << 12.0 << 0.0;
    // An allowance in a month without movement becomes a negative cost.
    QTest::newRow("Feb P1 allowance alone") << 2 << "P1" << 146.71 << 13.0 << 146.71 << 11.29 << -13.0;
    // Count and scrap move the closing but not the cost of sales.
    QTest::newRow("Feb P2 count and scrap") << 2 << "P2" << 150.0 << 4.0 << 120.0 << 30.0 << 0.0;
    // 146.71 carried over plus 84.00 bought is 230.71 for 20 pieces, 11.5355 each. Sold 10 less 1
    // returned is 9, costing 103.82, and 11 stay at 126.89.
    QTest::newRow("Mar P1") << 3 << "P1" << 146.71 << 11.0 << 126.89 << 11.54 << 103.82;
    // 4 pieces at 30, 3 sold and 1 of them reversed: 2 leave at a cost of 60 and 2 stay.
    QTest::newRow("Mar P2 sale and reversal") << 3 << "P2" << 120.0 << 2.0 << 60.0 << 30.0 << 60.0;
    // The 2 requisitioned take 24.00 out of the closing, but the cost of sales stays 0 because
    // nothing was sold.
    QTest::newRow("Mar P3 requisition") << 3 << "P3" << 60.0 << 3.0 << 36.0 << 12.0 << 0.0;
    QTest::newRow("Mar A carried") << 3 << "A" << 40.0 << 4.0 << 40.0 << 10.0 << 0.0;
}

void TestGoodsCost::monthByMonthFiguresMatchTheHandFigures()
{
    QFETCH(int, month);
    QFETCH(QString, product);
    QFETCH(double, begAmt);
    QFETCH(double, endQty);
    QFETCH(double, endAmt);
    QFETCH(double, price);
    QFETCH(double, cost);
    auto books = stockbooks::MakeGoodsBooks();
    // The last day of the month is the day before the first of the next one, so February needs no
    // case of its own.
    const GoodsCostRun run = RunGoodsCost(d(month, 1), d(month, 1).addMonths(1).addDays(-1));
    const GoodsTotals* r = run.find(product);
    QVERIFY(r);
    QNEAR(r->begAmt, begAmt);
    QNEAR(r->endQty, endQty);
    QNEAR(r->endAmt, endAmt);
    QNEAR(r->nowPrice, price);
    QNEAR(r->ouCst, cost);
}

// Periods of several months: the opening of the first, the movements added
// up, the closing of the last; a from date inside a month counts from its first.
void TestGoodsCost::periodsPutTogetherFromTheMonthTables_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("begQty");
    QTest::addColumn<double>("begAmt");
    QTest::addColumn<double>("inAmt");
    QTest::addColumn<double>("indAmt");
    QTest::addColumn<double>("ouQty");
    QTest::addColumn<double>("cost");
    QTest::addColumn<double>("endAmt");
    // Purchases are 240 + 84 and pieces sold 15 + 10. The cost adds the three months: 169.29 -
    // 13.00 + 103.82 = 260.11.
    QTest::newRow("Jan-Mar") << d(1, 1) << d(3, 31) << 10.0 << 100.0 << 324.0 << 13.0 << 25.0 << 260.11 << 126.89;
    // The opening is January's closing, so January has to be worked out although it lies before
    // the period. The cost is -13.00 + 103.82 = 90.82.
    QTest::newRow("Feb-Mar from the snapshots") << d(2, 1) << d(3, 31) << 13.0 << 146.71 << 84.0 << 13.0 << 10.0
                                                << 90.82 << 126.89;
    // The opening is that of 1 March and the 10 sold are the whole month's, so these are the March
    // figures of the table above. February's allowance of 13 is outside and indAmt is 0.
    QTest::newRow("mid-March from date") << d(3, 15) << d(3, 31) << 13.0 << 146.71 << 84.0 << 0.0 << 10.0 << 103.82
                                         << 126.89;
    // Lines up to and including the to date: only the purchase of 03-05.
    QTest::newRow("to 03-10") << d(1, 1) << d(3, 10) << 10.0 << 100.0 << 324.0 << 13.0 << 15.0 << 156.29 << 230.71;
}

void TestGoodsCost::periodsPutTogetherFromTheMonthTables()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, begQty);
    QFETCH(double, begAmt);
    QFETCH(double, inAmt);
    QFETCH(double, indAmt);
    QFETCH(double, ouQty);
    QFETCH(double, cost);
    QFETCH(double, endAmt);
    auto books = stockbooks::MakeGoodsBooks();
    const GoodsTotals* r = nullptr;
    const GoodsCostRun run = RunGoodsCost(from, to);
    r = run.find(QStringLiteral("P1"));
    QVERIFY(r);
    QNEAR(r->begQty, begQty);
    QNEAR(r->begAmt, begAmt);
    QNEAR(r->inAmt, inAmt);
    QNEAR(r->indAmt, indAmt);
    QNEAR(r->ouQty, ouQty);
    QNEAR(r->ouCst, cost);
    QNEAR(r->endAmt, endAmt);
    // Opening plus purchases less returns, allowances and closing is the cost.
    QNEAR(r->begAmt + r->inAmt - r->inrAmt - r->indAmt - r->corAmt - r->endAmt, r->ouCst);
}

// K has no row of its own after the run. Its sale of 100 is shared by the value of the members, 6
// A at 10 against 3 B at 30, so 60 to 90 gives A 40 and B 60.
void TestGoodsCost::assembledSaleGoesToItsMembersAndVanishes()
{
    auto books = stockbooks::MakeGoodsBooks();
    const GoodsCostRun run = RunGoodsCost(d(1, 1), d(1, 31));
    QVERIFY(!run.find(QStringLiteral("K")));
    const GoodsTotals* a = run.find(QStringLiteral("A"));
    const GoodsTotals* b = run.find(QStringLiteral("B"));
    QVERIFY(a && b);
    QNEAR(a->ouQty, 6);
    QNEAR(a->ouAmt, 40);
    QNEAR(b->ouQty, 3);
    QNEAR(b->ouAmt, 60);
}

void TestGoodsCost::assembledRemainderGoesToTheLastMember()
{
    auto books = stockbooks::MakeGoodsBooks();
    // Three equal thirds of 100: 33.33 twice and 33.34 on the last member.
    const auto db = DataDatabase().get();
    InsertRow(db, "ACPRD", {{"PRD_NO", "T"}, {"IS_ASM", true}});
    for (const char* m : {"A", "B", "P2"})
        InsertRow(db, "APRDM", {{"PRD_NO", "T"}, {"ASM_PRD", m}, {"ASM_QTY", 1}, {"INPRC", 10}, {"ASM_AMT", 10}});
    // A sale is a credit on the sales account, so its amount is entered as negative. The month
    // must hold no other sale of the three members, or their amounts would not be the bare thirds.
    stockbooks::AddLine(d(4, 1), "4101", "T", 1, -100);
    const GoodsCostRun run = RunGoodsCost(d(4, 1), d(4, 30));
    // 100 / 3 rounds to 33.33, and three of those make 99.99. The last member takes what is left,
    // 100 - 66.66 = 33.34, so the shares add up to the sale again.
    QNEAR(run.find(QStringLiteral("A"))->ouAmt, 33.33);
    QNEAR(run.find(QStringLiteral("B"))->ouAmt, 33.33);
    QNEAR(run.find(QStringLiteral("P2"))->ouAmt, 33.34);
}

void TestGoodsCost::tradeLinesMoveQuantitiesBySide()
{
    auto books = stockbooks::MakeGoodsBooks();
    const GoodsCostRun run = RunGoodsCost(d(1, 1), d(3, 31));
    const GoodsTotals* p2 = run.find(QStringLiteral("P2"));
    QVERIFY(p2);
    // 10 bought, 5 taken back in red ink.
    QNEAR(p2->inQty, 5);
    QNEAR(p2->inAmt, 150);
    // 3 sold, 1 reversed on the debit side.
    QNEAR(p2->ouQty, 2);
    // 3 sold for 120 less the reversed piece at 40.
    QNEAR(p2->ouAmt, 80);
    QNEAR(p2->adjQty, 1);
    QNEAR(p2->adjAmt, 30);
    QNEAR(p2->badQty, 2);
    QNEAR(p2->badAmt, 60);
    const GoodsTotals* p1 = run.find(QStringLiteral("P1"));
    // Returns to the supplier and from customers have their own fields and are not netted into
    // inQty and ouQty. That is why P1 shows 25 sold for this period, not 24.
    QNEAR(p1->inrQty, 2);
    QNEAR(p1->inrAmt, 24);
    QNEAR(p1->ourQty, 1);
    QNEAR(p1->ourAmt, 15);
    const GoodsTotals* p3 = run.find(QStringLiteral("P3"));
    QNEAR(p3->corQty, 2);
    QNEAR(p3->corAmt, 24);
}

void TestGoodsCost::ignoredLinesChangeNothing()
{
    auto books = stockbooks::MakeGoodsBooks();
    const GoodsCostRun run = RunGoodsCost(d(3, 1), d(3, 31));
    // The closing line and the inventory line of a product the master lacks.
    QVERIFY(!run.find(QStringLiteral("ZZ")));
    // A row for this product may exist, but the closing line must not have entered it as a
    // purchase.
    const GoodsTotals* yc = run.find(QStringLiteral("YEAR-CLOSED"));
    QVERIFY(!yc || (yc->inAmt == 0 && yc->inQty == 0));
    QNEAR(run.find(QStringLiteral("P1"))->inAmt, 84);
}

void TestGoodsCost::directStockModeTakesInventoryDebitsAsPurchases()
{
    // These books have no opening stock for P1: 9 come in at 10 each, 4 leave at a cost of 40 and
    // 5 stay at 50.
    auto books = stockbooks::MakeDirectBooks();
    const GoodsCostRun run = RunGoodsCost(d(1, 1), d(1, 31));
    const GoodsTotals* r = run.find(QStringLiteral("P1"));
    QVERIFY(r);
    QNEAR(r->inQty, 9);
    QNEAR(r->inAmt, 90);
    QNEAR(r->ouQty, 4);
    QNEAR(r->ouAmt, 80);
    QNEAR(r->ouCst, 40);
    QNEAR(r->endQty, 5);
    QNEAR(r->endAmt, 50);
    QNEAR(r->nowPrice, 10);
}

void TestGoodsCost::monthTablesSurviveAndResultTableIsOpen()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table result(nullptr, QString()), previous(nullptr, QString());
    ComputeGoodsTotals(result, previous, d(2, 1), d(3, 31));
    QVERIFY(result.isOpen());
    QVERIFY(!previous.isOpen());
    QCOMPARE(result.tableName(), QStringLiteral("_ITxxx"));
    // The call leaves the table on its first row by product number. This has to be read before
    // findKey moves the cursor.
    QCOMPARE(result.field(QStringLiteral("PRD_NO")).asString(), QStringLiteral("A"));
    QVERIFY(result.findKey({QStringLiteral("P1")}));
    QNEAR(result.field(QStringLiteral("OU_CST")).asFloat(), 90.82);
    // The month tables outlive the call in the temporary database, where they can be queried by
    // name.
    const auto temp = TempDatabase().get();
    for (const char* t : {"_BIxxx", "_BIxxx1", "_BIxxx2"})
        QVERIFY2(temp->hasTable(QString::fromLatin1(t)), t);
    // The January snapshot holds January alone.
    const QVariant jan = Query(temp, "_BIxxx1").select({"OU_CST"}).where(Cond::eq("PRD_NO", "P1")).scalar();
    QNEAR(jan.toDouble(), 169.29);
    const QVariant last = Query(temp, "_BIxxx").select({"END_AMT"}).where(Cond::eq("PRD_NO", "P1")).scalar();
    // P1 closes January and February alike at 146.71, as the February allowance moves no stock.
    QNEAR(last.toDouble(), 146.71);
    // A second call with the same objects starts afresh.
    ComputeGoodsTotals(result, previous, d(1, 1), d(1, 31));
    QVERIFY(result.findKey({QStringLiteral("P1")}));
    QNEAR(result.field(QStringLiteral("OU_CST")).asFloat(), 169.29);
}

void TestGoodsCost::fromMonthAfterToMonthIsRefused()
{
    auto books = stockbooks::MakeGoodsBooks();
    QVERIFY_THROWS_EXCEPTION(EAppErr, RunGoodsCost(d(3, 1), d(2, 28)));
    // Each progress display opened must be closed again, even when the run ends in an exception.
    QCOMPARE(books->port->progressOpened, books->port->progressClosed);
}

void TestGoodsCost::unitCostOfAProduct()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table result(nullptr, QString()), previous(nullptr, QString());
    ComputeGoodsTotals(result, previous, d(1, 1), d(1, 31));
    TablePtr products = OpenTable(QStringLiteral("ACPRD"));
    // The product master is placed on the product before each call, since the fallback is the unit
    // price of the master row.
    QVERIFY(products->findKey({QStringLiteral("P1")}));
    // (100 + 240 - 24) / (10 + 20 - 2)
    QNEAR(GoodsUnitCost(result, products.get(), QStringLiteral("P1")), 316.0 / 28);
    // No row: the master's unit price.
    QVERIFY(products->findKey({QStringLiteral("K")}));
    // K was split into its members, so the result has no row for it. Its master price of 50 equals
    // its members' value, 2 A at 10 and 1 B at 30.
    QNEAR(GoodsUnitCost(result, products.get(), QStringLiteral("K")), 50);
}

void TestGoodsCost::withoutRoleAccountsOnlyOpeningsRemain()
{
    auto books = stockbooks::MakeGoodsBooks();
    // With the role accounts blank no voucher line counts as a purchase, sale or other movement,
    // whatever the books hold.
    Update(DataDatabase().get(), "ACCPAR")
        .set("SBJ4_4101", "").set("SBJ4_4102", "").set("SBJ4_4104", "").set("SBJ4_5201", "").set("SBJ4_5203", "")
        .set("SBJ4_5204", "").set("SBJ_1200", "").set("SBJ_1299", "").set("SBJ_1288", "")
        .exec();
    const GoodsCostRun run = RunGoodsCost(d(1, 1), d(6, 30));
    // Only P1 and P3 have opening stock, 10 at 100 and 5 at 60. Both are carried unchanged through
    // six months, and products without an opening get no row.
    QCOMPARE(int(run.rows.size()), 2);
    QNEAR(run.find(QStringLiteral("P1"))->endAmt, 100);
    QNEAR(run.find(QStringLiteral("P3"))->endQty, 5);
}

// No window is opened here, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestGoodsCost)
#include "tst_goodscost.moc"
