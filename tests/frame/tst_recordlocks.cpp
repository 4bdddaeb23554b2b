// Record locks, new-row defaults, key maintenance, change logs and the save
// lock, within one process and between processes (a second workstation is a
// helper program started here).
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/TextLists.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/WorkerProcess.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace qw;

namespace {

// Checks record locking, key upkeep, change logging and save locking against real tables in a
// throwaway data root. init() builds that root anew for each case and fills TLOCK with three rows,
// and cleanup() drops it, so cases share only session globals such as CurrentUserName and count on
// starting as CLERK. Within the process, a second user is played by assigning CurrentUserName and
// opening another Table on the same database handle, and the messages raised are read from the
// TestPort. The later cases run a helper program on the same folder and judge it by its exit code,
// its output and the rows it leaves.
TableDef lockedDef()
{
    TableDef d;
    d.name = QStringLiteral("TLOCK");
    d.fields = {{"CODE", FieldType::String, 6}, {"NAME", FieldType::String, 20}, {"PASSWORD", FieldType::String, 12},
                {"QTY", FieldType::Float}, {"OK", FieldType::Boolean}, {"DUE", FieldType::Date},
                {"USERNAME", FieldType::String, 12}, {"CRE_DA", FieldType::Date}, {"LOCKFLD", FieldType::Boolean}};
    d.primaryKey = {"CODE"};
    return d;
}

// Has no LOCKFLD, and init() makes no log table for it. The cases use it to see how locking and
// logged deletion behave on a table without them.
TableDef seqDef()
{
    TableDef d;
    d.name = QStringLiteral("TSTSEQ");
    d.fields = {{"SEQ_NO", FieldType::String, 9}, {"WHO", FieldType::String, 8}};
    d.primaryKey = {"SEQ_NO"};
    return d;
}

QString workerRecordlocks()
{
    // QW_TEST_BIN_DIR must be set by whoever runs the tests. Left unset, the path shrinks to
    // /qw_dbworker and the helper does not start.
    return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_dbworker");
}

// `code` is the helper's exit code, or -1 when it did not finish; `out` is then the word "timeout"
// instead of the helper's output.
struct Run {
    int code;
    QString out;
};

Run runWorker(const QStringList& args)
{
    QProcess p;
    p.start(workerRecordlocks(), args);
    // This is false both when 60 seconds pass and when the program could not be started at all, so
    // -1 covers the two. A helper still running is killed as `p` is destroyed.
    if (!p.waitForFinished(60000))
        return {-1, QStringLiteral("timeout")};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

} // namespace

class TstRecordLocks : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

    // PASSWORD is filled so that the deletion log can be seen to leave it out. QTY, DUE and
    // LOCKFLD get no value here.
    void addRow(const QString& code, const QString& name)
    {
        InsertRow(db, "TLOCK", {{"CODE", code}, {"NAME", name}, {"PASSWORD", "secret"}});
    }
    bool lockFlag(const QString& code)
    {
        // Asks the database afresh instead of a Table, whose cursor may have moved or hold older
        // values. A row whose flag was never set reads as false.
        return Query(db, "TLOCK").select({"LOCKFLD"}).where(Cond::eq("CODE", code)).scalar().toBool();
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        db->createTable(lockedDef());
        // The log's layout is derived from the same definition, so a field added to lockedDef()
        // reaches both tables. The cases query it as L_TLOCK.
        TableDef log = TableCatalogue::changeLogDef(lockedDef());
        db->createTable(log);
        db->createTable(seqDef());
        for (const char* c : {"A1", "A2", "A3"})
            addRow(QString::fromLatin1(c), QStringLiteral("名称") + QString::fromLatin1(c));
    }
    void cleanup()
    {
        // The handle is let go before the data root it came from.
        db.reset();
        port.reset();
        root.reset();
    }

    void lockIsTakenOnceAndRefusedToOthers()
    {
        Table t(db, "TLOCK");
        t.open();
        QVERIFY(t.findKey({"A1"}));
        QVERIFY(EditLock(t, "客户 A1"));
        QVERIFY(lockFlag("A1"));
        QVERIFY(port->messages.isEmpty());

        // Both Tables use one database handle, so the user name is what tells the two holders
        // apart here.
        CurrentUserName = "CLERK2";
        Table other(db, "TLOCK");
        other.open();
        QVERIFY(other.findKey({"A1"}));
        QVERIFY(!EditLock(other, "客户 A1"));
        // The expected text stops after 自 because what follows is not fixed; the messages are
        // therefore compared with startsWith.
        const QString heldBy = QStringLiteral("\n使用者 CLERK (电脑 %1) 自 ").arg(GetComputerNameText());
        QVERIFY2(port->lastMessage().startsWith(QString("目前 客户 A1 正使用中...") + heldBy), qPrintable(port->lastMessage()));
        QCOMPARE(port->messages.last().second, 2);

        CurrentUserName = "ADMIN";
        port->clear();
        // ADMIN gets the lock although CLERK still holds it, but is told so, with CLERK named as
        // the holder.
        QVERIFY(EditLock(other, "客户 A1"));
        QVERIFY2(port->lastMessage().startsWith(QString("目前 客户 A1 正使用中... ADMIN 强制修改!!!") + heldBy),
                 qPrintable(port->lastMessage()));

        QVERIFY(EditUnlock(other));
        QVERIFY(!lockFlag("A1"));
    }

    // The lock an edit took is freed on its own row wherever the cursor has
    // gone since: read again after the record was deleted, or moved on, it
    // stands on the next record, whose lock another user holds and keeps.
    // A deleted record's holder goes with its lock.
    void unlockFreesTheRowItLocked_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("record deleted meanwhile") << true;
        QTest::newRow("cursor moved on") << false;
    }
    void unlockFreesTheRowItLocked()
    {
        QFETCH(bool, deleted);
        Table t(db, "TLOCK");
        t.open();
        QVERIFY(t.findKey({"A2"}));
        QVERIFY(EditLock(t, "记录A2"));
        // The row id is kept while the cursor is still on A2; after the delete or the move the
        // Table can no longer supply it.
        const qint64 row = t.rowId();
        CurrentUserName = "CLERK2";
        Table other(db, "TLOCK");
        other.open();
        QVERIFY(other.findKey({"A3"}));
        QVERIFY(EditLock(other, "记录A3"));
        // Back to the user who took the A2 lock, so the unlock below is made in that user's name.
        CurrentUserName = "CLERK";
        QCOMPARE(Query(db, "LOCKREC").exec().size(), 2);
        if (deleted) {
            DeleteRows(db, "TLOCK", Cond::eq("CODE", "A2"));
            t.refresh();
        } else {
            t.next();
        }
        QCOMPARE(t.field("CODE").asString(), QString("A3"));
        // The cursor is on A3 by now, so only the saved id leads to A2. Unlocking the cursor's row
        // instead would free CLERK2's lock.
        QVERIFY(EditUnlock(t, row));
        QVERIFY(lockFlag("A3"));
        QVERIFY(!lockFlag("A2"));
        const ResultSet holders = Query(db, "LOCKREC").exec();
        QCOMPARE(holders.size(), 1);
        QCOMPARE(holders.text(0, "USERNAME"), QString("CLERK2"));
        QCOMPARE(holders.value(0, "ROW_ID").toLongLong(), other.rowId());
    }

    void lockNeedsBrowseStateAndALockField()
    {
        Table t(db, "TLOCK");
        t.open();
        // Leaves browse state, which makes both EditLock and EditUnlock refuse.
        t.edit();
        QVERIFY(!EditLock(t, "x"));
        QCOMPARE(port->lastMessage(), QString("TLOCK STATE ERROR WHEN TRY TO EDITLOCK..."));
        QVERIFY(!EditUnlock(t));
        t.cancel();

        Table noLock(db, "TSTSEQ");
        noLock.open();
        InsertRow(db, "TSTSEQ", {{"SEQ_NO", "1"}});
        // Brings the row inserted behind the open Table under its cursor. With a current row and
        // no lock field there is nothing to mark, and EditLock succeeds.
        noLock.refresh();
        QVERIFY(EditLock(noLock, "x"));

        Table empty(db, "TSTSEQ");
        // A condition with nothing in it matches every row, so the table is empty when opened and
        // EditLock has no row to stand on.
        DeleteRows(db, "TSTSEQ", Cond());
        empty.open();
        QVERIFY(!EditLock(empty, "x"));
    }

    void editRetryGivesUpAfterTheRowVanished()
    {
        Table t(db, "TLOCK");
        t.open();
        QVERIFY(t.findKey({"A2"}));
        // The row goes behind the Table's back while its cursor still stands on A2.
        DeleteRows(db, "TLOCK", Cond::eq("CODE", "A2"));
        try {
            EditWithRetry(t);
            QFAIL("edit of a deleted row went through");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QString("同时修改中..., 请稍后再试!"));
        }
    }

    void newRowDefaults()
    {
        Table t(db, "TLOCK");
        t.open();
        QVERIFY(t.findKey({"A1"}));
        InitNewRecord(t);   // browse state: nothing changes
        QCOMPARE(t.field("NAME").asString(), QStringLiteral("名称A1"));
        t.append();
        // Values are typed first so that the reset shows: "x" becomes empty, 3.0 becomes 0.0 and
        // true becomes false, while the date stays null.
        t.setValue("NAME", "x");
        t.setValue("QTY", 3.0);
        t.setValue("OK", true);
        InitNewRecord(t);
        QCOMPARE(t.field("NAME").asString(), QString());
        QCOMPARE(t.field("QTY").asFloat(), 0.0);
        QCOMPARE(t.field("OK").asBoolean(), false);
        QVERIFY(t.field("DUE").isNull());
        QCOMPARE(t.field("USERNAME").asString(), QString("CLERK"));
        QCOMPARE(t.field("CRE_DA").asDate(), QDate::currentDate());
        t.cancel();
    }

    void keyChecks()
    {
        Table t(db, "TLOCK");
        t.open();
        QVERIFY(t.findKey({"A2"}));
        // The last argument says whether the cursor's own row may hold the key. On A2, the key A2
        // is free with true and taken with false; A1 is taken even with true, as another row has
        // it.
        QVERIFY(IsKeyFree(t, "CODE", {"A2"}, true));
        QVERIFY(!IsKeyFree(t, "CODE", {"A2"}, false));
        QVERIFY(!IsKeyFree(t, "CODE", {"A1"}, true));
        QVERIFY(IsKeyFree(t, "CODE", {"B9"}, false));
        QVERIFY(KeyExistsInTable({"A3"}, "TLOCK", "CODE", db));
        QVERIFY(!KeyExistsInTable({"A9"}, "TLOCK", "CODE", db));
        QVERIFY(KeyExistsInTable({"A9"}, "TLOCK", "", db));
    }

    void replaceKeyRemovesTheTargetFirst()
    {
        Table t(db, "TLOCK");
        t.open();
        // Of A1, A2 and A3, the old A3 is deleted and A1 takes its code. That leaves A2 and an A3
        // named 名称A1, at index 1 when sorted by CODE.
        ReplaceKeyValue(t, "CODE", {"A1"}, {"A3"}, true);
        const ResultSet rs = Query(db, "TLOCK").orderBy("CODE").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.text(1, "CODE"), QString("A3"));
        QCOMPARE(rs.text(1, "NAME"), QStringLiteral("名称A1"));
        QCOMPARE(rs.text(1, "USERNAME"), QString("CLERK"));
        ReplaceKeyValue(t, "CODE", {"A3"}, {}, false);   // no new value: the rows go
        QCOMPARE(Query(db, "TLOCK").exec().size(), 1);
    }

    void deletionsAreLoggedWithoutPasswords()
    {
        // The deletion call is given a table name and no database, so the session's year has to be
        // this root's.
        CurrentYear = root->year();
        QStringList seen;
        // The callback gets the Table while the doomed row can still be read, which is how the
        // name is collected.
        const int n = DeleteKeyRowsWithLog("TLOCK", {"A2"}, [&](Table& x) { seen << x.field("NAME").asString(); });
        QCOMPARE(n, 1);
        QCOMPARE(seen, QStringList{QStringLiteral("名称A2")});
        const ResultSet log = Query(db, "L_TLOCK").exec();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.text(0, "CODE"), QString("A2"));
        QCOMPARE(log.value(0, "LOG_FLAG").toBool(), true);
        QVERIFY(log.value(0, "LOG_TIME").toDateTime().isValid());
        QCOMPARE(log.text(0, "PASSWORD"), QString());
        QCOMPARE(DeleteKeyRowsWithLog("TLOCK", {"ZZ"}), 0);
        // A table without a log table loses its rows and logs nothing.
        InsertRow(db, "TSTSEQ", {{"SEQ_NO", "7"}});
        QCOMPARE(DeleteKeyRowsWithLog("TSTSEQ", {"7"}), 1);
    }

    void deletionAcrossTablesIsAllOrNothing()
    {
        CurrentYear = root->year();
        // The TLOCK codes are reused as SEQ_NO values so that one key matches a row in both
        // tables.
        for (const char* c : {"A1", "A2"})
            InsertRow(db, "TSTSEQ", {{"SEQ_NO", QString::fromLatin1(c)}});
        // The second name fails: the rows of the first table stay, unlogged.
        QVERIFY_THROWS_EXCEPTION(QwError, DeleteKeyRowsInTables("TLOCK;NOSUCH", {"A1"}));
        QVERIFY(Query(db, "TLOCK").where(Cond::eq("CODE", "A1")).exists());
        QCOMPARE(Query(db, "L_TLOCK").exec().size(), 0);
        // The blank after the semicolon is accepted as part of the separator.
        DeleteKeyRowsInTables("TLOCK; TSTSEQ", {"A1"});
        QVERIFY(!Query(db, "TLOCK").where(Cond::eq("CODE", "A1")).exists());
        QVERIFY(!Query(db, "TSTSEQ").where(Cond::eq("SEQ_NO", "A1")).exists());
        QCOMPARE(Query(db, "TSTSEQ").exec().size(), 1);
        // One entry for two deleted rows, since only TLOCK has a log table.
        QCOMPARE(Query(db, "L_TLOCK").exec().size(), 1);
    }

    void saveLockKeyIsTheTableNameCut()
    {
        QCOMPARE(SaveLock::lockKey("ivcus.db"), QString("IVCUS"));
        QCOMPARE(SaveLock::lockKey("ACJRM"), QString("ACJRM"));
        // The extension is dropped, letters are raised to capitals and seven characters are kept:
        // ABCDEFGHIJ.DB gives ABCDEFG. Long table names that agree in their first seven characters
        // therefore share one lock.
        QCOMPARE(SaveLock::lockKey("ABCDEFGHIJ.DB"), QString("ABCDEFG"));
    }

    void saveLockUndoesWhatWasNotCommitted()
    {
        {
            // Leaving the block without commit() destroys the lock object, and the insert made
            // under it is undone. The same SEQ_NO can then be inserted again below.
            SaveLock lock(db, "TSTSEQ");
            InsertRow(db, "TSTSEQ", {{"SEQ_NO", "1"}});
        }
        QCOMPARE(Query(db, "TSTSEQ").exec().size(), 0);
        {
            SaveLock lock(db, "TSTSEQ");
            InsertRow(db, "TSTSEQ", {{"SEQ_NO", "1"}});
            lock.commit();
        }
        QCOMPARE(Query(db, "TSTSEQ").exec().size(), 1);
        // The lock row is made on first use.
        QVERIFY(Query(db, "VGLOCK").where(Cond::eq("FUN_NAME", "TSTSEQ")).exists());
    }

    // Two workstations on one folder.

    void secondWorkstationIsRefusedTheHeldLock()
    {
        const QString dir = root->yearDir();
        // This helper keeps running, and so keeps its lock, until `first` goes out of scope;
        // runWorker() by contrast waits for its helper to end.
        qwtest::LockHoldingProgram first(dir, "CLERK", "TLOCK", "A1");
        QCOMPARE(first.answer(), QString("LOCKED"));
        Run second = runWorker({"lock", dir, "CLERK2", "TLOCK", "A1"});
        QCOMPARE(second.code, 1);
        QVERIFY2(second.out.contains(QStringLiteral("MSG:2:目前 记录A1 正使用中...")), qPrintable(second.out));
        qwtest::LockHoldingProgram admin(dir, "ADMIN", "TLOCK", "A1");
        QCOMPARE(admin.answer(), QString("LOCKED"));
        QVERIFY2(admin.said.contains(QStringLiteral("MSG:2:目前 记录A1 正使用中... ADMIN 强制修改!!!")),
                 qPrintable(admin.said));
    }

    void twoWorkstationsRacingForOneLockGetItOnce()
    {
        const QString dir = root->yearDir();
        for (const char* code : {"A1", "A2", "A3"}) {
            qwtest::LockHoldingProgram a(dir, "CLERK", "TLOCK", QString::fromLatin1(code));
            qwtest::LockHoldingProgram b(dir, "CLERK2", "TLOCK", QString::fromLatin1(code));
            // Both helpers are started before either answer is read, so they really compete.
            // Either may win, which is why the answers are counted and not compared in order.
            const QStringList answers{a.answer(), b.answer()};
            QCOMPARE(answers.count("LOCKED"), 1);
            QCOMPARE(answers.count("REFUSED"), 1);
        }
    }

    void serialisedSavesLoseNoKey()
    {
        const QString dir = root->yearDir();
        QProcess a, b;
        a.start(workerRecordlocks(), {"newrecords", dir, "200", "A"});
        b.start(workerRecordlocks(), {"newrecords", dir, "200", "B"});
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QVERIFY2(a.exitCode() == 0, a.readAllStandardOutput().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardOutput().constData());
        const ResultSet rs = Query(db, "TSTSEQ").exec();
        QCOMPARE(rs.size(), 400);
        QSet<QString> keys;
        for (int i = 0; i < rs.size(); ++i)
            keys.insert(rs.text(i, "SEQ_NO"));
        // The set drops duplicates, so 400 keys from 400 rows means no number was given out twice.
        QCOMPARE(keys.size(), 400);
        QCOMPARE(Query(db, "TSTSEQ").where(Cond::eq("WHO", "A")).exec().size(), 200);
    }

    void killedSaveLeavesNothingBehind()
    {
        QProcess p;
        p.start(workerRecordlocks(), {"crash", root->yearDir(), "50"});
        // Waiting for the helper's READY makes sure the kill lands after it has begun its work,
        // not during its start.
        QVERIFY(p.waitForReadyRead(60000));
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains("READY"));
        // A killed process runs no destructors, so here the undoing cannot come from the SaveLock
        // object as it does in saveLockUndoesWhatWasNotCommitted().
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        // The next workstation finds the half-written save rolled back and can write.
        QCOMPARE(Query(db, "TSTSEQ").exec().size(), 0);
        // The insert also shows that the dead helper left no lock that would keep others from
        // writing.
        InsertRow(db, "TSTSEQ", {{"SEQ_NO", "000000001"}});
        QCOMPARE(Query(db, "TSTSEQ").exec().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRecordLocks)
#include "tst_recordlocks.moc"
