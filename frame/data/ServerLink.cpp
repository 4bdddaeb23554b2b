#include "frame/data/ServerLink.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/SqlValues.h"
#include "frame/shell/UiPort.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <thread>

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

void noticeToLog(void*, const char* text) { qCWarning(lcQwServer).noquote() << QString::fromUtf8(text).trimmed(); }

// How long an answer may be quiet before the server is asked whether it is
// at work on it: a moment on a healthy server, a tenth of the wait for a save.
int probeAfterMs() { return std::clamp(Database::waitLimits().giveUpMs / 10, 200, 3000); }

// A session seen idle while the program waits may only have what was sent,
// or its answer, held back by the network (packets lost and sent again, a
// wireless link changing its access point), which TCP recovers within
// seconds: it counts as lost once the link has been quiet this long, and
// seen idle on more than one look; still well inside the wait for a save.
int idleLostAfterMs() { return Database::waitLimits().giveUpMs * 3 / 10; }

QSqlError errorOf(const PGresult* r, PGconn* conn)
{
    const char* code = r ? PQresultErrorField(const_cast<PGresult*>(r), PG_DIAG_SQLSTATE) : nullptr;
    const QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn)).trimmed();
    return QSqlError(code ? QString() : QStringLiteral("server closed the connection"), text,
                     code ? QSqlError::StatementError : QSqlError::ConnectionError, QString::fromLatin1(code ? code : ""));
}

// A failure that ends the connection: the server shutting down or ending the
// session (it says so before it closes), or the link itself.
bool endsConnection(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code.startsWith(QLatin1String("57P")) || code.startsWith(QLatin1String("08"))
        || code == QLatin1String("25P03") || code == QLatin1String("25P04");
}

} // namespace

// ---------------------------------------------------------------- settings

ServerLink::Settings::Settings(const std::vector<std::string>& k, const std::vector<std::string>& v)
{
    for (size_t i = 0; i < k.size() && i < v.size(); ++i) {
        // Rows are read and statements sent as UTF-8: a connection in any
        // other encoding turns the books' texts into others, or refuses them.
        if (k[i] == "client_encoding")
            continue;
        keywords.push_back(k[i].c_str());
        values.push_back(v[i].c_str());
    }
    // Given here, it wins over the environment and over what the server
    // keeps for the database or the role.
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
}

PGconn* ServerLink::connectWith(const Settings& settings)
{
    PGconn* conn = PQconnectStartParams(settings.keywords.data(), settings.values.data(), 0);
    if (PQstatus(conn) == CONNECTION_BAD)
        return conn;
    // The server may speak before the connection is made (a shutdown under
    // way, a setting of the role it warns of): to the log, not the
    // terminal. Its refusal carries its code (refusalOf).
    PQsetNoticeProcessor(conn, noticeToLog, nullptr);
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    // libpq keeps to connect_timeout only where it waits itself.
    qint64 timeoutMs = -1;
    for (size_t i = 0; settings.keywords[i]; ++i)
        if (qstrcmp(settings.keywords[i], "connect_timeout") == 0 && atoi(settings.values[i]) > 0)
            timeoutMs = std::max(2, atoi(settings.values[i])) * 1000;
    QElapsedTimer clock;
    clock.start();
    PostgresPollingStatusType st = PGRES_POLLING_WRITING;
    while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED) {
        const qint64 left = timeoutMs < 0 ? -1 : timeoutMs - clock.elapsed();
        if (timeoutMs >= 0 && left <= 0)
            break;
        pollfd p{PQsocket(conn), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int n = ::poll(&p, 1, int(left));
        if (n < 0 && errno != EINTR)
            break;
        if (n > 0)
            st = PQconnectPoll(conn);
    }
    if (PQstatus(conn) == CONNECTION_OK)
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
    return conn;
}

ServerLink::Refusal ServerLink::refusalOf(PGconn* failed)
{
    Refusal out;
    const QString text = QString::fromUtf8(PQerrorMessage(failed)).trimmed();
    // The server's own words follow its severity and code ("...failed:
    // FATAL:  53300: sorry, too many clients already"), its place in its
    // source comes on a line of its own: the words alone are for the user.
    static const QRegularExpression coded(QStringLiteral(":\\s+((?=[0-9A-Z]{0,4}[0-9])[0-9A-Z]{5}): ([^\\n]*)"));
    const QRegularExpressionMatch m = coded.match(text);
    if (m.hasMatch()) {
        out.code = m.captured(1);
        out.text = m.captured(2).trimmed();
    } else {
        out.text = text;
    }
    if (out.text.isEmpty() && PQstatus(failed) != CONNECTION_BAD)
        out.text = QStringLiteral("timeout expired");
    if (out.code == QLatin1String("53300"))
        out.kind = Refusal::Full;
    else if ((!out.code.isEmpty() && out.code != QLatin1String("57P03")) || PQconnectionNeedsPassword(failed))
        out.kind = Refusal::Refused;   // 57P03: starting or stopping, as good as not there
    return out;
}

ServerLink::Pairs ServerLink::settings() const
{
    Pairs out;
    PQconninfoOption* options = PQconninfo(m_conn);
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val)
            out.emplace_back(o->keyword, o->val);
    PQconninfoFree(options);
    return out;
}

int ServerLink::serverVersion() const { return PQserverVersion(m_conn); }

bool ServerLink::closedByServer()
{
    // A ping's answer still to come is no work under way: the end read
    // below comes after it.
    if (m_waiting > 0 || !m_queue.empty() || m_inPipeline)
        return false;
    return closedByServer(m_conn);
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

// ---------------------------------------------------------------- values

void ServerLink::Params::set(int i, QByteArray v, bool binary)
{
    if (size_t(i) >= values.size()) {
        values.resize(size_t(i) + 1);
        isNull.resize(size_t(i) + 1, 1);
        isBinary.resize(size_t(i) + 1, 0);
    }
    values[size_t(i)] = std::move(v);
    isNull[size_t(i)] = 0;
    isBinary[size_t(i)] = binary;
}

void ServerLink::Params::setNull(int i)
{
    set(i, QByteArray());
    isNull[size_t(i)] = 1;
}

void ServerLink::Params::set(int i, const QVariant& v)
{
    switch (boundAs(v)) {
    case BoundAs::Null:
        setNull(i);
        return;
    case BoundAs::Real: {
        const double d = v.toDouble();
        if (std::isnan(d))
            set(i, QByteArrayLiteral("NaN"));
        else if (std::isinf(d))
            set(i, d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity"));
        else
            set(i, QByteArray::number(d, 'g', 17));
        return;
    }
    case BoundAs::Whole:
        set(i, QByteArray::number(v.typeId() == QMetaType::ULong || v.typeId() == QMetaType::ULongLong
                                      ? qint64(v.toULongLong())
                                      : v.toLongLong()));
        return;
    case BoundAs::Bytes:
        set(i, v.toByteArray(), true);
        return;
    case BoundAs::Text:
        set(i, v.toString().toUtf8());
        return;
    }
}

QByteArray ServerLink::numbered(const QString& sql, int* count)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += c;
    }
    if (count)
        *count = n;
    return out.toUtf8();
}

// ---------------------------------------------------------------- the wait

// One wait for the server: quiet at first, then the progress window with
// 取消, the window repainting meanwhile; the server asked, on a connection of
// its own, whether it is at work on what is waited for once nothing has come
// for a while. Given up (Loss set) when the server ended the session, when it
// sits waiting for what never reached it, or when no word of it came within
// the wait for a save; never while it works. A server that cannot be asked
// (its connections full, its sessions' work not shown) gives no word either
// way: what it last said stands.
class ServerLink::AnswerWait {
public:
    AnswerWait(ServerLink& link, bool commit) : m_link(link), m_commit(commit)
    {
        m_clock.start();
        m_link.m_lockHolder.clear();
    }
    ~AnswerWait()
    {
        if (m_shown)
            HideProgress();
    }
    AnswerWait(const AnswerWait&) = delete;
    AnswerWait& operator=(const AnswerWait&) = delete;

    int sliceMs() const { return m_shown ? 100 : 25; }
    ServerLink::Loss loss() const { return m_loss; }
    qint64 waitedMs() const { return m_clock.elapsed(); }
    ServerLink::Doubt doubt() const { return m_doubt; }
    const QString& doubtText() const { return m_doubtText; }

    // Something came from the server: alive.
    void heard()
    {
        m_quietSince = -1;
        m_link.m_db.heardFrom();
        m_probe.reset();
        m_working = false;
        m_idleLooks = 0;
        m_doubt = Doubt::None;
        m_doubtText.clear();
    }

    // A slice went by without a word: true once the wait must end.
    bool quiet()
    {
        Database& db = m_link.m_db;
        const qint64 now = Database::monotonicMs();
        if (m_quietSince < 0)
            m_quietSince = now;
        db.waitingSince(m_quietSince);
        if (!m_working)
            db.stallSince(m_quietSince);
        const Database::WaitLimits limits = Database::waitLimits();
        if (!m_shown && (m_clock.elapsed() >= limits.showProgressMs || db.stalledMs() >= limits.showProgressMs)) {
            ShowProgress(QStringLiteral("等候资料库伺服器"), true);
            m_shown = true;
        }
        probe(now);
        if (m_shown) {
            StepProgress(line(m_clock.elapsed() / 1000));
            if (ProgressCancelled()) {
                m_loss = Loss::Cancelled;
                cancelOnServer();
                db.gaveUp();
                return true;
            }
        }
        if (!m_working && db.stalledMs() >= limits.giveUpMs) {
            m_loss = Loss::Silent;
            db.gaveUp();
            return true;
        }
        return m_loss != Loss::None;
    }

private:
    QString line(qint64 seconds) const
    {
        const QString sent = m_commit ? QStringLiteral("存档已送出, ") : QString();
        QString unsure;
        switch (m_doubt) {
        case Doubt::Full:
            unsure = QStringLiteral(" (伺服器的连线已满, 无法确认它是否仍在处理)");
            break;
        case Doubt::Refused:
            unsure = QStringLiteral(" (伺服器未能让此工作站确认它是否仍在处理)");
            break;
        case Doubt::NotTracked:
            unsure = QStringLiteral(" (伺服器不提供连线的工作状态, 无法确认它是否仍在处理)");
            break;
        case Doubt::None:
            break;
        }
        const QString waited = QStringLiteral(", 已等候 %1 秒...").arg(seconds);
        if (m_working && !m_link.m_lockHolder.isEmpty())
            return sent + QStringLiteral("等候其它连线占用的资料") + waited + QLatin1Char('\n') + m_link.m_lockHolder;
        if (m_working)
            return sent + QStringLiteral("资料库伺服器处理中") + unsure + waited;
        if (!unsure.isEmpty())
            return sent + QStringLiteral("等候资料库伺服器答复") + unsure + waited;
        if (m_unreachable)
            return sent + QStringLiteral("资料库伺服器没有回应 (伺服器停止或网路中断?)") + waited;
        return sent + QStringLiteral("等候资料库伺服器答复") + waited;
    }

    void probe(qint64 now)
    {
        Database& db = m_link.m_db;
        if (m_probe) {
            const SessionProbe::Verdict v = m_probe->verdict();
            if (v == SessionProbe::Verdict::Pending)
                return;
            const Doubt doubt = m_probe->doubt();
            const QString said = m_probe->doubtText();
            const SessionProbe::Holder holder = m_probe->holder();
            m_probe.reset();
            m_probedAt = now;
            if (v == SessionProbe::Verdict::Unsure) {
                // No word either way: a statement seen at work is waited for
                // on; without that the wait runs to its end.
                m_doubt = doubt;
                m_doubtText = said;
                return;
            }
            m_doubt = Doubt::None;
            m_doubtText.clear();
            m_unreachable = v == SessionProbe::Verdict::Unreachable;
            switch (v) {
            case SessionProbe::Verdict::Working:
                // Alive and at work (a long report, a lock another session
                // holds, which the server gives up on by itself: who holds
                // it is shown, and told if it holds on past the wait).
                m_link.m_lockHolder =
                    Database::holderWords(holder.app, holder.user, holder.state, holder.still,
                                          db.transactionDepth() > 0 || Database::SaveUnderWay::any());
                m_working = true;
                m_idleLooks = 0;
                db.stallEnds();
                m_quietSince = now;
                return;
            case SessionProbe::Verdict::Waiting:
                m_working = false;
                if (++m_idleLooks >= 2 && m_probeAskedAt - m_quietSince >= idleLostAfterMs())
                    m_loss = Loss::Silent;
                return;
            case SessionProbe::Verdict::Gone:
                m_loss = Loss::Broken;
                return;
            default:
                m_working = false;
                return;
            }
        }
        if (db.m_backendPid <= 0 || now - m_quietSince < probeAfterMs()
            || (m_probedAt >= 0 && now - m_probedAt < probeAfterMs()))
            return;
        m_probeAskedAt = now;
        m_probe = std::make_unique<SessionProbe>(db.m_connSettings, db.m_backendPid, db.m_backendStart);
    }

    void cancelOnServer()
    {
        // The server stops what it does for this session, if it can be
        // reached; nothing waits for that.
        if (PGcancel* c = PQgetCancel(m_link.m_conn))
            std::thread([c] {
                char error[256];
                PQcancel(c, error, sizeof error);
                PQfreeCancel(c);
            }).detach();
    }

    ServerLink& m_link;
    bool m_commit;
    QElapsedTimer m_clock;
    qint64 m_quietSince = -1;
    qint64 m_probedAt = -1;
    qint64 m_probeAskedAt = -1;
    bool m_shown = false;
    bool m_working = false;
    bool m_unreachable = false;
    int m_idleLooks = 0;   // looks in a row that saw the session idle
    Doubt m_doubt = Doubt::None;
    QString m_doubtText;
    ServerLink::Loss m_loss = Loss::None;
    std::unique_ptr<SessionProbe> m_probe;
};

// Marks the connection as waiting for as long as it lives.
class ServerLink::Busy {
public:
    explicit Busy(ServerLink& l) : m_l(l) { ++m_l.m_waiting; }
    ~Busy() { --m_l.m_waiting; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    ServerLink& m_l;
};

// ---------------------------------------------------------------- connecting

namespace {

struct ConnectState {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    PGconn* conn = nullptr;   // handed over once done
    QString error;
    bool needsPassword = false;
    bool refused = false;
    bool full = false;
    std::atomic<bool> abandoned{false};
};

// Connects on a thread of its own, again and again while the server cannot
// be reached (stopped, starting), until it can or the program stops waiting.
void connectLoop(std::vector<std::string> keys, std::vector<std::string> values, std::shared_ptr<ConnectState> s)
{
    const ServerLink::Settings settings(keys, values);
    const auto pause = [&s](int ms) {
        for (int waited = 0; waited < ms && !s->abandoned; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !s->abandoned;
    };
    const auto finish = [&s](PGconn* conn, const QString& error, bool password, bool refused, bool full = false) {
        std::lock_guard<std::mutex> g(s->m);
        if (s->abandoned) {
            if (conn)
                PQfinish(conn);
            return;
        }
        s->conn = conn;
        s->error = error;
        s->needsPassword = password;
        s->refused = refused;
        s->full = full;
        s->done = true;
        s->cv.notify_all();
    };
    for (bool answered = false; !s->abandoned;) {
        PGconn* conn = PQconnectStartParams(settings.keywords.data(), settings.values.data(), 0);
        if (!conn) {
            finish(nullptr, QStringLiteral("out of memory"), false, false);
            return;
        }
        // Its notices go to the log from the first one (a server shutting
        // down says so); a refusal carries the server's code.
        PQsetNoticeProcessor(conn, noticeToLog, nullptr);
        PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
        PostgresPollingStatusType st = PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
        while (st != PGRES_POLLING_OK && st != PGRES_POLLING_FAILED && !s->abandoned) {
            pollfd p{PQsocket(conn), short(st == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
            const int n = ::poll(&p, 1, 100);
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0)
                st = PQconnectPoll(conn);
        }
        if (s->abandoned) {
            PQfinish(conn);
            return;
        }
        if (st == PGRES_POLLING_OK && PQstatus(conn) == CONNECTION_OK) {
            PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
            finish(conn, QString(), false, false);
            return;
        }
        const ServerLink::Refusal refusal = ServerLink::refusalOf(conn);
        const QString error = refusal.text;
        const bool password = PQconnectionNeedsPassword(conn)
                           || (PQconnectionUsedPassword(conn) && error.contains(QLatin1String("password")));
        PQfinish(conn);
        if (password) {
            finish(nullptr, error, true, false);
            return;
        }
        // A server that takes connections, yet none of this user, twice (the
        // database gone, no entry for this computer) is not waited for; once
        // may be a server that became ready in between.
        const bool answers = PQpingParams(settings.keywords.data(), settings.values.data(), 0) == PQPING_OK;
        if (answers && answered) {
            finish(nullptr, error, false, true, refusal.kind == ServerLink::Refusal::Full);
            return;
        }
        answered = answers;
        if (!answers && !pause(150))
            return;
    }
}

} // namespace

ServerLink::Opened ServerLink::open(Database& db, const Pairs& pairs)
{
    Opened out;
    // The server could not be reached a moment ago in this step: the step
    // is told so at once rather than kept waiting past its one wait.
    if (db.unreachedThisStep()) {
        out.error = QStringLiteral("no answer within the wait");
        return out;
    }
    // Waited for in vain already in this step: one short try, not a new
    // wait. It is no quiet first moment of a wait: shown at once, 取消 and
    // the window answering throughout.
    const bool shortTry = db.gaveUpThisStep();
    std::vector<std::string> keys, values;
    for (const auto& [k, v] : pairs) {
        keys.push_back(k);
        values.push_back(v);
    }
    auto state = std::make_shared<ConnectState>();
    std::thread(connectLoop, keys, values, state).detach();
    const qint64 began = Database::monotonicMs();
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    struct Hide {
        bool& shown;
        ~Hide()
        {
            if (shown)
                HideProgress();
        }
    } hide{shown};
    const auto made = [&out, &db, &state] {
        PQsetnonblocking(state->conn, 1);
        out.link.reset(new ServerLink(db, state->conn));
        db.serverReached();
    };
    for (;;) {
        const Database::WaitLimits limits = Database::waitLimits();
        if (!shown && (shortTry || clock.elapsed() >= limits.showProgressMs || db.stalledMs() >= limits.showProgressMs)) {
            ShowProgress(QStringLiteral("连线资料库伺服器"), true);
            shown = true;
        }
        if (shown)
            StepProgress(QStringLiteral("正在连线资料库伺服器, 已等候 %1 秒...").arg(std::max(db.stalledMs(), clock.elapsed()) / 1000));
        {
            std::unique_lock<std::mutex> g(state->m);
            if (state->cv.wait_for(g, std::chrono::milliseconds(shown ? 50 : 25), [&state] { return state->done; })) {
                out.error = state->error;
                out.needsPassword = state->needsPassword;
                out.refused = state->refused;
                out.full = state->full;
                if (state->conn)
                    made();
                return out;
            }
        }
        db.stallSince(began);
        const bool cancelled = shown && ProgressCancelled();
        if (cancelled || (shortTry ? clock.elapsed() >= Database::shortTryMs()
                                   : db.stalledMs() >= limits.giveUpMs && clock.elapsed() >= Database::shortTryMs())) {
            std::lock_guard<std::mutex> g(state->m);
            if (state->done && state->conn) {
                // Made just now after all.
                made();
                return out;
            }
            state->abandoned = true;
            db.unreached();
            out.cancelled = cancelled;
            out.error = cancelled ? QStringLiteral("已停止等候") : QStringLiteral("no answer within the wait");
            return out;
        }
    }
}

ServerLink::ServerLink(Database& db, pg_conn* conn)
    : m_db(db), m_conn(conn), m_generation(++generations), m_connection(++connections)
{
}

ServerLink::~ServerLink()
{
    for (Entry& e : m_queue)
        if (e.slot)
            *e.slot = nullptr;
    // Nothing more is waited for: the server ends the session when it sees
    // the connection go, and undoes what it had open.
    PQfinish(m_conn);
}

// ---------------------------------------------------------------- statements

int ServerLink::changedRows(const pg_result* r)
{
    const char* n = PQcmdTuples(const_cast<PGresult*>(r));
    return *n ? atoi(n) : PQntuples(r);
}

void ServerLink::lost(const char* what)
{
    m_broken = true;
    for (Entry& e : m_queue)
        if (e.slot)
            *e.slot = nullptr;
    m_queue.clear();
    QString detail = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    switch (m_loss) {
    case Loss::Silent:
        detail = QStringLiteral("no answer from the server within the wait");
        break;
    case Loss::Cancelled:
        detail = QStringLiteral("the wait for the server was cancelled");
        break;
    default:
        if (m_loss == Loss::None)
            m_loss = Loss::Broken;
        break;
    }
    m_db.fail(QSqlError(QStringLiteral("server closed the connection"),
                        QLatin1String(what) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail),
                        QSqlError::ConnectionError),
              QString());
}

void ServerLink::enter()
{
    if (m_waiting > 0)
        throw EAppErr(QStringLiteral("资料目录 %1 正在等候资料库伺服器的答复, 请稍候再试")
                          .arg(QDir::toNativeSeparators(m_db.folder())));
    if (m_broken)
        lost("no connection to the server");
    if (m_inPipeline)
        return;
    if (m_pinged) {
        Busy busy(*this);
        AnswerWait wait(*this, false);
        settlePing(wait);
    }
    if (PQstatus(m_conn) != CONNECTION_OK)
        lost("no connection to the server");
    if (PQenterPipelineMode(m_conn) != 1)
        throw EDbError(QStringLiteral("资料库伺服器连线忙碌中, 无法执行"), QString::fromUtf8(PQerrorMessage(m_conn)));
    m_inPipeline = true;
}

void ServerLink::leavePipeline()
{
    if (m_inPipeline && PQexitPipelineMode(m_conn) == 1)
        m_inPipeline = false;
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

void ServerLink::useSchemaOf(const void* folder, const QString& schema)
{
    const void* want = folder == &m_db ? nullptr : folder;
    if (want == m_schemaOf && !m_schemaUnsure)
        return;
    if (!want && !m_schemaOf && PQtransactionStatus(m_conn) == PQTRANS_IDLE && m_queue.empty())
        return;   // outside a transaction the connection names its own
    // Only inside the transaction: its end gives the connection back its own.
    QString quoted = schema;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    sendPlain("SET LOCAL search_path TO \"" + quoted.toUtf8() + '"');
    m_schemaOf = want;
    m_schemaUnsure = false;
}

void ServerLink::afterAnswers(const QByteArray& text)
{
    m_db.stallEnds();   // it answered
    // The end of the transaction gives back the connection's own tables; a
    // savepoint rolled back may have undone a switch made after it.
    if (PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        m_schemaOf = nullptr;
        m_schemaUnsure = false;
    } else if (m_schemaOf && text.contains("ROLLBACK")) {
        m_schemaUnsure = true;
    }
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
    readAll(true, false);
}

void ServerLink::settleCommit()
{
    if (m_queue.empty() && !m_inPipeline)
        return;
    readAll(true, true);
}

PGresult* ServerLink::nextResult(AnswerWait& wait)
{
    // Only what has come is read, and what is still to go is sent as the
    // server takes it: the window is never held by a link that has stopped.
    for (;;) {
        const int unsent = PQflush(m_conn);
        if (unsent < 0)
            return PQgetResult(m_conn);
        if (!PQisBusy(m_conn))
            return PQgetResult(m_conn);
        pollfd ready{PQsocket(m_conn), short(POLLIN | (unsent == 1 ? POLLOUT : 0)), 0};
        const int n = ::poll(&ready, 1, wait.sliceMs());
        if (n > 0) {
            if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) && PQconsumeInput(m_conn) != 1)
                return PQgetResult(m_conn);   // the end: libpq says so
            if (ready.revents & POLLIN)
                wait.heard();
            continue;
        }
        if (n < 0 && errno != EINTR)
            return PQgetResult(m_conn);
        if (n == 0 && wait.quiet()) {
            m_loss = wait.loss();
            m_lossWaitedMs = wait.waitedMs();
            m_lossDoubt = m_loss == Loss::Silent ? wait.doubt() : Doubt::None;
            m_lossDoubtText = m_lossDoubt == Doubt::None ? QString() : wait.doubtText();
            return nullptr;
        }
    }
}

void ServerLink::settlePing(AnswerWait& wait)
{
    // The ping's answers, up to its end; a failure shows at the statement that follows.
    while (m_pinged) {
        PGresult* r = nextResult(wait);
        if (!r) {
            m_pinged = false;
            if (m_loss != Loss::None)
                lost("could not receive data");
            break;
        }
        PQclear(r);
    }
}

void ServerLink::ping()
{
    if (m_waiting > 0 || m_broken || m_inPipeline || !m_queue.empty())
        return;
    // The last ping's answer, if it has come: read without waiting.
    while (m_pinged && PQconsumeInput(m_conn) == 1 && !PQisBusy(m_conn)) {
        PGresult* r = PQgetResult(m_conn);
        if (!r)
            m_pinged = false;
        PQclear(r);
    }
    if (m_pinged)
        return;
    if (PQsendQuery(m_conn, "SELECT 1") == 1) {
        m_pinged = true;
        PQflush(m_conn);
    }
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
        readAll(false, false);
    } catch (const EDbError&) {
        // A lost connection is noted by the data layer; the rollback needs no answer.
    }
}

void ServerLink::readAll(bool report, bool commit)
{
    if (m_waiting > 0)
        throw EAppErr(QStringLiteral("资料目录 %1 正在等候资料库伺服器的答复, 请稍候再试")
                          .arg(QDir::toNativeSeparators(m_db.folder())));
    Busy busy(*this);
    AnswerWait wait(*this, commit);
    std::vector<Entry> queue;
    queue.swap(m_queue);
    if (!m_inPipeline || PQpipelineSync(m_conn) != 1) {
        m_queue.swap(queue);
        lost("could not send data");
    }
    // The first failure, reported once every answer is read.
    int failedAt = -1;
    QSqlError error;
    QString noRow;
    for (size_t i = 0; i < queue.size(); ++i) {
        Entry& e = queue[i];
        PGresult* r = nextResult(wait);
        if (!r) {
            m_queue.swap(queue);
            lost("could not receive data");
        }
        const ExecStatusType st = PQresultStatus(r);
        const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        if (!ok && st != PGRES_PIPELINE_ABORTED && failedAt < 0) {
            failedAt = int(i);
            error = errorOf(r, m_conn);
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
        while (PGresult* more = nextResult(wait))
            PQclear(more);
        if (m_loss != Loss::None) {
            m_queue.swap(queue);
            lost("could not receive data");
        }
    }
    PGresult* sync = nextResult(wait);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    if (sync)
        PQclear(sync);
    if (!synced || PQstatus(m_conn) != CONNECTION_OK) {
        // A server gone away may still have said why (terminated by the administrator).
        if (failedAt >= 0 && report && noRow.isEmpty() && m_loss == Loss::None && endsConnection(error)) {
            m_broken = true;
            m_loss = Loss::Broken;
            m_db.fail(error, queue[size_t(failedAt)].table);
        }
        lost("could not receive data");
    }
    leavePipeline();
    afterAnswers();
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

PGresult* ServerLink::runAlone(const QByteArray& text, const Params* params, const QString& tableForErrors,
                               bool* failed)
{
    settle();
    if (m_waiting > 0)
        throw EAppErr(QStringLiteral("资料目录 %1 正在等候资料库伺服器的答复, 请稍候再试")
                          .arg(QDir::toNativeSeparators(m_db.folder())));
    if (m_broken)
        lost("no connection to the server");
    leavePipeline();
    Busy busy(*this);
    AnswerWait wait(*this, false);
    settlePing(wait);
    int sent = 0;
    if (params) {
        const int n = int(params->values.size());
        std::vector<const char*> values(size_t(n), nullptr);
        std::vector<int> lengths(size_t(n), 0);
        std::vector<int> formats(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            if (params->isNull[size_t(i)])
                continue;
            values[size_t(i)] = params->values[size_t(i)].constData();
            lengths[size_t(i)] = int(params->values[size_t(i)].size());
            formats[size_t(i)] = params->isBinary[size_t(i)] ? 1 : 0;
        }
        sent = PQsendQueryParams(m_conn, text.constData(), n, nullptr, values.data(), lengths.data(), formats.data(), 0);
    } else {
        sent = PQsendQuery(m_conn, text.constData());
    }
    if (sent != 1)
        lost("could not send data");
    PGresult* last = nullptr;
    QSqlError error;
    for (;;) {
        PGresult* r = nextResult(wait);
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY && !error.isValid())
            error = errorOf(r, m_conn);
        if (last)
            PQclear(last);
        last = r;
    }
    const auto dropLast = [&last] {
        if (last)
            PQclear(last);
        last = nullptr;
    };
    afterAnswers(text);
    if (m_loss != Loss::None) {
        dropLast();
        lost("could not receive data");
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        dropLast();
        if (error.isValid() && endsConnection(error)) {
            m_broken = true;
            m_loss = Loss::Broken;
            m_db.fail(error, tableForErrors);
        }
        lost("could not receive data");
    }
    if (error.isValid()) {
        dropLast();
        if (failed) {
            *failed = true;
            return nullptr;
        }
        m_db.fail(error, tableForErrors);
    }
    return last;
}

// ---------------------------------------------------------------- SessionProbe

struct SessionProbe::State {
    std::atomic<int> verdict{int(Verdict::Pending)};
    std::atomic<bool> abandoned{false};
    // Set before the verdict.
    ServerLink::Doubt doubt = ServerLink::Doubt::None;
    QString doubtText;
    Holder holder;
};

SessionProbe::SessionProbe(const ServerLink::Pairs& pairs, qint64 pid, qint64 started)
    : m_state(std::make_shared<State>())
{
    std::vector<std::string> keys, values;
    bool timeout = false;
    for (const auto& [k, v] : pairs) {
        keys.push_back(k);
        // A server that takes connections and says nothing is as unreachable.
        if (k == "connect_timeout") {
            values.push_back(std::to_string(std::max(2, probeAfterMs() / 1000)));
            timeout = true;
        } else {
            values.push_back(v);
        }
    }
    if (!timeout) {
        keys.emplace_back("connect_timeout");
        values.push_back(std::to_string(std::max(2, probeAfterMs() / 1000)));
    }
    std::thread([keys, values, pid, started, s = m_state] {
        PGconn* conn = ServerLink::connectWith(ServerLink::Settings(keys, values));
        Verdict v = Verdict::Unreachable;
        const auto unsure = [&v, &s](ServerLink::Doubt why, const QString& said) {
            v = Verdict::Unsure;
            s->doubt = why;
            s->doubtText = said;
        };
        if (PQstatus(conn) != CONNECTION_OK) {
            // A server that answers and takes no connection to ask on (all
            // taken, this role's limit, a refused login) says nothing of
            // the session; one that does not answer is as unreachable as the link.
            const ServerLink::Refusal r = ServerLink::refusalOf(conn);
            if (r.kind != ServerLink::Refusal::NotReached)
                unsure(r.kind == ServerLink::Refusal::Full ? ServerLink::Doubt::Full : ServerLink::Doubt::Refused, r.text);
        } else if (!s->abandoned) {
            const std::string p = std::to_string(pid), b = std::to_string(started);
            const char* params[2] = {p.c_str(), b.c_str()};
            // A session waiting for a lock says whose: the one the user is told of.
            PGresult* r = PQexecParams(conn,
                                       "SELECT a.state, coalesce(a.wait_event, ''), "
                                       "(extract(epoch FROM clock_timestamp() - a.state_change) * 1000)::bigint, "
                                       "b.application_name, b.usename, b.state, "
                                       "(extract(epoch FROM clock_timestamp() - b.state_change))::bigint "
                                       "FROM pg_stat_activity a CROSS JOIN LATERAL (SELECT CASE WHEN a.wait_event_type = "
                                       "'Lock' THEN pg_blocking_pids(a.pid) END AS pids) k LEFT JOIN LATERAL (SELECT * "
                                       "FROM pg_stat_activity h WHERE h.pid = ANY (k.pids) LIMIT 1) b ON true "
                                       "WHERE a.pid = $1::integer "
                                       "AND (extract(epoch FROM a.backend_start) * 1000000)::bigint = $2::bigint",
                                       2, nullptr, params, nullptr, nullptr, 0);
            if (PQresultStatus(r) == PGRES_TUPLES_OK) {
                if (PQntuples(r) == 0) {
                    v = Verdict::Gone;
                } else {
                    const QByteArray state = PQgetvalue(r, 0, 0);
                    const QByteArray event = PQgetvalue(r, 0, 1);
                    const qint64 since = strtoll(PQgetvalue(r, 0, 2), nullptr, 10);
                    if (PQgetisnull(r, 0, 0) || state == "disabled")
                        // The server keeps no record of what its sessions do
                        // (track_activities off).
                        unsure(ServerLink::Doubt::NotTracked, QString());
                    else if (state.startsWith("idle"))
                        // Idle a while as the program waits: what it sent, or
                        // the answer, went astray; idle a moment: the answer is
                        // on its way.
                        v = since >= 1000 ? Verdict::Waiting : Verdict::Working;
                    else if (event == "ClientWrite" && since >= probeAfterMs())
                        v = Verdict::Waiting;   // the answer cannot get through to the program
                    else if (event == "ClientRead" && since >= 1000)
                        v = Verdict::Waiting;   // in the middle of what was sent, the rest never came
                    else
                        v = Verdict::Working;
                    if (v == Verdict::Working && !PQgetisnull(r, 0, 4)) {
                        s->holder.app = QString::fromUtf8(PQgetvalue(r, 0, 3));
                        s->holder.user = QString::fromUtf8(PQgetvalue(r, 0, 4));
                        s->holder.state = QString::fromUtf8(PQgetvalue(r, 0, 5));
                        s->holder.still = PQgetisnull(r, 0, 6) ? -1 : strtoll(PQgetvalue(r, 0, 6), nullptr, 10);
                    }
                }
            } else if (PQstatus(conn) == CONNECTION_OK) {
                unsure(ServerLink::Doubt::Refused, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
            }
            PQclear(r);
        }
        PQfinish(conn);
        s->verdict = int(v);
    }).detach();
}

SessionProbe::~SessionProbe() { m_state->abandoned = true; }

SessionProbe::Verdict SessionProbe::verdict() const { return Verdict(m_state->verdict.load()); }

ServerLink::Doubt SessionProbe::doubt() const
{
    return verdict() == Verdict::Pending ? ServerLink::Doubt::None : m_state->doubt;
}

QString SessionProbe::doubtText() const { return verdict() == Verdict::Pending ? QString() : m_state->doubtText; }

SessionProbe::Holder SessionProbe::holder() const { return verdict() == Verdict::Pending ? Holder() : m_state->holder; }

} // namespace qw
