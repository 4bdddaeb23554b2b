/*
 * Sets up the ratio formula editor over TFormulaEditorFm, choosing its table through
 * FormulaStatement::Ratios and placing two text edits, one formula edit and the display mark.
 */
#include "reports/general/formula/ui/TFINTBLNFm.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "reports/general/formula/FormulaIncomeStatement.h"

namespace qw {

TFINTBLNFm::TFINTBLNFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::Ratios, parent)
{
    setObjectName(QStringLiteral("FINTBLNFm"));
    setGridColumns({cwblsz::kSyNo, cwblsz::kSbjName, cwblsz::kScaption, cwblsz::kSrule},
                   {QStringLiteral("序号"), QStringLiteral("公式项目"), QStringLiteral("公式说明"),
                    QStringLiteral("计算公式(A)")});
    addEdit(QStringLiteral("公式项目"), cwblsz::kSbjName, 0, 0, false, 2);
    addEdit(QStringLiteral("公式说明"), cwblsz::kScaption, 1, 0, false, 2);
    addFormulaEdit(QStringLiteral("计算公式(A)"), cwblsz::kSrule, 2, 0, 2);
    // The mark is not among the grid columns, so this box is where the window shows and changes
    // it.
    addMarkCombo(QStringLiteral("显示类型"), cwblsz::kIsvisible, {kMarkShown, kMarkHidden}, 3, 0);
    addCommonControls(4);
    OnStateChanged(entry()->State());
    resize(900, 420);
}

} // namespace qw
