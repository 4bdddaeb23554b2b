#pragma once
// The department tree: DEPART rows point at their parent through UP_DEP.
#include "frame/Table.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

// True when `ancestor` is empty, equal to `department`, or found by following
// UP_DEP upward from `department` in the open DEPART table (primary index).
// A department missing from the table has no parent; a chain that loops ends
// when a department repeats. The table keeps its position.
bool IsDeptUnder(const QString& ancestor, const QString& department, Table& depart);

// Every department code for which IsDeptUnder(ancestor, code) holds, read
// from DEPART of `db`: the ancestor itself and all departments below it.
// Empty for an empty ancestor (which stands for all departments).
QStringList DepartmentsUnder(const QString& ancestor, const std::shared_ptr<Database>& db);

} // namespace qw
