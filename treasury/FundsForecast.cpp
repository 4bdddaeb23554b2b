/*
 * Collects account balances, monthly budgets, one-off amounts, open bills and open notes into one
 * list of dated movements, then turns that list into two work tables. BuildFundsForecast has
 * GatherFundsForecast run the add functions one after another on the same list. It saves the rows
 * as gathered, sorts them by date with a stable sort and writes the printed rows with a running
 * total. The order of the add calls therefore decides the order of rows that share a date. Books
 * are read from the open year and, when the end date lies in a later year, from that year's folder
 * too.
 */
#include "treasury/FundsForecast.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/NoteKinds.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QMap>
#include <algorithm>
#include <numeric>

namespace qw {

namespace {

std::shared_ptr<Database> openYear() { return DataDatabase().get(); }

// The folder of another year of the company, when it holds the table.
std::shared_ptr<Database> yearWith(int year, const QString& table)
{
    // The current year reuses the database already open. In both branches a missing table gives
    // null, and callers test the pointer before they query.
    if (year == CurrentYear)
        return openYear()->hasTable(table) ? openYear() : nullptr;
    if (!TableExists(table, year))
        return nullptr;
    return ledger::YearDbOf(year);
}

// The name of the first account at or after the number.
QString nearestName(const QString& account)
{
    // Takes the smallest number not below the given one, so a main account that exists only
    // through its sub-accounts still gets a name: 1102 can be named by 110201. If nothing starts
    // with the number, the next account's name is used.
    const ResultSet rs = Query(openYear(), acsbj::kTable).select({acsbj::kSbjName})
                             .where(Cond::ge(acsbj::kSbjNo, account)).orderBy(acsbj::kSbjNo).limit(1).exec();
    return rs.isEmpty() ? QString() : rs.text(0, acsbj::kSbjName);
}

QString dateText(const QDate& d) { return FormatDateText(false, d); }

// Adds the opening money, dated today. Any kind but 2 gives one row per main account, even at
// zero; kind 2 lists the accounts without sub-accounts whose balance is not zero.
void addBalances(QList<ForecastMovement>& out, const FundsForecastOptions& o)
{
    const QString source = QStringLiteral("期末实际金额");
    const ResultSet mains = Query(openYear(), acpr1::kTable).select({acpr1::kSbj4No})
                                .orderBy(acpr1::kSbj4No).exec();
    for (int i = 0; i < mains.size(); ++i) {
        const QString m = mains.text(i, acpr1::kSbj4No).trimmed();
        if (m.isEmpty())
            continue;
        if (o.kind != 2) {
            out.append({dateText(o.today), o.today, source, nearestName(m),
                        FirstGroupBalanceAt(m, true, true, o.today)});
            continue;
        }
        // The order by number matters here, because the test for sub-accounts below looks just one
        // row ahead.
        const ResultSet accts = Query(openYear(), acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName})
                                    .where(Cond::startsWith(acsbj::kSbjNo, m)).orderBy(acsbj::kSbjNo).exec();
        for (int a = 0; a < accts.size(); ++a) {
            const QString no = accts.text(a, acsbj::kSbjNo).trimmed();
            // Only accounts without sub-accounts: the next one does not continue the number.
            if (a + 1 < accts.size() && accts.text(a + 1, acsbj::kSbjNo).trimmed().startsWith(no))
                continue;
            const double b = GroupBalanceAt(no, true, true, QString(), o.today);
            // The test rounds but the row keeps the full value: with two decimals, 0.004 counts as
            // zero and is left out.
            if (RoundAmount(AmountDecimals, b) != 0)
                out.append({dateText(o.today), o.today, source, accts.text(a, acsbj::kSbjName), b});
        }
    }
}

// Repeats each budget setting once a month, taking the amount from the budget table of the year
// the due date falls in.
void addBudgets(QList<ForecastMovement>& out, const FundsForecastOptions& o)
{
    const ResultSet rows = Query(openYear(), acpr2::kTable)
                               .select({acpr2::kSbjNo, acpr2::kPr2Da}).orderBy(acpr2::kSbjNo).exec();
    for (int i = 0; i < rows.size(); ++i) {
        const QString account = rows.text(i, acpr2::kSbjNo).trimmed();
        const int day = rows.value(i, acpr2::kPr2Da).toInt();
        const ResultSet acct = Query(openYear(), acsbj::kTable).select({acsbj::kSbjName, acsbj::kIsDebit})
                                   .where(Cond::eq(acsbj::kSbjNo, account)).exec();
        const QString name = acct.isEmpty() ? QString() : acct.text(0, acsbj::kSbjName);
        // An account the chart lacks gets an empty name and counts as a credit account, so its
        // budget is added with its own sign.
        const bool debit = !acct.isEmpty() && acct.value(0, acsbj::kIsDebit).toBool();
        // Starting on the first of the month keeps addMonths from ever shortening a day. With day
        // 31, today 2026-01-20 and end 2026-03-10, the due dates are January 31, February 28 and
        // March 31; the last is past the end and is skipped. An invalid end date gives no rows.
        for (QDate month(o.today.year(), o.today.month(), 1); o.end.isValid() && month <= o.end;
             month = month.addMonths(1)) {
            // A day the month lacks falls on its last day.
            const QDate due(month.year(), month.month(), std::min(std::max(day, 1), month.daysInMonth()));
            // Both limits are inclusive: a budget due today or on the end date still counts.
            if (due < o.today || due > o.end)
                continue;
            double b = 0;
            if (auto db = yearWith(due.year(), acbgm::kTable)) {
                // The month number picks the amount column, and the account's rows are summed. An
                // account without budget rows gives 0, and its row is still listed.
                b = Query(db, acbgm::kTable)
                        .sum(acbgm::kBgrAmt[due.month()], QStringLiteral("B"))
                        .where(Cond::eq(acbgm::kSbjNo, account)).scalar().toDouble();
            } else {
                ShowMsg(QStringLiteral("%1 年预算档不存在").arg(CalendarYear(due.year())), 2);
            }
            // A budget on a debit account takes money away, so 5000 becomes -5000; on a credit
            // account it stays 5000.
            out.append({dateText(due), due, QStringLiteral("预算增减"), name, debit ? -b : b});
        }
    }
}

void addOneOffs(QList<ForecastMovement>& out, const FundsForecastOptions& o)
{
    // One-off amounts are read from today to the end date, both included, and keep the sign they
    // were entered with.
    const ResultSet rows = Query(openYear(), acpr3::kTable)
                               .where(Cond::ge(acpr3::kPr3Da, o.today) && Cond::le(acpr3::kPr3Da, o.end))
                               .orderBy(acpr3::kPr3Da).orderBy(acpr3::kItem).exec();
    for (int i = 0; i < rows.size(); ++i) {
        const QDate d = rows.value(i, acpr3::kPr3Da).toDate();
        out.append({dateText(d), d, QStringLiteral("不定期资金增减"), rows.text(i, acpr3::kDspName),
                    rows.number(i, acpr3::kJramt)});
    }
}

// Loads the voucher lines of the receivable or payable main account into a temporary table, nets
// them per partner and bill, and adds a row for each group still open and due by the end date.
void addOpenItems(QList<ForecastMovement>& out, const FundsForecastOptions& o, bool receivable)
{
    const QString role = receivable ? accpar::kSbj1144 : accpar::kSbj2143;
    // Only the first four characters of the configured account are used, so a setting of 114401
    // reads main account 1144. Without a setting this side adds nothing.
    const QString main = Query(openYear(), accpar::kTable).select({role}).scalar().toString().trimmed().left(4);
    if (main.isEmpty())
        return;
    TablePtr bills = NewTable(t_rp::kTable, TempDatabase());
    StartOpenBillTables(*bills, true, receivable, QStringLiteral("ALLSBJAB"));
    // Counts on through both the loading and the netting below, so the progress number does not
    // start again.
    int n = 0;
    const auto addLines = [&](int year) {
        TablePtr lines = OpenTable(acjrm::kTable, QStringLiteral("ACJRM3"), year);
        lines->setRange({main}, {main});
        for (lines->first(); !lines->eof(); lines->next()) {
            StepProgress(QStringLiteral("结转中..., 第 %1 笔").arg(++n));
            AddOpenBillLine(*bills, *lines);
        }
        CloseTable(lines);
    };
    {
        // One transaction covers the lines of both years, so they reach the temporary table
        // together.
        Transaction tx(TempDatabase().get());
        addLines(0);
        // Bills entered in the end date's year are added when that year is after the current one
        // and its folder holds the table.
        if (o.end.year() > CurrentYear && yearWith(o.end.year(), acjrm::kTable))
            addLines(o.end.year());
        tx.commit();
    }
    bills->close();

    // Netted per partner and bill: the first row of a group stands for it.
    struct Item {
        QString jrn, ab, csh, dueText;
        QDate due;
        double sum = 0;
    };
    QList<Item> items;
    QString curAb, curCsh;
    const ResultSet rs = Query(TempDatabase().get(), t_rp::kTable).exec();
    // Row numbers are sorted instead of the rows, since the result set itself stays as read.
    std::vector<int> order(size_t(rs.size()));
    std::iota(order.begin(), order.end(), 0);
    // Partner and bill, letter case ignored, then the order the items came in.
    std::stable_sort(order.begin(), order.end(), [&rs](int a, int b) {
        const int c = QString::compare(rs.text(a, t_rp::kSbjAb), rs.text(b, t_rp::kSbjAb), Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        const int d = QString::compare(rs.text(a, t_rp::kCshNo), rs.text(b, t_rp::kCshNo), Qt::CaseInsensitive);
        if (d != 0)
            return d < 0;
        // Compared as numbers, so that item 10 comes after item 9, as it would not in text order.
        return rs.value(a, t_rp::kItem).toLongLong() < rs.value(b, t_rp::kItem).toLongLong();
    });
    for (int r : order) {
        const QString ab = rs.text(r, t_rp::kSbjAb);
        const QString csh = rs.text(r, t_rp::kCshNo);
        StepProgress(QStringLiteral("删除中..., 第 %1 笔").arg(++n));
        // A change of partner or bill starts a new group. This works only because the sort has put
        // equal keys side by side, so both places must compare the same way, ignoring case. Lines
        // of 1000 and -400 for partners "a01" and "A01" on one bill give a single item of 600.
        if (items.isEmpty() || ab.compare(curAb, Qt::CaseInsensitive) != 0 || csh.compare(curCsh, Qt::CaseInsensitive) != 0) {
            curAb = ab;
            curCsh = csh;
            const QString dueText = DbcsLeft(rs.text(r, t_rp::kR16), 10).trimmed();
            items.append({rs.text(r, t_rp::kJrnNo).trimmed(), ab, csh, dueText, rs.value(r, t_rp::kDueDa).toDate(), 0});
        }
        items.last().sum += rs.number(r, t_rp::kJramt);
    }

    const QString endText = dateText(o.end);
    const QString prefix = receivable ? QStringLiteral("应收帐款:") : QStringLiteral("应付帐款:");
    for (const Item& it : items) {
        // Groups that net to zero are settled, and a group whose first row has no due text cannot
        // be placed in time; both are left out.
        if (RoundAmount(AmountDecimals, it.sum) == 0 || it.dueText.isEmpty())
            continue;
        // A due text that reads as a date is compared as one, whatever its separators.
        const QDate due = it.due.isValid() ? it.due : ParseDateText(it.dueText, false);
        // A due text that reads as no date is compared as text with the end date's digits, so one
        // beginning with a letter sorts after them and is skipped. There is no lower limit:
        // overdue items stay in under their old date.
        if (due.isValid() ? due > o.end : it.dueText > endText)
            continue;
        // The fixed widths line up partner and bill number in columns within the one name field.
        out.append({it.dueText, due, prefix + it.jrn, DbcsPadRight(it.ab, 8) + DbcsPadRight(it.csh, 9), it.sum});
    }
}

// Adds the open notes due by the end date, overdue ones included, receivable notes as money in and
// payable notes as money out.
void addNotes(QList<ForecastMovement>& out, const FundsForecastOptions& o)
{
    struct Note {
        QDate due;
        QString ab;
        double amount;
    };
    // Keyed by side and number: a payable note may share a receivable's number.
    QMap<std::pair<QString, int>, Note> notes;
    const auto read = [&](const std::shared_ptr<Database>& db, bool receivable) {
        // The partner column differs between the two sides; the other columns go by the same names
        // in both tables.
        const NoteTables& k = NoteTables::of(receivable ? NoteSide::Receivable : NoteSide::Payable);
        const ResultSet rs = Query(db, k.table)
                                 .select({ckrec::kTicket, ckrec::kDueDa, k.partnerAb, ckrec::kTicAmt, ckrec::kStatus,
                                          ckrec::kDelFlag})
                                 .where(Cond::le(ckrec::kDueDa, o.end)).orderBy(ckrec::kDueDa).exec();
        for (int i = 0; i < rs.size(); ++i) {
            // Only notes with status 0 that are not marked deleted are taken.
            if (rs.value(i, ckrec::kStatus).toInt() != 0 || rs.value(i, ckrec::kDelFlag).toBool())
                continue;
            const std::pair<QString, int> key{rs.text(i, ckrec::kTicket).trimmed(), receivable ? 0 : 1};
            // The first copy read wins. The open year is read before the end date's year, so a
            // note found open in both folders counts once.
            if (notes.contains(key))
                continue;
            const double amt = rs.number(i, ckrec::kTicAmt);
            // The sign makes the side: a payable note of 5000 is stored as -5000.
            notes.insert(key, {rs.value(i, ckrec::kDueDa).toDate(), rs.text(i, k.partnerAb), receivable ? amt : -amt});
        }
    };
    for (bool receivable : {true, false}) {
        const QString table = receivable ? ckrec::kTable : ckpay::kTable;
        if (openYear()->hasTable(table))
            read(openYear(), receivable);
        if (o.end.year() > CurrentYear)
            if (auto db = yearWith(o.end.year(), table))
                read(db, receivable);
    }
    // The map hands the notes out by number, receivable before payable, not by due date. That is
    // their order among notes of the same day once the rows are sorted.
    for (auto it = notes.cbegin(); it != notes.cend(); ++it)
        out.append({dateText(it->due), it->due, QStringLiteral("票据") + DbcsPadRight(it.key().first, 10),
                    DbcsPadRight(it->ab, 8), it->amount});
}

// The order of the printed rows: by date, a text that reads as none by itself.
QString sortKey(const ForecastMovement& m)
{
    // Year, month and day in fixed widths sort as text just as the dates do, whichever calendar
    // the shown text uses.
    return m.due.isValid() ? m.due.toString(QStringLiteral("yyyyMMdd")) : m.date;
}

} // namespace

QList<ForecastMovement> GatherFundsForecast(const FundsForecastOptions& o)
{
    QList<ForecastMovement> out;
    // Balances go first so that today's rows open with the money on hand before any other movement
    // of the day.
    addBalances(out, o);
    addBudgets(out, o);
    addOneOffs(out, o);
    addOpenItems(out, o, true);
    addOpenItems(out, o, false);
    addNotes(out, o);
    return out;
}

namespace {
// The movements as gathered, before the running balance.
namespace forecastmoverows {
inline const QString kPreDa = QStringLiteral("PRE_DA");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kSource = QStringLiteral("SOURCE");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
} // namespace forecastmoverows
} // namespace

QList<FieldDef> ForecastPrintFields()
{
    using namespace forecastprintrows;
    // The printed rows are inserted by position, so a change of order here must be matched in
    // BuildFundsForecast.
    return {TextField(kDate, 12),    TextField(kSource, 18), TextField(kDspName, 30),
            TextField(kAjramt, 15), TextField(kPjramt, 15), TextField(kFlag, 10)};
}

int BuildFundsForecast(Table& printed, const FundsForecastOptions& o)
{
    using namespace forecastmoverows;
    ProgressShown progress(QStringLiteral("资金预估中..., 请稍待"));
    const QList<ForecastMovement> rows = GatherFundsForecast(o);
    auto temp = TempDatabase().get();

    // The movements as gathered; ITEM keeps that order within a date.
    Table moves(nullptr, QString());
    PrepareWorkTable(moves, QStringLiteral("_PR12345"),
                     {TextField(kPreDa, 10), {kItem, FieldType::AutoInc, 0}, TextField(kSource, 18),
                      TextField(kDspName, 30), {kJramt, FieldType::Float, 0}});
    // Sorting an index leaves the rows as gathered, which is the order the movements table has to
    // keep.
    std::vector<int> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    // The sort must be stable; a plain one could mix the rows of a date and so change the running
    // balances shown between them.
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) { return sortKey(rows[a]) < sortKey(rows[b]); });

    const QList<FieldDef> fields = ForecastPrintFields();
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    printed.close();
    PrepareWorkTable(printed, QStringLiteral("_ACPRE"), fields);
    {
        // Both tables are filled in one transaction. The inner block ends the first bulk insert
        // before the second begins on the same database.
        Transaction tx(temp);
        {
            // ITEM is left out of the column list because the table numbers it itself.
            BulkInsert in(temp, QStringLiteral("_PR12345"),
                          {kPreDa, kSource, kDspName, kJramt});
            for (const ForecastMovement& m : rows)
                in.insert({m.date, m.source, m.name, m.amount});
        }
        BulkInsert out(temp, QStringLiteral("_ACPRE"), names);
        double running = 0;
        for (int i : order) {
            const ForecastMovement& m = rows[i];
            // Adds the unrounded amounts; rounding happens only in the printed text. Amounts of
            // 1000, -300 and 50 show balances of 1000, 700 and 750.
            running += m.amount;
            out.insert({QString::asprintf("%-10.10s", qPrintable(FormatForecastDate(m.date))), m.source, m.name,
                        FormatAmountWidth(13, true, false, m.amount), FormatAmountWidth(13, true, false, running),
                        QString()});
        }
        tx.commit();
    }
    // Opened only after the commit, so that the caller gets the finished rows.
    printed.open();
    printed.first();
    return int(rows.size());
}

QString FormatForecastDate(const QString& textIn)
{
    if (textIn.contains(DateSeparator))
        return textIn;
    QString t = textIn;
    // The shortest full date text: two year digits in the ROC calendar or four otherwise, then
    // month and day.
    const int width = UseRocYear ? 6 : 8;
    // Pads a short text on the left so that the cuts below hit month and day: in the ROC calendar
    // "90315" becomes " 90315" and then year " 9", month 03, day 15. A longer one such as
    // "1150315" needs no padding, since the year is whatever stands before the last four
    // characters.
    if (t.size() < width)
        t = QString(width - t.size(), QLatin1Char(' ')) + t;
    const QString md = t.right(4);
    return t.left(t.size() - 4) + DateSeparator + md.left(2) + DateSeparator + md.right(2);
}

QString ForecastPeriodLine(const QDate& today, const QDate& end)
{
    // The start is padded on the left and the end on the right, so both dates sit close to the
    // word between them.
    return QStringLiteral("资料日期：") + PadLeft(FormatDateText(true, today), 10) + QStringLiteral(" 至 ")
        + PadRight(FormatDateText(true, end), 10);
}

} // namespace qw
