#pragma once
// Date edits typed part by part: a click into the year, month or day of a
// date selects that part, so the digits typed next replace it, as they do
// after Tab into the edit. Left alone the click only places the caret, and
// a digit typed into a part already full is refused: "20" typed into the
// clicked day of 2024/01/09 left the date as it was.
class QApplication;

namespace qw {

// For every date edit of the application, from now on.
void SelectDatePartOnClick(QApplication* app);

} // namespace qw
