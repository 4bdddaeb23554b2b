#pragma once
// What the cheque overprint writes on a payable note: the face amount in
// Chinese capitals, the due date in Republic years with the form's spacing,
// the payee, and the list of cheques of a number range, one page each.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Table;
struct FieldDef;

// The capitals of a whole amount from 0 to 9,999,999,999: digits 零..玖 with
// 拾 佰 仟 万 亿, "零" only before the units digit, ending "元整".
QString AmountToChineseCapitals(qint64 amount);
// Only whole, non-negative amounts below 10^10 have capitals; a cheque
// with any other face amount is not printed.
bool HasChineseCapitals(double amount);

// The range test of the batch print: both ends compared as texts, as typed.
bool IsChequeInRange(const QString& ticket, const QString& from, const QString& to);

// Year - 1911, month and day without leading zeros, joined by the given
// separators (whatever calendar the company uses).
QString RepublicDateText(const QDate& date, const QString& firstGap, const QString& secondGap);

// One cheque as the layouts print it.
struct ChequeFace {
    QString ticket;
    QString vendorAb;
    QString vendorName;      // empty when the abbreviation is not in the vendor file
    double amount = 0;
    QString figures;         // with thousands separators and the year's decimals
    QString capitals;        // empty when the amount has none
    QDate due;
    QDate issue;
    QString issueVoucher;
    bool found = false;
    // The vendor name, or the abbreviation when the vendor is missing.
    QString nameOrAbbreviation() const { return vendorName.isEmpty() ? vendorAb : vendorName; }
};
ChequeFace ReadChequeFace(const QString& ticket);

// _PayPrn: TICKET and TEST (never filled). The work table and its columns,
// named once for the builder and the print.
namespace chequeworkrows {
inline const QString kTable = QStringLiteral("_PayPrn");
inline const QString kTicket = QStringLiteral("TICKET");
inline const QString kTest = QStringLiteral("TEST");
} // namespace chequeworkrows
QList<FieldDef> ChequeWorkFields();
// Fills the work table (made afresh in the work folder) with the cheques of
// CKPAY that `accept` takes, voided ones included, in cheque-number order.
// A cheque whose face amount has no capitals is left out and named in one
// message. "取消" in the progress window keeps the cheques collected so far.
// Gives the number of rows; the table is left open on its first row.
int BuildChequeWorkTable(Table& work, const std::function<bool(const QString& ticket)>& accept);

} // namespace qw
