#pragma once
// The staged voucher of a foreign-currency register row: for a deposit the
// receivable (or other) lines it settles (ACFII), for a payment the payable
// (or other) lines (ACFIM), valued at their own rates, the bank line at the
// advice rate (deposits) or the moving-average rate (payments), and the
// exchange differences, allowances, bank deductions, charges and interest.
// The staged posting takes it into the books.
#include "frame/data/ShownWrites.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

// The register row a voucher is made from.
struct ForexRegisterRow {
    QString account;   // FOR_NO
    QDate date;        // FIO_DA
    double item = 0;
    double out = 0, in = 0, rate = 0, avgRate = 0;
    double allowance = 0, deduction = 0, charge = 0;   // DSC_AMT, BNK_AMT, NT_AMT
    QString allowanceText, deductionText, chargeText;  // DSCREASON, BNKREASON, NTREASON
    QString chargeBank;   // SBJ_1102 of the row
    QString r1No;
    bool posted = false;  // ACCPOS
    bool isPayment() const;
    // The stored row; an invalid date when there is none.
    static ForexRegisterRow read(const QString& account, const QDate& date, double item);
};

// The register row as a write from a window names it ("外币收支 USD-01 2026/02/10").
StoredRecord StoredForexRow(const ForexRegisterRow& row);
// The key the row's receipt or payment lines hang on (R1_NO). A row without
// one (taken from the vouchers) is given one only while it still has none:
// when another workstation gave it one meanwhile, that one is the key.
// ERecordGone when the row is gone.
QString ForexLineKey(const ForexRegisterRow& row);

// A receipt or payment line.
struct ForexLine {
    QString account;   // SBJ_NO
    QString partner;   // SBJ_AB
    QString lcNo;      // LC_NO
    double foreign = 0;   // US_AMT
    double rate = 0;
    double amount = 0;    // JRAMT
    QString description;
};
std::vector<ForexLine> ReadForexLines(bool payment, const QString& r1No);

// The accounts the vouchers use.
struct ForexVoucherAccounts {
    QString gain;       // QE7PAR.SBJ_7102
    QString loss;       // QE7PAR.SBJ_7302
    QString charges;    // QE7PAR.SBJ_6149
    QString interest;   // ACCPAR.SBJ_7301
    QString bank;       // ACFOR.SBJ_1102 of the row's account
    static ForexVoucherAccounts read(const QString& account);
};

struct StagedForexLine {
    QString account;
    double amount = 0;   // signed: debit positive
    QString description;
    bool copied = false; // from a receipt or payment line: RATE, FOR_AMT, TO_FOR
    double rate = 0;
    double foreign = 0;  // with the sign of the amount
    QString role;        // the setting naming the account, for a missing one
};

// The lines of the staged voucher, in order. `current` is the line the
// window stands on (its partner or bill names the bank line).
std::vector<StagedForexLine> ComposeReceiptVoucher(const ForexRegisterRow& row, const std::vector<ForexLine>& lines,
                                                   const ForexVoucherAccounts& acc, int current = 0);
std::vector<StagedForexLine> ComposePaymentVoucher(const ForexRegisterRow& row, const std::vector<ForexLine>& lines,
                                                   const ForexVoucherAccounts& acc, int current = 0);

// Writes a staged voucher dated `date` under the staged save lock, with
// the register row's ACCPOS, all in one transaction. Gives its number. The
// row must still be as `row` read it (the voucher is made of its amounts
// and rates): ERecordGone or EEditConflict, and nothing written, otherwise.
QString WriteStagedForexVoucher(const ForexRegisterRow& row, const std::vector<StagedForexLine>& lines);

// "转暂存凭证": the checks and questions, then the voucher. Gives the staged
// number, empty when refused or declined.
QString GenerateForexVoucher(const ForexRegisterRow& row, int current = 0);

// The texts of the vouchers' descriptions.
QString ForexGeneralNumber(double x);
QString ForexExchangeText(double foreign, double rate, double lineRate);

} // namespace qw
