/*
 * Cuts, searches and cleans up strings, and asks the system for the computer and user names. The
 * functions keep no state between calls, and results come back as values or in the caller's lists.
 * A search that finds nothing gives -1 or false. IndexInSplitList builds on SplitString, so both
 * agree on what counts as a part.
 */
#include "frame/rules/TextLists.h"

#include <QCoreApplication>
#include <QObject>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace qw {

void SplitString(QStringList& list, const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return;
    // An empty separator would be found at the same position again and again, and the loop below
    // would not end.
    if (separator.isEmpty()) {
        list << text;
        return;
    }
    QString rest = text;
    // Closing the last part with a separator lets one loop handle every part: "a;b" becomes "a;b;"
    // and gives "a" and "b", while "a;;b" gives "a", an empty part and "b".
    if (!rest.endsWith(separator))
        rest += separator;
    int from = 0;
    for (;;) {
        const int at = rest.indexOf(separator, from);
        if (at < 0)
            break;
        list << rest.mid(from, at - from);
        from = at + separator.size();
    }
}

void SplitText(const QString& text, QChar separator, QStringList& list)
{
    list = text.split(separator);
}

int IndexInSplitList(const QString& text, const QString& item, const QString& separator)
{
    QStringList parts;
    SplitString(parts, text, separator);
    const QString want = item.toUpper();
    for (int i = 0; i < parts.size(); ++i)
        if (parts[i].toUpper() == want)
            return i;
    return -1;
}

int IndexOfStrArray(const QStringList& array, const QString& text)
{
    return int(array.indexOf(text));
}

int IndexOfStr(const QStringList& array, const QString& text)
{
    return int(array.indexOf(text));
}

int IndexOfFloat(const QList<double>& array, double x)
{
    // Compares exactly, without a tolerance, so a value that went through arithmetic may not be
    // found. NaN equals nothing and gives -1.
    for (int i = 0; i < array.size(); ++i)
        if (array[i] == x)
            return i;
    return -1;
}

int AppendStr(QStringList& array, const QString& text)
{
    array << text;
    return int(array.size()) - 1;
}

int AppendFloat(QList<double>& array, double x)
{
    array << x;
    return int(array.size()) - 1;
}

QString ReplaceSubText(const QString& text, const QString& oldText, const QString& newText, bool all)
{
    if (text.isEmpty() || oldText.isEmpty() || oldText == newText)
        return text;
    QString out = text;
    if (!all) {
        const int at = out.indexOf(oldText);
        if (at >= 0)
            out.replace(at, oldText.size(), newText);
        return out;
    }
    if (newText.contains(oldText))   // searching again would never end: one pass
        return out.replace(oldText, newText);
    // Starting over also catches matches that a replacement has just formed: "aaaa" with "aa" to
    // "a" goes through "aaa" and "aa" to "a", where a single pass would stop at "aa".
    for (int at = out.indexOf(oldText); at >= 0; at = out.indexOf(oldText))
        out.replace(at, oldText.size(), newText);
    return out;
}

QString TrimBlanks(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    // Stops at from, so a text of nothing but blanks gives an empty result and not a negative
    // length.
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

int DigitsValue(const QString& text)
{
    // Nine digits reach at most 999999999, which fits an int; ten could overflow it.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    int v = 0;
    for (const QChar c : text) {
        // Compares with the plain digits because QChar::isDigit() would also accept others, such
        // as full-width ones.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

int IndexOfPrefix(const QStringList& list, const QString& text)
{
    // The order of the list decides: with "11" before "1101", the text "110101" gives the position
    // of "11" if it also begins with it, else of "1101". An empty entry matches every text.
    for (int i = 0; i < list.size(); ++i)
        if (text.startsWith(list[i]))
            return i;
    return -1;
}

bool FindTabKeyLine(const QStringList& lines, const QString& key, int& position)
{
    const QString want = key.toUpper();
    for (int i = 0; i < lines.size(); ++i) {
        // A line without a tab is compared as a whole. When nothing matches, position keeps the
        // caller's value.
        if (lines[i].section(QLatin1Char('\t'), 0, 0).toUpper() == want) {
            position = i;
            return true;
        }
    }
    return false;
}

QString UniqueComponentName(const QObject* owner, const QString& name)
{
    const QObject* o = owner ? owner : QCoreApplication::instance();
    // The name is not reserved: a second call gives the same one until a direct child carries it.
    // Deeper descendants are not looked at.
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('_') + QString::number(n);
        if (!o || !o->findChild<QObject*>(candidate, Qt::FindDirectChildrenOnly))
            return candidate;
    }
}

QString GetComputerNameText()
{
    // QW_COMPUTER_NAME stands in for the host name, so that one machine can
    // act as several workstations (test helpers, terminal servers).
    const QString forced = qEnvironmentVariable("QW_COMPUTER_NAME").trimmed();
    if (!forced.isEmpty())
        return forced.left(15);
    return QSysInfo::machineHostName().left(15);
}

QString GetLoginUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty()) {
        // The entry belongs to the system library and may be overwritten by a later call, so the
        // name is copied at once.
        if (const passwd* pw = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    }
    return name.left(254);
}

QString CaptionWords(const QString& text)
{
    QString s;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the character after it: "&File" gives "File" and "A&&B" gives
        // "A&B". A single "&" at the very end is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;   // the mnemonic's mark; "&&" is an "&"
        s += text[i];
    }
    // Reduces each run of white space to one blank, which the neighbour test further down relies
    // on.
    s = s.simplified();
    while (s.endsWith(QLatin1Char(':')) || s.endsWith(QChar(0xFF1A)))
        s.chop(1);
    s = s.trimmed();
    // A blank between two Chinese characters only spaces them out.
    const auto wide = [&s](int i) { return i >= 0 && i < s.size() && s[i].unicode() >= 0x2E80; };
    QString out;
    // A blank goes only when both neighbours are at or above U+2E80, so one beside a Latin letter
    // or digit stays.
    for (int i = 0; i < s.size(); ++i)
        if (s[i] != QLatin1Char(' ') || !wide(i - 1) || !wide(i + 1))
            out += s[i];
    return out;
}

} // namespace qw
