#pragma once
// The output-tax (销项税额检查表) and input-tax (进项税额检查表) check
// reports: the invoices of a period grouped by format, with an error letter
// on each row whose format (F), tax kind (T) or unified number (U) is not
// acceptable or (output) whose number repeats the previous one (R), a count
// and totals per group, and grand totals in which returns and allowances are
// subtracted. Void and blank invoices are listed but not counted.
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace qw {

class Table;
struct FieldDef;

// How a date reads in the DATA column (the report base's date text).
using TaxCheckDateText = std::function<QString(const QDate&)>;

struct TaxCheckOptions {
    QDate from, to;
    int sort = 2;   // input: 1 invoice number, 2 date, 3 vendor
};

// E, DATA, UNICODE, STOT, TAX, T, D, W, JRN_NO, Flag ("NONE" group title,
// "TOT" subtotal or total).
QList<FieldDef> TaxCheckFields();
// "日期期间:YYYY-MM-DD 至 YYYY-MM-DD".
QString TaxCheckPeriodText(const QDate& from, const QDate& to);
// "排列方式：" and 发票号码, 进货日期 or 厂商代号.
QString TaxCheckSortText(int sort);

// _F4I2N over TAXOU; left open on its first row.
void BuildOutputTaxCheck(Table& work, const TaxCheckOptions& o, const TaxCheckDateText& dateText);
// _F4I3N over TAXIN of the period (and, for a period starting in January,
// last year's documents filed in it), through the staging table.
void BuildInputTaxCheck(Table& work, const TaxCheckOptions& o, const TaxCheckDateText& dateText);

// The staging table _F4I3Tx of the input report, ordered for `sort`.
void CreateInputStagingTable(int sort);
// The filing periods compared with YYMM: the date text without separators
// less the day.
QString TaxFilingPeriod(const QDate& date);
// This year's documents: dated in the period without YYMM, or filed in the
// first or last period. Last year's: filed in the first or last period.
bool FilterCurrentYear(const QDate& date, const QString& yymm, const TaxCheckOptions& o);
bool FilterPriorYear(const QString& yymm, const TaxCheckOptions& o);

} // namespace qw
