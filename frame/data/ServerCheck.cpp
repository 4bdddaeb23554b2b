// What the data layer does when its link to the database server is cut: it
// asks the server on a connection of its own, made on a thread of its own
// so that the progress window counts and 取消 works whatever the network
// does, and ends this workstation's old session there before anything is
// decided, so that nothing the lost connection sent can land afterwards.
#include "frame/data/Database.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/ServerLink.h"
#include "frame/shell/TurnWaitProgress.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace qw {

namespace {

// What a check asks, and of which session.
struct CheckJob {
    std::vector<std::string> keys, values;
    qint64 oldPid = 0;
    qint64 oldStart = 0;
    qint64 oldServerStart = 0;   // when the server of the old session started
    // The mark's question (empty: none), on the folder's schema.
    std::string schema;
    std::string markKey;
    qint64 lockKey = 0;
};

// The old session as the server lists it: its process and when it began
// (a process number alone may stand for another session after a restart).
constexpr char kOldSession[] = "FROM pg_stat_activity WHERE pid = $1::integer "
                               "AND (extract(epoch FROM backend_start) * 1000000)::bigint = $2::bigint";

struct CheckState {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> connected{false};
    bool refused = false;
    QString full;   // what the server said the last time it took no connection, its connections all taken
    bool markRead = false;
    QString mark;
    QString error;
    qint64 serverStarted = 0;   // microseconds since the epoch
};

class CheckRun {
public:
    CheckRun(CheckJob job, std::shared_ptr<CheckState> state) : m_job(std::move(job)), m_s(std::move(state)) {}
    ~CheckRun()
    {
        if (m_conn)
            PQfinish(m_conn);
    }

    void run()
    {
        for (;;) {
            if (!connect())
                return;
            const Step step = afterConnect();
            if (step == Step::Done || step == Step::Stopped)
                return;
            // Lost again (the server went once more): from the start.
            PQfinish(m_conn);
            m_conn = nullptr;
            m_s->connected = false;
        }
    }

private:
    enum class Step { Done, Stopped, Lost };

    bool stopped() const { return m_s->abandoned.load(); }

    bool pause(int ms)
    {
        for (int waited = 0; waited < ms && !stopped(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !stopped();
    }

    void finish(bool refused, const QString& error)
    {
        std::lock_guard<std::mutex> g(m_s->m);
        m_s->refused = refused;
        m_s->error = error;
        m_s->done = true;
        m_s->cv.notify_all();
    }

    bool connect()
    {
        const ServerLink::Settings settings(m_job.keys, m_job.values);
        for (bool answered = false;;) {
            if (stopped())
                return false;
            m_conn = ServerLink::connectWith(settings);
            if (PQstatus(m_conn) == CONNECTION_OK)
                break;
            const ServerLink::Refusal refusal = ServerLink::refusalOf(m_conn);
            const QString error = refusal.text;
            PQfinish(m_conn);
            m_conn = nullptr;
            {
                std::lock_guard<std::mutex> g(m_s->m);
                m_s->full = refusal.kind == ServerLink::Refusal::Full ? error : QString();
            }
            if (refusal.kind == ServerLink::Refusal::Full) {
                // Sessions end and free their places (this workstation's old
                // one among them, once the server sees its link gone): asked
                // again within the wait.
                answered = false;
                if (!pause(250))
                    return false;
                continue;
            }
            // A server that takes connections, yet none of this user, twice
            // (a password changed, the database gone) is not waited for; once
            // may be a server that became ready in between.
            const bool answers = PQpingParams(settings.keywords.data(), settings.values.data(), 0) == PQPING_OK;
            if (answers && answered) {
                finish(true, error);
                return false;
            }
            answered = answers;
            if (!answers && !pause(100))
                return false;
        }
        {
            std::lock_guard<std::mutex> g(m_s->m);
            m_s->full.clear();
        }
        m_s->connected = true;
        return true;
    }

    // One statement with text values; its first row, or nothing. `ok` false
    // on an error; the connection's state says whether it was lost.
    QList<QByteArray> ask(const char* sql, const std::vector<std::string>& values, bool* ok)
    {
        std::vector<const char*> p;
        for (const std::string& s : values)
            p.push_back(s.c_str());
        PGresult* r = PQexecParams(m_conn, sql, int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        *ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
        QList<QByteArray> row;
        if (!*ok)
            m_lastError = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn)).trimmed();
        else if (PQntuples(r) > 0)
            for (int c = 0; c < PQnfields(r); ++c)
                row.append(QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c)));
        PQclear(r);
        return row;
    }

    bool lost() const { return PQstatus(m_conn) != CONNECTION_OK; }

    Step afterConnect()
    {
        bool ok = false;
        // When the server itself started: a start other than the one the
        // old connection was made on is told as a restart, the same one as
        // a link that came back.
        const QList<QByteArray> started =
            ask("SELECT (extract(epoch FROM pg_postmaster_start_time()) * 1000000)::bigint", {}, &ok);
        if (!ok && lost())
            return Step::Lost;
        {
            std::lock_guard<std::mutex> g(m_s->m);
            m_s->serverStarted = started.value(0).toLongLong();
        }
        if (m_job.oldPid > 0) {
            const std::vector<std::string> session{std::to_string(m_job.oldPid), std::to_string(m_job.oldStart)};
            // Ended, then gone: its transaction is over and its locks free.
            // A server that will not let this user end it (another role's
            // session) is waited out under the save lock below.
            const std::string end = std::string("SELECT pg_terminate_backend(pid) ") + kOldSession;
            ask(end.c_str(), session, &ok);
            if (!ok && lost())
                return Step::Lost;
            const std::string left = std::string("SELECT 1 ") + kOldSession;
            for (bool ended = ok; ended;) {
                const QList<QByteArray> row = ask(left.c_str(), session, &ok);
                if (!ok)
                    return lost() ? Step::Lost : failed();
                if (row.isEmpty())
                    break;
                if (!pause(20))
                    return Step::Stopped;
            }
        }
        if (m_job.markKey.empty()) {
            finish(false, QString());
            return Step::Done;
        }
        // The folder's save lock, which every save's transaction holds to
        // its end: once it is free, no transaction of the old session is open.
        const std::vector<std::string> lock{std::to_string(m_job.lockKey)};
        for (int tries = 0;; ++tries) {
            const QList<QByteArray> got = ask("SELECT pg_try_advisory_lock($1::bigint)", lock, &ok);
            if (!ok)
                return lost() ? Step::Lost : failed();
            if (got.value(0) == "t")
                break;
            if (!pause(tries < 50 ? 20 : 100))
                return Step::Stopped;
        }
        const std::string read = "SELECT split_part(V, ' ', 1) FROM " + m_job.schema + "._QW_META WHERE K = $1";
        const QList<QByteArray> mark = ask(read.c_str(), {m_job.markKey}, &ok);
        if (!ok)
            return lost() ? Step::Lost : failed();
        // The mark goes only once its word was taken: a check given up
        // that reaches the server later (its connection held up on the
        // way) leaves it for the next one to read.
        bool taken = false;
        {
            std::lock_guard<std::mutex> g(m_s->m);
            if (!stopped()) {
                taken = true;
                m_s->markRead = true;
                m_s->mark = QString::fromUtf8(mark.value(0));
                m_s->done = true;
                m_s->cv.notify_all();
            }
        }
        // Only tidying: a later connection's first commit takes it away.
        if (taken) {
            const std::string tidy = "DELETE FROM " + m_job.schema + "._QW_META WHERE K = $1";
            ask(tidy.c_str(), {m_job.markKey}, &ok);
        }
        ask("SELECT pg_advisory_unlock($1::bigint)", lock, &ok);
        return taken ? Step::Done : Step::Stopped;
    }

    Step failed()
    {
        finish(false, m_lastError);
        return Step::Done;
    }

    CheckJob m_job;
    std::shared_ptr<CheckState> m_s;
    PGconn* m_conn = nullptr;
    QString m_lastError;
};

// Connections of this process in an outermost transaction on a server.
std::vector<Database*>& openOnServer()
{
    static std::vector<Database*> open;
    return open;
}

} // namespace

struct Database::CheckJob : qw::CheckJob {};

// A save told Unknown: the check that can still tell its outcome.
struct Database::LostSave {
    CheckJob job;
    quint64 serial = 0;
    qint64 lostAt = 0;   // seconds since the epoch
};

Database::CheckJob Database::checkJob(const QString& markKey) const
{
    CheckJob job;
    auto settings = m_connSettings;
    if (settings.empty()) {
        // Never connected on this object: the data root's setting.
        for (const QString& part : m_server.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq > 0)
                settings.emplace_back(part.left(eq).toStdString(), part.mid(eq + 1).toStdString());
        }
    }
    for (auto& [key, value] : settings) {
        job.keys.push_back(key);
        job.values.push_back(value);
    }
    job.oldPid = m_backendPid;
    job.oldStart = m_backendStart;
    job.oldServerStart = m_serverStart;
    if (!markKey.isEmpty()) {
        job.schema = schemaSql(m_schema).toStdString();
        job.markKey = markKey.toStdString();
        job.lockKey = m_lockKey;
    }
    return job;
}

Database::ServerCheck Database::checkServer(TurnWaitProgress& wait, const QString& markKey)
{
    return runCheck(checkJob(markKey), wait, this);
}

Database::ServerCheck Database::runCheck(const CheckJob& job, TurnWaitProgress& wait, Database* self)
{
    auto state = std::make_shared<CheckState>();
    std::thread([job = qw::CheckJob(job), state]() mutable { CheckRun(std::move(job), state).run(); }).detach();

    ServerCheck out;
    for (;;) {
        {
            std::unique_lock<std::mutex> g(state->m);
            if (state->cv.wait_for(g, std::chrono::milliseconds(50), [&state] { return state->done; })) {
                out.refused = state->refused;
                out.error = state->error;
                out.markRead = state->markRead;
                out.mark = state->mark;
                out.back = !state->refused && state->error.isEmpty();
                out.restarted = job.oldServerStart > 0 && state->serverStarted > 0
                             && state->serverStarted != job.oldServerStart;
                if (out.back && self)
                    self->serverReached();
                return out;
            }
        }
        keepAwakeBut(self);
        if (wait.mustStop()) {
            std::unique_lock<std::mutex> g(state->m);
            if (state->done)
                continue;   // its word came as the wait ran out: taken
            // Left to end on its own; nothing it does is waited for any more.
            state->abandoned = true;
            out.cancelled = wait.cancelled();
            out.oldSessionLeft = state->connected;
            out.full = !state->full.isEmpty();
            if (out.full)
                out.error = state->full;
            return out;
        }
    }
}

namespace {

// What a check said of a lost save's mark; why it could not say, else empty.
// `full`: what the server said when it took no connection, its connections all taken.
Database::CommitOutcome markOutcome(bool markRead, const QString& mark, quint64 serial, bool cancelled,
                                    bool oldSessionLeft, const QString& full, bool failed, QString* unknownWhy,
                                    qint64 waitedMs)
{
    if (markRead)
        return mark == QString::number(serial) ? Database::CommitOutcome::Committed
                                                : Database::CommitOutcome::NotCommitted;
    const qint64 waited = (waitedMs + 500) / 1000;
    if (cancelled)
        *unknownWhy = QStringLiteral("已停止等候伺服器恢复");
    else if (oldSessionLeft)
        *unknownWhy = QStringLiteral("伺服器上原先的连线 %1 秒内未能结束").arg(waited);
    else if (!full.isEmpty())
        *unknownWhy = QStringLiteral("资料库伺服器的连线已满, %1 秒内无法连线确认 (%2)").arg(QString::number(waited), full);
    else if (failed)
        *unknownWhy = QStringLiteral("伺服器未能答复其结果");
    else
        *unknownWhy = QStringLiteral("伺服器 %1 秒内未恢复").arg(waited);
    return Database::CommitOutcome::Unknown;
}

// The server keeps a connection's note of its last commit for a day (markCommit).
constexpr qint64 kMarkKeptSeconds = 23 * 3600;

} // namespace

std::map<QString, Database::LostSave>& Database::lostSaves()
{
    static std::map<QString, LostSave> saves;
    return saves;
}

Database::CommitOutcome Database::lostCommitOutcome(const QString& key, quint64 serial, QString* unknownWhy,
                                                    ServerCheck* check, QString* saveMark, qint64* waitedMs)
{
    // A server back after a stop has recovered what it had committed; one
    // that went on running ends the old session's transaction either way.
    const CheckJob job = checkJob(key);
    ServerCheck c;
    qint64 waited = 0;
    {
        // Also after 取消 in the wait for the answer: a server that is there
        // says at once what it did.
        TurnWaitProgress wait(waitLimits(), QStringLiteral("确认存档结果"),
                              QStringLiteral("与资料库伺服器的连线中断, 等候伺服器恢复以确认存档是否完成, 已等候 %1 秒..."),
                              this);
        c = runCheck(job, wait, this);
        waited = std::max({this->waitedMs(), stalledMs(), wait.elapsed()});
    }
    *check = c;
    *waitedMs = waited;
    const CommitOutcome outcome = markOutcome(c.markRead, c.mark, serial, c.cancelled, c.oldSessionLeft,
                                              c.full ? c.error : QString(), c.refused || !c.error.isEmpty(),
                                              unknownWhy, waited);
    if (outcome == CommitOutcome::Unknown) {
        // The same question can be asked again later, of the same old session.
        static quint64 counter = 0;
        *saveMark = QStringLiteral("lost save %1").arg(++counter);
        lostSaves()[*saveMark] = LostSave{job, serial, QDateTime::currentSecsSinceEpoch()};
    }
    return outcome;
}

Database::CommitOutcome Database::outcomeOfLostSave(const QString& saveMark, QString* why)
{
    QString unknownWhy;
    const auto it = lostSaves().find(saveMark);
    CommitOutcome outcome = CommitOutcome::Unknown;
    if (it == lostSaves().end()) {
        unknownWhy = QStringLiteral("伺服器的答复已查询过");
    } else {
        TurnWaitProgress wait(waitLimits(), QStringLiteral("确认存档结果"),
                              QStringLiteral("确认上次存档是否完成, 等候资料库伺服器, 已等候 %1 秒..."));
        const LostSave& lost = it->second;
        const ServerCheck c = runCheck(lost.job, wait, nullptr);
        outcome = markOutcome(c.markRead, c.mark, lost.serial, c.cancelled, c.oldSessionLeft,
                              c.full ? c.error : QString(), c.refused || !c.error.isEmpty(), &unknownWhy,
                              wait.elapsed());
        // No note at all may be one the server let go with age.
        if (outcome == CommitOutcome::NotCommitted && c.mark.isEmpty()
            && QDateTime::currentSecsSinceEpoch() - lost.lostAt > kMarkKeptSeconds) {
            outcome = CommitOutcome::Unknown;
            unknownWhy = QStringLiteral("存档已超过一天, 伺服器已不再保留其结果");
        }
        if (c.markRead)
            lostSaves().erase(it);
    }
    if (why)
        *why = unknownWhy;
    return outcome;
}

QString Database::cutWords() const
{
    if (m_lossKind == int(ServerLink::Loss::Cancelled))
        return QStringLiteral("已停止等候资料库伺服器");
    if (m_lossCode == QLatin1String("25P03"))
        return QStringLiteral("这个工作站的存档停顿超过 %1 秒, 资料库伺服器已结束它的连线").arg(waitLimits().idleInSaveMs / 1000);
    if (m_lossKind == int(ServerLink::Loss::Silent)) {
        const QString waited = QString::number(std::max<qint64>(1, (m_lossWaitedMs + 500) / 1000));
        // The server could not be asked whether it was still at work: said
        // as such, not as a network gone.
        switch (ServerLink::Doubt(m_lossDoubt)) {
        case ServerLink::Doubt::Full:
            return QStringLiteral("与资料库伺服器的连线 %1 秒没有回应, 而伺服器的连线已满 (%2), 无法确认它是否仍在处理, "
                                  "已将连线中断")
                .arg(waited, m_lossDoubtText);
        case ServerLink::Doubt::Refused:
            return QStringLiteral("与资料库伺服器的连线 %1 秒没有回应, 伺服器未能让此工作站确认它是否仍在处理 (%2), "
                                  "已将连线中断")
                .arg(waited, m_lossDoubtText);
        case ServerLink::Doubt::NotTracked:
            return QStringLiteral("与资料库伺服器的连线 %1 秒没有回应, 伺服器不提供连线的工作状态 (track_activities 已关闭), "
                                  "无法确认它是否仍在处理, 已将连线中断")
                .arg(waited);
        case ServerLink::Doubt::None:
            break;
        }
        return QStringLiteral("与资料库伺服器的连线 %1 秒没有任何回应 (网路中断?), 已将它中断").arg(waited);
    }
    return QStringLiteral("与资料库伺服器的连线已中断");
}

QString Database::afterCutWords(const ServerCheck& c, qint64 waitedMs) const
{
    if (c.back && c.restarted)
        return QStringLiteral("伺服器已重新启动, 请再存档一次");
    if (c.back)
        return QStringLiteral("与伺服器的连线已恢复, 请再存档一次");
    if (c.full)
        return QStringLiteral("资料库伺服器的连线已满, 此工作站无法连线 (%1); 请稍后再存档一次").arg(c.error);
    if (c.refused)
        return QStringLiteral("伺服器拒绝了此工作站的连线 (%1)").arg(c.error);
    if (c.cancelled)
        return QStringLiteral("请确认伺服器及网路正常后再存档一次");
    return QStringLiteral("等候 %1 秒后伺服器仍未恢复, 请确认伺服器及网路正常后再存档一次").arg((waitedMs + 500) / 1000);
}

void Database::failLostSave(const QString& detail)
{
    if (!m_lossTold) {
        ServerCheck c;
        qint64 waited = 0;
        {
            TurnWaitProgress wait(waitLimits(), QStringLiteral("等候资料库伺服器"),
                                  QStringLiteral("与资料库伺服器的连线中断, 存档未完成; 等候伺服器恢复, 已等候 %1 秒..."),
                                  this);
            const bool quiet = m_quietLoss;
            m_quietLoss = true;
            c = checkServer(wait);
            m_quietLoss = quiet;
            waited = std::max({waitedMs(), stalledMs(), wait.elapsed()});
        }
        m_lossTold = true;
        m_lossServerBack = c.back;
        // Its COMMIT was never sent: nothing of it can be stored, whenever
        // the server learns that the connection went.
        m_lossText = inWorkWords(QStringLiteral("%1, 资料目录 %2 的资料未存档: 这次存档的修改没有任何部分留在伺服器上; %3")
                                     .arg(cutWords(), QDir::toNativeSeparators(m_folder), afterCutWords(c, waited)));
    }
    throw ESaveCut(ESaveCut::NotSaved, m_lossServerBack, m_lossText, detail);
}

void Database::endOldSession(qint64 pid, qint64 started)
{
    if (pid <= 0 || (pid == m_backendPid && started == m_backendStart))
        return;
    // It may still hold the folder's save lock, in a transaction whose
    // connection is gone; gone already after a restart (no such session).
    try {
        const bool settingUp = std::exchange(m_settingUp, true);
        const auto setUp = qScopeGuard([this, settingUp] { m_settingUp = settingUp; });
        exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = ? "
                            "AND (extract(epoch FROM backend_start) * 1000000)::bigint = ?"),
             {pid, started});
    } catch (const EDbError&) {
        if (m_lost)
            throw;
        // Another role's session stays: the server ends it in time.
    }
}

void Database::enteredTransaction()
{
    if (!m_inOpenList) {
        openOnServer().push_back(this);
        m_inOpenList = true;
        ++s_openOnServer;
    }
}

void Database::leftTransaction()
{
    if (m_inOpenList) {
        auto& open = openOnServer();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        m_inOpenList = false;
        --s_openOnServer;
    }
}

void Database::keepAwakeBut(Database* self)
{
    static QElapsedTimer last;
    const int every = std::max(200, waitLimits().idleInSaveMs / 4);
    if (last.isValid() && last.elapsed() < every)
        return;
    last.start();
    const std::vector<Database*> open = openOnServer();
    for (Database* db : open) {
        if (db == self || db->m_depth == 0 || db->m_lost || !db->m_link)
            continue;
        // Its answer, or its failure, shows at its own next statement.
        db->m_link->ping();
    }
}

QString Database::saveLockHolder()
{
    // The save lock is the server's advisory lock on the folder's key.
    const quint64 key = quint64(m_lockKey);
    QString app, user, state;
    qint64 still = -1;
    try {
        run(QStringLiteral("SELECT a.application_name, a.usename, a.state, "
                           "(extract(epoch FROM clock_timestamp() - a.state_change))::bigint "
                           "FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                           "WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1 "
                           "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                           "AND l.classid::bigint = ? AND l.objid::bigint = ? AND l.pid <> pg_backend_pid() LIMIT 1"),
            {qint64(key >> 32), qint64(key & 0xffffffffu)}, QString(), [&](const QSqlQuery& q) {
                app = q.value(0).toString();
                user = q.value(1).toString();
                state = q.value(2).toString();
                still = q.isNull(3) ? -1 : q.value(3).toLongLong();
            });
    } catch (const ESaveCut&) {
        throw;
    } catch (const QwError&) {
        return QString();   // the plain words then
    }
    return holderWords(app, user, state, still, true);
}

QString Database::holderWords(const QString& app, const QString& user, const QString& state, qint64 still, bool save)
{
    if (app.isEmpty() && user.isEmpty())
        return QString();
    const QString who = app.startsWith(QLatin1String("qiwu@"))
                            ? QStringLiteral("工作站 %1").arg(QString::fromUtf8(
                                  QByteArray::fromPercentEncoding(app.mid(5).section(QLatin1Char('#'), 0, 0).toLatin1())))
                            : QStringLiteral("资料库连线 %1").arg(app.isEmpty() ? QStringLiteral("(未具名)") : app);
    QString text = QStringLiteral("占用者: %1 (资料库使用者 %2)").arg(who, user);
    const QString work = save ? QStringLiteral("存档") : QStringLiteral("工作");
    if (state == QLatin1String("idle in transaction") && still >= 0)
        text += QStringLiteral(", 它的%1已停顿 %2 秒 (工作站当机或网路中断?); 伺服器会在它停顿满 %3 秒时结束它, 届时再%4一次")
                    .arg(work)
                    .arg(still)
                    .arg(waitLimits().idleInSaveMs / 1000)
                    .arg(save ? QStringLiteral("存档") : QStringLiteral("试"));
    else
        text += QStringLiteral(", %1进行中; 请稍后再试").arg(work);
    return text;
}

} // namespace qw
