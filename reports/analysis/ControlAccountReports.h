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
