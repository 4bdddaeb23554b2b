/*
 * Fills one work table with opening, produced, purchased, sold, sample and closing figures through
 * BuildProductionSalesStock, over the period and the two project values held by the base window,
 * and lays out its columns.
 */
#include "reports/analysis/stockcost/TF4E7RDNFm.h"

#include "reports/analysis/stockcost/ProductionSalesStock.h"

#include <QLabel>

namespace qw {

TF4E7RDNFm::TF4E7RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E7RDNFm"), QStringLiteral("产销存表"), 2)
{
    ExcelTemplate = QStringLiteral("F4E4.xls");
    ExcelStartRow = 4;
}

void TF4E7RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("产销存表"));
    BuildProductionSalesStock(*m_work, m_from, m_to, m_project, m_project2);
}

QList<WorkColumn> TF4E7RDNFm::columns() const
{
    // These names are plain literals, so the compiler can't tell when one no longer matches a
    // field of m_work. Only PRD_NO sets its own alignment; the figures take WorkColumn's default.
    return {{"PRD_NO", QStringLiteral("品   号"), 120, Qt::AlignLeft},
            {"BEG_QTY", QStringLiteral("上期库存数量"), 75},
            {"BEG_AMT", QStringLiteral("上期库存金额"), 90},
            {"PRD_QTY", QStringLiteral("本期生产数量"), 75},
            {"PRD_AMT", QStringLiteral("本期生产金额"), 90},
            {"IN_QTY", QStringLiteral("本期进货数量"), 75},
            {"IN_AMT", QStringLiteral("本期进货金额"), 90},
            {"OU_QTY", QStringLiteral("本期销货数量"), 75},
            {"OU_AMT", QStringLiteral("本期销货金额"), 90},
            {"COST", QStringLiteral("本期销货成本"), 90},
            {"COR_QTY", QStringLiteral("样品数量"), 70},
            {"COR_AMT", QStringLiteral("样品金额"), 85},
            {"END_QTY", QStringLiteral("期末库存数量"), 75},
            {"END_AMT", QStringLiteral("期末库存金额"), 90}};
}

} // namespace qw
