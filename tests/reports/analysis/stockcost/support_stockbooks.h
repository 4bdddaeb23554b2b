#pragma once
// Small stock years of open year 2026, every figure worked out by hand in
// the tests. Quantity decimals 0, price and amount decimals 2.
//
// Goods (MakeGoodsBooks): role accounts 4101 sales, 4102 sales returns,
// 4104 sales allowances, 5201 purchases, 5203 returns, 5204 allowances,
// inventory 120101 (count difference 120199, scrap 120188).
// Products: P1 opening 10 / 100 (unit price 10), P2 (20), P3 opening 5 / 60
// (12), members A (10) and B (30), assembled K = 2 A (value 20) + 1 B (30).
//   01-02 A bought 10 for 100, B 5 for 150       01-05 P1 bought 20 for 240
//   01-10 P1 returned 2 for 24                    01-15 P2 bought 10 for 200
//   01-20 P1 sold 15 for 300                      01-25 P2 red-ink purchase 5 / 50
//   01-28 K sold 3 for 100 (A 6 / 40, B 3 / 60)
//   02-10 P1 allowance 13 (no quantity)           02-15 P2 count gain 1 / 30
//   02-20 P2 scrapped 2 / 60
//   03-05 P1 bought 7 for 84                      03-08 P2 sold 3 for 120
//   03-09 P2 sale reversed (debit) 1 / 40         03-12 P1 sold 10 for 150
//   03-18 P1 returned by a customer 1 / 15        03-25 P3 issued 2 / 24
//   03-30 a closing line "YEAR-CLOSED" on 5201, and an inventory line of a
//         product the master lacks (ZZ): both move nothing.
// Hand results (closing quantity / amount, unit cost, cost of sales):
//   Jan P1 13 / 146.71 at 11.29, cost 169.29; P2 5 / 150 at 30; A 4 / 40,
//       cost 60; B 2 / 60, cost 90; P3 5 / 60 at 12, cost 0.
//   Feb P1 13 / 146.71, cost -13; P2 4 / 120 at 30 (count and scrap).
//   Mar P1 11 / 126.89 at 11.54, cost 103.82; P2 2 / 60, cost 60;
//       P3 3 / 36, requisition 2 / 24, cost 0.
//
// Materials (MakeMaterialBooks): 5301 purchases, 5303 returns, 5304
// allowances, raw materials 1301 (count 130199, scrap 130188), labour 5501,
// overhead 5601. M1 opening 100 / 1000 (10), M2 (6). Projects J1 (finished
// product FG1; 10 made in January, 100 in March), J2 (not a finished-product
// project, 50 in January). Bills: J1 = 2 M1 + 1 M2, J2 = 3 M1.
//   01-05 M1 bought 50 for 550    01-06 M2 bought 10 for 60
//   01-08 M1 returned 5 for 55    01-09 M1 allowance 45    01-10 M1 issued 10 / 110
//   01-31 overhead 70 on J1
//   03-02 M1 bought 100 for 1000  03-20 M1 count gain 2 / 20, scrap 3 / 30
//   03-10 labour 300 on J1, 03-11 labour credit 50 on J1, 03-12 labour 100
//   on J2, 03-13 labour red-ink 40 on J1.
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDate>
#include <QString>
#include <cmath>
#include <memory>

// An amount equal to the expected one to the cent, or the test fails
// naming the expression.
#define QNEAR(a, b)                                                                                              \
    do {                                                                                                         \
        const double qa = (a), qb = (b);                                                                         \
        if (std::fabs(qa - qb) >= 0.005)                                                                         \
            QFAIL(qPrintable(QStringLiteral("%1 is %2, expected %3").arg(QLatin1String(#a)).arg(qa).arg(qb))); \
    } while (0)

namespace stockbooks {

// A day of the books' year.
inline QDate d(int m, int day) { return QDate(2026, m, day); }

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    ~Books();
};

std::unique_ptr<Books> MakeGoodsBooks();
std::unique_ptr<Books> MakeMaterialBooks();
// Goods in direct stock mode: no purchases account, inventory 120101.
//   01-03 P1 in 10 for 100; 01-04 inventory credit 3 / 30 (ignored);
//   01-10 sold 4 for 80; 01-11 sales debit 1 / 20 (ignored);
//   01-12 inventory red-ink debit 1 / 10.   Result: in 9 / 90, cost 40, closing 5 / 50.
std::unique_ptr<Books> MakeDirectBooks();
// Two manufacturing projects (accounts as MakeMaterialBooks, goods purchases
// 5201, finished goods 1221). M1 opening 100 / 1000 (10), M2 (6); J1 "甲专案"
// makes FG1, 10 in January and 20 in March; J2 "乙专案" makes FG2, 5 in
// February; J3 is no finished-product project. Bills: J1 = 2 M1 + 1 M2,
// J2 = 3 M1.
//   01-05 5301 M1 50 / 550 J1     01-06 5301 M2 10 / 60 J2
//   01-07 5301 M2 3 / 18 (no project)
//   01-20 5303 M1 returned 5 / -55 J1      01-31 5304 M1 allowance -15 J1
//   02-03 5301 M1 20 / 200 J1     02-10 5301 M2 4 / -24 J2 (a negative purchase)
//   02-15 130101 M1 issued 10 / -100 J2
//   03-05 5301 M2 2 / 12 J2, red ink     03-10 5301 "YEAR-CLOSED" 999 J1
//   labour 5501: 01-31 300 J1, 02-28 80 J2; overhead 5601: 03-31 120 J1
std::unique_ptr<Books> MakeProjectBooks();

// The manufacturing company a new user makes through the windows, as they
// store it: the year opened before its only department (01 生产部) was made;
// two decimals everywhere. Accounts 1101 现金, 1221 制成品, 1301 原料, 4101
// 销货收入, 5201 进货, 5301 进料 with 530101 进料主料, 5501 直接人工, 5601
// 制造费用, each named in the parameters. M1 opening 100 / 1,000 (10), M2
// (6); FG1 opening 5 / 350 (70); project J1 甲专案 makes FG1, 10 in January,
// bill 2 M1 + 1 M2. Vouchers through the voucher service, department 01:
//   01-05 530101 M1 50 @11 550 / 1101     01-06 530101 M2 10 @6 60 / 1101
//   01-20 1101 400 / 4101 FG1 4 @100      01-31 5501 300 J1, 5601 120 J1 / 1101
// January by hand: M1 at 1,550 / 150 = 10.33, M2 at 6.00; J1 uses 20 M1
// (206.60) and 10 M2 (60.00): materials 266.60, labour 300, overhead 120,
// 686.60 for 10 FG1, 68.66 each.
std::unique_ptr<Books> MakeFactoryBooks();

// A stock voucher line: the item in description columns 1 to 18, the quantity in 19 to 28.
void AddLine(const QDate& date, const QString& account, const QString& item, double qty, double amount,
             bool redInk = false, const QString& project = QString());

} // namespace stockbooks
