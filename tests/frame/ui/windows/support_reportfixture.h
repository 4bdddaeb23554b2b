#pragma once
// Shared by the report tests: a small work table, and reading back what was
// written (PDF text through pdftotext, .xlsx parts through unzip).
#include "frame/data/TableAccess.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace qw {
class ReportDocument;
}

namespace qwtest {

// A work table in TempDB with fields SBJ_NO, SBJ_NAME, JRN_DA, QTY, AMT
// (display format "#,##0.00"), Flag and SEQ (the last two hidden). With
// detailRows below 0: three accounts and a total row "合计" flagged "TOT";
// otherwise that many numbered rows.
qw::TablePtr MakeReportTable(const QString& name, int detailRows = -1);

QString PdfText(const QString& path);
QByteArray ZipPart(const QString& zip, const QString& part);

struct SheetCell {
    QString value;          // as stored ("1234.5", or the text)
    bool isNumber = false;
    QString numberFormat;   // format code, "General" when none
    QString fill;           // ARGB of the fill colour, empty when none
    bool bold = false;
};
struct SheetReadBack {
    QHash<QString, SheetCell> cells;   // by reference, "A1"
    QHash<int, QString> rowFill;       // row number -> fill colour of a formatted row
    QHash<int, double> colWidth;       // first column of a <col> -> width
    QStringList merges;                // merged ranges, "B2:C2"
};
SheetReadBack ReadSheet(const QString& xlsx);

// Painted pages of a report: the rows (1 the first) among the first `rows`
// of page `page` (0 the first) with a rule under them, and the colour of a
// row's background at its left edge.
QList<int> RuledRows(qw::ReportDocument& doc, int page, int rows);
QColor RowColour(qw::ReportDocument& doc, int page, int slot);
// A small picture file for the company picture.
QString WritePicture(const QString& path, const QSize& size = QSize(120, 60));

} // namespace qwtest
