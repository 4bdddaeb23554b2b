#include "reports/general/formula/ui/TCFLTBLNFm.h"

namespace qw {

TCFLTBLNFm::TCFLTBLNFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::CashFlow, parent)
{
    setObjectName(QStringLiteral("CFLTBLNFm"));
    setGridColumns({"CFL_NO", "CFL_NAME1", "Sort1", "Express1", "CFL_NAME2", "Sort2", "Express2"},
                   {QStringLiteral("序号"), QStringLiteral("项         目"), QStringLiteral("行次"),
                    QStringLiteral("项目公式公式(A)"), QStringLiteral("补充资料"), QStringLiteral("行次"),
                    QStringLiteral("补充资料公式(B)")});
    addEdit(QStringLiteral("项         目"), QStringLiteral("CFL_NAME1"), 0, 0);
    addEdit(QStringLiteral("行次"), QStringLiteral("Sort1"), 0, 1);
    addFormulaEdit(QStringLiteral("项目公式(A)"), QStringLiteral("Express1"), 1, 0, 2);
    addEdit(QStringLiteral("补充资料"), QStringLiteral("CFL_NAME2"), 2, 0);
    addEdit(QStringLiteral("行次"), QStringLiteral("Sort2"), 2, 1);
    addFormulaEdit(QStringLiteral("补充资料公式(B)"), QStringLiteral("Express2"), 3, 0, 2);
    addCommonControls(4);
    OnStateChanged(entry()->State());
    resize(1000, 440);
}

} // namespace qw
