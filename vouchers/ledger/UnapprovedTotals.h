#pragma once
// The month totals of the lines of unapproved vouchers, per account and
// department (ACJRU: "UN_D%.2d" debit, "UN_C%.2d" credit, months 01 to 12),
// kept like the posted totals (the same sides and signs, see
// LedgerPosting.h). The books of approved vouchers only are the posted
// totals less these. Every writer that changes a line of an unapproved
// voucher, or a voucher's approval, keeps them in the same transaction.
#include "vouchers/ledger/LedgerPosting.h"

#include <QHash>
#include <QString>
#include <array>
#include <memory>

namespace qw {

class Database;

extern const QString kUnapprovedTotals;   // "ACJRU"
QString UnapprovedDebitColumn(int month);   // "UN_D%.2d"
QString UnapprovedCreditColumn(int month);  // "UN_C%.2d"

// Whether a voucher header's CLSFLD value leaves it unapproved (false or empty).
inline bool IsUnapproved(const QVariant& clsfld) { return !clsfld.toBool(); }

// Posts lines of unapproved vouchers into ACJRU of one year database, each
// month's update compiled once; the row is made when missing. Inside the
// caller's transaction.
class UnapprovedPoster {
public:
    explicit UnapprovedPoster(std::shared_ptr<Database> db);
    ~UnapprovedPoster();
    UnapprovedPoster(const UnapprovedPoster&) = delete;
    UnapprovedPoster& operator=(const UnapprovedPoster&) = delete;

    // Adds (add) or takes out one line. Nothing for a year file without the
    // table (opened read-only before an upgrade) or a line without a date.
    void post(const LedgerLine& line, bool add);
    // The same for every stored line of voucher `number` (the caller knows
    // it is unapproved); lines whose amount is no finite number are skipped,
    // as the posting skips them.
    void postVoucher(const QString& number, bool add);

    struct Columns;

private:
    std::shared_ptr<Database> m_db;
    std::unique_ptr<Columns> m_columns;
};

// Whether stored voucher `number` is unapproved (false when there is none).
bool VoucherIsUnapproved(const std::shared_ptr<Database>& db, const QString& number);

// ACJRU made again from the lines of the unapproved vouchers, in one
// transaction; the table's awaiting mark (an upgrade added it) goes.
void RebuildUnapprovedTotals(const std::shared_ptr<Database>& db);

// Per account (SBJ_NO) the unapproved debit and credit of months 1 to 12
// (index 0 unused), summed over departments. Rebuilds the table first when
// an upgrade added it. False when the year file has no such table (opened
// read-only before an upgrade): the caller reads the lines instead.
struct UnapprovedMonths {
    std::array<double, 13> debit{};
    std::array<double, 13> credit{};
};
bool UnapprovedMonthTotals(const std::shared_ptr<Database>& db, QHash<QString, UnapprovedMonths>& out);

} // namespace qw
