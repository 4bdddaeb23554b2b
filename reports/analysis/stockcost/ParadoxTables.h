#pragma once
// Paradox tables of the outside inventory and trade system, read whole and
// read-only. Texts come in the table's DOS code page (the Chinese double-byte
// one as a rule) and are turned into UTF-8; file and field names are matched
// without regard to letter case, as that system's DOS and Windows file names
// come in any case.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace qw {

// The file of that name in folder whatever its letter case; empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& fileName);

// A text of a Paradox table in its DOS code page, as Unicode. Pages that are
// not Chinese, Japanese or Korean double-byte ones are often only the page a
// Chinese program left in the header: such text is read as GBK when it is
// valid GBK.
QString DecodeParadoxText(const QByteArray& bytes, int codePage);

class ParadoxTable {
public:
    // "<name>.DB" in folder. EDbError naming the table and the folder when it
    // is missing or cannot be read.
    ParadoxTable(const QString& folder, const QString& name);

    const QString& name() const { return m_name; }
    int rowCount() const { return int(m_rows.size()); }
    int codePage() const { return m_codePage; }
    // The field's place; EDbError naming the table and the field when the
    // table has no such field.
    int field(const QString& fieldName) const;
    // Checks that every field is there (the first missing one is named).
    void requireFields(const QStringList& fieldNames) const;

    // Texts with trailing blanks cut, null as empty; numbers null as 0.
    QString text(int row, int field) const;
    double number(int row, int field) const;
    QDate date(int row, int field) const;
    bool flag(int row, int field) const;

private:
    QString m_name;
    int m_codePage = 0;
    QStringList m_fields;
    std::vector<std::vector<QVariant>> m_rows;
};

} // namespace qw
