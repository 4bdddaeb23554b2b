/*
 * Turns voucher entry's calls for notes, taxes and fixed assets into LineRecordRequest values and
 * runs them through RunLineRecord. Two local helpers fill the common fields: ensure only builds an
 * Ensure request, so a caller can still add to it, while edit builds an Edit request, runs it and
 * reduces the result to a LinkedRecordEdit. The copy into the second book goes another way,
 * through a function held in one process-wide slot that SetSecondBookCopy has to fill before
 * TransferVoucherToBBook can copy anything.
 */
#include "vouchers/VoucherSubledgers.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// Builds the request without running it, because the tax and asset calls still have to set a mode
// or a department. The record number stays at its default; only edit fills it.
LineRecordRequest ensure(LineRecordKind kind, const QString& voucherNo, const QString& account,
                         const QString& description, const QString& previous, const QDate& date, double amount)
{
    LineRecordRequest r;
    r.kind = kind;
    r.op = LineRecordOp::Ensure;
    r.voucherNo = voucherNo;
    r.account = account;
    r.description = description;
    r.previous = previous;
    r.voucherDate = date;
    r.amount = amount;
    return r;
}

LinkedRecordEdit edit(LineRecordKind kind, const QString& voucherNo, const QString& account, const QString& number,
                      const QDate& date)
{
    LineRecordRequest r;
    r.kind = kind;
    r.op = LineRecordOp::Edit;
    r.voucherNo = voucherNo;
    r.account = account;
    r.number = number;
    r.voucherDate = date;
    const LineRecordResult res = RunLineRecord(r);
    LinkedRecordEdit out;
    // The result is taken over only after a save. Otherwise the description stays empty and the
    // amount 0, which is how LinkedRecordEdit::saved() tells the caller to leave the line alone.
    if (res.saved) {
        out.description = res.description;
        out.amount = res.amount;
    }
    return out;
}

SecondBookCopy& secondBook()
{
    // A static inside the function is constructed on first use, so the copy can also be plugged in
    // during another file's static initialisation, whatever the order.
    static SecondBookCopy copy;
    return copy;
}

} // namespace

QString EnsureNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount)
{
    return RunLineRecord(ensure(LineRecordKind::NoteReceivable, voucherNo, account, description, previousDescription,
                                voucherDate, amount))
        .description;
}

QString EnsureNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount)
{
    return RunLineRecord(ensure(LineRecordKind::NotePayable, voucherNo, account, description, previousDescription,
                                voucherDate, amount))
        .description;
}

LinkedRecordEdit EditNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate)
{
    return edit(LineRecordKind::NoteReceivable, voucherNo, account, noteNo, voucherDate);
}

LinkedRecordEdit EditNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate)
{
    return edit(LineRecordKind::NotePayable, voucherNo, account, noteNo, voucherDate);
}

QString EnsureTaxOutForVoucherLine(const QString& voucherNo, const QString& description, int mode,
                                   const QDate& voucherDate, double amount)
{
    // Output tax has no account or previous description to hand over, so both go as empty strings.
    LineRecordRequest r =
        ensure(LineRecordKind::OutputTax, voucherNo, QString(), description, QString(), voucherDate, amount);
    r.mode = mode;
    return RunLineRecord(r).description;
}

QString EnsureTaxInForVoucherLine(const QString& voucherNo, const QString& description,
                                  const QString& previousDescription, int mode, const QDate& voucherDate,
                                  double amount)
{
    LineRecordRequest r =
        ensure(LineRecordKind::InputTax, voucherNo, QString(), description, previousDescription, voucherDate, amount);
    // The mode is not among the parameters of ensure and has to be set before the run.
    r.mode = mode;
    return RunLineRecord(r).description;
}

LinkedRecordEdit EditTaxOutForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                          const QDate& voucherDate)
{
    return edit(LineRecordKind::OutputTax, voucherNo, account, key, voucherDate);
}

LinkedRecordEdit EditTaxInForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                         const QDate& voucherDate)
{
    return edit(LineRecordKind::InputTax, voucherNo, account, key, voucherDate);
}

QString EnsureFixedAssetForVoucherLine(const QString& description, const QString& department, const QString& account,
                                       const QString& previousDescription, double amount)
{
    // This call knows neither voucher number nor date: the request carries an empty string and a
    // null QDate.
    LineRecordRequest r =
        ensure(LineRecordKind::FixedAsset, QString(), account, description, previousDescription, QDate(), amount);
    r.department = department;
    return RunLineRecord(r).description;
}

LinkedRecordEdit EditFixedAssetForVoucherLine(const QString& voucherNo, const QString& account,
                                              const QString& assetNo, const QDate& voucherDate)
{
    return edit(LineRecordKind::FixedAsset, voucherNo, account, assetNo, voucherDate);
}

// Replaces whatever was plugged in before; an empty function unplugs the copy again.
void SetSecondBookCopy(SecondBookCopy copy) { secondBook() = std::move(copy); }

void TransferVoucherToBBook(Table& headers, Table& lines)
{
    // An empty std::function tests false, and calling it would throw std::bad_function_call, so
    // the message is shown instead.
    if (secondBook()) {
        secondBook()(headers, lines);
        return;
    }
    ShowMsg(NotAvailableText(QStringLiteral("转Ｂ帐")), 2);
}

} // namespace qw
