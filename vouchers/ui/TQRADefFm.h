#pragma once
// 凭证自定义查询 · function 190 · engine: vouchers/VoucherQueries.h
// 凭证自定义项目查询: the voucher query over the user-defined items of the lines.
#include "vouchers/ui/TQRJRNFM.h"

namespace qw {

class TQRADefFm : public TQRJRNFM {
    Q_OBJECT
public:
    explicit TQRADefFm(QWidget* parent = nullptr) : TQRJRNFM(true, parent) {}
};

} // namespace qw
