#include "support/TestDataRoot.h"

#include "frame/catalogue/TableCatalogue.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/file.h>
#include <unistd.h>

namespace qwtest {

namespace {

// An exclusive lock on a file for the object's life; the system lets go of
// it however the program ends.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            qFatal("could not open %s", qPrintable(path));
        QDeadlineTimer deadline(std::chrono::minutes(10));
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (deadline.hasExpired())
                qFatal("waited too long for %s", qPrintable(path));
            QThread::msleep(50);
        }
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_fd;
};

// The data files of a fresh root, made from the catalogue and copied for
// every fixture: making them takes far longer. On a server, the test
// programs of one run (QW_TEST_SERVER_SHARE) share one set, made by the
// first and only read after that: made statement by statement, it was
// seconds of the server's time for every program.
struct Pristine {
    QTemporaryDir dir;   // the fixtures' own folders, and the fresh ones unless shared
    QString root, dbIni, company, year;
    Pristine()
    {
        const QString share = qEnvironmentVariable("QW_TEST_SERVER_SHARE");
        if (share.isEmpty() || qEnvironmentVariable("QW_DATA_SERVER").isEmpty()) {
            setUp(dir.path() + QLatin1Char('/'), false);
            return;
        }
        // Another build's catalogue makes other fresh folders.
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (unsigned scope : {qw::ScopeRoot, qw::ScopeTemplate, qw::ScopeCompany, qw::ScopeYear})
            h.addData(qw::TableCatalogue::instance().digest(scope).toUtf8());
        const QString base = share + QStringLiteral("/fresh-") + QString::fromLatin1(h.result().toHex().left(12));
        if (!QDir().mkpath(base))
            qFatal("could not make %s", qPrintable(base));
        FileLock lock(base + QStringLiteral(".lock"));
        const QString done = base + QStringLiteral("/made");
        if (QFile::exists(done)) {
            setUp(base + QLatin1Char('/'), false);
            return;
        }
        // What a program killed half-way made goes.
        QDir(base).removeRecursively();
        setUp(base + QLatin1Char('/'), true);
        QFile f(done);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("could not write %s", qPrintable(done));
    }
    void setUp(const QString& base, bool make)
    {
        root = base + QStringLiteral("root/");
        dbIni = base + QStringLiteral("DB_INI/");
        company = base + QStringLiteral("company/");
        year = base + QStringLiteral("year/");
        if (!make && QFile::exists(root + qw::Database::serverMarkerFileName()))
            return;
        qw::Database::create(root, qw::ScopeRoot, make);
        qw::Database::create(dbIni, qw::ScopeTemplate, make);
        qw::Database::createFromCopy(dbIni, company, qw::ScopeCompany, make);
        qw::Database::createFromCopy(dbIni, year, qw::ScopeYear, make);
        qw::Database::releaseAll();
    }
    bool onServer() const { return QFile::exists(root + qw::Database::serverMarkerFileName()); }
};

const Pristine& pristine()
{
    static const Pristine p;
    return p;
}

void copyDataFile(const QString& fromFolder, const QString& toFolder, unsigned scope)
{
    QDir().mkpath(toFolder);
    if (QFile::exists(fromFolder + qw::Database::serverMarkerFileName())) {
        // On a database server the tables are copied there.
        qw::Database::createFromCopy(fromFolder, toFolder, scope, true);
        return;
    }
    const QString name = qw::Database::dataFileName();
    QFile::remove(toFolder + name);
    QFile::copy(fromFolder + name, toFolder + name);
    QFile::setPermissions(toFolder + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString schemaOf(const QString& folder)
{
    QFile f(folder + qw::Database::serverMarkerFileName());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

QString ident(const QString& name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString literal(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// On a database server a fresh folder is ~180 tables made anew, and every
// test function made four: the server spent nearly all of a test's time
// there and kept every copy. The folders of a fixture are instead kept in
// places reused by the next fixture of the program: when no table of a folder
// was created, altered or dropped, its rows and counters are put back as the
// fresh copy had them; otherwise it is copied anew.
class ServerPlaces {
public:
    static ServerPlaces& instance()
    {
        static ServerPlaces s;
        return s;
    }

    // A free place's root folder.
    QString take()
    {
        int i = 0;
        while (i < m_places.size() && m_places[i].busy)
            ++i;
        if (i == m_places.size())
            m_places.push_back({QStringLiteral("%1s%2/").arg(baseDir()).arg(i)});
        m_places[i].busy = true;
        return m_places[i].root;
    }

    // The place emptied, with the root, template, company and year folders
    // as fresh copies have them.
    void prepare(const QString& root, int year)
    {
        Place& p = place(root);
        const Pristine& pr = pristine();
        const QList<Wanted> wanted{{QString(), pr.root, qw::ScopeRoot},
                                   {QStringLiteral("DB_INI/"), pr.dbIni, qw::ScopeTemplate},
                                   {QStringLiteral("CO000001/"), pr.company, qw::ScopeCompany},
                                   {QStringLiteral("CO000001/YEAR%1/").arg(year), pr.year, qw::ScopeYear}};
        // Whatever else the last fixture made on the server goes.
        QStringList keep;
        for (const Wanted& w : wanted)
            keep << w.rel;
        QStringList drops;
        QDirIterator it(p.root, {qw::Database::serverMarkerFileName()}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString folder = QFileInfo(it.next()).absolutePath() + QLatin1Char('/');
            const QString rel = folder.mid(p.root.size());
            if (!keep.contains(rel)) {
                const QString s = schemaOf(folder);
                if (!s.isEmpty())
                    drops << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(ident(s));
                p.kept.remove(rel);
            }
        }
        for (auto k = p.kept.begin(); k != p.kept.end();) {
            if (!keep.contains(k.key()))
                drops << QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(ident(k->schema)), k = p.kept.erase(k);
            else
                ++k;
        }
        if (!drops.isEmpty())
            run(drops.join(QStringLiteral(";\n")));
        QList<Wanted> mended;
        QHash<QString, QStringList> again;   // by folder: the tables to copy anew
        for (const Wanted& w : wanted) {
            auto k = p.kept.find(w.rel);
            if (k != p.kept.end() && !resetKept(*k, &again[w.rel]))
                p.kept.remove(w.rel);
            else if (k != p.kept.end() && !again.value(w.rel).isEmpty())
                mended << w;
        }
        // The files on disk start empty but for the folders' markers.
        QHash<QString, QByteArray> markers;
        for (auto k = p.kept.cbegin(); k != p.kept.cend(); ++k)
            markers.insert(k.key(), k->schema.toUtf8() + '\n');
        if (QFileInfo::exists(p.root) && !QDir(p.root).removeRecursively())
            qFatal("could not empty %s", qPrintable(p.root));
        for (auto m = markers.cbegin(); m != markers.cend(); ++m) {
            QDir().mkpath(p.root + m.key());
            QFile f(p.root + m.key() + qw::Database::serverMarkerFileName());
            if (!f.open(QIODevice::WriteOnly) || f.write(m.value()) < 0)
                qFatal("could not write %s", qPrintable(f.fileName()));
        }
        for (const Wanted& w : mended)
            if (!copyTablesAgain(p.kept[w.rel], w, p.root + w.rel, again.value(w.rel)))
                p.kept.remove(w.rel);
        for (const Wanted& w : wanted) {
            if (p.kept.contains(w.rel))
                continue;
            copyDataFile(w.from, p.root + w.rel, w.scope);
            qw::Database::releaseAll();
            Kept k;
            k.schema = schemaOf(p.root + w.rel);
            k.from = schemaOf(w.from);
            k.shape = shape(k.schema);
            k.owners = owners(k.schema);
            k.structure = structure(k.schema);
            k.reset = resetScript(k.schema, k.from);
            p.kept.insert(w.rel, k);
        }
    }

    void give(const QString& root) { place(root).busy = false; }

private:
    struct Wanted {
        QString rel, from;
        unsigned scope;
    };
    struct Kept {
        QString schema;
        QString from;   // the fresh folder's schema
        QHash<QString, QString> shape;   // relation name -> what its catalogue rows were
        QHash<QString, QString> owners;  // relation name -> the table it goes with
        QHash<QString, QString> structure;   // relation name -> what it is, as copied
        QString reset;
    };
    struct Place {
        QString root;
        bool busy = false;
        QHash<QString, Kept> kept;   // by folder below the root
    };

    ~ServerPlaces()
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    Place& place(const QString& root)
    {
        for (Place& p : m_places)
            if (p.root == root)
                return p;
        qFatal("no test data place %s", qPrintable(root));
    }

    static QString baseDir() { return pristine().dir.path() + QLatin1Char('/'); }

    PGconn* conn()
    {
        if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
            return m_conn;
        if (m_conn)
            PQfinish(m_conn);
        m_conn = PQconnectdb(qEnvironmentVariable("QW_DATA_SERVER").toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            qFatal("test server: %s", PQerrorMessage(m_conn));
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);   // "drop cascades to ..."
        PQclear(PQexec(m_conn, "SET lock_timeout = '120s'"));
        return m_conn;
    }

    // A connection the server ended (a test restarted it) is only found so
    // by its next statement: that one goes again on a new connection.
    PGresult* exec(const QString& sql)
    {
        PGresult* r = PQexec(conn(), sql.toUtf8().constData());
        // Lost links carry no SQL state of their own, or one of class 08 or 57P.
        const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const bool lost = PQresultStatus(r) == PGRES_FATAL_ERROR
                          && (!state || qstrncmp(state, "08", 2) == 0 || qstrncmp(state, "57P", 3) == 0);
        if (PQstatus(m_conn) != CONNECTION_OK || lost) {
            PQclear(r);
            PQfinish(m_conn);
            m_conn = nullptr;
            r = PQexec(conn(), sql.toUtf8().constData());
        }
        return r;
    }

    bool run(const QString& sql)
    {
        PGresult* r = exec(sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            qWarning("test server: %s", PQresultErrorMessage(r));
        PQclear(r);
        return ok;
    }

    QList<QStringList> rows(const QString& sql)
    {
        QList<QStringList> out;
        PGresult* r = exec(sql);
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int i = 0; i < PQntuples(r); ++i) {
                QStringList row;
                for (int c = 0; c < PQnfields(r); ++c)
                    row << QString::fromUtf8(PQgetvalue(r, i, c));
                out << row;
            }
        else
            qWarning("test server: %s", PQresultErrorMessage(r));
        PQclear(r);
        return out;
    }

    // Every relation of the schema with the row versions of its catalogue
    // entries: any change of a table, column or index writes a new one.
    QHash<QString, QString> shape(const QString& schema)
    {
        QHash<QString, QString> out;
        const auto rs = rows(QStringLiteral(
            "SELECT c.relname, c.relkind::text || ' ' || c.oid::text || ' ' || c.xmin::text || ' ' || "
            "coalesce((SELECT string_agg(a.xmin::text, ',' ORDER BY a.attnum) FROM pg_attribute a "
            "WHERE a.attrelid = c.oid AND a.attnum > 0), '') "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1")
                                 .arg(literal(schema)));
        for (const QStringList& r : rs)
            out.insert(r.value(0), r.value(1));
        return out;
    }

    // Empties every table and copies the fresh folder's rows and counters back.
    QString resetScript(const QString& schema, const QString& from)
    {
        QStringList sql{QStringLiteral("BEGIN")};
        const auto rs = rows(QStringLiteral(
            "SELECT c.relname, c.relkind::text, "
            "(SELECT string_agg(quote_ident(a.attname), ',' ORDER BY a.attnum) FROM pg_attribute a "
            " WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated = ''), "
            "EXISTS (SELECT 1 FROM pg_class f JOIN pg_namespace fn ON fn.oid = f.relnamespace "
            " WHERE fn.nspname = %2 AND f.relname = c.relname AND f.relkind = c.relkind) "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = %1 AND c.relkind IN ('r', 'S') ORDER BY c.relname")
                                 .arg(literal(schema), literal(from)));
        const QString s = ident(schema), f = ident(from);
        for (const QStringList& r : rs) {
            const QString t = ident(r.value(0));
            const bool inFresh = r.value(3) == QLatin1String("t");
            if (r.value(1) == QLatin1String("r")) {
                sql << QStringLiteral("DELETE FROM %1.%2").arg(s, t);
                if (inFresh)
                    sql << QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2").arg(s, t, r.value(2), f);
            } else if (inFresh) {
                sql << QStringLiteral("SELECT setval(%1, last_value, is_called) FROM %2.%3")
                           .arg(literal(s + QLatin1Char('.') + t), f, t);
            } else {
                sql << QStringLiteral("SELECT setval(%1, 1, false)").arg(literal(s + QLatin1Char('.') + t));
            }
        }
        sql << QStringLiteral("COMMIT");
        return sql.join(QStringLiteral(";\n"));
    }

    // The tables each relation goes with: a table itself, an index its
    // table, a counter the table whose column owns it.
    QHash<QString, QString> owners(const QString& schema)
    {
        QHash<QString, QString> out;
        const auto rs = rows(QStringLiteral(
            "SELECT c.relname, CASE c.relkind WHEN 'r' THEN c.relname "
            "WHEN 'i' THEN (SELECT t.relname FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid WHERE x.indexrelid = c.oid) "
            "WHEN 'S' THEN (SELECT t.relname FROM pg_depend d JOIN pg_class t ON t.oid = d.refobjid "
            " WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.refclassid = 'pg_class'::regclass "
            " AND d.deptype IN ('a', 'i') LIMIT 1) END "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1")
                                 .arg(literal(schema)));
        for (const QStringList& r : rs)
            if (!r.value(1).isEmpty())
                out.insert(r.value(0), r.value(1));
        return out;
    }

    // Every relation of the schema with what it is, without its identity:
    // the same text for a copy of a folder and a copy of that copy.
    QHash<QString, QString> structure(const QString& schema)
    {
        const auto rs = rows(QStringLiteral(
            "SELECT c.relname, c.relkind::text || ' ' || c.relpersistence::text || ' ' || "
            "coalesce(c.reloptions::text, '') || ' ' || "
            "coalesce((SELECT string_agg(a.attname || ':' || format_type(a.atttypid, a.atttypmod) || ':' || "
            " a.attnotnull::text || ':' || a.attidentity::text || ':' || a.attgenerated::text || ':' || "
            " a.attcollation::text || ':' || "
            " coalesce(replace(pg_get_expr(d.adbin, d.adrelid), quote_ident(n.nspname) || '.', ''), ''), ',' ORDER BY a.attnum) "
            " FROM pg_attribute a LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
            " WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), '') || ' ' || "
            "CASE WHEN c.relkind = 'i' THEN replace(pg_get_indexdef(c.oid), quote_ident(n.nspname) || '.', '') ELSE '' END || ' ' || "
            "coalesce((SELECT string_agg(k.conname || ':' || replace(pg_get_constraintdef(k.oid), quote_ident(n.nspname) || '.', ''), ',' "
            " ORDER BY k.conname) FROM pg_constraint k WHERE k.conrelid = c.oid), '') || ' ' || "
            "coalesce((SELECT string_agg(replace(pg_get_triggerdef(g.oid), quote_ident(n.nspname) || '.', ''), ',' "
            " ORDER BY g.tgname) FROM pg_trigger g WHERE g.tgrelid = c.oid), '') || ' ' || "
            "coalesce((SELECT q.seqtypid::text || ':' || q.seqstart || ':' || q.seqincrement || ':' || q.seqmax || ':' || "
            " q.seqmin || ':' || q.seqcache || ':' || q.seqcycle::text FROM pg_sequence q WHERE q.seqrelid = c.oid), '') "
            "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = %1")
                                 .arg(literal(schema)));
        QHash<QString, QString> out;
        for (const QStringList& r : rs)
            out.insert(r.value(0), r.value(1));
        return out;
    }

    // False when the folder must be copied anew. What the test made goes;
    // the tables it changed (or dropped) go too and are named in `again`, to
    // be copied from the fresh folder once the folder's marker is on disk
    // again; the others get the fresh folder's rows and counters back. A
    // table made anew with the fresh one's structure (a restore) is only
    // given its rows back.
    bool resetKept(Kept& k, QStringList* again)
    {
        const QHash<QString, QString> now = shape(k.schema);
        if (now == k.shape)
            return run(k.reset) || (run(QStringLiteral("ROLLBACK")), false);
        const QHash<QString, QString>& copied = k.structure;
        const QHash<QString, QString> mine = structure(k.schema);
        // Made by the test: its tables first (their own indexes and counters
        // go with them), then whatever it added to the fresh tables.
        QStringList drops[3];
        QSet<QString> changed;
        for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
            const auto was = copied.constFind(it.key());
            if (was != copied.cend()) {
                if (*was != *it) {
                    if (!k.owners.contains(it.key()))
                        return false;
                    changed << k.owners.value(it.key());
                }
                continue;
            }
            const QChar kind = it->at(0);
            const int order = kind == QLatin1Char('r') || kind == QLatin1Char('v') ? 0 : kind == QLatin1Char('S') ? 1 : 2;
            const QString what = kind == QLatin1Char('r')   ? QStringLiteral("TABLE")
                               : kind == QLatin1Char('v')   ? QStringLiteral("VIEW")
                               : kind == QLatin1Char('S')   ? QStringLiteral("SEQUENCE")
                               : kind == QLatin1Char('i')   ? QStringLiteral("INDEX")
                                                            : QString();
            if (what.isEmpty())
                return false;
            drops[order] << QStringLiteral("DROP %1 IF EXISTS %2.%3 CASCADE").arg(what, ident(k.schema), ident(it.key()));
        }
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            if (!mine.contains(it.key())) {
                if (!k.owners.contains(it.key()))
                    return false;
                changed << k.owners.value(it.key());
            }
        // Only the fresh folder's own tables are copied again.
        for (const QString& t : std::as_const(changed)) {
            if (!copied.value(t).startsWith(QLatin1Char('r')))
                return false;
            drops[0].prepend(QStringLiteral("DROP TABLE IF EXISTS %1.%2 CASCADE").arg(ident(k.schema), ident(t)));
        }
        const QStringList all = drops[0] + drops[1] + drops[2];
        if (!all.isEmpty() && !run(all.join(QStringLiteral(";\n"))))
            return false;
        // What is left is what the copy had, less the tables to copy again.
        const QHash<QString, QString> left = structure(k.schema);
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            if (!changed.contains(k.owners.value(it.key())) && left.value(it.key()) != *it)
                return false;
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            if (!copied.contains(it.key()))
                return false;
        k.reset = resetScript(k.schema, k.from);
        if (!run(k.reset)) {
            run(QStringLiteral("ROLLBACK"));
            return false;
        }
        k.shape = shape(k.schema);
        *again = QStringList(changed.cbegin(), changed.cend());
        again->sort();
        return true;
    }

    // The tables of `names` copied from the fresh folder into a folder kept
    // (its marker on disk again), as a whole copy would make them. False
    // when the folder must be copied anew.
    bool copyTablesAgain(Kept& k, const Wanted& w, const QString& folder, const QStringList& names)
    {
        bool copied = true;
        try {
            auto from = qw::Database::open(w.from);
            auto to = qw::Database::open(folder);
            const QStringList known = from->tableNames();
            for (const QString& name : names) {
                const auto it = std::find_if(known.cbegin(), known.cend(), [&](const QString& t) {
                    return t.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (it == known.cend()) {
                    copied = false;
                    break;
                }
                to->copyTableFrom(*from, *it, *it);
            }
        } catch (...) {
            copied = false;
        }
        qw::Database::releaseAll();
        if (!copied || structure(k.schema) != k.structure)
            return false;
        k.shape = shape(k.schema);
        k.reset = resetScript(k.schema, k.from);
        if (!run(k.reset)) {
            run(QStringLiteral("ROLLBACK"));
            return false;
        }
        return true;
    }

    PGconn* m_conn = nullptr;
    QList<Place> m_places;
};

} // namespace

TestDataRoot::TestDataRoot(int year, const QString& user) : m_year(year)
{
    qw::Database::releaseAll();
    const Pristine& p = pristine();
    if (p.onServer()) {
        m_root = ServerPlaces::instance().take();
    } else {
        // The root in a folder of its own: what the program makes beside
        // its data root (the network control folder) goes with the fixture.
        m_dir = std::make_unique<QTemporaryDir>();
        m_root = m_dir->path() + QStringLiteral("/books/");
        QDir().mkpath(m_root);
    }
    qw::DataRootDir = root();
    qw::DbIniDir = root() + QStringLiteral("DB_INI/");
    qw::LayoutDir = root();
    qw::VoucherDir = root() + QStringLiteral("VOUCHER/");
    qw::LocalWorkDir = root() + QStringLiteral("LOCALTEMP/");
    qw::WorkDir = qw::LocalWorkDir;
    if (p.onServer()) {
        ServerPlaces::instance().prepare(m_root, year);
    } else {
        copyDataFile(p.root, root(), qw::ScopeRoot);
        copyDataFile(p.dbIni, qw::DbIniDir, qw::ScopeTemplate);
        copyDataFile(p.company, companyDir(), qw::ScopeCompany);
        copyDataFile(p.year, yearDir(), qw::ScopeYear);
    }
    qw::SetDatabaseDir(qw::SysDatabase(), companyDir());
    qw::SetDatabaseDir(qw::DataDatabase(), yearDir());
    qw::SetDatabaseDir(qw::TempDatabase(), qw::WorkDir);
    qw::CurrentCompanyNo = QStringLiteral("001");
    qw::CurrentYear = year;
    qw::CurrentUserName = user;
    qw::ClosingDate = QDate();
}

TestDataRoot::~TestDataRoot()
{
    qw::Database::releaseAll();
    qw::SetDatabaseDir(qw::SysDatabase(), QString());
    qw::SetDatabaseDir(qw::DataDatabase(), QString());
    qw::SetDatabaseDir(qw::TempDatabase(), QString());
    qw::DataRootDir.clear();
    qw::CurrentYear = 0;
    qw::CurrentUserName.clear();
    if (!m_dir)
        ServerPlaces::instance().give(m_root);
}

QString TestDataRoot::root() const { return m_root; }
QString TestDataRoot::ownFolder() const { return m_dir ? m_dir->path() : pristine().dir.path(); }
QString TestDataRoot::companyDir() const { return root() + QStringLiteral("CO000001/"); }
QString TestDataRoot::yearDir() const { return companyDir() + QStringLiteral("YEAR%1/").arg(m_year); }

std::shared_ptr<qw::Database> TestDataRoot::yearDb() const { return qw::Database::open(yearDir()); }
std::shared_ptr<qw::Database> TestDataRoot::companyDb() const { return qw::Database::open(companyDir()); }
std::shared_ptr<qw::Database> TestDataRoot::rootDb() const { return qw::Database::open(root()); }

QString TestDataRoot::addYear(int year)
{
    const QString dir = companyDir() + QStringLiteral("YEAR%1/").arg(year);
    copyDataFile(pristine().year, dir, qw::ScopeYear);
    return dir;
}

} // namespace qwtest
