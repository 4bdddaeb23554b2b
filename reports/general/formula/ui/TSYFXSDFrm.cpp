/*
 * Lays out the editor of the income-statement formulas: the grid columns first, then the entry
 * controls in rows 0 to 5, then the common controls, and last the entry's current state.
 */
#include "reports/general/formula/ui/TSYFXSDFrm.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "reports/general/formula/FormulaIncomeStatement.h"

namespace qw {

TSYFXSDFrm::TSYFXSDFrm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::IncomeStatement, parent)
{
    setObjectName(QStringLiteral("SYFXSDFrm"));
    // Fields and titles pair by position, so both lists must change together.
    setGridColumns({sysd::kSyNo, sysd::kSbjName, sysd::kIsort, sysd::kSlexpress, sysd::kSyexpress},
                   {QStringLiteral("序号"), QStringLiteral("项       目"), QStringLiteral("行次"),
                    QStringLiteral("本期数公式(A)"), QStringLiteral("本年累计数公式(B)")});
    addEdit(QStringLiteral("项       目"), sysd::kSbjName, 0, 0);
    addEdit(QStringLiteral("行次"), sysd::kIsort, 0, 1);
    addFormulaEdit(QStringLiteral("本期数公式(A)"), sysd::kSlexpress, 1, 0, 2);
    addMarkCombo(QStringLiteral("型态说明(A)"), sysd::kSlmark, {kMarkFormula, kMarkText}, 2, 0);
    addFormulaEdit(QStringLiteral("本年累计数公式(B)"), sysd::kSyexpress, 3, 0, 2);
    addMarkCombo(QStringLiteral("型态说明(B)"), sysd::kSymark, {kMarkFormula, kMarkText}, 4, 0);
    addMarkCombo(QStringLiteral("显示类型"), sysd::kKsmark, {kMarkShown, kMarkHidden}, 5, 0);
    addCommonControls(6);
    // Applied by hand once the controls are added, so that the window opens in step with the
    // entry's state.
    OnStateChanged(entry()->State());
    resize(900, 480);
}

} // namespace qw
