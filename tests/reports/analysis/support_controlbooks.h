#pragma once
// A small company for the control-account and project reports, every figure
// worked out by hand in the tests. Open year 2026, two amount decimals.
//
// Control account 2181 其他应付款 (credit side, kept in USD, kind 2 customers,
// codes 客户 8 / 单号 12 / 备注 20); customers C001 华南, C002 ACME, C003 ZERO.
// Description = abbreviation in 8 columns, bill in 12, remark.
//   opening 000000001 华南 INV-001 -1000 (USD -150)
//   01-10 华南 INV-002 -2000 (-300)        02-05 华南 INV-001 +1000 (150)
//   02-20 华南 INV-002 +500 (75)           03-01 ACME INV-101 -800 (-120)
//   03-15 ACME INV-101 +100 red ink (15)   04-01 ZERO INV-201 -300
//   04-02 ZERO INV-202 +300                05-10 ACME INV-101 +800 (after the cut-off)
// Control account 1181 暂付款 (kind 0, codes 合同 10 / 品名 10 / 说明 20) with one line.
//
// Projects P01 甲工程, P02 乙工程, P03 丙工程 (nothing booked). Accounts 4101 销货收入 C
// (41, class 4), 5101 销货成本 D (51), 6101 营业费用 D with 610101 薪资支出 and
// 610102 租金支出 (61), 1101 现金 D.
//   P01 openings 000000001: 4101 -1000, 5101 +600, 610101 +50 red ink
//   P01 01-15 4101 -5000; 02-10 5101 +3000; 03-05 610101 +800; 03-20 610102 +300;
//       04-01 5101 +200 red ink
//   P02 02-15 4101 -1200; 02-16 5101 +700
//   budgets P01 4101 -6000, 5101 +3500 and +500, 610102 +400; P02 4101 -1000, 610101 +100
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QStringList>
#include <memory>

namespace controlbooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    QStringList vouchers;   // numbers of the 2181 lines' vouchers, in the order above (openings left out)
};

std::unique_ptr<Books> MakeBooks();

} // namespace controlbooks
