#include "treasury/CreditLines.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kBank = QStringLiteral("BNK_NO");
const QString kDolNo = QStringLiteral("DOL_NO");
const QString kBankLabel = QStringLiteral("银    行");
} // namespace

QString LcLineField(const QString& kind) { return QStringLiteral("LC") + kind.trimmed().toUpper() + QStringLiteral("_AMT"); }

CreditLineEntryController::CreditLineEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACRAT"));
    const QList<std::pair<const char*, const char*>> labels{
        {"BNK_NO", "银    行"},        {"BNK_NAME", "银行名称"},       {"DOL_NO", "币    别"},
        {"LCS_AMT", "S:国内L/C(信保)"}, {"LCE_AMT", "E:国内L/C(一般)"}, {"LCO_AMT", "O:国外L/C"},
        {"USERNAME", "原建档者"}};
    for (const auto& [f, l] : labels)
        t->field(QString::fromLatin1(f)).props().displayLabel = QString::fromUtf8(l);
    const auto currencyName = [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), QStringLiteral("ACDOL")).select({QStringLiteral("DOL_NAME")})
            .where(Cond::eq(kDolNo, r.field(kDolNo).asString().trimmed())).scalar();
    };
    t->addCalcField({QStringLiteral("DOL_NAME"), FieldType::String, 20}, currencyName);
    SetMasterDataSet(std::move(t));
    Buffer().addCalcField({QStringLiteral("DOL_NAME"), FieldType::String, 20}, currencyName);
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("140");
    StateRights[ActNew] = 264;
    StateRights[ActEdit] = 265;
    StateRights[ActDelete] = 266;
    StateRights[ActFind] = 267;
    SetTextFieldList = QStringLiteral("BNK_NO;DOL_NO");
}

bool CreditLineEntryController::PickCurrency()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(QStringLiteral("ACDOL"), Buffer().field(kDolNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    Buffer().setValue(kDolNo, *chosen);
    return true;
}

bool CreditLineEntryController::CanDoAction(int action)
{
    if (action == ActDelete) {
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        // Letters of credit keep the bank's code: their reports would lose the bank.
        const QString bank = MasterDataSet()->field(kBank).asString().trimmed();
        if (Query(DataDatabase().get(), QStringLiteral("ACLC1")).where(Cond::eq(kBank, bank)).exists())
            ShowMsg(QStringLiteral("错误：此银行已有 L/C 记录，不能删除  "), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    }
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(kDolNo);
    if (view())
        view()->focusDataEdit(kDolNo);
    SetFieldText(f, f.asString().trimmed());
    return true;
}

void CreditLineEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kBank, QStringLiteral("BNK_NAME"));
}

void CreditLineEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == kBank) {
        RequireEntered(kBank, kBankLabel, value);
        RequireKeyFree(kBank, kBankLabel, value);
        field.setValue(value);
    } else if (name == kDolNo) {
        field.setValue(value);
        if (value.isEmpty() || !Query(DataDatabase().get(), QStringLiteral("ACDOL")).where(Cond::eq(kDolNo, value)).exists()) {
            const auto chosen = PickByTable(QStringLiteral("ACDOL"), value, true);
            if (!chosen || chosen->trimmed().isEmpty())
                ErrorFocus(name);
            field.setValue(chosen->trimmed());
        }
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest CreditLineEntryController::FindRequest()
{
    return MasterLookup(QStringLiteral("ACRAT"), kBank, QStringLiteral("BNK_NO;BNK_NAME"),
                        QStringLiteral("银    行;银行名称"), QStringLiteral("挑选银行名称"), kBankLabel);
}

} // namespace qw
