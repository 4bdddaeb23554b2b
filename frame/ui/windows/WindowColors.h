#pragma once
// Colours shared by the window bases, report grids and spreadsheet exports.
#include <QColor>

namespace qw {

// Total rows in report grids and spreadsheets; also the background of required inputs.
inline const QColor TotalRowColor{255, 255, 138};
inline const QColor RequiredEditColor{255, 255, 138};
inline const QColor DisabledColor{192, 192, 192};   // silver
inline const QColor ModifiedColor{255, 0, 0};       // text of a changed edit
inline const QColor FocusedColor{0, 255, 255};      // aqua
// Report windows: the focused input, other inputs, and inputs that keep their colour.
inline const QColor ReportFocusColor{0, 255, 255};
inline const QColor UnchangedColor{0, 128, 0};      // green

// The window colour and the tool-tip colour of the running style (need an application).
QColor EnabledColor();
QColor ReportNormalColor();
QColor AlternateRowColor();

} // namespace qw
