#pragma once
// The rows of an answer of the database server as a QSqlQuery, the form the
// data layer's statement calls give back on either engine. For the data
// layer only.
#include <QSqlQuery>
#include <QString>

struct pg_result;

namespace qw {

// Takes `r` (freed with the query). `sql` is what lastQuery() gives.
QSqlQuery ServerRowsQuery(pg_result* r, const QString& sql);
// A statement not yet run: values bound to it are run by
// Database::execPrepared, which gives it its rows.
QSqlQuery ServerPreparedQuery(const QString& sql);

} // namespace qw
