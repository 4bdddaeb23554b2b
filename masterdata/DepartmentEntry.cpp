#include "masterdata/DepartmentEntry.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "masterdata/DepartmentTree.h"

namespace qw {

namespace {
const QString kNo = QStringLiteral("DEP_NO");
const QString kName = QStringLiteral("DEP_NAME");
const QString kUp = QStringLiteral("UP_DEP");
const QString kNoLabel = QStringLiteral("部门代号");
const QString kSuperiorError = QStringLiteral("上级部门错误");
} // namespace

DepartmentEntryController::DepartmentEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("DEPART"));
    t->field(kNo).props().displayLabel = kNoLabel;
    t->field(kName).props().displayLabel = QStringLiteral("部门名称");
    t->field(kUp).props().displayLabel = QStringLiteral("上级部门");
    t->field(QStringLiteral("USERNAME")).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("011");
    StateRights[ActNew] = 20;
    StateRights[ActEdit] = 21;
    StateRights[ActDelete] = 22;
    StateRights[ActFind] = 23;
    SetTextFieldList = QStringLiteral("DEP_NO;UP_DEP");
}

bool DepartmentEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Table& b = Buffer();
    Field no = b.field(kNo);
    if (view())
        view()->focusDataEdit(kNo);
    SetFieldText(no, no.asString().trimmed());
    checkSuperior(no.asString(), b.field(kUp).asString());
    return true;
}

void DepartmentEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kNo, kName);
}

void DepartmentEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == kNo) {
        const QString no = text.trimmed();
        RequireEntered(kNo, kNoLabel, no);
        RequireKeyFree(kNo, kNoLabel, no);
        field.assignText(no);
        return;
    }
    if (name == kUp) {
        const QString up = text.trimmed();
        if (up.isEmpty()) {
            field.clear();
            return;
        }
        if (KeyExistsInTable({up}, QStringLiteral("DEPART"), kNo, MasterDataSet()->databasePtr())) {
            field.assignText(up);
        } else if (const auto chosen = PickByTable(QStringLiteral("DEPART"), up)) {
            field.assignText(*chosen);
        }
        Table* t = field.table();
        checkSuperior(t->field(kNo).asString(), field.asString());
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

void DepartmentEntryController::checkSuperior(const QString& number, const QString& upDep)
{
    // The superior may be neither the department itself nor one below it:
    // every walk up the tree relies on chains that end.
    if (SuperiorMakesLoop(*MasterDataSet(), number, upDep))
        ErrorFocus(kUp, kSuperiorError);
}

LookupRequest DepartmentEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("DEPART"), kNo, QStringLiteral("DEP_NO;DEP_NAME"),
                        QStringLiteral("部门代号;部门名称"), QStringLiteral("挑选部门"), kNoLabel);
}

} // namespace qw
