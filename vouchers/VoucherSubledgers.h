#pragma once
// What voucher entry asks of the other subsystems: the records behind a line
// of a note, tax, return or allowance, or asset account (treasury, business
// tax, fixed assets), the open items of a control account and the copy of a
// voucher into the second book (period-end).
//
// The voucher windows call only the free functions below; they go to the
// installed implementation. The default keeps the line's description as it
// was typed and tells the user that the register is not part of this build;
// the subsystems that own the registers install their own implementation:
//
//   class TreasuryLinks : public VoucherSubledgers { ... };
//   SetVoucherSubledgers(&links);
#include <QDate>
#include <QString>

namespace qw {

class Table;

// What an editor of a line's record gives back: the record's key in the
// line's description layout, and its amount; empty and 0 when nothing was saved.
struct LinkedRecordEdit {
    QString description;
    double amount = 0;
    bool saved() const { return !description.isEmpty(); }
};

class VoucherSubledgers {
public:
    virtual ~VoucherSubledgers() = default;

    // ---- notes receivable and payable (treasury)
    // The note of a line: number from characters 9-18 of the previous
    // description (of the description when there is none before), partner
    // abbreviation from 1-8; gives the note key the note window composed.
    virtual QString EnsureNoteRecForVoucherLine(const QString& voucherNo, const QString& account,
                                                const QString& description, const QString& previousDescription,
                                                const QDate& voucherDate, double amount);
    virtual QString EnsureNotePayForVoucherLine(const QString& voucherNo, const QString& account,
                                                const QString& description, const QString& previousDescription,
                                                const QDate& voucherDate, double amount);
    virtual LinkedRecordEdit EditNoteRecForVoucherLine(const QString& voucherNo, const QString& account,
                                                       const QString& noteNo, const QDate& voucherDate);
    virtual LinkedRecordEdit EditNotePayForVoucherLine(const QString& voucherNo, const QString& account,
                                                       const QString& noteNo, const QDate& voucherDate);

    // ---- output and input tax (business tax); mode 1 allowance, 0 invoice
    virtual QString EnsureTaxOutForVoucherLine(const QString& voucherNo, const QString& description, int mode,
                                               const QDate& voucherDate, double amount);
    virtual QString EnsureTaxInForVoucherLine(const QString& voucherNo, const QString& description,
                                              const QString& previousDescription, int mode,
                                              const QDate& voucherDate, double amount);
    // key: invoice number in 10 characters followed by the format character.
    virtual LinkedRecordEdit EditTaxOutForVoucherLine(const QString& voucherNo, const QString& account,
                                                      const QString& key, bool flag, const QDate& voucherDate);
    virtual LinkedRecordEdit EditTaxInForVoucherLine(const QString& voucherNo, const QString& account,
                                                     const QString& key, bool flag, const QDate& voucherDate);

    // ---- fixed assets
    virtual QString EnsureFixedAssetForVoucherLine(const QString& description, const QString& department,
                                                   const QString& account, const QString& previousDescription,
                                                   double amount);
    virtual LinkedRecordEdit EditFixedAssetForVoucherLine(const QString& voucherNo, const QString& account,
                                                          const QString& assetNo, const QDate& voucherDate);

    // ---- period-end
    // The open items of a control account in the work table "_T_C12" of the
    // private work database: its opening items (LYC12) and voucher lines,
    // keyed by the first keyWidth columns of the description; with byPartner
    // and a partner key other than "_ALL_AB_" only that partner's (first 8
    // columns). Items whose lines net to 0 at the amount decimals are deleted
    // (deleteSettled) or marked in DEL_FLAG. Lines after the cut-off date are
    // left out (an invalid date: none). The table is left open on its first row.
    virtual void BuildOpenItems(Table& workTable, const QString& account, int keyWidth, const QString& partnerKey,
                                bool byPartner, bool deleteSettled, const QDate& cutOff = QDate());
    // Copies the voucher the header table stands on into the second book.
    virtual void TransferVoucherToBBook(Table& headers, Table& lines);

protected:
    // Tells the user that a register is not in this build.
    static void NotInThisBuild(const QString& what);
};

// The installed implementation (the default one when none is installed). The
// caller keeps ownership; nullptr puts the default back.
VoucherSubledgers& Subledgers();
void SetVoucherSubledgers(VoucherSubledgers* links);

// The calls of the voucher windows, by their names.
QString EnsureNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount);
QString EnsureNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& description,
                                    const QString& previousDescription, const QDate& voucherDate, double amount);
LinkedRecordEdit EditNoteRecForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate);
LinkedRecordEdit EditNotePayForVoucherLine(const QString& voucherNo, const QString& account, const QString& noteNo,
                                           const QDate& voucherDate);
QString EnsureTaxOutForVoucherLine(const QString& voucherNo, const QString& description, int mode,
                                   const QDate& voucherDate, double amount);
QString EnsureTaxInForVoucherLine(const QString& voucherNo, const QString& description,
                                  const QString& previousDescription, int mode, const QDate& voucherDate,
                                  double amount);
LinkedRecordEdit EditTaxOutForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                          bool flag, const QDate& voucherDate);
LinkedRecordEdit EditTaxInForVoucherLine(const QString& voucherNo, const QString& account, const QString& key,
                                         bool flag, const QDate& voucherDate);
QString EnsureFixedAssetForVoucherLine(const QString& description, const QString& department, const QString& account,
                                       const QString& previousDescription, double amount);
LinkedRecordEdit EditFixedAssetForVoucherLine(const QString& voucherNo, const QString& account,
                                              const QString& assetNo, const QDate& voucherDate);
void BuildOpenItems(Table& workTable, const QString& account, int keyWidth, const QString& partnerKey,
                    bool byPartner, bool deleteSettled, const QDate& cutOff = QDate());
void TransferVoucherToBBook(Table& headers, Table& lines);

} // namespace qw
