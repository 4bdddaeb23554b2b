#pragma once
// The monthly budget comparison ("月份别预算比较表", "_F4H5"): the accounts of
// the classes 4 to 9 month by month with each month's share of the revenue,
// the actual of the months against their budget and against the year's
// budget, category subtotals, class totals, the gross profit, the operating
// income and the profit before tax. Every amount is kept as a number (the
// "F" fields, for the sheet) and as the text the grid and print show.
//
//   MonthlyBudgetComparisonBuilder b(work);
//   b.build(1, 3, department);   // months of the open year; empty: all departments
#include "frame/data/FieldDefs.h"

#include <QString>

#include <array>

namespace qw {

class Table;

// The work table's columns, named once for the builder, the window and its
// layout.
namespace monthbudgetrows {   // the months run from AMTF01, AMT01, AMT_RATE01 to the last month chosen
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kMidNo = QStringLiteral("MID_NO");
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kAmtf = QStringLiteral("AMTF");   // the actual amount; a month's: AMTF01..AMTF12
inline const QString kAmt = QStringLiteral("AMT");   // as text
inline const QString kAmtRate = QStringLiteral("AMT_RATE");
inline const QString kBgrf = QStringLiteral("BGRF");   // the budget of the months
inline const QString kBgr = QStringLiteral("BGR");
inline const QString kBgrRate = QStringLiteral("BGR_RATE");
inline const QString kSubf = QStringLiteral("SUBF");   // actual less budget
inline const QString kSub = QStringLiteral("SUB");
inline const QString kSubRate = QStringLiteral("SUB_RATE");
inline const QString kYeaf = QStringLiteral("YEAF");   // the year's budget
inline const QString kYea = QStringLiteral("YEA");
inline const QString kYeaRate = QStringLiteral("YEA_RATE");
inline const QString kYeaAmtf = QStringLiteral("YEA_AMTF");   // the year's attainment
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace monthbudgetrows

class MonthlyBudgetComparisonBuilder {
public:
    explicit MonthlyBudgetComparisonBuilder(Table& work);
    void build(int firstMonth, int lastMonth, const QString& department);

    // Amounts of a row or a class: each month (1 to 12), the months, their
    // budget, the difference, the year's budget.
    struct Values {
        std::array<double, 13> month{};
        double actual = 0, budget = 0, sub = 0, year = 0;
        void add(const Values& v);
        Values minus(const Values& v) const;
    };
    // Class totals of the last build (index 4 to 9).
    const std::array<Values, 10>& classTotals() const { return m_class; }

    // Month columns exist for the chosen months only.
    static QList<FieldDef> fields(int firstMonth, int lastMonth);
    // "1,234.50": thousands, the amount decimals.
    static QString amountText(double v);
    // "12.35": two decimals, no thousands, no percent sign.
    static QString percentText(double v);
    // Attainment: actual * 100 / budget; 100 when the budget rounds to 0.
    static double attainment(double actual, double budget);
    // "(所有部门)" gives all departments, an item its first two characters.
    static QString departmentOfItem(int index, const QString& item);
    static void applyFormats(Table& work, int firstMonth, int lastMonth);
    static bool totalRow(Table& work);   // FLAG "BIG"

private:
    Table& m_work;
    std::array<Values, 10> m_class{};
};

} // namespace qw
