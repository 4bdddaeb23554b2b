/*
 * Takes the asset number, class account and department of the record being edited, as typed text
 * or from a pick list, and adds calculated name fields for the last two. SetRecordFieldText
 * handles typed text and returns false for a field it does not know, so a derived controller can
 * deal with that one itself. RecheckBeforeSave sends field texts back through the virtual
 * SetFieldText, which makes a derived class's checks part of the recheck.
 */
#include "assets/AssetRecordController.h"

#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

// Each call runs a query of its own; a blank key is answered with an empty name and no query.
QString nameOf(const QString& table, const QString& keyField, const QString& nameField, const QString& key)
{
    if (key.trimmed().isEmpty())
        return QString();
    return Query(DataDatabase().get(), table).select({nameField}).where(Cond::eq(keyField, key.trimmed())).scalar().toString();
}

} // namespace

// The register's field names serve the general assets too, which name the
// fields used here alike.
AssetRecordController::AssetRecordController(const QString& classTitle, QObject* parent)
    : PickingEntryController(parent), m_classTitle(classTitle)
{
}

void AssetRecordController::AddAccountAndDepartmentNames(Table& t)
{
    t.addCalcField({assetnames::kSbjName, FieldType::String, 24}, [](Table& r) -> QVariant {
        return nameOf(acsbj::kTable, acsbj::kSbjNo, acsbj::kSbjName, r.field(fxfix::kSbjNo).asString());
    });
    t.addCalcField({assetnames::kDepName, FieldType::String, 12}, [](Table& r) -> QVariant {
        return nameOf(depart::kTable, depart::kDepNo, depart::kDepName, r.field(fxfix::kDepNo).asString());
    });
}

bool AssetRecordController::SetRecordFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == fxfix::kFixNo) {
        const QString no = text.trimmed();
        RequireEntered(fxfix::kFixNo, QStringLiteral("资产代号"), no);
        RequireKeyFree(fxfix::kFixNo, QStringLiteral("资产代号"), no);
        field.assignText(no);
        return true;
    }
    if (name == fxfix::kSbjNo) {
        const QString typed = AccountNoFromText(text);
        field.assignText(typed);
        // The classes are read afresh here and the pointer from find is just tested, since the
        // loaded object ends with this condition. A blank account is in no class, so it goes on to
        // the pick list.
        if (AssetClasses::load(DataDatabase().get()).find(typed))
            return true;
        const std::optional<QString> chosen = pickClass(typed, false);
        if (!chosen || chosen->trimmed().isEmpty())
            ErrorFocus(fxfix::kSbjNo);
        field.assignText(chosen->trimmed());
        return true;
    }
    if (name == fxfix::kDepNo) {
        const QString dep = text.trimmed();
        // The text is in the field before it is checked; a blank or unknown department then goes
        // to the pick list, and a choice there replaces it.
        field.assignText(dep);
        if (!dep.isEmpty() && KeyExistsInTable({dep}, depart::kTable, depart::kDepNo, DataDatabase().get()))
            return true;
        const std::optional<QString> chosen = PickByTable(depart::kTable, dep);
        if (!chosen || chosen->trimmed().isEmpty())
            ErrorFocus(fxfix::kDepNo);
        field.assignText(chosen->trimmed());
        return true;
    }
    return false;
}

std::optional<QString> AssetRecordController::pickClass(const QString& text, bool always)
{
    return PickAssetClass([this](const LookupRequest& r) { return Pick(r); }, text, always, m_classTitle);
}

bool AssetRecordController::PickClass()
{
    if (!IsEditing())
        return false;
    Field f = DS().table()->field(fxfix::kSbjNo);
    // A list left without a choice changes nothing in the record.
    const std::optional<QString> chosen = pickClass(f.asString().trimmed(), true);
    if (!chosen)
        return false;
    f.assignText(chosen->trimmed());
    return true;
}

bool AssetRecordController::PickDepartment()
{
    if (!IsEditing())
        return false;
    Field f = DS().table()->field(fxfix::kDepNo);
    const std::optional<QString> chosen = PickByTable(depart::kTable, f.asString().trimmed(), true);
    if (!chosen)
        return false;
    f.assignText(chosen->trimmed());
    return true;
}

void AssetRecordController::RecheckBeforeSave(const QString& number, const QString& account,
                                              const QString& department, const QString& date)
{
    Table& b = Buffer();
    // These are field names, not values. The focus moves first, so that a check that fails leaves
    // the user on the field concerned; a null field is checked as empty text.
    for (const QString& name : {number, account, department, date}) {
        Field f = b.field(name);
        if (view())
            view()->focusDataEdit(name);
        SetFieldText(f, f.isNull() ? QString() : f.displayText().trimmed());
    }
}

} // namespace qw
