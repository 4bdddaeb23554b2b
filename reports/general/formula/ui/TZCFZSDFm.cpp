#include "reports/general/formula/ui/TZCFZSDFm.h"

namespace qw {

TZCFZSDFm::TZCFZSDFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::BalanceSheet, parent)
{
    setObjectName(QStringLiteral("ZCFZSDFm"));
    setGridColumns({"ZC_NO", "DSbj_name", "DSort", "DCExpress", "DYExpress", "CSbj_name", "CSort", "CCExpress",
                    "CYExpress"},
                   {QStringLiteral("序号"), QStringLiteral("资    产"), QStringLiteral("行次"),
                    QStringLiteral("年初数公式(A)"), QStringLiteral("期末数公式(B)"),
                    QStringLiteral("负债及所有权益"), QStringLiteral("行次"), QStringLiteral("年初数公式(C)"),
                    QStringLiteral("期末数公式(D)")});
    addEdit(QStringLiteral("资    产"), QStringLiteral("DSbj_name"), 0, 0);
    addEdit(QStringLiteral("行次"), QStringLiteral("DSort"), 0, 1);
    addFormulaEdit(QStringLiteral("年初数公式(A)"), QStringLiteral("DCExpress"), 1, 0, 2);
    addFormulaEdit(QStringLiteral("期末数公式(B)"), QStringLiteral("DYExpress"), 2, 0, 2);
    addEdit(QStringLiteral("负债及所有权益"), QStringLiteral("CSbj_name"), 3, 0);
    addEdit(QStringLiteral("行次"), QStringLiteral("CSort"), 3, 1);
    addFormulaEdit(QStringLiteral("年初数公式(C)"), QStringLiteral("CCExpress"), 4, 0, 2);
    addFormulaEdit(QStringLiteral("期末数公式(D)"), QStringLiteral("CYExpress"), 5, 0, 2);
    addCommonControls(6);
    OnStateChanged(entry()->State());
    resize(1000, 520);
}

} // namespace qw
