/*
 * Edits the accounting settings of the open year: which account plays which role, and the decimals
 * and report options. Typed accounts pass through SetFieldText, which checks them and falls back
 * on the picker. PostBuffers then derives the on/off flags from the filled roles, and FinishWrite
 * copies the stored options into the program's global settings. MainlandMode changes one caption
 * and locks the two tax accounts throughout. The functions at the end show and save the estimated
 * income tax, using the amount decimals from those globals.
 */
#include "frame/session/AccountingParams.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// A field holding only blanks counts as empty, so blanks do not switch on a flag in PostBuffers.
bool anyFilled(Table& t, const QStringList& fields)
{
    for (const QString& f : fields)
        if (!t.field(f).asString().trimmed().isEmpty())
            return true;
    return false;
}

// Runs after each open of the stored table and of the edit buffer, so both show the same captions
// and masks. The tag is 1 for a main account role and 0 for one that takes a full account.
void setupFields(Table& t)
{
    for (const auto& [field, caption] : RoleAccountFields()) {
        Field f = t.field(field);
        f.props().displayLabel = AccountingParamsWindow::RoleCaption(field);
        SetAccountFieldMask(f);
        f.props().tag = IsMainAccountRole(field) ? 1 : 0;
    }
}

} // namespace

// The one list of roles: field set-up, captions and the window's text field list are all built
// from it, so a role added here reaches all three. It is built once, and the returned reference
// stays valid.
const QList<QPair<QString, QString>>& RoleAccountFields()
{
    static const QList<QPair<QString, QString>> l = {
        {accpar::kSbj45201, QStringLiteral("进    货总帐")},
        {accpar::kSbj45203, QStringLiteral("进货退出总帐")},
        {accpar::kSbj45204, QStringLiteral("进货折让总帐")},
        {accpar::kSbj44101, QStringLiteral("销货收入总帐")},
        {accpar::kSbj44102, QStringLiteral("销货退回总帐")},
        {accpar::kSbj44104, QStringLiteral("销货折让总帐")},
        {accpar::kSbj1144, QStringLiteral("应收帐款科目")},
        {accpar::kSbj2143, QStringLiteral("应付帐款科目")},
        {accpar::kSbj42264, QStringLiteral("销项税额总帐")},
        {accpar::kSbj41273, QStringLiteral("进项税额总帐")},
        {accpar::kSbj1141, QStringLiteral("应收票据科目")},
        {accpar::kSbj2141, QStringLiteral("应付票据科目")},
        {accpar::kSbj45301, QStringLiteral("进    料总帐")},
        {accpar::kSbj45303, QStringLiteral("进料退出总帐")},
        {accpar::kSbj45304, QStringLiteral("进料折让总帐")},
        {accpar::kSbj1200, QStringLiteral("商品存货科目")},
        {accpar::kSbj41301, QStringLiteral("原 材 料总帐")},
        {accpar::kSbj41221, QStringLiteral("制 成 品总帐")},
        {accpar::kSbj1299, QStringLiteral("存货盘点科目")},
        {accpar::kSbj1399, QStringLiteral("存料盘点科目")},
        {accpar::kSbj1288, QStringLiteral("存货报废科目")},
        {accpar::kSbj1388, QStringLiteral("存料报废科目")},
        {accpar::kSbj1142, QStringLiteral("贴现应收票据")},
        {accpar::kSbj2102, QStringLiteral("银行借款科目")},
        {accpar::kSbj7301, QStringLiteral("利息费用科目")},
        {accpar::kSbj1101, QStringLiteral("现    金科目")},
        {accpar::kSbj1102, QStringLiteral("银行存款科目")},
        {accpar::kSbj1105, QStringLiteral("零 用 金科目")},
        {accpar::kSbj5101, QStringLiteral("销货成本科目")},
        {accpar::kSbj5501, QStringLiteral("直接人工科目")},
        {accpar::kSbj5601, QStringLiteral("制造费用科目")},
        {accpar::kSbj3211, QStringLiteral("累计盈亏科目")},
        {accpar::kSbj3219, QStringLiteral("本期损益科目")},
        {accpar::kSbj3218, QStringLiteral("前期损益科目")},
    };
    return l;
}

// The kind of role is read from the field name alone, so the prefix decides both how CheckAccount
// judges an account and what the picker is asked for.
bool IsMainAccountRole(const QString& field) { return field.startsWith(QLatin1String("SBJ4_"), Qt::CaseInsensitive); }

QList<int> DecimalChoices(const QString& field)
{
    // The two price fields may have up to four decimals, any other field up to three.
    const bool prices = field.compare(accpar::kDecPos, Qt::CaseInsensitive) == 0
                     || field.compare(accpar::kMdecPos, Qt::CaseInsensitive) == 0;
    return prices ? QList<int>{0, 1, 2, 3, 4} : QList<int>{0, 1, 2, 3};
}

// 1 and -1 are not offered: the choices are 0 and the values from 2 to 6 with either sign.
QList<int> ReportLineChoices() { return {0, -2, -3, -4, -5, -6, 2, 3, 4, 5, 6}; }
QStringList StockMethodTexts() { return {QStringLiteral("固定盘点制"), QStringLiteral("永续盘存制")}; }
QStringList DepreciationMethodTexts() { return {QStringLiteral("平均折旧"), QStringLiteral("定率递减")}; }
QStringList CostMethodTexts()
{
    return {QStringLiteral("加权平均"), QStringLiteral("先进先出"), QStringLiteral("后进先出"), QStringLiteral("零售价法")};
}

AccountingParamsWindow::AccountingParamsWindow(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), accpar::kTable);
    // Attached before the table is handed over, so that an open from then on finds the set-up in
    // place.
    t->afterOpen.add([](Table& tb) { setupFields(tb); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([](Table& tb) { setupFields(tb); });
    SetBaseCaption(QStringLiteral("会计参数档"));
    RightCode = QStringLiteral("029");
    StateRights[ActEdit] = 142;
    QStringList roles;
    for (const auto& r : RoleAccountFields())
        roles << r.first;
    SetTextFieldList = roles.join(QLatin1Char(';'));
}

// The lock is kept in three places: SetFieldText and PickRoleAccount refuse a locked field, and
// PostBuffers puts the stored value back.
bool AccountingParamsWindow::RoleFieldLocked(const QString& field)
{
    return MainlandMode
        && (field.compare(accpar::kSbj41273, Qt::CaseInsensitive) == 0 || field.compare(accpar::kSbj42264, Qt::CaseInsensitive) == 0);
}

bool AccountingParamsWindow::InvoiceOptionsShown() { return !MainlandMode; }

// The mainland caption has to be tested before the list, which holds the other wording for the
// same field. A field that is no role gives an empty caption.
QString AccountingParamsWindow::RoleCaption(const QString& field)
{
    if (MainlandMode && field.compare(accpar::kSbj1200, Qt::CaseInsensitive) == 0)
        return QStringLiteral("库存商品科目");
    for (const auto& r : RoleAccountFields())
        if (r.first.compare(field, Qt::CaseInsensitive) == 0)
            return r.second;
    return QString();
}

// Edit and cancel depend on the state of the master data; actions not named here are allowed
// without a test.
bool AccountingParamsWindow::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
    case ActNew:
        return false;   // the row comes with the year folder
    case ActEdit:
    case ActCancel:
        return MasterDataCanDoAction(action);
    default:
        return true;
    }
}

void AccountingParamsWindow::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (RoleFieldLocked(name))
        return;
    // The text is assigned before the check because PickRoleAccount starts the picker from what
    // the field holds. An empty text clears the role and needs no check.
    field.assignText(text);
    const QString typed = text.trimmed();
    // A main account may have sub-accounts; a full account must not.
    if (!typed.isEmpty() && !CheckAccount(typed, QString(), QString(), 0, false, IsMainAccountRole(name)))
        PickRoleAccount(name);
}

// Gives false and leaves the field alone when the window is not editing, the role is locked, no
// picker is installed, or the user cancels or picks nothing.
bool AccountingParamsWindow::PickRoleAccount(const QString& field)
{
    if (!IsEditing() || RoleFieldLocked(field) || !Pickers.pickAccount)
        return false;
    Field f = DS().table()->field(field);
    // The flag is the reverse of the one CheckAccount gets: true for a role that needs a full
    // account, false for a main account role.
    const std::optional<QString> picked = Pickers.pickAccount(f.asString().trimmed(), !IsMainAccountRole(field));
    if (!picked || picked->isEmpty())
        return false;
    // Written straight to the field and not through SetFieldText, so a picked account cannot lead
    // back into the picker.
    f.assignText(*picked);
    return true;
}

void AccountingParamsWindow::PostBuffers()
{
    Table& b = Buffer();
    if (b.isEditing()) {
        Table* stored = MasterDataSet();
        // Must come before the flags, since the tax flag below is worked out from these two
        // accounts. Without a stored row there is nothing to put back.
        if (MainlandMode && stored->hasRecord())
            for (const QString& f : {accpar::kSbj41273, accpar::kSbj42264})
                b.setValue(f, stored->field(f).value());
        // One filled account is enough: with only kSbj1200 filled the flag is true, and it turns
        // false once all seven are blank. The flags follow from the accounts, so a value set
        // elsewhere is overwritten here.
        b.setValue(accpar::kInvOn,
                   anyFilled(b, {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204,
                                 accpar::kSbj44101, accpar::kSbj44102, accpar::kSbj44104,
                                 accpar::kSbj1200}));
        b.setValue(accpar::kMatOn,
                   anyFilled(b, {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304,
                                 accpar::kSbj41301}));
        b.setValue(accpar::kTaxOn, anyFilled(b, {accpar::kSbj41273, accpar::kSbj42264}));
        b.setValue(accpar::kRpOn, anyFilled(b, {accpar::kSbj1144, accpar::kSbj2143}));
    }
    // Called last, so that the flags are already in the buffer when the base class takes over.
    EntryController::PostBuffers();
}

// The base class finishes first; the globals are then read from the stored table and not from the
// buffer. Without a row they keep their old values. A new option with a global copy needs its line
// here, or the running program goes on with the old value.
void AccountingParamsWindow::FinishWrite(int kind)
{
    EntryController::FinishWrite(kind);
    Table* t = MasterDataSet();
    if (!t->hasRecord())
        return;
    QuantityDecimals = int(t->field(accpar::kQtyPos).asInteger());
    PriceDecimals = int(t->field(accpar::kDecPos).asInteger());
    AmountDecimals = int(t->field(accpar::kAmtPos).asInteger());
    ReportLineSetting = int(t->field(accpar::kRepline).asInteger());
    MaterialPriceDecimals = int(t->field(accpar::kMdecPos).asInteger());
    SaveDefaultsToOk = t->field(accpar::kAutoF2).asBoolean();
}

// ---------------------------------------------------------------- estimated income tax

QString EstimatedTaxLabel()
{
    return QStringLiteral("请输入 %1 年度预计所得税").arg(CalendarYear(CurrentYear));
}

QString EstimatedTaxText()
{
    const QVariant v = Query(DataDatabase().get(), actax::kTable).select({actax::kPreTax}).scalar();
    return FormatAmount(AmountDecimals, false, false, v.toDouble());
}

// Gives true when a value was written and false when the stored one was already equal. The text is
// parsed with the current AmountDecimals, the same setting EstimatedTaxText formats with.
bool SaveEstimatedTax(const QString& text)
{
    const double value = ParseAmountText(text, AmountDecimals);
    TablePtr t = OpenTable(actax::kTable);
    t->first();
    // Leaves before any edit begins, so an unchanged amount causes no write. The table opened
    // above has to be closed on this path too.
    if (t->hasRecord() && t->field(actax::kPreTax).asFloat() == value) {
        CloseTable(t);
        return false;
    }
    // The first row is the one that holds the amount; a row is appended only when the table has
    // none, so repeated saves do not add rows.
    if (t->hasRecord())
        EditWithRetry(*t);
    else
        t->append();
    t->setValue(actax::kPreTax, value);
    t->post();
    CloseTable(t);
    return true;
}

} // namespace qw
