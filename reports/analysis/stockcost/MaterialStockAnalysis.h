#pragma once
// The material stock analysis over the material result of the stock-cost
// engine, in three views: the analysis ("进料进销存分析表", "_F4E5R"; materials
// the master lacks marked "*"), the stock balance list ("料品库存结余表",
// "_F4E5R1") and the materials whose closing amount differs from the roll
// forward ("直接材料影向表", "_F4E5R2"). From the analysis the period's
// material stock entry goes to a staged voucher.
//
//   MaterialStockResult r = BuildMaterialStock(work, MaterialView::Analysis, from, to);
//   TransferMaterialStockVoucher(r);   // asks, checks, writes
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

enum class MaterialView { Analysis = 0, Balance = 1, Difference = 2 };

struct MaterialStockResult {
    MaterialView view = MaterialView::Analysis;
    QDate from, to;
    int rows = 0;   // material rows listed
    // The analysis's amount sums the voucher books.
    double beg = 0, in = 0, inr = 0, cor = 0, end = 0, adj = 0, bad = 0;
};

QString MaterialViewName(MaterialView view);
// The work tables' columns, named once for the builder, the windows and
// their layouts.
namespace materialstockrows {   // "_F4E5R", its balance list "_F4E5R1" and differences "_F4E5R2"
inline const QString kMatNo = QStringLiteral("MAT_NO");
inline const QString kDesp1 = QStringLiteral("DESP1");
inline const QString kBegQty = QStringLiteral("BEG_QTY");
inline const QString kBegAmt = QStringLiteral("BEG_AMT");
inline const QString kInQty = QStringLiteral("IN_QTY");
inline const QString kInAmt = QStringLiteral("IN_AMT");
inline const QString kInrQty = QStringLiteral("INR_QTY");
inline const QString kInrAmt = QStringLiteral("INR_AMT");
inline const QString kCorQty = QStringLiteral("COR_QTY");
inline const QString kCorAmt = QStringLiteral("COR_AMT");
inline const QString kUseQty = QStringLiteral("USE_QTY");
inline const QString kUseAmt = QStringLiteral("USE_AMT");
inline const QString kEndQty = QStringLiteral("END_QTY");
inline const QString kNowprice = QStringLiteral("NOWPRICE");
inline const QString kEndAmt = QStringLiteral("END_AMT");
inline const QString kAdjQty = QStringLiteral("ADJ_QTY");
inline const QString kAdjAmt = QStringLiteral("ADJ_AMT");
inline const QString kBadQty = QStringLiteral("BAD_QTY");
inline const QString kBadAmt = QStringLiteral("BAD_AMT");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kBal = QStringLiteral("BAL");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace materialstockrows

QList<FieldDef> MaterialStockFields(MaterialView view);
MaterialStockResult BuildMaterialStock(Table& work, MaterialView view, const QDate& from, const QDate& to);
void ApplyMaterialStockFormats(Table& work, MaterialView view);

inline const QString MaterialStockRemark = QStringLiteral("进料进销存分析表自动转入");

// The staged voucher of an analysis run, dated at the end of the to date's
// month: nothing for another view, without rows or when the question is
// declined; the closing date is checked, a period already transferred asks
// again, an empty role account a line needs refuses. Gives the number.
QString TransferMaterialStockVoucher(const MaterialStockResult& r);

} // namespace qw
