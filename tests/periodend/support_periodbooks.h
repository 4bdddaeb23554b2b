#pragma once
// A small company year for the period-end tests: the common chart with the
// profit account 3219, the exchange gain and loss account 7301, revenue
// 4102, expense 6102, the USD accounts 1102 (debit side) and 2102 (credit
// side) marked for revaluation, 1103 in USD without the mark, currencies
// NTD (the book currency), USD and EUR; department A0 the default, and a
// clerk holding every right.
#include "frame/rules/AppErrors.h"
#include "vouchers/support_books.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace periodtest {

struct Line {
    QString account;
    double amount;
    double foreign = 0;
    bool red = false;
};

class PeriodCase : public bookstest::YearCase {
protected:
    void openBooks();
    // A posted voucher through the voucher write service.
    QString post(const QDate& date, const std::vector<Line>& lines);
    // Every staged voucher into the books.
    int postStaged();
    int count(const QString& table);
    QVariant currencyValue(const QString& currency, const QString& field);
    // The text of the error that ended an action, "(silent)" for an abort
    // without one, empty when nothing stopped it.
    QString refusal(const std::function<void()>& action);
};

} // namespace periodtest
