/*
 * Maintains the departments and guards the shape of their tree. SetFieldText checks what is
 * entered: a number must be given and not yet in use, and a superior is looked up among the
 * departments or picked from a list. Entering a superior and saving both end in checkSuperior,
 * which refuses one that would close a loop.
 */
#include "masterdata/DepartmentEntry.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "masterdata/DepartmentTree.h"

namespace qw {

namespace {
const QString kDeptNoLabel = QStringLiteral("部门代号");
const QString kSuperiorError = QStringLiteral("上级部门错误");
} // namespace

DepartmentEntryController::DepartmentEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), depart::kTable);
    t->field(depart::kDepNo).props().displayLabel = kDeptNoLabel;
    t->field(depart::kDepName).props().displayLabel = QStringLiteral("部门名称");
    t->field(depart::kUpDep).props().displayLabel = QStringLiteral("上级部门");
    t->field(depart::kUsername).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    // The same right code as the DepartAc command carries in registerMasterDataCommands, so the
    // menu and the window ask for one right.
    RightCode = QStringLiteral("011");
    StateRights[ActNew] = 20;
    StateRights[ActEdit] = 21;
    StateRights[ActDelete] = 22;
    StateRights[ActFind] = 23;
    SetTextFieldList = QStringList{depart::kDepNo, depart::kUpDep}.join(QLatin1Char(';'));
}

bool DepartmentEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Table& b = Buffer();
    Field no = b.field(depart::kDepNo);
    if (view())
        view()->focusDataEdit(depart::kDepNo);
    // The number goes first, as this call stores it trimmed for the check below. That check is
    // repeated at save because the superior of a new department may be entered before its number,
    // and is then tested against an empty one.
    SetFieldText(no, no.asString().trimmed());
    checkSuperior(no.asString(), b.field(depart::kUpDep).asString());
    return true;
}

void DepartmentEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, depart::kDepNo, depart::kDepName);
}

void DepartmentEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == depart::kDepNo) {
        const QString no = text.trimmed();
        RequireEntered(depart::kDepNo, kDeptNoLabel, no);
        RequireKeyFree(depart::kDepNo, kDeptNoLabel, no);
        field.assignText(no);
        return;
    }
    if (name == depart::kUpDep) {
        const QString up = text.trimmed();
        // No superior means a top department. It ends every chain, so there is no loop to look
        // for.
        if (up.isEmpty()) {
            field.clear();
            return;
        }
        // An unknown number opens the list with the typed text. When nothing is picked the field
        // keeps its earlier value, and that value is what the loop check below reads.
        if (KeyExistsInTable({up}, depart::kTable, depart::kDepNo, MasterDataSet()->databasePtr())) {
            field.assignText(up);
        } else if (const auto chosen = PickByTable(depart::kTable, up)) {
            field.assignText(*chosen);
        }
        Table* t = field.table();
        checkSuperior(t->field(depart::kDepNo).asString(), field.asString());
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

void DepartmentEntryController::checkSuperior(const QString& number, const QString& upDep)
{
    // The superior may be neither the department itself nor one below it:
    // every walk up the tree relies on chains that end.
    if (SuperiorMakesLoop(*MasterDataSet(), number, upDep))
        ErrorFocus(depart::kUpDep, kSuperiorError);
}

LookupRequest DepartmentEntryController::FindRequest()
{
    // The field list and the caption list go together by position, so a column added to one needs
    // its entry in the other.
    return MasterLookup(depart::kTable, depart::kDepNo,
                        QStringList{depart::kDepNo, depart::kDepName}.join(QLatin1Char(';')),
                        QStringLiteral("部门代号;部门名称"), QStringLiteral("挑选部门"), kDeptNoLabel);
}

} // namespace qw
