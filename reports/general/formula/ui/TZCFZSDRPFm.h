#pragma once
// 自定义资产负债表 · function 145 · engine: reports/general/formula/FormulaBalanceSheet.h
// 资产负债表: the balance sheet of the user's formulas (ZCFZSD) at one date,
// assets beside liabilities and owners' equity, with the notes footer.
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

namespace qw {

class TZCFZSDRPFm : public TFormulaReportBaseFm {
    Q_OBJECT
public:
    explicit TZCFZSDRPFm(QWidget* parent = nullptr);

    FormulaEvaluator& evaluator() { return m_evaluator; }
    void prepareReport() override;

protected:
    void MakeReportData() override;

private:
    FormulaEvaluator m_evaluator{FormulaEvaluator::BalanceSheet};
};

} // namespace qw
