#pragma once
// A relay between the program and a local database server, on a socket
// folder of its own: it passes every connection's messages through, and cuts
// one at the moment a test asks for (a COMMIT sent and its answer lost, a
// link gone silent, a workstation's end gone, a batch held back), as a
// network failure or a server stopping then would. Runs on a thread of its
// own, so that the program blocked waiting for the answer is the one cut off.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct pg_conn;

namespace qwtest {

class ServerRelay {
public:
    // `serverConnection`: the server's connection setting ("host=<socket
    // folder> port=... dbname=... user=...").
    explicit ServerRelay(const QString& serverConnection);
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // The connection setting that reaches the server through the relay.
    QString connection() const;

    enum class Cut {
        None,
        // The statement never reaches the server: the connection ends (with
        // the transaction open, which the server undoes).
        BeforeCommit,
        // The server runs the statement and answers; the answer is dropped.
        AfterAnswer,
        // The answer reaches the program; then the connection ends.
        AnswerPassed,
        // The statement is held back, and the program kept waiting for its
        // answer (also when the server stops meanwhile) until dropHeld().
        Hold,
        // The server runs the statement and what follows; the program hears
        // nothing more on this connection (no answer, no end): a link gone
        // silent after the statement went through.
        Silent,
        // Only the program's end goes (a workstation's cable pulled): the
        // server keeps its end, in its transaction, and never sees the
        // statement nor anything after it.
        Vanish,
        // The program's end goes at the statement; the batch it came in (what
        // went before it unanswered, the statement, what follows) reaches the
        // server `lateMs` later, as a network holding it back would.
        LateBatch,
        // Nothing more passes either way from the statement on (the
        // statement neither), the connection kept open at both ends, as a
        // network that stops carrying anything: until thaw().
        Freeze,
        // As Freeze, for `lateMs` only: then all of it goes on, as a network
        // that held a batch back while TCP sent its lost packets again.
        Delay,
    };
    // The next COMMIT on any connection is cut so; the connection ends there.
    void cutAtNextCommit(Cut how) { cutAtNext("COMMIT", how); }
    // The same at the next statement sent as this text alone ("BEGIN").
    void cutAtNext(const QByteArray& statement, Cut how)
    {
        m_statement = statement + '\0';
        m_partOnly = false;
        m_commitAfter = false;
        m_cut = how;
    }
    // The same at the next statement whose text holds `part` (a statement
    // is sent with its text the first time on a connection).
    void cutAtNextHolding(const QByteArray& part, Cut how)
    {
        m_statement = part;
        m_partOnly = true;
        m_commitAfter = false;
        m_cut = how;
    }
    // The same at the next COMMIT of the connection that sent a statement
    // holding `part` (since this call): the save of one table among the
    // many saves of a long run, each on a connection of its folder.
    void cutAtCommitAfter(const QByteArray& part, Cut how)
    {
        m_statement = part;
        m_partOnly = true;
        m_commitAfter = true;
        ++m_arming;
        m_cut = how;
    }
    // The same at the first message a connection sends once the answer to
    // its next COMMIT has reached the program: a save stored, and the link
    // cut at the step after it (reading back what was stored).
    void cutAfterNextCommit(Cut how)
    {
        m_afterCommit = true;
        m_cut = how;
    }
    // How late a LateBatch cut hands its batch to the server, and how long
    // a Delay holds the link.
    void setLateMs(int ms) { m_lateMs = ms; }
    // True once a LateBatch cut's batch was answered by the server, or can
    // no longer reach it (the server ended that session first).
    bool lateBatchSettled() const { return m_lateSettled; }
    // True once that cut happened.
    bool hasCut() const { return m_done; }
    // Ends the connection whose statement is held back, without sending it.
    void dropHeld();
    // New connections end at once (the server cannot be reached); those
    // open go on.
    void refuseConnections(bool refuse) { m_refuse = refuse; }
    // New connections are taken and never answered (a server or network
    // that takes connections and says nothing); those open go on.
    void answerNoNewConnections(bool silent) { m_silentNew = silent; }
    // New connections are taken, and what they send kept, unanswered (a
    // network slow to carry them); let go, they reach the server and go on.
    void holdNewConnections(bool hold)
    {
        m_holdNew = hold;
        if (!hold)
            wake('n');
    }
    // True once every connection held so has been let go and has ended.
    bool heldConnectionsEnded() const { return m_heldOpen == 0; }
    // Frozen connections (Cut::Freeze) carry again what was held, and go on.
    void thaw() { wake('t'); }
    // The program's end of every connection goes, with nothing more passed
    // to the server (a workstation's cable pulled); the server keeps its ends.
    void dropProgramEnds() { wake('p'); }

private:
    void serve();
    void wake(char why);

    QTemporaryDir m_dir;
    QString m_server;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    QByteArray m_statement;   // set before m_cut, read after it
    bool m_partOnly = false;
    bool m_commitAfter = false;
    std::atomic<int> m_arming{0};   // counts the cuts asked for: a link's mark is of one of them
    int m_lateMs = 0;
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<bool> m_lateSettled{false};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_silentNew{false};
    std::atomic<bool> m_holdNew{false};
    std::atomic<int> m_heldOpen{0};
    std::atomic<bool> m_afterCommit{false};
    std::thread m_thread;
};

class TestPort;

// For a progress window's line while a step waits for the server through
// `relay`: 取消 at the first window's first line, the server from then on
// taking no new connection; `stopped` says that it was pressed. A later
// window (the step's short try after it) is waited out.
void StopAtTheFirstWait(TestPort& port, ServerRelay& relay, bool& stopped);

// The first column of the first row `sql` gives on a connection of its own
// (`connection` as the data layer's setting); empty on failure. Any thread.
QString AskServer(const QString& connection, const QString& sql);

// A connection made as the program makes those that ask the server about
// its own (ServerLink::connectWith), with `settings` as keywords and values:
// whether it was made, and the encoding it speaks.
struct ConnectedLikeTheProgram {
    bool made = false;
    QByteArray encoding;
};
ConnectedLikeTheProgram ConnectLikeTheProgram(const std::vector<std::pair<std::string, std::string>>& settings);

// A session of the test's own on the server, kept open: what it takes (a
// lock in a transaction begun here) holds until it says otherwise or ends.
class HeldSession {
public:
    explicit HeldSession(const QString& connection);
    ~HeldSession();
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;
    // Runs the statements; empty when they succeeded, else the server's error.
    QString run(const QString& sql);

private:
    ::pg_conn* m_conn = nullptr;
};

} // namespace qwtest
