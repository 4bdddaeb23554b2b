#pragma once
// What products and materials share: the item number that voucher lines of
// the stock, purchase and sales accounts carry in description columns 1 to
// 18, the built-in item "YEAR-CLOSED", the role accounts of the accounting
// parameters under which those lines stand, and the rewrite of an item
// number in those lines.
#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

constexpr int ItemNoColumns = 18;
// The built-in product and material, and the refusal of any change to it.
QString BuiltInItemNo();          // "YEAR-CLOSED"
QString BuiltInItemRefusal();     // "系统内建单品，不得更改  "
bool IsBuiltInItem(const QString& itemNo);

// Description columns 1 to 18 with the blanks around cut.
QString ItemNoOfDescription(const QString& description);
// Columns 1 to 18, padded to 18, equal the number padded to 18. A wide
// character across columns 18 and 19 fills column 18, so it never matches.
bool DescriptionNamesItem(const QString& description, const QString& itemNo);
// The number padded to 18 columns followed by columns 19 on, unchanged.
QString ReplaceDescriptionItemNo(const QString& description, const QString& newNo);

// The role accounts of ACCPAR for the fields, in their order, each with
// blanks cut; an empty one is left out, since as a prefix it would match
// every account.
QStringList RoleAccountsOf(const std::shared_ptr<Database>& db, const QStringList& fields);
// The account widened over the accounts before it in the chart: while the
// account preceding it in key order is shorter and begins it, that one is
// taken.
QString TopAccountPrefix(const std::shared_ptr<Database>& db, const QString& account);

// Rewrites the item number in columns 1 to 18 and KEY_PRD of every voucher
// line under the prefixes (in order, each read through the account index)
// whose columns 1 to 18 name the old number; one progress line per prefix.
// Gives the number of lines changed. Runs in the caller's transaction.
int RenameItemInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo,
                         const QStringList& prefixes);

} // namespace qw
