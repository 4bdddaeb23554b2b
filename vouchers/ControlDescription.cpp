/*
 * Finds the role of a voucher line's account and produces the line's description from it, through
 * a dialog or a business register. BuildControlDsp is the centre: it picks the route by role and
 * by the sign of the amount, and passes the caller's offset callback to the dialogs that can
 * settle open items. ApplyOffsetChoice turns the rows chosen there into callback calls, and
 * AddControlLine turns each call into a filled or appended line. The dialogs are optional hooks;
 * without one the text comes back unchanged.
 */
#include "vouchers/ControlDescription.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/LineRecords.h"

namespace qw {

namespace {

bool isAssetClassAccount(const QString& account)
{
    for (const QString& a : AssetClassAccounts())
        if (a.compare(account, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Leaves control accounts out, so RoleOrdinary from here can still mean a control account.
// LineRoleOf and BuildControlDsp each make that last test in their own way.
int roleWithoutControl(const QString& account)
{
    // The parameter accounts have to be loaded before either lookup below.
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    if (isAssetClassAccount(account))
        return RoleAsset;
    return ParamAccountKind(account, false);
}

// Blank, null or non-numeric values count as 0 instead of failing, and surrounding blanks are
// ignored.
int intOf(const QVariant& v)
{
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Runs a register for the line; the description as it comes back.
QString ensureRecord(LineRecordKind kind, Table& line, Table& header, const QString& description,
                     const QString& previous, int mode, double amount, QObject* window)
{
    // The account and department come from the line, the voucher number and date from the header.
    // The amount is passed separately because it may be a tax worked out from the line and not the
    // line's own figure.
    LineRecordRequest r;
    r.kind = kind;
    r.op = LineRecordOp::Ensure;
    r.voucherNo = header.field(acjrn::kJrnNo).asString().trimmed();
    r.voucherDate = header.field(acjrn::kJrnDa).asDate();
    r.account = line.field(acjrm::kSbjNo).asString().trimmed();
    r.department = line.field(acjrm::kDepNo).asString().trimmed();
    r.description = description;
    r.previous = previous;
    r.mode = mode;
    r.amount = amount;
    r.window = window;
    return RunLineRecord(r).description;
}

} // namespace

int LineRoleOf(const QString& accountIn)
{
    const QString account = accountIn.trimmed();
    const int role = roleWithoutControl(account);
    if (role != RoleOrdinary)
        return role;
    return IsControlAccount(account) ? RoleControl : RoleOrdinary;
}

ControlAccountDef LoadControlAccount(const QString& accountIn)
{
    ControlAccountDef d;
    d.account = accountIn.trimmed();
    const ResultSet rs = Query(DataDatabase().get(), acc12::kTable)
                             .select({acc12::kId1No, acc12::kId2No, acc12::kId3No, acc12::kId1Name, acc12::kId2Name,
                                      acc12::kId3Name, acc12::kId2Flag, acc12::kSbjType})
                             .where(Cond::eq(acc12::kSbjNo, d.account))
                             .exec();
    // Without a row only the account is filled in and found stays false, which callers test before
    // using the widths and captions.
    if (rs.isEmpty())
        return d;
    d.found = true;
    d.width1 = intOf(rs.value(0, acc12::kId1No));
    d.width2 = intOf(rs.value(0, acc12::kId2No));
    d.width3 = intOf(rs.value(0, acc12::kId3No));
    d.caption1 = rs.text(0, acc12::kId1Name).trimmed();
    d.caption2 = rs.text(0, acc12::kId2Name).trimmed();
    d.caption3 = rs.text(0, acc12::kId3Name).trimmed();
    d.id2Flag = intOf(rs.value(0, acc12::kId2Flag));
    d.sbjType = intOf(rs.value(0, acc12::kSbjType));
    return d;
}

// ---------------------------------------------------------------- dialogs

QString PickCustomerLineDsp(const QString& account, const QString& dsp, bool multi, const OffsetCallback& addLine,
                            QObject* window)
{
    // A three-character number such as 113 returns the text as given; 1131 opens the dialog. The
    // size is taken after trimming, so padding does not count.
    if (account.trimmed().size() <= 3 || !VoucherLineDialogs.partnerLine)
        return dsp;
    return VoucherLineDialogs.partnerLine(account.trimmed(), dsp, multi, addLine, true, window);
}

QString PickVendorLineDsp(const QString& account, const QString& dsp, bool multi, const OffsetCallback& addLine,
                          QObject* window)
{
    if (account.trimmed().size() <= 3 || !VoucherLineDialogs.partnerLine)
        return dsp;
    return VoucherLineDialogs.partnerLine(account.trimmed(), dsp, multi, addLine, false, window);
}

QString PickProductLineDsp(const QString& dsp, bool purchase, double amount, QObject* window)
{
    return VoucherLineDialogs.stockLine ? VoucherLineDialogs.stockLine(dsp, false, purchase, amount, window) : dsp;
}

QString PickMaterialLineDsp(const QString& dsp, double amount, QObject* window)
{
    return VoucherLineDialogs.stockLine ? VoucherLineDialogs.stockLine(dsp, true, false, amount, window) : dsp;
}

QString PickControlItemDsp(const ControlAccountDef& account, const QString& dsp, bool multi,
                           const OffsetCallback& addLine, QObject* window)
{
    return VoucherLineDialogs.controlItem ? VoucherLineDialogs.controlItem(account, dsp, multi, addLine, window)
                                          : dsp;
}

// ---------------------------------------------------------------- building

bool BuildControlDsp(Table& line, QString& description, const QString& previous, Table& header,
                     const OffsetCallback& addLine, QObject* window, bool editable)
{
    const QString account = line.field(acjrm::kSbjNo).asString().trimmed();
    const double jramt = line.field(acjrm::kJramt).asFloat();
    // Dialogs and registers get the amount without its sign; the sign itself decides below whether
    // a register is called at all.
    const double a = qAbs(jramt);
    const int role = roleWithoutControl(account);

    // True is returned even when the amount is zero or negative and no register ran, so the caller
    // treats the description as settled.
    if (role == RoleAsset) {
        if (jramt > 0)
            description = ensureRecord(LineRecordKind::FixedAsset, line, header, description, previous, 0, a, window);
        return true;
    }
    // The control account is loaded directly instead of going through LineRoleOf, because the
    // dialog needs its widths and captions anyway. No row means a truly ordinary account, and
    // false is returned.
    if (role == RoleOrdinary) {
        const ControlAccountDef def = LoadControlAccount(account);
        if (!def.found)
            return false;
        description = PickControlItemDsp(def, description, editable, editable ? addLine : OffsetCallback(), window);
        return true;
    }

    // The tax of an allowance is 5% of the line's amount: a line of -2000 gives a = 2000 and a tax
    // of 100.
    const double allowanceTax = RoundAmount(AmountDecimals, a * 0.05);
    // A line that is not editable gets an empty callback, so the partner dialogs have no way to
    // add offsetting lines.
    const OffsetCallback offset = editable ? addLine : OffsetCallback();
    switch (role) {
    case RolePurchases:
        description = PickProductLineDsp(description, true, a, window);
        break;
    case RoleSales:
    case RoleMerchandise:
        description = PickProductLineDsp(description, false, a, window);
        break;
    case RoleSalesReturns:
    case RoleSalesAllowances:
        // The allowance invoice is registered; the line keeps the stock layout.
        if (jramt > 0)
            ensureRecord(LineRecordKind::OutputTax, line, header, description, previous, 1, allowanceTax, window);
        description = PickProductLineDsp(description, false, a, window);
        break;
    case RolePurchaseReturns:
    case RolePurchaseAllowances:
        // The sign is the reverse of the sales case: a purchase return registers its tax only when
        // negative. The text that comes back is ignored, as the stock dialog below builds the
        // description.
        if (jramt < 0)
            ensureRecord(LineRecordKind::InputTax, line, header, description, previous, 1, allowanceTax, window);
        description = PickProductLineDsp(description, false, a, window);
        break;
    case RoleMaterialPurchases:
    case RoleRawMaterials:
        description = PickMaterialLineDsp(description, a, window);
        break;
    case RoleMaterialReturns:
    case RoleMaterialAllowances:
        if (jramt < 0)
            ensureRecord(LineRecordKind::InputTax, line, header, description, previous, 1, allowanceTax, window);
        description = PickMaterialLineDsp(description, a, window);
        break;
    case RoleReceivables:
        description = PickCustomerLineDsp(account, description, editable, offset, window);
        break;
    case RolePayables:
        description = PickVendorLineDsp(account, description, editable, offset, window);
        break;
    case RoleInputTax:
        // Zero is included here and for output tax, so a line without an amount yet still reaches
        // the register. Only the opposite sign skips it and keeps the text.
        if (jramt >= 0)
            description = ensureRecord(LineRecordKind::InputTax, line, header, description, previous, 0, a, window);
        break;
    case RoleOutputTax:
        if (jramt <= 0)
            description = ensureRecord(LineRecordKind::OutputTax, line, header, description, previous, 0, a, window);
        break;
    case RoleNotesReceivable:
        description = ensureRecord(LineRecordKind::NoteReceivable, line, header, description, previous, 0, a, window);
        break;
    case RoleNotesPayable:
        description = ensureRecord(LineRecordKind::NotePayable, line, header, description, previous, 0, a, window);
        break;
    default:
        break;
    }
    // For these roles success depends on the text itself: a cancelled dialog still gives true if
    // the line already had a description.
    return !description.trimmed().isEmpty();
}

// ---------------------------------------------------------------- offsetting

void AddControlLine(Table& lines, Table& chosen, int append, int dspMode, const OffsetAmountPlacer& place)
{
    const double r = chosen.field(acjrm::kJramt).asFloat();
    const bool red = chosen.field(acjrm::kForceDc).asBoolean();
    // A red-ink row already counts against its side: the same figure without
    // red ink settles it.
    const double sign = red ? 1.0 : -1.0;
    // A plain row of 500 gives -500, and a red-ink row of -500 gives -500 as well. Negating 0
    // yields -0.0, which compares equal to 0 and is reset to a plain zero below.
    double amount = sign * r;
    if (amount == 0)
        amount = 0;
    double foreign = sign * chosen.field(acjrm::kForAmt).asFloat();
    if (foreign == 0)
        foreign = 0;   // no negative zero

    const auto placeAmount = [&](bool appended) {
        if (place)
            place(lines, amount, appended);
        else
            lines.setValue(acjrm::kJramt, amount);
    };

    if (append != 0) {
        // These values are read before append(), because afterwards the table stands on the new,
        // empty row.
        QVariantMap copied;
        for (const QString& f : {acjrm::kSbjNo, acjrm::kDepNo, acjrm::kPrjNo, acjrm::kRemark})
            if (lines.hasField(f))
                copied.insert(f, lines.field(f).value());
        lines.append();
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            lines.setValue(it.key(), it.value());
        // SBJ4_NO holds the first four characters of the account, so 11310002 gives 1131. It is
        // set by hand because only some line tables have the field.
        if (lines.hasField(acjrm::kSbj4No))
            lines.setValue(acjrm::kSbj4No, copied.value(acjrm::kSbjNo).toString().trimmed().left(4));
        placeAmount(true);
    } else {
        if (!lines.isEditing())
            lines.edit();
        // An amount already entered stays, so the user's figure wins over the bill's. Rate,
        // foreign amount and description are still replaced.
        if (lines.field(acjrm::kJramt).asFloat() == 0)
            placeAmount(false);
    }
    lines.setValue(acjrm::kRate, chosen.field(acjrm::kRate).asFloat());
    lines.setValue(acjrm::kForAmt, foreign);
    // Mode 1 reads SBJ_AB, CSH_NO and R16, so the chosen table must have these fields; the other
    // mode needs DSP_NAME in it.
    if (dspMode == 1)
        lines.setValue(acjrm::kDspName,
                       ComposePartnerDsp(chosen.field(t_rp::kSbjAb).asString().trimmed(),
                                         chosen.field(t_rp::kCshNo).asString().trimmed(),
                                         chosen.field(t_rp::kR16).asString()));
    else
        lines.setValue(acjrm::kDspName, chosen.field(acjrm::kDspName).asString());
    if (append != 0)
        lines.post();
}

int ApplyOffsetChoice(Table& table, const QStringList& recordNumbers, const OffsetCallback& addLine, int dspMode)
{
    int given = 0;
    for (int i = 0; i < recordNumbers.size(); ++i) {
        bool ok = false;
        const int recNo = recordNumbers[i].trimmed().toInt(&ok);
        // Text that is not a number and positions below 1 are skipped and not counted.
        if (!ok || recNo < 1)
            continue;
        table.first();
        if (recNo > 1)
            table.moveBy(recNo - 1);
        // Moving past the end would leave the table on another row, so the position is compared
        // before the row is given out.
        if (!table.hasRecord() || table.recNo() != recNo)
            continue;
        // Four choices are given as 0, 1, 2 and 999999, two as 0 and 999999. A single choice gets
        // 0, because the first position is tested before the last.
        const int append = i == 0 ? 0 : (i == recordNumbers.size() - 1 ? kLastOffsetRow : i);
        if (addLine)
            addLine(table, append, dspMode);
        ++given;
    }
    return given;
}

QString PreviousLineDsp(Table& lines)
{
    TablePtr c = CloneTable(lines);
    // The copy needs the same order and filters as the buffer, or the line before would be a
    // different one from what the user sees.
    c->setIndexName(lines.indexName());
    c->setFilter(lines.filterCond());
    c->setFilterFunction(lines.filterFunction());
    c->open();
    const bool inserting = lines.state() == Table::State::Insert;
    // A line being inserted is not looked for by its id: the walk runs to the end and the last
    // description seen is the answer.
    const qint64 current = inserting ? 0 : lines.rowId();
    QString first, previous;
    bool haveFirst = false, havePrevious = false;
    for (c->first(); !c->eof(); c->next()) {
        const QString dsp = c->field(acjrm::kDspName).asString();
        if (!haveFirst) {
            first = dsp;
            haveFirst = true;
        }
        // With descriptions A, B, C and the third line current, previous holds B. On the first
        // line nothing has been passed yet, so its own description A is given.
        if (!inserting && c->rowId() == current)
            return havePrevious ? previous : first;
        previous = dsp;
        havePrevious = true;
    }
    // An empty buffer gives an empty text, since neither variable was ever set.
    return inserting && havePrevious ? previous : first;
}

} // namespace qw
