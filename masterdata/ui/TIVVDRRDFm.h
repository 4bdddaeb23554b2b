#pragma once
// 厂商标签 -- 条件设定: the vendors' address labels.
#include "masterdata/ui/TIVCUSRDFm.h"

namespace qw {

class TIVVDRRDFm : public TIVCUSRDFm {
    Q_OBJECT
public:
    explicit TIVVDRRDFm(QWidget* parent = nullptr) : TIVCUSRDFm(false, parent) {}
};

} // namespace qw
