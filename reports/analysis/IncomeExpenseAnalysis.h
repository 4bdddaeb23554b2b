#pragma once
// The income ("营业收入分析表", "_F4A": classes 4 and 7) and expense
// ("营业费用分析表", "_F4B": classes 5, 6 and 8) analyses: per account the
// actual amount of a range of months of the open year against the budget of
// the same months, each as a percentage of its group (the first class of the
// list, or the others together), with category subtotals, class totals and a
// grand total.
//
//   IncomeExpenseAnalysisBuilder b(work, IncomeExpenseAnalysisBuilder::Income);
//   b.build(1, 3, department, false);   // empty department: all
#include "frame/data/FieldDefs.h"

#include <QString>

namespace qw {

class Table;

// The work table's columns, named once for the builder, the window and its
// layout.
namespace incexprows {   // "_F4A"/"_F4B"
inline const QString kFlag = QStringLiteral("FLAG");   // SBJ, MID, BIG or TOT: the row's level
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kMidNo = QStringLiteral("MID_NO");
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kBgr = QStringLiteral("BGR");
inline const QString kSub = QStringLiteral("SUB");
inline const QString kAmtRate = QStringLiteral("AMT_RATE");
inline const QString kBgrRate = QStringLiteral("BGR_RATE");
inline const QString kSubRate = QStringLiteral("SUB_RATE");
} // namespace incexprows

class IncomeExpenseAnalysisBuilder {
public:
    enum Kind { Income, Expense };
    IncomeExpenseAnalysisBuilder(Table& work, Kind kind);

    // `sideFlag` goes to the budget query as it stands.
    void build(int firstMonth, int lastMonth, const QString& department, bool sideFlag);

    static QString tableName(Kind kind);
    static QString classList(Kind kind);
    static QString totalCaption(Kind kind);
    static QList<FieldDef> fields();
    // A percentage as the rows show it: two decimals and "%".
    static QString rateText(double value);
    // value * 100 / total; 0 when the total rounds to 0.
    static double rate(double value, double total);
    static void applyFormats(Table& work);
    // Every row but an account row prints bold.
    static bool boldRow(Table& work);

private:
    Table& m_work;
    Kind m_kind;
};

} // namespace qw
