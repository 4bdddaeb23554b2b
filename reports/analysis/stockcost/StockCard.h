#pragma once
// The product stock card ("进销存明细表", "_F4F1R"): for one product or all,
// each stock voucher line of the open year up to the to date with a running
// quantity, between an opening and a closing line. It reads the lines of
// nine role accounts itself (no costing), expands lines of assembled
// products into their members ("★") and prices nothing beyond the line's
// own amount. "_F4F1RA" keeps the lines as collected.
//
//   StockCardBuilder(collect, work).build({from, to, "P1", false});
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

struct StockCardOptions {
    QDate from, to;
    QString product;             // empty: every product
    bool assembledOnly = false;  // "仅列印组合品交易"
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace stockcollectrows {   // "_F4F1RA"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kTrxDa = QStringLiteral("TRX_DA");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kPrice = QStringLiteral("PRICE");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kIsAsm = QStringLiteral("IS_ASM");
inline const QString kIsPrd = QStringLiteral("IS_PRD");
} // namespace stockcollectrows

// The work table's columns, named once for the builder, the window and its
// layout.
namespace stockcardrows {   // "_F4F1R"
inline const QString kTrxDa = QStringLiteral("TRX_DA");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");
inline const QString kDesp = QStringLiteral("DESP");
inline const QString kIsAsm = QStringLiteral("IS_ASM");
inline const QString kDQty = QStringLiteral("D_QTY");
inline const QString kCQty = QStringLiteral("C_QTY");
inline const QString kBalQty = QStringLiteral("BAL_QTY");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace stockcardrows

class StockCardBuilder {
public:
    StockCardBuilder(Table& collect, Table& work);
    void build(const StockCardOptions& o);

    static QList<FieldDef> collectFields();
    static QList<FieldDef> workFields();
    // Display formats and widths of the work table's numbers.
    static void applyFormats(Table& work);
    static bool totalRow(Table& work);   // FLAG "TOT"

private:
    Table& m_collect;
    Table& m_work;
};

} // namespace qw
