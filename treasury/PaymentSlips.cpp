/*
 * Lays out payment slips, to be signed and returned by the vendors, for the cheques in a number
 * range, and stores them line by line in a work table. The cheques are collected and sorted by
 * vendor, written onto a text grid held in memory, and then copied to the table in one
 * transaction. A slip holds cheques of a single vendor, and every second slip starts a new page.
 * Positions are counted in display columns, where a Chinese character takes two, so padding and
 * cutting go through the Dbcs functions.
 */
#include "treasury/PaymentSlips.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

namespace {

constexpr int kChequesPerSlip = 6;

// Widths of the texts taken from the tables: the company settings, the
// vendor and the chart of accounts.
constexpr int kCmpName = 60, kTel = 20, kFax = 20, kAddr = 60;
// The account name and cheque number widths match the 24 and 10 "=" signs of the column rule in
// WritePaymentSlips; change them together.
constexpr int kVdrAb = 8, kVdrNo = 6, kSbjName = 24, kTicketWidth = 10;

QString pad(const QString& text, int width) { return DbcsPadRight(text, width); }

struct Company {
    QString name, tel, fax, addr;
};

// A failed read or a missing settings row does not stop the slips: the four texts are then blanks
// of the same widths, so the labels between them keep their columns.
Company readCompany()
{
    Company c;
    try {
        const ResultSet rs = Query(SysDatabase().get(), syspar::kTable).limit(1).exec();
        if (!rs.isEmpty()) {
            c.name = rs.text(0, syspar::kCmpname).trimmed();
            c.tel = rs.text(0, syspar::kTel).trimmed();
            c.fax = rs.text(0, syspar::kFax).trimmed();
            c.addr = rs.text(0, syspar::kAddr).trimmed();
        }
    } catch (...) {
    }
    return {pad(c.name, kCmpName), pad(c.tel, kTel), pad(c.fax, kFax), pad(c.addr, kAddr)};
}

} // namespace

void SlipText::ensure(int line)
{
    while (m_lines.size() <= line) {
        m_lines.append(QString());
        m_newPage.append(false);
    }
}

// Overwrites the columns from `column` up to the text's width and keeps what stands on either
// side. Empty text at column 0 changes nothing in the line but makes sure that it exists, which is
// how blank rows are made.
void SlipText::WriteText(int line, int column, const QString& text)
{
    ensure(line);
    // A lone line break is a mark, not text: the line is noted once as a page end and its content
    // stays.
    if (text == QLatin1String("\r\n")) {
        if (!m_pageEnds.contains(line))
            m_pageEnds.append(line);
        return;
    }
    const QString old = m_lines[line];
    QString head = DbcsLeft(old, column);
    head = DbcsPadRight(head, column);   // blanks up to the column, or for a wide character cut there
    const int end = column + DbcsWidth(text);
    QString tail;
    const int oldWidth = DbcsWidth(old);
    if (oldWidth > end) {
        tail = DbcsRight(old, oldWidth - end);
        tail = DbcsPadLeft(tail, oldWidth - end);
    }
    m_lines[line] = head + text + tail;
}

void SlipText::SetNewPage(int line)
{
    ensure(line);
    m_newPage[line] = true;
}

QList<SlipCheque> CollectSlipCheques(const QString& from, const QString& to)
{
    QList<SlipCheque> out;
    // Voided cheques are left out; both ends of the range are included.
    const ResultSet rs = Query(DataDatabase().get(), ckpay::kTable)
                             .where(Cond::ge(ckpay::kTicket, from) && Cond::le(ckpay::kTicket, to)
                                    && Cond::eq(ckpay::kDelFlag, false))
                             .orderBy(ckpay::kTicket)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        // The range is tested again by character code, because a database may compare text by
        // other rules, for example ignoring case. The number is compared as stored and trimmed
        // only for the slip.
        const QString ticket = rs.text(i, ckpay::kTicket);
        if (ticket.compare(from) < 0 || ticket.compare(to) > 0)
            continue;
        out.append({rs.text(i, ckpay::kSbjNo).trimmed(), rs.text(i, ckpay::kVdrNo).trimmed(),
                    rs.text(i, ckpay::kVdrAb).trimmed(), ticket.trimmed(), rs.value(i, ckpay::kDueDa).toDate(),
                    rs.number(i, ckpay::kTicAmt)});
    }
    // By vendor (letter case ignored), then cheque number: a stable sort keeps the number order.
    std::stable_sort(out.begin(), out.end(), [](const SlipCheque& a, const SlipCheque& b) {
        return a.vendorAb.compare(b.vendorAb, Qt::CaseInsensitive) < 0;
    });
    return out;
}

QList<FieldDef> PaymentSlipFields()
{
    return {{paymentsliprows::kData, FieldType::String, 150},
            {paymentsliprows::kNewflag, FieldType::String, 10},
            {paymentsliprows::kFlag, FieldType::String, 4}};
}

int WritePaymentSlips(SlipText& t, const QList<SlipCheque>& cheques, const QDate& today)
{
    // Without cheques nothing is read and the grid stays empty.
    if (cheques.isEmpty())
        return 0;
    const Company c = readCompany();
    const bool roc = UseRocYear;
    // Account names by number.
    QHash<QString, QString> names;
    {
        // Keyed by the trimmed number, as the cheques hold theirs. An account missing from the
        // chart prints a blank name of full width.
        const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName}).exec();
        for (int i = 0; i < rs.size(); ++i)
            names.insert(rs.text(i, acsbj::kSbjNo).trimmed(), rs.text(i, acsbj::kSbjName).trimmed());
    }
    const QString eq82(82, QLatin1Char('=')), eq62(62, QLatin1Char('='));
    // k counts the slips, s is the first line of the current one, and next is the first cheque not
    // yet printed. The outer loop ends because each slip takes at least the cheque its vendor was
    // read from.
    int k = 0, s = 0, next = 0;
    while (next < cheques.size()) {
        const QString vendor = cheques[next].vendorAb;
        t.WriteText(s, 0, QString(33, QLatin1Char(' ')) + QStringLiteral("付 款 签 回 单"));
        // The third, fifth and later odd slips start a page; the first one gets no mark.
        if (k % 2 == 0 && k > 0)
            t.SetNewPage(s);
        t.WriteText(s + 1, 0, QStringLiteral("寄件人：") + c.name + QStringLiteral("  Tel:") + c.tel
                                  + QStringLiteral(" Fax:") + c.fax);
        t.WriteText(s + 2, 0, QStringLiteral("地  址：") + c.addr + (roc ? QStringLiteral(" ") : QString())
                                  + QStringLiteral("列印日：") + FormatDateText(true, today));
        t.WriteText(s + 3, 0, QString(80, QLatin1Char(' ')));
        t.WriteText(s + 4, 0, QStringLiteral("受款人：") + pad(vendor, kVdrAb) + QLatin1Char(' ')
                                  + pad(cheques[next].vendorNo, kVdrNo) + QStringLiteral(" 公司台鉴"));
        t.WriteText(s + 5, 0, QStringLiteral("贵公司货款业经检送抬头划线支票      张, 经汇送贵号. 希查收为荷, 谢谢!"));
        t.WriteText(s + 6, 0, eq82);
        // The date column is 8 wide for ROC years and 10 otherwise. The signature column gives way
        // from 15 to 13, so both rules stay 82 wide like the line above them.
        if (roc) {
            t.WriteText(s + 7, 0, QStringLiteral("科目代号  科   目   名   称       支票号码   到 期 日     票据金额   签收人(盖 章)"));
            t.WriteText(s + 8, 0, QStringLiteral("======== ======================== ========== ======== ============ ==============="));
        } else {
            t.WriteText(s + 7, 0, QStringLiteral("科目代号  科   目   名   称       支票号码   到 期 日       票据金额   签收人(盖 章)"));
            t.WriteText(s + 8, 0, QStringLiteral("======== ======================== ========== ========== ============ ============="));
        }
        // Runs six times whatever the number of cheques, and unused rows stay blank so that the
        // lower part keeps its place. A vendor with 8 cheques gets one slip with 6 and another
        // with 2, as the outer loop picks up the same vendor again.
        for (int i = 0; i < kChequesPerSlip; ++i) {
            if (next >= cheques.size() || cheques[next].vendorAb != vendor) {
                t.WriteText(s + 9 + i, 0, QString());
                continue;
            }
            const SlipCheque& q = cheques[next++];
            StepProgress(QStringLiteral("%1 整理中...").arg(q.ticket));
            // One blank between the fields, in line with the gaps of the "=" rule above.
            t.WriteText(s + 9 + i, 0,
                        FormatAccountNo(q.account) + QLatin1Char(' ') + pad(names.value(q.account), kSbjName)
                            + QLatin1Char(' ') + pad(q.ticket, kTicketWidth) + QLatin1Char(' ') + FormatDateText(true, q.due)
                            + QLatin1Char(' ') + FormatAmountWidth(12, true, false, q.amount, AmountDecimals));
        }
        t.WriteText(s + 15, 0, eq62);
        t.WriteText(s + 16, 9, QStringLiteral("退 货 明 细") + QString(21, QLatin1Char(' ')) + QStringLiteral("其  他"));
        t.WriteText(s + 17, 0, QString(28, QLatin1Char('=')) + QLatin1Char(' ') + QString(33, QLatin1Char('=')));
        for (int l = 18; l <= 20; ++l)
            t.WriteText(s + l, 0, QString());
        t.WriteText(s + 21, 0, QString(80, QLatin1Char(' ')));
        t.WriteText(s + 22, 0, QStringLiteral("＊ 请于收讫核对无误并盖妥公司章后, 三日内掷回本公司会计课收。"));
        t.WriteText(s + 23, 0, QStringLiteral("＊ 款项有误, 请于五日内查询, 逾期不保存收货单, 对帐单不便受理, 兹请合作。"));
        int last = s + 23;
        if (k % 2 == 0) {
            t.WriteText(s + 24, 0, QString());
            last = s + 24;
        }
        // Marks the slip's last line as a page end without touching its text.
        t.WriteText(last, 0, QStringLiteral("\r\n"));
        s = last + 1;
        ++k;
    }
    return k;
}

int BuildPaymentSlips(Table& work, const QString& from, const QString& to, const QDate& today)
{
    // The table stays closed while it is prepared and filled, and is opened after the commit.
    // After a failure it is left closed.
    work.close();
    PrepareWorkTable(work, paymentsliprows::kTable, PaymentSlipFields());
    SlipText text;
    int slips = 0;
    ShowProgress(QStringLiteral("资料整理中．．．"));
    try {
        // All reading and layout is finished before the first row is inserted, so the transaction
        // covers just the copying.
        slips = WritePaymentSlips(text, CollectSlipCheques(from, to), today);
        const auto temp = TempDatabase().get();
        Transaction tx(temp);
        BulkInsert out(temp, paymentsliprows::kTable, {paymentsliprows::kData, paymentsliprows::kNewflag});
        // One row per line, in grid order. The new page flag becomes "NEW"; the page ends noted in
        // the grid are not copied.
        for (int i = 0; i < text.lineCount(); ++i)
            out.insert({text.line(i), text.newPage(i) ? QStringLiteral("NEW") : QString()});
        tx.commit();
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    work.open();
    work.first();
    return slips;
}

} // namespace qw
