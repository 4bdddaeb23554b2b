#pragma once
// 财务比率分析表 · function 88 · engine: reports/general/formula/FormulaCashFlow.h
// The financial ratios of the user's formulas (CWBLSZ) at one date in one
// pass, each with its explanation and its result in two decimals; rows marked
// "不显示" are computed but not listed.
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

namespace qw {

class TF4D2RDNFm : public TFormulaReportBaseFm {
    Q_OBJECT
public:
    explicit TF4D2RDNFm(QWidget* parent = nullptr);

    FormulaEvaluator& evaluator() { return m_evaluator; }
    void prepareReport() override;

protected:
    void MakeReportData() override;

private:
    FormulaEvaluator m_evaluator{FormulaEvaluator::IncomeStatement};
};

} // namespace qw
