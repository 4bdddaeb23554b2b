/*
 * Runs the entry of asset classes, where a cost account is the key and two depreciation accounts
 * may be left blank. The constructor prepares the stored table and the edit buffer alike, with
 * account names and masks. Text typed, picked from the account picker or checked again on saving
 * goes through SetFieldText, so the same account rules hold on these paths. CanDoAction keeps the
 * listed class from being edited or deleted.
 */
#include "assets/AssetClassEntry.h"

#include "assets/AssetRecords.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kCostLabel = QStringLiteral("固定资产科目");

// Adds the calculated names that stand beside the account numbers. Account fields and name fields
// are paired by position, so both lists must keep the same order.
void addAccountNames(Table& t)
{
    const QStringList& accounts = AssetClassEntryController::AccountFields();
    for (int i = 0; i < 3; ++i) {
        const QString account = accounts.at(i);
        // The account field's name is captured by value because the function runs long after this
        // loop has ended. A blank account gives an empty name without a query.
        t.addCalcField({assetclassfigures::kSbjNames.at(i), FieldType::String, 24}, [account](Table& row) -> QVariant {
            const QString no = row.field(account).asString().trimmed();
            if (no.isEmpty())
                return QString();
            return Query(DataDatabase().get(), acsbj::kTable)
                .select({acsbj::kSbjName})
                .where(Cond::eq(acsbj::kSbjNo, no))
                .scalar()
                .toString();
        });
    }
}

void maskAccounts(Table& t)
{
    for (const QString& f : AssetClassEntryController::AccountFields())
        SetAccountFieldMask(t.field(f));
}

} // namespace

const QStringList& AssetClassEntryController::AccountFields()
{
    static const QStringList fields{fxcla::kSbjNo1, fxcla::kSbjNo2, fxcla::kSbjNo3};
    return fields;
}

AssetClassEntryController::AssetClassEntryController(QObject* parent) : PickingEntryController(parent)
{
    // The table must be fully set up before SetMasterDataSet, which takes ownership and leaves
    // this pointer empty.
    auto t = std::make_unique<Table>(DataDatabase().get(), fxcla::kTable);
    const std::pair<const QString&, const char*> labels[] = {{fxcla::kSbjNo1, "固定资产科目"},
                                                             {fxcla::kSbjNo2, "累计折旧科目"},
                                                             {fxcla::kSbjNo3, "资产折旧科目"},
                                                             {fxcla::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = QString::fromUtf8(l);
    addAccountNames(*t);
    t->afterOpen.add([](Table& x) { maskAccounts(x); });
    // Voucher lines tell asset lines by the classes' cost accounts.
    t->afterPost.add([](Table&) { DiscardParamAccounts(); });
    // A deleted class changes the set of cost accounts just as a posted one does.
    t->afterDelete.add([](Table&) { DiscardParamAccounts(); });
    SetMasterDataSet(std::move(t));
    // The buffer is a separate table and needs its own calculated names and mask handler.
    addAccountNames(Buffer());
    Buffer().afterOpen.add([](Table& x) { maskAccounts(x); });
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("033");
    StateRights[ActNew] = 115;
    StateRights[ActEdit] = 116;
    StateRights[ActDelete] = 117;
    StateRights[ActFind] = 118;
    SetTextFieldList = AccountFields().join(QLatin1Char(';'));
}

bool AssetClassEntryController::isListedClass()
{
    Table* t = MasterDataSet();
    return t->hasRecord() && t->field(fxcla::kSbjNo1).asString().trimmed() == kListedAssetClass;
}

bool AssetClassEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
    case ActEdit: {
        // Rights are checked before the record is looked at. The lambda gives the refusal text, or
        // an empty string when the class may be changed; deletion hands it to ConfirmDelete,
        // editing calls it directly.
        if (!CheckStateRight(action))
            return false;
        // Listed assets are kept for control only: their class stays as it is.
        const auto listed = [this] { return isListedClass() ? QStringLiteral("列管资产，不得更改  ") : QString(); };
        if (action == ActDelete)
            return ConfirmDelete(listed);
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        if (const QString refusal = listed(); !refusal.isEmpty())
            ShowMsg(refusal, 1);
        return true;
    }
    case ActSave: {
        // Fields never typed into are checked too.
        Table& b = Buffer();
        for (const QString& f : AccountFields()) {
            Field fld = b.field(f);
            // Focus goes to the field before its check, so a refusal finds the user at the account
            // concerned. The controller can also run without a view.
            if (view())
                view()->focusDataEdit(f);
            SetFieldText(fld, fld.asString().trimmed());
        }
        return true;
    }
    default:
        return MasterDataCanDoAction(action);
    }
}

void AssetClassEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, fxcla::kSbjNo1, fxcla::kSbjNo2);
}

// Account fields are normalised, stored and then checked; other fields go to the base class. The
// typed number is in the field before the check, so it is still there if the check refuses it.
void AssetClassEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (!AccountFields().contains(name, Qt::CaseInsensitive)) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const QString typed = AccountNoFromText(text);
    field.assignText(typed);
    // A class may go without depreciation accounts: its assets are then
    // never depreciated.
    if (typed.isEmpty() && name.compare(fxcla::kSbjNo1, Qt::CaseInsensitive) != 0)
        return;
    // Numbers of up to three characters go straight to the picker without a check: "110" opens it,
    // while "1101" does so only if CheckAccount rejects it. An empty cost account comes here too.
    if (typed.size() <= 3 || !CheckAccount(typed, QString(), QString(), 0, false, false)) {
        const std::optional<QString> picked =
            Pickers.pickAccount ? Pickers.pickAccount(typed, true) : std::optional<QString>();
        // ErrorFocus must not return here, since the next line reads the picked value. No picker
        // installed counts as nothing picked.
        if (!picked || picked->trimmed().isEmpty())
            ErrorFocus(name);
        field.assignText(picked->trimmed());
    }
    // Tested on the field's final content, which may be the picked account and not the typed one.
    if (name.compare(fxcla::kSbjNo1, Qt::CaseInsensitive) == 0)
        RequireKeyFree(fxcla::kSbjNo1, kCostLabel, field.asString());
}

bool AssetClassEntryController::PickAccountFor(const QString& fieldName)
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    // The cost account is the key of the class, so the picker may set it only while a new class is
    // entered.
    if (fieldName.compare(fxcla::kSbjNo1, Qt::CaseInsensitive) == 0 && State() != StNew)
        return false;
    Field f = DS().table()->field(fieldName);
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), true);
    if (!picked)
        return false;
    // The picked number takes the same path as typed text, including the test for a key already in
    // use.
    SetFieldText(f, *picked);
    return true;
}

LookupRequest AssetClassEntryController::FindRequest()
{
    return MasterLookup(fxcla::kTable, fxcla::kSbjNo1, fxcla::kSbjNo1 + QLatin1Char(';') + assetclassfigures::kSbjName1,
                        QStringLiteral("固定资产科目;科目名称"), QStringLiteral("挑选固定资产科目"), kCostLabel);
}

} // namespace qw
