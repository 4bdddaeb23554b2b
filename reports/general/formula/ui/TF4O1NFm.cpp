/*
 * Builds the cash-flow statement into the base's work table and shows it, with items on the left
 * and supplementary data on the right. The base calls prepareReport again before preview and
 * print, so it sets everything up afresh each time.
 */
#include "reports/general/formula/ui/TF4O1NFm.h"

#include "frame/data/Table.h"
#include "reports/general/formula/FormulaCashFlow.h"

namespace qw {

namespace {

// Both halves use the same headings and widths, 240 + 40 + 120 = 400 each and 800 together;
// `printed` only widens the heading texts.
QList<WorkColumn> cashFlowColumns(bool printed)
{
    using namespace formulacashflowrows;
    const QString item = printed ? QStringLiteral("项                    目") : QStringLiteral("项          目");
    const QString amount = printed ? QStringLiteral("金    额") : QStringLiteral("金额");
    return {{kCflName1, item, 240},
            {kSort1, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kExpress1, amount, 120, Qt::AlignRight},
            {kCflName2, item, 240},
            {kSort2, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kExpress2, amount, 120, Qt::AlignRight}};
}

} // namespace

TF4O1NFm::TF4O1NFm(QWidget* parent)
    : TFormulaReportBaseFm(QStringLiteral("F4O1NFm"), QStringLiteral("现金流量表"),
                           {QStringLiteral("现金流量表"), QStringLiteral("现金流量表"), 0, QString()}, parent)
{
}

void TF4O1NFm::MakeReportData()
{
    FormulaCashFlowBuilder(*m_work, m_evaluator).build(m_date);
    setWorkTable(m_work.get(), cashFlowColumns(false));
    prepareReport();
}

void TF4O1NFm::prepareReport()
{
    setStatementVariables();
    FrBaseRep->setLayout(statementLayout(true));
    FrBaseRep->setColumns(cashFlowColumns(true));
}

} // namespace qw
