#include "frame/ui/print/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace qw {

namespace {

// The length of the well-formed UTF-8 sequence at `i`, 0 when there is none
// (a stray or missing continuation byte, an overlong form, a surrogate, a
// code point beyond U+10FFFF, 0xF5..0xFF).
qsizetype utf8Length(const QByteArray& b, qsizetype i)
{
    const auto at = [&b](qsizetype k) { return k < b.size() ? uchar(b.at(k)) : 0u; };
    const auto cont = [](uint c, uint lo = 0x80, uint hi = 0xBF) { return c >= lo && c <= hi; };
    const uint c = at(i);
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(at(i + 1)) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        const uint lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return cont(at(i + 1), lo, hi) && cont(at(i + 2)) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        const uint lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return cont(at(i + 1), lo, hi) && cont(at(i + 2)) && cont(at(i + 3)) ? 4 : 0;
    }
    return 0;
}

bool validUtf8(const QByteArray& bytes, char allowed = '\0')
{
    for (qsizetype i = 0; i < bytes.size();) {
        if (allowed && bytes.at(i) == allowed) {
            ++i;
            continue;
        }
        const qsizetype n = utf8Length(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// A name read from UTF-8 text. A byte that is no part of UTF-8 (0xFF, which
// formats use as a marker) stands as a lone surrogate U+DC80..U+DCFF, which
// decoded text never holds, so that a save writes it back as it was read.
QString nameFromBytes(const QByteArray& bytes)
{
    if (validUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype n = utf8Length(bytes, i);
        if (n == 0) {
            out += QChar(char16_t(0xDC00 + uchar(bytes.at(i))));
            ++i;
            continue;
        }
        uint cp = uchar(bytes.at(i));
        if (n > 1) {
            cp &= 0x7F >> n;
            for (qsizetype k = 1; k < n; ++k)
                cp = (cp << 6) | (uchar(bytes.at(i + k)) & 0x3F);
        }
        for (const char16_t u : QChar::fromUcs4(char32_t(cp)))
            out += QChar(u);
        i += n;
    }
    return out;
}

// A name read from a file that is not UTF-8 (a legacy code page such as
// GBK): none of it is decoded, every byte above ASCII stands for itself.
// Decoding what happens to read as UTF-8 would turn GBK names into letters
// that fold together, or into blanks that get stripped.
QString nameFromLegacyBytes(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out += uchar(b) < 0x80 ? QChar::fromLatin1(b) : QChar(char16_t(0xDC00 + uchar(b)));
    return out;
}

bool escapedByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }

// Walks a name: `text` is given each run of text, `byte` each byte stood in for.
template <class Text, class Byte>
void walkName(const QString& name, Text&& text, Byte&& byte)
{
    qsizetype run = 0;   // start of the text not yet given
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!escapedByte(c))
            continue;
        if (i > run)
            text(QStringView(name).mid(run, i - run));
        byte(char(c.unicode() - 0xDC00));
        run = i + 1;
    }
    if (run == 0)
        text(QStringView(name));
    else if (run < name.size())
        text(QStringView(name).mid(run));
}

QByteArray nameToBytes(const QString& name)
{
    QByteArray out;
    walkName(name, [&out](QStringView t) { out += t.toUtf8(); }, [&out](char b) { out += b; });
    return out;
}

// The form names are matched in: names of ASCII alone without regard to
// letter case; every other name byte for byte, as a GBK name's trail byte
// may be an ASCII letter, and letters beyond ASCII (which GBK text can read
// as by chance) must not fold.
QByteArray matched(const QString& name)
{
    const QByteArray bytes = nameToBytes(name);
    for (const char b : bytes)
        if (uchar(b) >= 0x80)
            return bytes;
    return bytes.toLower();
}

// A name that the file it was read from did not hold as UTF-8 text.
bool undecodedName(const QString& name) { return !validUtf8(nameToBytes(name)); }

// The name is read back from the bytes a save writes for it: as UTF-8 text,
// or as the bytes of a file that is not UTF-8 (a save keeps such a file so).
bool comesBack(const QString& name)
{
    const QByteArray bytes = nameToBytes(name);
    return nameFromBytes(bytes) == name || nameFromLegacyBytes(bytes) == name;
}

// A byte above ASCII that a save writes from a file that was not UTF-8; 0xFF
// reads back the same in UTF-8 text.
bool holdsLegacyByte(const QString& name)
{
    bool held = false;
    walkName(name, [](QStringView) {}, [&held](char b) { held = held || b != '\xFF'; });
    return held;
}

// Put first in a save that would read as UTF-8 text though names in it are
// bytes of a file that was not: "本档不是 UTF-8 编码" in GBK, itself no UTF-8,
// so the file reads back as it was read.
const QByteArray kNotUtf8Comment("; \xB1\xBE\xB5\xB5\xB2\xBB\xCA\xC7 UTF-8 \xB1\xE0\xC2\xEB");

} // namespace

namespace {

// Blanks around names and before a line's first character: white space of
// every kind (CR, VT, FF and U+3000 too) and the byte-order mark, which a
// file joined from others carries at the start of a line and which decoding
// drops there anyway.
bool blank(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

QString stripped(const QString& text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

bool asciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

const IniFile::Entry* IniFile::Section::find(const QString& key) const
{
    const auto it = index.constFind(matched(key));
    return it == index.cend() ? nullptr : &entries[size_t(*it)];
}

IniFile::Entry* IniFile::Section::find(const QString& key)
{
    const auto it = index.constFind(matched(key));
    return it == index.cend() ? nullptr : &entries[size_t(*it)];
}

void IniFile::Section::add(const QString& key, const QByteArray& value)
{
    if (Entry* e = find(key)) {
        e->value = value;
        return;
    }
    index.insert(matched(key), int(entries.size()));
    entries.push_back(Entry{key, value});
}

const IniFile::Section* IniFile::find(const QString& name) const
{
    const auto it = m_index.constFind(matched(name));
    return it == m_index.cend() ? nullptr : &m_sections[size_t(*it)];
}

IniFile::Section* IniFile::find(const QString& name)
{
    const auto it = m_index.constFind(matched(name));
    return it == m_index.cend() ? nullptr : &m_sections[size_t(*it)];
}

IniFile::Section& IniFile::add(const QString& name)
{
    if (Section* s = find(name))
        return *s;
    m_index.insert(matched(name), int(m_sections.size()));
    m_sections.push_back(Section{name, {}, {}});
    return m_sections.back();
}

void IniFile::reindex()
{
    m_index.clear();
    for (size_t i = 0; i < m_sections.size(); ++i)
        m_index.insert(matched(m_sections[i].name), int(i));
}

bool IniFile::storableKey(const QString& key)
{
    if (key.isEmpty() || stripped(key) != key || !comesBack(key))
        return false;
    const QChar c = key.at(0);
    if (c == QLatin1Char(';') || c == QLatin1Char('#') || c == QLatin1Char('['))
        return false;
    return !key.contains(QLatin1Char('=')) && !key.contains(QLatin1Char('\n')) && !key.contains(QLatin1Char('\r'));
}

bool IniFile::storableSection(const QString& section)
{
    return stripped(section) == section && comesBack(section) && !section.contains(QLatin1Char('\n'))
           && !section.contains(QLatin1Char('\r'));
}

namespace {

enum class LineKind { Blank, Section, Key, Broken };

struct Line {
    LineKind kind = LineKind::Blank;
    QString name;
    qsizetype valueFrom = 0;   // of a key
};

// A line of UTF-8 text. Its kind is decided on the text stripped as its key
// will be, so that what is read as a key is written back as one: a CR left
// by LF-CR line ends leads a key, a comment or a section alike. A line led
// by an ASCII character other than "[" needs only that one (values, memo
// texts among them, are not decoded here).
Line textLine(const QByteArray& line)
{
    qsizetype lead = 0;
    while (lead < line.size() && asciiBlank(line.at(lead)))
        ++lead;
    const bool asciiLead = lead < line.size() && uchar(line.at(lead)) < 0x80 && line.at(lead) != '[';
    const QString t = asciiLead ? QString(QChar::fromLatin1(line.at(lead))) : stripped(nameFromBytes(line));
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    if (t.startsWith(QLatin1Char('['))) {
        if (!t.endsWith(QLatin1Char(']')))
            return {LineKind::Broken};
        return {LineKind::Section, stripped(t.mid(1, t.size() - 2))};
    }
    const qsizetype eq = line.indexOf('=');
    const QString key = eq < 0 ? QString() : stripped(nameFromBytes(line.left(eq)));
    if (key.isEmpty())
        return {LineKind::Broken};
    return {LineKind::Key, key, eq + 1};
}

// A line of a file that is not UTF-8: its kind and blanks are decided on
// ASCII alone. "=", ";", "#" and the blanks are never a trail byte of GBK,
// Big5 or Shift-JIS; "]" may be one, so a section's name is all that stands
// between the line's first "[" and its last "]". QByteArray::trimmed()
// strips the ASCII blanks of asciiBlank, no more.
Line legacyLine(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.front() == ';' || t.front() == '#')
        return {};
    if (t.front() == '[') {
        if (t.size() < 2 || t.back() != ']')
            return {LineKind::Broken};
        return {LineKind::Section, nameFromLegacyBytes(t.mid(1, t.size() - 2).trimmed())};
    }
    const qsizetype eq = line.indexOf('=');
    const QByteArray key = eq < 0 ? QByteArray() : line.left(eq).trimmed();
    if (key.isEmpty())
        return {LineKind::Broken};
    return {LineKind::Key, nameFromLegacyBytes(key), eq + 1};
}

} // namespace

bool IniFile::load(const QString& path)
{
    setContent(QByteArray());
    m_exists = false;
    QFile f(path);
    if (!f.exists())
        return false;
    m_exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_damaged = true;
        return false;
    }
    setContent(f.readAll());
    return true;
}

void IniFile::setContent(const QByteArray& content)
{
    m_sections.clear();
    m_index.clear();
    m_exists = true;
    m_damaged = false;
    QByteArray all = content;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    // 0xFF never occurs in UTF-8; formats use it as a marker inside values.
    const bool legacy = !validUtf8(all, '\xFF');
    if (legacy || all.contains('\0'))
        m_damaged = true;
    Section* cur = nullptr;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const Line l = legacy ? legacyLine(line) : textLine(line);
        switch (l.kind) {
        case LineKind::Blank:
            break;
        case LineKind::Broken:
            m_damaged = true;
            break;
        case LineKind::Section:
            if (undecodedName(l.name))
                m_damaged = true;
            cur = &add(l.name);
            break;
        case LineKind::Key: {
            if (!cur) {
                m_damaged = true;
                break;
            }
            QByteArray value = line.mid(l.valueFrom);
            // Keep blanks inside values; drop the ones an editor may leave at the ends.
            while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
                value.chop(1);
            while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove(0, 1);
            if (undecodedName(l.name))
                m_damaged = true;
            cur->add(l.name, value);
            break;
        }
        }
    }
}

QByteArray IniFile::content() const
{
    QByteArray out;
    bool legacyNames = false;
    bool firstSection = true;
    for (const Section& s : m_sections) {
        if (!firstSection)
            out += "\r\n";
        firstSection = false;
        out += '[' + nameToBytes(s.name) + "]\r\n";
        legacyNames = legacyNames || holdsLegacyByte(s.name);
        for (const Entry& e : s.entries) {
            out += nameToBytes(e.key) + '=' + e.value + "\r\n";
            legacyNames = legacyNames || holdsLegacyByte(e.key);
        }
    }
    // Names of a file that was not UTF-8 may read as UTF-8 text by chance,
    // once the lines that were not have gone (comments, say): they would
    // then be read otherwise, and might merge.
    if (legacyNames && validUtf8(out, '\xFF'))
        out.prepend(kNotUtf8Comment + "\r\n");
    return out;
}

bool IniFile::save(const QString& path) const
{
    const QByteArray out = content();
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool IniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    return s && s->find(key);
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

QByteArray IniFile::rawValue(const QString& section, const QString& key, const QByteArray& def) const
{
    if (const Section* s = find(section))
        if (const Entry* e = s->find(key))
            return e->value;
    return def;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = find(section))
        if (const Entry* e = s->find(key))
            return QString::fromUtf8(e->value);
    return def;
}

bool IniFile::setRawValue(const QString& section, const QString& key, const QByteArray& value)
{
    if (!storableSection(section) || !storableKey(key))
        return false;
    add(section).add(key, value);
    return true;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    // One line per key: line breaks would split the value.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return setRawValue(section, key, v.toUtf8());
}

void IniFile::eraseSection(const QString& section)
{
    const QByteArray m = matched(section);
    std::erase_if(m_sections, [&](const Section& s) { return matched(s.name) == m; });
    reindex();
}

void IniFile::clearSection(const QString& section)
{
    if (!storableSection(section))
        return;
    Section& s = add(section);
    s.entries.clear();
    s.index.clear();
}

} // namespace qw
