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
// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace taxcheckrows {   // the check report's rows
inline const QString kE = QStringLiteral("E");   // the error letters
inline const QString kData = QStringLiteral("DATA");   // the invoice as one text
inline const QString kUnicode = QStringLiteral("UNICODE");
inline const QString kStot = QStringLiteral("STOT");
inline const QString kTax = QStringLiteral("TAX");
inline const QString kT = QStringLiteral("T");   // the tax kind
inline const QString kD = QStringLiteral("D");   // the deduction code
inline const QString kW = QStringLiteral("W");   // B: a wine invoice
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace taxcheckrows

namespace taxstagingrows {   // the input invoices gathered for the check
inline const QString kTaxNo = QStringLiteral("TAX_NO");
inline const QString kFormat = QStringLiteral("FORMAT");
inline const QString kTaxDa = QStringLiteral("TAX_DA");
inline const QString kAddFlag = QStringLiteral("ADD_FLAG");
inline const QString kTaxEnd = QStringLiteral("TAX_END");
inline const QString kTaxNum = QStringLiteral("TAX_NUM");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kUnicode = QStringLiteral("UNICODE");
inline const QString kStot = QStringLiteral("STOT");
inline const QString kTax = QStringLiteral("TAX");
inline const QString kTaxtype = QStringLiteral("TAXTYPE");
inline const QString kDiscNo = QStringLiteral("DISC_NO");
inline const QString kWineFlag = QStringLiteral("WINE_FLAG");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kFlag = QStringLiteral("FLAG");   // the class of a format 2 document
inline const QString kPrior = QStringLiteral("PRIOR");   // last year's document
} // namespace taxstagingrows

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
