/*
 * Adds a second date range to the category report panel and keeps the confirmed four dates in
 * m_periods. The pickers hold what is being edited; storePanel and restorePanel copy between the
 * two, and periodTexts reads the kept dates, not the pickers.
 */
#include "reports/analysis/ui/TCompareBaseRDNFm.h"

#include "frame/rules/AppErrors.h"
#include "reports/general/LedgerReports.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

namespace qw {

TCompareBaseRDNFm::TCompareBaseRDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    lbPeriod->setText(QStringLiteral("资料区间"));
    const int row = nextPanelRow();
    lbCompare = new QLabel(QStringLiteral("比较区间"), Panel1);
    lbCompare->setObjectName(QStringLiteral("lbCompare"));
    DTPicker3 = makePanelDate(QStringLiteral("DTPicker3"));
    DTPicker4 = makePanelDate(QStringLiteral("DTPicker4"));
    panelLayout()->addWidget(lbCompare, row, 0);
    panelLayout()->addWidget(DTPicker3, row, 1);
    panelLayout()->addWidget(new QLabel(QStringLiteral("至"), Panel1), row, 2);
    panelLayout()->addWidget(DTPicker4, row, 3);
    // Comes after both new pickers are made, since setPanelPeriods writes to all four.
    m_periods = ComparePeriods::defaults(QDate::currentDate());
    setPanelPeriods(m_periods);
}

ComparePeriods TCompareBaseRDNFm::panelPeriods() const
{
    // The order must match the members of ComparePeriods: begin, end, compareBegin, compareEnd.
    return {DTPicker1->date(), DTPicker2->date(), DTPicker3->date(), DTPicker4->date()};
}

void TCompareBaseRDNFm::setPanelPeriods(const ComparePeriods& p)
{
    DTPicker1->setDate(p.begin);
    DTPicker2->setDate(p.end);
    DTPicker3->setDate(p.compareBegin);
    DTPicker4->setDate(p.compareEnd);
}

void TCompareBaseRDNFm::checkPanel()
{
    if (CheckComparePeriods(panelPeriods()))
        return;
    DTPicker1->setFocus();
    // The exception leaves the confirming step without a further message from here, and m_periods
    // is not touched by this method.
    throw ESilentAbort();
}

void TCompareBaseRDNFm::storePanel() { m_periods = panelPeriods(); }

void TCompareBaseRDNFm::restorePanel() { setPanelPeriods(m_periods); }

QStringList TCompareBaseRDNFm::periodTexts() const
{
    return {IsoDateText(m_periods.begin), IsoDateText(m_periods.end), IsoDateText(m_periods.compareBegin),
            IsoDateText(m_periods.compareEnd)};
}

} // namespace qw
