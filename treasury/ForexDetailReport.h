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

QList<FieldDef> ForexDetailFields();
// Builds _ACFIOR afresh into `work` and leaves it open on its first row.
// Empty when no register row of the account falls in the period.
void BuildForexDetail(Table& work, const QString& account, const QDate& from, const QDate& to);

// The report's "Other" and "JRN_Data" lines.
QString ForexDetailAccountLine(const QString& account, const QString& currency);
QString ForexDetailPeriodLine(const QDate& from, const QDate& to);

} // namespace qw
