#pragma once
// A small year for the ledger reports, with every figure worked out by hand
// in the tests. Year 2026, two amount decimals, regional switch on.
//
// Openings: 1101 D 1000, 110201 D 5000, 1131 D 400 (customer ABC), 1201 D 800
// (no movement), 2101 C 2000, 3101 C 5200; 1102 is the parent of 110201 and
// 110202; 1103 is kept in USD; 1301 has no opening and nets to 0 before March.
// Vouchers (all approved except V4):
//   V1 01-10 1101 +300 / 4101 -300        V6 03-12 1131 +700 ABC / 4102 -700
//   V2 02-05 110201 +1000 / 4101 -1000    V7 03-20 1101 +100 red / 4101 -100 red
//   V3 03-03 6101 +200 / 1101 -200        V8 04-02 110201 +300 / 1131 -300 XYZ
//   V4 03-03 6101 +50 / 110202 -50        V9 04-15 2101 +500 / 110201 -500
//   V5 03-10 1103 +650 (USD 100) / 4101 -650
//   V10 01-20 1301 +100 / 6101 -100      V11 02-20 6101 +100 / 1301 -100
// Departments A, A1 (below A) and B: the 6101 lines of V3 in A1, V10 in B,
// V11 in A; all other lines without a department.
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QString>
#include <memory>

namespace ledgerbooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    QStringList vouchers;   // V1 .. V11 numbers
};

// Makes the data root, the chart, the openings and the vouchers.
std::unique_ptr<Books> MakeBooks();

// Adds the cash of the books and journals to such a year (the figures of the
// ledger tests above no longer hold on it). Cash 1001 (the parameter's cash
// account, IS_CASH like 1101) with 100101 总部现金 and 100102 零用金 (the
// parameter's petty-cash account); 1141 (debit) with 114101 (debit) and
// 114102 (credit side). Vouchers C0 .. C8 (all approved except C7):
//   C0 02-10 114101 +400 / 114102 -150 / 4101 -250
//   C1 01-15 100101 +2000 A / 3101 -2000
//   C2 04-20 100102 +500 / 100101 -500
//   C3 05-06 100101 +800 A1 / 4101 -500 销货收入 / 4102 -300 利息收入
//   C4 05-06 6101 +120 B 邮费 / 100102 -120 邮费
//   C5 05-08 100101 -300 / 100102 +300 (补零用金)
//   C6 05-12 6101 +100 red / 100102 -100 red (冲销多付)
//   C7 05-15 6101 +200 / 100101 -200 (差旅费), not approved
//   C8 05-20 100101 +150 B 门市收现 / 100102 +50 零用收现 / 4101 -200 现销
// Balances at 31 May: 100101 1950, 100102 830, 114101 400, 114102 -150,
// 3101 -7200, 4101 -2800, 4102 -1000, 6101 470.
QStringList AddCashBooks(Books& books);

// Sixty approved receipts of 10.00 in June, 100101 from 4101, two or three a
// day ("收现1" .. "收现60"): on the cash books, June fills several pages and
// closes at 2,780.00 + 600.00 = 3,380.00.
void AddJuneReceipts();

} // namespace ledgerbooks
