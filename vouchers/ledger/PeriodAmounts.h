#pragma once
// Period totals between two dates, amounts over ranges of months, actual and
// budget amounts of the department rows, and the profit at a date. Rules as
// in BalanceQueries.h; unless a year argument says otherwise everything is
// read from the open year.
#include <QDate>
#include <QString>

namespace qw {

// Debit and credit totals of the account from start to end, both included:
// the monthly totals of the months touched less the lines of those months
// outside the dates. EAppErr "函数 SbjTotAmt 参数错误!" when the dates lie in
// two years or start is after end; 0 and 0 for an account not in ACSBJ.
void SbjTotAmt(const QString& account, const QDate& start, const QDate& end, double& debit, double& credit);
// The same over every account whose number starts with the prefix.
void GroupTotAmt(const QString& prefix, const QDate& start, const QDate& end, double& debit, double& credit);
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
