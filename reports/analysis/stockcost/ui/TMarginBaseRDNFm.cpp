/*
 * Shows and prints a margin or cost difference table that a derived window has computed into
 * m_work. Panel values go through storePanel into m_from, m_to and m_product, and showWork then
 * binds the table to the grid and prepares the printout. The derived window has to fill m_work
 * before it calls showWork.
 */
#include "reports/analysis/stockcost/ui/TMarginBaseRDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/general/LedgerReports.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

TMarginBaseRDNFm::TMarginBaseRDNFm(QWidget* parent, bool productFilter)
    : TStockReportBaseRDNFm(parent)
{
    // Without the filter Edit2 stays null; storePanel then yields an empty product and
    // restorePanel skips the field.
    if (productFilter) {
        addCodeRow(nextPanelRow(), 0, QStringLiteral("单品代号"), 18, Edit2, QStringLiteral("Edit2"), bbtnPrdNo,
                   QStringLiteral("bbtnPrdNo"));
        setTabOrder(DTPicker2, Edit2);
        connect(bbtnPrdNo, &QPushButton::clicked, this, [this] { bbtnPrdNoClick(); });
        connect(Edit2, &QLineEdit::editingFinished, this, [this] { Edit2Exit(); });
    }
    m_from = QDate(CurrentYear, 1, 1);
    m_to = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_from);
    DTPicker2->setDate(m_to);
    if (Edit2)
        Edit2->setFocus();
    else
        DTPicker1->setFocus();
}

TMarginBaseRDNFm::~TMarginBaseRDNFm()
{
    // Done here while m_work still exists; it is destroyed before the ledger base's destructor
    // runs.
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TMarginBaseRDNFm::storePanel()
{
    m_from = DTPicker1->date();
    m_to = DTPicker2->date();
    // The product as stored: a leading blank is part of its number.
    m_product = Edit2 ? TrimRight(Edit2->text()) : QString();
}

void TMarginBaseRDNFm::restorePanel()
{
    if (Edit2)
        Edit2->setText(m_product);
}

void TMarginBaseRDNFm::Edit2Exit()
{
    productExit(Edit2, bbtnOK);
}

void TMarginBaseRDNFm::bbtnPrdNoClick()
{
    pickProduct(Edit2, bbtnOK);
}

void TMarginBaseRDNFm::showWork()
{
    // Set before prepareReport, which prints this label's text as the period line.
    Label2->setText(PeriodText(m_from, m_to));
    setWorkTable(m_work.get(), columns(false));
    // Needs the columns in place, so it follows setWorkTable.
    FitDBGridLastColumn(DBGrid1, false);
    m_work->first();
    prepareReport();
}

void TMarginBaseRDNFm::prepareReport()
{
    // Always landscape; columns(true) lets the printed heads differ from the grid's
    // columns(false).
    printWorkTable(true, {12, 22, 46, 12}, columns(true), [](Table& t, const QString&) { return IsTotalRow(t); });
}

} // namespace qw
