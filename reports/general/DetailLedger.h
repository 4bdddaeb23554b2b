#pragma once
// The detail ledger ("明细分类帐"): for every account of a range its opening
// balance, every voucher line of the account and its sub-accounts in the
// period with the balance after it, and day, month, period and year-to-date
// total rows; or the same per tracked item (customer, vendor, employee,
// material, product) of the accounts kept by item.
//
// Two work tables: the account master (one row per listed account or
// account-and-item pair) and the ledger rows, grouped by SBJ_NO and numbered
// in IndexITEM from 1 (the opening row) in the order written.
//
//   DetailLedgerBuilder b(master, rows);      // Table objects, not open
//   b.build(options);                         // both open, master on its first row
#include "frame/data/WorkTableLayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

class Table;

// Captions of the row kinds (they begin with two blanks).
inline constexpr const char* kOpeningCaption = "  【期 初 余 额】";
inline constexpr const char* kDayTotalCaption = "  【本 日 合 计】";
inline constexpr const char* kMonthTotalCaption = "  【本 月 合 计】";
inline constexpr const char* kPeriodTotalCaption = "  【本 期 合 计】";
inline constexpr const char* kYearTotalCaption = "  【本 年 累 计】";

// Tracked-item kinds of the options: index 0 to 5.
struct ItemKindInfo {
    QString caption;     // "客户简称" ...
    QString flag;        // ID2_FLAG of the item ledger: "2" to "6"; empty for all kinds
    QString pickTable;   // the master a key is picked from
    QString keyField;
};
const QList<ItemKindInfo>& DetailLedgerItemKinds();

struct DetailLedgerOptions {
    QDate begin, end;
    QString accountFrom, accountTo;
    QString currency;            // the picked currency code; empty: "(综合本位币)"
    QString department;          // empty: every department
    bool byItem = false;         // "包含核算项目"
    int itemKind = 0;            // index of DetailLedgerItemKinds()
    QString itemFrom, itemTo;
    bool showParents = true;     // "显示总帐科目"
    bool pagePerAccount = true;  // "按科目分页" (printing)
    bool includeUnapproved = true;   // "包含未审核凭证"
    bool dayTotals = false;      // "每日金额合计"
    bool monthTotals = true;     // "本期金额合计": month and period totals
    bool yearTotals = true;      // "本年金额累计"

    // The panel's defaults: the month of `today` in the open year.
    static DetailLedgerOptions defaults(const QDate& today);
    bool operator==(const DetailLedgerOptions&) const = default;
};

// The work tables' columns as layout() and masterLayout() declare them, for
// the code that writes and reads their rows.
namespace detailrows {
inline const QString kSbjNo = QStringLiteral("SBJ_NO");   // the account, or account-item pair
inline const QString kIndexitem = QStringLiteral("IndexITEM");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");   // the line's voucher number
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kJrnNo = QStringLiteral("JRN_NO");   // the voucher as shown, or a date
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kCJramt = QStringLiteral("C_JRAMT");
inline const QString kWcJramt = QStringLiteral("WC_JRAMT");
inline const QString kDJramt = QStringLiteral("D_JRAMT");
inline const QString kWdJramt = QStringLiteral("WD_JRAMT");
inline const QString kFDebit = QStringLiteral("F_DeBit");
inline const QString kLJramt = QStringLiteral("L_JRAMT");
inline const QString kWlJramt = QStringLiteral("WL_JRAMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace detailrows

namespace detailmaster {
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");   // "(number) name", the page's heading
} // namespace detailmaster

struct DetailLedgerTableNames {
    QString master = QStringLiteral("_F3E1M");
    QString rows = QStringLiteral("_F3E1");
};

class DetailLedgerBuilder {
public:
    DetailLedgerBuilder(Table& master, Table& rows, DetailLedgerTableNames names = {});

    // Rebuilds both work tables (the account or the item variant) and leaves
    // them open: the master on its first row, the rows on "TempTb1". Shows
    // progress; EAppErr for a period outside the open year.
    void build(const DetailLedgerOptions& options);

    // The foreign-currency layout: a currency other than the home currency.
    bool foreignLayout() const { return m_foreign; }
    bool itemVariant() const { return m_items; }
    int listedAccounts() const { return m_listed; }

    // The work tables' columns in the account or the item variant: what the
    // builder writes and the window shows.
    static const WorkTableLayout& layout(bool items);
    static const WorkTableLayout& masterLayout(bool items);

private:
    void prepareTables(bool items);
    void buildAccounts(const DetailLedgerOptions& o);
    void buildItems(const DetailLedgerOptions& o);
    void openTables();

    Table& m_master;
    Table& m_rows;
    DetailLedgerTableNames m_names;
    bool m_foreign = false;
    bool m_items = false;
    int m_listed = 0;
};

// The rows of the master's current account: a range on the rows table.
void ShowMasterAccountRows(Table& master, Table& rows);

// What a detail ledger opened from another report has to show, and whether
// the window showing `shown` already shows it.
bool SameLedgerSelection(const DetailLedgerOptions& shown, const DetailLedgerOptions& wanted);

} // namespace qw
