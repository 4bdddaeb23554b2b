/*
 * Runs the ratio formulas at the chosen date and shows and prints the result. MakeReportData fills
 * the base's work table, attaches it to the grid and calls prepareReport, which the base also
 * calls before preview and print, so it must stay repeatable.
 */
#include "reports/general/formula/ui/TF4D2RDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/formula/FormulaCashFlow.h"

namespace qw {

namespace {

// Screen and print share fields and widths; `printed` changes only the spacing inside two
// headings.
QList<WorkColumn> ratioColumns(bool printed)
{
    using namespace formularatiorows;
    return {{kSbjName, printed ? QStringLiteral("项        目") : QStringLiteral("项          目"), 220},
            {kScaption, QStringLiteral("计算公式"), 360},
            {kSrule, printed ? QStringLiteral("结  果") : QStringLiteral("结果"), 120, Qt::AlignRight}};
}

} // namespace

TF4D2RDNFm::TF4D2RDNFm(QWidget* parent)
    : TFormulaReportBaseFm(QStringLiteral("F4D2RDNFm"), QStringLiteral("财务比率分析表"),
                           {QStringLiteral("财务比率分析表"), QStringLiteral("会工04表"), 0, QString()}, parent)
{
}

void TF4D2RDNFm::MakeReportData()
{
    FormulaRatiosBuilder(*m_work, m_evaluator).build(m_date);
    setWorkTable(m_work.get(), ratioColumns(false));
    prepareReport();
}

void TF4D2RDNFm::prepareReport()
{
    setStatementVariables();
    ReportLayout l = statementLayout(false);
    // The ratios' own header: no unit line, the company alone.
    l.header = {{QStringLiteral("[BillName]"), 16, true, Qt::AlignHCenter},
                {QStringLiteral("[RepName]"), 9, false, Qt::AlignRight},
                {QStringLiteral("[CompanyChn]"), 9, false, Qt::AlignLeft},
                {QStringLiteral("[JRN_Data]"), 9, false, Qt::AlignHCenter}};
    FrBaseRep->setLayout(l);
    FrBaseRep->setColumns(ratioColumns(true));
    // Has to follow setStatementVariables, which sets the closing text to the base's notes and
    // would overwrite this one.
    FrBaseRep->setClosingText(QStringLiteral("附注: 已贴现商业承兑汇票______________元\r\r财务经理:                                                        制表:"));
}

} // namespace qw
