/*
 * Handles the entry of bank credit lines: stored rows are shown through the master table and
 * changed in Buffer(). A currency code comes in as typed text through SetFieldText or from the
 * list in PickCurrency, and CanDoAction sends the buffered code through SetFieldText once more on
 * saving. Deleting a bank's row is refused while a letter of credit names that bank.
 */
#include "treasury/CreditLines.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kBankLabel = QStringLiteral("银    行");
} // namespace

// The kind is trimmed and upper-cased first, so " s " gives LCS_AMT.
QString LcLineField(const QString& kind) { return QStringLiteral("LC") + kind.trimmed().toUpper() + QStringLiteral("_AMT"); }

CreditLineEntryController::CreditLineEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acrat::kTable);
    const QList<std::pair<QString, const char*>> labels{
        {acrat::kBnkNo, "银    行"},          {acrat::kBnkName, "银行名称"},       {acrat::kDolNo, "币    别"},
        {acrat::kLcsAmt, "S:国内L/C(信保)"}, {acrat::kLceAmt, "E:国内L/C(一般)"}, {acrat::kLcoAmt, "O:国外L/C"},
        {acrat::kUsername, "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = QString::fromUtf8(l);
    // Looks the name up by the code of whichever row it is handed, so one function serves both the
    // master table and the edit buffer.
    const auto currencyName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), acdol::kTable).select({acdol::kDolName})
            .where(Cond::eq(acdol::kDolNo, r.field(acrat::kDolNo).asString().trimmed())).scalar();
    };
    t->addCalcField({creditlinefigures::kDolName, FieldType::String, 20}, currencyName);
    SetMasterDataSet(std::move(t));
    // The buffer needs its own calculated field, or the currency name would be there while
    // browsing and missing while editing.
    Buffer().addCalcField({creditlinefigures::kDolName, FieldType::String, 20}, currencyName);
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("140");
    StateRights[ActNew] = 264;
    StateRights[ActEdit] = 265;
    StateRights[ActDelete] = 266;
    StateRights[ActFind] = 267;
    // The list is one text with the field names parted by semicolons.
    SetTextFieldList = QStringList{acrat::kBnkNo, acrat::kDolNo}.join(QLatin1Char(';'));
}

bool CreditLineEntryController::PickCurrency()
{
    if (!IsEditing())
        return false;
    // The current code is handed over as the starting value. The choice comes from the currency
    // table itself, so it is stored without the check made in SetFieldText.
    const auto chosen = PickByTable(acdol::kTable, Buffer().field(acrat::kDolNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    Buffer().setValue(acrat::kDolNo, *chosen);
    return true;
}

bool CreditLineEntryController::CanDoAction(int action)
{
    if (action == ActDelete) {
        // The right is checked before the user is asked to confirm.
        if (!CheckStateRight(action))
            return false;
        // Letters of credit keep the bank's code: their reports would lose the bank.
        return ConfirmDelete([this]() -> QString {
            // The returned text is the reason for refusal; an empty one lets the delete go ahead.
            const QString bank = MasterDataSet()->field(acrat::kBnkNo).asString().trimmed();
            if (Query(DataDatabase().get(), aclc1::kTable).where(Cond::eq(aclc1::kBnkNo, bank)).exists())
                return QStringLiteral("错误：此银行已有 L/C 记录，不能删除  ");
            return QString();
        });
    }
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(acrat::kDolNo);
    if (view())
        view()->focusDataEdit(acrat::kDolNo);
    // Runs the currency check even when the user never entered that field; a blank or unknown code
    // brings up the list here.
    SetFieldText(f, f.asString().trimmed());
    return true;
}

void CreditLineEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acrat::kBnkNo, acrat::kBnkName);
}

void CreditLineEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == acrat::kBnkNo) {
        RequireEntered(acrat::kBnkNo, kBankLabel, value);
        // The bank code is the key, so a blank or already used one is stopped before it reaches
        // the field.
        RequireKeyFree(acrat::kBnkNo, kBankLabel, value);
        field.setValue(value);
    } else if (name == acrat::kDolNo) {
        // The typed code is stored first and replaced below if the currency table does not hold
        // it.
        field.setValue(value);
        if (value.isEmpty() || !Query(DataDatabase().get(), acdol::kTable).where(Cond::eq(acdol::kDolNo, value)).exists()) {
            const auto chosen = PickByTable(acdol::kTable, value, true);
            // ErrorFocus must not return here, since the next line dereferences the choice.
            if (!chosen || chosen->trimmed().isEmpty())
                ErrorFocus(name);
            field.setValue(chosen->trimmed());
        }
    } else {
        // The remaining fields, the line amounts among them, follow the base class.
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest CreditLineEntryController::FindRequest()
{
    return MasterLookup(acrat::kTable, acrat::kBnkNo, QStringList{acrat::kBnkNo, acrat::kBnkName}.join(QLatin1Char(';')),
                        QStringLiteral("银    行;银行名称"), QStringLiteral("挑选银行名称"), kBankLabel);
}

} // namespace qw
