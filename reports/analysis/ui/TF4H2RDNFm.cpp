/*
 * Shows and prints a balance sheet at one date beside that of a comparison date. The panel's date
 * is tested by checkPanel and kept in m_date. build has ComparativeBalanceSheetBuilder fill m_work
 * for it, and prepareReport prints that table under the text build left in Label2. The grid and
 * the sheet both take their columns from columns().
 */
#include "reports/analysis/ui/TF4H2RDNFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QDateEdit>
#include <QLabel>

namespace qw {

TF4H2RDNFm::TF4H2RDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4H2RDNFm"));
    setWindowTitle(QStringLiteral("比较资产负债表"));
    lbPeriod->setText(QStringLiteral("资料区间"));
    // A balance sheet needs one date only, so the second picker and its label are hidden.
    lbPeriodTo->hide();
    DTPicker2->hide();
    m_date = DefaultLedgerPeriod(QDate::currentDate()).end;
    DTPicker1->setDate(m_date);
}

// For a date in 2024 the titles name 2024 and, with compare set, 2023.
QString TF4H2RDNFm::yearTitle(bool compare) const
{
    return QStringLiteral("%1 年金额").arg(DTPicker1->date().year() - (compare ? 1 : 0));
}

// Assets stand on the left and liabilities with equity on the right, five columns each. The list
// is made on each call, because the amount titles contain the year.
QList<WorkColumn> TF4H2RDNFm::columns() const
{
    using namespace compbalancerows;
    return {{kDsbjName, QStringLiteral("资产类科目名称"), 170},
            {kDsbjAmt, yearTitle(false), 105},
            {kDRate, QStringLiteral("百分比"), 60},
            {kLdsbjAmt, yearTitle(true), 105},
            {kLdRate, QStringLiteral("百分比"), 60},
            {kCsbjName, QStringLiteral("负债及股东权益类科目名称"), 170},
            {kCsbjAmt, yearTitle(false), 105},
            {kCRate, QStringLiteral("百分比"), 60},
            {kLcsbjAmt, yearTitle(true), 105},
            {kLcRate, QStringLiteral("百分比"), 60}};
}

// A date that checkDate refuses puts the focus back on the picker and ends with ESilentAbort.
void TF4H2RDNFm::checkPanel()
{
    if (ComparativeBalanceSheetBuilder::checkDate(DTPicker1->date()))
        return;
    DTPicker1->setFocus();
    throw ESilentAbort();
}

void TF4H2RDNFm::storePanel() { m_date = DTPicker1->date(); }

void TF4H2RDNFm::restorePanel() { DTPicker1->setDate(m_date); }

void TF4H2RDNFm::build()
{
    Label2->setText(QStringLiteral("资料日期:%1   比较日期:%2")
                        .arg(IsoDateText(m_date), IsoDateText(ComparativeBalanceSheetBuilder::compareDate(m_date))));
    releaseTables();
    ComparativeBalanceSheetBuilder(*m_work).build(m_date);
    showWork(columns());
}

void TF4H2RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(true, {12, 22, 46, 12}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns());
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // The builder's function decides for each cell, so the two halves of a row can differ.
    FrBaseRep->setBoldCell(&ComparativeBalanceSheetBuilder::boldCell);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

} // namespace qw
