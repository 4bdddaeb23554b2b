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
