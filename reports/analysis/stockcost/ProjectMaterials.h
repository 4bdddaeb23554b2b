#pragma once
// The project material purchase reports. A material line is tied to a
// project by the voucher line alone: booked on a material role account, the
// project in PRJ_NO, the material and quantity in the description columns.
//
// "专案进料明细表" ("_F4E1R"): every purchase line per project, with month,
// project and grand totals; "YEAR-CLOSED" lines are listed but not totalled.
// "专案进料分析表" ("_F4E2R"): per project and material the net quantity,
// average price and net amount of purchases less returns, allowances and
// issues (a negative purchase counts as an issue).
//
//   ProjectMaterialReports::buildDetail(work, {from, to, "J1"});
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <utility>

namespace qw {

class Table;

struct ProjectMaterialOptions {
    QDate from, to;
    QString project;   // empty: every project
};

// One project and material of the analysis (the sums of "_PRJMAT").
struct ProjectMaterialSums {
    double inQty = 0, inAmt = 0, inrQty = 0, inrAmt = 0, corQty = 0, corAmt = 0;
};
using ProjectMaterialMap = std::map<std::pair<QString, QString>, ProjectMaterialSums>;

// The work table's columns, named once for the builder, the window and its
// layout.
namespace projectdetailmatrows {   // "_F4E1R"
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kPrice = QStringLiteral("Price");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace projectdetailmatrows

// The work table's columns, named once for the builder, the window and its
// layout.
namespace projectmatanalysisrows {   // "_F4E2R"
inline const QString kMatNo = QStringLiteral("MAT_NO");
inline const QString kDesp1 = QStringLiteral("DESP1");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kAmt = QStringLiteral("AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace projectmatanalysisrows

class ProjectMaterialReports {
public:
    static void buildDetail(Table& work, const ProjectMaterialOptions& o);
    static void buildAnalysis(Table& work, const ProjectMaterialOptions& o);
    // The analysis's collection: the four material roles' lines of the period.
    static ProjectMaterialMap collect(const ProjectMaterialOptions& o);

    static QList<FieldDef> detailFields();
    static QList<FieldDef> analysisFields();
    static void applyDetailFormats(Table& work);
    static void applyAnalysisFormats(Table& work);
    static bool totalRow(Table& work);   // FLAG "TOT"
};

// The label rows `labelRow` picks show no figure in `fields` where it is 0;
// other rows keep the fields' display formats.
void BlankZeroFigures(Table& work, const QStringList& fields, const std::function<bool(Table&)>& labelRow);
// The row's FLAG is `flag`.
bool RowFlagged(Table& work, const QString& flag);

// A project's name, or empty.
QString ProjectName(const QString& project);

} // namespace qw
