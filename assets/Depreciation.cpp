/*
 * Works out the depreciation of one asset month, writes or clears it across the whole register,
 * and opens a follow-up record for an asset with nothing left to depreciate. The run and the
 * clearing share one path: check the month and the closing date, open a transaction, read the
 * register and the vouchers still present, then update record by record. Amounts come from
 * ComputeMonthDepreciation, which touches no database. The command functions add the question and
 * the report around the two batch functions. ContinueDepreciation makes its checks twice, before
 * the question and again inside its transaction.
 */
#include "assets/Depreciation.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/ShownWrites.h"
#include "frame/rules/Dates.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// The continuation copies the register's first columns, FIX_NO to REMARK.
constexpr int kCopiedColumns = 19;

// FIX_NO alone does not identify a record: a continuation keeps the number and differs only in
// FIX_ENO.
Cond keyOf(const AssetRecord& a)
{
    return Cond::eq(fxfix::kFixNo, a.fixNo) && Cond::eq(fxfix::kFixEno, a.fixEno);
}

// Going through the first of the next month spares a table of month lengths: for February 2024 it
// steps to 1 March and back to 29 February.
QDate lastDayOf(int year, int month)
{
    return QDate(year, month, 1).addMonths(1).addDays(-1);
}

// The month is used directly as an index into the months and vouchers of a record, so anything
// outside 1 to 12 has to stop here, before the first access.
void requireMonth(int month)
{
    if (month < 1 || month > 12)
        throw EAppErr(QStringLiteral("月份错误: %1").arg(month));
}

} // namespace

QString AssetLabel(const AssetRecord& asset)
{
    return asset.fixNo.trimmed() + QLatin1Char('-') + asset.fixEno.trimmed();
}

// The closing count is the total, not the remainder: 12 labels with a limit of 10 give ten labels
// followed by the number 12.
QString AssetLabelList(const QStringList& labels, int shown)
{
    QString text = labels.mid(0, shown).join(QStringLiteral(", "));
    if (labels.size() > shown)
        text += QStringLiteral(" 等 %1 笔").arg(labels.size());
    return text;
}

// The tests run from the cheapest exclusion to the amount, and the first that applies decides the
// outcome. A null cls is allowed and gives NoClass. The caller may store the amount only for the
// outcome Amount; for Negative the field still holds the negative figure.
MonthDepreciation ComputeMonthDepreciation(const AssetRecord& a, const AssetClass* cls, int year, int month,
                                           bool simple, const DepreciationParams& p)
{
    MonthDepreciation r;
    const QDate first(year, month, 1);
    const QDate last = lastDayOf(year, month);
    // Only a write-off before the first of the month excludes the asset; one written off on the
    // first or later still gets this month, unless its status ends it.
    if (a.writtenOff.isValid() && a.writtenOff < first) {
        r.outcome = DepreciationOutcome::WrittenOff;
        return r;
    }
    if (!a.acquired.isValid() || a.acquired > last) {
        r.outcome = DepreciationOutcome::NotAcquired;
        return r;
    }
    if (StatusEndsDepreciation(a.status)) {
        r.outcome = DepreciationOutcome::Ended;
        return r;
    }
    // Acquisitions after the month's last day are already gone, so a date on or after the first
    // means acquired in this very month.
    if (p.skipAcquisitionMonth && a.acquired >= first) {
        r.outcome = DepreciationOutcome::AcquisitionMonth;
        return r;
    }
    // Set before the class and life tests, so NoClass, NoLife and Negative are counted by the run
    // although they write nothing.
    r.counted = true;
    if (!cls || !cls->depreciates()) {
        r.outcome = DepreciationOutcome::NoClass;
        return r;
    }
    const int dec = p.decimals;
    const double before = a.depreciatedBefore(month);
    double base = 0;
    double amount = 0;
    if (!simple || p.method == 2) {
        // Salvage comes off only for straight line. Under the other method it stays in the base,
        // and the cap further down then works against the full remaining value.
        base = RoundAmount(dec, a.cost + a.improvements - before - (p.straightLine() ? a.salvage : 0.0));
        // An asset depreciated beyond its value gets 0 here, not a negative amount. The outcome is
        // then Amount, so the run replaces an older figure with 0.
        if (base < 0)
            base = 0;
        if (!p.straightLine()) {
            // The rate is per thousand and per year: a base of 120000 at a rate of 200 gives 24000
            // a year and 2000 a month.
            amount = RoundAmount(dec, a.rate * base / 1000.0 / 12.0);
        } else {
            // What is left is spread over the months still to come, this one included. With a life
            // of 5, n = 13 and the acquisition month skipped, remaining is 60 - 13 + 1 + 1 = 49.
            // Skipping that month moves the end of the life back by one. Once remaining reaches 0
            // the amount is 0, which also avoids a division by zero.
            const int n = MonthsSinceAcquisition(a.acquired, first);
            const int remaining = a.life * 12 - n + 1 + (p.skipAcquisitionMonth ? 1 : 0);
            amount = remaining > 0 ? RoundAmount(dec, base / remaining) : 0.0;
        }
    } else {
        // The same amount every month; a record without a life has none.
        if (a.life <= 0) {
            r.outcome = DepreciationOutcome::NoLife;
            return r;
        }
        // The base serves only as the cap here. It is not raised to 0, so an asset already
        // over-depreciated ends as Negative.
        base = RoundAmount(dec, a.cost + a.improvements - a.salvage - before);
        amount = RoundAmount(dec, (a.cost + a.improvements - a.salvage) / (a.life * 12.0));
    }
    // Keeps rounding from taking more than is left. A value of 200 over one year gives 16.67 a
    // month; with 183.37 taken in eleven months, the twelfth gets 16.63.
    if (amount > base)
        amount = base;
    r.amount = amount;
    r.outcome = amount < 0 ? DepreciationOutcome::Negative : DepreciationOutcome::Amount;
    return r;
}

DepreciationRunResult RunDepreciation(int month, bool simple, int method)
{
    requireMonth(month);
    DepreciationRunResult out;
    const auto db = DataDatabase().get();
    if (!CheckClosingDate(lastDayOf(CurrentYear, month)))
        return out;
    // The method read with the parameters is replaced by the caller's before any amount is
    // computed; the other parameters stay as read.
    DepreciationParams params = ReadDepreciationParams(db);
    params.method = method;
    const QString amountField = DepreciationField(month);
    const QString voucherField = DepreciationVoucherField(month);

    ShowProgress(QStringLiteral("批次提列折旧中, 请稍待..."));
    // Declared before the transaction and therefore destroyed after it: on an exception the
    // transaction ends first, then the progress goes away.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    // Read and written under one write lock: no transfer can slip in between.
    Transaction tx(db);
    const std::vector<AssetRecord> assets = ReadAssetRegister(db);
    const AssetClasses classes = AssetClasses::load(db);
    const QSet<QString> vouchers = MonthVouchers(db, assets, month);
    for (const AssetRecord& a : assets) {
        const MonthDepreciation d = ComputeMonthDepreciation(a, classes.find(a.account), CurrentYear, month, simple, params);
        if (!d.counted)
            continue;
        ++out.counted;
        StepProgress(QStringLiteral("提列中, 第 %1 笔").arg(out.counted));
        if (d.outcome == DepreciationOutcome::NoLife)
            out.noLife << AssetLabel(a);
        // Skipping leaves the stored month as it is; an earlier amount is not set to 0 when the
        // asset no longer qualifies.
        if (d.outcome != DepreciationOutcome::Amount)
            continue;
        if (MonthTransferred(a, month, vouchers)) {
            out.keptTransferred << AssetLabel(a);
            continue;
        }
        // MonthTransferred has already said no, so a number still standing here has no voucher
        // behind it. It forces the update even when the amount is unchanged, because the number
        // itself has to go.
        const bool staleVoucher = !a.vouchers[size_t(month)].trimmed().isEmpty();
        if (a.months[size_t(month)] == d.amount && !staleVoucher)
            continue;
        Update u(db, fxfix::kTable);
        u.set(amountField, d.amount);
        // The voucher of a stale number is gone: the month is open again.
        if (staleVoucher)
            u.set(voucherField, QString());
        u.where(keyOf(a)).exec();
        ++out.written;
    }
    tx.commit();
    return out;
}

MonthClearResult ClearDepreciationMonth(int month)
{
    requireMonth(month);
    MonthClearResult out;
    const auto db = DataDatabase().get();
    if (!CheckClosingDate(lastDayOf(CurrentYear, month)))
        return out;
    const QString amountField = DepreciationField(month);
    const QString voucherField = DepreciationVoucherField(month);
    ShowProgress(QStringLiteral("清除中..."));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    Transaction tx(db);
    const std::vector<AssetRecord> assets = ReadAssetRegister(db);
    const QSet<QString> vouchers = MonthVouchers(db, assets, month);
    int n = 0;
    for (const AssetRecord& a : assets) {
        StepProgress(QStringLiteral("清除中, 第 %1 笔").arg(++n));
        // Tested before the amount, so a transferred month is reported as kept even when its
        // amount is 0.
        if (MonthTransferred(a, month, vouchers)) {
            out.keptTransferred << AssetLabel(a);
            continue;
        }
        // Records with nothing to clear are passed over, so cleared counts real changes while the
        // progress counts every record.
        if (a.months[size_t(month)] == 0 && a.vouchers[size_t(month)].trimmed().isEmpty())
            continue;
        Update(db, fxfix::kTable).set(amountField, 0.0).set(voucherField, QString()).where(keyOf(a)).exec();
        ++out.cleared;
    }
    tx.commit();
    return out;
}

bool RunDepreciationCommand(int month, bool simple, int method)
{
    if (ShowMsg(QStringLiteral("是否确定批次提列所有资产?"), 3) != 1)
        return false;
    const DepreciationRunResult r = RunDepreciation(month, simple, method);
    QStringList notes;
    // The labels are filled in after the count, so a percent sign inside an asset number is not
    // taken for a placeholder.
    if (!r.keptTransferred.isEmpty())
        notes << QStringLiteral("当月折旧已传输至凭证, 未重新提列 %1 笔: %2")
                     .arg(r.keptTransferred.size())
                     .arg(AssetLabelList(r.keptTransferred));
    if (!r.noLife.isEmpty())
        notes << QStringLiteral("换算耐用年数为 0, 无法以简易法提列 %1 笔: %2")
                     .arg(r.noLife.size())
                     .arg(AssetLabelList(r.noLife));
    if (!notes.isEmpty())
        ShowMsg(notes.join(QLatin1Char('\n')), 2);
    return true;
}

bool ClearDepreciationCommand(int month)
{
    requireMonth(month);
    if (ShowMsg(QStringLiteral("是否确定清除当月折旧?"), 3) != 1)
        return false;
    const MonthClearResult r = ClearDepreciationMonth(month);
    if (!r.keptTransferred.isEmpty())
        ShowMsg(QStringLiteral("当月折旧已传输至凭证, 不能清除 %1 笔: %2\n请先删除其凭证.")
                    .arg(r.keptTransferred.size())
                    .arg(AssetLabelList(r.keptTransferred)),
                1);
    return true;
}

namespace {

// Why an asset cannot be continued; empty when it can.
QString continuationRefusal(const std::shared_ptr<Database>& db, const AssetRecord& a)
{
    // The classes are loaded on each call, so the second check, made inside the transaction, does
    // not rest on class data from before the question.
    const AssetClasses classes = AssetClasses::load(db);
    const AssetClass* cls = classes.find(a.account);
    if (!cls || a.account == kListedAssetClass || !cls->depreciates() || StatusEndsDepreciation(a.status))
        return QStringLiteral("条件不符, 无法续提折旧!");
    // Stored amounts carry binary noise: the test is on the amount decimals.
    if (RoundAmount(AmountDecimals, a.undepreciated()) != 0)
        return QStringLiteral("未提金额不等于０, 无法续提!");
    return QString();
}

// Counts up from the current FIX_ENO and pads to two digits: 01 gives 02, 09 gives 10. A blank or
// non-numeric value counts as 0 and gives 01.
QString continuationEno(const AssetRecord& a)
{
    bool isNumber = false;
    int n = a.fixEno.trimmed().toInt(&isNumber);
    if (!isNumber)
        n = 0;
    return QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
}

// Looks only for the direct successor, so each continuation can itself be continued once it is
// fully depreciated.
bool continuedAlready(const std::shared_ptr<Database>& db, const AssetRecord& a)
{
    return Query(db, fxfix::kTable)
        .where(Cond::eq(fxfix::kFixNo, a.fixNo) && Cond::eq(fxfix::kFixEno, continuationEno(a)))
        .exists();
}

} // namespace

bool ContinueDepreciation(const QString& fixNo, const QString& fixEno, int method)
{
    const auto db = DataDatabase().get();
    const Cond source = Cond::eq(fxfix::kFixNo, fixNo) && Cond::eq(fxfix::kFixEno, fixEno);
    const StoredRecord asset = StoredAsset(fixNo, fixEno);
    {
        // This read serves only the question to the user. Its block ends before the transaction,
        // so the older copy cannot be used for the write.
        const std::vector<AssetRecord> found = ReadAssetRegister(db, source);
        if (found.empty())
            throw ERecordGone(asset.words, fxfix::kTable);
        const QString refusal = continuationRefusal(db, found.front());
        if (!refusal.isEmpty())
            ShowMsg(refusal, 1);
        if (ShowMsg(QStringLiteral("是否确定续提折旧?"), 3) != 1)
            return false;
        if (continuedAlready(db, found.front()))
            ShowMsg(QStringLiteral("已续提过, 无法续提!"), 1);
    }
    // Two handles on the same table: one stays on the source record while the other appends, since
    // a single cursor could not do both.
    TablePtr copied = OpenTable(fxfix::kTable);
    TablePtr target = OpenTable(fxfix::kTable);
    Transaction tx(db);
    // Decided again on the asset as stored in this write's turn: another
    // workstation may have continued, changed or deleted it since the
    // question. The continuation is made of what is stored.
    RequireStored(db, asset);
    const AssetRecord a = ReadAssetRegister(db, source).front();
    // Refusals are thrown here instead of shown with ShowMsg, so no message box waits for the user
    // while the transaction is open.
    QString refusal = continuationRefusal(db, a);
    if (refusal.isEmpty() && continuedAlready(db, a))
        refusal = QStringLiteral("已续提过, 无法续提!");
    if (!refusal.isEmpty())
        throw EAppErr(refusal);
    copied->findKey({fixNo, fixEno});
    target->append();
    try {
        InitNewRecord(*target);
        for (int i = 0; i < kCopiedColumns; ++i) {
            const Field from = copied->field(i);
            // Null and empty source values are left out so that they do not overwrite the defaults
            // set by InitNewRecord.
            if (from.isNull() || (isTextType(from.dataType()) && from.asString().isEmpty()))
                continue;
            target->field(i).setValue(from.value());
        }
        // The continuation's own values follow the copy loop; set earlier, they could be
        // overwritten by copied columns.
        target->setValue(fxfix::kFixEno, continuationEno(a));
        for (const QString& f : {fxfix::kOYear, fxfix::kNYear, fxfix::kCYear})
            target->setValue(f, 1);
        // A 29 February moved into a common year falls on the 28th.
        target->field(fxfix::kGainDa).setAsDate(a.acquired.addYears(a.life));
        // The old salvage becomes the cost of the new record, and a part of it the new salvage:
        // from 1000, method 1 keeps 500 and any other method 100.
        target->setValue(fxfix::kOAmt, a.salvage);
        target->setValue(fxfix::kPAmt, RoundAmount(AmountDecimals, a.salvage / (method == 1 ? 2.0 : 10.0)));
        // The improvements are in the salvage carried over already.
        target->setValue(fxfix::kFAmt, 0.0);
        target->setValue(fxfix::kUsername, CurrentUserName);
        target->post();
    } catch (...) {
        // The half-filled record is dropped before the exception leaves; the transaction, never
        // committed, ends with the unwinding.
        if (target->isEditing())
            target->cancel();
        throw;
    }
    tx.commit();
    CloseTable(target);
    return true;
}

} // namespace qw
