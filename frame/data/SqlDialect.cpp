/*
 * Returns fragments of SQL in one of two spellings, chosen by a single flag, with one constant
 * object for each engine. Nothing is run or bound here: the text carries ? marks and the caller
 * binds its values in their order. Some pieces work only in pairs, such as a column side with its
 * bound side, or matchSql() with matchPattern(), so both must come from the same object. An index
 * helps only when its column is spelled as the comparison spells it. Apart from the column
 * definitions, names go into the text as passed, so they must arrive ready for SQL.
 */
#include "frame/data/SqlDialect.h"

#include "frame/data/Database.h"

#include <QStringList>

namespace qw {

const SqlDialect& SqlDialect::sqlite()
{
    static const SqlDialect d(false);
    return d;
}

const SqlDialect& SqlDialect::server()
{
    static const SqlDialect d(true);
    return d;
}

QString SqlDialect::columnSql(const FieldDef& f) const
{
    const QString n = Database::quoteName(f.name);
    // Apart from counters and blobs, columns are NOT NULL with a default, which also lets ALTER
    // TABLE ADD COLUMN fill the rows a table already has.
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Byte order of UTF-8 (code point order) as in SQLite, and lower()
        // folding ASCII letters only, as NOCASE does.
        return n + (m_server ? QStringLiteral(" TEXT COLLATE \"C\" NOT NULL DEFAULT ''")
                             : QStringLiteral(" TEXT NOT NULL DEFAULT ''"));
    // Booleans are whole numbers on both engines, matching the 1 or 0 that toStorage() gives.
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Boolean:
        return n + (m_server ? QStringLiteral(" BIGINT NOT NULL DEFAULT 0") : QStringLiteral(" INTEGER NOT NULL DEFAULT 0"));
    case FieldType::AutoInc:
        // SQLite makes a column its rowid only when the type is exactly INTEGER; another integer
        // type would be a separate column.
        return n + (m_server ? QStringLiteral(" BIGSERIAL PRIMARY KEY") : QStringLiteral(" INTEGER PRIMARY KEY"));
    case FieldType::Float:
    case FieldType::Currency:
        return n + (m_server ? QStringLiteral(" DOUBLE PRECISION NOT NULL DEFAULT 0")
                             : QStringLiteral(" REAL NOT NULL DEFAULT 0"));
    case FieldType::Blob:
        return n + (m_server ? QStringLiteral(" BYTEA") : QStringLiteral(" BLOB"));
    }
    return n;
}

QString SqlDialect::tableStorageSql(const TableDef& def) const
{
    // updateRoom is the percentage of each page to keep free: 30 gives a fillfactor of 70, while
    // 95 would give 5 and is raised to 10, the lowest PostgreSQL takes.
    if (!m_server || def.updateRoom <= 0)
        return QString();
    // An update stays on its row's page (no new index entries) only while the
    // page has room; versions made inside one open transaction cannot be
    // cleared before it ends, so a batch of postings needs that room ready.
    return QStringLiteral(" WITH (fillfactor = %1)").arg(std::max(10, 100 - def.updateRoom));
}

QString SqlDialect::rowIdColumnSql(const TableDef& def) const
{
    if (!m_server)
        return QString();
    // Rows are found again by a row id, as SQLite's rowid; a counter field
    // is that id, as in SQLite.
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            return QStringLiteral("rowid BIGINT GENERATED ALWAYS AS (%1) STORED UNIQUE").arg(Database::quoteName(f.name));
    // Without a counter field no other column is the primary key, so rowid can be. Beside a
    // counter it is only UNIQUE, since a table takes one primary key.
    return QStringLiteral("rowid BIGSERIAL PRIMARY KEY");
}

QString SqlDialect::noCaseColumn(const QString& col) const
{
    return m_server ? QStringLiteral("lower(") + col + QLatin1Char(')') : col + QStringLiteral(" COLLATE NOCASE");
}

// Goes with noCaseColumn(). In SQLite the collation on the column already rules the comparison; on
// the server the bound text must be folded too, or "Ab" would never equal lower(col).
QString SqlDialect::noCaseParam() const
{
    return m_server ? QStringLiteral("lower(?)") : QStringLiteral("?");
}

QString SqlDialect::keyColumn(const QString& col, bool noCase) const
{
    return m_server && noCase ? QStringLiteral("lower(") + col + QLatin1Char(')') : col;
}

QString SqlDialect::keyParam(bool noCase) const
{
    if (!noCase)
        return QStringLiteral("?");
    return m_server ? QStringLiteral("lower(?)") : QStringLiteral("? COLLATE NOCASE");
}

QString SqlDialect::eqNoCase(const QString& col) const
{
    return m_server ? QStringLiteral("lower(%1) = lower(?)").arg(col) : col + QStringLiteral(" = ? COLLATE NOCASE");
}

// With prefix "Ab" raised to "Ac" the binds are Ab, Ac, ab, ac, and each upper end is excluded.
// The first pair decides the match; the second only gives an index that ignores case a range to
// seek. SQLite takes four binds whatever noCaseToo says, the server two when it is false.
QString SqlDialect::prefixRange(const QString& col, bool noCaseToo) const
{
    if (m_server && !noCaseToo)
        return QStringLiteral("%1 >= ? AND %1 < ?").arg(col);
    return (m_server ? QStringLiteral("%1 >= ? AND %1 < ? AND lower(%1) >= ? AND lower(%1) < ?")
                     : QStringLiteral("%1 >= ? AND %1 < ? AND %1 >= ? COLLATE NOCASE AND %1 < ? COLLATE NOCASE"))
        .arg(col);
}

// Must stay spelled as in noCaseColumn(): PostgreSQL uses an expression index only for the same
// expression.
QString SqlDialect::indexColumn(const QString& col, bool noCase) const
{
    if (!noCase)
        return col;
    return m_server ? QStringLiteral("lower(") + col + QLatin1Char(')') : col + QStringLiteral(" COLLATE NOCASE");
}

QString SqlDialect::trueSql() const { return m_server ? QStringLiteral("TRUE") : QStringLiteral("1"); }
QString SqlDialect::falseSql() const { return m_server ? QStringLiteral("FALSE") : QStringLiteral("0"); }
QString SqlDialect::numberParam() const
{
    return m_server ? QStringLiteral("CAST(? AS DOUBLE PRECISION)") : QStringLiteral("?");
}

// SUM over no rows is null, hence COALESCE. The cast is there because PostgreSQL sums BIGINT as
// NUMERIC, while TOTAL always gives a float.
QString SqlDialect::total(const QString& expr) const
{
    return m_server ? QStringLiteral("COALESCE(SUM(") + expr + QStringLiteral("),0)::float8")
                    : QStringLiteral("TOTAL(") + expr + QLatin1Char(')');
}

// `text` must tell the column's kind, as the server joins text with || and adds numbers with +.
QString SqlDialect::noSeek(const QString& col, bool text) const
{
    if (!m_server)
        return QStringLiteral("+") + col;
    return QLatin1Char('(') + col + (text ? QStringLiteral(" || '')") : QStringLiteral(" + 0)"));
}

// GLOB is used because SQLite's LIKE ignores the case of ASCII letters, where PostgreSQL's LIKE
// counts it.
QString SqlDialect::matchSql(const QString& col) const
{
    return m_server ? col + QStringLiteral(" LIKE ? ESCAPE '\\'") : col + QStringLiteral(" GLOB ?");
}

// The backslash is escaped as well, since it is the escape character: 50%_a becomes 50\%\_a.
QString SqlDialect::escapeLike(const QString& s)
{
    QString out;
    for (const QChar c : s) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString SqlDialect::matchPattern(const QString& text, bool anyBefore, bool anyAfter) const
{
    if (m_server)
        return (anyBefore ? QStringLiteral("%") : QString()) + escapeLike(text) + (anyAfter ? QStringLiteral("%") : QString());
    // GLOB has no escape character, so a wildcard is put in brackets to stand for itself: a*b
    // sought anywhere becomes *a[*]b*.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return (anyBefore ? QStringLiteral("*") : QString()) + out + (anyAfter ? QStringLiteral("*") : QString());
}

QString SqlDialect::likeNoCase(const QString& col) const
{
    // SQLite's LIKE ignores the case of ASCII letters, as lower() under "C".
    return m_server ? QStringLiteral("lower(") + col + QStringLiteral(") LIKE lower(?) ESCAPE '\\'")
                    : col + QStringLiteral(" LIKE ? ESCAPE '\\'");
}

// keyCol must be unique in the table, and cols needs a column besides it for SET. For key K and
// cols K, V the server text ends in ON CONFLICT (K) DO UPDATE SET V = EXCLUDED.V. SQLite replaces
// the whole row, the server only the columns in cols, so name every column whose value matters.
QString SqlDialect::upsert(const QString& table, const QString& keyCol, const QStringList& cols) const
{
    QStringList qs;
    for (int i = 0; i < cols.size(); ++i)
        qs << QStringLiteral("?");
    if (!m_server)
        return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
            .arg(table, cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')));
    QStringList sets;
    for (const QString& c : cols)
        if (c != keyCol)
            sets << c + QStringLiteral(" = EXCLUDED.") + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
        .arg(table, cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')), keyCol, sets.join(QLatin1Char(',')));
}

// SQLite needs nothing appended, as its API tells the last row id.
QString SqlDialect::returningRowId() const { return m_server ? QStringLiteral(" RETURNING rowid") : QString(); }

} // namespace qw
