#pragma once
// The master-data lists: the base files of the open year copied into a work
// table for showing and printing. Standard descriptions two per row,
// departments three per row, projects, account categories, accounts (the
// number with a point after the main account, sub-accounts' names
// indented), customers and vendors (telephones as "(area)rest"), general
// assets (by status), opening products or assembled products, opening
// materials (with their total row) and employees.
//
// Codes and names reach the queries as bound values: a name is looked for
// as typed, wherever it stands in the name.
//
//   MasterListBuilder b(work, MasterList::Departments);
//   b.build(options);             // work open on its first row
#include "frame/data/FieldDefs.h"

#include <QString>

namespace qw {

class Table;

enum class MasterList {
    Descriptions, Departments, Projects, Categories, Accounts, Customers, Vendors, Assets, Products, Materials,
    Employees,
};

struct MasterListOptions {
    QString codeFrom, codeTo;   // the list's code range (the asset list: asset numbers)
    QString name;               // a part of the name; empty: every name
    bool assembled = false;     // products: "组合商品"
    bool withWrittenOff = false;   // assets: " 包含已销帐"
    QString departmentFrom, departmentTo;   // assets
    QString accountFrom, accountTo;         // assets
};

// What a list is: its window, caption, command, work table and columns.
struct MasterListInfo {
    MasterList kind;
    QString window;      // "TF3B1RNFm"
    QString caption;     // "标准摘要表"
    QString command;     // "F3B1Ac"
    int function;
    QString right;
    QString workTable;   // "_F3B1"
    QString codeCaption; // "摘要代号" (the panel's label)
    QString nameCaption; // "摘要内容"
    int codeWidth;       // characters of the code edits
    int nameWidth;       // characters of the name edit; 0 without one
};
const QList<MasterListInfo>& MasterLists();
const MasterListInfo& MasterListOf(MasterList kind);

// The work table's columns, named once for the builder, the window and its
// layout.
namespace masterlistrows {   // one layout per list; the lists share the names of their kind
inline const QString kDspNo1 = QStringLiteral("DSP_NO1");
inline const QString kDspName1 = QStringLiteral("DSP_NAME1");
inline const QString kDspNo2 = QStringLiteral("DSP_NO2");
inline const QString kDspName2 = QStringLiteral("DSP_NAME2");
inline const QString kDepNo1 = QStringLiteral("DEP_NO1");
inline const QString kDepName1 = QStringLiteral("DEP_NAME1");
inline const QString kDepNo2 = QStringLiteral("DEP_NO2");
inline const QString kDepName2 = QStringLiteral("DEP_NAME2");
inline const QString kDepNo3 = QStringLiteral("DEP_NO3");
inline const QString kDepName3 = QStringLiteral("DEP_NAME3");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kRemark = QStringLiteral("ReMark");
inline const QString kMidNo = QStringLiteral("MID_NO");
inline const QString kMidName = QStringLiteral("MID_NAME");
inline const QString kMidEname = QStringLiteral("MID_ENAME");
inline const QString kBigNo = QStringLiteral("BIG_NO");
inline const QString kBigName = QStringLiteral("BIG_NAME");
inline const QString kBigEname = QStringLiteral("BIG_ENAME");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjEname = QStringLiteral("SBJ_ENAME");
inline const QString kCusNo = QStringLiteral("CUS_NO");
inline const QString kCusAb = QStringLiteral("CUS_AB");
inline const QString kTel1 = QStringLiteral("TEL1");
inline const QString kContract = QStringLiteral("CONTRACT");
inline const QString kFax = QStringLiteral("FAX");
inline const QString kUnicode = QStringLiteral("UNICODE");
inline const QString kEmpNum = QStringLiteral("EMP_NUM");
inline const QString kEmpNo = QStringLiteral("EMP_NO");
inline const QString kCusType = QStringLiteral("CUS_TYPE");
inline const QString kVdrNo = QStringLiteral("VDR_NO");
inline const QString kVdrAb = QStringLiteral("VDR_AB");
inline const QString kVdrType = QStringLiteral("VDR_TYPE");
inline const QString kFixNo = QStringLiteral("FIX_NO");
inline const QString kFixName = QStringLiteral("FIX_NAME");
inline const QString kGainDa = QStringLiteral("GAIN_DA");
inline const QString kOAmt = QStringLiteral("O_AMT");
inline const QString kStatus = QStringLiteral("Status");
inline const QString kCanDa = QStringLiteral("CAN_DA");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kDesp1 = QStringLiteral("DESP1");
inline const QString kBegQty = QStringLiteral("BEG_QTY");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kBegAmt = QStringLiteral("BEG_AMT");
inline const QString kMatNo = QStringLiteral("MAT_NO");
inline const QString kEmpName = QStringLiteral("EMP_NAME");
inline const QString kBirth = QStringLiteral("BIRTH");
inline const QString kAddr2 = QStringLiteral("ADDR2");
} // namespace masterlistrows

// A grid or print column of a list.
struct MasterListColumn {
    QString field, title;
};

class MasterListBuilder {
public:
    MasterListBuilder(Table& work, MasterList kind);

    // Rebuilds the work table and leaves it open on its first row; gives the
    // number of rows written. Shows progress.
    int build(const MasterListOptions& options);

    // The heading line: "部门代号:全部部门 " or "部门代号:01 至 05" (the asset list has none).
    static QString heading(MasterList kind, const MasterListOptions& options);
    // Columns of the grid and of the print (the print may leave some out).
    static QList<MasterListColumn> columns(MasterList kind, bool assembled, bool forPrint = false);
    static QList<FieldDef> fields(MasterList kind);
    // Number formats of the numeric fields; zero unit prices of total rows blank.
    static void applyFormats(Table& work, MasterList kind);

private:
    Table& m_work;
    MasterList m_kind;
};

// A telephone as the lists show it: its first three characters in brackets, then the rest.
QString ListPhoneText(const QString& phone);
// An account number as the account list shows it: the main account, a point, the rest.
QString ListAccountText(const QString& account);
// "0:使用中" .. "3:出  售" for status numbers 0 to 3.
QString AssetStatusText(const QString& status);

} // namespace qw
