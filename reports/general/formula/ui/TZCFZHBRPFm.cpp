/*
 * Gives the consolidated base the texts, columns and printout of the balance sheet, where a row
 * carries an asset line on the left and a liability or equity line on the right.
 */
#include "reports/general/formula/ui/TZCFZHBRPFm.h"

#include "reports/general/formula/FormulaBalanceSheet.h"

namespace qw {

// With 2 notes lines under the stem 资产负债表 the keys are 资产负债表1 and 资产负债表2; the category is kept
// under 资产负债合并表.
TZCFZHBRPFm::TZCFZHBRPFm(QWidget* parent)
    : TConsolidatedBaseFm(QStringLiteral("ZCFZHBRPFm"), QStringLiteral("资产负债合并表"),
                          {QStringLiteral("资产负债合并表"), QStringLiteral("会工01合并表"), 2,
                           QStringLiteral("补充资料: 1. 已贴现的商业承兑汇票___________元; 2. 已包括在固定资产原价内的融资租入固定资产原价___________元;\r"
                                          "          3. 国家资本___________元; 4. 法人资本___________元; 5. 个人资本___________元; 6. 外商资本___________元;"),
                           QStringLiteral("资产负债表")},
                          FormulaEvaluator::BalanceSheet, parent)
{
}

QList<WorkColumn> TZCFZHBRPFm::columns(bool printed) const
{
    using namespace formulabalancerows;
    // Each half is 200 + 40 + 130 + 130 = 500 wide, so the whole sheet comes to 1000.
    return {{kDsbjName, printed ? QStringLiteral("资        产") : QStringLiteral("资    产"), 200},
            {kDsbjNo, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kDsbjAmt1, QStringLiteral("年初数"), 130, Qt::AlignRight},
            {kDsbjAmt2, QStringLiteral("期末数"), 130, Qt::AlignRight},
            {kCsbjName, QStringLiteral("负债及所有者权益"), 200},
            {kCsbjNo, QStringLiteral("行次"), 40, Qt::AlignHCenter},
            {kCsbjAmt1, QStringLiteral("年初数"), 130, Qt::AlignRight},
            {kCsbjAmt2, QStringLiteral("期末数"), 130, Qt::AlignRight}};
}

void TZCFZHBRPFm::prepareReport()
{
    setStatementVariables();
    // true lays the page across, which gives the eight columns room side by side.
    FrBaseRep->setLayout(statementLayout(true));
    FrBaseRep->setColumns(columns(true));
}

} // namespace qw
