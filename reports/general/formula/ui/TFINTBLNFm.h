#pragma once
// 公式设定 · function 89 · engine: reports/general/formula/FormulaEntry.h
// 财务比率分析表公式设定: the ratio formulas (CWBLSZ), saved without a check, each row "显示" or "不显示".
#include "reports/general/formula/ui/TFormulaEditorFm.h"

namespace qw {

class TFINTBLNFm : public TFormulaEditorFm {
    Q_OBJECT
public:
    explicit TFINTBLNFm(QWidget* parent = nullptr);
};

} // namespace qw
