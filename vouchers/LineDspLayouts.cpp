/*
 * Cuts the fixed-column description of a voucher line into its parts and puts it together again,
 * for partner, stock, tax, note and asset lines. Positions count from column 1 in double-byte
 * widths, so cutting and padding go through the Dbcs helpers, not QString indexes. No state is
 * kept between calls: a reader and its writer agree just by using the same widths, so a layout
 * must change on both sides at once.
 */
#include "vouchers/LineDspLayouts.h"

#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"

namespace qw {

namespace {

// Columns from..from+width-1 of the description, trimmed at both ends.
QString partAt(const QString& dsp, int from, int width)
{
    // Leading blanks go too, which suits right-aligned parts but would damage an item or note
    // number that begins with a blank.
    return DbcsMid(dsp, from, width).trimmed();
}

QString fitNumber(const QString& text, int width, const QString& what)
{
    // A figure too wide is refused, not cut: a shortened number would read back as a different
    // one. Eleven characters for the 10 quantity columns raise the error.
    if (DbcsWidth(text) > width)
        throw EAppErr(QStringLiteral("%1 %2 超过 %3 位, 无法写入摘要").arg(what, text).arg(width));
    return DbcsPadLeft(text, width);
}

} // namespace

bool IsStockRole(int role)
{
    // The range test depends on the order of the role values: a role inserted between the two ends
    // becomes a stock role.
    return (role >= RolePurchases && role <= RoleMaterialAllowances) || role == RoleRawMaterials;
}

bool IsMaterialRole(int role)
{
    return (role >= RoleMaterialPurchases && role <= RoleMaterialAllowances) || role == RoleRawMaterials;
}

bool IsAllowanceRole(int role)
{
    return role == RolePurchaseReturns || role == RolePurchaseAllowances || role == RoleSalesReturns
        || role == RoleSalesAllowances;
}

QStringList SplitDsp(const QString& dsp, const QList<int>& widths)
{
    QStringList parts;
    int from = 1;
    for (int w : widths) {
        parts << (w > 0 ? TrimRight(DbcsMid(dsp, from, w)) : QString());
        // The next part starts right after this one: widths 8, 9, 23 read from columns 1, 9 and
        // 18, and a width of 0 moves nothing.
        from += qMax(0, w);
    }
    return parts;
}

QString ComposeDsp(const QStringList& parts, const QList<int>& widths)
{
    QString out;
    // A missing part still fills its width with blanks, so the parts behind it keep their columns.
    for (int i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            out += DbcsFit(parts.value(i), widths[i]);
    return out;
}

QString AlignRight(const QString& text, int width)
{
    return DbcsPadLeft(DbcsLeft(text, width), width);
}

// ---------------------------------------------------------------- partners

PartnerDsp ParsePartnerDsp(const QString& dsp)
{
    const QStringList p = SplitDsp(dsp, {kPartnerWidth, kBillWidth, kBillRemarkWidth});
    return {p[0].trimmed(), p[1].trimmed(), p[2].trimmed()};
}

QString ComposePartnerDsp(const PartnerDsp& p)
{
    return ComposeDsp({p.partner, p.bill, p.remark}, {kPartnerWidth, kBillWidth, kBillRemarkWidth});
}

// ---------------------------------------------------------------- stock lines

StockDsp ParseStockDsp(const QString& dsp)
{
    // The item number as its record stores it: a leading blank stays.
    return {TrimRight(DbcsMid(dsp, 1, kItemNoWidth)), partAt(dsp, 19, kQuantityWidth), partAt(dsp, 29, kUnitPriceWidth)};
}

QString FormatQuantityText(double quantity)
{
    return FormatAmount(QuantityDecimals, false, false, RoundAmount(QuantityDecimals, quantity));
}

QString FormatUnitPriceText(double price)
{
    return FormatAmount(PriceDecimals, false, false, RoundAmount(PriceDecimals, qAbs(price)));
}

double UnitPriceOf(double amount, double quantity)
{
    if (quantity == 0)
        return 0;
    // The amount loses its sign but the quantity keeps its own: -500 over 4 gives 125, 500 over -4
    // gives -125.
    return RoundAmount(PriceDecimals, qAbs(amount) / quantity);
}

QString ComposeStockDsp(const QString& item, double quantity, double unitPrice)
{
    return DbcsFit(item, kItemNoWidth) + fitNumber(FormatQuantityText(quantity), kQuantityWidth, QStringLiteral("数量"))
        + fitNumber(FormatUnitPriceText(unitPrice), kUnitPriceWidth, QStringLiteral("单价"));
}

QString ComposeStockDspText(const QString& item, const QString& quantityText, double unitPrice)
{
    return ComposeStockDsp(item, StrToFloatDef(quantityText.trimmed(), 0), unitPrice);
}

// ---------------------------------------------------------------- tax lines

TaxDsp ParseTaxDsp(const QString& dsp)
{
    TaxDsp t;
    t.invoiceNo = partAt(dsp, 1, 10);
    t.kind = partAt(dsp, 11, 2);
    t.format = partAt(dsp, 13, 1);
    t.partner = partAt(dsp, 14, 8);
    t.businessNo = partAt(dsp, 22, 8);
    t.deduction = partAt(dsp, 30, 1);
    return t;
}

QString ComposeTaxDsp(const TaxDsp& t)
{
    // An overlong part loses its right end here instead of raising an error as stock figures do.
    return AlignRight(t.invoiceNo, 10) + AlignRight(t.kind, 2) + DbcsFit(t.format, 1) + AlignRight(t.partner, 8)
        + AlignRight(t.businessNo, 8) + DbcsFit(t.deduction, 1);
}

QString TaxKindChars(int kindIndex)
{
    const QString text = TaxKindNames.value(kindIndex);
    const int colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : DbcsLeft(text.mid(colon + 1), 2);
}

int TaxKindIndexOf(const QString& kindChars)
{
    // Every string contains the empty one, so without this test a blank kind would match the last
    // entry.
    if (kindChars.isEmpty())
        return -1;
    int found = -1;
    for (int i = 0; i < TaxKindNames.size(); ++i)
        if (TaxKindNames[i].contains(kindChars))
            found = i;
    return found;
}

QString TaxKindCharsOf(const QString& dsp)
{
    return DbcsMid(dsp, 11, 2);
}

QString TaxRecordKey(const QString& invoiceNo, const QString& format)
{
    // The description holds the invoice right-aligned, the key left-aligned, hence the trim before
    // padding.
    return DbcsFit(invoiceNo.trimmed(), 10) + DbcsLeft(format.trimmed(), 1);
}

// ---------------------------------------------------------------- notes and assets

QString NoteNumberOf(const QString& dsp)
{
    // A leading blank is part of a note's number.
    return TrimRight(DbcsMid(dsp, 9, 10));
}

QString NotePartnerOf(const QString& dsp)
{
    return partAt(dsp, 1, 8);
}

AssetKey ParseAssetKey(const QString& dsp)
{
    AssetKey k{partAt(dsp, 1, kAssetNoWidth), partAt(dsp, 12, 2)};
    if (k.fixEno.isEmpty())
        k.fixEno = QStringLiteral("00");
    return k;
}

} // namespace qw
