/*
 * Compares the stock quantities of two sets of books by product and prints the result. The panel's
 * values are stored in m_confirmed, the builder reads that copy and fills m_work, and grid and
 * paper then use the same column list.
 */
#include "reports/analysis/stockcost/ui/TF4F6RDNFm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace qw {

namespace {

// Eight columns, 130 for the product and seven of 95, 795 in total.
const QList<WorkColumn> kStockComparisonColumns = {
    {stockcomparisonrows::kPrdNo, QStringLiteral("品  号"), 130},
    {stockcomparisonrows::kQe7Qty, QStringLiteral("会计数量"), 95},
    {stockcomparisonrows::kOu2Qty, QStringLiteral("贸易数量"), 95},
    {stockcomparisonrows::kInQty1, QStringLiteral("进发票量"), 95},
    {stockcomparisonrows::kInQty2, QStringLiteral("进Ｂ帐量"), 95},
    {stockcomparisonrows::kOuQty1, QStringLiteral("销发票量"), 95},
    {stockcomparisonrows::kOuQty2, QStringLiteral("销Ｂ帐量"), 95},
    {stockcomparisonrows::kDifQty, QStringLiteral("差异数"), 95}};

} // namespace

TF4F6RDNFm::TF4F6RDNFm(QWidget* parent)
    : TStockReportBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4F6RDNFm"));
    setWindowTitle(QStringLiteral("会计贸易库存比较表"));
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("单品数量相同也列印"), nextPanelRow(), 0);
    setTabOrder(DTPicker2, CB1);
    ExcelTemplate = QStringLiteral("F4E1.xls");
    ExcelStartRow = 3;
    // Starts at 1 January of CurrentYear and ends with the default ledger period for today; the
    // pickers then take both dates from here.
    m_confirmed.from = QDate(CurrentYear, 1, 1);
    m_confirmed.to = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_confirmed.from);
    DTPicker2->setDate(m_confirmed.to);
    CB1->setChecked(false);
    CB1->setFocus();
}

// The inherited table is released before it is closed, and closed only if a build has left it
// open.
TF4F6RDNFm::~TF4F6RDNFm()
{
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TF4F6RDNFm::storePanel()
{
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    // Passed to the builder as an option, so changing the box needs a new build to alter the rows.
    m_confirmed.listEqual = CB1->isChecked();
}

void TF4F6RDNFm::restorePanel() { CB1->setChecked(m_confirmed.listEqual); }

void TF4F6RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.from, m_confirmed.to));
    // Keep this before the builder, which writes into the same m_work that an earlier build
    // attached to the grid.
    releaseTables();
    StockComparisonBuilder(*m_work).build(m_confirmed);
    setWorkTable(m_work.get(), kStockComparisonColumns);
    m_work->first();
}

void TF4F6RDNFm::prepareReport()
{
    // No total-row callback is passed here.
    printWorkTable(false, {12, 12, 46, 22}, kStockComparisonColumns);
}

} // namespace qw
