#pragma once
// 公式设定 · function 146 · engine: reports/general/formula/FormulaEntry.h
// 资产负债表公式设定: the balance-sheet formulas (ZCFZSD), an asset line and a liability-and-equity line per row.
#include "reports/general/formula/ui/TFormulaEditorFm.h"

namespace qw {

class TZCFZSDFm : public TFormulaEditorFm {
    Q_OBJECT
public:
    explicit TZCFZSDFm(QWidget* parent = nullptr);
};

} // namespace qw
