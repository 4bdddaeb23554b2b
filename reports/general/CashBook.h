#pragma once
// The cash book ("现金簿") and the petty-cash book ("零用金簿"): the
// movements of one cash account over a period. An opening row with the
// balance before the period, then for every voucher with a line on the
// account its other lines (its contra lines), once per voucher, each with
// the amount received or paid and the running balance of the account, and
// optionally daily totals and a period total. Work tables "_F3D1" and "_F3D2".
//
// The cash book takes the lines of the account and its sub-accounts (a
// transfer between two of them shows nothing); the petty-cash book those of
// the account alone, a sub-account's line being a contra line. A contra line
// counts as every ledger counts it (LineAmountsOf): a red-ink contra debit of
// 100 is a payment of -100 and raises the balance by 100, so the last
// balance is the account's balance at the end of the period.
//
//   CashBookBuilder b(work, "_F3D1");
//   b.build(options);             // work open on its first row
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qw {

class Table;

struct CashBookOptions {
    QDate begin, end;
    QString account;                // the cash account (petty-cash book: SBJ_1105)
    bool pettyCash = false;         // lines of the account alone
    QString department;             // of the cash lines; empty: all departments
    bool includeUnapproved = true;  // "包含未审核凭证" (the opening counts every voucher)
    bool dayTotals = true;          // "每日金额合计"
    bool periodTotal = true;        // "本期金额合计"

    // Both dates today's month and day in the open year; all checks on.
    static CashBookOptions defaults(const QDate& today);
    bool operator==(const CashBookOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace cashbookrows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");   // the voucher number, for the drill-down
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kCJramt = QStringLiteral("C_JRAMT");   // receipts
inline const QString kDJramt = QStringLiteral("D_JRAMT");   // payments
inline const QString kLJramt = QStringLiteral("L_JRAMT");   // balance
inline const QString kFlag = QStringLiteral("FLAG");   // TOT on the contra rows' totals
} // namespace cashbookrows

class CashBookBuilder {
public:
    CashBookBuilder(Table& work, QString name);

    // Rebuilds the work table and leaves it open on its first row. Shows
    // progress. EAppErr for a period outside the open year or without an account.
    void build(const CashBookOptions& options);
    double openingBalance() const { return m_opening; }
    double closingBalance() const { return m_closing; }

    static QList<FieldDef> fields();
    static void applyFormats(Table& work);

private:
    Table& m_work;
    QString m_name;
    double m_opening = 0, m_closing = 0;
};

// The entries of "现金科目": first the account the parameter SBJ_1101 names
// (an entry without number and name when it names none), then every account
// kept as a cash account (IS_CASH) but that one, in number order.
struct CashAccountChoice {
    QString account, name;
};
QList<CashAccountChoice> CashAccountChoices();
// The petty-cash account of the parameters (SBJ_1105 of their first row).
QString PettyCashAccount();
// The title line of the cash book: "会计科目:(%S)%S  会计期间:%S 至 %S".
QString CashBookTitle(const QString& account, const QString& name, const QDate& begin, const QDate& end);

} // namespace qw
