/*
 * Shows the cost-of-sales statement for a range of months. checkPanel() corrects and compares the
 * two month edits, storePanel() turns them into numbers, and build() works from these stored
 * numbers when it has CostOfSalesBuilder fill m_work. The same table then feeds the grid and the
 * printout.
 */
#include "reports/analysis/stockcost/ui/TF4C1RDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/GridHelpers.h"
#include "reports/general/LedgerReports.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

namespace {

const QList<WorkColumn> kCostOfSalesColumns = {
    {costofsalesrows::kCstNo, QStringLiteral("序号"), 50},
    {costofsalesrows::kCstName, QStringLiteral("项目意义"), 240},
    {costofsalesrows::kBegAmt, QStringLiteral("小计"), 130, Qt::AlignRight | Qt::AlignVCenter},
    {costofsalesrows::kMidAmt, QStringLiteral("中计"), 130, Qt::AlignRight | Qt::AlignVCenter},
    {costofsalesrows::kEndAmt, QStringLiteral("总计"), 130, Qt::AlignRight | Qt::AlignVCenter}};

// Same fields, widths and alignment as the grid's list; only the three amount headings are spaced
// out. A column added to one list must be added to the other to appear in both.
const QList<WorkColumn> kPrinted = {
    {costofsalesrows::kCstNo, QStringLiteral("序号"), 50},
    {costofsalesrows::kCstName, QStringLiteral("项目意义"), 240},
    {costofsalesrows::kBegAmt, QStringLiteral("小     计"), 130, Qt::AlignRight | Qt::AlignVCenter},
    {costofsalesrows::kMidAmt, QStringLiteral("中    计"), 130, Qt::AlignRight | Qt::AlignVCenter},
    {costofsalesrows::kEndAmt, QStringLiteral("总    计"), 130, Qt::AlignRight | Qt::AlignVCenter}};

} // namespace

TF4C1RDNFm::TF4C1RDNFm(QWidget* parent) : TStockReportBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4C1RDNFm"));
    setWindowTitle(QStringLiteral("营业成本明细表"));
    useMonthRange(Edit3, Edit4, &CorrectedMonth);
    // useMonthRange() has to come first, since this writes 1 and 12 into the two edits.
    restorePanel();
    Edit3->setFocus();
}

TF4C1RDNFm::~TF4C1RDNFm()
{
    releaseTables();
    if (m_work->isOpen())
        m_work->close();
}

void TF4C1RDNFm::checkPanel()
{
    correctMonths();
    // Compared as numbers: as text, 2 would come after 10. Equal months pass and give a single
    // month.
    if (Edit3->text().toInt() > Edit4->text().toInt())
        throw EAppErr(QStringLiteral("起始月份 %1 不可大于截止月份 %2!").arg(Edit3->text(), Edit4->text()));
}

void TF4C1RDNFm::storePanel()
{
    m_first = Edit3->text().toInt();
    m_last = Edit4->text().toInt();
}

void TF4C1RDNFm::restorePanel()
{
    Edit3->setText(QString::number(m_first));
    Edit4->setText(QString::number(m_last));
}

void TF4C1RDNFm::build()
{
    Label2->setText(QStringLiteral("会计区间:%1 至 %2 月").arg(m_first).arg(m_last));
    releaseTables();
    CostOfSalesBuilder(*m_work).build(m_first, m_last);
    setWorkTable(m_work.get(), kCostOfSalesColumns);
    FitDBGridLastColumn(DBGrid1, false);
    m_work->first();
    prepareReport();
}

void TF4C1RDNFm::prepareReport()
{
    // No row is singled out as a total: the predicate is false for each.
    printWorkTable(false, {12, 12, 46, 22}, kPrinted, [](Table&, const QString&) { return false; });
}

} // namespace qw
