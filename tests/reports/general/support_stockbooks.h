#pragma once
// A small year of stock for the quantity-amount ledgers, every figure worked
// out by hand in the tests. Year 2026; quantities without decimals, product
// prices with 2, material prices with 3.
//
// Stock accounts (parameters): 1211 原材料 and 1212 外购材料 hold materials,
// 1243 库存商品 products. Masters: M1 钢板 (张, own account 1211, opening 10
// for 1,000), M2 螺丝 (1211, no opening, no line), P1 成品甲 (件, 1243,
// opening 5 for 1,500). Vouchers (all approved except S8):
//   S1 01-15 1211 +500  M1 5 @100   / 2101 -500
//   S2 02-10 1211 +1100 M1 10 @110  / 2101 -1100
//   S3 02-20 1211 -630  M1 6 @105   / 5101 +630
//   S4 03-05 1243 +900  P1 3 @300   / 2101 -900
//   S5 03-18 1211 +220  M1 2 @110 red ink / 2101 -220 red ink
//   S7 03-25 1212 +300  M1 3 @100   / 2101 -300   (M1 under a second account)
//   S6 04-08 1243 -1200 P1 4 @300   / 5101 +1200
//   S8 04-20 1211 -500  M1 5 @100   / 5101 +500, not approved
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <memory>

namespace stockbooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    QStringList vouchers;   // S1 .. S8 in the order above
};

std::unique_ptr<Books> MakeStockBooks();

} // namespace stockbooks
