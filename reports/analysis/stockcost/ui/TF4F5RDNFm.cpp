#include "reports/analysis/stockcost/ui/TF4F5RDNFm.h"

#include "frame/data/Table.h"
#include "reports/analysis/stockcost/GrossMargin.h"

namespace qw {

TF4F5RDNFm::TF4F5RDNFm(QWidget* parent) : TMarginBaseRDNFm(parent, false)
{
    setObjectName(QStringLiteral("TF4F5RDNFm"));
    setWindowTitle(QStringLiteral("成本差异明细表"));
}

// One set of titles for grid, sheet and print: the engine's cost is the stock
// analysis's figure, the other the gross margin analysis's.
QList<WorkColumn> TF4F5RDNFm::columns(bool) const
{
    using namespace costdifferencerows;
    return {{kPrdNo, QStringLiteral("品   号"), 120},
            {kOuCst, QStringLiteral("进销存分析表成本"), 130},
            {kCost, QStringLiteral("毛利分析表成本"), 130},
            {kDiff, QStringLiteral("差   异"), 110},
            {kRemark, QStringLiteral("备   注"), 120}};
}

void TF4F5RDNFm::build()
{
    releaseTables();
    CostDifferenceBuilder(*m_work).build(m_from, m_to);
    showWork();
}

} // namespace qw
