#pragma once
// 凭证号码替换(同日期) · function 60 · engine: vouchers/VoucherMaintenance.h
// Gives a voucher another sequence number of its date.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;

namespace qw {

class TF1C2DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1C2DFm(QWidget* parent = nullptr);
    QLineEdit* mkedJrnNo = nullptr;    // "欲替换之凭证号码"
    QLineEdit* mkedNewSeq = nullptr;   // "替换后之凭证号码"

protected:
    void bbtnOKClick() override;
};

} // namespace qw
