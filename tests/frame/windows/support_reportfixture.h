#pragma once
// Shared by the report tests: a small work table, and reading back what was
// written (PDF text through pdftotext, .xlsx parts through unzip).
#include "frame/TableAccess.h"

#include <QHash>
#include <QString>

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
};
SheetReadBack ReadSheet(const QString& xlsx);

} // namespace qwtest
