#pragma once
// Adds an amount to one number column of the row with a given key, making
// the row when it is missing (its other fields then from `fresh`, the rest
// empty): the month totals of posting, where most lines find their row.
// Inside a transaction on the database server this is one statement that
// goes with the next one waiting for an answer; elsewhere it is the update,
// and the insert when no row changed.
#include "frame/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace qw {

class Database;
struct FieldDef;

class KeyedTotal {
public:
    // `keyFields` must be the table's key; `freshFields` fields a new row gets besides key and column.
    KeyedTotal(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields, const QString& column,
               const QStringList& freshFields = {});
    // Keys and fresh values as the program holds them, in the order named.
    void add(double delta, const QVariantList& keys, const QVariantList& fresh = {});

private:
    std::shared_ptr<Database> m_db;
    QString m_table;
    QString m_column;
    QStringList m_keyNames;
    QStringList m_freshNames;
    std::vector<const FieldDef*> m_keys;
    std::vector<const FieldDef*> m_fresh;
    Statement m_update;   // SQLite: the update, the insert made when needed
    Statement m_upsert;   // the server: one statement
};

} // namespace qw
