#pragma once
// The direct material detail ("直接材料明细表", "_F4E3R"): per finished-product
// project with production in the period, each material of its bill of
// materials with the quantity used, the month's average cost of the stock-cost
// engine, the cost of the use and the material cost per product unit, with
// project subtotals and a grand total. The per-unit figure adds up the months'
// unit costs of the period.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

void BuildDirectMaterials(Table& work, const QDate& from, const QDate& to, const QString& project);
// The work table's columns, named once for the builder, the window and its
// layout.
namespace directmaterialrows {   // "_F4E3R"
inline const QString kMatNo = QStringLiteral("MAT_NO");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kAmt1 = QStringLiteral("AMT1");
inline const QString kBomQty = QStringLiteral("BOM_QTY");
inline const QString kAmt2 = QStringLiteral("AMT2");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace directmaterialrows

QList<FieldDef> DirectMaterialFields();
void ApplyDirectMaterialFormats(Table& work);

} // namespace qw
