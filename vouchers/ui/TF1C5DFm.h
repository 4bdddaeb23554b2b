#pragma once
// 凭证集体删除 · function 63 · engine: vouchers/VoucherMaintenance.h
// Deletes every unapproved voucher of one voucher kind.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;

namespace qw {

class TF1C5DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1C5DFm(QWidget* parent = nullptr);
    QLineEdit* mkedAdjust = nullptr;   // "请输入欲删除之凭证性质"

protected:
    void bbtnOKClick() override;
};

} // namespace qw
