/*
 * Reads catalogue declarations and field texts back for tests; column() opens a table of its own
 * and hands it to walk(), which opens nothing itself.
 */
#include "support/TableProbe.h"

namespace qwtest {

const qw::TableDef& declaredTable(const QString& name)
{
    const qw::TableDef* d = qw::TableCatalogue::instance().find(name);
    if (!d)
        qFatal("table %s not declared", qPrintable(name));
    // qFatal ends the program, so d is not null here.
    return *d;
}

QString indexText(const qw::TableDef& def)
{
    QStringList parts;
    for (const qw::IndexDef& ix : def.indexes)
        parts << ix.name + QLatin1Char('=') + ix.fields.join(QLatin1Char(';'));
    return parts.join(QLatin1Char('|'));
}

// Moves the caller's table, which is left at its end.
QStringList walk(qw::Table& table, const QString& field)
{
    QStringList out;
    for (table.first(); !table.eof(); table.next())
        out << table.field(field).asString();
    return out;
}

QStringList column(const std::shared_ptr<qw::Database>& db, const QString& table, const QString& field)
{
    qw::Table t(db, table);
    t.open();
    return walk(t, field);
}

} // namespace qwtest
