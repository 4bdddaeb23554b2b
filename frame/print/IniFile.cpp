/*
 * Holds an INI text in memory as ordered sections of key and value entries, reads it from a file
 * and writes it back. Section and key names are matched without regard to letter case, while
 * values stay raw bytes, so a 0xFF marker survives loading and saving. Loading replaces the held
 * content, and the setters change memory only until save is called. Comments and blank lines are
 * not kept, so saving a loaded file drops them.
 */
#include "frame/print/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace qw {

namespace {

bool validUtf8(const QByteArray& bytes)
{
    // 0xFF never occurs in UTF-8; formats use it as a marker inside values.
    QByteArray probe = bytes;
    probe.replace('\xFF', ' ');
    QStringDecoder dec(QStringDecoder::Utf8);
    (void)dec.decode(probe);
    // The decoded text is dropped, as only the error state matters. A 0xFF that cuts a multi-byte
    // character short still counts as an error, because the blank put in its place breaks the
    // sequence too.
    return !dec.hasError();
}

} // namespace

bool IniFile::load(const QString& path)
{
    m_sections.clear();
    m_exists = false;
    m_damaged = false;
    QFile f(path);
    // A missing file leaves only the exists flag false, while one that cannot be opened counts as
    // existing and damaged.
    if (!f.exists())
        return false;
    m_exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        m_damaged = true;
        return false;
    }
    QByteArray all = f.readAll();
    // With the byte order mark left in, the first line would not start with '[' and its section
    // header would be missed.
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    // Damage is only noted and reading goes on, so a true result does not mean an undamaged file.
    if (all.contains('\0') || !validUtf8(all))
        m_damaged = true;
    Section* cur = nullptr;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith(';') || t.startsWith('#'))
            continue;
        if (t.startsWith('[')) {
            if (!t.endsWith(']')) {
                m_damaged = true;
                continue;
            }
            // A section header met again continues the earlier section instead of starting a
            // second one.
            const QString name = QString::fromUtf8(t.mid(1, t.size() - 2)).trimmed();
            cur = find(name);
            if (!cur) {
                m_sections.push_back(Section{name, {}});
                // Adding a section may move the others in memory, so the pointer is taken anew
                // after the insertion.
                cur = &m_sections.back();
            }
            continue;
        }
        const int eq = line.indexOf('=');
        // The position is -1 without an '=' and 0 with nothing before it. Such a line, or one
        // ahead of the first section, is skipped. The first '=' splits, so "A=b=c" gives key A
        // with value "b=c".
        if (eq <= 0 || !cur) {
            m_damaged = true;
            continue;
        }
        const QString key = QString::fromUtf8(line.left(eq)).trimmed();
        QByteArray value = line.mid(eq + 1);
        // Keep blanks inside values; drop the ones an editor may leave at the ends.
        while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
            value.chop(1);
        while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove(0, 1);
        // For a repeated key the last value wins but keeps the place and spelling of the first.
        bool replaced = false;
        for (Entry& e : cur->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                e.value = value;
                replaced = true;
                break;
            }
        if (!replaced)
            cur->entries.push_back(Entry{key, value});
    }
    return true;
}

bool IniFile::save(const QString& path) const
{
    QByteArray out;
    bool firstSection = true;
    for (const Section& s : m_sections) {
        if (!firstSection)
            out += "\r\n";
        firstSection = false;
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const Entry& e : s.entries)
            out += e.key.toUtf8() + '=' + e.value + "\r\n";
    }
    // The data goes to a temporary file that replaces the target only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(out) != out.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

const IniFile::Section* IniFile::find(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section* IniFile::find(const QString& name)
{
    for (Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString& section) const { return find(section) != nullptr; }

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const Section* s = find(section);
    if (!s)
        return false;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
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

// The default stands in for a missing section or key only; a key with an empty value returns that
// empty value.
QByteArray IniFile::rawValue(const QString& section, const QString& key, const QByteArray& def) const
{
    if (const Section* s = find(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    if (!hasKey(section, key))
        return def;
    // Bytes that are not UTF-8, such as the 0xFF marker, do not survive this conversion; rawValue
    // returns them unchanged.
    return QString::fromUtf8(rawValue(section, key));
}

// The bytes are stored as given and must hold no line break, since save writes one line per entry.
// A new section or key goes to the end.
void IniFile::setRawValue(const QString& section, const QString& key, const QByteArray& value)
{
    Section* s = find(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    s->entries.push_back(Entry{key, value});
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    QString v = value;
    // One line per key: line breaks would split the value.
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    setRawValue(section, key, v.toUtf8());
}

void IniFile::eraseSection(const QString& section)
{
    std::erase_if(m_sections, [&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

// An existing section keeps its place in the file and its header, unlike with eraseSection; a
// missing one is added empty at the end.
void IniFile::clearSection(const QString& section)
{
    if (Section* s = find(section))
        s->entries.clear();
    else
        m_sections.push_back(Section{section, {}});
}

} // namespace qw
