// The manufacturing reports on the two-project year of support_stockbooks.h
// (MakeProjectBooks): rows, subtotals and totals against the hand figures.
#include "support_stockbooks.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/data/Table.h"
#include "frame/rules/AppErrors.h"
#include "reports/analysis/stockcost/DirectMaterials.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/MaterialLedger.h"
#include "reports/analysis/stockcost/MaterialStockAnalysis.h"
#include "reports/analysis/stockcost/ProductionSalesStock.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/UnitCostAnalysis.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QtTest>

using namespace qw;
using stockbooks::d;

namespace {

// Label rows leave their figures empty, which read back as 0.
QString num(const Field& f) { return QString::number(f.asFloat(), 'f', 2); }

// Each row as "text|text|...|number|...": texts right-trimmed, numbers with 2 places, blank when empty.
QStringList rowsOf(Table& t, const QStringList& texts, const QStringList& numbers)
{
    // Walks the table from its first record to the end, so the result also fixes the row order.
    // Only trailing blanks are cut: leading ones are part of the label rows, and the expected
    // texts contain them.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : texts) {
            QString s = t.field(f).asString();
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            cells << s;
        }
        // FLAG is a text column passed in the numbers list so that it can stand last in the row;
        // run through num() it would lose its BEGIN or TOT mark.
        for (const QString& f : numbers)
            cells << (f == QLatin1String("FLAG") ? t.field(f).asString().trimmed() : num(t.field(f)));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The expected rows with their empty figures as the 0 they read back as.
QStringList filled(const QStringList& rows, const QStringList& texts, const QStringList& numbers)
{
    // The lists must be the ones given to rowsOf, since a figure is found by its position after
    // the texts. With four texts and QTY, Price, AMT, FLAG, the row "【 1】月份||J1|甲专案|||550.00|"
    // gets 0.00 in cells 4 and 5, keeps 550.00 and leaves FLAG blank. A row with too few cells is
    // not lengthened, so a mistyped expectation still fails the comparison.
    QStringList out;
    for (const QString& r : rows) {
        QStringList cells = r.split(QLatin1Char('|'));
        for (int i = 0; i < numbers.size(); ++i)
            if (numbers.at(i) != QLatin1String("FLAG") && texts.size() + i < cells.size() &&
                cells[texts.size() + i].isEmpty())
                cells[texts.size() + i] = QStringLiteral("0.00");
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Formats through the program's own date routine, so the expected rows do not fix a date layout of
// their own.
QString dt(int m, int day) { return FormatDateText(true, d(m, day)); }

// The staged lines as "account|amount|description|remark|project", and their sum.
QStringList stagedLinesAndSum(const QString& number, double* sum)
{
    // Ordered by ITEM, so a comparison with the list also checks the order in which the lines were
    // written. The sum is reset here but left unrounded; callers round it to 2 places before they
    // compare it with 0.
    QStringList out;
    *sum = 0;
    Query(DataDatabase().get(), "TACJRM")
        .select({"SBJ_NO", "JRAMT", "DSP_NAME", "REMARK", "PRJ_NO", "ITEM"})
        .where(Cond::eq("JRN_NO", number))
        .orderBy("ITEM")
        .forEach([&](const QVariantList& r) {
            out << QStringList{r.at(0).toString(), QString::number(r.at(1).toDouble(), 'f', 2), r.at(2).toString(),
                               r.at(3).toString(), r.at(4).toString()}.join(QLatin1Char('|'));
            *sum += r.at(1).toDouble();
        });
    return out;
}

// Counts the whole table and not one voucher, so the callers' 0 and 1 hold only because each test
// starts on newly made books.
int stagedCount(const char* table) { return Query(DataDatabase().get(), table).count().exec().value(0, 0).toInt(); }

} // namespace

// Each data row runs between its own init and cleanup, so a test may change roles, add lines or
// stage vouchers without touching the next one. Qt calls a _data function before init, when the
// books of that test do not exist yet; expected rows that need open books therefore carry
// placeholders which the test body fills in.
class TestManufReports : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    // The report builders write their rows into this table. Tests that transfer a voucher hand
    // over the result object the builder returned and not the table.
    std::unique_ptr<Table> work;

private Q_SLOTS:
    void init()
    {
        // The books come first because the builders and queries work on the database reached
        // through DataDatabase().
        books = stockbooks::MakeProjectBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanup()
    {
        // Released in the reverse order of init, so the table does not outlive the books it was
        // filled from.
        work.reset();
        books.reset();
    }

    void purchaseDetail_data()
    {
        // %0 to %6 stand for voucher numbers and are indexes into the list in purchaseDetail.
        QTest::addColumn<QString>("project");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("rows");
        // The YEAR-CLOSED line is listed with its 999.00 but enters no total: March shows 0.00 and
        // the project 550 + 200 + 0 = 750.
        const QStringList j1Rows = {
            " 专案名称:||J1|甲专案||||BEGIN",
            dt(1, 5) + "|%1|%1|M1|50.00|11.00|550.00|",
            "【 1】月份||J1|甲专案|||550.00|",
            dt(2, 3) + "|%2|%2|M1|20.00|10.00|200.00|",
            "【 2】月份||J1|甲专案|||200.00|",
            dt(3, 10) + "|%3|%3|YEAR-CLOSED|0.00|0.00|999.00|",
            "【 3】月份||J1|甲专案|||0.00|",
            "【专案小计】||J1|甲专案|||750.00|TOT",
        };
        // Lines without a project come first, under a heading with a blank project. The grand
        // total is 18 + 750 + 48 = 816.
        QStringList all = {
            " 专案名称:|||||||BEGIN",
            dt(1, 7) + "|%0|%0|M2|3.00|6.00|18.00|",
            "【 1】月份||||||18.00|",
            "【专案小计】||||||18.00|TOT",
        };
        all << j1Rows;
        all << QStringList{
            " 专案名称:||J2|乙专案||||BEGIN",
            dt(1, 6) + "|%4|%4|M2|10.00|6.00|60.00|",
            "【 1】月份||J2|乙专案|||60.00|",
            dt(2, 10) + "|%5|%5|M2|4.00|6.00|-24.00|",
            "【 2】月份||J2|乙专案|||-24.00|",
            dt(3, 5) + "|%6|%6|M2|2.00|6.00|12.00|",
            "【 3】月份||J2|乙专案|||12.00|",
            "【专案小计】||J2|乙专案|||48.00|TOT",
            "【进料总计】||||||816.00|TOT",
        };
        QTest::newRow("all projects") << QString() << d(3, 31) << all;
        QStringList one = j1Rows;
        one << "【进料总计】||||||750.00|TOT";
        QTest::newRow("one project") << QStringLiteral("J1") << d(3, 31) << one;
        // The earliest purchase is on 5 January, so a period ending on the 4th must give an empty
        // table, without even a grand total row.
        QTest::newRow("a month without lines") << QString() << d(1, 4) << QStringList();
    }
    void purchaseDetail()
    {
        QFETCH(QString, project);
        QFETCH(QDate, to);
        QFETCH(QStringList, rows);
        // The from date is fixed at 1 January; the data rows vary only the end date and the
        // project, where a blank project takes in all of them, including lines that have none.
        ProjectMaterialReports::buildDetail(*work, {d(1, 1), to, project});
        // The voucher numbers the fixture gave, in the order the lines were added.
        const QStringList nos = {"150107003", "150105001", "150203006", "150310010", "150106002", "150210007",
                                 "150305009"};
        QStringList expected;
        for (QString r : rows) {
            // arg() replaces only the %1 in "%%1", so i = 3 searches for "%3". One digit per
            // placeholder is enough for seven numbers; from ten on, "%1" would also match the
            // start of "%10".
            for (int i = 0; i < nos.size(); ++i)
                r.replace(QStringLiteral("%%1").arg(i), nos.at(i));
            expected << r;
        }
        QCOMPARE(rowsOf(*work, {"JRN_DA", "JRN_NOBak", "JRN_NO", "PRD_NO"}, {"QTY", "Price", "AMT", "FLAG"}),
                 filled(expected, {"JRN_DA", "JRN_NOBak", "JRN_NO", "PRD_NO"}, {"QTY", "Price", "AMT", "FLAG"}));
    }

    void purchaseAnalysis_data()
    {
        // Unlike the detail, this report nets returns, allowances and issues against the
        // purchases. M1 of J1 is 50 + 20 - 5 = 65 pieces and 550 + 200 - 55 - 15 = 680.00; the
        // allowance of 15 lowers the amount but not the quantity. The price is the quotient, 680 /
        // 65 = 10.46.
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("rows");
        const QStringList j1 = {
            "  专案名称:J1|甲专案||||",
            "M1|材料一|65.00|10.46|680.00|",
            "  专案小计:J1|甲专案|||680.00|TOT",
        };
        QStringList all = {
            "  专案名称:|||||",
            "M2|材料二|3.00|6.00|18.00|",
            "  专案小计:||||18.00|TOT",
        };
        all << j1;
        // J2 bought no M1 but drew 10 pieces for 100.00, which leaves a negative row. The grand
        // total is 18 + 680 - 52 = 646.
        all << QStringList{
            "  专案名称:J2|乙专案||||",
            "M1|材料一|-10.00|10.00|-100.00|",
            "M2|材料二|8.00|6.00|48.00|",
            "  专案小计:J2|乙专案|||-52.00|TOT",
            "【进料总计】||||646.00|TOT",
        };
        QTest::newRow("all projects") << QString() << all;
        QStringList one = j1;
        one << "【进料总计】||||680.00|TOT";
        QTest::newRow("one project") << QStringLiteral("J1") << one;
        // A project that matches nothing leaves out the headings and the grand total too.
        QTest::newRow("unknown project") << QStringLiteral("NOPE") << QStringList();
    }
    void purchaseAnalysis()
    {
        QFETCH(QString, project);
        QFETCH(QStringList, rows);
        ProjectMaterialReports::buildAnalysis(*work, {d(1, 1), d(3, 31), project});
        QCOMPARE(rowsOf(*work, {"MAT_NO", "DESP1"}, {"QTY", "INPRC", "AMT", "FLAG"}),
                 filled(rows, {"MAT_NO", "DESP1"}, {"QTY", "INPRC", "AMT", "FLAG"}));
    }

    // Month prices of the engine on this year: M1 10.21, 10.18, 10.19; M2 6.
    void directMaterials_data()
    {
        // AMT1 prices each month's use at that month's price: J1 used 20 pieces of M1 in January
        // and 40 in March, 20 x 10.21 + 40 x 10.19 = 611.80. INPRC shows only the last month's
        // price, so QTY x INPRC need not give AMT1. AMT2 is BOM_QTY times the sum of the three
        // month prices, 2 x (10.21 + 10.18 + 10.19) = 61.16, whether or not the month had
        // production.
        QTest::addColumn<QString>("project");
        QTest::addColumn<QStringList>("rows");
        const QStringList j1 = {
            "品名J1       FG1                生产数量|30.00||||",
            "     M1|60.00|10.19|611.80|2.00|61.16",
            "     M2|30.00|6.00|180.00|1.00|18.00",
            "小计：FG1|||791.80||79.16",
        };
        QStringList all = j1;
        // J2 produced in February only, so its 15 pieces cost 15 x 10.18 = 152.70 although the row
        // shows the March price 10.19.
        all << QStringList{
            "品名J2       FG2                生产数量|5.00||||",
            "     M1|15.00|10.19|152.70|3.00|91.74",
            "小计：FG2|||152.70||91.74",
            "【总   计】|||944.50||170.90",
        };
        QTest::newRow("all projects") << QString() << all;
        QStringList one = j1;
        one << "【总   计】|||791.80||79.16";
        QTest::newRow("one project") << QStringLiteral("J1") << one;
        QTest::newRow("no finished product") << QStringLiteral("J3") << QStringList();
    }
    void directMaterials()
    {
        QFETCH(QString, project);
        QFETCH(QStringList, rows);
        BuildDirectMaterials(*work, d(1, 1), d(3, 31), project);
        QCOMPARE(rowsOf(*work, {"MAT_NO"}, {"QTY", "INPRC", "AMT1", "BOM_QTY", "AMT2"}),
                 filled(rows, {"MAT_NO"}, {"QTY", "INPRC", "AMT1", "BOM_QTY", "AMT2"}));
    }

    void unitCosts_data()
    {
        // AMT4 is the sum of the three cost columns and UNICST is AMT4 over QTY: 791.80 + 300 +
        // 120 = 1211.80, divided by 30 gives 40.39. The total row leaves quantity and unit cost
        // empty, since pieces of different products are not added up. A blank bound leaves that
        // end of the project range open.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every project") << QString() << QString()
                                       << QStringList{"FG1|30.00|791.80|300.00|120.00|1211.80|40.39",
                                                      "FG2|5.00|152.70|80.00|0.00|232.70|46.54",
                                                      "【总   计】||944.50|380.00|120.00|1444.50|"};
        QTest::newRow("from J2") << QStringLiteral("J2") << QString()
                                 << QStringList{"FG2|5.00|152.70|80.00|0.00|232.70|46.54",
                                                "【总   计】||152.70|80.00|0.00|232.70|"};
        QTest::newRow("J3 only, no finished product") << QStringLiteral("J3") << QStringLiteral("J3") << QStringList();
    }
    void unitCosts()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, rows);
        // The returned analysis holds the same lines unformatted; the check against the engine
        // below works on these and not on the table.
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(3, 31), first, last);
        QCOMPARE(rowsOf(*work, {"PRD_NO"}, {"QTY", "AMT1", "AMT2", "AMT3", "AMT4", "UNICST"}),
                 filled(rows, {"PRD_NO"}, {"QTY", "AMT1", "AMT2", "AMT3", "AMT4", "UNICST"}));
        // The same figures as the engine's unit costs and the direct materials.
        const MaterialCostRun m = RunMaterialCost(d(1, 1), d(3, 31));
        const UnitCostRun uc = RunUnitCosts(m, "J1", "J3", d(1, 1), d(3, 31));
        // The engine runs over J1 to J3 whatever range the data row asked for, so it may hold more
        // projects than the report, and the check goes from report to engine. QVERIFY leaves the
        // test on a null result before the pointer is used.
        for (const UnitCostLine& l : a.rows) {
            const UnitCostRow* r = uc.find(l.prjNo);
            QVERIFY(r);
            QCOMPARE(RoundAmount(2, r->amt1 + r->amt2 + r->amt3), RoundAmount(2, l.amt4));
        }
    }

    void unitCostTransferBalances()
    {
        // The period ends in mid-March on purpose. The amounts are those of the full quarter, and
        // the voucher is still dated at the month's end, 31 March.
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(3, 15), QString(), QString());
        // The transfer asks for confirmation while it runs, so the answer has to be set before the
        // call.
        books->port->answer(1);
        const QString no = TransferUnitCostVoucher(a);
        QVERIFY(!no.isEmpty());
        double sum = 0;
        // Description of a line that belongs to no product: the YEAR-CLOSED key followed by
        // quantity and price, both zero, in the same columns the product lines use.
        const QString key = QStringLiteral("YEAR-CLOSED             0.00        0.00");
        // The voucher has two halves, each adding up to zero. The first gathers 944.50 + 380 + 120
        // = 1444.50 on 1221 out of the three cost accounts; the second moves it from 1221 to 5201,
        // 1211.80 for FG1 and 232.70 for FG2. Only the product lines carry a project.
        QCOMPARE(stagedLinesAndSum(no, &sum),
                 (QStringList{"1221|1444.50|单位成本分析表自动转入||",
                              "5301|-944.50|" + key + "|单位成本分析表自动转入|",
                              "5501|-380.00|" + key + "|单位成本分析表自动转入|",
                              "5601|-120.00|" + key + "|单位成本分析表自动转入|",
                              "1221|-1444.50|单位成本分析表自动转入||",
                              "5201|1211.80|FG1                    30.00       40.39|单位成本分析表自动转入 (制成品转进货)|J1",
                              "5201|232.70|FG2                     5.00       46.54|单位成本分析表自动转入 (制成品转进货)|J2"}));
        QCOMPARE(RoundAmount(2, sum), 0.0);
        const ResultSet h = Query(DataDatabase().get(), "TACJRN").select({"JRN_DA", "ADJUST", "USERNAME"}).exec();
        QCOMPARE(h.value(0, 0).toDate(), d(3, 31));
        QCOMPARE(h.value(0, 2).toString(), QStringLiteral("单位成本转入"));
        // A second transfer of the period asks first; declined, nothing more is written.
        books->port->answer(1);
        books->port->answer(0);
        QVERIFY(TransferUnitCostVoucher(a).isEmpty());
        QCOMPARE(stagedCount("TACJRN"), 1);
    }

    void unitCostTransferRoundsOntoTheLastLine()
    {
        // Two products whose rounded lines leave a cent over; no overhead line at all.
        UnitCostAnalysis a;
        // Filled by hand, since the fixture's amounts have no fractions of a cent. Each line of
        // 10.004 rounds to 10.00, together 20.00, but the total of 20.008 rounds to 20.01.
        a.from = d(1, 1);
        a.to = d(1, 31);
        a.rows = {{"J1", "FG1", 3, 10.004, 0, 0, 10.004, 3.33}, {"J2", "FG2", 3, 10.004, 0, 0, 10.004, 3.33}};
        a.s1 = a.total = 20.008;
        books->port->answer(1);
        const QString no = TransferUnitCostVoucher(a);
        double sum = 0;
        const QStringList lines = stagedLinesAndSum(no, &sum);
        // Five lines: 1221 and 5301, then 1221 again and the two products. Cost totals of zero
        // write no line.
        QCOMPARE(lines.size(), 5);
        // The first product keeps its own rounding and the last one takes the remaining cent,
        // 20.01 - 10.00 = 10.01; otherwise the voucher would be a cent out of balance.
        QVERIFY(lines.at(3).startsWith(QStringLiteral("5201|10.00|")));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("5201|10.01|")));
        QCOMPARE(RoundAmount(2, sum), 0.0);
    }

    void unitCostTransferIsRefused_data()
    {
        // The three faults strike at different points: the period check, the account lookup, and
        // the writing itself once the header is in.
        QTest::addColumn<QString>("fault");
        QTest::newRow("closed period") << "closed";
        QTest::newRow("empty finished goods account") << "role";
        QTest::newRow("failure after the header") << "hook";
    }
    void unitCostTransferIsRefused()
    {
        QFETCH(QString, fault);
        // Built before the fault is set, so that the fault meets the transfer and not the report.
        const UnitCostAnalysis a = BuildUnitCostAnalysis(*work, d(1, 1), d(3, 31), QString(), QString());
        books->port->answer(1);
        if (fault == "closed") {
            // A closing date on the last day of the period already closes it. This refusal is an
            // ESilentAbort, where the other two faults raise EAppErr. The variable is global and
            // not part of the books, so it is set back here.
            ClosingDate = d(3, 31);
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, TransferUnitCostVoucher(a));
            ClosingDate = QDate();
        } else if (fault == "role") {
            Update(DataDatabase().get(), "ACCPAR").set("SBJ4_1221", "").exec();
            QVERIFY_THROWS_EXCEPTION(EAppErr, TransferUnitCostVoucher(a));
        } else {
            // The hook runs between header and lines. The zero counts below then show that the
            // header is rolled back as well, and no voucher without lines stays behind.
            AfterStagedHeaderHook = [] { throw EAppErr(QStringLiteral("disk full")); };
            QVERIFY_THROWS_EXCEPTION(EAppErr, TransferUnitCostVoucher(a));
            AfterStagedHeaderHook = {};
        }
        QCOMPARE(stagedCount("TACJRN"), 0);
        QCOMPARE(stagedCount("TACJRM"), 0);
    }

    void materialStock_data()
    {
        // The view is a plain int, cast to MaterialView in the test, so these numbers depend on
        // the order of the enumerators.
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("extra");   // "": the year as it is; "ZZ": a material the master lacks; "count": a count gain
        QTest::addColumn<QStringList>("rows");
        // Closing stock is opening plus purchases less returns, issues and use: 100 + 70 - 5 - 10
        // - 75 = 80 pieces and 1000 + 750 - 70 - 100 - 764.50 = 815.50. The amount is carried
        // through and not recomputed, as 80 x 10.19 would give 815.20. The returns of 70.00 hold
        // the allowance of 15 besides the 55 sent back.
        const QString m1 = "M1|1000.00|70.00|750.00|5.00|70.00|10.00|100.00|75.00|764.50|80.00|10.19|815.50";
        // More was used than was ever in stock: 7 - 30 = -23 pieces and 42 - 180 = -138.00.
        // Negative stock is reported as it is and also lowers the totals.
        const QString m2 = "M2|0.00|7.00|42.00|0.00|0.00|0.00|0.00|30.00|180.00|-23.00|6.00|-138.00";
        QTest::newRow("analysis") << 0 << QString()
                                  << QStringList{m1, m2,
                                                 "【总   计】|1000.00|77.00|792.00|5.00|70.00|10.00|100.00|105.00|944.50|"
                                                 "57.00||677.50"};
        QTest::newRow("analysis marks an unknown material")
            << 0 << "ZZ"
            << QStringList{m1, m2, "ZZ               *|0.00|1.00|5.00|0.00|0.00|0.00|0.00|0.00|0.00|1.00|5.00|5.00",
                           "【总   计】|1000.00|78.00|797.00|5.00|70.00|10.00|100.00|105.00|944.50|58.00||682.50"};
        QTest::newRow("balance") << 1 << QString()
                                 << QStringList{"M1|材料一|80.00|10.19|815.50", "M2|材料二|-23.00|6.00|-138.00",
                                                "【总   计】||57.00||677.50"};
        // Materials without a difference are left out, and with no material left the total row
        // goes too.
        QTest::newRow("difference, none") << 2 << QString() << QStringList();
        // The gain of 2 pieces for 20.00 raises the stock to 82 and 835.50; BAL is the stock
        // without it less the stock with it, 815.50 - 835.50 = -20.00.
        QTest::newRow("difference of a count gain")
            << 2 << "count" << QStringList{"M1|材料一|82.00|10.19|835.50|-20.00", "【总   计】|||||-20.00"};
    }
    void materialStock()
    {
        QFETCH(int, view);
        QFETCH(QString, extra);
        QFETCH(QStringList, rows);
        if (extra == "ZZ") {
            stockbooks::AddLine(d(2, 1), "5301", "ZZ", 1, 5, false, "J1");
        } else if (extra == "count") {
            // The role must name the account before the report runs, or the line on 130199 would
            // not be known as a count difference.
            Update(DataDatabase().get(), "ACCPAR").set("SBJ_1399", "130199").exec();
            stockbooks::AddLine(d(3, 20), "130199", "M1", 2, 20);
        }
        const MaterialView v = MaterialView(view);
        BuildMaterialStock(*work, v, d(1, 1), d(3, 31));
        // Same order as the cells of the analysis rows. The opening quantity is not among them, so
        // it shows only through END_QTY.
        const QStringList figures = {"BEG_AMT", "IN_QTY",  "IN_AMT",  "INR_QTY", "INR_AMT",  "COR_QTY",
                                     "COR_AMT", "USE_QTY", "USE_AMT", "END_QTY", "NOWPRICE", "END_AMT"};
        if (v == MaterialView::Analysis)
            QCOMPARE(rowsOf(*work, {"MAT_NO"}, figures), filled(rows, {"MAT_NO"}, figures));
        else if (v == MaterialView::Balance)
            QCOMPARE(rowsOf(*work, {"MAT_NO", "DESP1"}, {"END_QTY", "NOWPRICE", "END_AMT"}),
                 filled(rows, {"MAT_NO", "DESP1"}, {"END_QTY", "NOWPRICE", "END_AMT"}));
        else
            QCOMPARE(rowsOf(*work, {"MAT_NO", "DESP1"}, {"END_QTY", "NOWPRICE", "END_AMT", "BAL"}),
                 filled(rows, {"MAT_NO", "DESP1"}, {"END_QTY", "NOWPRICE", "END_AMT", "BAL"}));
    }

    void materialStockVoucher()
    {
        // Ends on 20 March so that the voucher date checked below, 31 March, can only come from
        // the month and not from the period's last day.
        const MaterialStockResult r = BuildMaterialStock(*work, MaterialView::Analysis, d(1, 1), d(3, 20));
        books->port->answer(1);
        const QString no = TransferMaterialStockVoucher(r);
        double sum = 0;
        const QString key = QStringLiteral("YEAR-CLOSED             0.00        0.00");
        const QString rm = QStringLiteral("|进料进销存分析表自动转入 (");
        // The amounts are the totals of the analysis, closing stock and outflows positive, opening
        // stock and purchases negative: 944.50 + 677.50 + 70 + 100 - 1000 - 792 = 0.
        QCOMPARE(stagedLinesAndSum(no, &sum), (QStringList{"5301|944.50|" + key + rm + "本期制造)|",
                                                     "130101|677.50|" + key + rm + "本期库存)|",
                                                     "5303|70.00|" + key + rm + "本期进料退出)|",
                                                     "130101|100.00|" + key + rm + "本期领用耗用)|",
                                                     "130101|-1000.00|" + key + rm + "上期库存)|",
                                                     "5301|-792.00|" + key + rm + "本期进料)|"}));
        QCOMPARE(RoundAmount(2, sum), 0.0);
        QCOMPARE(Query(DataDatabase().get(), "TACJRN").select({"JRN_DA"}).exec().value(0, 0).toDate(), d(3, 31));
        // Another view writes nothing; a second transfer asks first.
        const MaterialStockResult balance = BuildMaterialStock(*work, MaterialView::Balance, d(1, 1), d(3, 31));
        QVERIFY(TransferMaterialStockVoucher(balance).isEmpty());
        books->port->answer(1);
        books->port->answer(0);
        QVERIFY(TransferMaterialStockVoucher(r).isEmpty());
        QCOMPARE(stagedCount("TACJRN"), 1);
    }

    void materialStockVoucherIsRefused_data()
    {
        // The same three points of failure as for the unit cost transfer; here the emptied role is
        // the one for material returns.
        QTest::addColumn<QString>("fault");
        QTest::newRow("closed period") << "closed";
        QTest::newRow("empty returns account") << "role";
        QTest::newRow("failure after the header") << "hook";
    }
    void materialStockVoucherIsRefused()
    {
        QFETCH(QString, fault);
        const MaterialStockResult r = BuildMaterialStock(*work, MaterialView::Analysis, d(1, 1), d(3, 31));
        books->port->answer(1);
        if (fault == "closed") {
            ClosingDate = d(3, 31);
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, TransferMaterialStockVoucher(r));
            ClosingDate = QDate();
        } else if (fault == "role") {
            Update(DataDatabase().get(), "ACCPAR").set("SBJ4_5303", "").exec();
            QVERIFY_THROWS_EXCEPTION(EAppErr, TransferMaterialStockVoucher(r));
        } else {
            AfterStagedHeaderHook = [] { throw EAppErr(QStringLiteral("disk full")); };
            QVERIFY_THROWS_EXCEPTION(EAppErr, TransferMaterialStockVoucher(r));
            AfterStagedHeaderHook = {};
        }
        // Both tables are checked, because a header without lines and lines without a header would
        // each be a half-written voucher.
        QCOMPARE(stagedCount("TACJRN"), 0);
        QCOMPARE(stagedCount("TACJRM"), 0);
    }

    void materialLedger_data()
    {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<bool>("hideIdle");
        QTest::addColumn<QStringList>("rows");
        // The month's use: its date text is known once the year is open.
        const auto mt = [](int m) { return QStringLiteral("@%1").arg(m); };
        // Dated vouchers come first within a month and the month's use for production follows. The
        // running stock ends at 100 + 50 - 5 - 20 + 20 - 10 - 15 - 40 = 80. Use is valued here at
        // the price 10 and not at the month prices, so the closing 830.00 differs from the 815.50
        // of the stock analysis.
        const QStringList m1 = {
            "期初：|| ==>料号：M1||100.00|10.00|1000.00|",
            dt(1, 5) + "|150105 001|进料|J1|50.00|11.00|550.00|",
            dt(1, 20) + "|150120 004|进料退出|J1|-5.00|11.00|-55.00|",
            dt(1, 31) + "|150131 005|进料折让|J1|0.00|0.00|-15.00|",
            mt(1) + "||制造品 FG1|J1|-20.00|10.00|-200.00|",
            dt(2, 3) + "|150203 006|进料|J1|20.00|10.00|200.00|",
            dt(2, 15) + "|150215 008|原料-主料|J2|-10.00|10.00|-100.00|",
            mt(2) + "||制造品 FG2|J2|-15.00|10.00|-150.00|",
            mt(3) + "||制造品 FG1|J1|-40.00|10.00|-400.00|",
            "【小  计】|| ==>料号：M1||80.00||830.00|TOT",
        };
        QStringList all = m1;
        // 10 + 3 - 10 - 4 - 2 - 20 = -23, the same closing quantity and amount as in the stock
        // analysis, because M2 keeps the price 6 in each month.
        all << QStringList{
            "期初：|| ==>料号：M2||0.00|6.00|0.00|",
            dt(1, 6) + "|150106 002|进料|J2|10.00|6.00|60.00|",
            dt(1, 7) + "|150107 003|进料||3.00|6.00|18.00|",
            mt(1) + "||制造品 FG1|J1|-10.00|6.00|-60.00|",
            dt(2, 10) + "|150210 007|进料|J2|-4.00|6.00|-24.00|",
            dt(3, 5) + "|150305 009|进料|J2|-2.00|6.00|-12.00|",
            mt(3) + "||制造品 FG1|J1|-20.00|6.00|-120.00|",
            "【小  计】|| ==>料号：M2||-23.00||-138.00|TOT",
        };
        QTest::newRow("every material") << QString() << d(1, 1) << true << all;
        QTest::newRow("one material") << QStringLiteral("M1") << d(1, 1) << true << m1;
        // January is folded into the opening row, 100 + 50 - 5 = 145 pieces at 10. The later rows
        // are taken from m1 by index, so inserting or moving a row there changes this case as
        // well.
        QTest::newRow("from February") << QStringLiteral("M1") << d(2, 1) << true
                                       << QStringList{"期初：|| ==>料号：M1||145.00|10.00|1450.00|", m1.at(5), m1.at(6),
                                                      m1.at(7), m1.at(8),
                                                      "【小  计】|| ==>料号：M1||100.00||1000.00|TOT"};
        // With hideIdle off, a material without movement still gets its opening, a note in place
        // of the lines, and a subtotal equal to the opening.
        QTest::newRow("idle material shown") << QStringLiteral("M3") << d(1, 1) << false
                                             << QStringList{"期初：|| ==>料号：M3||5.00|10.00|50.00|",
                                                            "【本期无异动】|||||||",
                                                            "【小  计】|| ==>料号：M3||5.00||50.00|TOT"};
        QTest::newRow("idle material hidden") << QStringLiteral("M3") << d(1, 1) << true << QStringList();
    }
    void materialLedger()
    {
        QFETCH(QString, material);
        QFETCH(QDate, from);
        QFETCH(bool, hideIdle);
        QFETCH(QStringList, rows);
        // M3 has an opening stock but no movement. It is added for each data row, so the "every
        // material" case also proves that hideIdle drops it.
        InsertRow(DataDatabase().get(), "ACMAT", {{"MAT_NO", "M3"}, {"BEG_QTY", 5}, {"BEG_AMT", 50}, {"INPRC", 10}});
        BuildMaterialLedger(*work, {from, d(3, 31), material, hideIdle});
        // Puts the real month text in place of "@1" to "@3", now that init has opened the books.
        for (QString& r : rows)
            for (int m = 1; m <= 3; ++m)
                r.replace(QStringLiteral("@%1").arg(m), ManufacturingDateText(m));
        QCOMPARE(rowsOf(*work, {"TRX10_DA", "JRN_NOBak", "SBJ_NAME", "PRJ_NO"}, {"QTY", "PRICE", "JRAMT", "FLAG"}),
                 filled(rows, {"TRX10_DA", "JRN_NOBak", "SBJ_NAME", "PRJ_NO"}, {"QTY", "PRICE", "JRAMT", "FLAG"}));
    }

    void productionSalesStock_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("rows");
        // FG1: made 30 for 1211.80 by J1 and bought in by the cost transfer, 10 sold;
        // FG2: opening 2 / 100, made 5 for 232.70 by J2; FG3: made 4 by J4 with no
        // goods movement, at its price 25; P9: a traded good, not listed.
        const QString fg1 = "FG1|0.00|0.00|30.00|1211.80|0.00|0.00|10.00|800.00|403.93|0.00|0.00|20.00|807.87";
        const QString fg2 = "FG2|2.00|100.00|5.00|232.70|0.00|0.00|0.00|0.00|0.00|0.00|0.00|7.00|332.70";
        // Production without a goods receipt gives 0 - 4 = -4 in the receipts columns, which
        // cancels the produced 4, so no stock appears that was never booked in.
        const QString fg3 = "FG3|0.00|0.00|4.00|100.00|-4.00|-100.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00";
        QTest::newRow("every project")
            << QString() << QString()
            << QStringList{fg1, fg2, fg3, "【总   计】||100.00||1544.50||-100.00||800.00|403.93||0.00||1140.57"};
        QTest::newRow("J2 to J4") << QStringLiteral("J2") << QStringLiteral("J4")
                                  << QStringList{fg2, fg3, "【总   计】||100.00||332.70||-100.00||0.00|0.00||0.00||332.70"};
    }
    void productionSalesStock()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, rows);
        const auto db = DataDatabase().get();
        // The roles are set before the report runs, as it finds sales and purchases through them;
        // the sales account itself is added on the next line.
        Update(db, "ACCPAR").set("SBJ4_4101", "4101").set("SBJ_1200", "1221").set("SBJ_5101", "5101").exec();
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "4101"}, {"SBJ_NAME", QStringLiteral("销货收入")}, {"IS_DEBIT", false}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "FG1"}, {"INPRC", 40}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "FG2"}, {"BEG_QTY", 2}, {"BEG_AMT", 100}, {"INPRC", 50}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "FG3"}, {"INPRC", 25}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "P9"}, {"INPRC", 10}});
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "J4"}, {"IS_PRD", true}, {"PRD_NO", "FG3"}, {"QTY02", 4}});
        stockbooks::AddLine(d(3, 31), "5201", "FG1", 30, 1211.80, false, "J1");
        stockbooks::AddLine(d(3, 31), "5201", "FG2", 5, 232.70, false, "J2");
        // A sale is a credit and is entered as -800; the report shows it as a positive 800.00.
        stockbooks::AddLine(d(3, 15), "4101", "FG1", 10, -800);
        // Booked without a project and for a product no project makes. It must stay out of the
        // rows and of the total.
        stockbooks::AddLine(d(2, 1), "5201", "P9", 5, 50);
        BuildProductionSalesStock(*work, d(1, 1), d(3, 31), first, last);
        const QStringList figures = {"BEG_QTY", "BEG_AMT", "PRD_QTY", "PRD_AMT", "IN_QTY",  "IN_AMT",  "OU_QTY",
                                     "OU_AMT",  "COST",    "COR_QTY", "COR_AMT", "END_QTY", "END_AMT"};
        QCOMPARE(rowsOf(*work, {"PRD_NO"}, figures), filled(rows, {"PRD_NO"}, figures));
        // The production agrees with the unit costs of the same period.
        const UnitCostAnalysis uc = BuildUnitCostAnalysis(*work, d(1, 1), d(3, 31), first, last);
        // FG3 is skipped because its production is valued at the product's price, 4 x 25, and not
        // at a unit cost.
        for (const UnitCostLine& l : uc.rows)
            if (l.prdNo != QLatin1String("FG3"))
                QVERIFY(std::any_of(rows.begin(), rows.end(), [&](const QString& r) {
                    // Section 4 is the fifth cell, PRD_AMT. The search runs over the expected
                    // rows, which the comparison above has already matched with the table.
                    return r.startsWith(l.prdNo + "|") && r.section('|', 4, 4) == QString::number(l.amt4, 'f', 2);
                }));
    }

    void emptyPurchaseRoleMatchesNothing()
    {
        // An empty account must not act as a prefix that fits each account, or the report would
        // list the whole ledger as purchases.
        Update(DataDatabase().get(), "ACCPAR").set("SBJ4_5301", "").exec();
        ProjectMaterialReports::buildDetail(*work, {d(1, 1), d(3, 31), QString()});
        QCOMPARE(work->recordCount(), 0);
        const ProjectMaterialMap m = ProjectMaterialReports::collect({d(1, 1), d(3, 31), QString()});
        // Returns, allowances and issues remain; no purchase is counted.
        for (const auto& [key, s] : m)
            QCOMPARE(s.inQty, 0.0);
        // J2 has M1 only through its issue of 15 February, so this key shows that the other roles
        // are still collected while the purchase role is empty.
        QVERIFY(m.count({QStringLiteral("J2"), QStringLiteral("M1")}));
    }
};

// Supplies main(). The moc file has to be included below because the Q_OBJECT class is declared in
// this source and not in a header.
QTEST_MAIN(TestManufReports)
#include "tst_manufreports.moc"
