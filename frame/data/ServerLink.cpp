#include "frame/data/ServerLink.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/shell/TurnWaitProgress.h"

#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cerrno>
#include <optional>
#include <libpq-fe.h>
#include <poll.h>

namespace qw {

Q_LOGGING_CATEGORY(lcQwServer, "qw.server")

namespace {

std::atomic<quint64> generations{0};
std::atomic<quint64> connections{0};

// Ten statements of a long save are cheap to hold back; far more answers
// than the socket buffers take would stall both sides.
constexpr size_t kMaxQueued = 256;
// Reports read through many texts of their own (lists of every length):
// past this many the server forgets them all and the kept ones are
// prepared again, rather than each connection's memory growing all day.
constexpr int kMaxPrepared = 1000;

PGconn* nativeConnection(Database& db)
{
    const QVariant v = db.connection().driver()->handle();
    if (!v.isValid() || (qstrcmp(v.typeName(), "PGconn*") != 0 && qstrcmp(v.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

} // namespace

int ServerLink::changedRows(const pg_result* r)
{
    // An answer gathered row by row has lost the count, not the rows.
    const char* n = PQcmdTuples(const_cast<PGresult*>(r));
    return *n ? atoi(n) : PQntuples(r);
}

ServerLink* ServerLink::attach(Database& db)
{
    PGconn* conn = nativeConnection(db);
    return conn ? new ServerLink(db, conn) : nullptr;
}

void ServerLink::noticesToLog(Database& db)
{
    if (PGconn* conn = nativeConnection(db))
        PQsetNoticeProcessor(
            conn, [](void*, const char* text) { qCWarning(lcQwServer).noquote() << QString::fromUtf8(text).trimmed(); },
            nullptr);
}

bool ServerLink::closedByServer(Database& db)
{
    PGconn* conn = nativeConnection(db);
    return conn && closedByServer(conn);
}

bool ServerLink::closedByServer(PGconn* conn)
{
    // What the server said before it closed (its notice of a shutdown) comes
    // ahead of the end: read on while something has come.
    for (int reads = 0; reads < 8 && PQstatus(conn) == CONNECTION_OK; ++reads) {
        pollfd ready{PQsocket(conn), POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0 || PQconsumeInput(conn) != 1)
            break;
    }
    return PQstatus(conn) != CONNECTION_OK;
}

int ServerLink::serverVersion(Database& db)
{
    PGconn* conn = nativeConnection(db);
    return conn ? PQserverVersion(conn) : 0;
}

ServerLink::Settings::Settings(const std::vector<std::string>& k, const std::vector<std::string>& v)
{
    for (size_t i = 0; i < k.size() && i < v.size(); ++i) {
        keywords.push_back(k[i].c_str());
        values.push_back(v[i].c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
}

PGconn* ServerLink::connectWith(const Settings& settings)
{
    return PQconnectdbParams(settings.keywords.data(), settings.values.data(), 0);
}

std::vector<std::pair<std::string, std::string>> ServerLink::settingsOf(Database& db)
{
    std::vector<std::pair<std::string, std::string>> out;
    PGconn* conn = nativeConnection(db);
    if (!conn)
        return out;
    PQconninfoOption* options = PQconninfo(conn);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val)
            out.emplace_back(o->keyword, o->val);
    PQconninfoFree(options);
    return out;
}

QSqlError ServerLink::runScript(Database& db, const QByteArray& script, QList<QByteArray>* row)
{
    PGconn* conn = nativeConnection(db);
    if (!conn)
        return QSqlError(QStringLiteral("no connection to the server"), QString(), QSqlError::ConnectionError);
    PGresult* r = PQexec(conn, script.constData());
    const ExecStatusType st = PQresultStatus(r);
    QSqlError error;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
        error = QSqlError(code ? QString() : QStringLiteral("server closed the connection"), text,
                          code ? QSqlError::StatementError : QSqlError::ConnectionError,
                          QString::fromLatin1(code ? code : ""));
    } else if (row && PQntuples(r) > 0) {
        for (int c = 0; c < PQnfields(r); ++c)
            row->append(QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c)));
    }
    PQclear(r);
    return error;
}

ServerLink::ServerLink(Database& db, pg_conn* conn)
    : m_db(db), m_conn(conn), m_generation(++generations), m_connection(++connections)
{
}

ServerLink::~ServerLink()
{
    // The connection is the driver's; queued answers go with it.
    for (Entry& e : m_queue)
        if (e.slot)
            *e.slot = nullptr;
}

void ServerLink::enter()
{
    if (m_broken)
        lost("no connection to the server");
    if (m_inPipeline)
        return;
    if (PQstatus(m_conn) != CONNECTION_OK)
        lost("no connection to the server");
    if (PQenterPipelineMode(m_conn) != 1)
        throw EDbError(QStringLiteral("资料库伺服器连线忙碌中, 无法执行"), QString::fromUtf8(PQerrorMessage(m_conn)));
    m_inPipeline = true;
}

void ServerLink::lost(const char* what)
{
    if (m_gaveUp)
        what = "no answer from the server within the wait";
    m_broken = true;
    for (Entry& e : m_queue)
        if (e.slot)
            *e.slot = nullptr;
    m_queue.clear();
    const QString detail = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    m_db.fail(QSqlError(QStringLiteral("server closed the connection"),
                        QLatin1String(what) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail),
                        QSqlError::ConnectionError),
              QString());
}

QByteArray ServerLink::prepared(const QByteArray& text, const QString& tableForErrors)
{
    const auto it = m_names.constFind(text);
    if (it != m_names.constEnd())
        return *it;
    enter();
    if (m_names.size() >= kMaxPrepared) {
        sendPlain("DEALLOCATE ALL");
        m_names.clear();
        m_generation = ++generations;
    }
    const QByteArray name = "qws" + QByteArray::number(++m_nameCounter);
    if (PQsendPrepare(m_conn, name.constData(), text.constData(), 0, nullptr) != 1)
        lost("could not send data");
    Entry e;
    e.table = tableForErrors;
    e.depth = m_db.transactionDepth();
    e.prepares = text;
    m_queue.push_back(std::move(e));
    m_names.insert(text, name);
    return name;
}

void ServerLink::send(const QByteArray& name, const Params& params, const QString& tableForErrors, pg_result** slot,
                      const QString& ifNoRow, const QString& ifRow)
{
    enter();
    const int n = int(params.values.size());
    std::vector<const char*> values(size_t(n), nullptr);
    std::vector<int> lengths(size_t(n), 0);
    std::vector<int> formats(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        if (params.isNull[size_t(i)])
            continue;
        values[size_t(i)] = params.values[size_t(i)].constData();
        lengths[size_t(i)] = int(params.values[size_t(i)].size());
        formats[size_t(i)] = params.isBinary[size_t(i)] ? 1 : 0;
    }
    if (PQsendQueryPrepared(m_conn, name.constData(), n, values.data(), lengths.data(), formats.data(), 0) != 1)
        lost("could not send data");
    Entry e;
    e.slot = slot;
    e.table = tableForErrors;
    e.ifNoRow = ifNoRow;
    e.ifRow = ifRow;
    e.depth = m_db.transactionDepth();
    m_queue.push_back(std::move(e));
    if (m_queue.size() >= kMaxQueued && !slot)
        settle();
}

void ServerLink::sendPlain(const QByteArray& text)
{
    enter();
    if (PQsendQueryParams(m_conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) != 1)
        lost("could not send data");
    Entry e;
    e.depth = m_db.transactionDepth();
    m_queue.push_back(std::move(e));
}

bool ServerLink::transactionOpen() const { return PQtransactionStatus(m_conn) != PQTRANS_IDLE; }

void ServerLink::forget(pg_result** slot)
{
    for (Entry& e : m_queue)
        if (e.slot == slot)
            e.slot = nullptr;
}

void ServerLink::settle()
{
    if (m_queue.empty() && !m_inPipeline)
        return;
    readAll(true);
}

void ServerLink::settleCommit()
{
    if (m_queue.empty() && !m_inPipeline)
        return;
    readAll(true, true);
}

PGresult* ServerLink::nextResult()
{
    // Only what has come is read: a link gone silent (no answer, no reset:
    // a server hanging, a network dropping everything) would keep the
    // program waiting as long as the system retries.
    while (m_answerWait && PQisBusy(m_conn)) {
        pollfd ready{PQsocket(m_conn), POLLIN, 0};
        const int n = ::poll(&ready, 1, 50);
        if (n > 0 && PQconsumeInput(m_conn) != 1)
            break;   // lost: PQgetResult says so
        if (n < 0 && errno != EINTR)
            break;
        if (n == 0 && m_answerWait->mustStop()) {
            m_answerWait = nullptr;
            m_gaveUp = true;
        }
    }
    return m_gaveUp ? nullptr : PQgetResult(m_conn);
}

void ServerLink::discard()
{
    if (m_broken) {
        m_queue.clear();
        return;
    }
    if (m_queue.empty() && !m_inPipeline)
        return;
    try {
        readAll(false);
    } catch (const EDbError&) {
        // A lost connection is noted by the data layer; the rollback needs no answer.
    }
}

PGresult* ServerLink::gathered(PGresult* first)
{
    // libpq can keep the driver's row-by-row mode for the next statement:
    // its rows come one by one, then an empty answer closing them.
    std::vector<PGresult*> rows{first};
    PGresult* r = nullptr;
    while ((r = nextResult()) && PQresultStatus(r) == PGRES_SINGLE_TUPLE)
        rows.push_back(r);
    PGresult* out = r && PQresultStatus(r) == PGRES_TUPLES_OK ? PQcopyResult(r, PG_COPYRES_ATTRS) : nullptr;
    if (out) {
        const int columns = PQnfields(first);
        for (int row = 0; row < int(rows.size()); ++row)
            for (int c = 0; c < columns; ++c)
                if (PQgetisnull(rows[size_t(row)], 0, c))
                    PQsetvalue(out, row, c, nullptr, -1);
                else
                    PQsetvalue(out, row, c, PQgetvalue(rows[size_t(row)], 0, c), PQgetlength(rows[size_t(row)], 0, c));
    }
    for (PGresult* x : rows)
        PQclear(x);
    if (!out)
        return r ? r : PQmakeEmptyPGresult(m_conn, PGRES_FATAL_ERROR);
    PQclear(r);
    return out;
}

void ServerLink::readAll(bool report, bool bounded)
{
    std::optional<TurnWaitProgress> wait;
    if (bounded)
        wait.emplace(Database::waitLimits(), QStringLiteral("等候资料库伺服器"),
                     QStringLiteral("存档已送出, 等候资料库伺服器答复, 已等候 %1 秒..."));
    struct Unbound {
        ServerLink& link;
        ~Unbound() { link.m_answerWait = nullptr; }
    } unbound{*this};
    m_answerWait = wait ? &*wait : nullptr;
    std::vector<Entry> queue;
    queue.swap(m_queue);
    if (PQpipelineSync(m_conn) != 1) {
        m_queue.swap(queue);
        lost("could not send data");
    }
    // The first failure, reported once every answer is read.
    int failedAt = -1;
    QSqlError error;
    QString noRow;
    for (size_t i = 0; i < queue.size(); ++i) {
        Entry& e = queue[i];
        PGresult* r = nextResult();
        if (!r) {
            m_queue.swap(queue);
            lost("could not receive data");
        }
        if (PQresultStatus(r) == PGRES_SINGLE_TUPLE)
            r = gathered(r);
        const ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok && st != PGRES_PIPELINE_ABORTED && failedAt < 0) {
            failedAt = int(i);
            const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            error = QSqlError(QString(), QString::fromUtf8(PQresultErrorMessage(r)).trimmed(),
                              QSqlError::StatementError, QString::fromLatin1(code ? code : ""));
        }
        if (!ok && !e.prepares.isEmpty()) {
            // Made again when next used (a statement that waited for a lock
            // held elsewhere fails in the making); statements holding the
            // name ask for it again.
            m_names.remove(e.prepares);
            m_generation = ++generations;
        }
        if (ok && !e.ifNoRow.isEmpty() && failedAt < 0 && changedRows(r) == 0) {
            failedAt = int(i);
            noRow = e.ifNoRow;
        }
        if (ok && !e.ifRow.isEmpty() && failedAt < 0 && PQntuples(r) > 0) {
            failedAt = int(i);
            noRow = e.ifRow.arg(QString::fromUtf8(PQgetvalue(r, 0, 0)));
        }
        if (ok && e.slot) {
            *e.slot = r;
            e.slot = nullptr;
        } else {
            PQclear(r);
        }
        // Each statement's answers end with an empty one.
        while (PGresult* more = nextResult())
            PQclear(more);
    }
    PGresult* sync = nextResult();
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    if (sync)
        PQclear(sync);
    if (!synced || PQstatus(m_conn) != CONNECTION_OK) {
        // A server gone away may still have said why (terminated by the administrator).
        if (failedAt >= 0 && report && noRow.isEmpty() && error.nativeErrorCode().startsWith(QLatin1String("57P"))) {
            m_broken = true;
            m_db.fail(error, queue[size_t(failedAt)].table);
        }
        lost("could not receive data");
    }
    if (PQexitPipelineMode(m_conn) == 1)
        m_inPipeline = false;
    if (failedAt < 0)
        return;
    const Entry& e = queue[size_t(failedAt)];
    // A level further out than the one being rolled back cannot commit either.
    m_db.markFailedAt(e.depth);
    if (!report)
        return;
    if (!noRow.isEmpty())
        throw EAppErr(noRow);
    m_db.fail(error, e.table);
}

} // namespace qw
