#pragma once
// Reading tables and catalogue declarations back in tests.
#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/catalogue/TableCatalogue.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qwtest {

// The catalogue's declaration of a table; stops the test run when missing.
const qw::TableDef& declaredTable(const QString& name);
// "NAME=F1;F2|NAME2=F3" of a table's secondary indexes.
QString indexText(const qw::TableDef& def);
// One field of every row, walking the dataset from its first row in its order.
QStringList walk(qw::Table& table, const QString& field);
// One field of every row of a table in its primary-key order.
QStringList column(const std::shared_ptr<qw::Database>& db, const QString& table, const QString& field);

} // namespace qwtest
