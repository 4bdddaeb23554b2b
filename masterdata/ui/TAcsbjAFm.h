#pragma once
// 定义自定义项 · no function (opened from 会计科目, Ctrl+F9) · engine: masterdata/AccountItems.h
// The window "定义自定义项": which user items apply to the voucher lines of
// each leaf account, ticked in ten columns titled with the items' names.
#include "masterdata/ui/TAccountSwitchesFm.h"

namespace qw {

class TAcsbjAFm : public TAccountSwitchesFm {
    Q_OBJECT
public:
    explicit TAcsbjAFm(QWidget* parent = nullptr);

protected:
    Columns editColumns() const override;
};

// Shows the window modally.
void OpenAccountItems(QWidget* parent = nullptr);

} // namespace qw
