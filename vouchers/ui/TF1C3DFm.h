#pragma once
// 凭证日期更正 · function 61 · engine: vouchers/VoucherMaintenance.h
// Moves a voucher to another date, also into another year.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;

namespace qw {

class TF1C3DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1C3DFm(QWidget* parent = nullptr);
    QLineEdit* mkedJrnNo = nullptr;     // "欲更正之凭证号码"
    QLineEdit* mkedNewDate = nullptr;   // "更正后之凭证日期"

protected:
    void bbtnOKClick() override;
};

} // namespace qw
