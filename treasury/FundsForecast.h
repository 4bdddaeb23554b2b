#pragma once
// 短期资金预估: the money available today plus every movement expected up to
// an end date (budgeted monthly amounts, one-off amounts, open receivable and
// payable items, open notes), date by date with the running balance, in the
// work tables _PR12345 (movements) and _ACPRE (printed rows) of TempDB.
// Nothing is written to the books.
#include <QDate>
#include <QList>
#include <QString>

namespace qw {

class Table;
struct FieldDef;

struct FundsForecastOptions {
    QDate end;
    int kind = 1;                        // 1 总帐 (main accounts), 2 明细帐 (leaf accounts)
    QDate today = QDate::currentDate();
};

// One forecast movement as gathered (before the date order is applied).
struct ForecastMovement {
    QString date;      // PRE_DA: the date text without separators, or an open item's due text as typed
    QDate due;         // the date the text reads as (invalid when it reads as none)
    QString source;
    QString name;
    double amount = 0;
};

// The movements in the order they are gathered: balances, budgets, one-off
// amounts, receivable items, payable items, notes.
QList<ForecastMovement> GatherFundsForecast(const FundsForecastOptions& o);

// Builds _PR12345 and then _ACPRE into `printed` (left open on its first
// row): the rows in date order, within a date in the order gathered. The
// number of rows.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace forecastprintrows {
inline const QString kDate = QStringLiteral("Date");
inline const QString kSource = QStringLiteral("Source");
inline const QString kDspName = QStringLiteral("Dsp_Name");
inline const QString kAjramt = QStringLiteral("AJramt");
inline const QString kPjramt = QStringLiteral("PJramt");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace forecastprintrows

QList<FieldDef> ForecastPrintFields();
int BuildFundsForecast(Table& printed, const FundsForecastOptions& o);

// A date text without separators with the date separator put in; a text
// that already has one is left as it is.
QString FormatForecastDate(const QString& text);
// "资料日期：" today " 至 " the end date.
QString ForecastPeriodLine(const QDate& today, const QDate& end);

} // namespace qw
