// Table access by name: folders of the data root, the three databases,
// failures that must name what is missing, names and values that must never
// change a statement or a path, edit buffers, work tables and copies.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace qw;

namespace {

// A table that says which folder it lies in.
void plantWhere(const QString& folder, const QString& label)
{
    TableDef d;
    d.name = QStringLiteral("TWHERE");
    d.fields = {{"LABEL", FieldType::String, 20}};
    // An existing database is opened as it is, and one is created only where the folder has none,
    // so planting keeps the tables already there.
    auto db = Database::folderHasDatabase(folder) ? Database::open(folder) : Database::create(folder, ScopeWork);
    db->createTable(d, true);
    InsertRow(db, "TWHERE", {{"LABEL", label}});
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

// Turns an expected failure into its message, so that a test can check which names it mentions. An
// empty result means that nothing was thrown. Exceptions other than QwError are not caught here.
QString errorOfTableaccess(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const QwError& e) {
        return e.message();
    }
    return QString();
}

// True when any user may pass through the folder and every folder above it.
bool othersPassTableaccess(const QString& folder)
{
    // Climbs from the folder up to the root and wants the execute bit for others at each step, for
    // example on /a/b, then /a, then /. One closed folder on the way shuts others out, however
    // open the lower ones are.
    for (QString p = QDir(folder).absolutePath();; p = QFileInfo(p).path()) {
        if (!(QFile::permissions(p) & QFileDevice::ExeOther))
            return false;
        if (QDir(p).isRoot())
            return true;
    }
}

// Copies the program, and every library it loads that other users cannot
// read where it lies (the build's own), into `folder`: run from there with
// `folder` first in its library path, any user can start it. Says why not
// when it cannot be done.
QString copyWorkerForOthersTableaccess(const QString& program, const QString& folder)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    // A run that hangs, crashes or reports an error may have printed only part of the list, and
    // the copied program would then lack a library.
    if (!ldd.waitForFinished(60000) || ldd.exitStatus() != QProcess::NormalExit || ldd.exitCode() != 0)
        return QStringLiteral("ldd cannot list the libraries of ") + program;
    QStringList files{program};
    // Takes the path out of a line such as "libx.so => /opt/libx.so (0x7f00)". Lines without an
    // arrow and a full path do not match and are passed over.
    static const QRegularExpression loaded(QStringLiteral("=>\\s+(/\\S+)\\s+\\("));
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = loaded.match(line);
        if (!m.hasMatch())
            continue;
        const QFileInfo lib(m.captured(1));
        // Both conditions count, since a readable library in a closed folder is as much out of
        // reach as an unreadable one. Libraries that others can already load stay where they are.
        if (!othersPassTableaccess(lib.absolutePath()) || !(lib.permissions() & QFileDevice::ReadOther))
            files << lib.absoluteFilePath();
    }
    for (const QString& f : files) {
        // Everything lands side by side under its bare file name, because that is how a library
        // path is searched.
        const QString to = folder + QLatin1Char('/') + QFileInfo(f).fileName();
        // QFile::copy never overwrites, so a file name that is already taken ends the copying with
        // a message. The permissions are set explicitly because the copy takes over those of the
        // source.
        if (!QFile::copy(f, to)
            || !QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadOther | QFileDevice::ExeOther))
            return QStringLiteral("cannot copy %1 to %2").arg(f, folder);
    }
    return QString();
}

// Voucher lines reduced to what the edit buffer tests need: a two-part key, a signed amount and
// the FORCE_DC flag. One test renames the table to ACJRM, because the buffer made for that name
// gets more fields than the one made for TLINE.
TableDef lineDefTableaccess()
{
    TableDef d;
    d.name = QStringLiteral("TLINE");
    d.fields = {{"JRN_NO", FieldType::String, 9}, {"ITEM", FieldType::Float}, {"JRAMT", FieldType::Float, 0, 2},
                {"FORCE_DC", FieldType::Boolean}, {"DSP_NAME", FieldType::String, 40}};
    d.primaryKey = {"JRN_NO", "ITEM"};
    return d;
}

} // namespace

// Opens, copies and changes tables by name in a data root whose folders each hold a TWHERE table
// with one label, so a test can read off which folder it reached. Tests named in onlyReads share
// one root; the others get their own. Tests that need a fresh look at a folder drop their
// reference and call Database::release before opening it again, so that the opening steps really
// run.
class TstTableAccess : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    // True while the current root belongs to the reading tests. Both init and cleanup decide by it
    // whether the root is kept.
    bool rootShared = false;

    // Cases that change nothing share one root, made for the first of them
    // (they come first): on a database server a fresh one takes seconds.
    static bool onlyReads()
    {
        // A test that writes must stay off this list, or later tests would see its changes. The
        // names are compared as text, so a renamed test has to be renamed here as well.
        static const QSet<QByteArray> reading{"openTableFindsItsFolder", "companyFolderOf",
                                              "yearDataDirAndSystemFolders", "missingThingsAreNamed",
                                              "namesNeverChangeAStatementOrAPath",
                                              "newFoldersFromTheTemplateKeepOnlyTheirOwnTables"};
        return reading.contains(QByteArray(QTest::currentTestFunction()));
    }
    // The second year, only for the cases that look at it: copying a year
    // folder is most of a fresh root's cost on a server.
    void addOtherYear()
    {
        root->addYear(2025);
        plantWhere(root->companyDir() + "YEAR2025/", "year 2025");
    }

private Q_SLOTS:
    void init()
    {
        const bool reads = onlyReads();
        // Every writing test gets a new root, and so does the first reading one. Later reading
        // tests find rootShared set and keep what is there. A writing test clears the flag again,
        // and cleanup then drops its root.
        if (!reads || !rootShared) {
            // The old root goes first; assigning directly would build the new one while the old
            // one still exists.
            root.reset();
            root = std::make_unique<qwtest::TestDataRoot>(2026);
            plantWhere(root->root(), "root");
            plantWhere(root->companyDir(), "company");
            plantWhere(root->yearDir(), "year 2026");
            if (reads)
                addOtherYear();
            rootShared = reads;
        }
        port = std::make_unique<qwtest::TestPort>();
    }
    void cleanup()
    {
        port.reset();
        if (!rootShared)
            root.reset();
    }
    // When the last test to run is a reading one, cleanup keeps its root, so the root is dropped
    // here.
    void cleanupTestCase() { root.reset(); }

    // How many of this process's open files are the given file.
    static int openCount(const QString& file)
    {
        int n = 0;
        // On Linux each entry here is a link from an open descriptor to its file, so the count
        // comes from the system and not from what Database reports. The System filter also lists
        // links that lead to no ordinary file.
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            n += QFile::symLinkTarget(fds.filePath(fd)) == file ? 1 : 0;
        return n;
    }

    void openTableFindsItsFolder_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("label");
        // Year 0 means the open year and -1 the company folder itself. The company "-1" means the
        // data root, where the year 2025 given with it plays no part.
        QTest::newRow("open year") << 0 << "" << "year 2026";
        QTest::newRow("other year") << 2025 << "" << "year 2025";
        QTest::newRow("company folder") << -1 << "" << "company";
        QTest::newRow("named company") << 2025 << "CO000001" << "year 2025";
        QTest::newRow("data root ignores the year") << 2025 << "-1" << "root";
    }
    void openTableFindsItsFolder()
    {
        QFETCH(int, year);
        QFETCH(QString, company);
        QFETCH(QString, label);
        TablePtr t = OpenTable("TWHERE", "", year, company);
        QCOMPARE(t->field("LABEL").asString(), label);
        CloseTable(t);
        // CloseTable also empties the caller's pointer, so the closed table cannot be used by
        // accident.
        QVERIFY(!t);
    }

    void companyFolderOf_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("company");
        // Letter case does not matter and the answer comes in capitals. DB_INI and Temp lie in the
        // data root too but are no companies, so they give an empty name.
        QTest::newRow("year folder, other case") << "co000012/year2026/" << "CO000012";
        QTest::newRow("company folder") << "CO000003" << "CO000003";
        QTest::newRow("template") << "DB_INI/" << "";
        QTest::newRow("other folder") << "Temp/CLERK/" << "";
    }
    void companyFolderOf()
    {
        QFETCH(QString, folder);
        QFETCH(QString, company);
        QCOMPARE(CompanyFolderOf(root->root() + folder), company);
        // The name looks like a company's but does not lie under the data root, so it does not
        // count.
        QCOMPARE(CompanyFolderOf("/elsewhere/CO000001/"), QString());
    }

    void yearDataDirAndSystemFolders()
    {
        QCOMPARE(YearDataDir("CO000003", 2026), root->root() + "CO000003/YEAR2026/");
        QCOMPARE(YearDataDir("CO000003", -1), root->root() + "CO000003/");
        QCOMPARE(YearDataDir("", 2026), root->root());
        // The company list's form of a folder ("CO000003\\") names the same folder;
        // a separator alone names none, never the data root.
        QCOMPARE(YearDataDir("CO000003\\", 2026), root->root() + "CO000003/YEAR2026/");
        // Cutting off the separator must not leave an empty company name, which two checks above
        // means the data root. The name ".." is refused as well, since it would lead out of the
        // root.
        QVERIFY_THROWS_EXCEPTION(EDbError, YearDataDir("\\", 2026));
        QVERIFY_THROWS_EXCEPTION(EDbError, YearDataDir("..\\", 2026));
        QCOMPARE(SystemFolder(0), root->root() + "DB_INI/");
        QCOMPARE(SystemFolder(2), root->root() + "VOUCHER/");
        // A number without a folder of its own gives the data root.
        QCOMPARE(SystemFolder(9), root->root());
    }
    // A folder typed in the settings: only a leading "/" starts a full path;
    // anything else, a leading "\" too, is read against the data root, not
    // against the folder the program happens to be started from.
    void settingFolderReadAgainstTheDataRoot_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");   // "<root>" the data root, "<up>" the folder holding it
        QTest::newRow("none") << "  " << "";
        QTest::newRow("relative, backslash last") << "sets\\" << "<root>sets/";
        QTest::newRow("relative, inside") << " 备份\\2026 " << "<root>备份/2026/";
        QTest::newRow("leading backslash") << "\\sets2\\" << "<root>sets2/";
        QTest::newRow("two leading backslashes") << "\\\\sets3" << "<root>sets3/";
        QTest::newRow("backslash alone") << "\\" << "<root>";
        QTest::newRow("dot") << "." << "<root>";
        QTest::newRow("beside the root") << "..\\bak\\" << "<up>bak/";
        QTest::newRow("full path") << "/srv/备份" << "/srv/备份/";
        QTest::newRow("full path, backslashes after it") << "/srv\\bak\\17\\" << "/srv/bak/17/";
        QTest::newRow("full path, dots") << "/srv/./bak/../备份/" << "/srv/备份/";
    }
    void settingFolderReadAgainstTheDataRoot()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QTemporaryDir elsewhere;
        const QString startFolder = QDir::currentPath();
        // The guard puts the old folder back even when a check fails and leaves the test early. It
        // is declared after elsewhere and therefore runs before that folder is deleted.
        const auto back = qScopeGuard([&] { QDir::setCurrent(startFolder); });
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        // The data root lies somewhere else on each run, so the expected texts carry placeholders
        // that are filled in here. The parent is taken from the cleaned path, because with the
        // slash at the end path() would give the root itself.
        const QString up = QFileInfo(QDir::cleanPath(root->root())).path() + "/";
        folder.replace("<root>", root->root()).replace("<up>", up);
        QCOMPARE(SettingFolder(typed), folder);
        // Read again, the full path stays where it is.
        QCOMPARE(SettingFolder(SettingFolder(typed)), folder);
    }


    void missingThingsAreNamed()
    {
        QString e = errorOfTableaccess([] { OpenTable("NOSUCH"); });
        QVERIFY2(e.contains("NOSUCH") && e.contains("YEAR2026"), qPrintable(e));
        e = errorOfTableaccess([] { OpenTable("TWHERE", "", 2031); });
        QVERIFY2(e.contains("YEAR2031"), qPrintable(e));
        QVERIFY(!QFile::exists(root->companyDir() + "YEAR2031"));   // nothing made by accident
        e = errorOfTableaccess([] { OpenTable("TWHERE", "NOIDX"); });
        QVERIFY2(e.contains("NOIDX"), qPrintable(e));
        e = errorOfTableaccess([this] { Table t(root->yearDb(), "TWHERE"); t.open(); t.field("NOFIELD"); });
        QVERIFY2(e.contains("NOFIELD") && e.contains("TWHERE"), qPrintable(e));
        QVERIFY(!TableExists("NOSUCH"));
        // A name with .DB at the end means the same table as the one without.
        QVERIFY(TableExists("TWHERE.DB"));
        QVERIFY(!TableExists("TWHERE", 2031));
    }

    void namesNeverChangeAStatementOrAPath()
    {
        // A second statement, a closing quote and a path upwards. The wording of the error is left
        // open; what counts is that each name is refused.
        for (const QString& bad : {QString("TWHERE; DROP TABLE TWHERE"), QString("TWHERE\""), QString("../TWHERE")}) {
            const QString e = errorOfTableaccess([&] { OpenTable(bad); });
            QVERIFY2(!e.isEmpty(), qPrintable(bad));
        }
        QVERIFY(!errorOfTableaccess([] { OpenTable("TWHERE", "", 2026, "../CO000001"); }).isEmpty());
        // The dots would lead back to a folder that exists, and the name is refused all the same:
        // a company is one plain folder name, not a path.
        QVERIFY(!errorOfTableaccess([] { OpenTable("TWHERE", "", 2026, "CO000001/YEAR2026/.."); }).isEmpty());
        QVERIFY(!errorOfTableaccess([this] { Query(root->yearDb(), "TWHERE").select({"LABEL\" FROM sqlite_master --"}).exec(); }).isEmpty());
        QCOMPARE(Query(root->yearDb(), "TWHERE").exec().size(), 1);   // the table is still whole
    }

    void newFoldersFromTheTemplateKeepOnlyTheirOwnTables()
    {
        auto year = root->yearDb();
        auto company = root->companyDb();
        // Goes both ways over the whole catalogue: a table is there exactly when its scopes
        // include the kind of folder. The casts turn the masked bits into true or false for the
        // comparison.
        for (const TableDef* t : TableCatalogue::instance().all()) {
            QCOMPARE(year->hasTable(t->name), bool(t->scopes & ScopeYear));
            QCOMPARE(company->hasTable(t->name), bool(t->scopes & ScopeCompany));
        }
    }

    void beforeACompanyIsOpenTablesComeFromTheDataRoot()
    {
        // Points the data database at the root itself, as before a company is chosen. The same
        // OpenTable call with a company open would give the table of the open year.
        SetDatabaseDir(DataDatabase(), root->root());
        QCOMPARE(CompanyFolderOf(DataDatabase().dir()), QString());
        TablePtr t = OpenTable("TWHERE");
        QCOMPARE(t->field("LABEL").asString(), QString("root"));
    }

    void damagedFileIsNamedAndLeftAlone()
    {
        const QString dir = root->companyDir() + "YEAR2024/";
        QDir().mkpath(dir);
        QFile f(dir + Database::dataFileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Not a database at all, but it has the name of the folder's data file, so the opening
        // must come upon it. Any attempt to mend or replace it would change the hash.
        f.write(QByteArray(4096, 'x'));
        f.close();
        const QByteArray before = fileHash(f.fileName());
        const QString e = errorOfTableaccess([] { OpenTable("TWHERE", "", 2024); });
        QVERIFY2(e.contains(Database::dataFileName()) && e.contains("YEAR2024"), qPrintable(e));
        QCOMPARE(fileHash(f.fileName()), before);
    }

    void readOnlyFileReadsButRefusesWrites()
    {
        addOtherYear();
        // Another workstation whose user may only read the folder: it reads,
        // its write fails naming the file, and the file stays as it was.
        const QString dir = root->companyDir() + "YEAR2025/";
        // The worker is to open the folder as another process, so this process lets go of it
        // before the file is hashed and its permissions are changed.
        Database::release(dir);
        // On a database server the folder holds the file naming its schema.
        const QString name = QFile::exists(dir + Database::dataFileName()) ? Database::dataFileName()
                                                                            : Database::serverMarkerFileName();
        const QString file = dir + name;
        const QByteArray before = fileHash(file);
        QStringList cmd{qEnvironmentVariable("QW_TEST_BIN_DIR") + "/qw_dbworker", "readonly", dir};
        QProcess p;
        // What the test opened to others is closed again however it ends.
        QList<std::pair<QString, QFileDevice::Permissions>> opened;
        // Each path is put in front together with the mode it had, so restoring goes from the
        // latest change to the earliest. A path opened twice thus ends with its first mode.
        const auto openToOthers = [&opened](const QString& path, QFileDevice::Permissions add) {
            opened.prepend({path, QFile::permissions(path)});
            QFile::setPermissions(path, QFile::permissions(path) | add);
        };
        auto closeAgain = qScopeGuard([&opened] {
            for (const auto& [path, mode] : opened)
                QFile::setPermissions(path, mode);
        });
        QTemporaryDir workerDir;
        if (::geteuid() == 0) {
            // root ignores permissions: run the workstation as an ordinary
            // user. It reaches only what the test opens to it in its own
            // folders: the data folders, and a copy of the worker.
            if (QStandardPaths::findExecutable("runuser").isEmpty())
                QSKIP("runuser is missing");
            const QString own = QDir(root->ownFolder()).absolutePath();
            if (!othersPassTableaccess(QFileInfo(own).path()) || !othersPassTableaccess(QFileInfo(workerDir.path()).path()))
                QSKIP("other users cannot enter the folder of temporary files: no other user can run the workstation");
            // Opens each folder from the data folder up to the test's own top folder, since one
            // closed step would bar the way. The loop stops at own, so nothing above it is
            // changed.
            for (QString q = QDir(dir).absolutePath(); q.startsWith(own); q = QFileInfo(q).path()) {
                openToOthers(q, QFileDevice::ReadOther | QFileDevice::ExeOther);
                if (q == own)
                    break;
            }
            openToOthers(workerDir.path(), QFileDevice::ReadOther | QFileDevice::ExeOther);
            const QString why = copyWorkerForOthersTableaccess(cmd[0], workerDir.path());
            if (!why.isEmpty())
                QSKIP(qPrintable(why));
            cmd[0] = workerDir.filePath(QFileInfo(cmd[0]).fileName());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The copied libraries lie next to the copied worker, and this makes the loader look
            // there first.
            env.insert("LD_LIBRARY_PATH", workerDir.path());
            p.setProcessEnvironment(env);
            // Others may read the file but only its owner may write it, so the worker running as
            // nobody can read and has to fail on the write.
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadOther | QFileDevice::WriteOwner);
            cmd = QStringList{"runuser", "-u", "nobody", "--"} + cmd;
        } else {
            QFile::setPermissions(file, QFileDevice::ReadOwner);
            // The folder loses its write bit as well, because SQLite puts its journal files beside
            // the database.
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // QProcess::start takes the argument list by reference, so it sees cmd after takeFirst has
        // removed the program from it.
        p.start(cmd.takeFirst(), cmd);
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Write access comes back before the output is checked, because a failed check leaves the
        // test at once and the folder still has to be removed.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY2(out.contains("READ:year 2025"), qPrintable(out));
        // The missing WROTE alone would also fit a worker that never tried to write, so an error
        // naming the file is required too.
        QVERIFY2(!out.contains("WROTE") && out.contains("ERROR:") && out.contains(name),
                 qPrintable(out));
        QCOMPARE(fileHash(file), before);
    }

    // A folder let go after reads closes its file: SQLite closes no
    // connection while the statements kept for its reads are prepared, and
    // the file stayed open, with the connection's memory, to the program's end.
    void releasedFolderClosesItsFile()
    {
        const QString folder = root->addYear(2027);
        plantWhere(folder, "year 2027");
        std::shared_ptr<Database> db = Database::open(folder);
        if (db->onServer())
            QSKIP("a folder on the server has no file of its own");
        QStringList labels;
        Query(db, "TWHERE").select({"LABEL"}).forEach([&labels](const QVariantList& r) { labels << r.at(0).toString(); });
        QCOMPARE(labels, QStringList{"year 2027"});
        // The links that openCount reads show resolved paths, so the file's path is resolved as
        // well before the two are compared.
        const QString file = QFileInfo(folder + QStringLiteral("qiwu.sqlite")).canonicalFilePath();
        // Shows that counting works at all; without the 1 here, the 0 at the end would prove
        // nothing.
        QCOMPARE(openCount(file), 1);
        // The test's own reference goes first, so that release does not find the database still in
        // use.
        db.reset();
        Database::release(folder);
        QCOMPARE(openCount(file), 0);
    }

    void valuesAreStoredAsTheyAre()
    {
        auto db = root->yearDb();
        // Quotes, a piece of a statement, path parts, pattern characters and a semicolon: as
        // values they are to be stored and found again character for character.
        const QStringList nasty = {"O'Brien", "a\"b", "x'); DROP TABLE TWHERE; --", "..\\..\\etc", "%_*?[", "台北;市"};
        for (const QString& v : nasty)
            InsertRow(db, "TWHERE", {{"LABEL", v}});
        Table t(db, "TWHERE");
        t.open();
        for (const QString& v : nasty) {
            QVERIFY2(t.locate("LABEL", v), qPrintable(v));
            QCOMPARE(Query(db, "TWHERE").where(Cond::eq("LABEL", v)).exec().size(), 1);
        }
        // Pattern characters in a prefix are taken literally.
        QCOMPARE(Query(db, "TWHERE").where(Cond::startsWith("LABEL", "%_*")).exec().size(), 1);
        // Here drop finds DROP, so contains ignores letter case, while the quote, bracket and
        // semicolon are plain text.
        QCOMPARE(Query(db, "TWHERE").where(Cond::contains("LABEL", "'); drop")).exec().size(), 1);
        // The planted row and the six added ones. A dropped table or a statement cut short by a
        // value would change this count.
        QCOMPARE(t.recordCount(), 1 + nasty.size());
    }

    void editBufferOfVoucherLinesSplitsDebitAndCredit_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("red");
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        // The sign of the amount picks the side, minus for credit, and the side shows it without
        // that sign. A red line turns the shown sign round: -150 gives credit 150, or -150 when
        // red, and 80 gives debit 80, or -80 when red.
        QTest::newRow("credit line") << -150.0 << false << 0.0 << 150.0;
        QTest::newRow("red credit line") << -150.0 << true << 0.0 << -150.0;
        QTest::newRow("debit line") << 80.0 << false << 80.0 << 0.0;
        QTest::newRow("red debit line") << 80.0 << true << -80.0 << 0.0;
        QTest::newRow("zero") << 0.0 << false << 0.0 << 0.0;
    }
    void editBufferOfVoucherLinesSplitsDebitAndCredit()
    {
        QFETCH(double, amount);
        QFETCH(bool, red);
        QFETCH(double, debit);
        QFETCH(double, credit);
        auto db = root->yearDb();
        TableDef d = lineDefTableaccess();
        d.name = "ACJRM";
        db->createTable(d, true);
        InsertRow(db, "ACJRM", {{"JRN_NO", "260307001"}, {"ITEM", 110.0}, {"JRAMT", amount}, {"FORCE_DC", red}});
        // This global asks for the split into debit and credit, so it is set before the copy and
        // put back right after it.
        UseDebitCreditEntry = true;
        Table src(db, "ACJRM");
        src.open();
        // The name X and the year database are only placeholders. CopyToWorkTable points buf at
        // the buffer in the work folder, which is called TMP and the source's name when no name is
        // given.
        Table buf(db, "X");
        QVERIFY(CopyToWorkTable(src, buf, 1));
        UseDebitCreditEntry = false;
        QCOMPARE(buf.tableName(), QString("TMPACJRM"));
        QCOMPARE(buf.databasePtr()->folder(), Database::normalizeFolder(WorkDir));
        QCOMPARE(buf.field("DEBIT").asFloat(), debit);
        QCOMPARE(buf.field("CREDIT").asFloat(), credit);
        QCOMPARE(buf.field("STATE").asInteger(), 0LL);
        QVERIFY(buf.hasField("JRMAITEM"));
    }

    void emptyEditBufferHasTheWholeStructure()
    {
        auto db = root->yearDb();
        db->createTable(lineDefTableaccess(), true);
        InsertRow(db, "TLINE", {{"JRN_NO", "1"}});
        InsertRow(db, "TLINE", {{"JRN_NO", "2"}});
        Table src(db, "TLINE");
        src.open();
        Table buf(db, "X");
        // With 0 no row is copied and the result is false, but the buffer still has the source's
        // fields and STATE. JRMAITEM is missing here because the source is not ACJRM.
        QVERIFY(!CopyToWorkTable(src, buf, 0));
        QVERIFY(buf.isEmpty());
        QVERIFY(buf.hasField("DSP_NAME") && buf.hasField("STATE") && !buf.hasField("JRMAITEM"));
        // With 2 both rows come over, and the last argument replaces the default name of the
        // buffer.
        QVERIFY(CopyToWorkTable(src, buf, 2, "MYBUF"));
        QCOMPARE(buf.tableName(), QString("MYBUF"));
        QCOMPARE(buf.recordCount(), 2);
    }

    void workTableIsReplacedOnEveryRun()
    {
        Table w(root->yearDb(), "X");
        QVERIFY(PrepareWorkTable(w, "_F3C", {{"A", FieldType::String, 4}}));
        // Preparing leaves the table closed, so every use below has to open it first.
        QVERIFY(!w.isOpen());
        w.open();
        w.append();
        w.setValue("A", "x");
        w.post();
        // The same name with another structure: the row written before must be gone and the new
        // field B must be there.
        QVERIFY(PrepareWorkTable(w, "_F3C", {{"A", FieldType::String, 4}, {"B", FieldType::Float}}));
        w.open();
        QVERIFY(w.isEmpty());
        QVERIFY(w.hasField("B"));
        // The same structure once more: the rows go, and a cursor opened before reads none.
        w.append();
        w.setValue("A", "y");
        w.post();
        Table other(w.databasePtr(), w.tableName());
        other.open();
        QCOMPARE(other.recordCount(), 1);
        QVERIFY(PrepareWorkTable(w, "_F3C", {{"A", FieldType::String, 4}, {"B", FieldType::Float}}));
        w.open();
        QVERIFY(w.isEmpty());
        // The cursor other was neither closed nor reopened, yet it must count 0 now and reach eof
        // on first instead of handing out the row it saw before.
        QCOMPARE(other.recordCount(), 0);
        other.first();
        QVERIFY(other.eof());
    }

    void tablesCopyBetweenFolders()
    {
        // A folder without a data file gets one.
        const QString target = root->root() + "CO000002/";
        // The tables lie inside each folder's database; in these paths the last part names the
        // table and the rest the folder.
        CopyTableFile(root->yearDir() + "TWHERE.DB", target + "TWHERE.DB");
        auto db = Database::open(target);
        // Nothing in the call says what kind of folder this is. It lies directly under the data
        // root, and the new database gets the company scope.
        QCOMPARE(db->scope(), unsigned(ScopeCompany));
        QCOMPARE(Query(db, "TWHERE").select({"LABEL"}).scalar().toString(), QString("year 2026"));
        // Copy over an existing one: replaced.
        CopyTableFile(root->companyDir() + "TWHERE.DB", target + "TWHERE.DB");
        QCOMPARE(Query(db, "TWHERE").exec().size(), 1);
        QCOMPARE(Query(db, "TWHERE").select({"LABEL"}).scalar().toString(), QString("company"));
    }

    void serverDataOutlivesALostMarkerFile()
    {
        // A folder removed or moved on disk leaves its data on the server: a
        // new folder there is refused rather than dropping it, unless replaced.
        const QString dir = root->yearDir();
        auto db = root->yearDb();
        if (!db->onServer())
            QSKIP("only data on a server outlives its folder");
        QFile markerFile(dir + Database::serverMarkerFileName());
        QVERIFY(markerFile.open(QIODevice::ReadOnly));
        // Kept so that the marker can be written back byte for byte, after which the folder must
        // lead to its old data again.
        const QByteArray marker = markerFile.readAll();
        markerFile.close();
        db.reset();
        Database::release(dir);
        QVERIFY(QFile::remove(dir + Database::serverMarkerFileName()));

        const QString e = errorOfTableaccess([&] { Database::create(dir, ScopeYear, false); });
        QVERIFY2(e.contains(Database::serverMarkerFileName()), qPrintable(e));
        QVERIFY(markerFile.open(QIODevice::WriteOnly));
        markerFile.write(marker);
        markerFile.close();
        QCOMPARE(Query(Database::open(dir), "TWHERE").select({"LABEL"}).scalar().toString(), QString("year 2026"));

        Database::release(dir);
        // With replacing allowed, the data on the server goes too, and the TWHERE table planted by
        // init is no longer there.
        auto fresh = Database::create(dir, ScopeYear, true);
        QVERIFY(!fresh->hasTable("TWHERE"));
    }

    void counterFieldNumbersItself()
    {
        TableDef d;
        d.name = "TLOG";
        d.fields = {{"JRN_NO", FieldType::String, 9}, {"AITEM", FieldType::AutoInc}};
        d.primaryKey = {"JRN_NO", "AITEM"};
        auto db = root->yearDb();
        db->createTable(d);
        Table t(db, "TLOG");
        t.open();
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setValue("JRN_NO", "A");
            t.post();
            // The loop sets only JRN_NO. The counter is filled in by post and can be read from the
            // same row straight away, as 1, 2 and 3.
            QCOMPARE(t.field("AITEM").asInteger(), qlonglong(i + 1));
        }
    }

    void yearCopiedWithItsRowsAndCounters()
    {
        // Copying a year (to another company, or into the next year) keeps
        // its rows, its own tables and where its counters stand.
        TableDef d;
        d.name = "TLOG";
        d.fields = {{"JRN_NO", FieldType::String, 9}, {"AITEM", FieldType::AutoInc}};
        d.primaryKey = {"JRN_NO", "AITEM"};
        auto year = root->yearDb();
        year->createTable(d);
        for (const char* no : {"A", "B", "C"})
            InsertRow(year, "TLOG", {{"JRN_NO", no}});
        // Removes the row with the highest number, so the counter has gone further than the rows
        // left in the table show.
        DeleteRows(year, "TLOG", Cond::eq("JRN_NO", "C"));
        const QString target = root->root() + "CO000002/YEAR2026/";
        auto copy = Database::createFromCopy(root->yearDir(), target, ScopeYear);
        QCOMPARE(copy->onServer(), year->onServer());
        QCOMPARE(copy->scope(), unsigned(ScopeYear));
        QCOMPARE(Query(copy, "TLOG").select({"JRN_NO"}).orderBy("AITEM").exec().size(), 2);
        QCOMPARE(Query(copy, "TWHERE").select({"LABEL"}).scalar().toString(), QString("year 2026"));
        Table t(copy, "TLOG");
        t.open();
        t.append();
        t.setValue("JRN_NO", "D");
        t.post();
        // A and B hold the numbers 1 and 2, so from 3 upwards nothing is given out twice. The
        // exact number is left open.
        QVERIFY(t.field("AITEM").asInteger() >= 3);
        QCOMPARE(Query(year, "TLOG").count().scalar().toInt(), 2);   // the source as it was
        // A company folder made from it keeps only the company's tables.
        auto company = Database::createFromCopy(target, root->root() + "CO000003/", ScopeCompany);
        QVERIFY(!company->hasTable("ACJRM"));
        QVERIFY(company->hasTable("VGPASS"));
        // An existing copy is replaced only when asked.
        QVERIFY(!errorOfTableaccess([&] { Database::createFromCopy(root->yearDir(), target, ScopeYear); }).isEmpty());
        copy.reset();
        copy = Database::createFromCopy(root->yearDir(), target, ScopeYear, true);
        // Two rows again: the row D added to the first copy went when that copy was replaced.
        QCOMPARE(Query(copy, "TLOG").count().scalar().toInt(), 2);
    }

    void olderFolderIsBroughtUpToDate()
    {
        // A year folder written before a column existed gets it when opened.
        const QString dir = root->yearDir();
        auto db = Database::open(dir);
        // Makes the folder an older one in three steps: the column leaves the table, then the
        // stored definition, and last the digest is overwritten so that the folder counts as out
        // of date when it is next opened.
        db->exec("ALTER TABLE \"VGLOCK\" DROP COLUMN \"SUPERKEY\"");
        TableDef old = db->tableDef("VGLOCK");
        old.fields.removeIf([](const FieldDef& f) { return f.name == "SUPERKEY"; });
        db->exec("UPDATE _QW_TABLES SET DEF = ? WHERE NAME = 'VGLOCK'",
                 {QString::fromUtf8(QJsonDocument(old.toJson()).toJson(QJsonDocument::Compact))});
        db->exec("UPDATE _QW_META SET V = 'old' WHERE K = 'digest'");
        db.reset();
        Database::release(dir);
        auto again = Database::open(dir);
        QVERIFY(again->tableDef("VGLOCK").hasField("SUPERKEY"));
        // Writing a value into SUPERKEY shows that the column is back in the table itself and not
        // only in its definition.
        InsertRow(again, "VGLOCK", {{"FUN_NAME", "X"}, {"SUPERKEY", "k"}});
    }

    // Template rows a table gained after a folder was made reach that
    // folder's table once, and only while it is empty.
    void laterTemplateRowsFillEmptyTablesOnce_data()
    {
        QTest::addColumn<bool>("olderFolder");
        QTest::addColumn<QStringList>("ownLines");
        QTest::addColumn<int>("lines");
        // The empty table of an older folder gets all 25 lines, and a table with two lines of its
        // own keeps just those. In the last case the stored definition already has the template
        // rows, so lines removed since stay away.
        QTest::newRow("older folder, no lines") << true << QStringList{} << 25;
        QTest::newRow("older folder with its own lines") << true << QStringList{"01", "02"} << 2;
        QTest::newRow("lines removed after they came") << false << QStringList{} << 0;
    }
    void laterTemplateRowsFillEmptyTablesOnce()
    {
        QFETCH(bool, olderFolder);
        QFETCH(QStringList, ownLines);
        QFETCH(int, lines);
        const QString dir = root->yearDir();
        auto db = Database::open(dir);
        // A new year folder comes with its 25 lines, so they are cleared first in each case.
        DeleteRows(db, "CSTTBL", Cond());
        for (const QString& no : ownLines)
            InsertRow(db, "CSTTBL", {{"CST_NO", no}, {"CST_NAME", QStringLiteral("自订行") + no}, {"TYP_POS", "1"}});
        if (olderFolder) {
            TableDef old = db->tableDef("CSTTBL");
            // A stored definition without template rows is how a folder made before them looks.
            // The digest alone, overwritten in every case below, does not bring the lines back.
            old.seedRows.clear();
            db->exec("UPDATE _QW_TABLES SET DEF = ? WHERE NAME = 'CSTTBL'",
                     {QString::fromUtf8(QJsonDocument(old.toJson()).toJson(QJsonDocument::Compact))});
        }
        db->exec("UPDATE _QW_META SET V = 'old' WHERE K = 'digest'");
        db.reset();
        Database::release(dir);
        auto again = Database::open(dir);
        QCOMPARE(Query(again, "CSTTBL").count().scalar().toInt(), lines);
        if (!ownLines.isEmpty())
            QCOMPARE(Query(again, "CSTTBL").select({"CST_NAME"}).where(Cond::eq("CST_NO", "02")).scalar().toString(),
                     QStringLiteral("自订行02"));
        // Opened again, nothing more comes.
        DeleteRows(again, "CSTTBL", Cond());
        // The folder counts as out of date once more. Its stored definition has the template rows
        // by now, so the emptied table stays empty.
        again->exec("UPDATE _QW_META SET V = 'old' WHERE K = 'digest'");
        again.reset();
        Database::release(dir);
        QCOMPARE(Query(Database::open(dir), "CSTTBL").count().scalar().toInt(), 0);
    }

    // A new company's first year and a later year come with the statement lines.
    void newYearsHaveTheCostOfSalesLines()
    {
        const QString copied = root->root() + "CO000004/YEAR2026/";
        Database::createFromCopy(root->root() + "DB_INI/", copied, ScopeYear);
        // Three ways for a year to come about: with the data root, added later, and copied from
        // the template folder.
        for (const QString& dir : {root->yearDir(), root->addYear(2027), copied}) {
            const ResultSet rs = Query(Database::open(dir), "CSTTBL").select({"CST_NO", "CST_NAME", "TYP_POS"})
                                     .orderBy("CST_NO").exec();
            QCOMPARE(rs.size(), 25);
            QCOMPARE(rs.text(0, "CST_NO"), QString("01"));
            // Row 24 is the last of the 25, as rows count from 0.
            QCOMPARE(rs.text(24, "CST_NAME"), QStringLiteral("营业成本"));
            QCOMPARE(rs.text(24, "TYP_POS"), QString("3"));
        }
    }
};

QTEST_GUILESS_MAIN(TstTableAccess)
#include "tst_tableaccess.moc"
