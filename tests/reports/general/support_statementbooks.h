#pragma once
// A small year for the statements drawn from the chart, with every figure
// worked out by hand in the tests. Year 2026, two amount decimals, regional
// switch on; no openings on the classes 4 to 9.
//
// Categories: 11 流动资产 (class 1), 21 流动负债 (2), 31 股本 (3),
// 41 营业收入 (4), 51 营业成本 (5), 61 营业费用 (6), 71 营业外收入 (7),
// 81 营业外支出 (8), 91 所得税 (9; ACBIG gets class 9 "所得税").
// Accounts (D debit side, C credit side) and openings:
//   11: 1101 现金 D 10000, 1131 应收帐款 D 2000, 1139 备抵坏帐 C (an allowance) 200
//   21: 2101 应付帐款 C 1800      31: 3101 股本 C 10000
//   41: 4101 销货收入 C, 4102 销货退回 D (returns)     51: 5101 销货成本 D
//   61: 610101 薪资支出 D, 610102 租金支出 D (sharing "6101")
//   71: 7101 利息收入 C          81: 8101 利息支出 D      91: 9101 所得税 D
// Departments A 总公司, A1 业务部 (below A), B 门市.
// Vouchers, all approved (department of the income line in brackets):
//   01-15 1101 +5000 / 4101 -5000 [A1]     02-10 1131 +3000 / 4101 -3000 [A]
//   02-20 4102 +400 [A1] / 1131 -400        03-05 5101 +3200 [A1] / 1101 -3200
//   03-18 610101 +800 [A] / 1101 -800       03-25 610102 +300 [A1] / 1101 -300
//   04-10 1101 +150 / 7101 -150 [B]         04-12 8101 +50 [B] / 1101 -50
//   04-20 9101 +600 / 2101 -600             04-25 1101 +1000 / 1131 -1000
//   04-28 1101 +200 / 4101 -200 [B]
// ACTAX.PRE_TAX 900; ACCPAR.SBJ_3219 "321901".
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QString>
#include <memory>

namespace statementbooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
};

// With loop: departments X and Y name each other as superior, and a sale
// of 100 in X and one of 10 in Y on 05-05 (1101 / 4101).
std::unique_ptr<Books> MakeBooks(bool withLoop = false);

} // namespace statementbooks
