// The gross margin detail and analysis, the cost differences and the
// cost-of-sales statement on the small years of support_stockbooks.h, every
// figure worked out by hand; and their windows with PDF and .xlsx.
#include "support_stockbooks.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ui/CostAnalysisCommands.h"
#include "reports/analysis/stockcost/CostOfSalesStatement.h"
#include "reports/analysis/stockcost/GrossMargin.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using stockbooks::d;
using namespace qwtest;

namespace {

// The fields joined by "|", numbers with two decimals.
QStringList rowsGrossmargin(Table& t, const QStringList& fields)
{
    QStringList out;
    // Walks the whole table and leaves the cursor behind the last row, so a caller that needs a
    // certain row must find it again.
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const Field x = t.field(f);
            // Amounts are rounded by the program's own rule before they are formatted, so a half
            // cent does not depend on how the double is stored. Other types pass as text: the
            // statement's amounts keep their thousands separators and an empty one stays empty.
            cells << (x.def().type == FieldType::Float ? QString::number(RoundAmount(2, x.asFloat()), 'f', 2) : x.asString());
        }
        out << cells.join('|');
    }
    return out;
}

const QStringList kDetail = {"PRD_NO", "QTY", "PRICE", "JRAMT", "JRN_NO", "ASM_PRD", "INPRC", "ASM_QTY", "OU_CST", "FLAG"};
// The same fields without the voucher number, because the analysis puts all sales of a product
// together while the detail has a line for each voucher.
const QStringList kAnalysis = {"PRD_NO", "QTY", "PRICE", "JRAMT", "ASM_PRD", "INPRC", "ASM_QTY", "OU_CST", "FLAG"};
const QStringList kDiff = {"PRD_NO", "OU_CST", "COST", "DIFF", "REMARK", "FLAG"};

} // namespace

// Builds the margin detail, the margin analysis, the cost differences and the cost-of-sales
// statement into a work table and compares the rows, joined to text, with hand figures. The
// builders are tested first on their own. After that the windows are made through their registered
// commands, filled in and confirmed, and their grid, PDF and sheet are compared with each other.
// Each test makes its own books, and the output files go to a directory that init renews.
class TstGrossMargin : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;

private Q_SLOTS:
    void init() { out = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        // A failed check leaves the test function at once and skips any delete there. Qt calls
        // cleanup all the same, so no window is carried into the next test.
        deleteTopLevelWindows();
    }

    // January: P1 sold 15 at the month's average 316 / 28; K sold 3, split
    // into 6 A at 10 and 3 B at 30. The stock analysis agrees to the cent.
    void january()
    {
        auto books = stockbooks::MakeGoodsBooks();
        Table work(nullptr, QString());
        MarginDetailBuilder(work).build(d(1, 1), d(1, 31), QString());
        // K's sale fills its price and amount once, on the first member's line, and B's line
        // leaves them at 0 so that the 100 is not counted twice. K has two lines and gets a
        // subtotal of 60 + 90 = 150; P1 has one and gets none. The total cost is 150 + 169.29 =
        // 319.29.
        QCOMPARE(rowsGrossmargin(work, kDetail),
                 (QStringList{"K|3.00|33.33|100.00|150128008|A|10.00|6.00|60.00|",
                              "|0.00|0.00|0.00||B|30.00|3.00|90.00|",
                              "K|0.00|0.00|100.00||【小   计】|0.00|0.00|150.00|TOT",
                              "P1|15.00|20.00|300.00|150120006|P1|11.29|15.00|169.29|",
                              "【总   计】|0.00|0.00|400.00|||0.00|0.00|319.29|TOT"}));
        // The same work table is used again, so each build must replace the rows and the fields of
        // the one before.
        MarginAnalysisBuilder(work).build(d(1, 1), d(1, 31), QString());
        // Unlike the detail, the total row here adds up the quantities, 3 K and 15 P1, counting K
        // as sold and not its members.
        QCOMPARE(rowsGrossmargin(work, kAnalysis),
                 (QStringList{"K|3.00|33.33|100.00|A|10.00|6.00|60.00|",
                              "|0.00|0.00|0.00|B|30.00|3.00|90.00|",
                              "【小   计】|0.00|0.00|100.00||0.00|0.00|150.00|TOT",
                              "P1|15.00|20.00|300.00|P1|11.29|15.00|169.29|",
                              "【总   计】|18.00|0.00|400.00||0.00|0.00|319.29|TOT"}));
        CostDifferenceBuilder(work).build(d(1, 1), d(1, 31));
        // When both sides agree for every product there is no row at all, not even a total.
        QCOMPARE(rowsGrossmargin(work, kDiff), QStringList{});
        // One product only.
        MarginAnalysisBuilder(work).build(d(1, 1), d(1, 31), QStringLiteral("P1"));
        // The total covers the chosen product alone: 15 pieces, 300.00 and 169.29.
        QCOMPARE(rowsGrossmargin(work, kAnalysis),
                 (QStringList{"P1|15.00|20.00|300.00|P1|11.29|15.00|169.29|",
                              "【总   计】|15.00|0.00|300.00||0.00|0.00|169.29|TOT"}));
    }

    // March: P1 sold 10 and 1 returned, costed at (146.71 + 84) / 20; P2 sold 3
    // and a sale reversed on the sales account, whose quantity the sales lines
    // read as sold: 4 at 30 against the stock analysis's 2.
    void march()
    {
        auto books = stockbooks::MakeGoodsBooks();
        Table work(nullptr, QString());
        MarginDetailBuilder(work).build(d(3, 1), d(3, 31), QString());
        // The average of 11.5355 gives 115.36 for the 10 sold and -11.54 for the one returned,
        // together 103.82. Amounts of a product's later lines show as 0 and are netted in its
        // subtotal: 150 - 15 = 135 for P1 and 120 - 40 = 80 for P2.
        QCOMPARE(rowsGrossmargin(work, kDetail),
                 (QStringList{"P1|10.00|15.00|150.00|150312015|P1|11.54|10.00|115.36|",
                              "|0.00|0.00|0.00|150318016|P1|11.54|-1.00|-11.54|",
                              "P1|0.00|0.00|135.00||【小   计】|0.00|0.00|103.82|TOT",
                              "P2|3.00|40.00|120.00|150308013|P2|30.00|3.00|90.00|",
                              "|0.00|0.00|0.00|150309014|P2|30.00|1.00|30.00|",
                              "P2|0.00|0.00|80.00||【小   计】|0.00|0.00|120.00|TOT",
                              "【总   计】|0.00|0.00|215.00|||0.00|0.00|223.82|TOT"}));
        MarginAnalysisBuilder(work).build(d(3, 1), d(3, 31), QString());
        // Price is the net amount over the net quantity: 135 / 9 = 15 for P1 and 80 / 4 = 20 for
        // P2. P2's price therefore differs from the 40 on its voucher.
        QCOMPARE(rowsGrossmargin(work, kAnalysis),
                 (QStringList{"P1|9.00|15.00|135.00|P1|11.54|9.00|103.82|",
                              "P2|4.00|20.00|80.00|P2|30.00|4.00|120.00|",
                              "【总   计】|13.00|0.00|215.00||0.00|0.00|223.82|TOT"}));
        CostDifferenceBuilder(work).build(d(3, 1), d(3, 31));
        // OU_CST is the stock analysis's cost, 2 at 30, and COST the margin's, 4 at 30, so DIFF is
        // 60 - 120. P1 has 103.82 on both sides and is not listed.
        QCOMPARE(rowsGrossmargin(work, kDiff), (QStringList{"P2|60.00|120.00|-60.00||", "【总   计】|60.00|120.00|-60.00||TOT"}));
    }

    // Nothing sold: the analysis still has its total row, the detail none.
    void noSales()
    {
        auto books = stockbooks::MakeGoodsBooks();
        Table work(nullptr, QString());
        MarginDetailBuilder(work).build(d(2, 1), d(2, 9), QString());
        QCOMPARE(work.recordCount(), 0);
        MarginAnalysisBuilder(work).build(d(2, 1), d(2, 9), QString());
        QCOMPARE(rowsGrossmargin(work, kAnalysis), QStringList{"【总   计】|0.00|0.00|0.00||0.00|0.00|0.00|TOT"});
    }

    // Materials January to March: M1 1000 / 1550 / 140 / 2190, M2 0 / 60 /
    // -600 / 660. Labour 400 in March on 5501 and 25 in February on 550101
    // (5502 is not below it), overhead 70. FG1, the product of the
    // finished-product project J1, opens with 5 / 100 and 2 are sold at 20;
    // P9 is no project's product and stays out.
    static std::unique_ptr<stockbooks::Books> quarterBooks()
    {
        auto books = stockbooks::MakeMaterialBooks();
        const auto db = DataDatabase().get();
        // The material books are given a sales account and a finished goods account here, so that
        // the goods engine can cost FG1's sale as well.
        Update(db, "ACCPAR").set("SBJ4_4101", "4101").set("SBJ_1200", "120101").exec();
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "4101"}, {"SBJ_NAME", QStringLiteral("销货收入")}, {"IS_DEBIT", false}});
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "550101"}, {"SBJ_NAME", QStringLiteral("人工一")}, {"ND_AMT02", 25.0}});
        // A large amount on a neighbouring account: if 5502 were taken in with 5501, labour would
        // show 1,424.00 and not 425.00.
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "5502"}, {"SBJ_NAME", QStringLiteral("其他人工")}, {"ND_AMT02", 999.0}});
        // The credit of 50 must not lower the labour of the statement, which takes debits only. It
        // serves the check of credit turnover further down.
        Update(db, "ACSBJ").set("ND_AMT03", 400.0).set("NC_AMT03", 50.0).where(Cond::eq("SBJ_NO", "5501")).exec();
        Update(db, "ACSBJ").set("ND_AMT01", 70.0).where(Cond::eq("SBJ_NO", "5601")).exec();
        InsertRow(db, "ACPRD", {{"PRD_NO", "FG1"}, {"BEG_QTY", 5}, {"BEG_AMT", 100}, {"INPRC", 20}});
        // If P9 were counted, the opening finished goods would read 130.00 in place of 100.00.
        InsertRow(db, "ACPRD", {{"PRD_NO", "P9"}, {"BEG_QTY", 3}, {"BEG_AMT", 30}, {"INPRC", 10}});
        // FG1 is carried at 100 / 5 = 20 each, so the 2 sold cost 40 and 3 stay at 60.
        stockbooks::AddLine(d(3, 15), "4101", "FG1", 2, -60);
        return books;
    }

    // A year made from the template prints the standard statement: every
    // line, the rules where totals are drawn, the quarter's figures above.
    void costOfSalesStatementOfANewYear()
    {
        auto books = quarterBooks();
        Table work(nullptr, QString());
        CostOfSalesBuilder(work).build(1, 3);
        const QStringList expected = {
            "01|直接原料||||",                 "02|  期初原料|1,000.00|||",
            "03|  加：本期进料|1,610.00|||",   "04|  减：期末原料|-460.00|||",
            "05|  本期耗用原料||2,850.00||",   "06|  加：间接原料||0.00||",
            "07|  减：原料出售||0.00||",       "08|  减：原料盘损||0.00||",
            "09|  加：原料盘盈||0.00||",       "10|  减：原料转列费用||0.00||",
            "11|  减：其他原料转出||0.00||",   "12|||||",
            "13|直接人工||425.00||",           "14|制造费用||70.00||",
            "15|||----------------||",         "16|制造成本|||3,345.00|",
            "17|  加：期初在制品|||0.00|",     "18|  减：期末在制品|||0.00|",
            "19||||----------------|",         "20|制成品成本|||3,345.00|",
            "21|||||",                         "22|  加：期初制成品|||100.00|",
            "23|  减：期末制成品|||60.00|",    "24||||================|",
            "25|营业成本|||40.00|"};
        QCOMPARE(rowsGrossmargin(work, {"CST_NO", "CST_NAME", "Beg_Amt", "Mid_Amt", "End_Amt", "Flag"}), expected);
    }

    void costOfSalesStatement()
    {
        auto books = quarterBooks();
        const auto db = DataDatabase().get();
        const struct {
            const char* no;
            const char* name;
            const char* pos;
        } lines[] = {{"01", "直接原料", ""},      {"02", "期初原料", "1"},  {"03", "本期进料", "1"},
                     {"04", "期末原料", "1"},     {"05", "----------", "1"}, {"06", "原料耗用", "2"},
                     {"07", "其他", "X"},         {"08", "其他", "X"},       {"09", "其他", "X"},
                     {"10", "其他", "X"},         {"11", "其他", "X"},       {"12", "其他", "X"},
                     {"13", "直接人工", "2"},     {"14", "制造费用", "2"},   {"15", "----------", "2"},
                     {"16", "制造成本", "3"},     {"17", "其他", "9"},       {"18", "其他", "9"},
                     {"19", "其他", "9"},         {"20", "==========", "3"}, {"21", "其他", ""},
                     {"22", "期初制成品", "1"},   {"23", "期末制成品", "1"}, {"24", "其他", "0"},
                     {"25", "销货成本", "3"}};
        // The empty condition matches every row. The new year's own lines have to go first, since
        // the lines below use the same numbers.
        DeleteRows(db, "CSTTBL", Cond());
        for (const auto& l : lines)
            InsertRow(db, "CSTTBL", {{"CST_NO", l.no}, {"CST_NAME", QString::fromUtf8(l.name)}, {"TYP_POS", l.pos}});

        Table work(nullptr, QString());
        CostOfSalesBuilder b(work);
        b.build(1, 3);
        QCOMPARE(b.figures().manufacturing, 3345.0);
        const QStringList got = rowsGrossmargin(work, {"CST_NO", "CST_NAME", "Beg_Amt", "Mid_Amt", "End_Amt", "Flag"});
        // Each layout line gives one row, also where it shows no figure.
        QCOMPARE(got.size(), 25);
        const QStringList expected = {
            "01|直接原料||||",       "02|期初原料|1,000.00|||",  "03|本期进料|1,610.00|||",
            "04|期末原料|-460.00|||", "05|----------|2,850.00|||", "06|原料耗用||0.00||",
            "07|其他||||",           "13|直接人工||425.00||",     "14|制造费用||70.00||",
            "15|||----------||",     "16|制造成本|||3,345.00|",   "20||||==========|",
            "22|期初制成品|100.00|||", "23|期末制成品|60.00|||",    "25|销货成本|||40.00|"};
        // Only the listed rows are compared. The message prints the whole statement, so a failure
        // shows what stood there instead.
        for (const QString& e : expected)
            QVERIFY2(got.contains(e), qPrintable(e + " not in\n" + got.join('\n')));

        // The same year's margin: FG1's 2 at 20 are the statement's cost of
        // goods sold, and the sound year lists no cost difference.
        Table margin(nullptr, QString());
        MarginAnalysisBuilder(margin).build(d(1, 1), d(3, 31), QString());
        QCOMPARE(rowsGrossmargin(margin, kAnalysis), (QStringList{"FG1|2.00|30.00|60.00|FG1|20.00|2.00|40.00|",
                                                       "【总   计】|2.00|0.00|60.00||0.00|0.00|40.00|TOT"}));
        CostDifferenceBuilder(margin).build(d(1, 1), d(3, 31));
        QCOMPARE(margin.recordCount(), 0);

        // A first month after the last is refused before the engine runs.
        QVERIFY_THROWS_EXCEPTION(EAppErr, b.build(3, 1));
        // The refused build must leave the statement built before untouched, so the months are
        // checked before the table is cleared.
        QCOMPARE(work.recordCount(), 25);
        // The third argument chooses the side: true gives the credit turnover, here March's 50,
        // and false the debit.
        QCOMPARE(CostOfSalesBuilder::sumMainAccountTurnover(QStringLiteral("5501"), 1, true, 3), 50.0);
        QCOMPARE(CostOfSalesBuilder::sumMainAccountTurnover(QStringLiteral("5599"), 1, false, 3), 0.0);
        // Months in the wrong order give 0 here and no exception. March alone would give 400, so
        // the 0 does come from the empty range.
        QCOMPARE(CostOfSalesBuilder::sumMainAccountTurnover(QStringLiteral("5501"), 3, false, 1), 0.0);

        // The window: the months, the grid and the outputs.
        CompanyName = QStringLiteral("栖梧测试公司");
        QMap<QString, WindowCommand> commands;
        // Registration hands over each command through the callback. Kept by name, they can be
        // looked up and opened as the main window would do it.
        registerCostAnalysisCommands([&](const WindowCommand& c) { commands.insert(c.command, c); });
        QCOMPARE(commands.value("F4C1Ac").rightCode(), QStringLiteral("086"));
        auto* w = qobject_cast<TF4C1RDNFm*>(commands.value("F4C1Ac").create(nullptr));
        QVERIFY(w);
        w->resize(1000, 700);
        w->show();
        QCOMPARE(w->Edit3->text(), QStringLiteral("1"));
        QCOMPARE(w->Edit4->text(), QStringLiteral("12"));
        // The window starts with the whole year, 1 to 12. It is set to the quarter so that its
        // figures are those worked out above.
        w->Edit4->setText(QStringLiteral("3"));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("会计区间:1 至 3 月"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 25);
        QCOMPARE(grid.at(15), (QStringList{"16", "制造成本", "", "", "3,345.00"}));
        // The report has to be prepared from the confirmed rows before it can be exported.
        w->prepareReport();
        const QString pdf = out->filePath("f4c1.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        verifyPdfHoldsRows(pdf, grid);
        // The file name is queued before the export runs, because the action asks for it while it
        // is running.
        books->port->answerFile(out->filePath("f4c1.xlsx"));
        w->runAction(w->OutBtnAc);
        // A failed export would report itself as a message, so an empty list is checked before the
        // file is read.
        QVERIFY(books->port->systemMessages.isEmpty());
        verifySheetHoldsRows(ReadSheet(out->filePath("f4c1.xlsx")), 3, *w->workTable(),
                             {"CST_NO", "CST_NAME", "Beg_Amt", "Mid_Amt", "End_Amt"});
    }

    void windowsAndTheirOutputs()
    {
        auto books = stockbooks::MakeGoodsBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        QMap<QString, WindowCommand> commands;
        registerCostAnalysisCommands([&](const WindowCommand& c) { commands.insert(c.command, c); });
        // Each window with the month to run and its expected last row. The grid shows a zero as
        // empty, so cells that read 0.00 in the builders' rows are blank here. The cost
        // differences use March because January has none and would leave the grid without a total
        // row.
        const struct {
            const char* command;
            const char* right;
            int month;
            const char* last;
            QStringList fields;
        } cases[] = {
            {"F4F3Ac", "101", 1, "【总   计】|||400.00||||||319.29",
             {"PRD_NO", "QTY", "PRICE", "JRAMT", "JRN_NO", "ASM_PRD", "INPRC", "ASM_QTY", "UNIT", "OU_CST"}},
            {"F4F4Ac", "102", 1, "【总   计】|18||400.00|||||319.29",
             {"PRD_NO", "QTY", "PRICE", "JRAMT", "ASM_PRD", "INPRC", "ASM_QTY", "UNIT", "OU_CST"}},
            {"F4F5Ac", "103", 3, "【总   计】|60.00|120.00|-60.00|", {"PRD_NO", "OU_CST", "COST", "DIFF", "REMARK"}},
        };
        for (const auto& c : cases) {
            const WindowCommand cmd = commands.value(QString::fromLatin1(c.command));
            QCOMPARE(cmd.rightCode(), QString::fromLatin1(c.right));
            // The three windows share this base class, so one loop can drive them all through its
            // date fields, button and grid.
            auto* w = qobject_cast<TMarginBaseRDNFm*>(cmd.create(nullptr));
            QVERIFY(w);
            w->resize(1200, 700);
            w->show();
            QCOMPARE(w->DTPicker1->date(), d(1, 1));
            w->DTPicker1->setDate(d(c.month, 1));
            // Day 31 is valid because the cases use only January and March.
            w->DTPicker2->setDate(d(c.month, 31));
            w->bbtnOK->click();
            // Both places marked %1 take the month. The 0 before them is fixed text, so this suits
            // months of one digit only.
            QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-0%1-01 至 2026-0%1-31").arg(c.month));
            const QList<QStringList> grid = gridTexts(w->DBGrid1);
            QCOMPARE(grid.last().join('|'), QString::fromUtf8(c.last));
            w->prepareReport();
            const QString pdf = out->filePath(QString::fromLatin1(c.command) + ".pdf");
            QVERIFY(w->FrBaseRep->exportPdf(pdf));
            verifyPdfHoldsRows(pdf, grid);
            books->port->answerFile(out->filePath(QString::fromLatin1(c.command) + ".xlsx"));
            w->runAction(w->OutBtnAc);
            QVERIFY(books->port->systemMessages.isEmpty());
            verifySheetHoldsRows(ReadSheet(out->filePath(QString::fromLatin1(c.command) + ".xlsx")), 3,
                                 *w->workTable(), c.fields);
            // Each window goes before the next command is opened; cleanup takes the one left over
            // when a check fails.
            delete w;
        }
    }
};

// These tests show real windows, so they need the full application object with its event handling.
QTEST_MAIN(TstGrossMargin)
#include "tst_grossmargin.moc"
