/*
 * Presents a finished libpq answer as a QSqlQuery, so that callers walk server rows with the usual
 * next() and value(). The result object holds the PGresult and clears it when destroyed; fetch()
 * only moves the position, and data() turns the text of a cell in the current row into the Qt type
 * chosen from the column's type number. Built without a PGresult, the same class is a statement
 * waiting to be run: it keeps the SQL and gives no rows. Nothing here sends SQL to the server.
 */
#include "frame/data/ServerRows.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <libpq-fe.h>

namespace qw {

namespace {

// Only what QSqlQuery asks of the driver behind its result.
class RowsDriver : public QSqlDriver {
public:
    // QSqlQuery::size() gives -1 unless the driver claims QuerySize, whatever the result's own
    // size() would say.
    bool hasFeature(DriverFeature f) const override { return f == QuerySize || f == PositionalPlaceholders; }
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override
    {
        return false;
    }
    void close() override {}
    QSqlResult* createResult() const override { return nullptr; }
};

const QSqlDriver* rowsDriver()
{
    static RowsDriver* driver = new RowsDriver;   // never freed: results point to it to the end
    return driver;
}

// Column types as the server numbers them, taken as Qt's own PostgreSQL
// driver takes them, so that values read the same whichever reads them.
QMetaType::Type typeOf(Oid oid)
{
    switch (oid) {
    case 16:
        return QMetaType::Bool;
    case 20:
        return QMetaType::LongLong;
    case 21:
    case 23:
        return QMetaType::Int;
    case 24:
    case 26:
    case 28:
    case 29:
        return QMetaType::UInt;
    case 700:
    case 701:
    case 1700:
        return QMetaType::Double;
    case 1082:
        return QMetaType::QDate;
    case 1083:
    case 1266:
        return QMetaType::QTime;
    case 1114:
    case 1184:
        return QMetaType::QDateTime;
    case 17:
        return QMetaType::QByteArray;
    default:
        // A type not listed is read as text, just as the server wrote it.
        return QMetaType::QString;
    }
}

class ServerRows : public QSqlResult {
public:
    // With a null r the result stays inactive. Only PGRES_TUPLES_OK makes it a select, and next()
    // refuses on anything else, so the answer of a plain UPDATE is active but has no rows to walk.
    ServerRows(PGresult* r, const QString& sql) : QSqlResult(rowsDriver()), m_r(r)
    {
        setQuery(sql);
        if (m_r) {
            setSelect(PQresultStatus(m_r) == PGRES_TUPLES_OK);
            setActive(true);
            setAt(QSql::BeforeFirstRow);
        }
    }
    // Pointers from PQgetvalue() die here, which is why data() hands out copies.
    ~ServerRows() override
    {
        if (m_r)
            PQclear(m_r);
    }

protected:
    QVariant data(int i) override
    {
        // BeforeFirstRow and AfterLastRow are both negative, so at() < 0 catches either before
        // libpq is asked for a row.
        if (!m_r || at() < 0 || i < 0 || i >= PQnfields(m_r))
            return {};
        const QMetaType::Type type = typeOf(PQftype(m_r, i));
        // A null keeps its column's type, so typeId() is the same for null and filled cells.
        if (PQgetisnull(m_r, at(), i))
            return QVariant(QMetaType(type));
        const char* v = PQgetvalue(m_r, at(), i);
        switch (type) {
        case QMetaType::Bool:
            return QVariant(v[0] == 't');
        case QMetaType::LongLong:
            return QVariant(qlonglong(strtoll(v, nullptr, 10)));
        case QMetaType::Int:
            return QVariant(int(strtol(v, nullptr, 10)));
        case QMetaType::UInt:
            return QVariant(uint(strtoul(v, nullptr, 10)));
        case QMetaType::Double: {
            // The server spells these three as words, so they are compared before the text is read
            // as a number.
            const QByteArray t(v);
            if (t == "NaN")
                return QVariant(qQNaN());
            if (t == "Infinity")
                return QVariant(qInf());
            if (t == "-Infinity")
                return QVariant(-qInf());
            return QVariant(t.toDouble());
        }
        case QMetaType::QDate:
            return QVariant(QDate::fromString(QString::fromLatin1(v), Qt::ISODate));
        case QMetaType::QTime:
            // Twelve characters reach to the milliseconds: 08:15:30.123456 is read as
            // 08:15:30.123.
            return QVariant(QTime::fromString(QString::fromLatin1(v).left(12), Qt::ISODateWithMs));
        case QMetaType::QDateTime:
            return QVariant(QDateTime::fromString(QString::fromLatin1(v).replace(QLatin1Char(' '), QLatin1Char('T')),
                                                  Qt::ISODateWithMs));
        case QMetaType::QByteArray: {
            size_t n = 0;
            // libpq allocates this buffer, so it goes back through PQfreemem(), after the copy.
            // The length comes from n because the bytes may include zeros.
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
            QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
            PQfreemem(b);
            return out;
        }
        default:
            return QString::fromUtf8(v, PQgetlength(m_r, at(), i));
        }
    }
    bool isNull(int i) override { return !m_r || at() < 0 || PQgetisnull(m_r, at(), i); }
    bool reset(const QString&) override { return false; }
    bool exec() override { return false; }
    // Every row is already in memory. QSqlResult's fetchNext() and fetchPrevious() come here with
    // at() plus or minus one; a row out of range leaves the position as it was.
    bool fetch(int i) override
    {
        if (!m_r || i < 0 || i >= PQntuples(m_r))
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for fetch(-1), which refuses.
    bool fetchLast() override { return m_r && fetch(PQntuples(m_r) - 1); }
    int size() override { return m_r && isSelect() ? PQntuples(m_r) : -1; }
    int numRowsAffected() override
    {
        if (!m_r)
            return -1;
        // libpq gives the count as text, empty for a command that counts no rows, such as CREATE
        // TABLE.
        const char* n = PQcmdTuples(m_r);
        return *n ? atoi(n) : (isSelect() ? PQntuples(m_r) : 0);
    }
    QSqlRecord record() const override
    {
        QSqlRecord rec;
        if (!m_r)
            return rec;
        for (int i = 0; i < PQnfields(m_r); ++i)
            rec.append(QSqlField(QString::fromUtf8(PQfname(m_r, i)), QMetaType(typeOf(PQftype(m_r, i)))));
        return rec;
    }

private:
    // Owned; null for a statement not yet run, so each method tests it first.
    PGresult* m_r;
};

} // namespace

QSqlQuery ServerRowsQuery(PGresult* r, const QString& sql) { return QSqlQuery(new ServerRows(r, sql)); }

QSqlQuery ServerPreparedQuery(const QString& sql) { return QSqlQuery(new ServerRows(nullptr, sql)); }

} // namespace qw
