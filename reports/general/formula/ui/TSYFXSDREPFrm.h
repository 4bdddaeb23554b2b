#pragma once
// 自定义损益表 · functions 148, 153 · engine: reports/general/formula/FormulaIncomeStatement.h
// 损 益 表: the income statement of the user's formulas (SYSD) at one date,
// the rows marked "不显示" left out of grid, print and export, printed
// upright or across the page ("横  印"), with the notes footer.
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

class QCheckBox;

namespace qw {

class TSYFXSDREPFrm : public TFormulaReportBaseFm {
    Q_OBJECT
public:
    explicit TSYFXSDREPFrm(QWidget* parent = nullptr);

    QCheckBox* CheckBox1 = nullptr;   // "横  印"

    FormulaEvaluator& evaluator() { return m_evaluator; }
    void prepareReport() override;

protected:
    void MakeReportData() override;
    void FormShow() override;

private:
    FormulaEvaluator m_evaluator{FormulaEvaluator::IncomeStatement};
};

} // namespace qw
