#pragma once
// The fixed-position layouts of a voucher line's control description
// DSP_NAME (40 columns of the double-byte encoding: ASCII one column, a
// Chinese character two). Reports, the open-item builders and the item
// ledgers read these positions back, so every writer composes through here.
//
//   receivable / payable   1-8 partner abbreviation, 9-17 bill number, 18-40 cash date or document
//   product / material     1-18 item number, 19-28 quantity (right), 29-40 unit price (right, magnitude)
//   control account        code 1, 2, 3 in the widths of ACC12 (together 40)
//   output / input tax     1-10 invoice (right), 11-12 tax kind, 13 format, 14-21 partner (right),
//                          22-29 business number (right), 30 deduction code
//   notes                  1-8 partner, 9-18 note number, then due date and slip
//   asset class            1-11 FIX_NO, 12-13 FIX_ENO
//
// Parts are read from their exact columns (a character cut by a part's edge
// belongs to neither) and composed so that no character is ever split.
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

constexpr int kDspWidth = 40;

// Roles 0-9 and 16: the line carries an item, quantity and unit price.
bool IsStockRole(int role);
// Roles 7, 8, 9 and 16: the item is a material (ACMAT), otherwise a product.
bool IsMaterialRole(int role);
// Roles 1, 2, 4 and 5: returns and allowances, which also have an allowance invoice.
bool IsAllowanceRole(int role);

// ---- generic parts

// The parts of a description at consecutive widths, each with its trailing
// blanks removed. A width of 0 gives an empty part.
QStringList SplitDsp(const QString& dsp, const QList<int>& widths);
// Each part left-aligned in its width (cut when longer), concatenated.
QString ComposeDsp(const QStringList& parts, const QList<int>& widths);
// A part right-aligned in its width (cut to the width first).
QString AlignRight(const QString& text, int width);

// ---- receivable and payable lines: 8, 9, 23

constexpr int kPartnerWidth = 8;
constexpr int kBillWidth = 9;
constexpr int kBillRemarkWidth = 23;

struct PartnerDsp {
    QString partner;   // CUS_AB or VDR_AB
    QString bill;      // shipment, purchase or bill number
    QString remark;    // cash date or document
};
PartnerDsp ParsePartnerDsp(const QString& dsp);
QString ComposePartnerDsp(const PartnerDsp& p);
inline QString ComposePartnerDsp(const QString& partner, const QString& bill, const QString& remark)
{
    return ComposePartnerDsp(PartnerDsp{partner, bill, remark});
}

// ---- product and material lines: 18, 10, 12

constexpr int kItemNoWidth = 18;
constexpr int kQuantityWidth = 10;
constexpr int kUnitPriceWidth = 12;

struct StockDsp {
    QString item;       // PRD_NO or MAT_NO as stored (trailing blanks cut)
    QString quantity;   // the quantity text as stored, trimmed
    QString unitPrice;  // the unit price text as stored, trimmed
};
StockDsp ParseStockDsp(const QString& dsp);
// The quantity with the quantity decimals, no thousands separators.
QString FormatQuantityText(double quantity);
// The magnitude of a unit price with the unit-price decimals, no separators.
QString FormatUnitPriceText(double price);
// |amount| / quantity rounded to the unit-price decimals; 0 for a quantity of 0.
double UnitPriceOf(double amount, double quantity);
// Item left-aligned in 18, quantity right-aligned in 10, unit price
// magnitude right-aligned in 12. EAppErr when a figure is wider than its
// columns (it would shift or lose digits).
QString ComposeStockDsp(const QString& item, double quantity, double unitPrice);
// The same from a quantity text as typed (any number text; blank is 0).
QString ComposeStockDspText(const QString& item, const QString& quantityText, double unitPrice);

// ---- tax lines

struct TaxDsp {
    QString invoiceNo;   // 1-10, right-aligned
    QString kind;        // 11-12: the first Chinese character of the kind name
    QString format;      // 13: one digit
    QString partner;     // 14-21, right-aligned
    QString businessNo;  // 22-29, right-aligned
    QString deduction;   // 30: Y, N, F or G
};
// Reads the parts (trimmed); an empty format or deduction code stays empty.
TaxDsp ParseTaxDsp(const QString& dsp);
// "%10s%2s%s%8s%8s%s": invoice, kind, format, partner, business number, deduction.
QString ComposeTaxDsp(const TaxDsp& t);
// The two columns a kind text (TaxKindNames) stores: the characters after its colon.
QString TaxKindChars(int kindIndex);
// The kind (0-4) whose text contains the stored characters, the last one when
// several do; -1 when none does or the characters are empty.
int TaxKindIndexOf(const QString& kindChars);
// The description characters 11-12 as they stand (blanks kept).
QString TaxKindCharsOf(const QString& dsp);
// The key of the tax registers: invoice number left-aligned in 10 and the format.
QString TaxRecordKey(const QString& invoiceNo, const QString& format);

// ---- notes and assets

// Columns 9-18, trailing blanks cut: the number as the note stores it.
QString NoteNumberOf(const QString& dsp);
// Columns 1-8, trimmed.
QString NotePartnerOf(const QString& dsp);
constexpr int kAssetNoWidth = 11;
struct AssetKey {
    QString fixNo;    // 1-11
    QString fixEno;   // 12-13, "00" when blank
};
AssetKey ParseAssetKey(const QString& dsp);

} // namespace qw
