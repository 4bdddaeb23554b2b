/*
 * Holds the state behind the control-item panels of one voucher line and writes the result back to
 * that line. The constructor derives the role from the account and splits DSP_NAME into the fields
 * of that role's panel. Picks, typed values and the document or offset dialogs then change those
 * fields in memory. composedDsp joins them into a description again, and confirm writes it
 * together with department, project and user items. Leaving an edit has to be reported through
 * quantityLeft or amountLeft before confirm, because the composed text uses the parsed amount and
 * not the text in the edit.
 */
#include "vouchers/ControlItems.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/shell/EntryController.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/UiPort.h"
#include "vouchers/LineDspEditors.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/LineRecords.h"
#include "vouchers/OpenBills.h"

namespace qw {

namespace {

// Gives the trimmed text of one field from the first matching row. A missing table and a missing
// row both give an empty string, so a caller cannot tell them apart from a blank name; keyExists
// answers that question.
QString lookupText(const QString& table, const QString& keyField, const QString& key, const QString& field)
{
    auto db = DataDatabase().get();
    if (!db->hasTable(table))
        return QString();
    const ResultSet rs = Query(db, table).select({field}).where(Cond::eq(keyField, key)).limit(1).exec();
    return rs.isEmpty() ? QString() : rs.text(0, field).trimmed();
}

// A table the database lacks counts as "code not found" instead of raising an error from the
// query.
bool keyExists(const QString& table, const QString& keyField, const QString& key)
{
    auto db = DataDatabase().get();
    return db->hasTable(table) && Query(db, table).where(Cond::eq(keyField, key)).exists();
}

// Used both when the panel opens and when the amount edit is left, so the text has the same
// 13-column form in either case.
QString amountEditText(double amount)
{
    return DbcsPadLeft(FormatAmount(AmountDecimals, false, false, amount), 13);
}

} // namespace

ControlItemsEditor::ControlItemsEditor(Table* items, Table& line, bool hasItems, const OffsetCallback& addLine,
                                       bool editable)
    : m_items(items), m_line(line), m_hasItems(hasItems && items), m_addLine(addLine), m_editable(editable)
{
    // hasItems alone is not enough to show the user items: m_hasItems also needs a non-null
    // record, because loadUserItems dereferences it.
    m_account = lineText(acjrm::kSbjNo).trimmed();
    // The parameter accounts must be loaded before ParamAccountKind is asked, since the role
    // chosen here decides which panel is filled and how confirm composes the description.
    if (!ParamAccountsLoaded())
        LoadParamAccounts();
    m_role = ParamAccountKind(m_account, true);
    amount = m_line.field(acjrm::kJramt).asFloat();
    const QString dsp = lineText(acjrm::kDspName);

    // 1. department and project
    depNo = lineText(acjrm::kDepNo).trimmed();
    depName = lookupText(depart::kTable, depart::kDepNo, depNo, depart::kDepName);
    // The project as the line stores it: a number may keep a leading blank.
    prjNo = TrimRight(lineText(acjrm::kPrjNo));
    if (!prjNo.trimmed().isEmpty())
        prjName = lookupText(acprj::kTable, acprj::kPrjNo, prjNo, acprj::kPrjName);

    // 2. free text of an ordinary account
    if (m_role == RoleOrdinary)
        freeText = TrimRight(dsp);

    // 3. user items
    if (m_hasItems)
        loadUserItems(items);

    // 4.-9. the panel of the role
    if (IsStockRole(m_role)) {
        const StockDsp s = ParseStockDsp(dsp);
        itemNo = s.item;
        quantity = s.quantity;
        amountText = amountEditText(amount);
        // An allowance line is a stock line with an invoice panel added. Its description holds
        // item, quantity and price, so the invoice number is not read from it and starts blank.
        if (IsAllowanceRole(m_role)) {
            docCaption = QStringLiteral("发票折让");
            docButton = QStringLiteral("编修发票");
            formatShown = true;
        }
    } else if (m_role == RoleReceivables || m_role == RolePayables) {
        const PartnerDsp p = ParsePartnerDsp(dsp);
        partner = p.partner;
        bill = p.bill;
        remark = p.remark;
        if (!partner.isEmpty()) {
            TablePtr t = OpenPartnerTable(partnerTable(), partnerTable() + QLatin1Char('2'));
            const bool customers = m_role == RoleReceivables;
            // The row found is compared with the line's abbreviation once more, so a hit on a
            // different abbreviation leaves partnerCode blank instead of showing another partner's
            // code.
            if (t && t->findKey({partner})
                && t->field(customers ? ivcus::kCusAb : ivvdr::kVdrAb).asString().trimmed() == partner)
                partnerCode = t->field(customers ? ivcus::kCusNo : ivvdr::kVdrNo).asString().trimmed();
            CloseTable(t);
        }
    } else if (m_role == RoleInputTax || m_role == RoleOutputTax) {
        docCaption = m_role == RoleInputTax ? QStringLiteral("进项发票") : QStringLiteral("销项发票");
        docButton = QStringLiteral("编修发票");
        // Columns count from 1: the number takes columns 1 to 10 and the format is the single
        // character in column 13. runDocumentEditor cuts the returned description at the same
        // places.
        docNumber = DbcsMid(dsp, 1, 10).trimmed();
        docFormat = DbcsMid(dsp, 13, 1).trimmed();
        formatShown = true;
    } else if (m_role == RoleNotesReceivable || m_role == RoleNotesPayable) {
        docCaption = m_role == RoleNotesReceivable ? QStringLiteral("应收票据") : QStringLiteral("应付票据");
        docButton = QStringLiteral("新增票据");
        docNumber = NoteNumberOf(dsp);
    } else if (m_role == RoleAsset) {
        docCaption = QStringLiteral("资产代号");
        docButton = QStringLiteral("固定资产");
        docNumber = DbcsMid(dsp, 1, kAssetNoWidth).trimmed();
        // The edit's limit follows the asset number's width here; the other document roles keep
        // the default of 10.
        docMaxLength = kAssetNoWidth;
    } else if (m_role == RoleControl) {
        control = LoadControlAccount(m_account);
        // The widths come from the account's own definition, so it must be loaded before the
        // split. value() gives an empty string for a part that is not there.
        const QStringList parts = SplitDsp(dsp, control.widths());
        code1 = parts.value(0).trimmed();
        code2 = parts.value(1).trimmed();
        // Without a third width the code stays empty, in step with code3Shown, which hides its
        // edit.
        code3 = control.width3 > 0 ? parts.value(2).trimmed() : QString();
    }
}

// The work table is closed before the unique_ptr frees it. Edits left in it are dropped unless
// confirm has copied them.
ControlItemsEditor::~ControlItemsEditor()
{
    if (m_buffer)
        m_buffer->close();
}

// A field the line's table lacks reads as an empty string, so the constructor can ask for optional
// columns without testing each one.
QString ControlItemsEditor::lineText(const QString& field) const
{
    return m_line.hasField(field) ? m_line.field(field).asString() : QString();
}

QString ControlItemsEditor::caption() const
{
    return m_account + QStringLiteral(" - ") + QStringLiteral("管制项");
}

bool ControlItemsEditor::stockShown() const
{
    return IsStockRole(m_role);
}

bool ControlItemsEditor::partnerShown() const
{
    return m_role == RoleReceivables || m_role == RolePayables;
}

bool ControlItemsEditor::documentShown() const
{
    return IsAllowanceRole(m_role) || m_role == RoleInputTax || m_role == RoleOutputTax
        || m_role == RoleNotesReceivable || m_role == RoleNotesPayable || m_role == RoleAsset;
}

// The typed code is kept even when the result is false, with an empty name beside it; the caller
// decides whether to ask again. confirm itself tests only that the department is not blank.
bool ControlItemsEditor::takeDepartment(const QString& code)
{
    depNo = code.trimmed();
    depName = lookupText(depart::kTable, depart::kDepNo, depNo, depart::kDepName);
    return keyExists(depart::kTable, depart::kDepNo, depNo);
}

// A blank project is valid and clears number and name. An unknown number is kept as typed, less
// trailing blanks, and gives false.
bool ControlItemsEditor::takeProject(const QString& code)
{
    if (code.trimmed().isEmpty()) {
        prjNo.clear();
        prjName.clear();
        return true;
    }
    // A number picked is kept as it came; one typed names the project as stored.
    const QString stored = StoredKeyOf(code, acprj::kTable, acprj::kPrjNo, DataDatabase().get());
    prjNo = stored.isEmpty() ? TrimRight(code) : stored;
    prjName = lookupText(acprj::kTable, acprj::kPrjNo, prjNo, acprj::kPrjName);
    return !stored.isEmpty();
}

// ---------------------------------------------------------------- user items

QString ControlItemsEditor::itemValueTable(int item)
{
    // The number is padded to two digits: item 3 gives A_DEF03 and item 10 gives A_DEF10.
    return QStringLiteral("A_DEF%1").arg(item, 2, 10, QLatin1Char('0'));
}

// Copies the record into a one-row work table, so that edits reach the real record only through
// confirm, then works out which of the ten items are shown and where.
void ControlItemsEditor::loadUserItems(Table* items)
{
    m_buffer = std::make_unique<Table>(TempDatabase().get(), QStringLiteral("_AcjrmBE"));
    // The record may still be a new row of the window's items buffer: its
    // values are copied as they stand.
    CopyToWorkTable(*items, *m_buffer, 0, QStringLiteral("_AcjrmBE"));
    m_buffer->append();
    for (int i = 0; i < m_buffer->fieldCount(); ++i) {
        Field f = m_buffer->field(i);
        // Calculated and auto-increment fields get their values from the table itself and are not
        // assigned.
        if (f.isCalculated() || f.dataType() == FieldType::AutoInc)
            continue;
        const Field src = items->findField(f.fieldName());
        // Fields are matched by name; one that is absent or null in the source stays unset in the
        // new row.
        if (src && !src.isNull())
            f.setValue(src.value());
    }
    m_buffer->post();
    SetupFieldFormats(*m_buffer, true);
    if (m_buffer->hasField(acjrma::kIName[4]))
        SetAmountFieldFormat(m_buffer->field(acjrma::kIName[4]), 2, 10);
    // The copied row is posted first and then reopened for editing, so the edits start from a
    // complete record. In a read-only dialog it stays in browse state.
    m_buffer->first();
    if (m_editable && m_buffer->hasRecord())
        m_buffer->edit();

    QList<QPair<QString, int>> defs;
    {
        TablePtr adef = OpenTable(a_def::kTable);
        // An item's number is its row position in A_DEF, so the order of the rows matters and rows
        // after the tenth are ignored.
        for (adef->first(); !adef->eof() && defs.size() < 10; adef->next())
            defs.append({adef->field(a_def::kIName).asString().trimmed(), int(adef->field(a_def::kIWidth).asFloat())});
        CloseTable(adef);
    }
    // An account without a row leaves the map empty; each flag then reads as false and no item is
    // shown.
    QVariantMap flags;
    {
        const ResultSet rs =
            Query(DataDatabase().get(), acsbja::kTable).where(Cond::eq(acsbja::kSbjNo, m_account)).exec();
        if (!rs.isEmpty())
            flags = rs.rowMap(0);
    }
    // Only items switched on take up space. With items 1 and 3 on, their tops are 7 and 30 and the
    // panel height becomes 53.
    int y = 7;
    for (int n = 1; n <= 10; ++n) {
        UserItem& it = userItems[size_t(n - 1)];
        it.on = flags.value(acsbja::kAOn[n]).toBool();
        // Items 4, 5 and 6 have no pick button.
        it.hasPick = n <= 3 || n >= 7;
        if (!it.on)
            continue;
        it.caption = defs.value(n - 1).first;
        it.width = defs.value(n - 1).second;
        it.top = y;
        y += 23;
    }
    userItemsHeight = y;
}

// ---------------------------------------------------------------- stock

bool ControlItemsEditor::material() const
{
    return IsMaterialRole(m_role);
}

QString ControlItemsEditor::itemCaption() const
{
    return material() ? QStringLiteral("料品代号") : QStringLiteral("单品代号");
}

QString ControlItemsEditor::itemPickTable() const
{
    return material() ? acmat::kTable : acprd::kTable;
}

void ControlItemsEditor::itemChosen(Table& row)
{
    // As stored: the stock reports find the item by the number the line holds.
    itemNo = TrimRight(row.field(material() ? acmat::kMatNo : acprd::kPrdNo).asString());
    // This is a warning only: the item number has already been taken and stays. The field test
    // lets a table without the assembly flag pass through.
    if (m_role == RolePurchases && row.hasField(acprd::kIsAsm) && row.field(acprd::kIsAsm).asBoolean())
        ShowMsg(QStringLiteral("警告:组合品不可进货"), 2);
}

// Text that is no number becomes quantity 0. The amount is parsed again here because the unit
// price in the description is worked out from both figures.
void ControlItemsEditor::quantityLeft()
{
    quantity = DbcsPadLeft(FormatQuantityText(StrToFloatDef(quantity.trimmed(), 0)), kQuantityWidth);
    amount = RoundAmount(AmountDecimals, ParseAmountText(amountText, AmountDecimals));
}

// Rounds the typed amount and shows the rounded figure, so the text and the amount handed back
// agree.
void ControlItemsEditor::amountLeft()
{
    amount = RoundAmount(AmountDecimals, ParseAmountText(amountText, AmountDecimals));
    amountText = amountEditText(amount);
}

// ---------------------------------------------------------------- partners

QString ControlItemsEditor::partnerPickText() const
{
    return m_role == RolePayables ? QStringLiteral("挑选厂商") : QStringLiteral("挑选客户");
}

QString ControlItemsEditor::billCaption() const
{
    return m_role == RolePayables ? QStringLiteral("进货单号") : QStringLiteral("出货单号");
}

QString ControlItemsEditor::partnerTable() const
{
    return m_role == RolePayables ? ivvdr::kTable : ivcus::kTable;
}

void ControlItemsEditor::partnerChosen(Table& row)
{
    const bool vendors = m_role == RolePayables;
    partnerCode = row.field(vendors ? ivvdr::kVdrNo : ivcus::kCusNo).asString().trimmed();
    // Cut to the partner column's width, so the abbreviation fits its part of the description and
    // can be found again when the line is next opened.
    partner = DbcsLeft(row.field(vendors ? ivvdr::kVdrAb : ivcus::kCusAb).asString().trimmed(), kPartnerWidth);
}

// ---------------------------------------------------------------- control accounts

QString ControlItemsEditor::codePickText() const
{
    // The four codePick getters read the same ControlCode1Pick entry, chosen by the account's
    // id2Flag, so caption, table, index and key field belong together.
    return ControlCode1Pick(control.id2Flag).caption;
}

QString ControlItemsEditor::codePickTable() const
{
    return ControlCode1Pick(control.id2Flag).table;
}

QString ControlItemsEditor::codePickIndex() const
{
    return ControlCode1Pick(control.id2Flag).index;
}

QString ControlItemsEditor::codePickKeyField() const
{
    return ControlCode1Pick(control.id2Flag).keyField;
}

void ControlItemsEditor::codePicked(Table& row)
{
    const QString key = codePickKeyField();
    // An account without a partner list has no key field, and code 1 is then left as it was.
    if (!key.isEmpty())
        code1 = DbcsLeft(row.field(key).asString().trimmed(), control.width1);
}

void ControlItemsEditor::takeStandardDsp(int code, const QString& picked)
{
    // Code 1 is not handled here; a number other than 2 or 3 changes nothing.
    if (code == 2)
        code2 = DbcsLeft(picked, control.width2).trimmed();
    else if (code == 3)
        code3 = DbcsLeft(picked, control.width3).trimmed();
}

// ---------------------------------------------------------------- documents

void ControlItemsEditor::documentLeft()
{
    QString what;
    if (m_role == RoleInputTax || m_role == RoleOutputTax)
        what = QStringLiteral("发票");
    else if (m_role == RoleNotesReceivable || m_role == RoleNotesPayable)
        what = QStringLiteral("票据");
    else if (IsAllowanceRole(m_role))
        what = QStringLiteral("折让");
    else
        what = QStringLiteral("资产");
    // A blank number means a new record and a filled one an existing record: on a tax line the
    // button reads 新增发票 or 修改发票.
    docButton = (docNumber.trimmed().isEmpty() ? QStringLiteral("新增") : QStringLiteral("修改")) + what;
}

// Opens the register that belongs to the role and takes its result into the panel. Nothing is
// written to the line here; confirm does that later.
void ControlItemsEditor::runDocumentEditor()
{
    LineRecordRequest r;
    r.op = LineRecordOp::Edit;
    r.voucherNo = lineText(acjrm::kJrnNo).trimmed();
    r.voucherDate = m_line.field(acjrm::kJrnDa).asDate();
    r.account = m_account;
    r.department = depNo;
    // The register is given the size of the amount without its sign: -500 is passed as 500.
    r.amount = qAbs(amount);
    switch (m_role) {
    case RoleNotesReceivable:
    case RoleNotesPayable:
        r.kind = m_role == RoleNotesReceivable ? LineRecordKind::NoteReceivable : LineRecordKind::NotePayable;
        r.number = TrimRight(docNumber);
        break;
    case RoleInputTax:
    case RolePurchaseReturns:
    case RolePurchaseAllowances:
        r.kind = LineRecordKind::InputTax;
        r.number = TaxRecordKey(docNumber, docFormat);
        // Mode 0 marks the tax line itself; 1 marks a return or allowance line that uses the same
        // invoice register.
        r.mode = m_role == RoleInputTax ? 0 : 1;
        break;
    case RoleOutputTax:
    case RoleSalesReturns:
    case RoleSalesAllowances:
        r.kind = LineRecordKind::OutputTax;
        r.number = TaxRecordKey(docNumber, docFormat);
        r.mode = m_role == RoleOutputTax ? 0 : 1;
        break;
    case RoleAsset:
        r.kind = LineRecordKind::FixedAsset;
        r.number = docNumber.trimmed();
        break;
    default:
        return;
    }
    const LineRecordResult res = RunLineRecord(r);
    // When the record was not saved or came back without a description, the panel keeps its
    // number, format and amount.
    if (!res.saved || res.description.trimmed().isEmpty())
        return;
    // The allowance invoice of a stock line leaves its description and its
    // goods amount, the basis of the unit price, alone.
    if (IsAllowanceRole(m_role)) {
        docNumber = DbcsMid(res.description, 1, 10).trimmed();
        docFormat = DbcsMid(res.description, 13, 1).trimmed();
        documentLeft();
        return;
    }
    // From here on composedDsp returns the register's description for tax, note and asset lines
    // instead of the text the line held.
    m_editorRan = true;
    m_editorDsp = res.description;
    amount = res.amount;
    if (m_role == RoleNotesReceivable || m_role == RoleNotesPayable) {
        docNumber = NoteNumberOf(res.description);
    } else if (m_role == RoleAsset) {
        docNumber = DbcsLeft(res.description, kAssetNoWidth).trimmed();
    } else {
        docNumber = DbcsMid(res.description, 1, 10).trimmed();
        docFormat = DbcsMid(res.description, 13, 1).trimmed();
    }
    documentLeft();
}

// ---------------------------------------------------------------- offsets

TablePtr ControlItemsEditor::openBills() const
{
    PartnerStockDspEditor e(m_role == RolePayables ? PartnerStockDspEditor::Vendor : PartnerStockDspEditor::Customer,
                            ComposePartnerDsp(partner, bill, remark), m_account);
    return e.openBills();
}

// Works like openBills, with the codes laid out in the control account's own widths.
TablePtr ControlItemsEditor::openItems() const
{
    ControlDspEditor e(control, ComposeDsp({code1, code2, code3}, control.widths()));
    return e.openItems();
}

bool ControlItemsEditor::applyBills(Table& bills, const QStringList& chosen)
{
    const int n = ApplyOffsetChoice(bills, chosen, m_addLine, 1);
    // With one row chosen its bill and remark fill the edits and the dialog stays open; with two
    // or more the result is true. If nothing was applied the edits stay unchanged.
    if (bills.hasRecord() && n > 0) {
        bill = bills.field(t_rp::kCshNo).asString().trimmed();
        remark = bills.field(t_rp::kR16).asString().trimmed();
    }
    return n > 1;
}

bool ControlItemsEditor::applyItems(Table& items, const QStringList& chosen)
{
    const int n = ApplyOffsetChoice(items, chosen, m_addLine, 0);
    if (items.hasRecord() && n > 0) {
        // The item's description is split with this account's widths, the same layout composedDsp
        // uses to join the codes.
        const QStringList parts = SplitDsp(items.field(acjrm::kDspName).asString(), control.widths());
        code1 = parts.value(0).trimmed();
        code2 = parts.value(1).trimmed();
        code3 = parts.value(2).trimmed();
    }
    return n > 1;
}

// Writes into the line at once, not on confirming. Tax, note and asset lines then confirm with the
// copied text too, unless the register has supplied a description.
void ControlItemsEditor::copyPreviousDsp()
{
    const QString dsp = PreviousLineDsp(m_line);
    if (!m_line.isEditing())
        m_line.edit();
    m_line.setValue(acjrm::kDspName, dsp);
    freeText = TrimRight(dsp);
}

// ---------------------------------------------------------------- confirming

QString ControlItemsEditor::composedDsp() const
{
    // The unit price is not an edit of this panel; it is derived from the amount and the quantity
    // each time. A blank quantity counts as 0.
    if (IsStockRole(m_role))
        return ComposeStockDspText(itemNo, quantity, UnitPriceOf(amount, StrToFloatDef(quantity.trimmed(), 0)));
    switch (m_role) {
    case RoleReceivables:
    case RolePayables:
        return ComposePartnerDsp(partner, bill, remark);
    case RoleControl:
        return ComposeDsp({code1, code2, code3}, control.widths());
    case RoleOrdinary:
        return DbcsLeft(freeText, kDspWidth);
    default:
        // Tax, note and asset lines have no parts to join: without a register result the line's
        // own text is kept, whatever was typed as number.
        return m_editorRan ? m_editorDsp : lineText(acjrm::kDspName);
    }
}

bool ControlItemsEditor::confirm(double& amountOut)
{
    if (!m_editable)
        return false;
    if (depNo.trimmed().isEmpty())
        Abort();
    // One test serves all the special roles: fields of panels that are not in use stay empty, so a
    // single filled field is enough.
    if (m_role != RoleOrdinary && partner.trimmed().isEmpty() && code1.trimmed().isEmpty()
        && docNumber.trimmed().isEmpty() && itemNo.trimmed().isEmpty())
        Abort();
    const QString dsp = composedDsp();   // a figure too wide refuses before anything is written

    if (m_buffer && m_items) {
        // The work row is posted before the copy, so that a value still being edited is included.
        if (m_buffer->isEditing())
            m_buffer->post();
        if (!m_items->isEditing())
            m_items->edit();
        CopyChangedFields(*m_items, *m_buffer, QString());
    }
    // The line is put into edit state if needed but not posted here; that remains with the owner
    // of the table.
    if (!m_line.isEditing())
        m_line.edit();
    m_line.setValue(acjrm::kDepNo, depNo.trimmed());
    m_line.setValue(acjrm::kPrjNo, TrimRight(prjNo));
    m_line.setValue(acjrm::kDspName, dsp);
    // On an ordinary line amountOut keeps the value the caller gave it.
    if (m_role != RoleOrdinary)
        amountOut = amount;
    return true;
}

} // namespace qw
