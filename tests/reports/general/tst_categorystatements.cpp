// The statements drawn from the chart: the income statement and the
// department income statement at both levels, the balance sheet and the
// three layouts of the category yearly totals, over a small year whose
// figures are worked out by hand (see support_statementbooks.h).
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/CategoryBalanceSheet.h"
#include "reports/general/CategoryChart.h"
#include "reports/general/CategoryIncomeStatement.h"
#include "reports/general/CategoryYearTotals.h"
#include "support_statementbooks.h"

#include <QtTest>
#include <functional>

using namespace qw;

namespace {

// "FLAG|RFLAG|SBJ_NO|SBJ_NAME|SBJ_AMT|MID_AMT|BIG_AMT|RATE" as the grid shows them.
QStringList incomeRows(Table& t)
{
    // Walks the whole table and leaves the cursor at its end, so a caller that reads a field
    // afterwards must move first. displayText gives the formatted cell, which is why the expected
    // strings carry separators and two decimals, as in 8,200.00.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const char* f : {"FLAG", "RFLAG", "SBJ_NO", "SBJ_NAME", "SBJ_AMT", "MID_AMT", "BIG_AMT", "RATE"})
            cells << t.field(QString::fromLatin1(f)).displayText();
        out << cells.join('|');
    }
    return out;
}

// "DFLAG|DSBJ_NO|DSBJ_NAME|DSBJ_AMT|D_RATE || CFLAG|CSBJ_NO|CSBJ_NAME|CSBJ_AMT|C_RATE" as shown.
QStringList sheetRows(Table& t)
{
    // One table row holds a left and a right half of five cells each. Where one side has run out,
    // its cells are empty and join to four bars, which gives lines that begin with "|||| || ".
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList l, r;
        for (const char* f : {"DFLAG", "DSBJ_NO", "DSBJ_NAME", "DSBJ_AMT", "D_RATE"})
            l << t.field(QString::fromLatin1(f)).displayText();
        for (const char* f : {"CFLAG", "CSBJ_NO", "CSBJ_NAME", "CSBJ_AMT", "C_RATE"})
            r << t.field(QString::fromLatin1(f)).displayText();
        out << l.join('|') + " || " + r.join('|');
    }
    return out;
}

// "DEP_NO|SBJ_NO|SBJ_NAME|mm=amount ...|FLAG" with the non-zero columns only.
QStringList yearRows(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList amounts;
        // Column 00 is the opening, 01 to 12 the months and 13 the closing figure: for account
        // 1101, 10000 + 5000 - 4300 + 1300 = 12000. The two-digit padding builds the field name,
        // so month 3 reads N_AMT03.
        for (int m = 0; m <= 13; ++m) {
            const double v = t.field(QStringLiteral("N_AMT%1").arg(m, 2, 10, QLatin1Char('0'))).asFloat();
            // Zero columns are dropped, so a heading row without amounts leaves an empty cell
            // between the bars. arg writes a double with six significant digits by default: 15400
            // stays as it is, while 1500000 would read 1.5e+06, so the figures in these books have
            // to stay small.
            if (v != 0)
                amounts << QStringLiteral("%1=%2").arg(m, 2, 10, QLatin1Char('0')).arg(v);
        }
        out << QStringList{t.field("DEP_NO").asString(), t.field("SBJ_NO").asString(), t.field("SBJ_NAME").asString(),
                           amounts.join(' '), t.field("FLAG").asString()}
                   .join('|');
    }
    return out;
}

// Joins the cells in the column order of incomeRows, so the two must change together. Flags,
// amounts and rates are plain ASCII and go through fromLatin1; the names are QString because
// fromLatin1 would break Chinese characters.
QString inc(const char* flag, const char* rflag, const QString& no, const QString& name, const char* s, const char* m,
            const char* b, const char* rate)
{
    return QStringList{QString::fromLatin1(flag), QString::fromLatin1(rflag), no, name, QString::fromLatin1(s),
                       QString::fromLatin1(m), QString::fromLatin1(b), QString::fromLatin1(rate)}
        .join('|');
}
// Rows of the income statements by kind.
QString acc(const QString& no, const QString& name, const char* amt, const char* rate)
{
    // The level shows in the indent and in the column that takes the amount: four blanks and
    // SBJ_AMT for an account, two blanks and MID_AMT for a category, none and BIG_AMT for a class.
    return inc("SBJ", "", no, "    " + name, amt, "", "", rate);
}
QString mid(const QString& no, const QString& name, const char* amt, const char* rate)
{
    // no is passed with its padding: eight characters wide in the detail statement and four in the
    // general one, so category 41 is given as six blanks plus 41 or as two blanks plus 41.
    return inc("MID", "", no, "  " + name + " 合计：", "", amt, "", rate);
}
QString big(const QString& no, const QString& name, const char* amt, const char* rate)
{
    return inc("BIG", "TOT", no, name + " 总计：", "", "", amt, rate);
}
// Result lines such as the gross profit carry no FLAG and no number, only RFLAG TOT, and share
// BIG_AMT with the class totals.
QString line(const QString& name, const char* amt, const char* rate) { return inc("", "TOT", "", name, "", "", amt, rate); }

using IncomeSetup = std::function<void(CategoryIncomeOptions&)>;

CategoryIncomeOptions yearToApril()
{
    CategoryIncomeOptions o;
    o.begin = QDate(2026, 1, 1);
    o.end = QDate(2026, 4, 30);
    o.detail = true;
    return o;
}

} // namespace

// QTest columns keep their values as metatypes, so these types have to be declared, and the macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(IncomeSetup)
Q_DECLARE_METATYPE(CategoryIncomeBuilder::Kind)
Q_DECLARE_METATYPE(CategoryYearTotalsOptions)

class TstCategoryStatements : public QObject {
    Q_OBJECT
    std::unique_ptr<statementbooks::Books> books;
    // One table takes the output of every builder. Each build replaces the rows of the one before,
    // so figures needed from an earlier statement must come from its builder and not from here.
    TablePtr work;

    // Runs on books of its own; the shared books come back afterwards.
    void withOwnBooks(bool loop, const std::function<void(statementbooks::Books&)>& fn)
    {
        // The table is closed before the books under it go, and the shared books are released
        // before the new ones are made, so the two sets are not open together. While fn runs,
        // books is null: fn has to use the reference it gets.
        work->close();
        books.reset();
        auto own = statementbooks::MakeBooks(loop);
        fn(*own);
        // A failed QCOMPARE inside fn by default only returns from the lambda, so these lines
        // still run and the next test finds the shared books again.
        work->close();
        own.reset();
        books = statementbooks::MakeBooks();
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = statementbooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        // Reverse of the setup: the table goes first, while the data root it was filled from still
        // exists.
        work.reset();
        books.reset();
    }
    // Runs before every data row as well as every plain test, so a check on port->messages sees
    // only what that row caused.
    void init() { books->port->clear(); }

    void incomeStatementRows_data()
    {
        QTest::addColumn<CategoryIncomeBuilder::Kind>("kind");
        QTest::addColumn<IncomeSetup>("setup");
        // In the first case 8,200 / 7,800 gives 105.13. The results chain downwards: 7,800 - 3,200
        // = 4,600, less 1,100 is 3,500, plus 150 less 50 is 3,600, less 600 is 3,000. The TAX row
        // then takes off 900 to reach 2,100, and is the one row that fills both SBJ_AMT and
        // BIG_AMT.
        QTest::addColumn<QStringList>("expected");

        // The returns count against revenue: 8200 - 400; every percentage is of 7800.
        QTest::newRow("income statement, detail") << CategoryIncomeBuilder::Company << IncomeSetup([](auto&) {})
            << QStringList{acc("4101", "销货收入", "8,200.00", "105.13"), acc("4102", "销货退回", "400.00", "5.13"),
                           mid("      41", "营业收入", "7,800.00", "100.00"), big("       4", "收入", "7,800.00", "100.00"),
                           acc("5101", "销货成本", "3,200.00", "41.03"), mid("      51", "营业成本", "3,200.00", "41.03"),
                           big("       5", "成本", "3,200.00", "41.03"), line("销货毛利", "4,600.00", "58.97"),
                           acc("6101.01", "薪资支出", "800.00", "10.26"), acc("6101.02", "租金支出", "300.00", "3.85"),
                           mid("      61", "营业费用", "1,100.00", "14.10"), big("       6", "费用", "1,100.00", "14.10"),
                           line("营业净利", "3,500.00", "44.87"),
                           acc("7101", "利息收入", "150.00", "1.92"), mid("      71", "营业外收入", "150.00", "1.92"),
                           big("       7", "其它收入", "150.00", "1.92"),
                           acc("8101", "利息支出", "50.00", "0.64"), mid("      81", "营业外支出", "50.00", "0.64"),
                           big("       8", "其它费用", "50.00", "0.64"), line("税前纯益:", "3,600.00", "46.15"),
                           acc("9101", "所得税", "600.00", "7.69"), mid("      91", "所得税", "600.00", "7.69"),
                           big("       9", "所得税", "600.00", "7.69"), line("本期损益:", "3,000.00", "38.46"),
                           inc("TAX", "TOT", "", "税后净利:", "900.00", "", "2,100.00", "26.92")};
        // Two accounts sharing "6101" make one row named after the first.
        QTest::newRow("income statement, general, to mid-April")
            << CategoryIncomeBuilder::Company << IncomeSetup([](CategoryIncomeOptions& o) {
                   o.detail = false;
                   // Stopping at 15 April leaves out 200 of sales and the 600 of income tax, so
                   // the base falls to 7,600 and class 9 keeps a zero total without account or
                   // category rows. The TAX row still takes off 900: 3,400 - 900 = 2,500.
                   o.end = QDate(2026, 4, 15);
               })
            << QStringList{acc("4101", "销货收入", "8,000.00", "105.26"), acc("4102", "销货退回", "400.00", "5.26"),
                           mid("  41", "营业收入", "7,600.00", "100.00"), big("   4", "收入", "7,600.00", "100.00"),
                           acc("5101", "销货成本", "3,200.00", "42.11"), mid("  51", "营业成本", "3,200.00", "42.11"),
                           big("   5", "成本", "3,200.00", "42.11"), line("销货毛利", "4,400.00", "57.89"),
                           acc("6101", "薪资支出", "1,100.00", "14.47"), mid("  61", "营业费用", "1,100.00", "14.47"),
                           big("   6", "费用", "1,100.00", "14.47"), line("营业净利", "3,300.00", "43.42"),
                           acc("7101", "利息收入", "150.00", "1.97"), mid("  71", "营业外收入", "150.00", "1.97"),
                           big("   7", "其它收入", "150.00", "1.97"),
                           acc("8101", "利息支出", "50.00", "0.66"), mid("  81", "营业外支出", "50.00", "0.66"),
                           big("   8", "其它费用", "50.00", "0.66"), line("税前纯益:", "3,400.00", "44.74"),
                           big("   9", "所得税", "0.00", "0.00"), line("本期损益:", "3,400.00", "44.74"),
                           inc("TAX", "TOT", "", "税后净利:", "900.00", "", "2,500.00", "32.89")};
        // The parent takes its child's lines; classes without amounts keep their
        // zero totals; no line after class 8 and no tax line.
        QTest::newRow("department A with A1, detail")
            << CategoryIncomeBuilder::Department << IncomeSetup([](CategoryIncomeOptions& o) { o.department = "A"; })
            << QStringList{acc("4101", "销货收入", "8,000.00", "105.26"), acc("4102", "销货退回", "400.00", "5.26"),
                           mid("      41", "营业收入", "7,600.00", "100.00"), big("       4", "收入", "7,600.00", "100.00"),
                           acc("5101", "销货成本", "3,200.00", "42.11"), mid("      51", "营业成本", "3,200.00", "42.11"),
                           big("       5", "成本", "3,200.00", "42.11"), line("销货毛利", "4,400.00", "57.89"),
                           acc("6101.01", "薪资支出", "800.00", "10.53"), acc("6101.02", "租金支出", "300.00", "3.95"),
                           mid("      61", "营业费用", "1,100.00", "14.47"), big("       6", "费用", "1,100.00", "14.47"),
                           line("营业净利", "3,300.00", "43.42"),
                           big("       7", "其它收入", "0.00", "0.00"), big("       8", "其它费用", "0.00", "0.00"),
                           big("       9", "所得税", "0.00", "0.00"), line("本期损益:", "3,300.00", "43.42")};
        QTest::newRow("department B, general")
            << CategoryIncomeBuilder::Department << IncomeSetup([](CategoryIncomeOptions& o) {
                   // B has revenue of 200 as its base, so its result of 200 + 150 - 50 = 300 shows
                   // as 150.00 percent. Classes 5, 6 and 9 have no lines and give only a zero
                   // class total.
                   o.department = "B";
                   o.detail = false;
               })
            << QStringList{acc("4101", "销货收入", "200.00", "100.00"), mid("  41", "营业收入", "200.00", "100.00"),
                           big("   4", "收入", "200.00", "100.00"), big("   5", "成本", "0.00", "0.00"),
                           line("销货毛利", "200.00", "100.00"), big("   6", "费用", "0.00", "0.00"),
                           line("营业净利", "200.00", "100.00"),
                           acc("7101", "利息收入", "150.00", "75.00"), mid("  71", "营业外收入", "150.00", "75.00"),
                           big("   7", "其它收入", "150.00", "75.00"),
                           acc("8101", "利息支出", "50.00", "25.00"), mid("  81", "营业外支出", "50.00", "25.00"),
                           big("   8", "其它费用", "50.00", "25.00"), big("   9", "所得税", "0.00", "0.00"),
                           line("本期损益:", "300.00", "150.00")};
        // A period without income lines still lists every class, and no percentages.
        QTest::newRow("department A1 in May: only zero class totals")
            << CategoryIncomeBuilder::Department << IncomeSetup([](CategoryIncomeOptions& o) {
                   o.department = "A1";
                   // Begin has to move along with the end, since a period from January would bring
                   // in A1's earlier amounts. With no revenue the base is zero, and the rates are
                   // expected as 0.00 instead of a division by it.
                   o.begin = QDate(2026, 5, 1);
                   o.end = QDate(2026, 5, 31);
               })
            << QStringList{big("       4", "收入", "0.00", "0.00"), big("       5", "成本", "0.00", "0.00"),
                           line("销货毛利", "0.00", "0.00"), big("       6", "费用", "0.00", "0.00"),
                           line("营业净利", "0.00", "0.00"), big("       7", "其它收入", "0.00", "0.00"),
                           big("       8", "其它费用", "0.00", "0.00"), big("       9", "所得税", "0.00", "0.00"),
                           line("本期损益:", "0.00", "0.00")};
    }
    void incomeStatementRows()
    {
        QFETCH(CategoryIncomeBuilder::Kind, kind);
        QFETCH(IncomeSetup, setup);
        QFETCH(QStringList, expected);
        CategoryIncomeOptions o = yearToApril();
        setup(o);
        // The builder may be a temporary because the rows live in work, which is read after the
        // builder is gone.
        CategoryIncomeBuilder(*work, kind).build(o);
        QCOMPARE(incomeRows(*work), expected);
        QCOMPARE(work->tableName(), CategoryIncomeBuilder::tableName(kind));
    }

    void englishTextsChangeOnlyTheNames()
    {
        CategoryIncomeOptions o = yearToApril();
        o.english = true;
        // At general level class 4 gives four rows and class 5 three, then comes the gross profit
        // line: eight names, so index 8 is the first expense row. Its name, Salaries, stands for
        // both 6101 accounts.
        o.detail = false;
        CategoryIncomeBuilder(*work, CategoryIncomeBuilder::Company).build(o);
        QStringList names;
        for (work->first(); !work->eof(); work->next())
            names << work->field("SBJ_NAME").asString();
        QCOMPARE(names.mid(0, 8), (QStringList{"    Sales Revenue", "    Sales Returns", "  Sales", "Revenue Total",
                                               "    Cost of Goods Sold", "  Cost of Sales", "Cost Total",
                                               "Gross Profit (Loss)"}));
        QCOMPARE(names.at(8), QStringLiteral("    Salaries"));
        QVERIFY(names.contains("Operating Earning (Loss)"));
        QVERIFY(names.contains("Before Tax Profit (Loss)"));
        QCOMPARE(names.mid(names.size() - 2), (QStringList{"Before Tax Profit sub Taxes :", "Taxed Profit"}));

        // The same options now go to the department kind, which has no tax row, so its last line
        // is the result itself.
        CategoryIncomeBuilder(*work, CategoryIncomeBuilder::Department).build(o);
        work->last();
        QCOMPARE(work->field("SBJ_NAME").asString(), QStringLiteral("Profit and Loss :"));
    }

    // The department statement writes its percentages with the amount decimals.
    void departmentRatesFollowTheAmountDecimals()
    {
        // AmountDecimals is a global, so it is restored directly after the build and before the
        // first QCOMPARE: a failing compare leaves the function at once and would pass zero
        // decimals on to later tests. 8,000 / 7,600 is 105.26 percent, written as 105 without
        // decimals.
        const int keep = AmountDecimals;
        AmountDecimals = 0;
        CategoryIncomeOptions o = yearToApril();
        o.department = "A";
        CategoryIncomeBuilder(*work, CategoryIncomeBuilder::Department).build(o);
        AmountDecimals = keep;
        work->first();
        QCOMPARE(work->field("RATE").asString(), QStringLiteral("105"));
        CategoryIncomeBuilder(*work, CategoryIncomeBuilder::Company).build(o);
        work->first();
        QCOMPARE(work->field("RATE").asString(), QStringLiteral("105.26"));
    }

    void incomeFiguresAndBoldRows()
    {
        CategoryIncomeBuilder b(*work, CategoryIncomeBuilder::Company);
        b.build(yearToApril());
        // classTotal is indexed by the class digit itself: 4 is revenue net of returns, 9 the
        // income tax. preTax is the 900 that the TAX row takes off, not a result.
        const auto& f = b.figures();
        QCOMPARE(f.classTotal[4], 7800.0);
        QCOMPARE(f.classTotal[9], 600.0);
        QCOMPARE(f.beforeTax, 3600.0);
        QCOMPARE(f.result, 3000.0);
        QCOMPARE(f.preTax, 900.0);
        QStringList bold;
        for (work->first(); !work->eof(); work->next())
            if (CategoryIncomeBuilder::boldRow(*work))
                bold << work->field("FLAG").asString() + "/" + work->field("RFLAG").asString();
        QCOMPARE(bold.count("SBJ/"), 0);
        QCOMPARE(bold.count("MID/"), 9 - 3);   // 41 51 61 71 81 91
        // Six category rows, six class totals, the three interim results, the final result and the
        // tax row make 17 bold rows. The 8 account rows make up the rest of the 25.
        QCOMPARE(bold.size(), 6 + 6 + 3 + 1 + 1);
    }

    void badPeriodsAreRefused_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        // One case for each way a period can fail: a begin after the end within the year, and a
        // begin in the year before although the end lies in 2026.
        QTest::newRow("reversed") << QDate(2026, 5, 1) << QDate(2026, 4, 1);
        QTest::newRow("another year") << QDate(2025, 12, 1) << QDate(2026, 1, 31);
    }
    void badPeriodsAreRefused()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        CategoryIncomeOptions o;
        o.begin = begin;
        o.end = end;
        QVERIFY_THROWS_EXCEPTION(EAppErr, CategoryIncomeBuilder(*work, CategoryIncomeBuilder::Company).build(o));
    }

    void balanceSheetRows_data()
    {
        QTest::addColumn<bool>("detail");
        // The halves are set side by side, not matched: assets end after four rows, the other side
        // needs seven, and the closing row comes eighth. On the left 12,000 + 3,600 - 200 =
        // 15,400, on the right 2,400 + 10,000 + 3,000 of profit. Rates are shares of 15,400, so
        // cash has 77.92.
        QTest::addColumn<QStringList>("expected");
        // The allowance shows negative on the left; the right column runs on
        // below the left one; the closing rows agree.
        QTest::newRow("detail") << true << QStringList{
            "NORMAL|1101|    现金|12,000.00|77.92 || NORMAL|2101|    应付帐款|2,400.00|15.58",
            "NORMAL|1131|    应收帐款|3,600.00|23.38 || STOT|      21|  流动负债 合计：|2,400.00|15.58",
            "NORMAL|1139|    备抵坏帐|-200.00|-1.30 || TOTAL||负债 合计：|2,400.00|15.58",
            "STOT|      11|  流动资产 合计：|15,400.00|100.00 || NORMAL|3101|    股本|10,000.00|64.94",
            "|||| || STOT|      31|  股本 合计：|10,000.00|64.94",
            "|||| || TOTAL|3219.01|本期损益|3,000.00|19.48",
            "|||| || TOTAL||权益 合计：|13,000.00|84.42",
            "RSLT||资产总计：|15,400.00|100.00 || RSLT||负债及股东权益总计：|15,400.00|100.00"};
        // The general level changes only the numbers here: category codes are four characters wide
        // instead of eight, and the profit line reads 3219 instead of 3219.01.
        QTest::newRow("general") << false << QStringList{
            "NORMAL|1101|    现金|12,000.00|77.92 || NORMAL|2101|    应付帐款|2,400.00|15.58",
            "NORMAL|1131|    应收帐款|3,600.00|23.38 || STOT|  21|  流动负债 合计：|2,400.00|15.58",
            "NORMAL|1139|    备抵坏帐|-200.00|-1.30 || TOTAL||负债 合计：|2,400.00|15.58",
            "STOT|  11|  流动资产 合计：|15,400.00|100.00 || NORMAL|3101|    股本|10,000.00|64.94",
            "|||| || STOT|  31|  股本 合计：|10,000.00|64.94",
            "|||| || TOTAL|3219|本期损益|3,000.00|19.48",
            "|||| || TOTAL||权益 合计：|13,000.00|84.42",
            "RSLT||资产总计：|15,400.00|100.00 || RSLT||负债及股东权益总计：|15,400.00|100.00"};
    }
    void balanceSheetRows()
    {
        QFETCH(bool, detail);
        QFETCH(QStringList, expected);
        CategoryBalanceSheetOptions o;
        o.date = QDate(2026, 4, 30);
        o.detail = detail;
        CategoryBalanceSheetBuilder b(*work);
        b.build(o);
        QCOMPARE(sheetRows(*work), expected);
        QVERIFY(b.figures().balanced);
        QVERIFY(books->port->messages.isEmpty());
        // Bold: the halves that are not accounts, and the whole closing row.
        work->first();
        QVERIFY(!CategoryBalanceSheetBuilder::boldCell(*work, "DSBJ_AMT"));
        // Row 1 pairs account 1131 on the left with the subtotal of 21 on the right, which shows
        // that bold goes by the half a column belongs to and not by the row.
        work->moveBy(1);
        QVERIFY(CategoryBalanceSheetBuilder::boldCell(*work, "CSBJ_NAME"));
        QVERIFY(!CategoryBalanceSheetBuilder::boldCell(*work, "DSBJ_NAME"));
        work->last();
        QVERIFY(CategoryBalanceSheetBuilder::boldCell(*work, "D_RATE"));
        QCOMPARE(work->field("RFLAG").asString(), QStringLiteral("TOT"));
    }

    // The profit line of the balance sheet is the income statement's result
    // from 1 January, for every date and department.
    void profitLineIsTheIncomeStatementResult_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("department");
        QTest::addColumn<double>("profit");
        QTest::newRow("March 10") << QDate(2026, 3, 10) << QString() << 4400.0;
        QTest::newRow("April 15") << QDate(2026, 4, 15) << QString() << 3400.0;
        // The second half of April adds 200 of sales and 600 of tax, which takes 3,400 to 3,000.
        // Neither belongs to department A, which stays at 3,300, the same result as in its own
        // department statement.
        QTest::newRow("April 30") << QDate(2026, 4, 30) << QString() << 3000.0;
        QTest::newRow("April 30, department A") << QDate(2026, 4, 30) << QStringLiteral("A") << 3300.0;
    }
    void profitLineIsTheIncomeStatementResult()
    {
        QFETCH(QDate, date);
        QFETCH(QString, department);
        QFETCH(double, profit);
        CategoryIncomeOptions io;
        io.begin = QDate(2026, 1, 1);
        io.end = date;
        io.department = department;
        CategoryIncomeBuilder income(*work, CategoryIncomeBuilder::Company);
        income.build(io);
        QCOMPARE(income.figures().result, profit);
        CategoryBalanceSheetOptions so;
        so.date = date;
        so.department = department;
        CategoryBalanceSheetBuilder sheet(*work);
        sheet.build(so);
        QCOMPARE(sheet.figures().profit, profit);
        // Without the flag a sheet lacking the profit line would pass, because the compare inside
        // the loop would not run.
        bool found = false;
        for (work->first(); !work->eof(); work->next())
            if (work->field("CSBJ_NAME").asString() == QStringLiteral("本期损益")) {
                QCOMPARE(work->field("CSBJ_AMT").asFloat(), profit);
                found = true;
            }
        QVERIFY(found);
        // Sound books balance at every date; in a department only what is kept by department counts.
        if (department.isEmpty())
            QVERIFY(sheet.figures().balanced);
    }

    void unbalancedBooksSayItAndKeepTheRows()
    {
        withOwnBooks(false, [this](statementbooks::Books& own) {
            // Raises the opening balance of cash by 100 without a voucher or a counter entry, so
            // the assets come to 15,500 against 15,400.
            Update(own.root->yearDb(), "ACSBJ").set("ND_AMT00", 10100.0).where(Cond::eq("SBJ_NO", "1101")).exec();
            CategoryBalanceSheetOptions o;
            o.date = QDate(2026, 4, 30);
            o.detail = true;
            CategoryBalanceSheetBuilder b(*work);
            b.build(o);
            QVERIFY(!b.figures().balanced);
            // Read from own.port because books is null here. The build goes on after the message,
            // so all eight rows are there.
            QCOMPARE(own.port->messages.size(), 1);
            QCOMPARE(own.port->messages.first(), qMakePair(QStringLiteral("借贷不平衡! 整档后, 重新核算."), 2));
            const QStringList rows = sheetRows(*work);
            QCOMPARE(rows.size(), 8);
            // Each side takes its rates from its own total: both closing halves read 100.00,
            // whereas 15,400 of 15,500 would be 99.35.
            QCOMPARE(rows.last(),
                     QStringLiteral("RSLT||资产总计：|15,500.00|100.00 || RSLT||负债及股东权益总计：|15,400.00|100.00"));
        });
    }

    // Captions indented with the full-width blank keep the indent in the
    // statement; ASCII blanks around a name still go.
    void namesKeepTheirFullWidthIndent()
    {
        withOwnBooks(false, [this](statementbooks::Books& own) {
            // U+3000 counts as a space for QString::trimmed, so a plain trim would take the indent
            // away. The names are stored with both kinds of blank to tell them apart: the ASCII
            // ones at the edges must go, the wide ones must stay, also behind the name.
            const QString wide(QChar(0x3000));
            Update(own.root->yearDb(), "ACMID").set("MID_NAME", wide + wide + "流动资产 ").where(Cond::eq("MID_NO", "11")).exec();
            Update(own.root->yearDb(), "ACSBJ").set("SBJ_NAME", " " + wide + "现金" + wide).where(Cond::eq("SBJ_NO", "1101")).exec();
            CategoryBalanceSheetOptions o;
            o.date = QDate(2026, 4, 30);
            o.detail = true;
            CategoryBalanceSheetBuilder(*work).build(o);
            const QStringList rows = sheetRows(*work);
            QCOMPARE(rows.size(), 8);
            QCOMPARE(rows.at(0).section(" || ", 0, 0), "NORMAL|1101|    " + wide + "现金" + wide + "|12,000.00|77.92");
            QCOMPARE(rows.at(3).section(" || ", 0, 0), "STOT|      11|  " + wide + wide + "流动资产 合计：|15,400.00|100.00");
        });
    }

    void yearTotalRows_data()
    {
        QTest::addColumn<CategoryYearTotalsOptions>("options");
        QTest::addColumn<int>("layout");
        // Totals are signed: in the assets case the opening is 10000 + 2000 - 200 = 11800 and
        // April is 1300 - 1000 = 300. The number 9999999 marks a total over accounts, }}}} in
        // DEP_NO a total over departments; both rows carry TOT.
        QTest::addColumn<QStringList>("expected");

        // The allowance shows on its own side and counts against the assets.
        QTest::newRow("assets, balance layout") << CategoryYearTotalsOptions{"11", QString(), false}
            << int(CategoryYearTotalsBuilder::Balance)
            << QStringList{"|1101|现金|00=10000 01=5000 03=-4300 04=1300 13=12000|",
                           "|1131|应收帐款|00=2000 02=2600 04=-1000 13=3600|",
                           "|1139|备抵坏帐|00=200 13=200|",
                           "|9999999|  【合  计】|00=11800 01=5000 02=2600 03=-4300 04=300 13=15400|TOT"};
        // Classes 1 to 3 keep the balance layout even with a department.
        QTest::newRow("liabilities with a department") << CategoryYearTotalsOptions{"21", "A", true}
            << int(CategoryYearTotalsBuilder::Balance)
            << QStringList{"|2101|应付帐款|00=1800 04=600 13=2400|", "|9999999|  【合  计】|00=1800 04=600 13=2400|TOT"};
        // The returns count against the revenue in the total row.
        QTest::newRow("revenue, balance layout") << CategoryYearTotalsOptions{"41", QString(), false}
            << int(CategoryYearTotalsBuilder::Balance)
            << QStringList{"|4101|销货收入|01=5000 02=3000 04=200 13=8200|", "|4102|销货退回|02=400 13=400|",
                           "|9999999|  【合  计】|01=5000 02=2600 04=200 13=7800|TOT"};
        // Department A takes A1's rows; B's row is left out.
        QTest::newRow("revenue per account, department A") << CategoryYearTotalsOptions{"41", "A", false}
            << int(CategoryYearTotalsBuilder::PerAccount)
            << QStringList{"A|4101|  部门: 总公司|02=3000 13=3000|", "A1|4101|  部门: 业务部|01=5000 13=5000|",
                           "}}}}|4101|销货收入|01=5000 02=3000 13=8000|TOT",
                           "A1|4102|  部门: 业务部|02=400 13=400|", "}}}}|4102|销货退回|02=400 13=400|TOT"};
        // An account without rows in the department gives neither rows nor a total.
        QTest::newRow("expenses per account, department A1") << CategoryYearTotalsOptions{"61", "A1", false}
            << int(CategoryYearTotalsBuilder::PerAccount)
            << QStringList{"A1|610102|  部门: 业务部|03=300 13=300|", "}}}}|610102|租金支出|03=300 13=300|TOT"};
        // The parent's block holds its child's amounts; the child has its own.
        QTest::newRow("revenue per department, department A") << CategoryYearTotalsOptions{"41", "A", true}
            << int(CategoryYearTotalsBuilder::PerDepartment)
            << QStringList{"A||部门: 总公司||", "A|4101|    销货收入|01=5000 02=3000 13=8000|",
                           "A|4102|    销货退回|02=400 13=400|",
                           "A|9999999|  【合  计】|01=5000 02=2600 13=7600|TOT",
                           "A1||部门: 业务部||", "A1|4101|    销货收入|01=5000 13=5000|",
                           "A1|4102|    销货退回|02=400 13=400|",
                           "A1|9999999|  【合  计】|01=5000 02=-400 13=4600|TOT"};
        // Only the opening has an amount, so the closing figure equals it, 10000, and no month
        // column appears.
        QTest::newRow("a category without amounts") << CategoryYearTotalsOptions{"31", QString(), false}
            << int(CategoryYearTotalsBuilder::Balance) << QStringList{"|3101|股本|00=10000 13=10000|",
                                                                      "|9999999|  【合  计】|00=10000 13=10000|TOT"};
        // An unknown category gives an empty table, without even a total row, and no error; an
        // empty category is refused, see yearTotalsNeedACategory.
        QTest::newRow("an unknown category") << CategoryYearTotalsOptions{"99", QString(), false}
            << int(CategoryYearTotalsBuilder::Balance) << QStringList{};
    }
    void yearTotalRows()
    {
        QFETCH(CategoryYearTotalsOptions, options);
        QFETCH(int, layout);
        QFETCH(QStringList, expected);
        CategoryYearTotalsBuilder b(*work);
        b.build(options);
        QCOMPARE(int(b.layout()), layout);
        QCOMPARE(yearRows(*work), expected);
    }

    void yearTotalsNeedACategory()
    {
        QVERIFY_THROWS_EXCEPTION(EAppErr, CategoryYearTotalsBuilder(*work).build({}));
    }

    void yearTotalLayoutByClass_data()
    {
        QTest::addColumn<int>("cls");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("byDepartment");
        QTest::addColumn<int>("layout");
        // Classes 1 to 3 ignore the department. From class 4 on, a missing department still gives
        // the balance layout whatever the flag says; with one, the flag picks per department or
        // per account. Class 0 is not one of 1 to 3 and follows the higher classes.
        QTest::newRow("class 1 with department") << 1 << "A" << true << int(CategoryYearTotalsBuilder::Balance);
        QTest::newRow("class 3 with department") << 3 << "A" << false << int(CategoryYearTotalsBuilder::Balance);
        QTest::newRow("class 4 without department") << 4 << "" << true << int(CategoryYearTotalsBuilder::Balance);
        QTest::newRow("class 8 per account") << 8 << "A" << false << int(CategoryYearTotalsBuilder::PerAccount);
        QTest::newRow("class 5 per department") << 5 << "B" << true << int(CategoryYearTotalsBuilder::PerDepartment);
        QTest::newRow("class that is no number") << 0 << "A" << false << int(CategoryYearTotalsBuilder::PerAccount);
    }
    void yearTotalLayoutByClass()
    {
        QFETCH(int, cls);
        QFETCH(QString, department);
        QFETCH(bool, byDepartment);
        QFETCH(int, layout);
        QCOMPARE(int(CategoryYearTotalsBuilder::layoutFor(cls, {"41", department, byDepartment})), layout);
    }

    // Departments naming each other as superior end every walk: each block
    // takes the other's amounts, and the statements add both once.
    void departmentLoopEndsEveryWalk()
    {
        withOwnBooks(true, [this](statementbooks::Books&) {
            Table& t = *work;
            CategoryYearTotalsBuilder years(t);
            // X has 100 of its own and Y 10. Each block expects 110, its own amount and the
            // other's once; a walk that came back to its start would either not end or count the
            // 100 twice.
            years.build({"41", "X", true});
            QCOMPARE(yearRows(t), (QStringList{"X||部门: 甲||", "X|4101|    销货收入|05=110 13=110|",
                                               "X|9999999|  【合  计】|05=110 13=110|TOT", "Y||部门: 乙||",
                                               "Y|4101|    销货收入|05=110 13=110|",
                                               "Y|9999999|  【合  计】|05=110 13=110|TOT"}));
            // Starting from Y finds the same pair. Per account each department shows only its own
            // amount, so the total is 100 + 10 = 110.
            years.build({"41", "Y", false});
            QCOMPARE(yearRows(t), (QStringList{"X|4101|  部门: 甲|05=100 13=100|", "Y|4101|  部门: 乙|05=10 13=10|",
                                               "}}}}|4101|销货收入|05=110 13=110|TOT"}));
            CategoryIncomeOptions o;
            o.begin = QDate(2026, 5, 1);
            o.end = QDate(2026, 5, 31);
            o.department = "X";
            for (const auto kind : {CategoryIncomeBuilder::Company, CategoryIncomeBuilder::Department}) {
                CategoryIncomeBuilder b(t, kind);
                b.build(o);
                QCOMPARE(b.figures().classTotal[4], 110.0);
            }
            CategoryBalanceSheetBuilder sheet(t);
            // Aggregate initialisation goes by member order, with the date first and the
            // department last; a member added in between would shift these values.
            sheet.build({QDate(2026, 5, 31), false, false, "Y"});
            QCOMPARE(sheet.figures().profit, 110.0);
        });
    }

    void classSides_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<int>("side");   // 1 debit, 0 credit, -1 none
        for (const char* c : {"1", "5", "6", "8", "9"})
            QTest::newRow(c) << QString::fromLatin1(c) << 1;
        for (const char* c : {"2", "3", "4", "7"})
            QTest::newRow(c) << QString::fromLatin1(c) << 0;
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letter") << "A" << -1;
    }
    void classSides()
    {
        QFETCH(QString, cls);
        QFETCH(int, side);
        const std::optional<bool> s = ClassIsDebit(cls);
        // Maps the optional to the int of the data column. Testing s first matters, since reading
        // an empty optional is undefined behaviour.
        QCOMPARE(s ? int(*s) : -1, side);
        // A returns amount of 50 (debit) counts -50 in a revenue class, +50 where the class has no side.
        QCOMPARE(OnClassSide(50, true, cls), side == 0 ? -50.0 : 50.0);
    }
};

// The .moc file has to be included below because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_MAIN(TstCategoryStatements)
#include "tst_categorystatements.moc"
