#pragma once
// Statements of one period beside another: the comparative income statement
// ("比较损益表", "_F4H1"), the income and expense comparisons by whole months
// ("收入比较表" "_F4H3", "费用比较表" "_F4H4") and the comparative balance sheet
// ("比较资产负债表", "_F4H2"). Each fills its work table from the chart walk
// of the category statements and the balance services.
//
//   if (CheckComparePeriods(p)) ComparativeIncomeBuilder(work).build(p, dept);
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qw {

class Table;

struct ComparePeriods {
    QDate begin, end;             // the data period
    QDate compareBegin, compareEnd;

    // 1 January to the end of today's month in the open year, and the same
    // dates a year earlier.
    static ComparePeriods defaults(const QDate& today);
};

// The data period lies in the open year, the comparison period in one year
// that has a folder; otherwise the warning is shown and false given.
bool CheckComparePeriods(const ComparePeriods& p);

// Growth of amount a over the comparison amount b in percent: 0 when a is 0,
// 100 when b is 0, else (a - b) * 100 / b. Zero tests after rounding to the
// amount decimals.
double GrowthRate(double a, double b);
// value * 100 / base, 0 when base rounds to 0.
double ShareOf(double value, double base);

// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace compincomerows {   // "_F4H1"
inline const QString kFlag = QStringLiteral("FLAG");   // SBJ, MID, BIG or NONE: the row's level
inline const QString kRflag = QStringLiteral("RFLAG");   // TOT on the derived rows
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjAmt = QStringLiteral("SBJ_AMT");
inline const QString kMidAmt = QStringLiteral("MID_AMT");
inline const QString kBigAmt = QStringLiteral("BIG_AMT");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kLsbjAmt = QStringLiteral("LSBJ_AMT");
inline const QString kLmidAmt = QStringLiteral("LMID_AMT");
inline const QString kLbigAmt = QStringLiteral("LBIG_AMT");
inline const QString kLrate = QStringLiteral("LRATE");
} // namespace compincomerows

namespace compincexprows {   // "_F4H3"/"_F4H4"
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kSbj4No = QStringLiteral("SBJ4_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kMidNo = QStringLiteral("MID_NO");
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kAmt1 = QStringLiteral("AMT1");
inline const QString kAmt2 = QStringLiteral("AMT2");
inline const QString kSub = QStringLiteral("SUB");
inline const QString kRate = QStringLiteral("RATE");
} // namespace compincexprows

namespace compbalancerows {   // "_F4H2": assets on the left (D), liabilities and equity on the right (C)
inline const QString kDflag = QStringLiteral("DFLAG");
inline const QString kDmidNo = QStringLiteral("DMID_NO");
inline const QString kDsbjNo = QStringLiteral("DSBJ_NO");
inline const QString kDsbjName = QStringLiteral("DSBJ_NAME");
inline const QString kDsbjAmt = QStringLiteral("DSBJ_AMT");
inline const QString kDRate = QStringLiteral("D_RATE");
inline const QString kLdsbjAmt = QStringLiteral("LDSBJ_AMT");
inline const QString kLdRate = QStringLiteral("LD_RATE");
inline const QString kCflag = QStringLiteral("CFLAG");
inline const QString kCmidNo = QStringLiteral("CMID_NO");
inline const QString kCsbjNo = QStringLiteral("CSBJ_NO");
inline const QString kCsbjName = QStringLiteral("CSBJ_NAME");
inline const QString kCsbjAmt = QStringLiteral("CSBJ_AMT");
inline const QString kCRate = QStringLiteral("C_RATE");
inline const QString kLcsbjAmt = QStringLiteral("LCSBJ_AMT");
inline const QString kLcRate = QStringLiteral("LC_RATE");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace compbalancerows

class ComparativeIncomeBuilder {
public:
    explicit ComparativeIncomeBuilder(Table& work);
    // Both periods read from their own year's folder, with a department from
    // its monthly rows and the month's own lines.
    void build(const ComparePeriods& p, const QString& department);

    struct Figures {
        double classTotal[10] = {}, compareTotal[10] = {};
        double grossProfit = 0, operatingProfit = 0, result = 0;
        double compareGross = 0, compareOperating = 0, compareResult = 0;
    };
    const Figures& figures() const { return m_figures; }

    static QList<FieldDef> fields();
    static void applyFormats(Table& work);
    static bool totalRow(Table& work);   // RFLAG "TOT"

private:
    Table& m_work;
    Figures m_figures;
};

class IncomeExpenseComparisonBuilder {
public:
    enum Kind { Income, Expense };
    IncomeExpenseComparisonBuilder(Table& work, Kind kind);
    // Whole months of the periods' dates.
    void build(const ComparePeriods& p);

    static QString tableName(Kind kind);
    // "%d年%d月 - %.2d月" of a period.
    static QString periodTitle(const QDate& begin, const QDate& end);
    static QList<FieldDef> fields();
    static void applyFormats(Table& work);
    static bool totalRow(Table& work);   // FLAG "TOT"

private:
    Table& m_work;
    Kind m_kind;
};

inline constexpr const char* kCompareSheetUnbalanced = "借贷不平衡,请重新整理!";

class ComparativeBalanceSheetBuilder {
public:
    explicit ComparativeBalanceSheetBuilder(Table& work);
    // False with the warning when the date is outside the open year. The
    // comparison date is the same date a year earlier (29 February gives 28
    // February); without that year's folder the comparison stays empty.
    bool build(const QDate& date);

    struct Figures {
        double assets = 0, liabilities = 0, equity = 0, profit = 0;
        double compareAssets = 0, compareLiabilities = 0, compareEquity = 0, compareProfit = 0;
        bool withCompare = false;
        bool balanced = true;
    };
    const Figures& figures() const { return m_figures; }

    static QDate compareDate(const QDate& date) { return date.addYears(-1); }
    // The date lies in the open year; else the warning and false.
    static bool checkDate(const QDate& date);
    static QList<FieldDef> fields();
    static void applyFormats(Table& work, bool withCompare);
    static bool totalRow(Table& work);   // FLAG "TOT"
    // Printed bold: a half that is not an account, and the last row.
    static bool boldCell(Table& work, const QString& field);

private:
    Table& m_work;
    Figures m_figures;
};

} // namespace qw
