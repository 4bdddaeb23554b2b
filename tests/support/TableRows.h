#pragma once
// A work table's rows as texts, to compare a report with the figures worked
// out by hand.
#include "frame/data/Table.h"

#include <QList>
#include <QStringList>

namespace qwtest {

// Each row as its fields joined by '|': an empty field stays empty, a float
// shows two decimals.
inline QStringList rows(qw::Table& t, const QStringList& fields)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const qw::Field x = t.field(f);
            if (x.displayText().isEmpty())
                cells << QString();
            else if (x.def().type == qw::FieldType::Float)
                cells << QString::number(x.asFloat(), 'f', 2);
            else
                cells << x.asString();
        }
        out << cells.join('|');
    }
    return out;
}

// Each row as the texts of its fields.
inline QList<QStringList> rowsOf(qw::Table& t, const QStringList& fields)
{
    QList<QStringList> out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList r;
        for (const QString& f : fields)
            r << t.field(f).asString();
        out << r;
    }
    return out;
}

} // namespace qwtest
