#pragma once
// base of 合并资产负债表 and 合并损益表 · no function · engine: reports/general/formula/FormulaConsolidation.h
// What the two consolidated statements share over the formula statement
// window: the company grid "合并公司" (Sg: "选", "代号", "公司简称", "币别",
// the folder and the rate) filled from the company list, ticked by a double
// click or the space key on "选", the ticks kept with the date and category
// at each confirmation and put back by the find button and "取消"; the
// currency check and the month's rates before each run.
#include "reports/general/formula/FormulaConsolidation.h"
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/ui/TFormulaReportBaseFm.h"

class QTableWidget;

namespace qw {

class TConsolidatedBaseFm : public TFormulaReportBaseFm {
    Q_OBJECT
public:
    QTableWidget* Sg = nullptr;

    FormulaEvaluator& evaluator() { return m_evaluator; }
    // The grid's rows with their ticks.
    QList<ConsolidationCompany> companies() const;
    void FillCompanyGrid();
    // Toggles the tick of a grid row (SgDblClick, space in SgKeyPress).
    void toggleTick(int row);

    void bbtnOKClick() override;
    void bbtnCancelClick() override;
    void FindBtnExecute() override;

protected:
    TConsolidatedBaseFm(const QString& name, const QString& caption, const StatementTexts& texts,
                        FormulaEvaluator::Kind kind, QWidget* parent);

    void MakeReportData() override;
    // The grid columns of the work table.
    virtual QList<WorkColumn> columns(bool printed) const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

    FormulaEvaluator m_evaluator;

private:
    void showCompanies(const QList<ConsolidationCompany>& companies);
    void restoreTicks();

    QList<bool> m_keptTicks;
};

} // namespace qw
