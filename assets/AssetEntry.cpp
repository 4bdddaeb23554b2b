/*
 * Runs the fixed asset register, both as a window of its own and as the record behind a voucher
 * line. For a voucher line, PlanAssetLineRecord turns the request into a key and presets, OpenFor
 * looks the key up, the new-record handler fills in the presets, and LineResult hands back what
 * was saved. Field entry goes through SetFieldText, which derives a salvage value from cost and
 * life. Commands that change the stored register run inside thenShowStored, so the master table is
 * read again afterwards.
 */
#include "assets/AssetEntry.h"

#include "assets/AssetRecords.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationVouchers.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// Both totals are computed from the row whenever they are needed. The constructor adds them to the
// master table and to the buffer, which must offer the same fields.
void addDisplayFields(Table& t)
{
    t.addCalcField({assetvalues::kDStot, FieldType::Float, 0, 2},
                   [](Table& r) -> QVariant { return DepreciatedTotal(r); });
    t.addCalcField({assetvalues::kUStot, FieldType::Float, 0, 2},
                   [](Table& r) -> QVariant { return UndepreciatedValue(r); });
}

// Amounts with the amount decimals, the quantity with its own, lives whole.
void setRegisterFormats(Table& t)
{
    // Runs after each opening, so the decimals in force at that moment apply. The quantity is
    // tested first, as the last branch would give it the amount decimals.
    for (int i = 0; i < t.fieldCount(); ++i) {
        const Field f = t.field(i);
        if (!isNumericType(f.dataType()))
            continue;
        const QString n = f.fieldName().toUpper();
        if (n == fxfix::kQty)
            SetAmountFieldFormat(f, QuantityDecimals);
        else if (n.endsWith(QLatin1String("_YEAR")))
            SetAmountFieldFormat(f, 0);
        else
            SetAmountFieldFormat(f, AmountDecimals);
    }
    SetAccountFieldMask(t.field(fxfix::kSbjNo));
}

// Names 24 columns, the depreciation and its voucher for months 1 to 12, joined by semicolons for
// SetExcludedFields.
QString monthColumns()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << DepreciationField(m) << DepreciationVoucherField(m);
    return l.join(QLatin1Char(';'));
}

QString keyPart(const QString& description, int column, int width)
{
    return DbcsMid(description, column, width).trimmed();
}

} // namespace

// Works out which record a voucher line opens and what a new one starts with. An edit takes the
// key from the request's number with suffix "00". Other operations look for the record named in
// the previous description, while the presets come from the present one.
AssetLineOpening PlanAssetLineRecord(const LineRecordRequest& r)
{
    AssetLineOpening o;
    o.presets.active = true;
    o.presets.account = r.account.trimmed();
    if (r.op == LineRecordOp::Edit) {
        o.fixNo = r.number.trimmed();
        o.fixEno = QStringLiteral("00");
        o.presets.fixNo = o.fixNo;
        o.presets.voucherNo = r.voucherNo.trimmed();
        return o;
    }
    // The record the line pointed at before; a new one takes the typed number.
    if (!r.previous.trimmed().isEmpty()) {
        // A description starts with the asset number in columns 1 to 11 and the suffix in columns
        // 12 and 13. "A01" padded to 11 columns and followed by "02" gives number "A01" and suffix
        // "02"; a blank suffix becomes "00". With no previous text the key stays empty and OpenFor
        // makes no search.
        o.fixNo = keyPart(r.previous, 1, 11);
        o.fixEno = keyPart(r.previous, 12, 2);
        if (o.fixEno.isEmpty())
            o.fixEno = QStringLiteral("00");
    }
    o.presets.fixNo = keyPart(r.description, 1, 11);
    o.presets.department = r.department.trimmed();
    o.presets.cost = r.amount;
    return o;
}

AssetEntryController::AssetEntryController(QObject* parent)
    : AssetRecordController(QStringLiteral("挑选固定资产科目"), parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), fxfix::kTable);
    const std::pair<const QString&, const char*> labels[] = {
        {fxfix::kFixNo, "资产代号"},  {fxfix::kFixEno, "续"},      {fxfix::kFixName, "资产名称"},
        {fxfix::kSerNo, "凭证号码"},  {fxfix::kSbjNo, "会计科目"}, {fxfix::kDepNo, "归属部门"},
        {fxfix::kQty, "数    量"},    {fxfix::kUnit, "单位"},      {fxfix::kGainDa, "取得日期"},
        {fxfix::kRate, "摊提比例"},   {fxfix::kOYear, "原表"},     {fxfix::kNYear, "新表"},
        {fxfix::kCYear, "换算"},      {fxfix::kOAmt, "取得原值"},  {fxfix::kFAmt, "修改改良"},
        {fxfix::kPAmt, "预留残值"},   {fxfix::kStatus, "资产状况"}, {fxfix::kCanDa, "销帐日期"},
        {fxfix::kRemark, "备    注"}, {fxfix::kDAmt[0], "期初"},   {fxfix::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = QString::fromUtf8(l);
    addDisplayFields(*t);
    AddAccountAndDepartmentNames(*t);
    t->afterOpen.add([](Table& x) { setRegisterFormats(x); });
    SetMasterDataSet(std::move(t));
    addDisplayFields(Buffer());
    AddAccountAndDepartmentNames(Buffer());
    Buffer().afterOpen.add([](Table& x) { setRegisterFormats(x); });
    // Defaults come first, then the presets of a voucher line, which leave suffix, status and
    // quantity alone. A copy skips both, or they would overwrite the copied values. The presets
    // are read when the record is created, so OpenFor may set them after construction.
    Buffer().onNewRecord.add([this](Table& b) {
        if (m_copying)
            return;
        b.setValue(fxfix::kFixEno, QStringLiteral("00"));
        b.setValue(fxfix::kStatus, QStringLiteral("0"));
        b.setValue(fxfix::kQty, 1);
        if (!m_presets.active)
            return;
        b.setValue(fxfix::kFixNo, m_presets.fixNo);
        b.setValue(fxfix::kDepNo, m_presets.department);
        b.setValue(fxfix::kOAmt, m_presets.cost);
        b.setValue(fxfix::kSbjNo, m_presets.account);
        b.setValue(fxfix::kSerNo, m_presets.voucherNo);
    });
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("034");
    StateRights[ActNew] = 119;
    StateRights[ActEdit] = 120;
    StateRights[ActDelete] = 121;
    StateRights[ActFind] = 122;
    StateRights[ActStatus] = 123;
    StateRights[ActDepreciate] = 124;
    StateRights[ActContinue] = 125;
    StateRights[ActTransfer] = 126;
    SetTextFieldList = QStringList{fxfix::kFixNo, fxfix::kSbjNo, fxfix::kDepNo, fxfix::kOAmt, fxfix::kFAmt, fxfix::kPAmt,
                                   fxfix::kGainDa, fxfix::kCYear}
                           .join(QLatin1Char(';'));
    SetExcludedFields(monthColumns());
    // Read once here; the salvage default, Depreciate and Continue work with this value.
    m_method = ReadDepreciationParams(DataDatabase().get()).method;
}

// Write-off details can be edited only for a scrapped or sold asset, and then only if the status
// itself is editable.
bool AssetEntryController::WriteOffEditable(bool statusEditable, const QString& status)
{
    return statusEditable && (status == kStatusScrapped || status == kStatusSold);
}

// Tests the acquisition date of the current master record against the closing date. The callers
// look at no result and go on to allow the action, so a refusal has to leave by exception.
void AssetEntryController::requireAfterClosing()
{
    CheckClosingDate(MasterDataSet()->field(fxfix::kGainDa).asDate());
}

bool AssetEntryController::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        // The closing check runs within ConfirmDelete; the empty string says there is no further
        // objection.
        return ConfirmDelete([this] {
            requireAfterClosing();
            return QString();
        });
    case ActEdit:
    case ActSplit:
        // Editing and splitting share right 120. The constructor sets no StateRights entry for
        // ActSplit, so the number is given directly.
        if (!CheckRight(CurrentUserName, RightCode, 120))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        requireAfterClosing();
        return true;
    case ActCancel:
        return MasterDataCanDoAction(action);
    case ActSave:
        // Checks number, account, department and acquisition date again, since a field never typed
        // into has not passed through SetFieldText.
        RecheckBeforeSave(fxfix::kFixNo, fxfix::kSbjNo, fxfix::kDepNo, fxfix::kGainDa);
        return true;
    default:
        return CheckStateRight(action);
    }
}

void AssetEntryController::StateChanged(int state)
{
    AssetRecordController::StateChanged(state);
    RequestFocusFor(state, fxfix::kFixNo, fxfix::kFixName);
}

void AssetEntryController::FinishWrite(int kind)
{
    AssetRecordController::FinishWrite(kind);
    // Set after the base class has finished, so a write that fails there is not reported to the
    // voucher line as saved.
    m_saved = true;
}

// Checks an amount and may fill in the salvage value; kind 1 is the cost, 2 the improvements, 3
// the salvage value. False means the amount is refused, as a negative one is for any kind. The
// value is passed by reference because it becomes 0 when the record's account belongs to no class.
bool AssetEntryController::DefaultSalvageValue(int kind, double& value, Table& record)
{
    if (value < 0)
        return false;
    const AssetClasses classes = AssetClasses::load(DataDatabase().get());
    const AssetClass* c = classes.find(record.field(fxfix::kSbjNo).asString());
    if (!c) {
        // Amounts typed before a valid class count as nothing.
        value = 0;
        return true;
    }
    if (kind == 1) {
        Field salvage = record.field(fxfix::kPAmt);
        // For a class without depreciation the salvage value follows the cost, replacing whatever
        // was there.
        if (!c->depreciates()) {
            // Never depreciated: nothing of the cost is to be written off.
            salvage.setValue(value);
        } else if (salvage.asFloat() == 0) {
            // Filled only while it is zero, so a salvage value already present stays. For a cost
            // of 12000, method 1 gives 12000 / 10 = 1200; otherwise a life of 5 gives 12000 / 6 =
            // 2000. The test on life + 1 keeps out a zero or negative divisor.
            const int life = int(record.field(fxfix::kCYear).asInteger());
            if (m_method == 1)
                salvage.setValue(RoundAmount(AmountDecimals, value / 10.0));
            else if (life + 1 > 0)
                salvage.setValue(RoundAmount(AmountDecimals, value / (life + 1)));
        }
        return true;
    }
    // The salvage value may equal the cost but not exceed it.
    if (kind == 3)
        return value <= record.field(fxfix::kOAmt).asFloat();
    return true;
}

void AssetEntryController::setAmount(Field& field, int kind, const QString& text)
{
    double value = ParseFieldAmount(field, text);
    // ErrorFocus must not return, or the refused amount would be stored below. The value stored
    // may differ from the text, as the check can set it to 0.
    if (!DefaultSalvageValue(kind, value, *field.table()))
        ErrorFocus(field.fieldName());
    field.setValue(value);
}

void AssetEntryController::SetFieldText(Field& field, const QString& text)
{
    // The shared record fields are tried first; what they do not take is handled by name below.
    if (SetRecordFieldText(field, text))
        return;
    const QString name = field.fieldName().toUpper();
    if (name == fxfix::kGainDa) {
        if (IsBlankDate(text) || text.trimmed().isEmpty())
            ErrorFocus(fxfix::kGainDa, QStringLiteral("%1 必须输入!").arg(QStringLiteral("取得日期")));
        DateFieldSetText(field, text);
        // The date is already in the field when it is checked, so a refused date remains there to
        // be corrected.
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == fxfix::kCYear) {
        bool ok = false;
        const int life = text.trimmed().toInt(&ok);
        // Text that is not a whole number counts as a life of 0.
        field.setValue(ok ? life : 0);
        Table& rec = *field.table();
        // The salvage default depends on the life, so the cost is run through the same rule again.
        // It is written back because the rule sets it to 0 when the account has no class.
        double cost = rec.field(fxfix::kOAmt).asFloat();
        if (DefaultSalvageValue(1, cost, rec))
            rec.field(fxfix::kOAmt).setValue(cost);
        return;
    }
    if (name == fxfix::kOAmt) {
        setAmount(field, 1, text);
        return;
    }
    if (name == fxfix::kFAmt) {
        setAmount(field, 2, text);
        return;
    }
    if (name == fxfix::kPAmt) {
        setAmount(field, 3, text);
        return;
    }
    AssetRecordController::SetFieldText(field, text);
}

std::optional<QString> PickAssetClass(const std::function<std::optional<QString>(const LookupRequest&)>& pick,
                                      const QString& text, bool always, const QString& title)
{
    // The shared class lookup, read afresh: another window may have added a class.
    Table& classes = BrDmFm().FxclaQTa();
    OpenDataSetCounted(classes);
    // Pairs the counted opening with a closing on every way out, including an exception from the
    // refresh or the picker.
    struct Close {
        Table& t;
        ~Close() { CloseDataSetCounted(t); }
    } close{classes};
    classes.refresh();
    LookupRequest r;
    r.dataset = &classes;
    r.tableName = fxcla::kTable;
    r.keyField = fxcla::kSbjNo1;
    r.columns = fxcla::kSbjNo1 + QLatin1Char(';') + assetclassfigures::kSbjName1;
    r.captions = QStringLiteral("会计科目;科目名称");
    r.title = title;
    r.label = QStringLiteral("会计科目");
    r.text = text;
    r.always = always;
    // The request points at the shared table, which is held open here just for the duration of
    // this call.
    return pick(r);
}

QString AssetEntryController::CurrentDescription()
{
    Table* t = MasterDataSet();
    return t && t->hasRecord() ? AssetDescriptionOf(*t) : QString();
}

// Places the master table on the wanted record and chooses the opening mode: 2 when the key was
// found, 3 when it was empty or unknown. The presets are stored first, so a new record started
// afterwards finds them.
void AssetEntryController::OpenFor(const AssetLineOpening& opening)
{
    SetPresets(opening.presets);
    Table* t = MasterDataSet();
    const bool found = !opening.fixNo.isEmpty() && t->findKey({opening.fixNo, opening.fixEno});
    OpenMode = found ? 2 : 3;
}

LineRecordResult AssetEntryController::LineResult(const LineRecordRequest& request)
{
    LineRecordResult r;
    r.saved = m_saved;
    // Ensure always gives back a description, the line's own one when nothing was saved, and
    // leaves the amount unset. Other operations fill in description and cost only after a save.
    if (request.op == LineRecordOp::Ensure)
        r.description = m_saved ? CurrentDescription() : request.description;
    else if (m_saved) {
        r.description = CurrentDescription();
        r.amount = MasterDataSet()->field(fxfix::kOAmt).asFloat();
    }
    return r;
}

// A table that is not open is left closed.
void AssetEntryController::refreshMaster()
{
    if (MasterDataSet()->isOpen())
        MasterDataSet()->refresh();
}

template <class Command>
bool AssetEntryController::thenShowStored(Command command)
{
    // A refusal too was decided on the register as stored: the window shows
    // it as stored whatever the command's end. Not from a destructor: a
    // read that fails there would end the program.
    bool done = false;
    try {
        done = command();
    } catch (...) {
        // If this refresh fails too, its exception replaces the command's own.
        refreshMaster();
        throw;
    }
    refreshMaster();
    return done;
}

bool AssetEntryController::Depreciate(int month, bool simple)
{
    return thenShowStored([&] { return RunDepreciationCommand(month, simple, m_method); });
}

bool AssetEntryController::ClearMonth(int month)
{
    return thenShowStored([&] { return ClearDepreciationCommand(month); });
}

// Runs only while browsing, with the right for it and on an existing record; the state is tested
// first, so no rights check happens during an edit.
bool AssetEntryController::Continue()
{
    if (State() != StBrowse || !CanDoAction(ActContinue) || !MasterDataSet()->hasRecord())
        return false;
    Table* t = MasterDataSet();
    return thenShowStored([&] {
        return ContinueDepreciation(t->field(fxfix::kFixNo).asString(), t->field(fxfix::kFixEno).asString(), m_method);
    });
}

bool AssetEntryController::Transfer(int month, bool combine, const QString& description)
{
    return thenShowStored([&] { return TransferDepreciationCommand(month, combine, description); });
}

// Takes the status, write-off date and remark as the window shows them. ChangeStatus passes them
// on beside the new values, so they should be read before the user starts changing them. Without a
// record the result is empty.
ShownAssetStatus AssetEntryController::ShownStatus()
{
    Table* t = MasterDataSet();
    if (!t->hasRecord())
        return {};
    return {t->field(fxfix::kStatus).asString(), t->field(fxfix::kCanDa).asDate(), t->field(fxfix::kRemark).asString()};
}

bool AssetEntryController::ChangeStatus(const ShownAssetStatus& shown, const QString& status,
                                        const QString& writeOffText, const QString& remark)
{
    Table* t = MasterDataSet();
    if (!t->hasRecord())
        return false;
    // The key is read from the current record before the register is refreshed. A refusal must
    // come as an exception, since a normal return from ChangeAssetStatus counts as done.
    return thenShowStored([&] {
        ChangeAssetStatus(t->field(fxfix::kFixNo).asString(), t->field(fxfix::kFixEno).asString(), shown, status,
                          writeOffText, remark);
        return true;
    });
}

LookupRequest AssetEntryController::FindRequest()
{
    return MasterLookup(fxfix::kTable, fxfix::kFixNo,
                        QStringList{fxfix::kFixNo, fxfix::kFixEno, fxfix::kFixName}.join(QLatin1Char(';')),
                        QStringLiteral("资产代号;续号;资产名称"), QStringLiteral("挑选固定资产"),
                        QStringLiteral("资产代号"));
}

} // namespace qw
