#pragma once
// The pieces of SQL text that differ between the two engines of the data
// layer: a SQLite file per data folder, or a schema per data folder on a
// PostgreSQL server. Only the data layer builds SQL; it asks here for every
// piece that is not the same on both.
#include "frame/data/FieldDefs.h"

#include <QString>

namespace qw {

class SqlDialect {
public:
    static const SqlDialect& sqlite();
    static const SqlDialect& server();

    bool isServer() const { return m_server; }

    // Column definition of a field in CREATE TABLE / ALTER TABLE ADD COLUMN.
    QString columnSql(const FieldDef& f) const;
    // Extra columns of every table (the server has no implicit row id).
    QString rowIdColumnSql(const TableDef& def) const;
    // What follows CREATE TABLE's column list (the server's page fill of rewritten rows).
    QString tableStorageSql(const TableDef& def) const;

    // Letter case ignored (ASCII letters only, as SQLite's NOCASE): the
    // column side of a comparison or ordering, and the bound side.
    QString noCaseColumn(const QString& col) const;
    QString noCaseParam() const;
    // Both sides of a key comparison (row values, seeks) that may ignore
    // case: SQLite puts the collation on the bound side, so that an index
    // can seek; the server compares lower() on both sides.
    QString keyColumn(const QString& col, bool noCase) const;
    QString keyParam(bool noCase) const;
    // "col = ?" with letter case ignored.
    QString eqNoCase(const QString& col) const;
    // Texts starting with a prefix, as a range an index of either kind can
    // seek: binds are prefix, prefix raised, lower prefix, lower raised. On
    // the server without `noCaseToo`: the plain range alone (prefix, raised).
    QString prefixRange(const QString& col, bool noCaseToo) const;
    // One key column of an index.
    QString indexColumn(const QString& col, bool noCase) const;

    QString trueSql() const;
    QString falseSql() const;
    // A bound number (the server types bare parameters as text).
    QString numberParam() const;
    // Sum that is 0.0 over no rows.
    QString total(const QString& expr) const;
    // The term kept from seeking an index, so that the planner seeks by
    // another: "+col" in SQLite, an expression no index holds on the server.
    QString noSeek(const QString& col, bool text) const;

    // The field holds `pattern` (letter case counts): the operator and the
    // pattern to bind for text at its start, end or anywhere.
    QString matchSql(const QString& col) const;
    QString matchPattern(const QString& text, bool anyBefore, bool anyAfter) const;
    // LIKE with letter case ignored; the bound pattern escapes with '\'.
    QString likeNoCase(const QString& col) const;
    static QString escapeLike(const QString& s);

    // INSERT that replaces the row of the same key.
    QString upsert(const QString& table, const QString& keyCol, const QStringList& cols) const;
    // Appended to an INSERT so that it gives the new row id.
    QString returningRowId() const;

private:
    explicit SqlDialect(bool server) : m_server(server) {}
    bool m_server;
};

} // namespace qw
