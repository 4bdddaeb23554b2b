#pragma once
// What the report window tests check of a grid and of its outputs: the grid's
// texts, and that a PDF and a sheet hold the same rows.
#include "support/TestPort.h"
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QtTest>

namespace qw {
class ReportDocument;
class Table;
class WorkGrid;
}

namespace qwtest {

// The texts of the visible columns of every row, as the grid shows them.
QList<QStringList> gridTexts(qw::WorkGrid* grid);
// Every row's non-empty texts appear, in order, on one line of the PDF text.
void verifyPdfHoldsRows(const QString& pdf, const QList<QStringList>& rows);
// With the company picture file `picture` (empty: none), the report written
// to `pdf` on pages small enough for two or more of them: every page's header
// holds the picture, or, without one, no page holds any image.
void verifyPictureOnEveryPage(qw::ReportDocument& doc, const QString& pdf, const QString& picture);
// Writes the report to `pdf` and checks that every figure of at least
// `digits` digits in its printed columns stands whole in the PDF, inside its
// column: no digit and no sign cut at the column's edge. `checked` gets the
// figures checked, those printed bold marked "B:", the others "D:".
void verifyFiguresPrintedWhole(qw::ReportDocument& doc, const QString& pdf, int digits, QStringList& checked);
// Every figure of at least `digits` digits the grid shows stands whole in its
// cell at the column's width, as the grid's cells measure their text (none
// cut short with "…"). `checked` gets the figures checked.
void verifyFiguresShownWhole(qw::WorkGrid* grid, int digits, QStringList& checked);
// "A1" style name of a sheet cell.
QString cellName(int row, int col);
// The sheet's rows from `firstRow` hold each field of each row.
void verifySheetHoldsRows(const SheetReadBack& s, int firstRow, qw::Table& t, const QStringList& fields);

// A report window shown at the size its grid is read in (nothing for none).
template <class W>
W* showReportWindow(W* w)
{
    if (w) {
        w->resize(1200, 700);
        w->show();
    }
    return w;
}

// A report window's outputs, written into `dir` as `name`.pdf and .xlsx: the
// PDF holds the printed rows (and `company`, when given); the sheet, saved
// where `port` answers, holds the work table's `fields` from `sheetRow`, with
// no message on the way.
template <class W>
void verifyReportOutputs(W* w, TestPort& port, const QDir& dir, const QString& name,
                         const QList<QStringList>& printed, const QStringList& fields, int sheetRow = 3,
                         const QString& company = QString())
{
    w->prepareReport();
    const QString pdf = dir.filePath(name + ".pdf");
    QVERIFY(w->FrBaseRep->exportPdf(pdf));
    verifyPdfHoldsRows(pdf, printed);
    if (!company.isEmpty())
        QVERIFY2(PdfText(pdf).contains(company), qPrintable(company));
    port.answerFile(dir.filePath(name + ".xlsx"));
    w->runAction(w->OutBtnAc);
    QVERIFY(port.systemMessages.isEmpty());
    verifySheetHoldsRows(ReadSheet(dir.filePath(name + ".xlsx")), sheetRow, *w->workTable(), fields);
}

} // namespace qwtest
