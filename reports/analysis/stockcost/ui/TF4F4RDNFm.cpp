/*
 * Lists sales quantity, net amount and cost by product for a period, using the margin engine for
 * the rows and the base form for the panel and display. Unlike the voucher list, it has no
 * drill-down and no voucher number column.
 */
#include "reports/analysis/stockcost/ui/TF4F4RDNFm.h"

#include "frame/data/Table.h"
#include "reports/analysis/stockcost/GrossMargin.h"

namespace qw {

TF4F4RDNFm::TF4F4RDNFm(QWidget* parent) : TMarginBaseRDNFm(parent, true)
{
    setObjectName(QStringLiteral("TF4F4RDNFm"));
    setWindowTitle(QStringLiteral("进销存毛利分析表"));
}

QList<WorkColumn> TF4F4RDNFm::columns(bool) const
{
    using namespace marginanalysisrows;
    return {{kPrdNo, QStringLiteral("品  号"), 110},     {kQty, QStringLiteral("销售数量"), 80},
            {kPrice, QStringLiteral("销售单价"), 80},     {kJramt, QStringLiteral("销售净金额"), 95},
            {kAsmPrd, QStringLiteral("组合零件代码"), 110}, {kInprc, QStringLiteral("单位成本"), 85},
            {kAsmQty, QStringLiteral("实际用量"), 80},   {kUnit, QStringLiteral("单位"), 45},
            {kOuCst, QStringLiteral("销售成本"), 95}};
}

void TF4F4RDNFm::build()
{
    // Release, refill, show: showWork comes last because it presents what the builder has just
    // written.
    releaseTables();
    MarginAnalysisBuilder(*m_work).build(m_from, m_to, m_product);
    showWork();
}

} // namespace qw
