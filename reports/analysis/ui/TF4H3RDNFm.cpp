/*
 * Sets the income or the expense accounts of two period ranges side by side, on screen and in
 * print. One class serves both reports: m_kind, fixed at construction, goes to the builder, and
 * the same value picks the window's name and title. build() fills m_work and the Label2 line and
 * prepareReport() prints from both, so a build has to come first.
 */
#include "reports/analysis/ui/TF4H3RDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QLabel>

namespace qw {

TF4H3RDNFm::TF4H3RDNFm(QWidget* parent) : TF4H3RDNFm(parent, IncomeExpenseComparisonBuilder::Income) {}

TF4H3RDNFm::TF4H3RDNFm(QWidget* parent, IncomeExpenseComparisonBuilder::Kind kind)
    : TCompareBaseRDNFm(parent), m_kind(kind)
{
    const bool income = kind == IncomeExpenseComparisonBuilder::Income;
    setObjectName(income ? QStringLiteral("TF4H3RDNFm") : QStringLiteral("TF4H4RDNFm"));
    setWindowTitle(income ? QStringLiteral("收入比较表") : QStringLiteral("费用比较表"));
    setPeriodTitles();
}

// Has to run after m_periods changes and before columns() is called, because columns() copies both
// titles into the headings of the amount columns.
void TF4H3RDNFm::setPeriodTitles()
{
    m_titles[0] = IncomeExpenseComparisonBuilder::periodTitle(m_periods.begin, m_periods.end);
    m_titles[1] = IncomeExpenseComparisonBuilder::periodTitle(m_periods.compareBegin, m_periods.compareEnd);
}

// Screen and print differ only in the spacing inside two titles; the fields and widths are the
// same.
QList<WorkColumn> TF4H3RDNFm::columns(bool printed) const
{
    using namespace compincexprows;
    return {{kSbjName, printed ? QStringLiteral("项         目") : QStringLiteral("项           目"), 240},
            {kAmt1, m_titles[0], 120},
            {kAmt2, m_titles[1], 120},
            {kSub, printed ? QStringLiteral("差  额") : QStringLiteral("差   额"), 110},
            {kRate, QStringLiteral("成长率"), 80}};
}

void TF4H3RDNFm::build()
{
    const QStringList d = periodTexts();
    // The print reuses this line: prepareReport() copies it from Label2 into JRN_Data.
    Label2->setText(QStringLiteral("资料期间:%1 至 %2 比较期间:%3 至 %4").arg(d[0], d[1], d[2], d[3]));
    setPeriodTitles();
    releaseTables();
    IncomeExpenseComparisonBuilder(*m_work, m_kind).build(m_periods);
    showWork(columns(false));
}

void TF4H3RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(false, {12, 12, 46, 22}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns(true));
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // No row is set apart in print.
    FrBaseRep->setBoldCell([](Table&, const QString&) { return false; });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

TF4H4RDNFm::TF4H4RDNFm(QWidget* parent) : TF4H3RDNFm(parent, IncomeExpenseComparisonBuilder::Expense) {}

} // namespace qw
