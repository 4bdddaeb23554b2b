#pragma once
// Queries by table and field name, with values always bound. Table and field
// names are checked against the stored table structure before they reach SQL.
//
//   auto rs = Query(db, "ACJRM")
//                 .select({"SBJ_NO"}).sum("JRAMT", "TOTAL")
//                 .where(Cond::startsWith("SBJ_NO", "1101") && Cond::between("JRN_DA", d1, d2))
//                 .groupBy({"SBJ_NO"}).orderBy("SBJ_NO")
//                 .exec();
//   for (int i = 0; i < rs.size(); ++i) rs.value(i, "TOTAL").toDouble();
#include "frame/data/FieldDefs.h"
#include "frame/data/Statement.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Database;
class SqlDialect;
struct TableDef;

// A condition on the fields of one table (or of joined tables, named "TABLE.FIELD").
// An empty Cond is always true.
class Cond {
public:
    enum class Op { True, Eq, Ne, Lt, Le, Gt, Ge, Between, StartsWith, In, IsEmpty, EqNoCase,
                    Contains, And, Or, Not, FieldEq, FieldLt, FieldGt, Glob, NotEmpty };

    Cond() = default;
    static Cond eq(const QString& field, const QVariant& v);
    static Cond ne(const QString& field, const QVariant& v);
    static Cond lt(const QString& field, const QVariant& v);
    static Cond le(const QString& field, const QVariant& v);
    static Cond gt(const QString& field, const QVariant& v);
    static Cond ge(const QString& field, const QVariant& v);
    static Cond between(const QString& field, const QVariant& lo, const QVariant& hi);   // inclusive
    static Cond startsWith(const QString& field, const QString& prefix);   // letter case counts
    static Cond contains(const QString& field, const QString& part);       // letter case ignored
    // The field's text as stored holds `text` literally (letter case counts,
    // wildcard characters are plain): at its start, at its end, or anywhere.
    static Cond matchesText(const QString& field, const QString& text, bool anyBefore, bool anyAfter);
    static Cond in(const QString& field, const QVariantList& values);
    static Cond isEmpty(const QString& field);   // empty text, missing date, 0, false
    // A text that is not empty, written as the condition of an index of the
    // filled rows only (IndexDef::skipsEmpty), so that the engine sees it serves.
    static Cond notEmpty(const QString& field);
    static Cond eqNoCase(const QString& field, const QString& v);
    // Comparisons of two fields.
    static Cond fieldEq(const QString& a, const QString& b);
    static Cond fieldLt(const QString& a, const QString& b);
    static Cond fieldGt(const QString& a, const QString& b);

    // The same comparison with letter case ignored (equal, ordered, between
    // and in), so that an index that ignores letter case can serve it. Every
    // secondary index of the catalogue ignores letter case.
    Cond noCase() const;

    Cond operator&&(const Cond& o) const;
    Cond operator||(const Cond& o) const;
    Cond operator!() const;
    Cond& operator&=(const Cond& o) { return *this = *this && o; }
    Cond& operator|=(const Cond& o) { return *this = *this || o; }

    bool isTrue() const { return m_node == nullptr; }

    // Resolves a field reference to its SQL column and definition.
    using Resolver = std::function<std::pair<QString, const FieldDef*>(const QString&)>;
    // The index that can seek comparisons of a field: one its table keeps
    // led by the field, plain or ignoring letter case. The server is given
    // each comparison in the one form that index seeks (the other form stays
    // only where the rows need it), so that it never combines two indexes or
    // filters twice; without it both forms are written.
    enum class Seek { Unknown, None, Plain, NoCase };
    using SeekOf = std::function<Seek(const QString&)>;
    static Seek seekIn(const TableDef& def, const QString& field);
    // True when an index of the filled rows only leads with the field.
    static bool filledIndexLeads(const TableDef& def, const QString& field);
    // This condition with notEmpty() beside each comparison of the run of
    // ANDs at its top that already excludes an empty text of a field for
    // which `filledOnly` is true: the same rows, and the engine may seek
    // them through that field's index of the filled rows.
    Cond withFilledTerms(const std::function<bool(const QString&)>& filledOnly) const;
    QString toSql(const Resolver& resolve, QVariantList& binds, const SqlDialect& d, const SeekOf& seek = {}) const;

private:
    struct Node {
        Op op = Op::True;
        QString field;
        QString field2;
        QVariantList values;
        std::vector<std::shared_ptr<const Node>> kids;
        bool noCase = false;
    };
    explicit Cond(std::shared_ptr<const Node> n) : m_node(std::move(n)) {}
    static Cond leaf(Op op, const QString& field, QVariantList values);
    struct Context {
        const SeekOf* seek = nullptr;
        // Columns that a sibling condition already seeks by an index ignoring letter case.
        QStringList seekedNoCase;
        bool inAnd = false;
    };
    static QString nodeSql(const Node& n, const Resolver& resolve, QVariantList& binds, const SqlDialect& d,
                           const Context& ctx);
    std::shared_ptr<const Node> m_node;
};

// A numeric expression over the fields of a row, for sums and computed
// columns: fields, constants, + - *, and a choice by condition.
//   Expr effect = Expr::when(Cond::eq("FORCE_DC", true), -Expr::field("JRAMT"), Expr::field("JRAMT"));
//   Query(db, "ACJRM").sum(Expr::when(Cond::gt("JRAMT", 0), effect), "DEBIT")
class Expr {
public:
    Expr() = default;   // the constant 0
    static Expr field(const QString& name);
    static Expr constant(double v);
    static Expr when(const Cond& c, const Expr& then, const Expr& otherwise = Expr());
    // The sum of several fields (0 for none).
    static Expr fieldSum(const QStringList& fields);

    Expr operator+(const Expr& o) const;
    Expr operator-(const Expr& o) const;
    Expr operator*(const Expr& o) const;
    Expr operator-() const;
    Expr& operator+=(const Expr& o) { return *this = *this + o; }
    Expr& operator-=(const Expr& o) { return *this = *this - o; }

    QString toSql(const Cond::Resolver& resolve, QVariantList& binds, const SqlDialect& d) const;

private:
    enum class Op { Const, Field, Add, Sub, Mul, Neg, When };
    struct Node {
        Op op = Op::Const;
        double value = 0;
        QString field;
        Cond cond;
        std::vector<std::shared_ptr<const Node>> kids;
    };
    explicit Expr(std::shared_ptr<const Node> n) : m_node(std::move(n)) {}
    static Expr binary(Op op, const Expr& a, const Expr& b);
    static QString nodeSql(const Node& n, const Cond::Resolver& resolve, QVariantList& binds, const SqlDialect& d);
    std::shared_ptr<const Node> m_node;
};

// Rows of a query, read completely; values typed after their fields.
class ResultSet {
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const QStringList& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;   // -1 when missing
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& column) const;
    QString text(int row, const QString& column) const { return value(row, column).toString(); }
    double number(int row, const QString& column) const { return value(row, column).toDouble(); }
    const QVariantList& row(int i) const { return m_rows[size_t(i)]; }
    // Row i as field name -> value.
    QVariantMap rowMap(int i) const;

private:
    friend class Query;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

class Query {
public:
    Query(std::shared_ptr<Database> db, const QString& table);

    Query& select(const QStringList& fields);
    Query& sum(const QString& field, const QString& as = QString());
    Query& sum(const Expr& e, const QString& as);
    Query& select(const Expr& e, const QString& as);   // a computed column (a float)
    Query& count(const QString& as = QStringLiteral("CNT"));
    Query& min(const QString& field, const QString& as = QString());
    Query& max(const QString& field, const QString& as = QString());
    Query& distinct(bool on = true);
    // Inner (or left) join on equal fields: localField of an earlier table, otherField of `table`.
    Query& join(const QString& table, const QString& localField, const QString& otherField,
                bool left = false);
    Query& where(const Cond& c);
    Query& groupBy(const QStringList& fields);
    Query& orderBy(const QString& field, bool descending = false);
    Query& limit(int n);

    ResultSet exec() const;
    // The same rows handed to `onRow` one at a time and never held together:
    // for reports that walk a great many rows once. The values come in the
    // order selected, typed as exec() types them.
    void forEach(const std::function<void(const QVariantList& row)>& onRow) const;
    // First column of the first row; an invalid QVariant when no row.
    QVariant scalar() const;
    bool exists() const;
    // How SQLite will run the query (which indexes it uses), for checks and benchmarks.
    QString plan() const;
    // The query compiled once for many runs: its parameters are the values it
    // was built with, in the order they appear (selected expressions, then
    // conditions), each run binding its own in their stored form. Columns
    // come in the order selected, as the engine holds them.
    Statement prepare() const;
    // The query compiled to run for `runs` sets of parameters in one
    // statement (a voucher's accounts looked up together): each row starts
    // with the number of its run (from 0), then the columns selected; the
    // parameters are those of prepare() once for each run, run after run, and
    // *paramsPerRun tells how many each run has. A run's rows come in no set order.
    Statement prepareRuns(int runs, int* paramsPerRun = nullptr) const;
    // The query compiled and bound with the values it was built with, to be
    // read with next(): for reports that walk many rows once, without a
    // QVariant per value. Columns come in the order selected, as the engine
    // holds them (fromStorage gives the program's values).
    Statement start() const;

private:
    struct Item { QString func; QString field; QString as; std::shared_ptr<Expr> expr; };
    QString sql(QVariantList& binds, std::vector<const FieldDef*>* defs, std::vector<QString>* funcs,
                QStringList* names) const;
    struct Join { QString table; QString local; QString other; bool left; };
    std::pair<QString, const FieldDef*> resolve(const QString& ref) const;
    std::pair<const TableDef*, const FieldDef*> lookup(const QString& ref) const;
    Cond::Seek seekOf(const QString& ref) const;
    QString fromSql() const;
    void forEachRow(QStringList* columns, const std::function<void(QVariantList&)>& onRow) const;

    std::shared_ptr<Database> m_db;
    QString m_table;
    std::vector<Item> m_items;
    std::vector<Join> m_joins;
    Cond m_where;
    QStringList m_group;
    std::vector<std::pair<QString, bool>> m_order;
    int m_limit = -1;
    bool m_distinct = false;
};

// UPDATE of the rows that meet a condition: set() assigns, add() adds to a
// numeric field in the same statement (no lost update between workstations).
class Update {
public:
    Update(std::shared_ptr<Database> db, const QString& table);
    Update& set(const QString& field, const QVariant& v);
    Update& add(const QString& field, double delta);
    Update& where(const Cond& c);
    int exec();   // rows changed
    // The update compiled once for many runs; parameters as Query::prepare():
    // the values set or added, then those of the condition.
    Statement prepare() const;

private:
    QString sql(QVariantList& binds) const;
    std::shared_ptr<Database> m_db;
    QString m_table;
    std::vector<std::tuple<QString, QVariant, bool>> m_sets;
    Cond m_where;
};

// Appends many rows of one table through one prepared statement: the fields
// are named once, each row gives their values in that order; the other
// fields take their defaults.
class BulkInsert {
public:
    BulkInsert(std::shared_ptr<Database> db, const QString& table, const QStringList& fields);
    qint64 insert(const QVariantList& values);   // gives the new row's id

private:
    std::shared_ptr<Database> m_db;
    QString m_table;
    Statement m_statement;
    std::vector<const FieldDef*> m_defs;
};

// Appends many rows of one table, each row's values given one by one in
// the order of the fields named and bound straight into a statement that
// writes `rowsPerStatement` rows at once: no value list per row, one engine
// step per batch (a report's work table of a year's lines). Texts are cut to
// their field's width as stored texts are. flush() writes the rows left.
//   RowBatch out(work, "_F3C", {"JRN_NO", "DEBIT"});
//   out.text(no).number(amount).endRow();   ...   out.flush();
class RowBatch {
public:
    RowBatch(std::shared_ptr<Database> db, const QString& table, const QStringList& fields, int rowsPerStatement = 200);
    ~RowBatch();
    RowBatch(const RowBatch&) = delete;
    RowBatch& operator=(const RowBatch&) = delete;
    RowBatch& text(const QString& v);
    // A text as UTF-8 bytes (Statement::utf8At of a row being read), copied
    // into the batch without a QString; cut like text() when too wide.
    RowBatch& utf8(QByteArrayView v);
    RowBatch& number(double v);
    RowBatch& integer(qint64 v);
    // A value as the program holds it (converted to its stored form).
    RowBatch& value(const QVariant& v);
    void endRow();   // EDbError when the row has too few values
    void flush();
    qint64 rowsWritten() const { return m_written; }

private:
    struct Slot {
        enum Kind : char { Text, Utf8, Number, Integer, Null } kind = Null;
        double number = 0;
        qint64 integer = 0;
        QString text;
        QByteArray bytes;   // keeps its room from batch to batch
    };
    Slot& next();
    void write(Statement& st, int rows);
    std::shared_ptr<Database> m_db;
    QString m_table;
    QStringList m_fields;
    std::vector<const FieldDef*> m_defs;
    int m_perStatement;
    Statement m_full;
    std::vector<Slot> m_slots;   // the rows of the batch, value after value; kept from batch to batch
    int m_rows = 0;              // complete rows in m_slots
    int m_column = 0;            // values of the row being given
    qint64 m_written = 0;
};

// "(p1,p2,…)" once per row, comma-separated: the VALUES list of one
// statement that writes several rows.
QString ValuesRows(const QStringList& row, int rows);

// "INSERT INTO table (fields) VALUES (?, ...)" compiled once; parameters are
// the fields in the order given, bound in their stored form. With `rows`
// above 1 it writes that many rows at once, their parameters one row after
// the other (a voucher's lines: one statement for the server instead of one each).
Statement PrepareInsert(const std::shared_ptr<Database>& db, const QString& table, const QStringList& fields,
                        int rows = 1);

// Deletes the rows that meet a condition; gives their number.
int DeleteRows(std::shared_ptr<Database> db, const QString& table, const Cond& where);
// Appends one row; missing fields take their defaults. Gives the new row's id.
qint64 InsertRow(std::shared_ptr<Database> db, const QString& table, const QVariantMap& values);

} // namespace qw
