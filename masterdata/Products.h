#pragma once
// The batch work on products (ACPRD) and the members of assembled products
// (APRDM): the product-number change with the voucher lines that name it,
// the structure check into the error list, the structure copy and the fetch
// of products from voucher descriptions. Each run that writes is one
// transaction of the open year: a failure leaves every table as before.
#include "frame/data/ShownWrites.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

// A product as a write from a window names it ("单品 A001").
StoredRecord StoredProduct(const QString& product);

// The role accounts whose voucher lines name products: purchases, purchase
// returns and allowances, sales, sales returns and allowances (main
// accounts), and the inventory account widened by TopAccountPrefix. Empty
// role accounts are left out.
QStringList ProductVoucherPrefixes(const std::shared_ptr<Database>& db);

// Checks that the old number exists and the new one does not (EAppErr
// naming which, thrown inside the transaction so nothing is changed), then
// gives the product, its member rows and every reference to it as a member
// of another assembled product the new number.
void RenameProductKey(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo);
// The voucher lines under ProductVoucherPrefixes; gives the lines changed.
int RenameProductInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo);
// Both, in one transaction of the open year, with the progress window.
int RenameProduct(const QString& oldNo, const QString& newNo);

// Writes one error row per broken rule of the structure (members of
// non-assembled products, missing or assembled members, assembled products
// with openings or without members, purchases of assembled products); gives
// the number of errors. Asks no question.
int CheckAssemblyStructure(const std::shared_ptr<Database>& db);

// The members of source written to target: a member target has already is
// changed, a new one appended with "拷贝结构"; target's other members stay.
// Gives the number of members written. One transaction, in which the source
// must still be stored and the target an assembled product (ERecordGone,
// EEditConflict otherwise).
int CopyAssemblyStructure(const std::shared_ptr<Database>& db, const QString& source, const QString& target);
// The target a structure copy accepts: an assembled product other than the
// source (as stored), the target typed naming it (StoredKeyOf).
bool AssemblyCopyTargetValid(const std::shared_ptr<Database>& db, const QString& source, const QString& target);

// Products named in lines of the purchases and sales main accounts that
// ACPRD lacks, appended with "从凭证获取" (a blank number is skipped); gives
// how many. One transaction.
int FetchProductsFromVouchers(const std::shared_ptr<Database>& db);

} // namespace qw
