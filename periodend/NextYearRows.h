#pragma once
// The rows of one next-year table by key, for the carry steps: a row is
// appended when missing and otherwise only its fields that differ are
// written, so a carry that finds nothing changed writes nothing.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace qw {

class Cond;
class Database;

// Equal as stored values: numbers to a hair, texts without trailing blanks,
// a missing value as its type's empty value.
bool SameStoredValue(const QVariant& a, const QVariant& b);

class NextYearRows {
public:
    NextYearRows(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields);

    bool contains(const QVariantList& key) const;
    // The row's fields by name (empty when missing).
    QVariantMap row(const QVariantList& key) const;
    // Appends the row with `values` and `onAppend`, or writes the fields of
    // `values` that differ. True when anything was written.
    bool put(const QVariantList& key, const QVariantMap& values, const QVariantMap& onAppend = {});
    bool remove(const QVariantList& key);
    // The keys held, in key order as loaded, appended ones after.
    QList<QVariantList> keys() const;
    int writes() const { return m_writes; }

private:
    static QString keyText(const QVariantList& key);
    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_keyFields;
    QStringList m_fields;
    QHash<QString, QVariantMap> m_rows;
    QList<QVariantList> m_order;
    int m_writes = 0;
};

// Helpers of the carry steps over whole tables.
QStringList TableFieldNames(const std::shared_ptr<Database>& db, const QString& table);   // no counters
// Every row of a table, fields by name, in the given order.
std::vector<QVariantMap> RowsOf(const std::shared_ptr<Database>& db, const QString& table, const QStringList& order,
                                const Cond& where);
std::vector<QVariantMap> RowsOf(const std::shared_ptr<Database>& db, const QString& table, const QStringList& order);
QVariantMap PickFields(const QVariantMap& row, const QStringList& fields);
bool SameRows(const std::vector<QVariantMap>& a, const std::vector<QVariantMap>& b, const QStringList& fields);
// Replaces a next-year table's rows by `rows` (the fields `compared`) in one
// go; nothing when it holds them already in that order.
void ReplaceRows(const std::shared_ptr<Database>& next, const QString& table, const std::vector<QVariantMap>& rows,
                 const QStringList& order, const QStringList& compared);

} // namespace qw
