#pragma once
// 合并损益表 · function 150 · engine: reports/general/formula/FormulaConsolidation.h
// 损益合并表: the open company's income-statement formulas summed over the
// ticked companies at their rates; rows marked "不显示" are not listed.
#include "reports/general/formula/ui/TConsolidatedBaseFm.h"

namespace qw {

class TSYFXHBRPFrm : public TConsolidatedBaseFm {
    Q_OBJECT
public:
    explicit TSYFXHBRPFrm(QWidget* parent = nullptr);
    void prepareReport() override;

protected:
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
