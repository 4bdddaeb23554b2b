#pragma once
// What the report window tests check of a grid and of its outputs: the grid's
// texts, and that a PDF and a sheet hold the same rows.
#include "tests/frame/windows/support_reportfixture.h"

#include <QList>
#include <QStringList>

namespace qw {
class Table;
class WorkGrid;
}

namespace qwtest {

// The texts of the visible columns of every row, as the grid shows them.
QList<QStringList> gridTexts(qw::WorkGrid* grid);
// Every row's non-empty texts appear, in order, on one line of the PDF text.
void verifyPdfHoldsRows(const QString& pdf, const QList<QStringList>& rows);
// "A1" style name of a sheet cell.
QString cellName(int row, int col);
// The sheet's rows from `firstRow` hold each field of each row.
void verifySheetHoldsRows(const SheetReadBack& s, int firstRow, qw::Table& t, const QStringList& fields);

} // namespace qwtest
