/*
 * Builds SQL for one main table and its joins from small value objects and runs it through a
 * Database. Conditions and arithmetic are immutable trees whose nodes are shared between copies;
 * nothing is looked up until the text is made, when field names are resolved against the table
 * definitions and each value is appended to one bind list. That list must grow in the same order
 * as the placeholders appear in the text, which dictates many evaluation orders here. Queries turn
 * fetched values back into field types, while the insert, update and delete code converts values
 * to their stored forms. The two batch writers keep prepared statements and reuse them, one with
 * many rows per statement and one with a single row.
 */
#include "frame/data/Query.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/SqlValues.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstring>

namespace qw {

// ---------------------------------------------------------------- Cond

Cond Cond::leaf(Op op, const QString& field, QVariantList values)
{
    // Values are kept as given; converting them to the field's stored form waits until nodeSql,
    // where the field's type is known. A misspelt field name therefore goes unnoticed here and
    // throws when the SQL is made.
    auto n = std::make_shared<Node>();
    n->op = op;
    n->field = field;
    n->values = std::move(values);
    return Cond(n);
}

Cond Cond::eq(const QString& f, const QVariant& v) { return leaf(Op::Eq, f, {v}); }
Cond Cond::ne(const QString& f, const QVariant& v) { return leaf(Op::Ne, f, {v}); }
Cond Cond::lt(const QString& f, const QVariant& v) { return leaf(Op::Lt, f, {v}); }
Cond Cond::le(const QString& f, const QVariant& v) { return leaf(Op::Le, f, {v}); }
Cond Cond::gt(const QString& f, const QVariant& v) { return leaf(Op::Gt, f, {v}); }
Cond Cond::ge(const QString& f, const QVariant& v) { return leaf(Op::Ge, f, {v}); }
Cond Cond::between(const QString& f, const QVariant& lo, const QVariant& hi)
{
    // The order lo, hi matters: nodeSql reads them by position as values[0] and values[1].
    return leaf(Op::Between, f, {lo, hi});
}
Cond Cond::startsWith(const QString& f, const QString& prefix) { return leaf(Op::StartsWith, f, {prefix}); }
Cond Cond::contains(const QString& f, const QString& part) { return leaf(Op::Contains, f, {part}); }
Cond Cond::matchesText(const QString& f, const QString& text, bool anyBefore, bool anyAfter)
{
    // The three values are read back by position for Op::Glob: the text, then whether anything may
    // precede it, then whether anything may follow it.
    return leaf(Op::Glob, f, {text, anyBefore, anyAfter});
}
// An empty list is allowed and becomes a condition that is false for every row, since SQL text
// with an empty IN () would not be portable.
Cond Cond::in(const QString& f, const QVariantList& values) { return leaf(Op::In, f, values); }
Cond Cond::isEmpty(const QString& f) { return leaf(Op::IsEmpty, f, {}); }
Cond Cond::eqNoCase(const QString& f, const QString& v) { return leaf(Op::EqNoCase, f, {v}); }
Cond Cond::notEmpty(const QString& f) { return leaf(Op::NotEmpty, f, {}); }

Cond Cond::fieldEq(const QString& a, const QString& b)
{
    Cond c = leaf(Op::FieldEq, a, {});
    // leaf() has just made this node as a non-const object and no other Cond holds it yet, so
    // writing through the const pointer is allowed. Once the Cond is returned its node may be
    // shared and has to stay unchanged.
    const_cast<Node*>(c.m_node.get())->field2 = b;
    return c;
}
Cond Cond::fieldLt(const QString& a, const QString& b)
{
    Cond c = leaf(Op::FieldLt, a, {});
    const_cast<Node*>(c.m_node.get())->field2 = b;
    return c;
}
Cond Cond::fieldGt(const QString& a, const QString& b)
{
    Cond c = leaf(Op::FieldGt, a, {});
    const_cast<Node*>(c.m_node.get())->field2 = b;
    return c;
}

// Works on a copy of the node, so other conditions sharing the original keep their letter case
// rule. The flag is read from leaves only: apply it to a single comparison before combining it
// with others, not to a finished AND or OR.
Cond Cond::noCase() const
{
    if (isTrue())
        return *this;
    auto n = std::make_shared<Node>(*m_node);
    n->noCase = true;
    return Cond(n);
}

// A default Cond is true and so neutral here, which lets callers start from Cond() and add terms
// in a loop. As an overloaded operator it evaluates both operands, with no short circuit.
Cond Cond::operator&&(const Cond& o) const
{
    if (isTrue())
        return o;
    if (o.isTrue())
        return *this;
    auto n = std::make_shared<Node>();
    n->op = Op::And;
    n->kids = {m_node, o.m_node};
    return Cond(n);
}

// True swallows the other side, as logic demands. A loop that collects alternatives must therefore
// start from its first term: starting from Cond() would leave a condition that matches every row.
Cond Cond::operator||(const Cond& o) const
{
    if (isTrue() || o.isTrue())
        return Cond();
    auto n = std::make_shared<Node>();
    n->op = Op::Or;
    n->kids = {m_node, o.m_node};
    return Cond(n);
}

// Negating the true condition has no node to wrap, so it is written as an IN node with neither
// field nor values. nodeSql recognises it by the empty field name and answers false before trying
// to resolve a column.
Cond Cond::operator!() const
{
    auto n = std::make_shared<Node>();
    if (isTrue()) {
        n->op = Op::In;   // an empty IN list: never true
        return Cond(n);
    }
    n->op = Op::Not;
    n->kids = {m_node};
    return Cond(n);
}

// Tells how an index could find rows by this field, looking only at the first field of each key,
// because a later field cannot be sought on its own. Plain wins over NoCase whatever the order of
// the indexes, and an unknown field gives None.
Cond::Seek Cond::seekIn(const TableDef& def, const QString& field)
{
    const FieldDef* f = def.field(field);
    if (!f)
        return Seek::None;
    const auto leads = [&](const QStringList& fields) {
        return !fields.isEmpty() && fields.first().compare(f->name, Qt::CaseInsensitive) == 0;
    };
    if (leads(def.primaryKey))
        return Seek::Plain;
    Seek s = Seek::None;
    for (const IndexDef& ix : def.indexes) {
        if (!leads(ix.fields))
            continue;
        // Ignoring letter case makes no difference to a field that holds no text, so such an index
        // counts as a plain one.
        if (!ix.caseInsensitive || !isTextType(f->type))
            return Seek::Plain;
        // Remembered but not returned yet: a later index may still offer the plain seek.
        s = Seek::NoCase;
    }
    return s;
}

// True when an index that leaves out empty values starts with this field. Such an index can serve
// a query only if the query itself rules out empty values, which is what withFilledTerms makes
// visible.
bool Cond::filledIndexLeads(const TableDef& def, const QString& field)
{
    for (const IndexDef& ix : def.indexes)
        if (ix.skipsEmpty && !ix.fields.isEmpty() && ix.fields.first().compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

bool filledText(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().isEmpty(); }

} // namespace

// Adds "field <> ''" beside conditions that already imply it, so the result stays the same while
// an index that skips empty values becomes usable. For example NAME = 'X' becomes (NAME = 'X') AND
// (NAME <> ''). Only terms joined by AND at the top are considered, because a term under OR or NOT
// need not hold for a matching row.
Cond Cond::withFilledTerms(const std::function<bool(const QString&)>& filledOnly) const
{
    if (isTrue())
        return *this;
    std::vector<std::shared_ptr<const Node>> leaves;
    // Nested ANDs are opened up to their terms; an OR or NOT is kept whole as one entry. Those
    // have no field name, so the loop below passes over them.
    const std::function<void(const std::shared_ptr<const Node>&)> flatten = [&](const std::shared_ptr<const Node>& n) {
        if (n->op != Op::And) {
            leaves.push_back(n);
            return;
        }
        for (const auto& k : n->kids)
            flatten(k);
    };
    flatten(m_node);
    QStringList seen;
    // Fields that already carry the term are noted first, wherever it stands in the chain, so that
    // it is not added twice.
    for (const auto& l : leaves)
        if (l->op == Op::NotEmpty)
            seen << l->field.toUpper();
    Cond out = *this;
    for (const auto& l : leaves) {
        if (l->field.isEmpty() || seen.contains(l->field.toUpper()))
            continue;
        bool excludes = false;
        switch (l->op) {
        case Op::Eq:
        case Op::EqNoCase:
        case Op::Ge:
        case Op::Between:
        case Op::StartsWith:
            // The first value is the one that counts: for a range it is the lower bound, and a
            // filled lower bound already shuts out the empty text. An empty or null value would
            // let empty fields match, so nothing may be added then.
            excludes = filledText(l->values.value(0));
            break;
        case Op::Gt:
            excludes = true;   // nothing is below the empty text
            break;
        case Op::In:
            // One empty value in the list is enough to let empty fields match, so all of them must
            // be filled. The check for an empty list is needed because all_of is true for it.
            excludes = !l->values.isEmpty()
                    && std::all_of(l->values.cbegin(), l->values.cend(), [](const QVariant& v) { return filledText(v); });
            break;
        default:
            break;
        }
        // filledOnly is asked last, so the index lookup is made only for conditions that qualify.
        if (excludes && filledOnly(l->field)) {
            out &= notEmpty(l->field);
            seen << l->field.toUpper();
        }
    }
    return out;
}

// Appends to binds without clearing it, so a caller can place values for earlier parts of the
// statement first. Resolver turns a field reference into column text and its definition; seek is
// optional and tells which kind of index leads with a field.
QString Cond::toSql(const Resolver& resolve, QVariantList& binds, const SqlDialect& d, const SeekOf& seek) const
{
    if (isTrue())
        return d.trueSql();
    Context ctx;
    // The index hint is passed on only for a server dialect. Without it, a prefix condition is
    // written with both the exact and the lower-case range.
    if (seek && d.isServer())
        ctx.seek = &seek;
    return nodeSql(*m_node, resolve, binds, d, ctx);
}

namespace {

// The leaves of a run of ANDs.
template <typename NodePtr, typename Op>
void andLeaves(const NodePtr& n, Op andOp, std::vector<NodePtr>& out)
{
    if (n->op == andOp) {
        for (const auto& k : n->kids)
            andLeaves(k, andOp, out);
        return;
    }
    out.push_back(n);
}

} // namespace

// Makes the text of one node and, through recursion, of everything below it. Each branch must
// append its values in the order in which its placeholders are read from left to right. The
// context carries down what the surrounding ANDs have already found out about seeks.
QString Cond::nodeSql(const Node& n, const Resolver& resolve, QVariantList& binds, const SqlDialect& d,
                      const Context& outer)
{
    bool nc = false;
    // Captures nc by reference: it is still false here and gets its real value once the field is
    // resolved, so bindFor may be called only after that point. It returns the placeholder that
    // belongs to the value it has just appended.
    auto bindFor = [&](const FieldDef* f, const QVariant& v) {
        binds.append(f ? toStorage(*f, v) : v);
        return nc ? d.noCaseParam() : QStringLiteral("?");
    };
    switch (n.op) {
    case Op::True:
        return d.trueSql();
    case Op::And:
    case Op::Or: {
        Context ctx;
        ctx.seek = outer.seek;
        // An AND inside an AND takes over the context as it stands, because the outermost one has
        // already gathered the leaves of the whole run. Under an OR or NOT the list starts empty
        // again, since a condition outside does not serve as the seek for a branch inside.
        if (n.op == Op::And && outer.inAnd) {
            ctx = outer;
        } else if (n.op == Op::And && ctx.seek) {
            // Equal to one of a list, letter case ignored, where an index
            // ignoring letter case leads with the field: that list is the seek.
            ctx.inAnd = true;
            std::vector<std::shared_ptr<const Node>> leaves;
            for (const auto& k : n.kids)
                andLeaves(k, Op::And, leaves);
            for (const auto& l : leaves) {
                const bool listed = ((l->op == Op::In || l->op == Op::Eq) && l->noCase) || l->op == Op::EqNoCase;
                // The resolved column is stored, not the name as written, because the prefix case
                // compares resolved columns. With CODE in a case-ignoring list AND CODE starting
                // with "A", the prefix is then written as the exact range only.
                if (listed && !l->field.isEmpty() && (*ctx.seek)(l->field) == Seek::NoCase)
                    ctx.seekedNoCase << resolve(l->field).first;
            }
        }
        QStringList parts;
        for (const auto& k : n.kids)
            parts << QLatin1Char('(') + nodeSql(*k, resolve, binds, d, ctx) + QLatin1Char(')');
        return parts.join(n.op == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    case Op::Not: {
        Context ctx;
        ctx.seek = outer.seek;
        return QStringLiteral("NOT (") + nodeSql(*n.kids.front(), resolve, binds, d, ctx) + QLatin1Char(')');
    }
    default:
        break;
    }
    if (n.field.isEmpty())
        return d.falseSql();   // an empty IN list
    const auto [plainCol, fd] = resolve(n.field);
    // Letter case is ignored only for text fields; on a number or date field the flag has no
    // effect. This has to be settled before the first call of bindFor.
    nc = n.noCase && fd && isTextType(fd->type);
    const QString col = nc ? d.noCaseColumn(plainCol) : plainCol;
    switch (n.op) {
    case Op::Eq: return col + QStringLiteral(" = ") + bindFor(fd, n.values[0]);
    case Op::Ne: return col + QStringLiteral(" <> ") + bindFor(fd, n.values[0]);
    case Op::Lt: return col + QStringLiteral(" < ") + bindFor(fd, n.values[0]);
    case Op::Le: return col + QStringLiteral(" <= ") + bindFor(fd, n.values[0]);
    case Op::Gt: return col + QStringLiteral(" > ") + bindFor(fd, n.values[0]);
    case Op::Ge: return col + QStringLiteral(" >= ") + bindFor(fd, n.values[0]);
    case Op::Between: {
        // Bound in the order of the text: the operands of one expression are not sequenced.
        const QString lo = bindFor(fd, n.values[0]);
        const QString hi = bindFor(fd, n.values[1]);
        return col + QStringLiteral(" BETWEEN ") + lo + QStringLiteral(" AND ") + hi;
    }
    case Op::StartsWith: {
        const QString p = n.values[0].toString();
        // Every text starts with the empty one, so the condition is true and no value is bound.
        // The code below also relies on a last character being there.
        if (p.isEmpty())
            return d.trueSql();
        const QChar last = p.back();
        // Raising the last character by one does not work for half of a surrogate pair, nor for
        // 0xFFFF, which would wrap around to 0. These prefixes use a pattern match instead of a
        // range.
        if (last.isSurrogate() || last.unicode() == 0xFFFF) {
            binds.append(d.matchPattern(p, false, true));
            return d.matchSql(plainCol);
        }
        // Texts from p up to (not including) p with its last character raised
        // are exactly those that start with p. The same range once more with
        // letter case ignored lets an index of either kind seek it; the
        // server is given it only for an index ignoring letter case that no
        // other condition seeks.
        QString hi = p;
        hi.back() = QChar(last.unicode() + 1);
        const bool noCaseToo = !outer.seek
                            || ((*outer.seek)(n.field) == Seek::NoCase && !outer.seekedNoCase.contains(plainCol));
        if (!noCaseToo) {
            binds << p << hi;
            return d.prefixRange(plainCol, false);
        }
        QString lower = p;
        // Only ASCII letters are lowered, one for one, so the length stays the same. The prefix
        // "Ab" gives the exact range "Ab" to "Ac" and the lower-case range "ab" to "ac".
        for (QChar& c : lower)
            if (c.unicode() < 0x80)
                c = c.toLower();
        QString lowerHi = lower;
        lowerHi.back() = QChar(lower.back().unicode() + 1);
        // Four values for the form with both ranges, against two in the branch above; the flag
        // given to prefixRange has to agree with the number bound.
        binds << p << hi << lower << lowerHi;
        return d.prefixRange(plainCol, true);
    }
    case Op::Contains:
        // The text is escaped before the two percent signs are added, so these alone act as added
        // wildcards. Letter case is ignored here whether or not noCase() was applied.
        binds.append(QLatin1Char('%') + SqlDialect::escapeLike(n.values[0].toString()) + QLatin1Char('%'));
        return d.likeNoCase(col);
    case Op::EqNoCase:
        binds.append(fd ? toStorage(*fd, n.values[0]) : n.values[0]);
        return d.eqNoCase(col);
    case Op::Glob:
        binds.append(d.matchPattern(n.values[0].toString(), n.values[1].toBool(), n.values[2].toBool()));
        return d.matchSql(plainCol);
    case Op::In: {
        if (n.values.isEmpty())
            return d.falseSql();
        QStringList qs;
        for (const QVariant& v : n.values)
            qs << bindFor(fd, v);
        return col + QStringLiteral(" IN (") + qs.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case Op::NotEmpty:
        // Literally as the index's own condition, whatever the letter case.
        return plainCol + QStringLiteral(" <> ''");
    case Op::IsEmpty:
        // What counts as empty depends on the type: '' for texts and dates, NULL for blobs and 0
        // for everything else. A column without a definition is treated as text.
        if (!fd || isTextType(fd->type) || isDateType(fd->type))
            return col + QStringLiteral(" = ''");
        if (fd->type == FieldType::Blob)
            return col + QStringLiteral(" IS NULL");
        return col + QStringLiteral(" = 0");
    case Op::FieldEq:
    case Op::FieldLt:
    case Op::FieldGt: {
        // On a server both columns are wrapped to ignore letter case; elsewhere only the left one
        // is.
        const QString col2 = nc && d.isServer() ? d.noCaseColumn(resolve(n.field2).first) : resolve(n.field2).first;
        const char* op = n.op == Op::FieldEq ? " = " : n.op == Op::FieldLt ? " < " : " > ";
        return col + QLatin1String(op) + col2;
    }
    default:
        return d.trueSql();
    }
}

// ---------------------------------------------------------------- Expr

Expr Expr::field(const QString& name)
{
    auto n = std::make_shared<Node>();
    n->op = Op::Field;
    n->field = name;
    return Expr(n);
}

Expr Expr::constant(double v)
{
    auto n = std::make_shared<Node>();
    n->op = Op::Const;
    n->value = v;
    return Expr(n);
}

// Either branch may be an Expr without a node, which is written as 0.0.
Expr Expr::when(const Cond& c, const Expr& then, const Expr& otherwise)
{
    auto n = std::make_shared<Node>();
    n->op = Op::When;
    n->cond = c;
    n->kids = {then.m_node, otherwise.m_node};
    return Expr(n);
}

// Builds the sum from left to right: A, B, C becomes ((A + B) + C). An empty list leaves an Expr
// without a node, which toSql writes as 0.0.
Expr Expr::fieldSum(const QStringList& fields)
{
    Expr e;
    for (const QString& f : fields)
        e = e.m_node ? e + field(f) : field(f);
    return e;
}

Expr Expr::binary(Op op, const Expr& a, const Expr& b)
{
    auto n = std::make_shared<Node>();
    n->op = op;
    n->kids = {a.m_node, b.m_node};
    return Expr(n);
}

Expr Expr::operator+(const Expr& o) const { return binary(Op::Add, *this, o); }
Expr Expr::operator-(const Expr& o) const { return binary(Op::Sub, *this, o); }
Expr Expr::operator*(const Expr& o) const { return binary(Op::Mul, *this, o); }
// Unary minus keeps a single kid, unlike binary(), which stores two.
Expr Expr::operator-() const
{
    auto n = std::make_shared<Node>();
    n->op = Op::Neg;
    n->kids = {m_node};
    return Expr(n);
}

QString Expr::toSql(const Cond::Resolver& resolve, QVariantList& binds, const SqlDialect& d) const
{
    if (!m_node)
        return QStringLiteral("0.0");
    return nodeSql(*m_node, resolve, binds, d);
}

QString Expr::nodeSql(const Node& n, const Cond::Resolver& resolve, QVariantList& binds, const SqlDialect& d)
{
    auto kid = [&](size_t i) {
        // A kid may be null when an operand was a default Expr; it then counts as zero instead of
        // being dereferenced.
        const auto& k = n.kids[i];
        return k ? nodeSql(*k, resolve, binds, d) : QStringLiteral("0.0");
    };
    switch (n.op) {
    case Op::Const:
        // The number is bound, not printed into the text, so expressions that differ only in their
        // constants share one SQL text.
        binds.append(n.value);
        return d.numberParam();
    case Op::Field: {
        const auto [col, fd] = resolve(n.field);
        // Booleans are let through beside the numeric types, so a flag can be summed or
        // multiplied. Other types throw here, before the database sees the statement.
        if (fd && !isNumericType(fd->type) && fd->type != FieldType::Boolean)
            throw EDbError(QStringLiteral("字段 %1 不是数值字段").arg(fd->name));
        return col;
    }
    case Op::Add: {
        // The left side is made in a statement of its own so that its values are bound first;
        // within one concatenation the order would depend on how the compiler evaluates the
        // operands. Subtraction and multiplication do the same.
        const QString a = kid(0);
        return QLatin1Char('(') + a + QStringLiteral(" + ") + kid(1) + QLatin1Char(')');
    }
    case Op::Sub: {
        const QString a = kid(0);
        return QLatin1Char('(') + a + QStringLiteral(" - ") + kid(1) + QLatin1Char(')');
    }
    case Op::Mul: {
        const QString a = kid(0);
        return QLatin1Char('(') + a + QStringLiteral(" * ") + kid(1) + QLatin1Char(')');
    }
    case Op::Neg:
        return QStringLiteral("(-") + kid(0) + QLatin1Char(')');
    case Op::When: {
        // Condition, THEN part and ELSE part are made in the order of the text for the sake of the
        // bind list. No index hint is given, as a condition inside CASE does not select rows.
        const QString c = n.cond.toSql(resolve, binds, d);
        const QString a = kid(0);
        return QStringLiteral("(CASE WHEN ") + c + QStringLiteral(" THEN ") + a + QStringLiteral(" ELSE ")
             + kid(1) + QStringLiteral(" END)");
    }
    }
    return QStringLiteral("0.0");
}

// ---------------------------------------------------------------- ResultSet

int ResultSet::columnIndex(const QString& name) const
{
    // Read once per value in report loops: the name as written is tried first.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == name)
            return i;
    // Second pass for a name written in other letter case. An exact match anywhere wins over an
    // earlier column that differs only in case.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultSet::value(int row, int column) const
{
    // A row or column out of range gives an invalid QVariant, not an error.
    if (row < 0 || row >= size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[size_t(row)][column];
}

QVariantMap ResultSet::rowMap(int i) const
{
    QVariantMap row;
    // If two columns have the same name, the later one replaces the earlier in the map. A row out
    // of range still gives all the keys, with invalid values.
    for (int c = 0; c < m_columns.size(); ++c)
        row.insert(m_columns[c], value(i, c));
    return row;
}

// An unknown column name throws, while a row out of range gives an invalid value as in the
// overload by number.
QVariant ResultSet::value(int row, const QString& column) const
{
    const int c = columnIndex(column);
    if (c < 0)
        throw EDbError(QStringLiteral("查询结果中没有字段 %1").arg(column));
    return value(row, c);
}

// ---------------------------------------------------------------- Query

Query::Query(std::shared_ptr<Database> db, const QString& table) : m_db(std::move(db)), m_table(table)
{
    m_db->tableDef(table);   // a missing table fails here, naming it
}

// Adds to the columns chosen so far. If nothing is ever chosen, sql() takes all fields of the main
// table.
Query& Query::select(const QStringList& fields)
{
    for (const QString& f : fields)
        m_items.push_back({QString(), f, QString()});
    return *this;
}
Query& Query::sum(const QString& f, const QString& as) { m_items.push_back({QStringLiteral("SUM"), f, as}); return *this; }
Query& Query::sum(const Expr& e, const QString& as)
{
    m_items.push_back({QStringLiteral("SUM"), QString(), as, std::make_shared<Expr>(e)});
    return *this;
}
// The EXPR mark only tells this item apart from a summed expression; sql() recognises it by its
// expr pointer and writes the expression without an aggregate.
Query& Query::select(const Expr& e, const QString& as)
{
    m_items.push_back({QStringLiteral("EXPR"), QString(), as, std::make_shared<Expr>(e)});
    return *this;
}
Query& Query::count(const QString& as) { m_items.push_back({QStringLiteral("COUNT"), QString(), as}); return *this; }
Query& Query::min(const QString& f, const QString& as) { m_items.push_back({QStringLiteral("MIN"), f, as}); return *this; }
Query& Query::max(const QString& f, const QString& as) { m_items.push_back({QStringLiteral("MAX"), f, as}); return *this; }
Query& Query::distinct(bool on) { m_distinct = on; return *this; }
Query& Query::join(const QString& table, const QString& localField, const QString& otherField, bool left)
{
    // Looked up only for its error: a missing table throws here, before the join is recorded.
    m_db->tableDef(table);
    m_joins.push_back({table, localField, otherField, left});
    return *this;
}
// Repeated calls narrow the result, as each condition is joined to the earlier ones by AND.
Query& Query::where(const Cond& c) { m_where = m_where && c; return *this; }
Query& Query::groupBy(const QStringList& fields) { m_group += fields; return *this; }
Query& Query::orderBy(const QString& f, bool desc) { m_order.emplace_back(f, desc); return *this; }
// A negative number means no limit; zero is a real limit and gives no rows.
Query& Query::limit(int n) { m_limit = n; return *this; }

// Columns are always written with their table, in the spelling of the definition, so equal field
// names in joined tables stay apart.
std::pair<QString, const FieldDef*> Query::resolve(const QString& ref) const
{
    const auto [def, f] = lookup(ref);
    return {Database::quoteName(def->name) + QLatin1Char('.') + Database::quoteName(f->name), f};
}

Cond::Seek Query::seekOf(const QString& ref) const
{
    const auto [def, f] = lookup(ref);
    return Cond::seekIn(*def, f->name);
}

// Finds the table and field meant by a reference. "ORD.QTY" is split at the first dot, and ORD
// must be the main table or a joined one. A bare name belongs to the main table if that has it,
// otherwise to the first joined table that does. If none has it, the error names the main table.
std::pair<const TableDef*, const FieldDef*> Query::lookup(const QString& ref) const
{
    QString table = m_table;
    QString field = ref;
    const int dot = ref.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        table = ref.left(dot);
        field = ref.mid(dot + 1);
        bool known = table.compare(m_table, Qt::CaseInsensitive) == 0;
        for (const auto& j : m_joins)
            known = known || table.compare(j.table, Qt::CaseInsensitive) == 0;
        if (!known)
            throw EDbError(QStringLiteral("查询中没有资料表 %1").arg(table));
    } else if (!m_db->tableDef(m_table).hasField(field)) {
        // An unqualified name may belong to a joined table.
        for (const auto& j : m_joins)
            if (m_db->tableDef(j.table).hasField(field)) {
                table = j.table;
                break;
            }
    }
    const TableDef& def = m_db->tableDef(table);
    const FieldDef* f = def.field(field);
    if (!f)
        throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(field, def.name));
    return {&def, f};
}

QString Query::fromSql() const
{
    QString s = Database::quoteName(m_db->tableDef(m_table).name);
    for (const auto& j : m_joins) {
        const QString other = Database::quoteName(m_db->tableDef(j.table).name);
        // The local side may be a bare name and follows the rules of lookup(), so the main table
        // is preferred. The other side is always tied to the joined table, even if the main table
        // has a field of that name.
        s += (j.left ? QStringLiteral(" LEFT JOIN ") : QStringLiteral(" JOIN ")) + other
           + QStringLiteral(" ON ") + resolve(j.local).first + QStringLiteral(" = ")
           + resolve(j.table + QLatin1Char('.') + j.other).first;
    }
    return s;
}

// Makes the whole SELECT. Values of the column expressions are bound before those of the WHERE
// part, matching their places in the text; joins, grouping and ordering bind nothing. The three
// optional lists run parallel to the columns and tell forEachRow how to read each one.
QString Query::sql(QVariantList& binds, std::vector<const FieldDef*>* defsOut, std::vector<QString>* funcsOut,
                   QStringList* namesOut) const
{
    QStringList cols;
    std::vector<const FieldDef*> defs;
    std::vector<QString> funcs;
    QStringList names;
    const Cond::Resolver res = [this](const QString& r) { return resolve(r); };
    // With joins present this still takes the fields of the main table only; fields of a joined
    // table have to be selected by name.
    if (m_items.empty()) {
        for (const FieldDef& f : m_db->tableDef(m_table).fields) {
            const auto r = resolve(f.name);
            cols << r.first;
            names << f.name;
            defs.push_back(r.second);
            funcs.push_back(QString());
        }
    }
    for (const Item& it : m_items) {
        if (it.func == QLatin1String("COUNT")) {
            cols << QStringLiteral("COUNT(*)");
            names << it.as;
            defs.push_back(nullptr);
            funcs.push_back(it.func);
            continue;
        }
        // Tested before the field is resolved, because an expression item has an empty field name.
        if (it.expr) {
            const QString e = it.expr->toSql(res, binds, m_db->dialect());
            cols << (it.func == QLatin1String("SUM") ? m_db->dialect().total(e) : e);
            names << it.as;
            defs.push_back(nullptr);
            funcs.push_back(QStringLiteral("SUM"));   // read as a float
            continue;
        }
        const auto r = resolve(it.field);
        if (it.func.isEmpty())
            cols << r.first;
        else if (it.func == QLatin1String("SUM"))
            cols << m_db->dialect().total(r.first);   // 0.0, never NULL
        else
            cols << it.func + QLatin1Char('(') + r.first + QLatin1Char(')');
        QString name = it.as;
        // Without an alias the column is named by the part after the dot, so "ORD.QTY" is read
        // back as QTY. These names live in the result only and are not written into the SQL, hence
        // groupBy and orderBy take field references, not aliases.
        if (name.isEmpty())
            name = it.field.contains(QLatin1Char('.')) ? it.field.section(QLatin1Char('.'), 1) : it.field;
        names << name;
        defs.push_back(r.second);
        funcs.push_back(it.func);
    }
    QString sql = QStringLiteral("SELECT ") + (m_distinct ? QStringLiteral("DISTINCT ") : QString())
                + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + fromSql();
    if (!m_where.isTrue())
        sql += QStringLiteral(" WHERE ")
             + m_where
                   .withFilledTerms([this](const QString& r) {
                       const auto [def, f] = lookup(r);
                       return Cond::filledIndexLeads(*def, f->name);
                   })
                   .toSql(res, binds, m_db->dialect(), [this](const QString& r) { return seekOf(r); });
    if (!m_group.isEmpty()) {
        QStringList g;
        for (const QString& f : m_group)
            g << resolve(f).first;
        sql += QStringLiteral(" GROUP BY ") + g.join(QLatin1Char(','));
    }
    if (!m_order.empty()) {
        QStringList o;
        for (const auto& [f, desc] : m_order)
            o << resolve(f).first + (desc ? QStringLiteral(" DESC") : QString());
        sql += QStringLiteral(" ORDER BY ") + o.join(QLatin1Char(','));
    }
    if (m_limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(m_limit);
    if (defsOut)
        *defsOut = std::move(defs);
    if (funcsOut)
        *funcsOut = std::move(funcs);
    if (namesOut)
        *namesOut = std::move(names);
    return sql;
}

ResultSet Query::exec() const
{
    ResultSet rs;
    // Each row is moved into the result instead of copied; forEachRow clears its buffer before
    // filling it again, which makes that possible.
    forEachRow(&rs.m_columns, [&rs](QVariantList& row) { rs.m_rows.push_back(std::move(row)); });
    return rs;
}

// The row handed to the callback is a buffer that is refilled for the next row. A callback that
// wants to keep it has to copy it, not hold the reference.
void Query::forEach(const std::function<void(const QVariantList& row)>& onRow) const
{
    forEachRow(nullptr, [&onRow](QVariantList& row) { onRow(row); });
}

void Query::forEachRow(QStringList* columns, const std::function<void(QVariantList&)>& onRow) const
{
    QVariantList binds;
    std::vector<const FieldDef*> defs;
    std::vector<QString> funcs;
    QStringList names;
    const QString text = sql(binds, &defs, &funcs, &names);
    const int n = names.size();
    // Set before reading starts, so a result without rows still knows its columns.
    if (columns)
        *columns = names;
    QVariantList row;
    m_db->read(text, binds, m_table, [&](const Statement& st) {
        row.clear();
        row.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QVariant v = st.valueAt(i);
            // Counts come back as 64-bit integers, sums and expressions as doubles. Plain fields,
            // MIN and MAX have a definition and are converted to the type of their field.
            if (funcs[size_t(i)] == QLatin1String("COUNT"))
                row.append(v.toLongLong());
            else if (funcs[size_t(i)] == QLatin1String("SUM"))
                row.append(v.toDouble());
            else if (defs[size_t(i)])
                row.append(fromStorage(*defs[size_t(i)], v));
            else
                row.append(v);
        }
        onRow(row);
    });
}

QString Query::plan() const
{
    QVariantList binds;
    const QString text = sql(binds, nullptr, nullptr, nullptr);
    return m_db->explain(text, binds);
}

// The values in the conditions serve only to shape the text and are then dropped; the caller binds
// its own in placeholder order. The shape can depend on them: an IN list has as many placeholders
// as values, and a prefix may take one, two or four.
Statement Query::prepare() const
{
    QVariantList binds;
    return Statement(m_db, sql(binds, nullptr, nullptr, nullptr), m_table);
}

// Joins several copies of the query with UNION ALL so that one statement answers many sets of
// parameters. Two runs give SELECT 0 AS QW_RUN, q0.* ... UNION ALL SELECT 1 AS QW_RUN, q1.* ....
// The run number comes first, so the query's own columns move up by one.
Statement Query::prepareRuns(int runs, int* paramsPerRun) const
{
    QVariantList binds;
    const QString one = sql(binds, nullptr, nullptr, nullptr);
    QStringList parts;
    for (int r = 0; r < std::max(1, runs); ++r)
        parts << QStringLiteral("SELECT %1 AS %2, q%1.* FROM (%3) AS q%1").arg(r).arg(Database::quoteName(QStringLiteral("QW_RUN")), one);
    if (paramsPerRun)
        *paramsPerRun = int(binds.size());
    return Statement(m_db, parts.join(QStringLiteral(" UNION ALL ")), m_table);
}

Statement Query::start() const
{
    QVariantList binds;
    Statement st(m_db, sql(binds, nullptr, nullptr, nullptr), m_table);
    // Unlike prepare(), this binds the values of the conditions, numbered from 0 in the order in
    // which sql() collected them.
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i, binds[i]);
    return st;
}

// Gives the first column of the first row, or an invalid QVariant if there is no row. The limit is
// set on a copy, so this query keeps its own.
QVariant Query::scalar() const
{
    Query q(*this);
    q.m_limit = 1;
    const ResultSet rs = q.exec();
    return rs.isEmpty() ? QVariant() : rs.value(0, 0);
}

// Replaces the columns by a row count and drops the ordering, which means nothing for a count. The
// limit of 1 set by scalar() applies to the rows of counts, not to the rows counted. With grouping
// and no match there is no row at all, and the invalid value reads as 0.
bool Query::exists() const
{
    Query q(*this);
    q.m_items.clear();
    q.m_items.push_back({QStringLiteral("COUNT"), QString(), QStringLiteral("CNT")});
    q.m_order.clear();
    return q.scalar().toLongLong() > 0;
}

// ---------------------------------------------------------------- Update / Delete / Insert

Update::Update(std::shared_ptr<Database> db, const QString& table) : m_db(std::move(db)), m_table(table)
{
    m_db->tableDef(table);
}

Update& Update::set(const QString& f, const QVariant& v) { m_sets.emplace_back(f, v, false); return *this; }
// The true mark makes this a change relative to the stored value; set() replaces the value.
Update& Update::add(const QString& f, double delta) { m_sets.emplace_back(f, delta, true); return *this; }
Update& Update::where(const Cond& c) { m_where = m_where && c; return *this; }

int Update::exec()
{
    // Nothing to set means nothing to do, and the database is not contacted. prepare() has to
    // throw in the same case because it has no statement to return.
    if (m_sets.empty())
        return 0;
    QVariantList binds;
    const QString text = sql(binds);
    const int n = m_db->run(text, binds, m_db->tableDef(m_table).name).rowsAffected;
    m_db->touch();
    return n;
}

Statement Update::prepare() const
{
    if (m_sets.empty())
        throw EDbError(QStringLiteral("资料表 %1 的更新没有字段").arg(m_table));
    QVariantList binds;
    return Statement(m_db, sql(binds), m_db->tableDef(m_table).name);
}

// The values of SET are bound before those of WHERE, following the text. Without a condition the
// statement covers every row of the table.
QString Update::sql(QVariantList& binds) const
{
    const TableDef& def = m_db->tableDef(m_table);
    auto resolve = [&def](const QString& name) -> std::pair<QString, const FieldDef*> {
        const FieldDef* f = def.field(name);
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
        return {Database::quoteName(f->name), f};
    };
    QStringList sets;
    for (const auto& [name, v, isAdd] : m_sets) {
        const auto [col, f] = resolve(name);
        if (isAdd) {
            if (!isNumericType(f->type))
                throw EDbError(QStringLiteral("字段 %1 不是数值字段").arg(f->name));
            // The addition is left to the database, so the old value need not be read first. For
            // QTY this gives QTY = QTY + ?, and a negative delta subtracts.
            sets << col + QStringLiteral(" = ") + col + QStringLiteral(" + ?");
            binds << v.toDouble();
        } else {
            sets << col + QStringLiteral(" = ?");
            binds << toStorage(*f, v);
        }
    }
    QString sql = QStringLiteral("UPDATE ") + Database::quoteName(def.name) + QStringLiteral(" SET ")
                + sets.join(QLatin1Char(','));
    if (!m_where.isTrue())
        sql += QStringLiteral(" WHERE ")
             + m_where.toSql(resolve, binds, m_db->dialect(), [&def](const QString& n) { return Cond::seekIn(def, n); });
    return sql;
}

// A condition that is true, such as a default Cond, leaves out the WHERE part and so deletes every
// row. Mind that an OR with a default Cond is also true. Returns the number of rows deleted.
int DeleteRows(std::shared_ptr<Database> db, const QString& table, const Cond& where)
{
    const TableDef& def = db->tableDef(table);
    auto resolve = [&def](const QString& name) -> std::pair<QString, const FieldDef*> {
        const FieldDef* f = def.field(name);
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
        return {Database::quoteName(f->name), f};
    };
    QVariantList binds;
    QString sql = QStringLiteral("DELETE FROM ") + Database::quoteName(def.name);
    if (!where.isTrue())
        sql += QStringLiteral(" WHERE ")
             + where.toSql(resolve, binds, db->dialect(), [&def](const QString& n) { return Cond::seekIn(def, n); });
    const int n = db->run(sql, binds, def.name).rowsAffected;
    db->touch();
    return n;
}

qint64 InsertRow(std::shared_ptr<Database> db, const QString& table, const QVariantMap& values)
{
    const TableDef& def = db->tableDef(table);
    // Only the fields given are written; the others take the column
    // defaults, which are the empty values of their types.
    QStringList names;
    QVariantList binds;
    names.reserve(values.size());
    binds.reserve(values.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef* f = def.field(it.key());
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(it.key(), def.name));
        // A value given for an automatic number is passed over without an error; the database
        // assigns it, and the function returns it as the last insert id.
        if (f->type == FieldType::AutoInc)
            continue;
        // Map keys differ by letter case, so two keys can lead to the same field. That would name
        // a column twice in the INSERT, and it is stopped here.
        if (names.contains(f->name))
            throw EDbError(QStringLiteral("字段 %1 重复于资料表 %2").arg(f->name, def.name));
        names << f->name;
        binds << toStorage(*f, it.value());
    }
    // The key holds the table and the field names in bind order, which together decide the text
    // completely. Rows with other fields get another key and so another text.
    const QString sql = db->statementText(QStringLiteral("INSERT ") + def.name + QLatin1Char(':') + names.join(QLatin1Char(',')),
                                          [&def, &names] {
        // An INSERT with empty column and value lists is not valid everywhere, so a row made only
        // of defaults has its own form.
        if (names.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Database::quoteName(def.name));
        QStringList cols, qs;
        for (const QString& n : names) {
            cols << Database::quoteName(n);
            qs << QStringLiteral("?");
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Database::quoteName(def.name), cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')));
    });
    const qint64 id = db->run(sql, binds, def.name).lastInsertId;
    db->touch();
    return id;
}

// Repeats one bracketed row: two placeholders and 2 rows give (?,?),(?,?). With zero rows the
// result is empty.
QString ValuesRows(const QStringList& row, int rows)
{
    const QString one = QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList values;
    for (int r = 0; r < rows; ++r)
        values << one;
    return values.join(QLatin1Char(','));
}

namespace {

// The definitions are returned in the order of the given fields, the same as that of the
// placeholders. Unlike InsertRow, this does not pass over an automatic number field that is named.
QString insertSql(const TableDef& def, const QStringList& fields, std::vector<const FieldDef*>* defs, int rows = 1)
{
    QStringList cols, qs;
    for (const QString& name : fields) {
        const FieldDef* f = def.field(name);
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
        if (defs)
            defs->push_back(f);
        cols << Database::quoteName(f->name);
        qs << QStringLiteral("?");
    }
    // Fields left out take the column defaults, which are the empty values.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(Database::quoteName(def.name), cols.join(QLatin1Char(',')), ValuesRows(qs, rows));
}

// A text that needs no cut to its field's double-byte columns: at most half
// as many characters, or no more characters than columns, all of them ASCII.
bool fitsAsIs(const QString& s, int columns)
{
    // With a field of 10 columns, any 5 characters fit, and so do 8 ASCII ones. Eight characters
    // with one beyond ASCII give false although they may fit; the caller then takes the slower
    // way, which decides exactly.
    if (s.size() * 2 <= columns)
        return true;
    if (s.size() > columns)
        return false;
    const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
    for (qsizetype k = 0; k < s.size(); ++k)
        if (u[k] >= 0x80)
            return false;
    return true;
}

// The common values of a report's rows bound as they come: a number into a
// number field, a text that fits its field. Anything else goes through
// toStorage, which gives the same stored forms.
void bindStored(Statement& st, int i, const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::Float:
    case FieldType::Currency:
        // The type must match exactly because the data is read through a cast pointer. An int
        // meant for a float field fails this test and is converted by toStorage.
        if (v.typeId() == QMetaType::Double) {
            st.bind(i, *static_cast<const double*>(v.constData()));
            return;
        }
        break;
    case FieldType::SmallInt:
    case FieldType::Integer:
        if (v.typeId() == QMetaType::Int) {
            st.bind(i, qint64(*static_cast<const int*>(v.constData())));
            return;
        }
        if (v.typeId() == QMetaType::LongLong) {
            st.bind(i, qint64(*static_cast<const qlonglong*>(v.constData())));
            return;
        }
        break;
    case FieldType::String:
        if (v.typeId() == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(v.constData());
            if (f.size > 0 && fitsAsIs(s, f.size)) {
                // A null string is replaced by an empty one, so the field receives an empty text.
                st.bind(i, s.isNull() ? QString(QLatin1String("")) : s);
                return;
            }
        }
        break;
    default:
        break;
    }
    st.bind(i, toStorage(f, v));
}

} // namespace

// Parameters run row by row: field c of row r has index r * fields.size() + c. Fewer than one row
// is raised to one.
Statement PrepareInsert(const std::shared_ptr<Database>& db, const QString& table, const QStringList& fields, int rows)
{
    const TableDef& def = db->tableDef(table);
    return Statement(db, insertSql(def, fields, nullptr, std::max(1, rows)), def.name);
}

RowBatch::RowBatch(std::shared_ptr<Database> db, const QString& table, const QStringList& fields, int rowsPerStatement)
    : m_db(std::move(db)), m_fields(fields), m_perStatement(std::max(1, rowsPerStatement))
{
    const TableDef& def = m_db->tableDef(table);
    m_table = def.name;
    for (const QString& f : fields) {
        const FieldDef* d = def.field(f);
        if (!d)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(f, def.name));
        // These are plain pointers into the table definition, which therefore has to stay in place
        // as long as the batch is used.
        m_defs.push_back(d);
    }
    // Room for one full statement is made once and reused for every batch: 50 rows of 4 fields
    // take 200 slots.
    m_slots.resize(size_t(m_perStatement) * m_defs.size());
}

// Nothing is written on destruction. Rows still waiting are dropped unless flush() was called
// before.
RowBatch::~RowBatch() = default;

// Hands out the slot for the next field of the current row and moves on by one. With 4 fields,
// column 1 of row 2 is slot 2 * 4 + 1 = 9. A slot may still hold data from an earlier batch, so
// the caller must set its kind, the only guide to which member counts.
RowBatch::Slot& RowBatch::next()
{
    if (m_column >= int(m_defs.size()))
        throw EDbError(QStringLiteral("资料表 %1 的一笔资料字段过多").arg(m_table));
    return m_slots[size_t(m_rows) * m_defs.size() + size_t(m_column++)];
}

RowBatch& RowBatch::text(const QString& v)
{
    // Has to be read before next(), which moves the column on. The index is held at the last field
    // so that a value too many reaches next() and gets its error there, not an access past the
    // end.
    const FieldDef& f = *m_defs[size_t(std::min(m_column, int(m_defs.size()) - 1))];
    Slot& s = next();
    s.kind = Slot::Text;
    // Texts that surely fit skip the cut: no character is wider than two
    // columns, and one of single-column characters is as wide as it is long.
    const auto fits = [&] {
        // A field that is not a sized string takes the text exactly as given, so for a date, for
        // instance, the caller must pass the stored form already.
        if (f.type != FieldType::String || f.size <= 0 || v.size() * 2 <= f.size)
            return true;
        if (v.size() > f.size)
            return false;
        const char16_t* u = reinterpret_cast<const char16_t*>(v.utf16());
        for (qsizetype i = 0; i < v.size(); ++i)
            if (u[i] >= 0x80)
                return false;
        return true;
    };
    s.text = fits() ? v : toStorage(f, v).toString();
    return *this;
}

// The bytes are copied into the slot, so the view need only last for the call. For a field of 10
// columns, 4 Chinese characters take 12 bytes but 8 columns and are kept; 6 of them take 12
// columns and go through text() to be cut.
RowBatch& RowBatch::utf8(QByteArrayView v)
{
    const FieldDef& f = *m_defs[size_t(std::min(m_column, int(m_defs.size()) - 1))];
    if (f.type == FieldType::String && f.size > 0 && v.size() > f.size) {
        // Every character takes at most as many columns as its UTF-8 bytes
        // (ASCII one, any other two): only a text longer in bytes than its
        // field is counted, and only one wider than its field is cut.
        qsizetype columns = 0;
        for (const char c : v)
            if ((uchar(c) & 0xC0) != 0x80)
                columns += uchar(c) < 0x80 ? 1 : 2;
        if (columns > f.size)
            return text(QString::fromUtf8(v));
    }
    Slot& s = next();
    s.kind = Slot::Utf8;
    s.bytes.resize(v.size());
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!v.isEmpty())
        memcpy(s.bytes.data(), v.data(), size_t(v.size()));
    return *this;
}

// The number is stored without a look at the field's type, as in integer(); value() is the way in
// for a value that may need converting.
RowBatch& RowBatch::number(double v)
{
    Slot& s = next();
    s.kind = Slot::Number;
    s.number = v;
    return *this;
}

RowBatch& RowBatch::integer(qint64 v)
{
    Slot& s = next();
    s.kind = Slot::Integer;
    s.integer = v;
    return *this;
}

RowBatch& RowBatch::value(const QVariant& v)
{
    const FieldDef& f = *m_defs[size_t(std::min(m_column, int(m_defs.size()) - 1))];
    // Converted first, then sorted by the type that came out. Each branch takes exactly one slot,
    // through number(), integer(), text() or next().
    const QVariant stored = toStorage(f, v);
    switch (stored.typeId()) {
    case QMetaType::Double:
        return number(stored.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return integer(stored.toLongLong());
    default:
        if (!stored.isValid() || stored.isNull()) {
            next().kind = Slot::Null;
            return *this;
        }
        return text(stored.toString());
    }
}

// Slots and parameters are both laid out row by row, so slot i belongs to parameter i. Every
// parameter is bound anew, nulls included, so nothing remains from the previous run of a reused
// statement. Rows are counted only after exec() has returned.
void RowBatch::write(Statement& st, int rows)
{
    const size_t n = size_t(rows) * m_defs.size();
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = m_slots[i];
        switch (s.kind) {
        case Slot::Text:
            // Stored texts are never null.
            st.bind(int(i), s.text.isNull() ? QString(QLatin1String("")) : s.text);
            break;
        case Slot::Utf8:
            st.bindUtf8(int(i), s.bytes);
            break;
        case Slot::Number:
            st.bind(int(i), s.number);
            break;
        case Slot::Integer:
            st.bind(int(i), s.integer);
            break;
        case Slot::Null:
            st.bindNull(int(i));
            break;
        }
    }
    st.exec();
    m_written += rows;
}

void RowBatch::endRow()
{
    // A short row is refused, because the slots left unset would still hold values from an earlier
    // batch.
    if (m_column != int(m_defs.size()))
        throw EDbError(QStringLiteral("资料表 %1 的一笔资料字段不足").arg(m_table));
    m_column = 0;
    if (++m_rows < m_perStatement)
        return;
    // The statement for a full batch is prepared when the first one is complete and then kept, so
    // a batch that stays small never prepares it.
    if (!m_full.isValid())
        m_full = PrepareInsert(m_db, m_table, m_fields, m_perStatement);
    write(m_full, m_rows);
    m_rows = 0;
}

// Writes the rows left over from the last full statement; call it once the last row has been
// closed by endRow(), as only closed rows are counted. With 50 rows a statement, 120 rows make two
// full ones and a rest of 20.
void RowBatch::flush()
{
    if (m_rows == 0)
        return;
    // The number of rows is part of the SQL text, so the rest needs a statement of its own size.
    Statement tail = PrepareInsert(m_db, m_table, m_fields, m_rows);
    write(tail, m_rows);
    m_rows = 0;
}

BulkInsert::BulkInsert(std::shared_ptr<Database> db, const QString& table, const QStringList& fields)
    : m_db(std::move(db))
{
    const TableDef& def = m_db->tableDef(table);
    m_table = def.name;
    // insertSql fills m_defs while making the text, so definition i belongs to parameter i. The
    // statement is prepared once and run again for each row.
    m_statement = Statement(m_db, insertSql(def, fields, &m_defs), m_table);
}

// Values are matched to the fields by position. Missing ones at the end are bound as the stored
// form of an invalid QVariant, so that no value of the previous row stays in the statement;
// surplus ones are ignored. Returns the id of the inserted row.
qint64 BulkInsert::insert(const QVariantList& values)
{
    for (size_t i = 0; i < m_defs.size(); ++i) {
        if (int(i) < values.size())
            bindStored(m_statement, int(i), *m_defs[i], values[int(i)]);
        else
            m_statement.bind(int(i), toStorage(*m_defs[i], QVariant()));
    }
    m_statement.exec();
    return m_statement.lastInsertId();
}

} // namespace qw
