#pragma once
// The standard export of a report grid to a sheet: the title and conditions in
// cell (1,1), one sheet column per grid column with its title in row 2, its
// width, the number format of its field and its alignment, then one sheet row
// per record from the start row, total rows (IsTotalRow) coloured; a number
// whose field's own text hook shows nothing is left out. Columns under group
// titles take rows 2 and 3: each group's title merged over its columns in
// row 2, their own titles in row 3, an ungrouped title merged over both.
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <functional>

namespace qw {

class Table;

// The spreadsheet number format of a numeric field: its display format, else
// thousands and the field's decimals; empty for other fields.
QString FieldNumberFormat(Table& table, const QString& field);

// The column titles alone, from `row` (one row, or two with groups).
void WriteGridSheetTitles(ExcelSheet& sheet, const QList<WorkColumn>& columns, Table* table, int row = 2);
// 1, or 2 when columns stand under group titles.
int GridSheetTitleRows(const QList<WorkColumn>& columns);
void WriteGridSheetHeader(ExcelSheet& sheet, Table& table, const QList<WorkColumn>& columns,
                          const QString& titleLine);
// Gives the number of rows written; `step` runs after each row. The table's
// cursor ends on its first row, also when writing fails.
int WriteGridSheetRows(ExcelSheet& sheet, Table& table, const QList<WorkColumn>& columns, int startRow,
                       const std::function<void()>& step = {});

} // namespace qw
