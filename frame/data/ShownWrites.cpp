#include "frame/data/ShownWrites.h"

#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"

namespace qw {

namespace {

Cond shownKey(const StoredRecord& r)
{
    if (r.key.isEmpty())
        throw EDbError(QStringLiteral("资料表 %1 的写入没有给出键值").arg(r.table));
    Cond c;
    for (auto it = r.key.cbegin(); it != r.key.cend(); ++it)
        c &= Cond::eq(it.key(), it.value());
    return c;
}

Cond shownCond(const ShownFields& shown)
{
    Cond c;
    for (const ShownField& s : shown)
        c &= Cond::eq(s.field, s.value);
    return c;
}

// A check outside a transaction would hold only until the next write of
// another workstation, not until this one's commit.
void requireWriteTransaction(const std::shared_ptr<Database>& db, const StoredRecord& r)
{
    if (db->transactionDepth() == 0)
        throw EDbError(QStringLiteral("资料表 %1 的检查须在存档的交易之内").arg(r.table));
}

// The record no longer meets what was shown: gone, or the first field that
// differs. Read inside the write's transaction, so it is what the write met.
[[noreturn]] void refuseUnlikeShown(const std::shared_ptr<Database>& db, const StoredRecord& r, const ShownFields& shown)
{
    const TableDef& def = db->tableDef(r.table);
    if (shown.isEmpty())   // nothing compared: only a record not found comes here
        throw ERecordGone(r.words, def.name);
    QStringList fields;
    for (const ShownField& s : shown)
        fields << s.field;
    const ResultSet rs = Query(db, r.table).select(fields).where(shownKey(r)).limit(1).exec();
    if (rs.isEmpty())
        throw ERecordGone(r.words, def.name);
    for (int i = 0; i < shown.size(); ++i) {
        const FieldDef* f = def.field(shown[i].field);
        if (!SameFieldValue(*f, rs.value(0, i), shown[i].value))
            throw EEditConflict(shown[i].label, def.name, f->name);
    }
    // The engine's comparison and the program's differ (a text wider than
    // its field): still not the value shown.
    throw EEditConflict(shown.front().label, def.name, def.field(shown.front().field)->name);
}

} // namespace

void UpdateAsShown(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown,
                   const QVariantMap& values)
{
    UpdateAsShownWhere(db, record, shown, values, Cond());
}

int UpdateAsShownWhere(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown,
                       const QVariantMap& values, const Cond& onlyWhere)
{
    if (values.isEmpty())
        throw EDbError(QStringLiteral("资料表 %1 的更新没有字段").arg(record.table));
    Transaction tx(db);
    Update u(db, record.table);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        u.set(it.key(), it.value());
    const Cond asShown = shownKey(record) && shownCond(shown);
    const int n = u.where(asShown && onlyWhere).exec();
    if (n == 0) {
        // Only the further condition failed: nothing to write, nothing refused.
        if (onlyWhere.isTrue() || !Query(db, record.table).where(asShown).exists())
            refuseUnlikeShown(db, record, shown);
        tx.commit();
        return 0;
    }
    if (n > 1)   // undone with the transaction
        throw EDbError(QStringLiteral("资料表 %1 中 %2 不止一笔, 未更新").arg(db->tableDef(record.table).name, record.words));
    tx.commit();
    return n;
}

void RequireAsShown(const std::shared_ptr<Database>& db, const StoredRecord& record, const ShownFields& shown)
{
    requireWriteTransaction(db, record);
    if (!Query(db, record.table).where(shownKey(record) && shownCond(shown)).exists())
        refuseUnlikeShown(db, record, shown);
}

void RequireStored(const std::shared_ptr<Database>& db, const StoredRecord& record)
{
    RequireAsShown(db, record, {});
}

qint64 InsertUnder(const std::shared_ptr<Database>& db, const StoredRecord& parent, const QString& table,
                   const QVariantMap& values)
{
    Transaction tx(db);
    RequireStored(db, parent);
    const qint64 id = InsertRow(db, table, values);
    tx.commit();
    return id;
}

void RaiseRevisions(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                    const QStringList& keys, const QString& revisionField)
{
    // In parts, within every engine's limit of bound values.
    constexpr qsizetype kPart = 500;
    for (qsizetype at = 0; at < keys.size(); at += kPart) {
        QVariantList part;
        for (const QString& k : keys.mid(at, kPart))
            part << k;
        Update(db, table).add(revisionField, 1).where(Cond::in(keyField, part)).exec();
    }
}

} // namespace qw
