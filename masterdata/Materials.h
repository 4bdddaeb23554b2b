#pragma once
// The batch work on materials (ACMAT) and their bills of materials (AMATM):
// the material-number change with the bill rows and the voucher lines that
// name it, in one transaction of the open year.
#include "frame/data/ShownWrites.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace qw {

class Database;

// Decimals of bill-of-materials quantities wherever they are shown or printed.
constexpr int BomQuantityDecimals = 6;

// A material as a write from a window names it ("料品 M001").
StoredRecord StoredMaterial(const QString& material);

// The role accounts whose voucher lines name materials: material purchases,
// their returns and allowances, raw materials (main accounts, empty ones
// left out).
QStringList MaterialVoucherPrefixes(const std::shared_ptr<Database>& db);

// Checks that the old number exists and the new one does not (EAppErr
// naming which, thrown inside the transaction so nothing is changed), then
// gives the material and its bill rows the new number.
void RenameMaterialKey(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo);
int RenameMaterialInVouchers(const std::shared_ptr<Database>& db, const QString& oldNo, const QString& newNo);
// Both, in one transaction of the open year, with the progress window; gives
// the voucher lines changed.
int RenameMaterial(const QString& oldNo, const QString& newNo);

} // namespace qw
