#pragma once
// 修改会计科目 · no function (opened from 进销存凭证编修) · engine: vouchers/StagedVoucherEntry.h
// The new account of a staged voucher line.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLabel;
class QLineEdit;

namespace qw {

class TF1J2DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1J2DFm(const QString& account, QWidget* parent = nullptr);
    QLineEdit* edOld = nullptr;   // 旧科目
    QLineEdit* edNew = nullptr;   // 新科目
    QLabel* lbOldName = nullptr;
    QString account() const;      // the new account without its mask
};

} // namespace qw
