/*
 * Keeps month sums of unapproved voucher lines in a table and reads them back per account. The
 * poster works line by line: it finds the month, has LineChangeOf choose side and sign, and adds
 * the delta through an update compiled once per month. The rebuild gathers the same sums in memory
 * through the same function and replaces all rows, so the two ways have to stay in agreement. The
 * reader starts that rebuild itself when the table awaits it.
 */
#include "vouchers/ledger/UnapprovedTotals.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/data/KeyedTotals.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"

#include <cmath>
#include <map>

namespace qw {

const QString kUnapprovedTotals = acjru::kTable;

QString UnapprovedDebitColumn(int month) { return MonthMember(acjru::kUnD, month); }
QString UnapprovedCreditColumn(int month) { return MonthMember(acjru::kUnC, month); }

// The compiled updates for one table structure: update[m] belongs to month m and slot 0 stays
// unused. post() throws the whole set away once structureVersion() has moved on.
struct UnapprovedPoster::Columns {
    explicit Columns(const std::shared_ptr<Database>& db)
        : structure(db->structureVersion()), present(db->hasTable(acjru::kTable))
    {
    }
    quint64 structure;
    bool present;
    // A month's debit and credit columns together; the lists keep their room from line to line.
    std::unique_ptr<KeyedTotals> update[13];
    QVariantList keys = QVariantList(2);
    std::vector<double> amounts = std::vector<double>(2, 0.0);
};

UnapprovedPoster::UnapprovedPoster(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
UnapprovedPoster::~UnapprovedPoster() = default;

void UnapprovedPoster::post(const LedgerLine& line, bool add)
{
    if (!m_columns || m_columns->structure != m_db->structureVersion())
        m_columns = std::make_unique<Columns>(m_db);
    // Month 0 stands for a missing date, so the range test below turns such a line away.
    const int month = line.date.isValid() ? line.date.month() : 0;
    if (!m_columns->present || month < 1 || month > 12)
        return;
    const LineChange c = LineChangeOf(line, add);
    std::unique_ptr<KeyedTotals>& t = m_columns->update[month];
    if (!t)
        t = std::make_unique<KeyedTotals>(m_db, acjru::kTable, QStringList{acjru::kSbjNo, acjru::kDepNo},
                                          QStringList{UnapprovedDebitColumn(month), UnapprovedCreditColumn(month)},
                                          KeyedTotals::MakeRow);
    Columns& k = *m_columns;
    k.keys[0] = line.account;
    k.keys[1] = line.department;
    // One side takes the delta and the other an explicit 0, because amounts still holds the
    // previous line's figures: a credit change of 50 gives {0, 50}.
    k.amounts[c.debit ? 0 : 1] = c.delta;
    k.amounts[c.debit ? 1 : 0] = 0.0;
    t->add(k.keys, k.amounts);
    t->write();
}

// Works from the lines as stored at the moment of the call. A writer therefore takes a voucher out
// before touching its lines and adds it again once the new lines are written.
void UnapprovedPoster::postVoucher(const QString& number, bool add)
{
    const ResultSet rs = Query(m_db, acjrm::kTable)
                             .select({acjrm::kSbjNo, acjrm::kDepNo, acjrm::kJrnDa, acjrm::kJramt, acjrm::kForceDc})
                             .where(Cond::eq(acjrm::kJrnNo, number))
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        LedgerLine l;
        l.account = rs.value(i, 0).toString();
        l.department = rs.value(i, 1).toString();
        l.date = rs.value(i, 2).toDate();
        l.amount = rs.value(i, 3).toDouble();
        l.redInk = rs.value(i, 4).toBool();
        if (std::isfinite(l.amount))
            post(l, add);
    }
}

bool VoucherIsUnapproved(const std::shared_ptr<Database>& db, const QString& number)
{
    const ResultSet rs = Query(db, acjrn::kTable).select({acjrn::kClsfld}).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    return !rs.isEmpty() && IsUnapproved(rs.value(0, 0));
}

void RebuildUnapprovedTotals(const std::shared_ptr<Database>& db)
{
    if (!db->hasTable(acjru::kTable))
        return;
    Transaction tx(db);
    struct Sums {
        double debit[13] = {};
        double credit[13] = {};
    };
    // One entry per account and department, which becomes one row of the table; index 0 of the
    // arrays stays unused.
    std::map<std::pair<QString, QString>, Sums> sums;
    Query(db, acjrn::kTable)
        .join(acjrm::kTable, QStringLiteral("ACJRN.JRN_NO"), acjrm::kJrnNo)
        .select({QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.DEP_NO"), QStringLiteral("ACJRM.JRN_DA"),
                 QStringLiteral("ACJRM.JRAMT"), QStringLiteral("ACJRM.FORCE_DC")})
        .where(Cond::eq(QStringLiteral("ACJRN.CLSFLD"), false))
        .forEach([&](const QVariantList& r) {
            LedgerLine l;
            l.date = r.at(2).toDate();
            l.amount = r.at(3).toDouble();
            l.redInk = r.at(4).toBool();
            const int month = l.date.isValid() ? l.date.month() : 0;
            // The same lines are left out as in post() and postVoucher(), or a rebuild would give
            // other totals than the running updates.
            if (month < 1 || month > 12 || !std::isfinite(l.amount))
                return;
            const LineChange c = LineChangeOf(l, true);
            Sums& s = sums[{r.at(0).toString(), r.at(1).toString()}];
            (c.debit ? s.debit : s.credit)[month] += c.delta;
        });
    DeleteRows(db, acjru::kTable, Cond());
    // These names and the values of each row below must keep the same order: account, department,
    // twelve debits, twelve credits.
    QStringList fields{acjru::kSbjNo, acjru::kDepNo};
    for (int m = 1; m <= 12; ++m)
        fields << UnapprovedDebitColumn(m);
    for (int m = 1; m <= 12; ++m)
        fields << UnapprovedCreditColumn(m);
    BulkInsert out(db, acjru::kTable, fields);
    for (const auto& [key, s] : sums) {
        QVariantList row{key.first, key.second};
        for (int m = 1; m <= 12; ++m)
            row << s.debit[m];
        for (int m = 1; m <= 12; ++m)
            row << s.credit[m];
        out.insert(row);
    }
    db->setRebuilt(acjru::kTable);
    tx.commit();
}

bool UnapprovedMonthTotals(const std::shared_ptr<Database>& db, QHash<QString, UnapprovedMonths>& out)
{
    out.clear();
    if (!db->hasTable(acjru::kTable))
        return false;
    if (db->awaitsRebuild(acjru::kTable)) {
        // A read-only file cannot be rebuilt, so its table is reported as not usable.
        if (db->isReadOnly())
            return false;
        RebuildUnapprovedTotals(db);
    }
    QStringList cols{acjru::kSbjNo};
    for (int m = 1; m <= 12; ++m)
        cols << UnapprovedDebitColumn(m) << UnapprovedCreditColumn(m);
    Query(db, acjru::kTable).select(cols).forEach([&](const QVariantList& r) {
        UnapprovedMonths& u = out[r.at(0).toString()];
        // Position 0 is the account, then debit and credit alternate: month 3 comes from positions
        // 5 and 6. The values are added up because an account can have a row for each department.
        for (int m = 1; m <= 12; ++m) {
            u.debit[size_t(m)] += r.at(2 * m - 1).toDouble();
            u.credit[size_t(m)] += r.at(2 * m).toDouble();
        }
    });
    return true;
}

} // namespace qw
