/*
 * Edits voucher line descriptions as fixed-width parts and joins them again. DspNameEditor splits
 * a description into three texts, and the partner, stock and control-account editors build on it,
 * adding their captions, widths, pick tables and searches for open bills or items. Picked values
 * go through setText, which cuts them to the width of their part, so ComposeDescription can lay
 * them out in the same columns. Tax lines have a layout of their own, which TaxDspEditor parses
 * into separate fields and checks when composing.
 */
#include "vouchers/LineDspEditors.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/shell/UiPort.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/OpenBills.h"

namespace qw {

// ---------------------------------------------------------------- three parts

DspNameEditor::DspNameEditor(const QString& initial, const QStringList& captions, const QList<int>& widths)
    : m_initial(initial), m_captions(captions), m_widths(widths)
{
    // Missing widths are filled with 0 so that three parts can be addressed: {10, 8} becomes {10,
    // 8, 0}. This must come before the split, which uses the widths.
    while (m_widths.size() < 3)
        m_widths << 0;
    m_texts = SplitDsp(initial, m_widths);
}

// A part number out of range is ignored. Longer text is cut to the part's width, since an overlong
// part would not fit its columns.
void DspNameEditor::setText(int part, const QString& text)
{
    if (part < 0 || part >= m_texts.size())
        return;
    m_texts[part] = DbcsLeft(text, width(part));
}

void DspNameEditor::takeStandardDsp(const QString& picked)
{
    // The text goes to the part that last had the focus; a value outside the range is moved to the
    // nearest part, so -1 means the first.
    const int part = qBound(0, lastFocused, partCount() - 1);
    setText(part, TrimRight(picked));
}

QString DspNameEditor::ComposeDescription() const
{
    return ComposeDsp(m_texts, m_widths);
}

// ---------------------------------------------------------------- partner and stock lines

PartnerStockDspEditor::PartnerStockDspEditor(int mode, const QString& initial, const QString& account, double amount,
                                             bool purchase)
    : DspNameEditor(initial, captionsOf(mode), widthsOf(mode)),
      m_mode(mode),
      m_account(account.trimmed()),
      m_amount(amount),
      m_purchase(purchase)
{
}

// The mode comes in as an argument because the base class is constructed with the result, before
// m_mode is set.
QStringList PartnerStockDspEditor::captionsOf(int mode)
{
    switch (mode) {
    case Customer:
        return {QStringLiteral("客户简称"), QStringLiteral("出货单号"), QStringLiteral("兑现日或单据")};
    case Vendor:
        return {QStringLiteral("厂商简称"), QStringLiteral("进货单号"), QStringLiteral("兑现日或单据")};
    case Product:
        return {QStringLiteral("品号"), QStringLiteral("数量"), QStringLiteral("单价")};
    default:
        return {QStringLiteral("料号"), QStringLiteral("数量"), QStringLiteral("单价")};
    }
}

QList<int> PartnerStockDspEditor::widthsOf(int mode)
{
    if (mode == Customer || mode == Vendor)
        return {kPartnerWidth, kBillWidth, kBillRemarkWidth};
    return {kItemNoWidth, kQuantityWidth, kUnitPriceWidth};
}

QString PartnerStockDspEditor::billColumns()
{
    return QStringList{t_rp::kJrnNo, t_rp::kCshNo, t_rp::kJramt, t_rp::kDueDa}.join(QLatin1Char(';'));
}

QString PartnerStockDspEditor::pickTable() const
{
    // The mode is the position in this list, so its order must match the mode values; the same
    // holds for pickKeyField. A mode beyond the end gives an empty string.
    static const QStringList t = {ivcus::kTable, ivvdr::kTable, acprd::kTable, acmat::kTable};
    return t.value(m_mode);
}

QString PartnerStockDspEditor::pickIndex() const
{
    if (m_mode == Customer)
        return QStringLiteral("IVCUS2");
    if (m_mode == Vendor)
        return QStringLiteral("IVVDR2");
    // Products and materials name no index here; only the partner tables are picked by
    // abbreviation through a second index.
    return QString();
}

QString PartnerStockDspEditor::pickKeyField() const
{
    static const QStringList k = {ivcus::kCusAb, ivvdr::kVdrAb, acprd::kPrdNo, acmat::kMatNo};
    return k.value(m_mode);
}

QString PartnerStockDspEditor::pickButtonText() const
{
    if (m_mode == Customer)
        return QStringLiteral("客户");
    if (m_mode == Vendor)
        return QStringLiteral("厂商");
    return QString();
}

void PartnerStockDspEditor::itemPicked(Table& row)
{
    // A product or material as stored (a leading blank stays), a partner's
    // abbreviation trimmed.
    const QString key = row.field(pickKeyField()).asString();
    setText(0, isPartnerMode() ? key.trimmed() : TrimRight(key));
    // The number is already set at this point; the message warns but does not take it back.
    if (m_mode == Product && m_purchase && row.hasField(acprd::kIsAsm) && row.field(acprd::kIsAsm).asBoolean())
        ShowMsg(QStringLiteral("警告:组合品不可进货"), 2);
}

// Replaces the unit price with one worked out from the line's amount and the new quantity, so a
// price typed earlier is overwritten. Partner lines have no quantity and are left alone.
void PartnerStockDspEditor::quantityLeft()
{
    if (isPartnerMode())
        return;
    const double qty = StrToFloatDef(text(1).trimmed(), 0);
    setText(2, FormatUnitPriceText(UnitPriceOf(m_amount, qty)));
}

TablePtr PartnerStockDspEditor::openBills() const
{
    const QString partner = text(0).trimmed();
    // Bills are searched by the first four characters of the account: 12345678 is passed as 1234.
    // The flag tells customers from vendors.
    TablePtr bills = BuildOpenBillTable(m_account.left(4), partner, m_mode == Customer);
    // An empty result is closed here and reported, so callers must be ready for nullptr.
    if (bills->isEmpty()) {
        CloseTable(bills);
        ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(partner), 2);
        return nullptr;
    }
    return bills;
}

// Sets the bill number only; billsApplied also takes over the remark.
void PartnerStockDspEditor::billPicked(Table& bills)
{
    setText(1, bills.field(t_rp::kCshNo).asString().trimmed());
}

void PartnerStockDspEditor::billsApplied(Table& bills)
{
    if (!bills.hasRecord())
        return;
    setText(1, bills.field(t_rp::kCshNo).asString().trimmed());
    setText(2, TrimRight(bills.field(t_rp::kR16).asString()));
}

QString PartnerStockDspEditor::ComposeDescription() const
{
    if (isPartnerMode())
        return DspNameEditor::ComposeDescription();
    // The price is composed as it stands in the third part, not derived again from the amount;
    // text that is no number counts as 0.
    return ComposeStockDspText(text(0), text(1), StrToFloatDef(text(2).trimmed(), 0));
}

// ---------------------------------------------------------------- control accounts

ControlDspEditor::ControlDspEditor(const ControlAccountDef& account, const QString& initial)
    : DspNameEditor(initial, account.captions(), account.widths()), m_def(account)
{
}

// Maps the account's id2Flag to the list from which code 1 is picked. Flags other than 2, 3 and 4
// give an empty entry, which callers recognise by its blank caption or key field.
ControlCodePick ControlCode1Pick(int id2Flag)
{
    switch (id2Flag) {
    case 2:
        return {ivcus::kTable, QStringLiteral("IVCUS2"), ivcus::kCusAb, QStringLiteral("挑选客户")};
    case 3:
        return {ivvdr::kTable, QStringLiteral("IVVDR2"), ivvdr::kVdrAb, QStringLiteral("挑选厂商")};
    case 4:
        return {cpbemp::kTable, QStringLiteral("CPBEMP2"), cpbemp::kEmpName, QStringLiteral("挑选员工")};
    default:
        return {};
    }
}

QString ControlDspEditor::pickButtonText() const
{
    const QString caption = ControlCode1Pick(m_def.id2Flag).caption;
    return caption.isEmpty() ? QStringLiteral("标准摘要") : caption;
}

int ControlDspEditor::openItemKeyWidth() const
{
    // Flags below 2 match open items by the first code alone. From 2 on the key spans the partner
    // column and the second code: a width2 of 12 gives 12 plus kPartnerWidth.
    return m_def.id2Flag < 2 ? m_def.width1 : m_def.width2 + kPartnerWidth;
}

QString ControlDspEditor::itemColumns()
{
    return QStringList{openitemrows::kJrnNo, openitemrows::kDspName, openitemrows::kJramt}.join(QLatin1Char(';'));
}

TablePtr ControlDspEditor::openItems() const
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    TablePtr items = NewTable(openitemrows::kTable, TempDatabase());
    try {
        // The first code is fitted to exactly the partner width, the measure openItemKeyWidth also
        // counts with.
        BuildOpenItems(*items, m_def.account, openItemKeyWidth(), DbcsFit(text(0), kPartnerWidth),
                       m_def.tracksPartner(), true);
    } catch (...) {
        // The progress display is taken down on failure too, before the error goes on to the
        // caller.
        HideProgress();
        throw;
    }
    HideProgress();
    if (items->isEmpty()) {
        CloseTable(items);
        ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(FormatAccountNo(m_def.account)), 2);
        return nullptr;
    }
    return items;
}

QString ControlDspEditor::columnCaptions() const
{
    // The third caption gets what the first two leave of the description: widths 10 and 8 leave
    // kDspWidth - 18, and never less than 0.
    return ComposeDsp(m_def.captions(), {m_def.width1, m_def.width2, qMax(0, kDspWidth - m_def.width1 - m_def.width2)});
}

void ControlDspEditor::itemTaken(Table& items)
{
    if (!items.hasRecord())
        return;
    // Replaces all three parts with those of the item the table stands on; a part the split does
    // not give becomes blank.
    const QStringList parts = SplitDsp(items.field(acjrm::kDspName).asString(), account().widths());
    for (int i = 0; i < 3; ++i)
        setText(i, parts.value(i));
}

// ---------------------------------------------------------------- tax lines

TaxDspEditor::TaxDspEditor(const QString& dsp, const QString& mainAccount)
{
    const QString main = mainAccount.trimmed().left(4);
    // Decides whether customers or vendors are offered. Account 2264 counts as output tax whatever
    // role it has; otherwise the role of the four-character main account decides.
    m_output = main == QLatin1String("2264") || LineRoleOf(main) == RoleOutputTax;
    const TaxDsp t = ParseTaxDsp(dsp);
    invoiceNo = t.invoiceNo;
    // A blank format opens as 1 and a blank deduction as Y, so composing an untouched description
    // writes these defaults into it.
    format = t.format.isEmpty() ? QStringLiteral("1") : t.format;
    partner = t.partner;
    businessNo = t.businessNo;
    deduction = t.deduction.isEmpty() ? QStringLiteral("Y") : t.deduction;
    kind = TaxKindIndexOf(TaxKindCharsOf(dsp));
}

QString TaxDspEditor::partnerCaption() const
{
    return m_output ? QStringLiteral("客户简称") : QStringLiteral("厂商简称");
}

QString TaxDspEditor::pickTable() const
{
    return m_output ? ivcus::kTable : ivvdr::kTable;
}

QString TaxDspEditor::pickIndex() const
{
    return m_output ? QStringLiteral("IVCUS2") : QStringLiteral("IVVDR2");
}

QString TaxDspEditor::pickKeyField() const
{
    return m_output ? ivcus::kCusAb : ivvdr::kVdrAb;
}

QString TaxDspEditor::compose() const
{
    // A negative kind means no tax kind is chosen. It is refused before TaxKindChars is called
    // with it as an index.
    if (kind < 0)
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("税别")));
    TaxDsp t;
    t.invoiceNo = invoiceNo.trimmed();
    t.kind = TaxKindChars(kind);
    t.format = format.trimmed();
    t.partner = partner.trimmed();
    t.businessNo = businessNo.trimmed();
    t.deduction = deduction.trimmed();
    return ComposeTaxDsp(t);
}

} // namespace qw
