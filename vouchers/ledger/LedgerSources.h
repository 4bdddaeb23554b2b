#pragma once
// What the balance queries share: the year database a query reads, the
// department rule as a condition, the account match of the monthly totals
// and of the voucher lines, and the sums over monthly columns and lines.
#include "frame/data/Query.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;
class FieldFamily;

namespace ledger {

// The year folder read by a query: the open year with the open-year flag,
// else the folder of the date's own year (EDbError when it does not exist).
std::shared_ptr<Database> YearDb(bool openYear, const QDate& date);
// The year database of a year (0: the open year).
std::shared_ptr<Database> YearDbOf(int year);
// The Gregorian year of the folder YearDb(openYear, date) reads.
int YearRead(bool openYear, const QDate& date);

// Every department code for which IsDeptUnder(ancestor, code) holds, from
// one reading of DEPART of `db`: the ancestor itself and every department
// below it. Empty for an empty ancestor (which stands for all departments).
QStringList DepartmentsUnder(const QString& ancestor, const std::shared_ptr<Database>& db);

// Rows and lines of the department and every department below it (DEPART of
// the open year); no condition for an empty department.
Cond DeptCond(const QString& department);

// Accounts of ACSBJ (or rows of ACBGM) matched by a prefix or exactly.
Cond AccountCond(const QString& text, bool exact);

// Voucher lines of the matched accounts, optionally only accounts of one
// currency, sought on ACJRM2 account by account.
struct LineScope {
    QString text;
    bool exact = false;
    bool byCurrency = false;
    QString currency;
};
// A query on ACJRM limited to the scope's lines (no date condition yet).
Query LineQuery(const std::shared_ptr<Database>& db, const LineScope& scope);

// Lines dated from `from` to `to` (to included when inclusive).
Cond DateWindow(const QDate& from, const QDate& to, bool inclusive);

// Line effect, debit amount (debit-side lines), credit amount (credit-side
// lines, positive), and the foreign counterparts.
Expr EffectExpr();
Expr DebitExpr();
Expr CreditExpr();
Expr SideExpr(int side);   // 0 debit, 1 credit, anything else the effect
Expr ForeignEffectExpr();

// Sum of the month columns from..to of two declared month runs: the debit
// columns (side 0), the credit columns (side 1) or debit minus credit;
// `table` qualifies the columns where a join gives two tables the same names.
Expr MonthColumns(const FieldFamily& debit, const FieldFamily& credit, int from, int to, int side,
                  const QString& table = QString());

} // namespace ledger
} // namespace qw
