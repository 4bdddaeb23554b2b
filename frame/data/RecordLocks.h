#pragma once
// Writing shared tables safely: edit retries, the record lock flag LOCKFLD,
// new-row defaults, key checks and key replacement, deletion with change logs,
// and the save lock that serialises new records of one table.
#include "frame/data/Holders.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Database;
class Transaction;

// The record locks of a database's tables whose holders `stale` says so of
// are let go (LOCKFLD false, their holder rows gone), each only while that
// holder still holds it, in one transaction; gives how many. Each lock's
// holder (user, computer, program, time) is kept in the folder's LOCKREC
// from EditLock to EditUnlock.
int ClearStaleRecordLocks(const std::shared_ptr<Database>& db, const std::function<bool(const MarkHolder&)>& stale);

// Puts the table into edit state, retrying up to 23 times before
// EAppErr "同时修改中..., 请稍后再试!".
void EditWithRetry(Table& t);
constexpr int kEditRetries = 23;

// Takes the record lock of the current row. The flag is set in one
// conditional write, so two programs can never both hold it; "ADMIN" takes
// over a held lock after being told who holds it. A lock whose program has
// ended for sure (HolderStatus, Holders.h) holds nobody up: it is freed and
// taken. Messages are shown here.
bool EditLock(Table& t, const QString& description);
bool EditUnlock(Table& t);
// EditUnlock of the row the lock was taken on (its row id), wherever the
// cursor stands by then.
bool EditUnlock(Table& t, qint64 lockedRow);
// Frees the record lock of a row while this program holds it: its
// flag, and its holder row also when the record has been deleted meanwhile
// (by the delete the lock was taken for, or by another user's). A lock
// taken over since (by "ADMIN", or by another program) stays.
void FreeRecordLock(const std::shared_ptr<Database>& db, const QString& table, qint64 rowId);
// Takes the record lock of the current row without a word: false while
// anyone else (another window or workstation) holds it. True when the table
// has no lock flag.
bool TryRecordLock(Table& t);

// The record lock of a row of t (by its rowid), held by a window that goes
// without freeing it (the program left with the typing dropped, or a failed
// delete's lock with the server away since): kept held until the user's
// logoff frees it in its own transaction (LeftLocksFreed), so that it is
// freed exactly when the logoff is stored. Until then, and for good when
// the program ends without it, the logon mark left stands for it.
void LeaveLockHeld(Table& t, qint64 rowId);
bool LocksLeftHeld();
// Frees the locks left held by this computer's users, each only while its
// holder is still the one that left it, in transactions stored with the one
// open on `storedWith` where the engine can (their own when it is null).
// commit() before storedWith's own commit; stored() once that is stored,
// which forgets them.
class LeftLocksFreed {
public:
    explicit LeftLocksFreed(const std::shared_ptr<Database>& storedWith);
    ~LeftLocksFreed();
    void commit();
    void stored();
    LeftLocksFreed(const LeftLocksFreed&) = delete;
    LeftLocksFreed& operator=(const LeftLocksFreed&) = delete;

private:
    std::vector<std::unique_ptr<Transaction>> m_txs;
    std::vector<std::shared_ptr<Database>> m_touched;
    size_t m_count = 0;
};
// The same on their own: the server's error passes on, the locks kept.
void FreeLocksLeftHeld();

// Defaults of a row being appended: empty texts, zero numbers, false flags,
// USERNAME the current user and CRE_DA today.
void InitNewRecord(Table& t);

// Key checks. keyFields is ";"-separated; values one per field.
bool IsKeyFree(Table& t, const QString& keyFields, const QVariantList& values, bool allowCurrent);
bool KeyExistsInTable(const QVariantList& values, const QString& tableName, const QString& keyFields,
                      const std::shared_ptr<Database>& db);
// The stored key a number typed for an existing record names: the text with
// trailing blanks cut while a record holds that (a number kept with a
// leading blank), else the text trimmed while one holds that; empty when
// neither is stored.
QString StoredKeyOf(const QString& typed, const QString& tableName, const QString& keyField,
                    const std::shared_ptr<Database>& db);

// Gives every row holding oldValues in keyFields the newValues (an empty
// newValues deletes those rows). With deleteTarget, rows already holding the
// new value go first. One transaction.
void ReplaceKeyValue(Table& t, const QString& keyFields, const QVariantList& oldValues,
                     const QVariantList& newValues, bool deleteTarget);

// Deletes every row of the open year's table whose leading key fields hold
// keyValues, logging each in its change-log table when there is one. The
// callback sees the table positioned on each row before it goes.
int DeleteKeyRowsWithLog(const QString& tableName, const QVariantList& keyValues,
                         const std::function<void(Table&)>& callback = {});
void DeleteKeyRowsInTables(const QString& tableList, const QVariantList& keyValues);

// Change logs: "L_" + table name in the open year folder, the row as it was
// followed by LOG_FLAG (true: deleted) and LOG_TIME.
QString ChangeLogName(const QString& tableName);
bool ChangeLogExists(const QString& tableName);
// Appends one before-image, copying by field name; nothing when the log table
// does not exist. Password columns are never logged. LOG_TIME is logTime, or
// now when it is not given (the rows of one save share one time).
void WriteChangeLog(const QString& tableName, const QVariantMap& row, bool deleted,
                    const QDateTime& logTime = QDateTime());

// Serialises the saves of new records of one table across workstations: held
// from construction until commit() or destruction. While another workstation
// holds it, waits in turn as any write transaction does (Database::begin),
// with the progress window and a bound. The writes made under it
// are one transaction: commit() keeps them, leaving without commit() undoes them.
class SaveLock {
public:
    SaveLock(std::shared_ptr<Database> db, const QString& tableName);
    ~SaveLock();
    void commit();
    Database& database() const { return *m_db; }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    static QString lockKey(const QString& tableName);

private:
    std::shared_ptr<Database> m_db;
    bool m_open = false;
};

} // namespace qw
