/*
 * Adds up the voucher lines again, month by month, into debit and credit sums per account and per
 * account with department, then sets them against the month columns stored in ACSBJ and ACBGM. The
 * sums are gathered first in two hashes, and both tables are then read row by row through the same
 * comparison. A key without lines counts as zero, so a stored total that nothing supports is
 * reported as well. The check only reads; the differences go back to the caller.
 */
#include "vouchers/ledger/LedgerCheck.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace qw {

// An ACBGM difference keeps its slash even when the department is blank. Account 1001 in ACSBJ,
// March debit, stored 100 and computed 120.5, reads "ACSBJ 1001 3 月 借: 存 100.0000, 应为 120.5000".
QString LedgerDifference::describe() const
{
    return QStringLiteral("%1 %2%3 %4 月 %5: 存 %6, 应为 %7")
        .arg(table, account, department.isEmpty() && table == acsbj::kTable ? QString() : QLatin1Char('/') + department)
        .arg(month)
        .arg(debit ? QStringLiteral("借") : QStringLiteral("贷"))
        .arg(stored, 0, 'f', 4)
        .arg(computed, 0, 'f', 4);
}

namespace {

// Indexed by month number, so slot 0 stays unused; a new pair is all zeros.
struct MonthPair {
    double debit[13] = {};
    double credit[13] = {};
};

} // namespace

std::vector<LedgerDifference> CheckLedgerTotals(const std::shared_ptr<Database>& db)
{
    using namespace ledger;
    // With two amount decimals this is 0.005: rounding noise from summing doubles passes, a
    // difference of 0.01 does not.
    const double tolerance = 0.5 * std::pow(10.0, -AmountDecimals);
    // Recomputed: per account and department, per month, from the lines of
    // accounts in the chart.
    QHash<QString, MonthPair> byDept;      // account + '\x1f' + department
    QHash<QString, MonthPair> byAccount;
    // Without any voucher lines both dates are invalid, the loop is skipped and the stored totals
    // are compared with zero.
    const ResultSet span = Query(db, acjrm::kTable)
                               .min(acjrm::kJrnDa, QStringLiteral("LO"))
                               .max(acjrm::kJrnDa, QStringLiteral("HI"))
                               .exec();
    const QDate lo = span.value(0, QStringLiteral("LO")).toDate();
    const QDate hi = span.value(0, QStringLiteral("HI")).toDate();
    if (lo.isValid() && hi.isValid()) {
        // Starting on the first of the month keeps addMonths from clipping days; lines from 15
        // January to 10 March give three rounds. The sums are kept by month number alone, as
        // posting does, whatever the year.
        for (QDate m(lo.year(), lo.month(), 1); m <= hi; m = m.addMonths(1)) {
            const QDate end(m.year(), m.month(), m.daysInMonth());
            const ResultSet rs = Query(db, acjrm::kTable)
                                     .select({QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.DEP_NO")})
                                     .sum(DebitExpr(), QStringLiteral("D"))
                                     .sum(CreditExpr(), QStringLiteral("C"))
                                     .join(acsbj::kTable, acjrm::kSbjNo, acsbj::kSbjNo)
                                     .where(Cond::between(QStringLiteral("ACJRM.JRN_DA"), m, end))
                                     .groupBy({QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.DEP_NO")})
                                     .exec();
            for (int i = 0; i < rs.size(); ++i) {
                const QString acc = rs.text(i, acjrm::kSbjNo);
                // The separator keeps account "10" with department "1" apart from account "101"
                // without one, and lets the key be split again below.
                const QString key = acc + QChar(0x1f) + rs.text(i, acjrm::kDepNo);
                const double d = rs.number(i, QStringLiteral("D"));
                const double c = rs.number(i, QStringLiteral("C"));
                byDept[key].debit[m.month()] += d;
                byDept[key].credit[m.month()] += c;
                // An account comes back once per department, so its months must be added up, not
                // assigned.
                byAccount[acc].debit[m.month()] += d;
                byAccount[acc].credit[m.month()] += c;
            }
        }
    }

    std::vector<LedgerDifference> out;
    // A total or line that is no finite number is never right.
    auto differs = [tolerance](double stored, double computed) {
        // Comparisons with NaN are false, so the tolerance test alone would let a NaN through.
        return !std::isfinite(stored) || !std::isfinite(computed) || std::abs(stored - computed) >= tolerance;
    };
    auto compare = [&](const QString& table, const QString& acc, const QString& dep, const MonthPair& stored,
                       const MonthPair& computed) {
        // One row can yield up to 24 differences, the debit before the credit of each month.
        for (int m = 1; m <= 12; ++m) {
            if (differs(stored.debit[m], computed.debit[m]))
                out.push_back({table, acc, dep, m, true, stored.debit[m], computed.debit[m]});
            if (differs(stored.credit[m], computed.credit[m]))
                out.push_back({table, acc, dep, m, false, stored.credit[m], computed.credit[m]});
        }
    };
    auto readMonths = [](const ResultSet& rs, int i, const FieldFamily& debit, const FieldFamily& credit) {
        MonthPair p;
        for (int m = 1; m <= 12; ++m) {
            p.debit[m] = rs.number(i, debit[m]);
            p.credit[m] = rs.number(i, credit[m]);
        }
        return p;
    };

    {
        const ResultSet rs = Query(db, acsbj::kTable).orderBy(acsbj::kSbjNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString acc = rs.text(i, acsbj::kSbjNo);
            compare(acsbj::kTable, acc, QString(),
                    readMonths(rs, i, acsbj::kNdAmt, acsbj::kNcAmt), byAccount.value(acc));
        }
    }
    {
        QHash<QString, bool> seen;
        const ResultSet rs = Query(db, acbgm::kTable)
                                 .orderBy(acbgm::kSbjNo)
                                 .orderBy(acbgm::kDepNo)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString acc = rs.text(i, acbgm::kSbjNo);
            const QString dep = rs.text(i, acbgm::kDepNo);
            const QString key = acc + QChar(0x1f) + dep;
            // Remembers the rows ACBGM does have, so that the last loop reports only keys without
            // a row, against stored zeros.
            seen.insert(key, true);
            compare(acbgm::kTable, acc, dep,
                    readMonths(rs, i, acbgm::kTruD, acbgm::kTruC), byDept.value(key));
        }
        // Lines whose department row is missing altogether.
        for (auto it = byDept.cbegin(); it != byDept.cend(); ++it)
            if (!seen.contains(it.key()))
                compare(acbgm::kTable, it.key().section(QChar(0x1f), 0, 0), it.key().section(QChar(0x1f), 1),
                        MonthPair(), it.value());
    }
    // ACSBJ differences come first by account, then the ACBGM rows by account and department; the
    // missing rows follow in hash order, which is not fixed.
    return out;
}

} // namespace qw
