#include "frame/data/PlannerStatistics.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/ServerLink.h"
#include "frame/session/ExceptionLog.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <libpq-fe.h>

namespace qw {

namespace {

// Autovacuum's own analyse threshold: rows changed past this many and ...
constexpr qint64 kBaseRows = 50;
// ... this share of the table's rows.
constexpr double kTableShare = 0.1;

// The analyses run on a connection and a thread of their own, as
// autovacuum's run in a process of their own: a table of a year's lines
// takes a good part of a second, which the save that called for it, or the
// next save of a long posting run, should not wait for.
class Analyser {
public:
    // Never freed: its thread may still be at work when the program ends.
    static Analyser& instance()
    {
        static Analyser* a = new Analyser;
        return *a;
    }

    struct Job {
        std::vector<std::string> keywords, values;   // the connection's parameters
        std::string sql;
    };
    void queue(Job job)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        if (!m_started) {
            std::thread([this] { work(); }).detach();
            m_started = true;
        }
        // The same analysis still waiting covers this one too.
        for (const Job& waiting : m_jobs)
            if (waiting.sql == job.sql && waiting.values == job.values)
                return;
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
    }
    QStringList takeFailures()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        QStringList out;
        out.swap(m_failures);
        return out;
    }
    void waitIdle()
    {
        std::unique_lock<std::mutex> g(m_mutex);
        m_idle.wait(g, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> g(m_mutex);
                m_wake.wait(g, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                m_busy = true;
            }
            const QString failure = run(job);
            std::lock_guard<std::mutex> g(m_mutex);
            m_busy = false;
            if (!failure.isEmpty())
                m_failures << failure;
            if (m_jobs.empty())
                m_idle.notify_all();
        }
    }
    QString run(const Job& job)
    {
        std::string key;
        for (size_t i = 0; i < job.keywords.size(); ++i)
            key += job.keywords[i] + '=' + job.values[i] + ' ';
        PGconn*& conn = m_connections[key];
        // One the server closed since its last analysis (it restarted) is made anew.
        if (conn && ServerLink::closedByServer(conn)) {
            PQfinish(conn);
            conn = nullptr;
        }
        if (!conn) {
            conn = ServerLink::connectWith(ServerLink::Settings(job.keywords, job.values));
            if (PQstatus(conn) != CONNECTION_OK) {
                const QString error = ServerLink::refusalOf(conn).text;
                PQfinish(conn);
                conn = nullptr;
                return error;
            }
            // A table skipped because another session analyses it is no news.
            PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
        }
        PGresult* r = PQexec(conn, job.sql.c_str());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QString error = ok ? QString() : QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
        return error;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_jobs;
    bool m_started = false;
    bool m_busy = false;
    QStringList m_failures;
    std::map<std::string, PGconn*> m_connections;   // the worker's own
};

QString refreshFailed(const QString& why)
{
    return QStringLiteral("存档已完成, 资料已存入; 之后资料库伺服器的统计资料未能更新 (只影响报表的速度) [%1]").arg(why);
}

void logFailures()
{
    for (const QString& f : Analyser::instance().takeFailures())
        WriteExceptionLog(QStringLiteral("EDbError"), refreshFailed(f));
}

} // namespace

void PlannerStatistics::waitForAnalyses()
{
    Analyser::instance().waitIdle();
    logFailures();
}

PlannerStatistics* Database::plannerStatistics()
{
    if (!onServer())
        return nullptr;
    if (!m_statistics)
        m_statistics.reset(new PlannerStatistics(*this));
    return m_statistics.get();
}

void Database::StatisticsDeleter::operator()(PlannerStatistics* s) const { delete s; }

void Database::noteWritten(const QString& sql, int rows)
{
    if (onServer())
        plannerStatistics()->noteStatement(sql, rows);
}

PlannerStatistics::Target PlannerStatistics::targetOf(const QString& sql)
{
    Target t;
    const bool insert = sql.startsWith(QLatin1String("INSERT INTO "));
    if (!insert && !sql.startsWith(QLatin1String("DELETE FROM ")))
        return t;
    if (insert && sql.contains(QLatin1String(" ON CONFLICT ")))
        return t;
    constexpr qsizetype from = 12;   // both prefixes are as long
    QString name;
    if (sql.size() > from && sql.at(from) == QLatin1Char('"')) {
        const qsizetype end = sql.indexOf(QLatin1Char('"'), from + 1);
        if (end < 0)
            return t;
        name = sql.mid(from + 1, end - from - 1);
    } else {
        qsizetype end = from;
        while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_')))
            ++end;
        if (end < sql.size() && sql.at(end) == QLatin1Char('.'))
            return t;   // another schema's table
        name = sql.mid(from, end - from);
    }
    // The layer's own few rows of structure and settings need no planning.
    if (name.isEmpty() || name.startsWith(QLatin1String("_QW_"), Qt::CaseInsensitive))
        return t;
    t.table = name;
    const qsizetype values = sql.indexOf(QLatin1String(" VALUES ("));
    if (insert && values > 0 && !sql.contains(QLatin1String(" SELECT ")))
        t.rows = int(QStringView(sql).mid(values).count(QLatin1String("),("))) + 1;
    return t;
}

void PlannerStatistics::noteStatement(const QString& sql, int rows)
{
    if (!sql.startsWith(QLatin1String("INSERT")) && !sql.startsWith(QLatin1String("DELETE")))
        return;
    const Target t = targetOf(sql);
    if (!t.table.isEmpty())
        note(t.table, rows);
}

void PlannerStatistics::note(const QString& table, int rows)
{
    if (rows <= 0)
        return;
    if (m_db.transactionDepth() > 0)
        m_pending[table] += rows;
    else
        m_tables[table].rows += rows;   // committed by itself
}

void PlannerStatistics::committed()
{
    QStringList candidates;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        Table& t = m_tables[it.key()];
        t.rows += it.value();
        if (t.rows >= kBaseRows)
            candidates << it.key();
    }
    m_pending.clear();
    logFailures();
    if (candidates.isEmpty() || m_db.isReadOnly())
        return;
    try {
        QStringList unknown;
        for (const QString& name : candidates)
            if (m_tables.value(name).size < 0)
                unknown << name;
        if (!unknown.isEmpty())
            readSizes(unknown);
        QStringList due;
        for (const QString& name : candidates) {
            const auto it = m_tables.constFind(name);
            if (it != m_tables.constEnd() && it->rows >= kBaseRows + kTableShare * std::max(0.0, it->size))
                due << name;
        }
        if (!due.isEmpty())
            analyse(due);
    } catch (const QwError& e) {
        // The save is committed: only the plans of the next reports suffer.
        // The words a failed save would have had (not saved, undone) are
        // not this one's: the log says what happened.
        WriteExceptionLog(QStringLiteral("EDbError"), refreshFailed(e.detail().isEmpty() ? e.message() : e.detail()));
    } catch (const std::exception& e) {
        WriteExceptionLog(QStringLiteral("std::exception"), refreshFailed(QString::fromLocal8Bit(e.what())));
    }
}

void PlannerStatistics::readSizes(const QStringList& tables)
{
    QHash<QString, double> found;
    m_db.run(QStringLiteral("SELECT c.relname, c.reltuples FROM pg_class c "
                            "JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE n.nspname = current_schema() AND c.relkind = 'r' "
                            "AND c.relname = ANY (string_to_array(?, '/'))"),
             {tables.join(QLatin1Char('/'))}, QString(),
             [&found](const QSqlQuery& q) { found.insert(q.value(0).toString(), q.value(1).toDouble()); });
    for (const QString& name : tables) {
        const auto it = found.constFind(name);
        if (it == found.constEnd())
            m_tables.remove(name);   // dropped since: nothing to analyse
        else
            m_tables[name].size = std::max(0.0, *it);   // -1: never analysed, taken as empty
    }
}

void PlannerStatistics::analyse(const QStringList& tables)
{
    // Counted again from now on, whatever the outcome (a table that cannot
    // be analysed is not tried after every save); the size is asked again
    // when the next threshold is near.
    for (const QString& name : tables)
        m_tables[name] = Table();
    if (m_schema.isEmpty())
        m_db.run(QStringLiteral("SELECT current_schema()"), {}, QString(),
                 [this](const QSqlQuery& q) { m_schema = q.value(0).toString(); });
    ServerLink* link = m_db.serverLinkIfOpen();
    if (m_schema.isEmpty() || !link)
        return;
    Analyser::Job job;
    // The same server, database, user and password as this connection.
    for (const auto& [keyword, value] : link->settings()) {
        job.keywords.push_back(keyword);
        job.values.push_back(value);
    }
    QString schema = m_schema;
    schema.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QStringList quoted;
    for (const QString& name : tables)
        quoted << Database::quoteName(name);
    // A table whose statistics another session is taking is left to it.
    job.sql = (QStringLiteral("SET lock_timeout = %1; ").arg(Database::waitLimits().giveUpMs)
               + QStringLiteral("SET search_path TO \"%1\"; ANALYZE (SKIP_LOCKED) %2")
                     .arg(schema, quoted.join(QLatin1Char(','))))
                  .toStdString();
    Analyser::instance().queue(std::move(job));
}

} // namespace qw
