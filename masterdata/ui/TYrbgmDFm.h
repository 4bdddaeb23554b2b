#pragma once
// 年度预算 · no function (opened from 预算资料建档) · engine: masterdata/BudgetEntry.h
// The yearly budget of one department row, spread over the months.
#include "frame/ui/windows/TRpDlgMFm.h"

#include <optional>

class QLineEdit;

namespace qw {

class TYrbgmDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    // caption: the department and account names before the dialog's own.
    TYrbgmDFm(const QString& caption, const QString& amount, QWidget* parent = nullptr);
    QLineEdit* MaskEdit1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

std::optional<QString> AskYearBudgetAmount(const QString& caption, const QString& amount, QWidget* parent);

} // namespace qw
