#include "assets/GeneralAssetEntry.h"

#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kFixNo = QStringLiteral("FIX_NO");
const QString kAccount = QStringLiteral("SBJ_NO");
const QString kDept = QStringLiteral("DEP_NO");
const QString kAcquired = QStringLiteral("GAIN_DA");
void setFormats(Table& t)
{
    SetAmountFieldFormat(t.field(QStringLiteral("O_AMT")), AmountDecimals);
    SetAmountFieldFormat(t.field(QStringLiteral("QTY")), QuantityDecimals);
    SetAccountFieldMask(t.field(kAccount));
}

} // namespace

GeneralAssetEntryController::GeneralAssetEntryController(QObject* parent)
    : AssetRecordController(QStringLiteral("挑选一般资产科目"), parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("FXFIXR"));
    const std::pair<const char*, const char*> labels[] = {
        {"FIX_NO", "资产代号"},  {"FIX_NAME", "资产名称"}, {"SER_NO", "凭证号码"}, {"SBJ_NO", "会计科目"},
        {"DEP_NO", "归属部门"},  {"QTY", "数    量"},     {"UNIT", "单    位"},   {"GAIN_DA", "取得日期"},
        {"O_AMT", "取得原值"},   {"STATUS", "资产状况"},  {"CAN_DA", "销帐日期"}, {"REMARK", "备    注"},
        {"USERNAME", "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(QString::fromLatin1(f)).props().displayLabel = QString::fromUtf8(l);
    AddAccountAndDepartmentNames(*t);
    t->afterOpen.add([](Table& x) { setFormats(x); });
    SetMasterDataSet(std::move(t));
    AddAccountAndDepartmentNames(Buffer());
    Buffer().afterOpen.add([](Table& x) { setFormats(x); });
    Buffer().onNewRecord.add([](Table& b) {
        b.setValue(QStringLiteral("STATUS"), QStringLiteral("0"));
        b.setValue(QStringLiteral("QTY"), 1);
    });
    SetBaseCaption(WindowCaption());
    // The item rights are those of the asset register.
    RightCode = QStringLiteral("034");
    StateRights[ActNew] = 119;
    StateRights[ActEdit] = 120;
    StateRights[ActDelete] = 121;
    StateRights[ActFind] = 122;
    StateRights[15] = 123;
    SetTextFieldList = QStringLiteral("FIX_NO;SBJ_NO;DEP_NO;GAIN_DA");
}

bool GeneralAssetEntryController::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActCancel:
        return MasterDataCanDoAction(action);
    case ActSave: {
        // Fields never typed into are checked too; the date is required.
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

void GeneralAssetEntryController::StateChanged(int state)
{
    AssetRecordController::StateChanged(state);
    RequestFocusFor(state, kFixNo, QStringLiteral("FIX_NAME"));
}

void GeneralAssetEntryController::SetFieldText(Field& field, const QString& text)
{
    if (SetRecordFieldText(field, text))
        return;
    if (field.fieldName().toUpper() == kAcquired) {
        if (IsBlankDate(text) || text.trimmed().isEmpty())
            ErrorFocus(kAcquired, QStringLiteral("%1 必须输入!").arg(QStringLiteral("取得日期")));
        DateFieldSetText(field, text);
        return;
    }
    AssetRecordController::SetFieldText(field, text);
}

LookupRequest GeneralAssetEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("FXFIXR"), kFixNo, QStringLiteral("FIX_NO;FIX_NAME"),
                        QStringLiteral("资产代号;资产名称"), QStringLiteral("挑选固定资产"), QStringLiteral("资产代号"));
}

} // namespace qw
