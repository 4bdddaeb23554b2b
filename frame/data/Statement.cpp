/*
 * Runs one compiled SQL statement over SQLite's own API, libpq or Qt's QSqlQuery, the engine being
 * chosen once in the constructor. Values bound by position stay with the engine and are used again
 * on later runs; exec() runs a write, while next() starts a query on its first call and then steps
 * through its rows. On the server, statements go through a shared ServerLink queue, so an answer
 * may be read long after the statement was sent, and by another statement's wait. The flags
 * m_running and m_sent record how far a run has got; binding while either is set resets the run
 * first. The column readers need a current row, so they belong between a next() that gave true and
 * the following call.
 */
#include "frame/data/Statement.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/PlannerStatistics.h"
#include "frame/data/ServerLink.h"
#include "frame/data/SqlValues.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <cstring>
#include <limits>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <utility>

namespace qw {

namespace {

sqlite3* statementHandle(const QSqlDatabase& db)
{
    // The driver hands out its native handle wrapped in a QVariant. The type name is compared
    // before the cast, because another driver's handle read as a sqlite3* would be a wild pointer;
    // null here is what sends the constructor on to the other engines.
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A number in the server's input form, exactly as held.
QByteArray numberText(double v)
{
    if (std::isnan(v))
        return QByteArrayLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
    // Seventeen significant digits are enough for a double to survive the way to text and back
    // unchanged: 0.1 goes out as 0.10000000000000001 and is read as the same double.
    return QByteArray::number(v, 'g', 17);
}

// A number as the server writes it, whatever the locale.
double parseNumber(const char* p)
{
    switch (*p) {
    case 'N':
        return std::numeric_limits<double>::quiet_NaN();
    case 'I':
        return std::numeric_limits<double>::infinity();
    case '-':
        if (p[1] == 'I')
            return -std::numeric_limits<double>::infinity();
        break;
    default:
        break;
    }
    return QByteArray::fromRawData(p, qsizetype(strlen(p))).toDouble();
}

} // namespace

// The server's side of a statement: its text, the name it is prepared
// under on the current connection, its values and its last answer.
struct ServerStatement {
    QByteArray text;
    QByteArray name;
    // Compared with the link's generation before each send; when they differ, the statement is
    // prepared anew and takes its new name.
    quint64 generation = 0;
    ServerLink::Params params;
    PGresult* result = nullptr;
    // The row before the first, so that next() moves to row 0 by adding one.
    int row = -1;
    ServerLink* queuedOn = nullptr;   // a result still to come from there
    quint64 queuedConnection = 0;     // ... over that connection

    ~ServerStatement() { clear(); }
    void clear()
    {
        if (result)
            PQclear(result);
        result = nullptr;
        row = -1;
    }
    void set(int i, QByteArray v, bool binary = false)
    {
        // Grows the three lists together so that they stay of equal length. Places skipped over
        // start as NULL: setting index 2 on empty lists leaves 0 and 1 NULL.
        if (size_t(i) >= params.values.size()) {
            params.values.resize(size_t(i) + 1);
            params.isNull.resize(size_t(i) + 1, 1);
            params.isBinary.resize(size_t(i) + 1, 0);
        }
        params.values[size_t(i)] = std::move(v);
        params.isNull[size_t(i)] = 0;
        params.isBinary[size_t(i)] = binary;
    }
    void setNull(int i)
    {
        set(i, QByteArray());
        // Must come after set(), which marks the value as not NULL.
        params.isNull[size_t(i)] = 1;
    }
    // Needs a result and a current row. The pointer leads into the result and dies with it in
    // clear().
    const char* at(int column) const { return PQgetvalue(result, row, column); }
};

// SQLite's own statement when the connection is SQLite's; libpq's for the
// database server; Qt's prepared query for any other engine.
struct Statement::Engine {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    // Each parameter has its own slot, since SQLite keeps only the pointer to the bytes. Growing
    // the vector moves the QByteArray objects but not their data on the heap, so pointers bound
    // earlier still hold.
    std::vector<QByteArray> held;   // texts bound without a copy live here until bound anew
    std::vector<QByteArray> read;   // utf8At's texts of the driver's row
    // Held by pointer so that its address stays the same when the Statement is moved: the link is
    // given the address of its result field to fill in later.
    std::unique_ptr<ServerStatement> pg;
    Database* db = nullptr;
    std::unique_ptr<QSqlQuery> q;
    // On the server: the table whose inserted or deleted rows are counted for its statistics.
    PlannerStatistics::Target counted;

    ~Engine()
    {
        if (st)
            sqlite3_finalize(st);
        // Has to happen while pg is still alive, as the link may still hold the address of pg's
        // result.
        unqueue();
    }
    QByteArray& slot(int i)
    {
        if (size_t(i) >= held.size())
            held.resize(size_t(i) + 1);
        return held[size_t(i)];
    }
    // An answer still to come is no longer wanted.
    void unqueue()
    {
        if (pg && pg->queuedOn) {
            // The link pointer is compared before it is used, so nothing is called on a link that
            // is no longer the database's current one. If the connection has been replaced since
            // the send, there is nothing to withdraw from the new one.
            if (db->serverLinkIfOpen() == pg->queuedOn && pg->queuedOn->connection() == pg->queuedConnection)
                pg->queuedOn->forget(&pg->result);
            pg->queuedOn = nullptr;
        }
    }
};

Statement::Statement(std::shared_ptr<Database> db, const QString& sql, const QString& tableForErrors)
    : m_db(std::move(db)), m_sql(sql), m_table(tableForErrors), m_engine(std::make_unique<Engine>())
{
    m_engine->h = statementHandle(m_db->connection());
    if (m_engine->h) {
        const QByteArray text = sql.toUtf8();
        // The persistent flag tells SQLite that the statement will be kept for long. Statements
        // prepared this way are also compiled again by SQLite itself when the schema changes.
        const int rc = sqlite3_prepare_v3(m_engine->h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &m_engine->st, nullptr);
        if (rc != SQLITE_OK) {
            // Code and message are copied out first, because later calls on the same handle can
            // replace them.
            const int code = sqlite3_extended_errcode(m_engine->h);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
            m_engine.reset();
            m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
        }
        return;
    }
    // The server tells a new row's id only when asked.
    const bool insert = sql.startsWith(QLatin1String("INSERT")) && !sql.contains(QLatin1String(" RETURNING "));
    // exec() takes the first column of the first returned row as the new id, so the row id is
    // asked for here. An INSERT with its own RETURNING clause is left alone, and its first column
    // is then what lastInsertId() gives.
    const QString text = insert ? sql + m_db->dialect().returningRowId() : sql;
    m_engine->db = m_db.get();
    m_engine->counted = PlannerStatistics::targetOf(sql);
    if (m_db->serverLink()) {
        m_engine->pg = std::make_unique<ServerStatement>();
        int n = 0;
        m_engine->pg->text = ServerLink::numbered(text, &n);
        // Every parameter starts as NULL, so the lists have the length the statement expects even
        // if some are never bound.
        for (int i = 0; i < n; ++i)
            m_engine->pg->setNull(i);
        return;
    }
    m_engine->q = std::make_unique<QSqlQuery>(m_db->prepare(text, tableForErrors));
}

namespace {

// Sends the statement with its values, prepared first on a new connection.
void sendServer(Database& db, ServerStatement& s, const QString& table, bool wantResult, const QString& ifNoRow = {},
                const QString& ifRow = {})
{
    ServerLink* link = db.serverLink();
    if (!link)
        db.fail(QSqlError(QStringLiteral("server closed the connection"), QStringLiteral("no connection to the server"),
                          QSqlError::ConnectionError),
                table);
    // A prepared statement lives only as long as its server connection, so the name is fetched
    // again whenever the link's generation has moved on.
    if (s.generation != link->generation()) {
        s.name = link->prepared(s.text, table);
        s.generation = link->generation();
    }
    // The old result is freed before the link gets the address of the field, which must be null
    // until the new answer arrives: awaitServer() takes a filled field as an answer already read.
    s.clear();
    link->send(s.name, s.params, table, wantResult ? &s.result : nullptr, ifNoRow, ifRow);
    // Without a wanted result nothing is noted as queued, so there is nothing to wait for or to
    // withdraw later.
    s.queuedOn = wantResult ? link : nullptr;
    s.queuedConnection = link->connection();
}

// Reads the answer of a statement sent before (one round trip for all queued).
void awaitServer(Database& db, ServerStatement& s, const QString& table)
{
    if (s.queuedOn) {
        ServerLink* link = s.queuedOn;
        s.queuedOn = nullptr;
        // Read already, together with others (the connection may have gone since).
        if (s.result)
            return;
        // Sent over a connection lost since (a query sent ahead of a save
        // whose transaction then began on a new connection): its answer
        // never comes, and the connection in its place is no lost one. It
        // is asked again there.
        if (db.serverLinkIfOpen() != link || link->connection() != s.queuedConnection) {
            // Sending again also prepares the statement on the new connection if needed, and uses
            // the values still held in params. It sets queuedOn once more, which the next line
            // takes back out.
            sendServer(db, s, table, true);
            link = std::exchange(s.queuedOn, nullptr);
        }
        // Reads the outstanding answers, this one among them, and so fills s.result through the
        // address given at the send.
        link->settle();
    }
}

} // namespace

Statement::Statement() = default;
// Members go in reverse order of declaration, so m_engine is destroyed before m_db and can still
// reach the database to withdraw a queued answer.
Statement::~Statement() = default;
Statement::Statement(Statement&& o) noexcept = default;
Statement& Statement::operator=(Statement&& o) noexcept = default;

void Statement::bind(int i, double v)
{
    // SQLite refuses to bind to a statement that has been stepped and not reset, and an answer
    // still on its way belongs to the old values. The other bind functions begin with the same
    // check.
    if (m_running || m_sent)
        reset();
    // Parameters count from 0 here and in Qt, but from 1 in SQLite, hence i + 1.
    if (m_engine->st)
        sqlite3_bind_double(m_engine->st, i + 1, v);
    else if (m_engine->pg)
        m_engine->pg->set(i, numberText(v));
    else
        m_engine->q->bindValue(i, v);
}

void Statement::bind(int i, qint64 v)
{
    if (m_running || m_sent)
        reset();
    if (m_engine->st)
        sqlite3_bind_int64(m_engine->st, i + 1, v);
    else if (m_engine->pg)
        m_engine->pg->set(i, QByteArray::number(v));
    else
        m_engine->q->bindValue(i, v);
}

void Statement::bind(int i, const QString& v)
{
    if (m_running || m_sent)
        reset();
    // Null and empty differ: a null QString binds NULL, while "" binds an empty text.
    if (m_engine->pg) {
        if (v.isNull())
            m_engine->pg->setNull(i);
        else
            m_engine->pg->set(i, v.toUtf8());
        return;
    }
    if (!m_engine->st) {
        m_engine->q->bindValue(i, v);
        return;
    }
    if (v.isNull()) {
        sqlite3_bind_null(m_engine->st, i + 1);
        return;
    }
    // Most stored texts are short codes in ASCII: copied into the slot's own
    // buffer, which keeps its room from row to row, instead of a new array.
    QByteArray& b = m_engine->slot(i);
    const qsizetype n = v.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(v.utf16());
    bool ascii = true;
    // Stops at the first character outside ASCII. A code like AB12 is copied one byte per
    // character; a text with an é in it goes through toUtf8(), where that letter takes two bytes.
    for (qsizetype k = 0; k < n && ascii; ++k)
        ascii = u[k] < 0x80;
    if (ascii) {
        b.resize(n);
        char* out = b.data();
        for (qsizetype k = 0; k < n; ++k)
            out[k] = char(u[k]);
    } else {
        b = v.toUtf8();
    }
    // SQLITE_STATIC means SQLite makes no copy, so the slot must stay unchanged until this
    // parameter is bound again. It also serves later runs that do not bind it anew.
    sqlite3_bind_text(m_engine->st, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
}

void Statement::bindUtf8(int i, QByteArrayView v)
{
    if (m_running || m_sent)
        reset();
    // Only SQLite reads the caller's bytes in place; the two other branches make their own copy.
    if (m_engine->st) {
        // A null pointer would bind NULL; stored texts are never null.
        sqlite3_bind_text(m_engine->st, i + 1, v.data() ? v.data() : "", int(v.size()), SQLITE_STATIC);
    } else if (m_engine->pg) {
        m_engine->pg->set(i, v.toByteArray());
    } else {
        m_engine->q->bindValue(i, QString::fromUtf8(v));
    }
}

void Statement::bindNull(int i)
{
    if (m_running || m_sent)
        reset();
    if (m_engine->st)
        sqlite3_bind_null(m_engine->st, i + 1);
    else if (m_engine->pg)
        m_engine->pg->setNull(i);
    else
        m_engine->q->bindValue(i, QVariant());
}

void Statement::bind(int i, const QVariant& v)
{
    // Qt's query takes the variant as it is. The other engines have typed calls, so the value is
    // sorted by boundAs() and passed to the matching overload, which does its own reset.
    if (m_engine->q) {
        if (m_running || m_sent)
            reset();
        m_engine->q->bindValue(i, v);
        return;
    }
    switch (boundAs(v)) {
    case BoundAs::Null:
        bindNull(i);
        return;
    case BoundAs::Real:
        bind(i, v.toDouble());
        return;
    case BoundAs::Whole:
        // Unsigned values are read as unsigned and then cast, keeping the bit pattern:
        // 18446744073709551615 is stored as -1.
        bind(i, v.typeId() == QMetaType::ULong || v.typeId() == QMetaType::ULongLong ? qint64(v.toULongLong())
                                                                                      : v.toLongLong());
        return;
    case BoundAs::Bytes: {
        if (m_running || m_sent)
            reset();
        if (m_engine->pg) {
            // Marked as binary, so the raw bytes travel as they are, unlike the other values,
            // which go as text.
            m_engine->pg->set(i, v.toByteArray(), true);
            return;
        }
        QByteArray& b = m_engine->slot(i);
        b = v.toByteArray();
        sqlite3_bind_blob(m_engine->st, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
        return;
    }
    case BoundAs::Text:
        bind(i, v.toString());
        return;
    }
}

void Statement::beforeRun()
{
    // Sums the transaction still holds back may have to be written before this statement sees
    // their tables. The names found in the text are kept in m_heldNames, so a repeated run need
    // not search it again.
    m_db->writeHeldFor(m_sql, m_keysOnly, &m_heldNames);
}

int Statement::exec()
{
    beforeRun();
    if (m_engine->pg) {
        if (m_running || m_sent)
            reset();
        ServerStatement& s = *m_engine->pg;
        // Sent and awaited at once; statements queued earlier by execLater() are settled on the
        // way, so a failure of theirs can surface here.
        sendServer(*m_db, s, m_table, true);
        awaitServer(*m_db, s, m_table);
        const int n = s.result ? ServerLink::changedRows(s.result) : 0;
        m_lastInsertId = s.result && PQntuples(s.result) > 0 && PQnfields(s.result) > 0
                             ? strtoll(PQgetvalue(s.result, 0, 0), nullptr, 10)
                             : 0;
        // Frees only the answer. The values in params stay for the next run.
        s.clear();
        m_db->touch();
        noteCounted(n);
        return n;
    }
    if (!m_engine->st) {
        m_engine->q->finish();
        if (!m_engine->q->exec())
            m_db->fail(*m_engine->q, m_table);
        // Taken before the row is fetched and finish() drops the result.
        const int n = m_engine->q->numRowsAffected();
        // Asking the server's driver would run a statement of its own.
        if (m_db->onServer())
            m_lastInsertId = m_engine->q->next() ? m_engine->q->value(0).toLongLong() : 0;
        else
            m_lastInsertId = m_engine->q->lastInsertId().toLongLong();
        m_engine->q->finish();
        m_db->touch();
        noteCounted(n);
        return n;
    }
    if (m_running)
        reset();
    int rc;
    // Rows, if the statement gives some, are stepped over and dropped; the run is complete only at
    // SQLITE_DONE.
    while ((rc = sqlite3_step(m_engine->st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(m_engine->h);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
        sqlite3_reset(m_engine->st);
        m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
    }
    // Both this count and the row id belong to the connection, not to the statement, so they are
    // read before anything else can run on it.
    const int n = sqlite3_changes(m_engine->h);
    m_lastInsertId = sqlite3_last_insert_rowid(m_engine->h);
    sqlite3_reset(m_engine->st);
    if (!sqlite3_stmt_readonly(m_engine->st))
        m_db->touch();
    return n;
}

void Statement::execLater(const QString& ifNoRow)
{
    // Waiting is only possible inside a transaction, where a late failure can still undo the whole
    // level. In all other cases the statement runs at once through exec().
    if (m_engine->pg && m_db->transactionDepth() > 0) {
        beforeRun();
        if (m_running || m_sent)
            reset();
        sendServer(*m_db, *m_engine->pg, m_table, false, ifNoRow);
        m_db->touch();
        // Its answer is only checked: the rows are known for a list of values alone.
        if (m_engine->counted.rows > 0)
            noteCounted(m_engine->counted.rows);
        return;
    }
    if (exec() == 0 && !ifNoRow.isEmpty()) {
        // Joined to the open transaction, the level cannot commit what went before.
        m_db->markFailedInside();
        throw EAppErr(ifNoRow);
    }
}

void Statement::execLaterIfRow(const QString& ifRow)
{
    beforeRun();
    if (m_engine->pg && m_db->transactionDepth() > 0) {
        if (m_running || m_sent)
            reset();
        sendServer(*m_db, *m_engine->pg, m_table, false, QString(), ifRow);
        m_db->touch();
        return;
    }
    QString found;
    bool any = false;
    // Reads on to the end although only the first row counts, because the last next() is what
    // resets the statement.
    while (next())
        if (!any) {
            any = true;
            found = textAt(0);
        }
    m_db->touch();
    if (any) {
        m_db->markFailedInside();
        // With the text "Missing: %1" and a first column of A1, the error reads "Missing: A1".
        throw EAppErr(ifRow.arg(found));
    }
}

void Statement::noteCounted(int rows)
{
    // The table name is empty for statements that are not counted, and the database may have no
    // statistics to keep.
    if (!m_engine->counted.table.isEmpty())
        if (PlannerStatistics* s = m_db->plannerStatistics())
            s->note(m_engine->counted.table, rows);
}

void Statement::send()
{
    // For the other engines this does nothing, and the first next() runs the query in the usual
    // way.
    if (!m_engine->pg)
        return;
    if (m_running || m_sent)
        reset();
    beforeRun();
    sendServer(*m_db, *m_engine->pg, m_table, true);
    // Tells next() to wait for this answer instead of sending the query a second time.
    m_sent = true;
}

bool Statement::next()
{
    if (m_engine->pg) {
        ServerStatement& s = *m_engine->pg;
        if (!m_running) {
            if (!m_sent) {
                beforeRun();
                sendServer(*m_db, s, m_table, true);
            }
            // Cleared before the wait, so that if waiting fails, a later next() sends the query
            // afresh.
            m_sent = false;
            awaitServer(*m_db, s, m_table);
            m_running = true;
        }
        // With two rows, row goes from -1 to 0 and then 1; the third call finds 2 < 2 false and
        // ends the query.
        if (s.result && s.row + 1 < PQntuples(s.result)) {
            ++s.row;
            return true;
        }
        // After this the statement counts as not started, so one more next() runs the whole query
        // again. Callers must stop at the first false.
        reset();
        return false;
    }
    if (!m_engine->st) {
        if (!m_running) {
            beforeRun();
            if (!m_engine->q->exec())
                m_db->fail(*m_engine->q, m_table);
            m_running = true;
        }
        if (m_engine->q->next())
            return true;
        reset();
        return false;
    }
    // Only before the first step: once rows are being read, the query has already begun.
    if (!m_running)
        beforeRun();
    const int rc = sqlite3_step(m_engine->st);
    if (rc == SQLITE_ROW) {
        m_running = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        reset();
        return false;
    }
    // Read before reset(), while they still describe the failed step.
    const int code = sqlite3_extended_errcode(m_engine->h);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
    reset();
    m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
}

void Statement::reset()
{
    m_running = false;
    m_sent = false;
    if (m_engine->st) {
        // Ends the run but keeps the bound values, as the other two branches do.
        sqlite3_reset(m_engine->st);
    } else if (m_engine->pg) {
        // Withdrawn before the result is cleared, so that the link does not later write an answer
        // into a statement that has moved on.
        m_engine->unqueue();
        m_engine->pg->clear();
    } else {
        m_engine->q->finish();
    }
}

int Statement::columnCount() const
{
    // On the server the columns are known only once an answer has been read, so this is 0 before
    // the first next() and after the end. SQLite knows them from compiling.
    if (m_engine->pg)
        return m_engine->pg->result ? PQnfields(m_engine->pg->result) : 0;
    return m_engine->st ? sqlite3_column_count(m_engine->st) : m_engine->q->record().count();
}

bool Statement::isNullAt(int column) const
{
    if (m_engine->pg)
        return PQgetisnull(m_engine->pg->result, m_engine->pg->row, column) != 0;
    // Ask this before reading the column as another type: SQLite leaves the reported type
    // undefined once a value has been converted.
    return m_engine->st ? sqlite3_column_type(m_engine->st, column) == SQLITE_NULL : m_engine->q->isNull(column);
}

namespace {

// The server writes its flags as "t" / "f".
bool isFlagColumn(const PGresult* r, int column) { return PQftype(r, column) == 16; }

} // namespace

double Statement::doubleAt(int column) const
{
    if (m_engine->pg) {
        const ServerStatement& s = *m_engine->pg;
        // Read as a number, "t" would give 0, so flags are handled before parsing. A NULL column
        // gives 0 either way.
        if (isFlagColumn(s.result, column))
            return *s.at(column) == 't' ? 1 : 0;
        return parseNumber(s.at(column));
    }
    return m_engine->st ? sqlite3_column_double(m_engine->st, column) : m_engine->q->value(column).toDouble();
}

qint64 Statement::int64At(int column) const
{
    if (m_engine->pg) {
        const ServerStatement& s = *m_engine->pg;
        if (isFlagColumn(s.result, column))
            return *s.at(column) == 't' ? 1 : 0;
        const char* p = s.at(column);
        char* end = nullptr;
        // Whole numbers are not passed through a double, which would spoil large ones:
        // 9007199254740993 stays exact. For 12.75 strtoll stops at the point, and the parsed
        // number is cut to 12.
        const qint64 v = strtoll(p, &end, 10);
        // A number with a fraction counts as SQLite's would: cut towards zero.
        return end && *end == '.' ? qint64(parseNumber(p)) : v;
    }
    return m_engine->st ? sqlite3_column_int64(m_engine->st, column) : m_engine->q->value(column).toLongLong();
}

QString Statement::textAt(int column) const
{
    if (m_engine->pg) {
        const ServerStatement& s = *m_engine->pg;
        // libpq gives an empty text for NULL as well, so NULL has to be asked for separately to
        // return a null QString.
        if (PQgetisnull(s.result, s.row, column))
            return QString();
        return QString::fromUtf8(s.at(column), PQgetlength(s.result, s.row, column));
    }
    if (!m_engine->st)
        return m_engine->q->value(column).toString();
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_engine->st, column));
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its byte count.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_engine->st, column)) : QString();
}

QByteArrayView Statement::utf8At(int column) const
{
    if (m_engine->pg) {
        const ServerStatement& s = *m_engine->pg;
        if (PQgetisnull(s.result, s.row, column))
            return {};
        // Looks straight into the result, which the end of the query or a reset() frees.
        return QByteArrayView(s.at(column), PQgetlength(s.result, s.row, column));
    }
    if (!m_engine->st) {
        if (size_t(column) >= m_engine->read.size())
            m_engine->read.resize(size_t(column) + 1);
        // Qt's row has no UTF-8 form to point at, so the bytes are kept here, one buffer per
        // column. Views of several columns can thus be used side by side.
        QByteArray& b = m_engine->read[size_t(column)];
        b = m_engine->q->value(column).toString().toUtf8();
        return b;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_engine->st, column));
    return p ? QByteArrayView(p, sqlite3_column_bytes(m_engine->st, column)) : QByteArrayView();
}

QVariant Statement::valueAt(int column) const
{
    if (m_engine->pg) {
        const ServerStatement& s = *m_engine->pg;
        if (PQgetisnull(s.result, s.row, column))
            return {};
        // The column's type on the server decides the form, since libpq delivers the values as
        // text. Types not listed, dates among them, come back as that text.
        switch (PQftype(s.result, column)) {
        case 16:   // bool
            return qlonglong(*s.at(column) == 't' ? 1 : 0);
        case 20:   // int8
        case 21:   // int2
        case 23:   // int4
        case 26:   // oid
            return qlonglong(strtoll(s.at(column), nullptr, 10));
        case 700:    // float4
        case 701:    // float8
        case 1700:   // numeric
            // A numeric becomes a double, so digits beyond a double's precision are lost.
            return parseNumber(s.at(column));
        case 17: {   // bytea
            size_t n = 0;
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s.at(column)), &n);
            // Copied before the buffer is released, because libpq allocated it and PQfreemem()
            // must free it.
            QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
            PQfreemem(b);
            return out;
        }
        default:
            return textAt(column);
        }
    }
    if (!m_engine->st)
        return m_engine->q->value(column);
    // The type is that of the value in this row, not of the column's declaration, so one column
    // may give different types from row to row.
    switch (sqlite3_column_type(m_engine->st, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_engine->st, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_engine->st, column);
    case SQLITE_TEXT:
        return textAt(column);
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_engine->st, column);
        // A copy, because SQLite's pointer holds only until the next step or reset. A blob of
        // length zero gives an empty array.
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_engine->st, column));
    }
    default:
        return {};
    }
}

} // namespace qw
