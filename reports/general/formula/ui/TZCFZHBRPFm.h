#pragma once
// 合并资产负债表 · function 147 · engine: reports/general/formula/FormulaConsolidation.h
// 资产负债合并表: the open company's balance-sheet formulas summed over the
// ticked companies at their rates.
#include "reports/general/formula/ui/TConsolidatedBaseFm.h"

namespace qw {

class TZCFZHBRPFm : public TConsolidatedBaseFm {
    Q_OBJECT
public:
    explicit TZCFZHBRPFm(QWidget* parent = nullptr);
    void prepareReport() override;

protected:
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
