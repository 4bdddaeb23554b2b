#pragma once
// 预算资料建档 · function 15 · engine: masterdata/BudgetEntry.h
// 预算科目建档: the budget accounts on the left, the department rows of the
// current account beside them, and the twelve budgets of the current row
// with their actuals and attainments, the year's sums and the cost kind.
#include "frame/ui/windows/TOTOMTFm.h"
#include "masterdata/BudgetEntry.h"

class QComboBox;
class QTableView;

namespace qw {

class TableGridModel;

class TACBGMFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TACBGMFm(QWidget* parent = nullptr);
    BudgetEntryController* entry() const { return m_entry; }

    QTableView* DBGrid1 = nullptr;       // accounts
    QTableView* DBGrid2 = nullptr;       // department rows
    QComboBox* wwDBComboBox1 = nullptr;  // 成本种类
    QAction* CostTypeAc = nullptr;       // 成本 (F10)
    QAction* CpyBgrAc = nullptr;         // 拷贝 (F7)
    QAction* YrbgrAc = nullptr;          // 年度 (F8)
    TableGridModel* accountModel() const { return m_accountModel; }
    TableGridModel* rowModel() const { return m_rowModel; }

    void FormActivate() override;

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildPanel(QWidget* panel);
    void showCostType();
    void focusField(const QString& fieldName);
    void redirect(QAction* action, const std::function<void()>& handler);

    BudgetEntryController* m_entry;
    TableGridModel* m_accountModel = nullptr;
    TableGridModel* m_rowModel = nullptr;
};

} // namespace qw
