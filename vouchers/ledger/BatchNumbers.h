#pragma once
// The voucher numbers a batch job needs, checked before it writes anything.
#include <QDate>
#include <QString>
#include <memory>

namespace qw {

class Database;

// A job that writes `needed` new vouchers of `date` into a year database
// (one voucher per asset, per note ...) checks before it writes anything
// that the day has that many numbers left; EAppErr telling how many are
// free (and naming the job's combined form, `combined`, when it has one)
// otherwise.
void RequireVoucherNumbers(const std::shared_ptr<Database>& db, const QDate& date, int needed,
                           const QString& combined = QString());

} // namespace qw
