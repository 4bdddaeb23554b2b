/*
 * Owns the work table of a stock or cost report and hands it to the report engine. A preview runs
 * the ledger base's step first, then prepareReport, which derived windows build on printWorkTable.
 */
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "reports/general/LedgerReports.h"
#include "frame/ui/windows/ReportDocument.h"

#include <QLabel>

namespace qw {

// The table object exists from here on, so later code tests isOpen and not the pointer.
TStockReportBaseRDNFm::TStockReportBaseRDNFm(QWidget* parent)
    : TLedgerBaseRDNFm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
}

TStockReportBaseRDNFm::~TStockReportBaseRDNFm() = default;

void TStockReportBaseRDNFm::printWorkTable(bool landscape, const LayoutMargins& margins,
                                           const QList<WorkColumn>& columns,
                                           const std::function<bool(Table&, const QString&)>& bold)
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(landscape, margins));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // An empty function is not passed on; the bold rule is then left as it was.
    if (bold)
        FrBaseRep->setBoldCell(bold);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    // Label2 must already hold the period text when this runs.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

void TStockReportBaseRDNFm::PreviewBtnExecute()
{
    TLedgerBaseRDNFm::PreviewBtnExecute();
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return;
    prepareReport();
    ShowReportPreview();
    // Puts the cursor back on the first row after the preview has read through the table.
    m_work->first();
    DBGrid1->setFocus();
}

} // namespace qw
