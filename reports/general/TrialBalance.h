#pragma once
// The trial balance ("试算平衡表") and the account balance list ("科目余额表"):
// per account up to a level, the balance at the start of the period, the
// debit and credit of the period and the balance at its end, each split into
// a debit and a credit column, and a total line over the four-character main
// accounts, which shows equal debit and credit on sound books.
//
//   TrialBalanceBuilder b(work, "_F3F2");
//   b.build(options);                 // work open on its first row
#include "frame/data/WorkTableLayout.h"

#include <QDate>
#include <QString>

namespace qw {

class Table;
struct DetailLedgerOptions;

inline constexpr const char* kTrialBalanceTotalCaption = "  【合  计】";

struct TrialBalanceOptions {
    QDate begin, end;
    bool includeUnapproved = true;   // "包含未审核凭证"
    int level = 1;                   // "科目级别" 1 to 7
    // The account balance list only.
    QString accountFrom, accountTo;
    bool hideWithoutAmounts = false; // "无发生额不显示"

    static TrialBalanceOptions defaults(const QDate& today);
    bool operator==(const TrialBalanceOptions&) const = default;
};

// The six amounts of a line (positive; a column left empty holds 0).
struct TrialBalanceAmounts {
    double openingDebit = 0, openingCredit = 0;
    double periodDebit = 0, periodCredit = 0;
    double closingDebit = 0, closingCredit = 0;
};

// The work table's columns as layout() declares them, for the code that
// writes and reads its rows.
namespace trialrows {
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjNobak = QStringLiteral("SBJ_NOBak");   // the number as shown
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kLJramt = QStringLiteral("L_JRAMT");   // opening debit
inline const QString kLDramt = QStringLiteral("L_DRAMT");   // opening credit
inline const QString kMJramt = QStringLiteral("M_JRAMT");   // period debit
inline const QString kMDramt = QStringLiteral("M_DRAMT");
inline const QString kYJramt = QStringLiteral("Y_JRAMT");   // closing debit
inline const QString kYDramt = QStringLiteral("Y_DRAMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace trialrows

class TrialBalanceBuilder {
public:
    // `name`: "_F3F2" for the trial balance, "_F3F1" for the account balance list.
    TrialBalanceBuilder(Table& work, QString name);

    void build(const TrialBalanceOptions& options);
    const TrialBalanceAmounts& totals() const { return m_totals; }

    // The work table's columns: what the builder writes and the window shows.
    static const WorkTableLayout& layout();

private:
    Table& m_work;
    QString m_name;
    TrialBalanceAmounts m_totals;
};

// The detail ledger a line of the account balance list opens: its account,
// or on the total line the list's own account range.
DetailLedgerOptions DetailLedgerForBalanceListRow(const TrialBalanceOptions& list, Table& row,
                                                  DetailLedgerOptions base);

} // namespace qw
