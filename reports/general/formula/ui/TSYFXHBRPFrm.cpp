/*
 * Gives the consolidated base the texts, columns and printout of the income statement, with one
 * column list for grid and paper so that fields and widths agree.
 */
#include "reports/general/formula/ui/TSYFXHBRPFrm.h"

namespace qw {

// The notes are kept under their own stem, so 3 lines give the keys 损益表1 to 损益表3, while the
// category stays under 损益合并表.
TSYFXHBRPFrm::TSYFXHBRPFrm(QWidget* parent)
    : TConsolidatedBaseFm(QStringLiteral("SYFXHBRPFrm"), QStringLiteral("损益合并表"),
                          {QStringLiteral("损益合并表"), QStringLiteral("会工02合并表"), 3,
                           QStringLiteral("附注: 已贴现商业承兑汇票______________元\r\r财务经理:                                                        制表:"),
                           QStringLiteral("损益表")},
                          FormulaEvaluator::IncomeStatement, parent)
{
}

QList<WorkColumn> TSYFXHBRPFrm::columns(bool printed) const
{
    using namespace consolidatedincomerows;
    return {{kDsbjName, printed ? QStringLiteral("项                目") : QStringLiteral("项                     目"), 280},
            {kDsbjNo, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kDsbjAmt1, QStringLiteral("本 期 数"), 140, Qt::AlignRight},
            {kDsbjAmt2, QStringLiteral("本年累计数"), 140, Qt::AlignRight}};
}

void TSYFXHBRPFrm::prepareReport()
{
    setStatementVariables();
    // false keeps the page upright; the four widths add up to 280 + 40 + 140 + 140 = 600.
    FrBaseRep->setLayout(statementLayout(false));
    FrBaseRep->setColumns(columns(true));
}

} // namespace qw
