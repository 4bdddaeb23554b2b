/*
 * Handles entry of the three settings the funds forecast is built from: main accounts whose
 * balances count, accounts with a monthly budget day, and dated one-off amounts. It also answers
 * which forecast actions a user may run. Each entry controller prepares its table in the
 * constructor and sends typed text through SetFieldText, where the key fields are checked; picked
 * accounts take the same path. On a save, CanDoAction sends the fields it checks through
 * SetFieldText once more, so a record cannot skip the checks because a field was never touched.
 */
#include "treasury/FundsForecastSettings.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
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

QString accountName(const QString& account)
{
    // A blank account gives an empty name without a query; one the chart lacks gives an empty name
    // as well.
    if (account.trimmed().isEmpty())
        return QString();
    return Query(DataDatabase().get(), acsbj::kTable).select({acsbj::kSbjName})
        .where(Cond::eq(acsbj::kSbjNo, account.trimmed())).scalar().toString();
}

void label(Table& t, const QString& field, const char* text)
{
    t.field(field).props().displayLabel = QString::fromUtf8(text);
}

std::unique_ptr<Table> settingTable(const QString& name, const QString& userField)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), name);
    label(*t, userField, "原建档者");
    return t;
}

// An account typed that the chart lacks (or none) opens the picker; a
// cancelled pick leaves the typed text and ends the input silently.
void acceptAccount(Field& field, const QString& text, bool parents, const std::function<void()>& abandon,
                   const std::function<void(const QString&)>& requireFree)
{
    // The typed text is stored first, so it is what remains when the pick is cancelled or no
    // picker is set.
    field.assignText(text);
    if (text.isEmpty() || !CheckAccount(text, QString(), QString(), 0, false, parents)) {
        const std::optional<QString> picked =
            Pickers.pickAccount ? Pickers.pickAccount(text, !parents) : std::optional<QString>();
        if (picked && !picked->trimmed().isEmpty())
            field.assignText(picked->trimmed());
        // An unchanged field means nothing new was picked, so the input is given up. If 9999 is
        // typed and 1101 picked, the field differs and goes on to the check below with 1101.
        if (field.asString().trimmed() == text)
            abandon();
    }
    // Checks the value now in the field, which may be the picked account and not the typed one.
    requireFree(field.asString().trimmed());
}

} // namespace

// Translates an action into its item under right 047 and asks for that right; action 12, for
// instance, needs item 161. Actions not listed are allowed without a check.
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
    auto t = settingTable(acpr1::kTable, acpr1::kUsername);
    label(*t, acpr1::kSbj4No, "总帐科目");
    // Works on whichever record it is handed, so the same function serves the table and the edit
    // buffer.
    const auto name = [](Table& r) -> QVariant { return MainAccountName(r.field(acpr1::kSbj4No).asString()); };
    t->addCalcField({fundsettingfigures::kSbj4Name, FieldType::String, 24}, name);
    // The table is handed over here, so its labels and calculated field have to be set before.
    SetMasterDataSet(std::move(t));
    // The buffer needs the calculated field too, so that the name is there for the record being
    // edited.
    Buffer().addCalcField({fundsettingfigures::kSbj4Name, FieldType::String, 24}, name);
    SetBaseCaption(WindowCaption());
    SetTextFieldList = acpr1::kSbj4No;
}

QString AvailableFundsEntryController::MainAccountName(const QString& mainIn)
{
    const QString main = mainIn.trimmed();
    if (main.isEmpty())
        return QString();
    // Looks for the first account at or after the number and accepts it only if its first four
    // characters are that number. With 110201 as the first match, 1102 gets its name; if 1105
    // finds 1121 next, the result is empty.
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kSbjNo, acsbj::kSbjName}).where(Cond::ge(acsbj::kSbjNo, main))
                             .orderBy(acsbj::kSbjNo).limit(1).exec();
    if (rs.isEmpty() || rs.text(0, acsbj::kSbjNo).trimmed().left(4) != main)
        return QString();
    return rs.text(0, acsbj::kSbjName);
}

bool AvailableFundsEntryController::PickAccount()
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    Field f = Buffer().field(acpr1::kSbj4No);
    // The flag is the opposite of the one the budget window passes, because a main account is
    // wanted here.
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), false);
    if (!picked)
        return false;
    // Whatever is picked is cut to its main account, 110201 to 1102, and then goes through the
    // same checks as typed text.
    SetFieldText(f, picked->trimmed().left(4));
    return true;
}

bool AvailableFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    // For a save, the cursor goes to the account first and the account is then entered again,
    // which repeats the chart and duplicate checks.
    Field f = Buffer().field(acpr1::kSbj4No);
    if (view())
        view()->focusDataEdit(acpr1::kSbj4No);
    SetFieldText(f, f.asString().trimmed());
    return true;
}

void AvailableFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acpr1::kSbj4No, acpr1::kSbj4No);
}

void AvailableFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acpr1::kSbj4No, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // Passing true lets CheckAccount take accounts that have sub-accounts. The two functions
    // supply this window's field for the error focus and the duplicate check.
    acceptAccount(field, text.trimmed(), true, [this] { ErrorFocus(acpr1::kSbj4No); },
                  [this](const QString& v) { RequireKeyFree(acpr1::kSbj4No, QStringLiteral("总帐科目"), v); });
}

// ------------------------------------------------------------- ACPR2

BudgetFundsEntryController::BudgetFundsEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = settingTable(acpr2::kTable, acpr2::kUsername);
    label(*t, acpr2::kSbjNo, "会计科目");
    label(*t, acpr2::kPr2Da, "月发生日");
    const auto name = [](Table& r) -> QVariant { return accountName(r.field(acpr2::kSbjNo).asString()); };
    t->addCalcField({fundsettingfigures::kSbjName, FieldType::String, 24}, name);
    SetMasterDataSet(std::move(t));
    // Added to the buffer as well as the table, so the account name follows the record being
    // edited.
    Buffer().addCalcField({fundsettingfigures::kSbjName, FieldType::String, 24}, name);
    SetBaseCaption(WindowCaption());
    SetTextFieldList = QStringList{acpr2::kSbjNo, acpr2::kPr2Da}.join(QLatin1Char(';'));
}

bool BudgetFundsEntryController::PickAccount()
{
    if (!IsEditing() || !Pickers.pickAccount)
        return false;
    Field f = Buffer().field(acpr2::kSbjNo);
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), true);
    if (!picked)
        return false;
    // Unlike the main account window, the full picked number is kept.
    SetFieldText(f, picked->trimmed());
    return true;
}

bool BudgetFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(acpr2::kSbjNo);
    if (view())
        view()->focusDataEdit(acpr2::kSbjNo);
    SetFieldText(f, f.asString().trimmed());
    Field day = Buffer().field(acpr2::kPr2Da);
    // An empty day is passed on as empty text, so that the check for a missing entry refuses it on
    // saving.
    SetFieldText(day, day.isNull() ? QString() : day.asString());
    return true;
}

void BudgetFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acpr2::kSbjNo, acpr2::kSbjNo);
}

void BudgetFundsEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // Set after the base class has prepared the record, so its preparation cannot overwrite the
    // default of day 1.
    Buffer().setValue(acpr2::kPr2Da, 1);
}

void BudgetFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name.compare(acpr2::kSbjNo, Qt::CaseInsensitive) == 0) {
        // Passing false here is what tells this window's accounts from the main accounts of the
        // other one.
        acceptAccount(field, text.trimmed(), false, [this] { ErrorFocus(acpr2::kSbjNo); },
                      [this](const QString& v) { RequireKeyFree(acpr2::kSbjNo, QStringLiteral("会计科目"), v); });
        return;
    }
    if (name.compare(acpr2::kPr2Da, Qt::CaseInsensitive) == 0) {
        const QString t = text.trimmed();
        RequireEntered(acpr2::kPr2Da, QStringLiteral("月发生日"), t);
        bool ok = false;
        const int day = t.toInt(&ok);
        // Text that is no whole number is refused along with days outside 1 to 31. Day 31 is valid
        // for every month, because the forecast moves it to the last day of a shorter one, such as
        // February 28.
        if (!ok || day < 1 || day > 31)
            ErrorFocus(acpr2::kPr2Da, QStringLiteral("%1 应在 1 - 31间").arg(QStringLiteral("月发生日")));
        field.setValue(day);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// ------------------------------------------------------------- ACPR3

OneOffFundsEntryController::OneOffFundsEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = settingTable(acpr3::kTable, acpr3::kUsername);
    label(*t, acpr3::kPr3Da, "发生日期");
    label(*t, acpr3::kDspName, "凭证摘要");
    label(*t, acpr3::kJramt, "增减金额");
    label(*t, acpr3::kRemark, "备注");
    // Typed amounts are rounded to the amount decimals.
    SetAmountFieldFormat(t->field(acpr3::kJramt), AmountDecimals);
    SetDateFieldFormat(t->field(acpr3::kPr3Da));
    SetMasterDataSet(std::move(t));
    SetBaseCaption(WindowCaption());
    // Date and amount are joined with a semicolon, the form in which the budget window also lists
    // its two fields.
    SetTextFieldList = QStringList{acpr3::kPr3Da, acpr3::kJramt}.join(QLatin1Char(';'));
}

bool OneOffFundsEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(acpr3::kPr3Da);
    if (view())
        view()->focusDataEdit(acpr3::kPr3Da);
    // The stored date is turned back into text and entered again; a null date becomes empty text,
    // which SetFieldText refuses.
    SetFieldText(f, f.isNull() ? QString() : FormatDateText(true, f.asDate()));
    return true;
}

void OneOffFundsEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acpr3::kPr3Da, acpr3::kPr3Da);
}

void OneOffFundsEntryController::WriteRecord(int kind)
{
    // Only a new record gets a number; a changed one keeps the ITEM it has.
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        // The number is taken for the record's date right before writing, when the date has been
        // entered and checked. It must be set before the base class writes the record. The
        // forecast lists the one-off amounts of a day by this number.
        b.setValue(acpr3::kItem, NextNumberFloat(MasterDataSet(), acpr3::kPr3Da, acpr3::kItem, b.field(acpr3::kPr3Da).asDate()));
    }
    PickingEntryController::WriteRecord(kind);
}

void OneOffFundsEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acpr3::kPr3Da, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // The base class turns the text into a date first. A field still null afterwards means no date
    // came out of it, and the entry is refused.
    PickingEntryController::SetFieldText(field, text.trimmed());
    if (field.isNull())
        ErrorFocus(acpr3::kPr3Da, QStringLiteral("%1 必须输入!").arg(QStringLiteral("发生日期")));
}

} // namespace qw

namespace qw {

// Sets up the forecast window on the table of available main accounts, under the same right code
// that FundsForecastActionAllowed checks.
FundsForecastController::FundsForecastController(QObject* parent) : EntryController(parent)
{
    SetMasterDataSet(std::make_unique<Table>(DataDatabase().get(), acpr1::kTable));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("047");
}

} // namespace qw
