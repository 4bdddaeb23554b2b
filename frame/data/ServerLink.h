#pragma once
// The database server's connection, made and used through libpq by the data
// layer alone: every statement a data folder on the server runs goes through
// it. Statements the data layer keeps compiled are prepared once per
// connection under a name of its own and run with their values as
// parameters. Inside a transaction, statements whose outcome the caller need
// not see at once wait in a queue and go to the server together with the
// next one that needs an answer (or the end of the transaction level): one
// round trip instead of one each. Whatever fails among them fails the
// transaction as if it had failed at once.
//
// Every answer, and the connection itself, is waited for one way: the
// window is left alone for a moment, then the progress window shows with
// 取消 and the window repaints while the wait goes on. An answer that does
// not come is asked about on a connection of its own: a statement the
// server is still working on (a long report) is waited for as long as it
// takes, while a link gone silent (no answer, no error), a session the
// server has ended or a server that cannot be reached is given up within the
// wait for a save. For the data layer only; the program's log reads
// lcQwServer.
#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QList>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qw {

class Database;

// What the database server says beside its answers: notices of a shutdown,
// of a connection it ends.
Q_DECLARE_LOGGING_CATEGORY(lcQwServer)

class ServerLink {
public:
    // Settings of a connection, keywords and values side by side.
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Such settings in the form libpq's connecting and pinging take them;
    // they point into the strings given. Every connection speaks UTF-8,
    // whatever the environment (PGCLIENTENCODING), a service file or the
    // server's settings of the database or role say.
    struct Settings {
        Settings(const std::vector<std::string>& keywords, const std::vector<std::string>& values);
        std::vector<const char*> keywords, values;
    };
    // A connection of libpq's own made with them, blocking (for threads of
    // their own) within their connect_timeout; the caller checks and
    // finishes it. What the server says goes to the log from its first word.
    static pg_conn* connectWith(const Settings& settings);
    // Why a connection could not be made, as the server said it.
    struct Refusal {
        enum Kind {
            NotReached,   // no server answered (stopped, starting, the network), or it took no new connection in time
            Full,         // its connections are all taken (max_connections, the role's CONNECTION LIMIT)
            Refused,      // it answered and took no connection of this user (a password, pg_hba.conf)
        };
        Kind kind = NotReached;
        QString code;   // the server's SQLSTATE, empty when it said nothing
        QString text;   // what it said, for the user
    };
    static Refusal refusalOf(pg_conn* failed);

    // Why a wait for the server ended without its answer.
    enum class Loss {
        None,
        Broken,      // the connection ended (the server stopped, the network reset it)
        Silent,      // nothing came within the wait, and the server was not at work on it
        Cancelled,   // 取消 was pressed
    };
    // Why the server could not be asked whether it was at work on what was
    // waited for: no word either way, so the wait ran to its end.
    enum class Doubt {
        None,
        Full,         // the server took no connection to ask on: its connections are all taken
        Refused,      // ... it refused one of this user for another reason
        NotTracked,   // it does not show what its sessions do (track_activities off)
    };

    // A connection made with `settings`, waited for as an answer is (the
    // wait `waitedMs` into the program's wait for the server). Null, with
    // why, when it could not be made.
    struct Opened {
        std::unique_ptr<ServerLink> link;
        QString error;
        bool needsPassword = false;   // the server asks for a password none was given for, or refused it
        bool refused = false;         // the server answers, yet takes no connection of this user
        bool full = false;            // ... since its connections are all taken
        bool cancelled = false;       // 取消 was pressed
    };
    static Opened open(Database& db, const Pairs& settings);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // The settings the connection was made with, to make another one like it.
    Pairs settings() const;
    // The server's version as libpq learnt it on connecting (130000 for 13.0).
    int serverVersion() const;
    // True when the server has closed the connection (it stopped, or ended
    // the session): reads only what has come, never waits. Unused, a closed
    // connection shows only when the next statement fails on it.
    bool closedByServer();
    static bool closedByServer(pg_conn* conn);
    // Why the last wait ended without its answer (None when it did not).
    Loss loss() const { return m_loss; }
    // How long that wait lasted (milliseconds).
    qint64 lossWaitedMs() const { return m_lossWaitedMs; }
    // Why the server could not be asked during that wait, and what it said.
    Doubt lossDoubt() const { return m_lossDoubt; }
    const QString& lossDoubtText() const { return m_lossDoubtText; }
    // A wait for an answer is under way on this connection: a statement
    // asked for meanwhile (by a window repainting during the wait) is
    // refused rather than mixed into it.
    bool waiting() const { return m_waiting > 0; }
    // Who holds up the statement waited for last with a lock of theirs, as
    // the server named them while it waited (empty when none was seen).
    const QString& lockHolder() const { return m_lockHolder; }

    // Changes whenever the prepared names are gone: a new connection, or
    // the server told to forget them when there were too many.
    quint64 generation() const { return m_generation; }
    // Which connection this is: a link made after another one was lost may
    // stand at the same address.
    quint64 connection() const { return m_connection; }

    // The name a statement text is prepared under on this connection; the
    // preparation is queued when the text is new.
    QByteArray prepared(const QByteArray& text, const QString& tableForErrors);

    // One statement's values: texts in the server's input form, or bytes.
    struct Params {
        std::vector<QByteArray> values;
        std::vector<char> isNull;
        std::vector<char> isBinary;
        void set(int i, QByteArray v, bool binary = false);
        void setNull(int i);
        // A value as the data layer binds it: numbers and flags as numbers,
        // bytes as bytes, anything else as its text; invalid or null as NULL.
        void set(int i, const QVariant& v);
    };
    // "?" placeholders numbered as the server takes them ("$1", "$2" ...),
    // outside quotes; `count` gets how many.
    static QByteArray numbered(const QString& sql, int* count = nullptr);

    // Queues a prepared statement. Its result goes to *slot (the caller
    // owns it afterwards) when given; otherwise it is only checked: an
    // error, no row changed when `ifNoRow` is given (then EAppErr with that
    // text), or a row given back when `ifRow` is given (then EAppErr with
    // that text, %1 the row's first column) fails the transaction level open now.
    void send(const QByteArray& name, const Params& params, const QString& tableForErrors, pg_result** slot,
              const QString& ifNoRow = QString(), const QString& ifRow = QString());
    // Queues a statement without values (savepoints).
    void sendPlain(const QByteArray& text);
    // A result slot that is no longer wanted (its statement went away).
    void forget(pg_result** slot);
    // Runs one statement outside the queue (after it is answered): with
    // `params` one statement with its values; without, a text that may hold
    // several, run as the server's simple queries (VACUUM, a script). Gives
    // its last answer (the caller owns it); a failure throws as the data
    // layer words it, once every answer is read, unless `failed` is given:
    // then it is set and null comes back (a lost connection fails all the same).
    pg_result* runAlone(const QByteArray& text, const Params* params, const QString& tableForErrors,
                        bool* failed = nullptr);
    // Has the server answer something now and then while this connection
    // waits in a transaction for another one of the program: its answer is
    // read with the next statement's. Nothing is waited for here.
    void ping();

    // The statements that follow name the tables of `folder` (schema
    // `schema`): another folder of the same database may join this
    // connection's transaction (Database::joinTransactionOf).
    void useSchemaOf(const void* folder, const QString& schema);

    bool pending() const { return !m_queue.empty(); }
    // A transaction is open on the connection (also one a failure has ended
    // for all but its ROLLBACK), as of the last answer read.
    bool transactionOpen() const;
    // The rows a statement changed, from its answer.
    static int changedRows(const pg_result* r);
    // Sends the queue and reads every answer: one round trip. Throws the
    // first failure (EDbError as the data layer words it, EAppErr for a row
    // that was not there), after the whole queue is read.
    void settle();
    // The same for a queue that ends in COMMIT: its wait says that the save
    // was sent.
    void settleCommit();
    // Nothing sent waits for its answer.
    bool idle() const { return m_queue.empty() && !m_inPipeline && !m_pinged; }
    // Reads and drops every answer (the level is being rolled back); a lost
    // connection is only noted.
    void discard();

private:
    ServerLink(Database& db, pg_conn* conn);
    struct Entry {
        pg_result** slot = nullptr;
        QString table;
        QString ifNoRow;
        QString ifRow;
        int depth = 0;
        QByteArray prepares;   // the text a preparation is for
    };
    class AnswerWait;
    class Busy;
    void enter();
    void leavePipeline();
    void settlePing(AnswerWait& wait);
    [[noreturn]] void lost(const char* what);
    void readAll(bool report, bool commit);
    pg_result* gathered(pg_result* first, AnswerWait& wait);
    // The next answer; null when none is left for the statement read, or
    // (m_loss set) when the wait ended without it.
    pg_result* nextResult(AnswerWait& wait);

    Database& m_db;
    pg_conn* m_conn;
    quint64 m_generation;
    quint64 m_connection;
    bool m_inPipeline = false;
    bool m_broken = false;
    bool m_pinged = false;   // a ping's answer is still to be read
    int m_waiting = 0;
    Loss m_loss = Loss::None;
    qint64 m_lossWaitedMs = 0;
    Doubt m_lossDoubt = Doubt::None;
    QString m_lossDoubtText;
    QString m_lockHolder;
    const void* m_schemaOf = nullptr;   // the folder whose tables the connection names now (null: its own)
    bool m_schemaUnsure = false;        // a savepoint rolled back may have undone the last switch
    void afterAnswers(const QByteArray& text = QByteArray());
    std::vector<Entry> m_queue;
    QHash<QByteArray, QByteArray> m_names;   // text -> name
    int m_nameCounter = 0;
};

// Asks the server, on a connection of its own and a thread of its own, what
// one session of this program is doing: at work on a statement, waiting for
// the program, or gone. Left to end by itself when dropped.
class SessionProbe {
public:
    enum class Verdict {
        Pending,       // no answer yet
        Working,       // running a statement (or waiting for a lock another session holds)
        Waiting,       // idle, waiting for the program: what it last sent, or its answer, went astray
        Gone,          // the session is no longer there
        Unreachable,   // no server answered
        Unsure,        // the server answered but could not be asked (doubt() says why): no word either way
    };
    SessionProbe(const ServerLink::Pairs& settings, qint64 pid, qint64 started);
    ~SessionProbe();
    SessionProbe(const SessionProbe&) = delete;
    SessionProbe& operator=(const SessionProbe&) = delete;
    Verdict verdict() const;
    // Once the verdict is in: why it is Unsure, and what the server said.
    ServerLink::Doubt doubt() const;
    QString doubtText() const;
    // Once it is Working: the session holding it up with a lock of its own,
    // if it waits for one (empty names when it does not).
    struct Holder {
        QString app, user, state;
        qint64 still = -1;   // seconds in that state
    };
    Holder holder() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace qw
