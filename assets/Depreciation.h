#pragma once
// The monthly depreciation of the asset register (提列), the clearing of a
// month (清除当月折旧) and the continuation of a fully depreciated asset
// (续提). The amount of one asset and month is a pure function of its record,
// its class and the year's parameters; the run writes it into the month
// column D_AMTmm of every eligible asset.
//
// A month already turned into a voucher keeps its amount: neither the run
// nor the clearing touches it while its voucher exists.
#include "assets/AssetRecords.h"

#include <QString>
#include <QStringList>

namespace qw {

enum class DepreciationOutcome {
    Amount,             // the month takes `amount`
    WrittenOff,         // written off before the month
    NotAcquired,        // acquired after the month, or no acquisition date
    Ended,              // scrapped or sold
    AcquisitionMonth,   // no depreciation in the month of acquisition (FIX_TL)
    NoClass,            // no class, or a class without depreciation accounts
    NoLife,             // 简易 without a converted life: no monthly amount
    Negative,           // the amount came out below 0: nothing is written
};

struct MonthDepreciation {
    DepreciationOutcome outcome = DepreciationOutcome::Amount;
    double amount = 0;
    bool counted = false;   // passed the date and status tests (the run's count)
};

// One asset's depreciation of `month` of `year`. `simple` is the 简易 method
// (the same amount every month); under the declining method it has no effect.
MonthDepreciation ComputeMonthDepreciation(const AssetRecord& asset, const AssetClass* assetClass, int year,
                                           int month, bool simple, const DepreciationParams& params);

struct DepreciationRunResult {
    int counted = 0;
    int written = 0;
    QStringList keptTransferred;   // asset keys whose month is in a voucher
    QStringList noLife;            // 简易 with a converted life of 0
};

// The run of a month of the open year over the whole register, under the
// depreciation method given (the window's); FIX_TL is read now. One
// transaction; refused with the closing-date message when the month's last
// day is not after the closing date. Shows the progress.
DepreciationRunResult RunDepreciation(int month, bool simple, int method);

struct MonthClearResult {
    int cleared = 0;
    QStringList keptTransferred;
};
// Sets the month's amount to 0 and its voucher number to empty for every
// asset whose month is not in a voucher. One transaction; closing date as
// for the run.
MonthClearResult ClearDepreciationMonth(int month);

// The commands with their confirmations and messages; false when the user
// declined or nothing was done.
bool RunDepreciationCommand(int month, bool simple, int method);
bool ClearDepreciationCommand(int month);
// 续提 of an asset: the checks, the confirmation, then the next continuation
// record. Refusals are error messages (they end the command).
bool ContinueDepreciation(const QString& fixNo, const QString& fixEno, int method);

// The key of an asset in messages: "FIX_NO-FIX_ENO".
QString AssetLabel(const AssetRecord& asset);
// Up to `shown` labels, then "等 %d 笔".
QString AssetLabelList(const QStringList& labels, int shown = 10);

} // namespace qw
