// Moving a data root's books from their data files to the database server:
// the books read the same there, a target holding data is refused, and a move
// that fails midway leaves the server without its data and the books on
// their files. Runs against the test server only (the pg label); each case
// moves into a database of its own.
#include "frame/rules/AppErrors.h"
#include "frame/data/DataRootMove.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/general/TrialBalance.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

// Splits a connection text such as "host=a port=5" into its keys. Everything after the first = is
// the value, so a value may hold = but no space. Of a key given twice the last one stays.
QHash<QString, QString> keysOf(const QString& text)
{
    QHash<QString, QString> out;
    for (const QString& part : text.split(' ', Qt::SkipEmptyParts))
        out.insert(part.section('=', 0, 0), part.section('=', 1));
    return out;
}

// Per account of the trial balance: opening, period and closing amounts.
QMap<QString, QString> trialBalance()
{
    // Reads the books of the open year, wherever they are stored, so the same call before and
    // after the move can be compared.
    TrialBalanceOptions o;
    o.begin = QDate(2026, 1, 1);
    o.end = QDate(2026, 12, 31);
    o.level = 7;
    Table work(nullptr, QString());
    TrialBalanceBuilder(work, "_F3F2").build(o);
    QMap<QString, QString> out;
    for (work.first(); !work.eof(); work.next()) {
        // Amounts become text with two decimals, so the two reports compare exactly and not by
        // floating-point closeness.
        QStringList v;
        for (const char* f : {"L_JRAMT", "L_DRAMT", "M_JRAMT", "M_DRAMT", "Y_JRAMT", "Y_DRAMT"})
            v << QString::number(work.field(f).asFloat(), 'f', 2);
        // The account name is part of the key, so a name damaged on the way shows as a difference
        // too.
        out.insert(work.field("SBJ_NO").asString().trimmed() + '|' + work.field("SBJ_NAME").asString(), v.join(' '));
    }
    return out;
}

// Goes through the normal data layer, so it counts in the file before the move and on the server
// after it.
qint64 rows(const QString& folder, const QString& table)
{
    return Query(Database::open(folder), table).count().scalar().toLongLong();
}

} // namespace

// Each data row of a test makes its own books and its own target database. The books go in cleanup
// after every row, the databases together in cleanupTestCase; only the server's keys and the list
// of databases live through the whole run.
class TestDataRootMove : public QObject {
    Q_OBJECT

    QHash<QString, QString> m_server;   // the test server's connection keys
    // Its size also numbers the next database, so nothing may be taken out during the run.
    QStringList m_databases;
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

    // One connection per database, kept under its name and used again. qFatal ends the whole run
    // when the server cannot be reached, as no case could go on.
    QSqlDatabase adminConnection(const QString& dbname)
    {
        const QString name = "move-admin-" + dbname;
        QSqlDatabase c = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                      : QSqlDatabase::addDatabase("QPSQL", name);
        c.setHostName(m_server.value("host"));
        c.setPort(m_server.value("port").toInt());
        c.setUserName(m_server.value("user"));
        c.setDatabaseName(dbname);
        if (!c.isOpen() && !c.open())
            qFatal("test server: %s", qPrintable(c.lastError().text()));
        return c;
    }
    // A database of its own on the test server; gives its connection text.
    QString freshTarget()
    {
        // The process number keeps two runs at the same time apart, the count keeps the cases of
        // one run apart.
        const QString db = QStringLiteral("qwmove_%1_%2").arg(QCoreApplication::applicationPid()).arg(m_databases.size());
        QSqlQuery q(adminConnection(m_server.value("dbname")));
        if (!q.exec("CREATE DATABASE " + db))
            qFatal("test server: %s", qPrintable(q.lastError().text()));
        // Listed only once it exists, so cleanupTestCase drops just what was created.
        m_databases << db;
        return DataRootMove::connectionText(m_server.value("host"), m_server.value("port"), db,
                                            m_server.value("user"), QString());
    }
    // Counts the schemas whose names begin with qw. A query without a result gives -1, which
    // cannot pass for the expected 0.
    int schemasOn(const QString& server)
    {
        QSqlQuery q(adminConnection(keysOf(server).value("dbname")));
        q.exec("SELECT count(*) FROM information_schema.schemata WHERE schema_name LIKE 'qw%'");
        return q.next() ? q.value(0).toInt() : -1;
    }

    // A company with a chart, openings, vouchers of two months and a table of
    // its own; a second year; a report work folder.
    void makeBooks()
    {
        // The tests count on these figures: four vouchers of two lines make 8 rows in ACJRM, and
        // MYNOTES has two rows adding up to 3.75.
        root = std::make_unique<qwtest::TestDataRoot>(2026, "CLERK");
        port = std::make_unique<qwtest::TestPort>();
        auto db = root->yearDb();
        makeChart(db);
        setOpening(db, "110101", 1000, 0);
        setOpening(db, "110101", 600, 0, "A0");
        post({2026, 1, 15}, {{"110101", "A0", 200, false, 0, "收到货款 (一月)"}, {"4101", "A1", -200, false, 0, "销售收入"}});
        post({2026, 1, 20}, {{"6101", "B0", 33.33, false, 0, "支付房租"}, {"2101", "B0", -33.33}});
        post({2026, 2, 3}, {{"1102", "A0", 350, false, 10, "外币收款"}, {"110102", "A1", -350}});
        // The one red line of 6101; its other line, of 20 January, is plain. The test looks for
        // exactly this one after the move.
        post({2026, 2, 28}, {{"110101", "A0", -12.5, true, 0, "红字冲销"}, {"6101", "A0", 12.5, true}});
        // A table created by the test itself, with a self-numbering field, so the move has to go
        // by the structure found in the folder.
        TableDef own;
        own.name = "MYNOTES";
        own.scopes = ScopeYear;
        own.fields = {{"NO", FieldType::AutoInc}, {"TXT", FieldType::String, 40}, {"AMT", FieldType::Currency, 0, 2}};
        db->createTable(own);
        InsertRow(db, "MYNOTES", {{"TXT", "备注一"}, {"AMT", 1.25}});
        InsertRow(db, "MYNOTES", {{"TXT", "备注二"}, {"AMT", 2.5}});
        const QString next = root->addYear(2027);
        InsertRow(Database::open(next), "ACSBJ", {{"SBJ_NO", "1101"}, {"SBJ_NAME", "现金"}, {"MID_NO", "11"}});
        // A work folder, which the move has to leave on its file.
        Database::create(root->root() + "LOCALTEMP/", ScopeWork);
    }
    // The root goes before the open databases are let go, and the next case starts with none of
    // them held.
    void dropBooks()
    {
        port.reset();
        root.reset();
        Database::releaseAll();
    }
    // Paths relative to the folder, sorted because the iterator promises no order. The folder has
    // to end in a slash, or each path would begin with one and two lists would not compare.
    QStringList dataFilesIn(const QString& folder)
    {
        QStringList out;
        QDirIterator it(folder, {Database::dataFileName()}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(folder.size());
        out.sort();
        return out;
    }

private slots:
    void initTestCase()
    {
        const QString server = qEnvironmentVariable("QW_DATA_SERVER");
        if (server.isEmpty())
            QSKIP("needs the test database server (the pg label)");
        // The keys are taken out before the variable is unset below; adminConnection needs them
        // for the rest of the run.
        m_server = keysOf(server);
        // The books start on their data files.
        qunsetenv("QW_DATA_SERVER");
    }
    void cleanup()
    {
        // Runs after a failed row as well, so the encoding asked for in one row does not reach the
        // next.
        qunsetenv("PGCLIENTENCODING");
        dropBooks();
    }
    void cleanupTestCase()
    {
        for (const QString& db : std::as_const(m_databases)) {
            // FORCE ends the connections still open to the database, such as those schemasOn
            // keeps; PostgreSQL refuses to drop a database in use.
            QSqlQuery q(adminConnection(m_server.value("dbname")));
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
        }
    }

    // The texts go over as themselves also where another encoding is asked
    // for than the one the program speaks.
    void movesEveryFolderAndTheBooksReadTheSame_data()
    {
        QTest::addColumn<bool>("preparedSetting");
        QTest::addColumn<QString>("gbk");   // where GBK is asked for: the environment, the database
        QTest::newRow("server named") << false << QString();
        QTest::newRow("qiwu-server.ini prepared") << true << QString();
        QTest::newRow("server named, PGCLIENTENCODING=GBK") << false << "environment";
        QTest::newRow("server named, the database set to GBK") << false << "database";
    }
    void movesEveryFolderAndTheBooksReadTheSame()
    {
        QFETCH(bool, preparedSetting);
        QFETCH(QString, gbk);
        makeBooks();
        const QString server = freshTarget();
        // The variable is read by the PostgreSQL client library when it connects, the database's
        // setting applies to sessions opened later. Both are therefore in place before the move
        // opens its connection.
        if (gbk == "environment") {
            qputenv("PGCLIENTENCODING", "GBK");
        } else if (gbk == "database") {
            QSqlQuery q(adminConnection(m_server.value("dbname")));
            QVERIFY(q.exec(QStringLiteral("ALTER DATABASE %1 SET client_encoding TO 'GBK'").arg(keysOf(server).value("dbname"))));
        }
        const QMap<QString, QString> balance = trialBalance();
        // Two empty reports would also be equal, so the first one must hold something.
        QVERIFY(!balance.isEmpty());
        const qint64 lines = rows(root->yearDir(), "ACJRM");
        QCOMPARE(lines, 8);
        const QStringList files = dataFilesIn(root->root());
        // The move is then given an empty text and has to find the server in this file; the result
        // must still name the same server.
        if (preparedSetting) {
            const auto k = keysOf(server);
            QFile ini(root->root() + Database::serverSettingFileName());
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[server]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\n")
                          .arg(k["host"], k["port"], k["dbname"], k["user"]).toUtf8());
        }
        // Open databases are let go before the move, and again after it so that the folders are
        // opened anew.
        Database::releaseAll();

        DataRootMove move(root->root(), preparedSetting ? QString() : server);
        qint64 lastDone = -1, lastTotal = -1;
        QStringList steps;
        // Progress may stand still but not go back. A failed check in here leaves only this
        // function, and the move itself runs on.
        move.progress = [&](const QString& step, qint64 done, qint64 total) {
            QVERIFY(done >= lastDone);
            lastDone = done;
            lastTotal = total;
            steps << step;
        };
        const DataRootMove::Result r = move.run();
        QCOMPARE(r.folders, 5);   // the data root, DB_INI, the company and its two years
        QCOMPARE(r.server, server);
        // The last report must reach the total, and the total is the number of rows moved.
        QCOMPARE(lastDone, lastTotal);
        QCOMPARE(r.rows, lastTotal);
        QVERIFY(steps.size() > r.tables);
        QVERIFY2(r.notMoved.join(';').contains("LOCALTEMP"), qPrintable(r.notMoved.join(';')));

        // The data files left their folders, kept as they were.
        QVERIFY(r.keptFilesFolder.startsWith(root->root() + DataRootMove::keptFilesFolderName()));
        QStringList left;
        // The kept files lie below the same root, so they are left out before looking at what
        // stayed in place.
        for (const QString& f : dataFilesIn(root->root()))
            if (!f.startsWith(DataRootMove::keptFilesFolderName()))
                left << f;
        QCOMPARE(left, QStringList{"LOCALTEMP/" + Database::dataFileName()});
        const QStringList kept = dataFilesIn(r.keptFilesFolder);
        QStringList wanted = files;
        wanted.removeAll("LOCALTEMP/" + Database::dataFileName());
        // The kept folder repeats the old folders with the same relative paths, LOCALTEMP apart.
        QCOMPARE(kept, wanted);
        QVERIFY(QFile::exists(root->root() + Database::serverSettingFileName()));

        // Through the normal data layer, now on the server.
        Database::releaseAll();
        auto year = root->yearDb();
        QVERIFY(year->onServer());
        QVERIFY(Database::open(root->root())->onServer());
        QVERIFY(!Database::open(root->root() + "LOCALTEMP/")->onServer());
        QCOMPARE(rows(root->yearDir(), "ACJRM"), lines);
        QCOMPARE(ledgerDifferences(year), QString());
        QCOMPARE(trialBalance(), balance);
        QCOMPARE(Query(year, "ACJRM").select({"DSP_NAME"}).where(Cond::eq("SBJ_NO", "6101") && Cond::eq("FORCE_DC", true))
                     .exec().size(), 1);
        // The search runs on the server, so a text stored in the wrong encoding would not be
        // found.
        QCOMPARE(Query(year, "ACJRM").where(Cond::eq("DSP_NAME", "收到货款 (一月)")).count().scalar().toInt(), 1);
        QCOMPARE(Query(year, "MYNOTES").sum("AMT").scalar().toDouble(), 3.75);
        QCOMPARE(rows(root->companyDir() + "YEAR2027/", "ACSBJ"), 1);
        // Saving goes on where the books left off.
        const QString no = post({2026, 2, 28}, {{"110101", "A0", 5, false, 0, "搬移后存档"}, {"4101", "A0", -5}});
        QVERIFY(!no.isEmpty());
        // The new voucher adds its two lines to the 8 that were moved.
        QCOMPARE(rows(root->yearDir(), "ACJRM"), lines + 2);
        QCOMPARE(ledgerDifferences(year), QString());
        InsertRow(year, "MYNOTES", {{"TXT", "备注三"}});
        // Rows 1 and 2 came over with their numbers, so the first new row must get 3; the counter
        // has to be carried along with the rows.
        QCOMPARE(Query(year, "MYNOTES").max("NO").scalar().toInt(), 3);
    }

    void aSecondRunRefusesAndChangesNothing()
    {
        makeBooks();
        const QString server = freshTarget();
        Database::releaseAll();
        DataRootMove(root->root(), server).run();

        // The same data root again: it is on the server already.
        try {
            DataRootMove(root->root(), server).run();
            // Reached only when no error came, which is the failure here.
            QFAIL("moved twice");
        } catch (const EAppErr& e) {
            QVERIFY2(e.message().contains("已存放于资料库伺服器"), qPrintable(e.message()));
        }

        // Another data root of the same folders into the same target.
        auto first = std::move(root);
        Database::releaseAll();
        // The first data root lives on in first while makeBooks puts a second one of the same
        // folder names into root.
        makeBooks();
        const QStringList files = dataFilesIn(root->root());
        Database::releaseAll();
        try {
            DataRootMove(root->root(), server).run();
            QFAIL("a target holding data was overwritten");
        } catch (const EAppErr& e) {
            QVERIFY2(e.message().contains("已有") && e.message().contains("不会覆盖"), qPrintable(e.message()));
        }
        // A refused move must leave no trace: the same data files, no setting file, no marker and
        // no folder of kept files.
        QCOMPARE(dataFilesIn(root->root()), files);
        QVERIFY(!QFile::exists(root->root() + Database::serverSettingFileName()));
        QVERIFY(!QFile::exists(root->yearDir() + Database::serverMarkerFileName()));
        QCOMPARE(QDir(root->root()).entryList({DataRootMove::keptFilesFolderName() + "*"}, QDir::Dirs), QStringList());
        // The first data root's books on the server are as they were.
        Database::releaseAll();
        // Still 8 and not 16: nothing of the second root was added.
        QCOMPARE(rows(first->yearDir(), "ACJRM"), 8);
        QCOMPARE(ledgerDifferences(Database::open(first->yearDir())), QString());
        Database::releaseAll();
        first.reset();
    }

    // Each row names the folder and table at which the move breaks off, and whether the test
    // throws the error or the table itself causes it.
    void aFailureMidwayLeavesTheBooksOnTheirFiles_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("year, month totals") << "CO000001/YEAR2026" << "ACSBJ" << false;
        QTest::newRow("last folder") << "DB_INI" << "ACJRM" << false;
        QTest::newRow("a table that cannot be read") << "CO000001/YEAR2026" << "MYNOTES" << true;
    }
    void aFailureMidwayLeavesTheBooksOnTheirFiles()
    {
        QFETCH(QString, folder);
        QFETCH(QString, table);
        QFETCH(bool, unreadable);
        makeBooks();
        const QString server = freshTarget();
        const qint64 lines = rows(root->yearDir(), "ACJRM");
        if (unreadable) {   // the file's table lost a column its structure lists
            auto db = Database::open(root->root() + folder);
            // The new table has no AMT, though the structure still lists it, and one row so that
            // there is something to read.
            db->exec("DROP TABLE " + table);
            db->exec("CREATE TABLE " + table + " (NO INTEGER PRIMARY KEY, TXT TEXT)");
            db->exec("INSERT INTO " + table + " (TXT) VALUES ('残缺')");
        }
        const QStringList files = dataFilesIn(root->root());
        Database::releaseAll();

        DataRootMove move(root->root(), server);
        bool reached = false;
        // Called before each table. For the unreadable table it only notes that the place was
        // reached and lets the move fail by itself.
        move.beforeTable = [&](const QString& f, const QString& t) {
            if (f == folder && t == table) {
                reached = true;
                if (!unreadable)
                    throw EDbError("模拟的中途失败");
            }
        };
        try {
            move.run();
            QFAIL("a failed move reported success");
        } catch (const EDbError& e) {
            // The error comes back with the move's own words: not finished, and everything on the
            // server cleared away.
            QVERIFY2(e.message().contains("搬移未完成"), qPrintable(e.message()));
            QVERIFY2(e.message().contains("已全部清除"), qPrintable(e.message()));
        }
        // Shows that the move failed at the chosen table and not somewhere before it.
        QVERIFY(reached);
        QCOMPARE(schemasOn(server), 0);
        QCOMPARE(dataFilesIn(root->root()), files);
        QVERIFY(!QFile::exists(root->root() + Database::serverSettingFileName()));
        for (const QString& f : {QString(), QStringLiteral("CO000001/"), QStringLiteral("CO000001/YEAR2026/"),
                                 QStringLiteral("DB_INI/")})
            QVERIFY(!QFile::exists(root->root() + f + Database::serverMarkerFileName()));
        QCOMPARE(QDir(root->root()).entryList({DataRootMove::keptFilesFolderName() + "*"}, QDir::Dirs), QStringList());
        Database::releaseAll();
        QVERIFY(!root->yearDb()->onServer());
        QCOMPARE(rows(root->yearDir(), "ACJRM"), lines);

        // Nothing left behind stands in the way of the next run.
        if (unreadable)
            Database::open(root->yearDir())->dropTable(table);
        // The unreadable table has been dropped, as it would stop this run too. The second move
        // goes into the same database, which works only if the failed one left it empty.
        Database::releaseAll();
        QCOMPARE(DataRootMove(root->root(), server).run().folders, 5);
    }
};

QTEST_MAIN(TestDataRootMove)
#include "tst_datarootmove.moc"
