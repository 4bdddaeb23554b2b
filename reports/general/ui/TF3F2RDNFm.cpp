/*
 * Runs the trial balance window and serves as the base of TF3F1RDNFm. Confirmed options pass from
 * the panel through m_confirmed to TrialBalanceBuilder, which fills m_work, and grid and preview
 * both read that table. panelOptions and setPanelOptions are virtual, so storePanel and
 * restorePanel also carry the fields a derived window adds.
 */
#include "reports/general/ui/TF3F2RDNFm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

namespace qw {

TF3F2RDNFm::TF3F2RDNFm(const QString& tableName, QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_work(std::make_unique<Table>(nullptr, QString())), m_tableName(tableName)
{
    setObjectName(QStringLiteral("TF3F2RDNFm"));
    setWindowTitle(QStringLiteral("试算平衡表"));
    const int row = nextPanelRow();
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 0);
    Sped = addLevelBox(row, 2);
    m_confirmed = TrialBalanceOptions::defaults(QDate::currentDate());
    m_confirmed.includeUnapproved = true;
    // Inside this constructor the virtual call stays in this class, so a derived window has to
    // fill its own fields in its own constructor.
    setPanelOptions(m_confirmed);
    ExcelTemplate = QStringLiteral("F4E1.xls");
    ExcelStartRow = 3;
}

// m_work is still alive here, which it would not be in the base destructor.
TF3F2RDNFm::~TF3F2RDNFm() { releaseTables(); }

TrialBalanceOptions TF3F2RDNFm::panelOptions() const
{
    TrialBalanceOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.includeUnapproved = CB1->isChecked();
    o.level = Sped->value();
    return o;
}

void TF3F2RDNFm::setPanelOptions(const TrialBalanceOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    CB1->setChecked(o.includeUnapproved);
    Sped->setValue(o.level);
}

void TF3F2RDNFm::storePanel() { m_confirmed = panelOptions(); }

// Puts back the whole panel, dates included.
void TF3F2RDNFm::restorePanel() { setPanelOptions(m_confirmed); }

void TF3F2RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.begin, m_confirmed.end));
    // The grid lets go of the table before the builder rewrites it, and gets it back once it is
    // complete.
    DBGrid1->setWorkTable(nullptr);
    TrialBalanceBuilder(*m_work, m_tableName).build(m_confirmed);
    setWorkTable(m_work.get(), ShownWorkColumns(TrialBalanceBuilder::layout()));
}

void TF3F2RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(false, {12, 22, 46, 12}));
    FrBaseRep->setTable(m_work.get());
    // Takes the columns as the grid shows them, so a hidden column is not printed either.
    FrBaseRep->setColumns(DBGrid1->visibleColumns());
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
}

void TF3F2RDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    previewRows(m_work.get(), DBGrid1, [this] { prepareReport(); });
}

} // namespace qw
