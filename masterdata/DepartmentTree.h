#pragma once
// The department tree: every department names its superior in UP_DEP, a top
// department names none. Walks up the tree stop at a department they have
// already passed, so a loop in stored data can never hang a report.
#include <QString>
#include <QStringList>

namespace qw {

class Table;

// The superiors of a department, nearest first, read from the open DEPART
// table (its position is kept). The walk ends at a top department, at a
// number no department has, or before a department it has passed already.
QStringList DepartmentAncestors(Table& departments, const QString& department);

// True when ancestor is empty, equals the department, or is one of its
// superiors up the UP_DEP chain.
bool IsDeptUnder(const QString& ancestor, const QString& department, Table& departments);

// True when giving department the superior upDep closes a loop: upDep is the
// department itself or lies below it.
bool SuperiorMakesLoop(Table& departments, const QString& department, const QString& upDep);

} // namespace qw
