/*
 * Turns a payable note into the texts printed on a cheque, and gathers the cheques of a print run
 * into a work table. HasChineseCapitals is the gate on both paths: BuildChequeWorkTable leaves out
 * a cheque that fails it, and ReadChequeFace leaves its capitals empty, so AmountToChineseCapitals
 * is called here with whole amounts of at most ten digits. The work table carries the ticket
 * numbers and no face data; ReadChequeFace fetches amount, dates and vendor by ticket.
 */
#include "treasury/ChequePrint.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <cmath>

namespace qw {

QString AmountToChineseCapitals(qint64 amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QStringList units = {QStringLiteral("拾"), QStringLiteral("亿"), QStringLiteral("仟"),
                                      QStringLiteral("佰"), QStringLiteral("拾"), QStringLiteral("万"),
                                      QStringLiteral("仟"), QStringLiteral("佰"), QStringLiteral("拾"),
                                      QString()};
    // Positions 1 to 10 stand for 10^9 down to 10^0.
    const QString t = QString::number(amount).rightJustified(10, QLatin1Char(' '));
    // Right alignment ties each digit's position to its unit: 1234 takes positions 6 to 9 and
    // gives 壹仟贰佰叁拾肆元整.
    QString out;
    for (int i = 0; i < 10 && i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char(' '))
            continue;
        if (c != QLatin1Char('0')) {
            out += digits.at(c.digitValue());
            out += units.at(i);
        } else if (i == 1) {
            // A zero here has a digit to its left, so 亿 must still close the group: 1000000000
            // gives 壹拾亿元整.
            out += QStringLiteral("亿");
        } else if (i == 5 && t.mid(2, 3) != QLatin1String("000")) {
            // A zero in the 万 place still needs its unit when the three digits above it are not
            // all zero: 100000 gives 壹拾万元整, while 100000000 gives 壹亿元整.
            out += QStringLiteral("万");
        } else if (i == 8 && t.at(9) != QLatin1Char('0')) {
            // 10005 gives 壹万零伍元整, but 1050 gives 壹仟伍拾元整.
            out += QStringLiteral("零");
        }
    }
    out += QStringLiteral("元整");
    return out.trimmed();
}

bool HasChineseCapitals(double amount)
{
    // NaN would slip past both comparisons, hence the separate finiteness test.
    if (!std::isfinite(amount) || amount < 0 || amount >= 1e10)
        return false;
    // The tolerance lets a whole amount with a tiny binary residue pass; 100.5 lies 0.5 from its
    // rounding and fails.
    return std::fabs(amount - std::round(amount)) < 0.000001;
}

bool IsChequeInRange(const QString& ticket, const QString& from, const QString& to)
{
    // Text order is not number order: "AB10" sorts before "AB9", so a numeric run is enclosed only
    // by numbers of equal length.
    return ticket.compare(from) >= 0 && ticket.compare(to) <= 0;
}

QString RepublicDateText(const QDate& date, const QString& firstGap, const QString& secondGap)
{
    // An unset date prints as nothing. 5 March 2024 gives 113, 3 and 5 with the gaps between them.
    if (!date.isValid())
        return QString();
    return QString::number(date.year() - 1911) + firstGap + QString::number(date.month()) + secondGap
           + QString::number(date.day());
}

ChequeFace ReadChequeFace(const QString& ticket)
{
    ChequeFace f;
    f.ticket = ticket;
    const auto db = DataDatabase().get();
    const ResultSet rs = Query(db, ckpay::kTable).where(Cond::eq(ckpay::kTicket, ticket)).exec();
    if (rs.isEmpty())
        return f;
    f.found = true;
    f.vendorAb = rs.text(0, ckpay::kVdrAb).trimmed();
    f.amount = rs.number(0, ckpay::kTicAmt);
    f.figures = FormatAmount(AmountDecimals, true, false, f.amount);
    // Rounding, not truncating, matches the tolerance of the test: 99.9999999 becomes 100.
    if (HasChineseCapitals(f.amount))
        f.capitals = AmountToChineseCapitals(qint64(std::llround(f.amount)));
    f.due = rs.value(0, ckpay::kDueDa).toDate();
    f.issue = rs.value(0, ckpay::kPay0Da).toDate();
    f.issueVoucher = rs.text(0, ckpay::kPay0No).trimmed();
    if (!f.vendorAb.isEmpty()) {
        // The abbreviation is matched without regard to case. No match leaves the name empty, and
        // nameOrAbbreviation then falls back to the abbreviation.
        const QVariant name = Query(db, ivvdr::kTable)
                                  .select({ivvdr::kVdrName})
                                  .where(Cond::eqNoCase(ivvdr::kVdrAb, f.vendorAb))
                                  .limit(1)
                                  .scalar();
        f.vendorName = name.toString().trimmed();
    }
    return f;
}

QList<FieldDef> ChequeWorkFields()
{
    return {{chequeworkrows::kTicket, FieldType::String, 10}, {chequeworkrows::kTest, FieldType::String, 6}};
}

int BuildChequeWorkTable(Table& work, const std::function<bool(const QString&)>& accept)
{
    work.close();
    PrepareWorkTable(work, chequeworkrows::kTable, ChequeWorkFields());
    const auto db = DataDatabase().get();
    const ResultSet rs = Query(db, ckpay::kTable)
                             .select({ckpay::kTicket, ckpay::kTicAmt})
                             .orderBy(ckpay::kTicket)
                             .exec();
    QStringList refused;
    int rows = 0;
    ShowProgress(QStringLiteral("资料整理中．．．"), true);
    try {
        const auto temp = TempDatabase().get();
        Transaction tx(temp);
        BulkInsert out(temp, chequeworkrows::kTable, {chequeworkrows::kTicket, chequeworkrows::kTest});
        for (int i = 0; i < rs.size(); ++i) {
            const QString ticket = rs.text(i, ckpay::kTicket);
            // An empty accept function takes every cheque.
            if (accept && !accept(ticket))
                continue;
            StepProgress(QStringLiteral("资料整理中．．．"));
            // Leaves the loop but not the function, so the commit below still keeps the rows
            // inserted so far.
            if (ProgressCancelled())
                break;
            if (!HasChineseCapitals(rs.number(i, ckpay::kTicAmt))) {
                refused << ticket.trimmed();
                continue;
            }
            // The ticket goes in as stored, untrimmed, because ReadChequeFace looks it up by
            // equality.
            out.insert({ticket, QString()});
            ++rows;
        }
        tx.commit();
    } catch (...) {
        // The progress window has to go on the failure path too, before the error travels on.
        HideProgress();
        throw;
    }
    HideProgress();
    work.open();
    work.first();
    if (!refused.isEmpty())
        ShowMsg(QStringLiteral("下列支票之票面金额不是一百亿以下之整数，无法写成中文大写，不予列印: %1")
                    .arg(refused.join(QStringLiteral(", "))),
                2);
    return rows;
}

} // namespace qw
