/*
 * Adds an amount to one numeric column of the row with a given key, creating the row when it is
 * missing. The constructor checks the fields against the table definition and prepares one of two
 * statements, an upsert on the server or a plain update elsewhere; add then binds and runs the one
 * that was prepared. Key and fresh values must come in the order in which their fields were named
 * to the constructor.
 */
#include "frame/KeyedTotals.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/Query.h"
#include "frame/SqlValues.h"

#include <QVariantMap>

namespace qw {

KeyedTotal::KeyedTotal(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields,
                       const QString& column, const QStringList& freshFields)
    : m_db(std::move(db))
{
    const TableDef& def = m_db->tableDef(table);
    const auto field = [&def](const QString& name) {
        const FieldDef* f = def.field(name);
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
        return f;
    };
    m_table = def.name;
    m_column = field(column)->name;
    if (!isNumericType(field(column)->type))
        throw EDbError(QStringLiteral("字段 %1 不是数值字段").arg(m_column));
    for (const QString& k : keyFields) {
        m_keys.push_back(field(k));
        m_keyNames << m_keys.back()->name;
    }
    for (const QString& k : freshFields) {
        m_fresh.push_back(field(k));
        m_freshNames << m_fresh.back()->name;
    }
    if (m_db->onServer()) {
        // The key is the table's unique key, so a missing row is made and an
        // existing one added to in one step.
        QStringList cols, keys, qs;
        for (const QString& n : m_keyNames)
            keys << Database::quoteName(n);
        cols = keys;
        cols << Database::quoteName(m_column);
        for (const QString& n : m_freshNames)
            cols << Database::quoteName(n);
        for (int i = 0; i < cols.size(); ++i)
            qs << QStringLiteral("?");
        // EXCLUDED holds the row offered for insertion, so a stored 100 and a delta of 25 give
        // 125. The fresh columns are left out of the SET list: an existing row keeps its own
        // values there.
        const QString c = Database::quoteName(m_column);
        m_upsert = Statement(m_db,
                             QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 = %1.%5 + EXCLUDED.%5")
                                 .arg(Database::quoteName(m_table), cols.join(QLatin1Char(',')), qs.join(QLatin1Char(',')),
                                      keys.join(QLatin1Char(',')), c),
                             m_table);
        return;
    }
    // The values here are only placeholders; add binds the real ones, the amount at 0 and the keys
    // from 1 in this same order.
    Cond where;
    for (const QString& n : m_keyNames)
        where = where.isTrue() ? Cond::eq(n, QString()) : where && Cond::eq(n, QString());
    m_update = Update(m_db, m_table).add(m_column, 0).where(where).prepare();
}

void KeyedTotal::add(double delta, const QVariantList& keys, const QVariantList& fresh)
{
    if (m_upsert.isValid()) {
        // Positions follow the column list of the INSERT: keys, amount, then fresh fields.
        int p = 0;
        for (size_t i = 0; i < m_keys.size(); ++i)
            m_upsert.bind(p++, toStorage(*m_keys[i], keys.value(int(i))));
        m_upsert.bind(p++, delta);
        for (size_t i = 0; i < m_fresh.size(); ++i)
            m_upsert.bind(p++, toStorage(*m_fresh[i], fresh.value(int(i))));
        m_upsert.execLater();
        return;
    }
    m_update.bind(0, delta);
    for (size_t i = 0; i < m_keys.size(); ++i)
        m_update.bind(int(i) + 1, toStorage(*m_keys[i], keys.value(int(i))));
    // No updated row means that the key is absent, and only then are the fresh values used.
    if (m_update.exec() > 0)
        return;
    // A new row starts like any new record: empty texts, zero numbers.
    QVariantMap values;
    for (int i = 0; i < m_keyNames.size(); ++i)
        values.insert(m_keyNames[i], keys.value(i));
    values.insert(m_column, delta);
    for (int i = 0; i < m_freshNames.size(); ++i)
        values.insert(m_freshNames[i], fresh.value(i));
    InsertRow(m_db, m_table, values);
}

} // namespace qw
