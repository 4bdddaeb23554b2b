/*
 * Loads one table's rows into memory under a normalised text key, so the carry steps can ask,
 * append, change and remove by key while the held copy keeps step with the database. One
 * comparison rule for stored values decides everywhere whether a write is needed. The free
 * functions apply that rule to whole tables: rows are read in a given order, compared position by
 * position, and the table is emptied and refilled only on a difference.
 */
#include "periodend/NextYearRows.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"

#include <cmath>

namespace qw {

namespace {
// Bool is left out on purpose of the callers, which treat it apart; an invalid value has no number
// type either.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

QString withoutTrailingBlanks(QString s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    s.truncate(n);
    return s;
}
} // namespace

// The tests go from the strictest type down, and one side having the type is enough, so an invalid
// value is converted to the other side's type: it equals 0, false, an invalid date or an empty
// text. 0.1 + 0.2 and 0.3 count as equal, since they differ by far less than 1e-9.
bool SameStoredValue(const QVariant& a, const QVariant& b)
{
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool)
        return a.toBool() == b.toBool();
    if (isNumber(a) || isNumber(b))
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    return withoutTrailingBlanks(a.toString()) == withoutTrailingBlanks(b.toString());
}

NextYearRows::NextYearRows(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields)
    : m_db(std::move(db)), m_table(table), m_keyFields(keyFields)
{
    // The parameter db has been moved from by now, so the body must go through m_db. Counter
    // fields stay out of m_fields, so no held row contains them and a key field must not be one.
    for (const FieldDef& f : m_db->tableDef(table).fields)
        if (f.type != FieldType::AutoInc)
            m_fields << f.name;
    Query q(m_db, table);
    q.select(m_fields);
    for (const QString& k : keyFields)
        q.orderBy(k);
    q.forEach([this](const QVariantList& values) {
        QVariantMap row;
        for (int i = 0; i < m_fields.size(); ++i)
            row.insert(m_fields.at(i), values.at(i));
        QVariantList key;
        for (const QString& k : m_keyFields)
            key << row.value(k);
        // For a repeated key the later row replaces the held one, while m_order keeps the place of
        // the first.
        const QString text = keyText(key);
        // Duplicates of a key (none in a sound table) count once.
        if (!m_rows.contains(text))
            m_order << key;
        m_rows.insert(text, row);
    });
}

// Numbers and texts are brought to one form, so 1, 1.0 and "1" give the same key, as do "A01" and
// "A01  ". The separator keeps ("1", "23") apart from ("12", "3").
QString NextYearRows::keyText(const QVariantList& key)
{
    QStringList parts;
    for (const QVariant& v : key)
        parts << (isNumber(v) ? QString::number(v.toDouble(), 'g', 15) : withoutTrailingBlanks(v.toString()));
    return parts.join(QChar(0x1f));
}

bool NextYearRows::contains(const QVariantList& key) const
{
    return m_rows.contains(keyText(key));
}

QVariantMap NextYearRows::row(const QVariantList& key) const
{
    return m_rows.value(keyText(key));
}

// The returned list is a copy by value, so a caller may remove rows while looping over it.
QList<QVariantList> NextYearRows::keys() const
{
    return m_order;
}

// The key needs one value for each key field, in the order given to the constructor. onAppend
// counts only for a missing row; an existing row is compared with `values` alone.
bool NextYearRows::put(const QVariantList& key, const QVariantMap& values, const QVariantMap& onAppend)
{
    const QString text = keyText(key);
    auto it = m_rows.find(text);
    if (it == m_rows.end()) {
        QVariantMap row = onAppend;
        // Later inserts win: `values` override onAppend, and the key fields override both. With X
        // = 0 in onAppend and X = 5 in `values`, the new row gets 5.
        for (auto v = values.cbegin(); v != values.cend(); ++v)
            row.insert(v.key(), v.value());
        for (int i = 0; i < m_keyFields.size(); ++i)
            row.insert(m_keyFields.at(i), key.at(i));
        InsertRow(m_db, m_table, row);
        m_rows.insert(text, row);
        m_order << key;
        ++m_writes;
        return true;
    }
    Update u(m_db, m_table);
    bool changed = false;
    for (auto v = values.cbegin(); v != values.cend(); ++v) {
        // Fields that compare equal are left out of the update, so a text differing only in
        // trailing blanks keeps its stored form.
        if (SameStoredValue(it->value(v.key()), v.value()))
            continue;
        u.set(v.key(), v.value());
        it->insert(v.key(), v.value());
        changed = true;
    }
    if (!changed)
        return false;
    Cond where;
    for (int i = 0; i < m_keyFields.size(); ++i)
        where &= Cond::eq(m_keyFields.at(i), key.at(i));
    u.where(where).exec();
    // Counts rows written, not fields: three changed fields in one row add 1.
    ++m_writes;
    return true;
}

bool NextYearRows::remove(const QVariantList& key)
{
    const QString text = keyText(key);
    if (!m_rows.contains(text))
        return false;
    Cond where;
    for (int i = 0; i < m_keyFields.size(); ++i)
        where &= Cond::eq(m_keyFields.at(i), key.at(i));
    DeleteRows(m_db, m_table, where);
    m_rows.remove(text);
    // m_order holds a key text once, so the search can stop at the first match. A key put back
    // later goes to the end of the list.
    for (int i = 0; i < m_order.size(); ++i)
        if (keyText(m_order.at(i)) == text) {
            m_order.removeAt(i);
            break;
        }
    ++m_writes;
    return true;
}

QStringList TableFieldNames(const std::shared_ptr<Database>& db, const QString& table)
{
    QStringList out;
    for (const FieldDef& f : db->tableDef(table).fields)
        if (f.type != FieldType::AutoInc)
            out << f.name;
    return out;
}

static QVariantMap rowMap(const QStringList& fields, const QVariantList& values)
{
    QVariantMap m;
    for (int i = 0; i < fields.size(); ++i)
        m.insert(fields.at(i), values.at(i));
    return m;
}

std::vector<QVariantMap> RowsOf(const std::shared_ptr<Database>& db, const QString& table, const QStringList& order,
                                const Cond& where)
{
    // The same name list serves the select and rowMap, which pairs names and values by position.
    const QStringList fields = TableFieldNames(db, table);
    std::vector<QVariantMap> out;
    Query q(db, table);
    q.select(fields).where(where);
    for (const QString& o : order)
        q.orderBy(o);
    q.forEach([&](const QVariantList& r) { out.push_back(rowMap(fields, r)); });
    return out;
}

// A field the row lacks still gets an entry, with an invalid value.
QVariantMap PickFields(const QVariantMap& row, const QStringList& fields)
{
    QVariantMap m;
    for (const QString& f : fields)
        m.insert(f, row.value(f));
    return m;
}

// Order matters: the same rows in another sequence count as different.
bool SameRows(const std::vector<QVariantMap>& a, const std::vector<QVariantMap>& b, const QStringList& fields)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (const QString& f : fields)
            if (!SameStoredValue(a[i].value(f), b[i].value(f)))
                return false;
    return true;
}

void ReplaceRows(const std::shared_ptr<Database>& next, const QString& table, const std::vector<QVariantMap>& rows,
                 const QStringList& order, const QStringList& compared)
{
    // `rows` should come sorted by `order`, because the stored rows are read that way; otherwise
    // equal contents would be rewritten.
    if (SameRows(RowsOf(next, table, order), rows, compared))
        return;
    // An empty condition selects the whole table.
    DeleteRows(next, table, Cond());
    if (rows.empty())
        return;
    BulkInsert ins(next, table, compared);
    for (const QVariantMap& r : rows) {
        QVariantList values;
        for (const QString& f : compared)
            values << r.value(f);
        ins.insert(values);
    }
}

// The header only forward-declares Cond, so it cannot offer Cond() as a default argument; this
// overload does that job.
std::vector<QVariantMap> RowsOf(const std::shared_ptr<Database>& db, const QString& table, const QStringList& order)
{
    return RowsOf(db, table, order, Cond());
}

} // namespace qw
