#pragma once
// 系统进出记录 · function 49 · engine: none
// The logon history of the company (VGVIEW).
#include "frame/ui/TLogListFm.h"

namespace qw {

class TVGViewFm : public TLogListFm {
    Q_OBJECT
public:
    explicit TVGViewFm(QWidget* parent = nullptr);
};

} // namespace qw
