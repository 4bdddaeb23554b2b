#pragma once
// The checks and side steps of saving and deleting a voucher that both voucher
// entry windows share: the account a line may carry, the amount limits of an
// account, the month's exchange rate of a currency, the records behind the
// lines of a deleted voucher, and the rule of the running totals.
#include "vouchers/ledger/VoucherWriter.h"

#include <QDate>
#include <QString>
#include <vector>

namespace qw {

class Table;

// Debit and credit totals of signed amounts: a positive amount adds to the
// debit total, a zero or negative one its magnitude to the credit total; a
// red-ink line counts negatively on its side.
void AddToTotals(double& debit, double& credit, double amount, bool redInk, int sign = 1);
// The totals agree at the amount decimals.
bool TotalsBalance(double debit, double credit);

// Why a line may not carry the account: not in the chart ("会计科目 %s 不存在!"),
// a parent account, which holds no totals ("会计科目 %s 非明细科目!"), or for a
// restricted user an account not allowed ("会计科目 %s 不在可使用之科目范围!");
// empty when it may.
QString AccountRefusal(const QString& account);

// The month rate of a currency on a date: RATE for January, "RATE" and the
// month for the others; 1 when the currency is missing or its rate is 0.
double GetMonthRate(const QString& currency, const QDate& date);

// The amount limits of the line's account (its ACSBJA row with AMT_ON): true,
// after the message, when the line's JRAMT would break one of them.
bool CheckAmountLimits(Table& line);

// After a voucher was deleted: offers, line by line, to delete the asset,
// invoice or note behind a line of an asset, tax or note account.
void DeleteLinkedSubledger(const std::vector<VoucherLineSummary>& lines);

} // namespace qw
