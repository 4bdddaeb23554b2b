#include "frame/data/RecordLocks.h"
#include "frame/data/Statement.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Holders.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>

namespace qw {

namespace {
const QString kLockField = QStringLiteral("LOCKFLD");

QString stateMessage(const Table& t)
{
    return t.tableName() + QStringLiteral(" STATE ERROR WHEN TRY TO EDITLOCK...");
}
} // namespace

void EditWithRetry(Table& t)
{
    for (int attempt = 1; attempt <= kEditRetries; ++attempt) {
        try {
            t.edit();
            return;
        } catch (const ESaveCut&) {
            throw;   // the server's link, not another workstation's edit
        } catch (const EDbError&) {
            if (attempt == kEditRetries)
                break;
        }
    }
    throw EAppErr(QStringLiteral("同时修改中..., 请稍后再试!"));
}

namespace {

void clearLockFlag(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId)
{
    db->run(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE rowid = ?")
                .arg(Database::quoteName(db->tableDef(table).name), Database::quoteName(kLockField)),
            {rowId}, table);
}

Cond holderRowOf(const QString& table, qint64 rowId)
{
    return Cond::eq(lockrec::kTblName, table) && Cond::eq(lockrec::kRowId, rowId);
}

// Who holds a row's record lock, from its holder row.
struct LockHolder {
    bool found = false;
    QString user;
    QString computer;
    QString holder;   // the program (Holders.h)
    QDateTime since;
};

LockHolder lockHolder(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId)
{
    LockHolder h;
    if (!db->hasTable(lockrec::kTable))
        return h;
    const ResultSet rs = Query(db, lockrec::kTable).where(holderRowOf(table, rowId)).limit(1).exec();
    if (rs.isEmpty())
        return h;
    h.found = true;
    h.user = rs.text(0, lockrec::kUsername);
    h.computer = rs.text(0, lockrec::kPcid);
    h.holder = rs.text(0, lockrec::kHolder);
    h.since = rs.value(0, lockrec::kLockDt).toDateTime();
    return h;
}

// "目前 ... 正使用中..." says what; this line says who, where known.
QString heldByWords(const LockHolder& h)
{
    if (!h.found)
        return QString();
    return QStringLiteral("\n使用者 %1 (电脑 %2) 自 %3 起")
        .arg(h.user.trimmed().isEmpty() ? QStringLiteral("不明") : h.user.trimmed(),
             h.computer.trimmed().isEmpty() ? QStringLiteral("不明") : h.computer.trimmed(),
             h.since.isValid() ? FormatDateTimeText(h.since) : QStringLiteral("不明时间"));
}

// This program's marks, whatever server start they were stamped with.
Cond ownHolder(const std::shared_ptr<Database>& db)
{
    return Cond::startsWith(lockrec::kHolder, OwnHolderKey(db));
}

// This program's user now holds the lock of the row (in the caller's
// transaction), whoever held it before.
void takeHolderRow(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId)
{
    if (!db->hasTable(lockrec::kTable))
        return;
    DeleteRows(db, lockrec::kTable, holderRowOf(table, rowId));
    InsertRow(db, lockrec::kTable,
              {{lockrec::kTblName, table},
               {lockrec::kRowId, rowId},
               {lockrec::kUsername, CurrentUserName},
               {lockrec::kPcid, GetComputerNameText()},
               {lockrec::kLockDt, QDateTime::currentDateTime()},
               {lockrec::kHolder, OwnHolder(db)}});
}

// The lock of a row, while its holder row is still the one `holder` picks:
// that row and the flag go together (in the caller's transaction).
// Conditional on the holder, so that a lock taken over meanwhile (by
// "ADMIN", or by another program after this one was taken for ended) is
// never freed.
bool freeHeldBy(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId, const Cond& holder)
{
    if (!db->hasTable(lockrec::kTable) || !db->hasTable(table) || !db->tableDef(table).hasField(kLockField))
        return false;
    const Cond held = holderRowOf(table, rowId) && holder;
    if (DeleteRows(db, lockrec::kTable, held) == 0)
        return false;
    clearLockFlag(db, table, rowId);
    return true;
}

// The lock of the current row, held for a program that has ended without
// freeing it (killed, the computer off, left while the server could not
// be reached): nobody holds it any more, so it is freed for whoever edits
// now. A holder that cannot be told for sure keeps it.
bool freeLeftByGoneProgram(Table& t)
{
    auto db = t.databasePtr();
    const LockHolder h = lockHolder(db, t.tableName(), t.rowId());
    if (!h.found || !HolderGone(h.holder, db))
        return false;
    Transaction tx(db);
    const bool freed = freeHeldBy(db, t.tableName(), t.rowId(),
                                  Cond::eq(lockrec::kHolder, h.holder) && Cond::eq(lockrec::kUsername, h.user));
    tx.commit();
    db->touch();
    return freed;
}

} // namespace

static int setLockFlag(Table& t, bool on, bool onlyWhenFree)
{
    auto db = t.databasePtr();
    Transaction tx(db);   // the flag and its holder go together
    QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                      .arg(Database::quoteName(t.tableName()), Database::quoteName(kLockField));
    if (onlyWhenFree)
        sql += QStringLiteral(" AND %1 = 0").arg(Database::quoteName(kLockField));
    const int n = db->run(sql, {on ? 1 : 0, t.rowId()}, t.tableName()).rowsAffected;
    if (n > 0 && on)
        takeHolderRow(db, t.tableName(), t.rowId());
    tx.commit();
    db->touch();
    return n;
}

int ClearStaleRecordLocks(const std::shared_ptr<Database>& db, const std::function<bool(const MarkHolder&)>& stale)
{
    if (!db || !db->hasTable(lockrec::kTable))
        return 0;
    int cleared = 0;
    Transaction tx(db);
    const ResultSet rs = Query(db, lockrec::kTable).exec();
    for (int i = 0; i < rs.size(); ++i) {
        const MarkHolder mark{rs.text(i, lockrec::kPcid), rs.text(i, lockrec::kHolder)};
        if (!stale(mark))
            continue;
        const QString table = rs.text(i, lockrec::kTblName);
        const qint64 row = rs.value(i, lockrec::kRowId).toLongLong();
        const QString user = rs.text(i, lockrec::kUsername);
        if (freeHeldBy(db, table, row, Cond::eq(lockrec::kHolder, mark.holder) && Cond::eq(lockrec::kUsername, user)))
            ++cleared;
        else if (!db->hasTable(table) || !db->tableDef(table).hasField(kLockField))
            // A holder row of a table gone since: nothing to free but the row.
            cleared += DeleteRows(db, lockrec::kTable,
                                  holderRowOf(table, row) && Cond::eq(lockrec::kHolder, mark.holder));
    }
    tx.commit();
    db->touch();
    return cleared;
}

bool EditLock(Table& t, const QString& description)
{
    if (!t.isOpen() || t.isEmpty())
        return false;
    if (t.state() != Table::State::Browse) {
        ShowMsg(stateMessage(t), 2);
        return false;
    }
    if (!t.hasField(kLockField))
        return true;
    const QString held = QStringLiteral("目前 %1 正使用中...").arg(description);
    if (setLockFlag(t, true, true) == 1) {
        t.refresh();
        return true;
    }
    const qint64 row = t.rowId();
    t.refresh();
    if (t.rowId() != row) {
        // Gone: the cursor moved on to another record, which the user did not choose.
        ShowMsg(QStringLiteral("这笔 %1 已被其它使用者删除!").arg(description), 2);
        return false;
    }
    // Freed between the attempt and the read, or held for a program that
    // has ended: try once more.
    if (!t.field(kLockField).asBoolean() || freeLeftByGoneProgram(t)) {
        if (setLockFlag(t, true, true) == 1) {
            t.refresh();
            return true;
        }
    }
    const QString who = heldByWords(lockHolder(t.databasePtr(), t.tableName(), t.rowId()));
    if (CurrentUserName != QLatin1String("ADMIN")) {
        ShowMsg(held + who, 2);
        return false;
    }
    ShowMsg(held + QStringLiteral(" %1 强制修改!!!").arg(CurrentUserName) + who, 2);
    setLockFlag(t, true, false);
    t.refresh();
    return true;
}

bool TryRecordLock(Table& t)
{
    if (!t.isOpen() || !t.hasRecord())
        return false;
    if (!t.hasField(kLockField))
        return true;
    bool taken = setLockFlag(t, true, true) == 1;
    if (!taken && freeLeftByGoneProgram(t))
        taken = setLockFlag(t, true, true) == 1;
    t.refresh();
    return taken;
}

namespace {

// A record lock whose window went without freeing it (LeaveLockHeld).
struct LeftLock {
    QString folder;
    QString table;
    qint64 rowId = 0;
};

std::vector<LeftLock>& leftLocks()
{
    static std::vector<LeftLock> left;
    return left;
}

} // namespace

void LeaveLockHeld(Table& t, qint64 rowId)
{
    if (rowId <= 0 || !t.hasField(kLockField))
        return;
    leftLocks().push_back({t.databasePtr()->folder(), t.tableName(), rowId});
}

bool LocksLeftHeld() { return !leftLocks().empty(); }

LeftLocksFreed::LeftLocksFreed(const std::shared_ptr<Database>& storedWith)
{
    for (const LeftLock& l : leftLocks()) {
        const std::shared_ptr<Database> db = Database::open(l.folder);
        if (db != storedWith
            && std::none_of(m_txs.begin(), m_txs.end(), [&db](const auto& tx) { return &tx->database() == db.get(); }))
            m_txs.push_back(storedWith ? std::make_unique<Transaction>(db, storedWith) : std::make_unique<Transaction>(db));
        freeHeldBy(db, l.table, l.rowId, ownHolder(db));
        m_touched.push_back(db);
    }
    m_count = leftLocks().size();
}

LeftLocksFreed::~LeftLocksFreed() = default;

void LeftLocksFreed::commit()
{
    for (auto& tx : m_txs)
        tx->commit();
    for (const auto& db : m_touched)
        db->touch();
}

void LeftLocksFreed::stored()
{
    auto& left = leftLocks();
    left.erase(left.begin(), left.begin() + std::min(m_count, left.size()));
}

void FreeLocksLeftHeld()
{
    if (!LocksLeftHeld())
        return;
    LeftLocksFreed freed(nullptr);
    freed.commit();
    freed.stored();
}

bool EditUnlock(Table& t)
{
    return EditUnlock(t, t.rowId());
}

bool EditUnlock(Table& t, qint64 lockedRow)
{
    if (t.state() != Table::State::Browse) {
        ShowMsg(stateMessage(t), 2);
        return false;
    }
    if (t.hasField(kLockField) && lockedRow) {
        FreeRecordLock(t.databasePtr(), t.tableName(), lockedRow);
        if (t.hasRecord())
            t.refresh();
    }
    return true;
}

void FreeRecordLock(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId)
{
    if (!db || !rowId || !db->hasTable(table) || !db->tableDef(table).hasField(kLockField))
        return;
    Transaction tx(db);   // the flag and its holder go together
    if (!db->hasTable(lockrec::kTable))
        clearLockFlag(db, table, rowId);
    else
        // Only while this program still holds it: also when the record is
        // gone (its holder row goes here), never a lock another program (or
        // ADMIN's take-over) holds since.
        freeHeldBy(db, table, rowId, ownHolder(db));
    tx.commit();
    db->touch();
}

void InitNewRecord(Table& t)
{
    if (t.state() != Table::State::Insert)
        return;
    for (int i = 0; i < t.def().fields.size(); ++i) {
        const FieldDef& f = t.def().fields[i];
        Field fld = t.field(i);
        switch (f.type) {
        case FieldType::String:
            fld.setValue(QString());
            break;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Currency:
            fld.setValue(0);
            break;
        case FieldType::Boolean:
            fld.setValue(false);
            break;
        default:
            break;   // dates, counters and memos are left alone
        }
    }
    if (t.hasField(RowWriterField))
        t.setValue(RowWriterField, CurrentUserName);
    if (t.hasField(RowCreatedField))
        t.setValue(RowCreatedField, QDate::currentDate());
}

static Cond keyCond(const QStringList& fields, const QVariantList& values)
{
    Cond c;
    for (int i = 0; i < fields.size(); ++i)
        c &= Cond::eq(fields[i], i < values.size() ? values[i] : QVariant());
    return c;
}

bool IsKeyFree(Table& t, const QString& keyFields, const QVariantList& values, bool allowCurrent)
{
    const QStringList fields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (allowCurrent && t.hasRecord() && t.state() != Table::State::Insert) {
        bool same = true;
        for (int i = 0; i < fields.size() && same; ++i) {
            Field f = t.field(fields[i]);
            const QVariant want = coerce(f.def(), i < values.size() ? values[i] : QVariant());
            // Compare the stored value, not a pending edit.
            same = f.value() == want;
        }
        if (same)
            return true;
    }
    return !Query(t.databasePtr(), t.tableName()).where(keyCond(fields, values)).exists();
}

bool KeyExistsInTable(const QVariantList& values, const QString& tableName, const QString& keyFields,
                      const std::shared_ptr<Database>& db)
{
    const QStringList fields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (tableName.isEmpty() || fields.isEmpty())
        return true;
    return Query(db, tableName).where(keyCond(fields, values)).exists();
}

QString StoredKeyOf(const QString& typed, const QString& tableName, const QString& keyField,
                    const std::shared_ptr<Database>& db)
{
    const QString cut = TrimRight(typed);
    if (cut.isEmpty())
        return QString();
    if (Query(db, tableName).where(Cond::eq(keyField, cut)).exists())
        return cut;
    const QString trimmed = cut.trimmed();
    if (trimmed != cut && Query(db, tableName).where(Cond::eq(keyField, trimmed)).exists())
        return trimmed;
    return QString();
}

void ReplaceKeyValue(Table& t, const QString& keyFields, const QVariantList& oldValues,
                     const QVariantList& newValues, bool deleteTarget)
{
    const QStringList fields = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (fields.isEmpty())
        return;
    auto db = t.databasePtr();
    Transaction tx(db);
    if (newValues.isEmpty()) {
        DeleteRows(db, t.tableName(), keyCond(fields, oldValues));
    } else {
        if (deleteTarget)
            DeleteRows(db, t.tableName(), keyCond(fields, newValues));
        Update u(db, t.tableName());
        for (int i = 0; i < fields.size(); ++i)
            u.set(fields[i], i < newValues.size() ? newValues[i] : QVariant());
        if (t.hasField(RowWriterField))
            u.set(RowWriterField, CurrentUserName);
        u.where(keyCond(fields, oldValues)).exec();
    }
    tx.commit();
    if (t.isOpen() && !t.isEditing())
        t.refresh();
}

QString ChangeLogName(const QString& tableName)
{
    QString n = tableName;
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.left(dot);
    return QStringLiteral("L_") + n.toUpper();
}

bool ChangeLogExists(const QString& tableName)
{
    if (!DataDatabase().isSet() || !Database::folderHasDatabase(DataDatabase().dir()))
        return false;
    return DataDatabase().get()->hasTable(ChangeLogName(tableName));
}

static bool isPasswordField(const QString& name)
{
    return name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("SUPERKEY"), Qt::CaseInsensitive) == 0;
}

void WriteChangeLog(const QString& tableName, const QVariantMap& row, bool deleted, const QDateTime& logTime)
{
    if (!ChangeLogExists(tableName))
        return;
    auto db = DataDatabase().get();
    const TableDef& logDef = db->tableDef(ChangeLogName(tableName));
    QVariantMap values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        const FieldDef* f = logDef.field(it.key());
        if (!f || f->type == FieldType::AutoInc || isPasswordField(f->name))
            continue;
        values.insert(f->name, it.value());
    }
    values.insert(ChangeLogDeletedField, deleted);
    values.insert(ChangeLogTimeField, logTime.isValid() ? logTime : QDateTime::currentDateTime());
    InsertRow(db, logDef.name, values);
}

int DeleteKeyRowsWithLog(const QString& tableName, const QVariantList& keyValues,
                         const std::function<void(Table&)>& callback)
{
    TablePtr t = OpenTable(tableName);
    auto db = t->databasePtr();
    const bool logging = db->hasTable(ChangeLogName(t->tableName()));
    int count = 0;
    Transaction tx(db);
    while (t->findKey(keyValues)) {
        if (logging)
            WriteChangeLog(t->tableName(), t->rowValues(), true);
        if (callback)
            callback(*t);
        t->remove();
        ++count;
    }
    tx.commit();
    CloseTable(t);
    return count;
}

void DeleteKeyRowsInTables(const QString& tableList, const QVariantList& keyValues)
{
    // All the tables or none: a failure in one leaves the others as they were.
    Transaction tx(DataDatabase().get());
    for (const QString& n : tableList.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        DeleteKeyRowsWithLog(n.trimmed(), keyValues);
    tx.commit();
}

QString SaveLock::lockKey(const QString& tableName)
{
    QString key = tableName.toUpper();
    int p = key.indexOf(QLatin1Char('.')) + 1;   // 1-based, 0 when absent
    if (p > 8)
        p = 8;
    if (p > 0)
        key = key.left(p - 1);
    return key;
}

SaveLock::SaveLock(std::shared_ptr<Database> db, const QString& tableName) : m_db(std::move(db))
{
    // The write lock of the data file is the save lock: taken for the whole
    // save, so numbering and writing cannot interleave with another workstation.
    m_db->begin();
    m_open = true;
    try {
        if (m_db->hasTable(vglock::kTable)) {
            // Asked on every save: the text is made once.
            const QString& table = vglock::kTable;
            const QString& field = vglock::kFunName;
            const FieldDef* f = m_db->tableDef(table).field(field);
            if (!f)
                throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(field, table));
            const QVariant key = toStorage(*f, lockKey(tableName));
            // Once made in a transaction the row stays until it ends (or the
            // level that made it is rolled back): a batch of saves makes it once.
            const QString made = QStringLiteral("SAVE LOCK ROW ") + key.toString();
            if (!m_db->heldCounter(made)) {
                // Needs no answer: on the server it goes with the save's first question.
                Statement mark(m_db, m_db->statementText(QStringLiteral("SAVE LOCK ROW"), [&] {
                    return QStringLiteral("INSERT INTO %1 (%2) SELECT ? WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE %2 = ?)")
                        .arg(Database::quoteName(table), Database::quoteName(f->name));
                }), table);
                mark.bind(0, key);
                mark.bind(1, key);
                mark.execLater();
                m_db->holdCounter(made, 0, QString(), QString());
            }
        }
    } catch (...) {
        m_db->rollback();
        m_open = false;
        throw;
    }
}

SaveLock::~SaveLock()
{
    if (m_open) {
        try {
            m_db->rollback();
        } catch (...) {
        }
    }
}

void SaveLock::commit()
{
    if (!m_open)
        return;
    m_db->commit();
    m_open = false;
}

} // namespace qw
