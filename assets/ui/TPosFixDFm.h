#pragma once
// 批次传输 - 设定条件 · no function (opened from 固定资产建档, "传输" F7) · engine: assets/AssetEntry.h
// The month of the transfer to vouchers, whether it makes one combined
// voucher, and the description of a combined voucher.
#include "frame/ui/windows/TRpDlgMFm.h"

class QCheckBox;
class QLineEdit;

namespace qw {

class TPosFixDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TPosFixDFm(QWidget* parent = nullptr);

    QLineEdit* mked01 = nullptr;     // 请输入传输月份
    QCheckBox* cbCombine = nullptr;  // 是否合并成一张凭证
    QLineEdit* edDsp = nullptr;      // 摘要

    int month() const;
    bool combine() const;
    QString description() const;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
