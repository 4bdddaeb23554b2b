#pragma once
// The general ledger ("总分类帐"): for every account up to a level of the
// chart its opening balance and one total row per month of the period that
// closes with amounts or a balance, each optionally followed by its
// year-to-date row; optionally the same for every tracked item of the
// control accounts.
//
//   GeneralLedgerBuilder b(rows, master);   // master used with pagePerAccount
//   b.build(options);                       // rows open on SBJ_NOBak;IndexITEM
#include "frame/data/WorkTableLayout.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;
struct DetailLedgerOptions;

inline constexpr const char* kGlOpeningCaption = "【期初余额】";
inline constexpr const char* kGlMonthCaption = "【本期合计】";
inline constexpr const char* kGlYearCaption = "【本年累计】";

struct GeneralLedgerOptions {
    QDate begin, end;
    QString accountFrom, accountTo;
    QString currency;               // picked currency code; empty: "(综合本位币)"
    bool includeUnapproved = true;  // "包含未审核凭证"
    bool yearTotals = true;         // "本年金额累计"
    bool hideWithoutAmounts = true; // "无发生额不显示"
    bool withItems = false;         // "包含核算项目"
    bool pagePerAccount = false;    // "按科目分页"
    int level = 1;                  // "科目级别" 1 to 7

    static GeneralLedgerOptions defaults(const QDate& today);
    bool operator==(const GeneralLedgerOptions&) const = default;
};

// The work tables' columns as layout() and masterLayout() declare them, for
// the code that writes and reads their rows.
namespace generalrows {
inline const QString kSbjNobak = QStringLiteral("SBJ_NOBak");   // the account, or account-item pair
inline const QString kIndexitem = QStringLiteral("IndexITEM");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kMonth = QStringLiteral("Month");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kWcJramt = QStringLiteral("WC_JRAMT");
inline const QString kCJramt = QStringLiteral("C_JRAMT");
inline const QString kWdJramt = QStringLiteral("WD_JRAMT");
inline const QString kDJramt = QStringLiteral("D_JRAMT");
inline const QString kFDebit = QStringLiteral("F_DeBit");
inline const QString kWlJramt = QStringLiteral("WL_JRAMT");
inline const QString kLJramt = QStringLiteral("L_JRAMT");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kPrjAb = QStringLiteral("PRJ_AB");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kId2Flag = QStringLiteral("ID2_FLAG");
} // namespace generalrows

namespace generalmaster {
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace generalmaster

struct GeneralLedgerTableNames {
    QString rows = QStringLiteral("_F3E2D");
    QString master = QStringLiteral("_F3E2M");
};

class GeneralLedgerBuilder {
public:
    GeneralLedgerBuilder(Table& rows, Table& master, GeneralLedgerTableNames names = {});

    // Rebuilds the rows (and, page per account, the master) and leaves them
    // open on their first rows. Shows progress; EAppErr for a bad period.
    void build(const GeneralLedgerOptions& options);
    bool foreignLayout() const { return m_foreign; }

    // The work tables' columns: what the builder writes and the window shows.
    static const WorkTableLayout& layout();
    static const WorkTableLayout& masterLayout();

private:
    void buildAccounts(const GeneralLedgerOptions& o);
    void buildItems(const GeneralLedgerOptions& o);

    Table& m_rows;
    Table& m_master;
    GeneralLedgerTableNames m_names;
    bool m_foreign = false;
};

// The detail ledger a general-ledger row opens: the row's account (an
// account row) or its account and item key (an item row), with the period
// and options of the general ledger; `base` gives the detail ledger's other
// options.
DetailLedgerOptions DetailLedgerForGeneralLedgerRow(const GeneralLedgerOptions& gl, Table& row,
                                                     DetailLedgerOptions base);

} // namespace qw
