#pragma once
// The transfer of a month's depreciation into posted vouchers (传输): the
// expense account of the asset's class on the debit side, split over the
// using departments of the asset (FXFIM), and its accumulated-depreciation
// account on the credit side, either one voucher per asset or one combined
// voucher for all. Every voucher goes through the voucher write service; the
// voucher numbers written back into the month column JRN_NOmm of its assets
// belong to the voucher's own transaction, so a voucher never stands without
// its marks nor the marks without their voucher.
#include "assets/AssetRecords.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qw {

class Table;

// The parts of `amount` by percentages, each rounded to `decimals`; the
// difference between the amount and the rounded parts goes to the last.
std::vector<double> SplitByShares(double amount, const std::vector<double>& percents, int decimals);

struct DepartmentShare {
    QString department;
    double percent = 0;
};
// The department split of an asset number in the table's order (empty: none).
std::vector<DepartmentShare> DepartmentShares(const std::shared_ptr<Database>& db, const QString& fixNo);
// Every split of the register, by asset number.
QHash<QString, std::vector<DepartmentShare>> AllDepartmentShares(const std::shared_ptr<Database>& db);

// The work tables of the combined transfer in the private work folder:
// _FXBAT (ITEM counter in first-seen order, SBJ_NO, DEP_NO, JRAMT signed;
// index _FXBAT2 on SBJ_NO;DEP_NO) and _XFREC (RECNO: the asset's position
// in the register's key order). Both made afresh and opened, _FXBAT on _FXBAT2.
namespace transferbatchrows {
inline const QString kTable = QStringLiteral("_FXBAT");
inline const QString kIndex = QStringLiteral("_FXBAT2");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kJramt = QStringLiteral("JRAMT");
} // namespace transferbatchrows
namespace transferrecordrows {
inline const QString kTable = QStringLiteral("_XFREC");
inline const QString kRecno = QStringLiteral("RECNO");
} // namespace transferrecordrows
void CreateTransferWorkTables(Table& batch, Table& records);

// A voucher of the transfer month, dated `date`. Per asset: one expense line
// per share (or one on the asset's department), then the credit; the lines
// carry the 13-column asset key. `alongside` writes the asset's mark in the
// voucher's transaction. Gives the voucher number.
QString WriteAssetDepreciationVoucher(const AssetRecord& asset, const AssetClass& assetClass,
                                      const std::vector<DepartmentShare>& shares, int month, const QDate& date,
                                      const std::function<void(const QString& number)>& alongside = {});
// The combined voucher from a filled _FXBAT, one line per row in ITEM order,
// described with `description` or "固定资产合并传输 %d 笔"; nothing written and
// an empty number when _FXBAT is empty.
QString WriteCombinedDepreciationVoucher(Table& batch, int assetCount, const QString& description,
                                         const QDate& date,
                                         const std::function<void(const QString& number)>& alongside = {});

struct DepreciationTransferResult {
    int count = 0;              // assets transferred
    QStringList vouchers;       // the vouchers written, in order
};
// The transfer of `month` of the open year. Eligible: the month not yet in a
// voucher, an amount other than 0, a class with both depreciation accounts;
// the combined voucher also leaves out assets of status "4". Refused with
// the closing-date message when the voucher date is not after it.
DepreciationTransferResult TransferDepreciation(int month, bool combine, const QString& description);
// The command: confirmation, transfer, "共传输至凭证计 %d 笔." or
// "条件不符,无法传输!".
bool TransferDepreciationCommand(int month, bool combine, const QString& description);

} // namespace qw
