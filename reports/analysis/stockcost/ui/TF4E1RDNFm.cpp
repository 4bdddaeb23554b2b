/*
 * Supplies two windows over the project purchases, one listing voucher lines and one summing them
 * per material. Both build on TManufBaseRDNFm, which holds the period and project they read.
 * compute() fills m_work through ProjectMaterialReports and columns() names the fields of that
 * table, so the two have to agree.
 */
#include "reports/analysis/stockcost/ui/TF4E1RDNFm.h"

#include "reports/analysis/stockcost/ProjectMaterials.h"

#include <QLabel>

namespace qw {

// kJrnNobak names the field that holds a line's voucher number; TF4E2RDNFm passes no such field,
// as its rows are not single voucher lines.
TF4E1RDNFm::TF4E1RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E1RDNFm"), QStringLiteral("专案进料明细表"), 1, projectdetailmatrows::kJrnNobak)
{
}

void TF4E1RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("专案进料明细表"));
    ProjectMaterialReports::buildDetail(*m_work, {m_from, m_to, m_project});
}

QList<WorkColumn> TF4E1RDNFm::columns() const
{
    using namespace projectdetailmatrows;
    return {{kJrnDa, QStringLiteral("凭证日期"), 110, Qt::AlignLeft},
            {kJrnNo, QStringLiteral("凭证编号"), 90, Qt::AlignLeft},
            {kPrdNo, QStringLiteral("料品代号"), 150, Qt::AlignLeft},
            {kQty, QStringLiteral("数量"), 95},
            {kPrice, QStringLiteral("单价"), 95},
            {kAmt, QStringLiteral("金额"), 110}};
}

TF4E2RDNFm::TF4E2RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E2RDNFm"), QStringLiteral("专案进料分析表"), 1)
{
}

void TF4E2RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("专案进料分析表"));
    ProjectMaterialReports::buildAnalysis(*m_work, {m_from, m_to, m_project});
}

QList<WorkColumn> TF4E2RDNFm::columns() const
{
    using namespace projectmatanalysisrows;
    return {{kMatNo, QStringLiteral("料品代号"), 150, Qt::AlignLeft},
            {kDesp1, QStringLiteral("料品名称及规格"), 200, Qt::AlignLeft},
            {kQty, QStringLiteral("进料数量"), 95},
            {kInprc, QStringLiteral("平均单价"), 95},
            {kAmt, QStringLiteral("进料总金额"), 110}};
}

} // namespace qw
