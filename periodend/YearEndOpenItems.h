#pragma once
// Carry steps of what is still open at year end: receivable and payable
// bills, control-account definitions and open items, foreign-currency bank
// accounts, notes, letters of credit and bank lines.
#include "periodend/YearEndCarry.h"

#include <QString>
#include <QStringList>

namespace qw {

// The next year's opening bills (ACREC, ACPAY) rebuilt from the open year's
// opening bills and voucher lines of the receivable and payable main
// accounts, less the bills that net to zero.
void CarryForwardOpenBills(const YearEndBooks& b);
// Control-account definitions (ACC12).
void CarryForwardControlAccounts(const YearEndBooks& b);
// The next year's opening items (LYC12): those of accounts that are no
// control account in the open year stay; the open items of the open year's
// balance-sheet control accounts replace the rest.
void CarryForwardControlItems(const YearEndBooks& b);

// The year-end foreign balance and moving-average rate of a foreign-currency
// bank account (its opening, then its receipts and payments by date).
struct ForeignYearEnd {
    double rate = 0;
    double balance = 0;
};
ForeignYearEnd ForeignAccountYearEnd(const YearEndBooks& b, const QString& account);
void CarryForwardForeignAccounts(const YearEndBooks& b);
// Outstanding notes with their document lines; settled or void ones leave
// the next year.
void CarryForwardNotes(const YearEndBooks& b);
// Open letters of credit with their borrowings and repayments, bank lines,
// and the letters settled in the open year closed.
void CarryForwardLettersOfCredit(const YearEndBooks& b);

// The fields the carry copies by their place in a layout, named.
struct PositionalCopy {
    QString table;
    int first = 0;       // 0-based place of the first field copied
    int dropLast = 0;    // fields left off at the end (with count 0)
    int count = 0;       // fields copied (with dropLast 0)
    QStringList fields;
};
const QList<PositionalCopy>& YearEndPositionalCopies();
const QStringList& PositionalFields(const QString& table);

} // namespace qw
