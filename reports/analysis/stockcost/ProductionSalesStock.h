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
// The work table's columns, named once for the builder, the window and its
// layout.
namespace productionsalesrows {   // "_F4E7R"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kBegQty = QStringLiteral("BEG_QTY");
inline const QString kBegAmt = QStringLiteral("BEG_AMT");
inline const QString kPrdQty = QStringLiteral("PRD_QTY");
inline const QString kPrdAmt = QStringLiteral("PRD_AMT");
inline const QString kInQty = QStringLiteral("IN_QTY");
inline const QString kInAmt = QStringLiteral("IN_AMT");
inline const QString kOuQty = QStringLiteral("OU_QTY");
inline const QString kOuAmt = QStringLiteral("OU_AMT");
inline const QString kCost = QStringLiteral("COST");
inline const QString kCorQty = QStringLiteral("COR_QTY");
inline const QString kCorAmt = QStringLiteral("COR_AMT");
inline const QString kEndQty = QStringLiteral("END_QTY");
inline const QString kEndAmt = QStringLiteral("END_AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace productionsalesrows

QList<FieldDef> ProductionSalesStockFields();
void ApplyProductionSalesStockFormats(Table& work);

} // namespace qw
