#pragma once
// 公式设定 · function 149 · engine: reports/general/formula/FormulaEntry.h
// 损益分析表公式设定: the income-statement formulas (SYSD), each column marked "公式" or "说明", each row "显示" or "不显示".
#include "reports/general/formula/ui/TFormulaEditorFm.h"

namespace qw {

class TSYFXSDFrm : public TFormulaEditorFm {
    Q_OBJECT
public:
    explicit TSYFXSDFrm(QWidget* parent = nullptr);
};

} // namespace qw
