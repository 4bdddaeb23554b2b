/*
 * Runs the material stock report in one of three views picked by a radio group and passes the
 * analysis view on to a voucher transfer. storePanel copies the picked button into m_view;
 * compute, columns, printColumns and the page orientation read m_view instead of the buttons, so a
 * new pick has no effect until it is stored. compute leaves the engine's result in m_result, and
 * toJrnAcExecute hands that same object to the transfer.
 */
#include "reports/analysis/stockcost/ui/TF4E5RDNFm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>

namespace qw {

TF4E5RDNFm::TF4E5RDNFm(QWidget* parent)
    : TManufBaseRDNFm(parent, QStringLiteral("TF4E5RDNFm"), QStringLiteral("进料进销存分析表"), 0)
{
    RD1 = new QButtonGroup(this);
    RD1->setObjectName(QStringLiteral("RD1"));
    const int row = nextPanelRow();
    // The index of a title becomes its button id, and storePanel casts that id to MaterialView, so
    // this order has to follow the order of the enum.
    const QString items[] = {QStringLiteral("列印进销存分析表"), QStringLiteral("仅列印库存结余表"),
                             QStringLiteral("仅列印直接材料影向表")};
    for (int i = 0; i < 3; ++i) {
        RD1Items[i] = new QRadioButton(items[i], Panel1);
        RD1->addButton(RD1Items[i], i);
        panelLayout()->addWidget(RD1Items[i], row + i, 0, 1, 3);
    }
    RD1Items[0]->setChecked(true);

    toJrnAc = addTransferAction(QStringLiteral("toJrnAc"), false, [this] { toJrnAcExecute(); });
    OutBtnAc->setShortcut(Qt::Key_F7);
}

void TF4E5RDNFm::storePanel()
{
    TManufBaseRDNFm::storePanel();
    // checkedId() is -1 when no button is checked; the lower bound turns that into 0, the first
    // view, rather than casting -1 to the enum.
    m_view = MaterialView(std::max(0, RD1->checkedId()));
}

void TF4E5RDNFm::restorePanel()
{
    TManufBaseRDNFm::restorePanel();
    RD1Items[int(m_view)]->setChecked(true);
}

void TF4E5RDNFm::compute()
{
    RepLabel->setText(MaterialViewName(m_view));
    // The action goes off and the old result is dropped before the build, so a build that ends in
    // an exception leaves no earlier figures to transfer.
    toJrnAc->setEnabled(false);
    m_result = MaterialStockResult();
    // The balance and difference views share the second template; the analysis has its own, filled
    // from one row further down.
    if (m_view == MaterialView::Analysis) {
        ExcelTemplate = QStringLiteral("F4E3.xls");
        ExcelStartRow = 4;
    } else {
        ExcelTemplate = QStringLiteral("F4E1.xls");
        ExcelStartRow = 3;
    }
    m_result = BuildMaterialStock(*m_work, m_view, m_from, m_to);
    // Needs the analysis view and at least one row: a balance list with 20 rows keeps the action
    // off, and so does an analysis with 0 rows.
    toJrnAc->setEnabled(m_view == MaterialView::Analysis && m_result.rows > 0);
}

void TF4E5RDNFm::toJrnAcExecute()
{
    // This method is public and can be called without the action, so it repeats the test that
    // compute expressed through the enabled state.
    if (!toJrnAc->isEnabled())
        return;
    struct Busy {
        Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        // Restoring in the destructor brings the cursor back even when the transfer throws.
        ~Busy() { QApplication::restoreOverrideCursor(); }
    };
    Busy busy;
    TransferMaterialStockVoucher(m_result);
}

QList<WorkColumn> TF4E5RDNFm::columns() const
{
    using namespace materialstockrows;
    if (m_view == MaterialView::Balance)
        return {{kMatNo, QStringLiteral("料  号"), 140, Qt::AlignLeft},
                {kDesp1, QStringLiteral("料名及规格"), 200, Qt::AlignLeft},
                {kEndQty, QStringLiteral("数量"), 95},
                {kNowprice, QStringLiteral("平均单价"), 90},
                {kEndAmt, QStringLiteral("金额"), 110},
                {QString(), QStringLiteral("备注"), 80}};
    if (m_view == MaterialView::Difference)
        return {{kMatNo, QStringLiteral("料  号"), 140, Qt::AlignLeft},
                {kDesp1, QStringLiteral("料名及规格"), 200, Qt::AlignLeft},
                {kEndQty, QStringLiteral("末存数量"), 95},
                {kNowprice, QStringLiteral("平均单价"), 90},
                {kEndAmt, QStringLiteral("末存金额"), 110},
                {kBal, QStringLiteral("差额"), 100}};
    return analysisColumns(QStringLiteral("料品领用&耗用"));
}

QList<WorkColumn> TF4E5RDNFm::printColumns() const
{
    // Paper and grid differ in one heading, the one over the issued materials, and that exists in
    // the analysis alone.
    return m_view == MaterialView::Analysis ? analysisColumns(QStringLiteral("料领用耗用")) : columns();
}

// The widths add up to 1505: 130 for the material, seven pairs of 155, 230 for the closing and 60
// for the last column. The balance view needs 715.
QList<WorkColumn> TF4E5RDNFm::analysisColumns(const QString& issues)
{
    using namespace materialstockrows;
    // Quantity and amount under the title of each movement.
    const auto pair = [](const QString& group, const QString& qty, const QString& amt) {
        return UnderGroup(group, {{qty, QStringLiteral("数量"), 70},
                                  {amt, QStringLiteral("金额"), 85}});
    };
    // The figures' titles stand over them, at the right; the material's and the transfer's at the left.
    return TitlesAtRight(QList<WorkColumn>{{kMatNo, QStringLiteral("料  号"), 130, Qt::AlignLeft}}
                             + pair(QStringLiteral("上  期  库  存"), kBegQty, kBegAmt)
                             + pair(QStringLiteral("本  期  进  料"), kInQty, kInAmt)
                             + pair(QStringLiteral("本期进料退出折让"), kInrQty, kInrAmt) + pair(issues, kCorQty, kCorAmt)
                             + pair(QStringLiteral("本 期 制 造"), kUseQty, kUseAmt)
                             + pair(QStringLiteral("盘  点"), kAdjQty, kAdjAmt)
                             + pair(QStringLiteral("报  废"), kBadQty, kBadAmt)
                             + UnderGroup(QStringLiteral("本   期   库   存"), {{kEndQty, QStringLiteral("数量"), 70},
                                                                               {kNowprice, QStringLiteral("单价"), 75},
                                                                               {kEndAmt, QStringLiteral("金额"), 85}})
                             + QList<WorkColumn>{{kPrjNo, QStringLiteral("转案"), 60, Qt::AlignLeft}},
                         {kMatNo, kPrjNo});
}

} // namespace qw
