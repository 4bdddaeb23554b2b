#pragma once
// Period totals between two dates, amounts over ranges of months, actual and
// budget amounts of the department rows, and the profit at a date. Rules as
// in BalanceQueries.h; unless a year argument says otherwise everything is
// read from the open year.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

namespace qw {

// One account's month totals as ACSBJ keeps them (or a group's, added up):
// index 0 the opening, 1 to 12 the months.
struct MonthTotals {
    std::array<double, 13> debit{}, credit{};
};
// ND_AMT00, NC_AMT00, ND_AMT01, ... NC_AMT12: the columns MonthTotalsOfRow reads.
QStringList MonthTotalColumns();
// The totals from a row read with MonthTotalColumns() from position `first` on.
MonthTotals MonthTotalsOfRow(const QVariantList& row, int first);

struct DebitCredit {
    double debit = 0, credit = 0;
};
// An account's amounts of a period: the balance before it (debit minus
// credit) and its debit and credit.
struct PeriodTotals {
    double before = 0;
    double debit = 0, credit = 0;
};

// How a period within one year is read from the month totals: the months it
// touches count whole, less the lines of its first month dated before it
// (the head) and of its last month dated after it (the tail); the balance
// before it is the months before plus the head. Where a month is read on its
// own, a month the period cuts is read from its lines within the period.
class PartMonthPeriod {
public:
    PartMonthPeriod(const QDate& begin, const QDate& end);
    const QDate& begin() const { return m_begin; }
    const QDate& end() const { return m_end; }
    int firstMonth() const { return m_begin.month(); }
    int lastMonth() const { return m_end.month(); }
    // The head: the first of the begin's month to the day before the begin.
    bool cutsHead() const { return m_begin.day() > 1; }
    QDate headFrom() const { return QDate(m_begin.year(), m_begin.month(), 1); }
    QDate headTo() const { return m_begin.addDays(-1); }
    // The tail: the day after the end to the last day of its month.
    bool cutsTail() const { return m_end.day() != m_end.daysInMonth(); }
    QDate tailFrom() const { return m_end.addDays(1); }
    QDate tailTo() const { return QDate(m_end.year(), m_end.month(), m_end.daysInMonth()); }
    // The days of month m (first to last month) within the period.
    QDate monthFrom(int m) const;
    QDate monthTo(int m) const;
    bool wholeMonth(int m) const { return monthFrom(m).day() == 1 && monthTo(m) == lastOfMonth(m); }
    // From the month totals and the debit and credit of the head's and the
    // tail's lines (left 0 where the period cuts no such days).
    PeriodTotals amounts(const std::array<double, 13>& debit, const std::array<double, 13>& credit,
                         const DebitCredit& head, const DebitCredit& tail) const;
    PeriodTotals amounts(const MonthTotals& m, const DebitCredit& head, const DebitCredit& tail) const
    {
        return amounts(m.debit, m.credit, head, tail);
    }

private:
    QDate lastOfMonth(int m) const;
    QDate m_begin, m_end;
};

// Debit and credit totals of the account from start to end, both included:
// the monthly totals of the months touched less the lines of those months
// outside the dates. EAppErr "函数 SbjTotAmt 参数错误!" when the dates lie in
// two years or start is after end; 0 and 0 for an account not in ACSBJ.
void SbjTotAmt(const QString& account, const QDate& start, const QDate& end, double& debit, double& credit);
// The same over every account whose number starts with the prefix.
void GroupTotAmt(const QString& prefix, const QDate& start, const QDate& end, double& debit, double& credit);
// Per account the debit and credit of the open year's lines dated from..to
// (both included), counted as AccountMonthTotalsBefore counts them, in one
// read: the head or tail of a period for every account of the chart at once.
QHash<QString, DebitCredit> LineTotalsByAccount(const QDate& from, const QDate& to);
// Debit and credit amounts of the account's lines from the first of the
// date's month to the day before the date; credit amounts come out positive,
// red-ink lines reduce their side.
void AccountMonthTotalsBefore(const QString& account, const QDate& date, double& debit, double& credit);
// ... of the lines after the date up to the end of its month.
void AccountMonthTotalsAfter(const QString& account, const QDate& date, double& debit, double& credit);
// Net line effect of the account's lines between the two dates (either
// order, both included), department rule applied. An account not in ACSBJ
// gives the information "错误：ACSBJ 中不存在 %s" and 0.
double AccountAmountBetween(const QString& account, const QString& department, const QDate& date1,
                            const QDate& date2);
// Monthly totals of the account over months first..last (0 the opening) of
// the year (0 the open year): type 0 debit minus credit, 1 debit, 2 credit.
double AccountAmountForMonths(const QString& account, int firstMonth, int lastMonth, int year, int type);
// Actual (actual flag) or budget amount of the account over the months, from
// its department rows. Actuals follow the account's side: the debit totals of
// a debit-side account, minus the credit totals of a credit-side one (with
// the regional switch off only when sideFlag is set, else debit minus credit).
double BudgetAmountForMonths(const QString& account, int firstMonth, int lastMonth, bool sideFlag,
                             const QString& department, int year, bool actual);
// Sum of the balances at the date (inclusive) of every account of the classes
// 4 to 9: a loss is positive, a profit negative.
double ProfitAt(const QString& department, const QDate& date);

} // namespace qw
