#pragma once
// The cost-of-sales statement ("营业成本明细表", "_F4C1") of a range of
// months of the open year: the lines of the year table CSTTBL in line order,
// each with the amount its position stands for (materials and finished goods
// from the stock-cost engine, direct labour and overhead from the monthly
// turnover of their parameter accounts) in the column TYP_POS names.
//
//   CostOfSalesBuilder b(work);
//   b.build(1, 3);
//   b.figures().manufacturing;
#include "frame/data/FieldDefs.h"

#include <QString>

namespace qw {

class Table;

struct CostOfSalesFigures {
    double matBegin = 0, matBought = 0, matEnd = 0, matUsed = 0;
    double labour = 0, overhead = 0, manufacturing = 0;
    double goodsBegin = 0, goodsEnd = 0, goodsSold = 0;
    // The amount of a statement position (1, 2, 3 ... in CSTTBL order); 0 for others.
    double atPosition(int position) const;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace costofsalesrows {   // "_F4C1"
inline const QString kCstNo = QStringLiteral("CST_NO");
inline const QString kCstName = QStringLiteral("CST_NAME");
inline const QString kBegAmt = QStringLiteral("Beg_Amt");
inline const QString kMidAmt = QStringLiteral("Mid_Amt");
inline const QString kEndAmt = QStringLiteral("End_Amt");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace costofsalesrows

class CostOfSalesBuilder {
public:
    explicit CostOfSalesBuilder(Table& work);
    // EAppErr for a first month after the last, before the engine runs.
    void build(int firstMonth, int lastMonth);
    const CostOfSalesFigures& figures() const { return m_figures; }

    static QList<FieldDef> fields();
    // Debit (or credit) turnover of the months of the main account and every
    // account below it; 0 when the main account itself is not in the chart.
    static double sumMainAccountTurnover(const QString& mainAccount, int firstMonth, bool credit, int lastMonth);

private:
    Table& m_work;
    CostOfSalesFigures m_figures;
};

} // namespace qw
