/*
 * Writes a voucher into the staged tables and tells whether the same transfer was made before.
 * WriteStagedVoucher takes the save lock, picks a number, then inserts header and lines, lets the
 * caller add its own rows and commits at the end. MayTransferAgain is a separate question that
 * callers put beforehand; the write does not repeat it.
 */
#include "vouchers/StagedVoucherWriter.h"

#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Dates.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// Has to run under the caller's save lock, since the number stays free until the header is
// inserted. The greater of the two proposals is taken, compared as text.
QString nextStagedNumber(const std::shared_ptr<Database>& db, const QDate& date)
{
    Table headers(db, tacjrn::kTable);
    headers.open();
    QString number = NextVoucherNo(&headers, tacjrn::kJrnNo, 0, date);
    // Lines left without their header still hold their number.
    Table lines(db, tacjrm::kTable);
    lines.open();
    const QString byLines = NextVoucherNo(&lines, tacjrm::kJrnNo, 0, date);
    if (byLines > number)
        number = byLines;
    return number;
}
} // namespace

bool MayTransferAgain(const QDate& date, const QString& remark, const QString& report)
{
    // A posted transfer leaves the staged tables: its voucher in the books still tells of it.
    const auto db = DataDatabase().get();
    // Date and header remark together identify a transfer, so a caller must word its remark the
    // same way each time.
    const bool before =
        Query(db, tacjrn::kTable).where(Cond::eq(tacjrn::kJrnDa, date) && Cond::eq(tacjrn::kRemark, remark)).exists()
        || Query(db, acjrn::kTable).where(Cond::eq(acjrn::kJrnDa, date) && Cond::eq(acjrn::kRemark, remark)).exists();
    // With nothing found the right side is not evaluated and no question appears.
    return !before
           || ShowMsg(QStringLiteral("%1 已传输过%2之暂存凭证, 是否再次传输?").arg(FormatDateText(true, date), report), 3) == 1;
}

QString WriteStagedVoucher(const StagedVoucher& voucher,
                           const std::function<void(const std::shared_ptr<Database>&, const QString&)>& alongside)
{
    const auto db = DataDatabase().get();
    SaveLock lock(db, tacjrn::kTable);
    const QString number = nextStagedNumber(db, voucher.date);
    InsertRow(db, tacjrn::kTable,
              {{tacjrn::kJrnNo, number},
               {tacjrn::kJrnDa, voucher.date},
               {tacjrn::kAdjust, QStringLiteral("X")},
               {tacjrn::kCreDa, QDate::currentDate()},
               {tacjrn::kRemark, voucher.remark},
               {tacjrn::kUsername, voucher.userName},
               {tacjrn::kPos, false}});
    if (AfterStagedHeaderHook)
        AfterStagedHeaderHook();
    BulkInsert lines(db, tacjrm::kTable,
                     {tacjrm::kJrnNo, tacjrm::kItem, tacjrm::kJrnDa, tacjrm::kSbjNo,
                      tacjrm::kDepNo, tacjrm::kDspName, tacjrm::kJramt,
                      tacjrm::kForceDc, tacjrm::kRate, tacjrm::kForAmt,
                      tacjrm::kToFor, tacjrm::kRemark, tacjrm::kPrjNo});
    // With the default firstItem of 10, three lines get ITEM 10, 11 and 12. Foreign amounts are
    // rounded to 2 places, whatever AmountDecimals is.
    int item = voucher.firstItem;
    for (const StagedLine& l : voucher.lines)
        lines.insert({number, item++, voucher.date, l.account, l.department, l.description,
                      RoundAmount(AmountDecimals, l.amount), l.redInk, l.rate, RoundAmount(2, l.foreignAmount),
                      l.toForeign, l.remark, l.project});
    // Runs before the commit, so an exception here leaves the function with header and lines
    // uncommitted.
    if (alongside)
        alongside(db, number);
    lock.commit();
    return number;
}

} // namespace qw
