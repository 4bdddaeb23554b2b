#pragma once
// Reports over what has been booked to projects in the open year, from the
// project opening lines (APRJM) and every voucher line carrying a project,
// whatever its date: actual against budget ("专案实际与预算比较表",
// "_F4M11"), the account transactions in detail ("专案科目交易明细表",
// "_F4M2") and in summary ("专案科目交易汇总表", "_F4M3"), and the profit
// and loss of one project ("专案别损益表", "_F4M4"). Each project's lines are
// read through the project index, never by a walk of the year.
//
//   BuildProjectBudgetComparison(*work, "P001", ProjectAccountMode::Main);
#include <QString>

namespace qw {

class Table;

enum class ProjectAccountMode { Main = 1, Detail = 2 };   // "总帐": main accounts, "明细帐": as booked

// Empty project: every project of the list.
void BuildProjectBudgetComparison(Table& work, const QString& project, ProjectAccountMode mode);
// A range of projects (an empty end is open), optionally one account (exact).
void BuildProjectTransactionDetail(Table& work, const QString& from, const QString& to, const QString& account);
// One project, or every project when empty.
void BuildProjectTransactionSummary(Table& work, const QString& project);
// The statement of one project (empty: the lines that carry no project);
// gives the result (income less cost less expenses).
double BuildProjectProfitLoss(Table& work, const QString& project);

} // namespace qw
