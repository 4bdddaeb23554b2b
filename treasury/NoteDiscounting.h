#pragma once
// 票据贴现: batches of receivable notes handed to a bank (ACCK1), their notes
// (ACCK2) and repayments (ACCK3). The transfer writes the voucher of the
// application (kind 4), of the bank's loan (kind 5) and of every repayment
// (kind 6) that has none, each together with its write-back.
#include "treasury/NoteVouchers.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <vector>

namespace qw {

struct DiscountBatch {
    QVariantMap batch;                    // the ACCK1 row
    std::vector<QVariantMap> notes;       // its ACCK2 rows in key order
    std::vector<QVariantMap> repayments;  // its ACCK3 rows in key order
    static DiscountBatch read(const QString& number);
    bool isEmpty() const { return batch.isEmpty(); }
};

// The batch text, and the loan text of the latest due date of the notes.
QString DiscountBatchText(const QString& batchNo);
QString DiscountLoanText(const DiscountBatch& b);

// The lines of a discount voucher of kind 4, 5 or 6 (6: for `repayment`).
// A note of the batch missing from the notes receivable stops with an error.
std::vector<NoteVoucherLine> DiscountVoucherLines(const DiscountBatch& b, int kind, const NoteRoleAccounts& roles,
                                                  const QVariantMap& repayment = {});

// 传输: asks, writes what is missing, tells the count; -1 when declined.
int TransferDiscountToVouchers(const QString& batchNo);

// A batch is named by its number exactly as stored (a leading blank is part
// of it); a new number typed is taken as the batch window stores it,
// trailing blanks cut.
// The number is free for a batch (the batch `current` may keep its own).
bool IsDiscountBatchNumberFree(const QString& number, const QString& current);
// The batch as a write from a window names it ("贴现作业 B001").
StoredRecord StoredDiscountBatch(const QString& number);
// Renames a batch with its notes and repayments, in one transaction, decided
// in it: ERecordGone when another workstation deleted or renamed the batch
// meanwhile.
void ChangeDiscountBatchNumber(const QString& oldNumber, const QString& newNumber);

} // namespace qw
