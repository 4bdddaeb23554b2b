#pragma once
// 科目金额限制 · no function (opened from 会计科目, Ctrl+F10) · engine: masterdata/AccountItems.h
// The window "科目金额限制": the largest accumulated debit and credit and
// the largest balance of each leaf account.
#include "masterdata/ui/TAccountSwitchesFm.h"

namespace qw {

class TAcsbjBFm : public TAccountSwitchesFm {
    Q_OBJECT
public:
    explicit TAcsbjBFm(QWidget* parent = nullptr);

protected:
    Columns editColumns() const override;
};

// Shows the window modally.
void OpenAccountLimits(QWidget* parent = nullptr);

} // namespace qw
