#pragma once
// A small year of receivables and payables, every figure worked out by hand
// in the tests. Open year 2026, two amount decimals; receivables on 1144
// (114401 unless said, 114402), payables on 2143. Description = partner in
// 8 columns, bill number in 9, remark.
//
// Customers C001 华南 (contact 王五, telephone 02-12345678), C002 ACME; the
// partner 华南东 has no record. Vendor V001 大同.
//   opening  251201001 华南 A001 +1000
//   [0] 01-20 华南 A002 +2000       [1] 02-10 华南 A001 -1000 (settles A001)
//   [2] 03-05 华南 A002 -500        [3] 03-20 ACME B001 +800 on 114402
//   [4] 04-10 ACME B001 +100 red ink  [5] 04-15 ACME B002 +300
//   [6] 04-25 ACME A001 +200 (华南's settled number, open under ACME)
//   [7] 04-28 华南东 C001 +70       [8] 05-05 华南 A003 +999 (after the cut-off)
//   [9] 02-01 大同 P001 -600 (payable)  [10] 03-01 大同 P001 +200
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QStringList>
#include <memory>

namespace arapbooks {

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    QStringList vouchers;   // numbers of the vouchers above, in that order
};

std::unique_ptr<Books> MakeBooks();

} // namespace arapbooks
