/*
 * Keeps the opening items of one control account in a table that shows nothing until
 * SetMasterAccount narrows it to an account number, held from then on in m_account. PrepareNew
 * puts that number into a new row, and WriteRecord gives the row its item number just before the
 * base class writes it. A save passes through CanDoAction, which sends the voucher number through
 * SetFieldText once more. SetMasterAccount therefore has to run before a row is added, or the row
 * would belong to no account.
 */
#include "masterdata/ControlOpeningEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kJrnLabel = QStringLiteral("凭证号码");

void setUpOpeningFields(Table& t)
{
    const struct {
        const QString& field;
        const char* label;
    } labels[] = {{lyc12::kJrnNo, "凭证号码"},   {lyc12::kDspName, "凭证摘要"}, {lyc12::kJramt, "金    额"},
                  {lyc12::kForceDc, "强制借贷"}, {lyc12::kRate, "外币汇率"},    {lyc12::kForAmt, "外币金额"},
                  {lyc12::kUsername, "原建档者"}};
    // A field the table does not have is skipped and gets no label.
    for (const auto& l : labels)
        if (Field f = t.findField(l.field))
            f.props().displayLabel = QString::fromUtf8(l.label);
    SetAmountFieldFormat(t.field(lyc12::kJramt), AmountDecimals);
    SetAmountFieldFormat(t.field(lyc12::kRate), RateDecimals);
    SetAmountFieldFormat(t.field(lyc12::kForAmt), 2);
}

} // namespace

ControlOpeningEntryController::ControlOpeningEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), lyc12::kTable);
    t->afterOpen.add([](Table& x) { setUpOpeningFields(x); });
    // No account linked yet: no item shows.
    t->setRange({QString()}, {QString()});
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([](Table& b) { setUpOpeningFields(b); });
    SetBaseCaption(WindowCaption());
    SetTextFieldList = lyc12::kJrnNo;
}

void ControlOpeningEntryController::SetMasterAccount(Table& accounts)
{
    if (!accounts.isOpen())
        ShowMsg(QStringLiteral("Error,%1 must be opened!").arg(accounts.tableName()), 1);
    // An open dataset without a record gives a null account, and the range set below is then the
    // same as the constructor's.
    m_account = accounts.hasRecord() ? accounts.field(acc12::kSbjNo).asString() : QString();
    // The name is taken from the dataset itself when it has such a field, otherwise read from the
    // chart of accounts by the trimmed number. m_account keeps the number untrimmed for the range
    // and for new rows.
    if (Field name = accounts.findField(acsbj::kSbjName))
        m_accountName = name.asString().trimmed();
    else
        m_accountName = Query(DataDatabase().get(), acsbj::kTable)
                            .select({acsbj::kSbjName})
                            .where(Cond::eq(acsbj::kSbjNo, m_account.trimmed()))
                            .scalar()
                            .toString()
                            .trimmed();
    Table* m = MasterDataSet();
    m->setRange({m_account}, {m_account});
    m->last();
    if (!m_accountName.isEmpty())
        SetBaseCaption(QStringLiteral("%1 --- %2").arg(m_accountName, WindowCaption()));
}

bool ControlOpeningEntryController::PickDescription(QObject* window)
{
    // Calling an unset std::function throws, so the dialog is tested before use.
    if (!IsEditing() || !ControlItemDescriptionDialog)
        return false;
    Table& b = Buffer();
    const QString current = b.field(lyc12::kDspName).asString();
    const QString chosen = ControlItemDescriptionDialog(m_account.trimmed(), current, window);
    if (chosen == current)
        return false;
    if (!b.isEditing())
        b.edit();
    b.setValue(lyc12::kDspName, chosen);
    return true;
}

bool ControlOpeningEntryController::CanDoAction(int action)
{
    if (action == ActSave) {
        Field no = Buffer().field(lyc12::kJrnNo);
        if (view())
            view()->focusDataEdit(lyc12::kJrnNo);
        // A null number is passed on as empty text, so a row whose number was never typed still
        // meets the entry check.
        SetFieldText(no, no.isNull() ? QString() : no.asString());
        return true;
    }
    // No rights are asked here: the window that opens this one asked them.
    return MasterDataCanDoAction(action);
}

void ControlOpeningEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, lyc12::kJrnNo, lyc12::kJrnNo);
}

void ControlOpeningEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // Without the account number the new item would fall outside the range the master table shows.
    Buffer().setValue(lyc12::kSbjNo, m_account);
}

void ControlOpeningEntryController::WriteRecord(int kind)
{
    // Only an appended row is numbered, within m_account; an edited one keeps its item number.
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        b.setValue(lyc12::kItem, NextNumberFloat(MasterDataSet(), lyc12::kSbjNo, lyc12::kItem, m_account));
    }
    PickingEntryController::WriteRecord(kind);
}

QList<ShownParent> ControlOpeningEntryController::ShownParents(int)
{
    // The parent is the account's own row whatever the kind of write, keyed by the untrimmed
    // number while the text shows it trimmed.
    return {{{acc12::kTable, {{acc12::kSbjNo, m_account}}, QStringLiteral("管制科目 %1").arg(m_account.trimmed())}, {}}};
}

void ControlOpeningEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName() != lyc12::kJrnNo) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // Only trailing blanks are cut; a leading blank stays and is judged by the voucher number
    // check. The field is assigned last, which relies on the checks not returning when they refuse
    // a number.
    const QString no = TrimRight(text);
    RequireEntered(lyc12::kJrnNo, kJrnLabel, no);
    if (!IsValidOpeningVoucherNo(no))
        ErrorFocus(lyc12::kJrnNo);
    field.assignText(no);
}

} // namespace qw
