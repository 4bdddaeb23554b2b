/*
 * Prints a ready-made list of text lines, one line a row, on a page described by the Shape given
 * to the constructor. FormCreate sets up paper, font and row height; BuildList then writes lines
 * and flags to a work table, opens it and sets the page breaks. SaveAsSheet writes the lines to a
 * file and therefore needs BuildList to have run first.
 */
#include "tax/ui/TLineListRFm.h"

#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ExcelSheet.h"

#include <QFont>
#include <QLabel>

namespace qw {

TLineListRFm::TLineListRFm(const Shape& shape, QWidget* parent) : TTextLinesRFm(shape.columns, parent), m_shape(shape)
{
    setWindowTitle(shape.title);
}

TLineListRFm::~TLineListRFm() = default;

void TLineListRFm::FormCreate()
{
    // The layout's page goes to the printer, so the print dialog and a PDF
    // start on it; stored page settings still come after it.
    PageParams.PaperSize = m_shape.wide ? TPaperSize::A3 : TPaperSize::A4;
    PageParams.PaperOrientation = m_shape.wide ? TPaperOrientation::Landscape : TPaperOrientation::Portrait;
    PageParams.LeftMargin = 0;
    PageParams.TopMargin = 0;
    PageParams.RightMargin = 0;
    PageParams.BottomMargin = 0;
    if (GetPrinter() && PrinterUsable(GetPrinter()))
        PageParams.ApplyToPrinter(GetPrinter());
    TReportFm::FormCreate();
    if (TitleLabel)
        TitleLabel->setText(windowTitle());
    // The list's own lines carry every heading.
    PageHeader->setEnabled(false);
    PageFooter->setEnabled(false);
    RpGrid->setDefaultRowHeight(m_shape.rowHeight);
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"), 9);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    RpGrid->setFont(mono);
    noLines();
}

void TLineListRFm::BuildList(const InvoiceListText& list)
{
    m_lines = list.Lines();
    prepareRows(m_shape.table, m_shape.columns, m_shape.flagField, 10);
    {
        const auto temp = TempDatabase().get();
        // One transaction covers all the rows, and the block ends it before openRows reads the
        // table.
        Transaction tx(temp);
        BulkInsert out(temp, m_shape.table, {QStringLiteral("DATA"), m_shape.flagField});
        for (int i = 0; i < list.LineCount(); ++i)
            out.insert({list.Lines()[i], list.Flags()[i]});
        tx.commit();
    }
    openRows();
    // Breaks of an earlier list are dropped, so BuildList can run again on the same layout.
    PageBreaks.clear();
    PageEnds.clear();
    // Row numbers count from 0: with "NEW" on rows 0 and 60, only row 60 gets a break.
    for (int i = 2; i < list.LineCount(); ++i)
        if (list.Flags()[i] == QLatin1String("NEW"))
            AddPageBreak(i);
    FormatPrintDataSet();
}

void TLineListRFm::SaveAsSheet(const QString& fileName) const { saveLinesAsSheet(fileName, m_shape.columns); }

} // namespace qw
