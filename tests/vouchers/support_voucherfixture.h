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
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

namespace vouchertest {

// The windows that enter a voucher's lines, as the tests' data rows name them.
enum LineEntryWindow { SignedWindow, DebitCreditWindow, CommonEntryWindow };

void makeBooks(const std::shared_ptr<qw::Database>& year, const std::shared_ptr<qw::Database>& company);

// A test case over the books of makeBooks: openBooks() in init, closeYear()
// in cleanup. The settings start as the voucher tests expect them: two
// decimals, no closing date, Gregorian years, the signed-amount entry,
// the accounting parameters read again, user CLERK unrestricted.
class VoucherCase : public bookstest::YearCase {
protected:
    void openBooks();
};

// LI at this workstation while ADMIN works at another, a program of its
// own; both have every right.
class TwoWorkstationsCase : public VoucherCase {
protected:
    // openBooks(), then LI the current user: in init.
    void openBooksForLi();
    // CLERK the current user again, then closeYear(): in cleanup.
    void closeBooksOfLi();
    // ADMIN does `what` to voucher `number` at the other workstation (see the
    // voucher worker's "status"); nothing when `what` is empty.
    void adminActsOn(const QString& number, const QString& what, const QString& text = QString())
    {
        actsOn(QStringLiteral("ADMIN"), number, what, text);
    }
    // The same by `user`, who may be LI at a workstation of his own.
    void actsOn(const QString& user, const QString& number, const QString& what, const QString& text = QString());
};

// A voucher of `amount` on 6101 against 2101, both lines of department A0,
// saved as the voucher window saves one; gives its number. `header` holds
// its fields beside the date; with a `description`, each line's is that
// followed by its account.
QString saveVoucher(const QDate& date, double amount, const QVariantMap& header = {},
                    const QString& description = QString());

// A step of a window, an error it ends in shown as the program's event loop
// shows it. False when it failed.
bool shown(const std::function<bool()>& step);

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
