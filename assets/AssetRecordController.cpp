#include "assets/AssetRecordController.h"

#include "assets/AssetEntry.h"
#include "assets/AssetRecords.h"
#include "frame/rules/Accounts.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLookups.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

const QString kFixNo = QStringLiteral("FIX_NO");
const QString kAccount = QStringLiteral("SBJ_NO");
const QString kDept = QStringLiteral("DEP_NO");

QString nameOf(const QString& table, const QString& keyField, const QString& nameField, const QString& key)
{
    if (key.trimmed().isEmpty())
        return QString();
    return Query(DataDatabase().get(), table).select({nameField}).where(Cond::eq(keyField, key.trimmed())).scalar().toString();
}

} // namespace

AssetRecordController::AssetRecordController(const QString& classTitle, QObject* parent)
    : PickingEntryController(parent), m_classTitle(classTitle)
{
}

void AssetRecordController::AddAccountAndDepartmentNames(Table& t)
{
    t.addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24}, [](Table& r) -> QVariant {
        return nameOf(QStringLiteral("ACSBJ"), kAccount, QStringLiteral("SBJ_NAME"), r.field(kAccount).asString());
    });
    t.addCalcField({QStringLiteral("DEP_NAME"), FieldType::String, 12}, [](Table& r) -> QVariant {
        return nameOf(QStringLiteral("DEPART"), kDept, QStringLiteral("DEP_NAME"), r.field(kDept).asString());
    });
}

bool AssetRecordController::SetRecordFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    if (name == kFixNo) {
        const QString no = text.trimmed();
        RequireEntered(kFixNo, QStringLiteral("资产代号"), no);
        RequireKeyFree(kFixNo, QStringLiteral("资产代号"), no);
        field.assignText(no);
        return true;
    }
    if (name == kAccount) {
        const QString typed = AccountNoFromText(text);
        field.assignText(typed);
        if (AssetClasses::load(DataDatabase().get()).find(typed))
            return true;
        const std::optional<QString> chosen = pickClass(typed, false);
        if (!chosen || chosen->trimmed().isEmpty())
            ErrorFocus(kAccount);
        field.assignText(chosen->trimmed());
        return true;
    }
    if (name == kDept) {
        const QString dep = text.trimmed();
        field.assignText(dep);
        if (!dep.isEmpty() && KeyExistsInTable({dep}, QStringLiteral("DEPART"), kDept, DataDatabase().get()))
            return true;
        const std::optional<QString> chosen = PickByTable(QStringLiteral("DEPART"), dep);
        if (!chosen || chosen->trimmed().isEmpty())
            ErrorFocus(kDept);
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
    Field f = DS().table()->field(kAccount);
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
    Field f = DS().table()->field(kDept);
    const std::optional<QString> chosen = PickByTable(QStringLiteral("DEPART"), f.asString().trimmed(), true);
    if (!chosen)
        return false;
    f.assignText(chosen->trimmed());
    return true;
}

} // namespace qw
