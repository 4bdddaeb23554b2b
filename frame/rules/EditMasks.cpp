#include "frame/rules/EditMasks.h"

#include "frame/session/Globals.h"

#include <QList>

namespace qw {

namespace {

enum class Kind { Input, Literal, Case };

// One character of a mask: a place to type in (with the Qt mask character
// that takes the same input), a place that stands as it is, or a change of
// case (which takes no place).
struct Token {
    Kind kind;
    QChar qt;
};

QList<Token> tokensOf(const QString& places)
{
    QList<Token> out;
    const auto input = [&out](char qt) { out.append({Kind::Input, QLatin1Char(qt)}); };
    for (qsizetype i = 0; i < places.size(); ++i) {
        const QChar c = places.at(i);
        switch (c.unicode()) {
        case '\\':
            if (++i < places.size())
                out.append({Kind::Literal, places.at(i)});
            break;
        case '0': input('9'); break;
        case '9': input('0'); break;
        case '#': input('#'); break;
        case 'L': input('A'); break;
        case 'l': input('a'); break;
        case 'A': input('N'); break;
        case 'a': input('n'); break;
        case 'C': input('X'); break;
        case 'c': input('x'); break;
        case '>': out.append({Kind::Case, QLatin1Char('>')}); break;
        case '<':
            if (i + 1 < places.size() && places.at(i + 1) == QLatin1Char('>')) {
                ++i;
                out.append({Kind::Case, QLatin1Char('!')});
            } else {
                out.append({Kind::Case, QLatin1Char('<')});
            }
            break;
        case '!':
            // Untyped places as leading blanks: Qt keeps them where they are.
            break;
        case '/': out.append({Kind::Literal, DateSeparator}); break;
        case '_': out.append({Kind::Literal, QLatin1Char(' ')}); break;
        default: out.append({Kind::Literal, c}); break;
        }
    }
    return out;
}

// Characters that Qt reads as a mask character, a reserved one or its escape.
bool isQtMaskChar(QChar c)
{
    static const QString chars = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    return chars.contains(c);
}

} // namespace

EditMaskParts SplitEditMask(const QString& editMask)
{
    EditMaskParts p;
    qsizetype end = editMask.size();
    for (qsizetype i = 0; i < editMask.size(); ++i) {
        if (editMask.at(i) == QLatin1Char('\\')) {
            ++i;
        } else if (editMask.at(i) == QLatin1Char(';')) {
            end = i;
            break;
        }
    }
    p.places = editMask.left(end);
    if (end >= editMask.size())
        return p;
    const QString rest = editMask.mid(end + 1);
    const qsizetype semi = rest.indexOf(QLatin1Char(';'));
    const QString flag = semi < 0 ? rest : rest.left(semi);
    p.saveLiterals = !flag.startsWith(QLatin1Char('0'));
    if (semi >= 0 && semi + 1 < rest.size())
        p.blank = rest.at(semi + 1);
    return p;
}

QString QtInputMask(const QString& editMask)
{
    const EditMaskParts parts = SplitEditMask(editMask);
    QString out;
    for (const Token& t : tokensOf(parts.places)) {
        if (t.kind == Kind::Literal && isQtMaskChar(t.qt))
            out += QLatin1Char('\\');
        out += t.qt;
    }
    if (out.isEmpty())
        return {};
    return out + QLatin1Char(';') + parts.blank;
}

QString MaskedText(const QString& editMask, const QString& shown)
{
    const EditMaskParts parts = SplitEditMask(editMask);
    QString out;
    bool typed = false;
    qsizetype at = 0;
    for (const Token& t : tokensOf(parts.places)) {
        if (t.kind == Kind::Case)
            continue;
        const QChar c = at < shown.size() ? shown.at(at) : parts.blank;
        ++at;
        if (t.kind == Kind::Literal) {
            if (parts.saveLiterals)
                out += t.qt;
        } else if (c == parts.blank) {
            out += QLatin1Char(' ');
        } else {
            out += c;
            typed = true;
        }
    }
    if (!typed)
        return {};
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

qsizetype MaskTypingPlace(const QString& editMask, const QString& shown, qsizetype at)
{
    const EditMaskParts parts = SplitEditMask(editMask);
    QList<bool> input;   // per place shown: one typed into, or one that stands
    for (const Token& t : tokensOf(parts.places))
        if (t.kind != Kind::Case)
            input.append(t.kind == Kind::Input);
    const qsizetype end = input.size();
    // A caret before a standing character types into the place after it.
    qsizetype typedAt = qBound(qsizetype(0), at, end);
    while (typedAt < end && !input.at(typedAt))
        ++typedAt;
    for (qsizetype i = 0; i <= typedAt && i < end; ++i)
        if (input.at(i) && (i >= shown.size() || shown.at(i) == parts.blank))
            return i;
    return typedAt;
}

} // namespace qw
