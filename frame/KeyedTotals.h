#pragma once
// Adding amounts to number columns of rows found by their key, making a
// missing row or refusing it: the month totals of posting, where most lines
// find their row.
#include "frame/Statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

namespace qw {

class Database;
struct FieldDef;

// Adds to several number columns of many rows of one table at once (a
// voucher's debit and credit totals of its accounts in a month): the amounts
// added under one key are summed first, then written by write(). On the
// database server this is one statement for all the rows, which inside a
// transaction goes with the next one waiting for an answer; on a data file
// each row is updated on its own. A missing row is made (MakeRow, its other fields then
// from `fresh`) or refused (Refuse: write() fails the level open with
// EAppErr, the refusal text with %1 the row's first key field).
class KeyedTotals {
public:
    enum Missing { MakeRow, Refuse };
    KeyedTotals(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields,
                const QStringList& columns, Missing missing, const QStringList& freshFields = {});
    // Keys and fresh values as the program holds them, in the order named;
    // one amount per column.
    void add(const QVariantList& keys, const std::vector<double>& amounts, const QVariantList& fresh = {});
    void write(const QString& refusal = QString());
    // Forgets what was added and not written (a save given up half-way).
    void clear();

private:
    struct Row {
        std::vector<QVariant> keys;    // stored form
        std::vector<double> amounts;
        QVariantList fresh;
    };
    Statement& serverStatement(size_t rows);

    std::shared_ptr<Database> m_db;
    QString m_table;
    Missing m_missing;
    std::vector<const FieldDef*> m_keys;
    std::vector<const FieldDef*> m_columns;
    std::vector<const FieldDef*> m_fresh;
    std::vector<Row> m_rows;
    QHash<QString, size_t> m_rowOf;   // the keys joined -> row
    Statement m_update;                // SQLite: one row's update
    std::map<size_t, Statement> m_byRows;   // the server: by the number of rows
};

} // namespace qw
