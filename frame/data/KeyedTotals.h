#pragma once
// Adding amounts to number columns of rows found by their key, making a
// missing row or refusing it: the month totals of posting, where most lines
// find their row.
#include "frame/data/Statement.h"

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
//
// Inside a transaction write() hands the sums to the database, which holds
// them until a statement naming the table runs or the transaction commits:
// a batch of vouchers then adds to each row once, instead of once per
// voucher (on the server each of those writes leaves one more version of the
// row for the next to step over). A level rolled back takes its sums with it.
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

    // The held sums of one transaction, kept by the database (frame only).
    const QString& table() const { return m_table; }
    Missing missing() const { return m_missing; }
    bool holdsUnwritten() const { return m_written < m_journalRow.size(); }
    void heldLevelBegun() { m_levelStarts.push_back(m_journalRow.size()); }
    // The level above `depth` ended: released into it, or rolled back.
    void heldLevelEnded(int depth, bool released);
    // Writes the sums held since the last write; `depth` is the level open now.
    void writeHeld(int depth);

private:
    struct Row {
        std::vector<QVariant> keys;    // stored form
        std::vector<double> amounts;
        QVariantList fresh;
        QString joined;                // the keys joined: the row's name in m_rowOf
    };
    // A row to write and the amounts to add to it.
    struct RowSum {
        const Row* row;
        const double* amounts;
    };
    Statement& serverStatement(size_t rows);
    void resolve();
    void writeRows(const std::vector<RowSum>& rows, const QString& refusal);
    // The row named `joined`, or -1.
    long findRow(const QString& joined);
    size_t appendRow(Row&& row);
    void hold(std::vector<Row>& rows, const QString& refusal);

    std::shared_ptr<Database> m_db;
    QString m_table;
    Missing m_missing;
    QStringList m_keyNames, m_columnNames, m_freshNames;
    QString m_identity;   // what the database holds this table's sums under
    bool m_held = false;  // the database's copy
    quint64 m_structure = 0;
    std::vector<const FieldDef*> m_keys;
    std::vector<const FieldDef*> m_columns;
    std::vector<const FieldDef*> m_fresh;
    std::vector<Row> m_rows;
    // The keys joined -> row; made once there are more rows than a look
    // through them costs (a voucher's few lines never need it).
    QHash<QString, size_t> m_rowOf;
    std::vector<QVariant> m_storedKeys;   // add()'s keys in stored form, kept for their room
    QString m_joined;
    Statement m_update;                // SQLite: one row's update
    std::map<size_t, Statement> m_byRows;   // the server: by the number of rows

    // Held (the database's copy): every sum handed over, in order, as a row
    // index and its amounts; where each open savepoint level began in it;
    // how far it is written, and by which writes (a rolled-back level undoes
    // the writes made inside it, sums of outer levels included).
    QString m_refusal;
    std::vector<size_t> m_journalRow;
    std::vector<double> m_journalAmounts;
    std::vector<size_t> m_levelStarts;
    struct Written {
        int depth;
        size_t from;
    };
    std::vector<Written> m_writes;
    size_t m_written = 0;

    friend class Database;
};

} // namespace qw
