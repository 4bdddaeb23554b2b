#pragma once
// The month-end exchange revaluation (期末调汇): each balance-sheet account
// kept in a foreign currency and marked for revaluation is restated at the
// month's closing rate; the differences go into one staged voucher against
// the exchange gain and loss account (SBJ_7301), and the closing rates used
// are stored in the currency table for that month.
//
// The revaluation lines carry no foreign amount: the restatement changes the
// book balance only, and the foreign balance sums every line's foreign amount.
#include "vouchers/StagedVoucherWriter.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

class Table;

// One row of the rate grid: a currency other than the book currency.
struct RevaluationRate {
    QString currency;     // DOL_NO
    QString name;         // DOL_NAME
    double rate = 0;      // the month's booking rate
    double closingRate = 0;
};

// One revalued account with a difference.
struct RevaluationRow {
    QString account;
    QString currency;
    QString currencyName;
    bool debitSide = true;
    double closingRate = 0;
    double foreign = 0;      // US_AMT: foreign balance
    double bookBefore = 0;   // TW_AMT1
    double bookAfter = 0;    // TW_AMT2: foreign x closing rate, rounded
    double difference() const { return bookAfter - bookBefore; }
};

struct Revaluation {
    int month = 0;
    QDate date;                        // the last day of the month
    std::vector<RevaluationRow> rows;  // in account order
    double total = 0;                  // minus the sum of the differences
};

// The currency fields of a month (1..12): "RATE"/"ERATE" for January,
// then with the month number.
QString BookingRateField(int month);
QString ClosingRateField(int month);

// The currencies whose RATE is not 1, in currency order, with the rates of the month.
std::vector<RevaluationRate> LoadRevaluationRates(int month);
// The rates of `month` put into the grid rows of their currencies (typed rates are replaced).
void RefreshRevaluationRates(std::vector<RevaluationRate>& grid, int month);

// The accounts below "4" with IS_FOR and IS_ADJ that hold no sub-accounts,
// each at the grid's closing rate of its currency. Errors (shown, ending the
// operation): an empty grid, a currency missing from the grid or without a
// closing rate, no difference at all.
Revaluation ComputeRevaluation(int month, const std::vector<RevaluationRate>& grid);
// The staged lines: gain and loss line first, then the accounts.
StagedVoucher RevaluationStagedVoucher(const Revaluation& r, const QString& gainLossAccount);
// The checks of RevaluationVoucher, for the window to make before it asks.
void CheckRevaluationVoucher(const QDate& date);
// Writes the staged voucher and the closing rates used, together; gives the
// voucher number. Refused before anything is written for a date on or
// before the closing date and without a gain and loss account.
QString RevaluationVoucher(const Revaluation& r);

// The report work table's columns, for the builder, the window and the print.
namespace raterows {
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDolNo = QStringLiteral("DOL_NO");
inline const QString kErate = QStringLiteral("ERATE");      // closing rate
inline const QString kUsAmt = QStringLiteral("US_AMT");     // foreign amount
inline const QString kTwAmt1 = QStringLiteral("TW_AMT1");   // book amount before
inline const QString kTwAmt2 = QStringLiteral("TW_AMT2");   // and after
inline const QString kTwDif = QStringLiteral("TW_DIF");
} // namespace raterows

// The report's work table _RateR in TempDB, afresh, from the rows; left open.
void BuildRevaluationReport(Table& work, const std::vector<RevaluationRow>& rows);
// The field names of _RateR in column order.
QStringList RevaluationReportFields();

} // namespace qw
