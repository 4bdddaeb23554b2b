#pragma once
// Measuring, padding and cutting texts by the columns of the double-byte
// Chinese encoding the fixed-position layouts were made for: an ASCII
// character takes one column, any other character two. Texts are stored as
// UTF-8; these helpers never split a character.
#include <QString>

namespace qw {

int DbcsCharWidth(QChar c);                  // 1 or 2 (a surrogate pair counts once, as 2)
int DbcsWidth(const QString& text);
// The longest beginning of text that fits in `columns` columns.
QString DbcsLeft(const QString& text, int columns);
// Columns from `startColumn` (1-based) for `columns` columns; a character cut by
// either edge is left out.
QString DbcsMid(const QString& text, int startColumn, int columns);
// Left-aligned in `columns` columns: cut when longer, blanks after when shorter.
QString DbcsFit(const QString& text, int columns);
// Blanks after the text up to `columns` columns; a longer text is kept whole.
QString DbcsPadRight(const QString& text, int columns);
// Blanks before the text up to `columns` columns; a longer text is kept whole.
QString DbcsPadLeft(const QString& text, int columns);
// The longest end of text that fits in `columns` columns.
QString DbcsRight(const QString& text, int columns);

// Layout helpers of the reports and print layouts, all by columns.
// Right-aligned (PadLeft) or left-aligned (PadRight) in width columns; never cut.
QString PadLeft(const QString& text, int width);
QString PadRight(const QString& text, int width);
// Centred in width columns; the odd blank goes in front. A text as wide or wider stays.
QString CenterText(const QString& text, int width);
// True when cutting the text after column n would split a wide character,
// that is when a wide character starts at column n (1-based).
bool IsDbcsSplitAt(const QString& text, int n);
// Gives the first n columns of text and removes them from it; a wide
// character that would be split stays in text.
QString CutLeft(QString& text, int n);
// The first or last n columns (the whole text when it is not wider).
QString LeftStr(const QString& text, int n);
QString RightStr(const QString& text, int n);
QString AppendChars(const QString& text, QChar c, int count);
// count copies of text; empty for 0 or less.
QString RepeatStr(int count, const QString& text);
// text without the blanks a fixed-width field pads it with (any trailing
// white space).
QString TrimRight(const QString& text);
// True only when prefix is shorter than text and text begins with it (letter
// case counts): the sub-account rule of the chart of accounts.
bool StartsWith(const QString& prefix, const QString& text);

} // namespace qw
