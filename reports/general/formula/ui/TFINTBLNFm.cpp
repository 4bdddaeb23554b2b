#include "reports/general/formula/ui/TFINTBLNFm.h"

#include "reports/general/formula/FormulaIncomeStatement.h"

namespace qw {

TFINTBLNFm::TFINTBLNFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::Ratios, parent)
{
    setObjectName(QStringLiteral("FINTBLNFm"));
    setGridColumns({"SY_NO", "SBJ_NAME", "SCaption", "SRule"},
                   {QStringLiteral("序号"), QStringLiteral("公式项目"), QStringLiteral("公式说明"),
                    QStringLiteral("计算公式(A)")});
    addEdit(QStringLiteral("公式项目"), QStringLiteral("SBJ_NAME"), 0, 0, false, 2);
    addEdit(QStringLiteral("公式说明"), QStringLiteral("SCaption"), 1, 0, false, 2);
    addFormulaEdit(QStringLiteral("计算公式(A)"), QStringLiteral("SRule"), 2, 0, 2);
    addMarkCombo(QStringLiteral("显示类型"), QStringLiteral("ISVISIBLE"), {kMarkShown, kMarkHidden}, 3, 0);
    addCommonControls(4);
    OnStateChanged(entry()->State());
    resize(900, 420);
}

} // namespace qw
