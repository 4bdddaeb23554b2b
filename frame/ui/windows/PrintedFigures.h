#pragma once
// A figure on paper is printed whole: where it is wider than its field, the
// font gives way (smaller, so that it fits) rather than a digit or the sign
// being cut at the field's edge or struck by the next field's line. Both
// renderers of printed pages use it: the report document of the report
// windows and the grid-based print layouts.
#include <QFont>
#include <QString>

class QPaintDevice;

namespace qw {

// Text that reads as a figure: digits with thousand separators and a point,
// a sign before or after them or brackets round them, a percent sign.
bool IsFigureText(const QString& text);

// `font`, or the same font made smaller so that `text` takes at most `width`
// (in the units of the font's pixel size, measured for `device` when given).
// A font sized in points is made smaller in points.
QFont FontFittingWidth(const QFont& font, const QString& text, double width, const QPaintDevice* device = nullptr);

} // namespace qw
