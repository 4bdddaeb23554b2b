#pragma once
// Number formatting with the pattern language of fields' display formats:
// "0" a digit always shown, "#" a digit shown when significant, "," thousands
// separators, "." the decimal point, up to three sections "positive;negative;zero",
// text in quotes copied as it stands. The value's fifteen significant digits
// are rounded once to the places shown, halves away from zero (not the
// two-step rounding of stored amounts, RoundAmount). NaN and infinities are shown as
// "NaN", "INF" and "-INF" whatever the pattern.
#include <QString>

namespace qw {

QString FormatFloat(const QString& pattern, double value);

} // namespace qw
