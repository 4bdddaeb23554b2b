#pragma once
// The balance-style trial balance ("余额式试算表"): the balances of all
// accounts at one date in two halves, the accounts kept on the debit side on
// the left with their debit balances, those kept on the credit side on the
// right with their credit balances, and a total line under both. One line
// per account ("明细") or per four-character main account ("总帐").
//
// The halves are independent lists: row n holds the n-th listed account of
// each side. The field Credit carries the left half's amounts and Debit the
// right half's, each titled by the side it shows.
//
//   BalanceTrialBalanceBuilder b(work);
//   b.build(options);             // work open on its first row
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;

inline constexpr const char* kBalanceTrialTotalCaption = "合  计：";

struct BalanceTrialBalanceOptions {
    QDate date;                 // "资料日期", inclusive
    bool english = false;       // "英文": names from SBJ_ENAME
    bool detail = false;        // "明细"; otherwise "总帐"
    bool showZero = false;      // "余额为零显示否"

    // The last day of today's month in the open year, Chinese names, "总帐".
    static BalanceTrialBalanceOptions defaults(const QDate& today);
    bool operator==(const BalanceTrialBalanceOptions&) const = default;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace balancetrialrows {
inline const QString kSbjNo1 = QStringLiteral("SBJ_NO1");
inline const QString kSbjName1 = QStringLiteral("SBJ_NAME1");
inline const QString kCredit = QStringLiteral("Credit");   // the debit side's amount
inline const QString kSbjNo2 = QStringLiteral("SBJ_NO2");
inline const QString kSbjName2 = QStringLiteral("SBJ_NAME2");
inline const QString kDebit = QStringLiteral("Debit");   // the credit side's amount
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace balancetrialrows

class BalanceTrialBalanceBuilder {
public:
    explicit BalanceTrialBalanceBuilder(Table& work, QString name = QStringLiteral("_F3F3"));

    // Rebuilds the work table and leaves it open on its first row. Shows
    // progress; EAppErr for a date outside the open year.
    void build(const BalanceTrialBalanceOptions& options);
    // Sums of every account of each side, those left out as zero included.
    double debitTotal() const { return m_debitTotal; }
    double creditTotal() const { return m_creditTotal; }

    static QList<FieldDef> fields();
    // Labels and amount formats; an amount of a half without an account shows blank.
    static void applyFormats(Table& work);

private:
    Table& m_work;
    QString m_name;
    double m_debitTotal = 0, m_creditTotal = 0;
};

// "明细余额式试算表" or "总帐余额式试算表".
QString BalanceTrialBalanceTitle(bool detail);

} // namespace qw
