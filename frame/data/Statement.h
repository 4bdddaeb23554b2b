#pragma once
// A statement compiled once and run many times with its values bound by
// position, for the write paths that run for every row of a long load (a
// voucher's header and lines, the ledger postings): no statement text is
// built and no name is looked up per row. Values are bound in their stored
// form (toStorage), as the rest of the data layer binds them.
//
//   Statement ins(db, "INSERT INTO \"T\" (\"A\",\"B\") VALUES (?,?)", "T");
//   ins.bind(0, QStringLiteral("x")); ins.bind(1, 2.5); ins.exec();
//
// The owner keeps it as long as it likes (the engine compiles it again by
// itself when a table it names is made anew). One statement runs at a time:
// it is reset before it runs again, and a query's rows are read to the end
// or reset().
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace qw {

class Database;

// Which of the tables a transaction holds sums for a statement's text names,
// found once per table for a statement kept compiled (searching the text on
// every run cost more than many a statement itself).
struct HeldTableNames {
    std::vector<std::pair<QString, bool>> found;
    bool names(const QString& sql, const QString& table);
};

class Statement {
public:
    Statement();
    Statement(std::shared_ptr<Database> db, const QString& sql, const QString& tableForErrors = QString());
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool isValid() const { return m_db != nullptr; }
    const QString& sql() const { return m_sql; }
    // A query that reads only the keys of rows that must be there already
    // (no amounts): sums the transaction holds back need not be written
    // before it runs.
    void readsKeysOnly() { m_keysOnly = true; }

    // Parameters count from 0.
    void bind(int i, double v);
    void bind(int i, qint64 v);
    void bind(int i, int v) { bind(i, qint64(v)); }
    void bind(int i, bool v) { bind(i, qint64(v ? 1 : 0)); }
    // A null text binds NULL (as the data layer's stored texts are never null, give "" for empty).
    void bind(int i, const QString& v);
    // A stored value (toStorage): texts, numbers, flags, bytes; an invalid or null value binds NULL.
    void bind(int i, const QVariant& v);
    void bindNull(int i);
    // A text given as its UTF-8 bytes, bound without a copy: they must stay
    // as they are until the statement has run.
    void bindUtf8(int i, QByteArrayView v);

    // Runs a statement that gives no rows; gives the rows it changed. The
    // bound values stay for the next run unless bound anew.
    int exec();
    qint64 lastInsertId() const { return m_lastInsertId; }
    // Runs a statement whose outcome the caller need not see at once. On
    // the database server, inside a transaction, it waits to go with the next
    // statement that needs an answer, or the end of the transaction level:
    // a failure then (or, when `ifNoRow` is given, no row changed: EAppErr
    // with that text) fails the level as it would have here. Elsewhere it
    // runs at once and throws here.
    void execLater(const QString& ifNoRow = QString());
    // The same for a statement giving back the rows that must not be there
    // (a write that reports what it could not do): a row fails the level
    // with EAppErr(ifRow with %1 the row's first column).
    void execLaterIfRow(const QString& ifRow);
    // Sends a query ahead (the server starts on it while the caller sends
    // others); next() reads its rows, asking again on the connection in
    // place of one lost meanwhile. Runs nothing on the data file.
    void send();

    // Runs a query: each call gives the next row, false after the last one
    // (the statement is then reset).
    bool next();
    void reset();
    int columnCount() const;
    bool isNullAt(int column) const;
    double doubleAt(int column) const;
    qint64 int64At(int column) const;
    QString textAt(int column) const;
    // The column's text as UTF-8 bytes, without making a QString (a row
    // passed on as it is read): valid until the next row. Empty for NULL.
    QByteArrayView utf8At(int column) const;
    // The column as the engine holds it: qlonglong, double, QString, QByteArray or invalid.
    QVariant valueAt(int column) const;

private:
    struct Engine;
    void noteCounted(int rows);

    std::shared_ptr<Database> m_db;
    QString m_sql;
    QString m_table;
    std::unique_ptr<Engine> m_engine;
    bool m_keysOnly = false;
    HeldTableNames m_heldNames;
    void beforeRun();
    bool m_running = false;    // a query between its first row and its end
    bool m_sent = false;       // a query sent ahead, its rows not yet read
    qint64 m_lastInsertId = 0;
};

} // namespace qw
