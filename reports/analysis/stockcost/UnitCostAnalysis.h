#pragma once
// The unit cost analysis ("单位成本分析表", "_F4E6R") over the unit costs of
// the stock-cost engine: per finished-product project of a range its
// production, material cost, labour, overhead, total and unit cost, and a
// total row. From it the period's production cost goes to a staged voucher
// that moves it through finished goods into goods purchases, product by
// product.
//
//   UnitCostAnalysis a = BuildUnitCostAnalysis(work, from, to, "", "");
//   TransferUnitCostVoucher(a);   // asks, checks, writes
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qw {

class Table;

struct UnitCostLine {
    QString prjNo, prdNo;
    double qty = 0, amt1 = 0, amt2 = 0, amt3 = 0, amt4 = 0, unitCost = 0;
};

struct UnitCostAnalysis {
    QDate from, to;
    std::vector<UnitCostLine> rows;
    double s1 = 0, s2 = 0, s3 = 0, total = 0;
};

// The first and last project of a range; empty ends mean the first and the
// last project of the list.
std::pair<QString, QString> ProjectRange(const QString& first, const QString& last);

UnitCostAnalysis BuildUnitCostAnalysis(Table& work, const QDate& from, const QDate& to, const QString& firstProject,
                                       const QString& lastProject);
// The work table's columns, named once for the builder, the window and its
// layout.
namespace unitcostrows {   // "_F4E6R"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kAmt1 = QStringLiteral("AMT1");
inline const QString kAmt2 = QStringLiteral("AMT2");
inline const QString kAmt3 = QStringLiteral("AMT3");
inline const QString kAmt4 = QStringLiteral("AMT4");
inline const QString kUnicst = QStringLiteral("UNICST");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace unitcostrows

QList<FieldDef> UnitCostFields();
void ApplyUnitCostFormats(Table& work);

inline const QString UnitCostRemark = QStringLiteral("单位成本分析表自动转入");

// The staged voucher of the analysis, dated at the end of the to date's
// month. Nothing without rows or when the question is declined; the closing
// date is checked first, a period already transferred asks again, an empty
// role account it needs refuses. Gives the number written.
QString TransferUnitCostVoucher(const UnitCostAnalysis& analysis);

} // namespace qw
