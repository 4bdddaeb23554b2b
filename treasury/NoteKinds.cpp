#include "treasury/NoteKinds.h"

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
    k.table = r ? QStringLiteral("CKREC") : QStringLiteral("CKPAY");
    k.slipTable = r ? QStringLiteral("CKREM") : QStringLiteral("CKPAM");
    k.slipField = r ? QStringLiteral("ISU_NO") : QStringLiteral("RCV_NO");
    k.slipCaption = r ? QStringLiteral("出货单号") : QStringLiteral("进货单号");
    k.slipWindow = r ? QStringLiteral("出货单") : QStringLiteral("进货单");
    k.partnerNo = r ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO");
    k.partnerAb = r ? QStringLiteral("CUS_AB") : QStringLiteral("VDR_AB");
    k.partnerTable = r ? QStringLiteral("IVCUS") : QStringLiteral("IVVDR");
    k.slipNo = r ? QStringLiteral("REC_NO") : QStringLiteral("PAY_NO");
    k.prefix = r ? QStringLiteral("REC") : QStringLiteral("PAY");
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
    return NoteKey(note.value(k.partnerAb).toString(), note.value(QStringLiteral("TICKET")).toString(),
                   note.value(QStringLiteral("DUE_DA")).toDate(), note.value(k.slipNo).toString());
}

QString NoteNumberOfKey(const QString& key) { return DbcsMid(key, 9, 10).trimmed(); }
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
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("CKPAY"))
                             .select({QStringLiteral("TICKET")})
                             .where(Cond::eq(QStringLiteral("SBJ_NO"), account))
                             .orderBy(QStringLiteral("ITEM"), true)
                             .orderBy(QStringLiteral("TICKET"), true)
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return QString();
    return ChequeNumberAfter(rs.text(0, QStringLiteral("TICKET")));
}

} // namespace qw
