/*
 * Produces a detail ledger as two linked work tables: a master with one record per listed account,
 * or per account and item, and the rows below it with the opening, voucher lines, totals and
 * running balance. build recreates both tables, fills them through buildAccounts or buildItems in
 * one transaction, and opens them with the rows limited to the first master record. Both ways
 * gather an account's rows in a RowBuffer and write them only if there are amounts or a balance.
 * SBJ_NO links the tables, and a running number keeps the rows in order.
 */
#include "reports/general/DetailLedger.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/ItemLedgers.h"

#include <QSet>
#include <vector>

namespace qw {

namespace {

// One ledger row before it goes into the table. Here c and wc are the debit in home and foreign
// currency, d and wd the credit, l and wl the balance. LedgerSums has its debit in d and its
// credit in c, so the letters cross over in setTotal. A new row is zero and blank, so callers set
// just what their kind of row shows.
struct Row {
    QString sbj;
    int index = 0;
    QString jrnBak;
    double item = 0;
    QString name;
    QString jrnNo;
    QDate date;
    QString dsp;
    double rate = 0;
    double c = 0, wc = 0, d = 0, wd = 0, l = 0, wl = 0;
    QString side;
    QString flag;

    // Where each value goes, found once for the table.
    struct Columns {
        explicit Columns(const WorkRow& r)
            : sbj(r.column(detailrows::kSbjNo)), index(r.column(detailrows::kIndexitem)),
              jrnBak(r.column(detailrows::kJrnNobak)), item(r.column(detailrows::kItem)),
              name(r.column(detailrows::kSbjName)), jrnNo(r.column(detailrows::kJrnNo)),
              date(r.column(detailrows::kJrnDa)), dsp(r.column(detailrows::kDspName)),
              rate(r.column(detailrows::kRate)), c(r.column(detailrows::kCJramt)), wc(r.column(detailrows::kWcJramt)),
              d(r.column(detailrows::kDJramt)), wd(r.column(detailrows::kWdJramt)),
              side(r.column(detailrows::kFDebit)), l(r.column(detailrows::kLJramt)),
              wl(r.column(detailrows::kWlJramt)), flag(r.column(detailrows::kFlag))
        {
        }
        int sbj, index, jrnBak, item, name, jrnNo, date, dsp, rate, c, wc, d, wd, side, l, wl, flag;
    };

    void writeTo(WorkRow& row, const Columns& at) const
    {
        row.set(at.sbj, sbj)
            .set(at.index, index)
            .set(at.jrnBak, jrnBak)
            .set(at.item, item)
            .set(at.name, name)
            .set(at.jrnNo, jrnNo)
            .set(at.dsp, dsp)
            .set(at.rate, rate)
            .set(at.c, c)
            .set(at.wc, wc)
            .set(at.d, d)
            .set(at.wd, wd)
            .set(at.side, side)
            .set(at.l, l)
            .set(at.wl, wl)
            .set(at.flag, flag);
        // The WorkRow is reused from row to row, so a row without a date has to clear the cell;
        // otherwise a total would carry the date of the line before it.
        if (date.isValid())
            row.set(at.date, date);
        else
            row.set(at.date, QVariant());
    }
};

// Describes the columns of both variants. With items, SBJ_NO is widened from 11 to 32, since it
// then holds the account and the item key joined by a dash.
WorkTableLayout detailRowLayout(bool items)
{
    // The account variant always writes the balance; the item variant only when not zero.
    const auto balance = [items](const Field& f) { SetReportAmountFormat(f, AmountDecimals, items); };
    const auto foreignBalance = [items](const Field& f) { SetReportAmountFormat(f, 2, items); };
    const auto rate = [](const Field& f) {
        // The third section is an empty text, so the rate of 0 that opening and total rows have is
        // shown blank, while 6.5 is shown as 6.5000.
        f.props().displayFormat = QStringLiteral("#,##0.0000;-#,##0.0000;''");
        f.props().displayWidth = 10;
    };
    const auto day = [](const Field& f) { f.props().displayFormat = QStringLiteral("yyyy/MM/dd"); };
    // The window names the rows' account above them.
    return WorkTableLayout({
        {.name = detailrows::kSbjNo, .size = items ? 32 : 11, .caption = "科目代码", .shown = false},
        {.name = detailrows::kIndexitem, .type = FieldType::Integer, .shown = false},
        {.name = detailrows::kJrnNobak, .size = 9, .shown = false},
        {.name = detailrows::kItem, .type = FieldType::Float, .shown = false},
        {.name = detailrows::kSbjName, .size = items ? 40 : 24, .caption = "科目名称", .shown = false},
        {.name = detailrows::kJrnNo, .size = 10, .caption = "日  期 编号", .width = 100},
        {.name = detailrows::kJrnDa, .type = FieldType::DateTime, .format = day, .shown = false},
        {.name = detailrows::kDspName, .size = 40, .caption = "凭证摘要", .width = 260, .foreignWidth = 220},
        {.name = detailrows::kRate, .type = FieldType::Float, .caption = "汇率", .format = rate, .width = 70, .foreignOnly = true},
        {.name = detailrows::kCJramt, .type = FieldType::Float, .caption = "借方金额", .format = LedgerAmountFormat,
         .width = 110, .foreign = detailrows::kWcJramt},
        {.name = detailrows::kWcJramt, .type = FieldType::Float, .caption = "原币借方", .format = LedgerForeignAmountFormat},
        {.name = detailrows::kDJramt, .type = FieldType::Float, .caption = "贷方金额", .format = LedgerAmountFormat,
         .width = 110, .foreign = detailrows::kWdJramt},
        {.name = detailrows::kWdJramt, .type = FieldType::Float, .caption = "原币贷方", .format = LedgerForeignAmountFormat},
        {.name = detailrows::kFDebit, .size = 4, .caption = "方向", .width = 40, .centered = true, .foreignWidth = 30},
        {.name = detailrows::kLJramt, .type = FieldType::Float, .caption = "余额", .format = balance, .width = 110,
         .foreign = detailrows::kWlJramt},
        {.name = detailrows::kWlJramt, .type = FieldType::Float, .caption = "原币余额", .format = foreignBalance},
        {.name = detailrows::kFlag, .size = 10, .shown = false},
    });
}

WorkTableLayout detailMasterLayout(bool items)
{
    return WorkTableLayout({{.name = detailmaster::kSbjNo, .size = items ? 32 : 10},
                            {.name = detailmaster::kSbjName, .size = items ? 40 : 24},
                            {.name = detailmaster::kSbjAb, .size = 70}});
}

QDate firstOfYear() { return QDate(CurrentYear, 1, 1); }

// The two work tables, written in the build's transaction.
struct LedgerOutputs {
    // The names given to BulkInsert and the reusable WorkRows come from the same layouts, which
    // keeps each value under its column.
    LedgerOutputs(const std::shared_ptr<Database>& work, const DetailLedgerTableNames& names, bool items)
        : master(work, names.master, DetailLedgerBuilder::masterLayout(items).names()),
          rows(work, names.rows, DetailLedgerBuilder::layout(items).names()),
          masterRow(DetailLedgerBuilder::masterLayout(items)), row(DetailLedgerBuilder::layout(items)), at(row)
    {
    }
    void addMaster(const QString& no, const QString& name, const QString& ab)
    {
        master.insert(
            masterRow.set(detailmaster::kSbjNo, no).set(detailmaster::kSbjName, name).set(detailmaster::kSbjAb, ab).values());
    }
    BulkInsert master, rows;
    WorkRow masterRow, row;
    // Must stay declared after row: members are initialised in declaration order, and at looks up
    // its positions in row.
    Row::Columns at;
};

// The rows of one account (or account-and-item pair), held until it is
// known whether the account is listed.
class RowBuffer {
public:
    explicit RowBuffer(QString sbj) : m_sbj(std::move(sbj)) {}
    // Numbers the rows from 1 in the order they are added, so the opening is 1 and INDEXITEM
    // repeats the build order. The reference holds only until the next add, which may move the
    // vector's contents; finish one row before starting another.
    Row& add()
    {
        m_rows.emplace_back();
        Row& r = m_rows.back();
        r.sbj = m_sbj;
        r.index = int(m_rows.size());
        return r;
    }
    // The opening is added before any line, so a single row means that no line has come yet.
    bool onlyOpening() const { return m_rows.size() <= 1; }
    void writeTo(LedgerOutputs& out) const
    {
        for (const Row& r : m_rows) {
            r.writeTo(out.row, out.at);
            out.rows.insert(out.row.values());
        }
    }

private:
    QString m_sbj;
    std::vector<Row> m_rows;
};

// Takes the balances as they stand at the call: callers add a line's amounts before its row is
// balanced, but write a total before the next line is added. The side text follows the home
// balance alone, even where a foreign balance is present.
void setBalance(Row& r, double home, double foreign, bool blankWhenZero)
{
    r.side = BalanceSideText(home);
    r.l = ShownBalance(home);
    r.wl = ShownBalance(foreign);
    if (blankWhenZero) {
        // Written only when not zero; the table keeps 0, shown blank.
        if (IsZeroAmount(home))
            r.l = 0;
        if (IsZeroAmount(foreign))
            r.wl = 0;
    }
}

// Rounds only the values copied into the row, so the running sums are not changed by it. The
// balance is left to setBalance, which callers run next.
void setTotal(Row& r, const char* caption, const QString& jrnNo, const LedgerSums& s)
{
    r.dsp = QString::fromUtf8(caption);
    r.jrnNo = jrnNo;
    r.c = RoundedAmount(s.d);
    r.d = RoundedAmount(s.c);
    r.wc = RoundedAmount(s.fd);
    r.wd = RoundedAmount(s.fc);
    r.flag = QStringLiteral("TOT");
}

// Fills the debit or the credit cells and sets the other side to 0. The voucher number is kept
// twice, as stored in jrnBak and as display text in jrnNo.
void setLine(Row& r, const LedgerLineValues& line, const QString& ledgerName, const LineAmounts& a)
{
    r.jrnBak = line.no;
    r.item = line.item;
    r.name = ledgerName;
    r.jrnNo = VoucherNoText(line.no);
    r.date = line.date;
    r.dsp = line.dsp;
    r.rate = line.rate;
    r.c = a.onDebitSide ? a.debit : 0;
    r.wc = a.onDebitSide ? a.foreignDebit : 0;
    r.d = a.onDebitSide ? 0 : a.credit;
    r.wd = a.onDebitSide ? 0 : a.foreignCredit;
}

} // namespace

// The position in this list is the itemKind of the options and is also passed to BuildItemLedger,
// so entries cannot be reordered on their own. The second value is compared with the item rows'
// flag; the last entry has none, which drops that condition and takes items of every kind.
const QList<ItemKindInfo>& DetailLedgerItemKinds()
{
    static const QList<ItemKindInfo> kinds = {
        {QStringLiteral("客户简称"), QStringLiteral("2"), ivcus::kTable, ivcus::kCusAb},
        {QStringLiteral("厂商简称"), QStringLiteral("3"), ivvdr::kTable, ivvdr::kVdrAb},
        {QStringLiteral("员工姓名"), QStringLiteral("4"), cpbemp::kTable, cpbemp::kEmpName},
        {QStringLiteral("料品编号"), QStringLiteral("5"), acmat::kTable, acmat::kMatNo},
        {QStringLiteral("单品编号"), QStringLiteral("6"), acprd::kTable, acprd::kPrdNo},
        {QStringLiteral("(全部项目)"), QString(), QString(), QString()},
    };
    return kinds;
}

DetailLedgerOptions DetailLedgerOptions::defaults(const QDate& today)
{
    DetailLedgerOptions o;
    const LedgerPeriod period = DefaultLedgerPeriod(today);
    o.begin = period.begin;
    o.end = period.end;
    o.showParents = MainlandMode;
    return o;
}

DetailLedgerBuilder::DetailLedgerBuilder(Table& master, Table& rows, DetailLedgerTableNames names)
    : m_master(master), m_rows(rows), m_names(std::move(names))
{
}

// Both variants are built at the first call and kept, so the returned reference stays valid, and
// table creation, inserts and display work from the same description.
const WorkTableLayout& DetailLedgerBuilder::layout(bool items)
{
    static const WorkTableLayout accounts = detailRowLayout(false), itemRows = detailRowLayout(true);
    return items ? itemRows : accounts;
}

const WorkTableLayout& DetailLedgerBuilder::masterLayout(bool items)
{
    static const WorkTableLayout accounts = detailMasterLayout(false), itemRows = detailMasterLayout(true);
    return items ? itemRows : accounts;
}

// The filter and range are lifted first, because ShowMasterAccountRows left the rows limited to
// one account of the previous build. The rows' key pairs SBJ_NO with the running number, which
// RowBuffer makes unique within an account.
void DetailLedgerBuilder::prepareTables(bool items)
{
    m_master.clearFilter();
    m_rows.cancelRange();
    PrepareWorkTable(m_master, m_names.master, masterLayout(items).fields(), {detailmaster::kSbjNo});
    PrepareWorkTable(m_rows, m_names.rows, layout(items).fields(), {detailrows::kSbjNo, detailrows::kIndexitem},
                     {IndexDef{QStringLiteral("TempTb1"), {detailrows::kSbjNo, detailrows::kIndexitem}, true}});
}

// The order matters: ShowMasterAccountRows sets a range on SBJ_NO, so TempTb1 must be active and
// the rows open, and the master must stand on its first record because the account number is read
// there.
void DetailLedgerBuilder::openTables()
{
    m_master.setIndexName(QString());
    m_master.open();
    m_rows.setIndexName(QStringLiteral("TempTb1"));
    m_rows.open();
    layout(m_items).applyTo(m_rows);
    m_master.first();
    ShowMasterAccountRows(m_master, m_rows);
}

// The period is checked before any table is touched. m_items is set early since openTables picks
// the layout by it, and m_listed is reset because the two builders only count up.
void DetailLedgerBuilder::build(const DetailLedgerOptions& options)
{
    CheckLedgerPeriod(options.begin, options.end);
    m_items = options.byItem;
    m_foreign = ResolveLedgerCurrency(options.currency).foreign;
    m_listed = 0;
    prepareTables(m_items);
    if (m_items)
        buildItems(options);
    else
        buildAccounts(options);
    openTables();
}

// Gives each account its opening, then its lines with day and month totals put in at date changes,
// then the closing totals. H and F carry the home and foreign balance through all of them. The
// rows gather in buf, so an account that turns out empty is dropped without having touched the
// tables.
void DetailLedgerBuilder::buildAccounts(const DetailLedgerOptions& o)
{
    const auto books = DataDatabase().get();
    const auto work = TempDatabase().get();
    const LedgerCurrency cur = ResolveLedgerCurrency(o.currency);
    const QDate B = o.begin, E = o.end;
    const QString dep = o.department.trimmed();

    // The chart in number order: an account followed by a longer number
    // beginning with it has sub-accounts.
    const ResultSet chart = Query(books, acsbj::kTable).select({acsbj::kSbjNo}).orderBy(acsbj::kSbjNo).exec();
    QSet<QString> parents;
    // In number order a parent is directly followed by one of its sub-accounts, so looking at the
    // next number is enough: of 1101, 110101 and 1102 only 1101 is a parent. The whole chart is
    // read, not the chosen range, so an account counts as a parent even if its sub-accounts lie
    // outside the range.
    for (int i = 0; i + 1 < chart.size(); ++i) {
        const QString a = chart.text(i, acsbj::kSbjNo);
        const QString next = chart.text(i + 1, acsbj::kSbjNo);
        if (next.size() > a.size() && next.startsWith(a))
            parents.insert(a);
    }
    const ResultSet accounts = ChartAccounts(o.accountFrom, o.accountTo);

    LedgerBuildProgress progress;
    Transaction tx(work);
    LedgerOutputs out(work, m_names, m_items);

    for (int ai = 0; ai < accounts.size(); ++ai) {
        progress.step(true);
        const QString acc = accounts.text(ai, acsbj::kSbjNo);
        const QString name = accounts.text(ai, acsbj::kSbjName);
        // Without the parent accounts only accounts without sub-accounts are listed.
        if (!o.showParents && parents.contains(acc))
            continue;

        // Opening: debit minus credit before B of the account and its sub-accounts.
        const LedgerBalance before = LedgerBalanceBefore(acc, dep, cur, B);
        double H = before.home, F = before.foreign;
        // Kept apart because H moves with the lines, while the test at the end asks for the
        // balance before the period.
        const double opening = H;

        RowBuffer buf(acc);
        {
            Row& r = buf.add();
            r.jrnNo = IsoDateText(B);
            r.dsp = QString::fromUtf8(kOpeningCaption);
            r.flag = QStringLiteral("TOT");
            setBalance(r, H, F, false);
        }

        LedgerSums day, month, period;
        QDate prev;
        ForEachLedgerLine(LedgerLineScope{acc, B, E, dep, cur, o.includeUnapproved}, [&](const LedgerLineValues& line) {
            progress.step();
            const QDate date = line.date;
            // A date change closes the day before the new line is added, so H is still the balance
            // after the last line of prev. With lines on 31 January and 1 February, the order is
            // the day total, the month total dated 31 January, then the February line. This relies
            // on lines arriving in date order.
            if (o.dayTotals && prev.isValid() && date != prev && !buf.onlyOpening()) {
                Row& r = buf.add();
                setTotal(r, kDayTotalCaption, QString(), day);
                setBalance(r, H, F, false);
                day = LedgerSums();
            }
            if (prev.isValid() && (date.month() != prev.month() || date.year() != prev.year()) && o.monthTotals) {
                Row& r = buf.add();
                setTotal(r, kMonthTotalCaption, IsoDateText(LastDayOfMonth(prev)), month);
                setBalance(r, H, F, false);
                month = LedgerSums();
            }
            const LineAmounts a = LineAmountsOf(line.amount, line.foreign, line.redInk);
            Row& r = buf.add();
            setLine(r, line, name, a);
            H += a.debit - a.credit;
            if (cur.foreign)
                F += a.foreignDebit - a.foreignCredit;
            day.add(a, cur.foreign);
            month.add(a, cur.foreign);
            period.add(a, cur.foreign);
            setBalance(r, H, F, false);
            prev = date;
        });
        // The last day and month have no later line to close them, so they are closed here.
        if (o.dayTotals && !buf.onlyOpening()) {
            Row& r = buf.add();
            setTotal(r, kDayTotalCaption, QString(), day);
            setBalance(r, H, F, false);
        }
        if (o.monthTotals && prev.isValid()) {
            Row& r = buf.add();
            setTotal(r, kMonthTotalCaption, IsoDateText(LastDayOfMonth(prev)), month);
            setBalance(r, H, F, false);
        }
        // This total needs no line: an account with just an opening balance still gets it, with
        // zero sums.
        if (o.monthTotals) {
            Row& r = buf.add();
            setTotal(r, kPeriodTotalCaption, IsoDateText(LastDayOfMonth(E)), period);
            setBalance(r, H, F, false);
        }

        LedgerSums shownSums = period;
        if (o.yearTotals) {
            progress.step();
            // Debit and credit from 1 January to the day before B, of every posted voucher.
            LedgerSums year = YearSumsBefore(acc, dep, cur, B);
            year += period;
            Row& r = buf.add();
            setTotal(r, kYearTotalCaption, IsoDateText(E), year);
            setBalance(r, H, F, false);
            // With year totals on, earlier movement keeps an account in the list: 500 debit and
            // 500 credit in January leave a March opening of 0, yet the year sums are not zero.
            // Without year totals the same account is left out.
            shownSums = year;
        }

        // An account without amounts and without an opening balance is left out.
        if (shownSums.zero() && IsZeroAmount(opening))
            continue;
        // Both values go in with one arg call, which fills the places in a single pass, so a "%2"
        // inside an account number or name is not replaced.
        out.addMaster(acc, name, QStringLiteral("(%1) %2").arg(acc, name));
        buf.writeTo(out);
        ++m_listed;
    }
    tx.commit();
}

// Walks the item ledger once and starts a new pair whenever the account or item key changes. The
// rows of a pair must be adjacent and in date order; a pair met twice would be written twice under
// one SBJ_NO, which is the master's key.
void DetailLedgerBuilder::buildItems(const DetailLedgerOptions& o)
{
    const auto work = TempDatabase().get();
    const LedgerCurrency cur = ResolveLedgerCurrency(o.currency);
    const QDate B = o.begin, E = o.end;
    // A kind outside the list is pulled to the nearest end: -1 becomes 0, and 9 becomes 5, the
    // entry for all items.
    const int kind = std::clamp(o.itemKind, 0, int(DetailLedgerItemKinds().size()) - 1);
    const ItemKindInfo& info = DetailLedgerItemKinds().at(kind);
    const bool yearStart = B == firstOfYear();

    const Cond accountsOnly = AccountRangeCond(o.accountFrom, o.accountTo);
    Cond full = accountsOnly;
    if (!info.flag.isEmpty())
        full &= Cond::eq(itemrows::kId2Flag, info.flag);
    full &= AccountRangeCond(o.itemFrom, o.itemTo, itemrows::kKeyRp);
    if (cur.foreign)
        full &= Cond::eq(itemrows::kDolNo, cur.code);

    Table items(work, QString());
    BuildItemLedger(items, kind, o.itemFrom.trimmed(), accountsOnly, o.itemTo.trimmed(), E);
    // A second cursor answers the balance look-ups over the whole table.
    TablePtr lookup = CloneTable(items);
    lookup->open();
    // The conditions on item kind, key range and currency narrow the walk alone; lookup is not
    // given them.
    items.setFilter(full);
    TablePtr materials = OpenTable(acmat::kTable);
    TablePtr products = OpenTable(acprd::kTable);

    LedgerBuildProgress progress;
    Transaction tx(work);
    LedgerOutputs out(work, m_names, m_items);

    // State of the pair being gathered. An empty buf means that no pair is open, as before the
    // first row and after closePair.
    struct Pair {
        QString account, key, pairNo, nameKey, masterAb;
        std::unique_ptr<RowBuffer> buf;
        double bal = 0, fbal = 0;
        LedgerSums month, period;
        QDate prev;   // last line in the period
    } p;

    // Finishes the open pair: totals, the decision whether to list it, then the write. It reads p,
    // so it must run before p is replaced, and once more after the loop for the last pair. With no
    // open pair it does nothing.
    const auto closePair = [&]() {
        if (!p.buf)
            return;
        LedgerSums shown = p.period;
        // Totals need a line in the period; a pair carried by its opening balance alone keeps just
        // the opening row.
        if (p.prev.isValid()) {
            if (o.monthTotals) {
                Row& m = p.buf->add();
                setTotal(m, kMonthTotalCaption, IsoDateText(LastDayOfMonth(p.prev)), p.month);
                setBalance(m, p.bal, p.fbal, true);
                Row& t = p.buf->add();
                setTotal(t, kPeriodTotalCaption, IsoDateText(E), p.period);
                setBalance(t, p.bal, p.fbal, true);
            }
            if (o.yearTotals) {
                LedgerSums year = p.period;
                // A period that starts on 1 January has nothing before it in the year, so the
                // look-ups are spared. Otherwise 1 asks for the debit and 2 for the credit, and
                // the foreign part comes back through the last argument.
                if (!yearStart) {
                    double fd = 0, fc = 0;
                    year.d += ItemYearAmount(*lookup, p.account, p.key, 1, B, fd);
                    year.c += ItemYearAmount(*lookup, p.account, p.key, 2, B, fc);
                    year.fd += fd;
                    year.fc += fc;
                }
                Row& y = p.buf->add();
                setTotal(y, kYearTotalCaption, IsoDateText(E), year);
                setBalance(y, p.bal, p.fbal, true);
                shown = year;
            }
        }
        // A pair without amounts and without a balance is left out with all its rows.
        if (!(shown.zero() && IsZeroAmount(p.bal))) {
            out.addMaster(p.pairNo, p.nameKey, p.masterAb);
            p.buf->writeTo(out);
            ++m_listed;
        }
        p.buf.reset();
    };

    for (items.first(); !items.eof(); items.next()) {
        progress.step();
        const QString account = items.field(itemrows::kSbjNo).asString();
        const QString key = items.field(itemrows::kKeyRp).asString();
        if (!p.buf || account != p.account || key != p.key) {
            closePair();
            p = Pair();
            p.account = account;
            p.key = key;
            // This text becomes SBJ_NO in both tables and so joins the pair's rows to its master
            // record.
            p.pairNo = QStringLiteral("%1-%2").arg(account, key);
            const QString accountName = items.field(itemrows::kSbjName).asString();
            p.nameKey = QStringLiteral("%1-%2").arg(accountName, key);
            p.masterAb = QStringLiteral("(%1) %2-%3").arg(p.pairNo, accountName, items.field(itemrows::kSbjAb).asString());
            p.bal = ItemBalanceBefore(*lookup, account, key, B, p.fbal);
            const QString flag = items.field(itemrows::kId2Flag).asString();
            // Flags other than 5 and 6 leave stock null, and the opening then stays as looked up.
            // An amount found in the stock table is added to the home balance only.
            Table* stock = flag == QLatin1String("5") ? materials.get() : flag == QLatin1String("6") ? products.get() : nullptr;
            // The opening stock of a material or product kept on this account
            // (the products go by the materials' names: the fields are the same).
            if (stock && stock->findKey({key}) && stock->field(acmat::kSbjNo).asString().trimmed() == account.trimmed())
                p.bal += stock->field(acmat::kBegAmt).asFloat();
            p.buf = std::make_unique<RowBuffer>(p.pairNo);
            Row& r = p.buf->add();
            r.jrnNo = IsoDateText(B);
            r.dsp = QString::fromUtf8(kOpeningCaption);
            r.flag = QStringLiteral("TOT");
            setBalance(r, p.bal, p.fbal, true);
        }
        const QDate date = items.field(itemrows::kJrnDa).asDate();
        // The pair has been opened above by now, so one with nothing but earlier lines is still
        // listed if it has a balance.
        if (date < B)
            continue;   // counted in the opening
        // The month is closed before the new line is added, so p.bal is still the balance at the
        // end of the month being totalled.
        if (p.prev.isValid() && (date.month() != p.prev.month() || date.year() != p.prev.year()) && o.monthTotals) {
            Row& m = p.buf->add();
            setTotal(m, kMonthTotalCaption, IsoDateText(LastDayOfMonth(p.prev)), p.month);
            setBalance(m, p.bal, p.fbal, true);
            p.month = LedgerSums();
        }
        const LineAmounts a = LineAmountsOf(items.field(itemrows::kJramt).asFloat(),
                                            items.field(itemrows::kForAmt).asFloat(),
                                            items.field(itemrows::kForceDc).asBoolean());
        Row& r = p.buf->add();
        const QString no = items.field(itemrows::kJrnNo).asString();
        r.jrnBak = no;
        r.item = items.field(itemrows::kItem).asFloat();
        r.name = p.nameKey;
        r.jrnNo = VoucherNoText(no);
        r.date = date;
        r.dsp = items.field(itemrows::kDspName).asString();
        r.rate = items.field(itemrows::kRate).asFloat();
        r.c = a.onDebitSide ? a.debit : 0;
        r.wc = a.onDebitSide ? a.foreignDebit : 0;
        r.d = a.onDebitSide ? 0 : a.credit;
        r.wd = a.onDebitSide ? 0 : a.foreignCredit;
        p.bal += a.debit - a.credit;
        // The foreign balance is carried whether or not a foreign currency was chosen;
        // buildAccounts moves it only for a foreign one.
        p.fbal += a.foreignDebit - a.foreignCredit;
        p.month.add(a, true);
        p.period.add(a, true);
        setBalance(r, p.bal, p.fbal, true);
        p.prev = date;
    }
    closePair();
    tx.commit();
    lookup->close();
    items.close();
}

// Limits the rows to the master's current record, so it has to be called again when the master
// moves. The range names only the first field of TempTb1, which lets every row of the account
// through in INDEXITEM order.
void ShowMasterAccountRows(Table& master, Table& rows)
{
    if (!rows.isOpen())
        return;
    if (!master.isOpen() || !master.hasRecord()) {
        // No account listed: no rows to show.
        rows.setRange({QString()}, {QString()});
        return;
    }
    const QString acc = master.field(detailmaster::kSbjNo).asString();
    rows.setRange({acc}, {acc});
    rows.first();
}

// The item kind and item range count only if the wanted ledger is by item. buildAccounts does not
// read them, so a leftover item range does not make two account selections differ.
bool SameLedgerSelection(const DetailLedgerOptions& shown, const DetailLedgerOptions& wanted)
{
    return shown.begin == wanted.begin && shown.end == wanted.end && shown.yearTotals == wanted.yearTotals &&
           shown.includeUnapproved == wanted.includeUnapproved && shown.currency == wanted.currency &&
           shown.byItem == wanted.byItem && shown.accountFrom == wanted.accountFrom &&
           shown.accountTo == wanted.accountTo &&
           (!wanted.byItem || (shown.itemKind == wanted.itemKind && shown.itemFrom == wanted.itemFrom &&
                               shown.itemTo == wanted.itemTo));
}

} // namespace qw
