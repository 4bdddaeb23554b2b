#pragma once
// The letter-of-credit reports: 银行额度明细表, how each bank's credit line
// of a kind is used by the amounts opened and freed by the repayments, with
// the remaining line after every movement (master _F4N2M per bank and kind,
// detail _F4N2N); and L/C借款明细表, the borrowings of open letters not yet
// repaid, bank by bank with totals (_F4N1, or _F4N3 for the project twin).
#include <QDate>
#include <QList>
#include <QString>

namespace qw {

class Table;
struct FieldDef;

// 国内Ｌ／Ｃ信保, 国内Ｌ／Ｃ一般, 国外Ｌ／Ｃ; empty for any other letter.
QString LcKindName(const QString& kind);

struct CreditLineOptions {
    QString bank;          // empty: every bank
    QString kind;          // S, E, O; empty: every kind
    bool includeClosed = false;
};
// The work table's columns, named once for the builder, the window and its
// layout.
namespace creditlinemaster {   // "_F4N2M"
inline const QString kBnkNo = QStringLiteral("BNK_NO");
inline const QString kRFlag = QStringLiteral("R_FLAG");
inline const QString kBnkName = QStringLiteral("BNK_NAME");
inline const QString kRvFlag = QStringLiteral("RV_FLAG");
inline const QString kIonly = QStringLiteral("IOnly");
} // namespace creditlinemaster

// The work table's columns, named once for the builder, the window and its
// layout.
namespace creditlinerows {
inline const QString kBnkNo = QStringLiteral("BNK_NO");
inline const QString kRFlag = QStringLiteral("R_FLAG");
inline const QString kLciNo = QStringLiteral("LCI_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kRvFlag = QStringLiteral("RV_FLAG");
inline const QString kLc1Da = QStringLiteral("LC1_DA");
inline const QString kLc2Amt = QStringLiteral("LC2_AMT");
inline const QString kLc3Da = QStringLiteral("LC3_DA");
inline const QString kLc3Amt = QStringLiteral("LC3_AMT");
inline const QString kBalAmt = QStringLiteral("BAL_AMT");
inline const QString kLccNo = QStringLiteral("LCC_NO");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kIonly = QStringLiteral("IOnly");
} // namespace creditlinerows

QList<FieldDef> CreditLineMasterFields();
QList<FieldDef> CreditLineDetailFields();
// Builds both work tables afresh; both are left open, the detail in the
// order of its groups. The number of groups.
int BuildCreditLineReport(Table& master, Table& detail, const CreditLineOptions& o);

struct LcBorrowingOptions {
    QString bank;          // empty: every bank
    QDate from, to;        // due dates
    int sort = 1;          // 1 due date, 2 letter number
};
// The work table's columns, named once for the builder, the window and its
// layout.
namespace lcborrowingrows {
inline const QString kDueDa = QStringLiteral("DUE_DA");
inline const QString kLciNo = QStringLiteral("LCI_NO");
inline const QString kLccNo = QStringLiteral("LCC_NO");
inline const QString kLc2Da = QStringLiteral("LC2_DA");
inline const QString kRFlag = QStringLiteral("R_FLAG");
inline const QString kDolNo = QStringLiteral("DOL_NO");
inline const QString kLc2Amt = QStringLiteral("LC2_AMT");
inline const QString kLc3Da = QStringLiteral("LC3_DA");
inline const QString kLc3Amt = QStringLiteral("LC3_AMT");
inline const QString kLongDa = QStringLiteral("LONG_DA");
inline const QString kLongAmt = QStringLiteral("LONG_AMT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace lcborrowingrows

QList<FieldDef> LcBorrowingFields();
// Builds the printed rows into `work` under `name` (_F4N1 or _F4N3), left
// open on the first row. Amount fields: LC2_AMT, LC3_AMT, LONG_AMT.
void BuildLcBorrowingReport(Table& work, const LcBorrowingOptions& o, const QString& name = QStringLiteral("_F4N1"));

} // namespace qw
