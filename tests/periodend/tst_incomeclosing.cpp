// Closing the income accounts on a hand-worked year: the staged voucher's
// lines, sides and red ink, the profit line, and what the books hold once
// it is posted; what refuses it and what a failure leaves behind.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "periodend/IncomeClosing.h"
#include "support_periodbooks.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;

// Closes the income accounts of a small year worked out by hand and checks the staged voucher, the
// books after posting and the refusals. init posts the year before each test; RunIncomeClosing
// then writes a header to TACJRN and lines to TACJRM, and postStaged carries them into the ledger.
// Tests queue the answer to the confirmation on the port before they run a closing. ClosingDate
// and AfterStagedHeaderHook are shared state outside the class, and cleanup clears the hook.
class TstIncomeClosing : public PeriodCase {
    Q_OBJECT

    // February and March: revenue 4101 credited 100, expense 6101 debited
    // 60, expense 6102 left with a credit balance of 5, revenue 4102
    // credited 50 and debited 50 again (nets to zero); cash 110101 the
    // other side. January's revenue of 7 lies outside the months.
    void postYear()
    {
        post(QDate(2026, 1, 20), {{"110101", 7}, {"4101", -7}});
        post(QDate(2026, 2, 10), {{"110101", 60}, {"4101", -60}});
        // 6102 is debited 10 in February and credited 15 in March: a debit of 10 for February
        // alone, a credit of 5 for both months. 4102 likewise has 50 in February and nothing over
        // both. The tests for one and for two months rely on this difference.
        post(QDate(2026, 2, 11), {{"6102", 10}, {"110101", -10}});
        post(QDate(2026, 2, 12), {{"110101", 50}, {"4102", -50}});
        post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        post(QDate(2026, 3, 6), {{"6101", 60}, {"110101", -60}});
        post(QDate(2026, 3, 7), {{"110101", 15}, {"6102", -15}});
        post(QDate(2026, 3, 8), {{"4102", 50}, {"110101", -50}});
    }
    double movement(const QString& account, int first, int last)
    {
        double m = 0;
        const ResultSet rs = Query(db, "ACSBJ").where(Cond::eq("SBJ_NO", account)).exec();
        // Sums debit minus credit over the months, both ends included, so a credit comes out
        // negative. Month 2 reads ND_AMT02 and NC_AMT02.
        for (int month = first; month <= last; ++month)
            m += rs.number(0, QString::asprintf("ND_AMT%02d", month)) - rs.number(0, QString::asprintf("NC_AMT%02d", month));
        return m;
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        postYear();
    }
    void cleanup()
    {
        // Cleared here as well, because a failed check leaves its test before the test can do so
        // itself.
        AfterStagedHeaderHook = nullptr;
        closeYear();
    }

    void listTakesTheMovementsOfTheMonthsFromTheTotals()
    {
        const std::vector<IncomeClosingLine> list = IncomeClosingList(2, 3);
        // Three accounts and not four: 4102 nets to zero over the two months and gets no line.
        // Amounts are debit minus credit, hence -100 for revenue.
        QCOMPARE(int(list.size()), 3);
        QCOMPARE(list[0].account, QString("4101"));
        QCOMPARE(list[0].amount, -100.0);
        QCOMPARE(list[1].account, QString("6101"));
        QCOMPARE(list[1].amount, 60.0);
        QCOMPARE(list[2].account, QString("6102"));
        QCOMPARE(list[2].amount, -5.0);
        // January only, and a first month after the last.
        QCOMPARE(int(IncomeClosingList(1, 1).size()), 1);
        QVERIFY(IncomeClosingList(3, 2).empty());
    }

    void stagedVoucherAsWorkedByHand()
    {
        port->answer(1);
        const QString number = RunIncomeClosing(2, 3);
        // The number is the voucher date as yymmdd, the last day of the last month, followed by a
        // running number of three digits.
        QCOMPARE(number, QString("260331001"));
        QCOMPARE(port->lastMessage(), QString("产生暂存凭证 260331001 成功"));
        const ResultSet h = Query(db, "TACJRN").exec();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.value(0, "JRN_DA").toDate(), QDate(2026, 3, 31));
        QCOMPARE(h.text(0, "ADJUST"), QString("X"));
        QCOMPARE(h.text(0, "REMARK"), QString("结转损益自动转入"));
        QCOMPARE(h.text(0, "USERNAME"), QString("结转损益转入"));
        QCOMPARE(h.value(0, "CRE_DA").toDate(), QDate::currentDate());
        QCOMPARE(h.value(0, "POS").toBool(), false);
        const ResultSet l = Query(db, "TACJRM").orderBy("ITEM").exec();
        QCOMPARE(l.size(), 4);
        // Each line turns the account's balance round. The red line's -5 stands on the credit side
        // and so works as a debit of 5, which balances the voucher: 100 - 60 + 5 - 45 = 0.
        const QList<std::tuple<int, QString, double, bool>> expected = {
            {10, "4101", 100.0, false},   // revenue debited
            {11, "6101", -60.0, false},   // expense credited
            {12, "6102", -5.0, true},     // credit balance of an expense: red ink
            {13, "3219", -45.0, false}};  // the profit credited
        for (int i = 0; i < 4; ++i) {
            const auto& [item, account, amount, red] = expected[i];
            QCOMPARE(l.value(i, "ITEM").toInt(), item);
            QCOMPARE(l.text(i, "SBJ_NO").trimmed(), account);
            QCOMPARE(l.number(i, "JRAMT"), amount);
            QCOMPARE(l.value(i, "FORCE_DC").toBool(), red);
            QCOMPARE(l.text(i, "DEP_NO").trimmed(), QString("A0"));
            QCOMPARE(l.text(i, "DSP_NAME").trimmed(), QString("结转损益自动转入"));
            QCOMPARE(l.text(i, "JRN_NO"), number);
        }
    }

    void postedClosingLeavesTheAccountsAtZeroAndTheProfitOnItsAccount()
    {
        port->answer(1);
        RunIncomeClosing(2, 3);
        QCOMPARE(postStaged(), 1);
        QCOMPARE(count("TACJRN"), 0);
        for (const char* a : {"4101", "4102", "6101", "6102"})
            QCOMPARE(movement(a, 2, 3), 0.0);
        // January's revenue of 7 lies before the closed months and must stay on the account.
        QCOMPARE(movement("4101", 1, 1), -7.0);
        QCOMPARE(AccountBalanceAt("3219", true, true, QString(), QDate(2026, 3, 31)), -45.0);
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
    }

    void twoClosingsBeforePostingTakeConsecutiveNumbers()
    {
        // One answer for each of the two runs.
        port->answer(1);
        port->answer(1);
        QCOMPARE(RunIncomeClosing(2, 3), QString("260331001"));
        // Staged vouchers are not seen: the second closing repeats the first.
        QCOMPARE(RunIncomeClosing(2, 3), QString("260331002"));
        QCOMPARE(count("TACJRN"), 2);
        QCOMPARE(count("TACJRM"), 8);
    }

    void oneMonthClosesThatMonthOnItsLastDay()
    {
        port->answer(1);
        QCOMPARE(RunIncomeClosing(2, 2), QString("260228001"));
        const ResultSet l = Query(db, "TACJRM").orderBy("ITEM").exec();
        // February alone: 4102's credit is not yet taken back, 6102 stands on its debit side.
        QCOMPARE(l.size(), 4);
        QCOMPARE(l.text(1, "SBJ_NO").trimmed(), QString("4102"));
        QCOMPARE(l.number(1, "JRAMT"), 50.0);
        QCOMPARE(l.number(2, "JRAMT"), -10.0);
        QVERIFY(!l.value(2, "FORCE_DC").toBool());
        // 60 from 4101 and 50 from 4102 less the 10 of 6102 make a profit of 100, credited and
        // therefore negative.
        QCOMPARE(l.number(3, "JRAMT"), -100.0);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QString>("profit");
        QTest::addColumn<bool>("failAfterHeader");
        QTest::addColumn<QString>("message");
        // Nothing is posted in April or May, so the list of accounts to close is empty.
        QTest::newRow("no movement") << 4 << 5 << QDate() << "3219" << false << "错误: 无损益类科目要结转.";
        QTest::newRow("closed on the voucher date")
            << 2 << 3 << QDate(2026, 3, 31) << "3219" << false << "错误: 日期 2026/03/31 前之资料已关帐,不可更改!";
        QTest::newRow("no profit account")
            << 2 << 3 << QDate() << "" << false << "错误: 会计参数档未设定本期损益科目, 无法结转损益!";
        QTest::newRow("failure after the header") << 2 << 3 << QDate() << "3219" << true << "injected";
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QDate, closing);
        QFETCH(QString, profit);
        QFETCH(bool, failAfterHeader);
        QFETCH(QString, message);
        ClosingDate = closing;
        Update(db, "ACCPAR").set("SBJ_3219", profit).exec();
        // The hook throws when the header has been written but the voucher is not complete. The
        // counts of 0 below show that the header is taken back too.
        if (failAfterHeader)
            AfterStagedHeaderHook = [] { throw EAppErr(QStringLiteral("injected")); };
        port->answer(1);
        QCOMPARE(refusal([&] { RunIncomeClosing(first, last); }), message);
        QCOMPARE(count("TACJRN"), 0);
        QCOMPARE(count("TACJRM"), 0);
        // The day after the closing date is open.
        ClosingDate = QDate(2026, 3, 30);
        AfterStagedHeaderHook = nullptr;
        // The rows without a profit account or without movement would be refused again. The others
        // now succeed, and they get 001: the refused run used up no number.
        if (!profit.isEmpty() && first <= 3) {
            port->answer(1);
            QCOMPARE(RunIncomeClosing(first, last), QString("260331001"));
        }
    }

    void declinedConfirmationWritesNothing()
    {
        // 2 declines where 1 confirms; the closing then returns an empty number and raises no
        // error.
        port->answer(2);
        QCOMPARE(RunIncomeClosing(2, 3), QString());
        QCOMPARE(count("TACJRN"), 0);
    }
};

QTEST_MAIN(TstIncomeClosing)
#include "tst_incomeclosing.moc"
