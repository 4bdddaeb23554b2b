// The work tables of the detail ledger, the general ledger, the trial
// balance and the account balance list over a small year whose figures are
// worked out by hand (see support_ledgerbooks.h).
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/GeneralLedger.h"
#include "reports/general/LedgerReports.h"
#include "reports/general/TrialBalance.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "support_ledgerbooks.h"

#include <QSet>
#include <QtTest>
#include <functional>

using namespace qw;

namespace {

// Blanks only an exact zero, so an empty field in the expected rows means zero. A leftover such as
// 0.001 would print as "0.00" and fail the comparison, and a red-ink amount keeps its sign, as in
// "-100.00".
QString n(double x) { return x == 0 ? QString() : QString::number(x, 'f', 2); }

// "JRN_NO|DSP_NAME|debit|credit|balance|side" of the ledger rows of one account.
QStringList detailRows(Table& rows, const QString& account)
{
    QStringList out;
    // The same key as lower and upper bound narrows the table to one account. The range works on
    // the index in force, which must therefore start with the account; the rows come out in that
    // index's order, so the comparisons check order as well as content.
    rows.setRange({account}, {account});
    for (rows.first(); !rows.eof(); rows.next())
        out << QStringList{rows.field("JRN_NO").asString(), rows.field("DSP_NAME").asString(),
                           n(rows.field("C_JRAMT").asFloat()), n(rows.field("D_JRAMT").asFloat()),
                           n(rows.field("L_JRAMT").asFloat()), rows.field("F_DeBit").asString()}
                   .join('|');
    // Lifts the range so that the next reader of the shared table does not see just this account.
    rows.cancelRange();
    return out;
}

QStringList masterAccounts(Table& master)
{
    // Keeps the table's own order, so comparing the result with a list checks the sequence of the
    // accounts too.
    QStringList out;
    for (master.first(); !master.eof(); master.next())
        out << master.field("SBJ_NO").asString();
    return out;
}

// "SBJ_NO|Month|DSP_NAME|debit|credit|balance|side|FLAG" of the general-ledger rows of one account.
QStringList generalRows(Table& rows, const QString& account)
{
    // Filters on SBJ_NOBak because SBJ_NO is filled only on an account's first row and is written
    // with a point there: the rows of 110202 start with "1102.02" and then leave SBJ_NO blank.
    // Matching on SBJ_NO would lose the later rows.
    QStringList out;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (rows.field("SBJ_NOBak").asString() != account)
            continue;
        out << QStringList{rows.field("SBJ_NO").asString(), rows.field("Month").asString(),
                           rows.field("DSP_NAME").asString(), n(rows.field("C_JRAMT").asFloat()),
                           n(rows.field("D_JRAMT").asFloat()), n(rows.field("L_JRAMT").asFloat()),
                           rows.field("F_DeBit").asString(), rows.field("FLAG").asString()}
                   .join('|');
    }
    return out;
}

QStringList trialLines(Table& t)
{
    // The six amounts are opening, movement and closing, each as a debit and a credit column.
    // Cash, for example, reads 1300.00 opening debit, -100.00 and 200.00 movement, 1000.00 closing
    // debit, since 1300 - 100 - 200 = 1000.
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << QStringList{t.field("SBJ_NOBak").asString(), t.field("SBJ_NAME").asString(),
                           n(t.field("L_JRAMT").asFloat()), n(t.field("L_DRAMT").asFloat()),
                           n(t.field("M_JRAMT").asFloat()), n(t.field("M_DRAMT").asFloat()),
                           n(t.field("Y_JRAMT").asFloat()), n(t.field("Y_DRAMT").asFloat()), t.field("FLAG").asString()}
                   .join('|');
    return out;
}

// Adds the declared columns that some row of `t` fills.
void addFilledColumns(Table& t, const WorkTableLayout& layout, QSet<QString>& filled)
{
    // A column counts as filled at the first row with a nonzero number or non-blank text. The set
    // is only added to, so several builds can cover the declared columns between them, and a
    // column already in it is not scanned again. The scan moves the table's cursor, so a caller
    // must position it again before reading a row.
    for (const WorkTableColumn& c : layout.columns()) {
        for (t.first(); !t.eof() && !filled.contains(c.name); t.next()) {
            const QVariant v = t.field(c.name).value();
            if (isNumericType(c.type) ? v.toDouble() != 0 : !v.toString().trimmed().isEmpty())
                filled.insert(c.name);
        }
    }
}

QStringList unfilledColumns(const WorkTableLayout& layout, const QSet<QString>& filled)
{
    // Returns names rather than a yes or no, so that a failed comparison with the empty list
    // prints the columns that nothing filled.
    QStringList out;
    for (const WorkTableColumn& c : layout.columns())
        if (!filled.contains(c.name))
            out << c.name;
    return out;
}

// The books hold no foreign credit: one for the foreign credit columns,
// dated after every period the other tests ask for and removed again.
class ForeignCreditVoucher {
public:
    // Credits are negative amounts. The two lines cancel out, 325 against -325, and the foreign
    // line agrees with its rate: -50 at 6.5 is -325. The totals of the shared books therefore stay
    // balanced while the voucher exists.
    ForeignCreditVoucher()
    {
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 12, 20)}, {"CLSFLD", false}});
        VoucherLineData cash, usd;
        cash.fields = VoucherLine::fromRecord({{"SBJ_NO", "1101"}, {"JRAMT", 325.0}});
        usd.fields = VoucherLine::fromRecord({{"SBJ_NO", "1103"}, {"JRAMT", -325.0}, {"FOR_AMT", -50.0}, {"RATE", 6.5}});
        v.lines = {cash, usd};
        m_number = VoucherWriter().saveNew(v).number;
    }
    // Removal sits in the destructor because a failed QCOMPARE leaves the test function early. The
    // voucher is gone then too, and the later tests find the books as they were.
    ~ForeignCreditVoucher() { VoucherWriter().remove(m_number); }

private:
    QString m_number;
};

// Sub-accounts of 1101 whose places are ASCII and Chinese, with a December
// voucher on the leaves, removed again with the accounts.
class ChineseSubAccounts {
public:
    // The accounts are inserted before the voucher that posts to them. 1101北京 gets no line of its
    // own: it is the parent of 1101北京01 and takes its amounts from there. The lines cancel out,
    // 100 + 200 against -300 on 4101.
    explicit ChineseSubAccounts(std::shared_ptr<Database> db) : m_db(std::move(db))
    {
        for (const QString& no : {"1101BJ01", "1101北京", "1101北京01"})
            InsertRow(m_db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("现金") + no}, {"IS_DEBIT", true}});
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 12, 20)}, {"CLSFLD", false}});
        VoucherLineData bj, beijing, revenue;
        bj.fields = VoucherLine::fromRecord({{"SBJ_NO", "1101BJ01"}, {"JRAMT", 100.0}});
        beijing.fields = VoucherLine::fromRecord({{"SBJ_NO", "1101北京01"}, {"JRAMT", 200.0}});
        revenue.fields = VoucherLine::fromRecord({{"SBJ_NO", "4101"}, {"JRAMT", -300.0}});
        v.lines = {bj, beijing, revenue};
        m_number = VoucherWriter().saveNew(v).number;
    }
    ~ChineseSubAccounts()
    {
        // Undone in reverse order, the voucher before its accounts, so that no voucher line is
        // left naming an account that has been deleted.
        VoucherWriter().remove(m_number);
        DeleteRows(m_db, "ACSBJ",
                   Cond::in("SBJ_NO", {QStringLiteral("1101BJ01"), QStringLiteral("1101北京"), QStringLiteral("1101北京01")}));
    }

private:
    // Shared ownership keeps the database open until the destructor has deleted the accounts.
    std::shared_ptr<Database> m_db;
    QString m_number;
};

// The accounts of 1101 a report's rows list (SBJ_NO), in their order.
QStringList listedUnder1101(Table& t)
{
    // Rows of other accounts, and rows without a number such as a total line, fail the prefix test
    // and drop out, so one expected list serves all three reports.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        const QString no = t.field("SBJ_NO").asString().trimmed();
        if (no.startsWith("1101"))
            out << no;
    }
    return out;
}

using DetailSetup = std::function<void(DetailLedgerOptions&)>;
using GeneralSetup = std::function<void(GeneralLedgerOptions&)>;
using TrialSetup = std::function<void(TrialBalanceOptions&)>;

// The begin is left to defaults(), which turns 15 March into the first of the month: the opening
// rows below are dated 2026-03-01. Only the end is moved, to cover a second month.
DetailLedgerOptions marchApril()
{
    DetailLedgerOptions o = DetailLedgerOptions::defaults(QDate(2026, 3, 15));
    o.end = QDate(2026, 4, 30);
    return o;
}

// The expected rows use the captions the reports themselves declare, so rewording one does not
// break them. Two tests spell captions out instead and would need the same change:
// detailLedgerForeignCurrency and trialBalanceIsBalanced.
const QString kOpenLedgerreports = QString::fromUtf8(kOpeningCaption);
const QString kDayLedgerreports = QString::fromUtf8(kDayTotalCaption);
const QString kMonth = QString::fromUtf8(kMonthTotalCaption);
const QString kPeriodLedgerreports = QString::fromUtf8(kPeriodTotalCaption);
const QString kYear = QString::fromUtf8(kYearTotalCaption);
const QString kGlOpen = QString::fromUtf8(kGlOpeningCaption);
const QString kGlMonth = QString::fromUtf8(kGlMonthCaption);
const QString kGlYear = QString::fromUtf8(kGlYearCaption);

} // namespace

// QtTest keeps its data columns in QVariant, which needs these function types registered before
// addColumn and QFETCH can use them. The macro has to stand at global scope, hence its place after
// the unnamed namespace.
Q_DECLARE_METATYPE(DetailSetup)
Q_DECLARE_METATYPE(GeneralSetup)
Q_DECLARE_METATYPE(TrialSetup)

class TstLedgerReports : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;
    // Shared by the tests, and each build replaces what the one before it left. The detail ledger
    // and the general ledger both write to rows, with different columns, so a test has to run its
    // own build before it reads anything.
    TablePtr master, rows, work;

private Q_SLOTS:
    void initTestCase()
    {
        // The books come first because the builders take their figures from them. The two checks
        // pin the voucher numbering that the expected rows rely on: 260303001 is the first voucher
        // of 3 March 2026, 260303002 the second. If either check fails here, QtTest runs none of
        // the test functions.
        books = ledgerbooks::MakeBooks();
        master = std::make_unique<Table>(nullptr, QString());
        rows = std::make_unique<Table>(nullptr, QString());
        work = std::make_unique<Table>(nullptr, QString());
        QCOMPARE(books->vouchers.at(2), QStringLiteral("260303001"));
        QCOMPARE(books->vouchers.at(3), QStringLiteral("260303002"));
    }
    void cleanupTestCase()
    {
        // The work tables go before the books, the reverse of the order in which they were made.
        master.reset();
        rows.reset();
        work.reset();
        books.reset();
    }

    void detailLedgerRows_data()
    {
        // Each data row carries a function that changes the March and April options, the account,
        // and its full list of rows. Balances run from line to line: cash opens at 1300, less 200
        // is 1100, less the red-ink 100 is 1000. The year total adds the 300 from January, 300 -
        // 100 = 200 in debit. April has no cash lines and so no month total, and the period total
        // follows March directly.
        QTest::addColumn<DetailSetup>("setup");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("expected");

        // Period from 1 March, a red-ink debit shown as -100 in the debit column.
        QTest::newRow("cash, March and April") << DetailSetup([](DetailLedgerOptions&) {}) << "1101"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||1300.00|借",
                           "260303 001|办公用品||200.00|1100.00|借",
                           "260320 001|冲销|-100.00||1000.00|借",
                           "2026-03-31|" + kMonth + "|-100.00|200.00|1000.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|-100.00|200.00|1000.00|借",
                           "2026-04-30|" + kYear + "|200.00|200.00|1000.00|借"};
        // Day totals come between lines of different days, never before the first line.
        QTest::newRow("cash with day totals") << DetailSetup([](DetailLedgerOptions& o) { o.dayTotals = true; })
            << "1101"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||1300.00|借",
                           "260303 001|办公用品||200.00|1100.00|借",
                           "|" + kDayLedgerreports + "||200.00|1100.00|借",
                           "260320 001|冲销|-100.00||1000.00|借",
                           "|" + kDayLedgerreports + "|-100.00||1000.00|借",
                           "2026-03-31|" + kMonth + "|-100.00|200.00|1000.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|-100.00|200.00|1000.00|借",
                           "2026-04-30|" + kYear + "|200.00|200.00|1000.00|借"};
        // Lines in January and March, none in February: one January total, no February row.
        QTest::newRow("cash, whole year to March") << DetailSetup([](DetailLedgerOptions& o) {
            // Starting on 1 January makes the period total equal the year total: 300 - 100 = 200
            // in debit and 200 in credit. The opening is now the 1000 from before the January
            // voucher.
            o.begin = QDate(2026, 1, 1);
            o.end = QDate(2026, 3, 31);
        }) << "1101"
            << QStringList{"2026-01-01|" + kOpenLedgerreports + "|||1000.00|借",
                           "260110 001||300.00||1300.00|借",
                           "2026-01-31|" + kMonth + "|300.00||1300.00|借",
                           "260303 001|办公用品||200.00|1100.00|借",
                           "260320 001|冲销|-100.00||1000.00|借",
                           "2026-03-31|" + kMonth + "|-100.00|200.00|1000.00|借",
                           "2026-03-31|" + kPeriodLedgerreports + "|200.00|200.00|1000.00|借",
                           "2026-03-31|" + kYear + "|200.00|200.00|1000.00|借"};
        // The period total is dated at the end of the end's month, the year total at the end.
        QTest::newRow("cash, 1 to 15 March") << DetailSetup([](DetailLedgerOptions& o) { o.end = QDate(2026, 3, 15); })
            << "1101"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||1300.00|借",
                           "260303 001|办公用品||200.00|1100.00|借",
                           "2026-03-31|" + kMonth + "||200.00|1100.00|借",
                           "2026-03-31|" + kPeriodLedgerreports + "||200.00|1100.00|借",
                           "2026-03-15|" + kYear + "|300.00|200.00|1100.00|借"};
        // A parent account takes the lines of all its sub-accounts, in voucher order.
        QTest::newRow("bank, a parent") << DetailSetup([](DetailLedgerOptions&) {}) << "1102"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||6000.00|借",
                           "260303 002|||50.00|5950.00|借",
                           "2026-03-31|" + kMonth + "||50.00|5950.00|借",
                           "260402 001||300.00||6250.00|借",
                           "260415 001|||500.00|5750.00|借",
                           "2026-04-30|" + kMonth + "|300.00|500.00|5750.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|300.00|550.00|5750.00|借",
                           "2026-04-30|" + kYear + "|1300.00|550.00|5750.00|借"};
        // Only approved vouchers in the period; the opening counts every voucher.
        QTest::newRow("bank, approved only") << DetailSetup([](DetailLedgerOptions& o) { o.includeUnapproved = false; })
            << "1102"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||6000.00|借",
                           "260402 001||300.00||6300.00|借",
                           "260415 001|||500.00|5800.00|借",
                           "2026-04-30|" + kMonth + "|300.00|500.00|5800.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|300.00|500.00|5800.00|借",
                           "2026-04-30|" + kYear + "|1300.00|500.00|5800.00|借"};
        // A credit balance shows its magnitude with "贷".
        QTest::newRow("credit balance") << DetailSetup([](DetailLedgerOptions& o) { o.yearTotals = false; })
            << "110202"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "||||平",
                           "260303 002|||50.00|50.00|贷",
                           "2026-03-31|" + kMonth + "||50.00|50.00|贷",
                           "2026-04-30|" + kPeriodLedgerreports + "||50.00|50.00|贷"};
        // No movement but an opening balance: listed with empty totals.
        QTest::newRow("stock without movement") << DetailSetup([](DetailLedgerOptions&) {}) << "1201"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||800.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|||800.00|借",
                           "2026-04-30|" + kYear + "|||800.00|借"};
        // A department takes its own lines and those of the departments below
        // it, in the opening, the period and the year total alike.
        QTest::newRow("department A") << DetailSetup([](DetailLedgerOptions& o) { o.department = "A"; }) << "6101"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||100.00|借",
                           "260303 001|办公用品|200.00||300.00|借",
                           "2026-03-31|" + kMonth + "|200.00||300.00|借",
                           "2026-04-30|" + kPeriodLedgerreports + "|200.00||300.00|借",
                           "2026-04-30|" + kYear + "|300.00||300.00|借"};
        // Without month totals there is no period total either.
        QTest::newRow("no month totals") << DetailSetup([](DetailLedgerOptions& o) {
            // Both switches are off, so only the opening and the voucher line remain. The account
            // has a credit balance, which a debit reduces: 2000 - 500 = 1500, still "贷".
            o.monthTotals = false;
            o.yearTotals = false;
        }) << "2101"
            << QStringList{"2026-03-01|" + kOpenLedgerreports + "|||2000.00|贷", "260415 001||500.00||1500.00|贷"};
    }
    // The general ledger test below follows the same pattern of shared defaults, one change per
    // data row, a build and a comparison of whole rows.
    void detailLedgerRows()
    {
        QFETCH(DetailSetup, setup);
        QFETCH(QString, account);
        QFETCH(QStringList, expected);
        DetailLedgerOptions o = marchApril();
        // Set before setup(o) runs, so that a data row can still override the account range.
        o.accountFrom = o.accountTo = account;
        setup(o);
        DetailLedgerBuilder b(*master, *rows);
        b.build(o);
        // A range of 1102 to 1102 lists the parent alone, although its rows include the lines of
        // 110201 and 110202.
        QCOMPARE(masterAccounts(*master), QStringList{account});
        QCOMPARE(detailRows(*rows, account), expected);
        QVERIFY(!b.foreignLayout());
    }

    // Covers the columns that detailRows does not read, and the displayed text. detailRows formats
    // the number itself and blanks a zero, so it cannot tell an empty cell from one that shows
    // "0.00".
    void detailLedgerRowFields()
    {
        DetailLedgerOptions o = marchApril();
        o.accountFrom = o.accountTo = "1101";
        DetailLedgerBuilder(*master, *rows).build(o);
        QCOMPARE(master->field("SBJ_AB").asString(), QStringLiteral("(1101) 现金"));
        QCOMPARE(rows->indexName(), QStringLiteral("TempTb1"));
        rows->first();   // the master's first account is shown
        // Rows are numbered from 1 within the account, and the opening takes the first number.
        // Openings carry the flag "TOT" like a total row and have no account name; voucher lines
        // have the name and no flag.
        QCOMPARE(rows->field("IndexITEM").asInteger(), 1);
        QCOMPARE(rows->field("FLAG").asString(), QStringLiteral("TOT"));
        QVERIFY(rows->field("SBJ_NAME").asString().isEmpty());
        rows->next();
        QCOMPARE(rows->field("IndexITEM").asInteger(), 2);
        // JRN_NOBak holds the voucher number as it was saved, while JRN_NO shows it split, as in
        // "260303 001".
        QCOMPARE(rows->field("JRN_NOBak").asString(), books->vouchers.at(2));
        QCOMPARE(rows->field("SBJ_NAME").asString(), QStringLiteral("现金"));
        QCOMPARE(rows->field("JRN_DA").asDate(), QDate(2026, 3, 3));
        QVERIFY(rows->field("FLAG").asString().isEmpty());
        // Amounts of total rows are blank when zero; balances of the account build never.
        QCOMPARE(rows->field("C_JRAMT").displayText(), QString());
        QCOMPARE(rows->field("D_JRAMT").displayText(), QStringLiteral("200.00"));
        // This account opens at zero on 1 March, so its first row shows whether a zero balance is
        // displayed or left blank.
        o.accountFrom = o.accountTo = "110202";
        DetailLedgerBuilder(*master, *rows).build(o);
        QCOMPARE(rows->field("L_JRAMT").displayText(), QStringLiteral("0.00"));
    }

    void detailLedgerListing_data()
    {
        QTest::addColumn<DetailSetup>("setup");
        QTest::addColumn<QStringList>("accounts");
        // 3101 has only an opening; 1301 has amounts only earlier in the
        // year, which keep it in while the year totals are on.
        QTest::newRow("all accounts") << DetailSetup([](DetailLedgerOptions&) {})
            << QStringList{"1101", "1102", "110201", "110202", "1103", "1131", "1201", "1301",
                           "2101", "3101", "4101", "4102", "6101"};
        QTest::newRow("without the parent accounts") << DetailSetup([](DetailLedgerOptions& o) { o.showParents = false; })
            << QStringList{"1101", "110201", "110202", "1103", "1131", "1201", "1301", "2101", "3101", "4101", "4102", "6101"};
        // The bounds compare as text, so 110201 and 110202 fall between 1102 and 1131. In the next
        // data row an upper bound of 1102 leaves them out, because "110201" sorts after "1102".
        QTest::newRow("a range") << DetailSetup([](DetailLedgerOptions& o) {
            o.accountFrom = "1102";
            o.accountTo = "1131";
        }) << QStringList{"1102", "110201", "110202", "1103", "1131"};
        QTest::newRow("only an upper bound") << DetailSetup([](DetailLedgerOptions& o) { o.accountTo = "1102"; })
            << QStringList{"1101", "1102"};
        // Without year totals an account without opening and without amounts in the period is left out.
        QTest::newRow("April without year totals") << DetailSetup([](DetailLedgerOptions& o) {
            // 1301 drops out here: it has no opening and nothing in April, and its earlier amounts
            // count only while the year totals are on. 110202 stays, as the 50 credited in March
            // is now its opening.
            o.begin = QDate(2026, 4, 1);
            o.yearTotals = false;
        }) << QStringList{"1101", "1102", "110201", "110202", "1103", "1131", "1201", "2101", "3101", "4101", "4102", "6101"};
        // The upper bound takes in 1103, so its absence from the list is the work of the currency
        // filter and not of the range.
        QTest::newRow("the home currency") << DetailSetup([](DetailLedgerOptions& o) {
            o.currency = "RMB";
            o.accountTo = "1103";
        }) << QStringList{"1101", "1102", "110201", "110202"};
    }
    void detailLedgerListing()
    {
        QFETCH(DetailSetup, setup);
        QFETCH(QStringList, accounts);
        DetailLedgerOptions o = marchApril();
        setup(o);
        DetailLedgerBuilder b(*master, *rows);
        b.build(o);
        QCOMPARE(masterAccounts(*master), accounts);
        // The builder's own count must agree with the rows it wrote to the master.
        QCOMPARE(b.listedAccounts(), accounts.size());
    }

    // The columns with a W hold the foreign amounts beside the home ones: 100.00 at a rate of 6.50
    // is 650.00. The rate appears on the voucher line only and is blank on the opening and the
    // totals. Captions are trimmed before comparing, so their padding does not matter.
    void detailLedgerForeignCurrency()
    {
        DetailLedgerOptions o = marchApril();
        o.currency = "USD";
        DetailLedgerBuilder b(*master, *rows);
        b.build(o);
        QVERIFY(b.foreignLayout());
        QCOMPARE(masterAccounts(*master), QStringList{"1103"});
        QStringList got;
        rows->setRange({"1103"}, {"1103"});
        for (rows->first(); !rows->eof(); rows->next())
            got << QStringList{rows->field("DSP_NAME").asString().trimmed(), n(rows->field("RATE").asFloat()),
                               n(rows->field("WC_JRAMT").asFloat()), n(rows->field("C_JRAMT").asFloat()),
                               n(rows->field("WL_JRAMT").asFloat()), n(rows->field("L_JRAMT").asFloat())}
                       .join('|');
        rows->cancelRange();
        QCOMPARE(got, (QStringList{"【期 初 余 额】|||||", "|6.50|100.00|650.00|100.00|650.00",
                                   "【本 月 合 计】||100.00|650.00|100.00|650.00",
                                   "【本 期 合 计】||100.00|650.00|100.00|650.00",
                                   "【本 年 累 计】||100.00|650.00|100.00|650.00"}));
    }

    void detailLedgerByItem()
    {
        DetailLedgerOptions o = marchApril();
        // An account split by item is listed under a joined key, account, hyphen, item number. The
        // item balances must add up to the account: ABC ends at 400 + 700 = 1100 in debit and XYZ
        // at 300 in credit, together the 800.00 that the trial balance shows for 1131.
        o.byItem = true;
        o.itemKind = 0;   // customers
        o.accountFrom = o.accountTo = "1131";
        DetailLedgerBuilder b(*master, *rows);
        b.build(o);
        QVERIFY(b.itemVariant());
        QCOMPARE(masterAccounts(*master), (QStringList{"1131-ABC", "1131-XYZ"}));
        master->first();
        // SBJ_NAME ends with the item's number, SBJ_AB with the item's name.
        QCOMPARE(master->field("SBJ_NAME").asString(), QStringLiteral("应收帐款-ABC"));
        QCOMPARE(master->field("SBJ_AB").asString(), QStringLiteral("(1131-ABC) 应收帐款-甲公司"));
        // The opening comes from the opening items; the period and year totals are dated at the end.
        QCOMPARE(detailRows(*rows, "1131-ABC"),
                 (QStringList{"2026-03-01|" + kOpenLedgerreports + "|||400.00|借", "260312 001|ABC     INV01|700.00||1100.00|借",
                              "2026-03-31|" + kMonth + "|700.00||1100.00|借",
                              "2026-04-30|" + kPeriodLedgerreports + "|700.00||1100.00|借",
                              "2026-04-30|" + kYear + "|700.00||1100.00|借"}));
        QCOMPARE(detailRows(*rows, "1131-XYZ"),
                 (QStringList{"2026-03-01|" + kOpenLedgerreports + "||||平", "260402 001|XYZ     R01||300.00|300.00|贷",
                              "2026-04-30|" + kMonth + "||300.00|300.00|贷",
                              "2026-04-30|" + kPeriodLedgerreports + "||300.00|300.00|贷",
                              "2026-04-30|" + kYear + "||300.00|300.00|贷"}));
        // Item rows leave a zero balance blank but show its side.
        rows->setRange({"1131-XYZ"}, {"1131-XYZ"});
        // detailRows has lifted its range, so the range was set again above and the cursor must be
        // moved to the first row inside it.
        rows->first();
        QCOMPARE(rows->field("L_JRAMT").displayText(), QString());
        QCOMPARE(rows->field("F_DeBit").asString(), QStringLiteral("平"));
        rows->next();
        QCOMPARE(rows->field("SBJ_NAME").asString(), QStringLiteral("应收帐款-XYZ"));
        rows->cancelRange();
        // Vendors: none on these books.
        o.itemKind = 1;
        // The same two tables are built again without being cleared here. An empty master shows
        // that a build replaces the earlier contents even when it finds nothing to list.
        DetailLedgerBuilder(*master, *rows).build(o);
        QVERIFY(masterAccounts(*master).isEmpty());
    }

    void generalLedgerRows_data()
    {
        QTest::addColumn<GeneralSetup>("setup");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("expected");
        // Cash moves in March only, so there are no April rows and the last March row takes the
        // flag "TOT". The flag marks an account's last row, whichever kind that is: without year
        // totals, further down, it lands on a month total.
        QTest::newRow("cash") << GeneralSetup([](GeneralLedgerOptions&) {}) << "1101"
            << QStringList{"1101|03月|" + kGlOpen + "|||1300.00|借|",
                           "|03月|" + kGlMonth + "|-100.00|200.00|1000.00|借|",
                           "|03月|" + kGlYear + "|200.00|200.00|1000.00|借|TOT"};
        // The month rows run on from each other: 6000 - 50 = 5950, then 5950 + 300 - 500 = 5750.
        // The year rows accumulate from January, so the debit goes from 1000 to 1300 and the
        // credit from 50 to 550.
        QTest::newRow("bank, two months") << GeneralSetup([](GeneralLedgerOptions&) {}) << "1102"
            << QStringList{"1102|03月|" + kGlOpen + "|||6000.00|借|",
                           "|03月|" + kGlMonth + "||50.00|5950.00|借|",
                           "|03月|" + kGlYear + "|1000.00|50.00|5950.00|借|",
                           "|04月|" + kGlMonth + "|300.00|500.00|5750.00|借|",
                           "|04月|" + kGlYear + "|1300.00|550.00|5750.00|借|TOT"};
        // The begin month closes without amounts because the balance is not zero.
        QTest::newRow("payables, lines only in April") << GeneralSetup([](GeneralLedgerOptions&) {}) << "2101"
            << QStringList{"2101|03月|" + kGlOpen + "|||2000.00|贷|",
                           "|03月|" + kGlMonth + "|||2000.00|贷|",
                           "|03月|" + kGlYear + "|||2000.00|贷|",
                           "|04月|" + kGlMonth + "|500.00||1500.00|贷|",
                           "|04月|" + kGlYear + "|500.00||1500.00|贷|TOT"};
        QTest::newRow("without year totals") << GeneralSetup([](GeneralLedgerOptions& o) { o.yearTotals = false; })
            << "1102"
            << QStringList{"1102|03月|" + kGlOpen + "|||6000.00|借|",
                           "|03月|" + kGlMonth + "||50.00|5950.00|借|",
                           "|04月|" + kGlMonth + "|300.00|500.00|5750.00|借|TOT"};
        // The account opens level but not untouched: the year row shows 300 and 100 against 200 in
        // March, so 100 was debited and 100 credited before the period.
        QTest::newRow("approved only") << GeneralSetup([](GeneralLedgerOptions& o) { o.includeUnapproved = false; })
            << "6101"
            << QStringList{"6101|03月|" + kGlOpen + "||||平|",
                           "|03月|" + kGlMonth + "|200.00||200.00|借|",
                           "|03月|" + kGlYear + "|300.00|100.00|200.00|借|TOT"};
        QTest::newRow("no movement") << GeneralSetup([](GeneralLedgerOptions&) {}) << "1201"
            << QStringList{"1201|03月|" + kGlOpen + "|||800.00|借|",
                           "|03月|" + kGlMonth + "|||800.00|借|",
                           "|03月|" + kGlYear + "|||800.00|借|TOT"};
        // Level 3 lists the six-character sub-accounts too (number shown with its point).
        QTest::newRow("a sub-account at level 3") << GeneralSetup([](GeneralLedgerOptions& o) { o.level = 3; })
            << "110202"
            << QStringList{"1102.02|03月|" + kGlOpen + "||||平|",
                           "|03月|" + kGlMonth + "||50.00|50.00|贷|",
                           "|03月|" + kGlYear + "||50.00|50.00|贷|TOT"};
    }
    void generalLedgerRows()
    {
        QFETCH(GeneralSetup, setup);
        QFETCH(QString, account);
        QFETCH(QStringList, expected);
        GeneralLedgerOptions o = GeneralLedgerOptions::defaults(QDate(2026, 3, 15));
        o.end = QDate(2026, 4, 30);
        setup(o);
        TablePtr glMaster = std::make_unique<Table>(nullptr, QString());
        // The general ledger takes its rows first and the master second, the other way round from
        // DetailLedgerBuilder. Both parameters are tables, so the compiler does not notice a swap.
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        QCOMPARE(generalRows(*rows, account), expected);
    }

    // One options object is changed step by step and built again after each change, so the order
    // of the blocks matters: a switch set in one still holds in the next until it is set back.
    void generalLedgerListing()
    {
        GeneralLedgerOptions o = GeneralLedgerOptions::defaults(QDate(2026, 3, 15));
        o.end = QDate(2026, 4, 30);
        // A page per account makes the builder fill the master, which this test reads for its list
        // of accounts.
        o.pagePerAccount = true;
        TablePtr glMaster = std::make_unique<Table>(nullptr, QString());
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        // Level 1: main accounts; 1301 stays for its amounts earlier in the year.
        const QStringList level1{"1101", "1102", "1103", "1131", "1201", "1301", "2101", "3101", "4101", "4102", "6101"};
        QCOMPARE(masterAccounts(*glMaster), level1);
        // 1301 is kept by its amounts earlier in the year alone. Without the year totals it
        // disappears, and with hiding switched off it comes back even though it has nothing to
        // show.
        o.yearTotals = false;
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        QVERIFY(!masterAccounts(*glMaster).contains("1301"));
        o.hideWithoutAmounts = false;
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        QVERIFY(masterAccounts(*glMaster).contains("1301"));
        o.yearTotals = true;
        // Items of the control accounts follow their account's rows.
        o.withItems = true;
        o.hideWithoutAmounts = true;
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        // Three main accounts, 1101, 1102 and 1103, come before 1131, so the slice starts at
        // position 3 and holds the account with its two items.
        QCOMPARE(masterAccounts(*glMaster).mid(3, 3), (QStringList{"1131", "1131-ABC", "1131-XYZ"}));
        QCOMPARE(generalRows(*rows, "1131-ABC"),
                 (QStringList{"1131-ABC|03月|" + kGlOpen + "|||400.00|借|",
                              "|03月|" + kGlMonth + "|700.00||1100.00|借|",
                              "|03月|" + kGlYear + "|700.00||1100.00|借|TOT"}));
        // No March rows here, unlike 2101 above: XYZ has neither lines nor a balance in the begin
        // month, while 2101 still carried 2000 and was closed for March.
        QCOMPARE(generalRows(*rows, "1131-XYZ"),
                 (QStringList{"1131-XYZ|03月|" + kGlOpen + "||||平|",
                              "|04月|" + kGlMonth + "||300.00|300.00|贷|",
                              "|04月|" + kGlYear + "||300.00|300.00|贷|TOT"}));
        // The key is the account and the row's number within it. A successful search also moves
        // the cursor, and both the field checks and the drill-down below read from that row.
        QVERIFY(rows->findKey({"1131-ABC", 1}));
        QCOMPARE(rows->field("PRJ_NO").asString(), QStringLiteral("1131"));
        QCOMPARE(rows->field("PRJ_AB").asString(), QStringLiteral("ABC"));
        QCOMPARE(rows->field("ID2_FLAG").asString(), QStringLiteral("0"));
        QCOMPARE(rows->field("SBJ_NAME").asString(), QStringLiteral("应收帐款-ABC"));

        // The detail ledger a row opens.
        DetailLedgerOptions d = DetailLedgerForGeneralLedgerRow(o, *rows, DetailLedgerOptions());
        QVERIFY(d.byItem);
        QCOMPARE(d.itemKind, 0);
        QCOMPARE(d.accountFrom, QStringLiteral("1131"));
        QCOMPARE(d.itemFrom, QStringLiteral("ABC"));
        QCOMPARE(d.begin, o.begin);
        // Row 2 is a month total, where SBJ_NO is blank, so the drill-down has to find the account
        // by another column.
        QVERIFY(rows->findKey({"1102", 2}));
        // The earlier selection is passed in with byItem still set from the customer row. A main
        // account has to clear it, or the detail ledger would open split by item.
        d = DetailLedgerForGeneralLedgerRow(o, *rows, d);
        QVERIFY(!d.byItem);
        QCOMPARE(d.accountTo, QStringLiteral("1102"));
        // The same row with the same options gives an equal selection, and one changed option is
        // enough to make it differ. Both directions are checked, since a comparison that gave one
        // fixed answer would pass either of them alone.
        QVERIFY(SameLedgerSelection(d, DetailLedgerForGeneralLedgerRow(o, *rows, d)));
        o.includeUnapproved = false;
        QVERIFY(!SameLedgerSelection(d, DetailLedgerForGeneralLedgerRow(o, *rows, d)));
    }

    void trialBalance_data()
    {
        QTest::addColumn<TrialSetup>("setup");
        QTest::addColumn<QStringList>("expected");
        const QString total = QStringLiteral("|") + QString::fromUtf8(kTrialBalanceTotalCaption);
        // The amounts can be checked by hand. Opening debits are 1300 + 6000 + 400 + 800 = 8500
        // and credits 2000 + 5200 + 1300 = 8500. Both sides of the movement come to 2300 and both
        // sides of the closing to 9250. 1301 has a line with no amounts because nothing is hidden
        // here.
        const QStringList level1{"1101|现金|1300.00||-100.00|200.00|1000.00||",
                                 "1102|银行存款|6000.00||300.00|550.00|5750.00||",
                                 "1103|外币存款|||650.00||650.00||",
                                 "1131|应收帐款|400.00||700.00|300.00|800.00||",
                                 "1201|库存商品|800.00||||800.00||",
                                 "1301|预付帐款|||||||",
                                 "2101|应付帐款||2000.00|500.00|||1500.00|",
                                 "3101|实收资本||5200.00||||5200.00|",
                                 "4101|销售收入||1300.00||550.00||1850.00|",
                                 "4102|其他收入||||700.00||700.00|",
                                 "6101|管理费用|||250.00||250.00||",
                                 total + "|8500.00|8500.00|2300.00|2300.00|9250.00|9250.00|TOT"};
        QTest::newRow("level 1") << TrialSetup([](TrialBalanceOptions&) {}) << level1;
        // Level 2 takes accounts of at most five characters: the same lines on this chart.
        QTest::newRow("level 2") << TrialSetup([](TrialBalanceOptions& o) { o.level = 2; }) << level1;
        // Level 3 adds the sub-accounts below their parent; the total line stays.
        QStringList level3 = level1;
        // The two inserts depend on their order: position 2 follows 1101 and 1102, and position 3
        // follows the line just added. The sub-accounts net to their parent, 5800 debit less 50
        // credit = 5750. They are not added to the total again, which is why its line is
        // unchanged.
        level3.insert(2, "1102.01|工商银行|6000.00||300.00|500.00|5800.00||");
        level3.insert(3, "1102.02|建设银行||||50.00||50.00|");
        QTest::newRow("level 3") << TrialSetup([](TrialBalanceOptions& o) { o.level = 3; }) << level3;
        QTest::newRow("approved only") << TrialSetup([](TrialBalanceOptions& o) {
            o.includeUnapproved = false;
            o.accountFrom = "1102";
            // The z sorts after the digits, so the range takes in 110201 and 110202 as well. An
            // upper bound of plain 1102 would end before them.
            o.accountTo = "1102z";
            o.level = 3;
        }) << QStringList{"1102|银行存款|6000.00||300.00|500.00|5800.00||",
                          "1102.01|工商银行|6000.00||300.00|500.00|5800.00||",
                          "1102.02|建设银行|||||||",
                          total + "|6000.00||300.00|500.00|5800.00||TOT"};
        // The account balance list leaves out accounts without opening and
        // without movement; the total line still counts every main account.
        QTest::newRow("balance list") << TrialSetup([](TrialBalanceOptions& o) {
            // 1301 lies inside this range but has no opening and no movement in the period, so
            // hiding removes its line. The total is that of 1201 and 2101 alone, as 1301 would add
            // nothing.
            o.accountFrom = "1201";
            o.accountTo = "2101";
            o.hideWithoutAmounts = true;
        }) << QStringList{"1201|库存商品|800.00||||800.00||", "2101|应付帐款||2000.00|500.00|||1500.00|",
                          total + "|800.00|2000.00|500.00||800.00|1500.00|TOT"};
        QTest::newRow("nothing to list") << TrialSetup([](TrialBalanceOptions& o) {
            // The only account in the range is hidden, and then no total line is written either:
            // the expected list is empty.
            o.accountFrom = o.accountTo = "1301";
            o.hideWithoutAmounts = true;
        }) << QStringList{};
    }
    void trialBalance()
    {
        QFETCH(TrialSetup, setup);
        QFETCH(QStringList, expected);
        TrialBalanceOptions o = TrialBalanceOptions::defaults(QDate(2026, 3, 15));
        o.end = QDate(2026, 4, 30);
        setup(o);
        TrialBalanceBuilder(*work, "_F3F2").build(o);
        QCOMPARE(trialLines(*work), expected);
    }

    // A level takes the accounts of at most level + 3 places, counted in
    // columns as the number is stored: 1101北京 takes eight places (level 5,
    // as 1101BJ01), 1101北京01 ten (level 7). Counted in characters they
    // were listed at levels 3 and 5. Every report with a level: the trial
    // balance, the account balance list over 1101 and the general ledger.
    void levelsCountColumns_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("listed");
        const char* reports[] = {"trial balance", "account balance list", "general ledger"};
        // Gives eighteen data rows, three reports at six levels, with the report's index and its
        // name in the label. The levels sit on both sides of each limit: level 4 allows seven
        // places and level 5 eight, level 6 allows nine and level 7 ten.
        for (int r = 0; r < 3; ++r) {
            QTest::addRow("%s, level 1", reports[r]) << r << 1 << QStringList{"1101"};
            QTest::addRow("%s, level 3", reports[r]) << r << 3 << QStringList{"1101"};
            QTest::addRow("%s, level 4", reports[r]) << r << 4 << QStringList{"1101"};
            QTest::addRow("%s, level 5", reports[r]) << r << 5 << QStringList{"1101", "1101BJ01", "1101北京"};
            QTest::addRow("%s, level 6", reports[r]) << r << 6 << QStringList{"1101", "1101BJ01", "1101北京"};
            QTest::addRow("%s, level 7", reports[r])
                << r << 7 << QStringList{"1101", "1101BJ01", "1101北京", "1101北京01"};
        }
    }
    void levelsCountColumns()
    {
        QFETCH(int, report);
        QFETCH(int, level);
        QFETCH(QStringList, listed);
        // Must be a named object that lives to the end of the function, so that the accounts and
        // the voucher exist during the build. They are removed again on each way out, including
        // the early return for the general ledger.
        const ChineseSubAccounts accounts(books->root->yearDb());
        // December holds the extra voucher, so all three sub-accounts have amounts and
        // hideWithoutAmounts cannot drop them. The level alone decides what is listed.
        const QDate begin(2026, 12, 1), end(2026, 12, 31);
        if (report == 2) {
            GeneralLedgerOptions o = GeneralLedgerOptions::defaults(begin);
            o.end = end;
            o.level = level;
            o.pagePerAccount = true;
            TablePtr glMaster = std::make_unique<Table>(nullptr, QString());
            GeneralLedgerBuilder(*rows, *glMaster).build(o);
            QCOMPARE(listedUnder1101(*glMaster), listed);
            return;
        }
        TrialBalanceOptions o = TrialBalanceOptions::defaults(begin);
        o.end = end;
        o.level = level;
        if (report == 1) {
            o.accountFrom = "1101";
            // The last of the added accounts is the upper bound, so the range itself leaves none
            // of them out.
            o.accountTo = QStringLiteral("1101北京01");
            o.hideWithoutAmounts = true;
        }
        TrialBalanceBuilder(*work, report == 1 ? "_F3F1" : "_F3F2").build(o);
        QCOMPARE(listedUnder1101(*work), listed);
    }

    // On sound books the total line balances whatever the period and level.
    void trialBalanceIsBalanced_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("openingDebit");
        // The opening can be derived from the other tests: cash 1000, bank 6000 less the 1000
        // debited before March, receivables 400 and stock 800, together 7200. On the credit side
        // stand 2000 and 5200.
        QTest::newRow("January") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << 1 << 7200.0;
        // Starts and ends inside a month, so the opening has to include the vouchers from 1 to 10
        // March.
        QTest::newRow("mid-March to mid-April") << QDate(2026, 3, 11) << QDate(2026, 4, 14) << 3 << 9150.0;
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << 7 << 7200.0;
        // Begin and end are the same day, which must count as a valid period. The opening is still
        // the 8500 of 1 March, as it stops before the vouchers of the 3rd.
        QTest::newRow("one day") << QDate(2026, 3, 3) << QDate(2026, 3, 3) << 1 << 8500.0;
    }
    void trialBalanceIsBalanced()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, level);
        QFETCH(double, openingDebit);
        TrialBalanceOptions o;
        o.begin = begin;
        o.end = end;
        o.level = level;
        TrialBalanceBuilder b(*work, "_F3F2");
        b.build(o);
        // The total line is the table's last row. QCOMPARE compares doubles with a small
        // tolerance, so rounding in the sums does not fail the equalities below.
        work->last();
        QCOMPARE(work->field("SBJ_NAME").asString(), QStringLiteral("  【合  计】"));
        QCOMPARE(work->field("L_JRAMT").asFloat(), work->field("L_DRAMT").asFloat());
        QCOMPARE(work->field("M_JRAMT").asFloat(), work->field("M_DRAMT").asFloat());
        QCOMPARE(work->field("Y_JRAMT").asFloat(), work->field("Y_DRAMT").asFloat());
        // Equal sides would also come out if a whole voucher were missing from both, so one figure
        // is pinned to its known value.
        QCOMPARE(b.totals().openingDebit, openingDebit);
    }

    // A column added to the declaration but not computed would stay empty on
    // every row: over these books each column holds something somewhere.
    void trialBalanceFillsEveryDeclaredColumn()
    {
        TrialBalanceOptions o = TrialBalanceOptions::defaults(QDate(2026, 3, 15));
        o.end = QDate(2026, 4, 30);
        o.level = 3;
        TrialBalanceBuilder(*work, "_F3F2").build(o);
        QSet<QString> filled;
        addFilledColumns(*work, TrialBalanceBuilder::layout(), filled);
        // The declaration is read from the builder and not copied here, so a newly declared column
        // is checked without a change to the test.
        QCOMPARE(unfilledColumns(TrialBalanceBuilder::layout(), filled), QStringList());
    }

    // Every declared column is written by some build: the accounts with their
    // items and a page per account, and a foreign currency.
    void generalLedgerFillsEveryDeclaredColumn()
    {
        // Declared first so that the voucher is in the books for both builds. The period runs to
        // 31 December because the voucher is dated the 20th.
        const ForeignCreditVoucher credit;
        GeneralLedgerOptions o = GeneralLedgerOptions::defaults(QDate(2026, 3, 15));
        o.begin = QDate(2026, 1, 1);
        o.end = QDate(2026, 12, 31);
        o.withItems = true;
        o.pagePerAccount = true;
        TablePtr glMaster = std::make_unique<Table>(nullptr, QString());
        QSet<QString> filled, masterFilled;
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        addFilledColumns(*rows, GeneralLedgerBuilder::layout(), filled);
        addFilledColumns(*glMaster, GeneralLedgerBuilder::masterLayout(), masterFilled);
        // The second build adds the foreign columns to the same set, so neither build has to fill
        // every column alone. The master's columns are all expected from the first build.
        o.withItems = false;
        o.currency = "USD";
        GeneralLedgerBuilder(*rows, *glMaster).build(o);
        addFilledColumns(*rows, GeneralLedgerBuilder::layout(), filled);
        QCOMPARE(unfilledColumns(GeneralLedgerBuilder::layout(), filled), QStringList());
        QCOMPARE(unfilledColumns(GeneralLedgerBuilder::masterLayout(), masterFilled), QStringList());
    }

    void detailLedgerFillsEveryDeclaredColumn()
    {
        const ForeignCreditVoucher credit;
        DetailLedgerOptions o = DetailLedgerOptions::defaults(QDate(2026, 3, 15));
        o.begin = QDate(2026, 1, 1);
        o.end = QDate(2026, 12, 31);
        QSet<QString> filled, masterFilled;
        // An empty currency sets no filter, then USD brings the foreign amounts. Both passes add
        // to the same two sets, which are judged after the loop.
        for (const QString& currency : {QString(), QStringLiteral("USD")}) {
            o.currency = currency;
            DetailLedgerBuilder(*master, *rows).build(o);
            // After a build the rows show only the master's current account. Without lifting that,
            // the scan would miss columns filled for other accounts.
            rows->cancelRange();
            addFilledColumns(*rows, DetailLedgerBuilder::layout(false), filled);
            addFilledColumns(*master, DetailLedgerBuilder::masterLayout(false), masterFilled);
        }
        QCOMPARE(unfilledColumns(DetailLedgerBuilder::layout(false), filled), QStringList());
        QCOMPARE(unfilledColumns(DetailLedgerBuilder::masterLayout(false), masterFilled), QStringList());
    }

    void balanceListDrillDown()
    {
        TrialBalanceOptions o = TrialBalanceOptions::defaults(QDate(2026, 3, 15));
        o.accountFrom = "1101";
        o.accountTo = "1131";
        TrialBalanceBuilder(*work, "_F3F1").build(o);
        work->first();
        // A line for an account opens the detail ledger on that account alone, with the period of
        // the list.
        DetailLedgerOptions d = DetailLedgerForBalanceListRow(o, *work, DetailLedgerOptions());
        QCOMPARE(d.accountFrom, QStringLiteral("1101"));
        QCOMPARE(d.accountTo, QStringLiteral("1101"));
        QCOMPARE(d.end, o.end);
        work->last();
        // The total line stands for no single account, so it opens the list's whole range. The
        // previous selection, narrowed to 1101, is passed in on purpose: both bounds have to be
        // set anew.
        d = DetailLedgerForBalanceListRow(o, *work, d);
        QCOMPARE(d.accountFrom, QStringLiteral("1101"));
        QCOMPARE(d.accountTo, QStringLiteral("1131"));
    }

    void badPeriodsAreRefused_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("message");
        // The end lies in the books' year and only the begin falls outside it, so checking the end
        // alone would not be enough.
        QTest::newRow("another year") << QDate(2025, 12, 1) << QDate(2026, 1, 31)
                                      << QStringLiteral("只能查看 【本会计年度】 的资料!");
        // Both dates are within the year, so it is their order that is refused. The message must
        // quote them, begin first.
        QTest::newRow("reversed") << QDate(2026, 5, 1) << QDate(2026, 4, 30)
                                  << QStringLiteral("起始日期 2026-05-01 不可大于截止日期 2026-04-30!");
    }
    void badPeriodsAreRefused()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, message);
        TrialBalanceOptions o;
        o.begin = begin;
        o.end = end;
        try {
            TrialBalanceBuilder(*work, "_F3F2").build(o);
            // Reached only if the build accepts the period; without it the test would pass when no
            // error is raised. An exception of another type is not caught here and fails the test
            // as well.
            QFAIL("no error");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), message);
        }
    }
};

// Runs on a QCoreApplication, so the tests need no display. The moc include below is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TstLedgerReports)
#include "tst_ledgerreports.moc"
