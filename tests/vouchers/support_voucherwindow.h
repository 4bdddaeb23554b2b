#pragma once
// Typing into the line grid of a voucher window (either form) as its cells
// take it: by field, on the current line, the grid settled after each cell.
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "vouchers/ui/TACJRNFm.h"

#include <QtTest>

namespace vouchertest {

// The grid column of `field`; -1 when the grid has none.
inline int columnOf(qw::TOTMMFm& w, const QString& field)
{
    for (int c = 0; c < w.gridModel()->columnCount(); ++c)
        if (w.gridModel()->fieldAt(c) == field)
            return c;
    return -1;
}

inline void typeCell(qw::TOTMMFm& w, const QString& field, const QString& text)
{
    qw::TableGridModel* m = w.gridModel();
    const int c = columnOf(w, field);
    if (c < 0)
        QFAIL(qPrintable("no column " + field));
    QVERIFY(m->setData(m->index(m->currentRow(), c), text, Qt::EditRole));
    // The text goes in once the grid has settled.
    w.wwDBGrid1->settleNow();
}

// A voucher of two lines of 300 typed into a window composing a new one
// (`amount`: the first line's amount field of the form), the grid left on
// the second line's amount cell with the keys, as after typing it.
inline void typeTwoLinesEndingOnAnAmount(qw::TACJRNFm& w, bool debitCredit, const QString& amount)
{
    typeCell(w, "SBJ_NO", "6101");
    typeCell(w, amount, "300");
    w.InsertItemAc->trigger();
    typeCell(w, "SBJ_NO", "2101");
    typeCell(w, debitCredit ? "CREDIT" : "JRAMT", debitCredit ? "300" : "-300");
    qw::LineGrid* grid = w.wwDBGrid1;
    grid->setFocus();
    grid->setCurrentIndex(w.gridModel()->index(w.gridModel()->currentRow(), columnOf(w, amount)));
}

} // namespace vouchertest
