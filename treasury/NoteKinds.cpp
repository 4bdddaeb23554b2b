/*
 * Builds one description for each of the twin note tables and works with the text forms of a note:
 * its 40-column key and the next cheque number. The two descriptions are made on first use and
 * then shared, so code that serves both sides asks the table for a field name instead of testing
 * the side. Key building and key reading rely on the same column layout, 8 for the partner, 10 for
 * the number and 10 for the due date, and have to change together. The cheque proposal reads the
 * last note of a bank account and counts its number up.
 */
#include "treasury/NoteKinds.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

// Fills the description of one side. Fields that both sides name alike are taken from ckrec:: even
// for payable notes, so those constants must stay valid for both tables.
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
        // The lists are indexed by stage number, so the payable side keeps an empty string at 2.
        // Without it the fields of stage 3 would move to index 2 and dateField(3) would return
        // nothing.
        k.stageDates = {ckpay::kPay0Da, ckpay::kPay1Da, QString(), ckpay::kPay3Da};
        k.stageVouchers = {ckpay::kPay0No, ckpay::kPay1No, QString(), ckpay::kPay3No};
    }
    k.caption = r ? QStringLiteral("应收票据") : QStringLiteral("应付票据");
    k.issueCaption = r ? QStringLiteral("收 票 日") : QStringLiteral("开 票 日");
    k.marker = r ? QStringLiteral("应收票据转入") : QStringLiteral("应付票据转入");
    k.rightCode = r ? QStringLiteral("029") : QStringLiteral("030");
    // Code that walks the stages should use this list and not the length of the field lists, which
    // for payable notes counts the empty place at 2.
    k.stages = r ? QList<int>{0, 1, 2, 3, 4, 5, 6} : QList<int>{0, 1, 3};
    k.labels = {
        {ckrec::kTicket, QStringLiteral("票据号码")},
        {ckrec::kTicAmt, QStringLiteral("票面金额")},
        {k.dateField(0), k.issueCaption},
        {ckrec::kDueDa, QStringLiteral("票到期日")},
        {k.voucherField(0), QStringLiteral("提列凭证")},
        {k.partnerNo, r ? QStringLiteral("客户代号") : QStringLiteral("厂商代号")},
        {k.partnerAb, r ? QStringLiteral("客户简称") : QStringLiteral("厂商简称")},
        {k.slipNo, r ? QStringLiteral("收 款 单") : QStringLiteral("付 款 单")},
        {ckrec::kSbjNo, QStringLiteral("托收银行")},
        {ckrec::kStatus, QStringLiteral("票据状态")},
        {ckrec::kDelFlag, QStringLiteral("作废状态")},
        {ckrec::kUsername, QStringLiteral("原建档者")},
    };
    // The remaining stage dates and vouchers differ by side and are appended to the common labels;
    // stage 0 is already among those.
    if (r) {
        k.labels << std::pair{ckrec::kRec1Da, QStringLiteral("托收兑现日")}
                 << std::pair{ckrec::kRec1No, QStringLiteral("托兑日凭证")}
                 << std::pair{ckrec::kRec2Da, QStringLiteral("现金兑现日")}
                 << std::pair{ckrec::kRec2No, QStringLiteral("现兑日凭证")}
                 << std::pair{ckrec::kRec3Da, QStringLiteral("退  票  日")}
                 << std::pair{ckrec::kRec3No, QStringLiteral("退票日凭证")}
                 << std::pair{ckrec::kRec4Da, QStringLiteral("申请贴现日")}
                 << std::pair{ckrec::kRec4No, QStringLiteral("贴现日凭证")}
                 << std::pair{ckrec::kRec5Da, QStringLiteral("银行放款日")}
                 << std::pair{ckrec::kRec5No, QStringLiteral("放款日凭证")}
                 << std::pair{ckrec::kRec6Da, QStringLiteral("还  款  日")}
                 << std::pair{ckrec::kRec6No, QStringLiteral("还款日凭证")}
                 << std::pair{ckrec::kPasAmt, QStringLiteral("贴  现  额")}
                 << std::pair{ckrec::kPasInt, QStringLiteral("贴  现  息")};
    } else {
        k.labels << std::pair{ckpay::kPay1Da, QStringLiteral("兑 现 日")}
                 << std::pair{ckpay::kPay1No, QStringLiteral("兑现日凭证")}
                 << std::pair{ckpay::kPay3Da, QStringLiteral("退 票 日")}
                 << std::pair{ckpay::kPay3No, QStringLiteral("退票日凭证")};
    }
    return k;
}

} // namespace

// Searches the list in order and falls back to the field name itself, so a message that names an
// unlabelled field still has text to show.
QString NoteTables::label(const QString& field) const
{
    for (const auto& [f, l] : labels)
        if (f == field)
            return l;
    return field;
}

// The static objects are built once and last until the program ends, so callers may keep the
// reference, as the note controllers do in their m_k member.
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
    // For payable notes any stage other than 0 and 1 gets the returned-note caption, so the caller
    // should pass only numbers from the stages list.
    if (!receivable())
        return stage == 1 ? QStringLiteral("兑现日之凭证") : QStringLiteral("退票日之凭证");
    // The empty first entry keeps index and stage number equal; stage 0 was answered above. A
    // stage outside 1 to 6 gives an empty caption.
    static const QStringList names{QString(),
                                   QStringLiteral("托收兑现日之凭证"),
                                   QStringLiteral("现金兑现日之凭证"),
                                   QStringLiteral("退票日之凭证"),
                                   QStringLiteral("贴现日之凭证"),
                                   QStringLiteral("放款日之凭证"),
                                   QStringLiteral("还款日之凭证")};
    return stage > 0 && stage < names.size() ? names[stage] : QString();
}

// The first three parts fill 28 columns, so the slip number starts at column 29. Widths are
// display columns, in which a Chinese character takes two, so plain QString lengths can't be used
// here.
QString NoteKeyText(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo)
{
    return DbcsFit(partnerAb, 8) + DbcsFit(ticket, 10) + DbcsFit(FormatDateText(false, due), 10) + slipNo;
}

QString NoteKey(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo)
{
    // With 28 columns taken, 12 remain for the slip number; a longer one is cut.
    return DbcsFit(NoteKeyText(partnerAb, ticket, due, slipNo), kNoteKeyWidth);
}

QString NoteKeyOf(const NoteTables& k, const QVariantMap& note)
{
    return NoteKey(note.value(k.partnerAb).toString(), note.value(ckrec::kTicket).toString(),
                   note.value(ckrec::kDueDa).toDate(), note.value(k.slipNo).toString());
}

// Column positions count from 1: the number follows the 8 partner columns. Only the right side is
// trimmed, because the result is used to look up the stored number.
QString NoteNumberOfKey(const QString& key) { return TrimRight(DbcsMid(key, 9, 10)); }
QString PartnerOfKey(const QString& key) { return DbcsLeft(key, 8).trimmed(); }

// Counts up the first run of digits and drops what follows it. "AB0099" splits into "AB" and
// "0099" and gives "AB0100".
QString ChequeNumberAfter(const QString& ticketIn)
{
    const QString ticket = ticketIn.trimmed();
    int start = 0;
    while (start < ticket.size() && !(ticket.at(start) >= QLatin1Char('0') && ticket.at(start) <= QLatin1Char('9')))
        ++start;
    // Without a digit there is nothing to count up, so the proposal is plain "1" and the old text
    // is not kept as a prefix.
    if (start == ticket.size())
        return QStringLiteral("1");
    int end = start;
    while (end < ticket.size() && ticket.at(end) >= QLatin1Char('0') && ticket.at(end) <= QLatin1Char('9'))
        ++end;
    const QString digits = ticket.mid(start, end - start);
    bool ok = false;
    qulonglong n = digits.toULongLong(&ok);
    // A run too long for 64 bits can't be converted and counts as 0, so the proposal becomes 1
    // padded to the old width.
    if (!ok)
        n = 0;
    // The width is a minimum: "0099" stays four wide as "0100", while "999" grows to "1000".
    return ticket.left(start) + QStringLiteral("%1").arg(n + 1, int(digits.size()), 10, QLatin1Char('0'));
}

QString NextChequeNumber(const QString& bankAccount)
{
    const QString account = bankAccount.trimmed();
    if (account.isEmpty())
        return QString();
    // Sorts in descending order and takes one row; the note number decides between rows with the
    // same ITEM.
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
