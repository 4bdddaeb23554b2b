#pragma once
// The comparison of the accounting stock with the outside trade system
// ("会计贸易库存比较表", "_F4F6R1"): per product the closing quantity of the
// stock-cost engine, the outside system's stock at the to date, and the
// quantities of its documents in the period that can account for the
// difference (invoiced and "B" receipts and issues). DIF_QTY is computed
// from the row when read.
//
//   StockComparisonBuilder b(work);
//   b.build({from, to, false});            // the folder of UX4_DIR
//   b.build({from, to, false}, source);    // any outside source
#include "frame/data/FieldDefs.h"

#include <QDate>

namespace qw {

class Table;
class OuterInventorySource;

struct StockComparisonOptions {
    QDate from, to;
    bool listEqual = false;   // "单品数量相同也列印"
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace stockcomparisonrows {   // "_F4F6R1"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQe7Qty = QStringLiteral("QE7_QTY");
inline const QString kOu2Qty = QStringLiteral("OU2_QTY");
inline const QString kInQty1 = QStringLiteral("IN_QTY1");
inline const QString kInQty2 = QStringLiteral("IN_QTY2");
inline const QString kOuQty1 = QStringLiteral("OU_QTY1");
inline const QString kOuQty2 = QStringLiteral("OU_QTY2");
inline const QString kDifQty = QStringLiteral("DIF_QTY");   // worked out from the others, not stored
} // namespace stockcomparisonrows

class StockComparisonBuilder {
public:
    explicit StockComparisonBuilder(Table& work);

    // The outside folder of the from date's year under the company setting;
    // "<folder> 没有连结库存系统" (an error, which ends the operation) when
    // it holds no link file.
    void build(const StockComparisonOptions& o);
    void build(const StockComparisonOptions& o, OuterInventorySource& source);

    static QList<FieldDef> fields();
    static void applyFormats(Table& work);
    // QE7_QTY - OU2_QTY + IN_QTY1 + IN_QTY2 - OU_QTY1 - OU_QTY2.
    static double difference(Table& row);

    // A document counts unless its invoice number lacks "000000" in
    // columns 5 to 10 while its tax type is not "0".
    static bool documentCounts(const QString& invoice, const QString& taxType);

private:
    Table& m_work;
};

} // namespace qw
