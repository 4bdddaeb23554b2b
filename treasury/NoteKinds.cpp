#include "treasury/NoteKinds.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

NoteTables make(NoteSide side)
{
    NoteTables k;
    k.side = side;
    const bool r = side == NoteSide::Receivable;
    k.table = r ? ckrec::kTable : ckpay::kTable;
    k.slipTable = r ? ckrem::kTable : ckpam::kTable;
    k.slipField = r ? ckrem::kIsuNo : ckpam::kRcvNo;
    k.slipCaption = r ? QStringLiteral("出货单号") : QStringLiteral("进货单号");
    k.slipWindow = r ? QStringLiteral("出货单") : QStringLiteral("进货单");
    k.partnerNo = r ? ckrec::kCusNo : ckpay::kVdrNo;
    k.partnerAb = r ? ckrec::kCusAb : ckpay::kVdrAb;
    k.partnerTable = r ? ivcus::kTable : ivvdr::kTable;
    k.slipNo = r ? ckrec::kRecNo : ckpay::kPayNo;
    if (r) {
        k.stageDates = {ckrec::kRec0Da, ckrec::kRec1Da, ckrec::kRec2Da, ckrec::kRec3Da,
                        ckrec::kRec4Da, ckrec::kRec5Da, ckrec::kRec6Da};
        k.stageVouchers = {ckrec::kRec0No, ckrec::kRec1No, ckrec::kRec2No, ckrec::kRec3No,
                           ckrec::kRec4No, ckrec::kRec5No, ckrec::kRec6No};
    } else {
        k.stageDates = {ckpay::kPay0Da, ckpay::kPay1Da, QString(), ckpay::kPay3Da};
        k.stageVouchers = {ckpay::kPay0No, ckpay::kPay1No, QString(), ckpay::kPay3No};
    }
    k.caption = r ? QStringLiteral("应收票据") : QStringLiteral("应付票据");
    k.issueCaption = r ? QStringLiteral("收 票 日") : QStringLiteral("开 票 日");
    k.marker = r ? QStringLiteral("应收票据转入") : QStringLiteral("应付票据转入");
    k.rightCode = r ? QStringLiteral("029") : QStringLiteral("030");
    k.stages = r ? QList<int>{0, 1, 2, 3, 4, 5, 6} : QList<int>{0, 1, 3};
    return k;
}

} // namespace

const NoteTables& NoteTables::of(NoteSide side)
{
    static const NoteTables rec = make(NoteSide::Receivable);
    static const NoteTables pay = make(NoteSide::Payable);
    return side == NoteSide::Receivable ? rec : pay;
}

QString NoteTables::stageCaption(int stage) const
{
    if (stage == 0)
        return QStringLiteral("提列凭证");
    if (!receivable())
        return stage == 1 ? QStringLiteral("兑现日之凭证") : QStringLiteral("退票日之凭证");
    static const QStringList names{QString(),
                                   QStringLiteral("托收兑现日之凭证"),
                                   QStringLiteral("现金兑现日之凭证"),
                                   QStringLiteral("退票日之凭证"),
                                   QStringLiteral("贴现日之凭证"),
                                   QStringLiteral("放款日之凭证"),
                                   QStringLiteral("还款日之凭证")};
    return stage > 0 && stage < names.size() ? names[stage] : QString();
}

QString NoteKeyText(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo)
{
    return DbcsFit(partnerAb, 8) + DbcsFit(ticket, 10) + DbcsFit(FormatDateText(false, due), 10) + slipNo;
}

QString NoteKey(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo)
{
    return DbcsFit(NoteKeyText(partnerAb, ticket, due, slipNo), kNoteKeyWidth);
}

QString NoteKeyOf(const NoteTables& k, const QVariantMap& note)
{
    return NoteKey(note.value(k.partnerAb).toString(), note.value(ckrec::kTicket).toString(),
                   note.value(ckrec::kDueDa).toDate(), note.value(k.slipNo).toString());
}

QString NoteNumberOfKey(const QString& key) { return TrimRight(DbcsMid(key, 9, 10)); }
QString PartnerOfKey(const QString& key) { return DbcsLeft(key, 8).trimmed(); }

QString ChequeNumberAfter(const QString& ticketIn)
{
    const QString ticket = ticketIn.trimmed();
    int start = 0;
    while (start < ticket.size() && !(ticket.at(start) >= QLatin1Char('0') && ticket.at(start) <= QLatin1Char('9')))
        ++start;
    if (start == ticket.size())
        return QStringLiteral("1");
    int end = start;
    while (end < ticket.size() && ticket.at(end) >= QLatin1Char('0') && ticket.at(end) <= QLatin1Char('9'))
        ++end;
    const QString digits = ticket.mid(start, end - start);
    bool ok = false;
    qulonglong n = digits.toULongLong(&ok);
    if (!ok)
        n = 0;
    return ticket.left(start) + QStringLiteral("%1").arg(n + 1, int(digits.size()), 10, QLatin1Char('0'));
}

QString NextChequeNumber(const QString& bankAccount)
{
    const QString account = bankAccount.trimmed();
    if (account.isEmpty())
        return QString();
    const ResultSet rs = Query(DataDatabase().get(), ckpay::kTable)
                             .select({ckpay::kTicket})
                             .where(Cond::eq(ckpay::kSbjNo, account))
                             .orderBy(ckpay::kItem, true)
                             .orderBy(ckpay::kTicket, true)
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return QString();
    return ChequeNumberAfter(rs.text(0, ckpay::kTicket));
}

} // namespace qw
