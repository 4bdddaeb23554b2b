/*
 * Shows the stock card for a period, optionally for one product or for assembled products, and
 * opens the voucher behind a line. storePanel copies the controls into m_confirmed, and build
 * works from that copy, so edits in the panel do not reach the report until they are stored. The
 * builder fills m_work, which then serves the grid, the voucher lookup and the printout.
 */
#include "reports/analysis/stockcost/ui/TF4F1RDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

// The figures' titles stand over them, at the right.
const QList<WorkColumn> kStockCardColumns = TitlesAtRight(
    {
        {stockcardrows::kTrxDa, QStringLiteral("交易日期"), 90, Qt::AlignLeft},
        {stockcardrows::kJrnNo, QStringLiteral("凭证编号"), 90, Qt::AlignLeft},
        {stockcardrows::kDesp, QStringLiteral("交易类型"), 200, Qt::AlignLeft},
        {stockcardrows::kIsAsm, QStringLiteral("组合品否"), 50, Qt::AlignCenter, Qt::AlignCenter},
        {stockcardrows::kDQty, QStringLiteral("交易数量增加"), 95},
        {stockcardrows::kCQty, QStringLiteral("交易数量减少"), 95},
        {stockcardrows::kBalQty, QStringLiteral("剩余数量"), 95},
        {stockcardrows::kInprc, QStringLiteral("单  价"), 85},
        {stockcardrows::kAmt, QStringLiteral("金  额"), 100},
    },
    {stockcardrows::kTrxDa, stockcardrows::kJrnNo, stockcardrows::kDesp, stockcardrows::kIsAsm});

// On paper the quantities stand under one title and every head and label
// keeps its characters within a portrait page.
const QList<WorkColumn> kStockCardPrintColumns =
    QList<WorkColumn>{{stockcardrows::kTrxDa, QStringLiteral("交易日期"), 91, Qt::AlignLeft},
                      {stockcardrows::kJrnNo, QStringLiteral("凭证编号"), 83, Qt::AlignLeft},
                      {stockcardrows::kDesp, QStringLiteral("交易类型"), 151, Qt::AlignLeft},
                      {stockcardrows::kIsAsm, QStringLiteral("组合品"), 45, Qt::AlignCenter, Qt::AlignCenter}}
    + UnderGroup(QStringLiteral("交易数量"), {{stockcardrows::kDQty, QStringLiteral("增加"), 76},
                                              {stockcardrows::kCQty, QStringLiteral("减少"), 76}})
    + QList<WorkColumn>{{stockcardrows::kBalQty, QStringLiteral("剩余数量"), 76},
                        {stockcardrows::kInprc, QStringLiteral("单  价"), 68},
                        {stockcardrows::kAmt, QStringLiteral("金  额"), 91}};

} // namespace

// m_collect lives as long as the form and is lent to a new StockCardBuilder on each build,
// together with the inherited m_work.
TF4F1RDNFm::TF4F1RDNFm(QWidget* parent)
    : TStockReportBaseRDNFm(parent), m_collect(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF4F1RDNFm"));
    setWindowTitle(QStringLiteral("进销存明细表"));
    const int row = nextPanelRow();
    addCodeRow(row, 0, QStringLiteral("单品代号"), 18, Edit2, QStringLiteral("Edit2"), bbtnPrdNo,
               QStringLiteral("bbtnPrdNo"));
    CheckBox1 = addCheck(QStringLiteral("CheckBox1"), QStringLiteral("仅列印组合品交易"), row + 1, 0);
    // The calls form a chain, each starting from the control the one before ended with: second
    // date, product, check box.
    setTabOrder(DTPicker2, Edit2);
    setTabOrder(Edit2, CheckBox1);
    connect(bbtnPrdNo, &QPushButton::clicked, this, [this] { bbtnPrdNoClick(); });
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    PrintSetBtn->setText(QStringLiteral("凭证"));
    PrintSetBtn->setVisible(true);
    ExcelTemplate = QStringLiteral("F4E1.xls");
    ExcelStartRow = 3;
    // The default range runs from 1 January of the session's CurrentYear to the end of the ledger
    // period that DefaultLedgerPeriod gives for today's date.
    m_confirmed.from = QDate(CurrentYear, 1, 1);
    m_confirmed.to = DefaultLedgerPeriod(QDate::currentDate()).end;
    // The pickers are set from m_confirmed so that panel and stored options agree before the first
    // storePanel.
    DTPicker1->setDate(m_confirmed.from);
    DTPicker2->setDate(m_confirmed.to);
    Edit2->setFocus();
}

// m_work belongs to a base class and still exists here. releaseTables comes before the close, as
// it comes before the refill in build.
TF4F1RDNFm::~TF4F1RDNFm()
{
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TF4F1RDNFm::storePanel()
{
    m_confirmed.from = DTPicker1->date();
    // Trailing blanks go and leading ones stay: " A10  " is stored as " A10", and restorePanel
    // writes that shortened form back into the edit.
    m_confirmed.to = DTPicker2->date();
    // The product as stored: a leading blank is part of its number.
    m_confirmed.product = TrimRight(Edit2->text());
    m_confirmed.assembledOnly = CheckBox1->isChecked();
}

// Puts back the product and the check box; this override does not touch the two dates.
void TF4F1RDNFm::restorePanel()
{
    Edit2->setText(m_confirmed.product);
    CheckBox1->setChecked(m_confirmed.assembledOnly);
}

void TF4F1RDNFm::Edit2Exit()
{
    // Leaving the field and pressing its button both go through shared base helpers, which receive
    // the edit and the control that follows it in the tab order.
    productExit(Edit2, CheckBox1);
}

void TF4F1RDNFm::bbtnPrdNoClick()
{
    pickProduct(Edit2, CheckBox1);
}

void TF4F1RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.from, m_confirmed.to));
    // The order matters: the tables are released, the builder refills m_work, and only then does
    // setWorkTable attach it with the grid's columns.
    releaseTables();
    StockCardBuilder(*m_collect, *m_work).build(m_confirmed);
    setWorkTable(m_work.get(), kStockCardColumns);
    m_work->first();
}

// Common path for the double click and the voucher button, so both act on the same line in the
// same way.
void TF4F1RDNFm::DBGrid1DblClick() { openVoucherOfRow(DBGrid1, m_work.get()); }

void TF4F1RDNFm::PrintSetBtnExecute()
{
    // The tool button takes the voucher of the line whatever its state.
    DBGrid1DblClick();
}

void TF4F1RDNFm::prepareReport()
{
    // Prints with its own column list, 757 wide in total against 900 for the grid. The callback
    // lets the builder decide which rows are totals, and ignores its second argument.
    printWorkTable(false, {12, 12, 46, 22}, kStockCardPrintColumns,
                   [](Table& t, const QString&) { return StockCardBuilder::totalRow(t); });
}

} // namespace qw
