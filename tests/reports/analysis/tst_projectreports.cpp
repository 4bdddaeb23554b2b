// The project reports over a small year whose figures are worked out by hand
// (see support_controlbooks.h): actual against budget in both modes, the
// transactions in detail and summary, and the profit and loss of a project.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ProjectReports.h"
#include "support/TableRows.h"
#include "support_controlbooks.h"

#include <QtTest>

using namespace qw;
using qwtest::rows;

namespace {

// Column order of the expected budget rows. In "5101|销货成本|3400.00|3|4000.00|2|-600.00|" actual and
// budget are each followed by their count, then comes actual less budget; the empty last cell is
// the FLAG of an ordinary account row.
const QStringList kBudget = {"SBJ_NO", "SBJ_Name", "JRAMT1", "CNT1", "JRAMT2", "CNT2", "Diff_Amt", "FLAG"};

} // namespace

// All tests read one set of books and reuse one work table. Qt runs the slots in the order of
// declaration, so a row that a test adds to the books must be removed again before the later ones
// run.
class TstProjectReports : public QObject {
    Q_OBJECT
    std::unique_ptr<controlbooks::Books> books;
    TablePtr work;

private Q_SLOTS:
    void initTestCase()
    {
        books = controlbooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        work.reset();
        books.reset();
    }

    // An empty project number means every project. Main mode folds sub-accounts into their main
    // account: 6101 of P01 is 750 + 300 = 1050 with 2 + 1 = 3 entries. Subtotals add income and
    // cost alike, 6000 + 3400 + 1050 = 10450, so they are not a profit.
    void actualAgainstBudgetByMainAccount()
    {
        BuildProjectBudgetComparison(*work, QString(), ProjectAccountMode::Main);
        QCOMPARE(rows(*work, kBudget),
                 (QStringList{" P01|甲工程||||||NONE", "4101|销货收入|6000.00|2|6000.00|1|0.00|",
                              "5101|销货成本|3400.00|3|4000.00|2|-600.00|", "6101|营业费用|1050.00|3|400.00|1|650.00|",
                              "  小 计：|甲工程|10450.00||10400.00||50.00|TOT", " P02|乙工程||||||NONE",
                              "4101|销货收入|1200.00|1|1000.00|1|200.00|", "5101|销货成本|700.00|1|0.00|0|700.00|",
                              "6101|营业费用|0.00|0|100.00|1|-100.00|", "  小 计：|乙工程|1900.00||1100.00||800.00|TOT",
                              "  总 计：||12350.00||11500.00||850.00|TOT"}));
    }

    // Detail mode keeps 6101.01 and 6101.02 apart. With one project chosen the subtotal row is
    // dropped and the grand total follows the accounts directly.
    void actualAgainstBudgetAsBookedForOneProject()
    {
        BuildProjectBudgetComparison(*work, "P01", ProjectAccountMode::Detail);
        QCOMPARE(rows(*work, kBudget),
                 (QStringList{" P01|甲工程||||||NONE", "4101|销货收入|6000.00|2|6000.00|1|0.00|",
                              "5101|销货成本|3400.00|3|4000.00|2|-600.00|", "6101.01|薪资支出|750.00|2|0.00|0|750.00|",
                              "6101.02|租金支出|300.00|1|400.00|1|-100.00|",
                              "  总 计：||10450.00||10400.00||50.00|TOT"}));
        // An unknown project yields no heading and no total, and the rows of the previous build
        // must be gone as well.
        BuildProjectBudgetComparison(*work, "P09", ProjectAccountMode::Detail);
        QCOMPARE(work->recordCount(), 0);
    }

    // Red-ink entries stay on their own side as negative amounts instead of moving to the other
    // one: debits are 600 + 3000 - 200 - 50 + 800 + 300 = 4450, credits 1000 + 5000 = 6000.
    void detailOfOneProject()
    {
        BuildProjectTransactionDetail(*work, "P01", "P01", QString());
        QCOMPARE(rows(*work, {"SBJ_Name", "DSP_Name", "JRAMT1", "JRAMT2", "FLAG"}),
                 (QStringList{"甲工程||||NONE", "销货收入|期初||1000.00|", "销货收入|销货||5000.00|",
                              "销货成本|期初|600.00||", "销货成本|成本|3000.00||", "销货成本|冲红|-200.00||",
                              "薪资支出|期初|-50.00||", "薪资支出|薪资|800.00||", "租金支出|租金|300.00||",
                              "甲工程||4450.00|6000.00|TOT", "||4450.00|6000.00|TOT"}));
        // The first record is the project heading, so the first transaction is the second one.
        work->first();
        work->next();
        QCOMPARE(work->field("JRN_NOBak").asString(), QStringLiteral("000000001"));
    }

    void detailOfEveryProject()
    {
        BuildProjectTransactionDetail(*work, QString(), QString(), QString());
        const QStringList got = rows(*work, {"JRN_NO", "SBJ_Name", "JRAMT1", "JRAMT2", "FLAG"});
        // For P01 a heading, eight lines and a subtotal; for P02 a heading, two lines and a
        // subtotal; then the grand total. That makes 15 rows, and the fixed indexes below rest on
        // this order.
        QCOMPARE(got.size(), 1 + 8 + 1 + 1 + 2 + 1 + 1);
        QVERIFY(got.at(1).startsWith("000000001|销货收入||1000.00"));
        QVERIFY(got.at(6).endsWith("|薪资支出|-50.00||"));   // the red-ink opening line
        QCOMPARE(got.at(9), QStringLiteral(" 小 计：|甲工程|4450.00|6000.00|TOT"));
        QCOMPARE(got.at(13), QStringLiteral(" 小 计：|乙工程|700.00|1200.00|TOT"));
        QCOMPARE(got.last(), QStringLiteral(" 总 计：||5150.00|7200.00|TOT"));
        // One account, exactly.
        BuildProjectTransactionDetail(*work, QString(), QString(), "6101");
        // The entries are booked on 6101.01 and 6101.02, and the filter does not match by prefix,
        // so the main account finds nothing.
        QCOMPARE(work->recordCount(), 0);
        BuildProjectTransactionDetail(*work, QString(), QString(), "5101");
        // 3400 of P01 and 700 of P02 make 4100.
        QCOMPARE(rows(*work, {"JRN_NO", "JRAMT1", "JRAMT2"}).last(), QStringLiteral(" 总 计：|4100.00|0.00"));

        // JRAMT3 is a running balance of debits less credits that starts anew with each project:
        // -6000, then +3400 = -2600, +750 = -1850, +300 = -1550. The grand total adds the closing
        // balances, -1550 - 500 = -2050.
        BuildProjectTransactionSummary(*work, QString());
        QCOMPARE(rows(*work, {"SBJ_NO", "SBJ_Name", "JRAMT1", "JRAMT2", "JRAMT3", "FLAG"}),
                 (QStringList{"  P01|甲工程||||NONE", "4101|销货收入||6000.00|-6000.00|",
                              "5101|销货成本|3400.00||-2600.00|", "6101.01|薪资支出|750.00||-1850.00|",
                              "6101.02|租金支出|300.00||-1550.00|", " 小 计：|甲工程|4450.00|6000.00|-1550.00|TOT",
                              "  P02|乙工程||||NONE", "4101|销货收入||1200.00|-1200.00|",
                              "5101|销货成本|700.00||-500.00|", " 小 计：|乙工程|700.00|1200.00|-500.00|TOT",
                              " 总 计：||5150.00|7200.00|-2050.00|TOT"}));
        BuildProjectTransactionSummary(*work, "P02");
        QCOMPARE(rows(*work, {"SBJ_NO", "JRAMT1", "JRAMT2", "JRAMT3"}).last(), QStringLiteral(" 总 计：|700.00|1200.00|-500.00"));
        // Heading, two accounts and grand total: a single project gets no subtotal here either.
        QCOMPARE(work->recordCount(), 4);
    }

    // Account 4100 is not in the chart. Its amount must still appear, with an empty name, rather
    // than borrow the name of a neighbour such as 4101 or vanish from the summary.
    void summaryNamesOnlyAccountsOfTheChart()
    {
        const auto db = books->root->yearDb();
        InsertRow(db, "APRJM", {{"PRJ_NO", "P03"}, {"JRN_NO", "000000002"}, {"ITEM", 1}, {"SBJ_NO", "4100"},
                                {"JRAMT", 10.0}});
        BuildProjectTransactionSummary(*work, "P03");
        QCOMPARE(rows(*work, {"SBJ_NO", "SBJ_Name", "JRAMT1"}).at(1), QStringLiteral("4100||10.00"));
        // aProjectWithoutLinesGetsZeroShares() relies on P03 having no lines.
        DeleteRows(db, "APRJM", Cond::eq("PRJ_NO", "P03"));
    }

    // Amounts move one column to the right with each level: account, middle group, class. The
    // share of a class is measured against the profit, not the income: 6000 / 1450 = 413.79 and
    // 1150 / 1450 = 79.31. Amounts are stored as formatted text, and the profit stands in JRAMT1,
    // padded to 15 characters.
    void profitAndLossOfAProject()
    {
        QCOMPARE(BuildProjectProfitLoss(*work, "P01"), 1450.0);
        QCOMPARE(rows(*work, {"SBJ_NO", "SBJ_Name", "JRAMT1", "JRAMT2", "JRAMT3", "Perc", "Flag"}),
                 (QStringList{"4101|      销货收入|6,000.00|||100.00|", "  41|  【营业收入 合计】||6,000.00||100.00|",
                              "   4|【收入 总计】|||6,000.00|413.79|", "5101|      销货成本|3,400.00|||100.00|",
                              "  51|  【营业成本 合计】||3,400.00||100.00|", "   5|【成本 总计】|||3,400.00|234.48|",
                              "6101|      营业费用|1,150.00|||100.00|", "  61|  【营业费用 合计】||1,150.00||100.00|",
                              "   6|【费用 总计】|||1,150.00|79.31|",
                              "|【收入-成本-费用 ==>本期损益】|       1,450.00||||TOT"}));
    }

    // With a profit of zero there is nothing to divide by, so the shares become 0.00. The three
    // class rows and the result row are still written, the classes with a blank amount and the
    // result with a padded 0.00.
    void aProjectWithoutLinesGetsZeroShares()
    {
        QCOMPARE(BuildProjectProfitLoss(*work, "P03"), 0.0);
        QCOMPARE(rows(*work, {"SBJ_NO", "JRAMT3", "Perc"}),
                 (QStringList{"   4||0.00", "   5||0.00", "   6||0.00", "||"}));
        QCOMPARE(rows(*work, {"JRAMT1"}).last(), QStringLiteral("           0.00"));
    }
};

QTEST_MAIN(TstProjectReports)
#include "tst_projectreports.moc"
