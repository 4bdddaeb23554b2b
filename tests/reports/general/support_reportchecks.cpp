/*
 * Checks that a report's grid, PDF and sheet show the same figures, and show them whole. gridTexts
 * reads the rows from the grid's model, and verifyPdfHoldsRows looks for such rows in the PDF's
 * text; the other checks compare the outputs with the report's table, column widths or page
 * images. The verify functions use QVERIFY, which on failure returns from the helper alone, so a
 * calling test runs on unless it asks whether it has failed. Those that walk a table move its
 * current row and leave it at the end.
 */
#include "support_reportchecks.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/PrintedFigures.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support/PdfReadBack.h"

#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace qw;

namespace qwtest {

// The texts of the visible columns of every row, as the grid shows them.
QList<QStringList> gridTexts(WorkGrid* grid)
{
    QList<QStringList> out;
    WorkTableModel* m = grid->workModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->data(m->index(r, c)).toString();
        out << row;
    }
    return out;
}

// Every row's non-empty texts appear, in order, on one line of the PDF text.
void verifyPdfHoldsRows(const QString& pdf, const QList<QStringList>& rows)
{
    const QString text = PdfText(pdf);
    QVERIFY2(!text.isEmpty(), "no text in the PDF");
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The search goes on after the line last matched, so the rows must print in the given order
    // and two equal rows need two lines.
    int from = 0;
    for (const QStringList& row : rows) {
        bool found = false;
        for (int i = from; i < lines.size() && !found; ++i) {
            // Each cell is looked for after the end of the one before it, so a row with 100 in two
            // columns needs 100 twice on the line.
            qsizetype at = 0;
            bool all = true;
            // pdftotext writes runs of blanks as one.
            const QString line = lines.at(i).simplified();
            for (const QString& cell : row) {
                const QString want = cell.simplified();
                if (want.isEmpty())
                    continue;
                at = line.indexOf(want, at);
                if (at < 0) {
                    all = false;
                    break;
                }
                at += want.size();
            }
            if (all) {
                found = true;
                from = i + 1;
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("row not in the PDF: ") + row.join(QLatin1Char('|'))));
    }
}

// Changes the layout of doc to A5 landscape with larger type and leaves it so; run checks that
// depend on the normal layout first.
void verifyPictureOnEveryPage(ReportDocument& doc, const QString& pdf, const QString& picture)
{
    const QString before = CompanyPictureFile;
    CompanyPictureFile = picture;
    // Small pages and large type: the rows run over several pages.
    ReportLayout l = doc.layout();
    l.paper = QStringLiteral("A5");
    l.landscape = true;
    // Type grows by 4 until the rows need a second page: from 10 it would try 10, 14 and so on up
    // to 46. If one page is still enough, the page count check below fails.
    for (double size = l.fontSize; size <= 48; size += 4) {
        l.fontSize = size;
        doc.setLayout(l);
        if (doc.prepare() >= 2)
            break;
    }
    const bool written = doc.exportPdf(pdf);
    // The global is put back before the first QVERIFY, because a failing one returns at once and
    // later reports would keep this picture.
    CompanyPictureFile = before;
    QVERIFY(written);
    const QList<int> images = PdfImagesPerPage(pdf);
    QVERIFY2(images.size() >= 2, qPrintable(QString::number(images.size())));
    for (int i = 0; i < images.size(); ++i)
        QVERIFY2(images.at(i) == (picture.isEmpty() ? 0 : 1),
                 qPrintable(QStringLiteral("page %1 holds %2 images").arg(i + 1).arg(images.at(i))));
}

// Adds to checked without clearing it, so one list can collect the figures of several grids. A
// null or empty grid is a failure, as nothing would be checked.
void verifyFiguresShownWhole(WorkGrid* grid, int digits, QStringList& checked)
{
    QVERIFY(grid && grid->workModel()->rowCount() > 0);
    const WorkTableModel* m = grid->workModel();
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex cell = m->index(r, c);
            const QString text = m->data(cell).toString().trimmed();
            // Digits alone are counted, not signs, commas or points: 1,234.56 has six, so a limit
            // of 7 skips it.
            if (grid->isColumnHidden(c) || !IsFigureText(text) || text.count(digit) < digits)
                continue;
            QStyleOptionViewItem option;
            option.initFrom(grid);
            option.font = grid->font();
            // The cell is its column less the grid line.
            const int need = grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width() + (grid->showGrid() ? 1 : 0);
            QVERIFY2(need <= grid->columnWidth(c), qPrintable(QStringLiteral("%1 in %2: %3 wide, needs %4")
                                                                  .arg(text, m->headerData(c, Qt::Horizontal).toString())
                                                                  .arg(grid->columnWidth(c))
                                                                  .arg(need)));
            checked << text;
        }
}

void verifyFiguresPrintedWhole(ReportDocument& doc, const QString& pdf, int digits, QStringList& checked)
{
    // Cleared here, so checked holds the figures of this call alone, up to the first that fails.
    checked.clear();
    QVERIFY2(doc.exportPdf(pdf), "the report wrote no PDF");
    const QList<PdfWord> words = PdfWords(pdf);
    constexpr double pointsPerMm = 72.0 / 25.4;
    Table& t = *doc.table();
    for (t.first(); !t.eof(); t.next()) {
        for (const ReportDocument::Column& c : doc.pageColumns()) {
            const Field f = t.findField(c.field);
            // A column whose field isn't in the table gives an empty text, which has too few
            // digits and is skipped.
            const QString text = f ? f.displayText().trimmed() : QString();
            if (!IsFigureText(text) || text.count(QRegularExpression(QStringLiteral("\\d"))) < digits)
                continue;
            // Columns are measured in mm and PDF words in points. A column at 20 mm that is 30 mm
            // wide spans about 56.7 to 141.7 pt, and 0.3 pt of play on each side makes it 56.4 to
            // 142.0.
            const double left = c.x * pointsPerMm - 0.3, right = (c.x + c.width) * pointsPerMm + 0.3;
            bool whole = false;
            // The word must equal the whole text, so a lost digit or minus sign leaves no match.
            for (const PdfWord& w : words)
                whole = whole || (w.text == text && w.box.left() >= left && w.box.right() <= right);
            QVERIFY2(whole, qPrintable(QStringLiteral("%1 of %2 not whole inside %3..%4 pt")
                                           .arg(text, c.title)
                                           .arg(left)
                                           .arg(right)));
            checked << (doc.printsBold(c.field) ? QStringLiteral("B:") : QStringLiteral("D:")) + text;
        }
    }
}

// Rows and columns count from 1, so row 3, column 2 is B3. There is one letter, which limits col
// to 1 to 26.
QString cellName(int row, int col) { return QString(QChar(QLatin1Char('A' + col - 1))) + QString::number(row); }

// The sheet's rows from `firstRow` hold each field of each row.
void verifySheetHoldsRows(const SheetReadBack& s, int firstRow, Table& t, const QStringList& fields)
{
    int r = firstRow;
    for (t.first(); !t.eof(); t.next(), ++r) {
        // The order of fields is the order of the sheet's columns from A on, without gaps.
        for (int c = 1; c <= fields.size(); ++c) {
            const Field f = t.field(fields.at(c - 1));
            const SheetCell cell = s.cells.value(cellName(r, c));
            // Figures may differ by less than half a cent, so 1105 matches 1105.004; texts must be
            // equal. A cell missing from the sheet reads as 0 when compared with a number.
            if (isNumericType(f.dataType()))
                QVERIFY2(qAbs(cell.value.toDouble() - f.asFloat()) < 0.005,
                         qPrintable(QStringLiteral("%1: %2 against %3").arg(cellName(r, c), cell.value).arg(f.asFloat())));
            else
                QCOMPARE(cell.value, f.asString());
        }
    }
}

} // namespace qwtest
