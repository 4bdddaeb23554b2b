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
