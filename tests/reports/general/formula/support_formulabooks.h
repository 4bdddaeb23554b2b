#pragma once
// A small year for the formula statements, every figure worked out by hand.
// Year 2026, two amount decimals, regional switch on.
//
// Categories: 11 流动资产 (class 1), 21 流动负债 (2), 31 股本 (3),
// 41 营业收入 (4), 51 营业成本 (5). Project P01.
// Accounts (D debit side, C credit side) and openings:
//   11: 1001 现金 D 1000, 1002 银行存款 D 5000, 1131 应收帐款 D (a parent)
//       with 113101 D 100 and 113102 D holding a credit of 30
//   21: 2121 应付帐款 C 500      31: 3101 股本 C 5570
//   41: 4101 销货收入 C          51: 5101 销货成本 D
// Vouchers (P: the project on both lines; red: red ink on both lines):
//   01-10 1001 +200 / 4101 -200 P      02-15 1002 +300 / 4101 -300
//   03-10 5101 +120 / 1001 -120        03-20 1001 +50 / 2121 -50
//   03-25 1001 +25 / 4101 -25 P red    03-31 1002 +80 / 4101 -80
//   04-05 113101 +40 / 4101 -40        12-31 1001 +10 / 4101 -10
// Balances at the end of March: 1001 1105, 1002 5380, 1131 70 (100 and
// -30), 2121 -550, 3101 -5570, 4101 -555, 5101 120.
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

namespace formulabooks {

// The month end the statements are run for.
inline const QDate M(2026, 3, 31);

struct Books {
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
};

std::unique_ptr<Books> MakeBooks();

// One balance-sheet formula row: name, line, A, B, liability name, line, C, D.
struct SheetRow {
    QString dName, dSort, a, b, cName, cSort, c, d;
};
void WriteSheetFormulas(const QList<SheetRow>& rows);

// One income-statement formula row: name, line, A, B, marks of A and B, shown mark.
struct IncomeRow {
    QString name, sort, a, b, markA = QStringLiteral("0"), markB = QStringLiteral("0"), shown = QStringLiteral("0");
};
void WriteIncomeFormulas(const QList<IncomeRow>& rows);

// The company list of the data root for the consolidated statements, the
// companies made as the company window makes them:
//   001 本公司 CO000001 (the open company, base currency RMB; USD at 7 in
//       January and 6.5 in March)
//   002 乙公司 CO000002 (base USD): 1001 D opening 300, 2121 C opening 100,
//       and a voucher 1001 +100 / 4101 -100 on 03-15; no 1002
//   003 丙公司 CO000003, begun in 2025: no year folder of 2026.
// Made once; later calls leave the list as it is.
void MakeCompanies(const Books& books);
QString SecondYearDir();

// `count` rows numbered 1 .. count, named "行n", in a formula table.
void WriteNumberedRows(const QString& table, const QString& keyField, const QString& nameField, int count);
// The row numbers and names of a formula table in key order: "  1:行1".
QStringList RowsOf(const QString& table, const QString& keyField, const QString& nameField);

} // namespace formulabooks
