#pragma once
// Closing the income accounts (结转损益): the movements of the accounts of
// classes 4 to 9 over a range of months of the open year, taken from the
// posted monthly totals, closed into the current-period profit account
// (SBJ_3219) by one staged voucher. Each line sits on the side opposite to
// the account's own side, in red ink when the balance lies on its unusual
// side; the last line balances the voucher on the profit account.
#include "vouchers/StagedVoucherWriter.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

struct IncomeClosingLine {
    QString account;
    double amount = 0;   // m: debit minus credit over the months, rounded
    bool debitSide = true;
};

// The last day of `last` in the open year.
QDate IncomeClosingDate(int last);
// The accounts from "4" on, in account order, whose m is not zero. Empty
// when first lies after last.
std::vector<IncomeClosingLine> IncomeClosingList(int first, int last);
// The staged lines of the closing, the profit line last.
StagedVoucher IncomeClosingVoucher(const QDate& date, const std::vector<IncomeClosingLine>& list,
                                   const QString& profitAccount);
// Writes the staged voucher and gives its number. Refused (the message shown,
// nothing written) for a date on or before the closing date and when the
// accounting parameters name no profit account.
QString CloseProfitAndLoss(const QDate& date, const std::vector<IncomeClosingLine>& list);

// The command after the months are chosen: "错误: 无损益类科目要结转." for
// nothing to close, the save confirmation, the voucher and
// "产生暂存凭证 %s 成功". The voucher number, empty when nothing was written.
QString RunIncomeClosing(int first, int last);

} // namespace qw
