#pragma once
// The stock-cost engine for goods: per product the stock movements and
// costs of a period of the open year, rebuilt at every call from the voucher
// lines of the stock and trade role accounts (there is no stock ledger).
// Monthly weighted average: each month's unit cost comes from the month's
// opening and purchases, the closing stock is valued at it, and the cost of
// goods sold is what remains.
//
// A call runs January to the to date's month, one month after the other,
// each month carried into the next. The result lands in the work table
// "_ITxxx"; the last completed month in "_BIxxx" and each completed month m
// in "_BIxxx<m>", which stay after the call. From those the period from the
// from date's month is put together:
//
//   GoodsCostRun run = RunGoodsCost(from, to);          // in memory, tables written
//   const GoodsTotals* t = run.find("P1");
//
//   Table result(nullptr, {}), previous(nullptr, {});
//   ComputeGoodsTotals(result, previous, from, to);     // result open on _ITxxx
//   double u = GoodsUnitCost(result, &productRow, "P1");
#include <QDate>
#include <QString>

#include <vector>

namespace qw {

class Table;

inline const QString GoodsResultTable = QStringLiteral("_ITxxx");
inline const QString GoodsLastMonthTable = QStringLiteral("_BIxxx");
QString GoodsMonthTable(int month);   // "_BIxxx" + month, 1 to 11

// One product's row of the result (the fields of the template INVTOT).
struct GoodsTotals {
    QString prdNo;
    QString desp1;
    bool isAsm = false;
    bool isPrd = false;
    double begQty = 0, begAmt = 0, nowPrice = 0;
    double inQty = 0, inAmt = 0, inrQty = 0, inrAmt = 0, indQty = 0, indAmt = 0;
    double ouQty = 0, ouAmt = 0, ouCst = 0, ourQty = 0, ourAmt = 0;
    double corQty = 0, corAmt = 0, prdQty = 0, prdAmt = 0;
    double adjQty = 0, adjAmt = 0, badQty = 0, badAmt = 0;
    double endQty = 0, endAmt = 0;
};

// The result of a run, in product-number order.
struct GoodsCostRun {
    QDate from, to;
    std::vector<GoodsTotals> rows;
    const GoodsTotals* find(const QString& prdNo) const;
};

// The whole run: computes, writes the result and month tables into the work
// folder and gives the result. EAppErr for a from month after the to month.
GoodsCostRun RunGoodsCost(const QDate& from, const QDate& to);

// The same, with the result table open on "_ITxxx" at its first row in
// product order and the previous table closed; both objects are bound to the
// work folder here.
void ComputeGoodsTotals(Table& result, Table& previous, const QDate& from, const QDate& to);

// The weighted average unit cost of a product after a run: from its row,
// else the unit price of the product-master row given (positioned on it).
// Not rounded; may be negative.
double GoodsUnitCost(const GoodsTotals& row);
double GoodsUnitCost(Table& result, Table* productRow, const QString& prdNo);

} // namespace qw
