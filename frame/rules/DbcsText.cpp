/*
 * Measures, cuts and pads texts by walking them from the front and adding up columns, one below
 * U+0080 and two otherwise. Two counters run side by side in the cutting functions: an index in
 * QChars, stepped by charLen, and a column count, stepped by charCols, which takes a surrogate
 * pair as one wide character. The fitting and report helpers rest on DbcsLeft, DbcsRight and the
 * two padding functions. Nothing is kept between calls, and only CutLeft changes its argument.
 */
#include "frame/rules/DbcsText.h"

namespace qw {

// One half of a surrogate pair counts 2 by itself, so callers must join pairs first, as DbcsWidth
// and charCols do; adding up both halves would give 4.
int DbcsCharWidth(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

int DbcsWidth(const QString& text)
{
    int w = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            w += 2;
            ++i;
        } else {
            w += DbcsCharWidth(c);
        }
    }
    return w;
}

namespace {
// Length in QChars of one character starting at i.
int charLen(const QString& s, int i)
{
    return (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
}
int charCols(const QString& s, int i)
{
    return charLen(s, i) == 2 ? 2 : DbcsCharWidth(s.at(i));
}
} // namespace

QString DbcsLeft(const QString& text, int columns)
{
    if (columns <= 0)
        return QString();
    int w = 0;
    int i = 0;
    while (i < text.size()) {
        const int cw = charCols(text, i);
        // Stops at the first character that does not fit, even if a narrower one follows: "A中B" in
        // 2 columns gives "A".
        if (w + cw > columns)
            break;
        w += cw;
        i += charLen(text, i);
    }
    return text.left(i);
}

QString DbcsMid(const QString& text, int startColumn, int columns)
{
    if (columns <= 0)
        return QString();
    const int from = startColumn - 1;           // first column wanted, 0-based
    const int to = from + columns;              // one past the last column wanted
    QString out;
    int col = 0;
    for (int i = 0; i < text.size();) {
        const int len = charLen(text, i);
        const int cw = charCols(text, i);
        // "A中B" from column 3 for 2 columns gives from = 2 and to = 4: 中 starts at 1 and is
        // dropped, B at 3 is kept. The result is then narrower than asked for.
        if (col >= from && col + cw <= to)
            out += text.mid(i, len);
        col += cw;
        if (col >= to)
            break;
        i += len;
    }
    return out;
}

QString DbcsFit(const QString& text, int columns)
{
    // The cut may end one column short before a wide character; the padding fills that column, so
    // the width is exact.
    return DbcsPadRight(DbcsLeft(text, columns), columns);
}

QString DbcsPadRight(const QString& text, int columns)
{
    const int w = DbcsWidth(text);
    return w >= columns ? text : text + QString(columns - w, QLatin1Char(' '));
}

QString DbcsPadLeft(const QString& text, int columns)
{
    const int w = DbcsWidth(text);
    return w >= columns ? text : QString(columns - w, QLatin1Char(' ')) + text;
}

QString DbcsRight(const QString& text, int columns)
{
    if (columns <= 0)
        return QString();
    // Walk from the front so surrogate pairs are recognised, keeping each
    // character's start and the columns from it to the end.
    const int total = DbcsWidth(text);
    int col = 0;
    for (int i = 0; i < text.size(); i += charLen(text, i)) {
        if (total - col <= columns)
            return text.mid(i);
        col += charCols(text, i);
    }
    return QString();
}

QString PadLeft(const QString& text, int width)
{
    return DbcsPadLeft(text, width);
}

QString PadRight(const QString& text, int width)
{
    return DbcsPadRight(text, width);
}

QString CenterText(const QString& text, int width)
{
    const int w = DbcsWidth(text);
    if (w >= width)
        return text;
    const int side = (width - w) / 2;
    const QString blanks(side, QLatin1Char(' '));
    QString out = blanks + text + blanks;
    // An odd remainder leaves one column: width 5 and text width 2 give side 1, then one more
    // blank in front.
    if (DbcsWidth(out) < width)
        out.prepend(QLatin1Char(' '));
    return out;
}

bool IsDbcsSplitAt(const QString& text, int n)
{
    if (text.trimmed().isEmpty() || n <= 0)
        return false;
    int col = 1;
    for (int i = 0; i < text.size() && col <= n; i += charLen(text, i)) {
        const int cw = charCols(text, i);
        // With "A中", n = 2 gives true, while n = 3 passes over the wide character's second column
        // and gives false.
        if (col == n)
            return cw == 2;
        col += cw;
    }
    return false;
}

QString CutLeft(QString& text, int n)
{
    const QString head = DbcsLeft(text, n);
    // When n is 1 and a wide character comes first, head is empty and text stays as it was, so a
    // loop cutting until text is empty needs n of at least 2.
    text.remove(0, head.size());
    return head;
}

QString LeftStr(const QString& text, int n)
{
    return DbcsLeft(text, n);
}

QString RightStr(const QString& text, int n)
{
    return DbcsRight(text, n);
}

QString AppendChars(const QString& text, QChar c, int count)
{
    return count > 0 ? text + QString(count, c) : text;
}

QString RepeatStr(int count, const QString& text)
{
    return count > 0 ? text.repeated(count) : QString();
}

QString TrimRight(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    return text.left(n);
}

bool StartsWith(const QString& prefix, const QString& text)
{
    // Equal texts give false: "1101" begins "110101" but not "1101".
    return prefix.size() < text.size() && text.startsWith(prefix, Qt::CaseSensitive);
}

} // namespace qw
