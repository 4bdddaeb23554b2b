/*
 * Prints whole text lines through a one-column report grid fed from a work table. A print calls
 * prepareRows(), fills the table and calls openRows(), which makes it the printed table; the cell
 * callback then reads DATA from it. The spreadsheet export takes its text from m_lines instead, so
 * it does not depend on the table.
 */
#include "tax/ui/TTextLinesRFm.h"

#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ExcelSheet.h"

namespace qw {

TTextLinesRFm::TTextLinesRFm(int gridWidth, QWidget* parent) : TReportFm(parent)
{
    RpGrid->setColCount(1);
    RpGrid->setColWidth(0, gridWidth);
    FieldNames = {QStringLiteral("DATA")};
    OnGetRpCells = [this](int, int row, QString& text, int page) {
        text.clear();
        if (PrintTable && GotoPageRow(row, page))
            text = PrintTable->field(QStringLiteral("DATA")).asString();
    };
}

// Defined here, where Table is a complete type, as unique_ptr needs to delete it.
TTextLinesRFm::~TTextLinesRFm() = default;

void TTextLinesRFm::noLines()
{
    RpGrid->setGridLines(false, false);
    BoundsLine = false;
    VertLine = false;
    HorzLine = false;
}

void TTextLinesRFm::prepareRows(const QString& name, int dataWidth, const QString& flagField, int flagWidth)
{
    if (!m_rows)
        m_rows = std::make_unique<Table>(nullptr, QString());
    // Detached before the table is closed and rebuilt, so that the cell callback gives blank text
    // meanwhile instead of reading a closed table.
    PrintTable = nullptr;
    m_rows->close();
    PrepareWorkTable(*m_rows, name,
                     {{QStringLiteral("DATA"), FieldType::String, dataWidth}, {flagField, FieldType::String, flagWidth}});
}

void TTextLinesRFm::prepareOverprintRow(const QString& name, int dataWidth)
{
    prepareRows(name, dataWidth, QStringLiteral("FLAG"), 4);
    InsertRow(TempDatabase().get(), name, {{QStringLiteral("DATA"), QString()}});
    openRows();
    // Page ends left from an earlier print are dropped before the new row is paginated.
    PageEnds.clear();
    FormatPrintDataSet();
}

void TTextLinesRFm::openRows()
{
    m_rows->open();
    PrintTable = m_rows.get();
}

void TTextLinesRFm::saveLinesAsSheet(const QString& fileName, int columnWidth) const
{
    ExcelSheet sheet(fileName);
    sheet.setColumnWidth(1, columnWidth);
    // An empty line writes no cell but keeps its row: "A", "", "B" fill rows 1 and 3.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].isEmpty())
            sheet.setCell(i + 1, 1, m_lines[i]);
    sheet.save();
}

} // namespace qw
