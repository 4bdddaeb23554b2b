#pragma once
// The balances of one account group (an account with all its sub-accounts):
// the opening, the debit and credit totals of each month with the running
// balance, and the year's activity, read from the monthly totals of ACSBJ.
#include "frame/data/Table.h"

#include <QString>
#include <array>
#include <memory>

namespace qw {

struct AccountGroupFigures {
    bool found = false;
    QString group;      // the account whose number is summed as a prefix
    QString name;
    bool isDebit = true;
    std::array<double, 14> debit{};    // 0 opening, 1..12 the months, 13 the year (months only)
    std::array<double, 14> credit{};
    std::array<double, 13> balance{};  // after the opening and after each month, on the account's side
};

// The group of `account`, first moved to the previous (-1) or next (+1)
// account in key order (staying on the first or last). Not found: found false.
AccountGroupFigures ReadAccountGroupFigures(const QString& account, int step);

// The window "科目余额" without its widgets: a work copy of the fourteen rows
// of ACSBJS, filled for the group shown.
class AccountBalancesView {
public:
    AccountBalancesView();
    ~AccountBalancesView();

    // Fills the rows for the group of the account (moved by step); false and
    // nothing changed when the account is not in the chart.
    bool Show(const QString& account, int step);
    bool Prior() { return Show(m_group, -1); }
    bool Next() { return Show(m_group, 1); }
    // Level v (1 to 7) sums the first v + 3 characters of the group shown.
    bool SetLevel(int level);

    const QString& group() const { return m_group; }
    int level() const { return m_level; }
    const QString& caption() const { return m_caption; }
    Table& rows() { return *m_work; }

private:
    std::unique_ptr<Table> m_work;
    QString m_group;
    QString m_caption;
    int m_level = 1;
};

} // namespace qw
