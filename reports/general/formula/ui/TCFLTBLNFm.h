#pragma once
// 公式设定 · function 91 · engine: reports/general/formula/FormulaEntry.h
// 现金流量表公式设定: the cash-flow formulas (CFLTBLN), an item line and a supplementary-data line per row.
#include "reports/general/formula/ui/TFormulaEditorFm.h"

namespace qw {

class TCFLTBLNFm : public TFormulaEditorFm {
    Q_OBJECT
public:
    explicit TCFLTBLNFm(QWidget* parent = nullptr);
};

} // namespace qw
