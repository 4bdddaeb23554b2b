#pragma once
// 现金流量分析表 · function 90 · engine: reports/general/formula/FormulaCashFlow.h
// 现金流量表: the cash-flow statement of the user's formulas (CFLTBLN) at one
// date, items beside supplementary data, in one pass.
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

namespace qw {

class TF4O1NFm : public TFormulaReportBaseFm {
    Q_OBJECT
public:
    explicit TF4O1NFm(QWidget* parent = nullptr);

    FormulaEvaluator& evaluator() { return m_evaluator; }
    void prepareReport() override;

protected:
    void MakeReportData() override;

private:
    FormulaEvaluator m_evaluator{FormulaEvaluator::IncomeStatement};
};

} // namespace qw
