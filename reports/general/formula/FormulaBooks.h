#pragma once
// The terms of the formula language over the books of one year database: the
// balance relations of account groups and ranges, the year-to-date and month
// amounts, project flows and category balances. All write nothing and give
// debit minus credit unless said otherwise.
//
// One database is read for everything (the open year unless another is set),
// so a statement can be run on another company's year folder.
//
// Reading rule at a point P of month m: the monthly totals (ACSBJ) of the
// months before m, plus the voucher lines of m dated before P (on P too when
// inclusive). A point on the 1st, exclusive, reads no line; an inclusive
// point on a month's last day reads that month's totals instead of its lines.
//
// Groups and ranges: a group is the account and every account whose number
// begins with it; the range first:last covers the accounts whose leading
// characters (to the length of `first`) are not below `first` and whose
// leading characters (to the length of `last`) are not above `last`.
#include "reports/general/formula/FormulaLanguage.h"

#include <QString>
#include <memory>

namespace qw {

class Database;

class FormulaBooks {
public:
    // Without a database: the open year's, looked up at each use.
    explicit FormulaBooks(std::shared_ptr<Database> db = {});
    void setDatabase(std::shared_ptr<Database> db) { m_db = std::move(db); }
    std::shared_ptr<Database> database() const;

    // Balance relations of a group. Kind 0: the positive balances of its
    // accounts, each taken alone; 1: the negative ones, as a positive amount;
    // 2: the net balance.
    double BalanceTerm(const QString& account, int kind, const FormulaPoint& point) const;
    // Of a range. Kind 0 debit amounts, 1 credit amounts, 2 net, 3 the
    // positive balances of its accounts, 4 the negative ones (negative).
    double RangeBalanceTerm(const QString& first, const QString& last, int kind, const FormulaPoint& point) const;
    // Debit (side 0) or credit (side 1) amounts from 1 January to the point,
    // the opening excluded.
    double MonthAmountTerm(const QString& account, int side, const FormulaPoint& point) const;
    double RangeMonthAmountTerm(const QString& first, const QString& last, int side, const FormulaPoint& point) const;
    // Debit, credit (positive) or net (side 2) amounts of the lines dated from
    // the first of the date's month to the date itself.
    double JournalAmountTerm(const QString& account, int side, const QDate& date) const;
    double RangeJournalAmountTerm(const QString& first, const QString& last, int side, const QDate& date) const;
    // Inflow (kind 0: the lines of 0 and above) or outflow (kind 1: the lines
    // below 0, as a positive amount) of a project's lines dated up to the date.
    double ProjectAmountTerm(const QString& project, int kind, const QDate& date) const;
    // Balance of the accounts of the categories first to last (empty first:
    // the last alone) on the natural side of each category's class, in whole
    // months: those before the point's month, with it when inclusive.
    double ClassBalanceTerm(const QString& first, const QString& last, const FormulaPoint& point) const;

    // False when the account is not in the chart; else true and its side.
    bool IsDebitAccount(const QString& account, bool& debitSide) const;
    bool SubjectExists(const QString& account) const;
    bool MidClassExists(const QString& category) const;
    bool ProjectExists(const QString& project) const;

    // Classes of debit nature: those whose number begins with 1, 5, 6, 8 or 9.
    static bool DebitNaturedClass(const QString& classNo);

private:
    std::shared_ptr<Database> m_db;
};

} // namespace qw
