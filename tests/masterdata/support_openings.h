#pragma once
// The books of the control-account and opening tests, worked out by hand.
//
//   1101   现金        debit   1000.00
//   1141   其他应收款  debit    300.00  control: items 100 + 250 - 50 (red ink) = 300
//   1144   应收帐款    parent
//   114401 应收帐款-甲 debit    500.00  foreign 100.00
//   114402 应收帐款-乙 debit    200.00
//   114409 备抵呆帐    credit    20.00  a credit-side account of the receivables group
//   2143   应付帐款    credit   800.00  foreign 40.00
//   2181   其他应付款  credit   500.00  control: items -300 - 200 = -500
//   3101   资本        credit   680.00
//   4101   销货收入    credit
//   debits 2000.00 = credits 2000.00
//
// Receivables (role account 1144): the group counts 500 + 200 + 20 = 720
// (the credit-side account negated), foreign 100; items 甲 500 (foreign 100),
// 乙 250, 乙 50 red ink, 丙 20 = 720.
// Payables (role account 2143, credit side): the group counts 800, foreign
// 40; items 大同 -500 (foreign -40), 东元 -400, 东元 -100 red ink = -800,
// counted as 800.
#include "frame/data/Database.h"

#include <QString>
#include <memory>

namespace openingtest {

// Empties the tables of the books (and their change logs) and fills them.
void MakeOpeningBooks(const std::shared_ptr<qw::Database>& db);
QStringList OpeningBookTables();
// One opening item of a control account.
void AddControlItem(const std::shared_ptr<qw::Database>& db, const QString& account, const QString& jrnNo,
                    int item, double amount, bool redInk = false);
// One opening bill of ACREC or ACPAY.
void AddBill(const std::shared_ptr<qw::Database>& db, const QString& table, const QString& partner,
             const QString& bill, const QString& account, double amount, bool redInk = false,
             double foreign = 0);

} // namespace openingtest
