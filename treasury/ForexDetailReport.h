#pragma once
// 外币帐号明细表: the movements of one foreign bank account over a period
// with their base-currency values and the running balances of the moving
// average, from the balance before the period, in the text work table
// _ACFIOR.
#include <QDate>
#include <QList>
#include <QString>

namespace qw {

class Table;
struct FieldDef;

// The work table's columns, named once for the builder, the window and its
// layout.
namespace forexdetailrows {
inline const QString kDate = QStringLiteral("Date");
inline const QString kOAmt1 = QStringLiteral("O_AMT1");
inline const QString kOAmt2 = QStringLiteral("O_AMT2");
inline const QString kIAmt1 = QStringLiteral("I_AMT1");
inline const QString kIRate = QStringLiteral("I_RATE");
inline const QString kIAmt2 = QStringLiteral("I_AMT2");
inline const QString kEAmt1 = QStringLiteral("E_AMT1");
inline const QString kEAmt2 = QStringLiteral("E_AMT2");
inline const QString kRemark = QStringLiteral("REMARK");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace forexdetailrows

QList<FieldDef> ForexDetailFields();
// Builds _ACFIOR afresh into `work` and leaves it open on its first row.
// Empty when no register row of the account falls in the period.
void BuildForexDetail(Table& work, const QString& account, const QDate& from, const QDate& to);

// The report's "Other" and "JRN_Data" lines.
QString ForexDetailAccountLine(const QString& account, const QString& currency);
QString ForexDetailPeriodLine(const QDate& from, const QDate& to);

} // namespace qw
