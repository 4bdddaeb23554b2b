#pragma once
// Qt writes the text map of an embedded font by giving each glyph the lowest
// code point that the font maps to it. Chinese fonts map the radicals
// (U+2E80..U+2FDF) to the glyphs of the ideographs they look like, so the
// text of a PDF would read "⻚" where "页" was printed. This rewrites those
// entries, in place and at the same length, to the ideograph of the same glyph.
#include <QByteArray>
#include <QString>

namespace qw {

// Every PDF the program writes (print layouts, report windows) passes here.
//
// The PDF held in memory; true when something was changed.
bool RepairPdfText(QByteArray& pdf);
// The PDF file, replaced whole so that it is never left half-written. False
// when it cannot be read or written; true otherwise (also when nothing needed
// changing).
bool RepairPdfTextMap(const QString& pdfPath);

} // namespace qw
