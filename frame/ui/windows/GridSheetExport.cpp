/*
 * Writes a table and its column list to an ExcelSheet as title line, column titles and data rows.
 * The header goes first and also sets column widths, formats and alignments; the data rows follow
 * in ascending order, as the sheet's streaming demands. Both number the sheet columns by position
 * in the same list, so they must be given the same one.
 */
#include "frame/ui/windows/GridSheetExport.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/CursorKeeper.h"
#include "frame/ui/windows/WindowColors.h"

namespace qw {

// The field's own display format wins; otherwise one is made from its decimals. Fields that are
// not numeric, and whole numbers without a display format, give an empty text, which leaves the
// column format unset.
QString FieldNumberFormat(Table& table, const QString& field)
{
    const Field f = table.findField(field);
    if (!f || !isNumericType(f.dataType()))
        return {};
    if (!f.props().displayFormat.isEmpty())
        return ExcelNumberFormat(f.props().displayFormat);
    const int d = f.def().decimals;
    if (isIntegerType(f.dataType()) || d <= 0)
        return {};
    return ExcelNumberFormat(MakeNumberFormats(d).displayFormat);
}

// WriteGridSheetHeader puts the titles at row 2, so data can start at row 3, or at row 4 with
// groups.
int GridSheetTitleRows(const QList<WorkColumn>& columns) { return HasColumnGroups(columns) ? 2 : 1; }

void WriteGridSheetTitles(ExcelSheet& sheet, const QList<WorkColumn>& columns, Table* table, int row)
{
    const bool groups = HasColumnGroups(columns);
    QStringList groupTitles;
    for (int n = 1; n <= columns.size(); ++n) {
        const WorkColumn& c = columns.at(n - 1);
        groupTitles << c.group;
        QString title = c.title;
        if (title.isEmpty() && table) {
            const Field f = table->findField(c.field);
            if (f)
                title = f.displayLabel();
        }
        // With groups, a grouped column's title goes into the lower row under its group title,
        // while an ungrouped one starts in the upper row and is merged over both.
        const int at = groups && !c.group.isEmpty() ? row + 1 : row;
        sheet.setCell(at, n, title);
        sheet.setCellFont(at, n, true);
        if (groups && c.group.isEmpty())
            sheet.mergeCells(row, n, row + 1, n);
    }
    for (const ColumnGroupRun& r : ColumnGroupRuns(groupTitles)) {
        sheet.setCell(row, r.first + 1, r.title);
        sheet.setCellFont(row, r.first + 1, true);
        // Runs count from 0 and sheet columns from 1: a run from 2 to 4 covers columns 3 to 5.
        sheet.mergeCells(row, r.first + 1, row, r.last + 1);
    }
}

void WriteGridSheetHeader(ExcelSheet& sheet, Table& table, const QList<WorkColumn>& columns, const QString& titleLine)
{
    sheet.setCell(1, 1, titleLine);
    sheet.setCellFont(1, 1, true, 14);
    WriteGridSheetTitles(sheet, columns, &table, 2);
    for (int n = 1; n <= columns.size(); ++n) {
        const WorkColumn& c = columns.at(n - 1);
        // A width of 120 becomes 12 characters.
        if (c.width > 0)
            sheet.setColumnWidth(n, c.width / 10.0);
        const Field f = table.findField(c.field);
        if (!f)
            continue;
        const QString fmt = FieldNumberFormat(table, c.field);
        if (!fmt.isEmpty())
            sheet.setColumnNumberFormat(n, fmt);
        const Qt::Alignment a = ColumnAlignment(table, c);
        // A centred title centres the whole column; otherwise right-aligned fields get 4 and the
        // rest 2.
        sheet.setColumnAlignment(n, (c.titleAlign & Qt::AlignHCenter) ? 3 : (a & Qt::AlignRight) ? 4 : 2);
    }
}

int WriteGridSheetRows(ExcelSheet& sheet, Table& table, const QList<WorkColumn>& columns, int startRow,
                       const std::function<void()>& step)
{
    CursorKeeper keep(table, true);
    QList<Field> fields;
    // A field not found keeps its place in the list, so index n still stands for sheet column n +
    // 1.
    for (const WorkColumn& c : columns)
        fields << table.findField(c.field);
    int row = startRow;
    int written = 0;
    for (table.first(); !table.eof(); table.next()) {
        for (int n = 0; n < fields.size(); ++n) {
            const Field& f = fields.at(n);
            if (!f)
                continue;
            // A number its field shows as nothing (a hidden zero) stays an empty cell.
            if (f.props().getText && isNumericType(f.dataType()) && f.displayText().isEmpty())
                continue;
            // The value goes out rather than its display text, so numbers stay numbers and the
            // column format shows them.
            sheet.setCell(row, n + 1, f.value());
        }
        if (IsTotalRow(table))
            sheet.setRowColour(row, TotalRowColor);
        ++row;
        ++written;
        if (step)
            step();
    }
    // The next free row is startRow plus this count.
    return written;
}

} // namespace qw
