#pragma once
// The income statement straight from the chart ("损益表", "_F3G") and the
// department income statement ("部门损益表", "_F3H"): the classes 4 to 9
// with their categories and accounts, a subtotal per category, a total per
// class, the profit lines between the classes, the period result and, in the
// income statement, the profit after the estimated tax; every row with its
// percentage of class 4.
//
//   CategoryIncomeBuilder b(work, CategoryIncomeBuilder::Company);
//   b.build(options);                 // work open on its first row
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

struct CategoryIncomeOptions {
    QDate begin, end;
    bool english = false;   // "英文"; else "中文"
    bool detail = false;    // "明细"; else "总帐"
    QString department;     // empty: all

    // 1 January to the end of today's month, in the open year.
    static CategoryIncomeOptions defaults(const QDate& today);
    bool operator==(const CategoryIncomeOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace incomerows {   // "_F3G"/"_F3H"
inline const QString kFlag = QStringLiteral("FLAG");   // SBJ, TAX, MID or BIG: the row's level
inline const QString kRflag = QStringLiteral("RFLAG");   // TOT on totals
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjAmt = QStringLiteral("SBJ_AMT");
inline const QString kMidAmt = QStringLiteral("MID_AMT");
inline const QString kBigAmt = QStringLiteral("BIG_AMT");
inline const QString kRate = QStringLiteral("RATE");
} // namespace incomerows

class CategoryIncomeBuilder {
public:
    enum Kind {
        Company,      // balances at the dates, rounded; profit before tax and tax lines
        Department,   // voucher lines between the dates, not rounded
    };
    CategoryIncomeBuilder(Table& work, Kind kind);

    // EAppErr for a period outside the open year.
    void build(const CategoryIncomeOptions& options);

    // The figures of the last build: class totals (index 4 to 9), the profit
    // lines, the estimated tax.
    struct Figures {
        double classTotal[10] = {};
        double grossProfit = 0, operatingProfit = 0, beforeTax = 0, result = 0, preTax = 0;
    };
    const Figures& figures() const { return m_figures; }

    static QString tableName(Kind kind);
    static QList<FieldDef> fields();
    // Amount formats, each amount column showing only the rows it belongs to.
    static void applyFormats(Table& work);
    // Printed bold: subtotals, totals and profit lines.
    static bool boldRow(Table& work);

private:
    struct Row;
    Table& m_work;
    Kind m_kind;
    Figures m_figures;
};

} // namespace qw
