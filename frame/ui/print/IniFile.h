#pragma once
// A small ini file of the program's own: sections and keys stay in the order
// they were read or first written, values are kept as raw bytes (UTF-8 text,
// except where a format asks for other bytes) and written exactly as given:
// no escaping, no sorting. Files are replaced atomically, so a failed write
// loses nothing. Names are found through hashes: a layout of many thousand
// keys loads and is read in time linear in its size.
//
// Names of ASCII alone match without regard to letter case; any other name
// matches byte for byte, so that no two names of Chinese text fold into one.
//
// What loads saves and reloads unchanged: a key is what stands before the
// first "=" of its line, stripped of blanks (in UTF-8 text white space of
// every kind, CR and U+3000 included, and the byte-order mark); a line whose
// first character after such blanks is ";" or "#" is a comment, "[" a
// section. A name that could not come back so (blank, blanks at an end, a
// line break, "=", or a key beginning with ";", "#" or "[") is never written.
//
// A file that is not UTF-8 text (GBK, say) loads as damaged, but a save
// loses none of its keys: nothing in it is decoded, its line kinds and
// blanks are decided on ASCII alone, and every byte above ASCII of a name
// stands as U+DC80..U+DCFF, one character a byte, so that names differing
// in any byte stay apart and are written back as they were read. Its save
// stays a file that is not UTF-8 (a comment saying so goes first when
// nothing else would keep it so), so that its names read back the same.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path) { load(path); }

    // False when the file does not exist or cannot be read; the content is
    // then empty. A read file whose lines are not all sections, key=value
    // pairs, comments or blanks, or not UTF-8 text, counts as damaged.
    bool load(const QString& path);
    bool exists() const { return m_exists; }
    bool damaged() const { return m_damaged; }
    // Writes the whole file; false when it cannot be written.
    bool save(const QString& path) const;
    // The same on the bytes of a file, without the file.
    void setContent(const QByteArray& content);
    QByteArray content() const;

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QByteArray rawValue(const QString& section, const QString& key,
                        const QByteArray& def = QByteArray()) const;
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    // An existing key keeps its place; a new key goes to the end of its section,
    // a new section to the end of the file. False, nothing stored, for a name
    // that would not read back the same (see above).
    bool setRawValue(const QString& section, const QString& key, const QByteArray& value);
    bool setValue(const QString& section, const QString& key, const QString& value);
    static bool storableKey(const QString& key);
    static bool storableSection(const QString& section);
    void eraseSection(const QString& section);
    // Empties a section but keeps its place (adds it when missing), so that it
    // can be written again in a fixed key order.
    void clearSection(const QString& section);

private:
    struct Entry {
        QString key;
        QByteArray value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QByteArray, int> index;   // matched form of the key -> entry
        const Entry* find(const QString& key) const;
        Entry* find(const QString& key);
        void add(const QString& key, const QByteArray& value);
    };
    const Section* find(const QString& name) const;
    Section* find(const QString& name);
    Section& add(const QString& name);
    void reindex();

    std::vector<Section> m_sections;
    QHash<QByteArray, int> m_index;   // matched form of the section name -> section
    bool m_exists = false;
    bool m_damaged = false;
};

} // namespace qw
