#pragma once
// The materials side of the stock-cost engine and the project unit costs.
// Per material the movements of a period of the open year from the voucher
// lines of the material role accounts, plus the standard usage of the
// finished-product projects' production (bill of materials times the
// months' quantities). The month's average unit cost values the usage; the
// closing amount is what remains. Same month scheme as the goods side:
// "_MTxxx" is the result, "_BMxxx" and "_BMxxx<m>" the completed months.
//
// The unit costs ("_UC_TOT") add up per finished-product project and month
// the production, its standard material cost at that month's prices, and the
// labour and overhead booked to the project. They take the prices from the
// material run they are given, never from month tables another run left:
//
//   MaterialCostRun mat = RunMaterialCost(from, to);
//   UnitCostRun uc = RunUnitCosts(mat, firstProject, lastProject, from, to);
#include <QDate>
#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace qw {

class Table;

inline const QString MaterialResultTable = QStringLiteral("_MTxxx");
inline const QString MaterialLastMonthTable = QStringLiteral("_BMxxx");
inline const QString UnitCostTable = QStringLiteral("_UC_TOT");
QString MaterialMonthTable(int month);   // "_BMxxx" + month, 1 to 11

// One material's row (the fields of the template MATTOT).
struct MaterialTotals {
    QString matNo;
    QString desp1;
    double begQty = 0, begAmt = 0, nowPrice = 0;
    double inQty = 0, inAmt = 0, inrQty = 0, inrAmt = 0, indQty = 0, indAmt = 0;
    double corQty = 0, corAmt = 0, useQty = 0, useAmt = 0;
    double adjQty = 0, adjAmt = 0, badQty = 0, badAmt = 0;
    double endQty = 0, endAmt = 0;
};

struct MaterialCostRun {
    int fromMonth = 0, toMonth = 0;
    std::vector<MaterialTotals> rows;   // material order; "YEAR-CLOSED" may be there
    // Each month's average unit cost per material, months 1 to the to month.
    std::vector<QHash<QString, double>> monthPrices;
    const MaterialTotals* find(const QString& matNo) const;
};

MaterialCostRun RunMaterialCost(const QDate& from, const QDate& to);
// The same with the result table open on "_MTxxx" at its first row.
MaterialCostRun ComputeMaterialTotals(Table& result, Table& previous, const QDate& from, const QDate& to);

// One project's row of the unit costs.
struct UnitCostRow {
    QString prjNo, prdNo;
    double qty = 0;
    double amt1 = 0;   // standard material cost
    double amt2 = 0;   // direct labour
    double amt3 = 0;   // manufacturing overhead
};
struct UnitCostRun {
    std::vector<UnitCostRow> rows;   // project order
    const UnitCostRow* find(const QString& prjNo) const;
};

// EAppErr when `materials` was run for other months than from..to.
UnitCostRun RunUnitCosts(const MaterialCostRun& materials, const QString& fromProject, const QString& toProject,
                         const QDate& from, const QDate& to);
// The same with the table open on "_UC_TOT" at its first row.
UnitCostRun ComputeUnitCosts(Table& unitCost, const MaterialCostRun& materials, const QString& fromProject,
                             const QString& toProject, const QDate& from, const QDate& to);

// The months' production of a project row: "QTY01".."QTY12" from `fromMonth`
// to `toMonth`; 0 when the to month comes first.
double SumMonthQuantities(Table& projectRow, int fromMonth, int toMonth);
double SumMonthQuantities(const std::array<double, 13>& qty, int fromMonth, int toMonth);

// The debit lines of a main account carrying the project, months of the
// open year; negated for an account on the credit side.
double ProjectAccountDebits(const QString& project, const QString& mainAccount, int fromMonth, int toMonth);

} // namespace qw
