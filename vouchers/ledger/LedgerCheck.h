#pragma once
// The ledger rebuild check: every monthly total 01 to 12 of ACSBJ and ACBGM
// recomputed from the voucher lines and compared with the stored one.
#include <QString>
#include <memory>
#include <vector>

namespace qw {

class Database;

struct LedgerDifference {
    QString table;        // "ACSBJ" or "ACBGM"
    QString account;
    QString department;   // ACBGM rows only
    int month = 0;        // 1 to 12
    bool debit = true;    // the debit or the credit column
    double stored = 0;
    double computed = 0;
    QString describe() const;
};

// The totals of the year database that differ from their recomputation by
// half a unit of the amount decimals or more, or that are no finite number
// (stored or recomputed). Lines whose account is not in
// ACSBJ are never posted and are left out. Empty when the books agree.
std::vector<LedgerDifference> CheckLedgerTotals(const std::shared_ptr<Database>& yearDb);

} // namespace qw
