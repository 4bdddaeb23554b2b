#include "vouchers/VoucherStatus.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/session/Rights.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/UnapprovedTotals.h"

#include <QThread>
#include <functional>
#include <memory>

namespace qw {

namespace {

const QString kHeldText = QStringLiteral("同时修改中..., 请稍后再试!");

// One header write of the batch under the voucher's record lock, tried once.
bool writeHeader(Table& t, const QString& jrnNo, const std::function<void(Table&)>& set)
{
    if (!t.findKey({jrnNo}))
        return false;
    if (!TryRecordLock(t))
        throw EAppErr(QStringLiteral("凭证 %1 ").arg(jrnNo.trimmed()) + kHeldText);
    try {
        // What `set` writes beside the header goes with it or not at all.
        Transaction tx(t.databasePtr());
        EditWithRetry(t);
        set(t);
        t.post();
        tx.commit();
    } catch (...) {
        if (t.isEditing())
            t.cancel();
        EditUnlock(t);
        throw;
    }
    EditUnlock(t);
    return true;
}

// CLSFLD := approved; the voucher's lines leave the unapproved totals (or
// enter them) with the header.
bool approveHeader(Table& t, UnapprovedPoster& totals, const QString& jrnNo, bool approved)
{
    return writeHeader(t, jrnNo, [&](Table& h) {
        if (IsUnapproved(h.field(acjrn::kClsfld).value()) == approved)
            totals.postVoucher(jrnNo, !approved);
        h.setValue(acjrn::kClsfld, approved);
    });
}

StoredRecord storedVoucher(const QString& jrnNo)
{
    return {acjrn::kTable, {{acjrn::kJrnNo, jrnNo}}, QStringLiteral("凭证 %1").arg(jrnNo.trimmed())};
}

// A single switch: `values` written over the voucher as its dialog showed
// it, under its record lock waited for in turn; `alongside` writes what goes
// with them, in the same transaction.
void writeShownHeader(const QString& jrnNo, const ShownFields& shown, const QVariantMap& values,
                      const std::function<void(const std::shared_ptr<Database>&)>& alongside = {})
{
    const StoredRecord voucher = storedVoucher(jrnNo);
    Table t(DataDatabase().get(), acjrn::kTable);
    t.open();
    if (!t.findKey({jrnNo}))
        throw ERecordGone(voucher.words, acjrn::kTable);
    bool taken = false;
    for (int attempt = 1; attempt <= kEditRetries && !taken; ++attempt) {
        taken = TryRecordLock(t);
        // A lock not taken reads the row again: once the voucher is deleted
        // the cursor rests on another one, which is not to be locked.
        if (!taken && (!t.hasRecord() || t.field(acjrn::kJrnNo).asString() != jrnNo))
            throw ERecordGone(voucher.words, acjrn::kTable);
        if (!taken && attempt < kEditRetries)
            QThread::msleep(50);
    }
    if (!taken)
        throw EAppErr(kHeldText);
    try {
        const auto db = t.databasePtr();
        Transaction tx(db);
        UpdateAsShown(db, voucher, shown, values);
        if (alongside)
            alongside(db);
        tx.commit();
    } catch (...) {
        EditUnlock(t);
        throw;
    }
    EditUnlock(t);
}

bool isBookKind(const QString& book)
{
    return book == QLatin1String("O") || book == QLatin1String("X");
}

} // namespace

bool MayApproveVouchers()
{
    return CheckRight(CurrentUserName, QStringLiteral("001"), 6);
}

bool SetVoucherStatus(const QString& jrnNo, const ShownVoucherStatus& shown, bool printed, const QString& book)
{
    if (!MayApproveVouchers())
        return false;
    if (printed == shown.printed && (!isBookKind(book) || book == shown.book))
        return true;
    QVariantMap values{{acjrn::kPrnOk, printed}};
    if (isBookKind(book))
        values.insert(acjrn::kAdjust, book);
    writeShownHeader(jrnNo,
                     {{acjrn::kPrnOk, shown.printed, QStringLiteral("列印状态")},
                      {acjrn::kAdjust, shown.book, QStringLiteral("凭证性质")}},
                     values);
    return true;
}

bool SetVoucherApproval(const QString& jrnNo, bool shown, bool approved)
{
    if (!MayApproveVouchers())
        return false;
    if (approved == shown)
        return true;
    // As shown, the approval changes: the lines leave the unapproved totals or enter them.
    writeShownHeader(jrnNo, {{acjrn::kClsfld, shown, QStringLiteral("审核状态")}}, {{acjrn::kClsfld, approved}},
                     [&](const std::shared_ptr<Database>& db) {
                         UnapprovedPoster totals(db);
                         totals.postVoucher(jrnNo, !approved);
                     });
    return true;
}

bool VoucherApproved(const QString& jrnNo)
{
    return !IsUnapproved(
        Query(DataDatabase().get(), acjrn::kTable).select({acjrn::kClsfld}).where(Cond::eq(acjrn::kJrnNo, jrnNo)).scalar());
}

QString VoucherDayPrefix(const QDate& date)
{
    return FormatYearCode(CurrentCalendar(), 2, date)
         + QStringLiteral("%1%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

int FillBatchApproval(Table& work, const QDate& from, const QDate& to)
{
    const QList<FieldDef> fields = {
        {acjrn::kJrnNo, FieldType::String, 9, 0},
        {acjrn::kJrnDa, FieldType::Date, 0, 0},
        {acjrn::kRemark, FieldType::String, 30, 0},
        {acjrn::kUsername, FieldType::String, 12, 0},
    };
    work.close();
    PrepareWorkTable(work, BatchApprovalWorkTable, fields, {acjrn::kJrnNo});
    int rows = 0;
    {
        auto db = work.databasePtr();
        Transaction tx(db);
        BulkInsert ins(db, BatchApprovalWorkTable,
                       {acjrn::kJrnNo, acjrn::kJrnDa, acjrn::kRemark, acjrn::kUsername});
        Table headers(DataDatabase().get(), acjrn::kTable);
        headers.open();
        const QString prefix = VoucherDayPrefix(from);
        headers.findNearest({prefix});
        int seen = 0;
        // Past the last number the seek rests on the last voucher: not in range.
        for (; headers.hasRecord() && !headers.eof() && headers.field(acjrn::kJrnNo).asString() >= prefix; headers.next()) {
            if ((++seen & 63) == 0)
                Ui().processEvents();
            const QDate date = headers.field(acjrn::kJrnDa).asDate();
            if (date.isValid() && date > to)
                break;
            if (headers.field(acjrn::kClsfld).asBoolean())
                continue;
            ins.insert({headers.field(acjrn::kJrnNo).asString(), date, headers.field(acjrn::kRemark).asString(),
                        headers.field(acjrn::kUsername).asString()});
            ++rows;
        }
        headers.close();
        tx.commit();
    }
    work.open();
    work.first();
    return rows;
}

int ApproveVouchers(const QStringList& numbers)
{
    if (numbers.isEmpty())
        return 0;
    if (!MayApproveVouchers())
        return 0;
    Table t(DataDatabase().get(), acjrn::kTable);
    t.open();
    ShowProgress(QStringLiteral("批次审核"));
    // Committed in chunks: one commit a voucher would make a month's batch crawl.
    auto db = t.databasePtr();
    std::unique_ptr<Transaction> tx;
    UnapprovedPoster totals(db);
    int done = 0, inChunk = 0, stored = 0;
    try {
        for (const QString& no : numbers) {
            if (!tx)
                tx = std::make_unique<Transaction>(db);
            if (approveHeader(t, totals, no, true))
                ++done;
            if (++inChunk == 200) {
                tx->commit();
                tx.reset();
                stored = done;
                inChunk = 0;
                StepProgress(QStringLiteral("审核 %1").arg(no));
                Ui().processEvents();
            }
        }
        if (tx)
            tx->commit();
    } catch (const ESaveCut& e) {
        // The chunk open when the link went is the server's to keep or undo;
        // the chunks before it were stored.
        tx.reset();
        HideProgress();
        throw e.told(QStringLiteral("批次审核中断 (%1): %2")
                         .arg(stored > 0 ? QStringLiteral("之前已审核的 %1 张凭证已存入").arg(stored)
                                         : QStringLiteral("没有凭证已审核存入"),
                              e.message()));
    } catch (...) {
        // The vouchers approved before the one refused stay approved.
        if (tx)
            tx->commit();
        HideProgress();
        throw;
    }
    HideProgress();
    return done;
}

} // namespace qw
