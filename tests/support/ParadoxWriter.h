#pragma once
// Small Paradox tables as the outside trade system keeps them, written with
// pxlib for the tests of the programs that read them.
#include <QList>
#include <QString>
#include <QVariant>

namespace qwtest {

struct ParadoxField {
    enum Kind { Alpha, Date, Number, Logical, Short, Long };
    QString name;
    Kind kind = Alpha;
    int size = 0;   // characters (bytes) of an alpha field
};

// Writes the table to `path` (the file name as given, letter case kept):
// texts in the code page (GBK for 936, else Latin-1), dates as QDate, an
// invalid QVariant as an empty field.
void WriteParadoxTable(const QString& path, const QList<ParadoxField>& fields, const QList<QVariantList>& rows,
                       int codePage = 936);

} // namespace qwtest
