/*
 * Runs one SQL statement, as often as needed with new values, either through SQLite's C interface
 * or through a QSqlQuery. The constructor chooses: with a native SQLite handle it prepares
 * Engine::st, otherwise Engine::q, and the other methods branch on whether st is set. Callers bind
 * values by position from 0, then call exec() to run the statement to its end, or next() until it
 * returns false to walk the rows. m_running marks a walk in progress, which a new bind ends.
 * Failures go to Database::fail with the table name given at construction.
 */
#include "frame/Statement.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace qw {

namespace {

sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    // The type name must be checked first, because the cast below is valid only if the variant
    // really holds a sqlite3 pointer. Any other driver gives nullptr and so leads to the Qt
    // branch.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A null value as Qt's drivers see one: invalid, null, or a null text or byte array.
bool isNullValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    // A variant holding a null text is not itself null, so the text inside has to be asked.
    if (v.typeId() == QMetaType::QString)
        return static_cast<const QString*>(v.constData())->isNull();
    if (v.typeId() == QMetaType::QByteArray)
        return static_cast<const QByteArray*>(v.constData())->isNull();
    return false;
}

} // namespace

// SQLite's own statement when the connection is SQLite's; Qt's prepared
// query for any other engine.
struct Statement::Engine {
    // Borrowed from the connection and not closed here, while st belongs to this object and is
    // finalized by the destructor.
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    std::vector<QByteArray> held;   // texts bound without a copy live here until bound anew
    std::unique_ptr<QSqlQuery> q;

    ~Engine()
    {
        // Members are destroyed after this body, so the buffers in held outlive the statement that
        // points into them.
        if (st)
            sqlite3_finalize(st);
    }
    QByteArray& slot(int i)
    {
        // Growing the vector moves the byte arrays but not their heap data, so pointers already
        // bound for other parameters stay valid. A reference returned earlier does not.
        if (size_t(i) >= held.size())
            held.resize(size_t(i) + 1);
        return held[size_t(i)];
    }
};

Statement::Statement(std::shared_ptr<Database> db, const QString& sql, const QString& tableForErrors)
    : m_db(std::move(db)), m_sql(sql), m_table(tableForErrors), m_engine(std::make_unique<Engine>())
{
    m_engine->h = nativeHandle(m_db->connection());
    if (m_engine->h) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(m_engine->h, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &m_engine->st, nullptr);
        if (rc != SQLITE_OK) {
            // Code and message belong to the connection and are read at once, before another call
            // on it can replace them.
            const int code = sqlite3_extended_errcode(m_engine->h);
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
            m_engine.reset();
            m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
        }
        return;
    }
    // The server tells a new row's id only when asked.
    const bool insert = sql.startsWith(QLatin1String("INSERT")) && !sql.contains(QLatin1String(" RETURNING "));
    m_engine->q = std::make_unique<QSqlQuery>(
        m_db->prepare(insert ? sql + m_db->dialect().returningRowId() : sql, tableForErrors));
}

// Has no engine, so another Statement must be moved into it before use.
Statement::Statement() = default;
// Defined here because deleting the engine needs the full Engine type.
Statement::~Statement() = default;
Statement::Statement(Statement&& o) noexcept = default;
Statement& Statement::operator=(Statement&& o) noexcept = default;

void Statement::bind(int i, double v)
{
    if (m_engine->st) {
        // SQLite refuses to bind while a statement is being stepped, so a walk in progress is
        // ended first.
        if (m_running)
            reset();
        // Callers count parameters from 0, as Qt does, while SQLite counts from 1.
        sqlite3_bind_double(m_engine->st, i + 1, v);
    } else {
        if (m_running)
            reset();
        m_engine->q->bindValue(i, v);
    }
}

void Statement::bind(int i, qint64 v)
{
    if (m_engine->st) {
        if (m_running)
            reset();
        sqlite3_bind_int64(m_engine->st, i + 1, v);
    } else {
        if (m_running)
            reset();
        m_engine->q->bindValue(i, v);
    }
}

void Statement::bind(int i, const QString& v)
{
    if (!m_engine->st) {
        if (m_running)
            reset();
        m_engine->q->bindValue(i, v);
        return;
    }
    // Must come before the slot is rewritten, since a running statement still refers to the old
    // bytes there.
    if (m_running)
        reset();
    // A null text becomes SQL NULL; an empty one that is not null stays a text.
    if (v.isNull()) {
        sqlite3_bind_null(m_engine->st, i + 1);
        return;
    }
    // Most stored texts are short codes in ASCII: copied into the slot's own
    // buffer, which keeps its room from row to row, instead of a new array.
    QByteArray& b = m_engine->slot(i);
    // Characters below 0x80 are the same single byte in UTF-8, so n characters need exactly n
    // bytes. The first other character stops the scan and the whole text goes through toUtf8.
    const qsizetype n = v.size();
    const char16_t* u = reinterpret_cast<const char16_t*>(v.utf16());
    bool ascii = true;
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
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the slot must not change
    // until this parameter is bound again.
    sqlite3_bind_text(m_engine->st, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
}

void Statement::bindNull(int i)
{
    if (m_engine->st) {
        if (m_running)
            reset();
        sqlite3_bind_null(m_engine->st, i + 1);
    } else {
        if (m_running)
            reset();
        m_engine->q->bindValue(i, QVariant());
    }
}

void Statement::bind(int i, const QVariant& v)
{
    if (!m_engine->st) {
        if (m_running)
            reset();
        m_engine->q->bindValue(i, v);
        return;
    }
    if (isNullValue(v)) {
        bindNull(i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        bind(i, v.toDouble());
        return;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
        bind(i, v.toLongLong());
        return;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        bind(i, qint64(v.toULongLong()));
        return;
    case QMetaType::QByteArray: {
        if (m_running)
            reset();
        QByteArray& b = m_engine->slot(i);
        b = v.toByteArray();
        sqlite3_bind_blob(m_engine->st, i + 1, b.constData(), int(b.size()), SQLITE_STATIC);
        return;
    }
    default:
        // Types without a case of their own, dates for example, are bound as their text form.
        bind(i, v.toString());
        return;
    }
}

int Statement::exec()
{
    if (!m_engine->st) {
        m_engine->q->finish();
        if (!m_engine->q->exec())
            m_db->fail(*m_engine->q, m_table);
        // Has to be read before the query is finished below, which ends its result.
        const int n = m_engine->q->numRowsAffected();
        // Asking the server's driver would run a statement of its own.
        if (m_db->onServer())
            m_lastInsertId = m_engine->q->next() ? m_engine->q->value(0).toLongLong() : 0;
        else
            m_lastInsertId = m_engine->q->lastInsertId().toLongLong();
        m_engine->q->finish();
        m_db->touch();
        return n;
    }
    if (m_running)
        reset();
    int rc;
    // Rows are stepped over and dropped, so a statement that returns some still runs to its end.
    while ((rc = sqlite3_step(m_engine->st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(m_engine->h);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
        sqlite3_reset(m_engine->st);
        m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
    }
    // This count and the row id belong to the connection, not to this statement. They describe
    // this run only after a suitable change: following a CREATE, for instance, both still show
    // earlier work.
    const int n = sqlite3_changes(m_engine->h);
    m_lastInsertId = sqlite3_last_insert_rowid(m_engine->h);
    sqlite3_reset(m_engine->st);
    if (!sqlite3_stmt_readonly(m_engine->st))
        m_db->touch();
    return n;
}

bool Statement::next()
{
    if (!m_engine->st) {
        // Qt needs an explicit exec() before the first row; in the SQLite branch the first step
        // starts the statement by itself.
        if (!m_running) {
            if (!m_engine->q->exec())
                m_db->fail(*m_engine->q, m_table);
            m_running = true;
        }
        if (m_engine->q->next())
            return true;
        reset();
        return false;
    }
    const int rc = sqlite3_step(m_engine->st);
    if (rc == SQLITE_ROW) {
        m_running = true;
        return true;
    }
    if (rc == SQLITE_DONE) {
        // The statement is rewound here, so a further call to next() would run it again from the
        // first row. Loops have to stop at the first false.
        reset();
        return false;
    }
    const int code = sqlite3_extended_errcode(m_engine->h);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_engine->h));
    reset();
    m_db->fail(QSqlError(QString(), msg, QSqlError::StatementError, QString::number(code)), m_table);
}

// Bound values survive a reset in SQLite, so a parameter that is not bound anew keeps its last
// value in the next run.
void Statement::reset()
{
    m_running = false;
    if (m_engine->st)
        sqlite3_reset(m_engine->st);
    else
        m_engine->q->finish();
}

int Statement::columnCount() const
{
    return m_engine->st ? sqlite3_column_count(m_engine->st) : m_engine->q->record().count();
}

bool Statement::isNullAt(int column) const
{
    // This and the readers below need a current row, that is, a next() that returned true. Columns
    // count from 0.
    return m_engine->st ? sqlite3_column_type(m_engine->st, column) == SQLITE_NULL : m_engine->q->isNull(column);
}

double Statement::doubleAt(int column) const
{
    // SQL NULL reads as 0 here and in int64At; isNullAt tells the two apart.
    return m_engine->st ? sqlite3_column_double(m_engine->st, column) : m_engine->q->value(column).toDouble();
}

qint64 Statement::int64At(int column) const
{
    return m_engine->st ? sqlite3_column_int64(m_engine->st, column) : m_engine->q->value(column).toLongLong();
}

QString Statement::textAt(int column) const
{
    if (!m_engine->st)
        return m_engine->q->value(column).toString();
    // The text is fetched before its length, because the fetch may convert the value and the
    // length must be that of the converted bytes. SQL NULL gives no pointer and so a null QString.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_engine->st, column));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_engine->st, column)) : QString();
}

QVariant Statement::valueAt(int column) const
{
    if (!m_engine->st)
        return m_engine->q->value(column);
    // The type is asked before a value is read, as a conversion made by a read can leave it
    // undefined.
    switch (sqlite3_column_type(m_engine->st, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_engine->st, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_engine->st, column);
    case SQLITE_TEXT:
        return textAt(column);
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(m_engine->st, column);
        // Copied, because SQLite's pointer is valid only until the next step or reset.
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(m_engine->st, column));
    }
    default:
        return {};
    }
}

} // namespace qw
