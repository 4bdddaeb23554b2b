/*
 * Moves the data files under one root into server schemas as a run that can be undone up to its
 * last step. DataRootMove::run() checks the root and settles the connection text; a
 * DataRootMoveRun then lists the folders, checks the targets, locks the sources, copies, compares
 * and switches. The steps share one MovedFolder per folder, whose fields record how far that
 * folder got, and undo() reads them to reverse just that much. The order matters: locks come
 * before counting, comparison before any change on disk, and markers and the setting file before
 * the data files are renamed.
 */
#include "frame/data/DataRootMove.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <cmath>
#include <memory>
#include <vector>

namespace qw {

namespace {

// Tables whose sums are compared per account as well: the voucher lines and
// the kept month totals of accounts and of departments. The account field is
// named alike in the three.
const QString* const kLedgerTables[] = {&acjrm::kTable, &acsbj::kTable, &acbgm::kTable};
// Binding a reference reads nothing from the string while globals are still being constructed, so
// their order of construction does not matter here.
const QString& kAccountField = acjrm::kSbjNo;
// Marks a schema of a move still under way: one left by a run that never
// finished may be dropped by the next run, no other.
const QString kMoveKey = QStringLiteral("move");
const QString kUnfinished = QStringLiteral("unfinished");

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString folderWords(const QString& rel)
{
    return rel.isEmpty() ? QStringLiteral("资料根目录") : QStringLiteral("资料目录 %1").arg(native(rel));
}

// A sum over no rows or only nulls is null, and counts as 0 here. The slack grows with the
// figures: near 2,000,000,000 it is 0.000001 + 0.002 = 0.002001, near 1,000 practically 0.000001.
bool sameFigure(const QVariant& a, const QVariant& b)
{
    const double x = a.isNull() ? 0 : a.toDouble();
    const double y = b.isNull() ? 0 : b.toDouble();
    // The engines add doubles in their own ways: equal up to the last digits.
    return std::fabs(x - y) <= 1e-6 + 1e-12 * std::max(std::fabs(x), std::fabs(y));
}

} // namespace

QString DataRootMove::keptFilesFolderName() { return QStringLiteral("qiwu-sqlite-moved"); }

QString DataRootMove::connectionText(const QString& host, const QString& port, const QString& dbname,
                                     const QString& user, const QString& service)
{
    // No blanks, quotes or backslashes: the parts are joined by blanks without quoting, and
    // switchToServer() splits the text at blanks again.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.:/@%+-]*$"));
    QStringList parts;
    const std::pair<const char*, QString> keys[] = {
        {"host", host.trimmed()}, {"port", port.trimmed()}, {"dbname", dbname.trimmed()},
        {"user", user.trimmed()}, {"service", service.trimmed()}};
    for (const auto& [key, value] : keys) {
        if (value.isEmpty())
            continue;
        if (!plain.match(value).hasMatch())
            throw EAppErr(QStringLiteral("资料库伺服器连线设定 %1 的值不正确: %2").arg(QLatin1String(key), value));
        parts << QLatin1String(key) + QLatin1Char('=') + value;
    }
    // toInt() gives 0 for text that is no number, so "abc" and "0" are both refused here, as is
    // "-1"; an empty port is allowed and simply left out.
    if (port.trimmed().toInt() < 0 || (!port.trimmed().isEmpty() && port.trimmed().toInt() == 0))
        throw EAppErr(QStringLiteral("资料库伺服器连接埠不正确: %1").arg(port));
    return parts.join(QLatin1Char(' '));
}

// The normalized root ends with "/", so file names and relative folders are appended to it
// directly throughout the move.
DataRootMove::DataRootMove(const QString& dataRoot, const QString& server)
    : m_root(Database::normalizeFolder(dataRoot)), m_server(server.trimmed())
{
}

namespace {

// One folder's progress through the run. The fields from created on are set only after the step
// they stand for has succeeded, so that undo() never reverses something this run did not do.
struct MovedFolder {
    QString path;   // normalized
    QString rel;    // relative to the data root, no trailing "/"
    QString schema;
    std::shared_ptr<Database> source;
    std::shared_ptr<Database> target;
    bool created = false;
    bool markerWritten = false;
    QString keptFile;   // where its data file went
};

} // namespace

// The move runs as a friend of the data layer: it makes each folder's schema
// beside a data file that stays in place until the very end.
class DataRootMoveRun {
public:
    DataRootMoveRun(DataRootMove& move, const QString& root, const QString& server)
        : m_move(move), m_root(root), m_server(server) {}
    DataRootMove::Result run();

private:
    void findFolders();
    void checkTargets();
    void copyFolder(MovedFolder& f);
    qint64 copyRows(MovedFolder& f, const TableDef& def);
    void compareFolder(MovedFolder& f);
    void switchToServer();
    QString undo();
    // Reports with the counters as they stand; m_total stays 0 until every folder is locked and
    // its rows are counted.
    void step(const QString& text) { if (m_move.progress) m_move.progress(text, m_done, m_total); }
    QVariantList figures(Database& db, const TableDef& def);
    QMap<QString, QVariantList> ledgerFigures(Database& db, const TableDef& def);

    DataRootMove& m_move;
    QString m_root;
    QString m_server;
    bool m_wroteSetting = false;
    QString m_keptFolder;
    std::vector<MovedFolder> m_folders;
    DataRootMove::Result m_result;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

// Refuses whatever can be judged from the root folder alone, before a server is contacted. The
// data file is looked for first, so a root holding both it and a marker gets past here and is
// refused by findFolders().
DataRootMove::Result DataRootMove::run()
{
    const QString settingFile = m_root + Database::serverSettingFileName();
    if (!QFileInfo(m_root).isDir())
        throw EAppErr(QStringLiteral("资料根目录不存在: %1").arg(native(m_root)));
    if (!QFileInfo(m_root + Database::dataFileName()).isFile()) {
        if (QFileInfo(m_root + Database::serverMarkerFileName()).isFile())
            throw EAppErr(QStringLiteral("资料根目录 %1 的资料已存放于资料库伺服器, 不再搬移").arg(native(m_root)));
        throw EAppErr(QStringLiteral("%1 不是资料根目录: 其中没有资料档 %2")
                          .arg(native(m_root), Database::dataFileName()));
    }
    QString server = m_server;
    if (QFileInfo(settingFile).isFile()) {
        const QString prepared = Database::serverSettingFor(m_root);
        // Compared as plain text, so a given server must match the prepared setting exactly; an
        // empty one takes the prepared setting over.
        if (!server.isEmpty() && server != prepared)
            throw EAppErr(QStringLiteral("资料根目录中已有伺服器连线设定 %1 (%2), 与指定的伺服器不同; 未搬移任何资料")
                              .arg(native(settingFile), prepared));
        server = prepared;
    }
    if (server.isEmpty())
        throw EAppErr(QStringLiteral("请指定资料库伺服器 (主机, 连接埠, 资料库, 使用者), "
                                     "或在资料根目录中放置伺服器连线设定 %1")
                          .arg(Database::serverSettingFileName()));
    DataRootMoveRun r(*this, m_root, server);
    return r.run();
}

// Runs the steps in order and turns a failure in the guarded part into one EDbError that carries
// both the cause and what undo() achieved.
DataRootMove::Result DataRootMoveRun::run()
{
    m_result.server = m_server;
    // These two stand outside the try: they change nothing, so a refusal reaches the caller as
    // thrown and needs no undo.
    findFolders();
    checkTargets();
    try {
        // Every data file is held for writing until the move ends: no
        // workstation saves into books already copied.
        for (MovedFolder& f : m_folders) {
            step(QStringLiteral("等候%1的存档权").arg(folderWords(f.rel)));
            f.source = Database::open(f.path);
            // On a data file this is BEGIN IMMEDIATE, which takes the write lock at once while
            // others can still read. It is held through copying and comparing, and ends in
            // switchToServer() or undo().
            f.source->begin();
        }
        for (MovedFolder& f : m_folders)
            for (const QString& name : f.source->tableNames()) {
                // Counted only now that every file is locked, so the total cannot change while
                // rows are copied.
                QSqlQuery q = f.source->exec(
                    QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoteName(f.source->tableDef(name).name)));
                if (q.next())
                    m_total += q.value(0).toLongLong();
            }
        for (MovedFolder& f : m_folders) {
            // One connection at a time: a data root may hold many years.
            f.target = Database::connectSchema(f.path, m_root, m_server, false);
            copyFolder(f);
            compareFolder(f);
            // The schema stays marked as unfinished after this; the marks go only when every
            // folder has compared equal, so a run cut off between folders leaves schemas the next
            // one may drop.
            f.target.reset();
        }
        // Compared: from here the schemas are books, never a leftover.
        for (MovedFolder& f : m_folders)
            Database::connectSchema(f.path, m_root, m_server, false)
                ->exec(QStringLiteral("DELETE FROM _QW_META WHERE K = ?"), {kMoveKey});
        switchToServer();
    } catch (const QwError& e) {
        // Undone before the new error is built, since its text includes the outcome.
        const QString undone = undo();
        throw EDbError(QStringLiteral("搬移未完成: %1\n%2").arg(e.message(), undone), e.detail());
    } catch (const std::exception& e) {
        const QString undone = undo();
        throw EDbError(QStringLiteral("搬移未完成: %1\n%2").arg(QString::fromLocal8Bit(e.what()), undone));
    }
    m_result.folders = int(m_folders.size());
    m_result.keptFilesFolder = m_keptFolder;
    step(QStringLiteral("搬移完成"));
    return m_result;
}

// Lists the folders to move, searching the root and everything below it. For the root itself rel
// is empty; for a year it is like "C1/2024", with the trailing slash cut off.
void DataRootMoveRun::findFolders()
{
    const QString keptPrefix = DataRootMove::keptFilesFolderName();
    QStringList rels;
    QDirIterator it(m_root, {Database::dataFileName()}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString folder = Database::normalizeFolder(QFileInfo(it.next()).absolutePath());
        QString rel = folder.mid(m_root.size());
        if (rel.endsWith(QLatin1Char('/')))
            rel.chop(1);
        // Data files kept by an earlier move lie below the same root and are no longer books;
        // without this they would be moved again.
        if (rel.startsWith(keptPrefix))
            continue;
        const unsigned scope = Database::scopeOfFile(folder + Database::dataFileName());
        if (scope == 0 || scope == unsigned(ScopeWork)) {
            // Report work tables are made anew on every run, on this computer.
            m_result.notMoved << QStringLiteral("%1 (报表工作资料, 保留在本机)").arg(folderWords(rel));
            continue;
        }
        // Database::open() would take the data file here and ignore the marker, so books already
        // on the server could be overlooked.
        if (QFileInfo::exists(folder + Database::serverMarkerFileName()))
            throw EAppErr(QStringLiteral("%1 中同时有资料档及伺服器对应档 %2, 无法判断资料存放何处; 未搬移任何资料")
                              .arg(folderWords(rel), Database::serverMarkerFileName()));
        rels << rel;
    }
    // The sorted order is also the order of locking, so two runs over the same folders cannot each
    // hold a file the other waits for.
    rels.sort();   // the data root first, each company before its years
    for (const QString& rel : rels) {
        MovedFolder f;
        f.rel = rel;
        f.path = Database::normalizeFolder(m_root + rel);
        m_folders.push_back(std::move(f));
    }
}

// Accepts a target only if its schema holds no tables or carries the mark of an unfinished move.
// The leftover itself is dropped later, in copyFolder().
void DataRootMoveRun::checkTargets()
{
    // Nothing is made before every target is known to be free.
    for (MovedFolder& f : m_folders) {
        step(QStringLiteral("检查资料库伺服器上%1的位置").arg(folderWords(f.rel)));
        auto target = Database::connectSchema(f.path, m_root, m_server, false);
        Database& t = *target;
        // Remembered because the name is needed after this connection is gone: for the marker
        // file's content and for dropping the schema in undo().
        f.schema = t.m_schema;
        QSqlQuery q = t.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = ?"),
                             {t.m_schema});
        const qint64 tables = q.next() ? q.value(0).toLongLong() : 0;
        if (tables == 0)
            continue;
        QSqlQuery m = t.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                            "WHERE table_schema = ? AND table_name = '_QW_META'"),
                             {t.m_schema});
        bool leftover = false;
        // The table is looked up before it is read, since selecting from a missing table is an
        // error and not an empty answer.
        if (m.next() && m.value(0).toLongLong() > 0) {
            QSqlQuery v = t.exec(QStringLiteral("SELECT V FROM %1._QW_META WHERE K = ?").arg(Database::schemaSql(t.m_schema)),
                                 {kMoveKey});
            leftover = v.next() && v.value(0).toString() == kUnfinished;
        }
        if (!leftover)
            throw EAppErr(QStringLiteral("资料库伺服器上已有%1的资料 (%2 个资料表), 不会覆盖; 未搬移任何资料")
                              .arg(folderWords(f.rel))
                              .arg(tables));
    }
}

// Builds one folder's schema from nothing: bookkeeping tables and mark first, then table by table,
// then the remaining settings. The source is only read.
void DataRootMoveRun::copyFolder(MovedFolder& f)
{
    Database& src = *f.source;
    Database& t = *f.target;
    const QString where = folderWords(f.rel);
    step(QStringLiteral("在资料库伺服器上建立%1").arg(where));
    // A schema left by a run that never finished goes first.
    t.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::schemaSql(t.m_schema)));
    t.exec(QStringLiteral("CREATE SCHEMA %1").arg(Database::schemaSql(t.m_schema)));
    // Set once the schema is this run's own; undo() drops no schema without it.
    f.created = true;
    t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_META (K TEXT PRIMARY KEY, V TEXT)"));
    t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS _QW_TABLES (NAME TEXT PRIMARY KEY, DEF TEXT)"));
    t.loadDefs();
    // Written before the first row is copied, so a run that dies during the copy leaves a schema
    // checkTargets() recognizes as leftover.
    t.setMeta(kMoveKey, kUnfinished);

    // Tables the data layer did not make (none of the program's) are named, not copied.
    QSqlQuery other = src.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                              "AND name NOT LIKE 'sqlite%' AND name NOT LIKE '\\_QW\\_%' ESCAPE '\\'"));
    while (other.next())
        if (!src.hasTable(other.value(0).toString()))
            m_result.notMoved << QStringLiteral("%1 的资料表 %2 (非本系统建立)").arg(where, other.value(0).toString());
    // Ends the read on the source before the next statements; the same is done after the other
    // reads here.
    other.finish();

    for (const QString& name : src.tableNames()) {
        if (m_move.beforeTable)
            m_move.beforeTable(f.rel, name);
        const TableDef def = src.tableDef(name);
        step(QStringLiteral("搬移%1 资料表 %2").arg(where, def.name));
        // Rows first, keys and indexes after: building an index once is far
        // quicker than keeping it up row by row.
        const QStringList create = t.tableStatements(def);
        // tableStatements() puts CREATE TABLE first and the index statements after it, so the loop
        // below starts at 1. A unique index that finds duplicate keys fails there and ends the
        // move.
        t.exec(create.first(), {}, def.name);
        t.storeDef(def);
        const qint64 n = copyRows(f, def);
        for (int i = 1; i < create.size(); ++i)
            t.exec(create[i], {}, def.name);
        // The rows brought their stored counter values with them; copyTableFrom() makes the same
        // call after its own INSERT ... SELECT.
        t.afterExplicitCounters(def);
        ++m_result.tables;
        m_result.rows += n;
    }
    // Scope, catalogue digest and pending rebuild notes go over with the books. The source's own
    // value for the move key is skipped, as it would overwrite the mark set above.
    QSqlQuery meta = src.exec(QStringLiteral("SELECT K, V FROM _QW_META"));
    while (meta.next())
        if (meta.value(0).toString() != kMoveKey)
            t.setMeta(meta.value(0).toString(), meta.value(1).toString());
    meta.finish();
    t.loadDefs();
    // Set by hand because the connection was made before the schema had a scope entry.
    t.m_scope = src.scope();
}

// Copies one table in full and gives its number of rows. Values are collected in pending, row
// after row in the order of cols, and sent whenever a statement's worth is complete.
qint64 DataRootMoveRun::copyRows(MovedFolder& f, const TableDef& def)
{
    // The values go over as stored, not refitted to today's field widths:
    // a move changes nothing in the books. Many rows to one statement: the
    // server's round trip, not its work, is what a row costs.
    QStringList cols;
    for (const FieldDef& fd : def.fields)
        cols << Database::quoteName(fd.name);
    const int width = int(cols.size());
    // At most 250 rows and, up to 20000 columns, at most 20000 values a statement. 30 columns give
    // 666, cut to 250; 100 columns give 200; beyond 20000 columns the division gives 0, raised to
    // 1.
    const int perStatement = std::max(1, std::min(250, 20000 / std::max(1, width)));
    const QStringList row(width, QStringLiteral("?"));
    const auto insertText = [&](int rows) {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(Database::quoteName(def.name), cols.join(QLatin1Char(',')), ValuesRows(row, rows));
    };
    Database& t = *f.target;
    const QString where = folderWords(f.rel);
    // One transaction for the table's rows: if anything below throws, its destructor rolls them
    // back.
    Transaction tr(f.target);
    QSqlQuery many = t.prepare(insertText(perStatement), def.name);
    QVariantList pending;
    pending.reserve(perStatement * width);
    // The statement passed in must have exactly as many placeholders as pending has values. Values
    // are bound by position and the list is emptied for the next batch.
    const auto flush = [&](QSqlQuery& q) {
        for (int i = 0; i < pending.size(); ++i)
            q.bindValue(i, pending[i]);
        t.execPrepared(q, def.name);
        pending.clear();
    };
    // A name the file's table lacks would read as a text constant there.
    QSet<QString> physical;
    // Column 1 of table_info is the name. Both sides are compared in upper case because SQLite
    // ignores case in column names.
    QSqlQuery info = f.source->exec(QStringLiteral("PRAGMA table_info(%1)").arg(Database::quoteName(def.name)));
    while (info.next())
        physical.insert(info.value(1).toString().toUpper());
    info.finish();
    for (const FieldDef& fd : def.fields)
        if (!physical.contains(fd.name.toUpper()))
            throw EDbError(QStringLiteral("%1 资料表 %2 的资料档中没有字段 %3, 无法搬移; 请先执行系统检查")
                               .arg(where, def.name, fd.name));
    qint64 n = 0;
    QSqlQuery read = f.source->exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')),
                                                                            Database::quoteName(def.name)),
                                    {}, def.name);
    while (read.next()) {
        for (int i = 0; i < width; ++i)
            pending << read.value(i);
        ++m_done;
        // With 250 rows a statement, 620 rows are sent at 250 and 500, and the last 120 wait for
        // the shorter statement after the loop.
        if (++n % perStatement == 0)
            flush(many);
        if (n % 5000 == 0)
            step(QStringLiteral("搬移%1 资料表 %2: %3 笔").arg(where, def.name).arg(n));
    }
    // next() returns false at an error as well as at the end; unchecked, a read broken off midway
    // would look like a complete table.
    if (read.lastError().isValid())
        f.source->fail(read, def.name);
    read.finish();
    if (!pending.isEmpty()) {
        QSqlQuery rest = t.prepare(insertText(int(pending.size() / width)), def.name);
        flush(rest);
    }
    tr.commit();
    return n;
}

// Gives one row of totals: count(*) at 0, then two figures for each field, its filled values and
// its sum. Fields that are not numeric or boolean are totalled by length.
QVariantList DataRootMoveRun::figures(Database& db, const TableDef& def)
{
    QStringList cols{QStringLiteral("count(*)")};
    for (const FieldDef& fd : def.fields) {
        const QString c = Database::quoteName(fd.name);
        // Counts the values that are not null. sameFigure() takes null for 0, so the sums alone
        // would not show a null that became 0.
        cols << QStringLiteral("count(%1)").arg(c);
        if (isNumericType(fd.type) || fd.type == FieldType::Boolean)
            // The server adds the values exactly as decimals.
            cols << (db.onServer() ? QStringLiteral("sum(%1::numeric)").arg(c) : QStringLiteral("sum(%1)").arg(c));
        else
            cols << QStringLiteral("sum(length(%1))").arg(c);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QLatin1Char(',')), Database::quoteName(def.name)),
                          {}, def.name);
    QVariantList out;
    if (q.next())
        for (int i = 0; i < cols.size(); ++i)
            out << q.value(i);
    q.finish();
    return out;
}

// Gives the row count and the Float and Currency sums for each account, keyed by the account's
// text. The account is column 0 of the query, so the figures start at 1.
QMap<QString, QVariantList> DataRootMoveRun::ledgerFigures(Database& db, const TableDef& def)
{
    QStringList cols{Database::quoteName(kAccountField), QStringLiteral("count(*)")};
    for (const FieldDef& fd : def.fields)
        if (fd.type == FieldType::Float || fd.type == FieldType::Currency)
            cols << (db.onServer() ? QStringLiteral("sum(%1::numeric)") : QStringLiteral("sum(%1)"))
                        .arg(Database::quoteName(fd.name));
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 GROUP BY %3")
                              .arg(cols.join(QLatin1Char(',')), Database::quoteName(def.name),
                                   Database::quoteName(kAccountField)),
                          {}, def.name);
    QMap<QString, QVariantList> out;
    while (q.next()) {
        QVariantList v;
        for (int i = 1; i < cols.size(); ++i)
            v << q.value(i);
        out.insert(q.value(0).toString(), v);
    }
    q.finish();
    return out;
}

// Compares every table by its totals, and the ledger tables by account too. The first difference
// throws, which makes run() undo the whole move and not just this folder.
void DataRootMoveRun::compareFolder(MovedFolder& f)
{
    const QString where = folderWords(f.rel);
    step(QStringLiteral("核对%1的笔数及金额").arg(where));
    for (const QString& name : f.source->tableNames()) {
        const TableDef& def = f.source->tableDef(name);
        const QVariantList a = figures(*f.source, def);
        const QVariantList b = figures(*f.target, def);
        if (a.isEmpty() || a.size() != b.size() || a[0].toLongLong() != b[0].toLongLong())
            throw EDbError(QStringLiteral("核对不符: %1 资料表 %2 本机 %3 笔, 伺服器 %4 笔")
                               .arg(where, def.name)
                               .arg(a.value(0).toLongLong())
                               .arg(b.value(0).toLongLong()));
        // Figures 1 and 2 belong to field 0, 3 and 4 to field 1: (3 - 1) / 2 and (4 - 1) / 2 both
        // give 1.
        for (int i = 1; i < a.size(); ++i)
            if (!sameFigure(a[i], b[i]))
                throw EDbError(QStringLiteral("核对不符: %1 资料表 %2 字段 %3 的合计, 本机 %4, 伺服器 %5")
                                   .arg(where, def.name, def.fields[(i - 1) / 2].name, a[i].toString(),
                                        b[i].toString()));
        bool ledger = false;
        for (const QString* l : kLedgerTables)
            ledger = ledger || def.name.compare(*l, Qt::CaseInsensitive) == 0;
        // Table totals cannot show an amount that landed on the wrong account: 100 and 50
        // exchanged between two accounts still add up to 150.
        if (!ledger || !def.hasField(kAccountField))
            continue;
        const auto la = ledgerFigures(*f.source, def);
        const auto lb = ledgerFigures(*f.target, def);
        if (la.size() != lb.size())
            throw EDbError(QStringLiteral("核对不符: %1 资料表 %2 的科目数, 本机 %3, 伺服器 %4")
                               .arg(where, def.name)
                               .arg(la.size())
                               .arg(lb.size()));
        for (auto it = la.begin(); it != la.end(); ++it) {
            // An account missing on the server gives an empty list, whose size differs from the
            // source's. With equal numbers of accounts, this also rules out extra ones there.
            const QVariantList other = lb.value(it.key());
            bool same = other.size() == it.value().size();
            for (int i = 0; same && i < other.size(); ++i)
                same = sameFigure(it.value()[i], other[i]);
            if (!same)
                throw EDbError(QStringLiteral("核对不符: %1 资料表 %2 科目 %3 的笔数或金额合计不同")
                                   .arg(where, def.name, it.key()));
        }
    }
}

// Makes the server the home of the books. Until its data file is renamed at the end, a folder
// still opens on that file, because openFile() follows a marker only where there is no data file.
void DataRootMoveRun::switchToServer()
{
    step(QStringLiteral("将资料根目录指向资料库伺服器"));
    for (MovedFolder& f : m_folders) {
        QFile marker(f.path + Database::serverMarkerFileName());
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || marker.write(f.schema.toUtf8() + '\n') < 0 || !marker.flush())
            throw EDbError(QStringLiteral("无法写入%1").arg(native(marker.fileName())));
        f.markerWritten = true;
    }
    const QString settingFile = m_root + Database::serverSettingFileName();
    if (!QFileInfo(settingFile).isFile()) {
        // Set before writing, so undo() also removes a half-written file. A setting that was
        // already there is neither written nor removed.
        m_wroteSetting = true;
        QHash<QString, QString> keys;
        for (const QString& part : m_server.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Split at the first "=", so "port=5432" gives the key "port" and the value "5432".
            const int eq = part.indexOf(QLatin1Char('='));
            if (eq > 0)
                keys.insert(part.left(eq), part.mid(eq + 1));
        }
        QSettings s(settingFile, QSettings::IniFormat);
        s.beginGroup(QStringLiteral("server"));
        for (const char* key : {"host", "port", "dbname", "user", "service"})
            if (keys.contains(QLatin1String(key)))
                s.setValue(QLatin1String(key), keys.value(QLatin1String(key)));
        s.endGroup();
        s.sync();
        // Read back through the function later openings rely on: it must yield the very text this
        // move used, so a key outside the five above fails here.
        if (s.status() != QSettings::NoError || Database::serverSettingFor(m_root) != m_server)
            throw EDbError(QStringLiteral("无法写入伺服器连线设定 %1").arg(native(settingFile)));
    }
    // The data files leave their folders (a folder holding one stays on it),
    // kept as they were in one folder of the data root.
    m_keptFolder = m_root + DataRootMove::keptFilesFolderName()
                 + QDateTime::currentDateTime().toString(QStringLiteral("-yyyyMMdd-HHmmss")) + QLatin1Char('/');
    for (MovedFolder& f : m_folders) {
        // Nothing was written to the source, so the rollback only gives up the locks. Both
        // references, this one and the one in the cache, must go before the connection closes and
        // the file can be renamed.
        f.source->rollback();
        f.source.reset();
        Database::release(f.path);
    }
    for (MovedFolder& f : m_folders) {
        const QString to = m_keptFolder + (f.rel.isEmpty() ? QString() : f.rel + QLatin1Char('/'));
        if (!QDir().mkpath(to) || !QFile::rename(f.path + Database::dataFileName(), to + Database::dataFileName()))
            throw EDbError(QStringLiteral("无法将资料档 %1 移至 %2")
                               .arg(native(f.path + Database::dataFileName()), native(to)));
        // Noted after each rename, so a failure at the third folder makes undo() bring back
        // exactly the first two.
        f.keptFile = to + Database::dataFileName();
    }
}

// Reverses what the fields of each MovedFolder record and returns the outcome in words. Failures
// are collected instead of thrown, so they do not hide the error that started it.
QString DataRootMoveRun::undo()
{
    QStringList problems;
    for (MovedFolder& f : m_folders) {
        if (!f.keptFile.isEmpty() && !QFile::rename(f.keptFile, f.path + Database::dataFileName()))
            problems << QStringLiteral("资料档 %1 未能移回 %2").arg(native(f.keptFile), native(f.path));
        if (f.markerWritten)
            QFile::remove(f.path + Database::serverMarkerFileName());
        if (f.source) {
            // Still held if the failure came before the files were let go. An error here is
            // ignored, since the copy wrote nothing to this file.
            try {
                f.source->rollback();
            } catch (const QwError&) {
            }
            f.source.reset();
        }
    }
    // Deletes the folder with everything in it, so only when every data file is back in its place.
    if (!m_keptFolder.isEmpty() && problems.isEmpty())
        QDir(m_keptFolder).removeRecursively();
    if (m_wroteSetting)
        QFile::remove(m_root + Database::serverSettingFileName());
    QStringList left;
    for (MovedFolder& f : m_folders) {
        if (!f.created)
            continue;
        // Closed first, because a transaction still open on the tables would make DROP SCHEMA wait
        // for its locks.
        f.target.reset();   // its open transaction, if any, is rolled back with it
        try {
            Database::connectSchema(f.path, m_root, m_server, false)
                ->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Database::schemaSql(f.schema)));
        } catch (const QwError&) {
            // The server may be the very thing that failed; the folder is then named in the
            // message and the others are still tried.
            left << folderWords(f.rel);
        }
    }
    QString out = problems.isEmpty() ? QStringLiteral("资料仍存放于本机的资料档, 未有任何变动.")
                                     : problems.join(QLatin1Char('\n'));
    if (left.isEmpty())
        out += QStringLiteral("\n本次在资料库伺服器上建立的资料已全部清除.");
    else
        out += QStringLiteral("\n资料库伺服器上仍留有本次建立的未完成资料 (%1), 下次搬移时会先清除.").arg(left.join(QStringLiteral(", ")));
    return out;
}

} // namespace qw
