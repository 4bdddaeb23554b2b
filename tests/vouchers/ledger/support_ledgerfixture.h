#pragma once
// A small chart of accounts, departments and vouchers for the ledger tests.
//
// Accounts: 1101 (parent) with 110101 and 110102; 1102 (USD); 1103 (JPY);
// 1144 receivable (control account of customers); 1201 stock of products;
// 2101 payable; 4101 revenue (credit side); 6101 expenses.
// Departments: A0 with A1 below it, B0.
#include "../support_books.h"
#include "frame/data/Database.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace ledgertest {

using bookstest::addAccount;
using bookstest::ledgerDifferences;
// root, port and db over a fresh year: openYear() then makeChart(db).
using LedgerCase = bookstest::YearCase;

struct L {
    QString account;
    QString dept;
    double amount = 0;
    bool red = false;
    double foreign = 0;
    QString dsp;
};

void makeChart(const std::shared_ptr<qw::Database>& db);
qw::VoucherData voucher(const QDate& date, const std::vector<L>& lines);
// Saves a new voucher in the open year; gives its number.
QString post(const QDate& date, const std::vector<L>& lines);
// Every row of the tables, one line each, sorted: to see that a failed save changed nothing.
QString tableRows(const std::shared_ptr<qw::Database>& db, const std::vector<const char*>& tables);
// Sets an opening (column 00) of an account, and of one of its department rows.
void setOpening(const std::shared_ptr<qw::Database>& db, const QString& account, double debit, double credit,
                const QString& dept = QString());

} // namespace ledgertest
