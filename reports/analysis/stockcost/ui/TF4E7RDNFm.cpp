/*
 * Fills the work table with the production, sales and stock figures of a period and project range,
 * and describes its columns for grid and paper. Both column lists come from productionColumns, so
 * a field added there appears in both places.
 */
#include "reports/analysis/stockcost/ui/TF4E7RDNFm.h"

#include "reports/analysis/stockcost/ProductionSalesStock.h"

#include <QLabel>

namespace qw {

TF4E7RDNFm::TF4E7RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E7RDNFm"), QStringLiteral("产销存表"), 2)
{
    // Set once here because this report has a single layout.
    ExcelTemplate = QStringLiteral("F4E4.xls");
    ExcelStartRow = 4;
}

void TF4E7RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("产销存表"));
    // The rows go straight into m_work; no result object is kept in the form.
    BuildProductionSalesStock(*m_work, m_from, m_to, m_project, m_project2);
}

namespace {

// The grid's and the printout's group titles differ in their spacing only,
// and the printout heads the sales amount "销货金额".
QList<WorkColumn> productionColumns(bool print)
{
    using namespace productionsalesrows;
    const auto pair = [](const QString& group, const QString& qty, const QString& amt) {
        return UnderGroup(group, {{qty, QStringLiteral("数量"), 75},
                                  {amt, QStringLiteral("金额"), 90}});
    };
    // The widths add up to 1200: 120 for the product, five pairs of 165 and 255 for the sales
    // group, which carries the cost as a third figure.
    QList<WorkColumn> columns{{kPrdNo, QStringLiteral("品   号"), 120, Qt::AlignLeft}};
    columns << pair(QStringLiteral("上  期  库  存"), kBegQty, kBegAmt)
            << pair(print ? QStringLiteral("本  期  生  产") : QStringLiteral("本期生产"), kPrdQty, kPrdAmt)
            << pair(print ? QStringLiteral("本  期  进  货") : QStringLiteral("本期进货"), kInQty, kInAmt)
            << UnderGroup(print ? QStringLiteral("本  期  销  货") : QStringLiteral("本期销货"),
                          {{kOuQty, QStringLiteral("数量"), 75},
                           {kOuAmt, print ? QStringLiteral("销货金额") : QStringLiteral("金额"), 90},
                           {kCost, QStringLiteral("销货成本"), 90}})
            << pair(QStringLiteral("样    品"), kCorQty, kCorAmt)
            << pair(print ? QStringLiteral("期  末  库  存") : QStringLiteral("期末库存"), kEndQty, kEndAmt);
    // The figures' titles stand over them, at the right.
    return TitlesAtRight(columns, {kPrdNo});
}

} // namespace

QList<WorkColumn> TF4E7RDNFm::columns() const { return productionColumns(false); }

// Same fields, order and widths as the grid; the flag changes titles alone.
QList<WorkColumn> TF4E7RDNFm::printColumns() const { return productionColumns(true); }

} // namespace qw
