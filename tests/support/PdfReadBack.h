#pragma once
// For tests of printed output: what pdfinfo and pdftotext read back from a
// PDF file.
#include <QString>

namespace qwtest {

// The value pdfinfo gives for `key` ("Pages", "Page size"), empty when none.
QString PdfInfo(const QString& pdf, const QString& key);
// The number of pages; -1 when the file cannot be read.
int PdfPageCount(const QString& pdf);
// The text of one page (1 the first) as laid out, with every blank removed.
QString PdfPagePacked(const QString& pdf, int page);

} // namespace qwtest
