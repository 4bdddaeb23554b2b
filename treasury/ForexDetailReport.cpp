/*
 * Builds the movement listing of one foreign currency account as a work table of ready-formatted
 * texts, and supplies the heading lines for it. BuildForexDetail takes the account's movements,
 * skips those before the period, writes an opening line from the balance reached there, and then
 * one row for each movement up to the end date. The movements must come in ascending date order,
 * since both ends of the period are found by walking until a date passes the bound.
 */
#include "treasury/ForexDetailReport.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/ForexRegister.h"

namespace qw {

namespace {


// Fixed widths keep the points aligned in a column: 1234.5 becomes "1234.50" with five blanks
// before it.
QString amount(double x) { return PadLeft(QString::asprintf("%.2f", x), 12); }
QString rate(double x) { return PadLeft(QString::asprintf("%.4f", x), 8); }

} // namespace

QList<FieldDef> ForexDetailFields()
{
    using namespace forexdetailrows;
    // The order here is the order of the values in each insert below; a column added or moved must
    // be changed in both places.
    return {TextField(kDate, 12),   TextField(kOAmt1, 12), TextField(kOAmt2, 12), TextField(kIAmt1, 12), TextField(kIRate, 12),
            TextField(kIAmt2, 12), TextField(kEAmt1, 12), TextField(kEAmt2, 12), TextField(kRemark, 30), TextField(kFlag, 4)};
}

void BuildForexDetail(Table& work, const QString& account, const QDate& from, const QDate& to)
{
    const QList<FieldDef> fields = ForexDetailFields();
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    work.close();
    PrepareWorkTable(work, QStringLiteral("_ACFIOR"), fields);
    {
        ProgressShown progress(QStringLiteral("资料整理中．．．"));
        const std::vector<ForexMovement> rows = ForexAccountMovements(account);
        size_t first = 0;
        // With movements on the 3rd, 10th and 20th and a period from the 10th to the 15th, first
        // becomes 1 and one movement is listed.
        while (first < rows.size() && rows[first].date < from)
            ++first;
        auto temp = TempDatabase().get();
        Transaction tx(temp);
        {
            BulkInsert out(temp, QStringLiteral("_ACFIOR"), names);
            for (size_t i = first; i < rows.size() && rows[i].date <= to; ++i) {
                // The opening line is written along with the first movement, so a period without
                // movements gives an empty table.
                if (i == first) {
                    double f = 0;
                    double l = 0;
                    // No earlier movement exists, so the account's opening record supplies the
                    // balance, and its base amount is worked out from the rate.
                    if (first == 0) {
                        const ForexOpening o = ReadForexOpening(account);
                        f = o.amount;
                        l = RoundAmount(8, o.amount * o.rate);
                    } else {
                        // Otherwise the balances after the last movement before the period are
                        // carried in.
                        f = rows[first - 1].balance;
                        l = rows[first - 1].baseBalance;
                    }
                    out.insert({QStringLiteral("期初金额:"), QString(), QString(), QString(), QString(), QString(),
                                amount(f), amount(l), QString(), QString()});
                }
                const ForexMovement& r = rows[i];
                const QString date = PadRight(FormatDateText(false, r.date), 8);
                // The cut matches the width of the remark column; DbcsLeft counts in double-byte
                // terms, so Chinese text takes more of the 30 places.
                const QString remark = DbcsLeft(r.remark.trimmed(), 30);
                // An outgoing movement fills the first pair of amounts and shows no rate; an
                // incoming one leaves that pair blank. The running balances follow in both cases.
                if (r.out != 0)
                    out.insert({date, amount(r.out), amount(r.outBase), QString(), QString(), QString(),
                                amount(r.balance), amount(r.baseBalance), remark, QString()});
                else
                    out.insert({date, QString(), QString(), amount(r.in), rate(r.rate), amount(r.inBase),
                                amount(r.balance), amount(r.baseBalance), remark, QString()});
            }
        }
        tx.commit();
    }
    // Opened after the commit, so the listing starts on the finished rows.
    work.open();
    work.first();
}

QString ForexDetailAccountLine(const QString& account, const QString& currency)
{
    // Padding the account keeps the currency at the same place for shorter account numbers.
    return QStringLiteral("帐号：") + PadRight(account, 10) + QStringLiteral(" 币别：") + currency;
}

QString ForexDetailPeriodLine(const QDate& from, const QDate& to)
{
    // The dates are padded outwards, so both stand close to the 至 between them.
    return QStringLiteral("资料日期：") + PadLeft(FormatDateText(true, from), 10) + QStringLiteral(" 至 ")
        + PadRight(FormatDateText(true, to), 10);
}

} // namespace qw
