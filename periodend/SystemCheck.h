#pragma once
// The system check of the open year (系统侦错): voucher balance, the
// consistency of voucher headers and lines, the rebuild of the monthly
// account and department totals from the lines, and the notes and invoice
// registers against their accounts and voucher lines. Every finding goes to the
// error list ERRREP; the counted ones add to the run's error count. Repairs
// are committed in batches, so a run that ends early keeps the batches done.
#include <QDate>
#include <QString>
#include <array>
#include <initializer_list>

namespace qw {

class SystemCheck {
public:
    int errors() const { return m_errors; }

    // Check 1. False when the user cancelled it.
    bool CheckBalance();
    // Check 2, passes A to C. False when the user cancelled it.
    bool CheckConsistency();
    // Check 3: months 01 to 12 of ACSBJ and ACBGM, and the unapproved totals,
    // rebuilt from the lines.
    void RecomputeTotals();
    // Check 4: the notes registers against their accounts and note lines.
    void CheckNotes();
    // Check 5: the invoice registers against the tax accounts and tax lines.
    void CheckInvoices();

    // The date code a voucher number begins with.
    static QString DateCode(const QDate& date);
    // An amount in a message: the shortest general form.
    static QString AmountText(double v);

private:
    void finding(const QString& text, bool counted = true);
    // Each gives its register's total that the ledger must show.
    double CheckNotesReceivable(const QString& account);
    double CheckNotesPayable(const QString& account);
    double checkNoteRegister(bool payable, const QString& account);
    double CheckInputInvoices(const QString& account);
    double CheckOutputInvoices(const QString& account);
    double checkInvoiceRegister(bool output, const QString& account);
    // Checks 4 and 5 end alike: each side's voucher total against its
    // register's, one finding per side that differs, else `allClear`.
    struct RegisterSide {
        QString what;
        double ledger;
        double registered;
    };
    void reportRegisters(const QString& allClear, const QString& registerWord,
                         std::initializer_list<RegisterSide> sides);
    int m_errors = 0;
};

// One run of the window: the maintenance mark on, the ticked checks in order,
// the mark off (also after an error), the summary message. Gives the count
// of counted findings.
int RunSystemCheck(const std::array<bool, 5>& boxes);

} // namespace qw
