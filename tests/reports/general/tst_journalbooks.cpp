// The work tables of the balance-style trial balance, the journal book, the
// cash book and the petty-cash book over a small year whose figures are
// worked out by hand (support_ledgerbooks.h, with the cash of AddCashBooks).
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/BalanceTrialBalance.h"
#include "reports/general/CashBook.h"
#include "reports/general/JournalBook.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "support_ledgerbooks.h"

#include <QtTest>
#include <functional>

using namespace qw;

namespace {

// The rows of a work table as shown: the display texts of `fields`, joined by "|".
QStringList shownRows(Table& t, const QStringList& fields)
{
    // The display text is compared rather than the value, so the separators of the thousands and
    // the blank zeros are part of what is checked. The table stands at its end afterwards, and a
    // test that reads on must position it again.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (const QString& f : fields)
            row << t.field(f).displayText();
        out << row.join('|');
    }
    return out;
}

// The order here is the order of the parts in each expected string. The left list holds the
// debit-side accounts, yet its amounts stand in the field Credit; those of the credit-side
// accounts on the right stand in Debit.
const QStringList kBalanceFields{"SBJ_NO1", "SBJ_NAME1", "Credit", "SBJ_NO2", "SBJ_NAME2", "Debit", "FLAG"};
const QStringList kJournalFields{"JRN_NO", "SBJ_NAME", "DSP_NAME", "DEBIT", "CREDIT", "FLAG"};
// C_JRAMT holds the receipts, D_JRAMT the payments and L_JRAMT the balance after the row.
const QStringList kCashFields{"JRN_NO", "DSP_NAME", "C_JRAMT", "D_JRAMT", "L_JRAMT", "FLAG"};

// The leading blanks belong to the captions and are compared with them.
const QString kOpen = QStringLiteral("  【期 初 余 额】");
const QString kDay = QStringLiteral("  【本 日 合 计】");
const QString kPeriod = QStringLiteral("  【本 期 合 计】");
const QString kTotal = QStringLiteral("合  计：");

using BalanceSetup = std::function<void(BalanceTrialBalanceOptions&)>;
using JournalSetup = std::function<void(JournalBookOptions&)>;
using CashSetup = std::function<void(CashBookOptions&)>;

// The common start of the journal tests. A data row changes just the options it is about, so a new
// value here shifts the expectation of every row that does not set it.
JournalBookOptions may()
{
    JournalBookOptions o;
    o.begin = QDate(2026, 5, 1);
    o.end = QDate(2026, 5, 31);
    return o;
}

// As may(), with the main cash account 1001. The cash book needs an account: without one the build
// is refused, as the last test shows.
CashBookOptions cashInMay()
{
    CashBookOptions o;
    o.begin = QDate(2026, 5, 1);
    o.end = QDate(2026, 5, 31);
    o.account = "1001";
    return o;
}

} // namespace

// Needed so that a data column can carry a function. Each row stores its change of the options,
// and the test applies it to a fresh set.
Q_DECLARE_METATYPE(BalanceSetup)
Q_DECLARE_METATYPE(JournalSetup)
Q_DECLARE_METATYPE(CashSetup)

class TstJournalBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;
    // The index follows the names used in the comments below: C3, the first voucher of 6 May, is
    // at 3 and C8, that of 20 May, at 8.
    QStringList cashVouchers;
    TablePtr work;

private Q_SLOTS:
    void initTestCase()
    {
        books = ledgerbooks::MakeBooks();
        // The cash vouchers are added before any report is built, since the expected figures of
        // all tests include them.
        cashVouchers = ledgerbooks::AddCashBooks(*books);
        work = std::make_unique<Table>(nullptr, QString());
        // A number is made of the date and a serial within the day: 260506002 is the second
        // voucher of 6 May 2026. The expected rows quote these numbers, so a shift is caught here
        // first.
        QCOMPARE(cashVouchers.at(4), QStringLiteral("260506002"));
        QCOMPARE(cashVouchers.at(8), QStringLiteral("260520001"));
    }
    void cleanupTestCase()
    {
        work.reset();
        books.reset();
    }

    void balanceTrialBalance_data()
    {
        QTest::addColumn<BalanceSetup>("setup");
        // The detail and the general rows describe the same books and can be checked against each
        // other: 1001 is 1,950 + 830 = 2,780, and 1102 is 5,800 - 50 = 5,750.
        QTest::addColumn<QStringList>("expected");
        // Each side its own list: ten debit-side accounts on the left, five
        // credit-side ones on the right; a debit-side account with a credit
        // balance is listed on the left with a minus; main accounts with their own (zero) balance are left out.
        QTest::newRow("detail, 31 May") << BalanceSetup([](BalanceTrialBalanceOptions& o) { o.detail = true; })
            << QStringList{"100101|总部现金|1,950.00|114102|暂收款|150.00|",
                           "100102|零用金|830.00|2101|应付帐款|1,500.00|",
                           "1101|现金|1,000.00|3101|实收资本|7,200.00|",
                           "110201|工商银行|5,800.00|4101|销售收入|2,800.00|",
                           "110202|建设银行|-50.00|4102|其他收入|1,000.00|",
                           "1103|外币存款|650.00||||",
                           "1131|应收帐款|800.00||||",
                           "114101|员工借款|400.00||||",
                           "1201|库存商品|800.00||||",
                           "6101|管理费用|470.00||||",
                           "|" + kTotal + "|12,650.00|||12,650.00|TOT"};
        // One line per main account and side: 1141 on the left with its
        // debit-side sub-account, and on the right under the same number
        // with the name and balance of its credit-side sub-account.
        QTest::newRow("general, 31 May") << BalanceSetup([](BalanceTrialBalanceOptions&) {})
            << QStringList{"1001|库存现金|2,780.00|1141|暂收款|150.00|",
                           "1101|现金|1,000.00|2101|应付帐款|1,500.00|",
                           "1102|银行存款|5,750.00|3101|实收资本|7,200.00|",
                           "1103|外币存款|650.00|4101|销售收入|2,800.00|",
                           "1131|应收帐款|800.00|4102|其他收入|1,000.00|",
                           "1141|其他应收款|400.00||||",
                           "1201|库存商品|800.00||||",
                           "6101|管理费用|470.00||||",
                           "|" + kTotal + "|12,650.00|||12,650.00|TOT"};
        // Against the row before, one line is added, 1301 with 0.00, and the totals stay as they
        // were.
        QTest::newRow("general with zero balances") << BalanceSetup([](BalanceTrialBalanceOptions& o) { o.showZero = true; })
            << QStringList{"1001|库存现金|2,780.00|1141|暂收款|150.00|",
                           "1101|现金|1,000.00|2101|应付帐款|1,500.00|",
                           "1102|银行存款|5,750.00|3101|实收资本|7,200.00|",
                           "1103|外币存款|650.00|4101|销售收入|2,800.00|",
                           "1131|应收帐款|800.00|4102|其他收入|1,000.00|",
                           "1141|其他应收款|400.00||||",
                           "1201|库存商品|800.00||||",
                           "1301|预付帐款|0.00||||",
                           "6101|管理费用|470.00||||",
                           "|" + kTotal + "|12,650.00|||12,650.00|TOT"};
        // The date counts its own lines, approved or not (V3 and V4 on 3 March).
        QTest::newRow("general, 3 March") << BalanceSetup([](BalanceTrialBalanceOptions& o) { o.date = QDate(2026, 3, 3); })
            << QStringList{"1001|库存现金|2,000.00|1141|暂收款|150.00|",
                           "1101|现金|1,100.00|2101|应付帐款|2,000.00|",
                           "1102|银行存款|5,950.00|3101|实收资本|7,200.00|",
                           "1131|应收帐款|400.00|4101|销售收入|1,550.00|",
                           "1141|其他应收款|400.00||||",
                           "1201|库存商品|800.00||||",
                           "6101|管理费用|250.00||||",
                           "|" + kTotal + "|10,900.00|||10,900.00|TOT"};
        // An account without an English name shows a blank and does not fall back on the Chinese
        // one. The left side adds up to 2,000 + 1,300 + 5,000 + 400 + 800 = 9,500, the right to
        // 2,000 + 7,200 + 300.
        QTest::newRow("English names") << BalanceSetup([](BalanceTrialBalanceOptions& o) {
            o.english = true;
            o.date = QDate(2026, 1, 15);
        }) << QStringList{"1001|Cash on hand|2,000.00|2101||2,000.00|",
                          "1101||1,300.00|3101||7,200.00|",
                          "1102||5,000.00|4101||300.00|",
                          "1131||400.00||||",
                          "1201||800.00||||",
                          "|" + kTotal + "|9,500.00|||9,500.00|TOT"};
    }
    void balanceTrialBalance()
    {
        QFETCH(BalanceSetup, setup);
        QFETCH(QStringList, expected);
        // The day given is moved to the end of its month, 20 May to 31 May. Rows that set no date
        // of their own are expected at that day.
        BalanceTrialBalanceOptions o = BalanceTrialBalanceOptions::defaults(QDate(2026, 5, 20));
        QCOMPARE(o.date, QDate(2026, 5, 31));
        QVERIFY(!o.detail);
        // Applied after the defaults were checked, so what a row sets wins over them.
        setup(o);
        BalanceTrialBalanceBuilder(*work).build(o);
        QCOMPARE(shownRows(*work, kBalanceFields), expected);
    }

    // On sound books both totals agree, whatever is listed; zero balances change no total.
    void balanceTrialTotalsAgree_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<double>("total");
        QTest::newRow("1 January, detail") << QDate(2026, 1, 1) << true << 7200.0;
        QTest::newRow("1 January, general") << QDate(2026, 1, 1) << false << 7200.0;
        QTest::newRow("20 February, detail") << QDate(2026, 2, 20) << true << 10900.0;
        QTest::newRow("15 May, general") << QDate(2026, 5, 15) << false << 12450.0;
        QTest::newRow("year end, detail") << QDate(2026, 12, 31) << true << 12650.0;
    }
    void balanceTrialTotalsAgree()
    {
        QFETCH(QDate, date);
        QFETCH(bool, detail);
        QFETCH(double, total);
        // Both runs are held to the same total, which shows that listing the zero balances does
        // not alter it.
        for (bool zero : {false, true}) {
            BalanceTrialBalanceOptions o;
            o.date = date;
            o.detail = detail;
            o.showZero = zero;
            BalanceTrialBalanceBuilder b(*work);
            b.build(o);
            // Rounded first, because a sum of doubles may miss the exact figure by a tiny amount.
            // The builder's own totals and those in the last row of the table are both checked, as
            // they could drift apart.
            QCOMPARE(RoundedAmount(b.debitTotal()), total);
            QCOMPARE(RoundedAmount(b.creditTotal()), total);
            work->last();
            QCOMPARE(work->field("FLAG").asString(), QStringLiteral("TOT"));
            QCOMPARE(RoundedAmount(work->field("Credit").asFloat()), total);
            QCOMPARE(RoundedAmount(work->field("Debit").asFloat()), total);
        }
    }

    void balanceTrialRefusesAnotherYear()
    {
        BalanceTrialBalanceOptions o;
        o.date = QDate(2025, 12, 31);
        // The last day before the open year, the nearest date that has to be refused. The error
        // comes from build(), not from setting the option.
        QVERIFY_THROWS_EXCEPTION(EAppErr, BalanceTrialBalanceBuilder(*work).build(o));
    }

    void journalRows_data()
    {
        QTest::addColumn<JournalSetup>("setup");
        // The number stands on the first row of a voucher and is blank on its other rows. In May
        // the day totals add up to the period total: 920 + 300 - 100 + 200 + 200 = 1,520.
        QTest::addColumn<QStringList>("expected");
        // A red-ink line stays in its column with a minus and is summed so.
        QTest::newRow("May") << JournalSetup([](JournalBookOptions&) {})
            << QStringList{"260506 001|总部现金|收现|800.00||",
                           "|销售收入|销货收入||500.00|",
                           "|其他收入|利息收入||300.00|",
                           "260506 002|管理费用|邮费|120.00||",
                           "|零用金|邮费||120.00|",
                           "||" + kDay + "|920.00|920.00|TOT",
                           "260508 001|总部现金|补零用金||300.00|",
                           "|零用金|补零用金|300.00||",
                           "||" + kDay + "|300.00|300.00|TOT",
                           "260512 001|管理费用|冲销多付|-100.00||",
                           "|零用金|冲销多付||-100.00|",
                           "||" + kDay + "|-100.00|-100.00|TOT",
                           "260515 001|管理费用|差旅费|200.00||",
                           "|总部现金|差旅费||200.00|",
                           "||" + kDay + "|200.00|200.00|TOT",
                           "260520 001|总部现金|门市收现|150.00||",
                           "|零用金|零用收现|50.00||",
                           "|销售收入|现销||200.00|",
                           "||" + kDay + "|200.00|200.00|TOT",
                           "2026-05-31||" + kPeriod + "|1,520.00|1,520.00|TOT"};
        // Without the unapproved C7 and without day totals; the period total
        // is dated at the to-date although the last voucher is earlier.
        QTest::newRow("approved, 10 to 25 May, no day totals") << JournalSetup([](JournalBookOptions& o) {
            // What remains is -100 from 12 May and 150 + 50 from 20 May, a debit of 100.00. The
            // 200.00 of the unapproved voucher of 15 May is missing on both sides.
            o.begin = QDate(2026, 5, 10);
            o.end = QDate(2026, 5, 25);
            o.includeUnapproved = false;
            o.dayTotals = false;
        }) << QStringList{"260512 001|管理费用|冲销多付|-100.00||",
                          "|零用金|冲销多付||-100.00|",
                          "260520 001|总部现金|门市收现|150.00||",
                          "|零用金|零用收现|50.00||",
                          "|销售收入|现销||200.00|",
                          "2026-05-25||" + kPeriod + "|100.00|100.00|TOT"};
        // Bounds compare as text: the lines of the cash sub-accounts only.
        QTest::newRow("accounts 100101 to 100102, no period total") << JournalSetup([](JournalBookOptions& o) {
            // With the accounts limited, the day total sums just the rows listed, so debit and
            // credit need not agree: 800.00 against 120.00.
            o.begin = o.end = QDate(2026, 5, 6);
            o.accountFrom = "100101";
            o.accountTo = "100102";
            o.periodTotal = false;
        }) << QStringList{"260506 001|总部现金|收现|800.00||", "260506 002|零用金|邮费||120.00|",
                          "||" + kDay + "|800.00|120.00|TOT"};
        // A main account as upper bound admits itself but not its sub-accounts.
        QTest::newRow("up to a main account") << JournalSetup([](JournalBookOptions& o) { o.accountTo = "1001"; })
            << QStringList{};
        // With no line in the period even the period total is left out, although it is switched
        // on. The cash book differs: it still shows its opening and its total.
        QTest::newRow("an empty period") << JournalSetup([](JournalBookOptions& o) {
            o.begin = QDate(2026, 6, 1);
            o.end = QDate(2026, 6, 30);
        }) << QStringList{};
    }
    void journalRows()
    {
        QFETCH(JournalSetup, setup);
        QFETCH(QStringList, expected);
        JournalBookOptions o = may();
        setup(o);
        JournalBookBuilder(*work).build(o);
        QCOMPARE(shownRows(*work, kJournalFields), expected);
    }

    void journalRowFields()
    {
        JournalBookBuilder(*work).build(may());
        work->first();
        // The field keeps the number whole, whereas JRN_NO shows it with a blank before the
        // serial, or not at all.
        QCOMPARE(work->field("JRN_NOBak").asString(), cashVouchers.at(3));
        // The second line of the same voucher, where the shown number is blank.
        work->next();
        // Every line row keeps the full number for the drill-down; total rows none.
        QCOMPARE(work->field("JRN_NOBak").asString(), cashVouchers.at(3));
        QVERIFY(work->field("JRN_NO").asString().isEmpty());
        QVERIFY(work->field("SBJ_NO").asString().isEmpty());
        work->last();
        QVERIFY(work->field("JRN_NOBak").asString().isEmpty());
        // The date is carried into the open year 2026, and as that year has no 29 February the day
        // drops to the 28th.
        QCOMPARE(JournalBookOptions::defaults(QDate(2024, 2, 29)).begin, QDate(2026, 2, 28));
    }

    // The rows are bound in the declared order: every declared column is
    // filled by some row but the account number, which the book leaves empty.
    void journalFillsEveryDeclaredColumn()
    {
        JournalBookBuilder(*work).build(may());
        QStringList unfilled;
        // The columns come from the builder's own layout, so one added there without being filled
        // fails here. It needs a row that gives it a value, and a number counts as filled when it
        // is not zero.
        for (const WorkTableColumn& c : JournalBookBuilder::layout().columns()) {
            bool filled = false;
            for (work->first(); !work->eof() && !filled; work->next()) {
                const QVariant v = work->field(c.name).value();
                filled = c.type == FieldType::Float ? v.toDouble() != 0 : !v.toString().trimmed().isEmpty();
            }
            if (!filled)
                unfilled << c.name;
        }
        QCOMPARE(unfilled, QStringList{"SBJ_NO"});
    }

    // Debit and credit of a period agree on sound books.
    void journalBalances_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("approvedOnly");
        QTest::addColumn<double>("debit");
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << false << 8220.0;
        // 250.00 less than with the unapproved vouchers; 200.00 of this is C7 of 15 May.
        QTest::newRow("the year, approved") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true << 7970.0;
        QTest::newRow("March, with a red-ink pair") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << false << 1500.0;
        QTest::newRow("one day") << QDate(2026, 3, 3) << QDate(2026, 3, 3) << false << 250.0;
    }
    void journalBalances()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, approvedOnly);
        QFETCH(double, debit);
        JournalBookOptions o;
        o.begin = begin;
        o.end = end;
        o.includeUnapproved = !approvedOnly;
        JournalBookBuilder b(*work);
        b.build(o);
        // One expected figure serves both sides, since every voucher balances.
        QCOMPARE(RoundedAmount(b.periodDebit()), debit);
        QCOMPARE(RoundedAmount(b.periodCredit()), debit);
        work->last();
        // Shows that the last row really is the period total before its two amounts are compared.
        QCOMPARE(work->field("DSP_NAME").asString(), kPeriod);
        QCOMPARE(work->field("DEBIT").asFloat(), work->field("CREDIT").asFloat());
    }

    void cashBookRows_data()
    {
        QTest::addColumn<CashSetup>("setup");
        // The opening, the receipts and the payments lead to the last balance: 2,000 + 1,000 - 220
        // = 2,780. The payments are 120 - 100 + 200, with the red-ink one deducted. Total rows
        // leave the balance blank.
        QTest::addColumn<QStringList>("expected");
        // C3 gives two receipts; C5 moves money between two cash
        // sub-accounts and shows nothing; C6 is a red-ink payment of -100
        // that raises the balance; C8 has two cash lines and its contra line
        // once. The date part stands on the first row of each date.
        QTest::newRow("May") << CashSetup([](CashBookOptions&) {})
            << QStringList{"2026-05-01|" + kOpen + "|||2,000.00|TOT",
                           "260506 001|销货收入|500.00||2,500.00|",
                           "       001|利息收入|300.00||2,800.00|",
                           "       002|邮费||120.00|2,680.00|",
                           "|" + kDay + "|800.00|120.00||TOT",
                           "260512 001|冲销多付||-100.00|2,780.00|",
                           "|" + kDay + "||-100.00||TOT",
                           "260515 001|差旅费||200.00|2,580.00|",
                           "|" + kDay + "||200.00||TOT",
                           "260520 001|现销|200.00||2,780.00|",
                           "|" + kDay + "|200.00|||TOT",
                           "2026-05-31|" + kPeriod + "|1,000.00|220.00||TOT"};
        // The opening counts every voucher; the period only approved ones.
        QTest::newRow("approved only, no day totals") << CashSetup([](CashBookOptions& o) {
            // The end is 2,000 + 1,000 - 20 = 2,980 and so 200.00 above the real balance, because
            // the payment of 15 May is not approved.
            o.includeUnapproved = false;
            o.dayTotals = false;
        }) << QStringList{"2026-05-01|" + kOpen + "|||2,000.00|TOT",
                          "260506 001|销货收入|500.00||2,500.00|",
                          "       001|利息收入|300.00||2,800.00|",
                          "       002|邮费||120.00|2,680.00|",
                          "260512 001|冲销多付||-100.00|2,780.00|",
                          "260520 001|现销|200.00||2,980.00|",
                          "2026-05-31|" + kPeriod + "|1,000.00|20.00||TOT"};
        // The department takes the cash lines of A and of A1 below it; their
        // contra lines show whatever their own department.
        QTest::newRow("department A") << CashSetup([](CashBookOptions& o) { o.department = "A"; })
            << QStringList{"2026-05-01|" + kOpen + "|||2,000.00|TOT",
                           "260506 001|销货收入|500.00||2,500.00|",
                           "       001|利息收入|300.00||2,800.00|",
                           "|" + kDay + "|800.00|||TOT",
                           "2026-05-31|" + kPeriod + "|800.00|||TOT"};
        // A zero opening stays blank.
        QTest::newRow("department B") << CashSetup([](CashBookOptions& o) { o.department = "B"; })
            << QStringList{"2026-05-01|" + kOpen + "||||TOT",
                           "260520 001|现销|200.00||200.00|",
                           "|" + kDay + "|200.00|||TOT",
                           "2026-05-31|" + kPeriod + "|200.00|||TOT"};
        // The opening row stands even without lines, and its 2,780.00 is the balance on which May
        // ended.
        QTest::newRow("an empty period") << CashSetup([](CashBookOptions& o) {
            o.begin = QDate(2026, 6, 1);
            o.end = QDate(2026, 6, 30);
            o.periodTotal = false;
        }) << QStringList{"2026-06-01|" + kOpen + "|||2,780.00|TOT"};
        // Amounts of zero are shown as blanks in the period total.
        QTest::newRow("an empty period with its total") << CashSetup([](CashBookOptions& o) {
            o.begin = QDate(2026, 6, 1);
            o.end = QDate(2026, 6, 30);
        }) << QStringList{"2026-06-01|" + kOpen + "|||2,780.00|TOT", "2026-06-30|" + kPeriod + "||||TOT"};
        // The petty-cash account alone: the other cash sub-account is a contra
        // account; a red-ink payment counts as in the cash book.
        QTest::newRow("petty cash") << CashSetup([](CashBookOptions& o) {
            // The balance runs 500 - 120 + 300 + 100 - 150 + 200 = 830. The transfer of 8 May,
            // absent from the book of 1001, is a receipt here. On 20 May the two contra lines,
            // -150 and 200, leave the 50.00 which the journal shows as the petty-cash line.
            o.account = "100102";
            o.pettyCash = true;
        }) << QStringList{"2026-05-01|" + kOpen + "|||500.00|TOT",
                          "260506 002|邮费||120.00|380.00|",
                          "|" + kDay + "||120.00||TOT",
                          "260508 001|补零用金|300.00||680.00|",
                          "|" + kDay + "|300.00|||TOT",
                          "260512 001|冲销多付||-100.00|780.00|",
                          "|" + kDay + "||-100.00||TOT",
                          "260520 001|门市收现||150.00|630.00|",
                          "       001|现销|200.00||830.00|",
                          "|" + kDay + "|200.00|150.00||TOT",
                          "2026-05-31|" + kPeriod + "|500.00|170.00||TOT"};
    }
    void cashBookRows()
    {
        QFETCH(CashSetup, setup);
        QFETCH(QStringList, expected);
        // Made anew for each data row, so no setup carries over into the next one.
        CashBookOptions o = cashInMay();
        setup(o);
        CashBookBuilder(*work, o.pettyCash ? "_F3D2" : "_F3D1").build(o);
        QCOMPARE(shownRows(*work, kCashFields), expected);
    }

    void cashBookRowFields()
    {
        // Kept in a variable, because its opening and closing balance are read after the build.
        CashBookBuilder b(*work, "_F3D1");
        b.build(cashInMay());
        QCOMPARE(b.openingBalance(), 2000.0);
        QCOMPARE(b.closingBalance(), 2780.0);
        work->first();
        // The first row is the opening balance, which belongs to no voucher.
        QVERIFY(work->field("JRN_NOBak").asString().isEmpty());
        work->next();
        QCOMPARE(work->field("JRN_NOBak").asString(), cashVouchers.at(3));
        // The line number is read from the stored voucher for account 4101, the contra line. The
        // row must point to that line and not to the cash line of the same voucher.
        const QVariant item = Query(books->root->yearDb(), "ACJRM")
                                  .select({"ITEM"})
                                  .where(Cond::eq("JRN_NO", cashVouchers.at(3)) && Cond::eq("SBJ_NO", "4101"))
                                  .scalar();
        QCOMPARE(work->field("ITEM").asFloat(), item.toDouble());
        QCOMPARE(work->field("JRN_DA").asDate(), QDate(2026, 5, 6));
        QCOMPARE(work->field("SBJ_NO").asString(), QStringLiteral("4101"));
        // The book fills the contra account's number but leaves its name empty.
        QVERIFY(work->field("SBJ_NAME").asString().isEmpty());
    }

    // Unapproved vouchers included and no department chosen, the last
    // balance is the balance of the cash account and its sub-accounts.
    void cashBookEndsOnTheBalance_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("petty");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::newRow("cash, May") << "1001" << false << QDate(2026, 5, 1) << QDate(2026, 5, 31);
        QTest::newRow("cash, the year") << "1001" << false << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        // Both ends lie inside a month: the vouchers of 6 May go into the opening, and that of 15
        // May stays out.
        QTest::newRow("cash, 7 to 14 May") << "1001" << false << QDate(2026, 5, 7) << QDate(2026, 5, 14);
        QTest::newRow("1101, March") << "1101" << false << QDate(2026, 3, 1) << QDate(2026, 3, 31);
        // A sub-account as its own book, so transfers to the other cash sub-account count as
        // movements.
        QTest::newRow("petty cash, the year") << "100102" << true << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    }
    void cashBookEndsOnTheBalance()
    {
        QFETCH(QString, account);
        QFETCH(bool, petty);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        CashBookOptions o;
        o.begin = begin;
        o.end = end;
        o.account = account;
        o.pettyCash = petty;
        CashBookBuilder b(*work, "_F3D1");
        b.build(o);
        // The balance is asked for by account and date, without a department. It is not taken from
        // the rows of the book, so a line that the book leaves out or counts twice shows as a
        // difference.
        const double expected = GroupBalanceAt(account, true, true, QString(), end);
        QCOMPARE(RoundedAmount(b.closingBalance()), RoundedAmount(expected));
        // ... and it is the balance of the last contra row.
        double last = b.openingBalance();
        // Total rows carry a flag and mostly a blank balance, so they are passed over. The search
        // starts from the opening balance, which would stand if the period had no lines.
        for (work->first(); !work->eof(); work->next())
            if (work->field("FLAG").asString().isEmpty())
                last = work->field("L_JRAMT").asFloat();
        QCOMPARE(RoundedAmount(last), RoundedAmount(expected));
    }

    void cashAccountChoices()
    {
        const QList<CashAccountChoice> c = CashAccountChoices();
        // Two main accounts are offered; the sub-accounts 100101 and 100102 are not among them.
        // The petty-cash account is found by a function of its own.
        QCOMPARE(c.size(), 2);
        QCOMPARE(c.at(0).account, QStringLiteral("1001"));
        QCOMPARE(c.at(0).name, QStringLiteral("库存现金"));
        QCOMPARE(c.at(1).account, QStringLiteral("1101"));
        QCOMPARE(PettyCashAccount(), QStringLiteral("100102"));
        // The title splits the account number after the main account: 100101 is written as
        // 1001.01.
        QCOMPARE(CashBookTitle("100101", "总部现金", QDate(2026, 5, 1), QDate(2026, 5, 31)),
                 QStringLiteral("会计科目:(1001.01)总部现金  会计期间:2026-05-01 至 2026-05-31"));
    }

    void aBookWithoutAccountIsRefused()
    {
        CashBookOptions o = cashInMay();
        o.account.clear();
        // Caught by hand rather than with the macro used above, because the text of the message is
        // checked as well.
        try {
            CashBookBuilder(*work, "_F3D1").build(o);
            // Reached when build() accepts the options. It records the failure and returns without
            // throwing, so the handler below does not swallow it.
            QFAIL("no error");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("请您先选择 【现金科目】!"));
        }
    }
};

// The builders are tested without any window, so no GUI application is started.
QTEST_GUILESS_MAIN(TstJournalBooks)
#include "tst_journalbooks.moc"
