/*
 * Makes the name constants and keeps a record of each, then compares the records with the
 * catalogue. declareTable, declareField and FieldFamily wrap the literal and pass it to record,
 * which files it in one registry shared by the program. declaredNames hands out a copy of that
 * registry, and checkDeclaredNames turns the copy into a list of messages.
 */
#include "frame/catalogue/FieldNames.h"

#include "frame/catalogue/TableCatalogue.h"

#include <QHash>
#include <QSet>
#include <mutex>
#include <string>

namespace qw {

namespace {

// The lock guards both containers: names keeps the order of declaration, seen holds the keys that
// filter repeats.
struct Registry {
    std::mutex lock;
    std::vector<DeclaredName> names;
    QSet<QString> seen;
};

Registry& declarations()
{
    // Built on the first call, so a constant initialised early in any file finds the registry
    // ready whatever the order of initialisation between files.
    static Registry r;
    return r;
}

QString placeOf(const std::source_location& at)
{
    // The file's own name: the path a compiler saw differs between build folders.
    QString file = QString::fromUtf8(at.file_name());
    // Without a slash lastIndexOf gives -1, and mid(0) keeps the whole name.
    file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("%1:%2").arg(file).arg(at.line());
}

void record(const QString& table, const QString& field, const std::source_location& at)
{
    DeclaredName d{table, field, placeOf(at)};
    Registry& r = declarations();
    std::lock_guard<std::mutex> g(r.lock);
    // Each library that includes a header may initialise its own copy of a
    // constant: one declaration is recorded once.
    const QString key = d.place + QLatin1Char('|') + table + QLatin1Char('|') + field;
    // The key contains the place, so the same name declared on another line is still recorded and
    // can be reported as a duplicate.
    if (r.seen.contains(key))
        return;
    r.seen.insert(key);
    r.names.push_back(std::move(d));
}

// The literal itself, without a copy: it lives as long as the program.
QString literal(const char16_t* s)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(s),
                                qsizetype(std::char_traits<char16_t>::length(s)));
}

} // namespace

QString declareTable(const char16_t* name, std::source_location at)
{
    QString n = literal(name);
    record(n, QString(), at);
    return n;
}

QString declareField(const QString& table, const char16_t* name, std::source_location at)
{
    QString n = literal(name);
    record(table, n, at);
    return n;
}

FieldFamily::FieldFamily(const QString& table, const char16_t* prefix, int from, int to, int digits,
                         std::source_location at)
    : m_from(from)
{
    const QString p = literal(prefix);
    for (int i = from; i <= to; ++i) {
        // With prefix UN_D and digits 2, i = 3 gives UN_D03; with digits 0 it would give UN_D3.
        m_names << p + QStringLiteral("%1").arg(i, digits, 10, QLatin1Char('0'));
        record(table, m_names.last(), at);
    }
}

std::vector<DeclaredName> declaredNames()
{
    Registry& r = declarations();
    std::lock_guard<std::mutex> g(r.lock);
    // Copied while the lock is held, so the caller can walk the result without it.
    return r.names;
}

QStringList checkDeclaredNames(const TableCatalogue& catalogue, const std::vector<DeclaredName>& names)
{
    QStringList problems;
    QHash<QString, QString> tablePlace;    // upper-case table: where declared
    QHash<QString, QString> fieldPlace;    // upper-case "TABLE.FIELD": where declared
    for (const DeclaredName& d : names) {
        // The lookup ignores letter case, so a wrong spelling still finds its table and is
        // reported separately below.
        const TableDef* def = catalogue.find(d.table);
        if (!def) {
            problems << QStringLiteral("%1: no table %2").arg(d.place, d.table);
            continue;
        }
        if (d.field.isEmpty()) {
            if (def->name != d.table)
                problems << QStringLiteral("%1: table %2 is spelt %3").arg(d.place, d.table, def->name);
            const QString key = d.table.toUpper();
            if (tablePlace.contains(key))
                problems << QStringLiteral("%1: table %2 declared before at %3")
                                .arg(d.place, d.table, tablePlace.value(key));
            else
                tablePlace.insert(key, d.place);
            continue;
        }
        const FieldDef* f = def->field(d.field);
        if (!f) {
            problems << QStringLiteral("%1: %2 has no field %3").arg(d.place, def->name, d.field);
            continue;
        }
        if (f->name != d.field)
            problems << QStringLiteral("%1: %2.%3 is spelt %4").arg(d.place, def->name, d.field, f->name);
        // Built from the catalogue's spelling, so two declarations that differ only in letter case
        // meet under one key.
        const QString key = def->name + QLatin1Char('.') + f->name;
        if (fieldPlace.contains(key))
            problems << QStringLiteral("%1: %2 declared before at %3").arg(d.place, key, fieldPlace.value(key));
        else
            fieldPlace.insert(key, d.place);
    }
    return problems;
}

} // namespace qw
