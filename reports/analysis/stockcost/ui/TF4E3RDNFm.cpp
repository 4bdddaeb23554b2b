/*
 * Supplies the direct materials window: compute() has BuildDirectMaterials fill m_work for the
 * period and project held by the base, and columns() lists the fields of directmaterialrows to
 * show, usage and amounts in total and per unit.
 */
#include "reports/analysis/stockcost/ui/TF4E3RDNFm.h"

#include "reports/analysis/stockcost/DirectMaterials.h"

#include <QLabel>

namespace qw {

TF4E3RDNFm::TF4E3RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E3RDNFm"), QStringLiteral("直接材料明细表"), 1)
{
}

void TF4E3RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("直接材料明细表"));
    BuildDirectMaterials(*m_work, m_from, m_to, m_project);
}

QList<WorkColumn> TF4E3RDNFm::columns() const
{
    using namespace directmaterialrows;
    return {{kMatNo, QStringLiteral("直接材料名称"), 260, Qt::AlignLeft},
            {kQty, QStringLiteral("制造使用量"), 95},
            {kInprc, QStringLiteral("平均单价"), 90},
            {kAmt1, QStringLiteral("制造使用金额"), 110},
            {kBomQty, QStringLiteral("单位用量"), 95},
            {kAmt2, QStringLiteral("单位金额"), 100}};
}

} // namespace qw
