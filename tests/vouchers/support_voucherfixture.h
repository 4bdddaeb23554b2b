#pragma once
// A small company year for the voucher entry tests, and helpers that type
// into the voucher controllers the way the windows do.
//
// Accounts: 1101 (parent) with 110101 and 110102 (user items); 1102 (USD);
// 1141 notes receivable; 1201 stock; 2101 payable; 4101 revenue (credit
// side); 6101 and 6102 expenses (6102 with amount limits when asked).
// Departments A0, A1 (below A0), B0. Users CLERK and BOSS with every right.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "support_books.h"
#include "vouchers/VoucherEntryController.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

namespace vouchertest {

void makeBooks(const std::shared_ptr<qw::Database>& year, const std::shared_ptr<qw::Database>& company);

// A test case over the books of makeBooks: openBooks() in init, closeYear()
// in cleanup. The settings start as the voucher tests expect them: two
// decimals, no closing date, Gregorian years, the signed-amount entry,
// the accounting parameters read again, user CLERK unrestricted.
class VoucherCase : public bookstest::YearCase {
protected:
    void openBooks();
};

// Whether f ran to its end (false when a message refused it).
template <class F>
bool runs(F f)
{
    try {
        f();
        return true;
    } catch (const qw::ESilentAbort&) {
        return false;
    }
}
void grantAll(const std::shared_ptr<qw::Database>& company, const QString& user);

// Types into a field of the current line as the grid does (into edit first).
void type(qw::VoucherEntryController& c, const QString& field, const QString& text);
// Types a whole line into the line being added or the current line.
void typeLine(qw::VoucherEntryController& c, const QString& account, const QString& amount,
              const QString& dept = QString(), const QString& dsp = QString());
// A new line after the current one, then typed.
void addLine(qw::VoucherEntryController& c, const QString& account, const QString& amount,
             const QString& dept = QString(), const QString& dsp = QString());
void setDate(qw::VoucherEntryController& c, const QDate& date);

using bookstest::ledgerDifferences;
// Stored debit (d) and credit (c) of an account's month, and of one of its department rows.
double monthTotal(const std::shared_ptr<qw::Database>& db, const QString& account, int month, bool debit);
double deptTotal(const std::shared_ptr<qw::Database>& db, const QString& account, const QString& dept, int month,
                 bool debit);
int rowCount(const std::shared_ptr<qw::Database>& db, const QString& table);
// How many times the exception log holds the text.
int logEntries(const QString& text);

} // namespace vouchertest
