/*
 * Builds a general ledger from the confirmed options, shows it in the home or foreign grid, prints
 * it and exports it. Panel values go through storePanel into m_confirmed, and build, the report
 * and the drill-down read the selection from there. GeneralLedgerBuilder fills m_rows with the
 * lines and m_master with the accounts; the report works on clones of both. The drill-down hands
 * the current row to the detail ledger window, which turns it into a selection of its own.
 */
#include "reports/general/ui/TF3E2RDNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"
#include "reports/general/ui/TF3E1RDNFm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qw {

TF3E2RDNFm::TF3E2RDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_rows(std::make_unique<Table>(nullptr, QString())),
      m_master(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF3E2RDNFm"));
    setWindowTitle(QStringLiteral("总分类帐"));
    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    addAccountRange(row);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("币  别"), Panel1), row, 0);
    DOL_CB = new QComboBox(Panel1);
    DOL_CB->setObjectName(QStringLiteral("DOL_CB"));
    g->addWidget(DOL_CB, row, 1);
    Sped = addLevelBox(row, 2);
    ++row;
    CheckBox1 = addCheck(QStringLiteral("CheckBox1"), QStringLiteral("包含未审核凭证"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("本年金额累计"), row, 1);
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("无发生额不显示"), row, 2);
    ++row;
    CB4 = addCheck(QStringLiteral("CB4"), QStringLiteral("包含核算项目"), row, 0);
    CB3 = addCheck(QStringLiteral("CB3"), QStringLiteral("按科目分页"), row, 1);
    wireAccountRange(CB1);
    setTabOrder(Sped, bbtnOK);

    addForeignGrids();
    // A double click runs the same action as the button, so both pass the checks in
    // PrintSetBtnExecute.
    for (WorkGrid* grid : {DBGrid1, wwDBGrid1})
        connect(grid, &QAbstractItemView::doubleClicked, this, [this] { runAction(PrintSetBtn); });
    // PrintSetBtn serves here as the detail ledger command, carried out by the override of
    // PrintSetBtnExecute.
    PrintSetBtn->setText(QStringLiteral("明细帐"));
    PrintSetBtn->setVisible(true);

    HoldCurrencyCombo(this, DOL_CB);
    m_confirmed = GeneralLedgerOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
}

// Members are destroyed after this body, so m_rows and m_master still exist while the tables are
// released.
TF3E2RDNFm::~TF3E2RDNFm() { releaseTables(); }

GeneralLedgerOptions TF3E2RDNFm::panelOptions() const
{
    GeneralLedgerOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    // The currency code is the first three columns of the item text; item 0 gives an empty code,
    // meaning no currency filter.
    o.currency = DOL_CB->currentIndex() <= 0 ? QString() : DbcsLeft(DOL_CB->currentText(), 3).trimmed();
    o.includeUnapproved = CheckBox1->isChecked();
    o.yearTotals = CB2->isChecked();
    o.hideWithoutAmounts = CB1->isChecked();
    o.withItems = CB4->isChecked();
    o.pagePerAccount = CB3->isChecked();
    o.level = Sped->value();
    return o;
}

void TF3E2RDNFm::setPanelOptions(const GeneralLedgerOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    // An empty code or one not in the list leaves item 0 selected. The stored code is already
    // trimmed by panelOptions, so only the item text is trimmed here.
    int index = 0;
    for (int i = 1; i < DOL_CB->count() && !o.currency.isEmpty(); ++i)
        if (DbcsLeft(DOL_CB->itemText(i), 3).trimmed() == o.currency)
            index = i;
    DOL_CB->setCurrentIndex(index);
    CheckBox1->setChecked(o.includeUnapproved);
    CB2->setChecked(o.yearTotals);
    CB1->setChecked(o.hideWithoutAmounts);
    CB4->setChecked(o.withItems);
    CB3->setChecked(o.pagePerAccount);
    Sped->setValue(o.level);
}

void TF3E2RDNFm::storePanel() { m_confirmed = panelOptions(); }

// Puts back the whole confirmed panel, including dates and accounts, unlike the detail ledger,
// which leaves those as typed.
void TF3E2RDNFm::restorePanel() { setPanelOptions(m_confirmed); }

void TF3E2RDNFm::build()
{
    Label2->setText(QStringLiteral("%1  币 别:%2").arg(PeriodText(m_confirmed.begin, m_confirmed.end),
                                                      DOL_CB->currentText().trimmed()));
    releaseTables();
    // The print clone refers to the previous rows and must not outlive them.
    m_printRows.reset();
    GeneralLedgerBuilder b(*m_rows, *m_master);
    b.build(m_confirmed);
    using namespace generalrows;
    showRows(m_rows.get(), b.foreignLayout(),
             columnsOf(GeneralLedgerBuilder::layout(), QStringLiteral("F3E2.xls"), {kSbjNo, kSbjName, kMonth, kDspName}));
}

void TF3E2RDNFm::OutBtnAcExecute()
{
    // The export follows the layout, whichever grid was entered last.
    if (m_rows->isOpen())
        ExportGrid = m_foreign ? DBGrid2 : DBGrid1;
    TLedgerBaseRDNFm::OutBtnAcExecute();
}

void TF3E2RDNFm::WriteExcelHeader(ExcelSheet& sheet)
{
    // The foreign template carries its own header.
    if (!m_foreign)
        TLedgerBaseRDNFm::WriteExcelHeader(sheet);
}

void TF3E2RDNFm::prepareReport()
{
    // Prepares FrBaseRep from the last build. With paging by account the account moves from the
    // columns to a line in the page header; otherwise it is printed on every row.
    setReportVariables();
    const bool perAccount = m_confirmed.pagePerAccount;
    QList<WorkColumn> cols = ShownWorkColumns(GeneralLedgerBuilder::layout(), m_foreign);
    // Printed rows name their account on every line, or once per page.
    cols[0] = {generalrows::kSbjNobak, QStringLiteral("会计科目"), 80};
    cols[1].title = QStringLiteral("会计名称");
    // Drops the account number and name columns just set; the "[AccountLine]" text in the header
    // takes their place. This relies on those two being the first columns of the layout.
    if (perAccount)
        cols = cols.mid(2);
    QStringList extra;
    if (perAccount)
        extra << QStringLiteral("[DOL_NO]") << QStringLiteral("[AccountLine]");
    FrBaseRep->setLayout(m_foreign ? ledgerLayout(true, {46, 22, 12, 12}, extra) : ledgerLayout(false, {12, 12, 46, 22}, extra));
    // A cursor of its own: the printed foreign amounts take four decimals.
    m_printRows = CloneTable(*m_rows);
    m_printRows->open();
    GeneralLedgerBuilder::layout().applyTo(*m_printRows);
    // Only columns with a foreign field get the format, and only on the clone, so the grid on
    // screen keeps its own.
    for (const WorkTableColumn& c : GeneralLedgerBuilder::layout().columns())
        if (!c.foreign.isEmpty())
            SetReportAmountFormat(m_printRows->field(c.foreign), 4, true);
    FrBaseRep->setTable(m_printRows.get());
    FrBaseRep->setColumns(cols);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
    FrBaseRep->setVariable(QStringLiteral("DOL_NO"), QStringLiteral("币别:%1").arg(DOL_CB->currentText().trimmed()));
    FrBaseRep->setPageBreakField(perAccount ? generalrows::kSbjNobak : QString());
    if (perAccount && m_master->isOpen()) {
        auto lookup = std::shared_ptr<Table>(CloneTable(*m_master).release());
        lookup->open();
        // Runs at each page start and looks up the account of the page's first row, giving for
        // example "会计科目:(1001) Cash". An unknown account prints its number with an empty name. The
        // callback shares ownership of the lookup table, which has its own cursor and so leaves
        // m_master where it is.
        FrBaseRep->setPageStart([lookup](ReportDocument& doc, Table& rows) {
            const QString acc = rows.field(generalrows::kSbjNobak).asString();
            const QString name = lookup->findKey({acc}) ? lookup->field(generalmaster::kSbjName).asString() : QString();
            doc.setVariable(QStringLiteral("AccountLine"), QStringLiteral("会计科目:(%1) %2").arg(acc, name));
        });
    } else {
        // FrBaseRep is used again for later reports, so a callback left from a report paged by
        // account has to be removed.
        FrBaseRep->setPageStart({});
    }
}

void TF3E2RDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    previewRows(m_rows.get(), shownGrid(), [this] { prepareReport(); });
}

void TF3E2RDNFm::PrintSetBtnExecute()
{
    if (!actionUsable(PrintSetBtn, true))
        return;
    if (!m_rows->isOpen() || m_rows->recordCount() == 0)
        return;
    // The callback below reads the table's current record, so the cursor has to stand on the row
    // chosen in the grid first. If there is no such row, the first one is taken.
    if (!moveToGridRow(shownGrid()))
        m_rows->first();
    const GeneralLedgerOptions gl = m_confirmed;
    Table* row = m_rows.get();
    // openFromReport calls the function before it returns, so the plain row pointer stays valid.
    // The options are captured by value.
    TF3E1RDNFm::openFromReport(TF3E1RDNFm::OpenedByGeneralLedger, [gl, row](DetailLedgerOptions base) {
        return DetailLedgerForGeneralLedgerRow(gl, *row, std::move(base));
    });
}

} // namespace qw
