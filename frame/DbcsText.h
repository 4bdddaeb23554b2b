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

} // namespace qw
