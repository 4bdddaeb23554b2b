/*
 * Runs the quantity-amount general ledger window: options go from the panel into m_confirmed,
 * build fills m_rows from them, and the grid, the report and the drill-down read that one table.
 * The first show opens an empty table, so the window has a grid before anything is built. A double
 * click and the "明细帐" action both end in OpenDetailLedger, which turns the current row and the
 * confirmed options into a selection for TF3E3RDNFm. The row therefore always has to be read
 * together with m_confirmed, not with what the panel says at that moment.
 */
#include "reports/general/ui/TF3E4RDNFm.h"

#include "frame/data/Table.h"
#include "frame/ui/windows/CursorKeeper.h"
#include "reports/general/LedgerReports.h"
#include "reports/general/ui/TF3E3RDNFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

constexpr Qt::Alignment kRightAligned = Qt::AlignRight | Qt::AlignVCenter;

// The movement sides carry quantity and amount without a unit price, 75 + 100 = 175 in width.
QList<WorkColumn> quantityAmount(const QString& group, const QString& qty, const QString& amt)
{
    return UnderGroup(group, {{qty, QStringLiteral("数量"), 75, kRightAligned},
                              {amt, QStringLiteral("金额"), 100, kRightAligned}});
}

// Only the balance has a unit price, which makes it wider than a movement side: 75 + 80 + 100 =
// 255.
QList<WorkColumn> balance(const QString& group)
{
    return UnderGroup(group, {{qtygeneralrows::kLevcount, QStringLiteral("数量"), 75, kRightAligned},
                              {qtygeneralrows::kLevprice, QStringLiteral("单价"), 80, kRightAligned},
                              {qtygeneralrows::kLJramt, QStringLiteral("金额"), 100, kRightAligned}});
}

// Every title but the name's and the description's stands at the right.
const QList<WorkColumn> kQuantityLedgerShownColumns = TitlesAtRight(
    QList<WorkColumn>{{qtygeneralrows::kSbjName, QStringLiteral("科目名称"), 150},
                      {qtygeneralrows::kMonth, QStringLiteral("期间"), 45},
                      {qtygeneralrows::kDspName, QStringLiteral("摘要"), 110}}
        + quantityAmount(QStringLiteral("借方"), qtygeneralrows::kCrcount, qtygeneralrows::kCJramt)
        + quantityAmount(QStringLiteral("贷方"), qtygeneralrows::kDecount, qtygeneralrows::kDJramt)
        + QList<WorkColumn>{{qtygeneralrows::kFDebit, QStringLiteral("方\n向"), 30, Qt::AlignCenter}}
        + balance(QStringLiteral("余额")),
    {qtygeneralrows::kSbjName, qtygeneralrows::kDspName});
// The same eleven fields in the same order as the shown columns, with the side written into each
// title ("余额" over "单价" becomes "余额单价"). The two lists and kPrintColumns have to be kept in step
// by hand.
const QList<WorkColumn> kQuantityLedgerExportColumns = {
    {qtygeneralrows::kSbjName, QStringLiteral("科目名称"), 150}, {qtygeneralrows::kMonth, QStringLiteral("期间"), 45},
    {qtygeneralrows::kDspName, QStringLiteral("摘要"), 110},
    {qtygeneralrows::kCrcount, QStringLiteral("借方数量"), 75},
    {qtygeneralrows::kCJramt, QStringLiteral("借方金额"), 100},
    {qtygeneralrows::kDecount, QStringLiteral("贷方数量"), 75},
    {qtygeneralrows::kDJramt, QStringLiteral("贷方金额"), 100}, {qtygeneralrows::kFDebit, QStringLiteral("方向"), 30},
    {qtygeneralrows::kLevcount, QStringLiteral("余额数量"), 75},
    {qtygeneralrows::kLevprice, QStringLiteral("余额单价"), 80, kRightAligned},
    {qtygeneralrows::kLJramt, QStringLiteral("余额金额"), 100}};
// The printed list has titles of its own: the name column reads "会计名称" instead of "科目名称", and the
// direction title stands on one line. It also does not pass through TitlesAtRight.
const QList<WorkColumn> kPrintColumns =
    QList<WorkColumn>{{qtygeneralrows::kSbjName, QStringLiteral("会计名称"), 150},
                      {qtygeneralrows::kMonth, QStringLiteral("期间"), 45},
                      {qtygeneralrows::kDspName, QStringLiteral("摘  要"), 110}}
    + quantityAmount(QStringLiteral("借方"), qtygeneralrows::kCrcount, qtygeneralrows::kCJramt) + quantityAmount(QStringLiteral("贷方"), qtygeneralrows::kDecount, qtygeneralrows::kDJramt)
    + QList<WorkColumn>{{qtygeneralrows::kFDebit, QStringLiteral("方向"), 30}} + balance(QStringLiteral("余  额"));

} // namespace

// m_rows is made at once, without a name, and stays closed until it is prepared or built. The
// other methods can therefore ask isOpen() without testing for null.
TF3E4RDNFm::TF3E4RDNFm(QWidget* parent) : TLedgerBaseRDNFm(parent), m_rows(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF3E4RDNFm"));
    setWindowTitle(QStringLiteral("数量金额式总帐"));
    int row = nextPanelRow();
    addAccountRange(row);
    ++row;
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("本年金额累计"), row, 1);
    CB3 = addCheck(QStringLiteral("CB3"), QStringLiteral("显示核算项目"), row, 2);
    CB4 = addCheck(QStringLiteral("CB4"), QStringLiteral("按科目分页"), row, 3);
    // Hidden, yet still read and written with the panel, so pagePerAccount survives a trip through
    // setPanelOptions and panelOptions.
    CB4->hide();
    wireAccountRange(CB1);
    setTabOrder(CB3, bbtnOK);

    addForeignGrids();
    // Both grids are connected, so the double click works whichever one is in view, and it goes
    // through the action rather than straight to OpenDetailLedger.
    for (WorkGrid* grid : {DBGrid1, wwDBGrid1})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { runAction(PrintSetBtn); });
    DBGrid1->hide();
    wwDBGrid1->show();
    for (QAction* a : {FirstBtn, priorBtn, NextBtn, LastBtn, ReflBtn, PrintSetBtn})
        a->setVisible(true);
    // The inherited print-setup action serves as the drill-down in this window, hence the new
    // caption and the override of PrintSetBtnExecute.
    PrintSetBtn->setText(QStringLiteral("明细帐"));

    // Has to follow the making of the four checks, because setPanelOptions writes to them.
    m_confirmed = QtyGeneralLedgerOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
}

// The release belongs in this destructor: m_rows is still alive here and the virtual builtTables()
// still resolves to this class. In the base destructor neither would hold.
TF3E4RDNFm::~TF3E4RDNFm() { releaseTables(); }

QtyGeneralLedgerOptions TF3E4RDNFm::panelOptions() const
{
    QtyGeneralLedgerOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.includeUnapproved = CB1->isChecked();
    o.yearTotals = CB2->isChecked();
    o.byItem = CB3->isChecked();
    o.pagePerAccount = CB4->isChecked();
    return o;
}

void TF3E4RDNFm::setPanelOptions(const QtyGeneralLedgerOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    CB1->setChecked(o.includeUnapproved);
    CB2->setChecked(o.yearTotals);
    CB3->setChecked(o.byItem);
    CB4->setChecked(o.pagePerAccount);
}

// Runs before build can use new options; after construction nothing else changes m_confirmed.
void TF3E4RDNFm::storePanel() { m_confirmed = panelOptions(); }

void TF3E4RDNFm::restorePanel()
{
    // The checks go back; dates and accounts stay as typed.
    QtyGeneralLedgerOptions o = panelOptions();
    // Three flags come from the last confirmed state, the rest is written back as just read from
    // the panel.
    o.includeUnapproved = m_confirmed.includeUnapproved;
    o.yearTotals = m_confirmed.yearTotals;
    o.byItem = m_confirmed.byItem;
    setPanelOptions(o);
}

void TF3E4RDNFm::FormShow()
{
    TLedgerBaseRDNFm::FormShow();
    // An empty table from the first show.
    if (!m_rows->isOpen()) {
        // Runs only while the table is closed, so showing the window again keeps a ledger already
        // built.
        QtyGeneralLedgerBuilder::prepareEmpty(*m_rows);
        showRows(m_rows.get(), true, {kQuantityLedgerExportColumns, kQuantityLedgerShownColumns, kQuantityLedgerExportColumns, QStringLiteral("F3E4.xls")});
        DBGrid1->hide();
    }
    DTPicker1->setFocus();
}

void TF3E4RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.begin, m_confirmed.end));
    // The old tables are let go before the builder refills the same Table object. Should the build
    // throw, showRows is skipped and the exception goes to the caller.
    releaseTables();
    QtyGeneralLedgerBuilder b(*m_rows);
    b.build(m_confirmed);
    showRows(m_rows.get(), true, {kQuantityLedgerExportColumns, kQuantityLedgerShownColumns, kQuantityLedgerExportColumns, QStringLiteral("F3E4.xls")});
    DBGrid1->hide();
    // Leaves the table on a definite row, the one a drill-down without a grid selection also falls
    // back to.
    m_rows->first();
}

// Prints straight from m_rows, with no clone. The empty page-break field and page-start callback
// make sure that nothing set earlier on the report breaks or heads the pages.
void TF3E4RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(true, {46, 22, 32, 12}));
    FrBaseRep->setTable(m_rows.get());
    FrBaseRep->setColumns(kPrintColumns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
}

void TF3E4RDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    previewRows(m_rows.get(), shownGrid(), [this] { prepareReport(); });
}

void TF3E4RDNFm::PrintSetBtnExecute()
{
    if (!actionUsable(PrintSetBtn, true))
        return;
    OpenDetailLedger();
}

// Without an open table or without rows there is nothing to drill into, and the call does nothing.
// Otherwise the table is first moved to the grid's row, since QtyDetailForGeneralRow reads the
// table's current record.
void TF3E4RDNFm::OpenDetailLedger()
{
    if (!m_rows->isOpen() || m_rows->recordCount() == 0)
        return;
    if (!moveToGridRow(shownGrid()))
        m_rows->first();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, including an exception from the detail
    // ledger's build.
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    // The options are copied into the lambda, while the row is passed as a raw pointer. That holds
    // because openFromGeneral calls the lambda before it returns, with m_rows still on the chosen
    // record.
    const QtyGeneralLedgerOptions gl = m_confirmed;
    Table* row = m_rows.get();
    TF3E3RDNFm::openFromGeneral([gl, row](QtyDetailLedgerOptions base) { return QtyDetailForGeneralRow(gl, *row, base); });
}

} // namespace qw
