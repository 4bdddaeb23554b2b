#pragma once
// The database server plans each query from statistics of the tables it
// reads, which its autovacuum refreshes only up to a minute after a large
// write: reports run right after a day's posting were planned for the tables
// as they had been. So each connection counts, per table, the rows its
// committed transactions inserted and deleted, and once they pass the
// threshold autovacuum itself uses (50 rows and a tenth of the table) has
// the server analyse the table right after the commit, outside the
// transaction, on a connection of its own that the saves never wait for.
// A table another session is analysing is skipped, not waited for; a
// failed analysis is only logged (the save is committed already). SQLite
// plans without such statistics: nothing is counted there.
// For the data layer only.
#include <QHash>
#include <QString>


namespace qw {

class Database;

class PlannerStatistics {
public:
    explicit PlannerStatistics(Database& db) : m_db(db) {}

    // What a statement's rows are counted for: the table an INSERT (not an
    // upsert, whose rows are mostly rewritten ones) or a DELETE names, empty
    // for any other statement; `rows` the rows each run inserts when its
    // text tells (a list of values), else 0.
    struct Target {
        QString table;
        int rows = 0;
    };
    static Target targetOf(const QString& sql);

    // Rows a statement inserted or deleted; inside a transaction they count
    // once it commits.
    void note(const QString& table, int rows);
    // A statement that ran by itself and changed `rows` rows.
    void noteStatement(const QString& sql, int rows);
    // An outermost transaction began: none of its rows count yet.
    void begun() { m_pending.clear(); }
    // The outermost transaction committed: its rows count, and the tables
    // past the threshold are analysed now.
    void committed();

    // Rows counted and not yet analysed (for tests).
    qint64 counted(const QString& table) const { return m_tables.value(table).rows; }
    // Waits until the analyses asked for so far are done (for tests).
    static void waitForAnalyses();

private:
    struct Table {
        qint64 rows = 0;       // inserted and deleted since this connection last analysed it
        double size = -1;      // the server's estimate of its rows; below 0 not yet asked
    };
    void analyse(const QStringList& tables);
    void readSizes(const QStringList& tables);

    Database& m_db;
    QHash<QString, Table> m_tables;
    QHash<QString, qint64> m_pending;   // the open transaction's rows
    QString m_schema;                   // the folder's schema, once asked
};

} // namespace qw
