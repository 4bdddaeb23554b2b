#pragma once
// 厂商标签 -- 条件设定 · no function (opened from 厂商主档) · engine: masterdata/PartnerLabels.h
// The vendors' address labels.
#include "masterdata/ui/TIVCUSRDFm.h"

namespace qw {

class TIVVDRRDFm : public TIVCUSRDFm {
    Q_OBJECT
public:
    explicit TIVVDRRDFm(QWidget* parent = nullptr) : TIVCUSRDFm(false, parent) {}
};

} // namespace qw
