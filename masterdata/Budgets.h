#pragma once
// Budgets by account (ACBGR) and by account and department (ACBGM): the
// figures the budget window shows beside the budgets, the shares of the
// departments, the spread of a yearly budget, the fetch of the budget
// accounts from the chart and the copy of last year's budget. The actual
// columns belong to the voucher posting: nothing here writes them. Each run
// that writes several rows is one transaction.
#include <QList>
#include <QString>
#include <array>
#include <memory>

namespace qw {

class Database;

// The actual of a month: debit total less credit total, turned for an
// account kept on the credit side.
double BudgetActual(double debit, double credit, bool debitSide);
// Attainment in whole percent: actual / budget rounded to 2 decimals, times
// 100; 0 when the budget is 0.
double BudgetAttainment(double actual, double budget);
// A yearly budget over the months: months 01 to 11 take the amount divided by
// 12 cut to a whole number towards zero, month 12 the rest (so no month
// takes the other side of the amount).
std::array<double, 12> SpreadYearBudget(double amount, int decimals);
// The share in percent (2 decimals) of each row in the sum of the rows; all 0
// when the sum is 0.
QList<double> DepartmentShares(const QList<double>& rowSums);

// RATE of every department row of the account from its twelve budgets.
// Writes in the caller's transaction.
void UpdateDepartmentShares(const std::shared_ptr<Database>& db, const QString& account);

// The cost kind a fetched account gets from its class: 1 for "4", 2 for "5",
// 3 for "6", 4 for any other.
int FetchedCostType(const QString& classNo);
// Asks "是否确定撷取科目主档之收入及费用科目至预算档?", then adds every account of
// class "4" or above that ACBGR lacks and a row for every department that
// ACBGM lacks for it, and tells how many. Gives the count, -1 when declined.
int FetchBudgetAccounts(const std::shared_ptr<Database>& db);

// The previous year's folder of the open company holds a budget table.
bool LastYearBudgetExists();
std::shared_ptr<Database> LastYearDatabase();
// The ratio box as a whole percent; a text that is no whole number is refused.
int ParseCopyRatio(const QString& text);
// Last year's rows into this year's: "预算" (budgets true) copies the budgets,
// "实际" the actual of one side (debit for a debit-side account, credit for a
// credit-side one), each times ratio / 100. This year's rows without a
// counterpart stay; the shares of every account are recomputed. Gives the
// rows copied.
int CopyLastYearBudget(const std::shared_ptr<Database>& db, const std::shared_ptr<Database>& lastYear, bool budgets,
                       int ratio);

} // namespace qw
