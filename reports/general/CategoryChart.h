#pragma once
// The chart as the category statements walk it: the classes (ACBIG), their
// categories (ACMID, in class and category order) and each category's
// accounts (ACSBJ, in number order), read once per build; the rows an
// account level makes of a category's accounts; and the side a class keeps
// its amounts on.
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qw {

struct ChartAccount {
    QString no, name, englishName;
    bool debit = true;   // IS_DEBIT
};

struct ChartCategory {
    QString no, name, englishName, classNo;
    std::vector<ChartAccount> accounts;
};

class CategoryChart {
public:
    // The categories whose class lies from firstClass to lastClass (text
    // order), with their accounts; the accounts of another year's chart
    // (accountsYear, 0 the open year) under the open year's categories.
    static CategoryChart load(const QString& firstClass, const QString& lastClass, int accountsYear = 0);

    const std::vector<ChartCategory>& categories() const { return m_categories; }
    // BIG_ENAME in English, else BIG_NAME; empty for a class ACBIG lacks.
    QString className(const QString& classNo, bool english) const;

private:
    std::vector<ChartCategory> m_categories;
    QHash<QString, QPair<QString, QString>> m_classNames;
};

// One row of a category at an account level: on the detail level an account
// (its number in the FormatAccountNo form), on the general level the accounts
// sharing their first four characters, shown with those and named after the
// first of them.
struct AccountRow {
    QString shownNo;
    QString name;
    bool debit = true;
    QStringList accounts;
};
std::vector<AccountRow> CategoryAccountRows(const ChartCategory& category, bool detail, bool english);

// The side of a class: debit for classes 1, 5, 6, 8 and 9, credit for 2, 3,
// 4 and 7; nothing for any other.
std::optional<bool> ClassIsDebit(const QString& classNo);
// An account's amount (debit minus credit) on its own side: negated for a
// credit-side account.
inline double OnAccountSide(double debitMinusCredit, bool accountDebit)
{
    return accountDebit ? debitMinusCredit : -debitMinusCredit;
}
// What such an amount adds to the totals of its class: on the class's side,
// so that an account kept on the other side (sales returns in revenue, an
// allowance among assets) counts against the class. A class without a side
// takes the account's own.
double OnClassSide(double debitMinusCredit, bool accountDebit, const QString& classNo);

// Float noise of summed amounts is no amount: what the statements' zero tests
// compare where they do not round.
bool IsNonZero(double amount);

// "%*s": the text right-aligned in width characters.
QString RightAligned(const QString& text, int width);

} // namespace qw
