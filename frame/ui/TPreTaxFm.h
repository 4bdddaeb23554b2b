#pragma once
// 预计所得税输入 · function 69 · engine: frame/session/AccountingParams.h
// The estimated income tax of the open year ("预计所得税输入").
#include "frame/ui/windows/TRpDlgMFm.h"

class QLabel;
class QLineEdit;

namespace qw {

class TPreTaxFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TPreTaxFm(QWidget* parent = nullptr);
    QLabel* lbPreTax = nullptr;
    QLineEdit* mkedPreTax = nullptr;

protected:
    void bbtnOKClick() override;
};

// The estimated-income-tax command.
void ShowEstimatedTax();

} // namespace qw
