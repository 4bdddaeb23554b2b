/*
 * Lists the sales lines of a period with their cost and margin columns, and opens the voucher of a
 * chosen line. build fills the work table through the margin engine; the double click and the
 * button share one handler that reads the voucher number back from that table.
 */
#include "reports/analysis/stockcost/ui/TF4F3RDNFm.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/analysis/stockcost/GrossMargin.h"

#include <QPushButton>

namespace qw {

TF4F3RDNFm::TF4F3RDNFm(QWidget* parent) : TMarginBaseRDNFm(parent, true)
{
    setObjectName(QStringLiteral("TF4F3RDNFm"));
    setWindowTitle(QStringLiteral("销货毛利明细表"));
    PrintSetBtn->setText(QStringLiteral("凭证"));
    PrintSetBtn->setVisible(true);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
}

// The flag is ignored: grid and paper get the same columns.
QList<WorkColumn> TF4F3RDNFm::columns(bool) const
{
    using namespace margindetailrows;
    return {{kPrdNo, QStringLiteral("品  号"), 110},     {kQty, QStringLiteral("销售数量"), 80},
            {kPrice, QStringLiteral("销售单价"), 80},     {kJramt, QStringLiteral("销售金额"), 95},
            {kJrnNo, QStringLiteral("凭证号码"), 85},    {kAsmPrd, QStringLiteral("组合零件代码"), 110},
            {kInprc, QStringLiteral("单位成本"), 85},     {kAsmQty, QStringLiteral("实际用量"), 80},
            {kUnit, QStringLiteral("单位"), 45},          {kOuCst, QStringLiteral("销售成本"), 95}};
}

void TF4F3RDNFm::build()
{
    releaseTables();
    MarginDetailBuilder(*m_work).build(m_from, m_to, m_product);
    showWork();
}

void TF4F3RDNFm::DBGrid1DblClick()
{
    // The tests run from left to right, so the grid row is looked up only in an open table with
    // rows. moveToGridRow has to succeed before the field below is read, as that read takes the
    // table's current row.
    if (!m_work->isOpen() || m_work->recordCount() == 0 || !moveToGridRow(DBGrid1))
        return;
    const QString voucher = m_work->field(margindetailrows::kJrnNo).asString().trimmed();
    // A row without a voucher number ends quietly, with no message.
    if (voucher.isEmpty())
        return;
    if (!VoucherEntryAvailable()) {
        ShowMsg(NotAvailableText(QStringLiteral("凭证建档作业")), 2);
        return;
    }
    OpenVoucherByNumber(voucher);
}

void TF4F3RDNFm::PrintSetBtnExecute() { DBGrid1DblClick(); }

} // namespace qw
