#pragma once
// The production-sales-stock table ("产销存表", "_F4E7R"): the goods result of
// the stock-cost engine for the products that finished-product projects of a
// range make, with the unit-cost production moved out of purchases into a
// production column and the closing revalued at the average of opening,
// production and purchases; a total row of the amounts.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

void BuildProductionSalesStock(Table& work, const QDate& from, const QDate& to, const QString& firstProject,
                               const QString& lastProject);
QList<FieldDef> ProductionSalesStockFields();
void ApplyProductionSalesStockFormats(Table& work);

} // namespace qw
