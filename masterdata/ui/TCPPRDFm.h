#pragma once
// 拷贝结构 -- 条件设定 · no function (opened from 期初单品建档) · engine: masterdata/Products.h
// The assembled product whose structure the current one's members are copied
// into.
#include "masterdata/ui/TCopyTargetDFm.h"

namespace qw {

class TCPPRDFm : public TCopyTargetDFm {
    Q_OBJECT
public:
    TCPPRDFm(const QString& source, QWidget* parent = nullptr);
};

// Shows the dialog; the target chosen, nothing when it is left.
std::optional<QString> AskAssemblyCopyTarget(const QString& source, QWidget* parent);

} // namespace qw
