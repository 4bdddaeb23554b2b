/*
 * Computes debits, credits and net amounts of accounts over dates or months. Whole months come
 * from the stored monthly totals; where a period begins or ends inside a month, the voucher lines
 * outside it are summed and taken off, so few lines need reading. SbjTotAmt shows the full path:
 * read the account's row, fetch the cut-off head and tail, and let PartMonthPeriod combine them.
 * Other functions sum only lines or only month columns, and the profit figure adds up account
 * balances. The functions without a year parameter read the open year's database.
 */
#include "vouchers/ledger/PeriodAmounts.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerSources.h"

#include <algorithm>

namespace qw {

using namespace ledger;

namespace {

bool accountExists(const std::shared_ptr<Database>& db, const QString& account)
{
    return Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists();
}

// Debit and credit amounts of the account's lines dated in [from, to] (to
// excluded unless inclusive).
void lineTotals(const std::shared_ptr<Database>& db, const QString& account, const QDate& from, const QDate& to,
                bool inclusive, double& debit, double& credit)
{
    // Lines on neither side (JRAMT 0) change nothing.
    const ResultSet rs = LineQuery(db, LineScope{account, true, false, QString()})
                             .sum(DebitExpr(), QStringLiteral("D"))
                             .sum(CreditExpr(), QStringLiteral("C"))
                             .where(DateWindow(from, to, inclusive))
                             .exec();
    // Sums without grouping give one row even when no line matches, so row 0 can be read without a
    // check.
    debit = rs.number(0, QStringLiteral("D"));
    credit = rs.number(0, QStringLiteral("C"));
}

} // namespace

QStringList MonthTotalColumns()
{
    QStringList out;
    // Debit and credit alternate, so month m stands at 2m and 2m + 1 of the 26 columns.
    // MonthTotalsOfRow relies on this order.
    for (int m = 0; m <= 12; ++m)
        out << acsbj::kNdAmt[m] << acsbj::kNcAmt[m];
    return out;
}

MonthTotals MonthTotalsOfRow(const QVariantList& row, int first)
{
    // The parameter first is the position of the debit column 00, which lets a query select other
    // fields ahead of the totals: with first 2, March is read from positions 8 and 9.
    MonthTotals t;
    for (size_t m = 0; m <= 12; ++m) {
        t.debit[m] = row[first + 2 * int(m)].toDouble();
        t.credit[m] = row[first + 2 * int(m) + 1].toDouble();
    }
    return t;
}

PartMonthPeriod::PartMonthPeriod(const QDate& begin, const QDate& end) : m_begin(begin), m_end(end) {}

QDate PartMonthPeriod::lastOfMonth(int m) const
{
    // The year is taken from the beginning of the period, here and in monthFrom, so both dates
    // must lie in the same year.
    const QDate first(m_begin.year(), m, 1);
    return QDate(first.year(), m, first.daysInMonth());
}

QDate PartMonthPeriod::monthFrom(int m) const { return std::max(m_begin, QDate(m_begin.year(), m, 1)); }

// For 10 March to 20 May, month 3 runs from the 10th to the 31st, month 4 is whole and month 5
// stops on the 20th.
QDate PartMonthPeriod::monthTo(int m) const { return std::min(m_end, lastOfMonth(m)); }

PeriodTotals PartMonthPeriod::amounts(const std::array<double, 13>& debit, const std::array<double, 13>& credit,
                                      const DebitCredit& head, const DebitCredit& tail) const
{
    // Take 10 March to 20 May with debits of 100, 50 and 80 in the three months, 30 of it dated 1
    // to 9 March (head) and 20 dated 21 to 31 May (tail). The debit is 100 + 50 + 80 - 30 - 20 =
    // 180. The head moves into the amount before the period, which also holds the opening in
    // column 00 and the months before March; the tail is simply dropped.
    PeriodTotals t;
    for (size_t m = 0; m < size_t(firstMonth()); ++m)
        t.before += debit[m] - credit[m];
    for (size_t m = size_t(firstMonth()); m <= size_t(lastMonth()); ++m) {
        t.debit += debit[m];
        t.credit += credit[m];
    }
    if (cutsHead()) {
        t.before += head.debit - head.credit;
        t.debit -= head.debit;
        t.credit -= head.credit;
    }
    if (cutsTail()) {
        t.debit -= tail.debit;
        t.credit -= tail.credit;
    }
    return t;
}

void SbjTotAmt(const QString& account, const QDate& start, const QDate& end, double& debit, double& credit)
{
    // Cleared before the checks, so that an account missing from the chart leaves 0 on both sides.
    debit = credit = 0;
    if (!start.isValid() || !end.isValid() || start.year() != end.year() || start > end)
        throw EAppErr(QStringLiteral("函数 %1 参数错误!").arg(QStringLiteral("SbjTotAmt")));
    const ResultSet rs = Query(YearDbOf(0), acsbj::kTable)
                             .select(MonthTotalColumns())
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    if (rs.isEmpty())
        return;   // not in the chart
    const PartMonthPeriod period(start, end);
    DebitCredit head, tail;
    // Lines are read only for an end that falls inside a month; a period of whole months is
    // answered from the ACSBJ row alone.
    if (period.cutsHead())
        AccountMonthTotalsBefore(account, start, head.debit, head.credit);
    if (period.cutsTail())
        AccountMonthTotalsAfter(account, end, tail.debit, tail.credit);
    const PeriodTotals t = period.amounts(MonthTotalsOfRow(rs.row(0), 0), head, tail);
    debit = t.debit;
    credit = t.credit;
}

void GroupTotAmt(const QString& prefix, const QDate& start, const QDate& end, double& debit, double& credit)
{
    debit = credit = 0;
    const ResultSet rs = Query(YearDbOf(0), acsbj::kTable)
                             .select({acsbj::kSbjNo})
                             .where(Cond::startsWith(acsbj::kSbjNo, prefix))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        double d = 0, c = 0;
        // The date checks sit in SbjTotAmt, so they run once for each account and not at all when
        // the prefix matches none.
        SbjTotAmt(rs.text(i, acsbj::kSbjNo), start, end, d, c);
        debit += d;
        credit += c;
    }
}

QHash<QString, DebitCredit> LineTotalsByAccount(const QDate& from, const QDate& to)
{
    const QString account = QStringLiteral("ACJRM.SBJ_NO");
    // One grouped query replaces a query per account. An account without lines in the window has
    // no entry in the result, and both end dates count.
    const ResultSet rs = Query(YearDbOf(0), acjrm::kTable)
                             .select({account})
                             .sum(DebitExpr(), QStringLiteral("D"))
                             .sum(CreditExpr(), QStringLiteral("C"))
                             .where(DateWindow(from, to, true))
                             .groupBy({account})
                             .exec();
    QHash<QString, DebitCredit> out;
    out.reserve(rs.size());
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, acjrm::kSbjNo), {rs.number(i, QStringLiteral("D")), rs.number(i, QStringLiteral("C"))});
    return out;
}

void AccountMonthTotalsBefore(const QString& account, const QDate& date, double& debit, double& credit)
{
    // The date itself is excluded: 10 March sums the 1st to the 9th, and for the 1st of a month
    // the window is empty.
    lineTotals(YearDbOf(0), account, QDate(date.year(), date.month(), 1), date, false, debit, credit);
}

void AccountMonthTotalsAfter(const QString& account, const QDate& date, double& debit, double& credit)
{
    debit = credit = 0;
    const QDate last(date.year(), date.month(), date.daysInMonth());
    // On the last day of the month nothing follows, so the zeros set above stand. Otherwise 20 May
    // sums the 21st to the 31st.
    if (date >= last)
        return;
    lineTotals(YearDbOf(0), account, date.addDays(1), last, true, debit, credit);
}

double AccountAmountBetween(const QString& account, const QString& department, const QDate& date1,
                            const QDate& date2)
{
    // The two dates may come in either order; both days are included.
    const QDate from = std::min(date1, date2);
    const QDate to = std::max(date1, date2);
    const auto db = YearDbOf(0);
    if (!accountExists(db, account)) {
        ShowMsg(QStringLiteral("错误：%1 中不存在 %2").arg(acsbj::kTable, account), 2);
        return 0;
    }
    // The result is debit minus credit, so a plain credit line of 200 counts as -200. An account
    // that exists but has no matching lines gives 0 without a message.
    return LineQuery(db, LineScope{account, true, false, QString()})
        .sum(EffectExpr(), QStringLiteral("T"))
        .where(DateWindow(from, to, true) && DeptCond(department))
        .scalar()
        .toDouble();
}

double AccountAmountForMonths(const QString& account, int firstMonth, int lastMonth, int year, int type)
{
    if (type < 0 || type > 2 || lastMonth < firstMonth)
        return 0;
    // Type 0 asks for debit minus credit, 1 for debit and 2 for credit, while MonthColumns numbers
    // its sides 0 debit, 1 credit and 2 net. A firstMonth of 0 brings in the opening.
    const int side = type == 0 ? 2 : type - 1;
    return Query(YearDbOf(year), acsbj::kTable)
        .sum(MonthColumns(acsbj::kNdAmt, acsbj::kNcAmt, firstMonth, lastMonth, side), QStringLiteral("T"))
        .where(Cond::eq(acsbj::kSbjNo, account))
        .scalar()
        .toDouble();
}

double BudgetAmountForMonths(const QString& account, int firstMonth, int lastMonth, bool sideFlag,
                             const QString& department, int year, bool actual)
{
    if (lastMonth < firstMonth)
        return 0;
    const auto db = YearDbOf(year);
    const QVariant isDebit = Query(db, acsbj::kTable)
                                 .select({acsbj::kIsDebit})
                                 .where(Cond::eq(acsbj::kSbjNo, account))
                                 .scalar();
    // No value here means the account is not in the chart of that year.
    if (!isDebit.isValid())
        return 0;
    Expr e;
    if (!actual) {
        QStringList cols;
        for (int k = std::max(firstMonth, acbgm::kBgrAmt.from()); k <= std::min(lastMonth, acbgm::kBgrAmt.to()); ++k)
            cols << acbgm::kBgrAmt[k];
        e = Expr::fieldSum(cols);
    } else if (MainlandMode || sideFlag) {
        // Only the account's own side is summed, and credit is negated to keep the sign of debit
        // minus credit. A credit account with 900 credit and 100 debit gives -900 here and -800 in
        // the branch below.
        e = isDebit.toBool() ? MonthColumns(acbgm::kTruD, acbgm::kTruC, firstMonth, lastMonth, 0)
                             : -MonthColumns(acbgm::kTruD, acbgm::kTruC, firstMonth, lastMonth, 1);
    } else {
        e = MonthColumns(acbgm::kTruD, acbgm::kTruC, firstMonth, lastMonth, 2);
    }
    return Query(db, acbgm::kTable)
        .sum(e, QStringLiteral("T"))
        .where(Cond::eq(acbgm::kSbjNo, account) && DeptCond(department))
        .scalar()
        .toDouble();
}

double ProfitAt(const QString& department, const QDate& date)
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    // The destructor closes the progress display on every way out, including an exception from a
    // query or a balance.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const auto db = YearDbOf(0);
    const ResultSet cats = Query(db, acmid::kTable)
                               .select({acmid::kMidNo, acmid::kBigNo})
                               .where(Cond::between(acmid::kBigNo, QStringLiteral("4"), QStringLiteral("9")))
                               .orderBy(acmid::kBigNo)
                               .orderBy(acmid::kMidNo)
                               .exec();
    double byClass[10] = {};
    for (int i = 0; i < cats.size(); ++i) {
        const int cls = cats.text(i, acmid::kBigNo).trimmed().toInt();
        // BIG_NO is compared as text in the query, where a code such as "41" lies between "4" and
        // "9". This test drops it and keeps the index inside byClass.
        if (cls < 4 || cls > 9)
            continue;
        const ResultSet accounts = Query(db, acsbj::kTable)
                                       .select({acsbj::kSbjNo, acsbj::kSbjName})
                                       .where(Cond::eq(acsbj::kMidNo, cats.value(i, 0)))
                                       .orderBy(acsbj::kSbjNo)
                                       .exec();
        for (int a = 0; a < accounts.size(); ++a) {
            StepProgress(QStringLiteral("%1 整理中...").arg(accounts.text(a, acsbj::kSbjName)));
            // The balances are added with the sign they come with; no class is turned round here
            // or in the final sum.
            byClass[cls] += AccountBalanceAt(accounts.text(a, acsbj::kSbjNo), true, false, department, date);
        }
    }
    double total = 0;
    for (int c = 4; c <= 9; ++c)
        total += byClass[c];
    return total;
}

} // namespace qw
