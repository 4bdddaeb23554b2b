#pragma once
// What the ledgers and trial balances share: the period check, account
// levels and ranges, the currency choice, the side and shown value of a
// balance, the texts of report rows, the number formats of their amount
// columns, and the voucher lines of one account group in a period.
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>

namespace qw {

class Field;
class Table;

// Both dates in the open year, the first not after the second; EAppErr otherwise.
void CheckLedgerPeriod(const QDate& begin, const QDate& end);

// The period a report opens with: the first and the last day of the month
// of `today`, in the open year.
struct LedgerPeriod {
    QDate begin, end;
};
LedgerPeriod DefaultLedgerPeriod(const QDate& today);
// Today's month and day in the open year (29 February taken back to the 28th
// in a year without it): where the books and journals open.
QDate TodayInOpenYear(const QDate& today);

// "YYYY-MM-DD".
QString IsoDateText(const QDate& date);
// "会计期间:%S 至 %S".
QString PeriodText(const QDate& begin, const QDate& end);

// The level a ledger or trial balance opens with: 1 under the regional switch.
int DefaultAccountLevel();
// Accounts whose number takes at most level + 3 places, counted in columns
// as the number is stored: a Chinese sub-account character takes two.
bool AccountWithinLevel(const QString& account, int level);
// The bounds of an account range (either may be empty) as a condition on SBJ_NO.
Cond AccountRangeCond(const QString& lower, const QString& upper, const QString& field = QStringLiteral("SBJ_NO"));

// SBJ_NO and SBJ_NAME of the chart's accounts in a range, in number order.
ResultSet ChartAccounts(const QString& lower, const QString& upper);

// "借" above 0, "平" at 0, "贷" below 0, after rounding to the amount decimals.
QString BalanceSideText(double balance);
// The balance as the report shows it beside its side: its magnitude under
// the regional switch, else signed.
double ShownBalance(double balance);
// Rounded to the amount decimals; what the zero tests of the reports compare.
double RoundedAmount(double value);
inline bool IsZeroAmount(double value) { return RoundedAmount(value) == 0; }

// A voucher number as report rows show it: its first six characters, a
// blank, then characters 7 to 9.
QString VoucherNoText(const QString& voucherNo);

// The currency of a report: none ("(综合本位币)"), the home currency (the
// accounts without a currency code) or a foreign one.
struct LedgerCurrency {
    bool chosen = false;    // a currency was picked
    bool foreign = false;   // ... and it is not the home currency
    QString code;           // the accounts' DOL_NO: empty for the home currency
};
LedgerCurrency ResolveLedgerCurrency(const QString& pickedCode);

// Display formats of the work tables: amounts with the given decimals in
// width 14, blank for 0 when blankZero.
void SetReportAmountFormat(const Field& field, int decimals, bool blankZero);
// The format of a declared amount column (WorkTableColumn::format): the open
// books' amount decimals, blank for 0.
void LedgerAmountFormat(const Field& field);
// The same for a foreign amount: two decimals, blank for 0.
void LedgerForeignAmountFormat(const Field& field);

// The voucher lines of an account and all its sub-accounts (or, exact, of the
// account alone) dated in the
// period, in voucher-number and line order, with the fields JRN_NO, ITEM,
// JRN_DA, SBJ_NO, DEP_NO, DSP_NAME, RATE, JRAMT, FOR_AMT, FORCE_DC. A chosen
// currency keeps the accounts of that currency; a department keeps the lines
// of it and the departments below it; without unapproved only the lines of
// approved vouchers count.
struct LedgerLineScope {
    QString account;
    QDate begin, end;
    QString department;
    LedgerCurrency currency;
    bool includeUnapproved = true;
    bool exact = false;   // the account alone, without its sub-accounts
};
ResultSet LedgerLines(const LedgerLineScope& scope);
// The same lines handed over one at a time, in the same order, read straight
// from the engine's statement: for a busy account's thousands of lines.
struct LedgerLineValues {
    QString no;
    double item = 0;
    QDate date;
    QString dsp;
    double rate = 0, amount = 0, foreign = 0;
    bool redInk = false;
};
void ForEachLedgerLine(const LedgerLineScope& scope, const std::function<void(const LedgerLineValues&)>& onLine);

// Sums of such lines: debit and credit (home, red ink on its own side
// negatively), their foreign counterparts (taken by the side of JRAMT), the
// net effects and the number of lines.
struct LedgerLineSums {
    double debit = 0, credit = 0;
    double foreignDebit = 0, foreignCredit = 0;
    double effect = 0, foreignEffect = 0;
    qint64 lines = 0;
};
LedgerLineSums LedgerLineTotals(const LedgerLineScope& scope);
// Whether there is any such line; read from the account/date index alone.
bool LedgerLinesExist(const LedgerLineScope& scope);

// Debit and credit of the lines of vouchers not yet approved dated in the
// period, per account (accounts without such lines are missing). The approved
// amounts of a period are the posted ones less these: read through the
// headers' approval index, they are a few lines where the approved ones are
// nearly all of the year's.
QHash<QString, LedgerLineSums> UnapprovedLineTotalsByAccount(const QDate& begin, const QDate& end);

// One line's contribution, as every ledger counts it.
struct LineAmounts {
    double debit = 0, credit = 0;               // C_JRAMT, D_JRAMT
    double foreignDebit = 0, foreignCredit = 0; // WC_JRAMT, WD_JRAMT
    bool onDebitSide = true;                    // JRAMT >= 0
};
LineAmounts LineAmountsOf(double jramt, double foreignAmount, bool redInk);

// The debit and credit a total row shows, in home and foreign currency.
struct LedgerSums {
    double d = 0, c = 0, fd = 0, fc = 0;
    void add(const LineAmounts& a, bool withForeign = true);
    void add(const LedgerLineSums& s);
    LedgerSums& operator+=(const LedgerSums& s);
    bool zero() const { return IsZeroAmount(d) && IsZeroAmount(c); }
};

// An account's balance (debit minus credit, with its sub-accounts) before
// `date`, of every posted voucher, in the report's currency: the home amount
// and, for a foreign currency, the foreign amount.
struct LedgerBalance {
    double home = 0, foreign = 0;
};
LedgerBalance LedgerBalanceBefore(const QString& account, const QString& department, const LedgerCurrency& currency,
                                  const QDate& date);
// The debit and credit of such an account from 1 January to the day before
// `date`, of every posted voucher.
LedgerSums YearSumsBefore(const QString& account, const QString& department, const LedgerCurrency& currency,
                          const QDate& date);

// The progress window of a report build ("资料整理中．．．"), hidden again when
// it goes, also on failure.
class LedgerBuildProgress {
public:
    LedgerBuildProgress();
    ~LedgerBuildProgress();
    // One more row counted; the window hears of it every 500 rows, or now.
    void step(bool now = false);
    LedgerBuildProgress(const LedgerBuildProgress&) = delete;
    LedgerBuildProgress& operator=(const LedgerBuildProgress&) = delete;

private:
    int m_count = 0;
};

} // namespace qw
