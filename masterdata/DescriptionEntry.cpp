#include "masterdata/DescriptionEntry.h"

#include "frame/rules/DbcsText.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {
const QString kCode = QStringLiteral("DSP_NO");
const QString kItem = QStringLiteral("ITEM");
const QString kCodeLabel = QStringLiteral("摘要代号");

} // namespace

DescriptionEntryController::DescriptionEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACDSP"));
    t->field(kCode).props().displayLabel = kCodeLabel;
    t->field(QStringLiteral("DSP_NAME")).props().displayLabel = QStringLiteral("凭证摘要");
    t->field(QStringLiteral("USERNAME")).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("010");
    StateRights[ActNew] = 16;
    StateRights[ActEdit] = 17;
    StateRights[ActDelete] = 18;
    StateRights[ActFind] = 19;
    SetTextFieldList = kCode;
}

bool DescriptionEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field code = Buffer().field(kCode);
    if (view())
        view()->focusDataEdit(kCode);
    SetFieldText(code, code.asString());
    return true;
}

void DescriptionEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kCode, kCode);
}

void DescriptionEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName() != kCode) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // Codes need not be unique; trailing blanks are never stored.
    const QString code = TrimRight(text);
    RequireEntered(kCode, kCodeLabel, code);
    field.setValue(code);
}

void DescriptionEntryController::WriteRecord(int kind)
{
    Table& b = Buffer();
    Table& m = *MasterDataSet();
    const QString code = b.field(kCode).asString();
    // Runs under the save lock of new rows, so two workstations never take
    // one number. A text moved to another code keeps its number unless that
    // code already has a text with it; it then goes after the code's last.
    bool renumber = kind == WkAppend;
    if (kind == WkEdit && m.field(kCode).asString() != code) {
        renumber = Query(m.databasePtr(), m.tableName())
                       .where(Cond::eq(kCode, code) && Cond::eq(kItem, b.field(kItem).asFloat()))
                       .exists();
    }
    if (renumber) {
        if (!b.isEditing())
            b.edit();
        b.setValue(kItem, NextNumberFloat(&m, kCode, kItem, code));
    }
    PickingEntryController::WriteRecord(kind);
}

LookupRequest DescriptionEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACDSP"), kCode, QStringLiteral("DSP_NO;DSP_NAME"),
                        QStringLiteral("摘要代号;凭证摘要"), QStringLiteral("挑选标准摘要"), kCodeLabel);
}

} // namespace qw
