/*
 * Lays out the editor of the balance-sheet formulas. A record holds two statement lines, so the
 * asset fields fill control rows 0 to 2 and the liability and equity fields repeat the same
 * pattern in rows 3 to 5. The common controls and the entry's current state come after them.
 */
#include "reports/general/formula/ui/TZCFZSDFm.h"

#include "frame/catalogue/CatalogueGeneralReports.h"

namespace qw {

TZCFZSDFm::TZCFZSDFm(QWidget* parent) : TFormulaEditorFm(FormulaStatement::BalanceSheet, parent)
{
    setObjectName(QStringLiteral("ZCFZSDFm"));
    // Titles belong to fields by position, and 行次 stands twice, first for kDsort and then for
    // kCsort. kZcNo is shown in the grid but gets no edit here.
    setGridColumns({zcfzsd::kZcNo, zcfzsd::kDsbjName, zcfzsd::kDsort, zcfzsd::kDcexpress, zcfzsd::kDyexpress,
                    zcfzsd::kCsbjName, zcfzsd::kCsort, zcfzsd::kCcexpress, zcfzsd::kCyexpress},
                   {QStringLiteral("序号"), QStringLiteral("资    产"), QStringLiteral("行次"),
                    QStringLiteral("年初数公式(A)"), QStringLiteral("期末数公式(B)"),
                    QStringLiteral("负债及所有权益"), QStringLiteral("行次"), QStringLiteral("年初数公式(C)"),
                    QStringLiteral("期末数公式(D)")});
    addEdit(QStringLiteral("资    产"), zcfzsd::kDsbjName, 0, 0);
    addEdit(QStringLiteral("行次"), zcfzsd::kDsort, 0, 1);
    addFormulaEdit(QStringLiteral("年初数公式(A)"), zcfzsd::kDcexpress, 1, 0, 2);
    addFormulaEdit(QStringLiteral("期末数公式(B)"), zcfzsd::kDyexpress, 2, 0, 2);
    addEdit(QStringLiteral("负债及所有权益"), zcfzsd::kCsbjName, 3, 0);
    addEdit(QStringLiteral("行次"), zcfzsd::kCsort, 3, 1);
    addFormulaEdit(QStringLiteral("年初数公式(C)"), zcfzsd::kCcexpress, 4, 0, 2);
    addFormulaEdit(QStringLiteral("期末数公式(D)"), zcfzsd::kCyexpress, 5, 0, 2);
    addCommonControls(6);
    OnStateChanged(entry()->State());
    resize(1000, 520);
}

} // namespace qw
