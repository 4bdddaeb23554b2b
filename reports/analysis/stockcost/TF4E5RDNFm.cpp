/*
 * Shows the material stock report in one of three views, chosen by radio buttons on the panel. The
 * choice is stored as the view, which then steers the title, the Excel template, the rows that are
 * built and the grid columns. The result of the last run is kept, because the voucher transfer
 * works from it. That transfer is open to the analysis view alone, and only when the run gave
 * rows.
 */
#include "reports/analysis/stockcost/TF4E5RDNFm.h"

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
    const QString items[] = {QStringLiteral("列印进销存分析表"), QStringLiteral("仅列印库存结余表"),
                             QStringLiteral("仅列印直接材料影向表")};
    // The button id doubles as the numeric value of MaterialView, so the order of the captions
    // must follow that enumeration; storePanel and restorePanel convert between the two without a
    // table.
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
    // checkedId() is -1 when no button is checked; max turns that into the first view.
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
    // The action is disabled and the old result dropped before the build, so a build that throws
    // leaves nothing from an earlier run to transfer.
    toJrnAc->setEnabled(false);
    m_result = MaterialStockResult();
    // The start row belongs to the template: the two are to be changed together.
    if (m_view == MaterialView::Analysis) {
        ExcelTemplate = QStringLiteral("F4E3.xls");
        ExcelStartRow = 4;
    } else {
        ExcelTemplate = QStringLiteral("F4E1.xls");
        ExcelStartRow = 3;
    }
    m_result = BuildMaterialStock(*m_work, m_view, m_from, m_to);
    toJrnAc->setEnabled(m_view == MaterialView::Analysis && m_result.rows > 0);
}

void TF4E5RDNFm::toJrnAcExecute()
{
    // Repeats the action's state for calls that don't come through the action itself.
    if (!toJrnAc->isEnabled())
        return;
    // Restores the cursor on every way out, also when the transfer throws; override cursors stack,
    // so each set needs its restore.
    struct Busy {
        Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Busy() { QApplication::restoreOverrideCursor(); }
    };
    Busy busy;
    TransferMaterialStockVoucher(m_result);
}

// Follows m_view, so storePanel must have run for a new choice to show. The field names have to
// match those of the work table built for the same view.
QList<WorkColumn> TF4E5RDNFm::columns() const
{
    // The last column has no field name and carries just its heading.
    if (m_view == MaterialView::Balance)
        return {{"MAT_NO", QStringLiteral("料  号"), 140, Qt::AlignLeft},
                {"DESP1", QStringLiteral("料名及规格"), 200, Qt::AlignLeft},
                {"END_QTY", QStringLiteral("数量"), 95},
                {"NOWPRICE", QStringLiteral("平均单价"), 90},
                {"END_AMT", QStringLiteral("金额"), 110},
                {QString(), QStringLiteral("备注"), 80}};
    if (m_view == MaterialView::Difference)
        return {{"MAT_NO", QStringLiteral("料  号"), 140, Qt::AlignLeft},
                {"DESP1", QStringLiteral("料名及规格"), 200, Qt::AlignLeft},
                {"END_QTY", QStringLiteral("末存数量"), 95},
                {"NOWPRICE", QStringLiteral("平均单价"), 90},
                {"END_AMT", QStringLiteral("末存金额"), 110},
                {"BAL", QStringLiteral("差额"), 100}};
    // What remains is the analysis view: opening stock, then the movements in pairs of quantity
    // and amount, then closing stock.
    return {{"MAT_NO", QStringLiteral("料  号"), 130, Qt::AlignLeft},
            {"BEG_QTY", QStringLiteral("上期数量"), 70},  {"BEG_AMT", QStringLiteral("上期金额"), 85},
            {"IN_QTY", QStringLiteral("本期数量"), 70},   {"IN_AMT", QStringLiteral("本期金额"), 85},
            {"INR_QTY", QStringLiteral("退出数量"), 70},  {"INR_AMT", QStringLiteral("退出金额"), 85},
            {"COR_QTY", QStringLiteral("领用数量"), 70},  {"COR_AMT", QStringLiteral("领用金额"), 85},
            {"USE_QTY", QStringLiteral("制造数量"), 70},  {"USE_AMT", QStringLiteral("制造金额"), 85},
            {"ADJ_QTY", QStringLiteral("盘点数量"), 70},  {"ADJ_AMT", QStringLiteral("盘点金额"), 85},
            {"BAD_QTY", QStringLiteral("报废数量"), 70},  {"BAD_AMT", QStringLiteral("报废金额"), 85},
            {"END_QTY", QStringLiteral("库存数量"), 70},  {"NOWPRICE", QStringLiteral("库存单价"), 75},
            {"END_AMT", QStringLiteral("库存金额"), 85},  {"PRJ_NO", QStringLiteral("转案"), 60, Qt::AlignLeft}};
}

} // namespace qw
