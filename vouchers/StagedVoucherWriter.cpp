#include "vouchers/StagedVoucherWriter.h"

#include "frame/Amounts.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Numbering.h"
#include "frame/Query.h"
#include "frame/RecordLocks.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"

namespace qw {

namespace {
const QString kHeaders = QStringLiteral("TACJRN");
const QString kLines = QStringLiteral("TACJRM");
const QString kJrnNo = QStringLiteral("JRN_NO");

QString nextStagedNumber(const std::shared_ptr<Database>& db, const QDate& date)
{
    Table headers(db, kHeaders);
    headers.open();
    QString number = NextVoucherNo(&headers, kJrnNo, 0, date);
    // Lines left without their header still hold their number.
    Table lines(db, kLines);
    lines.open();
    const QString byLines = NextVoucherNo(&lines, kJrnNo, 0, date);
    if (byLines > number)
        number = byLines;
    return number;
}
} // namespace

QString WriteStagedVoucher(const StagedVoucher& voucher,
                           const std::function<void(const std::shared_ptr<Database>&, const QString&)>& alongside)
{
    const auto db = DataDatabase().get();
    SaveLock lock(db, kHeaders);
    const QString number = nextStagedNumber(db, voucher.date);
    InsertRow(db, kHeaders,
              {{kJrnNo, number},
               {QStringLiteral("JRN_DA"), voucher.date},
               {QStringLiteral("ADJUST"), QStringLiteral("X")},
               {QStringLiteral("CRE_DA"), QDate::currentDate()},
               {QStringLiteral("REMARK"), voucher.remark},
               {QStringLiteral("USERNAME"), voucher.userName},
               {QStringLiteral("POS"), false}});
    if (AfterStagedHeaderHook)
        AfterStagedHeaderHook();
    BulkInsert lines(db, kLines,
                     {kJrnNo, QStringLiteral("ITEM"), QStringLiteral("JRN_DA"), QStringLiteral("SBJ_NO"),
                      QStringLiteral("DEP_NO"), QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"),
                      QStringLiteral("FORCE_DC"), QStringLiteral("RATE"), QStringLiteral("FOR_AMT"),
                      QStringLiteral("TO_FOR"), QStringLiteral("REMARK"), QStringLiteral("PRJ_NO")});
    int item = voucher.firstItem;
    for (const StagedLine& l : voucher.lines)
        lines.insert({number, item++, voucher.date, l.account, l.department, l.description,
                      RoundAmount(AmountDecimals, l.amount), l.redInk, l.rate, RoundAmount(2, l.foreignAmount),
                      l.toForeign, l.remark, l.project});
    if (alongside)
        alongside(db, number);
    lock.commit();
    return number;
}

} // namespace qw
