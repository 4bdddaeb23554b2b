#pragma once
// The status marks of a voucher header (printed, book kind, approved) and
// the batch approval of a date range. Every write takes the voucher's record
// lock first, so a voucher being edited elsewhere is never changed under it;
// the single switches write over the voucher as their dialog showed it
// (frame/data/ShownWrites.h).
#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

class Table;

// The approval right: item 6 of right code "001" (the status switch's item).
// Without it "错误: 权限不足" has been shown.
bool MayApproveVouchers();

// What the status dialogs showed of a voucher: their writes compare with it.
struct ShownVoucherStatus {
    bool printed = false;
    QString book;   // ADJUST as shown
};

// PRN_OK := printed; ADJUST := book when it is "O" or "X", kept otherwise.
// Nothing is written when that is what the dialog showed. Otherwise written
// only while the voucher is still as shown, else refused (ERecordGone when
// it was deleted, EEditConflict when a mark was changed meanwhile), and
// only under its record lock, waited for in turn (EAppErr
// "同时修改中..., 请稍后再试!" when it stays held). False when the user
// lacks the status right (the same item as approval).
bool SetVoucherStatus(const QString& jrnNo, const ShownVoucherStatus& shown, bool printed, const QString& book);
// CLSFLD := approved over the approval `shown`, as above under the approval right.
bool SetVoucherApproval(const QString& jrnNo, bool shown, bool approved);
// The voucher's stored CLSFLD (false when it is gone).
bool VoucherApproved(const QString& jrnNo);

// The start prefix of a day's voucher numbers: year code, month, day.
QString VoucherDayPrefix(const QDate& date);

// The work table `_CHGJRN` (TempDB) with the unapproved vouchers from the
// start date's number prefix up to the last one dated on or before `to`, in
// number order; `work` is left open on its first row. Gives the row count.
// Its columns are the headers' JRN_NO, JRN_DA, REMARK and USERNAME.
inline const QString BatchApprovalWorkTable = QStringLiteral("_CHGJRN");
int FillBatchApproval(Table& work, const QDate& from, const QDate& to);

// Approves the vouchers in the order given, each tried once: a voucher held
// by another edit ends the batch with EAppErr, those approved so far staying
// approved. Vouchers no longer present are skipped. Gives how many were approved.
int ApproveVouchers(const QStringList& numbers);

} // namespace qw
