/*
 * Runs a second process beside a test and lets the two talk in lines over standard input and
 * output. In the worker, RunWorker picks a job by its first argument and WorkerAwaitGo holds it
 * until the test says so. On the test side, QProcess starts the programs, and their output is
 * gathered until an expected word or line arrives. The waits have time limits, so a silent program
 * ends in a failed result and not in a hanging test.
 */
#include "WorkerProcess.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>

namespace qwtest {

namespace {

class YesWorkerPort : public qw::UiPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        // Only texts of kind 1 are passed on to the test; other kinds are answered with button 1
        // silently.
        if (kind == 1)
            WorkerSay(QStringLiteral("MSG:1:") + text);
        return 1;
    }
    bool systemMessage(const QString&, bool) override { return false; }
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString&) override {}
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void turnLoop() override {}
};

} // namespace

void WorkerSay(const QString& line)
{
    QTextStream(stdout) << line << Qt::endl;
    // The test reads through a pipe, where output can sit in a buffer: an unflushed READY would
    // leave both sides waiting for each other.
    std::fflush(stdout);
}

bool WorkerAwaitGo()
{
    WorkerSay(QStringLiteral("READY"));
    std::string line;
    std::getline(std::cin, line);
    // End of input leaves the line empty, so a test that goes away also gives false.
    return line == "GO";
}

int RunWorker(int argc, char** argv, const std::function<int(const QStringList&)>& job)
{
    return RunWorker(argc, argv, WorkerJobs{{QStringLiteral("run"), job}});
}

int RunWorker(int argc, char** argv, const WorkerJobs& jobs)
{
    QCoreApplication app(argc, argv);
    YesWorkerPort port;
    qw::SetUiPort(&port);
    const QStringList a = app.arguments();
    try {
        // Without arguments value(1) is an empty string and not an error. Exit code 2 means no
        // word matched, 3 an exception; otherwise the code is the job's own.
        for (const auto& [word, job] : jobs)
            if (a.value(1) == word)
                return job(a);
    } catch (const qw::QwError& e) {
        WorkerSay(QStringLiteral("ERROR:") + e.message());
        return 3;
    } catch (const std::exception& e) {
        WorkerSay(QStringLiteral("ERROR:") + QString::fromUtf8(e.what()));
        return 3;
    }
    return 2;
}

QString WorkerProgram(const QString& name)
{
    return qEnvironmentVariable("QW_TEST_BIN_DIR") + QLatin1Char('/') + name;
}

bool WaitForWorker(QProcess& p, QByteArray& out, const QString& text, int ms)
{
    QElapsedTimer t;
    t.start();
    // `out` is kept by the caller and grows over calls, so text that came with an earlier wait is
    // found at once.
    while (t.elapsed() < ms && !QString::fromUtf8(out).contains(text)) {
        // A program that has ended may have left output unread, so that is fetched before the
        // final look.
        if (p.state() == QProcess::NotRunning)
            return QString::fromUtf8(out += p.readAllStandardOutput()).contains(text);
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    return QString::fromUtf8(out).contains(text);
}

LockHoldingProgram::LockHoldingProgram(const QString& folder, const QString& user, const QString& table,
                                       const QString& key)
{
    m_p.start(WorkerProgram(QStringLiteral("qw_dbworker")), {QStringLiteral("lock"), folder, user, table, key});
}

LockHoldingProgram::~LockHoldingProgram()
{
    // Closing its input comes first, which gives the program up to 60 seconds to end by itself
    // before it is killed.
    m_p.closeWriteChannel();
    if (!m_p.waitForFinished(60000))
        m_p.kill();
}

QString LockHoldingProgram::answer()
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // Gathered in `said` because a word can arrive in pieces: "LOC" and then "KED" still gives
        // LOCKED. A second call finds the same word again.
        said += QString::fromUtf8(m_p.readAllStandardOutput());
        for (const char* word : {"LOCKED", "REFUSED", "NOTFOUND"})
            if (said.contains(QLatin1String(word)))
                return QLatin1String(word);
        if (t.elapsed() > 60000 || (m_p.state() == QProcess::NotRunning && !m_p.bytesAvailable()))
            return QStringLiteral("NO ANSWER: ") + said + QString::fromUtf8(m_p.readAllStandardError());
        m_p.waitForReadyRead(1000);
    }
}

LineDrivenProgram::LineDrivenProgram(const QString& program, const QStringList& args)
{
    m_p.start(program, args);
}

LineDrivenProgram::~LineDrivenProgram() { quit(); }

QString LineDrivenProgram::reply(int ms)
{
    // The limit applies to each wait for new data, so a part of a line starts it afresh.
    while (!m_p.canReadLine())
        if (!m_p.waitForReadyRead(ms))
            return QStringLiteral("NO REPLY: ") + QString::fromUtf8(m_p.readAllStandardError());
    return QString::fromUtf8(m_p.readLine()).trimmed();
}

QString LineDrivenProgram::ask(const QString& line)
{
    m_p.write((line + QLatin1Char('\n')).toUtf8());
    m_p.waitForBytesWritten(5000);
    // Takes the next unread line, so a line left over from before would be taken for this answer.
    return reply();
}

void LineDrivenProgram::kill()
{
    m_p.kill();
    m_p.waitForFinished(60000);
}

void LineDrivenProgram::quit()
{
    // Makes the destructor harmless after kill() or an earlier quit().
    if (m_p.state() == QProcess::NotRunning)
        return;
    m_p.write("QUIT\n");
    m_p.waitForBytesWritten(5000);
    if (!m_p.waitForFinished(60000))
        m_p.kill();
}

bool ProgramSessionsEnded(const std::shared_ptr<qw::Database>& db, const QString& id, int ms)
{
    if (!db->onServer())
        return true;
    QElapsedTimer t;
    t.start();
    do {
        // The "#" keeps ids apart that end alike: for id 17, a name ending in "#17" matches but
        // "#217" does not. The query runs at least once, even when `ms` is 0.
        QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE ?"),
                               {QStringLiteral("%#") + id});
        const bool ended = q.next() && q.value(0).toInt() == 0;
        q.finish();
        if (ended)
            return true;
        QThread::msleep(50);
    } while (t.elapsed() < ms);
    return false;
}

int WorkerFigure(const QString& out, const QString& word)
{
    // Takes the first match: "ROWS 12" with the word ROWS gives 12. No match gives 0, the same as
    // a reported 0. The word is used as part of the pattern, so it must hold no special
    // characters.
    return QRegularExpression(word + QStringLiteral(" (\\d+)")).match(out).captured(1).toInt();
}

bool RunWorkerPair(const QString& program, const QStringList& argsA, const QStringList& argsB, QString& outA,
                   QString& outB, int ms)
{
    QProcess a, b;
    a.start(program, argsA);
    b.start(program, argsB);
    QByteArray bytesA, bytesB;
    // Every return goes through here, so the caller gets what both programs said even when the run
    // failed.
    const auto done = [&](bool ok) {
        outA = QString::fromUtf8(bytesA + a.readAllStandardOutput());
        outB = QString::fromUtf8(bytesB + b.readAllStandardOutput());
        return ok;
    };
    // Both must be ready before either is told to go, so that a slow start of one does not keep
    // their work from overlapping.
    if (!WaitForWorker(a, bytesA, QStringLiteral("READY")) || !WaitForWorker(b, bytesB, QStringLiteral("READY")))
        return done(false);
    a.write("GO\n");
    b.write("GO\n");
    if (!a.waitForBytesWritten(10000) || !b.waitForBytesWritten(10000))
        return done(false);
    // Waited for in turn, each with the full `ms`; b keeps running while a is awaited.
    const bool finished = a.waitForFinished(ms) && b.waitForFinished(ms);
    return done(finished && a.exitCode() == 0 && b.exitCode() == 0);
}

} // namespace qwtest
