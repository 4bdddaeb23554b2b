/*
 * Runs a trial balance for a single date, with debit balances in the left three columns and credit
 * balances in the right three. The panel offers language, detail or general accounts, and whether
 * zero balances appear; storePanel confirms the choice and build fills m_work from it. build also
 * sets the title and the date line, and the report later takes both texts from those labels, so
 * the printout is headed like the window.
 */
#include "reports/general/ui/TF3F3RDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace qw {

namespace {

// The field kCredit stands under 借方金额 (debit) and kDebit under 贷方金额 (credit); go by the titles
// when changing either side. Grid and report share this list.
const QList<WorkColumn> kColumns = {
    {balancetrialrows::kSbjNo1, QStringLiteral("科目代号"), 80},
    {balancetrialrows::kSbjName1, QStringLiteral("科目名称"), 150},
    {balancetrialrows::kCredit, QStringLiteral("借方金额"), 110},
    {balancetrialrows::kSbjNo2, QStringLiteral("科目代号"), 80},
    {balancetrialrows::kSbjName2, QStringLiteral("科目名称"), 150},
    {balancetrialrows::kDebit, QStringLiteral("贷方金额"), 110}};

// The box must already have its layout, as the button is added to it. Qt makes radio buttons with
// the same parent exclusive, so the two boxes give two independent choices.
QRadioButton* addChoice(QGroupBox* box, const char* name, const QString& caption)
{
    auto* r = new QRadioButton(caption, box);
    r->setObjectName(QString::fromLatin1(name));
    box->layout()->addWidget(r);
    return r;
}

} // namespace

TF3F3RDNFm::TF3F3RDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF3F3RDNFm"));
    setWindowTitle(QStringLiteral("余额式试算表"));
    // One date, not a period.
    lbPeriod->setText(QStringLiteral("资料日期"));
    lbPeriodTo->hide();
    DTPicker2->hide();
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    auto* language = new QGroupBox(QStringLiteral("报表格式"), Panel1);
    language->setLayout(new QHBoxLayout);
    rbChinese = addChoice(language, "rbChinese", QStringLiteral("中文"));
    rbEnglish = addChoice(language, "rbEnglish", QStringLiteral("英文"));
    auto* kind = new QGroupBox(QStringLiteral("科目种类"), Panel1);
    kind->setLayout(new QHBoxLayout);
    rbSbj7 = addChoice(kind, "rbSbj7", QStringLiteral("明细"));
    rbSbj4 = addChoice(kind, "rbSbj4", QStringLiteral("总帐"));
    g->addWidget(language, row, 0, 1, 2);
    g->addWidget(kind, row, 2, 1, 2);
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("余额为零显示否"), row + 1, 0);

    // A second pointer to the same label, not a new one. After the renaming it is found under
    // "Label5" and no longer under its former object name.
    Label5 = Label2;
    Label5->setObjectName(QStringLiteral("Label5"));
    m_confirmed = BalanceTrialBalanceOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
}

TF3F3RDNFm::~TF3F3RDNFm() { releaseTables(); }

BalanceTrialBalanceOptions TF3F3RDNFm::panelOptions() const
{
    BalanceTrialBalanceOptions o;
    o.date = DTPicker1->date();
    o.english = rbEnglish->isChecked();
    o.detail = rbSbj7->isChecked();
    o.showZero = CB1->isChecked();
    return o;
}

// Checking one button of a box clears its neighbour, so only the wanted one has to be set.
void TF3F3RDNFm::setPanelOptions(const BalanceTrialBalanceOptions& o)
{
    DTPicker1->setDate(o.date);
    (o.english ? rbEnglish : rbChinese)->setChecked(true);
    (o.detail ? rbSbj7 : rbSbj4)->setChecked(true);
    CB1->setChecked(o.showZero);
}

// The second date picker is hidden, so the one date is passed as both beginning and end of the
// period.
void TF3F3RDNFm::checkPanel() { CheckLedgerPeriod(DTPicker1->date(), DTPicker1->date()); }

void TF3F3RDNFm::storePanel() { m_confirmed = panelOptions(); }

void TF3F3RDNFm::restorePanel() { setPanelOptions(m_confirmed); }

void TF3F3RDNFm::build()
{
    Label5->setText(QStringLiteral("%1%2").arg(QStringLiteral("资料日期:"), IsoDateText(m_confirmed.date)));
    titleLabel()->setText(BalanceTrialBalanceTitle(m_confirmed.detail));
    // The label texts come from m_confirmed, and the old table is released before the builder
    // fills the same object again.
    releaseTables();
    BalanceTrialBalanceBuilder(*m_work).build(m_confirmed);
    setWorkTable(m_work.get(), kColumns);
}

void TF3F3RDNFm::prepareReport()
{
    setReportVariables();
    // Works on a copy of the shared layout. Only a header text that is exactly "[JRN_Data]" is
    // renamed; one with further words around it would stay as it is.
    ReportLayout layout = ledgerLayout(false, {12, 22, 46, 12});
    // The date line of this report is its own variable.
    for (ReportText& t : layout.header)
        if (t.text == QLatin1String("[JRN_Data]"))
            t.text = QStringLiteral("[JRN_Date]");
    FrBaseRep->setLayout(layout);
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(kColumns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("BillName"), titleLabel()->text());
    // The label already holds the prefix "资料日期:" along with the date, so the variable needs no
    // caption in the layout.
    FrBaseRep->setVariable(QStringLiteral("JRN_Date"), Label5->text());
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
}

void TF3F3RDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    previewRows(m_work.get(), DBGrid1, [this] { prepareReport(); });
}

} // namespace qw
