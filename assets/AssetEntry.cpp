#include "assets/AssetEntry.h"

#include "assets/AssetRecords.h"
#include "assets/Depreciation.h"
#include "assets/DepreciationVouchers.h"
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

const QString kFixNo = QStringLiteral("FIX_NO");
const QString kFixEno = QStringLiteral("FIX_ENO");
const QString kAccount = QStringLiteral("SBJ_NO");
const QString kDept = QStringLiteral("DEP_NO");
const QString kAcquired = QStringLiteral("GAIN_DA");
const QString kLife = QStringLiteral("C_YEAR");
const QString kCost = QStringLiteral("O_AMT");
const QString kImprovements = QStringLiteral("F_AMT");
const QString kSalvage = QStringLiteral("P_AMT");
const QString kStatus = QStringLiteral("STATUS");

void addDisplayFields(Table& t)
{
    t.addCalcField({QStringLiteral("D_STOT"), FieldType::Float, 0, 2},
                   [](Table& r) -> QVariant { return DepreciatedTotal(r); });
    t.addCalcField({QStringLiteral("U_STOT"), FieldType::Float, 0, 2},
                   [](Table& r) -> QVariant { return UndepreciatedValue(r); });
}

// Amounts with the amount decimals, the quantity with its own, lives whole.
void setFormats(Table& t)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        const Field f = t.field(i);
        if (!isNumericType(f.dataType()))
            continue;
        const QString n = f.fieldName().toUpper();
        if (n == QLatin1String("QTY"))
            SetAmountFieldFormat(f, QuantityDecimals);
        else if (n.endsWith(QLatin1String("_YEAR")))
            SetAmountFieldFormat(f, 0);
        else
            SetAmountFieldFormat(f, AmountDecimals);
    }
    SetAccountFieldMask(t.field(kAccount));
}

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
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("FXFIX"));
    const std::pair<const char*, const char*> labels[] = {
        {"FIX_NO", "资产代号"},   {"FIX_ENO", "续"},         {"FIX_NAME", "资产名称"}, {"SER_NO", "凭证号码"},
        {"SBJ_NO", "会计科目"},   {"DEP_NO", "归属部门"},    {"QTY", "数    量"},   {"UNIT", "单位"},
        {"GAIN_DA", "取得日期"},  {"RATE", "摊提比例"},      {"O_YEAR", "原表"},     {"N_YEAR", "新表"},
        {"C_YEAR", "换算"},       {"O_AMT", "取得原值"},     {"F_AMT", "修改改良"},  {"P_AMT", "预留残值"},
        {"STATUS", "资产状况"},   {"CAN_DA", "销帐日期"},    {"REMARK", "备    注"}, {"D_AMT00", "期初"},
        {"USERNAME", "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(QString::fromLatin1(f)).props().displayLabel = QString::fromUtf8(l);
    addDisplayFields(*t);
    AddAccountAndDepartmentNames(*t);
    t->afterOpen.add([](Table& x) { setFormats(x); });
    SetMasterDataSet(std::move(t));
    addDisplayFields(Buffer());
    AddAccountAndDepartmentNames(Buffer());
    Buffer().afterOpen.add([](Table& x) { setFormats(x); });
    Buffer().onNewRecord.add([this](Table& b) {
        if (m_copying)
            return;
        b.setValue(kFixEno, QStringLiteral("00"));
        b.setValue(kStatus, QStringLiteral("0"));
        b.setValue(QStringLiteral("QTY"), 1);
        if (!m_presets.active)
            return;
        b.setValue(kFixNo, m_presets.fixNo);
        b.setValue(kDept, m_presets.department);
        b.setValue(kCost, m_presets.cost);
        b.setValue(kAccount, m_presets.account);
        b.setValue(QStringLiteral("SER_NO"), m_presets.voucherNo);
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
    SetTextFieldList = QStringLiteral("FIX_NO;SBJ_NO;DEP_NO;O_AMT;F_AMT;P_AMT;GAIN_DA;C_YEAR");
    SetExcludedFields(monthColumns());
    m_method = ReadDepreciationParams(DataDatabase().get()).method;
}

bool AssetEntryController::WriteOffEditable(bool statusEditable, const QString& status)
{
    return statusEditable && (status == kStatusScrapped || status == kStatusSold);
}

void AssetEntryController::requireAfterClosing()
{
    CheckClosingDate(MasterDataSet()->field(kAcquired).asDate());
}

bool AssetEntryController::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        requireAfterClosing();
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case ActEdit:
    case ActSplit:
        if (!CheckRight(CurrentUserName, RightCode, 120))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        requireAfterClosing();
        return true;
    case ActCancel:
        return MasterDataCanDoAction(action);
    case ActSave: {
        Table& b = Buffer();
        for (const QString& name : {kFixNo, kAccount, kDept, kAcquired}) {
            Field f = b.field(name);
            if (view())
                view()->focusDataEdit(name);
            SetFieldText(f, f.isNull() ? QString() : f.displayText().trimmed());
        }
        return true;
    }
    default:
        return CheckStateRight(action);
    }
}

void AssetEntryController::StateChanged(int state)
{
    AssetRecordController::StateChanged(state);
    RequestFocusFor(state, kFixNo, QStringLiteral("FIX_NAME"));
}

void AssetEntryController::FinishWrite(int kind)
{
    AssetRecordController::FinishWrite(kind);
    m_saved = true;
}

bool AssetEntryController::DefaultSalvageValue(int kind, double& value, Table& record)
{
    if (value < 0)
        return false;
    const AssetClasses classes = AssetClasses::load(DataDatabase().get());
    const AssetClass* c = classes.find(record.field(kAccount).asString());
    if (!c) {
        // Amounts typed before a valid class count as nothing.
        value = 0;
        return true;
    }
    if (kind == 1) {
        Field salvage = record.field(kSalvage);
        if (!c->depreciates()) {
            // Never depreciated: nothing of the cost is to be written off.
            salvage.setValue(value);
        } else if (salvage.asFloat() == 0) {
            const int life = int(record.field(kLife).asInteger());
            if (m_method == 1)
                salvage.setValue(RoundAmount(AmountDecimals, value / 10.0));
            else if (life + 1 > 0)
                salvage.setValue(RoundAmount(AmountDecimals, value / (life + 1)));
        }
        return true;
    }
    if (kind == 3)
        return value <= record.field(kCost).asFloat();
    return true;
}

void AssetEntryController::setAmount(Field& field, int kind, const QString& text)
{
    double value = ParseFieldAmount(field, text);
    if (!DefaultSalvageValue(kind, value, *field.table()))
        ErrorFocus(field.fieldName());
    field.setValue(value);
}

void AssetEntryController::SetFieldText(Field& field, const QString& text)
{
    if (SetRecordFieldText(field, text))
        return;
    const QString name = field.fieldName().toUpper();
    if (name == kAcquired) {
        if (IsBlankDate(text) || text.trimmed().isEmpty())
            ErrorFocus(kAcquired, QStringLiteral("%1 必须输入!").arg(QStringLiteral("取得日期")));
        DateFieldSetText(field, text);
        if (view())
            view()->focusDataEdit(kAcquired);
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == kLife) {
        bool ok = false;
        const int life = text.trimmed().toInt(&ok);
        field.setValue(ok ? life : 0);
        Table& rec = *field.table();
        double cost = rec.field(kCost).asFloat();
        if (DefaultSalvageValue(1, cost, rec))
            rec.field(kCost).setValue(cost);
        return;
    }
    if (name == kCost) {
        setAmount(field, 1, text);
        return;
    }
    if (name == kImprovements) {
        setAmount(field, 2, text);
        return;
    }
    if (name == kSalvage) {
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
    struct Close {
        Table& t;
        ~Close() { CloseDataSetCounted(t); }
    } close{classes};
    classes.refresh();
    LookupRequest r;
    r.dataset = &classes;
    r.tableName = QStringLiteral("FXCLA");
    r.keyField = QStringLiteral("SBJ_NO1");
    r.columns = QStringLiteral("SBJ_NO1;SBJ_NAME1");
    r.captions = QStringLiteral("会计科目;科目名称");
    r.title = title;
    r.label = QStringLiteral("会计科目");
    r.text = text;
    r.always = always;
    return pick(r);
}

QString AssetEntryController::CurrentDescription()
{
    Table* t = MasterDataSet();
    return t && t->hasRecord() ? AssetDescriptionOf(*t) : QString();
}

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
    if (request.op == LineRecordOp::Ensure)
        r.description = m_saved ? CurrentDescription() : request.description;
    else if (m_saved) {
        r.description = CurrentDescription();
        r.amount = MasterDataSet()->field(kCost).asFloat();
    }
    return r;
}

void AssetEntryController::refreshMaster()
{
    if (MasterDataSet()->isOpen())
        MasterDataSet()->refresh();
}

bool AssetEntryController::Depreciate(int month, bool simple)
{
    const bool done = RunDepreciationCommand(month, simple, m_method);
    refreshMaster();
    return done;
}

bool AssetEntryController::ClearMonth(int month)
{
    struct Refresh {
        AssetEntryController* c;
        ~Refresh() { c->refreshMaster(); }
    } refresh{this};
    return ClearDepreciationCommand(month);
}

bool AssetEntryController::Continue()
{
    if (State() != StBrowse || !CanDoAction(ActContinue) || !MasterDataSet()->hasRecord())
        return false;
    Table* t = MasterDataSet();
    const bool done = ContinueDepreciation(t->field(kFixNo).asString(), t->field(kFixEno).asString(), m_method);
    refreshMaster();
    return done;
}

bool AssetEntryController::Transfer(int month, bool combine, const QString& description)
{
    struct Refresh {
        AssetEntryController* c;
        ~Refresh() { c->refreshMaster(); }
    } refresh{this};
    return TransferDepreciationCommand(month, combine, description);
}

bool AssetEntryController::ChangeStatus(const QString& status, const QString& writeOffText, const QString& remark)
{
    Table* t = MasterDataSet();
    if (!t->hasRecord())
        return false;
    ChangeAssetStatus(t->field(kFixNo).asString(), t->field(kFixEno).asString(), status, writeOffText, remark);
    refreshMaster();
    return true;
}

LookupRequest AssetEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("FXFIX"), kFixNo, QStringLiteral("FIX_NO;FIX_ENO;FIX_NAME"),
                        QStringLiteral("资产代号;续号;资产名称"), QStringLiteral("挑选固定资产"),
                        QStringLiteral("资产代号"));
}

} // namespace qw
