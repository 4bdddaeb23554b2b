#pragma once
// Two years of a small company for the comparative statements, every figure
// worked out by hand in the tests. Open year 2026, comparison year 2025, two
// amount decimals. Categories 11 流动资产, 21 流动负债, 31 股本, 41 营业收入,
// 51 营业成本, 61 营业费用, 71 营业外收入, 81 营业外支出, 91 所得税 (class 9).
// Accounts (D debit side, C credit side), openings in both years:
//   1101 现金 D 10000, 2101 应付帐款 C 2000, 3101 股本 C 8000,
//   4101 销货收入 C, 4102 销货退回 D, 5101 销货成本 D,
//   610101 薪资支出 D, 7101 利息收入 C, 8101 利息支出 D, 9101 所得税 D;
//   2026 only: 610102 租金支出 D; 2025 only: 4103 其他销货 C.
// Departments A 总公司, A1 业务部 (below A), B 门市, in both years.
// 2026 (department of the income-statement line in brackets):
//   01-15 1101 +5000 / 4101 -5000 [A1]     02-10 1101 +3000 / 4101 -3000 [B]
//   02-20 4102 +400 [A1] / 1101 -400        03-05 5101 +3200 [A1] / 1101 -3200
//   03-18 610101 +800 [A] / 1101 -800       03-25 610102 +300 [A1] / 1101 -300
//   04-10 1101 +150 / 7101 -150 [B]         04-12 8101 +50 [B] / 1101 -50
//   04-20 9101 +600 / 2101 -600
// 2026 budgets: 4101 A1 month 1 4000, 4101 B month 2 2000, 5101 A1 month 3
//   3000, 610101 A month 3 1000, 7101 B month 4 200.
// 2025:
//   01-20 1101 +4000 / 4101 -4000 [A1]     02-15 1101 +1000 / 4103 -1000 [A1]
//   03-10 5101 +2500 [A1] / 1101 -2500      03-20 610101 +500 [A] / 1101 -500
//   06-10 8101 +100 [B] / 1101 -100
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <memory>

namespace comparebooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
};

std::unique_ptr<Books> MakeBooks();

} // namespace comparebooks
