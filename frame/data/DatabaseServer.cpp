// The data layer on a PostgreSQL server: each data folder is a schema of one
// database, its folder keeps only a small file naming the schema.
#include "frame/data/Database.h"
#include "frame/data/Holders.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/TextLists.h"
#include "frame/data/Query.h"
#include "frame/data/ServerLink.h"
#include "frame/data/SqlValues.h"
#include "frame/session/ExceptionLog.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/shell/TurnWaitProgress.h"
#include "frame/shell/UiPort.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <optional>
#include <atomic>
#include <cstdio>

namespace qw {

namespace {
// pg_current_xact_id_if_assigned(), which marks a save's commit, came with 13.
constexpr int kLowestServerVersion = 130000;
} // namespace

const QString& Database::serverSettingFileName()
{
    static const QString n = QStringLiteral("qiwu-server.ini");
    return n;
}

const QString& Database::serverMarkerFileName()
{
    static const QString n = QStringLiteral("qiwu.schema");
    return n;
}

namespace {

QHash<QString, QString> parseConnection(const QString& text)
{
    QHash<QString, QString> out;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            out.insert(part.left(eq), part.mid(eq + 1));
    }
    return out;
}

QString schemaFor(const QString& root, const QString& folder)
{
    QString rel = folder.mid(root.size());
    if (rel.endsWith(QLatin1Char('/')))
        rel.chop(1);
    const QString name = QStringLiteral("qw:") + rel;
    if (name.toUtf8().size() <= 63)
        return name;
    return QStringLiteral("qw#")
         + QString::fromLatin1(QCryptographicHash::hash(rel.toUtf8(), QCryptographicHash::Sha1).toHex().left(40));
}

// Passwords typed this session, by connection setting: in memory only,
// never written anywhere.
QHash<QString, QString>& typedPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

QMutex& typedPasswordsMutex()
{
    static QMutex m;
    return m;
}

// A stored value as JSON, the way the server's JSON row reader takes it
// into the column's type.
void appendJson(QByteArray& out, const QVariant& v, const QString& table)
{
    if (v.isNull()) {
        out += "null";
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        out += v.toBool() ? '1' : '0';
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!qIsFinite(d))
            throw EDbError(QStringLiteral("资料表 %1 中有无法写入的数值").arg(table));
        out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        return;
    }
    case QMetaType::QByteArray:
        out += "\"\\\\x" + v.toByteArray().toHex() + '"';
        return;
    default:
        break;
    }
    const QByteArray text = v.toString().toUtf8();
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[(c >> 4) & 0xf];
            out += "0123456789abcdef"[c & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

// The schema a restore fills before it takes the folder's place.
constexpr char kRestoreSchemaPrefix[] = "qw~new~";


} // namespace

QString Database::serverSettingFor(const QString& folder, QString* root)
{
    QDir d(normalizeFolder(folder));
    for (;;) {
        const QString file = d.filePath(serverSettingFileName());
        if (QFileInfo(file).isFile()) {
            QSettings s(file, QSettings::IniFormat);
            s.beginGroup(QStringLiteral("server"));
            QStringList parts;
            // Never a password: libpq reads it from ~/.pgpass or its service file.
            for (const char* key : {"host", "port", "dbname", "user", "service"}) {
                const QString v = s.value(QLatin1String(key)).toString().trimmed();
                if (!v.isEmpty() && !v.contains(QLatin1Char(' ')))
                    parts << QLatin1String(key) + QLatin1Char('=') + v;
            }
            if (root)
                *root = normalizeFolder(d.absolutePath());
            return parts.join(QLatin1Char(' '));
        }
        if (!d.cdUp())
            break;
    }
    const QString env = qEnvironmentVariable("QW_DATA_SERVER").trimmed();
    if (!env.isEmpty() && root)
        *root = QStringLiteral("/");
    return env;
}

QString Database::schemaSql(const QString& schema)
{
    QString s = schema;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

std::shared_ptr<Database> Database::connectSchema(const QString& folder, const QString& root, const QString& server,
                                                  bool readOnly)
{
    static std::atomic<int> counter{0};
    std::shared_ptr<Database> db(new Database());
    db->m_folder = folder;
    db->m_connName = QStringLiteral("qwpg%1").arg(++counter);
    db->m_dialect = &SqlDialect::server();
    db->m_server = server;
    db->m_schema = schemaFor(root, folder);
    db->m_lockKey = qFromBigEndian<qint64>(
        QCryptographicHash::hash(db->m_schema.toUtf8(), QCryptographicHash::Sha1).constData());
    db->m_readOnly = readOnly;
    db->connectServer();
    return db;
}

std::shared_ptr<Database> Database::openServer(const QString& folder, bool mustExist, bool replace)
{
    QString root;
    const QString server = serverSettingFor(folder, &root);
    const QString marker = folder + serverMarkerFileName();
    if (server.isEmpty())
        throw EDbError(QStringLiteral("资料目录 %1 的资料存放于资料库伺服器, 但资料根目录中没有伺服器连线设定 %2")
                           .arg(QDir::toNativeSeparators(folder), serverSettingFileName()));
    bool readOnly = false;
    if (mustExist) {
        QFile f(marker);
        const QString recorded = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
        if (recorded != schemaFor(root, folder))
            throw EDbError(QStringLiteral("资料目录 %1 不是在此位置建立的 (被搬移或复制过?), 无法对应资料库伺服器上的资料")
                               .arg(QDir::toNativeSeparators(folder)));
        readOnly = !QFileInfo(marker).isWritable() || !QFileInfo(folder).isWritable();
    }
    auto db = connectSchema(folder, root, server, readOnly);
    if (!mustExist) {
        // Data on the server outlives a folder removed or moved on disk: only
        // an asked-for replacement drops it, never a lost marker file.
        if (!replace) {
            QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = ?"),
                                   {db->m_schema});
            if (q.next() && q.value(0).toLongLong() > 0)
                throw EDbError(QStringLiteral("资料库伺服器上已有资料目录 %1 的资料, 但目录中没有其对应档 %2: "
                                              "未建立新资料, 伺服器上的资料保持不变")
                                   .arg(QDir::toNativeSeparators(folder), serverMarkerFileName()));
        }
        db->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schemaSql(db->m_schema)));
        db->exec(QStringLiteral("CREATE SCHEMA %1").arg(schemaSql(db->m_schema)));
        QFile f(marker);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(db->m_schema.toUtf8() + '\n') < 0)
            throw EDbError(QStringLiteral("无法写入资料目录 %1").arg(QDir::toNativeSeparators(folder)));
        return db;
    }
    db->loadDefs();
    db->m_scope = db->meta(QStringLiteral("scope")).toUInt();
    if (!db->m_readOnly && (db->m_scope & ~unsigned(ScopeWork)) != 0
        && db->meta(QStringLiteral("digest")) != TableCatalogue::instance().digest(db->m_scope))
        db->upgradeFromCatalogue();
    return db;
}

void Database::connectServer()
{
    const auto conn = parseConnection(m_server);
    // A link that goes silent (a cable pulled, a workstation or the server
    // gone without a word) is found out within the wait for a save: the
    // system's probes of an idle link, and a bound on data sent and never
    // acknowledged. The server is asked for the same below.
    const WaitLimits limits = waitLimits();
    const int probeAfter = std::max(1, limits.giveUpMs / 3000);
    const int probeEvery = std::max(1, limits.giveUpMs / 9000);
    const int unacknowledged = std::max(1000, limits.giveUpMs * 2 / 3);
    ServerLink::Pairs settings;
    for (const char* key : {"host", "port", "dbname", "user", "service"})
        if (conn.contains(QLatin1String(key)))
            settings.emplace_back(key, conn.value(QLatin1String(key)).toStdString());
    // The server keeps its warnings back until the connection's notices go to
    // the log (below); connections made from these settings to ask about this
    // one give up on a server that takes them and says nothing.
    settings.emplace_back("application_name", workstationName().toStdString());
    settings.emplace_back("options", "-c client_min_messages=error");
    settings.emplace_back("keepalives", "1");
    settings.emplace_back("keepalives_idle", std::to_string(probeAfter));
    settings.emplace_back("keepalives_interval", std::to_string(probeEvery));
    settings.emplace_back("keepalives_count", "3");
    settings.emplace_back("tcp_user_timeout", std::to_string(unacknowledged));
    settings.emplace_back("connect_timeout", std::to_string(std::max(2, limits.giveUpMs / 3000)));
    const auto withPassword = [&settings](const QString& password) {
        ServerLink::Pairs out = settings;
        if (!password.isNull())
            out.emplace_back("password", password.toStdString());
        return out;
    };
    QString password;
    {
        QMutexLocker lock(&typedPasswordsMutex());
        const auto it = typedPasswords().constFind(m_server);
        if (it != typedPasswords().constEnd())
            password = *it;
    }
    m_connectFailure = ConnectFailure::None;
    ServerLink::Opened opened = ServerLink::open(*this, withPassword(password));
    // Without a password from ~/.pgpass or the service file, the user types
    // it; kept for the session's further connections.
    for (int tries = 0; !opened.link && opened.needsPassword && tries < 3; ++tries) {
        const QString who = conn.value(QStringLiteral("user"), conn.value(QStringLiteral("service")));
        const QString where = conn.value(QStringLiteral("host"), conn.value(QStringLiteral("service")));
        const QString prompt = password.isEmpty()
                                   ? QStringLiteral("请输入资料库伺服器 %1 使用者 %2 的密码").arg(where, who)
                                   : QStringLiteral("密码不正确, 请重新输入资料库伺服器 %1 使用者 %2 的密码").arg(where, who);
        const QString typed = Ui().askPassword(prompt);
        if (typed.isNull()) {
            m_connectFailure = ConnectFailure::Refused;
            throw EDbError(QStringLiteral("未输入密码, 无法连线资料库伺服器 (%1)").arg(m_server));
        }
        password = typed;
        opened = ServerLink::open(*this, withPassword(password));
        QMutexLocker lock(&typedPasswordsMutex());
        if (opened.link)
            typedPasswords().insert(m_server, typed);
        else
            typedPasswords().remove(m_server);
    }
    if (!opened.link) {
        if (opened.cancelled) {
            m_connectFailure = ConnectFailure::Cancelled;
            throw EDbError(QStringLiteral("已停止等候资料库伺服器 (%1)").arg(m_server), opened.error);
        }
        if (opened.full) {
            // Not a server that is down, nor a wrong password: said as it is.
            m_connectFailure = ConnectFailure::Refused;
            throw EDbError(QStringLiteral("资料库伺服器 (%1) 的连线已满, 此工作站无法连线: %2; "
                                          "请稍后再试, 或请管理员结束不用的连线或提高伺服器的连线数上限")
                               .arg(m_server, opened.error),
                           opened.error);
        }
        if (opened.refused || opened.needsPassword) {
            m_connectFailure = ConnectFailure::Refused;
            throw EDbError(QStringLiteral("无法连线资料库伺服器 (%1): 请确认伺服器已启动, 连线设定与密码 (~/.pgpass) 正确")
                               .arg(m_server),
                           opened.error);
        }
        m_connectFailure = ConnectFailure::NoAnswer;
        throw EDbError(QStringLiteral("无法连线资料库伺服器 (%1): 等候 %2 秒后伺服器仍未回应; 请确认伺服器已启动及网路正常")
                           .arg(m_server)
                           .arg(waitedSeconds()),
                       opened.error);
    }
    const int version = opened.link->serverVersion();
    if (version < kLowestServerVersion) {
        m_connectFailure = ConnectFailure::Refused;
        throw EDbError(QStringLiteral("资料库伺服器 (%1) 的 PostgreSQL 版本为 %2.%3, 本系统需要 PostgreSQL %4 或更新的版本")
                           .arg(m_server)
                           .arg(version / 10000)
                           .arg(version % 10000)
                           .arg(kLowestServerVersion / 10000));
    }
    m_link.reset(opened.link.release());
    m_commitKey = QStringLiteral("commit %1%2")
                      .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                      .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    m_commitMarked = false;
    m_connSettings = m_link->settings();
    // Settings are not statements the server prepares; they go in one round
    // trip with the question of which session this is. A statement waiting
    // for what another connection holds (of another workstation, or of this
    // one: its second connection's wait would never end) gives up as a
    // save waiting for its turn does. A session stopped inside a transaction
    // for long, or whose link the server finds dead, is ended by the server.
    QStringList script{QStringLiteral("SET client_min_messages TO warning"),
                       QStringLiteral("SET lock_timeout = %1").arg(limits.giveUpMs),
                       QStringLiteral("SET search_path TO %1").arg(schemaSql(m_schema)),
                       QStringLiteral("SET idle_in_transaction_session_timeout = %1").arg(limits.idleInSaveMs),
                       QStringLiteral("SET tcp_keepalives_idle = %1").arg(probeAfter),
                       QStringLiteral("SET tcp_keepalives_interval = %1").arg(probeEvery),
                       QStringLiteral("SET tcp_keepalives_count = 3"),
                       QStringLiteral("SET tcp_user_timeout = %1").arg(unacknowledged)};
    if (version >= 140000)
        script << QStringLiteral("SET client_connection_check_interval = %1").arg(std::max(1000, limits.giveUpMs / 6));
    if (m_readOnly)
        script << QStringLiteral("SET default_transaction_read_only TO on");
    script << QStringLiteral("SELECT pg_backend_pid(), (extract(epoch FROM backend_start) * 1000000)::bigint, "
                             "(extract(epoch FROM pg_postmaster_start_time()) * 1000000)::bigint "
                             "FROM pg_stat_activity WHERE pid = pg_backend_pid()");
    const bool settingUp = std::exchange(m_settingUp, true);
    const auto setUp = qScopeGuard([this, settingUp] { m_settingUp = settingUp; });
    QSqlQuery session = exec(script.join(QStringLiteral("; ")));
    if (session.next()) {
        m_backendPid = session.value(0).toLongLong();
        m_backendStart = session.value(1).toLongLong();
        m_serverStart = session.value(2).toLongLong();
    }
}

QString Database::workstationName(const QString& prefix)
{
    // Shown to the others as what holds them, by the computer name the
    // program goes by everywhere else, and told apart from every other
    // program by its id: whether a program still runs is asked of the
    // server by that id (Holders.h). The server keeps the name ASCII and
    // within 63 bytes, so the computer name travels percent-encoded and is
    // cut only between whole characters.
    const QString id = QLatin1Char('#') + ProgramId();
    const int room = 63 - int(prefix.size()) - int(id.size());
    QString name = GetComputerNameText();
    QByteArray encoded = name.toUtf8().toPercentEncoding();
    while (encoded.size() > room && !name.isEmpty()) {
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
        encoded = name.toUtf8().toPercentEncoding();
    }
    return prefix + QString::fromLatin1(encoded) + id;
}

std::vector<std::pair<std::string, std::string>> Database::presenceSettings() const
{
    const auto& made = m_host ? m_host->m_connSettings : m_connSettings;
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : made) {
        // Unacknowledged data cannot be: it sends nothing.
        if (key == "application_name" || key == "options" || key == "tcp_user_timeout")
            continue;
        out.emplace_back(key, value);
    }
    if (out.empty())
        return out;
    // Not a "qiwu@" session: it holds nothing and does no work. A link
    // silent for some three minutes ends it on the server's side.
    out.emplace_back("application_name", workstationName(QStringLiteral("qiwu-presence@")).toStdString());
    out.emplace_back("options", "-c client_min_messages=error -c tcp_keepalives_idle=60 "
                                "-c tcp_keepalives_interval=30 -c tcp_keepalives_count=4");
    return out;
}

void Database::reconnectIfLost(bool forSave)
{
    if (!m_lost && !m_link)
        m_lost = true;
    if (!m_lost && m_depth == 0 && onServer() && m_link->closedByServer())
        m_lost = true;
    if (!m_lost)
        return;
    if (m_depth > 0) {
        if (!m_quietLoss)
            failLostSave(QString());
        throw EDbError(inWorkWords(QStringLiteral("与资料库伺服器的连线已中断, 资料未存档; 所作的修改已由伺服器还原")));
    }
    // A server away (a restart, a stop, the network) is waited for as
    // another workstation's save is, then the work goes on; nothing was
    // sent on the new connection yet.
    try {
        reconnectNow();
    } catch (const EDbError& e) {
        forSave = forSave || SaveUnderWay::any();
        const QString where = QDir::toNativeSeparators(m_folder);
        const qint64 waited = waitedSeconds();
        // The user stopped the wait this step began with: what follows it
        // (a short try) is no wait the user sat through.
        const bool stopped = m_connectFailure == ConnectFailure::Cancelled
                          || (m_connectFailure == ConnectFailure::NoAnswer && m_stoppedStep >= 0
                              && quint64(m_stoppedStep) == userSteps());
        switch (stopped ? ConnectFailure::Cancelled : m_connectFailure) {
        case ConnectFailure::Cancelled:
            if (forSave)
                throw ESaveCut(ESaveCut::NotSaved, false, inWorkWords(QStringLiteral("已停止等候资料库伺服器, 资料未存档")),
                               e.detail());
            throw EAppErr(QStringLiteral("已停止等候资料库伺服器, 资料目录 %1 的这项工作未进行").arg(where));
        case ConnectFailure::NoAnswer:
            if (forSave)
                throw ESaveCut(ESaveCut::NotSaved, false,
                               inWorkWords(QStringLiteral("无法连线资料库伺服器 (%1): 等候 %2 秒后伺服器仍未恢复, 资料未存档; "
                                                          "请确认伺服器已启动及网路正常后再试一次")
                                               .arg(m_server)
                                               .arg(waited)),
                               e.detail());
            throw EDbError(QStringLiteral("无法连线资料库伺服器 (%1): 等候 %2 秒后伺服器仍未恢复, 资料目录 %3 的这项工作未进行; "
                                          "请确认伺服器已启动及网路正常后再试一次")
                               .arg(m_server)
                               .arg(waited)
                               .arg(where),
                           e.detail());
        default:
            // Cut while the new connection was set up, before anything of
            // the work was sent on it: none of it is stored.
            if (std::exchange(m_setupCut, false) && m_connectFailure == ConnectFailure::None && forSave)
                throw ESaveCut(ESaveCut::NotSaved, false,
                               inWorkWords(QStringLiteral("%1, 资料目录 %2 的资料未存档: 这次存档的修改没有任何部分留在伺服器上; "
                                                          "请确认伺服器及网路正常后再存档一次")
                                               .arg(cutWords(), where)),
                               e.detail());
            throw;   // refused: not a matter of waiting
        }
    }
}

void Database::reconnectNow()
{
    const qint64 oldPid = m_backendPid;
    const qint64 oldStart = m_backendStart;
    dropConnection();
    m_lost = false;
    m_setupCut = false;
    try {
        connectServer();
        endOldSession(oldPid, oldStart);
        loadDefs();
    } catch (...) {
        m_lost = true;
        throw;
    }
    touch();
}

void Database::waitForServerTurn()
{
    // The save lock of the data folder, held to commit: writers of one
    // folder take turns, as they do on one SQLite file.
    TurnWaitProgress wait(waitLimits());
    qint64 namedAt = -1;
    for (;;) {
        bool got = false;
        run(QStringLiteral("SELECT pg_try_advisory_xact_lock(?)"), {m_lockKey}, QString(),
            [&got](const QSqlQuery& q) { got = q.value(0).toBool(); });
        if (got)
            break;
        // Those waiting are told who holds them, and how long it has not
        // moved, while they wait.
        const qint64 now = monotonicMs();
        if (wait.elapsed() >= waitLimits().showProgressMs / 2 && (namedAt < 0 || now - namedAt >= 1000)) {
            namedAt = now;
            wait.setDetail(saveLockHolder());
        }
        if (wait.mustStop())
            wait.fail(QStringLiteral("资料目录 %1").arg(QDir::toNativeSeparators(m_folder)), saveLockHolder());
        QThread::msleep(wait.elapsed() < 200 ? 5 : 20);
    }
}

void Database::markCommit()
{
    // The mark is the server's own word, kept where nothing else writes: a
    // transaction's id is not, since a server stopped abruptly gives the id
    // of one whose work was lost to the next one after its restart. Marks of
    // connections long gone (a program killed, a server stopped) go with a
    // connection's first.
    if (!m_commitMarked) {
        Statement purge(shared_from_this(),
                        QStringLiteral("DELETE FROM _QW_META WHERE K LIKE 'commit %' AND K <> ? AND V ~ '^[0-9]+ [0-9]+$' "
                                       "AND split_part(V, ' ', 2)::bigint < extract(epoch FROM now())::bigint - 86400 "
                                       "AND pg_current_xact_id_if_assigned() IS NOT NULL"),
                        QStringLiteral("_QW_META"));
        purge.bind(0, m_commitKey);
        purge.execLater();
        m_commitMarked = true;
    }
    Statement mark(shared_from_this(),
                   QStringLiteral("INSERT INTO _QW_META (K, V) "
                                  "SELECT CAST(? AS text), CAST(? AS text) || ' ' || extract(epoch FROM now())::bigint "
                                  "WHERE pg_current_xact_id_if_assigned() IS NOT NULL "
                                  "ON CONFLICT (K) DO UPDATE SET V = EXCLUDED.V RETURNING K"),
                   QStringLiteral("_QW_META"));
    mark.bind(0, m_commitKey);
    mark.bind(1, QString::number(m_serial));
    mark.execLater();
}

void Database::commitOnServer()
{
    // The mark and COMMIT go together, in the round trip COMMIT took alone.
    const QString key = m_commitKey;
    bool sent = false;
    try {
        m_quietLoss = true;
        ServerLink* link = serverLink();
        if (!m_readOnly)
            markCommit();
        link->sendPlain("COMMIT");
        sent = true;
        link->settleCommit();
        m_quietLoss = false;
        return;
    } catch (const EDbError& e) {
        m_quietLoss = false;
        m_depth = 0;
        m_failedAt = 0;
        leftTransaction();
        dropHeldTotals();
        if (m_lost && !sent && m_lossTold) {
            // Lost before, and said so then.
            dropConnection();
            touch();
            throw ESaveCut(ESaveCut::NotSaved, m_lossServerBack, m_lossText, e.detail());
        }
        if (m_lost) {
            // The server undid it, or may have committed it with only its
            // answer gone: the user is told what it did, once it can be asked.
            QString why;
            QString mark;
            ServerCheck check;
            qint64 waited = 0;
            CommitOutcome outcome = CommitOutcome::NotCommitted;
            if (m_readOnly) {
                outcome = CommitOutcome::Committed;   // a connection that cannot write has nothing to lose
            } else if (sent) {
                outcome = lostCommitOutcome(key, m_serial, &why, &check, &mark, &waited);
            } else {
                TurnWaitProgress wait(waitLimits(), QStringLiteral("等候资料库伺服器"),
                                      QStringLiteral("与资料库伺服器的连线中断, 存档未完成; 等候伺服器恢复, 已等候 %1 秒..."),
                                      this);
                check = checkServer(wait);
                waited = std::max({waitedMs(), stalledMs(), wait.elapsed()});
            }
            const QString where = QDir::toNativeSeparators(m_folder);
            switch (outcome) {
            case CommitOutcome::Committed:
                // Nothing for the user to do; the log keeps what happened.
                if (!m_readOnly)
                    WriteExceptionLog(QStringLiteral("EDbError"),
                                      QStringLiteral("存档送出后与资料库伺服器的连线中断, 伺服器确认资料目录 %1 的存档已完成 [%2]")
                                          .arg(where, e.detail()));
                dropConnection();
                touch();
                return;
            case CommitOutcome::Unknown: {
                dropConnection();
                touch();
                // How to find out is the work's own: a password is tried, a
                // window asks at its next step.
                QString hint = OutcomeHint::current();
                if (hint.isEmpty())
                    hint = inWorkWords(QStringLiteral("请在伺服器恢复后先查看刚才存档的资料, 确认没有存入时再存档一次, 以免重复"));
                throw ESaveCut(ESaveCut::Unknown, check.back || check.oldSessionLeft,
                               inWorkWords(QStringLiteral("存档结果不明: 存档送出后%1, %2, "
                                                          "资料目录 %3 的这次存档可能已完成, 也可能未完成; ")
                                               .arg(cutWords(), why, where))
                                   + hint,
                               e.detail(), mark);
            }
            case CommitOutcome::NotCommitted:
                break;
            }
            // The server undid it with the connection; nothing more is sent there.
            dropConnection();
            touch();
            throw ESaveCut(ESaveCut::NotSaved, check.back,
                           inWorkWords(QStringLiteral("存档未完成, 所作的修改已还原: %1, 资料目录 %2 的资料未存档, "
                                                      "这次存档没有任何部分留在伺服器上; %3")
                                           .arg(cutWords(), where, afterCutWords(check, waited))),
                           e.detail());
        }
        // Refused: a failed COMMIT has ended the transaction, a failed mark not yet.
        if (m_link && m_link->transactionOpen())
            rollbackQuietly();
        afterRollback();
        throw EDbError(QStringLiteral("存档未完成, 所作的修改已还原: %1").arg(e.message()), e.detail());
    }
}

void Database::copyRowsFrom(Database& source, const QString& sourceName, const TableDef& def)
{
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << f.name;
    Transaction t(shared_from_this());
    if (!onServer()) {
        BulkInsert ins(shared_from_this(), def.name, cols);
        Query(source.shared_from_this(), sourceName).select(cols).forEach([&ins](const QVariantList& row) {
            ins.insert(row);
        });
    } else {
        // Many rows a statement, handed over as one JSON value: on the server
        // every statement is a round trip, and a value bound apiece costs
        // more than the row itself.
        const QString sql = statementText(QStringLiteral("rows from json ") + def.name, [&def] {
            QStringList quoted;
            for (const FieldDef& f : def.fields)
                quoted << quoteName(f.name);
            const QString list = quoted.join(QLatin1Char(','));
            return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, ?)")
                .arg(quoteName(def.name), list);
        });
        QList<QByteArray> keys;
        for (const FieldDef& f : def.fields)
            keys << '"' + f.name.toUtf8() + QByteArrayLiteral("\":");
        QByteArray rows;
        int count = 0;
        const auto flush = [&] {
            if (count == 0)
                return;
            rows += ']';
            run(sql, {QString::fromUtf8(rows)}, def.name);
            rows.clear();
            count = 0;
        };
        Query(source.shared_from_this(), sourceName).select(cols).forEach([&](const QVariantList& row) {
            rows += count == 0 ? '[' : ',';
            rows += '{';
            for (int i = 0; i < keys.size(); ++i) {
                if (i > 0)
                    rows += ',';
                rows += keys.at(i);
                appendJson(rows, toStorage(def.fields.at(i), row.value(i)), def.name);
            }
            rows += '}';
            if (++count == 2000)
                flush();
        });
        flush();
    }
    t.commit();
    afterExplicitCounters(def);
}

void Database::cloneFrom(Database& source, unsigned scope)
{
    // One script, one round trip: a year folder has a great many tables.
    const auto& cat = TableCatalogue::instance();
    QStringList script{QStringLiteral("BEGIN")};
    QStringList names;
    for (const QString& name : source.tableNames()) {
        const TableDef* want = cat.find(name);
        if (want && !(want->scopes & scope))
            continue;
        const TableDef& def = source.tableDef(name);
        script += tableStatements(def);
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols << quoteName(f.name);
        script << QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1")
                      .arg(quoteName(def.name), cols.join(QLatin1Char(',')), schemaSql(source.m_schema));
        for (const FieldDef& f : def.fields)
            if (f.type == FieldType::AutoInc)
                script << QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), COALESCE(MAX(%3), 0) + 1, false) FROM %1")
                              .arg(quoteName(def.name), f.name, quoteName(f.name));
        names << QLatin1Char('\'') + def.name.toUpper() + QLatin1Char('\'');   // checked names
    }
    if (!names.isEmpty())
        script << QStringLiteral("INSERT INTO _QW_TABLES (NAME, DEF) SELECT NAME, DEF FROM %1._QW_TABLES WHERE NAME IN (%2)")
                      .arg(schemaSql(source.m_schema), names.join(QLatin1Char(',')));
    script << QStringLiteral("INSERT INTO _QW_META (K, V) SELECT K, V FROM %1._QW_META WHERE K <> 'scope' "
                             "AND K NOT LIKE 'commit %'")
                  .arg(schemaSql(source.m_schema));
    script << QStringLiteral("COMMIT");
    try {
        exec(script.join(QStringLiteral(";\n")));
    } catch (const EDbError&) {
        if (!m_lost)
            rollbackQuietly();
        throw;
    }
    loadDefs();
    touch();
}

void Database::afterExplicitCounters(const TableDef& def)
{
    if (!onServer())
        return;
    // Counter values copied in as they were: the counter goes on after them.
    for (const FieldDef& f : def.fields)
        if (f.type == FieldType::AutoInc)
            exec(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                     .arg(quoteName(f.name), quoteName(def.name)),
                 {quoteName(def.name), f.name}, def.name)
                .finish();
}

QStringList Database::serverColumns(const QString& table)
{
    QStringList out;
    QSqlQuery q = exec(QStringLiteral("SELECT column_name FROM information_schema.columns "
                                      "WHERE table_schema = current_schema() AND table_name = ?"),
                       {table}, table);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList Database::serverIndexes(const QString& table)
{
    QStringList out;
    QSqlQuery q = exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                      "AND tablename = ? AND indexname LIKE ? ESCAPE '\\'"),
                       {table, SqlDialect::escapeLike(table + QStringLiteral("__")) + QLatin1Char('%')}, table);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QList<Database::StoredIndex> Database::serverIndexShapes(const QString& table)
{
    // Every index but the row id's keys, one row per key column as the server
    // writes it back: "COL", "lower(COL)" (a case-insensitive one), anything
    // else (another collation, an expression) stays as written and so
    // never matches a wanted shape.
    QList<StoredIndex> out;
    QSqlQuery q = exec(QStringLiteral("SELECT c.relname, i.indisunique, pg_get_indexdef(i.indexrelid, k, true), "
                                      "(i.indoption[k - 1] & 1) <> 0, i.indpred IS NOT NULL "
                                      "FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                      "JOIN pg_class t ON t.oid = i.indrelid "
                                      "JOIN pg_namespace n ON n.oid = t.relnamespace, "
                                      "generate_series(1, i.indnkeyatts) k "
                                      "WHERE n.nspname = current_schema() AND t.relname = ? "
                                      "AND NOT EXISTS (SELECT 1 FROM pg_constraint x WHERE x.conindid = i.indexrelid) "
                                      "ORDER BY c.relname, k"),
                       {table}, table);
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (out.isEmpty() || out.last().name != name)
            out.append(StoredIndex{name, q.value(1).toBool(), {}, q.value(4).toBool()});
        QString col = q.value(2).toString();
        QString kind = QStringLiteral(" BINARY");
        if (col.startsWith(QLatin1String("lower(")) && col.endsWith(QLatin1Char(')'))) {
            col = col.mid(6, col.size() - 7);
            kind = QStringLiteral(" NOCASE");
        }
        if (col.size() > 2 && col.startsWith(QLatin1Char('"')) && col.endsWith(QLatin1Char('"')))
            col = col.mid(1, col.size() - 2);
        out.last().columns << col.toUpper() + kind + (q.value(3).toBool() ? QStringLiteral(" DESC") : QString());
    }
    return out;
}

QStringList Database::serverIntegrityProblems()
{
    // The server keeps its own pages sound (its page checks are an
    // extension not every server has): what it cannot vouch for is a table
    // gone missing, an index a failed build left invalid, and a key whose
    // unique index is gone.
    QStringList out;
    QSet<QString> present;
    QSqlQuery t = exec(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"));
    while (t.next())
        present.insert(t.value(0).toString().toUpper());
    QSqlQuery bad = exec(QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                                        "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                        "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready) "
                                        "ORDER BY c.relname"));
    while (bad.next())
        out << QStringLiteral("索引 %1 无效").arg(bad.value(0).toString());
    for (const QString& name : tableNames()) {
        const TableDef& def = tableDef(name);
        if (!present.contains(def.name.toUpper())) {
            out << QStringLiteral("资料表 %1 不存在").arg(def.name);
            continue;
        }
        if (def.primaryKey.isEmpty())
            continue;
        bool keyed = false;
        for (const StoredIndex& ix : serverIndexShapes(def.name))
            if (ix.unique && ix.name.compare(def.name + QStringLiteral("__PK"), Qt::CaseInsensitive) == 0)
                keyed = true;
        if (keyed)
            continue;
        QStringList cols;
        for (const QString& f : def.primaryKey)
            cols << quoteName(def.field(f) ? def.field(f)->name : f);
        QSqlQuery dup = exec(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %2 GROUP BY %1 HAVING count(*) > 1) d")
                                 .arg(cols.join(QLatin1Char(',')), quoteName(def.name)),
                             {}, def.name);
        if (dup.next() && dup.value(0).toLongLong() > 0)
            out << QStringLiteral("资料表 %1 键值重复 (%2 组)").arg(def.name).arg(dup.value(0).toLongLong());
    }
    return out;
}

void Database::compactOnServer()
{
    // Every save leaves the old versions of the rows it changed (the totals
    // rows most of all); VACUUM FULL writes each table and its indexes anew.
    // It takes the table whole, so a reader left on another workstation
    // makes it give up as a save would.
    reconnectIfLost();
    dropStatements();
    QList<QPair<QString, QString>> tables;   // name, statement
    QSqlQuery q = exec(QStringLiteral("SELECT tablename, format('VACUUM FULL %I', tablename) FROM pg_tables "
                                      "WHERE schemaname = current_schema() ORDER BY tablename"));
    while (q.next())
        tables.append({q.value(0).toString(), q.value(1).toString()});
    q.finish();
    for (const auto& [table, statement] : tables)
        exec(statement, {}, table);
    touch();
}

void Database::snapshotToFile(const QString& file)
{
    if (m_depth > 0)
        throw EDbError(QStringLiteral("资料目录 %1 在存档中, 无法备份").arg(QDir::toNativeSeparators(m_folder)));
    reconnectIfLost();
    QFile::remove(file);
    // Written as a data file of its own, so one archive restores on either engine.
    QTemporaryDir dir(file + QStringLiteral(".XXXXXX"));
    if (!dir.isValid())
        throw EDbError(QStringLiteral("资料档备份失败: 无法写入 %1").arg(QDir::toNativeSeparators(file)));
    const QString folder = normalizeFolder(dir.path());
    {
        auto out = openFile(folder, false);
        out->exec(QStringLiteral("CREATE TABLE _QW_META (K TEXT PRIMARY KEY, V TEXT)"));
        out->exec(QStringLiteral("CREATE TABLE _QW_TABLES (NAME TEXT PRIMARY KEY, DEF TEXT)"));
        out->loadDefs();
        // Every table read in one snapshot of the server: writers go on,
        // none of their work after its first read is in it.
        exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        try {
            loadDefs();
            Transaction t(out);
            for (const QString& name : tableNames()) {
                const TableDef& def = tableDef(name);
                // Keys and indexes built once over all the rows, not row by row.
                const QStringList made = out->tableStatements(def);
                out->exec(made.first(), {}, def.name);
                out->storeDef(def);
                QStringList cols;
                for (const FieldDef& f : def.fields)
                    cols << f.name;
                QStringList quoted;
                for (const QString& c : cols)
                    quoted << quoteName(c);
                BulkInsert ins(out, def.name, cols);
                // Read in slices: a year's lines need not fit in memory at once.
                exec(QStringLiteral("DECLARE qw_snapshot NO SCROLL CURSOR FOR SELECT %1 FROM %2 ORDER BY rowid")
                         .arg(quoted.join(QLatin1Char(',')), quoteName(def.name)),
                     {}, def.name);
                QVariantList row;
                for (;;) {
                    QSqlQuery q = exec(QStringLiteral("FETCH 5000 FROM qw_snapshot"), {}, def.name);
                    int n = 0;
                    while (q.next()) {
                        ++n;
                        row.clear();
                        for (int i = 0; i < def.fields.size(); ++i)
                            row << fromStorage(def.fields.at(i), q.value(i));
                        ins.insert(row);
                    }
                    if (n == 0)
                        break;
                }
                exec(QStringLiteral("CLOSE qw_snapshot"));
                for (const QString& st : made.mid(1))
                    out->exec(st, {}, def.name);
            }
            // Not the marks of the connections' commits: they are of this server only.
            QSqlQuery meta = exec(QStringLiteral("SELECT K, V FROM _QW_META WHERE K NOT LIKE 'commit %'"));
            while (meta.next())
                out->setMeta(meta.value(0).toString(), meta.value(1).toString());
            t.commit();
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            if (!m_lost)
                rollbackQuietly();
            throw;
        }
    }
    if (std::rename(QFile::encodeName(folder + dataFileName()).constData(), QFile::encodeName(file).constData()) != 0)
        throw EDbError(QStringLiteral("资料档备份失败: 无法写入 %1").arg(QDir::toNativeSeparators(file)));
}

void Database::restoreOnServer(const QString& file)
{
    static std::atomic<int> counter{0};
    if (m_depth > 0)
        throw EDbError(QStringLiteral("资料目录 %1 在存档中, 无法回存").arg(QDir::toNativeSeparators(m_folder)));
    reconnectIfLost();
    // The file's tables go to a schema of their own first; only when all of
    // them are there and counted is it swapped in.
    const QString tag = QString::fromLatin1(
        QCryptographicHash::hash((m_schema + QString::number(QCoreApplication::applicationPid())
                                  + QString::number(QDateTime::currentMSecsSinceEpoch()))
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(24));
    const QString fresh = QLatin1String(kRestoreSchemaPrefix) + tag;
    const QString old = QStringLiteral("qw~old~") + tag;
    // One place in the folder for the file being read: what a restore killed
    // half-way left there goes with the next one.
    const QString folder = m_folder + QStringLiteral(".restore/");
    struct Tidy {
        QString path;
        ~Tidy() { QDir(path).removeRecursively(); }
    } tidy{folder};
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)
        || std::rename(QFile::encodeName(file).constData(), QFile::encodeName(folder + dataFileName()).constData()) != 0)
        throw EAppErr(QStringLiteral("错误: 无法回存 %1").arg(QDir::toNativeSeparators(m_folder)));
    dropAbandonedRestores();
    {
        auto src = openFile(folder, true);   // an older file's tables brought up to date
        std::shared_ptr<Database> in(new Database());
        in->m_folder = m_folder;
        in->m_connName = QStringLiteral("qwpgin%1").arg(++counter);
        in->m_dialect = &SqlDialect::server();
        in->m_server = m_server;
        in->m_schema = fresh;
        in->m_lockKey = qFromBigEndian<qint64>(QCryptographicHash::hash(fresh.toUtf8(), QCryptographicHash::Sha1).constData());
        in->connectServer();
        // The new schema is made inside the one transaction that swaps it in:
        // a run killed half-way leaves nothing behind on the server.
        Transaction t(in);
        in->exec(QStringLiteral("CREATE SCHEMA %1").arg(schemaSql(fresh)));
        in->exec(QStringLiteral("CREATE TABLE _QW_META (K TEXT PRIMARY KEY, V TEXT)"));
        in->exec(QStringLiteral("CREATE TABLE _QW_TABLES (NAME TEXT PRIMARY KEY, DEF TEXT)"));
        in->loadDefs();
        for (const QString& name : src->tableNames()) {
            const TableDef& def = src->tableDef(name);
            // Keys and indexes built once over all the rows, not row by row.
            const QStringList made = in->tableStatements(def);
            in->exec(made.first(), {}, def.name);
            in->storeDef(def);
            in->copyRowsFrom(*src, def.name, def);
            for (const QString& st : made.mid(1))
                in->exec(st, {}, def.name);
        }
        QSqlQuery meta = src->exec(QStringLiteral("SELECT K, V FROM _QW_META"));
        while (meta.next())
            in->setMeta(meta.value(0).toString(), meta.value(1).toString());
        meta.finish();
        for (const QString& name : src->tableNames()) {
            const qint64 want = Query(src, name).count().scalar().toLongLong();
            const qint64 got = Query(in, name).count().scalar().toLongLong();
            if (want != got)
                throw EDbError(QStringLiteral("回存未完成: 资料表 %1 应有 %2 笔, 只写入 %3 笔").arg(name).arg(want).arg(got));
        }
        // The folder's save lock, then the swap: others see the old year or the new.
        in->m_lockKey = m_lockKey;
        in->waitForServerTurn();
        // A long read of the old year on another workstation holds up the drop: give up as a save would.
        in->exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(waitLimits().giveUpMs));
        in->exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schemaSql(m_schema), schemaSql(old)));
        in->exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schemaSql(fresh), schemaSql(m_schema)));
        in->exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemaSql(old)));
        // The commit's mark goes to the folder's tables under their new name.
        in->exec(QStringLiteral("SET LOCAL search_path TO %1").arg(schemaSql(m_schema)));
        t.commit();
    }
    dropStatements();
    loadDefs();
    touch();
}

void Database::dropAbandonedRestores()
{
    // A restore's schema is never committed under this name (see above), so
    // one that others can see was left by a restore killed half-way in an
    // older version that filled it outside its transaction. Nothing to lose:
    // no folder's tables are ever kept under this name.
    QStringList names;
    try {
        QSqlQuery q = exec(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE ?"),
                           {QLatin1String(kRestoreSchemaPrefix) + QLatin1Char('%')});
        while (q.next())
            names << q.value(0).toString();
        // Not under the folder's save lock: these tables are no folder's.
        for (const QString& n : names) {
            exec(QStringLiteral("BEGIN"));
            exec(QStringLiteral("SET LOCAL lock_timeout = %1").arg(waitLimits().giveUpMs));
            exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schemaSql(n)));
            exec(QStringLiteral("COMMIT"));
        }
    } catch (const EDbError&) {
        // Tidying only: the restore goes on without it.
        if (m_lost)
            throw;
        rollbackQuietly();
    }
}

void Database::moveOnServer(const QString& to)
{
    // The schema is named after the folder's place: it moves with the
    // folder, in one transaction that the folder's move decides.
    QString root;
    if (serverSettingFor(to, &root) != m_server)
        throw EDbError(QStringLiteral("资料夹 %1 无法建立: 不在同一个资料库伺服器上").arg(QDir::toNativeSeparators(to)));
    const QString schema = schemaFor(root, to);
    const QString from = m_folder;
    QSqlQuery q = exec(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"), {schema});
    if (q.next() && q.value(0).toLongLong() > 0)
        throw EDbError(QStringLiteral("资料库伺服器上已有资料目录 %1 的资料, 资料夹无法建立").arg(QDir::toNativeSeparators(to)));
    Transaction t(shared_from_this());
    exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(schemaSql(m_schema), schemaSql(schema)));
    exec(QStringLiteral("SET LOCAL search_path TO %1").arg(schemaSql(schema)));
    if (!QDir().rename(from.chopped(1), to.chopped(1)))
        throw EDbError(QStringLiteral("资料夹 %1 无法建立").arg(QDir::toNativeSeparators(to.chopped(1))));
    QFile marker(to + serverMarkerFileName());
    bool ok = marker.open(QIODevice::WriteOnly | QIODevice::Truncate) && marker.write(schema.toUtf8() + '\n') > 0
           && marker.flush();
    marker.close();
    if (ok) {
        try {
            t.commit();
        } catch (...) {
            ok = false;
        }
    }
    if (!ok) {
        QFile back(to + serverMarkerFileName());
        if (back.open(QIODevice::WriteOnly | QIODevice::Truncate))
            back.write(m_schema.toUtf8() + '\n');
        back.close();
        QDir().rename(to.chopped(1), from.chopped(1));
        throw EDbError(QStringLiteral("资料夹 %1 无法建立").arg(QDir::toNativeSeparators(to.chopped(1))));
    }
}

void Database::failOnServer(const QSqlError& error, const QString& table) const
{
    const QString err = error.text();
    const QString code = error.nativeErrorCode();
    const auto has = [&err](const char* s) { return err.contains(QLatin1String(s), Qt::CaseInsensitive); };
    const QString where = QDir::toNativeSeparators(m_folder);
    // The server ends a session stopped inside a transaction (25P03) as it
    // ends one at a shutdown: the connection goes with it.
    const bool lost = code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))
                   || code == QLatin1String("25P03") || code == QLatin1String("25P04")
                   || (code.isEmpty()
                       && (!m_link || has("server closed the connection") || has("no connection to the server")
                           || has("terminating connection") || has("could not send data")
                           || has("could not receive data") || has("connection")));
    if (lost) {
        if (!m_lost) {
            ++m_losses;
            m_lossKind = int(m_link && m_link->loss() != ServerLink::Loss::None ? m_link->loss()
                                                                                : ServerLink::Loss::Broken);
            m_lossCode = code;
            m_lossWaitedMs = m_link ? m_link->lossWaitedMs() : 0;
            m_lossDoubt = int(m_link ? m_link->lossDoubt() : ServerLink::Doubt::None);
            m_lossDoubtText = m_link ? m_link->lossDoubtText() : QString();
            if (m_lossKind == int(ServerLink::Loss::Cancelled))
                m_stoppedStep = qint64(userSteps());
        }
        m_lost = true;
        // Inside a save: said once the server is back, or the wait ends.
        if (m_depth > 0 && !m_quietLoss)
            const_cast<Database*>(this)->failLostSave(err);
        if (m_depth > 0)
            throw EDbError(inWorkWords(QStringLiteral("%1, 资料目录 %2 的资料未存档, 未完成的修改已由伺服器还原; "
                                                      "请确认伺服器及网路正常后再存档一次")
                                           .arg(cutWords(), where)),
                           err);
        // Outside a transaction no save of this connection was under way.
        throw EDbError(QStringLiteral("%1, 资料目录 %2 的这项工作未完成; 请确认伺服器及网路正常后再试一次").arg(cutWords(), where),
                       err);
    }
    // Any failed statement ends the server's transaction up to the last savepoint.
    if (m_depth > 0 && (m_failedAt == 0 || m_depth < m_failedAt))
        m_failedAt = m_depth;
    QString words;
    if (code == QLatin1String("23505"))
        words = QStringLiteral("键值重复: 资料表 %1 (%2)").arg(table, where);
    else if (code == QLatin1String("25006"))
        words = QStringLiteral("资料为唯读, 不能写入: %1").arg(QDir::toNativeSeparators(m_folder + serverMarkerFileName()));
    else if (code == QLatin1String("53100"))
        words = QStringLiteral("资料库伺服器磁碟空间已满, 资料未能写入 %1").arg(where);
    else if (code == QLatin1String("55P03")) {
        // A read held up (a report) saves nothing: it says it could not
        // read. Server and network are fine: the one holding it is named,
        // as the server named it during the wait.
        const bool save = m_depth > 0 || SaveUnderWay::any();
        QString holder = m_link ? m_link->lockHolder() : QString();
        if (holder.isEmpty())
            holder = save ? QStringLiteral("请确认其它工作站没有停在存档中, 稍后再试") : QStringLiteral("请稍后再试");
        words = (save ? inWorkWords(QStringLiteral("资料目录 %1 被其它工作站占用超过 %2 秒, 资料未存档; "))
                 : m_reading ? QStringLiteral("资料目录 %1 被其它工作站占用超过 %2 秒, 资料未能读取; ")
                             : QStringLiteral("资料目录 %1 被其它工作站占用超过 %2 秒, 这项工作未完成; "))
                    .arg(where)
                    .arg(waitLimits().giveUpMs / 1000)
              + holder;
    }
    else if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        words = QStringLiteral("资料目录 %1 正被其它工作站使用, 请稍后再试").arg(where);
    else if (code == QLatin1String("42501") || code.startsWith(QLatin1String("28")))
        words = QStringLiteral("没有资料库伺服器上资料目录 %1 的存取权限").arg(where);
    else if (table.isEmpty())
        words = QStringLiteral("资料目录 %1 存取错误").arg(where);
    else
        words = QStringLiteral("资料表 %1 (%2) 存取错误").arg(table, where);
    throw EDbError(words, err);
}

} // namespace qw
