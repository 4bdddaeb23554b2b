/*
 * Shows either the stock analysis of a period or the shorter balance list, depending on the first
 * check box. storePanel records the choice in m_balance, and the columns, template, title, builder
 * call and print layout follow from it. The builder stays with the form because the voucher
 * transfer works on it after build has run. A transfer therefore needs a finished analysis build
 * first, which the state of the action stands for.
 */
#include "reports/analysis/stockcost/ui/TF4F2RDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "reports/general/LedgerReports.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolBar>

namespace qw {

namespace {

const QList<WorkColumn> kBalanceColumns = {
    {stockanalysisrows::kPrdNo, QStringLiteral("品  号"), 120},
    {stockanalysisrows::kDesp1, QStringLiteral("品名及规格"), 200},
    {stockanalysisrows::kEndQty, QStringLiteral("数  量"), 95},
    {stockanalysisrows::kNowprice, QStringLiteral("单  价"), 85},
    {stockanalysisrows::kEndAmt, QStringLiteral("金  额"), 105},
    {stockanalysisrows::kRemark, QStringLiteral("备  注"), 80}};

// Quantity and amount under the title of each movement.
QList<WorkColumn> movement(const QString& group, const QString& qty, const QString& amt)
{
    // One movement takes 160 of width, 75 for the quantity and 85 for the amount.
    return UnderGroup(group, {{qty, QStringLiteral("数量"), 75},
                              {amt, QStringLiteral("金额"), 85}});
}

// The product's title stands at the left, the figures' over them at the right.
const QList<WorkColumn> kAnalysisColumns = TitlesAtRight(
    QList<WorkColumn>{{stockanalysisrows::kPrdNo, QStringLiteral("品   号"), 120}}
        + movement(QStringLiteral("上  期  库  存"), stockanalysisrows::kBegQty, stockanalysisrows::kBegAmt)
        + movement(QStringLiteral("本  期  进  货"), stockanalysisrows::kInQty, stockanalysisrows::kInAmt)
        + movement(QStringLiteral("进货退回折让"), stockanalysisrows::kInrQty, stockanalysisrows::kInrAmt)
        + UnderGroup(QStringLiteral("本期销货"), {{stockanalysisrows::kOuQty, QStringLiteral("数量"), 75},
                                                  {stockanalysisrows::kOuAmt, QStringLiteral("金额"), 85},
                                                  {stockanalysisrows::kOuCst, QStringLiteral("成本"), 85}})
        + movement(QStringLiteral("销货退回折让"), stockanalysisrows::kOurQty, stockanalysisrows::kOurAmt)
        + movement(QStringLiteral("产品领用耗用"), stockanalysisrows::kCorQty, stockanalysisrows::kCorAmt)
        + movement(QStringLiteral("盘  点"), stockanalysisrows::kAdjQty, stockanalysisrows::kAdjAmt)
        + movement(QStringLiteral("报  废"), stockanalysisrows::kBadQty, stockanalysisrows::kBadAmt)
        + UnderGroup(QStringLiteral("本   期   库   存"), {{stockanalysisrows::kEndQty, QStringLiteral("数量"), 75},
                                                         {stockanalysisrows::kNowprice, QStringLiteral("单价"), 75},
                                                         {stockanalysisrows::kEndAmt, QStringLiteral("金额"), 85}}),
    {stockanalysisrows::kPrdNo});

} // namespace

TF4F2RDNFm::TF4F2RDNFm(QWidget* parent)
    : TStockReportBaseRDNFm(parent),
      m_builder(std::make_unique<StockAnalysisBuilder>(*m_work))
{
    setObjectName(QStringLiteral("TF4F2RDNFm"));
    setWindowTitle(QStringLiteral("进销存分析表"));
    const int row = nextPanelRow();
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("是否仅列印库存结余表"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("当期无销售之品号不列印"), row + 1, 0);
    setTabOrder(DTPicker2, CB1);
    setTabOrder(CB1, CB2);

    toJrnAc = addTransferAction(QStringLiteral("toJrnAc"), false, [this] { toJrnAcExecute(); });
    // Removes the output action's shortcut by assigning an empty key sequence.
    OutBtnAc->setShortcut(QKeySequence());

    // The stored dates are set first and copied to the pickers, so both agree before storePanel
    // has run.
    m_from = QDate(CurrentYear, 1, 1);
    m_to = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_from);
    DTPicker2->setDate(m_to);
    CB1->setFocus();
}

// Releases before closing, the same order that build keeps before it refills the table.
TF4F2RDNFm::~TF4F2RDNFm()
{
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TF4F2RDNFm::storePanel()
{
    m_from = DTPicker1->date();
    m_to = DTPicker2->date();
    m_balance = CB1->isChecked();
    m_unsoldOut = CB2->isChecked();
}

// Restores the two check boxes from the stored flags; the dates are left alone here.
void TF4F2RDNFm::restorePanel()
{
    CB1->setChecked(m_balance);
    CB2->setChecked(m_unsoldOut);
}

// Follows the stored flag, not CB1, so the columns match the rows that build last produced even if
// the box was changed since.
QList<WorkColumn> TF4F2RDNFm::columns() const { return m_balance ? kBalanceColumns : kAnalysisColumns; }

void TF4F2RDNFm::build()
{
    Label2->setText(PeriodText(m_from, m_to));
    // Off during the rebuild: if the builder throws, the action stays disabled and a half-built
    // analysis cannot be transferred.
    toJrnAc->setEnabled(false);
    releaseTables();
    if (m_balance) {
        RepLabel->setText(QStringLiteral("库存结余表"));
        ExcelTemplate = QStringLiteral("F4E1.xls");
        ExcelStartRow = 3;
        // The second check box has no effect on this branch; m_unsoldOut is passed to the analysis
        // build alone.
        m_builder->buildBalance(m_from, m_to);
    } else {
        RepLabel->setText(QStringLiteral("进销存分析表"));
        ExcelTemplate = QStringLiteral("F4E2.xls");
        ExcelStartRow = 4;
        m_builder->buildAnalysis(m_from, m_to, m_unsoldOut);
    }
    // On only with both boxes clear. With the first clear and the second checked, the analysis is
    // shown but cannot be transferred.
    toJrnAc->setEnabled(!m_balance && !m_unsoldOut);
    setWorkTable(m_work.get(), columns());
    m_work->first();
}

void TF4F2RDNFm::toJrnAcExecute()
{
    // Guards direct calls, since the method is public. The balance list is refused by its flag,
    // the analysis without unsold products by the disabled action.
    if (m_balance || !toJrnAc->isEnabled())
        return;
    // The hourglass while the rows are walked; the question comes first.
    struct Busy {
        Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~Busy() { QApplication::restoreOverrideCursor(); }
    };
    Busy busy;
    // Passes the stored end date, so a date changed in the picker after the build does not reach
    // the voucher.
    TransferStockCostVoucher(*m_builder, m_to);
}

void TF4F2RDNFm::prepareReport()
{
    // The first argument is true for the analysis, whose columns add up to 1720 wide against 685
    // for the balance list.
    printWorkTable(!m_balance, {12, 12, 46, 22}, columns(),
                   [](Table& t, const QString&) { return StockAnalysisBuilder::totalRow(t); });
    // build wrote this label for the chosen mode, so the printed title matches the list on screen.
    FrBaseRep->setTitle(RepLabel->text());
}

} // namespace qw
