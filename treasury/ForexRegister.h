#pragma once
// The foreign-currency register (ACFIO) of the foreign bank accounts
// (ACFOR): the moving-average rate of an account, its update into the
// register, and the extraction of the bank accounts' voucher lines into it.
#include <QDate>
#include <QString>
#include <vector>

namespace qw {

// One register row as the moving average walks it, with what it computes.
struct ForexMovement {
    // The register row's key.
    QDate date;
    double item = 0;
    // Read from the row.
    double out = 0;       // O_AMT1: foreign amount paid
    double in = 0;        // I_AMT1: foreign amount deposited
    double rate = 0;      // I_RATE: advice rate
    QString remark;
    double storedAvgRate = 0;   // E_RATE as stored
    // Computed.
    double outBase = 0;   // O_AMT2
    double inBase = 0;    // I_AMT2
    double balance = 0;   // E_AMT1
    double avgRate = 0;   // E_RATE
    double baseBalance = 0;   // E_AMT2
};

struct ForexOpening {
    bool found = false;
    double amount = 0;   // ACFOR.AMT
    double rate = 0;     // ACFOR.RATE
};

// Stored in place of a rate or a base balance that is out of range.
constexpr double ForexRateCap = 9999999;
constexpr double ForexBalanceCap = 9999999999900.0;

// The moving average over the rows in order, from the opening position.
// A deposit that brings the balance to exactly 0 has no average of its
// own: the last valid rate stays.
void ComputeMovingAverage(const ForexOpening& opening, std::vector<ForexMovement>& rows);

ForexOpening ReadForexOpening(const QString& account);
// The account's register rows in key order, computed; "ACFOR NOT FOUND: "
// with the account when it has no ACFOR row (the average starts from 0).
std::vector<ForexMovement> ForexAccountMovements(const QString& account);

// Writes the computed E_RATE (6 decimals) into the rows where it differs,
// in one transaction; gives the count.
int UpdateMovingAverage(const QString& account);
// The command: asks "是否确定计算帐号 %s 之移动平均汇率?", runs the update with
// the progress window and tells "更新 %d 笔移动平均汇率". -1 when declined.
int RunMovingAverageUpdate(const QString& account);

// Appends the unflagged, non-zero voucher lines of every bank account's
// chart account to the register and flags them TO_FOR; a debit to the bank
// is a deposit (I_AMT), a credit a payment (O_AMT). Each row goes with its
// flag. Gives the count.
int ExtractForexLines();
// The command: asks, extracts with the progress window, tells the count.
// -1 when declined.
int RunForexExtraction();

// The register row's voucher lines (ACFII, ACFIM) that hang on its R1_NO.
bool ForexRowHasLines(const QString& r1No);

} // namespace qw
