#pragma once
// Trees kept as a parent number in each row (departments, projects): the
// walk up from a row stops at a row it has already passed, so a loop in
// stored data can never hang a report or a check.
#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

// The parents of `start`, nearest first, in table keyed by keyField with the
// parent in upField. The walk ends at a row without a parent, at a number no
// row has, or before a row it has passed already.
QStringList ParentChain(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                        const QString& upField, const QString& start);

// True when giving `number` the parent `parent` closes a loop: the parent is
// the row itself or lies below it.
bool ParentMakesLoop(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
                     const QString& upField, const QString& number, const QString& parent);

} // namespace qw
