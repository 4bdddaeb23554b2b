/*
 * Builds the catalogue of table definitions and answers questions about it. instance() runs the
 * register functions once; each calls add and describes its table through the returned
 * TableBuilder, which writes straight into the stored TableDef. finish() then adds the change-log
 * tables, so it has to come after the last registration. From then on the catalogue is read only,
 * through find, tablesIn, all, digest and validate; the cache of digests is the one part that
 * still changes, under its own lock.
 */
#include "frame/catalogue/TableCatalogue.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSet>

namespace qw {

// The typed methods below all end here. Fields are kept in the order of the calls, and returning
// the builder is what lets the calls be chained.
TableBuilder& TableBuilder::field(const FieldDef& f)
{
    m_def.fields.append(f);
    return *this;
}

TableBuilder& TableBuilder::text(const QString& name, int size)
{
    return field({name, FieldType::String, size, 0});
}
TableBuilder& TableBuilder::memo(const QString& name) { return field({name, FieldType::Memo, 0, 0}); }
TableBuilder& TableBuilder::smallint(const QString& name) { return field({name, FieldType::SmallInt, 0, 0}); }
TableBuilder& TableBuilder::integer(const QString& name) { return field({name, FieldType::Integer, 0, 0}); }
TableBuilder& TableBuilder::autoInc(const QString& name) { return field({name, FieldType::AutoInc, 0, 0}); }
TableBuilder& TableBuilder::number(const QString& name, int decimals)
{
    return field({name, FieldType::Float, 0, decimals});
}
TableBuilder& TableBuilder::money(const QString& name, int decimals)
{
    return field({name, FieldType::Currency, 0, decimals});
}
TableBuilder& TableBuilder::flag(const QString& name) { return field({name, FieldType::Boolean, 0, 0}); }
TableBuilder& TableBuilder::date(const QString& name) { return field({name, FieldType::Date, 0, 0}); }
TableBuilder& TableBuilder::time(const QString& name) { return field({name, FieldType::Time, 0, 0}); }
TableBuilder& TableBuilder::dateTime(const QString& name) { return field({name, FieldType::DateTime, 0, 0}); }
TableBuilder& TableBuilder::blob(const QString& name) { return field({name, FieldType::Blob, 0, 0}); }

TableBuilder& TableBuilder::family(const QString& pattern, int from, int to, int digits,
                                   FieldType type, int sizeOrDecimals)
{
    // For example "ND_AMT%1" from 0 to 12 with 2 digits gives ND_AMT00 to ND_AMT12. sizeOrDecimals
    // is the width of a String and the decimals of a Float or Currency; other types ignore it.
    for (int i = from; i <= to; ++i) {
        const QString n = pattern.arg(i, digits, 10, QLatin1Char('0'));
        FieldDef f{n, type, 0, 0};
        if (type == FieldType::String)
            f.size = sizeOrDecimals;
        else if (type == FieldType::Float || type == FieldType::Currency)
            f.decimals = sizeOrDecimals;
        m_def.fields.append(f);
    }
    return *this;
}

TableBuilder& TableBuilder::key(const QString& fields)
{
    // "JRN_NO;ITEM" becomes a key of two fields in that order. A second call replaces the key,
    // whereas index() adds another index each time.
    m_def.primaryKey = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return *this;
}

TableBuilder& TableBuilder::index(const QString& name, const QString& fields)
{
    IndexDef ix;
    ix.name = name;
    ix.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_def.indexes.append(ix);
    return *this;
}

TableBuilder& TableBuilder::indexOfFilled(const QString& name, const QString& fields)
{
    index(name, fields);
    // Relies on index() having just appended its entry, so last() is the new index.
    m_def.indexes.last().skipsEmpty = true;
    return *this;
}

TableBuilder& TableBuilder::seed(const QVariantMap& row)
{
    m_def.seedRows.append(row);
    return *this;
}

TableBuilder& TableBuilder::derived()
{
    m_def.derived = true;
    return *this;
}

TableBuilder& TableBuilder::rewrittenRows(int roomPercent)
{
    // Kept within 0 to 90: a value of 120 is stored as 90.
    m_def.updateRoom = std::clamp(roomPercent, 0, 90);
    return *this;
}

TableBuilder& TableBuilder::changeLog()
{
    m_def.changeLog = true;
    return *this;
}

const TableCatalogue& TableCatalogue::instance()
{
    // The initialisation of a local static runs once even when several threads ask together. A
    // register function must not call instance() itself, as it would re-enter this unfinished
    // initialisation.
    static const TableCatalogue cat = [] {
        TableCatalogue c;
        registerFrameTables(c);
        registerMasterDataTables(c);
        registerVoucherTables(c);
        registerGeneralReportTables(c);
        registerPeriodEndTables(c);
        registerAnalysisTables(c);
        registerTreasuryTables(c);
        registerTaxTables(c);
        registerAssetTables(c);
        c.finish();
        return c;
    }();
    return cat;
}

TableBuilder TableCatalogue::add(const QString& name, unsigned scopes)
{
    auto def = std::make_unique<TableDef>();
    // find() upper-cases what it is asked for, so names have to be stored in upper case to match.
    def->name = name.toUpper();
    def->scopes = scopes;
    TableDef* raw = def.get();
    // A later declaration of the same name replaces the earlier one, so a
    // subsystem can own a table that another subsystem first declared.
    if (TableDef* old = m_byName.value(raw->name)) {
        // The new definition takes the old one's position, which keeps the declaration order.
        // Nothing is merged: fields, key and scopes start afresh, and the old definition is
        // destroyed, so a builder still held for it must not be used.
        for (auto& t : m_tables)
            if (t.get() == old) {
                t = std::move(def);
                break;
            }
    } else {
        m_tables.push_back(std::move(def));
    }
    // The map points to the heap object owned by m_tables, so the pointer stays valid when the
    // vector grows or the catalogue is moved.
    m_byName.insert(raw->name, raw);
    return TableBuilder(*raw);
}

TableDef TableCatalogue::changeLogDef(const TableDef& table)
{
    TableDef log;
    log.name = QStringLiteral("L_") + table.name;
    // The log belongs to the year scope whatever the scopes of the logged table.
    log.scopes = ScopeYear;
    log.fields = table.fields;
    // The log keeps its own copy of every version: nothing of the logged
    // table's keys carries over, except that the voucher-line log is keyed
    // by line and a counter of its own.
    log.fields.append(FieldDef{ChangeLogDeletedField, FieldType::Boolean, 0, 0});
    log.fields.append(FieldDef{ChangeLogTimeField, FieldType::DateTime, 0, 0});
    // Counters of the logged table are plain numbers here: the log keeps the value.
    for (FieldDef& f : log.fields)
        if (f.type == FieldType::AutoInc)
            f.type = FieldType::Integer;
    return log;
}

void TableCatalogue::finish()
{
    // Gathered apart first, because appending to m_tables inside the loop over it would invalidate
    // the loop's iterators.
    std::vector<TableDef> logs;
    // A log table declared explicitly under the "L_" name is left as it is; that is how a log gets
    // a key of its own.
    for (const auto& t : m_tables)
        if (t->changeLog && !m_byName.contains(QStringLiteral("L_") + t->name))
            logs.push_back(changeLogDef(*t));
    for (auto& l : logs) {
        auto def = std::make_unique<TableDef>(std::move(l));
        m_byName.insert(def->name, def.get());
        m_tables.push_back(std::move(def));
    }
}

const TableDef* TableCatalogue::find(const QString& name) const
{
    return m_byName.value(name.toUpper(), nullptr);
}

std::vector<const TableDef*> TableCatalogue::tablesIn(unsigned scope) const
{
    std::vector<const TableDef*> out;
    // Scopes are bits, so a table declared for two scopes appears in the list of each.
    for (const auto& t : m_tables)
        if (t->scopes & scope)
            out.push_back(t.get());
    return out;
}

std::vector<const TableDef*> TableCatalogue::all() const
{
    std::vector<const TableDef*> out;
    for (const auto& t : m_tables)
        out.push_back(t.get());
    return out;
}

QString TableCatalogue::digest(unsigned scope) const
{
    // Asked on every open of a data folder; the catalogue never changes once built.
    {
        // The lock is not held while the digest is computed. Two threads may both compute it for
        // the same scope, which costs time but stores the same value twice.
        std::lock_guard<std::mutex> g(*m_digestLock);
        const auto it = m_digests.constFind(scope);
        if (it != m_digests.constEnd())
            return *it;
    }
    QCryptographicHash h(QCryptographicHash::Sha1);
    // The signatures are fed in declaration order, so moving a table changes the digest even when
    // no field does.
    for (const TableDef* t : tablesIn(scope))
        h.addData(t->signature());
    const QString d = QString::fromLatin1(h.result().toHex());
    std::lock_guard<std::mutex> g(*m_digestLock);
    m_digests.insert(scope, d);
    return d;
}

// Goes through every table and collects the problems rather than stopping at the first; an empty
// list means none was found.
QStringList TableCatalogue::validate() const
{
    QStringList problems;
    QSet<QString> indexNames;
    for (const auto& t : m_tables) {
        if (!isValidIdentifier(t->name))
            problems << QStringLiteral("bad table name %1").arg(t->name);
        if (t->fields.isEmpty())
            problems << QStringLiteral("%1 has no fields").arg(t->name);
        QSet<QString> seen;
        int autoIncs = 0;
        for (const auto& f : t->fields) {
            if (!isValidIdentifier(f.name))
                problems << QStringLiteral("%1: bad field name %2").arg(t->name, f.name);
            // Compared in upper case, so Jrn_No beside JRN_NO counts as the same field twice.
            if (seen.contains(f.name.toUpper()))
                problems << QStringLiteral("%1: field %2 twice").arg(t->name, f.name);
            seen.insert(f.name.toUpper());
            // Only String fields need a width; the builder stores size 0 for the other types.
            if (f.type == FieldType::String && f.size <= 0)
                problems << QStringLiteral("%1: text field %2 has no width").arg(t->name, f.name);
            if (f.type == FieldType::AutoInc)
                ++autoIncs;
        }
        if (autoIncs > 1)
            problems << QStringLiteral("%1 has more than one counter field").arg(t->name);
        for (const auto& k : t->primaryKey)
            if (!t->hasField(k))
                problems << QStringLiteral("%1: key field %2 missing").arg(t->name, k);
        for (const auto& row : t->seedRows)
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                if (!t->hasField(it.key()))
                    problems << QStringLiteral("%1: seed field %2 missing").arg(t->name, it.key());
        for (const auto& ix : t->indexes) {
            if (!isValidIdentifier(ix.name))
                problems << QStringLiteral("%1: bad index name %2").arg(t->name, ix.name);
            for (const auto& k : ix.fields)
                if (!t->hasField(k))
                    problems << QStringLiteral("%1: index %2 field %3 missing")
                                    .arg(t->name, ix.name, k);
        }
    }
    return problems;
}

} // namespace qw
