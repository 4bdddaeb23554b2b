#pragma once
// A small year for the voucher-line tests: accounts of every description
// role (the accounting parameters point at them), partners, products,
// departments, and vouchers posted through the voucher write service.
//
//   1101 cash           1144 receivables      2143 payables
//   4101 sales          4102 sales returns    5201 purchases   5203 purchase returns
//   1200 merchandise    1301 raw materials    1273 input tax   2264 output tax
//   1141 notes rec.     2141 notes payable    1421 asset class 2191 control account
//   6101 expenses (ordinary, with user items)
#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "support_books.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace linetest {

struct Line {
    QString account;
    double amount = 0;
    QString dsp;
    bool red = false;
    QString dept = QStringLiteral("A0");
    double foreign = 0;
};

void makeRoleChart(const std::shared_ptr<qw::Database>& db);

// A test case over the chart of makeRoleChart: openRoleYear() in
// initTestCase (two decimals for amounts and prices, whole quantities),
// closeRoleYear() in cleanupTestCase (the accounting parameters forgotten).
class LineCase : public bookstest::YearCase {
protected:
    void openRoleYear();
    void closeRoleYear();
};
// A one-line work copy of ACJRM (TMPACJRM in the work folder), on its line:
// the fields are set in order.
qw::TablePtr lineBuffer(const QList<QPair<QString, QVariant>>& fields);
// Saves a new voucher of the open year (KEY_RP and KEY_PRD as the windows
// fill them); gives its number.
QString postVoucher(const QDate& date, const std::vector<Line>& lines);

} // namespace linetest
