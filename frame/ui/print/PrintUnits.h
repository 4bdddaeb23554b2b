#pragma once
// Units shared by the print layouts. Layouts are drawn in "screen pixels" of
// 1/96 inch whatever the monitor, so that a position on a layout is the same
// length on paper; lengths of the page settings are centimetres with four
// decimals; fractions become whole numbers by rounding half to even.
#include <QColor>
#include <QFont>
#include <QtGlobal>

namespace qw {

// Dots per inch of the layout coordinate system.
constexpr int kScreenDpi = 96;

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double v);

// A length in centimetres kept to four decimals, so that page settings
// written to "PrnCfg.ini" read back exactly as they were.
class Cm4 {
public:
    Cm4() = default;
    Cm4(double cm) { *this = cm; }   // NOLINT: used like a number
    Cm4& operator=(double cm);
    operator double() const { return double(m_v) / 10000.0; }   // NOLINT
    qint64 raw() const { return m_v; }

private:
    qint64 m_v = 0;
};

// Centimetres to tenths of a millimetre and back.
int CmToTenthMm(double cm);
double TenthMmToCm(int tenths);
// Centimetres to twentieths of a point (the unit of word-processor page margins).
int CmToTwips(double cm);
// Millimetres to layout pixels, for placing elements on pre-printed forms.
int MmToPixels(double mm);

// The font as drawn on a layout: its size fixed in layout pixels (so a
// scaled painter gives the same size on screen, paper and in a PDF), with
// families that cover Latin and Chinese text when the named one is missing.
QFont LayoutPixelFont(const QFont& f);
int FontPixelSize(const QFont& f);

// Colours as the signed integers stored in layout files (0x00BBGGRR).
int ColorToInt(const QColor& c);
QColor IntToColor(int v);

} // namespace qw
