#pragma once
// The balance sheet straight from the chart ("资产负债表", "_F3I"): at one
// date the assets (class 1) on the left and the liabilities (class 2) and
// owners' equity (class 3, with the profit of the year so far) on the right,
// side by side, with category subtotals, the class totals of the right side,
// percentages of total assets and a closing row comparing both sides.
//
//   CategoryBalanceSheetBuilder b(work);
//   b.build(options);        // "借贷不平衡! ..." when the sides differ; rows kept
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

inline constexpr const char* kUnbalancedSheetMessage = "借贷不平衡! 整档后, 重新核算.";

struct CategoryBalanceSheetOptions {
    QDate date;
    bool english = false;   // "英文"
    bool detail = false;    // "明细"; else "总帐"
    QString department;     // empty: all

    // The end of today's month in the open year.
    static CategoryBalanceSheetOptions defaults(const QDate& today);
    bool operator==(const CategoryBalanceSheetOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace balancesheetrows {   // "_F3I": assets on the left (D), liabilities and equity on the right (C)
inline const QString kRflag = QStringLiteral("RFLAG");   // TOT on the closing rows
inline const QString kDflag = QStringLiteral("DFLAG");
inline const QString kDmidNo = QStringLiteral("DMID_NO");
inline const QString kDsbjNo = QStringLiteral("DSBJ_NO");
inline const QString kDsbjName = QStringLiteral("DSBJ_NAME");
inline const QString kDsbjAmt = QStringLiteral("DSBJ_AMT");
inline const QString kDRate = QStringLiteral("D_RATE");
inline const QString kCflag = QStringLiteral("CFLAG");
inline const QString kCmidNo = QStringLiteral("CMID_NO");
inline const QString kCsbjNo = QStringLiteral("CSBJ_NO");
inline const QString kCsbjName = QStringLiteral("CSBJ_NAME");
inline const QString kCsbjAmt = QStringLiteral("CSBJ_AMT");
inline const QString kCRate = QStringLiteral("C_RATE");
} // namespace balancesheetrows

class CategoryBalanceSheetBuilder {
public:
    explicit CategoryBalanceSheetBuilder(Table& work);

    // EAppErr for a date outside the open year.
    void build(const CategoryBalanceSheetOptions& options);

    // Total assets, liabilities, equity with the profit, the profit.
    struct Figures {
        double assets = 0, liabilities = 0, equity = 0, profit = 0;
        bool balanced = true;
    };
    const Figures& figures() const { return m_figures; }

    static QList<FieldDef> fields();
    // Amount and percentage formats; a half without an account number hides
    // its zeros, and the closing row its zero percentages.
    static void applyFormats(Table& work);
    // Printed bold: each half that is not an account, and the closing row.
    static bool boldCell(Table& work, const QString& field);

private:
    Table& m_work;
    Figures m_figures;
};

} // namespace qw
