// The comparative statements over two small years whose figures are worked
// out by hand (see support_comparebooks.h): the comparative income statement
// for the company and a department, the income and expense comparisons, the
// comparative balance sheet and the monthly budget comparison.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ComparativeStatements.h"
#include "reports/analysis/MonthlyBudgetComparison.h"
#include "support/TableRows.h"
#include "support_comparebooks.h"

#include <QtTest>

using namespace qw;
using qwtest::rows;

namespace {

// The field order fixes the positions in the expected "|" strings. BIG_AMT and RATE belong to the
// report period, LBIG_AMT and LRATE to the comparison.
const QStringList kIncome = {"FLAG", "RFLAG", "SBJ_NO", "SBJ_NAME", "BIG_AMT", "RATE", "LBIG_AMT", "LRATE"};
// AMT1 is the report period and AMT2 the comparison; SUB is AMT1 less AMT2, and RATE the growth in
// percent.
const QStringList kCompare = {"FLAG", "SBJ4_NO", "SBJ_NAME", "AMT1", "AMT2", "SUB", "RATE"};
// One row carries both sides of the sheet: the D fields hold the assets, the C fields the
// liabilities and equity, and an L in front marks the comparison figures. FLAG belongs to the row
// as a whole.
const QStringList kSheet = {"DFLAG", "DSBJ_NAME", "DSBJ_AMT", "D_RATE", "LDSBJ_AMT", "LD_RATE",
                            "CFLAG", "CSBJ_NAME", "CSBJ_AMT", "C_RATE", "LCSBJ_AMT", "LC_RATE", "FLAG"};

// Takes the report period first and then the comparison. All four are plain dates, so swapped
// arguments would compile without complaint.
ComparePeriods periods(QDate b, QDate e, QDate cb, QDate ce) { return {b, e, cb, ce}; }

} // namespace

// Each builder writes into the one work table, and the tests read it back as joined strings with
// rows(), which pins values, texts and row order at once. Totals the table does not show come from
// the builder's figures(). The books are shared too, so the tests that alter a budget or an
// opening put it back before their first check.
class TstComparativeStatements : public QObject {
    Q_OBJECT
    std::unique_ptr<comparebooks::Books> books;
    // Reused by test after test. Since whole tables are compared, a build must leave nothing of
    // the previous one behind, neither rows nor fields.
    TablePtr work;

private Q_SLOTS:
    void initTestCase()
    {
        books = comparebooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        work.reset();
        books.reset();
    }
    // The tests compare the entire message list, so a message left by an earlier test or data row
    // would fail them.
    void init() { books->port->clear(); }

    // The rows also pin the order of the checks. A comparison from December 2024 to March 2025 is
    // refused for spanning two years, although 2024 does not exist either, so the span is tested
    // before the existence of the year. The open year itself is accepted as the comparison.
    void periodChecks_data()
    {
        QTest::addColumn<ComparePeriods>("p");
        QTest::addColumn<QString>("message");
        const QDate j(2026, 1, 1), a(2026, 4, 30);
        QTest::newRow("data year not the open year")
            << periods({2025, 1, 1}, {2025, 3, 31}, {2025, 1, 1}, {2025, 3, 31}) << "原始会计年度必需为 2026 年";
        QTest::newRow("data period over two years")
            << periods(j, {2027, 1, 31}, {2025, 1, 1}, {2025, 3, 31}) << "原始会计年度必需为 2026 年";
        QTest::newRow("comparison over two years")
            << periods(j, a, {2024, 12, 1}, {2025, 3, 31}) << "比较期间会计年度必须为同一年度";
        QTest::newRow("comparison year missing")
            << periods(j, a, {2024, 1, 1}, {2024, 3, 31}) << "警告: 2024 会计年度不存在";
        QTest::newRow("comparison in the open year") << periods(j, a, j, a) << QString();
        QTest::newRow("sound") << periods(j, a, {2025, 1, 1}, {2025, 6, 30}) << QString();
    }
    // An empty message stands for an accepted period. A refusal must return false and raise
    // exactly one message.
    void periodChecks()
    {
        QFETCH(ComparePeriods, p);
        QFETCH(QString, message);
        QCOMPARE(CheckComparePeriods(p), message.isEmpty());
        QCOMPARE(books->port->systemMessages, message.isEmpty() ? QStringList() : QStringList{message});
    }

    // From 12 May 2026 the period runs from 1 January to the end of May, whole months, and the
    // comparison is the same span a year earlier.
    void defaults()
    {
        const ComparePeriods p = ComparePeriods::defaults({2026, 5, 12});
        QCOMPARE(p.begin, QDate(2026, 1, 1));
        QCOMPARE(p.end, QDate(2026, 5, 31));
        QCOMPARE(p.compareBegin, QDate(2025, 1, 1));
        QCOMPARE(p.compareEnd, QDate(2025, 5, 31));
    }

    // Growth is (a - b) / b and attainment a / b, both in percent: 150 against 100 gives 50 and
    // 150. The other rows hold the exceptions around zero, where the two functions do not treat
    // small amounts alike.
    void growthAndAttainment_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("growth");
        QTest::addColumn<double>("attainment");
        // With nothing on either side there is no growth, yet attainment counts as full.
        QTest::newRow("both 0") << 0.0 << 0.0 << 0.0 << 100.0;
        // The formula would give -100; growth is set to 0 as soon as this period has no amount.
        QTest::newRow("this period 0") << 0.0 << 50.0 << 0.0 << 0.0;
        // There is nothing to divide by, so both rates are fixed at 100.
        QTest::newRow("comparison 0") << 80.0 << 0.0 << 100.0 << 100.0;
        QTest::newRow("grown") << 150.0 << 100.0 << 50.0 << 150.0;
        QTest::newRow("shrunk") << 50.0 << 100.0 << -50.0 << 50.0;
        // Growth takes an amount below a cent as zero and returns 0. Attainment still divides it:
        // 0.004 / 100 is 0.004 percent.
        QTest::newRow("this period below a cent") << 0.004 << 100.0 << 0.0 << 0.004;
        // A divisor below a cent counts as zero in both functions, giving 100 instead of a rate in
        // the millions.
        QTest::newRow("comparison below a cent") << 100.0 << 0.004 << 100.0 << 100.0;
        // The divisor keeps its sign: (50 + 100) / -100 is -150, although the amount rose.
        QTest::newRow("negative comparison") << 50.0 << -100.0 << -150.0 << -50.0;
    }
    void growthAndAttainment()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, growth);
        QFETCH(double, attainment);
        QCOMPARE(GrowthRate(a, b), growth);
        QCOMPARE(MonthlyBudgetComparisonBuilder::attainment(a, b), attainment);
    }

    // Rates are shares of the net revenue of their own column: 8000 / 7600 is 105.26 and 3200 /
    // 7600 is 42.11. Returns are printed as a positive amount but taken off, which is why a share
    // can pass 100. An account without movement in a period has an empty amount and the rate 0.00,
    // while totals print 0.00 for both. The result is 3300 + 150 - 50 - 600 = 2800.
    void comparativeIncome_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<double>("result");
        // An account line: four blanks before the name, and the only kind here with an account
        // number.
        const auto s = [](const char* no, const char* name, const char* a, const char* r, const char* l, const char* lr) {
            return QStringList{"SBJ", "", no, QStringLiteral("    ") + QString::fromUtf8(name), a, r, l, lr}.join('|');
        };
        // A category total, indented by two blanks and marked TOT.
        const auto m = [](const char* name, const char* a, const char* r, const char* l, const char* lr) {
            return QStringList{"MID", "TOT", "", QStringLiteral("  %1 合计：").arg(QString::fromUtf8(name)), a, r, l, lr}
                .join('|');
        };
        // A class total, not indented. In the department case classes 7 to 9 have no accounts, and
        // their class totals still appear, as zeros, without a category total.
        const auto b = [](const char* name, const char* a, const char* r, const char* l, const char* lr) {
            return QStringList{"BIG", "TOT", "", QStringLiteral("%1 总计：").arg(QString::fromUtf8(name)), a, r, l, lr}
                .join('|');
        };
        // A profit line. The flag is passed in because gross and operating profit leave it empty,
        // while the closing line carries NONE.
        const auto d = [](const char* flag, const char* name, const char* a, const char* r, const char* l, const char* lr) {
            return QStringList{flag, "TOT", "", QString::fromUtf8(name), a, r, l, lr}.join('|');
        };
        // Company: revenue 8000 less returns 400 = 7600 against 4000 + 1000 = 5000;
        // 4103 exists only in the comparison year and follows its category's rows.
        QTest::newRow("company") << QString()
            << QStringList{s("4101", "销货收入", "8000.00", "105.26", "4000.00", "80.00"),
                           s("4102", "销货退回", "400.00", "5.26", "", "0.00"),
                           s("4103", "其他销货", "", "0.00", "1000.00", "20.00"),
                           m("营业收入", "7600.00", "100.00", "5000.00", "100.00"),
                           b("收入", "7600.00", "100.00", "5000.00", "100.00"),
                           s("5101", "销货成本", "3200.00", "42.11", "2500.00", "50.00"),
                           m("营业成本", "3200.00", "42.11", "2500.00", "50.00"),
                           b("成本", "3200.00", "42.11", "2500.00", "50.00"),
                           d("", "【销货毛利】", "4400.00", "57.89", "2500.00", "50.00"),
                           s("6101", "薪资支出", "1100.00", "14.47", "500.00", "10.00"),
                           m("营业费用", "1100.00", "14.47", "500.00", "10.00"),
                           b("费用", "1100.00", "14.47", "500.00", "10.00"),
                           d("", "【营业净利】", "3300.00", "43.42", "2000.00", "40.00"),
                           s("7101", "利息收入", "150.00", "1.97", "", "0.00"),
                           m("营业外收入", "150.00", "1.97", "0.00", "0.00"),
                           b("其它收入", "150.00", "1.97", "0.00", "0.00"),
                           s("8101", "利息支出", "50.00", "0.66", "100.00", "2.00"),
                           m("营业外支出", "50.00", "0.66", "100.00", "2.00"),
                           b("其它费用", "50.00", "0.66", "100.00", "2.00"),
                           s("9101", "所得税", "600.00", "7.89", "", "0.00"),
                           m("所得税", "600.00", "7.89", "0.00", "0.00"),
                           b("所得税", "600.00", "7.89", "0.00", "0.00"),
                           d("NONE", "本期损益：", "2800.00", "36.84", "1900.00", "38.00")}
            << 2800.0;
        // Department A with A1 below it; the comparison comes from 2025's own rows.
        QTest::newRow("department A") << QStringLiteral("A")
            << QStringList{s("4101", "销货收入", "5000.00", "108.70", "4000.00", "80.00"),
                           s("4102", "销货退回", "400.00", "8.70", "", "0.00"),
                           s("4103", "其他销货", "", "0.00", "1000.00", "20.00"),
                           m("营业收入", "4600.00", "100.00", "5000.00", "100.00"),
                           b("收入", "4600.00", "100.00", "5000.00", "100.00"),
                           s("5101", "销货成本", "3200.00", "69.57", "2500.00", "50.00"),
                           m("营业成本", "3200.00", "69.57", "2500.00", "50.00"),
                           b("成本", "3200.00", "69.57", "2500.00", "50.00"),
                           d("", "【销货毛利】", "1400.00", "30.43", "2500.00", "50.00"),
                           s("6101", "薪资支出", "1100.00", "23.91", "500.00", "10.00"),
                           m("营业费用", "1100.00", "23.91", "500.00", "10.00"),
                           b("费用", "1100.00", "23.91", "500.00", "10.00"),
                           d("", "【营业净利】", "300.00", "6.52", "2000.00", "40.00"),
                           b("其它收入", "0.00", "0.00", "0.00", "0.00"),
                           b("其它费用", "0.00", "0.00", "0.00", "0.00"),
                           b("所得税", "0.00", "0.00", "0.00", "0.00"),
                           d("NONE", "本期损益：", "300.00", "6.52", "2000.00", "40.00")}
            << 300.0;
    }
    // The two periods differ in length, four months against six, which the builder accepts. A null
    // department means the whole company.
    void comparativeIncome()
    {
        QFETCH(QString, dept);
        QFETCH(QStringList, expected);
        QFETCH(double, result);
        ComparativeIncomeBuilder b(*work);
        b.build(periods({2026, 1, 1}, {2026, 4, 30}, {2025, 1, 1}, {2025, 6, 30}), dept);
        QCOMPARE(rows(*work, kIncome), expected);
        QCOMPARE(b.figures().result, result);
        QVERIFY(books->port->messages.isEmpty());
    }

    // A period starting mid-month takes only that month's own lines from the start date.
    void comparativeIncomeMidMonth()
    {
        ComparativeIncomeBuilder b(*work);
        b.build(periods({2026, 1, 16}, {2026, 2, 15}, {2025, 1, 21}, {2025, 2, 15}), QString());
        QCOMPARE(rows(*work, kIncome).first(), QStringLiteral("SBJ||4101|    销货收入|3000.00|100.00||0.00"));
        // The index is the class number. Only one sale of 3,000 counts: the monthly budget figures
        // put a sale of 5,000 in January and a return of 400 in February, and both fall outside 16
        // January to 15 February.
        QCOMPARE(b.figures().classTotal[4], 3000.0);
        // The comparison's 1,000 is not on the 4101 row, whose comparison amount is empty; it
        // comes from another account of class 4.
        QCOMPARE(b.figures().compareTotal[4], 1000.0);
    }

    void incomeExpenseComparison_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // Names are indented by level: six blanks for an account, four for a category, two for a
        // class. Unlike the income statement, returns carry a minus here, so the column adds up:
        // 8000 - 400 = 7600, and (7600 - 4000) / 4000 is 90 percent. 4102 has no comparison amount
        // and gets the fixed rate 100, while 4103 has no amount this period and gets 0.
        const auto r = [](const char* flag, const char* no, const QString& name, const char* a1, const char* a2,
                          const char* sub, const char* rate) {
            return QStringList{flag, no, name, a1, a2, sub, rate}.join('|');
        };
        // Table order decides the groups: 4103, only in 2025's chart, closes a category and class of its own.
        QTest::newRow("income") << int(IncomeExpenseComparisonBuilder::Income)
            << QStringList{r("SBJ", "4101", "      销货收入", "8000.00", "4000.00", "4000.00", "100.00"),
                           r("SBJ", "4102", "      销货退回", "-400.00", "", "-400.00", "100.00"),
                           r("MID", "", "    营业收入小计:", "7600.00", "4000.00", "3600.00", "90.00"),
                           r("BIG", "", "  收入合计:", "7600.00", "4000.00", "3600.00", "90.00"),
                           r("SBJ", "7101", "      利息收入", "150.00", "", "150.00", "100.00"),
                           r("MID", "", "    营业外收入小计:", "150.00", "", "150.00", "100.00"),
                           r("BIG", "", "  其它收入合计:", "150.00", "", "150.00", "100.00"),
                           r("SBJ", "4103", "      其他销货", "", "1000.00", "-1000.00", "0.00"),
                           r("MID", "", "    营业收入小计:", "", "1000.00", "-1000.00", "0.00"),
                           r("BIG", "", "  收入合计:", "", "1000.00", "-1000.00", "0.00"),
                           r("TOT", "", "【营业收入总计】", "7750.00", "5000.00", "2750.00", "55.00")};
        // Only classes 5 and 6 appear; the interest expense and income tax of the income statement
        // are not part of this report. The total is 3200 + 1100 = 4300 against 3000, and 1300 /
        // 3000 is 43.33 percent.
        QTest::newRow("expense") << int(IncomeExpenseComparisonBuilder::Expense)
            << QStringList{r("SBJ", "5101", "      销货成本", "3200.00", "2500.00", "700.00", "28.00"),
                           r("MID", "", "    营业成本小计:", "3200.00", "2500.00", "700.00", "28.00"),
                           r("BIG", "", "  成本合计:", "3200.00", "2500.00", "700.00", "28.00"),
                           r("SBJ", "6101", "      薪资支出", "1100.00", "500.00", "600.00", "120.00"),
                           r("MID", "", "    营业费用小计:", "1100.00", "500.00", "600.00", "120.00"),
                           r("BIG", "", "  费用合计:", "1100.00", "500.00", "600.00", "120.00"),
                           r("TOT", "", "【营业费用总计】", "4300.00", "3000.00", "1300.00", "43.33")};
    }
    void incomeExpenseComparison()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        // Only months count: 15 January to 10 April is January to April.
        IncomeExpenseComparisonBuilder(*work, IncomeExpenseComparisonBuilder::Kind(kind))
            .build(periods({2026, 1, 15}, {2026, 4, 10}, {2025, 1, 1}, {2025, 6, 30}));
        QCOMPARE(rows(*work, kCompare), expected);
        // The title drops the days as well. The first month is written without a leading zero, the
        // last with two digits.
        QCOMPARE(IncomeExpenseComparisonBuilder::periodTitle({2026, 1, 15}, {2026, 4, 10}),
                 QStringLiteral("2026年1月 - 04月"));
    }

    void comparativeBalanceSheet()
    {
        ComparativeBalanceSheetBuilder b(*work);
        QVERIFY(b.build({2026, 4, 30}));
        // Both sides fill the rows from the top independently, so the shorter asset side leaves
        // blank cells until the closing row. Each rate is a share of its column's asset total:
        // 2600 / 13400 is 19.40. Equity is 8000 + 2800 = 10800, which with 2600 of liabilities
        // meets the 13400 of assets. The 2800 is also the company's result in the comparative
        // income statement.
        const QStringList expected = {
            "NORMAL|   现金|13400.00|100.00|12000.00|100.00|NORMAL|   应付帐款|2600.00|19.40|2000.00|16.67|",
            "STOT|流动资产 合计：|13400.00|100.00|12000.00|100.00|STOT|流动负债 合计：|2600.00|19.40|2000.00|16.67|",
            "||||||STOT|负债 合计：|2600.00|19.40|2000.00|16.67|",
            "||||||NORMAL|   股本|8000.00|59.70|8000.00|66.67|",
            "||||||STOT|股本 合计：|8000.00|59.70|8000.00|66.67|",
            "||||||STOT|本期损益|2800.00|20.90|2000.00|16.67|",
            "||||||STOT|权益 合计：|10800.00|80.60|10000.00|83.33|",
            "RESULT|【资产总计】|13400.00|100.00|12000.00|100.00||【负债及股东权益总计】|13400.00|100.00|12000.00|100.00|TOT"};
        QCOMPARE(rows(*work, kSheet), expected);
        // Equal sides alone do not prove this, because the profit line is what evens them. It also
        // needs that line to match the profit of the income and expense classes.
        QVERIFY(b.figures().balanced);
        QVERIFY(books->port->systemMessages.isEmpty());
    }

    // A date outside the open year makes build() return false with a single message.
    void comparativeBalanceSheetRefusals()
    {
        QVERIFY(!ComparativeBalanceSheetBuilder(*work).build({2025, 12, 31}));
        QCOMPARE(books->port->systemMessages, QStringList{"资料日期必须在当前会计年度内"});
        // The comparison date is the same day a year earlier. 29 February has none, so it falls
        // back to the 28th.
        QCOMPARE(ComparativeBalanceSheetBuilder::compareDate({2028, 2, 29}), QDate(2027, 2, 28));
        QCOMPARE(ComparativeBalanceSheetBuilder::compareDate({2026, 3, 1}), QDate(2025, 3, 1));
    }

    // An opening with no counterpart: the profit line still evens the sides,
    // but no longer matches the profit of the classes 4 to 9.
    void comparativeBalanceSheetUnbalanced()
    {
        const auto db = books->root->yearDb();
        // Raises the opening of the cash account 1101 by 100 with no entry on the other side.
        Update(db, "ACSBJ").add("ND_AMT00", 100.0).where(Cond::eq("SBJ_NO", "1101")).exec();
        ComparativeBalanceSheetBuilder b(*work);
        // An unbalanced sheet is still built and build() returns true; the imbalance shows in the
        // message and in figures().
        QVERIFY(b.build({2026, 4, 30}));
        // Taken back before the checks below, because a failing one would leave the shared books
        // out of balance for the tests that follow.
        Update(db, "ACSBJ").add("ND_AMT00", -100.0).where(Cond::eq("SBJ_NO", "1101")).exec();
        QVERIFY(!b.figures().balanced);
        QCOMPARE(books->port->systemMessages, QStringList{QString::fromUtf8(kCompareSheetUnbalanced)});
        // Assets are now 13,500, so the line that evens the sides is 13,500 - 2,600 - 8,000 =
        // 2,900, while the income and expense classes still give 2,800.
        QCOMPARE(b.figures().profit, 2900.0);
    }

    // Amount rates are shares of the column's revenue total: 3,000 / 3,400 is 88.24. March has no
    // revenue, so its rates stay 0.00 despite costs of 3,200. SUB_RATE is the attainment of the
    // period's budget, 8,000 / 6,000 = 133.33, and becomes 100.00 where amount and budget are both
    // zero, as for 7101. YEA_AMTF sets the same amount against the year's budget: 4,100 / 2,200 is
    // 186.36 on the last line.
    void monthlyBudget_data()
    {
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QStringList>("expected");
        // SBJ_NO|SBJ_NAME|AMT01|RATE01|AMT02|RATE02|AMT03|RATE03|AMT|AMT_RATE|BGR|BGR_RATE|SUB|SUB_RATE|YEA|YEA_RATE|YEA_AMTF|FLAG
        QTest::newRow("all departments") << QString()
            << QStringList{
                   "4101|      销货收入|5,000.00|100.00|3,000.00|88.24|0.00|0.00|8,000.00|95.24|6,000.00|100.00|2,000.00|133.33|6,000.00|100.00|133.33|SBJ",
                   "4102|      销货退回|0.00|0.00|400.00|11.76|0.00|0.00|400.00|4.76|0.00|0.00|400.00|100.00|0.00|0.00|100.00|SBJ",
                   "|    营业收入小计:|5,000.00|100.00|3,400.00|100.00|0.00|0.00|8,400.00|100.00|6,000.00|100.00|2,400.00|140.00|6,000.00|100.00|140.00|MID",
                   "SFLAG|  收入合计:|5,000.00|100.00|3,400.00|100.00|0.00|0.00|8,400.00|100.00|6,000.00|100.00|2,400.00|140.00|6,000.00|100.00|140.00|BIG",
                   "5101|      销货成本|0.00|0.00|0.00|0.00|3,200.00|0.00|3,200.00|38.10|3,000.00|50.00|200.00|106.67|3,000.00|50.00|106.67|SBJ",
                   "|    营业成本小计:|0.00|0.00|0.00|0.00|3,200.00|0.00|3,200.00|38.10|3,000.00|50.00|200.00|106.67|3,000.00|50.00|106.67|MID",
                   "|  成本合计:|0.00|0.00|0.00|0.00|3,200.00|0.00|3,200.00|38.10|3,000.00|50.00|200.00|106.67|3,000.00|50.00|106.67|BIG",
                   "|  销货毛利|5,000.00|100.00|3,400.00|100.00|-3,200.00|0.00|5,200.00|61.90|3,000.00|50.00|2,200.00|173.33|3,000.00|50.00|173.33|BIG",
                   "610101|      薪资支出|0.00|0.00|0.00|0.00|800.00|0.00|800.00|9.52|1,000.00|16.67|-200.00|80.00|1,000.00|16.67|80.00|SBJ",
                   "610102|      租金支出|0.00|0.00|0.00|0.00|300.00|0.00|300.00|3.57|0.00|0.00|300.00|100.00|0.00|0.00|100.00|SBJ",
                   "|    营业费用小计:|0.00|0.00|0.00|0.00|1,100.00|0.00|1,100.00|13.10|1,000.00|16.67|100.00|110.00|1,000.00|16.67|110.00|MID",
                   "|  费用合计:|0.00|0.00|0.00|0.00|1,100.00|0.00|1,100.00|13.10|1,000.00|16.67|100.00|110.00|1,000.00|16.67|110.00|BIG",
                   "|  营业净利|5,000.00|100.00|3,400.00|100.00|-4,300.00|0.00|4,100.00|48.81|2,000.00|33.33|2,100.00|205.00|2,000.00|33.33|205.00|BIG",
                   "7101|      利息收入|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|3.33|0.00|SBJ",
                   "|    营业外收入小计:|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|3.33|0.00|MID",
                   "|  其它收入合计:|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|3.33|0.00|BIG",
                   "|  税前纯益:|5,000.00|100.00|3,400.00|100.00|-4,300.00|0.00|4,100.00|48.81|2,000.00|33.33|2,100.00|205.00|2,200.00|36.67|186.36|BIG"};
        // Store B: only its sale and the budgets kept under B; without classes 5
        // and 6 there are no rows to place the profit lines after.
        QTest::newRow("department B") << QStringLiteral("B")
            << QStringList{
                   "4101|      销货收入|0.00|0.00|3,000.00|100.00|0.00|0.00|3,000.00|100.00|2,000.00|100.00|1,000.00|150.00|2,000.00|100.00|150.00|SBJ",
                   "|    营业收入小计:|0.00|0.00|3,000.00|100.00|0.00|0.00|3,000.00|100.00|2,000.00|100.00|1,000.00|150.00|2,000.00|100.00|150.00|MID",
                   "SFLAG|  收入合计:|0.00|0.00|3,000.00|100.00|0.00|0.00|3,000.00|100.00|2,000.00|100.00|1,000.00|150.00|2,000.00|100.00|150.00|BIG",
                   "7101|      利息收入|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|10.00|0.00|SBJ",
                   "|    营业外收入小计:|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|10.00|0.00|MID",
                   "|  其它收入合计:|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00|100.00|200.00|10.00|0.00|BIG",
                   "|  税前纯益:|0.00|0.00|3,000.00|100.00|0.00|0.00|3,000.00|100.00|2,000.00|100.00|1,000.00|150.00|2,200.00|110.00|136.36|BIG"};
    }
    void monthlyBudget()
    {
        QFETCH(QString, dept);
        QFETCH(QStringList, expected);
        MonthlyBudgetComparisonBuilder b(*work);
        b.build(1, 3, dept);
        QStringList fields = {"SBJ_NO", "SBJ_NAME"};
        // Each month of the period has its own pair of fields, numbered with two digits, so this
        // list has to match the months passed to build().
        for (const char* m : {"01", "02", "03"})
            fields << QStringLiteral("AMT%1").arg(m) << QStringLiteral("AMT_RATE%1").arg(m);
        fields << QStringList{"AMT", "AMT_RATE", "BGR", "BGR_RATE", "SUB", "SUB_RATE", "YEA", "YEA_RATE", "YEA_AMTF", "FLAG"};
        QCOMPARE(rows(*work, fields), expected);
        // The numbers behind the texts, for the sheet.
        work->first();
        // The first row is 4101. Its February sale belongs to store B, so the figure is the same
        // for the whole company and for B alone.
        QCOMPARE(work->field("AMTF02").asFloat(), dept.isEmpty() ? 3000.0 : 3000.0);
        // Here the two cases differ: January's 5,000 is not B's, which leaves 3,000 of the 8,000.
        QCOMPARE(work->field("AMTF").asFloat(), dept.isEmpty() ? 8000.0 : 3000.0);
        // Month fields exist only for the months asked for, so a build for January to March must
        // not leave a fourth.
        QVERIFY(!work->hasField("AMTF04"));
    }

    // Without a revenue row the profit block still has its subtotals and totals.
    void monthlyBudgetWithoutRevenue()
    {
        const auto db = books->root->yearDb();
        const Cond revenue = Cond::eq("SBJ_NO", "4101") && Cond::eq("DEP_NO", "A1");
        // Department A sells nothing in March, so this budget alone would keep a 4101 row in the
        // report. With it at zero the row disappears.
        Update(db, "ACBGM").set("BGR_AMT01", 0.0).where(revenue).exec();
        MonthlyBudgetComparisonBuilder b(*work);
        b.build(3, 3, QStringLiteral("A"));
        // Put back before the comparison, since a failing check returns at once and later readers
        // of the shared budgets would miss the 4,000.
        Update(db, "ACBGM").set("BGR_AMT01", 4000.0).where(revenue).exec();
        const QStringList got = rows(*work, {"SBJ_NO", "SBJ_NAME", "AMT03", "AMT_RATE03", "AMT", "SUB_RATE", "FLAG"});
        // Profit lines are worked out from zero revenue: 0 - 3,200 gives -3,200, and less 1,100 of
        // expenses -4,300. Their attainment divides two negative figures, so it stays positive:
        // -4,300 against a budget of -(3,000 + 1,000) is 107.50. The March rates are 0.00 because
        // there is no revenue to divide by.
        QCOMPARE(got, (QStringList{
                          "5101|      销货成本|3,200.00|0.00|3,200.00|106.67|SBJ",
                          "|    营业成本小计:|3,200.00|0.00|3,200.00|106.67|MID",
                          "|  成本合计:|3,200.00|0.00|3,200.00|106.67|BIG",
                          "|  销货毛利|-3,200.00|0.00|-3,200.00|106.67|BIG",
                          "610101|      薪资支出|800.00|0.00|800.00|80.00|SBJ",
                          "610102|      租金支出|300.00|0.00|300.00|100.00|SBJ",
                          "|    营业费用小计:|1,100.00|0.00|1,100.00|110.00|MID",
                          "|  费用合计:|1,100.00|0.00|1,100.00|110.00|BIG",
                          "|  营业净利|-4,300.00|0.00|-4,300.00|107.50|BIG",
                          "|  税前纯益:|-4,300.00|0.00|-4,300.00|107.50|BIG"}));
    }
};

// Each _data slot runs just before the test of the same name, which is then called once for every
// row. The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TstComparativeStatements)
#include "tst_comparativestatements.moc"
