#pragma once
// Checks the period-end generators make before they write anything.
#include <QDate>
#include <QString>

namespace qw {

// The role account of the accounting parameters (ACCPAR), trimmed.
QString ParamAccount(const QString& field);
// The date after the closing date, else the closing-date error; a role
// account that is set, else `missingText`. Both end the operation.
void CheckGeneratorInput(const QDate& date, const QString& account, const QString& missingText);

} // namespace qw
