/*
 * Runs the budget window's logic over two linked tables: the list of budget accounts, and the
 * master holding the department rows of the current account. Scrolling the list calls
 * followAccount, which narrows the master to that account while browsing. The calculated columns
 * draw on two caches, account sides and department names, which reload empties before it reads
 * both tables again. Fetch, CopyLastYear and SaveCostType write straight to the database and then
 * call reload, whereas an edited row is saved through WriteRecord, which also renews the account's
 * department shares.
 */
#include "masterdata/BudgetEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/session/Globals.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/Budgets.h"

namespace qw {

namespace {

double monthActual(Table& row, int month, bool debit)
{
    // The arrays are indexed by month number, not from zero for January: month 3 reads element 3.
    return BudgetActual(row.field(acbgm::kTruD[month]).asFloat(), row.field(acbgm::kTruC[month]).asFloat(), debit);
}

// The posting's columns and the opening imports' are never written here,
// so a row saved while vouchers post keeps the totals they wrote.
QString postingColumns()
{
    QStringList l;
    // Month 0 exists for the debit and credit totals, hence 0 to 12 here, while the calculated
    // actuals in the next loop have only months 1 to 12.
    for (int m = 0; m <= 12; ++m)
        l << acbgm::kTruD[m] << acbgm::kTruC[m];
    for (int m = 1; m <= 12; ++m)
        l << MonthColumn(budgetfigures::kTruAmt, m);
    l << acbgm::kFdAmt00 << acbgm::kFcAmt00;
    return l.join(QLatin1Char(';'));
}

} // namespace

QStringList BudgetEntryController::CostTypeTexts()
{
    // SaveCostType stores an index as the cost kind, so each text's position must equal its
    // leading digit.
    return {QStringLiteral("0.固定成本"), QStringLiteral("1.变动成本"), QStringLiteral("2.销货收入"),
            QStringLiteral("3.不计")};
}

BudgetEntryController::BudgetEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto rows = std::make_unique<Table>(DataDatabase().get(), acbgm::kTable);
    // The figures are added before the table is handed over, because rows is empty after the move.
    addFigures(*rows);
    for (int m = 1; m <= 12; ++m)
        SetAmountFieldFormat(rows->field(acbgm::kBgrAmt[m]), AmountDecimals);
    SetAmountFieldFormat(rows->field(acbgm::kRate), PercentDecimals);
    rows->field(acbgm::kUsername).props().displayLabel = QStringLiteral("原建档者");
    SetMasterDataSet(std::move(rows));
    // The edit buffer is a separate table and needs the same calculated fields; YearBudget reads
    // the yearly sum and the names from it.
    addFigures(Buffer());

    m_accounts = std::make_unique<Table>(DataDatabase().get(), acbgr::kTable);
    m_accounts->addCalcField(FieldDef{budgetfigures::kSbjName, FieldType::String, 24}, [](Table& t) -> QVariant {
        return Query(DataDatabase().get(), acsbj::kTable)
            .select({acsbj::kSbjName})
            .where(Cond::eq(acsbj::kSbjNo, t.field(acbgr::kSbjNo).asString()))
            .scalar()
            .toString();
    });
    SetAccountFieldMask(m_accounts->field(acbgr::kSbjNo));
    // This ties the two tables together: each move in the account list brings up that account's
    // department rows.
    m_accounts->afterScroll.add([this](Table&) { followAccount(); });

    SetBaseCaption(WindowCaption());
    SetExcludedFields(postingColumns());
    RightCode = QStringLiteral("015");
    StateRights[ActNew] = 43;
    StateRights[ActFind] = 44;
    StateRights[ActBudgetCopy] = 46;
    StateRights[ActEdit] = 47;
    StateRights[ActBudgetCostType] = 49;
}

// The call is qualified because a destructor doesn't dispatch to derived classes; it closes the
// account list if Destroy has not run yet.
BudgetEntryController::~BudgetEntryController() { BudgetEntryController::Destroy(); }

void BudgetEntryController::addFigures(Table& rows)
{
    auto money = [](const QString& name) { return FieldDef{name, FieldType::Float, 0, AmountDecimals}; };
    auto rate = [](const QString& name) { return FieldDef{name, FieldType::Float, 0, PercentDecimals}; };
    for (int m = 1; m <= 12; ++m) {
        // m is captured by value, so each of the twelve columns keeps its own month after the loop
        // has moved on.
        rows.addCalcField(money(MonthColumn(budgetfigures::kTruAmt, m)), [this, m](Table& r) -> QVariant {
            return monthActual(r, m, debitSide(r.field(acbgm::kSbjNo).asString()));
        });
        rows.addCalcField(rate(MonthColumn(budgetfigures::kTruRate, m)), [this, m](Table& r) -> QVariant {
            return BudgetAttainment(monthActual(r, m, debitSide(r.field(acbgm::kSbjNo).asString())),
                                    r.field(acbgm::kBgrAmt[m]).asFloat());
        });
    }
    auto budgetYear = [](Table& r) {
        double s = 0;
        for (int m = 1; m <= 12; ++m)
            s += r.field(acbgm::kBgrAmt[m]).asFloat();
        return s;
    };
    auto actualYear = [this](Table& r) {
        const bool debit = debitSide(r.field(acbgm::kSbjNo).asString());
        double s = 0;
        for (int m = 1; m <= 12; ++m)
            s += monthActual(r, m, debit);
        return s;
    };
    // The helper lambdas are copied into the getters, since they are locals that end with
    // addFigures while the getters live on with the table.
    rows.addCalcField(money(budgetfigures::kBgrAmtyr), [budgetYear](Table& r) -> QVariant { return budgetYear(r); });
    rows.addCalcField(money(budgetfigures::kTruAmtyr), [actualYear](Table& r) -> QVariant { return actualYear(r); });
    rows.addCalcField(rate(budgetfigures::kTruRateyr), [budgetYear, actualYear](Table& r) -> QVariant {
        // The yearly rate compares the two yearly sums and is not an average of the monthly rates.
        // With budgets of 100 and 300 and actuals of 100 and 0 in two months, it sets 100 against
        // 400.
        return BudgetAttainment(actualYear(r), budgetYear(r));
    });
    rows.addCalcField(FieldDef{budgetfigures::kDepName, FieldType::String, 12},
                      [this](Table& r) -> QVariant { return departmentName(r.field(acbgm::kDepNo).asString()); });
    rows.addCalcField(FieldDef{budgetfigures::kIsDebit, FieldType::Boolean},
                      [this](Table& r) -> QVariant { return debitSide(r.field(acbgm::kSbjNo).asString()); });
    rows.addCalcField(FieldDef{budgetfigures::kSbjName, FieldType::String, 24}, [](Table& r) -> QVariant {
        return Query(DataDatabase().get(), acsbj::kTable)
            .select({acsbj::kSbjName})
            .where(Cond::eq(acsbj::kSbjNo, r.field(acbgm::kSbjNo).asString()))
            .scalar()
            .toString();
    });
    for (int i = 0; i < rows.fieldCount(); ++i) {
        Field f = rows.field(i);
        // Calculated rate columns are told apart by "RATE" in their names, so a new percentage
        // column needs it too. Stored fields are left alone.
        if (f.isCalculated() && isNumericType(f.dataType()))
            SetAmountFieldFormat(f, f.fieldName().contains(QLatin1String("RATE")) ? PercentDecimals : AmountDecimals);
    }
}

// Working out all figures of one row asks for the side 27 times: 24 monthly columns, two yearly
// ones and IS_DEBIT. The cache reduces that to one query per account until reload clears it.
bool BudgetEntryController::debitSide(const QString& account)
{
    const auto it = m_sides.constFind(account);
    if (it != m_sides.constEnd())
        return *it;
    const QVariant v = Query(DataDatabase().get(), acsbj::kTable)
                           .select({acsbj::kIsDebit})
                           .where(Cond::eq(acsbj::kSbjNo, account))
                           .scalar();
    // An account gone from the chart counts on the debit side.
    const bool debit = v.isValid() ? v.toBool() : true;
    m_sides.insert(account, debit);
    return debit;
}

QString BudgetEntryController::departmentName(const QString& dept)
{
    if (dept.isEmpty())
        return QString();
    const auto it = m_deptNames.constFind(dept);
    if (it != m_deptNames.constEnd())
        return *it;
    const QString name = Query(DataDatabase().get(), depart::kTable)
                             .select({depart::kDepName})
                             .where(Cond::eq(depart::kDepNo, dept))
                             .scalar()
                             .toString();
    // A department that isn't found is cached too, with an empty name, so it is not queried again
    // for every row.
    m_deptNames.insert(dept, name);
    return name;
}

void BudgetEntryController::Create()
{
    PickingEntryController::Create();
    // The flag pairs one counted open with one counted close, however often Create or Destroy is
    // called.
    if (!m_accountsOpen) {
        OpenDataSetCounted(*m_accounts);
        m_accountsOpen = true;
    }
    // A new year starts with the accounts fetched from the chart.
    if (m_accounts->isEmpty()) {
        FetchBudgetAccounts(DataDatabase().get());
        m_accounts->refresh();
    }
    m_accounts->first();
    // Called outright, so the master's range is set without relying on a scroll event from the
    // list.
    followAccount();
}

void BudgetEntryController::Destroy()
{
    PickingEntryController::Destroy();
    if (m_accountsOpen) {
        // Cleared before the close, so a failed close is not tried again. The exception is
        // swallowed because this also runs from the destructor, where one escaping would end the
        // program.
        m_accountsOpen = false;
        try {
            CloseDataSetCounted(*m_accounts);
        } catch (...) {
        }
    }
}

QString BudgetEntryController::CurrentAccount() const
{
    return m_accounts && m_accounts->isOpen() && m_accounts->hasRecord() ? m_accounts->field(acbgr::kSbjNo).asString()
                                                                          : QString();
}

void BudgetEntryController::followAccount()
{
    Table* rows = MasterDataSet();
    // Outside browse state the range stays put; otherwise the row being edited could drop out of
    // the master.
    if (!rows || !rows->isOpen() || State() != StBrowse)
        return;
    const QString account = CurrentAccount();
    rows->setRange({account}, {account});
    rows->first();
}

void BudgetEntryController::AccountFirst() { if (State() == StBrowse) m_accounts->first(); }
void BudgetEntryController::AccountPrior() { if (State() == StBrowse) m_accounts->prior(); }
void BudgetEntryController::AccountNext() { if (State() == StBrowse) m_accounts->next(); }
void BudgetEntryController::AccountLast() { if (State() == StBrowse) m_accounts->last(); }

// Reads everything again and returns to the same account and department where they still exist.
// The caches go first, so that the refreshed rows compute with current sides and names.
void BudgetEntryController::reload()
{
    m_sides.clear();
    m_deptNames.clear();
    const QString account = CurrentAccount();
    const QString dept = MasterDataSet()->hasRecord() ? MasterDataSet()->field(acbgm::kDepNo).asString() : QString();
    m_accounts->refresh();
    if (!account.isEmpty())
        m_accounts->locate(acbgr::kSbjNo, account);
    MasterDataSet()->refresh();
    // followAccount goes to the first department row, so the department can only be located after
    // it.
    followAccount();
    if (!dept.isEmpty())
        MasterDataSet()->locate(acbgm::kDepNo, dept);
}

void BudgetEntryController::RefreshAccounts()
{
    // Not while the server is given up on: no wait of its own.
    if (State() == StBrowse && m_accounts->isOpen() && !Database::serverGivenUp())
        reload();
}

bool BudgetEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActBudgetCostType:
        if (!CheckStateRight(action))
            return false;
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActDelete:
        // Rows come from the fetch, the copy and the posting; none is deleted here.
        return false;
    default:
        return MasterDataCanDoAction(action);
    }
}

void BudgetEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, QString(), acbgm::kBgrAmt[1]);
}

void BudgetEntryController::WriteRecord(int kind)
{
    // Taken before the base writes, so the shares don't depend on what the buffer holds
    // afterwards. If the base throws, the shares are not touched.
    const QString account = Buffer().field(acbgm::kSbjNo).asString();
    PickingEntryController::WriteRecord(kind);
    UpdateDepartmentShares(account);
}

void BudgetEntryController::UpdateDepartmentShares(const QString& account)
{
    Table& rows = *MasterDataSet();
    rows.disableControls();
    // The ::qw:: prefix is needed because the member function of the same name hides the free one.
    try {
        ::qw::UpdateDepartmentShares(rows.databasePtr(), account);
    } catch (...) {
        rows.enableControls();
        throw;
    }
    rows.enableControls();
}

LookupRequest BudgetEntryController::FindRequest()
{
    LookupRequest r;
    // The search runs over the account list, not the master, so a find moves the account and the
    // department rows follow.
    r.dataset = m_accounts.get();
    r.tableName = acbgr::kTable;
    r.keyField = acbgr::kSbjNo;
    r.columns = QStringList{acbgr::kSbjNo, budgetfigures::kSbjName}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("会计科目;科目名称");
    r.title = QStringLiteral("挑选预算科目");
    r.label = QStringLiteral("会计科目");
    r.text = CurrentAccount();
    return r;
}

bool BudgetEntryController::Fetch()
{
    // Fetching is governed by the right for a new record; it has no action code of its own.
    if (State() != StBrowse || !CanDoAction(ActNew))
        return false;
    const int count = FetchBudgetAccounts(DataDatabase().get());
    // Reloads even when the count is 0; the return value alone tells whether the fetch yielded
    // accounts.
    reload();
    return count > 0;
}

bool BudgetEntryController::StartCostType()
{
    if (State() != StBrowse || !CanDoAction(ActBudgetCostType))
        return false;
    // Kept as the value the user saw: SaveCostType compares the choice with it and hands it to the
    // update as the expected old value.
    m_shownCostType = CostType();
    SetFormState(StBudgetCostType);
    return true;
}

int BudgetEntryController::CostType() const
{
    return m_accounts->hasRecord() ? int(m_accounts->field(acbgr::kCosttype).asInteger()) : -1;
}

bool BudgetEntryController::SaveCostType(int index)
{
    if (State() != StBudgetCostType)
        return false;
    // A negative index, meaning nothing chosen, or an unchanged kind skips the write. With kind 0
    // shown and 2 picked, the update sets 2 over an expected 0.
    if (m_accounts->hasRecord() && index >= 0 && m_shownCostType != index) {
        const QString account = CurrentAccount();
        try {
            UpdateAsShown(m_accounts->databasePtr(),
                          {acbgr::kTable, {{acbgr::kSbjNo, account}}, QStringLiteral("预算科目 %1").arg(account)},
                          {{acbgr::kCosttype, m_shownCostType, QStringLiteral("成本种类")}},
                          {{acbgr::kCosttype, index}});
        } catch (...) {
            // Browse state has to come back before reload, because followAccount does nothing in
            // any other state. The error is then passed on to the caller.
            SetFormState(StBrowse);
            reload();
            throw;
        }
    }
    SetFormState(StBrowse);
    // What is stored, also when nothing was written.
    reload();
    return true;
}

bool BudgetEntryController::CancelCostType()
{
    if (State() != StBudgetCostType)
        return false;
    // Asks the base directly, as the cancel belongs to its set of actions. Nothing was written in
    // this mode, so no reload follows.
    if (!MasterDataCanDoAction(ActCancel))
        return false;
    SetFormState(StBrowse);
    return true;
}

// The checks run from cheap to final: state and right, last year's data, the dialog, then the
// confirmation, where only an answer of 1 goes on. Until then nothing is written, and each refusal
// returns false.
bool BudgetEntryController::CopyLastYear()
{
    if (State() != StBrowse || !CanDoAction(ActBudgetCopy))
        return false;
    if (!LastYearBudgetExists()) {
        ShowMsg(QStringLiteral("去年无预算资料可供拷贝."), 2);
        return false;
    }
    if (!AskCopy)
        return false;
    const std::optional<BudgetCopyChoice> choice = AskCopy();
    if (!choice)
        return false;
    const int ratio = ParseCopyRatio(choice->ratioText);
    if (ShowMsg(QStringLiteral("是否确定执行拷贝去年资料?"), 3) != 1)
        return false;
    try {
        CopyLastYearBudget(DataDatabase().get(), LastYearDatabase(), choice->budgets, ratio);
    } catch (...) {
        // Also reloads after a failure, so the window shows what is stored now and not the rows
        // from before the attempt.
        reload();
        throw;
    }
    reload();
    return true;
}

bool BudgetEntryController::YearBudget()
{
    if (!IsEditing() || !AskYearBudget)
        return false;
    Table& row = Buffer();
    // Department name, account name and the fixed words, separated by blanks; both names are
    // calculated fields of the buffer.
    const QString caption = row.field(budgetfigures::kDepName).asString() + QLatin1Char(' ')
        + row.field(budgetfigures::kSbjName).asString() + QLatin1Char(' ') + QStringLiteral("年度预算");
    const QString sum = FormatAmount(AmountDecimals, false, false, row.field(budgetfigures::kBgrAmtyr).asFloat());
    const std::optional<QString> typed = AskYearBudget(caption, sum);
    if (!typed)
        return false;
    // Changes only the buffer; the twelve amounts are stored when the row itself is saved.
    SpreadYearBudget(*typed);
    return true;
}

void BudgetEntryController::SpreadYearBudget(const QString& amountText)
{
    // Checked here as well as in YearBudget, since this method is public and can be called on its
    // own.
    if (!IsEditing())
        return;
    // The yearly amount is rounded before it is spread, so the split starts from a figure with the
    // same decimals as the months.
    const double amount = RoundAmount(AmountDecimals, ParseAmountText(amountText, -1));
    const std::array<double, 12> months = ::qw::SpreadYearBudget(amount, AmountDecimals);
    Table& row = Buffer();
    // The array counts from 0 and the columns from 1: January takes months[0], December
    // months[11].
    for (int m = 1; m <= 12; ++m)
        row.field(acbgm::kBgrAmt[m]).setValue(months[size_t(m - 1)]);
}

} // namespace qw
