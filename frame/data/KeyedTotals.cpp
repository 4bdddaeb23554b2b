/*
 * Sums amounts per key in memory and writes the sums to one table, by multi-row statements on a
 * server or row by row on a data file. add() merges amounts into m_rows, and write() sends those
 * rows on through writeRows(). Inside a transaction, write() instead hands them to the database's
 * held copy, whose hold() appends them to a journal that writeHeld() later sums per row and
 * writes. heldLevelEnded() keeps that journal in step with savepoints, so m_rows of a held copy
 * has to keep its order while journal entries point into it.
 */
#include "frame/data/KeyedTotals.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"

#include <QVariantMap>
#include <algorithm>

namespace qw {

// Throws EDbError if a named field does not exist or a summed column is not numeric, so a wrong
// name shows up here and not at the first posting.
KeyedTotals::KeyedTotals(std::shared_ptr<Database> db, const QString& table, const QStringList& keyFields,
                         const QStringList& columns, Missing missing, const QStringList& freshFields)
    : m_db(std::move(db)), m_missing(missing), m_keyNames(keyFields), m_columnNames(columns), m_freshNames(freshFields)
{
    m_table = m_db->tableDef(table).name;
    resolve();
    // Everything that shapes the SQL goes into the identity, so totals over the same table with
    // other keys, columns, fresh fields or missing-row rule are held apart.
    const QChar sep(0x1f);
    m_identity = m_table + sep + keyFields.join(QLatin1Char(',')) + sep + columns.join(QLatin1Char(',')) + sep
               + QString::number(int(missing)) + sep + freshFields.join(QLatin1Char(','));
}

// Refreshes the FieldDef pointers when the structure version has moved. The key count is tested
// too because a new object has m_structure 0 and no keys looked up yet. The version is stored
// last, so a lookup that throws on a new version is tried again by the next call.
void KeyedTotals::resolve()
{
    // Field definitions go with the table's definition: held over a rolled-back
    // level (which reloads them) the names are looked up again.
    if (m_structure == m_db->structureVersion() && m_keys.size() == size_t(m_keyNames.size()))
        return;
    const TableDef& def = m_db->tableDef(m_table);
    const auto field = [&def](const QString& name) {
        const FieldDef* f = def.field(name);
        if (!f)
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(name, def.name));
        return f;
    };
    m_keys.clear();
    m_columns.clear();
    m_fresh.clear();
    for (const QString& k : m_keyNames)
        m_keys.push_back(field(k));
    for (const QString& c : m_columnNames) {
        m_columns.push_back(field(c));
        if (!isNumericType(m_columns.back()->type))
            throw EDbError(QStringLiteral("字段 %1 不是数值字段").arg(m_columns.back()->name));
    }
    for (const QString& f : m_freshNames)
        m_fresh.push_back(field(f));
    // The prepared texts were built from the old definitions, so they are dropped along with them.
    m_update = Statement();
    m_byRows.clear();
    m_structure = m_db->structureVersion();
}

// Amounts under a key already present are summed: 100 and then 50 leave one row with 150. Missing
// amounts count as 0 and surplus ones are ignored. The `fresh` values come from the first add() of
// a key; later ones for that key are not looked at.
void KeyedTotals::add(const QVariantList& keys, const std::vector<double>& amounts, const QVariantList& fresh)
{
    resolve();
    // Runs for every line posted: the keys' room is kept from call to call.
    m_storedKeys.resize(m_keys.size());
    m_joined.clear();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        m_storedKeys[i] = toStorage(*m_keys[i], keys.value(int(i)));
        m_joined += m_storedKeys[i].toString();
        // The terminator keeps keys apart that would otherwise join alike, such as "ab","c" and
        // "a","bc".
        m_joined += QChar(0);
    }
    const long at = findRow(m_joined);
    if (at < 0) {
        Row row{m_storedKeys, std::vector<double>(m_columns.size(), 0.0), fresh, m_joined};
        for (size_t c = 0; c < m_columns.size() && c < amounts.size(); ++c)
            row.amounts[c] = amounts[c];
        appendRow(std::move(row));
        return;
    }
    Row& row = m_rows[size_t(at)];
    for (size_t c = 0; c < m_columns.size() && c < amounts.size(); ++c)
        row.amounts[c] += amounts[c];
}

long KeyedTotals::findRow(const QString& joined)
{
    // An empty hash means it has not been built yet, not that there are no rows.
    if (m_rowOf.isEmpty()) {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].joined == joined)
                return long(i);
        return -1;
    }
    const auto it = m_rowOf.constFind(joined);
    return it == m_rowOf.constEnd() ? -1 : long(*it);
}

size_t KeyedTotals::appendRow(Row&& row)
{
    constexpr size_t kLookedThrough = 16;
    m_rows.push_back(std::move(row));
    const size_t at = m_rows.size() - 1;
    // Up to 16 rows there is no hash; the 17th row enters all 17 at once, and each later row adds
    // itself. Both this test and findRow() rely on the hash being either empty or complete.
    if (!m_rowOf.isEmpty())
        m_rowOf.insert(m_rows[at].joined, at);
    else if (m_rows.size() > kLookedThrough)
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rowOf.insert(m_rows[i].joined, i);
    return at;
}

// Returns the statement for exactly `rows` rows, building it on first use. Each key may occur once
// per statement: PostgreSQL refuses an upsert that touches a row twice, and an UPDATE ... FROM
// would apply just one of the matches. Summing per key beforehand ensures this.
Statement& KeyedTotals::serverStatement(size_t rows)
{
    Statement& st = m_byRows[rows];
    if (st.isValid())
        return st;
    const QString t = Database::quoteName(m_table);
    QStringList keys, columns, fresh;
    for (const FieldDef* k : m_keys)
        keys << Database::quoteName(k->name);
    for (const FieldDef* c : m_columns)
        columns << Database::quoteName(c->name);
    for (const FieldDef* f : m_fresh)
        fresh << Database::quoteName(f->name);
    QStringList adds;
    QString sql;
    if (m_missing == MakeRow) {
        // The key is the table's unique key: a missing row is made and an
        // existing one added to in one step (VALUES take the columns' types).
        QStringList params;
        for (int i = 0; i < keys.size() + columns.size() + fresh.size(); ++i)
            params << QStringLiteral("?");
        // Fresh fields are left out of the update part, so an existing row keeps its own values
        // and they apply to a newly made row alone.
        for (const QString& c : columns)
            adds << QStringLiteral("%1 = %2.%1 + EXCLUDED.%1").arg(c, t);
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT (%4) DO UPDATE SET %5")
                  .arg(t, (keys + columns + fresh).join(QLatin1Char(',')), ValuesRows(params, int(rows)),
                       keys.join(QLatin1Char(',')), adds.join(QLatin1Char(',')));
    } else {
        // The rows given back are the keys no row was found for.
        QStringList params;
        // A VALUES list inside WITH has no target column to take types from, so each parameter
        // states its own.
        for (const FieldDef* k : m_keys)
            params << (isTextType(k->type) ? QStringLiteral("CAST(? AS TEXT) COLLATE \"C\"") : m_db->dialect().numberParam());
        for (size_t c = 0; c < m_columns.size(); ++c)
            params << m_db->dialect().numberParam();
        // The columns of v are named by position: two keys and one amount give k0, k1, a0.
        QStringList names, match;
        for (int i = 0; i < keys.size(); ++i) {
            names << QStringLiteral("k%1").arg(i);
            match << QStringLiteral("%1.%2 = v.k%3").arg(t, keys[i]).arg(i);
        }
        for (int i = 0; i < columns.size(); ++i) {
            names << QStringLiteral("a%1").arg(i);
            adds << QStringLiteral("%1 = %2.%1 + v.a%3").arg(columns[i], t).arg(i);
        }
        QStringList found, returned;
        for (int i = 0; i < keys.size(); ++i) {
            found << QStringLiteral("u.%1 = v.k%2").arg(keys[i]).arg(i);
            returned << t + QLatin1Char('.') + keys[i];
        }
        // u updates the matching rows and returns their keys; the outer SELECT then yields the
        // first key of each v row absent from u. No result row therefore means every key was
        // found.
        sql = QStringLiteral("WITH v (%1) AS (VALUES %2), u AS (UPDATE %3 SET %4 FROM v WHERE %5 RETURNING %6) "
                             "SELECT v.k0 FROM v WHERE NOT EXISTS (SELECT 1 FROM u WHERE %7)")
                  .arg(names.join(QLatin1Char(',')), ValuesRows(params, int(rows)), t, adds.join(QLatin1Char(',')),
                       match.join(QStringLiteral(" AND ")),
                       returned.join(QLatin1Char(',')),
                       found.join(QStringLiteral(" AND ")));
    }
    st = Statement(m_db, sql, m_table);
    return st;
}

void KeyedTotals::clear()
{
    m_rows.clear();
    m_rowOf.clear();
}

// Appends one journal entry per row. Entry j has its row index in m_journalRow[j] and its n
// amounts from m_journalAmounts[j * n], so both vectors must grow and shrink together.
void KeyedTotals::hold(std::vector<Row>& rows, const QString& refusal)
{
    m_refusal = refusal;
    const size_t n = m_columnNames.size();
    for (Row& r : rows) {
        const size_t from = m_journalAmounts.size();
        m_journalAmounts.resize(from + n, 0.0);
        // Copied before appendRow() below, which moves the row away.
        std::copy_n(r.amounts.begin(), std::min(n, r.amounts.size()), m_journalAmounts.begin() + long(from));
        long at = findRow(r.joined);
        if (at < 0)
            at = long(appendRow(std::move(r)));
        m_journalRow.push_back(size_t(at));
    }
}

// `depth` is the level that remains open after the ended one.
void KeyedTotals::heldLevelEnded(int depth, bool released)
{
    if (m_levelStarts.empty())
        return;
    const size_t start = m_levelStarts.back();
    m_levelStarts.pop_back();
    if (released) {
        // Writes made in the released level now belong to the one around it: a write at depth 3
        // becomes depth 2 and is undone if level 2 rolls back later.
        for (Written& w : m_writes)
            w.depth = std::min(w.depth, depth);
        return;
    }
    // What was written inside the level is undone with it: those sums are
    // held again, all but the level's own, which go.
    for (auto it = m_writes.begin(); it != m_writes.end();) {
        if (it->depth > depth) {
            // Example: entries 0 to 2 are held, a savepoint begins at 3, entries 3 and 4 follow,
            // and all five are written inside it. Rolling back sets m_written from 5 to 0 and cuts
            // the journal to 3, so the outer three wait to be written again.
            m_written = std::min(m_written, it->from);
            it = m_writes.erase(it);
        } else {
            ++it;
        }
    }
    m_written = std::min(m_written, start);
    m_journalRow.resize(start);
    m_journalAmounts.resize(start * size_t(m_columnNames.size()));
}

// Sums the unwritten journal entries per row and writes them. Entries for rows 2, 0, 2 with
// amounts 10, 5, 7 become row 2 with 17 and row 0 with 5.
void KeyedTotals::writeHeld(int depth)
{
    const size_t end = m_journalRow.size();
    if (m_written >= end)
        return;
    const size_t n = size_t(m_columnNames.size());
    // Each row once, in the order first held, with its sums: the rows
    // themselves stay where they are (their keys are not copied).
    std::vector<long> at(m_rows.size(), -1);
    std::vector<size_t> order;
    std::vector<double> sums;
    for (size_t j = m_written; j < end; ++j) {
        const size_t r = m_journalRow[j];
        if (at[r] < 0) {
            at[r] = long(order.size());
            order.push_back(r);
            sums.resize(sums.size() + n, 0.0);
        }
        // Looked up anew for each entry, since the resize above may have moved the sums.
        double* a = sums.data() + size_t(at[r]) * n;
        for (size_t c = 0; c < n; ++c)
            a[c] += m_journalAmounts[j * n + c];
    }
    // Pointers into `sums` are taken only now that it has stopped growing.
    std::vector<RowSum> rows;
    rows.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        rows.push_back({&m_rows[order[i]], sums.data() + i * n});
    // The journal is marked as written before any statement runs, so holdsUnwritten() is already
    // false during writeRows().
    if (depth <= 1) {
        // Only the whole transaction can undo this write now.
        m_journalRow.clear();
        m_journalAmounts.clear();
        m_writes.clear();
        m_written = 0;
    } else {
        // An enclosing savepoint may still roll back, so the journal is kept, with the point this
        // write started from.
        m_writes.push_back({depth, m_written});
        m_written = end;
    }
    // Time may have passed since the sums were handed over, and the table's definition may have
    // been reloaded meanwhile.
    resolve();
    writeRows(rows, m_refusal);
}

void KeyedTotals::write(const QString& refusal)
{
    if (m_rows.empty())
        return;
    // Emptied whatever happens here; their room stays for the next rows.
    struct Emptied {
        KeyedTotals& t;
        ~Emptied()
        {
            t.m_rows.clear();
            t.m_rowOf.clear();
        }
    } emptied{*this};
    // The held copy itself must not hand its rows on again, and outside a transaction there is
    // nothing to hold them for.
    if (!m_held && m_db->transactionDepth() > 0) {
        KeyedTotals& held = m_db->heldTotals(m_identity, [this] {
            // The held copy lives inside the database: it must not keep it alive.
            const std::shared_ptr<Database> inside(std::shared_ptr<Database>(), m_db.get());
            return std::make_unique<KeyedTotals>(inside, m_table, m_keyNames, m_columnNames, m_missing, m_freshNames);
        });
        held.hold(m_rows, refusal);
        return;
    }
    resolve();
    std::vector<RowSum> rows;
    rows.reserve(m_rows.size());
    for (const Row& r : m_rows)
        rows.push_back({&r, r.amounts.data()});
    writeRows(rows, refusal);
}

// Writes each row's sums; the RowSum pointers must stay valid until it returns, and each must lead
// to one amount per column.
void KeyedTotals::writeRows(const std::vector<RowSum>& rows, const QString& refusal)
{
    if (rows.empty())
        return;
    if (m_db->onServer()) {
        // Outside a transaction it runs at once. A transaction's held sums
        // can be thousands of rows: they go in pieces of a few fixed sizes,
        // each size one prepared text, far below the server's limit of values.
        constexpr size_t kMaxRows = 64;
        for (size_t first = 0; first < rows.size();) {
            // Takes the largest power of two that fits, up to 64: 150 rows go as 64, 64, 16, 4 and
            // 2. That leaves at most seven different statement texts to prepare.
            size_t n = 1;
            while (n * 2 <= std::min(kMaxRows, rows.size() - first))
                n *= 2;
            Statement& st = serverStatement(n);
            // Values are bound in the order of the statement's parameters: keys, amounts, then
            // fresh values for MakeRow, row after row.
            int p = 0;
            for (size_t i = first; i < first + n; ++i) {
                const Row& r = *rows[i].row;
                for (const QVariant& k : r.keys)
                    st.bind(p++, k);
                for (size_t c = 0; c < m_columns.size(); ++c)
                    st.bind(p++, rows[i].amounts[c]);
                if (m_missing == MakeRow)
                    for (size_t f = 0; f < m_fresh.size(); ++f)
                        st.bind(p++, toStorage(*m_fresh[f], r.fresh.value(int(f))));
            }
            if (m_missing == MakeRow)
                st.execLater();
            else
                st.execLaterIfRow(refusal);
            first += n;
        }
        return;
    }
    // The 0 and the empty texts merely set up the parameters; real values are bound before each
    // run. Here the amounts come first and the keys after them, the reverse of the server's order.
    if (!m_update.isValid()) {
        Update u(m_db, m_table);
        for (const FieldDef* c : m_columns)
            u.add(c->name, 0);
        Cond where;
        for (const FieldDef* k : m_keys)
            where = where.isTrue() ? Cond::eq(k->name, QString()) : where && Cond::eq(k->name, QString());
        m_update = u.where(where).prepare();
    }
    for (const RowSum& sum : rows) {
        const Row& r = *sum.row;
        int p = 0;
        for (size_t c = 0; c < m_columns.size(); ++c)
            m_update.bind(p++, sum.amounts[c]);
        for (const QVariant& k : r.keys)
            m_update.bind(p++, k);
        // A changed row means the key was found; otherwise the row is refused or inserted below.
        if (m_update.exec() > 0)
            continue;
        if (m_missing == Refuse) {
            // Rows earlier in the list may already be updated at this point, so the level is
            // marked failed before the exception leaves.
            m_db->markFailedInside();
            throw EAppErr(refusal.arg(r.keys.empty() ? QString() : r.keys.front().toString()));
        }
        // A new row starts like any new record: empty texts, zero numbers.
        QVariantMap values;
        // Row keys are in stored form and are turned back for the insert, while the fresh values
        // are still as the caller gave them.
        for (size_t i = 0; i < m_keys.size(); ++i)
            values.insert(m_keys[i]->name, fromStorage(*m_keys[i], r.keys[i]));
        for (size_t c = 0; c < m_columns.size(); ++c)
            values.insert(m_columns[c]->name, sum.amounts[c]);
        for (size_t i = 0; i < m_fresh.size(); ++i)
            values.insert(m_fresh[i]->name, r.fresh.value(int(i)));
        InsertRow(m_db, m_table, values);
    }
}

} // namespace qw
