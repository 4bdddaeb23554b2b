#pragma once
// The material stock ledger detail ("进料进销存明细表", "_F4E4R"): per
// material an opening, every movement of the period with a running balance,
// and the closing. Movements are the lines of the four material role
// accounts, and the manufacturing use of the months (production quantity
// times the bill of materials) at the master's average price, dated after
// the month's days so that it follows them.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

struct MaterialLedgerOptions {
    QDate from, to;
    QString material;          // empty: every material
    bool hideIdle = true;      // "无交易发生不显示"
};

void BuildMaterialLedger(Table& work, const MaterialLedgerOptions& o);
// The work table's columns, named once for the builder, the window and its
// layout.
namespace materialledgerrows {   // "_F4E4R"
inline const QString kTrx10Da = QStringLiteral("TRX10_DA");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kPrice = QStringLiteral("PRICE");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace materialledgerrows

QList<FieldDef> MaterialLedgerFields();
void ApplyMaterialLedgerFormats(Table& work);
// The date text of month m's manufacturing use: it sorts after the month's days.
QString ManufacturingDateText(int month);

} // namespace qw
