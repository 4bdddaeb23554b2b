#pragma once
// Receivable and payable reports over the role accounts (ACCPAR SBJ_1144 and
// SBJ_2143): the account query ("_F4G1"/"_F4G2"), the statement and its
// balance list ("_F4G3"/"_F4G4"), the ageing ("_F4G5R"/"_F4G6R"), the partner
// rankings ("_F4G7R"/"_F4G8R") and the comparison of the open bills with the
// outside inventory system ("_F4G9N").
//
// A bill is the pair partner abbreviation and bill number: columns 1-8 and
// 9-17 of a voucher line's description (BillKeyOf), or the fields of an
// opening item (ACREC, ACPAY). Red ink turns a line's sign (LineEffect).
//
//   ArApStatementOptions o;
//   o.receivable = true; o.cutoff = {2026, 4, 30};
//   BuildArApStatement(*work, o);
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class OuterInventorySource;
class Table;

// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace arapqueryrows {   // "_F4G1"/"_F4G2"
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace arapqueryrows

namespace arapstatementrows {   // "_F4G3"/"_F4G4"
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kCshNo = QStringLiteral("CSH_NO");
inline const QString kR16 = QStringLiteral("R16");   // the bill's remark
inline const QString kRate = QStringLiteral("RATE");
inline const QString kDebit = QStringLiteral("DEBIT");
inline const QString kWdebit = QStringLiteral("WDEBIT");
inline const QString kCredit = QStringLiteral("CREDIT");
inline const QString kWcredit = QStringLiteral("WCREDIT");
inline const QString kBalAmt = QStringLiteral("BAL_AMT");
inline const QString kWbalAmt = QStringLiteral("WBAL_AMT");
inline const QString kIsDebit = QStringLiteral("IS_DEBIT");
inline const QString kBalFlag = QStringLiteral("BAL_FLAG");   // the bill is settled
inline const QString kFlag = QStringLiteral("Flag");
} // namespace arapstatementrows

namespace arapbalancerows {   // the balance list
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnName = QStringLiteral("JRN_Name");   // the partner
inline const QString kRate = QStringLiteral("RATE");
inline const QString kDebit = QStringLiteral("DEBIT");
inline const QString kWdebit = QStringLiteral("WDEBIT");
inline const QString kCredit = QStringLiteral("CREDIT");
inline const QString kWcredit = QStringLiteral("WCREDIT");
inline const QString kBalAmt = QStringLiteral("BAL_AMT");
inline const QString kWbalAmt = QStringLiteral("WBAL_AMT");
inline const QString kRemark = QStringLiteral("Remark");   // the partner's full name
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace arapbalancerows

namespace ageingrows {   // "_F4G5R"/"_F4G6R"
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kAmt90 = QStringLiteral("AMT90");   // 90 days and over
inline const QString kAmt60 = QStringLiteral("AMT60");
inline const QString kAmt30 = QStringLiteral("AMT30");
inline const QString kAmt00 = QStringLiteral("AMT00");   // below 30 days and future
inline const QString kAmtmm = QStringLiteral("AMTMM");   // the reference month
inline const QString kCount = QStringLiteral("COUNT");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kRemark = QStringLiteral("REMARK");
} // namespace ageingrows

namespace rankingrows {   // "_F4G7R"/"_F4G8R"
inline const QString kSort = QStringLiteral("SORT");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kContract = QStringLiteral("CONTRACT");
inline const QString kTel1 = QStringLiteral("TEL1");
inline const QString kFax = QStringLiteral("FAX");
inline const QString kDAmt = QStringLiteral("D_AMT");
inline const QString kCAmt = QStringLiteral("C_AMT");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace rankingrows

namespace outercomparerows {   // "_F4G9N"
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kCshNo = QStringLiteral("CSH_NO");
inline const QString kR16 = QStringLiteral("R16");
inline const QString kAmtAc = QStringLiteral("AMT_AC");   // the books' open amount
inline const QString kAmtOu = QStringLiteral("AMT_OU");   // the outside system's
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kBalFlag = QStringLiteral("BAL_FLAG");
inline const QString kBillRow = QStringLiteral("BILL_ROW");   // the row's place in its bill
} // namespace outercomparerows

// The main account (four characters) of the receivables or the payables.
QString ArApMainAccount(bool receivable);

// Partner, bill number and remark of a description, cut by double-byte
// columns (1-8, 9-17, 18-40), trailing blanks off.
struct BillKey {
    QString partner, bill, remark;
};
BillKey BillKeyOf(const QString& description);

// The words of the two sides.
QString PartnerLabel(bool receivable);   // "客户简称" / "厂商简称"
QString PartnerNoLabel(bool receivable); // "客户编号" / "厂商编号"

// ---- account query

struct ArApQueryOptions {
    bool receivable = true;
    QDate from, to;
    QString partner;   // empty: all partners
};
// Every line of the main account and its sub-accounts in the period, of the
// partner (the description's first 8 columns after its leading blanks, exact)
// or of all, and "【合 计】" when there is a line.
void BuildArApQuery(Table& work, const ArApQueryOptions& o);

// ---- statement and balance list

struct ArApStatementOptions {
    bool receivable = true;
    QDate cutoff;
    QString partner;           // empty: all partners
    bool printSettled = false;
    // A currency entry other than "(综合本位币)": its code, empty for the local currency.
    bool currencyChosen = false;
    QString currency;
};
void BuildArApStatement(Table& work, const ArApStatementOptions& o);
// One row per partner whose balance is not 0, "【总 计】" with two or more.
void BuildArApBalanceList(Table& work, const ArApStatementOptions& o);

// ---- ageing

struct ArApAgeingOptions {
    bool receivable = true;
    QDate reference;
    QString partner;   // empty: all partners
};
// The four brackets by the date in a bill's first voucher number (90 days and
// over, 60-89, 30-59, below 30 and future), the reference month's amount and
// the count per partner, then "【合 计】". A voucher number that holds no date
// stops the build with an error row naming it (FLAG "ERR", no total); then
// false with the text in `error`.
bool BuildArApAgeing(Table& work, const ArApAgeingOptions& o, QString* error = nullptr);
// The bracket of an age in days: 0 "90 日以上" .. 3 "29 日以下".
int AgeBracket(int days);
// The date of a voucher number (year code, month, day in its first
// characters); invalid when it holds none.
QDate VoucherNumberDate(const QString& voucherNo);

// ---- rankings

struct RankingOptions {
    bool customers = true;   // by debit turnover; vendors by credit
    QDate from, to;
    int top = 100;
    bool detail = false;     // each partner's lines under its row
};
void BuildPartnerRanking(Table& work, const RankingOptions& o);

// ---- comparison with the outside system

struct OuterCompareOptions {
    bool receivable = true;
    QDate cutoff;
    bool bookOnly = false;       // "单据只存在会计系统列印否"
    bool settled = false;        // "已冲帐完毕列印否"
};
// Bills whose open amounts differ between the books and the outside system,
// bills only one side knows ("*"). Notes on partner mismatches and repeated
// numbers go to `notes`.
void BuildOuterBillComparison(Table& work, OuterInventorySource& outer, const OuterCompareOptions& o,
                              QStringList* notes = nullptr);

} // namespace qw
