/*
 * Answers the terms of report formulas with sums from one database. For most amounts a date is
 * first turned into a span of month columns and, if needed, a window of voucher lines; one query
 * or two then give a value per account, and the term adds these up, all or by sign. Project and
 * category amounts use a single query of their own. The remaining methods look up whether a number
 * exists or which side it has. Nothing is cached, so each call reads the database again.
 */
#include "reports/general/formula/FormulaBooks.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QHash>

namespace qw {

using namespace ledger;

namespace {

const QString kLineSbj = QStringLiteral("ACJRM.SBJ_NO");

// Which months and lines a point reads, from the month column `firstColumn` on.
struct Reading {
    // Column 0 is the opening balance and 1 to 12 are the months; the caller supplies the first
    // column.
    int lastColumn = 0;
    bool lines = false;
    QDate from, to;
    bool inclusive = false;
};

// Splits a point into whole months and a rest of days. 15 March inclusive gives lastColumn 2 and
// the lines of 1 to 15 March; 31 March inclusive gives lastColumn 3 and no lines; 1 March
// exclusive gives lastColumn 2 and no lines.
Reading readingAt(const FormulaPoint& p)
{
    Reading r;
    const QDate& d = p.date;
    const int m = d.month();
    r.from = QDate(d.year(), m, 1);
    r.to = d;
    r.inclusive = p.inclusive;
    if (p.inclusive && d.day() == d.daysInMonth()) {
        // The month's column holds exactly its lines.
        r.lastColumn = m;
        return r;
    }
    // In January this is 0, which leaves the opening column alone.
    r.lastColumn = m - 1;
    r.lines = p.inclusive || d.day() > 1;
    return r;
}

Cond groupCond(const QString& prefix) { return Cond::startsWith(acsbj::kSbjNo, prefix); }

// For the range 1001 to 1002, the account 100201 sorts after 1002 and is let in by the prefix
// test, while 1003 fails both.
Cond rangeCond(const QString& first, const QString& last)
{
    // Leading characters not below `first` is the same as the whole number
    // not below it; not above `last` is not above it or beginning with it.
    return Cond::ge(acsbj::kSbjNo, first) && (Cond::le(acsbj::kSbjNo, last) || Cond::startsWith(acsbj::kSbjNo, last));
}

// Per account of the chart matched by `accounts`: the month columns
// firstColumn..r.lastColumn of the side, plus the side's line amounts of the
// reading's window.
QHash<QString, double> perAccount(const std::shared_ptr<Database>& db, const Cond& accounts, const Reading& r,
                                  int firstColumn, int side)
{
    QHash<QString, double> out;
    Query q(db, acsbj::kTable);
    q.select({acsbj::kSbjNo}).where(accounts);
    // The span can be empty: amounts from month 1 on at 15 January have lastColumn 0. The accounts
    // are read even so and start at 0, because the lines are added to these entries.
    const bool columns = r.lastColumn >= firstColumn;
    if (columns)
        q.select(MonthColumns(acsbj::kNdAmt, acsbj::kNcAmt, firstColumn, r.lastColumn, side),
                 QStringLiteral("V"));
    const ResultSet rs = q.exec();
    QVariantList list;
    list.reserve(rs.size());
    for (int i = 0; i < rs.size(); ++i) {
        const QString a = rs.text(i, acsbj::kSbjNo);
        out.insert(a, columns ? rs.number(i, QStringLiteral("V")) : 0.0);
        list << a;
    }
    // Without accounts there is nothing to look for in the lines. The list comes from the chart,
    // so a line whose account is not in the chart is never counted.
    if (!r.lines || list.isEmpty())
        return out;
    // Sought on ACJRM2 account by account; the index ignores letter case, the second test keeps it.
    const ResultSet ls = Query(db, acjrm::kTable)
                             .select({kLineSbj})
                             .sum(SideExpr(side), QStringLiteral("V"))
                             .where(Cond::in(kLineSbj, list).noCase() && Cond::in(kLineSbj, list)
                                    && DateWindow(r.from, r.to, r.inclusive))
                             .groupBy({kLineSbj})
                             .exec();
    for (int i = 0; i < ls.size(); ++i) {
        const auto it = out.find(ls.text(i, acjrm::kSbjNo));
        if (it != out.end())
            *it += ls.number(i, QStringLiteral("V"));
    }
    return out;
}

double total(const QHash<QString, double>& values)
{
    double sum = 0;
    for (const double v : values)
        sum += v;
    return sum;
}

// Kind 0: the positive values; 1: the negative ones; otherwise all.
double signedTotal(const QHash<QString, double>& values, int kind)
{
    double sum = 0;
    for (const double v : values)
        if (kind == 0 ? v > 0 : kind == 1 ? v < 0 : true)
            sum += v;
    return sum;
}

} // namespace

FormulaBooks::FormulaBooks(std::shared_ptr<Database> db) : m_db(std::move(db)) {}

std::shared_ptr<Database> FormulaBooks::database() const { return m_db ? m_db : DataDatabase().get(); }

// Works on the net value of each account. With accounts at 300, -100 and 50, kind 0 gives 350,
// kind 1 gives 100 and kind 2 gives 250.
double FormulaBooks::BalanceTerm(const QString& account, int kind, const FormulaPoint& point) const
{
    const auto values = perAccount(database(), groupCond(account), readingAt(point), 0, 2);
    if (kind == 1)
        return -signedTotal(values, 1);
    return signedTotal(values, kind == 0 ? 0 : 2);
}

// Kinds 0 and 1 choose which side is fetched and add all of it; 3 and 4 fetch net values and pick
// by sign afterwards. Kind 4 keeps its minus sign, unlike kind 1 of BalanceTerm.
double FormulaBooks::RangeBalanceTerm(const QString& first, const QString& last, int kind,
                                      const FormulaPoint& point) const
{
    const int side = kind == 0 ? 0 : kind == 1 ? 1 : 2;
    const auto values = perAccount(database(), rangeCond(first, last), readingAt(point), 0, side);
    if (kind == 3)
        return signedTotal(values, 0);
    if (kind == 4)
        return signedTotal(values, 1);
    return total(values);
}

// Starts at column 1, which leaves the opening balance out.
double FormulaBooks::MonthAmountTerm(const QString& account, int side, const FormulaPoint& point) const
{
    return total(perAccount(database(), groupCond(account), readingAt(point), 1, side));
}

double FormulaBooks::RangeMonthAmountTerm(const QString& first, const QString& last, int side,
                                          const FormulaPoint& point) const
{
    return total(perAccount(database(), rangeCond(first, last), readingAt(point), 1, side));
}

// Using the date's month as first column shuts out earlier months. On 15 March the span 3 to 2 is
// empty and only lines count; on 31 March column 3 is read and no lines.
double FormulaBooks::JournalAmountTerm(const QString& account, int side, const QDate& date) const
{
    return total(perAccount(database(), groupCond(account), readingAt({date, true}), date.month(), side));
}

double FormulaBooks::RangeJournalAmountTerm(const QString& first, const QString& last, int side,
                                            const QDate& date) const
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    // The destructor takes the progress display away on every way out, also when a query throws.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    // The amounts are complete after this call; the loop that follows only reports the accounts.
    const auto values = perAccount(database(), rangeCond(first, last), readingAt({date, true}), date.month(), side);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        StepProgress(QStringLiteral("%1 整理中...").arg(it.key()));
    return total(values);
}

double FormulaBooks::ProjectAmountTerm(const QString& project, int kind, const QDate& date) const
{
    const QString prj = QStringLiteral("ACJRM.PRJ_NO");
    const QString amt = QStringLiteral("ACJRM.JRAMT");
    // The sign of JRAMT decides whether a line counts as inflow or outflow, but the amount added
    // is that of EffectExpr().
    const Expr part = kind == 0 ? Expr::when(Cond::ge(amt, 0.0), EffectExpr())
                                : Expr::when(Cond::lt(amt, 0.0), EffectExpr());
    const double sum = Query(database(), acjrm::kTable)
                           .sum(part, QStringLiteral("V"))
                           .where(Cond::eq(prj, project).noCase() && Cond::eq(prj, project)
                                  && Cond::le(QStringLiteral("ACJRM.JRN_DA"), date))
                           .scalar()
                           .toDouble();
    return kind == 0 ? sum : -sum;
}

// Reads month columns only, so the day plays no part: any inclusive point in March takes columns 0
// to 3, an exclusive one 0 to 2.
double FormulaBooks::ClassBalanceTerm(const QString& firstIn, const QString& last, const FormulaPoint& point) const
{
    const QString first = firstIn.isEmpty() ? last : firstIn;
    const int k = point.inclusive ? point.date.month() : point.date.month() - 1;
    const ResultSet rs = Query(database(), acsbj::kTable)
                             .join(acmid::kTable, acsbj::kMidNo, acmid::kMidNo, true)
                             .select({QStringLiteral("ACMID.BIG_NO")})
                             .sum(MonthColumns(acsbj::kNdAmt, acsbj::kNcAmt, 0, k, 2, acsbj::kTable),
                                  QStringLiteral("V"))
                             .where(Cond::between(QStringLiteral("ACSBJ.MID_NO"), first, last))
                             .groupBy({QStringLiteral("ACMID.BIG_NO")})
                             .exec();
    double sum = 0;
    for (int i = 0; i < rs.size(); ++i) {
        const double v = rs.number(i, QStringLiteral("V"));
        // The sums are debit minus credit, so classes of credit nature are turned round: -500 in
        // such a class adds 500.
        sum += DebitNaturedClass(rs.text(i, acmid::kBigNo)) ? v : -v;
    }
    return sum;
}

// When the account is missing, debitSide keeps the caller's value, so the result must be checked
// first.
bool FormulaBooks::IsDebitAccount(const QString& account, bool& debitSide) const
{
    const ResultSet rs = Query(database(), acsbj::kTable)
                             .select({acsbj::kIsDebit})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return false;
    debitSide = rs.value(0, 0).toBool();
    return true;
}

// Tests the exact number. A prefix shared only by longer numbers is not found here, although
// BalanceTerm would sum that group.
bool FormulaBooks::SubjectExists(const QString& account) const
{
    return Query(database(), acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists();
}

bool FormulaBooks::MidClassExists(const QString& category) const
{
    return Query(database(), acmid::kTable).where(Cond::eq(acmid::kMidNo, category)).exists();
}

bool FormulaBooks::ProjectExists(const QString& project) const
{
    return Query(database(), acprj::kTable).where(Cond::eq(acprj::kPrjNo, project)).exists();
}

bool FormulaBooks::DebitNaturedClass(const QString& classNo)
{
    // Only the first character after trimming decides; an empty number counts as not
    // debit-natured, and the test for it guards at(0).
    const QString c = classNo.trimmed();
    return !c.isEmpty() && QStringLiteral("15689").contains(c.at(0));
}

} // namespace qw
