/*
 * Prints a ready-made list of text lines through a report grid of one column, and can write the
 * same lines to a spreadsheet. The shape given to the constructor sets the title, width, paper,
 * work table and flag field. BuildList copies the lines into the work table and sets the page
 * breaks; the grid then fetches each line through the cell callback. SaveAsSheet uses the lines
 * kept by the last BuildList, so it has nothing to write before that call.
 */
#include "tax/TLineListRFm.h"

#include "frame/Database.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"
#include "frame/windows/ExcelSheet.h"

#include <QFont>
#include <QLabel>

namespace qw {

TLineListRFm::TLineListRFm(const Shape& shape, QWidget* parent) : TReportFm(parent), m_shape(shape)
{
    setWindowTitle(shape.title);
    RpGrid->setColCount(1);
    RpGrid->setColWidth(0, shape.columns);
    FieldNames = {QStringLiteral("DATA")};
    // The text is cleared first, so a cell with no table or no matching row prints empty.
    OnGetRpCells = [this](int, int row, QString& text, int page) {
        text.clear();
        if (PrintTable && GotoPageRow(row, page))
            text = PrintTable->field(QStringLiteral("DATA")).asString();
    };
}

TLineListRFm::~TLineListRFm() = default;

void TLineListRFm::FormCreate()
{
    // The paper and margins are set before the base FormCreate runs; the grid, header and footer
    // are adjusted after it.
    if (m_shape.wide) {
        PageParams.PaperSize = TPaperSize::A3;
        PageParams.PaperOrientation = TPaperOrientation::Landscape;
    }
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    PageParams.RightMargin = 0;
    PageParams.BottomMargin = 0;
    TReportFm::FormCreate();
    if (TitleLabel)
        TitleLabel->setText(windowTitle());
    // The list's own lines carry every heading.
    PageHeader->setEnabled(false);
    PageFooter->setEnabled(false);
    RpGrid->setDefaultRowHeight(m_shape.rowHeight);
    RpGrid->setGridLines(false, false);
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"), 9);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    RpGrid->setFont(mono);
    BoundsLine = false;
    VertLine = false;
    HorzLine = false;
}

void TLineListRFm::BuildList(const InvoiceListText& list)
{
    m_lines = list.Lines();
    if (!m_rows)
        m_rows = std::make_unique<Table>(nullptr, QString());
    // The cell callback tests this pointer, so clearing it keeps the callback off the table while
    // that is closed and rebuilt.
    PrintTable = nullptr;
    m_rows->close();
    PrepareWorkTable(*m_rows, m_shape.table,
                     {{QStringLiteral("DATA"), FieldType::String, m_shape.columns},
                      {m_shape.flagField, FieldType::String, 10}});
    {
        // The inner block ends the insert and its transaction before the table is opened for
        // reading.
        const auto temp = TempDatabase().get();
        Transaction tx(temp);
        BulkInsert out(temp, m_shape.table, {QStringLiteral("DATA"), m_shape.flagField});
        for (int i = 0; i < list.LineCount(); ++i)
            out.insert({list.Lines()[i], list.Flags()[i]});
        tx.commit();
    }
    m_rows->open();
    PrintTable = m_rows.get();
    PageBreaks.clear();
    PageEnds.clear();
    // The scan starts at index 2, so a "NEW" on either of the first two lines adds no page break.
    for (int i = 2; i < list.LineCount(); ++i)
        if (list.Flags()[i] == QLatin1String("NEW"))
            AddPageBreak(i);
    FormatPrintDataSet();
}

void TLineListRFm::SaveAsSheet(const QString& fileName) const
{
    ExcelSheet sheet(fileName);
    sheet.setColumnWidth(1, m_shape.columns);
    // An empty line writes no cell but still takes up its row, so line i is always found in sheet
    // row i + 1.
    for (int i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].isEmpty())
            sheet.setCell(i + 1, 1, m_lines[i]);
    sheet.save();
}

} // namespace qw
