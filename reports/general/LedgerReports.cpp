/*
 * Gives the ledgers and trial balances their common checks, texts, roundings and database reads. A
 * LedgerLineScope passes through scopedLines, which turns it into one query; the row list, the
 * streamed read, the sums and the existence test add only their own output to it, so they agree on
 * which lines count. Balances before a date and sums since 1 January come from the balance queries
 * instead. LedgerSums carries the figures of both sources for total rows. CurrentYear,
 * MainlandMode and AmountDecimals are globals read at each call, so results follow their present
 * values.
 */
#include "reports/general/LedgerReports.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/SqlValues.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerSources.h"

#include <cmath>

namespace qw {

using namespace ledger;

void CheckLedgerPeriod(const QDate& begin, const QDate& end)
{
    // Validity is tested first, because an invalid QDate reports year 0 and could otherwise draw
    // the message about the wrong year.
    if (!begin.isValid() || !end.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("日期期间")));
    // The books of one year folder answer for dates of that year only.
    if (begin.year() != CurrentYear || end.year() != CurrentYear)
        throw EAppErr(QStringLiteral("只能查看 【本会计年度】 的资料!"));
    // Equal dates pass, so a period may be a single day.
    if (begin > end)
        throw EAppErr(QStringLiteral("起始日期 %1 不可大于截止日期 %2!").arg(IsoDateText(begin), IsoDateText(end)));
}

LedgerPeriod DefaultLedgerPeriod(const QDate& today)
{
    // Without a positive CurrentYear the year of `today` stands in.
    const int year = CurrentYear > 0 ? CurrentYear : today.year();
    const QDate first(year, today.month(), 1);
    // The length of the month is taken from `first`, which already lies in the open year. With
    // `today` 2024-02-29 and open year 2023 the period is 2023-02-01 to 2023-02-28.
    return {first, QDate(year, today.month(), first.daysInMonth())};
}

QDate TodayInOpenYear(const QDate& today)
{
    const int year = CurrentYear > 0 ? CurrentYear : today.year();
    // A plain QDate(year, 2, 29) is invalid in a common year, which is why the date goes through
    // MakeDate.
    return MakeDate(year, today.month(), today.day(), false).date();
}

QString IsoDateText(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QString PeriodText(const QDate& begin, const QDate& end)
{
    return QStringLiteral("会计期间:%1 至 %2").arg(IsoDateText(begin), IsoDateText(end));
}

int DefaultAccountLevel() { return MainlandMode ? 1 : 2; }

// Level 1 admits 4 columns, level 2 admits 5. A number of four digits and one Chinese character
// takes 6 columns and so appears from level 3 on.
bool AccountWithinLevel(const QString& account, int level) { return DbcsWidth(account.trimmed()) <= level + 3; }

Cond AccountRangeCond(const QString& lower, const QString& upper, const QString& field)
{
    // Both bounds are inclusive, and a blank one adds no condition. The upper bound is compared as
    // typed: 1101 leaves out the longer 110101, which sorts after it.
    Cond c;
    if (!lower.trimmed().isEmpty())
        c &= Cond::ge(field, lower.trimmed());
    if (!upper.trimmed().isEmpty())
        c &= Cond::le(field, upper.trimmed());
    return c;
}

ResultSet ChartAccounts(const QString& lower, const QString& upper)
{
    return Query(DataDatabase().get(), acsbj::kTable)
        .select({acsbj::kSbjNo, acsbj::kSbjName})
        .where(AccountRangeCond(lower, upper))
        .orderBy(acsbj::kSbjNo)
        .exec();
}

// BalanceSideText, ShownBalance and IsZeroAmount all round here, so they cannot disagree about a
// remainder: with two decimals, 0.004 is level, is shown as 0 and counts as zero.
double RoundedAmount(double value) { return RoundAmount(AmountDecimals, value); }

QString BalanceSideText(double balance)
{
    const double r = RoundedAmount(balance);
    return r > 0 ? QStringLiteral("借") : r < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

double ShownBalance(double balance)
{
    const double r = RoundedAmount(balance);
    // With the sign dropped, only the side text tells the two directions apart: -120 shows as 120
    // and needs its 贷 beside it.
    return MainlandMode ? std::fabs(r) : r;
}

QString VoucherNoText(const QString& voucherNo)
{
    // 240315007 becomes "240315 007". Characters after the ninth are not shown.
    return voucherNo.left(6) + QLatin1Char(' ') + voucherNo.mid(6, 3);
}

LedgerCurrency ResolveLedgerCurrency(const QString& pickedCode)
{
    // A blank pick returns the defaults, which LedgerBalanceBefore and YearSumsBefore take as a
    // report over the accounts of every currency.
    LedgerCurrency c;
    const QString code = pickedCode.trimmed();
    if (code.isEmpty())
        return c;
    // From here on the two flags tell the cases apart: the home currency has `chosen` alone and an
    // empty code, a foreign one has both flags and its code. Testing only whether the code is
    // empty would confuse the home currency with no choice.
    c.chosen = true;
    // The home currency stands for the accounts kept without a currency code.
    if (IsBaseCurrency(code))
        return c;
    c.foreign = true;
    c.code = code;
    return c;
}

void SetReportAmountFormat(const Field& field, int decimals, bool blankZero)
{
    // This has to run first, because the sections built below are copies of the displayFormat it
    // leaves.
    SetAmountFieldFormat(field, decimals);
    FieldProps& p = field.props();
    // The sections are for positive, negative and zero values. A base of 0.00 becomes
    // 0.00;-0.00;'' where the quoted empty text prints nothing for zero.
    if (blankZero)
        p.displayFormat = p.displayFormat + QStringLiteral(";-") + p.displayFormat + QStringLiteral(";''");
    p.displayWidth = 14;
}

void LedgerAmountFormat(const Field& field) { SetReportAmountFormat(field, AmountDecimals, true); }
void LedgerForeignAmountFormat(const Field& field) { SetReportAmountFormat(field, 2, true); }

namespace {

// Selects the lines of a scope without choosing columns, so that each caller can add its own
// columns, sums or test.
Query scopedLines(const LedgerLineScope& s)
{
    const auto db = YearDbOf(0);
    Query q = LineQuery(db, LineScope{s.account, s.exact, s.currency.chosen, s.currency.code});
    q.where(DateWindow(s.begin, s.end, true) && DeptCond(s.department));
    // The voucher header is joined here only when its approval flag is needed. Both tables have
    // JRN_NO and JRN_DA, so callers must keep the ACJRM prefix on their columns.
    if (!s.includeUnapproved)
        q.join(acjrn::kTable, QStringLiteral("ACJRM.JRN_NO"), acjrn::kJrnNo)
            .where(Cond::eq(QStringLiteral("ACJRN.CLSFLD"), true));
    return q;
}

Expr foreignDebitExpr()
{
    // The side follows the sign of JRAMT and not that of the foreign amount; zero counts as debit,
    // as in LineAmountsOf.
    return Expr::when(Cond::ge(QStringLiteral("ACJRM.JRAMT"), 0.0), ForeignEffectExpr());
}

Expr foreignCreditExpr()
{
    // Negated so that an ordinary foreign credit adds to the credit sum as a positive number, the
    // way LineAmountsOf counts it.
    return Expr::when(Cond::lt(QStringLiteral("ACJRM.JRAMT"), 0.0), -ForeignEffectExpr());
}

} // namespace

ResultSet LedgerLines(const LedgerLineScope& scope)
{
    Query q = scopedLines(scope);
    // The complete result is held in memory, so a caller can go back to earlier rows, which
    // ForEachLedgerLine does not offer.
    q.select({QStringLiteral("ACJRM.JRN_NO"), QStringLiteral("ACJRM.ITEM"), QStringLiteral("ACJRM.JRN_DA"),
              QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.DEP_NO"), QStringLiteral("ACJRM.DSP_NAME"),
              QStringLiteral("ACJRM.RATE"), QStringLiteral("ACJRM.JRAMT"), QStringLiteral("ACJRM.FOR_AMT"),
              QStringLiteral("ACJRM.FORCE_DC")})
        .orderBy(QStringLiteral("ACJRM.JRN_NO"))
        .orderBy(QStringLiteral("ACJRM.ITEM"));
    return q.exec();
}

void ForEachLedgerLine(const LedgerLineScope& scope, const std::function<void(const LedgerLineValues&)>& onLine)
{
    Query q = scopedLines(scope);
    // The loop below reads these columns by position. A column added, removed or moved here needs
    // the same change in the index numbers there.
    q.select({QStringLiteral("ACJRM.JRN_NO"), QStringLiteral("ACJRM.ITEM"), QStringLiteral("ACJRM.JRN_DA"),
              QStringLiteral("ACJRM.DSP_NAME"), QStringLiteral("ACJRM.RATE"), QStringLiteral("ACJRM.JRAMT"),
              QStringLiteral("ACJRM.FOR_AMT"), QStringLiteral("ACJRM.FORCE_DC")})
        .orderBy(QStringLiteral("ACJRM.JRN_NO"))
        .orderBy(QStringLiteral("ACJRM.ITEM"));
    // The statement hands over the date as it is stored, so the field definition is looked up once
    // and used to convert each row's value.
    const FieldDef& dateDef = *YearDbOf(0)->tableDef(acjrm::kTable).field(acjrm::kJrnDa);
    Statement st = q.start();
    // One record serves all rows and is overwritten by the next. A callback that wants to keep
    // values after it returns must copy them.
    LedgerLineValues l;
    while (st.next()) {
        l.no = st.textAt(0);
        l.item = st.doubleAt(1);
        l.date = fromStorage(dateDef, st.valueAt(2)).toDate();
        l.dsp = st.textAt(3);
        l.rate = st.doubleAt(4);
        l.amount = st.doubleAt(5);
        l.foreign = st.doubleAt(6);
        l.redInk = st.int64At(7) != 0;
        onLine(l);
    }
}

LedgerLineSums LedgerLineTotals(const LedgerLineScope& scope)
{
    Query q = scopedLines(scope);
    // The database adds up the lines, so none are fetched; the short names given here are the ones
    // read back below.
    q.sum(DebitExpr(), QStringLiteral("D"))
        .sum(CreditExpr(), QStringLiteral("C"))
        .sum(foreignDebitExpr(), QStringLiteral("FD"))
        .sum(foreignCreditExpr(), QStringLiteral("FC"))
        .sum(EffectExpr(), QStringLiteral("E"))
        .sum(ForeignEffectExpr(), QStringLiteral("FE"))
        .count(QStringLiteral("N"));
    const ResultSet rs = q.exec();
    LedgerLineSums s;
    if (rs.isEmpty())
        return s;
    s.debit = rs.number(0, QStringLiteral("D"));
    s.credit = rs.number(0, QStringLiteral("C"));
    s.foreignDebit = rs.number(0, QStringLiteral("FD"));
    s.foreignCredit = rs.number(0, QStringLiteral("FC"));
    s.effect = rs.number(0, QStringLiteral("E"));
    s.foreignEffect = rs.number(0, QStringLiteral("FE"));
    s.lines = rs.value(0, QStringLiteral("N")).toLongLong();
    return s;
}

bool LedgerLinesExist(const LedgerLineScope& scope) { return scopedLines(scope).exists(); }

// Only `debit` and `credit` are filled. The foreign sums, the net effects and the line count stay
// 0 and must not be read from this result.
QHash<QString, LedgerLineSums> UnapprovedLineTotalsByAccount(const QDate& begin, const QDate& end)
{
    const auto db = YearDbOf(0);
    // A line carries its voucher's date: the headers' window selects the lines.
    const ResultSet rs = Query(db, acjrn::kTable)
                             .join(acjrm::kTable, QStringLiteral("ACJRN.JRN_NO"), acjrm::kJrnNo)
                             .select({QStringLiteral("ACJRM.SBJ_NO")})
                             .sum(DebitExpr(), QStringLiteral("D"))
                             .sum(CreditExpr(), QStringLiteral("C"))
                             .where(Cond::eq(QStringLiteral("ACJRN.CLSFLD"), false)
                                    && Cond::between(QStringLiteral("ACJRN.JRN_DA"), begin, end).noCase())
                             .groupBy({QStringLiteral("ACJRM.SBJ_NO")})
                             .exec();
    QHash<QString, LedgerLineSums> out;
    for (int i = 0; i < rs.size(); ++i) {
        // The rows are grouped by account, so an entry is set and not added to.
        LedgerLineSums& s = out[rs.text(i, acjrm::kSbjNo)];
        s.debit = rs.number(i, QStringLiteral("D"));
        s.credit = rs.number(i, QStringLiteral("C"));
    }
    return out;
}

// Red ink keeps a line on its side and turns its sign. JRAMT 100 gives debit 100, or -100 in red
// ink; JRAMT -100 gives credit 100, or -100 in red ink. Debit minus credit is therefore JRAMT for
// a plain line and its opposite for a red one.
LineAmounts LineAmountsOf(double jramt, double foreignAmount, bool redInk)
{
    LineAmounts a;
    a.onDebitSide = jramt >= 0;
    if (a.onDebitSide) {
        a.debit = redInk ? -jramt : jramt;
        a.foreignDebit = redInk ? -foreignAmount : foreignAmount;
    } else {
        a.credit = redInk ? jramt : -jramt;
        a.foreignCredit = redInk ? foreignAmount : -foreignAmount;
    }
    return a;
}

void LedgerSums::add(const LineAmounts& a, bool withForeign)
{
    d += a.debit;
    c += a.credit;
    if (withForeign) {
        fd += a.foreignDebit;
        fc += a.foreignCredit;
    }
}

// The net effects and the line count of `s` are not carried over.
void LedgerSums::add(const LedgerLineSums& s)
{
    d += s.debit;
    c += s.credit;
    fd += s.foreignDebit;
    fc += s.foreignCredit;
}

LedgerSums& LedgerSums::operator+=(const LedgerSums& s)
{
    d += s.d;
    c += s.c;
    fd += s.fd;
    fc += s.fc;
    return *this;
}

LedgerBalance LedgerBalanceBefore(const QString& account, const QString& department, const LedgerCurrency& currency,
                                  const QDate& date)
{
    LedgerBalance b;
    // Without a chosen currency `foreign` stays 0, as it also does for the home currency further
    // down.
    if (!currency.chosen) {
        b.home = GroupBalanceAt(account, false, true, department, date);
        return b;
    }
    // The fifth argument picks the amount: false for the home amount, true for the foreign one.
    // For the home currency the code passed is empty.
    b.home = ForeignBalanceAt(account, false, true, department, false, currency.code, date);
    if (currency.foreign)
        b.foreign = ForeignBalanceAt(account, false, true, department, true, currency.code, date);
    return b;
}

LedgerSums YearSumsBefore(const QString& account, const QString& department, const LedgerCurrency& currency,
                          const QDate& date)
{
    LedgerSums s;
    const QDate jan1(CurrentYear, 1, 1);
    // Nothing of the year lies before 1 January, so the sums stay zero.
    if (date <= jan1)
        return s;
    // Side 0 fills the debit sums and side 1 the credit sums. Each is the figure at `date` less
    // the figure at 1 January, which takes out what was brought into the year: 900 less 400 leaves
    // 500.
    for (int side = 0; side < 2; ++side) {
        double home = 0, foreign = 0;
        if (!currency.chosen) {
            home = OpeningBalanceAt(account, side, true, department, false, date) -
                   OpeningBalanceAt(account, side, true, department, false, jan1);
        } else {
            home = OpeningForeignBalanceAt(account, side, true, department, false, currency.code, false, date) -
                   OpeningForeignBalanceAt(account, side, true, department, false, currency.code, false, jan1);
            if (currency.foreign)
                foreign = OpeningForeignBalanceAt(account, side, true, department, true, currency.code, false, date) -
                          OpeningForeignBalanceAt(account, side, true, department, true, currency.code, false, jan1);
        }
        (side == 0 ? s.d : s.c) += home;
        (side == 0 ? s.fd : s.fc) += foreign;
    }
    return s;
}

// The window is tied to the object's life, so the object has to stay in scope until the last row
// is written.
LedgerBuildProgress::LedgerBuildProgress() { ShowProgress(QStringLiteral("资料整理中．．．")); }

LedgerBuildProgress::~LedgerBuildProgress() { HideProgress(); }

void LedgerBuildProgress::step(bool now)
{
    ++m_count;
    // `now` reports at once but does not reset the count, so the regular reports still fall on
    // 500, 1000 and so on.
    if (now || m_count % 500 == 0)
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(m_count));
}

} // namespace qw
