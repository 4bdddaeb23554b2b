/*
 * Computes the income statement of the user's formulas at the window's date. A build passes the
 * date to the evaluator, fills the work table, shows it in the grid and then prepares the
 * printout. The evaluator outlives a single build, so its date is renewed each time.
 */
#include "reports/general/formula/ui/TSYFXSDREPFrm.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/formula/FormulaIncomeStatement.h"

#include <QCheckBox>
#include <QGridLayout>

namespace qw {

namespace {

QList<WorkColumn> incomeColumns(bool printed)
{
    using namespace formulaincomerows;
    return {{kSbjName, printed ? QStringLiteral("项                目") : QStringLiteral("项                     目"), 280},
            {kSbjNo, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kSbjAmt1, QStringLiteral("本 期 数"), 130, Qt::AlignRight},
            {kSbjAmt2, QStringLiteral("本年累计数"), 130, Qt::AlignRight}};
}

} // namespace

TSYFXSDREPFrm::TSYFXSDREPFrm(QWidget* parent)
    : TFormulaReportBaseFm(QStringLiteral("SYFXSDREPFrm"), QStringLiteral("损 益 表"),
                           {QStringLiteral("损益表"), QStringLiteral("会工02表"), 3,
                            QStringLiteral("附注: 已贴现商业承兑汇票______________元\r\r财务经理:                                                        制表:")},
                           parent)
{
    CheckBox1 = new QCheckBox(QStringLiteral("横  印"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    panelLayout()->addWidget(CheckBox1, 2, 1);
    // Gives the evaluator a date before the first build, for callers that reach it through
    // evaluator().
    m_evaluator.setStatementDate(m_date);
}

void TSYFXSDREPFrm::FormShow()
{
    TFormulaReportBaseFm::FormShow();
    // Set after the base has shown the form; each show puts the box back to the mode's default,
    // whatever was ticked before.
    CheckBox1->setChecked(MainlandMode);
}

void TSYFXSDREPFrm::MakeReportData()
{
    m_evaluator.setStatementDate(m_date);
    FormulaIncomeStatementBuilder(*m_work, m_evaluator).build(m_date);
    setWorkTable(m_work.get(), incomeColumns(false));
    prepareReport();
}

void TSYFXSDREPFrm::prepareReport()
{
    setStatementVariables();
    // The box is read here, so a change made after the build takes effect when the printout is
    // next prepared.
    ReportLayout l = statementLayout(CheckBox1->isChecked());
    // The notes and signatures follow the rows in both layouts.
    FrBaseRep->setLayout(l);
    FrBaseRep->setColumns(incomeColumns(true));
}

} // namespace qw
