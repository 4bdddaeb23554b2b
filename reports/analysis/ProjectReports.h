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

// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace projectbudgetrows {   // "_F4M11"
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_Name");
inline const QString kJramt1 = QStringLiteral("JRAMT1");   // actual
inline const QString kCnt1 = QStringLiteral("CNT1");   // its lines
inline const QString kJramt2 = QStringLiteral("JRAMT2");   // budget
inline const QString kCnt2 = QStringLiteral("CNT2");
inline const QString kDiffAmt = QStringLiteral("Diff_Amt");
inline const QString kFlag = QStringLiteral("FLAG");   // NONE on a project's heading, TOT on totals
} // namespace projectbudgetrows

namespace projectdetailrows {   // "_F4M2"
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");   // the voucher number, for the drill-down
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_Name");
inline const QString kDspName = QStringLiteral("DSP_Name");
inline const QString kJramt1 = QStringLiteral("JRAMT1");   // debit
inline const QString kJramt2 = QStringLiteral("JRAMT2");   // credit
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace projectdetailrows

namespace projectsummaryrows {   // "_F4M3"
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_Name");
inline const QString kJramt1 = QStringLiteral("JRAMT1");   // debit
inline const QString kJramt2 = QStringLiteral("JRAMT2");   // credit
inline const QString kJramt3 = QStringLiteral("JRAMT3");   // running balance
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace projectsummaryrows

namespace projectplrows {   // "_F4M4": the amounts as text, by level
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_Name");
inline const QString kJramt1 = QStringLiteral("JRAMT1");
inline const QString kJramt2 = QStringLiteral("JRAMT2");
inline const QString kJramt3 = QStringLiteral("JRAMT3");
inline const QString kPerc = QStringLiteral("Perc");   // share of the income
inline const QString kFlag = QStringLiteral("Flag");
} // namespace projectplrows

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
