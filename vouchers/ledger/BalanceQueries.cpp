/*
 * Computes balances and movements of accounts from the monthly totals and the voucher lines. Most
 * public functions only pack their arguments into a Scope and pick one of three local
 * calculations: balanceAt adds a month's lines to the totals before it, foreignBalance adds the
 * year's lines to the foreign opening, and lineSum reads lines alone. Totals and lines are limited
 * by the same Scope, so that the two parts of a balance cover the same accounts, department and
 * currency.
 */
#include "vouchers/ledger/BalanceQueries.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/LedgerSources.h"

namespace qw {

using namespace ledger;

namespace {

// The accounts, department and currency one calculation covers. currency counts only while
// byCurrency is set. Callers fill the fields by position, so their order must not change.
struct Scope {
    QString text;
    bool exact = false;
    QString department;
    bool byCurrency = false;
    QString currency;

    // LineScope takes no department; lineSum adds that condition itself.
    LineScope lines() const { return LineScope{text, exact, byCurrency, currency}; }
};

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate firstOfYear(const QDate& d) { return QDate(d.year(), 1, 1); }

// Rows of the monthly totals matched by the scope: ACSBJ, or ACBGM with a department.
Query totalsQuery(const std::shared_ptr<Database>& db, const Scope& s)
{
    // A department of blanks counts as none, here and in the two functions that choose their
    // columns to match this table.
    if (s.department.trimmed().isEmpty()) {
        Query q(db, acsbj::kTable);
        Cond c = AccountCond(s.text, s.exact);
        if (s.byCurrency)
            c &= Cond::eq(acsbj::kDolNo, s.currency);
        q.where(c);
        return q;
    }
    Query q(db, acbgm::kTable);
    Cond c = AccountCond(s.text, s.exact) && DeptCond(s.department);
    if (s.byCurrency) {
        // Department rows are made by the posting without a currency: the
        // account's currency decides.
        q.join(acsbj::kTable, acbgm::kSbjNo, acsbj::kSbjNo);
        // Both joined tables are in play here, so the field is named with its table.
        c &= Cond::eq(QStringLiteral("ACSBJ.DOL_NO"), s.currency);
    }
    q.where(c);
    return q;
}

double monthTotals(const std::shared_ptr<Database>& db, const Scope& s, int lastMonth, int side)
{
    // Columns 0 to lastMonth are added up. For a January date balanceAt passes 0, which leaves the
    // opening column alone.
    if (lastMonth < 0)
        return 0;
    const bool dept = !s.department.trimmed().isEmpty();
    const Expr cols = dept ? MonthColumns(acbgm::kTruD, acbgm::kTruC, 0, lastMonth, side, acbgm::kTable)
                           : MonthColumns(acsbj::kNdAmt, acsbj::kNcAmt, 0, lastMonth, side);
    return totalsQuery(db, s).sum(cols, QStringLiteral("T")).scalar().toDouble();
}

double foreignOpening(const std::shared_ptr<Database>& db, const Scope& s, int side)
{
    // The column names are the same in both tables, and with department and currency the query
    // joins the two, so the names need the table in front to stay unambiguous.
    const bool dept = !s.department.trimmed().isEmpty();
    const QString t = dept ? QStringLiteral("ACBGM.") : QStringLiteral("ACSBJ.");
    const Expr d = Expr::field(t + acsbj::kFdAmt00);
    const Expr c = Expr::field(t + acsbj::kFcAmt00);
    const Expr e = side == 0 ? d : side == 1 ? c : d - c;
    return totalsQuery(db, s).sum(e, QStringLiteral("T")).scalar().toDouble();
}

double lineSum(const std::shared_ptr<Database>& db, const Scope& s, const QDate& from, const QDate& to,
               bool inclusive, const Expr& e)
{
    Query q = LineQuery(db, s.lines());
    q.where(DateWindow(from, to, inclusive) && DeptCond(s.department));
    return q.sum(e, QStringLiteral("T")).scalar().toDouble();
}

Expr foreignSide(int side)
{
    const QString f = QStringLiteral("ACJRM.FOR_AMT");
    const Expr amt = Expr::field(f);
    // A FOR_AMT of -250 counts nothing on side 0, 250 on side 1 and -250 on side 2.
    if (side == 0)
        return Expr::when(Cond::gt(f, 0.0), amt);
    if (side == 1)
        return Expr::when(Cond::lt(f, 0.0), -amt);
    return amt;
}

// The balance (side 2) or the cumulative debit or credit of the scope at the date.
double balanceAt(const Scope& s, int side, bool inclusive, bool openYear, const QDate& date)
{
    // For 15 March, inclusive, this adds columns 0 to 2 and the lines of 1 to 15 March. For 31
    // March, inclusive, columns 0 to 3 are enough. The year test keeps the shortcut to the case
    // where the folder read is that of the date's own year.
    const auto db = YearDb(openYear, date);
    const int m = date.month();
    // At a month end the month's lines are exactly what its column holds,
    // so the column is read instead of the lines.
    if (inclusive && date.day() == date.daysInMonth() && date.year() == YearRead(openYear, date))
        return monthTotals(db, s, m, side);
    double r = monthTotals(db, s, m - 1, side);
    // On the first of a month without that day the window is empty, so the line query is saved.
    if (inclusive || date.day() > 1)
        r += lineSum(db, s, firstOfMonth(date), date, inclusive, SideExpr(side));
    return r;
}

double foreignBalance(const Scope& s, int side, bool inclusive, bool openYear, const QDate& date)
{
    const auto db = YearDb(openYear, date);
    double r = foreignOpening(db, s, side);
    // Only 1 January, not inclusive, has no lines before it in the year; the opening is then the
    // whole answer.
    if (inclusive || date.day() > 1 || date.month() > 1)
        r += lineSum(db, s, firstOfYear(date), date, inclusive, side == 2 ? ForeignEffectExpr() : foreignSide(side));
    return r;
}

} // namespace

double GroupBalanceAt(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                      const QDate& date)
{
    return balanceAt(Scope{prefix, false, department}, 2, inclusive, openYear, date);
}

double AccountBalanceAt(const QString& account, bool inclusive, bool openYear, const QString& department,
                        const QDate& date)
{
    return balanceAt(Scope{account, true, department}, 2, inclusive, openYear, date);
}

double FirstGroupBalanceAt(const QString& text, bool inclusive, bool openYear, const QDate& date)
{
    const auto db = YearDb(openYear, date);
    // The first account at or after text in account order is the only candidate needed: if it does
    // not start with text, no account does. With accounts 1101 and 1301, the text 12 finds 1301
    // and gives 0. An empty text takes the first account of all.
    const QString first = Query(db, acsbj::kTable)
                              .select({acsbj::kSbjNo})
                              .where(Cond::ge(acsbj::kSbjNo, text))
                              .orderBy(acsbj::kSbjNo)
                              .limit(1)
                              .scalar()
                              .toString();
    if (first.isEmpty() || !first.startsWith(text))
        return 0;
    return GroupBalanceAt(first, inclusive, openYear, QString(), date);
}

double ForeignBalanceAt(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                        bool foreign, const QString& currency, const QDate& date)
{
    const Scope s{prefix, false, department, true, currency};
    // Foreign balances have no monthly totals: the opening plus the year's lines.
    return foreign ? foreignBalance(s, 2, inclusive, openYear, date) : balanceAt(s, 2, inclusive, openYear, date);
}

double OpeningBalanceAt(const QString& prefix, int side, bool openYear, const QString& department,
                        bool inclusive, const QDate& date)
{
    // The same calculation as GroupBalanceAt with the side left to the caller, so side 2 gives
    // that very balance.
    return balanceAt(Scope{prefix, false, department}, side, inclusive, openYear, date);
}

double OpeningForeignBalanceAt(const QString& prefix, int side, bool openYear, const QString& department,
                               bool foreign, const QString& currency, bool inclusive, const QDate& date)
{
    const Scope s{prefix, false, department, true, currency};
    return foreign ? foreignBalance(s, side, inclusive, openYear, date) : balanceAt(s, side, inclusive, openYear, date);
}

double GroupMonthToDateAmount(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                              const QDate& date)
{
    // Lines alone: neither the opening nor earlier months are in this amount.
    return lineSum(YearDb(openYear, date), Scope{prefix, false, department}, firstOfMonth(date), date, inclusive,
                   EffectExpr());
}

double AccountMonthToDateAmount(const QString& account, bool inclusive, bool openYear,
                                const QString& department, const QDate& date)
{
    return lineSum(YearDb(openYear, date), Scope{account, true, department}, firstOfMonth(date), date, inclusive,
                   EffectExpr());
}

double ForeignYearToDateAmount(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                               const QDate& date)
{
    return lineSum(YearDb(openYear, date), Scope{prefix, false, department}, firstOfYear(date), date, inclusive,
                   ForeignEffectExpr());
}

// The arguments stand in another order than in GroupMonthToDateAmount: side comes second and
// inclusive after the department. int and bool convert into each other silently, so the compiler
// does not catch a mix-up.
double GroupMonthToDateSide(const QString& prefix, int side, bool openYear, const QString& department,
                            bool inclusive, const QDate& date)
{
    return lineSum(YearDb(openYear, date), Scope{prefix, false, department}, firstOfMonth(date), date, inclusive,
                   SideExpr(side));
}

double ForeignYearToDateSide(const QString& prefix, int side, bool openYear, const QString& department,
                             bool inclusive, const QDate& date)
{
    // Side 2 is the plain signed FOR_AMT here, whereas foreignBalance uses ForeignEffectExpr for
    // that side.
    return lineSum(YearDb(openYear, date), Scope{prefix, false, department}, firstOfYear(date), date, inclusive,
                   foreignSide(side));
}

double AccountMonthToDateSide(const QString& account, int side, bool openYear, bool inclusive, const QDate& date)
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    // The destructor hides the progress window on every way out, also when the query throws.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    StepProgress(QStringLiteral("%1 整理中...").arg(account));
    Query q = LineQuery(YearDb(openYear, date), LineScope{account, true, false, QString()});
    q.select({QStringLiteral("ACJRM.JRN_NO")})
        .select(SideExpr(side), QStringLiteral("V"))
        .where(DateWindow(firstOfMonth(date), date, inclusive))
        .orderBy(QStringLiteral("ACJRM.JRN_DA"));
    const ResultSet rs = q.exec();
    double sum = 0;
    // The rows are added here and not by the database, which lets each step show its voucher
    // number.
    for (int i = 0; i < rs.size(); ++i) {
        StepProgress(QStringLiteral("%1 整理中...").arg(rs.text(i, acjrm::kJrnNo)));
        sum += rs.number(i, QStringLiteral("V"));
    }
    return sum;
}

} // namespace qw
