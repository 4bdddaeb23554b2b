/*
 * Gives category reports a way from a grid row to its voucher and a common print set-up, both
 * working on m_work. The tool button and the double click meet in PrintSetBtnExecute, where a
 * window can call openVoucherOfGridRow with its own grid and field.
 */
#include "reports/analysis/ui/TAnalysisGridRDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ReportDocument.h"
#include "reports/general/LedgerReports.h"

namespace qw {

TAnalysisGridRDNFm::TAnalysisGridRDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent) {}

void TAnalysisGridRDNFm::openVoucherOfGridRow(WorkGrid* grid, const QString& field)
{
    Table* t = m_work.get();
    // moveToGridRow is tried last and sets the cursor that the field and total row tests below
    // rely on.
    if (!t->isOpen() || t->recordCount() == 0 || !moveToGridRow(grid))
        return;
    const QString voucher = t->field(field).asString().trimmed();
    if (voucher.isEmpty() || IsTotalRow(*t))
        return;
    // Tested late, so rows without a voucher do not bring up the message.
    if (!VoucherEntryAvailable()) {
        ShowMsg(NotAvailableText(QStringLiteral("凭证建档作业")), 2);
        return;
    }
    OpenVoucherByNumber(voucher);
}

void TAnalysisGridRDNFm::enableDrillDown(const QList<WorkGrid*>& grids)
{
    PrintSetBtn->setText(QStringLiteral("凭证"));
    PrintSetBtn->setToolTip(QStringLiteral("凭证"));
    PrintSetBtn->setVisible(true);
    // Each call adds a connection, so a grid passed twice would run the action twice per double
    // click.
    for (WorkGrid* g : grids)
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { PrintSetBtnExecute(); }); });
}

void TAnalysisGridRDNFm::setupGridReport(const QList<WorkColumn>& columns, const QString& condition, bool landscape,
                                         const QStringList& extraLines)
{
    setReportVariables();
    // `extraLines` goes into the layout; `condition` below fills the header variable that other
    // reports take from Label2.
    FrBaseRep->setLayout(ledgerLayout(landscape, {12, 12, 46, 22}, extraLines));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setBoldCell([](Table& t, const QString&) { return IsTotalRow(t); });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), condition);
}

} // namespace qw
