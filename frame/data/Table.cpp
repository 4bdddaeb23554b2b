/*
 * Implements a cursor over one SQL table: it holds a current row, a batch of neighbouring rows and
 * an edit buffer, and turns navigation, ranges, filters and edits into SQL run through Database.
 * open() reads the table definition and settles the sort order; the order's columns followed by
 * rowid give each row a unique key, and walking on reads the rows beyond the key of the current
 * one. Field is a light handle, a table and an index, whose reads and writes go through the table.
 * edit() or append() fills the buffer and post() or cancel() ends it; navigation posts a pending
 * edit first. The move counter and the database's data version decide whether rows already read
 * may be used again.
 */
#include "frame/data/Table.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/data/SqlValues.h"
#include "frame/data/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

namespace qw {

namespace {
// Rows asked for when the cursor is placed anew. A walk doubles from here: 64, 128, 256, 512,
// 1024.
constexpr int kBatch = 64;
// A walk that keeps going reads on in ever larger batches, up to this: a
// report over thousands of rows runs a few queries, not one per 64 rows.
constexpr int kMaxBatch = 1024;
}

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const
{
    // One numbering covers both kinds of field: indexes below the number of stored fields address
    // m_def, the rest address m_calc. With 5 stored fields, index 6 is m_calc[1].
    const int p = int(m_t->m_def.fields.size());
    return m_i < p ? m_t->m_def.fields[m_i] : m_t->m_calc[size_t(m_i - p)].def;
}

bool Field::isCalculated() const { return m_i >= int(m_t->m_def.fields.size()); }
// m_props holds the stored fields' entries first and the calculated ones behind them, so the
// field's index fits it unchanged.
FieldProps& Field::props() const { return *m_t->m_props[size_t(m_i)]; }

QString Field::displayLabel() const
{
    const QString& l = props().displayLabel;
    return l.isEmpty() ? def().name : l;
}

// During an edit this reads the buffer, otherwise the current row; a calculated field is worked
// out at each call.
QVariant Field::value() const { return m_t->readValue(m_i); }
// Throws unless the table is in Edit or Insert state and the field is a stored one.
void Field::setValue(const QVariant& v) const { m_t->writeValue(m_i, v); }
bool Field::isNull() const { return valueIsNull(def(), value()); }
void Field::clear() const { setValue(QVariant()); }
// The formats here are fixed: displayFormat and getText have no say, unlike in displayText().
QString Field::asString() const
{
    const QVariant v = value();
    if (dataType() == FieldType::Date)
        return v.isValid() ? v.toDate().toString(QStringLiteral("yyyy/MM/dd")) : QString();
    if (dataType() == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}
qlonglong Field::asInteger() const
{
    const QVariant v = value();
    // A fractional value is rounded, not cut: 2.6 gives 3.
    return v.typeId() == QMetaType::Double ? qRound64(v.toDouble()) : v.toLongLong();
}
double Field::asFloat() const { return value().toDouble(); }
bool Field::asBoolean() const { return value().toBool(); }
QDate Field::asDate() const
{
    const QVariant v = value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}
QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    // A plain date becomes the start of that day in local time.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// A getText hook decides the text alone, before type or displayFormat are looked at. Without one,
// an invalid value shows as 0 in a numeric field and as an empty text in a date or time field.
QString Field::displayText() const
{
    const FieldProps& p = props();
    if (p.getText)
        return p.getText(*this);
    const QVariant v = value();
    const FieldDef& d = def();
    switch (d.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
        if (!p.displayFormat.isEmpty())
            return FormatFloat(p.displayFormat, v.toDouble());
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3 and not as
        // 0.30000000000000004. From 1e15 on the 'g' format turns to exponent notation.
        return isIntegerType(d.type) ? QString::number(v.toLongLong()) : QString::number(v.toDouble(), 'g', 15);
    case FieldType::Date:
        return v.isValid() ? v.toDate().toString(p.displayFormat.isEmpty() ? QStringLiteral("yyyy/MM/dd")
                                                                            : p.displayFormat)
                           : QString();
    case FieldType::DateTime:
        return v.isValid() ? v.toDateTime().toString(p.displayFormat.isEmpty()
                                                         ? QStringLiteral("yyyy/MM/dd HH:mm:ss")
                                                         : p.displayFormat)
                           : QString();
    case FieldType::Time:
        return v.isValid() ? v.toTime().toString(QStringLiteral("HH:mm:ss")) : QString();
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// A setText hook replaces the standard conversion entirely. assignText() does not consult the
// hook, so the standard conversion cannot loop back into it.
void Field::setText(const QString& text) const
{
    const FieldProps& p = props();
    if (p.setText) {
        // This method is const, so the hook gets a copy of the handle; the copy points to the same
        // table and index and writes to the same buffer.
        Field self = *this;
        p.setText(self, text);
        return;
    }
    assignText(text);
}

void Field::assignText(const QString& text) const
{
    const FieldDef& d = def();
    const QString t = text.trimmed();
    if (isNumericType(d.type)) {
        QString n = t;
        // Commas count as thousands separators only: "1,234.50" is read as 1234.5, and "1,5" as
        // 15.
        n.remove(QLatin1Char(','));
        // An emptied numeric field is set to 0, whereas an emptied date field below is set to an
        // invalid value.
        if (n.isEmpty()) {
            setValue(0);
            return;
        }
        bool ok = false;
        const double x = n.toDouble(&ok);
        if (!ok)
            throw EAppErr(QStringLiteral("'%1' 不是有效的数值").arg(text));
        // Integer fields get a double here too; writeValue() passes it through coerce() with the
        // field's definition before it is stored.
        setValue(x);
    } else if (d.type == FieldType::Date || d.type == FieldType::DateTime) {
        if (t.isEmpty()) {
            setValue(QVariant());
            return;
        }
        QDate dt;
        // The forms are tried in turn and the first valid date wins; the last one takes months and
        // days without a leading zero, such as 2024/3/5. No form has a time, so a text like
        // "2024/03/05 10:00" is refused even for a DateTime field.
        for (const char* fmt : {"yyyy/MM/dd", "yyyy-MM-dd", "yyyyMMdd", "yyyy/M/d"}) {
            dt = QDate::fromString(t, QLatin1String(fmt));
            if (dt.isValid())
                break;
        }
        if (!dt.isValid())
            throw EAppErr(QStringLiteral("'%1' 不是有效的日期").arg(text));
        setValue(dt);
    } else {
        // Other types get the text as typed, blanks at the ends included; the trimmed copy serves
        // only the branches above.
        setValue(text);
    }
}

// ---------------------------------------------------------------- Table

namespace {

// Open tables of the process, for the system information.
struct OpenTables {
    // Guards the list alone, not the tables it points to.
    QMutex lock;
    QList<Table*> list;
};

OpenTables& openTableList()
{
    // Built on first use, so it is ready for whichever table opens first, whatever the order of
    // static initialisation.
    static OpenTables t;
    return t;
}

// A table that is not in the list changes nothing, so close() and the destructor can both call
// this.
void forgetOpenTable(Table* t)
{
    OpenTables& o = openTableList();
    QMutexLocker guard(&o.lock);
    o.list.removeAll(t);
}

} // namespace

// Returns a copy, so the caller walks it without holding the lock. The pointers are good only as
// long as their tables live.
QList<Table*> Table::openTables()
{
    OpenTables& o = openTableList();
    QMutexLocker guard(&o.lock);
    return o.list;
}

Table::Table(std::shared_ptr<Database> db, const QString& tableName, QObject* parent)
    : QObject(parent), m_db(std::move(db)), m_name(tableName)
{
    // Loading the definition here makes fields and their properties available before open(). A
    // table that does not exist is no error yet: it is open() that throws.
    if (m_db && m_db->hasTable(m_name)) {
        m_def = m_db->tableDef(m_name);
        m_name = m_def.name;
        for (int i = 0; i < m_def.fields.size(); ++i)
            m_props.push_back(std::make_unique<FieldProps>());
    }
}

Table::~Table()
{
    forgetOpenTable(this);
    // Dropped while m_db is still held, whatever the order in which the members are declared.
    m_insertQ.reset();
}

void Table::setDatabase(std::shared_ptr<Database> db)
{
    if (isOpen())
        throw EDbError(QStringLiteral("资料表 %1 已开启, 不能更换资料库").arg(m_name));
    // Only the pointer changes; the definition from the new database is compared and taken over by
    // open().
    m_db = std::move(db);
}

void Table::setTableName(const QString& name)
{
    if (isOpen())
        throw EDbError(QStringLiteral("资料表 %1 已开启, 不能更换名称").arg(m_name));
    m_name = name;
}

// Keeps the cursor on its row across the change of order by reading that row again through its
// rowid; only if it is gone, or there was none, does the cursor go to the first row.
void Table::setIndexName(const QString& name)
{
    m_indexName = name;
    // Index name and field list are two ways to state the order, and setting one clears the other.
    m_indexFieldNames.clear();
    if (isOpen()) {
        resolveOrder();
        const bool had = m_hasCur;
        const qint64 rid = m_cur.rowid;
        invalidateBatch();
        if (had) {
            Row r;
            if (tryReadRow(rid, r)) {
                ++m_moves;
                m_cur = r;
                notifyScroll();
                return;
            }
        }
        first();
    }
}

// Goes to the first row of the new order, where setIndexName() stays on the current one.
void Table::setIndexFieldNames(const QStringList& fields)
{
    m_indexFieldNames = fields;
    m_indexName.clear();
    if (isOpen()) {
        resolveOrder();
        first();
    }
}

QStringList Table::indexFields() const
{
    QStringList out;
    for (const OrderCol& o : m_order)
        out << m_def.fields[o.field].name;
    return out;
}

// An explicit field list wins, then the named index, then the primary key. A table without a
// primary key leaves m_order empty and is walked by rowid alone.
void Table::resolveOrder()
{
    ++m_moves;   // rows read before were in another order
    m_order.clear();
    QStringList fields;
    bool noCase = false;
    if (!m_indexFieldNames.isEmpty()) {
        fields = m_indexFieldNames;
    } else if (m_indexName.isEmpty()) {
        fields = m_def.primaryKey;
    } else {
        const IndexDef* ix = m_def.index(m_indexName);
        if (!ix)
            throw EDbError(QStringLiteral("资料表 %1 没有索引 %2").arg(m_name, m_indexName));
        fields = ix->fields;
        noCase = ix->caseInsensitive;
    }
    for (const QString& f : fields) {
        const int i = m_def.fieldIndex(f);
        if (i < 0)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(f, m_name));
        // Case is ignored only for the text columns of a case-insensitive index; an order given by
        // field names or the primary key compares exactly.
        m_order.push_back({i, noCase && isTextType(m_def.fields[i].type)});
    }
}

void Table::open()
{
    if (isOpen())
        return;
    // Runs before the database, name and order are looked at, so a handler can still set them.
    beforeOpen(*this);
    if (!m_db)
        throw EDbError(QStringLiteral("资料表 %1 没有指定资料库").arg(m_name));
    const TableDef& d = m_db->tableDef(m_name);   // throws naming table and folder
    // The definition loaded by the constructor is kept if it still fits; the properties are
    // rebuilt only when the structure or the number of entries differs.
    if (!(d.sameStructure(m_def)) || m_props.size() != size_t(d.fields.size()) + m_calc.size()) {
        // Keep the settings of fields that are still there.
        std::vector<std::unique_ptr<FieldProps>> props;
        for (const FieldDef& f : d.fields) {
            // Matched by name, so a field that moved to another position keeps its label, formats
            // and hooks.
            const int old = m_def.fieldIndex(f.name);
            if (old >= 0 && size_t(old) < m_props.size() && m_props[size_t(old)])
                props.push_back(std::move(m_props[size_t(old)]));
            else
                props.push_back(std::make_unique<FieldProps>());
        }
        for (size_t c = 0; c < m_calc.size(); ++c) {
            // The calculated fields sat behind the stored fields of the old definition: when these
            // grow from 5 to 6, the first calculated entry moves from index 5 to 6.
            const size_t old = size_t(m_def.fields.size()) + c;
            props.push_back(old < m_props.size() && m_props[old] ? std::move(m_props[old])
                                                                  : std::make_unique<FieldProps>());
        }
        m_props = std::move(props);
        // Replaced last, because the loops above look up the old positions in it.
        m_def = d;
    }
    m_name = m_def.name;
    resolveOrder();
    // Must be set before first(), which refuses a table that is not open.
    m_state = State::Browse;
    m_insertQ.reset();
    m_insertSql.clear();
    {
        // The block releases the mutex before first() runs the handlers: one that calls
        // openTables() would otherwise wait forever on a lock its own thread holds.
        OpenTables& o = openTableList();
        QMutexLocker guard(&o.lock);
        o.list.append(this);
    }
    first();
    afterOpen(*this);
    if (!controlsDisabled())
        Q_EMIT stateChanged();
}

// A pending edit is not posted here; beforeClose is the last point at which a handler can still do
// that.
void Table::close()
{
    if (!isOpen())
        return;
    beforeClose(*this);
    forgetOpenTable(this);
    m_state = State::Inactive;
    m_insertQ.reset();
    m_insertSql.clear();
    clearCursor();
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

void Table::requireOpen() const
{
    if (!isOpen())
        throw EDbError(QStringLiteral("资料表 %1 尚未开启").arg(m_name));
}

// what is UTF-8 text that completes the message with the refused action.
void Table::requireBrowse(const char* what) const
{
    requireOpen();
    if (m_state != State::Browse)
        throw EDbError(QStringLiteral("资料表 %1 正在编辑中, 不能%2").arg(m_name, QString::fromUtf8(what)));
}

// Stored names are looked up first, then calculated ones without regard to case. The result is in
// Field's numbering, and -1 means that neither has the name.
int Table::fieldIndexOf(const QString& name) const
{
    const int i = m_def.fieldIndex(name);
    if (i >= 0)
        return i;
    for (size_t c = 0; c < m_calc.size(); ++c)
        if (m_calc[c].def.name.compare(name, Qt::CaseInsensitive) == 0)
            return int(m_def.fields.size() + c);
    return -1;
}

Field Table::field(const QString& name)
{
    const int i = fieldIndexOf(name);
    if (i < 0)
        throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, m_name));
    return Field(this, i);
}

// For fields that may be missing: an unknown name gives an empty handle where field() throws.
Field Table::findField(const QString& name)
{
    const int i = fieldIndexOf(name);
    return i < 0 ? Field() : Field(this, i);
}

void Table::addCalcField(const FieldDef& def, std::function<QVariant(Table&)> fn)
{
    if (fieldIndexOf(def.name) >= 0)
        throw EDbError(QStringLiteral("字段 %1 已存在于资料表 %2").arg(def.name, m_name));
    // Both lists grow at their end, so the indexes of existing fields keep their meaning and
    // m_props stays in step with m_calc.
    m_calc.push_back({def, std::move(fn)});
    m_props.push_back(std::make_unique<FieldProps>());
}

// Stored fields only; during an edit these are the values of the buffer.
QVariantMap Table::rowValues()
{
    QVariantMap m;
    for (int i = 0; i < m_def.fields.size(); ++i)
        m.insert(m_def.fields[i].name, readValue(i));
    return m;
}

// While editing, the buffer stands in for the row, so hooks and calculated fields see values not
// yet saved. With no row at all the empty vector makes readValue() fall back to defaults.
const std::vector<QVariant>& Table::rowForRead() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buf.v;
    if (m_hasCur)
        return m_cur.v;
    static const std::vector<QVariant> empty;
    return empty;
}

QVariant Table::readValue(int i)
{
    const int p = int(m_def.fields.size());
    if (i >= p) {
        // A calculated field read from inside a calculation, itself or another, yields an invalid
        // value. That stops endless recursion, but it also means one calculated field cannot build
        // on another.
        if (m_inCalc)
            return {};
        m_inCalc = true;
        QVariant v;
        try {
            v = m_calc[size_t(i - p)].fn(*this);
        } catch (...) {
            m_inCalc = false;
            throw;
        }
        m_inCalc = false;
        return v;
    }
    const auto& row = rowForRead();
    // With no current row each stored field reads as its default, so callers need not test for an
    // empty table first.
    if (size_t(i) >= row.size())
        return defaultValue(m_def.fields[i]);
    return row[size_t(i)];
}

void Table::writeValue(int i, const QVariant& v)
{
    if (i >= int(m_def.fields.size()))
        throw EDbError(QStringLiteral("字段 %1 为计算字段, 不能修改").arg(Field(this, i).fieldName()));
    if (m_state != State::Edit && m_state != State::Insert)
        throw EDbError(QStringLiteral("资料表 %1 不在编辑状态, 不能修改字段 %2")
                           .arg(m_name, m_def.fields[i].name));
    const FieldDef& f = m_def.fields[i];
    const QVariant nv = coerce(f, v);
    FieldProps& p = *m_props[size_t(i)];
    Field fld(this, i);
    // The hook gets the new value while the field still reads as the old one; if it throws, the
    // buffer and the modified flag stay as they were.
    if (p.onValidate)
        p.onValidate(fld, nv);
    m_buf.v[size_t(i)] = nv;
    // Set even when the new value equals the old one, so post() writes the column in that case
    // too.
    m_modified[size_t(i)] = true;
    // Runs after the value is stored, so a handler reading the field, or one calculated from it,
    // sees the new value.
    p.onChange(fld);
    if (!controlsDisabled())
        Q_EMIT fieldChanged(i);
}

// The flags are renewed by edit() and append() and not by post(), so they still answer in an
// afterPost handler. Calculated fields count as unmodified.
bool Table::fieldModified(const QString& name) const
{
    const int i = m_def.fieldIndex(name);
    return i >= 0 && size_t(i) < m_modified.size() && m_modified[size_t(i)];
}

void Table::enableControls()
{
    // Calls nest: only the one that brings the count to 0 sends the signals, once for all that
    // happened meanwhile. A surplus call is ignored.
    if (m_disabled > 0 && --m_disabled == 0) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

// ---- SQL pieces

QString Table::selectList() const
{
    // rowid comes first, which is why the readers take field i from column i + 1.
    QStringList cols{QStringLiteral("rowid")};
    for (const FieldDef& f : m_def.fields)
        cols << Database::quoteName(f.name);
    return cols.join(QLatin1Char(','));
}

static QString orderColumn(const SqlDialect& d, const FieldDef& f, bool noCase)
{
    return noCase ? d.noCaseColumn(Database::quoteName(f.name)) : Database::quoteName(f.name);
}

// The closing rowid makes the order total: without it, rows with equal keys would have no fixed
// sequence and a batch boundary among them could skip or repeat some. The direction goes on each
// column, so the descending order is the exact reverse of the ascending one.
QString Table::orderSql(bool desc) const
{
    QStringList parts;
    const QString dir = desc ? QStringLiteral(" DESC") : QString();
    for (const OrderCol& o : m_order)
        parts << orderColumn(m_db->dialect(), m_def.fields[o.field], o.noCase) + dir;
    parts << QStringLiteral("rowid") + dir;
    return parts.join(QLatin1Char(','));
}

// In comparisons of row values the collation goes with the bound value: an
// index can then seek the range (a collation on the column side hides the
// column from the index and the whole table is read).
static QString keyPlaceholder(const SqlDialect& d, bool noCase)
{
    return d.keyParam(noCase);
}

// Must list the same columns in the same sequence as orderSql(), orderKeyParams() and keyOf(), or
// the cursor would continue from a wrong place.
QString Table::orderKeyExpr() const
{
    QStringList parts;
    for (const OrderCol& o : m_order)
        parts << m_db->dialect().keyColumn(Database::quoteName(m_def.fields[o.field].name), o.noCase);
    parts << QStringLiteral("rowid");
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// The bound side of a comparison with orderKeyExpr().
template <typename Order>
static QString orderKeyParams(const SqlDialect& d, const Order& order)
{
    QStringList qs;
    for (const auto& o : order)
        qs << keyPlaceholder(d, o.noCase);
    qs << QStringLiteral("?");
    return QLatin1Char('(') + qs.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Appends its values to binds in the order of their placeholders, so a caller's own condition and
// values go behind. seekSide is 1 for a condition that bounds the rows from below, -1 from above
// and 0 for none; the range bound on that same side then only filters. Walking on from 700 in a
// range from 100 to 900, the search starts at 700 and not at 100.
QString Table::baseWhere(QVariantList& binds, int seekSide) const
{
    QStringList parts;
    // A "+" before a column keeps an index from seeking by that term: of two
    // bounds on one side SQLite would seek by either, and the range's bound
    // can lie far before the row a cursor continues from.
    auto rangePart = [&](const QVariantList& vals, const char* op, bool filterOnly) {
        // A bound may cover just the leading order columns: with the order A, B and the upper
        // bound (5), the test is (A) <= (5), which takes in all rows with A = 5. Surplus values
        // are ignored, and an empty list leaves that side open.
        const int n = std::min<int>(vals.size(), int(m_order.size()));
        if (n == 0)
            return;
        QStringList cols, qs;
        for (int i = 0; i < n; ++i) {
            const FieldDef& f = m_def.fields[m_order[size_t(i)].field];
            const QString col = m_db->dialect().keyColumn(Database::quoteName(f.name), m_order[size_t(i)].noCase);
            cols << (filterOnly ? m_db->dialect().noSeek(col, isTextType(f.type) || isDateType(f.type)) : col);
            qs << keyPlaceholder(m_db->dialect(), m_order[size_t(i)].noCase);
            binds << toStorage(f, vals[i]);
        }
        parts << QLatin1Char('(') + cols.join(QLatin1Char(',')) + QStringLiteral(") ") + QLatin1String(op)
                     + QStringLiteral(" (") + qs.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    if (m_hasRange) {
        rangePart(m_rangeLo, ">=", seekSide > 0);
        rangePart(m_rangeHi, "<=", seekSide < 0);
        // An order of the filled rows only: a range that starts past the
        // empty text says so in the index's own words, so the index serves it.
        const IndexDef* ix = m_indexName.isEmpty() ? nullptr : m_def.index(m_indexName);
        if (ix && ix->skipsEmpty && !m_order.empty() && !m_rangeLo.isEmpty()
            && !m_rangeLo.first().toString().isEmpty())
            parts << Database::quoteName(m_def.fields[m_order.front().field].name) + QStringLiteral(" <> ''");
    }
    if (!m_filter.isTrue()) {
        // In brackets: an OR at the top of the filter would otherwise take
        // the range and the cursor's position apart.
        const TableDef& def = m_def;
        parts << QLatin1Char('(') + m_filter.withFilledTerms([&def](const QString& name) {
            return Cond::filledIndexLeads(def, name);
        }).toSql(
            [&def](const QString& name) -> std::pair<QString, const FieldDef*> {
                const FieldDef* f = def.field(name);
                if (!f)
                    throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
                return {Database::quoteName(f->name), f};
            },
            binds, m_db->dialect(), [&def](const QString& name) { return Cond::seekIn(def, name); }) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(" AND "));
}

// Rows come back in reading direction, so a descending fetch has the row nearest to the start
// point first and setCurrent() turns it round. Range and filter apply in addition to extraWhere.
std::vector<Table::Row> Table::fetch(const QString& extraWhere, const QVariantList& extraBinds, bool desc,
                                     int limit, int seekSide)
{
    QVariantList binds;
    QString where = baseWhere(binds, extraWhere.isEmpty() ? 0 : seekSide);
    if (!extraWhere.isEmpty()) {
        where = where.isEmpty() ? extraWhere : where + QStringLiteral(" AND ") + extraWhere;
        // Placeholders are filled by position, and the text of the range and filter stands before
        // extraWhere.
        binds += extraBinds;
    }
    QString sql = QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + Database::quoteName(m_name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderSql(desc) + QStringLiteral(" LIMIT %1").arg(limit);
    std::vector<Row> rows;
    const int n = int(m_def.fields.size());
    // The statement stays prepared: a cursor walking a table runs it batch after batch.
    m_db->read(sql, binds, m_name, [&](const Statement& st) {
        Row r;
        r.rowid = st.int64At(0);
        r.v.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            r.v[size_t(i)] = fromStorage(m_def.fields[i], st.valueAt(i + 1));
        rows.push_back(std::move(r));
    });
    // batchStale() compares this with the database's number later, so that neighbours read before
    // a write are not used after it.
    m_batchVersion = m_db->dataVersion();
    // Counted before the filter function drops rows: 10 rows for a limit of 64 mean the end was
    // reached, while 64 rows of which 3 pass do not.
    m_lastFetchShort = int(rows.size()) < limit;
    if (m_filterFn) {
        const bool more = int(rows.size()) == limit;
        // Copied before the rejected rows are erased: reading has to go on after the last row
        // read, not the last one accepted. An empty result therefore means that there are no
        // further rows.
        const Row lastRaw = rows.empty() ? Row() : rows.back();
        std::erase_if(rows, [this](const Row& r) { return !passesFnFilter(r); });
        if (rows.empty() && more) {
            // Everything in this batch was filtered out: read on.
            return fetchAfter(lastRaw, desc, limit);
        }
    }
    return rows;
}

namespace {
// A callback that reads "the current row" through the table (a filter, the
// row's words) is shown the row in question; the cursor is back as it was
// however the callback ends.
template <class RowT, class StateT, class F>
auto withRowShown(RowT& cur, bool& hasCur, StateT& state, RowT r, F&& f) -> decltype(f())
{
    // Takes the old row over by move and puts it back in its destructor, so it returns on a normal
    // end and on an exception alike.
    struct Restore {
        RowT& cur;
        bool& hasCur;
        StateT& state;
        RowT saved;
        bool hadCur;
        StateT st;
        ~Restore()
        {
            cur = std::move(saved);
            hasCur = hadCur;
            state = st;
        }
    } restore{cur, hasCur, state, std::move(cur), hasCur, state};
    cur = std::move(r);
    hasCur = true;
    // In Browse state rowForRead() takes the row shown; left in Edit or Insert, the callback would
    // read the edit buffer instead.
    state = StateT::Browse;
    return f();
}
} // namespace

bool Table::passesFnFilter(const Row& r)
{
    return withRowShown(m_cur, m_hasCur, m_state, r, [this] { return m_filterFn(*this); });
}

// Values go in their storage form, since SQL compares them with stored columns; rowid closes the
// key, as in orderKeyExpr().
QVariantList Table::keyOf(const Row& r) const
{
    QVariantList k;
    for (const OrderCol& o : m_order)
        k << toStorage(m_def.fields[o.field], r.v[size_t(o.field)]);
    k << r.rowid;
    return k;
}

// Reads the rows beyond r in the given direction. Ordered by CODE and standing on CODE 'B' with
// rowid 7, (CODE, rowid) > ('B', 7) finds the 'B' with rowid 9 before any 'C'. Only r's values are
// used, so r need not exist any more: remove() and refresh() rely on that.
std::vector<Table::Row> Table::fetchAfter(const Row& r, bool desc, int limit)
{
    const QVariantList k = keyOf(r);
    const QString extra = orderKeyExpr() + (desc ? QStringLiteral(" < ") : QStringLiteral(" > "))
                        + orderKeyParams(m_db->dialect(), m_order);
    return fetch(extra, k, desc, limit, desc ? -1 : 1);
}

// Looks at the rowid alone, regardless of range and filter. When the row is gone, out is left
// untouched and the result is false.
bool Table::tryReadRow(qint64 rowid, Row& out)
{
    bool found = false;
    const int n = int(m_def.fields.size());
    m_db->read(QStringLiteral("SELECT ") + selectList() + QStringLiteral(" FROM ") + Database::quoteName(m_name)
                   + QStringLiteral(" WHERE rowid = ?"),
               {rowid}, m_name, [&](const Statement& st) {
                   out.rowid = st.int64At(0);
                   out.v.resize(size_t(n));
                   for (int i = 0; i < n; ++i)
                       out.v[size_t(i)] = fromStorage(m_def.fields[i], st.valueAt(i + 1));
                   found = true;
               });
    return found;
}

// The database tests range and filter with the same conditions fetch() uses, so both agree on case
// and collation; only the filter function is run in the program. With nothing restricting the view
// it answers true without a query, so callers read the row first to know that it exists.
bool Table::stillInView(const Row& r)
{
    if (!m_hasRange && m_filter.isTrue() && !m_filterFn)
        return true;
    QVariantList binds;
    QString where = baseWhere(binds, 0);
    where = (where.isEmpty() ? QString() : where + QStringLiteral(" AND ")) + QStringLiteral("rowid = ?");
    binds << r.rowid;
    bool found = false;
    m_db->read(QStringLiteral("SELECT rowid FROM ") + Database::quoteName(m_name) + QStringLiteral(" WHERE ") + where,
               binds, m_name, [&found](const Statement&) { found = true; });
    return found && (!m_filterFn || passesFnFilter(r));
}

Table::Row Table::readRow(qint64 rowid)
{
    Row r;
    if (!tryReadRow(rowid, r))
        throw EDbError(goneText());
    return r;
}

bool Table::batchStale() const
{
    // A negative m_pos means the current row has no place in the batch, as after locate().
    return m_pos < 0 || m_batchVersion != m_db->dataVersion();
}

static int nextBatchSize(bool stale, size_t lastBatch)
{
    // Doubles the last batch within the limits: 3 rows lead to 64, 128 to 256, and 1024 stays. A
    // stale batch says nothing about a steady walk, so the size starts again at 64.
    return stale ? kBatch : std::clamp(int(lastBatch) * 2, kBatch, kMaxBatch);
}

void Table::clearCursor()
{
    ++m_moves;
    m_hasCur = false;
    m_cur = Row();
    // Both ends at once, so a loop in either direction stops immediately on an empty view.
    m_eof = m_bof = true;
    invalidateBatch();
}

void Table::notifyScroll()
{
    // Handlers run even while controls are disabled; only the signal to the windows is held back.
    // They run first, so the windows see what the handlers changed.
    afterScroll(*this);
    if (!controlsDisabled())
        Q_EMIT recordChanged();
}

// rows must not be empty. The batch is kept in ascending order: coming back from 50, a descending
// read gives 49, 48, 47, which becomes 47, 48, 49 with the cursor on the last, 49. The two flags
// say whether the batch reaches an end of the range, which spares next() and prior() a query
// there.
void Table::setCurrent(std::vector<Row> rows, bool reversed, bool startsRange, bool endsRange)
{
    ++m_moves;
    m_batchStartsRange = startsRange;
    m_batchEndsRange = endsRange;
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    m_batch = std::move(rows);
    m_pos = reversed ? int(m_batch.size()) - 1 : 0;
    m_cur = m_batch[size_t(m_pos)];
    m_hasCur = true;
}

// ---- navigation

static void checkBrowseMode(Table& t)
{
    // Moving away saves a pending edit. If post() throws, the move does not take place and the
    // edit stays open for correction.
    if (t.state() == Table::State::Edit || t.state() == Table::State::Insert)
        t.post();
}

void Table::first()
{
    requireOpen();
    checkBrowseMode(*this);
    // Saves a second query when a caller sets a range or filter and then calls first(). An
    // unchanged m_moves shows that the cursor has not moved since. The shortcut serves once and
    // still notifies, so handlers run as after a real read.
    if (m_positionedAt == m_moves && m_positionedVersion == m_db->dataVersion() && m_state == State::Browse) {
        // Put there by the change of range or filter just before, nothing
        // written since: the rows read then are the first ones still.
        m_positionedAt = ~quint64(0);
        m_bof = true;
        m_eof = !m_hasCur;
        notifyScroll();
        return;
    }
    auto rows = fetch(QString(), {}, false, kBatch);
    if (rows.empty()) {
        clearCursor();
    } else {
        // Read without a start point, the batch begins at the start of the range; if it came back
        // short it also holds the end, and a table of 10 rows is then walked without a further
        // query.
        setCurrent(std::move(rows), false, true, m_lastFetchShort);
        m_bof = true;
        m_eof = false;
    }
    // Noted before the handlers run: one that steps on with next() raises m_moves, and the
    // shortcut above then does not apply.
    m_firstReadAt = m_moves;
    m_firstReadVersion = m_db->dataVersion();
    notifyScroll();
}

void Table::positionAtStart()
{
    if (!isOpen())
        return;
    // A change of range or filter does not raise m_moves by itself, so the mark is cleared to make
    // first() read anew. On a closed table the setting is merely kept for open().
    m_positionedAt = ~quint64(0);
    first();
    m_positionedAt = m_firstReadAt;
    m_positionedVersion = m_firstReadVersion;
}

void Table::last()
{
    requireOpen();
    checkBrowseMode(*this);
    // Reads backwards from the end, at most one batch, however long the table is. A short batch
    // here means it reaches the start of the range.
    auto rows = fetch(QString(), {}, true, kBatch);
    if (rows.empty()) {
        clearCursor();
    } else {
        setCurrent(std::move(rows), true, m_lastFetchShort, true);
        // Set although the cursor stands on a row: a loop that runs while not at the end will not
        // enter after last().
        m_eof = true;
        m_bof = false;
    }
    notifyScroll();
}

// Steps within the batch, stops at an end already known, or reads the next batch. At the end the
// last row stays current, m_eof alone changes and no handler runs.
void Table::next()
{
    requireOpen();
    checkBrowseMode(*this);
    if (!m_hasCur) {
        m_eof = true;
        return;
    }
    if (!batchStale() && m_pos + 1 < int(m_batch.size())) {
        ++m_moves;
        m_cur = m_batch[size_t(++m_pos)];
    } else if (!batchStale() && m_batchEndsRange) {
        m_eof = true;   // the batch read the range to its end
        return;
    } else {
        // Continues from the key of the current row, so the walk goes on in the right place even
        // if that row or its neighbours were changed or deleted since.
        auto rows = fetchAfter(m_cur, false, nextBatchSize(batchStale(), m_batch.size()));
        if (rows.empty()) {
            m_eof = true;
            return;
        }
        setCurrent(std::move(rows), false, false, m_lastFetchShort);
    }
    m_eof = m_bof = false;
    notifyScroll();
}

void Table::prior()
{
    requireOpen();
    checkBrowseMode(*this);
    if (!m_hasCur) {
        m_bof = true;
        return;
    }
    if (!batchStale() && m_pos > 0) {
        ++m_moves;
        m_cur = m_batch[size_t(--m_pos)];
    } else if (!batchStale() && m_batchStartsRange) {
        m_bof = true;   // the batch read the range from its start
        return;
    } else {
        // The mirror of next(): the descending read brings the nearest row first, and setCurrent()
        // reverses it.
        auto rows = fetchAfter(m_cur, true, nextBatchSize(batchStale(), m_batch.size()));
        if (rows.empty()) {
            m_bof = true;
            return;
        }
        setCurrent(std::move(rows), true, m_lastFetchShort, false);
    }
    m_eof = m_bof = false;
    notifyScroll();
}

// Stops at the first end it meets, so an n larger than the table is harmless.
void Table::moveBy(int n)
{
    for (; n > 0 && !m_eof; --n)
        next();
    for (; n < 0 && !m_bof; ++n)
        prior();
}

bool Table::isEmpty()
{
    requireOpen();
    if (m_hasCur)
        return false;
    // An unsaved first record counts as empty. Calling first() here would post the unfinished
    // record.
    if (m_state == State::Insert)
        return true;
    // With no current row the table is read again, since rows may have come in meanwhile; this can
    // move the cursor and run afterScroll.
    first();
    return !m_hasCur;
}

int Table::recordCount()
{
    requireOpen();
    // SQL cannot run the filter function, so the rows have to be read and tested here; without one
    // the database counts them.
    if (m_filterFn) {
        int n = 0;
        auto rows = fetch(QString(), {}, false, kBatch);
        while (!rows.empty()) {
            n += int(rows.size());
            const Row lastRow = rows.back();
            rows = fetchAfter(lastRow, false, kBatch);
        }
        return n;
    }
    QVariantList binds;
    const QString where = baseWhere(binds);
    QString sql = QStringLiteral("SELECT count(*) FROM ") + Database::quoteName(m_name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    int n = 0;
    m_db->read(sql, binds, m_name, [&n](const Statement& st) { n = int(st.int64At(0)); });
    return n;
}

// Counts from 1, and 0 means no row. The position is the number of rows with a smaller key plus
// one: four rows before it make it the fifth.
int Table::recNo()
{
    requireOpen();
    if (!m_hasCur)
        return 0;
    if (m_filterFn) {
        int n = 1;
        auto rows = fetchAfter(m_cur, true, kBatch);
        while (!rows.empty()) {
            n += int(rows.size());
            const Row lastRow = rows.back();
            rows = fetchAfter(lastRow, true, kBatch);
        }
        return n;
    }
    QVariantList binds;
    QString where = baseWhere(binds);
    const QVariantList k = keyOf(m_cur);
    const QString extra = orderKeyExpr() + QStringLiteral(" < ") + orderKeyParams(m_db->dialect(), m_order);
    where = where.isEmpty() ? extra : where + QStringLiteral(" AND ") + extra;
    binds += k;
    int n = 0;
    m_db->read(QStringLiteral("SELECT count(*) FROM ") + Database::quoteName(m_name) + QStringLiteral(" WHERE ") + where,
               binds, m_name, [&n](const Statement& st) { n = int(st.int64At(0)); });
    return n + 1;
}

void Table::refresh()
{
    requireOpen();
    checkBrowseMode(*this);
    invalidateBatch();
    if (!m_hasCur) {
        first();
        return;
    }
    Row r;
    // A row another workstation moved out of the range or filter (a note
    // renumbered, collected) is no longer shown: the cursor goes on from it.
    if (tryReadRow(m_cur.rowid, r) && stillInView(r)) {
        ++m_moves;
        // Others are told only if the row really differs, so refreshing an unchanged row does not
        // make other cursors drop their batches.
        if (r.v != m_cur.v)
            m_db->touch();
        m_cur = std::move(r);
    } else {
        m_db->touch();
        // m_cur still has the old values, whose key marks the place: the cursor takes the next row
        // after it, else the one before it, else the view is empty.
        auto rows = fetchAfter(m_cur, false, kBatch);
        if (!rows.empty()) {
            setCurrent(std::move(rows), false);
        } else {
            rows = fetchAfter(m_cur, true, kBatch);
            if (rows.empty())
                clearCursor();
            else
                setCurrent(std::move(rows), true);
        }
    }
    notifyScroll();
}

// ---- keys, ranges, filters

bool Table::findKey(const QVariantList& keyValues)
{
    requireOpen();
    checkBrowseMode(*this);
    const int n = keyValues.size();
    // Fewer values than order columns are allowed and match the leading ones; more are an error,
    // where findNearest() ignores the surplus. On a miss the cursor stays on its row.
    if (n == 0 || n > int(m_order.size()))
        throw EDbError(QStringLiteral("资料表 %1 的索引没有 %2 个字段").arg(m_name).arg(n));
    QStringList parts;
    QVariantList binds;
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = m_def.fields[m_order[size_t(i)].field];
        parts << (m_order[size_t(i)].noCase ? m_db->dialect().eqNoCase(Database::quoteName(f.name))
                                            : Database::quoteName(f.name) + QStringLiteral(" = ?"));
        binds << toStorage(f, keyValues[i]);
    }
    auto rows = fetch(parts.join(QStringLiteral(" AND ")), binds, false, kBatch);
    if (rows.empty())
        return false;
    setCurrent(std::move(rows), false);
    m_eof = m_bof = false;
    notifyScroll();
    return true;
}

// Goes to the first row whose leading key columns are at or beyond the values, or to the last row
// if there is none. With keys 10, 20 and 30, a search for 15 stops at 20 and one for 35 at 30.
void Table::findNearest(const QVariantList& keyValues)
{
    requireOpen();
    checkBrowseMode(*this);
    const int n = std::min<int>(keyValues.size(), int(m_order.size()));
    if (n == 0) {
        first();
        return;
    }
    QStringList cols, qs;
    QVariantList binds;
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = m_def.fields[m_order[size_t(i)].field];
        cols << m_db->dialect().keyColumn(Database::quoteName(f.name), m_order[size_t(i)].noCase);
        qs << keyPlaceholder(m_db->dialect(), m_order[size_t(i)].noCase);
        binds << toStorage(f, keyValues[i]);
    }
    auto rows = fetch(QLatin1Char('(') + cols.join(QLatin1Char(',')) + QStringLiteral(") >= (")
                          + qs.join(QLatin1Char(',')) + QLatin1Char(')'),
                      binds, false, kBatch, 1);
    if (rows.empty()) {
        last();
        return;
    }
    setCurrent(std::move(rows), false);
    m_eof = m_bof = false;
    notifyScroll();
}

// Searches by any stored fields, not just those of the order, within the range and filter, and
// takes the first match in the current order. A miss leaves the cursor on its row.
bool Table::locate(const QStringList& fields, const QVariantList& values, LocateOptions opts)
{
    requireOpen();
    checkBrowseMode(*this);
    if (fields.size() != values.size() || fields.isEmpty())
        throw EDbError(QStringLiteral("资料表 %1 的定位条件不完整").arg(m_name));
    QStringList parts;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = m_def.fieldIndex(fields[i]);
        if (fi < 0)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(fields[i], m_name));
        const FieldDef& f = m_def.fields[fi];
        const QString col = Database::quoteName(f.name);
        // partialKey matters for text alone; other types are compared as a whole.
        if (opts.partialKey && isTextType(f.type)) {
            const QString v = values[i].toString();
            if (opts.caseInsensitive) {
                parts << m_db->dialect().likeNoCase(col);
                // The % is added after the escaping, so it alone acts as the wildcard: ab becomes
                // ab%.
                binds << SqlDialect::escapeLike(v) + QLatin1Char('%');
            } else {
                parts << m_db->dialect().matchSql(col);
                binds << m_db->dialect().matchPattern(v, false, true);
            }
        } else {
            parts << (opts.caseInsensitive && isTextType(f.type) ? m_db->dialect().eqNoCase(col)
                                                                 : col + QStringLiteral(" = ?"));
            binds << toStorage(f, values[i]);
        }
    }
    // One row is enough: matches need not be neighbours in the order, so a batch of them could not
    // be walked by next().
    auto rows = fetch(parts.join(QStringLiteral(" AND ")), binds, false, 1);
    if (rows.empty())
        return false;
    setCurrent(std::move(rows), false);
    m_pos = -1;   // the next row in order is read afresh
    m_eof = m_bof = false;
    notifyScroll();
    return true;
}

bool Table::locate(const QString& field, const QVariant& value, LocateOptions opts)
{
    return locate(QStringList{field}, QVariantList{value}, opts);
}

// Both bounds are inclusive. The values are paired with the order columns whenever SQL is built
// and outlast a change of index, so choose the index first and then the range that belongs to it.
void Table::setRange(const QVariantList& start, const QVariantList& end)
{
    m_rangeLo = start;
    m_rangeHi = end;
    m_hasRange = true;
    positionAtStart();
}

void Table::cancelRange()
{
    m_hasRange = false;
    m_rangeLo.clear();
    m_rangeHi.clear();
    positionAtStart();
}

void Table::setFilter(const Cond& c)
{
    m_filter = c;
    positionAtStart();
}

// The function is called with the tested row shown as current, so it can read the fields through
// the table. An empty function removes the filter.
void Table::setFilterFunction(std::function<bool(const Table&)> fn)
{
    m_filterFn = std::move(fn);
    positionAtStart();
}

// Drops the condition and the function together; a range stays in force.
void Table::clearFilter()
{
    m_filter = Cond();
    m_filterFn = nullptr;
    positionAtStart();
}

// Holds just the rowid, so it outlasts a change of order, range or filter; 0 stands for no row.
Table::Bookmark Table::bookmark() const { return Bookmark{m_hasCur ? m_cur.rowid : 0}; }

// Throws if the row was deleted and does not ask whether it fits the range and filter;
// gotoListed() does.
void Table::gotoBookmark(const Bookmark& b)
{
    requireOpen();
    checkBrowseMode(*this);
    if (!b.valid())
        return;
    standOn(readRow(b.rowid));
}

void Table::standOn(Row r)
{
    m_cur = std::move(r);
    ++m_moves;
    m_hasCur = true;
    // The old batch does not surround the new row, so next() and prior() must read from its key.
    invalidateBatch();
    m_eof = m_bof = false;
    notifyScroll();
}

// False means the row no longer exists. A row that exists but has left the view gives true, yet
// the cursor is refreshed where it stood instead of moving to it.
bool Table::gotoListed(const Bookmark& b)
{
    requireOpen();
    checkBrowseMode(*this);
    Row r;
    if (!b.valid())
        return true;
    const bool stored = tryReadRow(b.rowid, r);
    if (stored && stillInView(r)) {
        standOn(std::move(r));
        return true;
    }
    // The lists showed it where it no longer is: they read again, as does
    // the row this cursor holds.
    m_db->touch();
    refresh();
    return stored;
}

// Builds the row from the values a window shows, with defaults for missing ones, and does not read
// the table, so it can name a row that is already deleted.
QString Table::rowWords(const QVariantMap& shown)
{
    if (!m_rowWords)
        return QString();
    Row r;
    r.v.resize(size_t(m_def.fields.size()));
    for (int i = 0; i < m_def.fields.size(); ++i)
        r.v[size_t(i)] = shown.contains(m_def.fields[i].name) ? shown.value(m_def.fields[i].name)
                                                               : defaultValue(m_def.fields[i]);
    return withRowShown(m_cur, m_hasCur, m_state, std::move(r), [this] { return m_rowWords(*this); });
}

// index counts from 0 where recNo() counts from 1: recNo 5 is index 4. An index past the end gives
// false.
bool Table::gotoPosition(int index)
{
    requireOpen();
    checkBrowseMode(*this);
    if (index < 0)
        return false;
    if (m_filterFn) {
        // Rows the program tests are only found by reading them.
        first();
        for (int i = 0; i < index && !m_eof; ++i)
            next();
        return !m_eof && m_hasCur;
    }
    // The engine counts the rows before it: no row is read into the program.
    QVariantList binds;
    const QString where = baseWhere(binds);
    QString sql = QStringLiteral("SELECT rowid FROM ") + Database::quoteName(m_name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + orderSql(false) + QStringLiteral(" LIMIT 1 OFFSET ?");
    binds << qlonglong(index);
    qint64 rowid = 0;
    m_db->read(sql, binds, m_name, [&rowid](const Statement& st) { rowid = st.int64At(0); });
    if (rowid == 0)
        return false;
    gotoBookmark(Bookmark{rowid});
    return true;
}

// ---- editing

void Table::edit()
{
    requireOpen();
    // A second call during an edit changes nothing, so the values typed so far are kept.
    if (isEditing())
        return;
    if (!m_hasCur)
        isEmpty();   // positions on the first row when there is one
    // Editing an empty table starts a new record instead.
    if (!m_hasCur) {
        append();
        return;
    }
    beforeEdit(*this);
    Row fresh;
    // Read afresh so that the edit starts from the stored values and not from a copy in the batch.
    // refuseGone() throws and does not return.
    if (!tryReadRow(m_cur.rowid, fresh))
        refuseGone();
    m_cur = fresh;
    // Kept as the state the edit started from; post() compares the stored row with it.
    if (m_refuseStale)
        m_editBase = fresh.v;
    m_buf = std::move(fresh);
    m_modified.assign(m_def.fields.size(), false);
    m_state = State::Edit;
    afterEdit(*this);
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

// Compares against what the user saw, not what edit() just read. If the screen shows 10 and
// another user has since stored 12, edit() reads 12 but the base becomes 10, so posting a change
// of that field is refused.
void Table::edit(const QVariantMap& shown)
{
    if (isEditing())
        return;
    edit();
    if (m_state != State::Edit || !m_refuseStale)
        return;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        const int i = fieldIndexOf(it.key());
        // Calculated fields have indexes past the stored ones and are passed over.
        if (i >= 0 && size_t(i) < m_editBase.size())
            m_editBase[size_t(i)] = it.value();
    }
}

void Table::append()
{
    requireOpen();
    checkBrowseMode(*this);
    beforeInsert(*this);
    // m_cur is left alone, so cancel() returns to the row the cursor stood on.
    m_buf = Row();
    m_buf.v.resize(size_t(m_def.fields.size()));
    for (int i = 0; i < m_def.fields.size(); ++i)
        m_buf.v[size_t(i)] = defaultValue(m_def.fields[i]);
    m_modified.assign(m_def.fields.size(), false);
    // Set before onNewRecord, whose handler could not write fields otherwise.
    m_state = State::Insert;
    onNewRecord(*this);
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

void Table::post()
{
    requireOpen();
    if (!isEditing())
        throw EDbError(QStringLiteral("资料表 %1 不在编辑状态, 不能存档").arg(m_name));
    // Runs before the check for required fields, so a handler can still fill them in. An exception
    // from it or from the check leaves the edit open with its values.
    beforePost(*this);
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const FieldProps& p = *m_props[size_t(i)];
        if (p.required && valueIsNull(m_def.fields[i], m_buf.v[size_t(i)]))
            throw EAppErr(QStringLiteral("%1 必须输入!").arg(Field(this, i).displayLabel()));
    }
    if (m_state == State::Insert) {
        // The insert statement is kept from one post to the next and built again only after the
        // table structure changed.
        if ((m_insertQ || !m_insertSql.isEmpty()) && m_insertVersion != m_db->structureVersion()) {
            m_insertQ.reset();
            m_insertSql.clear();
        }
        if (m_insertSql.isEmpty()) {
            QStringList cols, qs;
            for (const FieldDef& f : m_def.fields) {
                // Left out so that the database assigns the number.
                if (f.type == FieldType::AutoInc)
                    continue;
                cols << Database::quoteName(f.name);
                qs << QStringLiteral("?");
            }
            m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(Database::quoteName(m_name), cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')))
                        + m_db->dialect().returningRowId();
            // On the server the database keeps the statement: one of Qt's
            // driver freed while the link sends ahead would stay prepared
            // there (its driver cannot free it then).
            if (!m_db->onServer())
                m_insertQ = std::make_unique<QSqlQuery>(m_db->prepare(m_insertSql, m_name));
            m_insertVersion = m_db->structureVersion();
        }
        int b = 0;
        int autoIdx = -1;
        QVariantList binds;
        // Must skip the same fields in the same sequence as the column list above, since values
        // are matched to placeholders by position.
        for (int i = 0; i < m_def.fields.size(); ++i) {
            const FieldDef& f = m_def.fields[i];
            if (f.type == FieldType::AutoInc) {
                autoIdx = i;
                continue;
            }
            if (m_insertQ)
                m_insertQ->bindValue(b++, toStorage(f, m_buf.v[size_t(i)]));
            else
                binds << toStorage(f, m_buf.v[size_t(i)]);
        }
        if (m_insertQ) {
            m_db->execPrepared(*m_insertQ, m_name);
            m_buf.rowid = m_insertQ->lastInsertId().toLongLong();
            // Ends the execution but keeps the statement prepared for the next insert.
            m_insertQ->finish();
        } else {
            qint64 id = 0;
            m_db->run(m_insertSql, binds, m_name, [&id](const QSqlQuery& q) { id = q.value(0).toLongLong(); });
            m_buf.rowid = id;
        }
        // The number assigned by the database is the rowid, so the new record shows it without
        // being read again.
        if (autoIdx >= 0)
            m_buf.v[size_t(autoIdx)] = m_buf.rowid;
    } else {
        QStringList sets;
        QVariantList binds;
        // Only modified columns are written, so two users changing different fields of one row do
        // not overwrite each other. With none modified no statement runs.
        for (int i = 0; i < m_def.fields.size(); ++i)
            if (m_modified[size_t(i)] && m_def.fields[i].type != FieldType::AutoInc) {
                sets << Database::quoteName(m_def.fields[i].name) + QStringLiteral(" = ?");
                binds << toStorage(m_def.fields[i], m_buf.v[size_t(i)]);
            }
        std::optional<Transaction> staleCheck;
        if (!sets.isEmpty() && m_refuseStale) {
            // The comparison and the write under one write lock.
            staleCheck.emplace(m_db);
            Row stored;
            const int stale = staleField(stored);
            if (stale >= 0) {
                // Ended before the windows hear of it: they read the row as stored.
                staleCheck.reset();
                endStaleEdit(std::move(stored), stale);
            }
        }
        if (!sets.isEmpty()) {
            binds << m_buf.rowid;
            const int n = m_db->run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                        .arg(Database::quoteName(m_name), sets.join(QLatin1Char(','))),
                                    binds, m_name)
                              .rowsAffected;
            // No row hit means it was deleted in the meantime. The transaction is ended first,
            // because refuseGone() may read the table again and run handlers.
            if (n == 0) {
                staleCheck.reset();
                refuseGone();
            }
        }
        if (staleCheck)
            staleCheck->commit();
    }
    // The saved values become the current row without another read, and the cursor stays on it
    // even if it no longer fits the range or filter.
    m_cur = std::move(m_buf);
    m_buf = Row();
    m_editBase.clear();
    m_hasCur = true;
    m_state = State::Browse;
    m_db->touch();
    // A changed key can move the row elsewhere in the order, so the old neighbours no longer
    // count.
    invalidateBatch();
    m_eof = m_bof = false;
    afterPost(*this);
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

// Returns the first field that this edit modified and whose stored value is no longer the one it
// started from, or -1. Changes by others to untouched fields are no conflict. Without a base, as
// when m_refuseStale was switched on during the edit, it compares with m_cur.
int Table::staleField(Row& stored)
{
    if (!tryReadRow(m_buf.rowid, stored))
        refuseGone();
    for (int i = 0; i < m_def.fields.size(); ++i) {
        const QVariant& base = size_t(i) < m_editBase.size() ? m_editBase[size_t(i)] : m_cur.v[size_t(i)];
        if (m_modified[size_t(i)] && stored.v[size_t(i)] != base)
            return i;
    }
    return -1;
}

// Drops the user's input, makes the stored row current and then throws, so whoever catches the
// exception finds the table in Browse state with the windows already informed.
void Table::endStaleEdit(Row stored, int field)
{
    const QString label = Field(this, field).displayLabel();
    m_cur = std::move(stored);
    m_buf = Row();
    m_editBase.clear();
    m_state = State::Browse;
    invalidateBatch();
    // This process held the row as it no longer is: its cursors and grids
    // read again, also when the other write came from another workstation.
    m_db->touch();
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
    throw EEditConflict(label, m_name, m_def.fields[field].name);
}

// A table without the window's words for its rows: the user is not shown its code.
QString Table::goneText() const { return QStringLiteral("这笔资料已被其它使用者删除"); }

// Does not return: each path ends in an exception, and callers rely on it.
void Table::refuseGone()
{
    if (m_rowWords)
        refuseGoneRow();
    throw EDbError(goneText());
}

void Table::refuseGoneRow()
{
    // Named while the cursor still holds the row.
    const QString words = m_rowWords(*this);
    // Remembered now, because the state is reset below and decides whether the windows hear of it.
    const bool editing = isEditing();
    m_buf = Row();
    m_editBase.clear();
    // Must come before refresh(), which would otherwise try to post the edit of the missing row.
    m_state = State::Browse;
    // Every cursor and grid of this process reads again, and this one
    // stands where the table now stands.
    m_db->touch();
    refresh();
    if (editing && !controlsDisabled())
        Q_EMIT stateChanged();
    throw ERecordGone(words, m_name);
}

// Edits touch only the buffer, so dropping it brings back the values in m_cur; after append() that
// is the row the cursor stood on before.
void Table::cancel()
{
    if (!isEditing())
        return;
    m_state = State::Browse;
    m_buf = Row();
    m_editBase.clear();
    afterCancel(*this);
    if (!controlsDisabled()) {
        Q_EMIT stateChanged();
        Q_EMIT recordChanged();
    }
}

void Table::remove()
{
    requireOpen();
    // An unsaved record is just dropped; no row is deleted and beforeDelete does not run.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (!m_hasCur)
        throw EDbError(QStringLiteral("资料表 %1 没有资料可删除").arg(m_name));
    beforeDelete(*this);
    m_db->run(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Database::quoteName(m_name)), {m_cur.rowid}, m_name);
    m_db->touch();
    // Copied, because setCurrent() and clearCursor() replace m_cur while its key is still needed
    // to find the neighbours.
    const Row gone = m_cur;
    auto rows = fetchAfter(gone, false, kBatch);
    if (!rows.empty()) {
        // The cursor is already on the following row, so a loop that deletes must not call next()
        // as well or it would skip one.
        setCurrent(std::move(rows), false);
        m_eof = m_bof = false;
    } else {
        rows = fetchAfter(gone, true, kBatch);
        if (rows.empty()) {
            clearCursor();
        } else {
            setCurrent(std::move(rows), true);
            m_eof = true;   // the last row went: a "while not eof" loop ends here
            m_bof = false;
        }
    }
    afterDelete(*this);
    notifyScroll();
}

// Deletes all rows of the table, also those outside the range and filter. A pending edit is
// cancelled rather than posted, and beforeDelete and afterDelete do not run.
void Table::emptyTable()
{
    requireOpen();
    cancel();
    m_db->exec(QStringLiteral("DELETE FROM %1").arg(Database::quoteName(m_name)), {}, m_name).finish();
    m_db->touch();
    clearCursor();
    notifyScroll();
}

} // namespace qw
