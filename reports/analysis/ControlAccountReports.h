#pragma once
// Reports over control accounts (an ACC12 row whose line descriptions carry up
// to three identification codes): the query of the account's lines
// ("管制科目查询", "_F4L1"), the open-item statement ("管制科目对帐表",
// "_F4L2"), its balance per partner ("管制科目余额表", "_F4L2" again) and
// the item ledger of customers, vendors or employees over every control
// account of their kind ("核算项目明细表", "_F4L3").
//
//   ControlStatementOptions o;
//   o.account = "2181"; o.cutoff = {2026, 4, 30};
//   BuildControlStatement(*work, o);
#include "frame/data/FieldDefs.h"
#include "vouchers/ControlDescription.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

// SBJ_NAME of an account of the chart; empty when it has none.
QString AccountNameOf(const QString& account);

// "核算项目" for kinds below 2, else the kind word with the suffix ("简称",
// the statement's employees "姓名").
QString ControlItemLabel(int kind, bool statement = false);

// The three codes of a description, cut by column widths (double-byte
// characters count two): code 1 the first l1 columns, code 2 the next l2,
// code 3 the next l3 (none when l3 is 0).
struct DescriptionCodes {
    QString code1, code2, code3;
};
DescriptionCodes CutDescription(const QString& description, int l1, int l2, int l3);

// The side of a balance once rounded: "借", "贷" or "平".
QString BalanceSide(double balance);

// The work tables' columns, named once for the builders, the windows and
// their layouts.
namespace controlqueryrows {   // "_F4L1"
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");   // the voucher number, for the drill-down
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kDsp1 = QStringLiteral("DSP1");   // the description's three codes
inline const QString kDsp2 = QStringLiteral("DSP2");
inline const QString kDsp3 = QStringLiteral("DSP3");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace controlqueryrows

namespace controlstatementrows {   // "_F4L2", the statement and the balance list
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnName = QStringLiteral("JRN_Name");   // the balance list's partner
inline const QString kStatus = QStringLiteral("STATUS");       // "★" on a settled item
inline const QString kDsp1 = QStringLiteral("DSP1");
inline const QString kDsp2 = QStringLiteral("DSP2");
inline const QString kDsp3 = QStringLiteral("DSP3");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kCredit = QStringLiteral("CREDIT");
inline const QString kWcredit = QStringLiteral("WCREDIT");
inline const QString kDebit = QStringLiteral("DEBIT");
inline const QString kWdebit = QStringLiteral("WDEBIT");
inline const QString kLeaveamt = QStringLiteral("LeaveAmt");
inline const QString kWleaveamt = QStringLiteral("WLeaveAmt");
inline const QString kIsDebit = QStringLiteral("IS_DEBIT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace controlstatementrows

namespace itemdetailrows {   // "_F4L3"
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kId2Flag = QStringLiteral("ID2_Flag");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kDebit = QStringLiteral("DEBIT");
inline const QString kWdebit = QStringLiteral("WDEBIT");
inline const QString kCredit = QStringLiteral("CREDIT");
inline const QString kWcredit = QStringLiteral("WCREDIT");
inline const QString kBalAmt = QStringLiteral("BAL_AMT");
inline const QString kWbalAmt = QStringLiteral("WBAL_AMT");
inline const QString kIsDebit = QStringLiteral("IS_DEBIT");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace itemdetailrows

struct ControlQueryOptions {
    QString account;
    QDate from, to;
    QString partner;   // kinds 2 to 4: only lines whose first 8 columns, trailing blanks off, equal it
};
// "_F4L1": the account's lines of the period (not those of its sub-accounts).
void BuildControlQuery(Table& work, const ControlQueryOptions& o);

struct ControlStatementOptions {
    QString account;
    QDate cutoff;
    QString partner;        // kinds 2 to 4; empty: all partners
    bool printSettled = false;
    // A currency entry other than "(综合本位币)" was chosen; its code, empty for
    // the local currency.
    bool currencyChosen = false;
    QString currency;
};
// "_F4L2": the open items at the cut-off with running balances per partner.
// False (with a message, the table empty) when the chosen currency is not
// the account's.
bool BuildControlStatement(Table& work, const ControlStatementOptions& o);
QList<FieldDef> ControlStatementFields();
// The balance list: one row per partner whose balance is not 0, and the
// total. False (with the message, the table empty) for kinds 0 and 1.
bool BuildControlBalanceList(Table& work, const ControlStatementOptions& o);
QList<FieldDef> ControlBalanceListFields();

struct ItemLedgerOptions {
    int kindIndex = 0;   // 0 customers, 1 vendors, 2 employees
    QString partnerFrom, partnerTo;
    QString accountFrom, accountTo;
    QDate cutoff;
    bool currencyChosen = false;
    QString currency;    // empty with currencyChosen: the local currency
};
// The kind word of a kind index: "客户", "厂商", "员工".
QString ItemKindWord(int kindIndex);
// "_F4L3": one block per partner, "【总 计】" only with more than one.
void BuildItemLedgerDetail(Table& work, const ItemLedgerOptions& o);

} // namespace qw
