#pragma once
// The asset reports over the register: the asset catalogue (资产目录, per
// account with page subtotals and account totals), the asset list
// (固定资产清表), the monthly and yearly depreciation reports and the
// write-off list (财产销帐清表). Each fills its work table in TempDB; the
// windows only show and print it.
//
//   AssetCatalogueBuilder b(master, rows);   // Table objects, not open
//   b.build(options);                        // both open, master on its first account
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

inline constexpr const char* kAssetPageTotalCaption = "【本页小计】";
inline constexpr const char* kAssetAccountTotalCaption = "【合    计】";
inline constexpr const char* kAssetClassTotalCaption = "【小    计】";
inline constexpr const char* kAssetGrandTotalCaption = "【总    计】";
// Detail rows of one account on a printed catalogue page.
inline constexpr int kCatalogueRowsPerPage = 25;

// The ranges of the options panels; empty ends are open.
struct AssetRanges {
    QString assetFrom, assetTo;
    QString departmentFrom, departmentTo;
    QString accountFrom, accountTo;
    bool operator==(const AssetRanges&) const = default;
};
// The ranges as a condition on FXFIX (values bound, never spliced).
Cond AssetRangeCond(const AssetRanges& r);

// "0:使用中" .. "其他资产" for the status read as a number (0 when not one).
QString AssetStatusReportText(const QString& status);
// The method named in the headings of the depreciation reports ("定率递减"
// for method 2) and of the asset and write-off lists ("平均折旧" for method 1).
QString DepreciationMethodText(int method);
QString ListMethodText(int method);
// A date as "YYYY-MM-DD", empty for none.
QString AssetDateText(const QDate& d);
// The last day of `month` (1..12, clamped) of the open year.
QDate AssetReportPeriodEnd(int month);

struct AssetCatalogueOptions {
    AssetRanges ranges;
    int sort = 1;            // 1 asset number, 2 acquisition date (0 taken as 1)
    int month = 12;          // 本期月份
    bool skipUndepreciable = false;   // 无法提列资产不列印
    bool operator==(const AssetCatalogueOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace assetcataloguemaster {   // "_F4K1M"
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace assetcataloguemaster

// The work table's columns, named once for the builder, the window and its
// layout.
namespace assetcataloguerows {   // "_F4K1"
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kIndexitem = QStringLiteral("IndexITEM");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kFixName = QStringLiteral("FIX_NAME");
inline const QString kDepName = QStringLiteral("DEP_NAME");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kYear = QStringLiteral("YEAR");
inline const QString kMonth = QStringLiteral("MONTH");
inline const QString kDay = QStringLiteral("DAY");
inline const QString kOAmt = QStringLiteral("O_AMT");
inline const QString kFAmt = QStringLiteral("F_AMT");
inline const QString kPAmt = QStringLiteral("P_AMT");
inline const QString kOpAmt = QStringLiteral("OP_AMT");
inline const QString kOYear = QStringLiteral("O_YEAR");
inline const QString kNYear = QStringLiteral("N_YEAR");
inline const QString kCYear = QStringLiteral("C_YEAR");
inline const QString kUlStot = QStringLiteral("UL_STOT");
inline const QString kLStot = QStringLiteral("L_STOT");
inline const QString kDAmt = QStringLiteral("D_AMT");
inline const QString kRemark = QStringLiteral("REMARK");
inline const QString kIpage = QStringLiteral("IPage");
} // namespace assetcataloguerows

class AssetCatalogueBuilder {
public:
    AssetCatalogueBuilder(Table& master, Table& rows);
    // Rebuilds _F4K1M and _F4K1 and leaves both open (rows on "TempTb1",
    // the master on its first account). Shows progress.
    void build(const AssetCatalogueOptions& options);
    int listedAssets() const { return m_assets; }

    static QList<FieldDef> masterFields();
    static QList<FieldDef> rowFields();
    static void applyFormats(Table& rows);

private:
    Table& m_master;
    Table& m_rows;
    int m_assets = 0;
};

// Shows the rows of the master's current account (none without one).
void ShowCatalogueAccountRows(Table& master, Table& rows);
// The grid hides the page subtotals; the print shows them.
void HidePageSubtotals(Table& rows, bool hide);

// The work table's columns, named once for the builder, the window and its
// layout.
namespace assetlistrows {
inline const QString kFixNo = QStringLiteral("FIX_NO");
inline const QString kFixEno = QStringLiteral("FIX_ENO");
inline const QString kFixName = QStringLiteral("FIX_NAME");
inline const QString kGainDa = QStringLiteral("GAIN_DA");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kLeaveAmt = QStringLiteral("Leave_AMT");
inline const QString kStatus = QStringLiteral("Status");
inline const QString kCanDa = QStringLiteral("CAN_DA");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace assetlistrows

class AssetListBuilder {
public:
    explicit AssetListBuilder(Table& rows);
    // Rebuilds _F4K4 and leaves it open.
    void build(const AssetRanges& ranges);
    static QList<FieldDef> rowFields();
    static void applyFormats(Table& rows);

private:
    Table& m_rows;
};

struct DepreciationReportOptions {
    int month = 12;
    bool classTotals = false;   // 按资产类别分类加总
    bool operator==(const DepreciationReportOptions&) const = default;
};

// The monthly (_F4K2) or yearly (_F4K5) depreciation report.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace depreciationrows {
inline const QString kFixNo = QStringLiteral("FIX_NO");
inline const QString kFixEno = QStringLiteral("FIX_ENO");
inline const QString kFixName = QStringLiteral("FIX_NAME");
inline const QString kGainDa = QStringLiteral("GAIN_DA");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kOAmt = QStringLiteral("O_AMT");
inline const QString kFAmt = QStringLiteral("F_AMT");
inline const QString kPAmt = QStringLiteral("P_AMT");
inline const QString kOldAmt = QStringLiteral("Old_AMT");
inline const QString kNewAmt = QStringLiteral("New_AMT");
inline const QString kSumAmt = QStringLiteral("Sum_AMT");
inline const QString kLeaveAmt = QStringLiteral("Leave_AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace depreciationrows

class DepreciationReportBuilder {
public:
    DepreciationReportBuilder(Table& rows, bool yearly);
    void build(const DepreciationReportOptions& options);
    // The titles of the two period columns for the report month.
    static QStringList periodTitles(bool yearly, int month);
    static QList<FieldDef> rowFields();
    static void applyFormats(Table& rows, bool yearly, int month);

private:
    Table& m_rows;
    bool m_yearly;
};

// The write-off list (_F4K3): assets written off on or before the cut-off.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace writeoffrows {
inline const QString kCanDa = QStringLiteral("CAN_DA");
inline const QString kFixNo = QStringLiteral("FIX_NO");
inline const QString kFixEno = QStringLiteral("FIX_ENO");
inline const QString kFixName = QStringLiteral("FIX_NAME");
inline const QString kGainDa = QStringLiteral("GAIN_DA");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kOAmt = QStringLiteral("O_AMT");
inline const QString kFAmt = QStringLiteral("F_AMT");
inline const QString kPAmt = QStringLiteral("P_AMT");
inline const QString kSumAmt = QStringLiteral("Sum_AMT");
inline const QString kLeaveAmt = QStringLiteral("Leave_AMT");
inline const QString kStatus = QStringLiteral("Status");
inline const QString kSerNo = QStringLiteral("SER_NO");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace writeoffrows

class WriteOffListBuilder {
public:
    explicit WriteOffListBuilder(Table& rows);
    void build(const QDate& cutOff);
    static QList<FieldDef> rowFields();
    static void applyFormats(Table& rows);

private:
    Table& m_rows;
};

} // namespace qw
