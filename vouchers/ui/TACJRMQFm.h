#pragma once
// 查询凭证 · no function (opened from the line searches 固定金额查询 .. 应付票据查询) · engine: vouchers/VoucherLineSearch.h
// The lines a voucher line search found (work table "_TACJRM").
#include "vouchers/ui/TLineResultDlg.h"

namespace qw {

class TACJRMQFm : public TLineResultDlg {
    Q_OBJECT
public:
    TACJRMQFm(std::unique_ptr<Table> work, int kind, QWidget* parent = nullptr);
};

} // namespace qw
