#pragma once
// For tests of printed output: what pdfinfo and pdftotext read back from a
// PDF file.
#include <QList>
#include <QRectF>
#include <QString>

namespace qwtest {

// The value pdfinfo gives for `key` ("Pages", "Page size"), empty when none.
QString PdfInfo(const QString& pdf, const QString& key);
// The number of pages; -1 when the file cannot be read.
int PdfPageCount(const QString& pdf);
// The text of one page (1 the first) as laid out, with every blank removed.
QString PdfPagePacked(const QString& pdf, int page);
// How many images pdfimages lists on each page (index 0 the first page), as
// many entries as the file has pages.
QList<int> PdfImagesPerPage(const QString& pdf);
// The words of the text with their boxes (points from the page's top left).
struct PdfWord {
    int page = 0;   // 1 the first
    QString text;
    QRectF box;
};
QList<PdfWord> PdfWords(const QString& pdf);
// The first word on `page` whose text is `text`; an empty box when none is.
PdfWord PdfFindWord(const QList<PdfWord>& words, const QString& text, int page = 1);

} // namespace qwtest
