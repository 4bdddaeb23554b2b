/*
 * Gives a material a new number in the material file, in its bill rows and in the voucher lines
 * that name it. RenameMaterial opens one transaction around both parts, so a failure in the
 * vouchers also undoes the new key. The parts can be called alone by code that brings its own
 * database and transaction.
 */
#include "masterdata/Materials.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "masterdata/BatchProgress.h"
#include "masterdata/StockItems.h"

namespace qw {

namespace {

bool materialExists(const std::shared_ptr<Database>& db, const QString& no)
{
    return Query(db, acmat::kTable).where(Cond::eq(acmat::kMatNo, no)).exists();
}
} // namespace

QStringList MaterialVoucherPrefixes(const std::shared_ptr<Database>& db)
{
    return RoleAccountsOf(db, {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304, accpar::kSbj41301});
}

// The key keeps the number exactly as passed; only the text shown to the user is trimmed.
StoredRecord StoredMaterial(const QString& material)
{
    return {acmat::kTable, {{acmat::kMatNo, material}}, QStringLiteral("料品 %1").arg(material.trimmed())};
}

void RenameMaterialKey(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    Table materials(db, acmat::kTable);
    Table bills(db, amatm::kTable);
    Transaction tx(db);
    // Decided under the lock; a refusal is thrown, so that its box comes
    // once the rename (and a caller's transaction) is undone.
    if (!materialExists(db, oldNo))
        throw EAppErr(QStringLiteral("期初料品档无此 %1 料号").arg(oldNo));
    // This also refuses a rename to the same number, since the old one was just found to exist.
    if (materialExists(db, newNo))
        throw EAppErr(QStringLiteral("期初料品档已有此 %1 料品").arg(newNo));
    ReplaceKeyValue(materials, acmat::kMatNo, {oldNo}, {newNo}, false);
    // The bill rows carry the material's number as part of their key and have to move with it in
    // the same transaction.
    ReplaceKeyValue(bills, amatm::kMatNo, {oldNo}, {newNo}, false);
    tx.commit();
}

int RenameMaterialInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo)
{
    return RenameItemInVouchers(db, oldNo, newNo, MaterialVoucherPrefixes(db));
}

int RenameMaterial(const QString& oldNo, const QString& newNo)
{
    const auto db = DataDatabase().get();
    Transaction tx(db);
    // The key goes first, so that a refusal comes before the progress window opens and before any
    // voucher is touched.
    RenameMaterialKey(db, oldNo, newNo);
    BatchProgress progress(QStringLiteral("修改相关凭证中..., 请稍待"));
    const int count = RenameMaterialInVouchers(db, oldNo, newNo);
    tx.commit();
    return count;
}

} // namespace qw
