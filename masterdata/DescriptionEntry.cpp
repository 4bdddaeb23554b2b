/*
 * Maintains the standard voucher texts, each filed under a code with an item number among the
 * texts of that code. SetFieldText checks the code, and CanDoAction repeats that check on a save.
 * WriteRecord then settles the item number from the code in the buffer before the base class
 * writes the row, so the code has to be final by then.
 */
#include "masterdata/DescriptionEntry.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {
const QString kCodeLabel = QStringLiteral("摘要代号");

} // namespace

DescriptionEntryController::DescriptionEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acdsp::kTable);
    t->field(acdsp::kDspNo).props().displayLabel = kCodeLabel;
    t->field(acdsp::kDspName).props().displayLabel = QStringLiteral("凭证摘要");
    t->field(acdsp::kUsername).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("010");
    StateRights[ActNew] = 16;
    StateRights[ActEdit] = 17;
    StateRights[ActDelete] = 18;
    StateRights[ActFind] = 19;
    SetTextFieldList = acdsp::kDspNo;
}

bool DescriptionEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field code = Buffer().field(acdsp::kDspNo);
    if (view())
        view()->focusDataEdit(acdsp::kDspNo);
    // This also stores the code without trailing blanks, the form in which WriteRecord compares it
    // and looks for its numbers.
    SetFieldText(code, code.asString());
    return true;
}

void DescriptionEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acdsp::kDspNo, acdsp::kDspNo);
}

void DescriptionEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName() != acdsp::kDspNo) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // Codes need not be unique; trailing blanks are never stored.
    const QString code = TrimRight(text);
    // The check sees the code already cut, so one made of blanks alone counts as empty.
    RequireEntered(acdsp::kDspNo, kCodeLabel, code);
    field.setValue(code);
}

void DescriptionEntryController::WriteRecord(int kind)
{
    Table& b = Buffer();
    Table& m = *MasterDataSet();
    const QString code = b.field(acdsp::kDspNo).asString();
    // Runs under the save lock of new rows, so two workstations never take
    // one number. A text moved to another code keeps its number unless that
    // code already has a text with it; it then goes after the code's last.
    bool renumber = kind == WkAppend;
    // The master table still holds the row as it was before the edit, so a difference from the
    // buffer means the code was changed.
    if (kind == WkEdit && m.field(acdsp::kDspNo).asString() != code) {
        // For example, item 2 of code A moved to code B stays 2 when B has no item 2, and gets a
        // new number when B has one.
        renumber = Query(m.databasePtr(), m.tableName())
                       .where(Cond::eq(acdsp::kDspNo, code) && Cond::eq(acdsp::kItem, b.field(acdsp::kItem).asFloat()))
                       .exists();
    }
    if (renumber) {
        if (!b.isEditing())
            b.edit();
        b.setValue(acdsp::kItem, NextNumberFloat(&m, acdsp::kDspNo, acdsp::kItem, code));
    }
    // The base class writes the buffer, so the item number has to be in place before this call.
    PickingEntryController::WriteRecord(kind);
}

LookupRequest DescriptionEntryController::FindRequest()
{
    return MasterLookup(acdsp::kTable, acdsp::kDspNo,
                        QStringList{acdsp::kDspNo, acdsp::kDspName}.join(QLatin1Char(';')),
                        QStringLiteral("摘要代号;凭证摘要"), QStringLiteral("挑选标准摘要"), kCodeLabel);
}

} // namespace qw
