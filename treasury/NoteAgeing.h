#pragma once
// 票龄分析: outstanding notes of a bank account by the period in which they
// fall due from a base date, and the funds estimate at that date (cash and
// bank balances from the monthly totals, plus receivable and less payable
// notes due by then).
#include <QDate>
#include <QList>
#include <QString>
#include <array>

namespace qw {

class Table;
struct FieldDef;

constexpr int kNoteAgeBuckets = 8;
// Row 0 "到 期" (d <= 0), then 1-7, 8-14, 15-30, 31-45, 46-60, 61-90, 91-.
int NoteAgeBucket(int days);
QString NoteAgeCaption(int bucket);

struct AgeingAccount {
    QString account;
    QString name;
};
// The bank-deposit main account ("银行存款总帐") and every account under it.
QList<AgeingAccount> AgeingAccounts();
// The work table and its columns, named once for the builder, the window and
// its layout.
namespace ageingaccountrows {
inline const QString kTable = QStringLiteral("CK_ANA");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
} // namespace ageingaccountrows

QList<FieldDef> AgeingAccountFields();
// CK_ANA in the work folder, filled with AgeingAccounts and left open on its first row.
void FillAgeingAccountTable(Table& table);

struct NoteAgeSide {
    std::array<int, kNoteAgeBuckets> count{};
    std::array<double, kNoteAgeBuckets> amount{};
    int totalCount() const;
    double totalAmount() const;
};
struct NoteAges {
    NoteAgeSide receivable, payable;
};
// The outstanding, not voided notes of the account and the accounts whose
// numbers extend it (every account for an empty one).
NoteAges AnalyseNoteAges(const QString& account, const QDate& base);

struct FundsEstimate {
    double cash = 0, bank = 0, receivable = 0, payable = 0;
    double total() const { return cash + bank + receivable - payable; }
};
// Balances through the month of `base` from the open year's monthly totals;
// outstanding notes due on or before `base`, overdue ones included.
FundsEstimate EstimateFunds(const QDate& base);

} // namespace qw
