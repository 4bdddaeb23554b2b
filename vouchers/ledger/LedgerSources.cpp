/*
 * Supplies the parts that balance queries are built from: the year database to read, the accounts
 * and departments that count, and the amounts to sum. Apart from the database lookups, the
 * functions hand back conditions, expressions or a query not yet run, to which the caller adds its
 * sums and dates. The line expressions and the date window name their columns with the ACJRM
 * prefix, because a line query may be joined to ACSBJ, which has an SBJ_NO of its own.
 */
#include "vouchers/ledger/LedgerSources.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"

#include <QHash>
#include <QSet>

namespace qw::ledger {

namespace {
// Up to this many accounts a group's lines are sought account by account on
// ACJRM2 (only the dates asked for are read); larger groups scan the index
// range of the prefix.
constexpr int kSeekAccounts = 2000;
} // namespace

int YearRead(bool openYear, const QDate& date) { return openYear ? CurrentYear : date.year(); }

std::shared_ptr<Database> YearDbOf(int year)
{
    // Year 0 and the open year's own number lead to the same place. When no company folder can be
    // derived, the open year is served by the database already open, while another year still goes
    // through YearDataDir.
    const int y = year == 0 ? CurrentYear : year;
    const QString company = CompanyFolderOf(DataDatabase().dir());
    if (company.isEmpty() && y == CurrentYear)
        return DataDatabase().get();
    return Database::open(YearDataDir(company, y));
}

std::shared_ptr<Database> YearDb(bool openYear, const QDate& date)
{
    // Every balance is of a date: without one there is no month to read up to.
    if (!date.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("日期")));
    // The check above is needed even for dated reads: an invalid QDate has year 0, which YearDbOf
    // takes for the open year, so a missing date would quietly read that year.
    return YearDbOf(YearRead(openYear, date));
}

QStringList DepartmentsUnder(const QString& ancestor, const std::shared_ptr<Database>& db)
{
    const QString anc = ancestor.trimmed();
    if (anc.isEmpty())
        return {};
    QHash<QString, QString> superior;
    const ResultSet rs = Query(db, depart::kTable).select({depart::kDepNo, depart::kUpDep}).exec();
    for (int i = 0; i < rs.size(); ++i)
        superior.insert(rs.text(i, depart::kDepNo).trimmed(), rs.text(i, depart::kUpDep).trimmed());
    QStringList out{anc};
    // Each department climbs its own chain: with C under B and B under A, asking for A finds C by
    // way of B. A superior that is missing from DEPART yields an empty code, which also ends the
    // walk.
    for (auto it = superior.cbegin(); it != superior.cend(); ++it) {
        if (it.key() == anc)
            continue;
        // Up the chain of superiors; a department passed before ends the walk.
        QSet<QString> seen{it.key()};
        for (QString up = it.value(); !up.isEmpty() && !seen.contains(up); up = superior.value(up)) {
            if (up == anc) {
                out << it.key();
                break;
            }
            seen.insert(up);
        }
    }
    return out;
}

Cond DeptCond(const QString& department)
{
    if (department.trimmed().isEmpty())
        return Cond();
    QVariantList codes;
    for (const QString& d : DepartmentsUnder(department, YearDbOf(0)))
        codes << d;
    // The lines and the department totals spell the field alike: one condition serves both.
    return Cond::in(acjrm::kDepNo, codes);
}

Cond AccountCond(const QString& text, bool exact)
{
    // The chart, the lines and the department totals spell the field alike:
    // one condition serves each.
    const QString& field = acsbj::kSbjNo;
    return exact ? Cond::eq(field, text) : Cond::startsWith(field, text);
}

Query LineQuery(const std::shared_ptr<Database>& db, const LineScope& scope)
{
    Query q(db, acjrm::kTable);
    const QString acjrmSbj = QStringLiteral("ACJRM.SBJ_NO");
    if (scope.exact) {
        // The index ignores letter case; the exact test keeps it.
        q.where(Cond::eq(acjrmSbj, scope.text).noCase() && Cond::eq(acjrmSbj, scope.text));
        if (scope.byCurrency) {
            // The currency is held by the account, not taken from the line, so one lookup in the
            // chart settles it for all lines of a single account.
            const bool same = Query(db, acsbj::kTable)
                                  .where(Cond::eq(acsbj::kSbjNo, scope.text)
                                         && Cond::eq(acsbj::kDolNo, scope.currency))
                                  .exists();
            if (!same)
                q.where(!Cond());
        }
        return q;
    }
    Cond accounts = Cond::startsWith(acsbj::kSbjNo, scope.text);
    if (scope.byCurrency)
        accounts &= Cond::eq(acsbj::kDolNo, scope.currency);
    const ResultSet rs = Query(db, acsbj::kTable).select({acsbj::kSbjNo}).where(accounts).exec();
    // Exactly 2000 accounts still go by the list, 2001 take the prefix scan. The list was already
    // filtered by currency, so only the scan needs the join.
    if (rs.size() <= kSeekAccounts) {
        QVariantList list;
        for (int i = 0; i < rs.size(); ++i)
            list << rs.value(i, 0);
        q.where(Cond::in(acjrmSbj, list).noCase() && Cond::startsWith(acjrmSbj, scope.text));
        return q;
    }
    q.where(Cond::startsWith(acjrmSbj, scope.text));
    if (scope.byCurrency)
        q.join(acsbj::kTable, acsbj::kSbjNo, acsbj::kSbjNo).where(Cond::eq(QStringLiteral("ACSBJ.DOL_NO"), scope.currency));
    return q;
}

Cond DateWindow(const QDate& from, const QDate& to, bool inclusive)
{
    const QString f = QStringLiteral("ACJRM.JRN_DA");
    return Cond::ge(f, from) && (inclusive ? Cond::le(f, to) : Cond::lt(f, to));
}

Expr EffectExpr()
{
    const Expr amt = Expr::field(QStringLiteral("ACJRM.JRAMT"));
    return Expr::when(Cond::eq(QStringLiteral("ACJRM.FORCE_DC"), true), -amt, amt);
}

// The side is chosen by JRAMT itself, not by the effect, so red ink stays on its own side: JRAMT
// 300 with FORCE_DC gives debit -300, and JRAMT -200 with FORCE_DC has the effect 200 and gives
// credit -200.
Expr DebitExpr() { return Expr::when(Cond::gt(QStringLiteral("ACJRM.JRAMT"), 0.0), EffectExpr()); }
Expr CreditExpr() { return Expr::when(Cond::lt(QStringLiteral("ACJRM.JRAMT"), 0.0), -EffectExpr()); }

Expr SideExpr(int side)
{
    return side == 0 ? DebitExpr() : side == 1 ? CreditExpr() : EffectExpr();
}

Expr ForeignEffectExpr()
{
    const Expr amt = Expr::field(QStringLiteral("ACJRM.FOR_AMT"));
    return Expr::when(Cond::eq(QStringLiteral("ACJRM.FORCE_DC"), true), -amt, amt);
}

Expr MonthColumns(const FieldFamily& debit, const FieldFamily& credit, int from, int to, int side,
                  const QString& table)
{
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    QStringList d, c;
    // The bounds are cut to the debit run and the same month indexes both families, so the credit
    // run must cover those months too.
    for (int k = std::max(from, debit.from()); k <= std::min(to, debit.to()); ++k) {
        d << prefix + debit[k];
        c << prefix + credit[k];
    }
    if (side == 0)
        return Expr::fieldSum(d);
    if (side == 1)
        return Expr::fieldSum(c);
    return Expr::fieldSum(d) - Expr::fieldSum(c);
}

} // namespace qw::ledger
