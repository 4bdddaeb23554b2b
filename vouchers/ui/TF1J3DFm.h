#pragma once
// 修改凭证摘要 · no function (opened from 进销存凭证编修) · engine: vouchers/StagedVoucherEntry.h
// The new description of a staged voucher line.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;

namespace qw {

class TF1J3DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1J3DFm(const QString& description, QWidget* parent = nullptr);
    QLineEdit* edOld = nullptr;   // 旧摘要
    QLineEdit* edNew = nullptr;   // 新摘要
    QString description() const;
};

} // namespace qw
