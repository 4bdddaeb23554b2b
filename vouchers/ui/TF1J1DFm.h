#pragma once
// 修改凭证日期 · no function (opened from 进销存凭证编修) · engine: vouchers/StagedVoucherEntry.h
// The new date of a staged voucher.
#include "frame/ui/windows/TRpDlgMFm.h"

#include <QDate>

class QLineEdit;

namespace qw {

class TF1J1DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    TF1J1DFm(const QString& stagedNo, const QDate& date, QWidget* parent = nullptr);
    QLineEdit* edOldNo = nullptr;   // 原始之凭证号码
    QLineEdit* edDate = nullptr;    // 更新后凭证日期
    // The date typed (invalid when left blank).
    QDate date() const;
};

} // namespace qw
