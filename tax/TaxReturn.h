#pragma once
// The business-tax return of a filing period (TAX40, one record per period
// "MMMM" of the start and end months): the boxes the invoices give, the
// totals and the tax computation lines 1 to 15, the credit carried from the
// period before. Boxes typed by the user survive a regeneration.
#include <QDate>
#include <functional>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qw {

// The period key of a date range: start month and end month, two digits each.
QString TaxReturnKey(const QDate& from, const QDate& to);

// The boxes the generation writes, in their stored order.
const QStringList& GeneratedReturnBoxes();

struct TaxReturnBoxes {
    QHash<QString, double> box;   // by field name: "X40_001", "X43_003", ...
    int customsCertificates = 0;  // X40_130
    double value(const QString& name) const { return box.value(name); }
};

// Computes the boxes of a range without storing them.
TaxReturnBoxes ComputeTaxReturn(const QDate& from, const QDate& to);
// Computes and stores the period's record in one transaction; the message
// "税额申报书产生完毕." when done. An end date before the start is refused.
TaxReturnBoxes GenerateTaxReturn(const QDate& from, const QDate& to);

// The seven totals of the editing window, from a record's boxes.
double ReturnTotal(const QString& totalField, const std::function<double(const QString&)>& boxValue);
const QStringList& ReturnTotalFields();   // "X40_044", ..., "X40_106"

} // namespace qw
