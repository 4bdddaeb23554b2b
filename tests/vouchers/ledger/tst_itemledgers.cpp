// Item ledgers: lines and openings of tracked items gathered by account and
// item, and the balances read from them.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"
#include "vouchers/ledger/ItemLedgers.h"

#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

// Lays out a stock line's text as item, quantity and price at widths 18, 10 and 12. Quantity and
// price travel as text, so a case can put in something that is not a number.
QString stockDsp(const QString& item, const QString& qty, const QString& price)
{
    return DbcsFit(item, 18) + DbcsFit(qty, 10) + DbcsFit(price, 12);
}

// One row of the item ledger copied out of the table, so that a check can look rows up by value
// without moving the table's cursor.
struct Row {
    QString account, key, jrn, name, flag, unit;
    double amount, qty, price, monNo;
    QDate date;
};

// Walks the table from first to eof and leaves it there, so a caller that needs a current row must
// position it again. The values in the braces are matched to Row by position: two strings swapped
// there would still compile and fill the wrong members.
QList<Row> rowsOf(Table& t)
{
    QList<Row> out;
    for (t.first(); !t.eof(); t.next())
        out << Row{t.field(itemrows::kSbjNo).asString(),  t.field(itemrows::kKeyRp).asString(),
                   t.field(itemrows::kJrnNo).asString(),  t.field(itemrows::kSbjAb).asString(),
                   t.field(itemrows::kId2Flag).asString(), t.field(itemrows::kUnit).asString(),
                   t.field(itemrows::kJramt).asFloat(),   t.field(itemrows::kMcount).asFloat(),
                   t.field(itemrows::kMprice).asFloat(),  t.field(itemrows::kMonNo).asFloat(),
                   t.field(itemrows::kJrnDa).asDate()};
    return out;
}

// Gives the first row with this account, key and amount, or nullptr. The amounts are compared
// exactly, which works for the whole numbers used here. The pointer goes into the caller's list,
// so it dies with that list or when the list is assigned anew.
const Row* find(const QList<Row>& rows, const QString& account, const QString& key, double amount)
{
    for (const Row& r : rows)
        if (r.account == account && r.key == key && r.amount == amount)
            return &r;
    return nullptr;
}

} // namespace

// All the tests read one posted year and share one work table. A test builds the ledger it needs
// into that table first, replacing what the test before it left there.
class TstItemLedgers : public LedgerCase {
    Q_OBJECT
    std::unique_ptr<Table> work;

private Q_SLOTS:
    // Runs once, before the tests. The amounts on an account and key are kept distinct, because
    // find() tells rows apart by them.
    void initTestCase()
    {
        openYear();
        makeChart(db);
        addAccount(db, "1301", "11", true);
        addAccount(db, "2201", "21", false);
        addAccount(db, "1299", "11", true);
        Update(db, "ACCPAR").set("SBJ_1200", "120101").set("SBJ4_1301", "1301").set("SBJ_1144", "114401")
            .set("SBJ_2143", "2101").exec();
        // The flag of a control account decides which master gives the names: 2 goes with IVCUS, 3
        // with IVVDR and 4 with CPBEMP. Kind 1 is put in as the case that must give no rows.
        for (const auto& [acc, flag] : QList<QPair<QString, QString>>{{"1144", "2"}, {"2101", "3"}, {"2201", "4"}, {"1299", "1"}})
            InsertRow(db, "ACC12", {{"SBJ_NO", acc}, {"ID2_FLAG", flag}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", "ABC"}, {"CUS_NAME", "甲公司"}});
        InsertRow(db, "IVVDR", {{"VDR_NO", "V001"}, {"VDR_AB", "XYZ"}, {"VDR_NAME", "乙厂"}});
        InsertRow(db, "CPBEMP", {{"EMP_NO", "E01"}, {"EMP_NAME", "王五"}});
        // The quantity is negative while the amount is positive. openingQuantitiesOnlyForKindNine
        // expects 10 from this -10, so the sign must not reach the ledger's quantity.
        InsertRow(db, "ACPRD", {{"PRD_NO", "P01"}, {"DESP1", "产品一"}, {"UNIT", "PCS"}, {"SBJ_NO", "1201"},
                                {"BEG_QTY", -10.0}, {"BEG_AMT", 1000.0}, {"INPRC", 100.0}});
        InsertRow(db, "ACMAT", {{"MAT_NO", "M01"}, {"DESP1", "材料一"}, {"UNIT", "KG"}, {"SBJ_NO", "1301"},
                                {"BEG_QTY", 3.0}, {"BEG_AMT", 30.0}, {"INPRC", 10.0}});
        // A control opening holds its key in the first 8 columns of DSP_NAME and free text after
        // it. The tests look for ABC as the key of this row, not for ABC with B123.
        InsertRow(db, "LYC12", {{"SBJ_NO", "1144"}, {"JRN_NO", "251231001"}, {"ITEM", 1.0},
                                {"DSP_NAME", DbcsFit("ABC", 8) + "B123"}, {"JRAMT", 500.0}});
        InsertRow(db, "LYC12", {{"SBJ_NO", "2201"}, {"JRN_NO", "251231002"}, {"ITEM", 1.0},
                                {"DSP_NAME", DbcsFit("王五", 8) + "借支"}, {"JRAMT", 80.0}});
        InsertRow(db, "LYC12", {{"SBJ_NO", "1299"}, {"JRN_NO", "251231003"}, {"ITEM", 1.0},
                                {"DSP_NAME", "AMOUNT"}, {"JRAMT", 1.0}});
        // An open bill on the same account and customer as the opening of 500. Its amount of 44
        // shows which source a ledger used: itemBalances counts the 500, partnerLedgers lists the
        // 44. The blanks around the text must be gone in the result.
        InsertRow(db, "ACREC", {{"SBJ_AB", "ABC"}, {"SBJ_NO", "1144"}, {"JRN_NO", "251130001"}, {"R16", " 旧帐 "},
                                {"JRAMT", 44.0}});
        post(QDate(2026, 3, 5), {{"1144", "A0", 300, false, 0, DbcsFit("ABC", 8) + "INV001"}, {"4101", "A0", -300}});
        post(QDate(2026, 3, 8), {{"1301", "A0", 50, false, 0, stockDsp("M01", "5", "10")}, {"2101", "A0", -50, false, 0, "XYZ"}});
        // This voucher and the next fall on 30 June and 1 July, so that a ledger up to 30 June has
        // a line on either side of its limit. ZZZ has no row in IVCUS.
        post(QDate(2026, 6, 30), {{"1201", "A0", -60, false, 0, stockDsp("P01", "-5", "12.5")},
                                  {"1144", "A0", 60, false, 0, "ZZZ"}});
        post(QDate(2026, 7, 1), {{"1144", "A0", 70, false, 0, "ABC"}, {"2101", "A0", -70, false, 0, "XYZ"}});
        // Two red-ink lines on one day: a credit of P01 whose price is not a number, and a debit
        // of an item without a master row.
        post(QDate(2026, 8, 1), {{"1201", "A0", -25, true, 0, stockDsp("P01", "5", "x")},
                                 {"1201", "A0", 25, true, 0, stockDsp("NOSUCH", "1", "1")}});
        // The table starts with neither a database nor a name; BuildItemLedger opens it on its
        // rows.
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        work.reset();
        closeYear();
    }

    // The kind asked for does not narrow the control accounts: vendors and employees come along
    // with the customers. What it keeps out is the stock rows.
    void controlItemsWithTheirNames()
    {
        port->progressOpened = port->progressClosed = 0;
        BuildItemLedger(*work, IlCustomers, "", Cond(), "", QDate(2026, 12, 31));
        QVERIFY(work->isOpen());
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->progressClosed, 1);
        QVERIFY(port->progressLines.contains("核算项目整理 1 笔资料"));
        const QList<Row> rows = rowsOf(*work);
        const Row* line = find(rows, "1144", "ABC", 300);
        QVERIFY(line);
        QCOMPARE(line->name, QString("甲公司"));
        QCOMPARE(line->flag, QString("2"));
        // A line of March carries 1 here and an opening carries 0, so the column parts lines from
        // openings and does not hold the month.
        QCOMPARE(line->monNo, 1.0);
        QCOMPARE(line->date, QDate(2026, 3, 5));
        const Row* opening = find(rows, "1144", "ABC", 500);
        QVERIFY(opening);
        // Openings are dated on the last day of the year before. A balance before 1 January
        // therefore includes them, as itemBalances relies on.
        QCOMPARE(opening->date, QDate(2025, 12, 31));
        QCOMPARE(opening->monNo, 0.0);
        QCOMPARE(find(rows, "1144", "ZZZ", 60)->name, QString("ZZZ"));   // unknown: its key
        QCOMPARE(find(rows, "2101", "XYZ", -70)->name, QString("乙厂"));  // every control kind is gathered
        QCOMPARE(find(rows, "2201", "王五", 80)->name, QString("王五"));
        QVERIFY(!find(rows, "1299", "AMOUNT", 1));   // kind 1 names no master
        QVERIFY(!find(rows, "1201", "P01", -60));    // no stock rows for customers
        // The rows are kept in a table of the temporary database. Equal counts show that the work
        // table hides none of them.
        QCOMPARE(Query(TempDatabase().get(), itemrows::kTable).count().scalar().toInt(), rows.size());
    }

    // Stock lines are split back into item, quantity and price. The quantity is kept without its
    // sign: the text says -5 and the row holds 5, the direction being left to the amount and the
    // red-ink mark.
    void stockItemsWithQuantityAndPrice()
    {
        BuildItemLedger(*work, IlProducts, "", Cond(), "", QDate(2026, 12, 31));
        const QList<Row> rows = rowsOf(*work);
        const Row* line = find(rows, "1201", "P01", -60);
        QVERIFY(line);
        QCOMPARE(line->qty, 5.0);
        QCOMPARE(line->price, 12.5);
        QCOMPARE(line->name, QString("产品一"));
        QCOMPARE(line->flag, QString("6"));
        QCOMPARE(line->unit, QString("PCS"));
        QCOMPARE(find(rows, "1201", "P01", -25)->price, 0.0);   // not a number
        // An item without a master row still gets flag 6, so the flag cannot come from the master.
        // The name falls back to the key and the unit stays empty.
        const Row* unknown = find(rows, "1201", "NOSUCH", 25);
        QCOMPARE(unknown->name, QString("NOSUCH"));
        QCOMPARE(unknown->flag, QString("6"));
        QVERIFY(unknown->unit.isEmpty());
        QVERIFY(!find(rows, "1301", "M01", 50));   // material accounts are not product accounts
        QVERIFY(!find(rows, "1144", "ABC", 300));
        // Openings of products and materials both, without quantities.
        const Row* op = find(rows, "1201", "P01", 0);
        // The masters hold 1000 and 30 as opening amounts, yet both rows are found under an amount
        // of 0. The same openings carry their amounts under IlAllStockWithQty.
        QVERIFY(op);
        QCOMPARE(op->qty, 0.0);
        QCOMPARE(op->jrn.size(), 9);
        QCOMPARE(op->date, QDate(2025, 12, 31));
        QVERIFY(find(rows, "1301", "M01", 0));
    }

    void openingQuantitiesOnlyForKindNine()
    {
        BuildItemLedger(*work, IlAllStockWithQty, "", Cond(), "", QDate(2026, 12, 31));
        const QList<Row> rows = rowsOf(*work);
        const Row* p = find(rows, "1201", "P01", 1000);
        QVERIFY(p);
        QCOMPARE(p->qty, 10.0);
        QCOMPARE(p->price, 100.0);
        QCOMPARE(p->unit, QString("PCS"));
        QCOMPARE(find(rows, "1301", "M01", 30)->qty, 3.0);
        QVERIFY(find(rows, "1301", "M01", 50));   // material lines too
    }

    // The key limits stand on either side of the condition in the call, and an empty one sets no
    // limit. From B to Z, ABC falls out while P01 and XYZ stay.
    void dateKeyRangeAndFilter()
    {
        BuildItemLedger(*work, IlAllItems, "", Cond(), "", QDate(2026, 6, 30));
        QList<Row> rows = rowsOf(*work);
        QVERIFY(find(rows, "1201", "P01", -60));    // 30 June is in
        QVERIFY(!find(rows, "1144", "ABC", 70));    // 1 July is not
        BuildItemLedger(*work, IlAllItems, "B", Cond(), "Z", QDate(2026, 12, 31));
        rows = rowsOf(*work);
        QVERIFY(!find(rows, "1144", "ABC", 300));
        QVERIFY(find(rows, "2101", "XYZ", -70));
        QVERIFY(find(rows, "1201", "P01", -60));
        BuildItemLedger(*work, IlAllItems, "", Cond::between("SBJ_NO", "1144", "1144"), "", QDate(2026, 12, 31));
        rows = rowsOf(*work);
        // Without this check an empty ledger would pass, since the loop below would compare
        // nothing.
        QVERIFY(!rows.isEmpty());
        for (const Row& r : rows)
            QCOMPARE(r.account, QString("1144"));
        // A kind without a ledger of its own is no error. It must also clear the rows of the build
        // before it, as the table is the same.
        BuildItemLedger(*work, 7, "", Cond(), "", QDate(2026, 12, 31));
        QCOMPARE(rowsOf(*work).size(), 0);
    }

    void itemBalances()
    {
        BuildItemLedger(*work, IlAllItems, "", Cond(), "", QDate(2026, 12, 31));
        double foreign = -1;
        // The date itself is not counted. Before 1 July the balance is 500 + 300 = 800; the line
        // of 70 on that day comes in from 2 July, giving 870.
        QCOMPARE(ItemBalanceBefore(*work, "1144", "ABC", QDate(2026, 1, 1), foreign), 500.0);
        QCOMPARE(ItemBalanceBefore(*work, "1144", "ABC", QDate(2026, 7, 1), foreign), 800.0);
        QCOMPARE(ItemBalanceBefore(*work, "1144", "ABC", QDate(2026, 7, 2), foreign), 870.0);
        // Side 1 adds debits and side 2 credits, the latter as positive amounts. The opening is
        // left out: 300 + 70 = 370 for the debits of ABC, and 50 + 70 = 120 for the credits of
        // XYZ.
        QCOMPARE(ItemYearAmount(*work, "1144", "ABC", 1, QDate(2026, 12, 31), foreign), 370.0);
        QCOMPARE(ItemYearAmount(*work, "2101", "XYZ", 2, QDate(2026, 12, 31), foreign), 120.0);
        QCOMPARE(ItemYearAmount(*work, "2101", "XYZ", 1, QDate(2026, 12, 31), foreign), 0.0);
        // All items of an account: on the date order.
        work->setIndexName(itemrows::kDateIndex);
        double qty = -1;
        // An empty key takes all items of the account. The credit of 60 and the red-ink credit of
        // 25 give 35; the call below ends on 1 August and leaves out that day's line, giving 60.
        QCOMPARE(ItemYearQty(*work, "1201", "", 2, QDate(2026, 12, 31), qty), 60.0 - 25);
        QCOMPARE(qty, 5.0 - 5);   // a red-ink credit of 5 counts -5
        QCOMPARE(ItemYearQty(*work, "1201", "", 2, QDate(2026, 8, 1), qty), 60.0);
        QCOMPARE(qty, 5.0);
        // As a balance, a red-ink credit adds and a red-ink debit takes away. The lines of August
        // cancel in amount, +25 and -25, but not in quantity: -5 + 5 - 1 = -1.
        QCOMPARE(ItemQtyBefore(*work, "1201", "", QDate(2026, 12, 31), qty), -60.0 + 25 - 25);
        QCOMPARE(qty, -5.0 + 5 - 1);   // the red-ink debit of 1 counts -1
        // Back to the default order, since the last reading names an item again instead of taking
        // the whole account.
        work->setIndexName(QString());
        BuildItemLedger(*work, IlAllStockWithQty, "", Cond(), "", QDate(2026, 12, 31));
        QCOMPARE(ItemQtyBefore(*work, "1201", "P01", QDate(2026, 12, 31), qty), 1000.0 - 60 + 25);
        QCOMPARE(qty, 10.0 - 5 + 5);
    }

    // The last argument picks the partner kind by the same numbers as ID2_FLAG: 2 for customers, 4
    // for employees. The lists keep the table's order, so the comparison checks the sorting by
    // date too.
    void partnerLedgers()
    {
        BuildProjectItemLedger(*work, "", "", Cond(), QDate(2026, 12, 31), 2);
        QMap<QString, QStringList> byAbbr;
        for (work->first(); !work->eof(); work->next())
            byAbbr[work->field("SBJ_AB").asString()] << QString("%1|%2|%3|%4")
                                                           .arg(work->field("PRJ_NO").asString(), work->field("DSP_NAME").asString(),
                                                                work->field("JRN_DA").asDate().toString(Qt::ISODate))
                                                           .arg(work->field("JRAMT").asFloat());
        // The receivable account's opening comes from the open bills, not from its control openings.
        QCOMPARE(byAbbr.value("ABC"), QStringList({"C001|旧帐|2025-12-31|44", "C001|INV001|2026-03-05|300",
                                                    "C001||2026-07-01|70"}));
        // Here an unknown partner keeps an empty number, where the item ledger would repeat the
        // key as its name. A line text that is just the key leaves an empty description.
        QCOMPARE(byAbbr.value("ZZZ"), QStringList({"||2026-06-30|60"}));
        BuildProjectItemLedger(*work, "", "", Cond(), QDate(2026, 12, 31), 4);
        work->first();
        // The one row is the opening of 80 from LYC12. Employees have no open bills here, so their
        // control opening is used, with the text behind its 8 key columns as description.
        QCOMPARE(work->recordCount(), 1);
        QCOMPARE(work->field("SBJ_AB").asString(), QString("王五"));
        QCOMPARE(work->field("PRJ_NO").asString(), QString("E01"));
        QCOMPARE(work->field("DSP_NAME").asString(), QString("借支"));
    }
};

// Qt Test runs the slots in the order they are declared, under an application object without a
// GUI.
QTEST_GUILESS_MAIN(TstItemLedgers)
#include "tst_itemledgers.moc"
