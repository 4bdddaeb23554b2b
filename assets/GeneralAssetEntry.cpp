/*
 * Sets up the entry window for general assets, kept in a table apart from the depreciated
 * register, on top of the shared asset record controller. The constructor prepares the browsing
 * table and the edit buffer alike with names and formats, then sets rights and captions. After
 * that the base class drives it through the overrides, which permit actions, move the focus and
 * check typed text. What is not special to this table is passed on to the base class.
 */
#include "assets/GeneralAssetEntry.h"

#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "frame/catalogue/CatalogueAssets.h"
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

// Runs after each open of either table, so a reopened table gets its formats again.
void setGeneralAssetFormats(Table& t)
{
    SetAmountFieldFormat(t.field(fxfixr::kOAmt), AmountDecimals);
    SetAmountFieldFormat(t.field(fxfixr::kQty), QuantityDecimals);
    SetAccountFieldMask(t.field(fxfixr::kSbjNo));
}

} // namespace

GeneralAssetEntryController::GeneralAssetEntryController(QObject* parent)
    : AssetRecordController(QStringLiteral("挑选一般资产科目"), parent)
{
    // The table is handed over by SetMasterDataSet and t is empty afterwards, so labels, names and
    // the open handler have to be attached before that call.
    auto t = std::make_unique<Table>(DataDatabase().get(), fxfixr::kTable);
    const std::pair<const QString&, const char*> labels[] = {
        {fxfixr::kFixNo, "资产代号"},  {fxfixr::kFixName, "资产名称"},  {fxfixr::kSerNo, "凭证号码"},
        {fxfixr::kSbjNo, "会计科目"},  {fxfixr::kDepNo, "归属部门"},    {fxfixr::kQty, "数    量"},
        {fxfixr::kUnit, "单    位"},   {fxfixr::kGainDa, "取得日期"},   {fxfixr::kOAmt, "取得原值"},
        {fxfixr::kStatus, "资产状况"}, {fxfixr::kCanDa, "销帐日期"},    {fxfixr::kRemark, "备    注"},
        {fxfixr::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = QString::fromUtf8(l);
    AddAccountAndDepartmentNames(*t);
    t->afterOpen.add([](Table& x) { setGeneralAssetFormats(x); });
    SetMasterDataSet(std::move(t));
    // The buffer is prepared separately, since what was attached to the browsing table does not
    // reach it.
    AddAccountAndDepartmentNames(Buffer());
    Buffer().afterOpen.add([](Table& x) { setGeneralAssetFormats(x); });
    // A new record starts with status 0 and a quantity of 1.
    Buffer().onNewRecord.add([](Table& b) {
        b.setValue(fxfixr::kStatus, QStringLiteral("0"));
        b.setValue(fxfixr::kQty, 1);
    });
    SetBaseCaption(WindowCaption());
    // The item rights are those of the asset register.
    RightCode = QStringLiteral("034");
    StateRights[ActNew] = 119;
    StateRights[ActEdit] = 120;
    StateRights[ActDelete] = 121;
    StateRights[ActFind] = 122;
    StateRights[15] = 123;
    SetTextFieldList = QStringList{fxfixr::kFixNo, fxfixr::kSbjNo, fxfixr::kDepNo, fxfixr::kGainDa}.join(QLatin1Char(';'));
}

// Editing needs both the right and a record to edit. New and find have no case of their own and
// depend on the right alone.
bool GeneralAssetEntryController::CanDoAction(int action)
{
    Table* t = MasterDataSet();
    switch (action) {
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (t->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActDelete:
    case ActCancel:
        return MasterDataCanDoAction(action);
    case ActSave:
        // Its outcome is not looked at and true follows at once, so a refusal can stop the save
        // only by an exception.
        RecheckBeforeSave(fxfixr::kFixNo, fxfixr::kSbjNo, fxfixr::kDepNo, fxfixr::kGainDa);
        return true;
    default:
        return CheckStateRight(action);
    }
}

void GeneralAssetEntryController::StateChanged(int state)
{
    // The base class handles the new state first; only then is the focus requested.
    AssetRecordController::StateChanged(state);
    RequestFocusFor(state, fxfixr::kFixNo, fxfixr::kFixName);
}

void GeneralAssetEntryController::SetFieldText(Field& field, const QString& text)
{
    // The shared record fields get the first chance; a true result means the text has been dealt
    // with and must not be set again.
    if (SetRecordFieldText(field, text))
        return;
    if (field.fieldName().toUpper() == fxfixr::kGainDa) {
        // Both an empty text and a blank date mask count as missing, and this is tested before the
        // text goes to the date conversion.
        if (IsBlankDate(text) || text.trimmed().isEmpty())
            ErrorFocus(fxfixr::kGainDa, QStringLiteral("%1 必须输入!").arg(QStringLiteral("取得日期")));
        DateFieldSetText(field, text);
        return;
    }
    AssetRecordController::SetFieldText(field, text);
}

// Searches by asset number and shows number and name; the captions are listed in the same order as
// the fields.
LookupRequest GeneralAssetEntryController::FindRequest()
{
    return MasterLookup(fxfixr::kTable, fxfixr::kFixNo, QStringList{fxfixr::kFixNo, fxfixr::kFixName}.join(QLatin1Char(';')),
                        QStringLiteral("资产代号;资产名称"), QStringLiteral("挑选固定资产"), QStringLiteral("资产代号"));
}

} // namespace qw
