#pragma once
// A second workstation in its own process, and the test that starts it. They
// speak in lines: the program says "READY" and waits for "GO", tells what it
// did as "<WORD> <count>" and ends with "DONE"; errors come as "ERROR:<text>"
// (error messages as "MSG:1:<text>").
#include "frame/shell/UiPort.h"

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

namespace qw {
class Database;
}

namespace qwtest {

// Program side.
void WorkerSay(const QString& line);
// Says READY and waits for the go-ahead; false when something else came.
bool WorkerAwaitGo();
// Runs `job` for "run <args...>" under a port that answers every question
// yes, turning an exception into an ERROR line and exit code 3.
int RunWorker(int argc, char** argv, const std::function<int(const QStringList&)>& job);
// The same for a program of several jobs, each run for "<its word> <args...>".
using WorkerJobs = QList<std::pair<QString, std::function<int(const QStringList&)>>>;
int RunWorker(int argc, char** argv, const WorkerJobs& jobs);

// Test side.
QString WorkerProgram(const QString& name);   // in the test binaries' folder
bool WaitForWorker(QProcess& p, QByteArray& out, const QString& text, int ms = 30000);
// Another workstation's program that takes the record lock of a row
// (qw_dbworker's "lock": the row of `table` whose first key field holds
// `key`, in the data folder `folder`, as `user`) and holds it while it runs,
// which is until this object goes.
class LockHoldingProgram {
public:
    LockHoldingProgram(const QString& folder, const QString& user, const QString& table, const QString& key);
    ~LockHoldingProgram();
    // Its answer: "LOCKED", "REFUSED" or "NOTFOUND"; all it said in `said`.
    QString answer();
    QString said;

private:
    QProcess m_p;
};

// A workstation's program that follows orders line by line, answering each
// with a line; left as the user leaves it ("QUIT") when this object goes.
class LineDrivenProgram {
public:
    LineDrivenProgram(const QString& program, const QStringList& args);
    ~LineDrivenProgram();
    // Its next line ("NO REPLY: ..." when none comes within `ms`).
    QString reply(int ms = 120000);
    QString ask(const QString& line);
    // Killed, or its computer switched off: it frees nothing.
    void kill();
    // The user leaves it as the program is left.
    void quit();

private:
    QProcess m_p;
};

// After a program of `id` (its ProgramId, Holders.h) was killed: on a server
// its sessions end a moment later, asked of `db`'s server until they have
// (false when they are still there after `ms`); on data files at once.
bool ProgramSessionsEnded(const std::shared_ptr<qw::Database>& db, const QString& id, int ms = 60000);
int WorkerFigure(const QString& out, const QString& word);
// Two workstations at once: `program` with `argsA` and with `argsB`, both told
// GO when both are READY. True when both then ended with exit code 0 within
// `ms`; `outA` and `outB` hold all each said (so far, when false).
bool RunWorkerPair(const QString& program, const QStringList& argsA, const QStringList& argsB, QString& outA,
                   QString& outB, int ms = 120000);

} // namespace qwtest
