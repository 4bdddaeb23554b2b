#pragma once
// Number formatting with the pattern language of fields' display formats:
// "0" a digit always shown, "#" a digit shown when significant, "," thousands
// separators, "." the decimal point, up to three sections "positive;negative;zero",
// text in quotes copied as it stands. Halves round away from zero. NaN and
// infinities are shown as "NaN", "INF" and "-INF" whatever the pattern.
#include <QString>

namespace qw {

QString FormatFloat(const QString& pattern, double value);

} // namespace qw
