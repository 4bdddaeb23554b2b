#pragma once
// 拷贝去年预算 -- 条件设定 · no function (opened from 预算资料建档) · engine: masterdata/BudgetEntry.h
// What last year gives this year's budgets (its actuals or its budgets) and at
// what ratio.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "masterdata/BudgetEntry.h"

class QLineEdit;
class QRadioButton;

namespace qw {

class TCpyBgrDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TCpyBgrDFm(QWidget* parent = nullptr);

    QRadioButton* rb01 = nullptr;   // 实际
    QRadioButton* rb02 = nullptr;   // 预算
    QLineEdit* mked01 = nullptr;    // 拷贝比率

    BudgetCopyChoice Choice() const;
};

// Shows the dialog; nothing when it is left.
std::optional<BudgetCopyChoice> AskBudgetCopy(QWidget* parent);

} // namespace qw
