#include "treasury/FundsForecastSettings.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Numbering.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kSbj4 = QStringLiteral("SBJ4_NO");
const QString kSbj = QStringLiteral("SBJ_NO");
const QString kDay = QStringLiteral("PR2_DA");
const QString kDate = QStringLiteral("PR3_DA");
const QString kItem = QStringLiteral("ITEM");

QString accountName(const QString& account)
{
    if (account.trimmed().isEmpty())
        return QString();
    return Query(DataDatabase().get(), QStringLiteral("ACSBJ")).select({QStringLiteral("SBJ_NAME")})
        .where(Cond::eq(kSbj, account.trimmed())).scalar().toString();
}

void label(Table& t, const char* field, const char* text)
{
    t.field(QString::fromLatin1(field)).props().displayLabel = QString::fromUtf8(text);
}

std::unique_ptr<Table> settingTable(const QString& name)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), name);
    label(*t, "USERNAME", "原建档者");
    return t;
}

// An account typed that the chart lacks (or none) opens the picker; a
// cancelled pick leaves the typed text and ends the input silently.
void acceptAccount(Field& field, const QString& text, bool parents, const std::function<void()>& abandon,
                   const std::function<void(const QString&)>& requireFree)
{
    field.assignText(text);
    if (text.isEmpty() || !CheckAccount(text, QString(), QString(), 0, false, parents)) {
        const std::optional<QString> picked =
            Pickers.pickAccount ? Pickers.pickAccount(text, !parents) : std::optional<QString>();
        if (picked && !picked->trimmed().isEmpty())
            field.assignText(picked->trimmed());
        if (field.asString().trimmed() == text)
            abandon();
    }
    requireFree(field.asString().trimmed());
}

} // namespace

bool FundsForecastActionAllowed(int action)
{
    int item = 0;
    switch (action) {
    case ActPreview: item = 164; break;
    case 12: item = 161; break;
    case 13: item = 162; break;
    case 14: item = 163; break;
    default: return true;
    }
    return CheckRight(CurrentUserName, QStringLiteral("047"), item);
}

// ------------------------------------------------------------- ACPR1

AvailableFundsEntryController::AvailableFundsEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = settingTable(QStringLiteral("ACPR1"));
    label(*t, "SBJ4_NO", "总帐科目");
    const auto name = [](Table& r) -> QVariant { return MainAccountName(r.field(kSbj4).asString()); };
    t->addCalcField({QStringLiteral("SBJ4_NAME"), FieldType::String, 24}, name);
    SetMasterDataSet(std::move(t));
    Buffer().addCalcField({QStringLiteral("SBJ4_NAME"), FieldType::String, 24}, name);
    SetBaseCaption(WindowCaption());
    SetTextFieldList = kSbj4;
}

QString AvailableFundsEntryController::MainAccountName(const QString& mainIn)
{
    const QString main = mainIn.trimmed();
    if (main.isEmpty())
        return QString();
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("ACSBJ"))
                             .select({kSbj, QStringLiteral("SBJ_NAME")}).where(Cond::ge(kSbj, main))
                             .orderBy(kSbj).limit(1).exec();
    if (rs.isEmpty() || rs.text(0, kSbj).trimmed().left(4) != main)
        return QString();
    return rs.text(0, QStringLiteral("SBJ_NAME"));
}

bool AvailableFundsEntryController::PickAccount()
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    Field f = Buffer().field(kSbj4);
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), false);
    if (!picked)
        return false;
    SetFieldText(f, picked->trimmed().left(4));
    return true;
}

bool AvailableFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(kSbj4);
    if (view())
        view()->focusDataEdit(kSbj4);
    SetFieldText(f, f.asString().trimmed());
    return true;
}

void AvailableFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kSbj4, kSbj4);
}

void AvailableFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(kSbj4, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    acceptAccount(field, text.trimmed(), true, [this] { ErrorFocus(kSbj4); },
                  [this](const QString& v) { RequireKeyFree(kSbj4, QStringLiteral("总帐科目"), v); });
}

// ------------------------------------------------------------- ACPR2

BudgetFundsEntryController::BudgetFundsEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = settingTable(QStringLiteral("ACPR2"));
    label(*t, "SBJ_NO", "会计科目");
    label(*t, "PR2_DA", "月发生日");
    const auto name = [](Table& r) -> QVariant { return accountName(r.field(kSbj).asString()); };
    t->addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24}, name);
    SetMasterDataSet(std::move(t));
    Buffer().addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24}, name);
    SetBaseCaption(WindowCaption());
    SetTextFieldList = QStringLiteral("SBJ_NO;PR2_DA");
}

bool BudgetFundsEntryController::PickAccount()
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    Field f = Buffer().field(kSbj);
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), true);
    if (!picked)
        return false;
    SetFieldText(f, picked->trimmed());
    return true;
}

bool BudgetFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(kSbj);
    if (view())
        view()->focusDataEdit(kSbj);
    SetFieldText(f, f.asString().trimmed());
    Field day = Buffer().field(kDay);
    SetFieldText(day, day.isNull() ? QString() : day.asString());
    return true;
}

void BudgetFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kSbj, kSbj);
}

void BudgetFundsEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Buffer().setValue(kDay, 1);
}

void BudgetFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name.compare(kSbj, Qt::CaseInsensitive) == 0) {
        acceptAccount(field, text.trimmed(), false, [this] { ErrorFocus(kSbj); },
                      [this](const QString& v) { RequireKeyFree(kSbj, QStringLiteral("会计科目"), v); });
        return;
    }
    if (name.compare(kDay, Qt::CaseInsensitive) == 0) {
        const QString t = text.trimmed();
        RequireEntered(kDay, QStringLiteral("月发生日"), t);
        bool ok = false;
        const int day = t.toInt(&ok);
        if (!ok || day < 1 || day > 31)
            ErrorFocus(kDay, QStringLiteral("%1 应在 1 - 31间").arg(QStringLiteral("月发生日")));
        field.setValue(day);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// ------------------------------------------------------------- ACPR3

OneOffFundsEntryController::OneOffFundsEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = settingTable(QStringLiteral("ACPR3"));
    label(*t, "PR3_DA", "发生日期");
    label(*t, "DSP_NAME", "凭证摘要");
    label(*t, "JRAMT", "增减金额");
    label(*t, "REMARK", "备注");
    // Typed amounts are rounded to the amount decimals.
    SetAmountFieldFormat(t->field(QStringLiteral("JRAMT")), AmountDecimals);
    SetDateFieldFormat(t->field(kDate));
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    SetTextFieldList = QStringLiteral("PR3_DA;JRAMT");
}

bool OneOffFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(kDate);
    if (view())
        view()->focusDataEdit(kDate);
    SetFieldText(f, f.isNull() ? QString() : FormatDateText(true, f.asDate()));
    return true;
}

void OneOffFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, kDate, kDate);
}

void OneOffFundsEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        b.setValue(kItem, NextNumberFloat(MasterDataSet(), kDate, kItem, b.field(kDate).asDate()));
    }
    PickingEntryController::WriteRecord(kind);
}

void OneOffFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(kDate, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    PickingEntryController::SetFieldText(field, text.trimmed());
    if (field.isNull())
        ErrorFocus(kDate, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发生日期")));
}

} // namespace qw

namespace qw {

FundsForecastController::FundsForecastController(QObject* parent) : EntryController(parent)
{
    SetMasterDataSet(std::make_unique<Table>(DataDatabase().get(), QStringLiteral("ACPR1")));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("047");
}

} // namespace qw
