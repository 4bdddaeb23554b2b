#pragma once
// The quantity-amount ledgers of the stock accounts, read from the item
// ledger (BuildItemLedger):
// - the detail ledger ("数量金额式明细帐"): per account and item (a material or
//   a product) the opening, every line of the period with quantity, unit
//   price and amount on its side and the balance after it, month, period and
//   year totals. Work tables "_F3E3M" (the groups) and "_F3E3" (the rows,
//   grouped by SBJ_NO, IndexITEM from 1 for the opening row).
// - the general ledger ("数量金额式总帐"): per account, or per account and
//   item, the opening and per month the month's movements ("【本期合计】")
//   and the movements from 1 January ("【本年累计】"). Work table "_F3E4D".
//
// Lines count by the line-effect rule: red ink on its own side negatively,
// quantities along with their amounts. Openings and the year's movements
// before the period count every voucher; without "包含未审核凭证" the period
// leaves out the lines of unapproved vouchers.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

// The unit price as the ledgers show it: with thousands separators and the
// unit-price decimals of products (ID2_FLAG "6"), else of materials.
QString QtyPriceText(double price, const QString& itemFlag);

// Item kinds of the detail ledger: "(全部项目)", "料品编号", "单品编号".
const QStringList& QtyItemKindCaptions();

// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace qtymaster {   // the detail ledger's groups
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kUnit = QStringLiteral("UNIT");
} // namespace qtymaster

namespace qtydetailrows {   // the detail ledger's rows
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kIndexitem = QStringLiteral("IndexITEM");   // the row's place in its group
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kMonNo = QStringLiteral("MON_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kRemark = QStringLiteral("Remark");
inline const QString kCrcount = QStringLiteral("CrCount");
inline const QString kCrprice = QStringLiteral("CrPrice");
inline const QString kCJramt = QStringLiteral("C_JRAMT");
inline const QString kDecount = QStringLiteral("DeCount");
inline const QString kDeprice = QStringLiteral("DePrice");
inline const QString kDJramt = QStringLiteral("D_JRAMT");
inline const QString kLevcount = QStringLiteral("LevCount");
inline const QString kLevprice = QStringLiteral("LevPrice");
inline const QString kLJramt = QStringLiteral("L_JRAMT");
inline const QString kFDebit = QStringLiteral("F_DeBit");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace qtydetailrows

namespace qtygeneralrows {   // the general ledger's rows
inline const QString kSbjNobak = QStringLiteral("SBJ_NOBak");
inline const QString kIndexitem = QStringLiteral("IndexITEM");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kMonth = QStringLiteral("Month");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kCrcount = QStringLiteral("CrCount");
inline const QString kCJramt = QStringLiteral("C_JRAMT");
inline const QString kDecount = QStringLiteral("DeCount");
inline const QString kDJramt = QStringLiteral("D_JRAMT");
inline const QString kLevcount = QStringLiteral("LevCount");
inline const QString kLevprice = QStringLiteral("LevPrice");
inline const QString kLJramt = QStringLiteral("L_JRAMT");
inline const QString kFDebit = QStringLiteral("F_DeBit");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kPrjAb = QStringLiteral("PRJ_AB");   // the item
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kSunit = QStringLiteral("SUNIT");
inline const QString kId2Flag = QStringLiteral("ID2_FLAG");   // 5 materials, 6 products
} // namespace qtygeneralrows

struct QtyDetailLedgerOptions {
    QDate begin, end;
    QString accountFrom, accountTo;
    int itemKind = 0;            // index of QtyItemKindCaptions()
    QString itemFrom, itemTo;    // only with a kind chosen
    bool includeUnapproved = true;   // "包含未审核凭证"
    bool monthTotals = true;     // "本月金额累计"
    bool periodTotal = true;     // "本期金额累计"

    // The first and the last day of today's month in the open year.
    static QtyDetailLedgerOptions defaults(const QDate& today);
    bool operator==(const QtyDetailLedgerOptions&) const = default;
};

struct QtyDetailLedgerTableNames {
    QString master = QStringLiteral("_F3E3M");
    QString rows = QStringLiteral("_F3E3");
};

class QtyDetailLedgerBuilder {
public:
    QtyDetailLedgerBuilder(Table& master, Table& rows, QtyDetailLedgerTableNames names = {});

    // Rebuilds both tables and leaves them open: the master on its first
    // group, the rows on "TempTb1". Shows progress; EAppErr for a period
    // outside the open year.
    void build(const QtyDetailLedgerOptions& options);
    int groups() const { return m_groups; }

    static QList<FieldDef> masterFields();
    static QList<FieldDef> rowFields();
    // Quantities with the quantity decimals, amounts with the amount
    // decimals and separators; fields not written show blank.
    static void applyFormats(Table& rows);

private:
    Table& m_master;
    Table& m_rows;
    QtyDetailLedgerTableNames m_names;
    int m_groups = 0;
};

// The rows of the master's current group: a range on the rows table.
void ShowQtyGroupRows(Table& master, Table& rows);

struct QtyGeneralLedgerOptions {
    QDate begin, end;
    QString accountFrom, accountTo;
    bool includeUnapproved = true;   // "包含未审核凭证"
    bool yearTotals = true;      // "本年金额累计"
    bool byItem = false;         // "显示核算项目"
    bool pagePerAccount = false; // "按科目分页" (kept, not used)

    static QtyGeneralLedgerOptions defaults(const QDate& today);
    bool operator==(const QtyGeneralLedgerOptions&) const = default;
};

class QtyGeneralLedgerBuilder {
public:
    explicit QtyGeneralLedgerBuilder(Table& rows, QString name = QStringLiteral("_F3E4D"));

    // Rebuilds the table and leaves it open on its first row.
    void build(const QtyGeneralLedgerOptions& options);
    int groups() const { return m_groups; }

    static QList<FieldDef> fields();
    static void applyFormats(Table& rows);
    // The empty table of a window that has not built yet.
    static void prepareEmpty(Table& rows, const QString& name = QStringLiteral("_F3E4D"));

private:
    Table& m_rows;
    QString m_name;
    int m_groups = 0;
};

// The detail ledger a row of the general ledger leads to: its dates, the
// kind of the row's item, the row's account and item.
QtyDetailLedgerOptions QtyDetailForGeneralRow(const QtyGeneralLedgerOptions& general, Table& row,
                                              QtyDetailLedgerOptions base);

} // namespace qw
