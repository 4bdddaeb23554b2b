#pragma once
// What every part of the fixed-asset books reads alike: the asset register
// (FXFIX) with its month columns, the asset classes (FXCLA) with their
// depreciation accounts, the depreciation parameters of the year, the asset
// description that voucher lines carry, and the status change of an asset.
// The depreciation run, the transfer to vouchers and the asset reports all
// read the register through AssetRecord.
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace qw {

class Database;
class Table;

// ---- the register's columns

// D_AMT00 (the accumulated depreciation before the year) .. D_AMT12.
QString DepreciationField(int month);
// JRN_NO01 .. JRN_NO12: the voucher that booked the month.
QString DepreciationVoucherField(int month);

// Status codes "0" .. "4" and their texts 使用中, 闲置, 报废, 出售, 其它资产.
const QStringList& AssetStatusTexts();
inline const QString kStatusScrapped = QStringLiteral("2");
inline const QString kStatusSold = QStringLiteral("3");
inline const QString kStatusOther = QStringLiteral("4");
// Scrapped and sold assets are never depreciated again.
bool StatusEndsDepreciation(const QString& status);

// The class of listed assets, kept for control only.
inline const QString kListedAssetClass = QStringLiteral("0000000");

// One register row as the depreciation and the reports read it.
struct AssetRecord {
    QString fixNo, fixEno, name, account, department, unit, status, remark, serialNo;
    QDate acquired, writtenOff;
    double quantity = 0, rate = 0, cost = 0, improvements = 0, salvage = 0;
    int lifeOld = 0, lifeNew = 0, life = 0;   // O_YEAR, N_YEAR, C_YEAR (the one depreciation uses)
    std::array<double, 13> months{};          // D_AMT00 .. D_AMT12
    std::array<QString, 13> vouchers;         // [1] .. [12]: JRN_NO01 .. JRN_NO12 as stored

    // D_STOT: the depreciation so far (opening and every month of the year).
    double depreciated() const;
    // U_STOT: cost and improvements less salvage and depreciation.
    double undepreciated() const;
    // Opening and the months before `month`.
    double depreciatedBefore(int month) const;
};

// The register of a year database in key order (FIX_NO, FIX_ENO), as far
// as the condition lets through.
std::vector<AssetRecord> ReadAssetRegister(const std::shared_ptr<Database>& db, const Cond& where = Cond());
// D_STOT and U_STOT of a register row (a table or buffer positioned on it).
double DepreciatedTotal(Table& row);
double UndepreciatedValue(Table& row);

// ---- classes

struct AssetClass {
    QString cost;          // SBJ_NO1, the key
    QString accumulated;   // SBJ_NO2
    QString expense;       // SBJ_NO3
    // Only a class with both depreciation accounts depreciates its assets.
    bool depreciates() const { return !accumulated.isEmpty() && !expense.isEmpty(); }
};

class AssetClasses {
public:
    static AssetClasses load(const std::shared_ptr<Database>& db);
    // nullptr when no class has that cost account.
    const AssetClass* find(const QString& account) const;

private:
    QHash<QString, AssetClass> m_classes;
};

// ---- parameters

struct DepreciationParams {
    int method = 1;                    // DISC_TYPE: 1 straight line, 2 fixed-rate declining
    bool skipAcquisitionMonth = false; // FIX_TL
    int decimals = 2;                  // the amount decimals
    bool straightLine() const { return method == 1; }
};
// DISC_TYPE and FIX_TL of the year's accounting parameters, AmountDecimals.
DepreciationParams ReadDepreciationParams(const std::shared_ptr<Database>& db);

// (year × 12 + month of the run month) − (the same of the acquisition) + 1:
// the acquisition month is month 1.
int MonthsSinceAcquisition(const QDate& acquired, const QDate& runMonth);

// ---- the asset description of a voucher line

// FIX_NO in 11 columns, FIX_ENO in 2: what depreciation voucher lines carry.
QString AssetKeyText(const QString& fixNo, const QString& fixEno);
// The 40 columns of an asset line: the key, the quantity in 5, the cost in
// 12 (plain numbers) and the acquisition date without separators in 10.
QString AssetDescription(const QString& fixNo, const QString& fixEno, double quantity, double cost,
                         const QDate& acquired);
// The description of the register row a table stands on.
QString AssetDescriptionOf(Table& row);

// ---- vouchers of the months

// The numbers among `numbers` that name a voucher of the year database.
QSet<QString> ExistingVouchers(const std::shared_ptr<Database>& db, const QSet<QString>& numbers);
// A month counts as transferred while its voucher number names a voucher
// that still exists; a voucher deleted since leaves the month open again.
bool MonthTransferred(const AssetRecord& asset, int month, const QSet<QString>& existingVouchers);
// The existing vouchers of one month of the whole register.
QSet<QString> MonthVouchers(const std::shared_ptr<Database>& db, const std::vector<AssetRecord>& assets, int month);

// ---- status (状况)

// An asset as a write from a window names it ("固定资产 A001-00").
StoredRecord StoredAsset(const QString& fixNo, const QString& fixEno);
// The register rows of an asset number (it and its continuations), which
// its department split hangs on ("固定资产 A001").
StoredRecord StoredAssetNumber(const QString& fixNo);

// A write-off date text is blank or a date of the calendar format.
bool CheckWriteOffDateText(const QString& text);
// What the status dialog showed of an asset.
struct ShownAssetStatus {
    QString status;
    QDate writtenOff;
    QString remark;
};
// Stores status, write-off date (blank: none) and remark of an asset, as the
// current user, under its record lock ("同时修改中..., 请稍后再试!" while
// another workstation edits it) and over what the dialog showed (ERecordGone,
// EEditConflict otherwise); no change log. Nothing is written when nothing
// changes.
void ChangeAssetStatus(const QString& fixNo, const QString& fixEno, const ShownAssetStatus& shown,
                       const QString& status, const QString& writeOffText, const QString& remark);

} // namespace qw
