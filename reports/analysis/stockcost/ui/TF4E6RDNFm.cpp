/*
 * Builds the unit cost table for a period and a project range, then offers it for transfer to a
 * voucher. compute stores the engine's result in m_analysis and enables the transfer action when
 * it has rows; toJrxAcExecute sends that stored result without computing again.
 */
#include "reports/analysis/stockcost/ui/TF4E6RDNFm.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QToolBar>

namespace qw {

TF4E6RDNFm::TF4E6RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E6RDNFm"), QStringLiteral("单位成本分析表"), 2)
{
    toJrxAc = addTransferAction(QStringLiteral("toJrxAc"), false, [this] { toJrxAcExecute(); });
    // An empty key sequence takes away whatever shortcut the output action had.
    OutBtnAc->setShortcut(QKeySequence());
}

void TF4E6RDNFm::compute()
{
    RepLabel->setText(QStringLiteral("单位成本分析表"));
    toJrxAc->setEnabled(false);
    // Cleared first, so an exception in the build cannot leave the previous range's rows behind.
    m_analysis = UnitCostAnalysis();
    m_analysis = BuildUnitCostAnalysis(*m_work, m_from, m_to, m_project, m_project2);
    toJrxAc->setEnabled(!m_analysis.rows.empty());
}

void TF4E6RDNFm::toJrxAcExecute()
{
    if (!toJrxAc->isEnabled())
        return;
    struct Busy {
        Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        // Runs on an exception too, so the wait cursor does not stay.
        ~Busy() { QApplication::restoreOverrideCursor(); }
    };
    Busy busy;
    TransferUnitCostVoucher(m_analysis);
}

QList<WorkColumn> TF4E6RDNFm::columns() const
{
    using namespace unitcostrows;
    return {{kPrdNo, QStringLiteral("成品名称"), 150, Qt::AlignLeft},
            {kQty, QStringLiteral("生产数量"), 95},
            {kAmt1, QStringLiteral("材料成本"), 105},
            {kAmt2, QStringLiteral("直接人工"), 105},
            {kAmt3, QStringLiteral("制造费用"), 105},
            {kAmt4, QStringLiteral("合  计"), 110},
            {kUnicst, QStringLiteral("单位成本"), 95}};
}

} // namespace qw
