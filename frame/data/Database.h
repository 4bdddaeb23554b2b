#pragma once
// One data folder's tables: the data root, a company folder, a year folder,
// the template folder "DB_INI" or the private work folder. Each keeps its
// tables in one SQLite file inside it, or, when its data root names a
// database server, in a schema of its own on that server (the private work
// folder always stays on SQLite). Nothing outside the data layer knows
// about the file, the server or its SQL.
#include "frame/data/FieldDefs.h"
#include "frame/data/SqlDialect.h"
#include "frame/data/Statement.h"

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qw {

class KeyedTotals;
class PlannerStatistics;
class ServerLink;
class TurnWaitProgress;

class Database : public std::enable_shared_from_this<Database> {
public:
    // Name of the data file inside each data folder.
    static const QString& dataFileName();

    // The open database of a folder (one per folder and process). Throws
    // EDbError naming the folder when it is missing or holds no data file,
    // and naming the file when it is damaged. Never creates anything.
    static std::shared_ptr<Database> open(const QString& folder);
    // Creates the data file of a folder (the folder too when missing) with the
    // catalogue tables of the scope (ScopeWork: none). An existing data file
    // is an error unless `replace`.
    static std::shared_ptr<Database> create(const QString& folder, unsigned scope,
                                            bool replace = false);
    // Makes a new data folder from a copy of another one (a consistent copy,
    // also while others read the source), keeping only the catalogue tables of
    // the scope and adding those it lacks.
    static std::shared_ptr<Database> createFromCopy(const QString& sourceFolder,
                                                    const QString& targetFolder,
                                                    unsigned scope, bool replace = false);
    static bool folderHasDatabase(const QString& folder);
    // Forgets the cached connection of a folder (before its file is replaced
    // or removed). Objects still holding it keep it until they are freed.
    static void release(const QString& folder);
    static void releaseAll();
    // Makes an open database its folder's again, after another connection
    // served the folder for a while (a test's second workstation).
    static void reinstate(const std::shared_ptr<Database>& db);
    static QString normalizeFolder(const QString& folder);   // absolute, trailing "/"
    // The file in a data root naming the database server its folders keep
    // their tables on (host, port, database, user; never a password: libpq
    // takes it from its service file or ~/.pgpass).
    static const QString& serverSettingFileName();
    // What a data folder on the server holds in place of its data file.
    static const QString& serverMarkerFileName();

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& folder() const { return m_folder; }
    QString filePath() const;
    // Where the tables are kept, as the user knows it: "资料档 <file>", or
    // "资料库伺服器上的资料目录 <folder>".
    QString storageText() const;
    unsigned scope() const { return m_scope; }
    bool isReadOnly() const { return m_readOnly; }
    const SqlDialect& dialect() const { return *m_dialect; }
    bool onServer() const { return m_dialect->isServer(); }

    // Tables.
    bool hasTable(const QString& name) const;
    // A derived table an upgrade added to this folder after it held data: its
    // rows are still to be made from the others. setRebuilt() once they are.
    bool awaitsRebuild(const QString& table) const;
    void setRebuilt(const QString& table);
    // The stored structure of a table; EDbError naming table and folder when missing.
    const TableDef& tableDef(const QString& name) const;
    QStringList tableNames() const;
    // Creates a table (an existing one of that name is replaced when `replace`).
    void createTable(const TableDef& def, bool replace = false);
    void dropTable(const QString& name);
    void emptyTable(const QString& name);
    // Adds a secondary index to a stored table (one of that name is replaced).
    void addIndex(const QString& table, const IndexDef& index);
    // Copies structure and rows of a table of another (or this) database.
    void copyTableFrom(Database& source, const QString& sourceName, const QString& targetName);
    // Brings the catalogue tables of this folder's scope up to date.
    void upgradeFromCatalogue();
    // Gives a stored table exactly the key and secondary indexes of `want`
    // (same name): missing or different ones made again, others dropped,
    // then every index rebuilt from the rows. A key its rows break is not
    // made (no row is dropped); the problems found are given back.
    QStringList rebuildIndexes(const TableDef& want);
    // Gives back the room of deleted rows and of the old versions of changed
    // ones: the data file written anew, or on the server every table of the
    // folder rewritten. Nothing is done inside a transaction.
    void compact();
    // The key and indexes a stored table has now ("<TABLE>__PK" the key):
    // unique or not, key columns as "NAME NOCASE" / "NAME BINARY" (" DESC"
    // after a descending one); on the server a non-unique index ends in the
    // tie column "ROWID BINARY".
    struct StoredIndex {
        QString name;
        bool unique = false;
        QStringList columns;
        bool partial = false;   // of some rows only (IndexDef::skipsEmpty)
    };
    QList<StoredIndex> storedIndexes(const QString& table);
    // The findings of the engine's integrity check of this file (empty: sound).
    // On the server, which keeps its own pages: every table present, no
    // index left invalid, no two rows under one key.
    QStringList integrityProblems();
    // A consistent snapshot of the whole folder, written to `file` (replaced)
    // as a data file, also from the server, while others go on reading. On
    // the file their writes wait until it is taken; the server's snapshot
    // holds up no one.
    void backupTo(const QString& file);
    // Puts the tables of a checked data file (as backupTo writes) in place
    // of a folder's tables in one step: on any failure the folder keeps its
    // tables as they were. The folder's connection is released.
    static void replaceFromFile(const QString& folder, const QString& file);
    // Moves a data folder on disk to a new name (its tables with it, also on
    // the server). EDbError when it cannot; then nothing moved.
    static void moveFolder(const QString& from, const QString& to);
    // The findings of the engine's integrity check of a data file opened
    // read-only on its own (empty: sound); one finding when it cannot be read.
    static QStringList checkFile(const QString& file);
    // The scope a data file records, 0 when it records none.
    static unsigned scopeOfFile(const QString& file);

    // Transactions nest: the outermost takes the write lock of the file,
    // inner ones are savepoints. Workstations waiting for the write lock are
    // served in the order they asked; a wait longer than a moment shows the
    // progress window with a cancel, and one longer than the wait limit ends
    // in EDbError. A failed outermost commit is rolled back before its error
    // passes on: the next transaction starts clean.
    // On the server a save cut off from it ends in ESaveCut, given only once
    // the server is back or the wait limit is reached (progress and cancel
    // as above), and only once this workstation's old session on the server
    // is gone, so nothing it sent can still land: begin() waits for a server
    // away to come back, then goes on; a connection lost inside the
    // transaction fails it as not saved; one lost with COMMIT on its way (or
    // COMMIT not answered within the wait) is asked about: commit() returns
    // if the server had committed, else says it did not, or that it may
    // have (server not back in time).
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Whether this process holds a transaction open on any data folder but
    // the private work folder: other workstations' saves wait for it.
    static bool sharedTransactionOpen();
    // Begins this folder's transaction inside the one open on `host`, a
    // folder of the same database on the server: its work goes through
    // host's connection, under this folder's save lock, and is stored or
    // undone with host's (a save that writes two folders is whole).
    // commit() then only ends this folder's part; host's commit stores it.
    // False, with nothing begun, where that cannot be (data files, another
    // server, nothing open on host).
    bool joinTransactionOf(const std::shared_ptr<Database>& host);
    // What the work under way is called where a cut is told ("存档", or
    // "删除" while a record is deleted), for as long as this lives.
    class WorkWords {
    public:
        explicit WorkWords(const QString& word);
        ~WorkWords();
        WorkWords(const WorkWords&) = delete;
        WorkWords& operator=(const WorkWords&) = delete;

    private:
        QString m_before;
    };
    // A cut's text in the words of the work under way.
    static QString inWorkWords(QString text);
    // How the user finds out whether a save whose outcome the server could
    // not tell was stored (the password by logging on with the new one, an
    // entry window by its next F11), for as long as this lives; told after
    // "存档结果不明". Without one, the generic words.
    class OutcomeHint {
    public:
        explicit OutcomeHint(const QString& hint);
        ~OutcomeHint();
        OutcomeHint(const OutcomeHint&) = delete;
        OutcomeHint& operator=(const OutcomeHint&) = delete;
        static QString current();

    private:
        QString m_before;
    };
    // A save under way for as long as this lives, from its first read to
    // its commit: a server that cannot be reached on the way is told as a
    // save not made (ESaveCut), never as a step after a stored one.
    class SaveUnderWay {
    public:
        SaveUnderWay();
        ~SaveUnderWay();
        SaveUnderWay(const SaveUnderWay&) = delete;
        SaveUnderWay& operator=(const SaveUnderWay&) = delete;
        static bool any();
    };
    bool joinedToOther() const { return m_host != nullptr; }
    // A save told ESaveCut::Unknown, asked about again by its saveMark():
    // once the server takes connections (waited for as a save waits for it,
    // with the progress window and 取消) and nothing of the save can still
    // land, whether the server had stored it. Unknown when the server was
    // not back in time, 取消 was pressed, or the server no longer knows;
    // `why` then says which. The server's note of the save goes once read:
    // a save is asked about once.
    enum class CommitOutcome { Committed, NotCommitted, Unknown };
    static CommitOutcome outcomeOfLostSave(const QString& saveMark, QString* why = nullptr);
    // Work joined to the open transaction without a savepoint failed: the
    // level open now can no longer commit (its commit undoes it and fails)
    // until it, or a level around it, is rolled back.
    void markFailedInside();
    // The same for a level further out (a failure found later than it happened).
    void markFailedAt(int depth);

    // A counter raised again and again inside one transaction (a month's
    // voucher sequence during a posting run). Its first raise is written and
    // holds the counter's row until the transaction ends, so no other
    // workstation can raise it meanwhile; the later raises are only counted
    // here and written in one statement just before the outermost commit. A
    // level rolled back forgets what it counted. `addSql` adds its one bound
    // value (the raises not yet written) to the stored counter. A counter
    // with nothing to write marks a row known to be there (the save lock's).
    struct HeldCounter {
        qint64 value = 0;
        qint64 unwritten = 0;
        QString addSql;
        QString table;
    };
    // The counter held under `key` in the open transaction; null when none.
    HeldCounter* heldCounter(const QString& key);
    // Holds a counter just written as `value` (only inside a transaction).
    void holdCounter(const QString& key, qint64 value, const QString& addSql, const QString& table);

    // Sums added to rows inside a transaction (KeyedTotals) are held here,
    // one copy per kind of sum, and written when a statement naming their
    // table is about to run, and at the outermost commit.
    KeyedTotals& heldTotals(const QString& identity, const std::function<std::unique_ptr<KeyedTotals>()>& make);
    // Before `sql` runs. A statement that reads only the keys of rows that
    // must already be there (`keysOnly`) need not wait for held amounts.
    // `named` keeps what was found in the text for its next run.
    void writeHeldFor(const QString& sql, bool keysOnly = false, HeldTableNames* named = nullptr)
    {
        if (!m_heldTables.isEmpty() && !m_writingHeld)
            writeHeldNamed(sql, keysOnly, named);
    }

    // Today's date as the open transaction first asked for it (the clock is
    // read once per transaction, not for every row a batch writes); outside
    // a transaction the clock's.
    QDate transactionDay();
    // Counts the outermost transactions begun on this connection.
    quint64 transactionSerial() const { return m_serial; }

    // How long a write waits for another workstation (milliseconds): the
    // progress window shows after `showProgressMs`, the write is given up
    // after `giveUpMs`; a statement waits as long for a reader to finish.
    // On a server a save waits as long for the server to come back or to
    // answer its COMMIT, and a link gone silent is found out within it. A
    // session of the server stopped in the middle of a save for
    // `idleInSaveMs` (its workstation frozen, or cut off where no keepalive
    // reaches) is ended by the server, freeing what it held.
    struct WaitLimits {
        int showProgressMs = 1000;
        int giveUpMs = 30000;
        int idleInSaveMs = 60000;
    };
    static void setWaitLimits(const WaitLimits& limits);
    static WaitLimits waitLimits();
    // The program's clock for waits (milliseconds, never going back).
    static qint64 monotonicMs();
    // How long this folder's link to the server has been without a word
    // (0 while it answers): every wait of one failure (the answer, a new
    // connection, the server's word on what became of a save) counts
    // against this one wait, so that the user waits for it once.
    // A new step of the user (the program idle in between) waits anew.
    qint64 stalledMs() const
    {
        return m_stallSince < 0 || m_stallStep != userSteps() ? 0 : monotonicMs() - m_stallSince;
    }
    void stallSince(qint64 at);
    void stallEnds() { m_stallSince = -1; }
    // How long the user's step under way has waited for this folder's
    // server in all, from the first moment of its first wait since the
    // server last said anything: what the words of a wait that ended tell
    // (a statement the server was seen at work on counts in it, which
    // stalledMs() does not).
    qint64 waitedMs() const
    {
        return m_waitSince < 0 || m_waitStep != userSteps() ? 0 : monotonicMs() - m_waitSince;
    }
    // Those seconds, as the words of a wait say them: at least `alsoMs`
    // (a wait's own clock).
    qint64 waitedSeconds(qint64 alsoMs = 0) const { return (std::max({waitedMs(), stalledMs(), alsoMs}) + 500) / 1000; }
    // A wait for the server began at `at` (a statement it is at work on
    // too): counted in waitedMs().
    void waitingSince(qint64 at)
    {
        if (m_waitSince < 0 || m_waitStep != userSteps()) {
            m_waitSince = at;
            m_waitStep = userSteps();
        }
    }
    // The server said something on this folder's link.
    void heardFrom()
    {
        stallEnds();
        m_waitSince = -1;
    }
    // A new connection was made, or the server answered a check: its waits
    // in this step are waits again.
    void serverReached()
    {
        heardFrom();
        m_gaveUpStep = -1;
        m_unreachedStep = -1;
        s_serverGivenUp = false;
    }
    // The program gave up waiting for this folder's server in the user's
    // step under way (the wait ran out, or 取消): the waits that step still
    // has (a read after a save, a check) make one short try, shown at once,
    // instead of each waiting anew.
    bool gaveUpThisStep() const { return m_gaveUpStep >= 0 && quint64(m_gaveUpStep) == userSteps(); }
    void gaveUp()
    {
        m_gaveUpStep = qint64(userSteps());
        s_serverGivenUp = true;
    }
    // The program gave up waiting for the server (a wait ran out, or 取消)
    // and has not reached it since: work no step of the user asked for (a
    // window activated again, as a box closes, reading its lists anew)
    // starts no wait of its own. The user's next step waits as ever, and
    // once it reaches the server such work reads again.
    static bool serverGivenUp() { return s_serverGivenUp; }
    // In the step under way the server could not be reached at all (a new
    // connection or a check of it given up on, or stopped with 取消): the
    // step's further waits end at once, so that the step's waits end within
    // the one wait for a save.
    bool unreachedThisStep() const { return m_unreachedStep >= 0 && quint64(m_unreachedStep) == userSteps(); }
    void unreached()
    {
        gaveUp();
        m_unreachedStep = qint64(userSteps());
    }
    // How long a short try after a give-up may take: a server that is back
    // takes a connection within a moment, no longer than a wait stays quiet.
    static qint64 shortTryMs() { return std::min(1000, waitLimits().giveUpMs / 5); }
    // The program waited for the user (a message box answered): the next
    // wait for the server is a new one. The event loop says so by itself.
    static void userStepEnded();

    // Counts writes made through this process, so open cursors know when to
    // read again.
    quint64 dataVersion() const { return m_version; }
    void touch() { ++m_version; }
    // Changes whenever the table structures may have been read or stored
    // again: tableDef() references and what was made from them are then stale.
    quint64 structureVersion() const { return m_structureVersion; }

    // Runs one statement with bound values; EDbError on failure, naming the
    // table when given. For the data layer only.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {},
                   const QString& tableForErrors = QString());
    QSqlQuery prepare(const QString& sql, const QString& tableForErrors = QString());
    // Runs a statement whose failure the caller deals with (a step it
    // tries, a rollback): false when it failed. A lost connection to the
    // server still fails as anywhere. For the data layer only.
    bool tryExec(const QString& sql);
    void execPrepared(QSqlQuery& q, const QString& tableForErrors = QString());
    // Runs one statement through a statement kept prepared for its text, so
    // statements repeated in loops are compiled once. Rows, if any, are handed
    // to `onRow` and the statement is reset before this returns. For the data
    // layer only.
    struct RunResult {
        int rowsAffected = 0;
        qint64 lastInsertId = 0;
    };
    RunResult run(const QString& sql, const QVariantList& binds, const QString& tableForErrors = QString(),
                  const std::function<void(const QSqlQuery&)>& onRow = {});
    // Runs a query through a Statement kept compiled for its text: on the
    // server prepared once per connection and sent together with the
    // statements waiting to go (one round trip). `onRow` reads each row from
    // the statement; it is reset before this returns. For the data layer only.
    void read(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
              const std::function<void(const Statement&)>& onRow);
    // A statement text kept under a key until the tables change (the texts
    // that depend only on a table's structure); made by `make` when missing.
    QString statementText(const QString& key, const std::function<QString()>& make);
    // The query plan SQLite chooses for a statement (one line per step).
    QString explain(const QString& sql, const QVariantList& binds);
    // Throws EDbError telling in words what the engine met (a full disk, a
    // damaged file, a lost lock ...); the engine's own text goes only to the
    // exception log.
    [[noreturn]] void fail(const QSqlQuery& q, const QString& tableForErrors) const;
    [[noreturn]] void fail(const QSqlError& error, const QString& tableForErrors) const;
    QSqlDatabase connection() const { return m_db; }
    // The server connection's own side for compiled statements (null on
    // SQLite); made again after a lost connection. For the data layer only.
    ServerLink* serverLink();
    ServerLink* serverLinkIfOpen() const { return m_host ? m_host->m_link.get() : m_link.get(); }
    // The server's connection text (empty on SQLite), and the settings of a
    // session that only shows the program present on it (its id in the
    // application name; the server ends it a few minutes after its link
    // went silent). Empty before the first connection. For the data layer only.
    const QString& serverText() const { return m_server; }
    // When the server of this connection started, in microseconds since
    // 1970 (0 before the first connection). For the data layer only.
    qint64 serverStartedUs() const { return m_host ? m_host->m_serverStart : m_serverStart; }
    std::vector<std::pair<std::string, std::string>> presenceSettings() const;
    // The rows this connection's commits wrote, counted to keep the server's
    // planner statistics current (frame/PlannerStatistics; null on SQLite).
    // For the data layer only.
    PlannerStatistics* plannerStatistics();

    static QString quoteName(const QString& identifier);   // validated, double-quoted

private:
    friend class ServerLink;     // its waits ask the server about this connection's session
    friend class DataRootMove;   // makes a data root's schemas beside its data files
    friend class DataRootMoveRun;
    Database();
    static std::shared_ptr<Database> openFile(const QString& folder, bool mustExist);
    void loadDefs();
    void storeDef(const TableDef& def);
    void createTableRaw(const TableDef& def);
    void ensureIndexes(const TableDef& def);
    QStringList tableStatements(const TableDef& def) const;
    QStringList indexStatements(const TableDef& def) const;
    void cloneFrom(Database& source, unsigned scope);
    void setMeta(const QString& key, const QString& value);
    QString meta(const QString& key) const;
    void waitForTurn();
    void endTurn();
    void writeCache(bool writing);
    void afterRollback();
    void rollbackJoined();
    // The open level's own state forgotten as it is rolled back.
    void dropLevel();
    // ROLLBACK (or the statements given) with nothing said of a failure.
    void rollbackQuietly(const QString& sql = QStringLiteral("ROLLBACK"));
    // The database server's side (DatabaseServer.cpp).
    static QString serverSettingFor(const QString& folder, QString* root = nullptr);
    static QString schemaSql(const QString& schema);
    static std::shared_ptr<Database> openServer(const QString& folder, bool mustExist, bool replace);
    // Connected to the schema of `folder` under data root `root` on `server`; creates nothing.
    static std::shared_ptr<Database> connectSchema(const QString& folder, const QString& root, const QString& server,
                                                   bool readOnly);
    void connectServer();
    // A new connection in place of the lost one, at once (no wait).
    void reconnectNow();
    // A lost connection is made anew; outside a transaction also one the
    // server closed while it stood idle (it stopped and started again
    // meanwhile): nothing was waiting on it, so the work about to start
    // goes to the server that is back instead of failing once. A server not
    // back yet is waited for (progress and cancel, within the wait limit),
    // then ESaveCut. Inside a transaction the loss fails it (failLostSave).
    // `forSave`: the work about to start is a save (its words say so).
    void reconnectIfLost(bool forSave = false);
    void reconnectIfDropped()
    {
        if (m_host) {
            // A loss of the joined connection fails the save it belongs to.
            if (m_host->m_lost)
                m_host->reconnectIfLost();
            return;
        }
        if (m_lost || (m_depth == 0 && onServer()))
            reconnectIfLost();
        if (s_openOnServer > (m_inOpenList ? 1 : 0))
            keepOthersAwake();
    }
    // Why the last connection could not be made.
    enum class ConnectFailure { None, Refused, Cancelled, NoAnswer };
    ConnectFailure m_connectFailure = ConnectFailure::None;
    // A statement on the server: outside a transaction, a read whose link
    // went is read again on a new connection once the server answers (the
    // server is waited for as a save waits); a write is said to be of
    // unknown outcome, and a wait stopped by the user as stopped.
    template <class Step>
    auto serverStep(const QString& sql, Step&& step) -> decltype(step());
    QSqlQuery serverQuery(const QString& sql, const QVariantList& binds, const QString& tableForErrors);
    RunResult serverRun(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                        const std::function<void(const QSqlQuery&)>& onRow);
    // The words of the last loss of the link (ServerLink::Loss).
    mutable int m_lossKind = 0;
    mutable QString m_lossCode;        // the server's code for why it ended the session
    bool m_reading = false;            // a read outside a transaction is under way (serverStep)
    // A new connection is being set up (its settings, the old session
    // ended): nothing of the work waiting for it has been sent, so a cut
    // then stored nothing of it (m_setupCut says one came).
    bool m_settingUp = false;
    bool m_setupCut = false;
    mutable qint64 m_lossWaitedMs = 0;
    mutable int m_lossDoubt = 0;       // ServerLink::Doubt: why the server could not be asked meanwhile
    mutable QString m_lossDoubtText;
    mutable qint64 m_stoppedStep = -1;   // the user's step in which 取消 stopped a wait for an answer
    mutable quint64 m_losses = 0;        // counts the losses of the link recorded so (a loss now is told as this one)
    // Connections in an outermost transaction on a server (keepOthersAwake).
    static inline int s_openOnServer = 0;
    static inline bool s_serverGivenUp = false;
    bool m_inOpenList = false;
    void enteredTransaction();
    void leftTransaction();
    void waitForServerTurn();
    // Who holds the folder's save lock, as the others' message tells it.
    QString saveLockHolder();
    // Those words of a session holding others up (its program's name, its
    // user, its state and the seconds since it changed); `save`: it holds a
    // save. Empty when nothing is known of it.
    static QString holderWords(const QString& app, const QString& user, const QString& state, qint64 still, bool save);
    // COMMIT on the server; EDbError unless the server committed.
    void commitOnServer();
    // A transaction that wrote marks its commit, just before COMMIT, as its
    // serial under the connection's key in _QW_META.
    void markCommit();
    // The server asked on a connection of its own, on a thread of its own
    // while the progress window counts (ServerCheck.cpp): once it takes
    // connections again, this connection's old session there is ended and
    // gone; with `markKey`, the mark is then read under the folder's save
    // lock (no transaction of the old session can be open any more).
    struct ServerCheck {
        bool back = false;        // the server answered and the old session is gone
        bool cancelled = false;   // the user stopped waiting
        bool refused = false;     // the server answers but takes no connection of this user
        bool full = false;        // ... its connections all taken, to the end of the wait (error says so)
        bool oldSessionLeft = false;   // back, but the old session would not end in time
        bool markRead = false;
        QString mark;             // the mark's serial, empty when none
        QString error;
        bool restarted = false;   // the server started again since the old connection was made
    };
    // The cut in the user's words (a link gone, a wait stopped, a session the
    // server ended), and what became of the server, for a wait of `waitedMs`.
    QString cutWords() const;
    QString afterCutWords(const ServerCheck& c, qint64 waitedMs) const;
    ServerCheck checkServer(TurnWaitProgress& wait, const QString& markKey = QString());
    // The connection went while COMMIT was on its way: what the server did
    // with the transaction marked as `serial` under `key`, asked on a new
    // connection once the server is back within the wait for a save (not
    // after 取消). When Unknown, `saveMark` names it for outcomeOfLostSave.
    CommitOutcome lostCommitOutcome(const QString& key, quint64 serial, QString* unknownWhy, ServerCheck* check,
                                    QString* saveMark, qint64* waitedMs);
    // What a check asks, and of which session (ServerCheck.cpp).
    struct CheckJob;
    CheckJob checkJob(const QString& markKey) const;
    static ServerCheck runCheck(const CheckJob& job, TurnWaitProgress& wait, Database* self);
    // The saves told Unknown, by their marks, to be asked about later.
    struct LostSave;
    static std::map<QString, LostSave>& lostSaves();
    // The connection was lost inside a transaction, before its COMMIT: once
    // the server is back or the wait ends, ESaveCut says nothing was saved.
    [[noreturn]] void failLostSave(const QString& detail);
    // Ends the session of a connection lost before (it may still hold the
    // folder's save lock), from the connection made in its place.
    void endOldSession(qint64 pid, qint64 started);
    // Other connections of this process waiting in an open transaction
    // (while this one does the work of a step that writes both) answer the
    // server now and then, so that it never takes them for stopped ones.
    void keepOthersAwake() { keepAwakeBut(this); }
    static void keepAwakeBut(Database* self);
    // "qiwu@" + the computer name + "#" + the program's id (Holders.h).
    static QString workstationName(const QString& prefix = QStringLiteral("qiwu@"));
    void copyRowsFrom(Database& source, const QString& sourceName, const TableDef& def);
    void afterExplicitCounters(const TableDef& def);
    QStringList serverColumns(const QString& table);
    QStringList serverIndexes(const QString& table);
    QList<StoredIndex> serverIndexShapes(const QString& table);
    QStringList serverIntegrityProblems();
    void snapshotToFile(const QString& file);
    void restoreOnServer(const QString& file);
    void compactOnServer();
    void dropAbandonedRestores();
    void moveOnServer(const QString& to);
    [[noreturn]] void failOnServer(const QSqlError& error, const QString& tableForErrors) const;

    QString m_folder;
    const SqlDialect* m_dialect = &SqlDialect::sqlite();
    QString m_server;   // connection text of the server; empty on SQLite
    QString m_schema;
    qint64 m_lockKey = 0;
    mutable bool m_lost = false;   // the server connection went away
    // A loss found now is told by the caller (the begin, commit or rollback
    // under way), not waited out where it is found.
    bool m_quietLoss = false;
    // The loss inside the open transaction was told: what was said.
    bool m_lossTold = false;
    bool m_lossServerBack = false;
    QString m_lossText;
    // This connection's session on the server (pid, start in microseconds)
    // and the settings it was made with, to reach the server again on another.
    qint64 m_backendPid = 0;
    qint64 m_backendStart = 0;
    // When the server it was made on started (microseconds): a restart
    // since is told from the server's own start, not by a clock's guess.
    qint64 m_serverStart = 0;
    std::vector<std::pair<std::string, std::string>> m_connSettings;
    QString m_commitKey;           // this connection's mark of its commits
    bool m_commitMarked = false;
    QString m_connName;
    QSqlDatabase m_db;
    unsigned m_scope = 0;
    bool m_readOnly = false;
    int m_depth = 0;
    mutable int m_failedAt = 0;   // the level that may not commit; 0 none
    QHash<QString, HeldCounter> m_held;
    std::vector<QHash<QString, HeldCounter>> m_heldBefore;   // as each open savepoint found them
    void writeHeldCounters();
    std::vector<std::shared_ptr<KeyedTotals>> m_heldTotals;
    QHash<QString, KeyedTotals*> m_heldByIdentity;
    QStringList m_heldTables;
    bool m_writingHeld = false;
    void writeHeldNamed(const QString& sql, bool keysOnly, HeldTableNames* named);
    QDate m_day;   // transactionDay() of the open transaction
    quint64 m_serial = 0;
    void writeHeldTotals(const QString& table = QString());
    void heldLevelEnded(int depth, bool released);
    void dropHeldTotals();
    int m_turnFd = -1;   // the held place in the queue of writers
    qint64 m_stallSince = -1;   // monotonicMs() since the server has said nothing; -1 while it answers
    quint64 m_stallStep = 0;    // ... in the user's step counted so
    qint64 m_waitSince = -1;    // monotonicMs() since the step waits for the server (waitedMs)
    quint64 m_waitStep = 0;
    qint64 m_gaveUpStep = -1;   // the user's step in which the waits for it were given up
    qint64 m_unreachedStep = -1;   // ... in which it could not be reached at all
    // Counts the times the program went idle waiting for the user.
    static quint64 userSteps();
    std::shared_ptr<Database> m_host;   // the folder whose transaction this one has joined
    QByteArray savepointName(int depth) const
    {
        return (m_host ? QByteArrayLiteral("qwg") : QByteArrayLiteral("qw")) + QByteArray::number(depth);
    }
    quint64 m_version = 0;
    quint64 m_structureVersion = 0;
    // Definitions by upper-case name: those read so far, each kept where it
    // was made, and the stored texts of the others.
    mutable QHash<QString, std::shared_ptr<TableDef>> m_defs;
    mutable QHash<QString, QString> m_defTexts;
    const TableDef* findDef(const QString& name) const;
    void forgetDef(const QString& name);

    struct CachedStatement {
        std::unique_ptr<QSqlQuery> query;
        bool busy = false;
        HeldTableNames named;
    };
    QHash<QString, std::shared_ptr<CachedStatement>> m_statements;
    struct KeptRead;
    QHash<QString, std::shared_ptr<KeptRead>> m_reads;
    QHash<QString, QString> m_texts;
    void dropStatements();
    // The connection, then the statements prepared on it.
    void dropConnection();
    struct LinkDeleter {
        void operator()(ServerLink* link) const;
    };
    std::unique_ptr<ServerLink, LinkDeleter> m_link;
    // Statements queued on the server link go before anything else runs.
    void settleLink();
    struct StatisticsDeleter {
        void operator()(PlannerStatistics* s) const;
    };
    std::unique_ptr<PlannerStatistics, StatisticsDeleter> m_statistics;
    // Counts the rows a statement run through Qt's driver inserted or deleted (server only).
    void noteWritten(const QString& sql, int rows);
    void readKept(const QString& sql, const QVariantList& binds, const QString& tableForErrors,
                  const std::function<void(const Statement&)>& onRow);
    QHash<QString, QByteArray> m_numbered;   // statement texts as the server numbers their values
};

// Commits on commit(), rolls back when left without it (an exception escaped).
// Nested, it is a savepoint, unless it joins the open transaction: then its
// statements are simply part of it (a savepoint journals every page it
// touches, most of the cost of small writes in a long save), and when left
// without commit the open level cannot commit any more (see markFailedInside).
class Transaction {
public:
    enum Nesting { Savepoint, JoinOpen };
    explicit Transaction(std::shared_ptr<Database> db, Nesting nesting = Savepoint);
    // A transaction of `db` stored together with the one open on
    // `storedWith` where the engine can (Database::joinTransactionOf);
    // otherwise one of its own, to be committed after that one.
    Transaction(std::shared_ptr<Database> db, const std::shared_ptr<Database>& storedWith);
    // Stored by the other folder's commit.
    bool joinedToOther() const { return m_withOther; }
    Database& database() const { return *m_db; }
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    std::shared_ptr<Database> m_db;
    bool m_done = false;
    bool m_joined = false;
    bool m_withOther = false;
};

} // namespace qw
