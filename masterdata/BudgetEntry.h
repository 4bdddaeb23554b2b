#pragma once
// What the budget window (预算科目建档) does, without its widgets: the list of
// budget accounts (ACBGR) with the department rows of the current account
// (ACBGM) and the figures computed on them, the edit of a row's twelve
// budgets with the shares written after every save, the cost-kind mode, the
// fetch, the copy of last year's budget and the yearly spread.
#include "masterdata/PickingEntry.h"

#include <functional>
#include <optional>

namespace qw {

// Action codes of the budget window beyond the base's.
enum BudgetAction : int {
    ActBudgetCostType = 12,   // 成本
    ActBudgetCopy = 13,       // 拷贝
};
// The window's own state while the cost kind is chosen.
constexpr int StBudgetCostType = 12;

// What the copy dialog gives: "预算" or "实际", and the ratio as typed.
struct BudgetCopyChoice {
    bool budgets = false;
    QString ratioText = QStringLiteral("100");
};

// The figures worked out beside a budget row.
namespace budgetfigures {
inline const QString kTruAmt = QStringLiteral("TRU_AMT");     // a month's actual: TRU_AMT01..12
inline const QString kTruRate = QStringLiteral("TRU_RATE");   // its attainment: TRU_RATE01..12
inline const QString kBgrAmtyr = QStringLiteral("BGR_AMTYR");
inline const QString kTruAmtyr = QStringLiteral("TRU_AMTYR");
inline const QString kTruRateyr = QStringLiteral("TRU_RATEYR");
inline const QString kDepName = QStringLiteral("DEP_NAME");
inline const QString kIsDebit = QStringLiteral("IS_DEBIT");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace budgetfigures

class BudgetEntryController : public PickingEntryController {
    Q_OBJECT
public:
    explicit BudgetEntryController(QObject* parent = nullptr);
    ~BudgetEntryController() override;

    static QString WindowCaption() { return QStringLiteral("预算科目建档"); }
    // "0.固定成本", "1.变动成本", "2.销货收入", "3.不计".
    static QStringList CostTypeTexts();

    // The budget accounts (ACBGR, with SBJ_NAME), which the navigator and
    // the account grid move through; the master is the current account's
    // department rows.
    Table* Accounts() const { return m_accounts.get(); }
    QString CurrentAccount() const;
    void AccountFirst();
    void AccountPrior();
    void AccountNext();
    void AccountLast();
    // Activation: the accounts read again while browsing (not while the
    // server is given up on).
    void RefreshAccounts();

    // Set by the window: the copy dialog, and the yearly budget dialog
    // (caption, the row's yearly sum) giving the amount typed.
    std::function<std::optional<BudgetCopyChoice>()> AskCopy;
    std::function<std::optional<QString>(const QString& caption, const QString& yearSum)> AskYearBudget;

    // 撷取: the fetch, after its right.
    bool Fetch();
    // 成本: the cost-kind mode; its save writes the kind when it changed,
    // over the kind the mode began with: a kind another workstation set
    // meanwhile, or an account it removed, is told (EEditConflict,
    // ERecordGone) and the accounts are shown as stored.
    bool StartCostType();
    int CostType() const;
    bool SaveCostType(int index);
    bool CancelCostType();
    // 拷贝
    bool CopyLastYear();
    // 年度: the yearly budget of the row being edited.
    bool YearBudget();
    // Spreads a yearly amount (as typed) over the twelve budgets of the row
    // being edited; nothing outside edit and new state.
    void SpreadYearBudget(const QString& amountText);
    // RATE of the account's department rows.
    void UpdateDepartmentShares(const QString& account);

    void Create() override;
    void Destroy() override;

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    LookupRequest FindRequest() override;

private:
    void followAccount();
    void addFigures(Table& rows);
    bool debitSide(const QString& account);
    QString departmentName(const QString& dept);
    void reload();

    std::unique_ptr<Table> m_accounts;
    bool m_accountsOpen = false;
    int m_shownCostType = -1;
    QHash<QString, bool> m_sides;
    QHash<QString, QString> m_deptNames;
};

} // namespace qw
