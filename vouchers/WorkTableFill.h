#pragma once
// The line searches and the voucher query hand their results to the windows
// the same way: the matching rows into a work table of the temporary database.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace qw {

class Query;
class Table;

// The rows of `q` that `accept` takes (every row without one) written in one
// transaction into the work table `name`, by `columns`; `work` then opens on
// its first row. The number of rows written.
int FillWorkTable(Table& work, const Query& q, const QString& name, const QStringList& columns,
                  const std::function<bool(const QVariantList& row)>& accept = {});

} // namespace qw
