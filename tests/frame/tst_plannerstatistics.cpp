// The server's planner statistics after large writes: the tables a
// connection's committed saves changed by many rows are analysed right after
// the commit, as autovacuum would a minute later; small or undone saves are
// not; another session's analysis is not waited for, and a failed analysis
// neither fails the save nor stops the analyses after it.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/PlannerStatistics.h"
#include "frame/data/Query.h"
#include "frame/session/ExceptionLog.h"
#include "support/ServerRelay.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace qw;

namespace {

TableDef statDef()
{
    TableDef d;
    d.name = QStringLiteral("TSTSTAT");
    d.fields = {{"NO", FieldType::Integer}, {"AMT", FieldType::Float}};
    d.primaryKey = {"NO"};
    return d;
}

// The server's estimate of the table's rows: -1 until it was first analysed.
double serverRows(const std::shared_ptr<Database>& db)
{
    QSqlQuery q = db->exec("SELECT c.reltuples FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE n.nspname = current_schema() AND c.relname = ?",
                           {QStringLiteral("TSTSTAT")});
    const double rows = q.next() ? q.value(0).toDouble() : -2;
    q.finish();
    return rows;
}

int count(const std::shared_ptr<Database>& db)
{
    return Query(db, "TSTSTAT").count().scalar().toInt();
}

} // namespace

class TstPlannerStatistics : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;
    int next = 0;

    // One save: `rows` new rows (fewer than 0: that many of the first rows
    // deleted), committed or undone.
    void save(int rows, bool undo = false)
    {
        Transaction tx(db);
        if (rows >= 0) {
            BulkInsert ins(db, "TSTSTAT", {"NO", "AMT"});
            for (int i = 0; i < rows; ++i)
                ins.insert({++next, 1.5});
        } else {
            const int first = Query(db, "TSTSTAT").min("NO").scalar().toInt();
            DeleteRows(db, "TSTSTAT", Cond::lt("NO", first - rows));
        }
        if (!undo)
            tx.commit();
        PlannerStatistics::waitForAnalyses();
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        db->createTable(statDef());
        next = 0;
    }
    void cleanup()
    {
        db.reset();
        port.reset();
        root.reset();
    }

    // The table and rows a statement's text tells: inserts of values and
    // deletes count, upserts (mostly rewritten rows) and the layer's own
    // tables do not.
    void statementsCountedFor_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << R"(INSERT INTO "ACJRM" ("A","B") VALUES (?,?))" << "ACJRM" << 1;
        QTest::newRow("three rows") << R"(INSERT INTO "ACJRM" ("A","B") VALUES (?,?),(?,?),(?,?))" << "ACJRM" << 3;
        QTest::newRow("rows of a query") << R"(INSERT INTO "VGLOCK" ("F") SELECT ? WHERE NOT EXISTS (SELECT 1))"
                                         << "VGLOCK" << 0;
        QTest::newRow("delete") << R"(DELETE FROM "ACJRN" WHERE "JRN_NO" = ?)" << "ACJRN" << 0;
        QTest::newRow("upsert") << R"(INSERT INTO "ACSBJ" ("A") VALUES (?) ON CONFLICT ("A") DO UPDATE SET "B" = 1)"
                                << "" << 0;
        QTest::newRow("the layer's own") << "INSERT INTO _QW_META (K, V) VALUES (?, ?)" << "" << 0;
        QTest::newRow("another schema") << R"(INSERT INTO main."X" ("A") VALUES (?))" << "" << 0;
        QTest::newRow("update") << R"(UPDATE "ACSBJ" SET "A" = ?)" << "" << 0;
    }
    void statementsCountedFor()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QFETCH(int, rows);
        const PlannerStatistics::Target t = PlannerStatistics::targetOf(sql);
        QCOMPARE(t.table, table);
        QCOMPARE(t.rows, rows);
    }

    void nothingIsCountedOnADataFile()
    {
        if (db->onServer())
            QSKIP("the server is measured below");
        save(200);
        QVERIFY(db->plannerStatistics() == nullptr);
    }

    // Each step a save of that many rows, deleted when below 0, "u" undone;
    // then the rows the server knows the table to have (-1: never analysed).
    void largeSavesAreAnalysed_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<double>("known");
        QTest::newRow("one large save") << QStringList{"200"} << 200.0;
        QTest::newRow("a small save") << QStringList{"30"} << -1.0;
        QTest::newRow("a large save undone") << QStringList{"200u"} << -1.0;
        QTest::newRow("small saves add up") << QStringList{"30", "30"} << 60.0;
        // 50 rows and a tenth of the table.
        QTest::newRow("below the table's share") << QStringList{"200", "60"} << 200.0;
        QTest::newRow("past the table's share") << QStringList{"200", "60", "10"} << 270.0;
        QTest::newRow("deleted rows count") << QStringList{"200", "-150"} << 50.0;
    }
    void largeSavesAreAnalysed()
    {
        if (!db->onServer())
            QSKIP("SQLite keeps no such statistics");
        QFETCH(QStringList, steps);
        QFETCH(double, known);
        int rows = 0;
        for (QString step : steps) {
            const bool undo = step.endsWith(QLatin1Char('u'));
            if (undo)
                step.chop(1);
            save(step.toInt(), undo);
            if (!undo)
                rows += step.toInt();
        }
        QCOMPARE(count(db), rows);
        QCOMPARE(serverRows(db), known);
    }

    // Another workstation taking the table's statistics holds them until it
    // commits: the save goes on without them.
    void anotherSessionsAnalysisIsNotWaitedFor()
    {
        if (!db->onServer())
            QSKIP("SQLite keeps no such statistics");
        QSqlQuery where = db->exec("SELECT current_schema()");
        QVERIFY(where.next());
        const QString schema = where.value(0).toString();
        where.finish();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QPSQL", "other");
            for (const QString& part : qEnvironmentVariable("QW_DATA_SERVER").split(' ', Qt::SkipEmptyParts)) {
                const QString key = part.section('=', 0, 0), value = part.section('=', 1);
                if (key == "host")
                    other.setHostName(value);
                else if (key == "port")
                    other.setPort(value.toInt());
                else if (key == "dbname")
                    other.setDatabaseName(value);
                else if (key == "user")
                    other.setUserName(value);
            }
            QVERIFY2(other.open(), qPrintable(other.lastError().text()));
            QSqlQuery o(other);
            QVERIFY(o.exec(QStringLiteral("SET search_path TO \"%1\"").arg(schema)));
            QVERIFY(o.exec("BEGIN"));
            QVERIFY2(o.exec("ANALYZE \"TSTSTAT\""), qPrintable(o.lastError().text()));
            // Waiting would end here in a failed analysis, long after the save.
            db->exec("SET lock_timeout = '20s'");
            QElapsedTimer t;
            t.start();
            save(200);   // and its analysis
            QVERIFY2(t.elapsed() < 10000, "the save waited for the other session's analysis");
            QCOMPARE(count(db), 200);
            QVERIFY(o.exec("COMMIT"));
            o.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase("other");
        db->exec("RESET lock_timeout");
    }

    // The connection goes right after a large save's COMMIT was answered,
    // and the server cannot be reached to refresh its statistics: the save
    // stands, and the log says that it is stored and only the refresh
    // failed (not the words of a save that was not).
    void refreshFailingAfterACommitLogsTheSaveAsStored()
    {
        if (!db->onServer())
            QSKIP("SQLite keeps no such statistics");
        const QByteArray direct = qgetenv("QW_DATA_SERVER");
        qwtest::ServerRelay relay(QString::fromUtf8(direct));
        QVERIFY(relay.isListening());
        db.reset();
        Database::releaseAll();
        qputenv("QW_DATA_SERVER", relay.connection().toUtf8());
        struct Back {
            QByteArray direct;
            ~Back()
            {
                Database::releaseAll();
                Database::setWaitLimits({});
                qputenv("QW_DATA_SERVER", direct);
            }
        } back{direct};
        db = root->yearDb();
        Database::setWaitLimits({100, 500});
        QFile log(ExceptionLogPath());
        const qint64 logged = log.exists() ? log.size() : 0;
        relay.cutAtNextCommit(qwtest::ServerRelay::Cut::AnswerPassed);
        relay.refuseConnections(true);
        {
            Transaction tx(db);
            BulkInsert ins(db, "TSTSTAT", {"NO", "AMT"});
            for (int i = 0; i < 200; ++i)
                ins.insert({++next, 1.5});
            tx.commit();
        }
        QVERIFY(relay.hasCut());
        relay.refuseConnections(false);
        // The user's next step: the server is waited for anew.
        Database::userStepEnded();
        QCOMPARE(count(db), 200);
        QVERIFY(log.open(QIODevice::ReadOnly));
        log.seek(logged);
        const QString entries = QString::fromUtf8(log.readAll());
        QVERIFY2(entries.contains(QStringLiteral("存档已完成, 资料已存入; 之后资料库伺服器的统计资料未能更新")), qPrintable(entries));
        QVERIFY2(!entries.contains(QStringLiteral("未存档")), qPrintable(entries));
    }

    // The analysis fails (here a function of an index that refuses while a
    // flag is set): the save is committed all the same, and the analyses
    // asked for later are made.
    void failedAnalysisLeavesTheSaveCommitted()
    {
        if (!db->onServer())
            QSKIP("SQLite keeps no such statistics");
        db->exec("CREATE TABLE tst_refuse (x integer)");
        db->exec("CREATE FUNCTION tst_fails(v float8) RETURNS float8 IMMUTABLE LANGUAGE plpgsql AS "
                 "$$BEGIN IF EXISTS (SELECT 1 FROM tst_refuse) THEN RAISE EXCEPTION 'analysis refused'; END IF; "
                 "RETURN v; END$$");
        db->exec("CREATE INDEX tst_fails_ix ON \"TSTSTAT\" ((tst_fails(\"AMT\")))");
        {
            Transaction tx(db);
            BulkInsert ins(db, "TSTSTAT", {"NO", "AMT"});
            for (int i = 0; i < 200; ++i)
                ins.insert({++next, 1.5});
            db->exec("INSERT INTO tst_refuse VALUES (1)");
            tx.commit();
        }
        PlannerStatistics::waitForAnalyses();
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(serverRows(db), -1.0);
        QCOMPARE(count(db), 200);
        db->exec("DELETE FROM tst_refuse");
        save(100);
        QCOMPARE(count(db), 300);
        QCOMPARE(serverRows(db), 300.0);
    }
};

QTEST_MAIN(TstPlannerStatistics)
#include "tst_plannerstatistics.moc"
