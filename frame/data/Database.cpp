#include "frame/data/Database.h"
#include "frame/data/PlannerStatistics.h"
#include "frame/data/KeyedTotals.h"
#include "frame/data/ServerLink.h"
#include "frame/data/ServerRows.h"
#include "frame/data/Statement.h"
#include "frame/session/ExceptionLog.h"
#include "frame/shell/TurnWaitProgress.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/shell/UiPort.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace qw {

namespace {

QString rebuildKey(const QString& table) { return QStringLiteral("rebuild ") + table.toUpper(); }

// A definition as it is stored.
QString defText(const TableDef& def) { return QString::fromUtf8(QJsonDocument(def.toJson()).toJson(QJsonDocument::Compact)); }

// Definitions of a folder replaced while references to them may still be
// held: kept until the folder is closed.
std::unordered_map<const Database*, std::vector<std::shared_ptr<TableDef>>>& retiredDefs()
{
    static std::unordered_map<const Database*, std::vector<std::shared_ptr<TableDef>>> r;
    return r;
}

// Every database object alive (main thread only, as all database work).
std::vector<const Database*>& liveDatabases()
{
    static std::vector<const Database*> live;
    return live;
}

Database::WaitLimits& limits()
{
    static Database::WaitLimits l;
    return l;
}

std::map<QString, std::shared_ptr<Database>>& cache()
{
    static std::map<QString, std::shared_ptr<Database>> c;
    // Connections must close while Qt's SQL drivers still exist.
    static const bool hooked = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine([] { cache().clear(); });
        return true;
    }();
    (void)hooked;
    return c;
}

QString indexColumns(const SqlDialect& d, const TableDef& def, const QStringList& fields, bool caseInsensitive,
                     bool unique = true)
{
    QStringList cols;
    for (const QString& k : fields) {
        const FieldDef* f = def.field(k);
        cols << d.indexColumn(Database::quoteName(f ? f->name : k), caseInsensitive && f && isTextType(f->type));
    }
    // The server orders ties by row id only when the index says so.
    if (!unique && d.isServer())
        cols << QStringLiteral("rowid");
    return cols.join(QLatin1Char(','));
}

// " WHERE "FIELD" <> ''" for an index of the rows whose first field is not empty.
QString indexWhere(const TableDef& def, const IndexDef& ix)
{
    if (!ix.skipsEmpty || ix.fields.isEmpty())
        return {};
    const FieldDef* f = def.field(ix.fields.first());
    return QStringLiteral(" WHERE %1 <> ''").arg(Database::quoteName(f ? f->name : ix.fields.first()));
}

QString sqlIndexName(const QString& table, const QString& index)
{
    return Database::quoteName(table + QStringLiteral("__") + (index.isEmpty() ? QStringLiteral("PK") : index));
}

// Makes the folder of a new data file and, with `replace`, removes the file
// there; an existing file is an error otherwise. Gives the normalized folder.
QString makeRoomForFile(const QString& folder, bool replace)
{
    const QString f = Database::normalizeFolder(folder);
    const QString file = f + Database::dataFileName();
    if (!QDir().mkpath(f))
        throw EDbError(QStringLiteral("无法建立资料目录 %1").arg(QDir::toNativeSeparators(f)));
    if (QFileInfo::exists(file)) {
        if (!replace)
            throw EDbError(QStringLiteral("资料档已经存在: %1").arg(QDir::toNativeSeparators(file)));
        Database::release(f);
        if (!QFile::remove(file))
            throw EDbError(QStringLiteral("无法取代资料档 %1").arg(QDir::toNativeSeparators(file)));
    }
    const QString marker = f + Database::serverMarkerFileName();
    if (QFileInfo::exists(marker)) {
        if (!replace)
            throw EDbError(QStringLiteral("资料档已经存在: %1").arg(QDir::toNativeSeparators(marker)));
        Database::release(f);
    }
    return f;
}

} // namespace

const QString& Database::dataFileName()
{
    static const QString n = QStringLiteral("qiwu.sqlite");
    return n;
}

QString Database::normalizeFolder(const QString& folder)
{
    QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString Database::quoteName(const QString& identifier)
{
    if (!isValidIdentifier(identifier))
        throw EDbError(QStringLiteral("非法的资料表或字段名称: %1").arg(identifier));
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString Database::filePath() const { return m_folder + dataFileName(); }

QString Database::storageText() const
{
    return onServer() ? QStringLiteral("资料库伺服器上的资料目录 %1").arg(QDir::toNativeSeparators(m_folder))
                      : QStringLiteral("资料档 %1").arg(QDir::toNativeSeparators(filePath()));
}

bool Database::folderHasDatabase(const QString& folder)
{
    const QString f = normalizeFolder(folder);
    return QFileInfo(f + dataFileName()).isFile() || QFileInfo(f + serverMarkerFileName()).isFile();
}

std::shared_ptr<Database> Database::open(const QString& folder)
{
    const QString f = normalizeFolder(folder);
    auto it = cache().find(f);
    if (it != cache().end())
        return it->second;
    auto db = openFile(f, true);
    cache()[f] = db;
    return db;
}

// A work folder holds only report work tables, rebuilt on every run: waiting
// for the disk on each of their commits bought nothing but time.
static void relaxWorkDurability(Database& db)
{
    if (db.scope() == unsigned(ScopeWork) && !db.isReadOnly())
        db.exec(QStringLiteral("PRAGMA synchronous=OFF"));
}

void Database::release(const QString& folder)
{
    cache().erase(normalizeFolder(folder));
}

void Database::releaseAll() { cache().clear(); }

void Database::reinstate(const std::shared_ptr<Database>& db)
{
    if (db)
        cache()[db->folder()] = db;
}

std::shared_ptr<Database> Database::openFile(const QString& folder, bool mustExist)
{
    static std::atomic<int> counter{0};
    const QString file = folder + dataFileName();
    if (mustExist && !QFileInfo(file).isFile() && QFileInfo(folder + serverMarkerFileName()).isFile())
        return openServer(folder, true, false);
    if (mustExist) {
        if (!QFileInfo(folder).isDir())
            throw EDbError(QStringLiteral("资料目录不存在: %1").arg(QDir::toNativeSeparators(folder)));
        if (!QFileInfo(file).isFile())
            throw EDbError(QStringLiteral("资料目录 %1 中没有资料档").arg(QDir::toNativeSeparators(folder)));
    }
    std::shared_ptr<Database> db(new Database());
    db->m_folder = folder;
    db->m_connName = QStringLiteral("qw%1").arg(++counter);
    const QFileInfo fi(file);
    db->m_readOnly = mustExist && (!fi.isWritable() || !QFileInfo(folder).isWritable());
    db->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), db->m_connName);
    db->m_db.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(limits().giveUpMs);
    if (db->m_readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db->m_db.setConnectOptions(options);
    if (!db->m_db.open())
        throw EDbError(QStringLiteral("无法打开资料档 %1, 请检查档案是否存在及存取权限").arg(QDir::toNativeSeparators(file)),
                       db->m_db.lastError().text());
    try {
        // Rollback journal, not WAL: workstations on other machines share the folder.
        db->exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Savepoint journals stay in memory (they were most of what a save
        // wrote). The page cache is large only while writing (writeCache).
        db->exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        if (!db->m_readOnly)
            db->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        QSqlQuery probe = db->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        probe.finish();
    } catch (const EDbError& e) {
        throw EDbError(QStringLiteral("资料档已损坏: %1 (%2)")
                           .arg(QDir::toNativeSeparators(file), e.message()), e.detail());
    }
    if (mustExist) {
        db->loadDefs();
        db->m_scope = db->meta(QStringLiteral("scope")).toUInt();
        relaxWorkDurability(*db);
        if (!db->m_readOnly && (db->m_scope & ~unsigned(ScopeWork)) != 0
            && db->meta(QStringLiteral("digest")) != TableCatalogue::instance().digest(db->m_scope))
            db->upgradeFromCatalogue();
    }
    return db;
}

std::shared_ptr<Database> Database::create(const QString& folder, unsigned scope, bool replace)
{
    const QString f = makeRoomForFile(folder, replace);
    // Report work tables stay on this computer.
    auto db = scope != unsigned(ScopeWork) && !serverSettingFor(f).isEmpty() ? openServer(f, false, replace)
                                                                             : openFile(f, false);
    db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_META (K TEXT PRIMARY KEY, V TEXT)"));
    db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_TABLES (NAME TEXT PRIMARY KEY, DEF TEXT)"));
    db->m_scope = scope;
    db->setMeta(QStringLiteral("scope"), QString::number(scope));
    relaxWorkDurability(*db);
    db->loadDefs();
    if (scope & ~unsigned(ScopeWork))
        db->upgradeFromCatalogue();
    cache()[f] = db;
    return db;
}

std::shared_ptr<Database> Database::createFromCopy(const QString& sourceFolder,
                                                   const QString& targetFolder, unsigned scope,
                                                   bool replace)
{
    auto src = open(sourceFolder);
    const QString f = makeRoomForFile(targetFolder, replace);
    const QString file = f + dataFileName();
    std::shared_ptr<Database> db;
    if (src->onServer() || !serverSettingFor(f).isEmpty()) {
        db = scope != unsigned(ScopeWork) && !serverSettingFor(f).isEmpty() ? openServer(f, false, replace)
                                                                            : openFile(f, false);
        db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_META (K TEXT PRIMARY KEY, V TEXT)"));
        db->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_TABLES (NAME TEXT PRIMARY KEY, DEF TEXT)"));
        db->loadDefs();
        if (src->onServer() && db->onServer() && src->m_server == db->m_server) {
            db->cloneFrom(*src, scope);
        } else {
            const auto& cat = TableCatalogue::instance();
            Transaction t(db);
            for (const QString& name : src->tableNames()) {
                const TableDef* def = cat.find(name);
                if (!def || (def->scopes & scope))
                    db->copyTableFrom(*src, name, name);
                if (def && def->derived && src->awaitsRebuild(name))
                    db->setMeta(rebuildKey(name), QStringLiteral("1"));
            }
            t.commit();
        }
    } else {
        src->exec(QStringLiteral("VACUUM INTO ?"), {file});
        db = openFile(f, false);
    }
    db->loadDefs();
    db->m_scope = scope;
    db->setMeta(QStringLiteral("scope"), QString::number(scope));
    // Catalogue tables that do not belong to this kind of folder go.
    const auto& cat = TableCatalogue::instance();
    for (const QString& name : db->tableNames()) {
        const TableDef* t = cat.find(name);
        if (t && !(t->scopes & scope))
            db->dropTable(name);
    }
    db->upgradeFromCatalogue();
    cache()[f] = db;
    return db;
}

namespace {

sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

struct NativeFile {
    sqlite3* h = nullptr;
    ~NativeFile() { sqlite3_close(h); }
    QString error() const { return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory"); }
};

} // namespace

void Database::backupTo(const QString& file)
{
    if (onServer())
        return snapshotToFile(file);
    sqlite3* src = nativeHandle(m_db);
    if (!src)
        throw EDbError(QStringLiteral("资料档无法备份: %1").arg(QDir::toNativeSeparators(filePath())));
    QFile::remove(file);
    NativeFile dest;
    const QByteArray name = QFile::encodeName(file);
    int rc = sqlite3_open_v2(name.constData(), &dest.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QString detail;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(src, limits().giveUpMs);
        // One step: the source stays read-locked for the whole copy, so the
        // snapshot is of one moment even while other workstations write.
        sqlite3_backup* b = sqlite3_backup_init(dest.h, "main", src, "main");
        if (!b) {
            rc = sqlite3_errcode(dest.h);
        } else {
            QElapsedTimer waited;
            waited.start();
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited.elapsed() < limits().giveUpMs);
            const int fin = sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                rc = fin;
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        detail = dest.error();
        sqlite3_close(dest.h);
        dest.h = nullptr;
        QFile::remove(file);
        throw EDbError(QStringLiteral("资料档备份失败: %1").arg(QDir::toNativeSeparators(file)), detail);
    }
}

void Database::replaceFromFile(const QString& folder, const QString& file)
{
    const QString f = normalizeFolder(folder);
    const QString target = f + dataFileName();
    if (!QFileInfo(target).isFile() && QFileInfo(f + serverMarkerFileName()).isFile()) {
        // Released however the restore ends, as on the file.
        struct Release {
            QString folder;
            ~Release() { release(folder); }
        } released{f};
        open(f)->restoreOnServer(file);
        return;
    }
    // The connection goes before its file is replaced; a journal left beside
    // the file belongs to the old data and would spoil the new.
    release(f);
    if (QFileInfo::exists(target + QStringLiteral("-journal")))
        throw EAppErr(QStringLiteral("错误: 资料档正在使用中, 无法回存"));
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0)
        throw EAppErr(QStringLiteral("错误: 无法回存 %1").arg(QDir::toNativeSeparators(target)));
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void Database::moveFolder(const QString& from, const QString& to)
{
    const QString f = normalizeFolder(from);
    const QString t = normalizeFolder(to);
    release(f);
    release(t);
    if (!QFileInfo(f + dataFileName()).isFile() && QFileInfo(f + serverMarkerFileName()).isFile()) {
        auto db = open(f);
        release(f);
        db->moveOnServer(t);
        return;
    }
    if (!QDir().rename(f.chopped(1), t.chopped(1)))
        throw EDbError(QStringLiteral("资料夹 %1 无法建立").arg(QDir::toNativeSeparators(t.chopped(1))));
}

QStringList Database::checkFile(const QString& file)
{
    NativeFile f;
    const QByteArray name = QFile::encodeName(file);
    if (!QFileInfo(file).isFile()
        || sqlite3_open_v2(name.constData(), &f.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return {QStringLiteral("资料档无法开启")};
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.h, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("资料档已损坏")};
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            out << line;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && out.isEmpty())
        out << QStringLiteral("资料档已损坏");
    return out;
}

unsigned Database::scopeOfFile(const QString& file)
{
    NativeFile f;
    const QByteArray name = QFile::encodeName(file);
    if (!QFileInfo(file).isFile()
        || sqlite3_open_v2(name.constData(), &f.h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(f.h, "SELECT V FROM _QW_META WHERE K = 'scope'", -1, &st, nullptr) != SQLITE_OK)
        return 0;
    unsigned scope = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        scope = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUInt();
    sqlite3_finalize(st);
    return scope;
}

void Database::LinkDeleter::operator()(ServerLink* link) const { delete link; }

ServerLink* Database::serverLink()
{
    if (!onServer())
        return nullptr;
    reconnectIfDropped();
    ServerLink* link = serverLinkIfOpen();
    // Statements go to this folder's tables, also over another folder's connection.
    if (link)
        link->useSchemaOf(this, m_schema);
    return link;
}

void Database::settleLink()
{
    // Also when nothing waits but the link is still in its pipeline: a
    // statement of Qt's driver sent then is never flushed and its answer
    // waited for without end.
    if (ServerLink* link = serverLinkIfOpen())
        link->settle();
}

Database::Database() { liveDatabases().push_back(this); }

bool Database::sharedTransactionOpen()
{
    for (const Database* db : liveDatabases())
        if (db->m_depth > 0 && db->m_scope != unsigned(ScopeWork))
            return true;
    return false;
}

Database::~Database()
{
    std::erase(liveDatabases(), this);
    endTurn();   // an open transaction goes with the connection
    leftTransaction();
    retiredDefs().erase(this);
    // SQLite closes no connection while statements of its own are prepared
    // on it: the file and its memory stayed held to the end of the program.
    if (!onServer())
        dropStatements();
    dropConnection();
}

void Database::dropConnection()
{
    // The connection goes before its statements: the server frees them with
    // it, and Qt's driver, gone, sends nothing for them (a statement of its
    // own for each, refused while statements sent on wait for answers, and
    // failing on a lost connection).
    m_link.reset();
    if (!onServer()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connName);
    }
    dropStatements();
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds, const QString& tableForErrors)
{
    writeHeldFor(sql);
    reconnectIfDropped();
    settleLink();
    if (onServer())
        return serverQuery(sql, binds, tableForErrors);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, tableForErrors);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        fail(q, tableForErrors);
    return q;
}

namespace {

// A statement that only reads: read again on a new connection when the
// link goes before its answer. Anything that may write (a lock taken, a
// counter moved) is not.
bool readsOnly(const QString& sql)
{
    return (sql.startsWith(QLatin1String("SELECT ")) || sql.startsWith(QLatin1String("WITH ")))
        && !sql.contains(QLatin1String("pg_advisory"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("pg_terminate"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("nextval"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String("setval"), Qt::CaseInsensitive)
        && !sql.contains(QLatin1String(" FOR UPDATE"), Qt::CaseInsensitive);
}

} // namespace

template <class Step>
auto Database::serverStep(const QString& sql, Step&& step) -> decltype(step())
{
    const bool rerun = m_depth == 0 && readsOnly(sql);
    const quint64 lossesBefore = m_losses;
    // A failure on the way is told as a read's, not a save's.
    struct Reading {
        bool& now;
        bool before;
        ~Reading() { now = before; }
    } reading{m_reading, std::exchange(m_reading, rerun)};
    try {
        return step();
    } catch (const ESaveCut&) {
        throw;
    } catch (const EDbError& e) {
        // A link lost before this statement went (a new connection that
        // could not be made) is told in the words of that wait.
        if (m_depth > 0 || !m_lost || m_losses == lossesBefore)
            throw;
        const QString where = QDir::toNativeSeparators(m_folder);
        if (m_lossKind == int(ServerLink::Loss::Cancelled))
            throw EAppErr(QStringLiteral("已停止等候资料库伺服器, 资料目录 %1 的这项工作未完成").arg(where));
        if (m_settingUp) {
            m_setupCut = true;   // told by the wait for the new connection
            throw;
        }
        if (!rerun)
            throw EDbError(QStringLiteral("与资料库伺服器的连线已中断, 资料目录 %1 的这项写入是否已存入不明; "
                                          "请在伺服器恢复后查看资料")
                               .arg(where),
                           e.detail());
        WriteExceptionLog(QStringLiteral("EDbError"),
                          QStringLiteral("读取资料目录 %1 时与资料库伺服器的连线中断, 重新连线后再读一次 [%2]")
                              .arg(where, e.detail()));
    }
    // What the server had been told before is no longer waited for.
    reconnectIfLost();
    return step();
}

QSqlQuery Database::serverQuery(const QString& sql, const QVariantList& binds, const QString& tableForErrors)
{
    return serverStep(sql, [&] {
        ServerLink* link = serverLink();
        PGresult* r = nullptr;
        if (binds.isEmpty()) {
            // Definitions, settings and scripts run as the server's simple queries.
            r = link->runAlone(sql.toUtf8(), nullptr, tableForErrors);
        } else {
            ServerLink::Params params;
            for (int i = 0; i < binds.size(); ++i)
                params.set(i, binds[i]);
            r = link->runAlone(ServerLink::numbered(sql), &params, tableForErrors);
        }
        QSqlQuery q = ServerRowsQuery(r, sql);
        noteWritten(sql, q.numRowsAffected());
        return q;
    });
}

Database::RunResult Database::serverRun(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                                        const std::function<void(const QSqlQuery&)>& onRow)
{
    if (binds.isEmpty()) {
        QSqlQuery q = serverQuery(sql, binds, tableForErrors);
        RunResult r;
        r.rowsAffected = q.numRowsAffected();
        if (onRow)
            while (q.next())
                onRow(q);
        return r;
    }
    return serverStep(sql, [&] {
        ServerLink* link = serverLink();
        auto text = m_numbered.constFind(sql);
        if (text == m_numbered.constEnd())
            text = m_numbered.insert(sql, ServerLink::numbered(sql));
        const QByteArray name = link->prepared(*text, tableForErrors);
        ServerLink::Params params;
        for (int i = 0; i < binds.size(); ++i)
            params.set(i, binds[i]);
        PGresult* result = nullptr;
        struct Free {
            PGresult*& r;
            ~Free()
            {
                if (r)
                    PQclear(r);
            }
        } free{result};
        link->send(name, params, tableForErrors, &result);
        link->settle();
        RunResult r;
        r.rowsAffected = result ? ServerLink::changedRows(result) : 0;
        noteWritten(sql, r.rowsAffected);
        if (onRow && result) {
            QSqlQuery q = ServerRowsQuery(result, sql);
            result = nullptr;
            while (q.next())
                onRow(q);
        }
        return r;
    });
}

QSqlQuery Database::prepare(const QString& sql, const QString& tableForErrors)
{
    if (onServer())
        return ServerPreparedQuery(sql);   // runs, with its values, in execPrepared
    reconnectIfDropped();
    settleLink();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, tableForErrors);
    return q;
}

void Database::execPrepared(QSqlQuery& q, const QString& tableForErrors)
{
    writeHeldFor(q.lastQuery());
    reconnectIfDropped();
    if (onServer()) {
        // Rows are not read from a statement run this way, and its values
        // stay bound to it for the next run: bound once (a move binds
        // millions), never again here.
        serverRun(q.lastQuery(), q.boundValues(), tableForErrors, {});
        return;
    }
    if (q.driver() != m_db.driver()) {
        // Prepared on a connection lost since: made again on this one.
        const QVariantList bound = q.boundValues();
        q = prepare(q.lastQuery(), tableForErrors);
        for (int i = 0; i < bound.size(); ++i)
            q.bindValue(i, bound[i]);
    }
    settleLink();
    if (!q.exec())
        fail(q, tableForErrors);
}

void Database::dropStatements()
{
    // Qt's driver frees each of its statements on the server as it goes,
    // which it cannot while statements sent ahead wait for their answers
    // (the server would keep them prepared): those are answered first.
    if (m_link && !m_lost && !m_link->idle() && !m_statements.isEmpty())
        m_link->settle();
    // A statement in use keeps its own reference and goes when it is done.
    ++m_structureVersion;
    m_statements.clear();
    m_reads.clear();
    m_texts.clear();
}

QString Database::statementText(const QString& key, const std::function<QString()>& make)
{
    auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return *it;
    const QString text = make();
    m_texts.insert(key, text);
    return text;
}

Database::RunResult Database::run(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                                  const std::function<void(const QSqlQuery&)>& onRow)
{
    constexpr int kMaxStatements = 256;
    {
        // The kept statement remembers which held tables its text names.
        const std::shared_ptr<CachedStatement> kept = m_heldTables.isEmpty() ? nullptr : m_statements.value(sql);
        writeHeldFor(sql, false, kept ? &kept->named : nullptr);
    }
    reconnectIfDropped();
    settleLink();
    if (onServer() && sql.startsWith(QLatin1String("INSERT")) && !sql.contains(QLatin1String(" SELECT "))
        && !sql.contains(QLatin1String(" RETURNING "))) {
        // The server tells a new row's id only when asked.
        RunResult r;
        run(sql + dialect().returningRowId(), binds, tableForErrors, [&r](const QSqlQuery& q) {
            r.lastInsertId = q.value(0).toLongLong();
            r.rowsAffected = 1;
        });
        return r;
    }
    if (onServer())
        return serverRun(sql, binds, tableForErrors, onRow);
    std::shared_ptr<CachedStatement> st = m_statements.value(sql);
    std::unique_ptr<QSqlQuery> own;   // when the kept statement is in use further up the stack
    QSqlQuery* q = nullptr;
    if (st && !st->busy) {
        q = st->query.get();
    } else if (st) {
        own = std::make_unique<QSqlQuery>(prepare(sql, tableForErrors));
        q = own.get();
    } else {
        if (m_statements.size() >= kMaxStatements)
            dropStatements();
        st = std::make_shared<CachedStatement>();
        st->query = std::make_unique<QSqlQuery>(prepare(sql, tableForErrors));
        m_statements.insert(sql, st);
        q = st->query.get();
    }
    struct Release {
        std::shared_ptr<CachedStatement> st;
        QSqlQuery* q;
        bool kept;
        ~Release()
        {
            q->finish();
            if (kept)
                st->busy = false;
        }
    } release{st, q, own == nullptr};
    if (!own)
        st->busy = true;
    for (int i = 0; i < binds.size(); ++i)
        q->bindValue(i, binds[i]);
    if (!q->exec())
        fail(*q, tableForErrors);
    RunResult r;
    r.rowsAffected = q->numRowsAffected();
    r.lastInsertId = q->lastInsertId().toLongLong();
    if (onRow)
        while (q->next())
            onRow(*q);
    return r;
}

struct Database::KeptRead {
    Statement st;
    bool busy = false;
};

void Database::read(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                    const std::function<void(const Statement&)>& onRow)
{
    if (!onServer()) {
        readKept(sql, binds, tableForErrors, onRow);
        return;
    }
    // The server's rows come whole before the first is handed on: a read
    // cut before then is read again (serverStep), one cut later is not.
    bool handed = false;
    const auto once = [&] {
        if (handed)
            throw EDbError(QStringLiteral("与资料库伺服器的连线已中断, 资料目录 %1 的资料未能读完")
                               .arg(QDir::toNativeSeparators(m_folder)));
        readKept(sql, binds, tableForErrors, [&](const Statement& st) {
            handed = true;
            onRow(st);
        });
    };
    serverStep(sql, once);
}

void Database::readKept(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                        const std::function<void(const Statement&)>& onRow)
{
    constexpr int kMaxReads = 256;
    reconnectIfDropped();
    // The kept statements live inside this object: they must not keep it alive.
    const auto self = [this] { return std::shared_ptr<Database>(std::shared_ptr<Database>(), this); };
    std::shared_ptr<KeptRead> kept = m_reads.value(sql);
    std::unique_ptr<Statement> own;   // when the kept one is being read further up the stack
    Statement* st = nullptr;
    if (kept && !kept->busy) {
        st = &kept->st;
    } else if (kept) {
        own = std::make_unique<Statement>(self(), sql, tableForErrors);
        st = own.get();
    } else {
        if (m_reads.size() >= kMaxReads)
            m_reads.clear();
        kept = std::make_shared<KeptRead>();
        kept->st = Statement(self(), sql, tableForErrors);
        m_reads.insert(sql, kept);
        st = &kept->st;
    }
    struct Release {
        std::shared_ptr<KeptRead> kept;
        Statement* st;
        bool ownsKept;
        ~Release()
        {
            st->reset();
            if (ownsKept)
                kept->busy = false;
        }
    } release{kept, st, own == nullptr};
    if (!own)
        kept->busy = true;
    for (int i = 0; i < binds.size(); ++i)
        st->bind(i, binds[i]);
    while (st->next())
        onRow(*st);
}

QString Database::explain(const QString& sql, const QVariantList& binds)
{
    QStringList lines;
    if (onServer()) {
        // The values are bound: the server plans for them as for literals.
        QSqlQuery q = exec(QStringLiteral("EXPLAIN ") + sql, binds);
        while (q.next())
            lines << q.value(0).toString();
        return lines.join(QLatin1Char('\n'));
    }
    QSqlQuery q = exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds);
    while (q.next())
        lines << q.value(3).toString();
    q.finish();
    return lines.join(QLatin1Char('\n'));
}

void Database::fail(const QSqlQuery& q, const QString& table) const { fail(q.lastError(), table); }

void Database::fail(const QSqlError& error, const QString& table) const
{
    if (onServer())
        failOnServer(error, table);
    const QString err = error.text();
    const int code = error.nativeErrorCode().toInt() & 0xff;   // the engine's primary result code
    const auto has = [&err](const char* s) { return err.contains(QLatin1String(s), Qt::CaseInsensitive); };
    const QString where = QDir::toNativeSeparators(filePath());
    QString words;
    if (has("UNIQUE constraint failed"))
        words = QStringLiteral("键值重复: 资料表 %1 (%2)").arg(table, where);
    else if (code == 8 || has("readonly") || has("read-only"))
        words = QStringLiteral("资料档为唯读, 不能写入: %1").arg(where);
    else if (code == 13 || has("disk is full"))
        words = QStringLiteral("磁碟空间已满, 资料未能写入 %1; 请清出磁碟空间后再存档").arg(where);
    else if (code == 11 || code == 26 || has("malformed") || has("not a database"))
        words = QStringLiteral("资料档已损坏: %1; 请执行系统检查或由备份还原").arg(where);
    else if (code == 15 || has("locking protocol"))
        words = QStringLiteral("资料档 %1 的锁定已失去 (网路或档案伺服器中断), 资料未能写入").arg(where);
    else if (code == 10 || has("disk I/O error"))
        words = QStringLiteral("读写资料档 %1 时发生磁碟或网路错误, 资料未能写入").arg(where);
    else if (code == 5 || code == 6 || has("database is locked") || has("busy"))
        words = QStringLiteral("资料档 %1 正被其它工作站使用, 请稍后再试").arg(where);
    else if (code == 14 || code == 3 || has("unable to open"))
        words = QStringLiteral("无法打开资料档 %1, 请检查档案是否存在及存取权限").arg(where);
    else if (table.isEmpty())
        words = QStringLiteral("资料档 %1 存取错误").arg(where);
    else
        words = QStringLiteral("资料表 %1 (%2) 存取错误").arg(table, where);
    throw EDbError(words, err);
}

void Database::loadDefs()
{
    // Only the texts: a definition is read when its table is first asked for
    // (a report opens a year of hundreds of tables to read three).
    QSqlQuery q;
    if (onServer()) {
        try {
            q = exec(QStringLiteral("SELECT NAME, DEF FROM _QW_TABLES"));
        } catch (const EDbError&) {
            if (m_lost)
                throw;
            throw EDbError(QStringLiteral("%1 不是本系统的资料").arg(storageText()));
        }
    } else {
        q = QSqlQuery(m_db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT NAME, DEF FROM _QW_TABLES")))
            throw EDbError(QStringLiteral("%1 不是本系统的资料").arg(storageText()));
    }
    QHash<QString, QString> texts;
    while (q.next())
        texts.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    q.finish();
    // Read again after a rollback or on a new connection: a definition read
    // before stays where it is while its stored form is the same, so that
    // references taken before (a statement that reconnected underneath them)
    // stay good; one stored since in another form is kept aside until the
    // folder is closed.
    QHash<QString, std::shared_ptr<TableDef>> kept;
    for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it) {
        const auto text = texts.constFind(it.key());
        if (text != texts.constEnd()
            && defText(TableDef::fromJson(QJsonDocument::fromJson(text->toUtf8()).object())) == defText(*it.value())) {
            kept.insert(it.key(), it.value());
            texts.erase(text);
        } else {
            retiredDefs()[this].push_back(it.value());
        }
    }
    m_defs.swap(kept);
    m_defTexts.swap(texts);
}

const TableDef* Database::findDef(const QString& name) const
{
    for (const QString& key : {name, name.toUpper()}) {
        const auto it = m_defs.constFind(key);
        if (it != m_defs.constEnd())
            return it->get();
        const auto text = m_defTexts.constFind(key);
        if (text != m_defTexts.constEnd()) {
            // Kept where it is made: references handed out stay valid as others are read.
            auto def = std::make_shared<TableDef>(TableDef::fromJson(QJsonDocument::fromJson(text->toUtf8()).object()));
            m_defTexts.erase(text);
            return m_defs.insert(key, std::move(def))->get();
        }
        if (key == name.toUpper())
            break;
    }
    return nullptr;
}

void Database::storeDef(const TableDef& def)
{
    const QString text = defText(def);
    exec(statementText(QStringLiteral("_QW_TABLES upsert"),
                       [this] { return dialect().upsert(QStringLiteral("_QW_TABLES"), QStringLiteral("NAME"),
                                                        {QStringLiteral("NAME"), QStringLiteral("DEF")}); }),
         {def.name.toUpper(), text});
    const QString key = def.name.toUpper();
    m_defTexts.remove(key);
    auto it = m_defs.find(key);
    if (it != m_defs.end())
        **it = def;
    else
        m_defs.insert(key, std::make_shared<TableDef>(def));
    ++m_structureVersion;
}

void Database::forgetDef(const QString& name)
{
    m_defs.remove(name.toUpper());
    m_defTexts.remove(name.toUpper());
}

void Database::setMeta(const QString& key, const QString& value)
{
    exec(statementText(QStringLiteral("_QW_META upsert"),
                       [this] { return dialect().upsert(QStringLiteral("_QW_META"), QStringLiteral("K"),
                                                        {QStringLiteral("K"), QStringLiteral("V")}); }),
         {key, value});
}

QString Database::meta(const QString& key) const
{
    if (onServer()) {
        try {
            QSqlQuery q = const_cast<Database*>(this)->exec(QStringLiteral("SELECT V FROM _QW_META WHERE K = ?"), {key});
            return q.next() ? q.value(0).toString() : QString();
        } catch (const EDbError&) {
            if (m_lost)
                throw;
            throw EDbError(QStringLiteral("%1 不是本系统的资料").arg(storageText()));
        }
    }
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT V FROM _QW_META WHERE K = ?"));
    q.bindValue(0, key);
    if (!q.exec())
        throw EDbError(QStringLiteral("%1 不是本系统的资料").arg(storageText()));
    return q.next() ? q.value(0).toString() : QString();
}

bool Database::awaitsRebuild(const QString& table) const { return !meta(rebuildKey(table)).isEmpty(); }

void Database::setRebuilt(const QString& table)
{
    exec(QStringLiteral("DELETE FROM _QW_META WHERE K = ?"), {rebuildKey(table)});
}

bool Database::hasTable(const QString& name) const
{
    return m_defs.contains(name) || m_defTexts.contains(name) || m_defs.contains(name.toUpper())
        || m_defTexts.contains(name.toUpper());
}

const TableDef& Database::tableDef(const QString& name) const
{
    const TableDef* d = findDef(name);
    if (!d)
        throw EDbError(QStringLiteral("资料表 %1 不存在于 %2").arg(name, QDir::toNativeSeparators(m_folder)));
    return *d;
}

QStringList Database::tableNames() const
{
    QStringList names;
    for (const QString& key : m_defTexts.keys())
        findDef(key);
    for (auto it = m_defs.cbegin(); it != m_defs.cend(); ++it)
        names << (*it)->name;
    names.sort();
    return names;
}

void Database::createTableRaw(const TableDef& def)
{
    for (const QString& st : tableStatements(def))
        exec(st, {}, def.name);
}

QStringList Database::tableStatements(const TableDef& def) const
{
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << dialect().columnSql(f);
    if (onServer())
        cols << dialect().rowIdColumnSql(def);
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)%3")
                        .arg(quoteName(def.name), cols.join(QLatin1Char(',')), dialect().tableStorageSql(def))};
    out += indexStatements(def);
    return out;
}

void Database::ensureIndexes(const TableDef& def)
{
    for (const QString& st : indexStatements(def))
        exec(st, {}, def.name);
}

QStringList Database::indexStatements(const TableDef& def) const
{
    QStringList out;
    if (!def.primaryKey.isEmpty())
        out << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                   .arg(sqlIndexName(def.name, QString()), quoteName(def.name),
                        indexColumns(dialect(), def, def.primaryKey, false));
    for (const IndexDef& ix : def.indexes)
        out << QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), sqlIndexName(def.name, ix.name),
                        quoteName(def.name), indexColumns(dialect(), def, ix.fields, ix.caseInsensitive, ix.unique),
                        indexWhere(def, ix));
    return out;
}

void Database::createTable(const TableDef& def, bool replace)
{
    if (!isValidIdentifier(def.name))
        throw EDbError(QStringLiteral("非法的资料表名称: %1").arg(def.name));
    dropStatements();
    Transaction t(shared_from_this());
    if (hasTable(def.name) || replace) {
        if (!replace && hasTable(def.name))
            throw EDbError(QStringLiteral("资料表 %1 已经存在于 %2").arg(def.name, QDir::toNativeSeparators(m_folder)));
        exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteName(def.name)), {}, def.name);
        exec(QStringLiteral("DELETE FROM _QW_TABLES WHERE NAME = ?"), {def.name.toUpper()});
        forgetDef(def.name);
    }
    createTableRaw(def);
    storeDef(def);
    t.commit();
    touch();
}

void Database::addIndex(const QString& table, const IndexDef& index)
{
    if (index.name.isEmpty() || !isValidIdentifier(index.name))
        throw EDbError(QStringLiteral("非法的索引名称: %1").arg(index.name));
    TableDef def = tableDef(table);
    for (const QString& f : index.fields)
        if (!def.hasField(f))
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(f, def.name));
    Transaction t(shared_from_this());
    exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(sqlIndexName(def.name, index.name)), {}, def.name);
    def.indexes.erase(std::remove_if(def.indexes.begin(), def.indexes.end(),
                                     [&](const IndexDef& ix) {
                                         return ix.name.compare(index.name, Qt::CaseInsensitive) == 0;
                                     }),
                      def.indexes.end());
    def.indexes.append(index);
    storeDef(def);
    ensureIndexes(def);
    t.commit();
    touch();
}

namespace {

// What an index is: unique or not, and its key columns with their collation.
struct IndexShape {
    bool unique = false;
    QStringList columns;   // "NAME COLLATION"
    bool partial = false;
    bool operator==(const IndexShape&) const = default;
};

IndexShape wantedShape(const SqlDialect& d, const TableDef& def, const QStringList& fields, bool unique,
                       bool caseInsensitive, bool partial = false)
{
    IndexShape s;
    s.unique = unique;
    s.partial = partial;
    for (const QString& k : fields) {
        const FieldDef* f = def.field(k);
        const bool nocase = caseInsensitive && f && isTextType(f->type);
        s.columns << (f ? f->name : k).toUpper() + (nocase ? QStringLiteral(" NOCASE") : QStringLiteral(" BINARY"));
    }
    if (!unique && d.isServer())
        s.columns << QStringLiteral("ROWID BINARY");   // as indexColumns() makes it
    return s;
}

} // namespace

QStringList Database::rebuildIndexes(const TableDef& want)
{
    dropStatements();
    QStringList problems;
    TableDef def = tableDef(want.name);
    def.primaryKey = want.primaryKey;
    def.indexes = want.indexes;
    const QString table = def.name;

    struct Wanted {
        QString name;    // as stored in the file
        QString create;
        IndexShape shape;
        QStringList fields;
        bool primary;
    };
    QList<Wanted> wanted;
    auto fieldsExist = [&](const QStringList& fields, const QString& index) {
        for (const QString& f : fields)
            if (!def.hasField(f)) {
                problems << QStringLiteral("资料表 %1 索引 %2 的字段 %3 不存在").arg(table, index, f);
                return false;
            }
        return true;
    };
    if (!def.primaryKey.isEmpty() && fieldsExist(def.primaryKey, QStringLiteral("主键")))
        wanted.append({table + QStringLiteral("__PK"),
                       QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                           .arg(sqlIndexName(table, QString()), quoteName(table), indexColumns(dialect(), def, def.primaryKey, false)),
                       wantedShape(dialect(), def, def.primaryKey, true, false), def.primaryKey, true});
    for (const IndexDef& ix : def.indexes)
        if (fieldsExist(ix.fields, ix.name))
            wanted.append({table + QStringLiteral("__") + ix.name,
                           QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
                               .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), sqlIndexName(table, ix.name),
                                    quoteName(table), indexColumns(dialect(), def, ix.fields, ix.caseInsensitive, ix.unique),
                                    indexWhere(def, ix)),
                           wantedShape(dialect(), def, ix.fields, ix.unique, ix.caseInsensitive, ix.skipsEmpty), ix.fields,
                           false});

    Transaction t(shared_from_this());
    // The indexes the file has now, with their shapes.
    QHash<QString, IndexShape> present;
    for (const StoredIndex& ix : storedIndexes(table))
        present.insert(ix.name, IndexShape{ix.unique, ix.columns, ix.partial});
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        const auto w = std::find_if(wanted.cbegin(), wanted.cend(), [&](const Wanted& x) {
            return x.name.compare(it.key(), Qt::CaseInsensitive) == 0;
        });
        if (w == wanted.cend() || !(w->shape == it.value()))
            exec(QStringLiteral("DROP INDEX %1").arg(quoteName(it.key())), {}, table);
    }
    for (const Wanted& w : wanted) {
        bool same = false;
        for (auto it = present.cbegin(); it != present.cend(); ++it)
            if (it.key().compare(w.name, Qt::CaseInsensitive) == 0 && it.value() == w.shape)
                same = true;
        if (same)
            continue;
        exec(QStringLiteral("SAVEPOINT qw_index"));
        if (tryExec(w.create)) {
            exec(QStringLiteral("RELEASE qw_index"));
            continue;
        }
        exec(QStringLiteral("ROLLBACK TO qw_index"));
        exec(QStringLiteral("RELEASE qw_index"));
        // Rows that share a key: reported, every row kept.
        QStringList cols;
        for (const QString& f : w.fields)
            cols << quoteName(def.field(f) ? def.field(f)->name : f);
        QSqlQuery dup = exec(QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %1 HAVING count(*) > 1 LIMIT 10")
                                 .arg(cols.join(QLatin1Char(',')), quoteName(table)), {}, table);
        QStringList keys;
        while (dup.next()) {
            QStringList parts;
            for (int i = 0; i < cols.size(); ++i)
                parts << dup.value(i).toString().trimmed();
            keys << parts.join(QLatin1Char('/'));
        }
        dup.finish();
        problems << (keys.isEmpty() ? QStringLiteral("资料表 %1 索引 %2 无法建立").arg(table, w.name)
                                    : QStringLiteral("资料表 %1 键值重复: %2").arg(table, keys.join(QStringLiteral(", "))));
    }
    exec((onServer() ? QStringLiteral("REINDEX TABLE %1") : QStringLiteral("REINDEX %1")).arg(quoteName(table)), {}, table);
    storeDef(def);
    t.commit();
    touch();
    return problems;
}

void Database::compact()
{
    // Neither engine can do it inside a transaction.
    if (m_depth > 0 || m_readOnly)
        return;
    if (onServer())
        return compactOnServer();
    dropStatements();   // VACUUM refuses while a statement is open
    waitForTurn();
    // The copy it writes first goes to a temporary file, not to memory: a
    // year's file can be larger than the memory to spare.
    struct Restore {
        Database* db;
        ~Restore()
        {
            QSqlQuery(db->m_db).exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
            db->endTurn();
        }
    } restore{this};
    exec(QStringLiteral("PRAGMA temp_store=FILE"));
    exec(QStringLiteral("VACUUM"));
    touch();
}

QList<Database::StoredIndex> Database::storedIndexes(const QString& table)
{
    if (onServer())
        return serverIndexShapes(table);
    QList<StoredIndex> out;
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"),
                       {table}, table);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    q.finish();
    for (const QString& n : names) {
        StoredIndex s;
        s.name = n;
        QSqlQuery list = exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(table)), {}, table);
        while (list.next())
            if (list.value(1).toString() == n) {
                s.unique = list.value(2).toInt() != 0;
                s.partial = list.value(4).toInt() != 0;
            }
        list.finish();
        QSqlQuery cols = exec(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteName(n)), {}, table);
        while (cols.next())
            if (cols.value(5).toInt() == 1)   // key columns only
                s.columns << cols.value(2).toString().toUpper() + QLatin1Char(' ') + cols.value(4).toString().toUpper()
                        + (cols.value(3).toInt() ? QStringLiteral(" DESC") : QString());
        cols.finish();
        out << s;
    }
    return out;
}

QStringList Database::integrityProblems()
{
    if (onServer())
        return serverIntegrityProblems();
    QStringList out;
    QSqlQuery q = exec(QStringLiteral("PRAGMA integrity_check"));
    while (q.next())
        if (q.value(0).toString() != QLatin1String("ok"))
            out << q.value(0).toString();
    return out;
}

void Database::dropTable(const QString& name)
{
    dropStatements();
    Transaction t(shared_from_this());
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoteName(name)), {}, name);
    exec(QStringLiteral("DELETE FROM _QW_TABLES WHERE NAME = ?"), {name.toUpper()});
    forgetDef(name);
    t.commit();
    touch();
}

void Database::emptyTable(const QString& name)
{
    const TableDef& d = tableDef(name);
    exec(QStringLiteral("DELETE FROM %1").arg(quoteName(d.name)), {}, d.name);
    touch();
}

void Database::copyTableFrom(Database& source, const QString& sourceName, const QString& targetName)
{
    TableDef def = source.tableDef(sourceName);
    def.name = targetName.toUpper();
    if (&source == this && sourceName.compare(targetName, Qt::CaseInsensitive) == 0)
        return;
    createTable(def, true);
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << quoteName(f.name);
    const QString colList = cols.join(QLatin1Char(','));
    const QString srcName = source.tableDef(sourceName).name;
    if (&source == this) {
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                 .arg(quoteName(def.name), colList, quoteName(srcName)), {}, def.name);
        afterExplicitCounters(def);
    } else if (onServer() && source.onServer() && source.m_server == m_server) {
        exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%4")
                 .arg(quoteName(def.name), colList, schemaSql(source.m_schema), quoteName(srcName)), {}, def.name);
        afterExplicitCounters(def);
    } else if (onServer() || source.onServer()) {
        copyRowsFrom(source, srcName, def);
    } else {
        if (m_depth > 0)
            throw EDbError(QStringLiteral("资料表 %1 不能在交易中复制").arg(def.name));
        exec(QStringLiteral("ATTACH DATABASE ? AS qwsrc"), {source.filePath()});
        try {
            exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM qwsrc.%3")
                     .arg(quoteName(def.name), colList, quoteName(srcName)), {}, def.name);
        } catch (...) {
            exec(QStringLiteral("DETACH DATABASE qwsrc"));
            throw;
        }
        exec(QStringLiteral("DETACH DATABASE qwsrc"));
    }
    touch();
}

void Database::upgradeFromCatalogue()
{
    dropStatements();
    const auto& cat = TableCatalogue::instance();
    Transaction t(shared_from_this());
    const std::vector<const TableDef*> wanted = cat.tablesIn(m_scope);
    const bool heldData = std::any_of(wanted.begin(), wanted.end(), [this](const TableDef* d) { return hasTable(d->name); });
    for (const TableDef* want : wanted) {
        if (!hasTable(want->name)) {
            createTableRaw(*want);
            storeDef(*want);
            if (want->derived && heldData)
                setMeta(rebuildKey(want->name), QStringLiteral("1"));
            for (const QVariantMap& row : want->seedRows)
                InsertRow(shared_from_this(), want->name, row);
            continue;
        }
        const TableDef have = tableDef(want->name);
        if (have.sameStructure(*want))
            continue;
        // Rows a table's template gained later reach a folder whose table is
        // still empty, once: a table that held rows, or that was emptied
        // after it got them, is left as it is.
        const bool seedNow = have.seedRows.isEmpty() && !want->seedRows.isEmpty()
                             && !Query(shared_from_this(), want->name).exists();
        // Columns the stored table lacks are added; columns no longer declared
        // stay in the file but are no longer read.
        QSet<QString> physical;
        if (onServer()) {
            for (const QString& c : serverColumns(want->name))
                physical.insert(c.toUpper());
        } else {
            QSqlQuery info = exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(want->name)));
            while (info.next())
                physical.insert(info.value(1).toString().toUpper());
            info.finish();
        }
        for (const FieldDef& f : want->fields)
            if (!physical.contains(f.name.toUpper())) {
                if (f.type == FieldType::AutoInc)
                    throw EDbError(QStringLiteral("资料表 %1 无法加入计数字段 %2").arg(want->name, f.name));
                exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(want->name), dialect().columnSql(f)),
                     {}, want->name);
            }
        QStringList drop;
        if (onServer()) {
            drop = serverIndexes(want->name);
        } else {
            QSqlQuery idx = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?"),
                                 {want->name});
            while (idx.next())
                if (idx.value(0).toString().startsWith(want->name + QStringLiteral("__")))
                    drop << idx.value(0).toString();
            idx.finish();
        }
        // An index declared as before stays: building one again over a
        // year's lines takes long, and only the changed ones need it.
        const auto unchanged = [&](const QString& stored) {
            const QString name = stored.mid(want->name.size() + 2);
            if (name.compare(QStringLiteral("PK"), Qt::CaseInsensitive) == 0)
                return have.primaryKey == want->primaryKey && !want->primaryKey.isEmpty();
            const IndexDef* a = have.index(name);
            const IndexDef* b = want->index(name);
            return a && b && a->fields == b->fields && a->caseInsensitive == b->caseInsensitive && a->unique == b->unique
                && a->skipsEmpty == b->skipsEmpty;
        };
        for (const QString& d : drop)
            if (!unchanged(d))
                exec(QStringLiteral("DROP INDEX %1").arg(quoteName(d)));
        ensureIndexes(*want);
        storeDef(*want);
        if (seedNow)
            for (const QVariantMap& row : want->seedRows)
                InsertRow(shared_from_this(), want->name, row);
    }
    setMeta(QStringLiteral("digest"), cat.digest(m_scope));
    t.commit();
    touch();
}

namespace {

// A writer's place in the queue of a data file: a lock on the first byte of a
// file beside it. Waiters for a lock of the system are woken in about the
// order they asked, where waiters for the engine's own lock poll for it and
// the luckiest wins. The blocking wait runs on a helper thread so that the
// user can watch and give up; a wait given up ends when its turn comes.
struct TurnWait {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool abandoned = false;
    int error = 0;
};

struct flock firstByte()
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return fl;
}

} // namespace

void Database::setWaitLimits(const WaitLimits& l)
{
    limits() = l;
    for (auto& [folder, db] : cache()) {
        db->exec(db->onServer() ? QStringLiteral("SET lock_timeout = %1").arg(l.giveUpMs)
                                : QStringLiteral("PRAGMA busy_timeout=%1").arg(l.giveUpMs));
        if (db->onServer())
            db->exec(QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(l.idleInSaveMs));
    }
}

Database::WaitLimits Database::waitLimits() { return limits(); }

namespace {

std::atomic<quint64> idleTimes{0};

} // namespace

quint64 Database::userSteps() { return idleTimes.load(); }

void Database::userStepEnded() { ++idleTimes; }

namespace {

QString& workWord()
{
    static QString word = QStringLiteral("存档");
    return word;
}

} // namespace

namespace {

int savesUnderWay = 0;

} // namespace

Database::SaveUnderWay::SaveUnderWay() { ++savesUnderWay; }

Database::SaveUnderWay::~SaveUnderWay() { --savesUnderWay; }

bool Database::SaveUnderWay::any() { return savesUnderWay > 0; }

namespace {

QString& outcomeHint()
{
    static QString hint;
    return hint;
}

} // namespace

Database::OutcomeHint::OutcomeHint(const QString& hint) : m_before(outcomeHint()) { outcomeHint() = hint; }

Database::OutcomeHint::~OutcomeHint() { outcomeHint() = m_before; }

QString Database::OutcomeHint::current() { return outcomeHint(); }

Database::WorkWords::WorkWords(const QString& word) : m_before(workWord()) { workWord() = word; }

Database::WorkWords::~WorkWords() { workWord() = m_before; }

QString Database::inWorkWords(QString text)
{
    const QString& word = workWord();
    if (word != QLatin1String("存档"))
        text.replace(QStringLiteral("存档"), word).replace(QStringLiteral("存入"), word);
    return text;
}

void Database::stallSince(qint64 at)
{
    static const bool counted = [] {
        // The event loop about to wait for the user: the step under way ended.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, [] { ++idleTimes; });
        return true;
    }();
    Q_UNUSED(counted);
    if (m_stallSince < 0 || m_stallStep != userSteps()) {
        m_stallSince = at;
        m_stallStep = userSteps();
    }
    waitingSince(at);
}

qint64 Database::monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

void Database::waitForTurn()
{
    if (m_readOnly)
        return;
    const QByteArray path = QFile::encodeName(filePath() + QStringLiteral("-turn"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;   // a folder that takes no such file: the engine's lock alone
    struct flock fl = firstByte();
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) {
        m_turnFd = fd;
        return;
    }
    if (errno != EAGAIN && errno != EACCES) {
        ::close(fd);
        return;
    }
    auto w = std::make_shared<TurnWait>();
    std::thread([fd, w] {
        struct flock l = firstByte();
        int rc;
        do
            rc = ::fcntl(fd, F_OFD_SETLKW, &l);
        while (rc != 0 && errno == EINTR);
        const int err = rc == 0 ? 0 : errno;
        std::lock_guard<std::mutex> g(w->m);
        if (w->abandoned) {
            ::close(fd);   // gives the turn to the next one at once
            return;
        }
        w->done = true;
        w->error = err;
        w->cv.notify_all();
    }).detach();

    TurnWaitProgress wait(limits());
    for (;;) {
        {
            std::unique_lock<std::mutex> g(w->m);
            if (w->cv.wait_for(g, std::chrono::milliseconds(50), [&w] { return w->done; }))
                break;
        }
        if (!wait.mustStop())
            continue;
        {
            std::lock_guard<std::mutex> g(w->m);
            if (w->done)
                break;
            w->abandoned = true;
        }
        wait.fail(QStringLiteral("资料档 %1").arg(QDir::toNativeSeparators(filePath())));
    }
    if (w->error != 0) {
        ::close(fd);   // no such locks on this file system: the engine's lock alone
        return;
    }
    m_turnFd = fd;
}

void Database::endTurn()
{
    if (m_turnFd >= 0) {
        ::close(m_turnFd);   // closing lets the lock go
        m_turnFd = -1;
    }
}

void Database::begin()
{
    if (m_depth == 0) {
        m_day = QDate();
        ++m_serial;
    }
    if (m_depth == 0 && m_statistics)
        m_statistics->begun();
    if (m_depth == 0 && onServer()) {
        // BEGIN and the folder's save lock on one connection. One the server
        // dropped while idle, or drops before the lock is held, had nothing
        // of this transaction: a new one takes its place; a server away is
        // waited for (reconnectIfLost).
        m_lossTold = false;
        for (int lost = 0;; ++lost) {
            bool connected = false;
            try {
                m_quietLoss = true;
                reconnectIfLost(true);
                connected = true;
                run(QStringLiteral("BEGIN"), {});
                // The lock is taken inside the transaction just begun, never
                // on a connection made anew meanwhile.
                m_depth = 1;
                waitForServerTurn();
                m_depth = 0;
                m_quietLoss = false;
                break;
            } catch (const EDbError& e) {
                m_quietLoss = false;
                m_depth = 0;
                m_failedAt = 0;
                if (!connected)
                    throw;   // the server waited for in vain, or refusing this user
                if (!m_lost) {
                    rollbackQuietly();
                    throw;
                }
                // Lost before the transaction did anything: again on a new
                // connection (which ends the old session and its lock).
                if (lost >= 3)
                    throw ESaveCut(ESaveCut::NotSaved, false,
                                   inWorkWords(QStringLiteral("与资料库伺服器的连线一再中断, 资料未存档; "
                                                              "请确认伺服器及网路正常后再存档一次")),
                                   e.detail());
            } catch (...) {
                m_quietLoss = false;
                m_depth = 0;
                m_failedAt = 0;
                if (!m_lost)
                    rollbackQuietly();
                throw;
            }
        }
        enteredTransaction();
    } else if (m_depth == 0) {
        waitForTurn();
        try {
            run(QStringLiteral("BEGIN IMMEDIATE"), {});
        } catch (...) {
            endTurn();
            throw;
        }
        writeCache(true);
    } else if (ServerLink* link = serverLink()) {
        // Goes with the next statement that waits for an answer.
        link->sendPlain("SAVEPOINT " + savepointName(m_depth));
    } else {
        run(QStringLiteral("SAVEPOINT qw%1").arg(m_depth), {});
    }
    if (m_depth > 0) {
        m_heldBefore.push_back(m_held);
        for (const auto& t : m_heldTotals)
            t->heldLevelBegun();
    }
    ++m_depth;
}

void Database::writeCache(bool writing)
{
    // A write of many rows keeps the busy pages of the line indexes cached;
    // a reader's cache stays small: it recycles its pages, where a large one
    // takes fresh memory for every page a report reads once (the detail
    // ledger read its lines at half the speed).
    // A work folder's tables are written once, page after page: a large
    // cache there only costs fresh memory.
    if (onServer() || m_scope == unsigned(ScopeWork))
        return;
    if (sqlite3* h = nativeHandle(m_db))
        sqlite3_exec(h, writing ? "PRAGMA cache_size=-16384" : "PRAGMA cache_size=-2000", nullptr, nullptr, nullptr);
}

Database::HeldCounter* Database::heldCounter(const QString& key)
{
    if (m_depth == 0)
        return nullptr;
    const auto it = m_held.find(key);
    return it == m_held.end() ? nullptr : &it.value();
}

void Database::holdCounter(const QString& key, qint64 value, const QString& addSql, const QString& table)
{
    if (m_depth > 0)
        m_held.insert(key, {value, 0, addSql, table});
}

KeyedTotals& Database::heldTotals(const QString& identity, const std::function<std::unique_ptr<KeyedTotals>()>& make)
{
    if (KeyedTotals* t = m_heldByIdentity.value(identity))
        return *t;
    std::shared_ptr<KeyedTotals> t = make();
    t->m_held = true;
    t->m_levelStarts.assign(size_t(std::max(0, m_depth - 1)), 0);
    m_heldTotals.push_back(t);
    m_heldByIdentity.insert(identity, t.get());
    if (!m_heldTables.contains(t->table(), Qt::CaseInsensitive))
        m_heldTables << t->table();
    return *t;
}

bool HeldTableNames::names(const QString& sql, const QString& table)
{
    for (const auto& [t, named] : found)
        if (t == table)
            return named;
    const bool named = sql.contains(table, Qt::CaseInsensitive);
    found.emplace_back(table, named);
    return named;
}

QDate Database::transactionDay()
{
    if (m_depth == 0)
        return QDate::currentDate();
    if (!m_day.isValid())
        m_day = QDate::currentDate();
    return m_day;
}

void Database::writeHeldNamed(const QString& sql, bool keysOnly, HeldTableNames* named)
{
    for (const QString& table : std::as_const(m_heldTables))
        if (named ? named->names(sql, table) : sql.contains(table, Qt::CaseInsensitive)) {
            if (!keysOnly) {
                writeHeldTotals(table);
                continue;
            }
            // Keys only: rows still to be made must be there all the same.
            for (const auto& t : m_heldTotals)
                if (t->missing() == KeyedTotals::MakeRow && t->table() == table && t->holdsUnwritten()) {
                    writeHeldTotals(table);
                    break;
                }
        }
}

void Database::writeHeldTotals(const QString& table)
{
    // The sums' own statements name the table too.
    const bool was = m_writingHeld;
    m_writingHeld = true;
    try {
        for (const auto& t : m_heldTotals)
            if (table.isEmpty() || t->table() == table)
                t->writeHeld(m_depth);
    } catch (...) {
        m_writingHeld = was;
        throw;
    }
    m_writingHeld = was;
}

void Database::heldLevelEnded(int depth, bool released)
{
    for (const auto& t : m_heldTotals)
        t->heldLevelEnded(depth, released);
}

void Database::dropHeldTotals()
{
    m_heldByIdentity.clear();
    m_heldTables.clear();
    m_heldTotals.clear();
}

void Database::writeHeldCounters()
{
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it)
        if (it->unwritten != 0) {
            Statement add(shared_from_this(), it->addSql, it->table);
            add.bind(0, it->unwritten);
            add.execLater();
        }
    m_held.clear();
}

void Database::markFailedInside() { markFailedAt(m_depth); }

void Database::markFailedAt(int depth)
{
    if (depth > 0 && depth <= m_depth && (m_failedAt == 0 || depth < m_failedAt))
        m_failedAt = depth;
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    if (m_failedAt > 0 && m_failedAt >= m_depth) {
        // Part of this level's work failed and could not be undone alone.
        rollback();
        throw EDbError(QStringLiteral("存档未完成, 所作的修改已还原: 资料档 %1 的写入中途失败")
                           .arg(QDir::toNativeSeparators(filePath())));
    }
    if (m_depth == 1) {
        try {
            writeHeldCounters();
            writeHeldTotals();
        } catch (...) {
            rollback();
            throw;
        }
    }
    // What the level sent ahead is answered first: a failure there fails it.
    settleLink();
    if (m_depth > 1) {
        // What the level counted and summed now belongs to the level around it.
        m_heldBefore.pop_back();
        heldLevelEnded(m_depth - 1, true);
        if (ServerLink* link = serverLinkIfOpen()) {
            // Its answer comes with the next statement's; a failure then fails the level around.
            --m_depth;
            link->sendPlain("RELEASE SAVEPOINT " + savepointName(m_depth));
            return;
        }
        run(QStringLiteral("RELEASE SAVEPOINT qw%1").arg(m_depth - 1), {});
        --m_depth;
        return;
    }
    if (m_host) {
        // Stored with the host's transaction, at its commit.
        serverLinkIfOpen()->sendPlain("RELEASE SAVEPOINT " + savepointName(0));
        m_depth = 0;
        dropHeldTotals();
        m_host.reset();
        touch();
        return;
    }
    const auto committed = [this] {
        m_depth = 0;
        leftTransaction();
        dropHeldTotals();
        endTurn();
        writeCache(false);
        if (m_statistics)
            m_statistics->committed();
    };
    if (onServer()) {
        commitOnServer();   // fails unless the server committed
        committed();
        return;
    }
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("COMMIT"))) {
        q.finish();
        committed();
        return;
    }
    // The engine keeps the transaction of a failed COMMIT open, and with it
    // the lock that shuts out every other workstation: undo it now.
    const QSqlError error = q.lastError();
    q.finish();
    const int code = error.nativeErrorCode().toInt() & 0xff;
    rollback();
    try {
        fail(error, QString());
    } catch (const EDbError& e) {
        const QString cause = code == 5 || code == 6
                                  ? QStringLiteral("资料档 %1 长时间被其它工作站读取中").arg(QDir::toNativeSeparators(filePath()))
                                  : e.message();
        throw EDbError(QStringLiteral("存档未完成, 所作的修改已还原: %1").arg(cause), e.detail());
    }
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    if (m_host) {
        rollbackJoined();
        return;
    }
    if (m_link) {
        // Undone with the level; a lost connection is only noted here.
        const bool quiet = m_quietLoss;
        m_quietLoss = true;
        m_link->discard();
        m_quietLoss = quiet;
    }
    dropLevel();
    if (m_depth == 0)
        leftTransaction();
    if (m_lost) {
        // The server rolled back when the connection went.
        if (m_depth == 0)
            m_failedAt = 0;
        dropConnection();
        touch();
        return;
    }
    if (m_depth == 0) {
        rollbackQuietly();
        endTurn();
        writeCache(false);
    } else {
        rollbackQuietly(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1")
                            .arg(QString::fromLatin1(savepointName(m_depth))));
    }
    if (m_lost && m_depth == 0) {
        // The connection went as the server undid it: undone all the same.
        m_failedAt = 0;
        dropConnection();
        touch();
        return;
    }
    afterRollback();
}

bool Database::joinTransactionOf(const std::shared_ptr<Database>& host)
{
    if (!onServer() || !host || host.get() == this || !host->onServer() || host->m_server != m_server
        || host->m_depth == 0 || host->m_host || host->m_lost || !host->m_link || m_depth != 0 || m_readOnly)
        return false;
    m_host = host;
    m_day = QDate();
    ++m_serial;
    m_lossTold = false;
    try {
        serverLink()->sendPlain("SAVEPOINT " + savepointName(0));
        m_depth = 1;
        // This folder's writers take turns as they do for its own saves.
        waitForServerTurn();
    } catch (...) {
        m_depth = 0;
        m_failedAt = 0;
        m_host.reset();
        throw;
    }
    return true;
}

void Database::dropLevel()
{
    if (m_failedAt >= m_depth)
        m_failedAt = 0;   // what failed inside is undone with this level
    --m_depth;
    if (m_depth == 0) {
        m_held.clear();
        m_heldBefore.clear();
        dropHeldTotals();
    } else {
        // What was counted and summed is as the level found it.
        if (!m_heldBefore.empty()) {
            m_held = std::move(m_heldBefore.back());
            m_heldBefore.pop_back();
        }
        heldLevelEnded(m_depth, false);
    }
}

void Database::rollbackJoined()
{
    // Undone up to this folder's part; the host goes on, or is undone itself.
    dropLevel();
    if (!m_host->m_lost)
        rollbackQuietly(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1")
                            .arg(QString::fromLatin1(savepointName(m_depth))));
    if (m_depth == 0) {
        m_failedAt = 0;
        m_host.reset();
    }
    dropStatements();
    touch();
}

void Database::rollbackQuietly(const QString& sql)
{
    // Nothing to tell: a connection gone has had its work undone by the server.
    const bool quiet = m_quietLoss;
    m_quietLoss = true;
    try {
        if (onServer()) {
            tryExec(sql);
        } else {
            for (const QString& part : sql.split(QStringLiteral("; "))) {
                QSqlQuery q(m_db);
                q.exec(part);
            }
        }
    } catch (...) {
    }
    m_quietLoss = quiet;
}

bool Database::tryExec(const QString& sql)
{
    if (!onServer()) {
        QSqlQuery q(m_db);
        return q.exec(sql);
    }
    reconnectIfDropped();
    settleLink();
    bool failed = false;
    if (PGresult* r = serverLink()->runAlone(sql.toUtf8(), nullptr, QString(), &failed))
        PQclear(r);
    return !failed;
}

void Database::afterRollback()
{
    // Table structures may have changed inside the transaction.
    dropStatements();
    loadDefs();
    touch();
}

Transaction::Transaction(std::shared_ptr<Database> db, Nesting nesting) : m_db(std::move(db))
{
    m_joined = nesting == JoinOpen && m_db->transactionDepth() > 0;
    if (!m_joined)
        m_db->begin();
}

Transaction::Transaction(std::shared_ptr<Database> db, const std::shared_ptr<Database>& storedWith) : m_db(std::move(db))
{
    m_withOther = m_db->joinTransactionOf(storedWith);
    if (!m_withOther)
        m_db->begin();
}

Transaction::~Transaction()
{
    if (!m_done && m_joined) {
        m_db->markFailedInside();
    } else if (!m_done) {
        try {
            m_db->rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (!m_joined)
        m_db->commit();
    m_done = true;
}

TurnWaitProgress::TurnWaitProgress(const Database::WaitLimits& limits, const QString& caption, const QString& line,
                                   Database* stalled)
    : m_limits(limits),
      m_caption(caption.isEmpty() ? QStringLiteral("等待其它工作站存档") : caption),
      m_line(line.isEmpty() ? QStringLiteral("其它工作站正在写入资料, 已等候 %1 秒...") : line),
      m_stalled(stalled), m_began(Database::monotonicMs())
{
    m_clock.start();
}

qint64 TurnWaitProgress::elapsed() const
{
    const qint64 own = m_clock.elapsed();
    return m_stalled ? std::max(own, m_stalled->stalledMs()) : own;
}

TurnWaitProgress::~TurnWaitProgress()
{
    if (m_shown)
        HideProgress();
}

bool TurnWaitProgress::mustStop()
{
    // The server could not be reached a moment ago in this step: no new wait.
    if (m_stalled && m_stalled->unreachedThisStep()) {
        m_stalled->stallSince(m_began);
        return true;
    }
    // Given up on already in this step: one short look, shown at once (no
    // quiet first moment of a wait), not a new wait.
    const bool shortTry = m_stalled && m_stalled->gaveUpThisStep();
    if (m_stalled)
        m_stalled->stallSince(m_began);
    const qint64 ms = elapsed();
    if (!m_shown && (shortTry || ms >= m_limits.showProgressMs)) {
        ShowProgress(m_caption, true);
        m_shown = true;
    }
    if (m_shown)
        StepProgress(m_line.arg(ms / 1000) + (m_detail.isEmpty() ? QString() : QStringLiteral("\n") + m_detail));
    m_cancelled = m_shown && ProgressCancelled();
    // A server that is back answers a new connection within a moment.
    const qint64 grace = m_stalled ? Database::shortTryMs() : 0;
    const bool stop = m_cancelled || ((shortTry || ms >= m_limits.giveUpMs) && m_clock.elapsed() >= grace);
    if (stop && m_stalled)
        m_stalled->unreached();
    return stop;
}

void TurnWaitProgress::fail(const QString& held, const QString& holder)
{
    if (m_shown)
        HideProgress();
    m_shown = false;
    if (m_cancelled)
        throw EAppErr(Database::inWorkWords(QStringLiteral("已停止等待其它工作站, 资料未存档")));
    throw EDbError(Database::inWorkWords(QStringLiteral("%1 被其它工作站占用超过 %2 秒, 资料未存档; "))
                       .arg(held)
                       .arg(std::max<qint64>(m_limits.giveUpMs, elapsed()) / 1000)
                   + (holder.isEmpty() ? QStringLiteral("请确认其它工作站没有停在存档中") : holder));
}

} // namespace qw
