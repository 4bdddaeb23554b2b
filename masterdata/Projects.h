#pragma once
// The rules and batch work of projects (ACPRJ) that both project windows
// share: the project tree, the one delete rule, the bill check into the
// error list, the bill copy between projects and the days of a month of
// manufacturing hours (ACPRJH).
#include "frame/data/ShownWrites.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

// A project as a write from a window names it ("专案 P001").
StoredRecord StoredProject(const QString& project);

// The parent projects of a project, nearest first; stops on a loop in stored data.
QStringList ProjectAncestors(const std::shared_ptr<Database>& db, const QString& project);
// Giving project the parent closes a loop (the parent is itself or below it).
bool ProjectParentMakesLoop(const std::shared_ptr<Database>& db, const QString& project, const QString& parent);

// Why a project may not be deleted: it still has bill rows, opening lines or
// budget lines (no window would show them any more). Empty when it may.
QString ProjectDeleteRefusal(const std::shared_ptr<Database>& db, const QString& project);
// Deletes the project's hours rows with their change logs, in the caller's
// transaction; gives how many.
int DeleteProjectHours(const QString& project);

// One error row per manufactured-product project without any bill row and
// per bill row of such a project whose material is missing; gives the
// number of errors. Asks no question.
int CheckProjectBoms(const std::shared_ptr<Database>& db);

// The target a bill copy accepts: a manufactured-product project other than
// the source (as stored), the target typed naming it (StoredKeyOf).
bool ProjectBomCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target);
// The bill rows of source written to target: a material target lists already
// takes the source's usage, a new one is appended with "拷贝料表"; target's
// other rows stay. Gives the rows written. One transaction, in which the
// source must still be stored and the target a manufactured product
// (ERecordGone, EEditConflict otherwise).
int CopyProjectBom(const std::shared_ptr<Database>& db, const QString& source, const QString& target);

// The days of month "01" .. "12" in the year; 0 for another text.
int ProjectMonthDays(int year, const QString& month);

} // namespace qw
