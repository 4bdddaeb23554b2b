/*
 * Measures and cuts text by columns while walking its UTF-16 units. A high surrogate followed by a
 * low one is one character of two columns, and an unpaired one is measured like any other
 * non-ASCII unit. The cutting functions step with charLen and charCols, and DbcsFit cuts first and
 * then pads.
 */
#include "frame/DbcsText.h"

namespace qw {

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
        if (w + cw > columns)
            break;
        w += cw;
        i += charLen(text, i);
    }
    return text.left(i);
}

// Keeps a character only when all its columns lie in the window, and puts no blank in place of a
// halved one. For A中B, start 3 and 2 columns give the window 2 to 4: 中 begins at column 1 and is
// dropped, B remains.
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
    // The cut can stop one column short before a wide character: A中 in 2 columns becomes A, and
    // the padding adds one blank.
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

} // namespace qw
