#pragma once
// 非法离开系统明细 · function 50 · engine: none
// Logons that ended without logoff (BADOUT).
#include "frame/ui/TLogListFm.h"

namespace qw {

class TBadOutFm : public TLogListFm {
    Q_OBJECT
public:
    explicit TBadOutFm(QWidget* parent = nullptr);
};

} // namespace qw
