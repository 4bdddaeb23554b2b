#include "masterdata/ControlOpeningEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kItem = QStringLiteral("ITEM");
const QString kDsp = QStringLiteral("DSP_NAME");
const QString kJrnLabel = QStringLiteral("凭证号码");

void setUpOpeningFields(Table& t)
{
    const struct {
        const char* field;
        const char* label;
    } labels[] = {{"JRN_NO", "凭证号码"}, {"DSP_NAME", "凭证摘要"}, {"JRAMT", "金    额"},
                  {"FORCE_DC", "强制借贷"}, {"RATE", "外币汇率"},   {"FOR_AMT", "外币金额"},
                  {"USERNAME", "原建档者"}};
    for (const auto& l : labels)
        if (Field f = t.findField(QString::fromLatin1(l.field)))
            f.props().displayLabel = QString::fromUtf8(l.label);
    SetAmountFieldFormat(t.field(QStringLiteral("JRAMT")), AmountDecimals);
    SetAmountFieldFormat(t.field(QStringLiteral("RATE")), RateDecimals);
    SetAmountFieldFormat(t.field(QStringLiteral("FOR_AMT")), 2);
}

} // namespace

ControlOpeningEntryController::ControlOpeningEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("LYC12"));
    t->afterOpen.add([](Table& x) { setUpOpeningFields(x); });
    // No account linked yet: no item shows.
    t->setRange({QString()}, {QString()});
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([](Table& b) { setUpOpeningFields(b); });
    SetBaseCaption(WindowCaption());
    SetTextFieldList = kJrnNo;
}

void ControlOpeningEntryController::SetMasterAccount(Table& accounts)
{
    if (!accounts.isOpen())
        ShowMsg(QStringLiteral("Error,%1 must be opened!").arg(accounts.tableName()), 1);
    m_account = accounts.hasRecord() ? accounts.field(kSbjNo).asString() : QString();
    if (Field name = accounts.findField(QStringLiteral("SBJ_NAME")))
        m_accountName = name.asString().trimmed();
    else
        m_accountName = Query(DataDatabase().get(), QStringLiteral("ACSBJ"))
                            .select({QStringLiteral("SBJ_NAME")})
                            .where(Cond::eq(kSbjNo, m_account.trimmed()))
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
    if (!IsEditing() || !ControlItemDescriptionDialog)
        return false;
    Table& b = Buffer();
    const QString current = b.field(kDsp).asString();
    const QString chosen = ControlItemDescriptionDialog(m_account.trimmed(), current, window);
    if (chosen == current)
        return false;
    if (!b.isEditing())
        b.edit();
    b.setValue(kDsp, chosen);
    return true;
}

bool ControlOpeningEntryController::CanDoAction(int action)
{
    if (action == ActSave) {
        Field no = Buffer().field(kJrnNo);
        if (view())
            view()->focusDataEdit(kJrnNo);
        SetFieldText(no, no.isNull() ? QString() : no.asString());
        return true;
    }
    // No rights are asked here: the window that opens this one asked them.
    return MasterDataCanDoAction(action);
}

void ControlOpeningEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kJrnNo, kJrnNo);
}

void ControlOpeningEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Buffer().setValue(kSbjNo, m_account);
}

void ControlOpeningEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        b.setValue(kItem, NextNumberFloat(MasterDataSet(), kSbjNo, kItem, m_account));
    }
    PickingEntryController::WriteRecord(kind);
}

void ControlOpeningEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName() != kJrnNo) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const QString no = TrimRight(text);
    RequireEntered(kJrnNo, kJrnLabel, no);
    if (!IsValidOpeningVoucherNo(no))
        ErrorFocus(kJrnNo);
    field.assignText(no);
}

} // namespace qw
