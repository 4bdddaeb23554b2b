// Write transactions between workstations: a commit that another
// workstation's long read refuses, waiting in turn for the write lock with a
// bound and a cancel, and the engine's failures told in words.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ServerLink.h"
#include "frame/data/Statement.h"
#include "frame/data/Table.h"
#include "support/TestDataRoot.h"
#include "support/ServerRelay.h"
#include "support/TestPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <optional>

using namespace qw;

namespace {

TableDef seqDefTransactions()
{
    TableDef d;
    d.name = QStringLiteral("TSTSEQ");
    d.fields = {{"SEQ_NO", FieldType::String, 9}, {"WHO", FieldType::String, 8}};
    d.primaryKey = {"SEQ_NO"};
    return d;
}

QString workerTransactions() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_dbworker"); }

// Starts a helper and waits for the line that says it is where the test needs it.
bool startUntil(QProcess& p, const QStringList& args, const QByteArray& word)
{
    p.start(workerTransactions(), args);
    QByteArray out;
    while (!out.contains(word) && p.waitForReadyRead(20000))
        out += p.readAllStandardOutput();
    return out.contains(word);
}

int rows(const std::shared_ptr<Database>& db, const QString& who = QString())
{
    Query q(db, "TSTSEQ");
    if (!who.isEmpty())
        q.where(Cond::eq("WHO", who));
    return q.count().scalar().toInt();
}

void addRow(const std::shared_ptr<Database>& db, const QString& no, const QString& who)
{
    InsertRow(db, "TSTSEQ", {{"SEQ_NO", no}, {"WHO", who}});
}

} // namespace

class TstTransactions : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;
    Database::WaitLimits saved;

    // The server process of this test's connection, to cut it off from outside.
    qint64 backendPid()
    {
        QSqlQuery who = db->exec("SELECT pg_backend_pid()");
        const qint64 pid = who.next() ? who.value(0).toLongLong() : 0;
        who.finish();
        return pid;
    }

private Q_SLOTS:
    void init()
    {
        saved = Database::waitLimits();
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        db->createTable(seqDefTransactions());
        QVERIFY(QFile::exists(workerTransactions()));
    }
    void cleanup()
    {
        Database::setWaitLimits(saved);
        db.reset();
        port.reset();
        root.reset();
    }

    // A report on another workstation reads while this one saves: the commit
    // cannot finish in time. The save must be undone at once, or it keeps
    // the file locked for everyone and the next save of this process fails.
    void commitRefusedByALongReadIsUndone()
    {
        if (db->onServer())
            QSKIP("readers never hold up a commit on the server");
        Database::setWaitLimits({100, 800});
        addRow(db, "000000001", "HERE");
        QProcess reader;
        QVERIFY(startUntil(reader, {"reader", root->yearDir(), "TSTSEQ"}, "READING"));

        Transaction tx(db);
        addRow(db, "000000002", "HERE");
        try {
            tx.commit();
            QFAIL("the commit went through under a held read");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("存档未完成")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("稍后再试")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains("locked"), qPrintable(e.message()));
        }
        QCOMPARE(db->transactionDepth(), 0);

        reader.write("END\n");
        reader.closeWriteChannel();
        QVERIFY(reader.waitForFinished(10000));
        QVERIFY(reader.readAllStandardOutput().contains("DONE"));

        // Another workstation writes as soon as the reader is gone.
        QProcess other;
        other.start(workerTransactions(), {"newrecords", root->yearDir(), "3", "OTHER"});
        QVERIFY(other.waitForFinished(20000));
        QVERIFY2(other.exitCode() == 0, other.readAllStandardOutput().constData());

        // And this one saves again; what it was told was saved is there.
        {
            Transaction again(db);
            addRow(db, "000000009", "HERE");
            again.commit();
        }
        QCOMPARE(rows(db, "HERE"), 2);
        QVERIFY(Query(db, "TSTSEQ").where(Cond::eq("SEQ_NO", "000000009")).exists());
        QVERIFY(!Query(db, "TSTSEQ").where(Cond::eq("SEQ_NO", "000000002") && Cond::eq("WHO", "HERE")).exists());
        QCOMPARE(rows(db, "OTHER"), 3);
    }

    void waitingForAnotherWorkstationEnds_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("the wait reaches its limit") << false;
        QTest::newRow("the user stops waiting") << true;
    }
    // A workstation stopped in the middle of a save (here: never commits)
    // must not hold the others for ever without a word.
    void waitingForAnotherWorkstationEnds()
    {
        QFETCH(bool, cancel);
        Database::setWaitLimits({100, 1500});
        port->cancelProgress = cancel;
        QProcess holder;
        QVERIFY(startUntil(holder, {"crash", root->yearDir(), "3"}, "READY"));
        try {
            SaveLock lock(db, "TSTSEQ");
            QFAIL("the lock was taken while another workstation held it");
        } catch (const EAppErr& e) {
            QVERIFY(cancel);
            QCOMPARE(e.message(), QStringLiteral("已停止等待其它工作站, 资料未存档"));
        } catch (const EDbError& e) {
            QVERIFY(!cancel);
            QVERIFY2(e.message().contains(QStringLiteral("被其它工作站占用超过 1 秒")), qPrintable(e.message()));
        }
        QCOMPARE(db->transactionDepth(), 0);
        QVERIFY(port->progressOpened >= 1);
        QCOMPARE(port->progressClosed, port->progressOpened);
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
        // Once the holder is gone the next save gets its turn. A server may
        // notice the killed workstation's connection only a moment later:
        // this save waits as a user's would, without stopping.
        port->cancelProgress = false;
        Database::setWaitLimits({100, 30000});
        SaveLock lock(db, "TSTSEQ");
        addRow(db, "000000001", "HERE");
        lock.commit();
        QCOMPARE(rows(db), 1);
    }

    // A workstation stopped in the middle of a save (its program frozen, or
    // its link gone where the server cannot see it) holds up the others: they
    // are told who holds them and for how long it has not moved, and once it
    // has not moved for the limit the server ends its session, freeing the
    // folder, so a save waiting meanwhile goes through.
    void stoppedWorkstationIsNamedThenEndedByTheServer()
    {
        if (!db->onServer())
            QSKIP("a data file's lock goes with the process that holds it");
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QW_TEST_WAIT_LIMITS", "1000,30000,8000");
        // Named as the program names that workstation elsewhere, not by the
        // machine both run on.
        env.insert("QW_COMPUTER_NAME", QStringLiteral("财务 PC-2"));
        holder.setProcessEnvironment(env);
        QVERIFY(startUntil(holder, {"crash", root->yearDir(), "3"}, "READY"));
        Database::setWaitLimits({100, 500});
        try {
            SaveLock lock(db, "TSTSEQ");
            QFAIL("the lock was taken while another workstation held it");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("被其它工作站占用超过")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("占用者: 工作站 财务 PC-2 (")) && e.message().contains(QStringLiteral("停顿")),
                     qPrintable(e.message()));
        }
        // ... and named while it waits, not only when it gives up.
        QVERIFY2(!port->progressLines.filter(QStringLiteral("占用者: 工作站 财务 PC-2 (")).isEmpty(),
                 qPrintable(port->progressLines.join('\n')));
        // Waiting far longer than the holder's limit: the server frees the folder first.
        Database::setWaitLimits({100, 120000});
        {
            SaveLock lock(db, "TSTSEQ");
            addRow(db, "000000001", "HERE");
            lock.commit();
        }
        QCOMPARE(rows(db, "HERE"), 1);
        QCOMPARE(rows(db, "crash"), 0);
        holder.kill();
        QVERIFY(holder.waitForFinished(10000));
    }

    // The wait for a COMMIT's answer is the program's own; any other
    // statement, a long report's on a busy server, runs as long as it takes.
    void longStatementsAreNotCutByTheWaitForCommit()
    {
        if (!db->onServer())
            QSKIP("no link to a server");
        // Each statement runs twice the wait: the server's word that it is at
        // work must come in time, also on a loaded machine, where the check's
        // own connection takes a moment.
        Database::setWaitLimits({100, 1500});
        try {
            QSqlQuery slow = db->exec("SELECT pg_sleep(3)");
            slow.finish();
            Transaction tx(db);
            addRow(db, "000000001", "HERE");
            QSqlQuery inside = db->exec("SELECT pg_sleep(3)");
            inside.finish();
            tx.commit();
        } catch (const QwError& e) {
            QFAIL(qPrintable(e.message()));
        }
        QCOMPARE(rows(db, "HERE"), 1);
    }

    // A session stopped inside a save for longer than the server lets one
    // (a workstation frozen) is ended by the server: the program's next
    // statement there, of whatever kind, tells the save as cut and why.
    void sessionEndedForStoppingInASaveIsToldAsACut()
    {
        if (!db->onServer())
            QSKIP("no sessions on a data file");
        Database::setWaitLimits({100, 3000, 1000});
        std::optional<ESaveCut> cut;
        {
            Transaction tx(db);
            addRow(db, "000000001", "HERE");
            const qint64 pid = backendPid();
            // Asked from outside the program: nothing of it may touch the session meanwhile.
            const auto alive = [pid] {
                return qwtest::AskServer(qEnvironmentVariable("QW_DATA_SERVER"),
                                         QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
                    != QLatin1String("0");
            };
            QTRY_VERIFY_WITH_TIMEOUT(!alive(), 60000);
            try {
                db->emptyTable("TSTSEQ");
                tx.commit();
            } catch (const ESaveCut& e) {
                cut = e;
            }
        }
        QVERIFY(cut);
        QCOMPARE(cut->outcome(), ESaveCut::NotSaved);
        QVERIFY2(cut->message().contains(QStringLiteral("存档停顿超过 1 秒")) && cut->message().contains(QStringLiteral("未存档")),
                 qPrintable(cut->message()));
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(rows(db, "HERE"), 0);
    }

    // A step writing two folders holds a transaction on each; while it works
    // on one, the other's session waits in its transaction, and the server
    // must not take it for a workstation that stopped.
    void otherOpenTransactionsOfTheProgramStayAlive()
    {
        if (!db->onServer())
            QSKIP("no sessions on a data file");
        const auto other = root->rootDb();
        other->createTable(seqDefTransactions());
        Database::setWaitLimits({100, 5000, 2000});
        Transaction outer(other);
        addRow(other, "000000001", "OTHER");
        {
            Transaction tx(db);
            QElapsedTimer working;
            working.start();
            // Well past the limit at work on this folder alone.
            for (int i = 1; working.elapsed() < 5000; ++i) {
                addRow(db, QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')), "HERE");
                QThread::msleep(20);
            }
            tx.commit();
        }
        outer.commit();
        QCOMPARE(rows(other, "OTHER"), 1);
        QVERIFY(rows(db, "HERE") > 0);
    }

    // Work joined to an open transaction has no savepoint of its own: when it
    // fails, the level around it may not commit what is left of it, unless a
    // savepoint around both is rolled back first. Alone it is a transaction.
    void joinedWorkThatFailsIsNeverCommitted()
    {
        {
            Transaction outer(db);
            addRow(db, "1", "OUTER");
            {
                Transaction joined(db, Transaction::JoinOpen);
                addRow(db, "2", "JOINED");
            }
            QVERIFY_THROWS_EXCEPTION(EDbError, outer.commit());
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(rows(db), 0);
        {
            Transaction outer(db);
            addRow(db, "1", "OUTER");
            {
                Transaction save(db);
                Transaction joined(db, Transaction::JoinOpen);
                addRow(db, "2", "JOINED");
            }
            outer.commit();
        }
        QCOMPARE(rows(db), 1);
        QCOMPARE(rows(db, "OUTER"), 1);
        {
            Transaction alone(db, Transaction::JoinOpen);
            addRow(db, "3", "ALONE");
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(rows(db), 1);
        {
            Transaction outer(db);
            Transaction joined(db, Transaction::JoinOpen);
            addRow(db, "4", "JOINED");
            joined.commit();
            outer.commit();
        }
        QCOMPARE(rows(db, "JOINED"), 1);
    }

    // Statements sent on without waiting for their answer (on the server they
    // go with the next one that waits): whatever fails among them fails the
    // level they were sent in, as if it had failed at once, and only that one.
    void failuresOfStatementsSentOnFailTheirLevel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("words");
        QTest::newRow("key taken") << "duplicate" << QStringLiteral("键值重复");
        QTest::newRow("row to change missing") << "missing" << QStringLiteral("没有这一笔");
        QTest::newRow("inside a savepoint") << "nested" << QStringLiteral("键值重复");
    }
    void failuresOfStatementsSentOnFailTheirLevel()
    {
        QFETCH(QString, how);
        QFETCH(QString, words);
        addRow(db, "000000001", "BEFORE");
        Statement ins = PrepareInsert(db, "TSTSEQ", {"SEQ_NO", "WHO"});
        Statement upd = Update(db, "TSTSEQ").set("WHO", QString()).where(Cond::eq("SEQ_NO", QString())).prepare();
        upd.bind(0, QStringLiteral("CHANGED"));
        const auto insert = [&](const char* no, const char* who) {
            ins.bind(0, QString::fromLatin1(no));
            ins.bind(1, QString::fromLatin1(who));
            ins.execLater();
        };
        QString told;
        try {
            Transaction outer(db);
            insert("000000002", "OUTER");
            if (how == "nested") {
                try {
                    Transaction inner(db);
                    insert("000000003", "INNER");
                    insert("000000001", "INNER");   // taken
                    insert("000000004", "INNER");
                    inner.commit();
                    QFAIL("the savepoint committed a failed insert");
                } catch (const EDbError& e) {
                    told = e.message();
                }
                insert("000000005", "OUTER");
                outer.commit();
            } else {
                insert("000000003", "SAVE");
                if (how == "duplicate") {
                    insert("000000002", "SAVE");
                } else {
                    upd.bind(1, QStringLiteral("000000009"));
                    upd.execLater(QStringLiteral("没有这一笔"));
                }
                insert("000000004", "SAVE");
                QCOMPARE(Query(db, "TSTSEQ").count().where(Cond::eq("WHO", "BEFORE")).scalar().toInt(), 1);
                outer.commit();
                QFAIL("the save committed a failed statement");
            }
        } catch (const EAppErr& e) {
            told = e.message();
        } catch (const EDbError& e) {
            told = e.message();
        }
        QVERIFY2(told.contains(words), qPrintable(told));
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(rows(db, "INNER"), 0);
        QCOMPARE(rows(db, "SAVE"), 0);
        QCOMPARE(rows(db, "OUTER"), how == "nested" ? 2 : 0);
        QCOMPARE(rows(db, "BEFORE"), 1);
        // The statements serve the next save.
        {
            Transaction tx(db);
            insert("000000006", "NEXT");
            upd.bind(1, QStringLiteral("000000006"));
            upd.execLater(QStringLiteral("没有这一笔"));
            tx.commit();
        }
        QCOMPARE(rows(db, "CHANGED"), 1);
    }

    // A read inside a save sees what the save sent on before it, on the
    // server in the same round trip; a failure among them is told there and
    // the save cannot commit. The cursor and the query read on afterwards.
    void readsInsideASaveSeeWhatWasSentOn_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<bool>("failing");
        QTest::newRow("cursor") << "cursor" << false;
        QTest::newRow("first value of a query") << "scalar" << false;
        QTest::newRow("cursor after a failure") << "cursor" << true;
        QTest::newRow("first value after a failure") << "scalar" << true;
    }
    void readsInsideASaveSeeWhatWasSentOn()
    {
        QFETCH(QString, reader);
        QFETCH(bool, failing);
        addRow(db, "000000001", "BEFORE");
        Statement ins = PrepareInsert(db, "TSTSEQ", {"SEQ_NO", "WHO"});
        const auto insert = [&](const char* no) {
            ins.bind(0, QString::fromLatin1(no));
            ins.bind(1, QStringLiteral("SENT"));
            ins.execLater();
        };
        Table t(db, "TSTSEQ");
        t.open();
        const auto read = [&]() -> QVariant {
            if (reader == QLatin1String("scalar"))
                return Query(db, "TSTSEQ").max("SEQ_NO").where(Cond::eq("WHO", "SENT")).scalar();
            QStringList seen;
            for (t.first(); !t.eof(); t.next())
                seen << t.field("SEQ_NO").asString();
            return seen.join(QLatin1Char(','));
        };
        QString told;
        try {
            Transaction tx(db);
            insert("000000002");
            insert("000000003");
            if (failing)
                insert("000000001");   // taken
            const QVariant got = read();
            if (failing)
                QFAIL("the read passed over a failed insert");
            QCOMPARE(got, reader == QLatin1String("scalar") ? QVariant(QStringLiteral("000000003"))
                                                            : QVariant(QStringLiteral("000000001,000000002,000000003")));
        } catch (const EDbError& e) {
            told = e.message();
        }
        QCOMPARE(told.contains(QStringLiteral("键值重复")), failing);
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(read(), reader == QLatin1String("scalar") ? QVariant(QString()) : QVariant(QStringLiteral("000000001")));
        QCOMPARE(rows(db), 1);
    }

    // A long session reads through more texts than the server is left to
    // keep prepared: it forgets them, also while a save's statements wait to
    // go, and every kept statement is prepared again when next used.
    void keptStatementsOutliveTheServerForgettingThem()
    {
        Statement ins = PrepareInsert(db, "TSTSEQ", {"SEQ_NO", "WHO"});
        const auto insert = [&](int no) {
            ins.bind(0, QStringLiteral("%1").arg(no, 9, 10, QLatin1Char('0')));
            ins.bind(1, QStringLiteral("SAVE"));
            ins.execLater();
        };
        insert(1);
        {
            Transaction tx(db);
            insert(2);
            for (int i = 1; i <= 1100; ++i)   // a text of its own each
                QCOMPARE(Query(db, "TSTSEQ").count().where(Cond::eq("WHO", "SAVE")).limit(i).exec().value(0, 0).toInt(), 2);
            insert(3);
            QCOMPARE(rows(db, "SAVE"), 3);
            tx.commit();
        }
        insert(4);
        QCOMPARE(rows(db, "SAVE"), 4);
    }

    void engineFailuresAreToldInWords_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("engineText");
        QTest::newRow("disk full") << "full" << QStringLiteral("磁碟空间已满") << "full";
        QTest::newRow("damaged file") << "damaged" << QStringLiteral("资料档已损坏") << "malformed";
    }
    void engineFailuresAreToldInWords()
    {
        QFETCH(QString, how);
        QFETCH(QString, words);
        QFETCH(QString, engineText);
        const QString folder = root->root() + "SCRATCH/";
        TableDef big = seqDefTransactions();
        big.name = "TBIG";
        big.fields.append({"TXT", FieldType::String, 200});
        {
            auto s = Database::create(folder, ScopeWork);
            s->createTable(big);
            Transaction tx(s);
            for (int i = 0; i < 2000; ++i)
                InsertRow(s, "TBIG", {{"SEQ_NO", QString::number(i)}, {"TXT", QString(150, QChar('x'))}});
            tx.commit();
        }
        Database::release(folder);
        if (how == "damaged") {
            QFile f(folder + Database::dataFileName());
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            f.seek(size / 2);
            f.write(QByteArray(int(size / 2), char(0x5a)));
            f.close();
        }
        auto s = Database::open(folder);
        try {
            if (how == "full") {
                // A file that may grow no further stands for a full disk.
                QSqlQuery pc = s->exec("PRAGMA page_count");
                pc.next();
                s->exec(QString("PRAGMA max_page_count=%1").arg(pc.value(0).toInt())).finish();
                pc.finish();
                Transaction tx(s);
                for (int i = 0; i < 2000; ++i)
                    InsertRow(s, "TBIG", {{"SEQ_NO", QString("N%1").arg(i)}, {"TXT", QString(150, QChar('y'))}});
                tx.commit();
            } else {
                Query(s, "TBIG").where(Cond::eq("TXT", "none")).exec();
            }
            QFAIL("the engine did not fail");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(words), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(engineText, Qt::CaseInsensitive), qPrintable(e.message()));
            QVERIFY2(e.detail().contains(engineText, Qt::CaseInsensitive), qPrintable(e.detail()));
        }
        QCOMPARE(s->transactionDepth(), 0);
    }

    // A statement waiting for what another connection holds (here a second
    // connection of this program, whose wait would never end) gives up at
    // the wait limit with a clear message instead of hanging the program.
    void statementWaitingForAnotherConnectionGivesUp()
    {
        if (!db->onServer())
            QSKIP("a data file's waits end at its busy limit");
        Database::setWaitLimits({100, 1500});
        addRow(db, "000000001", "HERE");
        QSqlQuery current = db->exec("SELECT current_schema()");
        const QString schema = current.next() ? current.value(0).toString().replace("\"", "\"\"") : QString();
        current.finish();
        const auto other = root->rootDb();
        other->exec("BEGIN");
        other->exec(QStringLiteral("LOCK TABLE \"%1\".\"TSTSEQ\" IN ACCESS EXCLUSIVE MODE").arg(schema));
        QElapsedTimer waited;
        waited.start();
        try {
            rows(db);
            QFAIL("read a table another connection holds");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("被其它工作站占用超过 1 秒")), qPrintable(e.message()));
        }
        QVERIFY(waited.elapsed() < 30000);
        other->exec("ROLLBACK");
        QCOMPARE(rows(db), 1);
    }

    // The server drops this workstation's connection in the middle of a save
    // (a restart, a broken network): the save is told lost, none of it stays,
    // and once the server answers again the same save goes through.
    void lostServerConnectionUndoesTheSave()
    {
        if (!db->onServer())
            QSKIP("a data file has no connection to lose");
        addRow(db, "000000001", "BEFORE");
        const qint64 pid = backendPid();
        QVERIFY(pid > 0);
        try {
            Transaction tx(db);
            addRow(db, "000000002", "LOST");
            root->rootDb()->exec("SELECT pg_terminate_backend(?)", {pid}).finish();
            addRow(db, "000000003", "LOST");
            tx.commit();
            QFAIL("the save went on without its connection");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("连线已中断")), qPrintable(e.message()));
        }
        QCOMPARE(db->transactionDepth(), 0);
        Transaction again(db);
        addRow(db, "000000002", "AGAIN");
        again.commit();
        QCOMPARE(rows(db, "LOST"), 0);
        QCOMPARE(rows(db, "AGAIN"), 1);
        QCOMPARE(rows(db), 2);
    }

    // The same with statements sent on and not yet answered when the
    // connection goes; the kept statements work on the new connection.
    void lostConnectionWithStatementsSentOn()
    {
        if (!db->onServer())
            QSKIP("a data file has no connection to lose");
        Statement ins = PrepareInsert(db, "TSTSEQ", {"SEQ_NO", "WHO"});
        Statement count = Query(db, "TSTSEQ").count().where(Cond::eq("WHO", QString())).prepare();
        const auto insert = [&](const QString& no, const char* who) {
            ins.bind(0, no);
            ins.bind(1, QString::fromLatin1(who));
            ins.execLater();
        };
        const auto counted = [&](const char* who) {
            count.bind(0, QString::fromLatin1(who));
            qint64 n = -1;
            while (count.next())
                n = count.int64At(0);
            return n;
        };
        insert("000000001", "BEFORE");
        QCOMPARE(counted("BEFORE"), 1);
        const qint64 pid = backendPid();
        QVERIFY(pid > 0);
        try {
            Transaction tx(db);
            for (int i = 2; i < 12; ++i)
                insert(QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')), "LOST");
            root->rootDb()->exec("SELECT pg_terminate_backend(?)", {pid}).finish();
            insert("000000012", "LOST");
            tx.commit();
            QFAIL("the save went on without its connection");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("连线已中断")), qPrintable(e.message()));
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(counted("LOST"), 0);
        {
            Transaction again(db);
            insert("000000002", "AGAIN");
            again.commit();
        }
        QCOMPARE(counted("AGAIN"), 1);
        QCOMPARE(rows(db), 2);
    }

    // The server ends the connection while a cursor walks a table (a
    // restart, a broken network). Between two of its batches outside a
    // transaction nothing waits on the connection: the cursor reads on over
    // a new one, every row once. Inside a transaction its next batch is told
    // lost; once that is over, the cursor reads again from the start on the
    // new connection.
    void cursorReadsOnAfterALostConnection_data()
    {
        QTest::addColumn<bool>("insideATransaction");
        QTest::newRow("between batches") << false;
        QTest::newRow("inside a transaction") << true;
    }
    void cursorReadsOnAfterALostConnection()
    {
        QFETCH(bool, insideATransaction);
        if (!db->onServer())
            QSKIP("a data file has no connection to lose");
        constexpr int kRows = 150;   // beyond the first batch
        {
            Statement ins = PrepareInsert(db, "TSTSEQ", {"SEQ_NO", "WHO"});
            Transaction tx(db);
            for (int i = 1; i <= kRows; ++i) {
                ins.bind(0, QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0')));
                ins.bind(1, QStringLiteral("ROW"));
                ins.execLater();
            }
            tx.commit();
        }
        const auto expectEveryRow = [kRows](const QStringList& seen) {
            QCOMPARE(seen.size(), kRows);
            for (int i = 0; i < kRows; ++i)
                QCOMPARE(seen[i], QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')));
        };
        std::optional<Transaction> tx;
        if (insideATransaction)
            tx.emplace(db);
        Table t(db, "TSTSEQ");
        t.open();
        t.first();
        QStringList seen{t.field("SEQ_NO").asString()};
        const qint64 pid = backendPid();
        QVERIFY(pid > 0);
        root->rootDb()->exec("SELECT pg_terminate_backend(?)", {pid}).finish();
        // Its end has come, as it has once a server is back after a restart.
        QTRY_VERIFY_WITH_TIMEOUT(db->serverLinkIfOpen()->closedByServer(), 60000);
        if (!insideATransaction) {
            for (t.next(); !t.eof(); t.next())
                seen << t.field("SEQ_NO").asString();
            expectEveryRow(seen);
            QCOMPARE(Query(db, "TSTSEQ").count().scalar().toInt(), kRows);
            return;
        }
        try {
            for (; seen.size() <= kRows && !t.eof(); t.next())
                seen << t.field("SEQ_NO").asString();
            QFAIL("the cursor read on without its connection");
        } catch (const EDbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("连线已中断")), qPrintable(e.message()));
        }
        QVERIFY(seen.size() > 1 && seen.size() < kRows);
        tx.reset();
        seen.clear();
        for (t.first(); !t.eof(); t.next())
            seen << t.field("SEQ_NO").asString();
        expectEveryRow(seen);
        QCOMPARE(Query(db, "TSTSEQ").count().scalar().toInt(), kRows);
    }
};

QTEST_GUILESS_MAIN(TstTransactions)
#include "tst_transactions.moc"
