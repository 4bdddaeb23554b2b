#pragma once
// Changing an account's number: the number is stored in every table of the
// company year that refers to the account (voucher lines, totals, budgets,
// control accounts, open items, notes, assets, parameters ...), so all of
// them are rewritten, in one transaction: a change stopped half-way changes
// nothing. It runs with the company to itself (maintenance mode).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class Database;

// Tables whose SBJ_NO is rewritten, in order (with SBJ4_NO, the main account,
// wherever a table has one).
const QStringList& AccountNoTables();
// Tables whose every "SBJ..." text field of width 4 or 10 is rewritten.
const QStringList& AccountNoFieldTables();
// The tables of a year database the change rewrites, in order: the two lists
// above, then any other table holding SBJ_NO (the user items and limits, the
// opening items, products, materials ...). Change logs keep their history.
QStringList AccountCodeTablesOf(Database& db);

// Rewrites every table of the open year from oldNo to newNo in one transaction,
// with the progress window. Errors pass on after everything was undone.
void RenameAccountCode(const QString& oldNo, const QString& newNo);

// The dialog "科目代号更改" without its widgets.
class AccountCodeChange {
public:
    AccountCodeChange(const QString& currentNo, const QString& currentName)
        : m_currentNo(currentNo.trimmed()), m_currentName(currentName) {}

    const QString& currentNo() const { return m_currentNo; }
    const QString& currentName() const { return m_currentName; }
    static constexpr int kNewNoMaxLength = 10;

    // "确定": the checks, the confirmation and the change. True when the
    // account was renumbered (the dialog then shows the new number as current).
    bool Confirm(const QString& newNoText);

private:
    QString m_currentNo;
    QString m_currentName;
};

// Runs the dialog with the company to itself; the caller rebuilds its tree afterwards.
void OpenAccountCodeChange(const QString& currentNo, const QString& currentName,
                           const std::function<void(AccountCodeChange&)>& showDialog);

} // namespace qw
