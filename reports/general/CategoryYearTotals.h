#pragma once
// The yearly totals of one account category ("会计类别年度合计表", "_F3J"),
// read from the monthly totals alone: per account an opening column, twelve
// month columns and a total (the balance layout); or, for a category of the
// classes 4 to 8 with a department, the department amounts, per account with
// one row per department, or per department with one row per account. Every
// amount is the net of its month on its account's side.
//
//   CategoryYearTotalsBuilder b(work);
//   b.build(options);                 // work open on its first row
#include "frame/data/FieldDefs.h"

#include <QString>

namespace qw {

class Table;

inline constexpr const char* kYearTotalsTotalNo = "9999999";
inline constexpr const char* kYearTotalsAccountTotalDept = "}}}}";
inline constexpr const char* kYearTotalsTotalCaption = "  【合  计】";

struct CategoryYearTotalsOptions {
    QString category;       // "类别编号"
    QString department;     // "核算部门"; empty: none
    bool byDepartment = false;   // "按部门分类"
    bool operator==(const CategoryYearTotalsOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace yeartotalrows {   // "_F3J"
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kMidNo = QStringLiteral("MID_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kNAmt = QStringLiteral("N_AMT");   // the run's stem: N_AMT00 the opening, 01..12 the months, 13 the total
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace yeartotalrows

class CategoryYearTotalsBuilder {
public:
    enum Layout { Balance, PerAccount, PerDepartment };

    explicit CategoryYearTotalsBuilder(Table& work);

    // The layout of a category's class (BIG_NO as a number, 0 when not one):
    // the department layouts need a department and a class outside 1 to 3.
    static Layout layoutFor(int categoryClass, const CategoryYearTotalsOptions& options);
    // The category's class as a number; 0 for a missing category or a class that is no number.
    static int categoryClass(const QString& category);

    // EAppErr when the category is empty.
    void build(const CategoryYearTotalsOptions& options);
    Layout layout() const { return m_layout; }

    static QList<FieldDef> fields();
    static void applyFormats(Table& work);

private:
    void buildBalance(const QString& category, const QString& classNo);
    void buildPerAccount(const QString& category, const QString& classNo, const QString& department);
    void buildPerDepartment(const QString& category, const QString& classNo, const QString& department);

    Table& m_work;
    Layout m_layout = Balance;
};

} // namespace qw
