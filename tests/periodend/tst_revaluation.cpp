// The month-end revaluation on a hand-worked year: a debit-side and a
// credit-side USD account restated at March's closing rate, the staged
// voucher's lines, the books after posting, the rates stored; and the
// refusals, which write neither the voucher nor a rate.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "periodend/Revaluation.h"
#include "support_periodbooks.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;

// Takes the revaluation through its stages: LoadRevaluationRates() gives the rate grid, a test may
// change it, ComputeRevaluation() turns it into one row per account, and
// RevaluationStagedVoucher() or RevaluationVoucher() makes the voucher, which postStaged() brings
// into the books. Debits are positive and credits negative throughout, so the liability's figures
// carry a minus. Every test starts from the vouchers of postYear(), and the expected amounts are
// worked from those balances.
class TstRevaluation : public PeriodCase {
    Q_OBJECT

    const QDate march31{2026, 3, 31};

    // 1102 (asset, debit side) holds USD 1,000 at 30 = 30,000; 2102
    // (liability, credit side) USD 600 at 30 = 18,000; 1103 USD 100 is kept
    // in USD but not marked for revaluation. At 31: 1102 gains 1,000, 2102
    // loses 600, a net gain of 400.
    void postYear()
    {
        // The second number of a line is the foreign amount; lines on 110101 have none. Signs
        // follow the side, so the credit of 2102 is negative in both currencies.
        post(QDate(2026, 1, 15), {{"1102", 30000, 1000}, {"110101", -30000}});
        post(QDate(2026, 2, 15), {{"110101", 18000}, {"2102", -18000, -600}});
        post(QDate(2026, 3, 15), {{"1103", 3000, 100}, {"110101", -3000}});
    }
    // Takes March's rates as stored, 31 for USD; tests that need another rate change the grid and
    // call ComputeRevaluation() themselves.
    Revaluation march() { return ComputeRevaluation(3, LoadRevaluationRates(3)); }
    // Differs from book() in the fifth argument alone: true asks for the balance in USD, false for
    // the same balance in book currency.
    double foreign(const QString& a) { return ForeignBalanceAt(a, true, true, QString(), true, "USD", march31); }
    double book(const QString& a) { return ForeignBalanceAt(a, true, true, QString(), false, "USD", march31); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        postYear();
    }
    void cleanup()
    {
        // The hook is global and the "hook" row makes it throw; left in place, it would break the
        // staged vouchers of later tests. cleanup() also runs after a failed test.
        AfterStagedHeaderHook = nullptr;
        closeYear();
    }

    void rateGridHoldsTheForeignCurrenciesOfTheMonth()
    {
        const std::vector<RevaluationRate> grid = LoadRevaluationRates(3);
        QCOMPARE(int(grid.size()), 2);   // NTD is the book currency
        QCOMPARE(grid[0].currency, QString("EUR"));
        // Other tests rely on this place when they set grid[1] or drop the last entry to get at
        // USD.
        QCOMPARE(grid[1].currency, QString("USD"));
        QCOMPARE(grid[1].name, QString("美元"));
        QCOMPARE(grid[1].rate, 30.0);
        QCOMPARE(grid[1].closingRate, 31.0);
        std::vector<RevaluationRate> typed = grid;
        typed[1].closingRate = 99;
        // Refreshing for another month overwrites what was typed: the 99 gives way to February's
        // stored 30.5.
        RefreshRevaluationRates(typed, 2);
        QCOMPARE(typed[1].closingRate, 30.5);
        QCOMPARE(BookingRateField(1), QString("RATE"));
        QCOMPARE(ClosingRateField(12), QString("ERATE12"));
    }

    void differencesAsWorkedByHand()
    {
        const Revaluation r = march();
        QCOMPARE(r.date, march31);
        // 1103 holds USD too but is not marked, so it gets no row.
        QCOMPARE(int(r.rows.size()), 2);
        const RevaluationRow& asset = r.rows[0];
        QCOMPARE(asset.account, QString("1102"));
        QCOMPARE(asset.foreign, 1000.0);
        QCOMPARE(asset.bookBefore, 30000.0);
        // 1,000 at 31 is 31,000, a difference of 1,000 to the 30,000 in the books.
        QCOMPARE(asset.bookAfter, 31000.0);
        const RevaluationRow& liability = r.rows[1];
        QCOMPARE(liability.account, QString("2102"));
        QCOMPARE(liability.foreign, -600.0);
        QCOMPARE(liability.bookBefore, -18000.0);
        // -600 at 31 is -18,600, a difference of -600: the liability has grown.
        QCOMPARE(liability.bookAfter, -18600.0);
        // The total is the counter-entry, the differences with their sign turned: -(1,000 - 600) =
        // -400. A net gain is therefore negative here.
        QCOMPARE(r.total, -400.0);

        const StagedVoucher v = RevaluationStagedVoucher(r, "7301");
        QCOMPARE(int(v.lines.size()), 3);
        // The net gain: a red-ink debit of the gain and loss account.
        QCOMPARE(v.lines[0].account, QString("7301"));
        QCOMPARE(v.lines[0].amount, 400.0);
        // Red ink turns the amount's effect round, so this 400 counts as -400 and the voucher
        // balances: -400 + 1,000 - 600 = 0.
        QVERIFY(v.lines[0].redInk);
        // Each account on its own side: a plain debit of 1,000, a plain credit of 600.
        QCOMPARE(v.lines[1].amount, 1000.0);
        QVERIFY(!v.lines[1].redInk);
        QCOMPARE(v.lines[2].amount, -600.0);
        QVERIFY(!v.lines[2].redInk);
        QCOMPARE(v.lines[1].rate, 31.0);
        // The lines carry the rate but no foreign amount, so posting moves the book balance and
        // leaves the USD balance alone.
        QCOMPARE(v.lines[1].foreignAmount, 0.0);
    }

    // A falling rate turns the sides over: red ink on the accounts, a plain loss.
    void fallingRateGivesRedInkOnTheAccounts()
    {
        std::vector<RevaluationRate> grid = LoadRevaluationRates(3);
        grid[1].closingRate = 29;
        const Revaluation r = ComputeRevaluation(3, grid);
        // At 29 the asset falls to 29,000, a difference of -1,000, and the liability to -17,400, a
        // difference of +600; the total is -(-1,000 + 600) = 400.
        QCOMPARE(r.total, 400.0);
        const StagedVoucher v = RevaluationStagedVoucher(r, "7301");
        QCOMPARE(v.lines[0].amount, 400.0);
        QVERIFY(!v.lines[0].redInk);
        QCOMPARE(v.lines[1].amount, 1000.0);
        QVERIFY(v.lines[1].redInk);
        QCOMPARE(v.lines[2].amount, -600.0);
        // With red ink on both accounts the lines count 400 - 1,000 + 600 = 0. The accounts keep
        // their own sides; what changes is the ink, not the sign of the amount.
        QVERIFY(v.lines[2].redInk);
    }

    void postedRevaluationRestatesTheBookBalancesOnly()
    {
        std::vector<RevaluationRate> grid = LoadRevaluationRates(3);
        grid[1].closingRate = 31.5;   // typed into the grid
        const QString number = RevaluationVoucher(ComputeRevaluation(3, grid));
        // The number is made of the date, 26-03-31, and a three-digit sequence within the day.
        QCOMPARE(number, QString("260331001"));
        // TACJRN and TACJRM hold the staged header and lines; the balances are read after
        // postStaged() has posted them.
        const ResultSet h = Query(db, "TACJRN").exec();
        QCOMPARE(h.text(0, "REMARK"), QString("期末调汇自动转入"));
        QCOMPARE(h.text(0, "USERNAME"), QString("期末调汇转入"));
        QCOMPARE(h.text(0, "ADJUST"), QString("X"));
        const ResultSet l = Query(db, "TACJRM").orderBy("ITEM").exec();
        QCOMPARE(l.size(), 3);
        QCOMPARE(l.value(0, "ITEM").toInt(), 10);
        QCOMPARE(l.value(2, "ITEM").toInt(), 12);
        // Row 0 is the gain and loss account, so the first revalued account is row 1.
        QCOMPARE(l.number(1, "RATE"), 31.5);
        // The rate used is stored for March only.
        QCOMPARE(currencyValue("USD", "ERATE3").toDouble(), 31.5);
        QCOMPARE(currencyValue("USD", "ERATE2").toDouble(), 30.5);
        QCOMPARE(currencyValue("USD", "ERATE4").toDouble(), 0.0);
        QCOMPARE(currencyValue("EUR", "ERATE3").toDouble(), 36.0);

        QCOMPARE(postStaged(), 1);
        // 1,000 at 31.5, and below it -600 at 31.5 = -18,900. The USD balances stay as they were.
        QCOMPARE(book("1102"), 31500.0);
        QCOMPARE(book("2102"), -18900.0);
        QCOMPARE(foreign("1102"), 1000.0);
        QCOMPARE(foreign("2102"), -600.0);
        // Not marked: untouched.
        QCOMPARE(book("1103"), 3000.0);
        // 1,500 gained on the asset, 900 lost on the liability.
        QCOMPARE(AccountBalanceAt("7301", true, true, QString(), march31), -600.0);
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
        // Restated: a second run finds nothing left.
        QCOMPARE(refusal([&] { ComputeRevaluation(3, grid); }), QString("错误: 无汇兑损益科目要结转."));
    }

    void accountsOfIncomeClassesAndParentsAreNotRevalued()
    {
        bookstest::addAccount(db, "7302", "71", true, "USD");
        bookstest::addAccount(db, "1104", "11", true, "USD");
        bookstest::addAccount(db, "110401", "11", true, "USD");
        // All three accounts are marked, so the mark cannot be the reason why 7302 and 1104 are
        // missing from the rows.
        Update(db, "ACSBJ").set("IS_ADJ", true).where(Cond::in("SBJ_NO", {"7302", "1104", "110401"})).exec();
        post(QDate(2026, 3, 16), {{"110401", 300, 10}, {"7302", 300, 10}, {"110101", -600}});
        const Revaluation r = march();
        QStringList accounts;
        for (const RevaluationRow& row : r.rows)
            accounts << row.account;
        // The parent 1104 holds its sub-account's balance, which is revalued itself.
        QCOMPARE(accounts, QStringList({"1102", "110401", "2102"}));
        // USD 10 at 31. Had the parent been taken as well, the same 10 would be revalued twice.
        QCOMPARE(r.rows[1].bookAfter, 310.0);
    }

    void twoAccountsInOneCurrencyStoreTheRateOnce()
    {
        const Revaluation r = march();
        RevaluationVoucher(r);
        QCOMPARE(currencyValue("USD", "ERATE3").toDouble(), 31.0);
        // Two account lines and a single gain and loss line, although both accounts are in USD.
        QCOMPARE(count("TACJRM"), 3);
    }

    void refusalsWriteNeitherVoucherNorRate_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no rate") << "rate" << "错误: 外币 USD 未输入期末汇率!";
        QTest::newRow("currency missing") << "currency" << "错误: 外币不存在 USD";
        QTest::newRow("no currency at all") << "empty" << "错误: 无任何外币可供结转.";
        QTest::newRow("closed") << "closed" << "错误: 日期 2026/03/31 前之资料已关帐,不可更改!";
        QTest::newRow("no gain and loss account") << "account" << "错误: 会计参数档未设定利息费用科目, 无法期末调汇!";
        QTest::newRow("failure after the header") << "hook" << "injected";
    }
    void refusalsWriteNeitherVoucherNorRate()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        std::vector<RevaluationRate> grid = LoadRevaluationRates(3);
        // Differs from the stored 31, so a rate written in spite of the refusal would show in the
        // last check.
        grid[1].closingRate = 32;
        if (kind == "rate")
            grid[1].closingRate = 0;
        if (kind == "currency")
            grid.pop_back();
        if (kind == "empty")
            grid.clear();
        if (kind == "closed")
            ClosingDate = march31;
        if (kind == "account")
            Update(db, "ACCPAR").set("SBJ_7301", "").exec();
        if (kind == "hook")
            AfterStagedHeaderHook = [] { throw EAppErr(QStringLiteral("injected")); };
        // Both calls run inside refusal(), so it does not matter to the test which of them
        // refuses.
        QCOMPARE(refusal([&] { RevaluationVoucher(ComputeRevaluation(3, grid)); }), message);
        QCOMPARE(count("TACJRN"), 0);
        QCOMPARE(count("TACJRM"), 0);
        QCOMPARE(currencyValue("USD", "ERATE3").toDouble(), 31.0);
    }

    void reportRowsCarryTheFiguresAndTheAccountNames()
    {
        // A work table with neither database nor name; BuildRevaluationReport() has to supply its
        // fields as well as its rows.
        Table work(nullptr, QString());
        BuildRevaluationReport(work, march().rows);
        QCOMPARE(work.recordCount(), 2);
        work.first();
        QCOMPARE(work.field("SBJ_NAME").asString(), QString("科目1102"));
        QCOMPARE(work.field("DOL_NO").asString(), QString("USD"));
        QCOMPARE(work.field("ERATE").asFloat(), 31.0);
        QCOMPARE(work.field("US_AMT").asFloat(), 1000.0);
        QCOMPARE(work.field("TW_AMT1").asFloat(), 30000.0);
        QCOMPARE(work.field("TW_AMT2").asFloat(), 31000.0);
        QCOMPARE(work.field("TW_DIF").asFloat(), 1000.0);
        // Amounts are shown with two decimals and thousands separators, rates with four decimals.
        QCOMPARE(work.field("TW_AMT2").displayText(), QString("31,000.00"));
        QCOMPARE(work.field("ERATE").displayText(), QString("31.0000"));
        work.next();
        // After less before, signs kept: -18,600 - (-18,000) = -600.
        QCOMPARE(work.field("TW_DIF").asFloat(), -600.0);
        work.close();
    }
};

QTEST_MAIN(TstRevaluation)
#include "tst_revaluation.moc"
