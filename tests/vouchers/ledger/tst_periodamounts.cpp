// Totals between dates, amounts over months, budgets against actuals and the
// profit at a date.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"
#include "vouchers/ledger/PeriodAmounts.h"

#include <QtTest>

using namespace qw;
using namespace ledgertest;

// The tests share one year posted at the start and leave its lines alone. The profit test, which
// needs other lines, makes a data root of its own.
class TstPeriodAmounts : public LedgerCase {
    Q_OBJECT

private Q_SLOTS:
    // The lines of 6101 sit on and next to the limits the tests use: the last day of February, the
    // first and last of March, and the first of April. A limit off by one day changes a total by a
    // different amount in each case.
    void initTestCase()
    {
        MainlandMode = true;
        openYear();
        makeChart(db);
        setOpening(db, "6101", 500, 0);
        const QList<QPair<QDate, L>> lines = {
            {{2026, 2, 28}, {"6101", "A0", 1000}}, {{2026, 3, 1}, {"6101", "A0", 10}},
            {{2026, 3, 9}, {"6101", "A1", -3}},    {{2026, 3, 10}, {"6101", "B0", 20}},
            {{2026, 3, 15}, {"6101", "A0", 5, true}}, {{2026, 3, 20}, {"6101", "A1", 40}},
            {{2026, 3, 21}, {"6101", "A0", -7}},   {{2026, 3, 31}, {"6101", "A0", 100}},
            {{2026, 4, 1}, {"6101", "A0", 2000}},  {{2026, 3, 12}, {"110101", "A0", 1}},
            {{2026, 3, 13}, {"110102", "A0", 2}},  {{2026, 1, 5}, {"4101", "A0", -300}},
            {{2026, 2, 5}, {"4101", "A1", -50}},   {{2026, 2, 6}, {"4101", "A1", 8}},
        };
        // Each line gets its counterpart on 2101 in department B0, with the opposite amount and
        // the same red-ink mark. 2101 therefore mirrors all the others, which the totals by
        // account use below.
        for (const auto& [d, l] : lines)
            post(d, {l, {"2101", "B0", -l.amount, l.red}});
        InsertRow(db, "ACBGM", {{"SBJ_NO", "4101"}, {"DEP_NO", "B0"}, {"BGR_AMT01", 100.0}, {"BGR_AMT02", 200.0},
                                {"BGR_AMT03", 400.0}});
        // The row of 4101 and A1 exists because the lines above were posted, so this update has to
        // come after them. B0 had no line on 4101 and needed an insert.
        Update(db, "ACBGM").set("BGR_AMT02", 25.0).where(Cond::eq("SBJ_NO", "4101") && Cond::eq("DEP_NO", "A1")).exec();
        // The year before holds just these totals, without vouchers. Their net of 77 - 7 = 70
        // shows that a reading went to the other year.
        const auto last = Database::open(root->addYear(2025));
        makeChart(last);
        Update(last, "ACSBJ").set("ND_AMT03", 77.0).set("NC_AMT03", 7.0).where(Cond::eq("SBJ_NO", "6101")).exec();
        QCOMPARE(ledgerDifferences(db), QString());
    }
    // MainlandMode is global and has to be put back.
    void cleanupTestCase()
    {
        closeYear();
        MainlandMode = false;
    }

    void totalsBetweenDates_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        // March debits are 10 + 20 - 5 + 40 + 100 = 165 and credits 3 + 7 = 10. The red-ink 5
        // lowers the debits instead of adding to the credits. Both end days are counted.
        QTest::newRow("whole month") << "6101" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 165.0 << 10.0;
        QTest::newRow("inside a month") << "6101" << QDate(2026, 3, 10) << QDate(2026, 3, 20) << 55.0 << 0.0;
        QTest::newRow("one day") << "6101" << QDate(2026, 3, 10) << QDate(2026, 3, 10) << 20.0 << 0.0;
        QTest::newRow("a day of a credit") << "6101" << QDate(2026, 3, 9) << QDate(2026, 3, 9) << 0.0 << 3.0;
        QTest::newRow("across a month end") << "6101" << QDate(2026, 2, 28) << QDate(2026, 3, 1) << 1010.0 << 0.0;
        QTest::newRow("red ink on its day") << "6101" << QDate(2026, 3, 15) << QDate(2026, 3, 15) << -5.0 << 0.0;
        // The group 1101 has its lines on 110101 and 110102, 1 and 2, and gets their sum.
        QTest::newRow("group of two accounts") << "1101" << QDate(2026, 3, 12) << QDate(2026, 3, 13) << 3.0 << 0.0;
        QTest::newRow("account not in the chart") << "9999" << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 0.0 << 0.0;
    }
    void totalsBetweenDates()
    {
        QFETCH(QString, account);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(double, debit);
        QFETCH(double, credit);
        // Starting at -1 makes a function that leaves its results unset fail, even where 0 is
        // expected.
        double d = -1, c = -1;
        // Of the accounts in the data, 1101 alone goes to the group function; the others are read
        // as single accounts.
        if (account.size() == 4 && account != "6101" && account != "9999")
            GroupTotAmt(account, from, to, d, c);
        else
            SbjTotAmt(account, from, to, d, c);
        QCOMPARE(d, debit);
        QCOMPARE(c, credit);
    }

    // Both dates must lie in one year and in order. The message names the function and says that
    // its parameters are wrong.
    void totalsRefuseDatesOfTwoYearsOrReversed()
    {
        double d = 0, c = 0;
        for (const auto& [from, to] : QList<QPair<QDate, QDate>>{{QDate(2025, 12, 31), QDate(2026, 1, 1)},
                                                                 {QDate(2026, 3, 20), QDate(2026, 3, 10)}}) {
            try {
                SbjTotAmt("6101", from, to, d, c);
                QFAIL("no error");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), QString("函数 SbjTotAmt 参数错误!"));
            }
            QVERIFY_THROWS_EXCEPTION(EAppErr, GroupTotAmt("61", from, to, d, c));
        }
    }

    // The given day is left out on both sides and the month is the outer limit. Before 10 March
    // that leaves 10 debit and 3 credit, without the 1000 of 28 February. After 20 March it leaves
    // 100 and 7, without the 2000 of 1 April.
    void linesAroundADateInItsMonth()
    {
        double d = 0, c = 0;
        AccountMonthTotalsBefore("6101", QDate(2026, 3, 10), d, c);
        QCOMPARE(d, 10.0);
        QCOMPARE(c, 3.0);
        AccountMonthTotalsAfter("6101", QDate(2026, 3, 20), d, c);
        QCOMPARE(d, 100.0);
        QCOMPARE(c, 7.0);
        AccountMonthTotalsAfter("6101", QDate(2026, 3, 31), d, c);
        QCOMPARE(d + c, 0.0);
    }

    // The cut days of a period for every account at once, counted as the
    // per-account reads count them: red ink on its own side, negatively.
    void linesOfADateWindowByAccount()
    {
        QHash<QString, DebitCredit> t = LineTotalsByAccount(QDate(2026, 3, 1), QDate(2026, 3, 9));
        double d = 0, c = 0;
        AccountMonthTotalsBefore("6101", QDate(2026, 3, 10), d, c);
        QCOMPARE(t.value("6101").debit, d);
        QCOMPARE(t.value("6101").credit, c);
        QCOMPARE(t.value("2101").credit, 10.0);
        QCOMPARE(t.value("2101").debit, 3.0);
        // An account without lines in the window has no entry at all. A look at its value would
        // give zeros either way, so the key itself is tested.
        QVERIFY(!t.contains("110101"));
        t = LineTotalsByAccount(QDate(2026, 3, 12), QDate(2026, 3, 15));
        QCOMPARE(t.value("110101").debit, 1.0);
        QCOMPARE(t.value("110102").debit, 2.0);
        QCOMPARE(t.value("6101").debit, -5.0);
        // The counterparts of the two cash lines are credits of 1 and 2, and that of the red-ink
        // debit is a red-ink credit of 5. Together the credit column is -2.
        QCOMPARE(t.value("2101").credit, 1.0 + 2.0 - 5.0);
        // The two cash accounts, 6101 and 2101.
        QCOMPARE(t.size(), 4);
    }

    void netAmountBetweenDates()
    {
        port->clear();
        QCOMPARE(AccountAmountBetween("6101", "", QDate(2026, 3, 10), QDate(2026, 3, 21)), 20.0 - 5 + 40 - 7);
        // Dates in the wrong order are exchanged here and give the same 48, while SbjTotAmt
        // refuses them.
        QCOMPARE(AccountAmountBetween("6101", "", QDate(2026, 3, 21), QDate(2026, 3, 10)), 20.0 - 5 + 40 - 7);
        // Asking for A0 brings in the lines of A1 as well, -3 and 40, but not the 20 of B0. The
        // result is 135.
        QCOMPARE(AccountAmountBetween("6101", "A0", QDate(2026, 3, 1), QDate(2026, 3, 31)), 10.0 - 3 - 5 + 40 - 7 + 100);
        QCOMPARE(AccountAmountBetween("6101", "B0", QDate(2026, 3, 1), QDate(2026, 3, 31)), 20.0);
        QVERIFY(port->messages.isEmpty());
        // An unknown account gives 0 and a message, not an exception. The port was cleared at the
        // start so that this message can be counted.
        QCOMPARE(AccountAmountBetween("9999", "", QDate(2026, 3, 1), QDate(2026, 3, 31)), 0.0);
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->messages[0], qMakePair(QString("错误：ACSBJ 中不存在 9999"), 2));
    }

    // Type 0 is debit less credit, 1 the debits and 2 the credits. Month 0 is the opening, and
    // year 0 means the year that is open.
    void amountsOverMonths_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("expected");
        // Opening 500, February 1000 and March 165 less 10 make 1655.
        QTest::newRow("opening to March, net") << 0 << 3 << 0 << 0 << 500.0 + 1000 + 165 - 10;
        QTest::newRow("opening to March, debit") << 0 << 3 << 0 << 1 << 500.0 + 1000 + 165;
        QTest::newRow("March, credit") << 3 << 3 << 0 << 2 << 10.0;
        QTest::newRow("months the wrong way round") << 5 << 4 << 0 << 0 << 0.0;
        QTest::newRow("unknown type") << 0 << 12 << 0 << 3 << 0.0;
        // Reads 77 - 7 from the folder of 2025, though 2026 is the open year.
        QTest::newRow("another year's folder") << 3 << 3 << 2025 << 0 << 70.0;
    }
    void amountsOverMonths()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, year);
        QFETCH(int, type);
        QFETCH(double, expected);
        QCOMPARE(AccountAmountForMonths("6101", first, last, year, type), expected);
        QCOMPARE(AccountAmountForMonths("61", first, last, year, type), 0.0);   // the account itself only
    }

    void budgetsAndActuals_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<bool>("mainland");
        QTest::addColumn<bool>("sideFlag");
        QTest::addColumn<bool>("actual");
        QTest::addColumn<double>("expected");
        // Revenue is a credit-side account: its actuals are minus its credits.
        QTest::newRow("revenue actual") << "4101" << "" << true << false << true << -350.0;
        QTest::newRow("revenue actual of a department") << "4101" << "A1" << true << false << true << -50.0;
        // Budgets are summed over the departments: 700 from B0 and 25 from A1 make 725.
        QTest::newRow("revenue budget") << "4101" << "" << true << false << false << 100.0 + 200 + 400 + 25;
        // The debits of A0 and A1 make 1145. The credits of 3 and 7, the 20 of B0 and the opening
        // of 500 stay out.
        QTest::newRow("expense actual: debits") << "6101" << "A0" << true << false << true << 1000.0 + 10 - 5 + 100 + 40;
        // With the switch off the debit of 8 counts too and gives -342. The side flag in the next
        // row brings back -350.
        QTest::newRow("without the switch: debit minus credit") << "4101" << "" << false << false << true << -350.0 + 8;
        QTest::newRow("without the switch, by side") << "4101" << "" << false << true << true << -350.0;
        QTest::newRow("missing account") << "9999" << "" << true << false << true << 0.0;
    }
    void budgetsAndActuals()
    {
        QFETCH(QString, account);
        QFETCH(QString, dept);
        QFETCH(bool, mainland);
        QFETCH(bool, sideFlag);
        QFETCH(bool, actual);
        QFETCH(double, expected);
        MainlandMode = mainland;
        const double got = BudgetAmountForMonths(account, 1, 3, sideFlag, dept, 0, actual);
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the switch changed for the tests after it.
        MainlandMode = true;
        QCOMPARE(got, expected);
        // Months in the wrong order give 0 and no error, for budgets as well as actuals.
        QCOMPARE(BudgetAmountForMonths(account, 3, 1, sideFlag, dept, 0, actual), 0.0);
    }

    void profitOfTheIncomeClasses()
    {
        // A separate data root keeps the shared year's revenue and expenses out of the profit.
        qwtest::TestDataRoot fresh;
        auto fdb = fresh.yearDb();
        makeChart(fdb);
        post(QDate(2026, 5, 5), {{"1144", "A0", 1000}, {"4101", "A0", -1000}});
        post(QDate(2026, 5, 6), {{"6101", "B0", 600}, {"110101", "B0", -600}});
        post(QDate(2026, 5, 7), {{"6101", "B0", 99}, {"110101", "B0", -99}});
        port->progressOpened = port->progressClosed = 0;
        port->progressLines.clear();
        // Profit is debit less credit, so a gain is negative: -1000 + 600 = -400. The expense of
        // 99 is dated one day later and must not count.
        QCOMPARE(ProfitAt("", QDate(2026, 5, 6)), -400.0);
        // The revenue was booked in A0 and the expenses in B0, so A0 alone shows the full -1000
        // although the date takes in all three vouchers.
        QCOMPARE(ProfitAt("A0", QDate(2026, 5, 31)), -1000.0);
        QCOMPARE(port->progressOpened, 2);
        QCOMPARE(port->progressClosed, 2);
        QVERIFY(port->progressLines.contains("科目4101 整理中..."));
        // The progress lines name the accounts as they are worked through, so they show which
        // classes were read.
        QVERIFY(!port->progressLines.contains("科目1144 整理中..."));   // a balance-sheet account
    }
};

QTEST_GUILESS_MAIN(TstPeriodAmounts)
#include "tst_periodamounts.moc"
