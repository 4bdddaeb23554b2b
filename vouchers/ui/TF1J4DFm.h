#pragma once
// 增加会计分录 · no function (opened from 进销存凭证编修) · engine: vouchers/StagedVoucherEntry.h
// "<staged number> 增加会计分录": a new line of a staged voucher.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/StagedVoucherEntry.h"

class QLineEdit;

namespace qw {

class TF1J4DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1J4DFm(const QString& stagedNo, QWidget* parent = nullptr);
    QLineEdit* edAccount = nullptr;   // 会计科目
    QLineEdit* edAmount = nullptr;    // 金    额
    QLineEdit* edDept = nullptr;      // 部    门
    QLineEdit* edDsp = nullptr;       // 凭证摘要
    QLineEdit* edPrj = nullptr;       // 专    案
    StagedNewLine line() const;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
