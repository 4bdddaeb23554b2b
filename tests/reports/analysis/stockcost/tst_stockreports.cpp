// The stock card, the stock analysis with its staged cost voucher and the
// comparison with the outside trade system, on the small year of
// support_stockbooks.h: they agree with the engine and the hand figures.
#include "support_stockbooks.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "reports/analysis/stockcost/StockAnalysis.h"
#include "reports/analysis/stockcost/StockCard.h"
#include "reports/analysis/stockcost/StockComparison.h"
#include "support/OuterTradeTables.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtTest>

using namespace qw;
using stockbooks::d;

namespace {

// A plain copy of one card row, so that tests can address rows by index after the table's cursor
// has moved on.
struct CardRow {
    // The underscore is needed because asm is a keyword in C++.
    QString date, desp, asm_, flag;
    double in = 0, out = 0, bal = 0, amt = 0;
};

// Rows come in the table's current order, which the tests rely on for their indexes. The cursor is
// left at the end, so a caller that reads fields afterwards has to position the table again.
std::vector<CardRow> cardRows(Table& t)
{
    std::vector<CardRow> out;
    for (t.first(); !t.eof(); t.next())
        out.push_back({t.field("TRX_DA").asString(), t.field("DESP").asString(), t.field("IS_ASM").asString(),
                       t.field("FLAG").asString(), t.field("D_QTY").asFloat(), t.field("C_QTY").asFloat(),
                       t.field("BAL_QTY").asFloat(), t.field("AMT").asFloat()});
    return out;
}

// The closing quantity the card gives each product.
QHash<QString, double> cardClosings(Table& t)
{
    // The closing row carries its product number in DESP with padding around it, hence the
    // trimming; without it the lookups by plain number would miss.
    QHash<QString, double> out;
    for (t.first(); !t.eof(); t.next())
        if (t.field("FLAG").asString() == QLatin1String("TOT"))
            out.insert(t.field("DESP").asString().trimmed(), t.field("BAL_QTY").asFloat());
    return out;
}

// Every cell of the analysis, a row a line.
QStringList analysisRows(Table& work)
{
    // Cells are compared as text, so two lists are equal only when the row order and the content
    // of all cells agree.
    QStringList out;
    for (work.first(); !work.eof(); work.next()) {
        QStringList cells;
        for (int i = 0; i < work.fieldCount(); ++i)
            cells << work.field(i).asString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Counts voucher headers. The lines are kept in TACJRM and have to be checked separately.
int stagedVouchers() { return Query(DataDatabase().get(), "TACJRN").count().exec().value(0, 0).toInt(); }

// Sum of the staged lines' effects of a voucher, debit positive.
double stagedBalance(const QString& no)
{
    double s = 0;
    const ResultSet rs = Query(DataDatabase().get(), "TACJRM").where(Cond::eq("JRN_NO", no)).exec();
    // A line with FORCE_DC set counts with its sign turned, so a balanced voucher comes to nought.
    for (int i = 0; i < rs.size(); ++i)
        s += rs.value(i, "FORCE_DC").toBool() ? -rs.number(i, "JRAMT") : rs.number(i, "JRAMT");
    return s;
}

// Q01 .. Q51, each bought 1 for 10 and sold 1 for 20 in February (direct stock mode).
void fiftyOneProducts()
{
    const auto db = DataDatabase().get();
    for (int i = 1; i <= 51; ++i) {
        // Padded to two digits, 1 becomes Q01, so that the order as text is also the order by
        // number. The split into two vouchers is checked by that order.
        const QString p = QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
        InsertRow(db, "ACPRD", {{"PRD_NO", p}, {"INPRC", 10}});
        stockbooks::AddLine(d(2, 1), "120101", p, 1, 10);
        stockbooks::AddLine(d(2, 2), "4101", p, 1, -20);
    }
}

} // namespace

// Builds the reports from fresh books in each test and reads their work tables back through the
// helpers above. The stock card and the analysis are held against hand figures, and the card also
// against the goods cost engine. The transfer tests first build an analysis and then hand the same
// builder to TransferStockCostVoucher, which asks its questions through the port, so the answers
// are queued beforehand. The comparison tests write an outside year folder and point the global
// InventorySystemDir at it, which they empty again at the end.
class TestStockReports : public QObject {
    Q_OBJECT

private slots:
    void cardOfOneProductRunsItsQuantity();
    void cardFromALaterDateFoldsEarlierLinesIntoTheOpening();
    void cardOfAMemberShowsTheAssembledSale();
    void cardOfAssembledOnlyListsThemUnexpanded();
    void cardWithoutLinesShowsOpeningsOnly();
    void cardClosingsAgreeWithTheEngine();
    void analysisRowsAndTotals();
    void analysisSplitsManufacturedGoods();
    void linesWithoutAProductAreNoMovements_data();
    void linesWithoutAProductAreNoMovements();
    void balanceListLeavesOutZeroQuantities();
    void summaryTransferWritesOneBalancedVoucher();
    void perProductTransferSplitsAtFiftyLines();
    void transferIntoAClosedPeriodWritesNothing();
    void failedTransferLeavesNoHalfVoucher();
    void secondTransferOfAPeriodAsksFirst();
    void documentCountingRule_data();
    void documentCountingRule();
    void comparisonWithTheOutsideFolder_data();
    void comparisonWithTheOutsideFolder();
    void comparisonWithoutLinkFileSaysSo();
    void comparisonNamesWhatTheOutsideFolderLacks_data();
    void comparisonNamesWhatTheOutsideFolderLacks();
};

void TestStockReports::cardOfOneProductRunsItsQuantity()
{
    auto books = stockbooks::MakeGoodsBooks();
    // Both tables start closed and without a name. The builder fills them, and the tests read the
    // finished card from the second one.
    Table collect(nullptr, {}), work(nullptr, {});
    StockCardBuilder(collect, work).build({d(1, 1), d(3, 31), QStringLiteral("P1"), false});
    const auto rows = cardRows(work);
    // The opening, seven lines and the closing.
    QCOMPARE(int(rows.size()), 9);
    QCOMPARE(rows.front().date, QStringLiteral("【期初结余】"));
    QNEAR(rows.front().bal, 10);
    QNEAR(rows.front().amt, 100);
    // From the opening 10: +20, -2, -15, an allowance that moves nothing, +7, -10, +1. The loop
    // adds one to the index to skip the opening row.
    const double balances[] = {30, 28, 13, 13, 20, 10, 11};
    for (int i = 0; i < 7; ++i)
        QNEAR(rows[size_t(i + 1)].bal, balances[i]);
    QNEAR(rows[1].in, 20);     // purchase
    QNEAR(rows[2].out, 2);     // purchase return
    QNEAR(rows[3].out, 15);    // sale
    QNEAR(rows[4].amt, 13);    // allowance: amount only
    QCOMPARE(rows[1].desp, QStringLiteral("进货"));
    QCOMPARE(rows.back().date, QStringLiteral("【期末结余】"));
    QCOMPARE(rows.back().flag, QStringLiteral("TOT"));
    QNEAR(rows.back().bal, 11);
}

void TestStockReports::cardFromALaterDateFoldsEarlierLinesIntoTheOpening()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table collect(nullptr, {}), work(nullptr, {});
    StockCardBuilder(collect, work).build({d(3, 1), d(3, 31), QStringLiteral("P1"), false});
    const auto rows = cardRows(work);
    // Three lines are left in the period, between the opening and the closing. The first four
    // lines of the full card are now inside the opening of 13, and the closing is still 11.
    QCOMPARE(int(rows.size()), 5);
    QNEAR(rows.front().bal, 13);
    // The master's unit price times that quantity, not an accumulated amount.
    QNEAR(rows.front().amt, 130);
    QNEAR(rows.back().bal, 11);
}

void TestStockReports::cardOfAMemberShowsTheAssembledSale()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table collect(nullptr, {}), work(nullptr, {});
    StockCardBuilder(collect, work).build({d(1, 1), d(3, 31), QStringLiteral("A"), false});
    const auto rows = cardRows(work);
    QCOMPARE(int(rows.size()), 4);
    // Three of the assembled product K were sold, and each takes two of A, so 6 go out and 10 - 6
    // = 4 remain.
    QNEAR(rows[2].out, 6);
    // The star marks a quantity that comes from the sale of an assembled product.
    QCOMPARE(rows[2].asm_, QStringLiteral("★"));
    QNEAR(rows[2].amt, -60);
    QNEAR(rows.back().bal, 4);
    // The assembled product's own line is gone.
    QVERIFY(!Query(TempDatabase().get(), "_F4F1RA").where(Cond::eq("PRD_NO", "K")).exists());
}

void TestStockReports::cardOfAssembledOnlyListsThemUnexpanded()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table collect(nullptr, {}), work(nullptr, {});
    // No product is named and the last flag is set: the card then keeps to assembled products and
    // shows them under their own number.
    StockCardBuilder(collect, work).build({d(1, 1), d(3, 31), QString(), true});
    const auto rows = cardRows(work);
    QCOMPARE(int(rows.size()), 3);
    QCOMPARE(rows[0].desp.trimmed(), QStringLiteral("K"));
    // The 3 sold stand as they were entered, without the star, because nothing was expanded into
    // members.
    QNEAR(rows[1].out, 3);
    QCOMPARE(rows[1].asm_, QStringLiteral(" "));
    // K has no opening, so the sale alone takes it to -3.
    QNEAR(rows[2].bal, -3);
}

void TestStockReports::cardWithoutLinesShowsOpeningsOnly()
{
    auto books = stockbooks::MakeGoodsBooks();
    // An empty condition matches all rows: the trade lines go, while the openings stay.
    DeleteRows(DataDatabase().get(), "ACJRM", Cond());
    Table collect(nullptr, {}), work(nullptr, {});
    StockCardBuilder(collect, work).build({d(1, 1), d(3, 31), QString(), false});
    const auto rows = cardRows(work);
    // P1 and P3 have an opening: opening, "no line" and closing each.
    QCOMPARE(int(rows.size()), 6);
    QCOMPARE(rows[1].desp, QStringLiteral("**** 本期无交易 ****"));
    QCOMPARE(rows[1].flag, QStringLiteral("NEW"));
    // Without lines the closing repeats the opening, here the 5 of P3 in the last of its three
    // rows.
    QNEAR(rows[5].bal, 5);
}

void TestStockReports::cardClosingsAgreeWithTheEngine()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table collect(nullptr, {}), work(nullptr, {});
    StockCardBuilder(collect, work).build({d(1, 1), d(3, 31), QString(), false});
    const QHash<QString, double> card = cardClosings(work);
    const GoodsCostRun run = RunGoodsCost(d(1, 1), d(3, 31));
    // K is not in the list, since the card has turned its sale into movements of its members A and
    // B.
    for (const char* p : {"A", "B", "P1", "P2", "P3"}) {
        // Checked first because value() returns 0 for a missing key, which could pass for a
        // product with nothing left.
        QVERIFY2(card.contains(QString::fromLatin1(p)), p);
        QNEAR(card.value(QString::fromLatin1(p)), run.find(QString::fromLatin1(p))->endQty);
    }
}

void TestStockReports::analysisRowsAndTotals()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    QCOMPARE(work.recordCount(), 6);   // A, B, P1, P2, P3 and the total
    QVERIFY(work.locate("PRD_NO", "P1"));
    QNEAR(work.field("INR_AMT").asFloat(), 37);   // returns 24 and allowance 13
    // P1 takes 260.11 of the total cost; the other products make up the remaining 210.00.
    QNEAR(work.field("OU_CST").asFloat(), 260.11);
    work.last();
    QCOMPARE(work.field("PRD_NO").asString(), QStringLiteral("【总   计】"));
    QNEAR(work.field("OU_CST").asFloat(), 470.11);
    // The totals close: 160 + 724 - 24 - 13 - 470.11 - 24 + 30 - 60 = 322.89.
    QNEAR(work.field("END_AMT").asFloat(), 322.89);
    // A reference into the builder, so it is read here, before the next build replaces the
    // figures.
    const StockAnalysisTotals& t = b.totals();
    QNEAR(t.begAmt, 160);
    QNEAR(t.inAmt, 724);
    // The totals keep returns and allowances apart, 24 and 13, where the row above shows them
    // together as 37.
    QNEAR(t.inrAmt, 24);
    QNEAR(t.indAmt, 13);
    QNEAR(t.corAmt, 24);
    QNEAR(t.adjAmt, 30);
    QNEAR(t.badAmt, 60);
    // Only products with sales.
    b.buildAnalysis(d(1, 1), d(3, 31), true);
    QCOMPARE(work.recordCount(), 5);
    // P3 had stock but no sale, so it drops out and four products and the total remain.
    QVERIFY(!work.locate("PRD_NO", "P3"));
}

void TestStockReports::analysisSplitsManufacturedGoods()
{
    auto books = stockbooks::MakeGoodsBooks();
    // A finished-product project that names P2 is what makes it a manufactured product. It has to
    // be in the books before the analysis is built.
    InsertRow(DataDatabase().get(), "ACPRJ", {{"PRJ_NO", "J1"}, {"IS_PRD", true}, {"PRD_NO", "P2"}});
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    QStringList firsts;
    for (work.first(); !work.eof(); work.next())
        firsts << work.field("PRD_NO").asString();
    // Purchased goods with their subtotal come first, then a heading row, the manufactured goods
    // with theirs, and one total over both groups.
    QCOMPARE(firsts, (QStringList{"A", "B", "P1", "P3", "【小   计】", "---- 以下为制造品", "P2", "【小   计】",
                                  "【总   计】"}));
    work.locate("PRD_NO", "【总   计】");
    // The same cost as without the split: the groups change the layout and not the figures.
    QNEAR(work.field("OU_CST").asFloat(), 470.11);
}

// The income closing books "结转损益自动转入" on the sales account, and a
// bookkeeper may type a trade line without a product: neither moves goods, so
// the analysis stays as it was, without a product row of its own.
void TestStockReports::linesWithoutAProductAreNoMovements_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("amount");
    QTest::newRow("income closing on sales") << "4101" << QStringLiteral("结转损益自动转入") << 0.0 << 900.0;
    QTest::newRow("sales without product") << "4101" << QString() << 0.0 << -900.0;
    // Some rows carry a quantity as well, so a line is seen to be passed over because of its
    // missing product and not because its quantity is nought.
    QTest::newRow("sales return of no product") << "4102" << QStringLiteral("退货") << 1.0 << 50.0;
    QTest::newRow("sales allowance text") << "4104" << QStringLiteral("结转损益自动转入") << 0.0 << -30.0;
    QTest::newRow("purchase without product") << "5201" << QString() << 2.0 << 400.0;
    // An item text that looks like a product number but is not in the product master counts as no
    // product either.
    QTest::newRow("purchase return of no product") << "5203" << QStringLiteral("ZZ") << 1.0 << -40.0;
    QTest::newRow("purchase allowance closing") << "5204" << QStringLiteral("结转损益自动转入") << 0.0 << 20.0;
}

void TestStockReports::linesWithoutAProductAreNoMovements()
{
    QFETCH(QString, account);
    QFETCH(QString, item);
    QFETCH(double, qty);
    QFETCH(double, amount);
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    // Taken as text before the line is added, since the second build writes into the same work
    // table.
    const QStringList before = analysisRows(work);
    const double cost = b.totals().ouCst;
    // Dated on the last day of the period, so the line does fall within the dates and is left out
    // for its item alone.
    stockbooks::AddLine(d(3, 31), account, item, qty, amount);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    QCOMPARE(analysisRows(work), before);
    // The builder's own total is checked besides the table, because the voucher transfer works
    // from the builder.
    QNEAR(b.totals().ouCst, cost);
    QVERIFY(!work.locate("PRD_NO", item));
}

void TestStockReports::balanceListLeavesOutZeroQuantities()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildBalance(d(1, 1), d(1, 31));
    // January: A 4, B 2, P1 13, P2 5, P3 5 and the total.
    QCOMPARE(work.recordCount(), 6);
    work.last();
    QCOMPARE(work.field("DESP1").asString(), QStringLiteral("【总   计】"));
    // 4 + 2 + 13 + 5 + 5 = 29.
    QNEAR(work.field("END_QTY").asFloat(), 29);
    QNEAR(work.field("END_AMT").asFloat(), 146.71 + 150 + 40 + 60 + 60);
    // The state the transfer depends on stays unset here, even though the work table has been
    // filled.
    QVERIFY(!b.built());   // no transfer from the balance list
}

void TestStockReports::summaryTransferWritesOneBalancedVoucher()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    // The port answers questions from a queue. The confirmation has to be there before the
    // transfer starts.
    books->port->answer(1);
    const QStringList nos = TransferStockCostVoucher(b, d(3, 15));
    QCOMPARE(nos.size(), 1);
    const ResultSet h = Query(DataDatabase().get(), "TACJRN").exec();
    QCOMPARE(h.size(), 1);
    // The transfer was given 15 March; the voucher is dated on the last day of that month.
    QCOMPARE(h.value(0, "JRN_DA").toDate(), d(3, 31));
    QCOMPARE(h.text(0, "REMARK"), QStringLiteral("进销存分析表自动转入"));
    QCOMPARE(h.text(0, "USERNAME"), QStringLiteral("进销存表转入"));
    QCOMPARE(h.text(0, "ADJUST"), QStringLiteral("X"));
    const ResultSet l = Query(DataDatabase().get(), "TACJRM").orderBy("ITEM").exec();
    // Makes sure of nine lines before the loop below uses the line number as an index into the
    // nine expected entries.
    QCOMPARE(l.size(), 9);
    QCOMPARE(l.text(0, "SBJ_NO"), QStringLiteral("5101"));
    // The first line takes the total cost of the analysis, 470.11, to account 5101.
    QNEAR(l.number(0, "JRAMT"), 470.11);
    QCOMPARE(l.text(0, "DSP_NAME"), QStringLiteral("进销存分析表自动转入 (销货成本)"));
    QCOMPARE(l.text(6, "SBJ_NO"), QStringLiteral("520101"));   // the purchases account's sub-account
    // The quarter's purchases are taken off their account again, hence the minus sign.
    QNEAR(l.number(6, "JRAMT"), -724);
    // The cost line says what it is; the stock lines carry the built-in item
    // with nought in the amount decimals (2 here, quantities have none) and
    // the price decimals, which a later run passes by, and say what they are
    // in the remark.
    const QString zeroItem = QStringLiteral("YEAR-CLOSED") + QString(7, QLatin1Char(' ')) + QString(6, QLatin1Char(' '))
                           + QStringLiteral("0.00") + QString(8, QLatin1Char(' ')) + QStringLiteral("0.00");
    // In line order. A null dsp stands for the built-in item, so of the nine lines only the first
    // has a description of its own.
    const struct {
        const char* account;
        const char* dsp;
        const char* remark;
    } want[] = {{"5101", "进销存分析表自动转入 (销货成本)", ""},
                {"120101", nullptr, "进销存分析表自动转入 (本期库存)"},
                {"5203", nullptr, "进销存分析表自动转入 (本期进货退出)"},
                {"5204", nullptr, "进销存分析表自动转入 (本期进货折让)"},
                {"120101", nullptr, "进销存分析表自动转入 (本期领用耗用)"},
                {"120101", nullptr, "进销存分析表自动转入 (上期库存)"},
                {"520101", nullptr, "进销存分析表自动转入 (本期进货)"},
                {"120199", nullptr, "进销存分析表自动转入 (盘盈盘损)"},
                {"120188", nullptr, "进销存分析表自动转入 (单品报废)"}};
    for (int i = 0; i < l.size(); ++i) {
        QCOMPARE(l.text(i, "SBJ_NO"), QString::fromLatin1(want[i].account));
        // Trimmed because stored texts may be padded at the end. The blanks inside the built-in
        // item are part of the comparison.
        QCOMPARE(l.text(i, "DSP_NAME").trimmed(), want[i].dsp ? QString::fromUtf8(want[i].dsp) : zeroItem);
        QCOMPARE(l.text(i, "REMARK").trimmed(), QString::fromUtf8(want[i].remark));
    }
    // With the totals of the analysis both sides come to 914: 470.11 cost, 322.89 closing stock,
    // 24 returns, 13 allowances, 24 used and 60 scrapped against 160 opening stock, 724 purchases
    // and 30 count difference.
    QNEAR(stagedBalance(nos.first()), 0);
    QVERIFY(books->port->saw(QStringLiteral("产生暂存凭证 %1 成功").arg(nos.first())));
}

void TestStockReports::perProductTransferSplitsAtFiftyLines()
{
    // In these books the transfer writes a stock line per product instead of one summary voucher.
    auto books = stockbooks::MakeDirectBooks();
    const auto db = DataDatabase().get();
    // Has to run before the analysis is built, since the transfer takes its products from there.
    fiftyOneProducts();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(2, 28), false);
    books->port->answer(1);
    const QStringList nos = TransferStockCostVoucher(b, d(2, 28));
    // P1 and Q01..Q49 fill the first voucher, Q50 and Q51 the second.
    QCOMPARE(nos.size(), 2);
    const auto lines = [&](const QString& no) {
        return Query(db, "TACJRM").where(Cond::eq("JRN_NO", no)).count().exec().value(0, 0).toInt();
    };
    // Fifty product lines and the cost line that balances them. The limit of fifty counts the
    // products, not that last line.
    QCOMPARE(lines(nos[0]), 51);
    // Q50 and Q51 with a cost line of their own, so each voucher balances by itself.
    QCOMPARE(lines(nos[1]), 3);
    for (const QString& no : nos)
        QNEAR(stagedBalance(no), 0);
    const ResultSet first = Query(db, "TACJRM").where(Cond::eq("JRN_NO", nos[0])).orderBy("ITEM").exec();
    // Product, quantity and unit price stand in fixed columns, so the number of blanks matters.
    // Here it is 4 at 10.00, which gives the 40 taken from stock two lines below.
    QCOMPARE(first.text(0, "DSP_NAME"), QStringLiteral("P1                         4       10.00"));
    QCOMPARE(first.text(0, "REMARK"), QStringLiteral("进销存分析表自动转入 (销货成本)"));
    QNEAR(first.number(0, "JRAMT"), -40);
    QCOMPARE(first.text(50, "SBJ_NO"), QStringLiteral("5101"));
    // The cost line closes the voucher with the sum of its fifty products: P1's 40 and 49 times
    // 10, together 530.
    QNEAR(first.number(50, "JRAMT"), 40 + 49 * 10);
}

void TestStockReports::transferIntoAClosedPeriodWritesNothing()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    // Closed up to the very day of the voucher: the closing date itself belongs to the closed
    // period.
    ClosingDate = d(3, 31);
    books->port->answer(1);
    // The refusal leaves as a silent abort rather than an empty list, so a caller has to expect
    // the exception.
    QVERIFY_THROWS_EXCEPTION(ESilentAbort, TransferStockCostVoucher(b, d(3, 31)));
    // A global that would otherwise keep the period closed for the tests that follow.
    ClosingDate = QDate();
    QCOMPARE(stagedVouchers(), 0);
}

void TestStockReports::failedTransferLeavesNoHalfVoucher()
{
    // Two vouchers; the second fails after its header: the first goes too.
    auto books = stockbooks::MakeDirectBooks();
    fiftyOneProducts();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(2, 28), false);
    int headers = 0;
    // The hook runs after each staged header. Throwing at the second one strikes when the first
    // voucher is complete and the second has a header without lines.
    AfterStagedHeaderHook = [&headers] {
        if (++headers == 2)
            throw EDbError(QStringLiteral("disk full"));
    };
    books->port->answer(1);
    QVERIFY_THROWS_EXCEPTION(EDbError, TransferStockCostVoucher(b, d(2, 28)));
    // The hook holds a reference to the local counter, so it must be gone before this function
    // returns.
    AfterStagedHeaderHook = nullptr;
    // Shows that the transfer did reach the second voucher, so the empty tables below come from
    // undoing work and not from an early stop.
    QCOMPARE(headers, 2);
    QCOMPARE(stagedVouchers(), 0);
    // Lines are checked apart from headers, since lines without a header would not show in the
    // voucher count.
    QVERIFY(!Query(DataDatabase().get(), "TACJRM").exists());
}

void TestStockReports::secondTransferOfAPeriodAsksFirst()
{
    auto books = stockbooks::MakeGoodsBooks();
    Table work(nullptr, {});
    StockAnalysisBuilder b(work);
    b.buildAnalysis(d(1, 1), d(3, 31), false);
    // The first transfer of the period asks one question. The later ones need two answers, as the
    // period already has a voucher.
    books->port->answer(1);
    TransferStockCostVoucher(b, d(3, 31));
    books->port->answer(1);
    books->port->answer(2);
    // Refusing one of the two questions gives an empty list and leaves the earlier voucher as it
    // was.
    QVERIFY(TransferStockCostVoucher(b, d(3, 31)).isEmpty());
    QCOMPARE(stagedVouchers(), 1);
    books->port->answer(1);
    books->port->answer(1);
    // With both answers agreeing a second voucher is added; the first is not replaced.
    QCOMPARE(TransferStockCostVoucher(b, d(3, 31)).size(), 1);
    QCOMPARE(stagedVouchers(), 2);
}

void TestStockReports::documentCountingRule_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<bool>("counts");
    // A document counts when characters 5 to 10 of its invoice number are zeros, whatever the
    // first four are.
    QTest::newRow("zeros in 5 to 10") << "AB12000000" << "1" << true;
    QTest::newRow("an invoice number") << "AB12345678" << "1" << false;
    // Tax type "0" is enough by itself, even with a real invoice number.
    QTest::newRow("B book") << "AB12345678" << "0" << true;
    QTest::newRow("no invoice, taxed") << "" << "1" << false;
    // Six zeros in a row, but at places 2 to 7. It is the position that decides, so this one does
    // not count.
    QTest::newRow("zeros shifted") << "A000000" << "1" << false;
}

void TestStockReports::documentCountingRule()
{
    QFETCH(QString, invoice);
    QFETCH(QString, tax);
    QFETCH(bool, counts);
    QCOMPARE(StockComparisonBuilder::documentCounts(invoice, tax), counts);
}

namespace {

// One outside year with documents on both sides of each rule. Those that must be left out carry 50
// of P1, so a single one slipping in would throw the small expected figures far off.
qwtest::OuterTradeYear outsideTables()
{
    qwtest::OuterTradeYear y;
    const auto mov = [&](const char* p, QDate da, int item, double in, double out) {
        y.movements.append({p, da, item, in, out});
    };
    // Stored out of the index's order: the comparison reads by product and date.
    mov("P2", d(1, 15), 1, 2, 0);
    mov("P1", d(1, 20), 2, 0, 15);
    mov("P1", d(1, 5), 1, 20, 0);
    mov("P1", d(4, 2), 3, 100, 0);   // after the period
    // Q9 has no movement in the books, so it can reach the comparison only from the outside.
    mov("Q9", d(2, 1), 1, 7, 0);
    const auto issue = [&](const char* no, QDate da, bool del, const char* inv, const char* tax,
                           QList<QPair<QString, double>> lines) {
        qwtest::AddOuterDocument(y.issues, y.issueLines, no, da, del, inv, tax, lines);
    };
    // Its zeros stand at 5 to 10, so it counts: 3 of P1 and 1 of P2 appear later in OU_QTY1.
    issue("I1", d(3, 10), false, "AB12000000", "1", {{"P1", 3}, {"P2", 1}});
    // A real invoice number with tax type 1, which the counting rule leaves out.
    issue("I2", d(3, 11), false, "AB12345678", "1", {{"P1", 50}});
    // Counts through its tax type and goes to OU_QTY2, apart from the zero-numbered ones.
    issue("I3", d(3, 12), false, "", "0", {{"P1", 2}});
    // Would count by its number, but is marked as deleted.
    issue("I4", d(3, 13), true, "AB12000000", "1", {{"P1", 50}});
    // Dated after 31 March, so outside the compared period.
    issue("I5", d(4, 5), false, "AB12000000", "1", {{"P1", 50}});
    // A product known to neither side; it must not bring a row of its own into the list.
    issue("I6", d(3, 14), false, "AB12000000", "1", {{"NOPE", 5}});
    qwtest::AddOuterDocument(y.receipts, y.receiptLines, "R1", d(2, 1), false, "XY99000000", "2", {{"P1", 4}});
    qwtest::AddOuterDocument(y.receipts, y.receiptLines, "R2", d(2, 2), false, "", "0", {{"P1", 1}});
    return y;
}

void outsideYear(const QString& ux4) { outsideTables().write(OuterYearFolder(ux4, 2026)); }

} // namespace

// The folder as it may be typed in the company settings.
void TestStockReports::comparisonWithTheOutsideFolder_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("bare") << "UX4";
    QTest::newRow("trailing slash") << "UX4/";
    // The doubled sign is C++ escaping; the typed text ends in a single backslash.
    QTest::newRow("trailing backslash") << "UX4\\";
    QTest::newRow("backslashes") << "UX4\\.\\";
}

void TestStockReports::comparisonWithTheOutsideFolder()
{
    QFETCH(QString, typed);
    auto books = stockbooks::MakeGoodsBooks();
    // The files are written under the plain name while the setting below takes the typed form, so
    // the comparison has to bring the two to the same folder.
    outsideYear(books->root->root() + QStringLiteral("UX4"));
    InventorySystemDir = books->root->root() + typed;
    Table work(nullptr, {});
    StockComparisonBuilder b(work);
    b.build({d(1, 1), d(3, 31), false});
    QStringList listed;
    for (work.first(); !work.eof(); work.next())
        listed << work.field("PRD_NO").asString();
    // P2 agrees (2 and 2) and is hidden; Q9 is only outside.
    QCOMPARE(listed, (QStringList{"A", "B", "P1", "P3", "Q9"}));
    QVERIFY(work.locate("PRD_NO", "P1"));
    // 11 is the closing quantity of the card and the engine. The 5 below is the outside balance,
    // 20 in and 15 out, without the 100 that come in April.
    QNEAR(work.field("QE7_QTY").asFloat(), 11);
    QNEAR(work.field("OU2_QTY").asFloat(), 5);
    QNEAR(work.field("IN_QTY1").asFloat(), 4);
    QNEAR(work.field("IN_QTY2").asFloat(), 1);
    QNEAR(work.field("OU_QTY1").asFloat(), 3);
    QNEAR(work.field("OU_QTY2").asFloat(), 2);
    // The figures fit 11 - 5 + 4 + 1 - 3 - 2 = 6: the two balances, then the receipts added and
    // the issues taken off.
    QNEAR(work.field("DIF_QTY").asFloat(), 6);
    // With the last flag set, products whose balances agree are listed too.
    b.build({d(1, 1), d(3, 31), true});
    QVERIFY(work.locate("PRD_NO", "P2"));
    QNEAR(work.field("OU_QTY1").asFloat(), 1);
    // Both balances are 2, yet the counted issue of 1 leaves a difference of -1. Whether a product
    // is hidden thus depends on the balances and not on this field.
    QNEAR(work.field("DIF_QTY").asFloat(), -1);
    InventorySystemDir.clear();
}

void TestStockReports::comparisonWithoutLinkFileSaysSo()
{
    auto books = stockbooks::MakeGoodsBooks();
    InventorySystemDir = books->root->root() + QStringLiteral("UX4");
    outsideYear(InventorySystemDir);
    // The folder is complete but for this one file, so its absence alone must stop the comparison.
    QVERIFY(QFile::remove(OuterYearFolder(InventorySystemDir, 2026) + qwtest::OuterTradeYear::fileName("CUSPRE")));
    Table work(nullptr, {});
    QVERIFY_THROWS_EXCEPTION(ESilentAbort, StockComparisonBuilder(work).build({d(1, 1), d(3, 31), false}));
    QCOMPARE(books->port->lastMessage(), OuterYearFolder(InventorySystemDir, 2026) + QStringLiteral(" 没有连结库存系统"));
    // The check comes before the work table is made, so a caller is not left with an empty open
    // table.
    QVERIFY(!work.isOpen());
    InventorySystemDir.clear();
}

void TestStockReports::comparisonNamesWhatTheOutsideFolderLacks_data()
{
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("message");
    // A missing table is reported with the folder after the colon; the beginning is fixed here and
    // the folder is checked in the test.
    QTest::newRow("no movements") << QStringList{"IQPRDM"} << QStringList{} << "库存系统资料表 IQPRDM 不存在: ";
    QTest::newRow("no issue lines") << QStringList{"IVISUM"} << QStringList{} << "库存系统资料表 IVISUM 不存在: ";
    // Fields to leave out are written as table, dot, field.
    QTest::newRow("receipts without tax type") << QStringList{} << QStringList{"IVRCV.TAXTYPE"}
                                               << "库存系统资料表 IVRCV 没有字段 TAXTYPE";
    QTest::newRow("movements without date") << QStringList{} << QStringList{"IQPRDM.TRX_DA"}
                                            << "库存系统资料表 IQPRDM 没有字段 TRX_DA";
}

void TestStockReports::comparisonNamesWhatTheOutsideFolderLacks()
{
    QFETCH(QStringList, tables);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    auto books = stockbooks::MakeGoodsBooks();
    InventorySystemDir = books->root->root() + QStringLiteral("UX4");
    qwtest::OuterTradeYear y = outsideTables();
    // Tables and fields to omit are set before write(), which then produces the incomplete folder.
    y.leftOut = tables;
    y.leftOutFields = fields;
    y.write(OuterYearFolder(InventorySystemDir, 2026));
    Table work(nullptr, {});
    // Stays empty when nothing is thrown, and the check of the beginning then fails.
    QString got;
    try {
        StockComparisonBuilder(work).build({d(1, 1), d(3, 31), false});
    } catch (const EDbError& e) {
        got = e.message();
    }
    QVERIFY2(got.startsWith(message), qPrintable(got));
    // Just the message for a missing table names the folder, written with the platform's own
    // separators; a missing field is reported without it.
    if (!tables.isEmpty())
        QVERIFY2(got.endsWith(QDir::toNativeSeparators(OuterYearFolder(InventorySystemDir, 2026))), qPrintable(got));
    InventorySystemDir.clear();
}

// A QCoreApplication is enough, as these tests create no widgets and take their dialogue answers
// from the port.
QTEST_GUILESS_MAIN(TestStockReports)
#include "tst_stockreports.moc"
