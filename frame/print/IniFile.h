#pragma once
// A small ini file of the program's own: sections and keys stay in the order
// they were read or first written, names are matched without regard to
// letter case, values are kept as raw bytes (UTF-8 text, except where a
// format asks for other bytes) and written exactly as given: no escaping,
// no sorting. Files are replaced atomically, so a failed write loses nothing.
#include <QByteArray>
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

    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    QByteArray rawValue(const QString& section, const QString& key,
                        const QByteArray& def = QByteArray()) const;
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    // An existing key keeps its place; a new key goes to the end of its section,
    // a new section to the end of the file.
    void setRawValue(const QString& section, const QString& key, const QByteArray& value);
    void setValue(const QString& section, const QString& key, const QString& value);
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
    };
    const Section* find(const QString& name) const;
    Section* find(const QString& name);

    std::vector<Section> m_sections;
    bool m_exists = false;
    bool m_damaged = false;
};

} // namespace qw
