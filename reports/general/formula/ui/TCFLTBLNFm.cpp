/*
 * Sets up the cash-flow formula editor over TFormulaEditorFm: the constructor picks the table
 * through FormulaStatement::CashFlow, names the grid columns and lays out one edit per field,
 * while editing, inserting and deleting stay in the base.
 */
#include "reports/general/formula/ui/TCFLTBLNFm.h"

#include "frame/catalogue/CatalogueGeneralReports.h"

namespace qw {

TCFLTBLNFm::TCFLTBLNFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::CashFlow, parent)
{
    setObjectName(QStringLiteral("CFLTBLNFm"));
    setGridColumns({cfltbln::kCflNo, cfltbln::kCflName1, cfltbln::kSort1, cfltbln::kExpress1, cfltbln::kCflName2,
                    cfltbln::kSort2, cfltbln::kExpress2},
                   {QStringLiteral("序号"), QStringLiteral("项         目"), QStringLiteral("行次"),
                    QStringLiteral("项目公式公式(A)"), QStringLiteral("补充资料"), QStringLiteral("行次"),
                    QStringLiteral("补充资料公式(B)")});
    addEdit(QStringLiteral("项         目"), cfltbln::kCflName1, 0, 0);
    addEdit(QStringLiteral("行次"), cfltbln::kSort1, 0, 1);
    addFormulaEdit(QStringLiteral("项目公式(A)"), cfltbln::kExpress1, 1, 0, 2);
    addEdit(QStringLiteral("补充资料"), cfltbln::kCflName2, 2, 0);
    addEdit(QStringLiteral("行次"), cfltbln::kSort2, 2, 1);
    addFormulaEdit(QStringLiteral("补充资料公式(B)"), cfltbln::kExpress2, 3, 0, 2);
    addCommonControls(4);
    // Applied by hand once the controls exist: the entry already has a state, and InsertAc must
    // match it before the first change is reported.
    OnStateChanged(entry()->State());
    resize(1000, 440);
}

} // namespace qw
