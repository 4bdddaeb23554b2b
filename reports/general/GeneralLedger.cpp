/*
 * Builds the general ledger into a work table: an opening row, month totals and, if asked for,
 * year-to-date totals for each listed account, and the same for each account-and-item pair.
 * buildAccounts adds up months from posted totals or voucher lines, while buildItems walks an item
 * ledger line by line with running balances. Both collect one account's or pair's rows in a Group,
 * decide only then whether it is listed, and write it through GeneralLedgerOutputs. build must
 * prepare the tables before either step and opens them after both. The closing function turns a
 * clicked ledger row into the options of a matching detail ledger.
 */
#include "reports/general/GeneralLedger.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/ItemLedgers.h"
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/PeriodAmounts.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qw {

namespace {

// One row in memory. Mind the letters: c and wc carry debits, d and wd credits, as the captions of
// their columns in layout() show; wl and l are the foreign and home balances. The amounts start at
// 0 and the texts empty, so a caller fills in just what its kind of row shows.
struct LedgerRow {
    QString bak;
    int index = 0;
    QString sbj, name, month, dsp;
    double wc = 0, c = 0, wd = 0, d = 0, wl = 0, l = 0;
    QString side, flag, prjAb, prjNo, id2;

    // Where each value goes, found once for the table.
    struct Columns {
        // Resolves column names to positions a single time, so writeTo works by index for the many
        // rows of a build. The positions hold for rows made from the same layout.
        explicit Columns(const WorkRow& r)
            : bak(r.column(generalrows::kSbjNobak)), index(r.column(generalrows::kIndexitem)),
              sbj(r.column(generalrows::kSbjNo)), name(r.column(generalrows::kSbjName)),
              month(r.column(generalrows::kMonth)), dsp(r.column(generalrows::kDspName)),
              wc(r.column(generalrows::kWcJramt)), c(r.column(generalrows::kCJramt)),
              wd(r.column(generalrows::kWdJramt)), d(r.column(generalrows::kDJramt)),
              side(r.column(generalrows::kFDebit)), wl(r.column(generalrows::kWlJramt)),
              l(r.column(generalrows::kLJramt)), flag(r.column(generalrows::kFlag)),
              prjAb(r.column(generalrows::kPrjAb)), prjNo(r.column(generalrows::kPrjNo)),
              id2(r.column(generalrows::kId2Flag))
        {
        }
        int bak, index, sbj, name, month, dsp, wc, c, wd, d, side, wl, l, flag, prjAb, prjNo, id2;
    };

    // Sets every column of the layout, blanks and zeros included. The same WorkRow is reused for
    // row after row, so a column left out here would keep the value of the row before it.
    void writeTo(WorkRow& row, const Columns& at) const
    {
        row.set(at.bak, bak)
            .set(at.index, index)
            .set(at.sbj, sbj)
            .set(at.name, name)
            .set(at.month, month)
            .set(at.dsp, dsp)
            .set(at.wc, wc)
            .set(at.c, c)
            .set(at.wd, wd)
            .set(at.d, d)
            .set(at.side, side)
            .set(at.wl, wl)
            .set(at.l, l)
            .set(at.flag, flag)
            .set(at.prjAb, prjAb)
            .set(at.prjNo, prjNo)
            .set(at.id2, id2);
    }
};

// The rows and the master of one build, written in its transaction.
struct GeneralLedgerOutputs {
    GeneralLedgerOutputs(const GeneralLedgerOptions& o, const std::shared_ptr<Database>& work,
                         const GeneralLedgerTableNames& names)
        : rows(work, names.rows, GeneralLedgerBuilder::layout().names()), row(GeneralLedgerBuilder::layout()), at(row),
          masterRow(GeneralLedgerBuilder::masterLayout())
    {
        // The master is written only for a report printed one account per page.
        if (o.pagePerAccount)
            master = std::make_unique<BulkInsert>(work, names.master, GeneralLedgerBuilder::masterLayout().names());
    }
    // Does nothing when no master is wanted, so callers need not test pagePerAccount themselves.
    void addMaster(const QString& no, const QString& name)
    {
        if (master)
            master->insert(masterRow.set(generalmaster::kSbjNo, no).set(generalmaster::kSbjName, name).values());
    }
    BulkInsert rows;
    WorkRow row;
    // Must stay declared after row: members are initialised in the order of declaration, and the
    // positions are looked up in row.
    LedgerRow::Columns at;
    WorkRow masterRow;
    // Null unless the report is paged by account.
    std::unique_ptr<BulkInsert> master;
};

// Pads to two digits, so month 3 gives "03月" and month 12 gives "12月".
QString monthText(int month) { return QStringLiteral("%1月").arg(month, 2, 10, QLatin1Char('0')); }

// The rows of one account or item pair until it is known whether it is listed.
class Group {
public:
    // The four keys are the same for all rows of the group; add() copies them into each one. An
    // account's group passes its number and three empty strings, and an empty prjNo is what later
    // marks a row as an account row.
    Group(QString bak, QString prjAb, QString prjNo, QString id2)
        : m_bak(std::move(bak)), m_prjAb(std::move(prjAb)), m_prjNo(std::move(prjNo)), m_id2(std::move(id2))
    {
    }
    // The returned reference points into a vector and is valid only until the next add() or
    // total(), so fill the row in before adding another.
    LedgerRow& add()
    {
        m_rows.emplace_back();
        LedgerRow& r = m_rows.back();
        r.bak = m_bak;
        // The size after the insertion, so the opening row gets 1 and the next row 2. Together
        // with bak this forms the key of the rows table.
        r.index = int(m_rows.size());
        r.prjAb = m_prjAb;
        r.prjNo = m_prjNo;
        r.id2 = m_id2;
        return r;
    }
    // A total row of a month with the balances after it.
    LedgerRow& total(const char* caption, int month, const LedgerSums& s, double bal, double fbal)
    {
        LedgerRow& r = add();
        r.dsp = QString::fromUtf8(caption);
        r.month = monthText(month);
        // Crosswise on purpose: the sums name debit d and credit c, while the row's c is the debit
        // column and its d the credit column.
        r.c = RoundedAmount(s.d);
        r.d = RoundedAmount(s.c);
        r.wc = RoundedAmount(s.fd);
        r.wd = RoundedAmount(s.fc);
        setBalance(r, bal, fbal);
        return r;
    }
    // The side comes from the home balance alone, and the foreign balance has no side column of
    // its own. Balances within the zero tolerance of IsZeroAmount are stored as exactly 0.
    static void setBalance(LedgerRow& r, double bal, double fbal)
    {
        // Balances are written only when not zero; the side always.
        r.side = BalanceSideText(bal);
        r.l = IsZeroAmount(bal) ? 0 : ShownBalance(bal);
        r.wl = IsZeroAmount(fbal) ? 0 : ShownBalance(fbal);
    }
    // Marks the group's closing row. It needs at least one row, since back() of an empty vector is
    // undefined.
    void flagLast() { m_rows.back().flag = QStringLiteral("TOT"); }
    void writeTo(GeneralLedgerOutputs& out) const
    {
        for (const LedgerRow& r : m_rows) {
            r.writeTo(out.row, out.at);
            out.rows.insert(out.row.values());
        }
    }

private:
    QString m_bak, m_prjAb, m_prjNo, m_id2;
    std::vector<LedgerRow> m_rows;
};

// The posted month totals of every account of the chart, in number order: a
// group's month is the sum over the accounts whose numbers begin with its
// number. They equal the sums of the lines whenever the books pass the
// ledger check, and are read without visiting the lines.
class PostedMonths {
public:
    // Reads the whole chart in one query, whatever the account range, so that month() finds all
    // sub-accounts of a group. Column 0 is the account number, and the month totals start at
    // column 1.
    PostedMonths()
    {
        QStringList cols{acsbj::kSbjNo};
        cols << MonthTotalColumns();
        const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable).select(cols).exec();
        m_rows.reserve(size_t(rs.size()));
        for (int i = 0; i < rs.size(); ++i) {
            const QVariantList& r = rs.row(i);
            m_rows.push_back({r[0].toString(), MonthTotalsOfRow(r, 1)});
        }
        // month() depends on this order: its binary search needs sorted numbers, and numbers
        // sharing a prefix then stand side by side.
        std::sort(m_rows.begin(), m_rows.end(), [](const Account& x, const Account& y) { return x.no < y.no; });
    }
    // Home debit and credit of a group in month m; the foreign columns stay 0.
    LedgerLineSums month(const QString& group, int m) const
    {
        LedgerLineSums s;
        auto it = std::lower_bound(m_rows.begin(), m_rows.end(), group,
                                   [](const Account& a, const QString& key) { return a.no < key; });
        // Starts at the first number not below the group and stops at the first one without the
        // prefix. With 1001, 100101, 100102 and 1002 in the chart, group 1001 adds up the first
        // three and stops at 1002; group 100101 takes just itself.
        for (; it != m_rows.end() && it->no.startsWith(group); ++it) {
            s.debit += it->totals.debit[size_t(m)];
            s.credit += it->totals.credit[size_t(m)];
        }
        s.effect = s.debit - s.credit;
        return s;
    }

private:
    struct Account {
        QString no;
        MonthTotals totals;
    };
    std::vector<Account> m_rows;
};

} // namespace

// Sets only the period and the account level; the other options keep the initial values of their
// declaration.
GeneralLedgerOptions GeneralLedgerOptions::defaults(const QDate& today)
{
    GeneralLedgerOptions o;
    const LedgerPeriod period = DefaultLedgerPeriod(today);
    o.begin = period.begin;
    o.end = period.end;
    o.level = DefaultAccountLevel();
    return o;
}

GeneralLedgerBuilder::GeneralLedgerBuilder(Table& rows, Table& master, GeneralLedgerTableNames names)
    : m_rows(rows), m_master(master), m_names(std::move(names))
{
}

// Column names for the bulk insert, positions for LedgerRow::Columns and the display settings all
// come from this one list. A new column therefore also needs a field in LedgerRow, a position in
// Columns and a set() in writeTo. The .foreign entries pair a home amount column with its
// foreign-currency counterpart.
const WorkTableLayout& GeneralLedgerBuilder::layout()
{
    static const WorkTableLayout layout({
        {.name = generalrows::kSbjNobak, .size = 32, .shown = false},
        {.name = generalrows::kIndexitem, .type = FieldType::Integer, .shown = false},
        {.name = generalrows::kSbjNo, .size = 32, .caption = "科目代码", .width = 80},
        {.name = generalrows::kSbjName, .size = 70, .caption = "科目名称", .width = 150, .foreignWidth = 130},
        {.name = generalrows::kMonth, .size = 6, .caption = "期间", .width = 45},
        {.name = generalrows::kDspName, .size = 40, .caption = "摘  要", .width = 110, .foreignWidth = 100},
        {.name = generalrows::kWcJramt, .type = FieldType::Float, .caption = "原币借方", .format = LedgerForeignAmountFormat},
        {.name = generalrows::kCJramt, .type = FieldType::Float, .caption = "借方金额", .format = LedgerAmountFormat,
         .width = 110, .foreign = generalrows::kWcJramt},
        {.name = generalrows::kWdJramt, .type = FieldType::Float, .caption = "原币贷方", .format = LedgerForeignAmountFormat},
        {.name = generalrows::kDJramt, .type = FieldType::Float, .caption = "贷方金额", .format = LedgerAmountFormat,
         .width = 110, .foreign = generalrows::kWdJramt},
        {.name = generalrows::kFDebit, .size = 4, .caption = "方向", .width = 40, .centered = true, .foreignWidth = 30},
        {.name = generalrows::kWlJramt, .type = FieldType::Float, .caption = "原币余额", .format = LedgerForeignAmountFormat},
        {.name = generalrows::kLJramt, .type = FieldType::Float, .caption = "余  额", .format = LedgerAmountFormat,
         .width = 110, .foreign = generalrows::kWlJramt},
        {.name = generalrows::kFlag, .size = 10, .shown = false},
        // An item row: the item's key and account, and its kind (DetailLedgerItemKinds).
        {.name = generalrows::kPrjAb, .size = 20, .shown = false},
        {.name = generalrows::kPrjNo, .size = 32, .shown = false},
        {.name = generalrows::kId2Flag, .size = 1, .shown = false},
    });
    return layout;
}

const WorkTableLayout& GeneralLedgerBuilder::masterLayout()
{
    static const WorkTableLayout layout(
        {{.name = generalmaster::kSbjNo, .size = 32}, {.name = generalmaster::kSbjName, .size = 70}});
    return layout;
}

void GeneralLedgerBuilder::build(const GeneralLedgerOptions& options)
{
    // Comes before any table is touched, so a period rejected here leaves the previous report in
    // place.
    CheckLedgerPeriod(options.begin, options.end);
    m_foreign = ResolveLedgerCurrency(options.currency).foreign;
    m_master.cancelRange();
    m_rows.cancelRange();
    // Keyed by group and row number, which keeps each group's rows together and in the order they
    // were added. Ranges are cancelled beforehand because the table is about to be rebuilt.
    PrepareWorkTable(m_rows, m_names.rows, layout().fields(), {generalrows::kSbjNobak, generalrows::kIndexitem});
    if (options.pagePerAccount)
        PrepareWorkTable(m_master, m_names.master, masterLayout().fields(), {generalmaster::kSbjNo});
    else
        m_master.close();
    {
        // Lives only in this block, so the progress display ends before the tables are opened, and
        // also when a build step throws.
        LedgerBuildProgress progress;
        // Commits its own transaction before the items start, so an error in buildItems does not
        // take the account rows back.
        buildAccounts(options);
        if (options.withItems)
            buildItems(options);
    }
    m_rows.setIndexName(QString());
    m_rows.open();
    layout().applyTo(m_rows);
    m_rows.first();
    if (options.pagePerAccount) {
        m_master.open();
        m_master.first();
    }
}

// For every account of the range within the level, carries home and foreign balances from the
// opening through the months that have lines, and writes the finished group unless it is to be
// hidden.
void GeneralLedgerBuilder::buildAccounts(const GeneralLedgerOptions& o)
{
    const auto work = TempDatabase().get();
    const LedgerCurrency cur = ResolveLedgerCurrency(o.currency);
    const QDate B = o.begin;
    const PartMonthPeriod period(o.begin, o.end);
    const ResultSet accounts = ChartAccounts(o.accountFrom, o.accountTo);
    // Whole months of the home ledger of every voucher come from the posted
    // totals; the lines are read only for a month cut by the period, for a
    // currency and without unapproved vouchers.
    std::unique_ptr<PostedMonths> posted;
    // Loaded once, ahead of the account loop. When it stays null, every month goes through
    // LedgerLineTotals instead.
    if (o.includeUnapproved && !cur.chosen)
        posted = std::make_unique<PostedMonths>();
    Transaction tx(work);
    GeneralLedgerOutputs out(o, work, m_names);

    for (int ai = 0; ai < accounts.size(); ++ai) {
        const QString acc = accounts.text(ai, acsbj::kSbjNo);
        if (!AccountWithinLevel(acc, o.level))
            continue;
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(ai + 1));
        const QString name = accounts.text(ai, acsbj::kSbjName);
        const LedgerBalance before = LedgerBalanceBefore(acc, QString(), cur, B);
        double U = before.home, W = before.foreign;
        // Kept apart because U moves on with each month, while the test for hiding the account
        // needs the balance at the start.
        const double opening = U;

        Group g(acc, QString(), QString(), QString());
        {
            LedgerRow& r = g.add();
            r.sbj = FormatAccountNo(acc);
            r.name = name;
            r.dsp = QString::fromUtf8(kGlOpeningCaption);
            r.month = monthText(B.month());
            Group::setBalance(r, U, W);
        }
        LedgerSums year, month;
        // Starts with the sums up to the period, so that for a period from April the April
        // year-to-date row also covers the months before it.
        if (o.yearTotals)
            year = YearSumsBefore(acc, QString(), cur, B);
        // The period's lines month by month: only the month totals are shown.
        int shownMonth = B.month();
        // A month's total row is written when a later month with lines turns up, and the last one
        // after the loop. Months without lines are skipped and get no row, except the first month,
        // which shownMonth starts with: with an opening balance of 500 and lines only in March, a
        // period from January shows January with no amounts and balance 500, then March.
        for (int m = period.firstMonth(); m <= period.lastMonth(); ++m) {
            const LedgerLineScope scope{acc, period.monthFrom(m), period.monthTo(m), QString(), cur,
                                        o.includeUnapproved};
            LedgerLineSums s;
            if (posted && period.wholeMonth(m)) {
                // Posted sums of zero could also come from lines that cancel out, so existence is
                // asked separately to decide whether the month counts.
                if (!LedgerLinesExist(scope))
                    continue;
                s = posted->month(acc, m);
            } else {
                s = LedgerLineTotals(scope);
                if (s.lines == 0)
                    continue;
            }
            // Foreign amounts belong to a foreign-currency ledger only, as in the detail ledger.
            if (!cur.foreign)
                s.foreignDebit = s.foreignCredit = s.foreignEffect = 0;
            if (m != shownMonth) {
                // A month closes with a row when it has amounts or a balance.
                if (!(month.zero() && IsZeroAmount(U))) {
                    g.total(kGlMonthCaption, shownMonth, month, U, W);
                    // Reset only inside this branch; when the branch is skipped the month's sums
                    // are zero already. The year sums run on.
                    month = LedgerSums();
                    if (o.yearTotals && !(year.zero() && IsZeroAmount(U)))
                        g.total(kGlYearCaption, shownMonth, year, U, W);
                }
            }
            month.add(s);
            year.add(s);
            // Added after the previous month was closed, so that month's rows show the balance
            // without the new month's amounts.
            U += s.effect;
            W += s.foreignEffect;
            shownMonth = m;
        }
        // Written without a test for zero, so each account has at least an opening row and one
        // month row, and flagLast marks a total row.
        g.total(kGlMonthCaption, shownMonth, month, U, W);
        if (o.yearTotals)
            g.total(kGlYearCaption, shownMonth, year, U, W);
        g.flagLast();

        // With year totals on, amounts earlier in the year are enough to keep an account listed,
        // even if the period itself has none. Skipping here drops the group before anything
        // reached the tables.
        if (o.hideWithoutAmounts && (o.yearTotals ? year : month).zero() && IsZeroAmount(opening))
            continue;
        g.writeTo(out);
        out.addMaster(acc, name);
    }
    tx.commit();
}

// A single pass over the item ledger with a control break: a change of account or item closes the
// current pair, a change of month closes the month. This relies on the rows coming grouped by
// account and item, and by date within each pair.
void GeneralLedgerBuilder::buildItems(const GeneralLedgerOptions& o)
{
    const auto work = TempDatabase().get();
    const LedgerCurrency cur = ResolveLedgerCurrency(o.currency);
    const QDate B = o.begin, E = o.end;
    const QDate jan1(CurrentYear, 1, 1);
    const Cond range = AccountRangeCond(o.accountFrom, o.accountTo);
    Table items(work, QString());
    BuildItemLedger(items, IlControlItems, QString(), range, QString(), E);
    // A second cursor on the same ledger, so that the balance and year lookups for a new pair do
    // not move the position of the main walk.
    TablePtr lookup = CloneTable(items);
    lookup->open();
    items.setFilter(cur.foreign ? range && Cond::eq(itemrows::kDolNo, cur.code) : range);

    Transaction tx(work);
    GeneralLedgerOutputs out(o, work, m_names);
    // State of the pair being read: running home and foreign balances, the opening balance, and
    // the sums so far. A null g means that no pair is open.
    struct Pair {
        QString account, key, pairNo, nameKey;
        std::unique_ptr<Group> g;
        double V = 0, FV = 0, opening = 0;
        LedgerSums month, year;
        QDate prev;   // last line in the period
    } p;

    // Closes the open pair, if there is one, so it can be called before the first pair and after
    // an empty ledger. It has to run before p is overwritten, as it reads the sums and balances
    // there.
    const auto closePair = [&]() {
        if (!p.g)
            return;
        // prev is set only by lines inside the period. A pair whose lines all lie before it
        // therefore ends with its opening row alone, without total rows or a flag.
        if (p.prev.isValid() && !(p.month.zero() && IsZeroAmount(p.V))) {
            p.g->total(kGlMonthCaption, p.prev.month(), p.month, p.V, p.FV);
            if (o.yearTotals)
                p.g->total(kGlYearCaption, p.prev.month(), p.year, p.V, p.FV);
            p.g->flagLast();
        }
        // As for accounts: a pair without amounts and without an opening balance is left out.
        const bool empty = (o.yearTotals ? p.year : p.month).zero() && IsZeroAmount(p.opening);
        if (!(o.hideWithoutAmounts && empty)) {
            p.g->writeTo(out);
            out.addMaster(p.pairNo, p.nameKey);
        }
        p.g.reset();
    };

    int count = 0;
    for (items.first(); !items.eof(); items.next()) {
        if (++count % 500 == 0)
            StepProgress(QStringLiteral("整理第 %1 笔资料").arg(count));
        const QString account = items.field(itemrows::kSbjNo).asString();
        if (!AccountWithinLevel(account, o.level))
            continue;
        const QString key = items.field(itemrows::kKeyRp).asString();
        // The test on p.g covers the very first row, when there is no pair to compare with.
        if (!p.g || account != p.account || key != p.key) {
            closePair();
            p = Pair();
            p.account = account;
            p.key = key;
            p.pairNo = QStringLiteral("%1-%2").arg(account, key);
            p.nameKey = QStringLiteral("%1-%2").arg(items.field(itemrows::kSbjName).asString(), key);
            p.V = ItemBalanceBefore(*lookup, account, key, B, p.FV);
            p.opening = p.V;
            // A period starting on January 1 has nothing earlier in the year, so the year sums
            // stay zero. Otherwise the lookups with 1 and 2 fill the debit and credit sums, each
            // handing back its foreign amount through the last argument.
            if (B != jan1) {
                double fd = 0, fc = 0;
                p.year.d = ItemYearAmount(*lookup, account, key, 1, B, fd);
                p.year.c = ItemYearAmount(*lookup, account, key, 2, B, fc);
                p.year.fd = fd;
                p.year.fc = fc;
            }
            // Turns ID2_FLAG, "2" to "6", into an index of DetailLedgerItemKinds: "4" becomes 2.
            // Text that is not a number reads as 0, gives -2 and is raised to 0 below.
            const int kind = items.field(itemrows::kId2Flag).asString().toInt() - 2;
            // Here prjAb holds the item's key and prjNo the plain account number, while the pair
            // number serves as bak. DetailLedgerForGeneralLedgerRow reads them back in these
            // roles.
            p.g = std::make_unique<Group>(p.pairNo, key, account, QString::number(std::max(kind, 0)));
            LedgerRow& r = p.g->add();
            r.sbj = p.pairNo;
            r.name = p.nameKey;
            r.dsp = QString::fromUtf8(kGlOpeningCaption);
            r.month = monthText(B.month());
            Group::setBalance(r, p.V, p.FV);
        }
        const QDate date = items.field(itemrows::kJrnDa).asDate();
        // Tested only after the pair has been opened, so earlier lines still bring the pair into
        // the report. Their amounts are in the opening balance and year sums already and must not
        // be added again.
        if (date < B)
            continue;
        // Compares month numbers alone, which is enough as long as the period stays within one
        // year. The rows go out before the new line is added, so they show the balance at the end
        // of the old month.
        if (p.prev.isValid() && date.month() != p.prev.month()) {
            p.g->total(kGlMonthCaption, p.prev.month(), p.month, p.V, p.FV);
            if (o.yearTotals)
                p.g->total(kGlYearCaption, p.prev.month(), p.year, p.V, p.FV);
            p.month = LedgerSums();
        }
        const LineAmounts a = LineAmountsOf(items.field(itemrows::kJramt).asFloat(),
                                            items.field(itemrows::kForAmt).asFloat(),
                                            items.field(itemrows::kForceDc).asBoolean());
        p.month.add(a);
        p.year.add(a);
        // Debits raise the balance and credits lower it: 100 with a debit of 30 becomes 130, and a
        // credit of 150 then makes it -20.
        p.V += a.debit - a.credit;
        p.FV += a.foreignDebit - a.foreignCredit;
        p.prev = date;
    }
    // No further row follows to trigger the break for the last pair, so it is closed here, before
    // the commit.
    closePair();
    tx.commit();
    lookup->close();
    items.close();
}

// Period, currency and the other settings shared with the general ledger replace those in base;
// what is not assigned here, such as the department and the day totals, is kept from base. The row
// table must stand on the row to be opened.
DetailLedgerOptions DetailLedgerForGeneralLedgerRow(const GeneralLedgerOptions& gl, Table& row,
                                                     DetailLedgerOptions base)
{
    DetailLedgerOptions o = std::move(base);
    o.begin = gl.begin;
    o.end = gl.end;
    o.includeUnapproved = gl.includeUnapproved;
    o.yearTotals = gl.yearTotals;
    o.showParents = true;
    o.currency = gl.currency;
    o.byItem = gl.withItems;
    const QString prjNo = row.field(generalrows::kPrjNo).asString().trimmed();
    // The stored kind is already an index, so it needs no shift here. On an account row the column
    // is empty and gives 0.
    if (o.byItem)
        o.itemKind = row.field(generalrows::kId2Flag).asString().trimmed().toInt();
    // Only item rows have PRJ_NO filled; it names the account, and a range from and to the same
    // value selects exactly that account and item.
    if (!prjNo.isEmpty()) {
        o.accountFrom = o.accountTo = prjNo;
        o.itemFrom = o.itemTo = row.field(generalrows::kPrjAb).asString().trimmed();
    } else {
        // Takes the unformatted number from bak, because SBJ_NO of an account row holds the output
        // of FormatAccountNo. byItem is switched off again, as an account row opens the account
        // variant even when the general ledger includes items.
        o.accountFrom = o.accountTo = row.field(generalrows::kSbjNobak).asString().trimmed();
        o.byItem = false;
    }
    return o;
}

} // namespace qw
