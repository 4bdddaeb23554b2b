#pragma once
// The calls of voucher entry into the other subsystems, by the names they
// go by: the records behind a note, tax, return or allowance, or asset line
// (treasury, business tax, fixed assets) and the copy of a voucher into the
// second book (period-end). The records go through the one register
// interface of LineRecords.h, which the owning subsystems plug into; the
// open items of a control account are BuildOpenItems of OpenBills.h.
#include "vouchers/LineRecords.h"

#include <QDate>
#include <QString>
#include <functional>

namespace qw {

class Table;

// What an editor of a line's record gives back: the record's key in the
// line's description layout and its amount; empty and 0 when nothing was saved.
struct LinkedRecordEdit {
    QString description;
    double amount = 0;
    bool saved() const { return !description.isEmpty(); }
};

// ---- notes receivable and payable (treasury)
// The note of a line, from the previous description (the description when
// there is none before); gives the note key the note window composed.
QString EnsureNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount);
QString EnsureNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount);
LinkedRecordEdit EditNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate);
LinkedRecordEdit EditNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate);

// ---- output and input tax (business tax); mode 1 allowance, 0 invoice
QString EnsureTaxOutForVoucherLine(const QString& voucherNo, const QString& description, int mode,
                                   const QDate& voucherDate, double amount);
QString EnsureTaxInForVoucherLine(const QString& voucherNo, const QString& description,
                                  const QString& previousDescription, int mode, const QDate& voucherDate,
                                  double amount);
// key: the invoice number in 10 characters followed by the format character.
LinkedRecordEdit EditTaxOutForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                          const QDate& voucherDate);
LinkedRecordEdit EditTaxInForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                         const QDate& voucherDate);

// ---- fixed assets
QString EnsureFixedAssetForVoucherLine(const QString& description, const QString& department, const QString& account,
                                       const QString& previousDescription, double amount);
LinkedRecordEdit EditFixedAssetForVoucherLine(const QString& voucherNo, const QString& account,
                                              const QString& assetNo, const QDate& voucherDate);

// ---- period-end: the copy of the voucher the header table stands on into
// the second book. Until the second-book copy is plugged in, the user is
// told that it is not part of this build.
using SecondBookCopy = std::function<void(Table& headers, Table& lines)>;
void SetSecondBookCopy(SecondBookCopy copy);
void TransferVoucherToBBook(Table& headers, Table& lines);

} // namespace qw
