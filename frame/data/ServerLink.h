#pragma once
// The database server's connection as libpq holds it, for the statements
// the data layer keeps compiled (frame/Statement): each prepared once per
// connection under a name of its own, run with its values as parameters.
// Inside a transaction, statements whose outcome the caller need not see
// at once wait in a queue and go to the server together with the next one
// that needs an answer (or the end of the transaction level): one round trip
// instead of one each. Whatever fails among them fails the transaction as if
// it had failed at once. For the data layer only; the program's log reads
// lcQwServer.
#include <QByteArray>
#include <QHash>
#include <QLoggingCategory>
#include <QList>
#include <QSqlError>
#include <QString>
#include <string>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qw {

class Database;
class TurnWaitProgress;

// What the database server says beside its answers: notices of a shutdown,
// of a connection it ended.
Q_DECLARE_LOGGING_CATEGORY(lcQwServer)

class ServerLink {
public:
    // The connection the database's Qt driver opened; null when it has none.
    static ServerLink* attach(Database& db);
    // The server's notices on the database's connection (a shutdown, a
    // connection it ends) go to lcQwServer; libpq would print them on the
    // terminal.
    static void noticesToLog(Database& db);
    // True when the server has closed the connection (it stopped, or ended
    // the session): reads only what has come, never waits. Unused, a closed
    // connection shows only when the next statement fails on it.
    static bool closedByServer(Database& db);
    static bool closedByServer(pg_conn* conn);
    // The server's version as libpq learnt it on connecting (130000 for
    // 13.0); 0 without a connection.
    static int serverVersion(Database& db);
    // The settings the connection was made with (host, port, user, password
    // typed or read ...), to make another one like it.
    static std::vector<std::pair<std::string, std::string>> settingsOf(Database& db);
    // Such settings (keywords and values side by side) in the form libpq's
    // connecting and pinging take them; they point into the strings given.
    struct Settings {
        Settings(const std::vector<std::string>& keywords, const std::vector<std::string>& values);
        std::vector<const char*> keywords, values;
    };
    // A connection of libpq's own made with them, outside Qt's driver; the
    // caller checks and finishes it.
    static pg_conn* connectWith(const Settings& settings);
    // Runs statements given as one text; the first row of the last one's
    // answer goes to `row`. An invalid error when they all ran.
    static QSqlError runScript(Database& db, const QByteArray& script, QList<QByteArray>* row);
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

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
    };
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
    // The same for a COMMIT, whose answer a healthy server gives at once:
    // the program waits for it no longer than the wait limit (progress and
    // cancel as for a save's turn), and then takes the connection for lost.
    void settleCommit();
    // Nothing sent waits for its answer.
    bool idle() const { return m_queue.empty() && !m_inPipeline; }
    // Reads and drops every answer (the level is being rolled back); a lost
    // connection is only noted.
    void discard();

private:
    explicit ServerLink(Database& db, pg_conn* conn);
    struct Entry {
        pg_result** slot = nullptr;
        QString table;
        QString ifNoRow;
        QString ifRow;
        int depth = 0;
        QByteArray prepares;   // the text a preparation is for
    };
    void enter();
    void lost(const char* what);
    void readAll(bool report, bool bounded = false);
    pg_result* gathered(pg_result* first);
    // The next answer; within the COMMIT's bounded wait when one runs.
    pg_result* nextResult();
    TurnWaitProgress* m_answerWait = nullptr;

    Database& m_db;
    pg_conn* m_conn;
    quint64 m_generation;
    quint64 m_connection;
    bool m_inPipeline = false;
    bool m_broken = false;
    bool m_gaveUp = false;   // no answer came within the bounded wait
    std::vector<Entry> m_queue;
    QHash<QByteArray, QByteArray> m_names;   // text -> name
    int m_nameCounter = 0;
};

} // namespace qw
