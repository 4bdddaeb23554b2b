#pragma once
// Two companies of one data root: the open company (A, CO000001) names
// CO000002 (company number "002") as its second book. Both years start from
// the common chart; B has no vouchers.
#include "vouchers/support_books.h"

#include <QDate>
#include <QString>
#include <vector>

namespace secondbooktest {

struct Line {
    QString account;
    QString dept;
    double amount = 0;
    bool red = false;
};

class TwoBooksCase : public bookstest::YearCase {
protected:
    std::shared_ptr<qw::Database> bdb;

    void openBooks();
    void closeBooks();
    QString bYearDir() const;
    // A posted voucher of A (or of the database given) through the write service.
    QString post(const QDate& date, const std::vector<Line>& lines, const QString& adjust = QString(),
                 const std::shared_ptr<qw::Database>& into = nullptr);
    void change(const QString& number, const std::vector<Line>& lines);
    int count(const std::shared_ptr<qw::Database>& d, const QString& table, const qw::Cond& where = qw::Cond());
    QVariant aHeader(const QString& number, const QString& field);
    QStringList errorRows();
};

} // namespace secondbooktest
