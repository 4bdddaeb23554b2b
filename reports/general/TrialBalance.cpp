/*
 * Fills a work table with one row per account, holding opening, period and closing amounts, and a
 * closing total row. The posted amounts of the whole chart are read once and sorted by number, so
 * each listed account sums its own number and the longer ones beginning with it. When unapproved
 * vouchers are excluded, their amounts are read apart and subtracted. Rows go in within one
 * transaction, and the table is opened after the commit. A row of the finished list can then be
 * turned into the options of a detail ledger.
 */
#include "reports/general/TrialBalance.h"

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
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/PeriodAmounts.h"
#include "vouchers/ledger/UnapprovedTotals.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qw {

namespace {

// A line of the report as its row holds it.
void setTrialLine(WorkRow& row, const QString& acc, const QString& shown, const QString& name,
                  const TrialBalanceAmounts& a, const QString& flag)
{
    // The caller reuses one row for every line, so all ten columns are set each time; a column
    // left out here would keep the value of the line before.
    row.set(trialrows::kSbjNo, acc)
        .set(trialrows::kSbjNobak, shown)
        .set(trialrows::kSbjName, name)
        .set(trialrows::kLJramt, RoundedAmount(a.openingDebit))
        .set(trialrows::kLDramt, RoundedAmount(a.openingCredit))
        .set(trialrows::kMJramt, RoundedAmount(a.periodDebit))
        .set(trialrows::kMDramt, RoundedAmount(a.periodCredit))
        .set(trialrows::kYJramt, RoundedAmount(a.closingDebit))
        .set(trialrows::kYDramt, RoundedAmount(a.closingCredit))
        .set(trialrows::kFlag, flag);
}

// One account's posted amounts for the period.
struct Posted {
    QString account;
    PeriodTotals amounts;
};

// The accounts of the chart the report lists, and the posted amounts of
// every account: the chart in one read, the lines of each cut month's days
// outside the period in one more. A group is the sum of the accounts whose
// numbers begin with its number, which can lie past the end of the range.
struct ChartAmounts {
    struct Account {
        QString number, name;
    };
    std::vector<Account> listed;   // within the range, in number order
    std::vector<Posted> posted;    // every account, sorted by number
};

ChartAmounts chartAmounts(const QString& lower, const QString& upper, const PartMonthPeriod& period)
{
    // Number and name come first, so the month totals start at index 2. A column added before them
    // must move totalsAt with it.
    QStringList cols{acsbj::kSbjNo, acsbj::kSbjName};
    constexpr int totalsAt = 2;
    cols << MonthTotalColumns();
    // In key order: on the server the key is read instead of every page
    // the rows' earlier versions left behind.
    Query q(DataDatabase().get(), acsbj::kTable);
    q.select(cols);
    const Cond range = AccountRangeCond(lower, upper);
    // LISTED is selected after the columns in cols, so its index is their count. It exists only
    // when there is a range to test, which is why the loop below asks range.isTrue() before it
    // touches that index.
    const int listedAt = int(cols.size());
    if (!range.isTrue())
        q.select(Expr::when(range, Expr::constant(1)), QStringLiteral("LISTED"));
    const ResultSet rs = q.orderBy(acsbj::kSbjNo).exec();
    // Both maps stay empty when the period cuts no month; value() then yields a default pair for
    // every account.
    QHash<QString, DebitCredit> head, tail;
    if (period.cutsHead())
        head = LineTotalsByAccount(period.headFrom(), period.headTo());
    if (period.cutsTail())
        tail = LineTotalsByAccount(period.tailFrom(), period.tailTo());
    ChartAmounts out;
    out.listed.reserve(size_t(rs.size()));
    out.posted.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        const QVariantList& row = rs.row(i);
        if (range.isTrue() || row[listedAt].toDouble() != 0)
            out.listed.push_back({row[0].toString(), row[1].toString()});
        // Every account is kept here, listed or not, because a listed group may need accounts
        // beyond the upper limit.
        Posted p;
        p.account = row[0].toString();
        p.amounts = period.amounts(MonthTotalsOfRow(row, totalsAt), head.value(p.account), tail.value(p.account));
        out.posted.push_back(std::move(p));
    }
    // The binary search in build() compares with QString's own order, which the database's sort
    // order need not match. This sort also puts all numbers sharing a prefix side by side.
    std::sort(out.posted.begin(), out.posted.end(),
              [](const Posted& a, const Posted& b) { return a.account < b.account; });
    return out;
}

// Per account the debit and credit of the unapproved vouchers of the
// period: their kept month totals read as the posted ones are; from the
// lines alone where a year file keeps no such totals.
QHash<QString, LedgerLineSums> unapprovedAmounts(const PartMonthPeriod& period)
{
    // A false result means the totals cannot be used, and the voucher lines of the whole period
    // are summed instead.
    QHash<QString, UnapprovedMonths> months;
    if (!UnapprovedMonthTotals(ledger::YearDbOf(0), months))
        return UnapprovedLineTotalsByAccount(period.begin(), period.end());
    QHash<QString, LedgerLineSums> head, tail;
    if (period.cutsHead())
        head = UnapprovedLineTotalsByAccount(period.headFrom(), period.headTo());
    if (period.cutsTail())
        tail = UnapprovedLineTotalsByAccount(period.tailFrom(), period.tailTo());
    // An account may have lines in the head or tail alone.
    QSet<QString> accounts;
    for (auto it = months.cbegin(); it != months.cend(); ++it)
        accounts.insert(it.key());
    for (const QHash<QString, LedgerLineSums>* edge : {&head, &tail})
        for (auto it = edge->cbegin(); it != edge->cend(); ++it)
            accounts.insert(it.key());
    const auto sides = [](const LedgerLineSums& s) { return DebitCredit{s.debit, s.credit}; };
    QHash<QString, LedgerLineSums> out;
    for (const QString& acc : accounts) {
        // An account found only in the head or tail has no entry in months and starts from a
        // default one.
        const UnapprovedMonths m = months.value(acc);
        const PeriodTotals t = period.amounts(m.debit, m.credit, sides(head.value(acc)), sides(tail.value(acc)));
        // Only the period's debit and credit are handed on, since build() corrects nothing else.
        // Accounts with both at exactly 0 are dropped, which shortens the scan build() makes for
        // each listed account.
        if (t.debit != 0 || t.credit != 0) {
            LedgerLineSums& s = out[acc];
            s.debit = t.debit;
            s.credit = t.credit;
        }
    }
    return out;
}

} // namespace

// Sets period and level only; the account range stays empty, unapproved vouchers stay included and
// no row is hidden, as the member initialisers say.
TrialBalanceOptions TrialBalanceOptions::defaults(const QDate& today)
{
    TrialBalanceOptions o;
    const LedgerPeriod period = DefaultLedgerPeriod(today);
    o.begin = period.begin;
    o.end = period.end;
    o.level = DefaultAccountLevel();
    return o;
}

TrialBalanceBuilder::TrialBalanceBuilder(Table& work, QString name) : m_work(work), m_name(std::move(name)) {}

const WorkTableLayout& TrialBalanceBuilder::layout()
{
    // Built on the first call and shared by all builders. The hidden SBJ_NO keeps the plain number
    // for lookups while SBJ_NOBak holds the formatted one, and the hidden FLAG marks the total
    // row.
    static const WorkTableLayout layout({
        {.name = trialrows::kSbjNo, .size = 11, .shown = false},
        {.name = trialrows::kSbjNobak, .size = 11, .caption = "科目代号"},
        {.name = trialrows::kSbjName, .size = 24, .caption = "科目名称"},
        {.name = trialrows::kLJramt, .type = FieldType::Float, .caption = "期初借方", .format = LedgerAmountFormat},
        {.name = trialrows::kLDramt, .type = FieldType::Float, .caption = "期初贷方", .format = LedgerAmountFormat},
        {.name = trialrows::kMJramt, .type = FieldType::Float, .caption = "本期借方", .format = LedgerAmountFormat},
        {.name = trialrows::kMDramt, .type = FieldType::Float, .caption = "本期贷方", .format = LedgerAmountFormat},
        {.name = trialrows::kYJramt, .type = FieldType::Float, .caption = "期末借方", .format = LedgerAmountFormat},
        {.name = trialrows::kYDramt, .type = FieldType::Float, .caption = "期末贷方", .format = LedgerAmountFormat},
        {.name = trialrows::kFlag, .size = 10, .shown = false},
    });
    return layout;
}

void TrialBalanceBuilder::build(const TrialBalanceOptions& o)
{
    // Stands before anything is changed, so a period refused here by an exception leaves the
    // earlier table and totals as they were.
    CheckLedgerPeriod(o.begin, o.end);
    const auto work = TempDatabase().get();
    const QDate B = o.begin, E = o.end;
    // Cleared for each run, or a second build() would add to the totals of the first.
    m_totals = TrialBalanceAmounts();
    PrepareWorkTable(m_work, m_name, layout().fields());
    const PartMonthPeriod period(B, E);
    const ChartAmounts chart = chartAmounts(o.accountFrom, o.accountTo, period);
    const std::vector<Posted>& posted = chart.posted;
    // Without unapproved vouchers: the posted amounts less those of the few unapproved lines.
    QHash<QString, LedgerLineSums> unapproved;
    if (!o.includeUnapproved)
        unapproved = unapprovedAmounts(period);
    LedgerBuildProgress progress;
    Transaction tx(work);
    BulkInsert out(work, m_name, layout().names());
    WorkRow row(layout());
    int written = 0;
    for (const ChartAmounts::Account& listed : chart.listed) {
        const QString& acc = listed.number;
        // Accounts below the level get no row, but their amounts still reach their parents through
        // the posted list.
        if (!AccountWithinLevel(acc, o.level))
            continue;
        // All six amounts start at 0 and only one side of the opening and closing pairs is
        // written, chosen by sign: G = -500 leaves openingDebit at 0 and puts 500 in
        // openingCredit.
        TrialBalanceAmounts a;
        // Before B every posted voucher counts.
        double G = 0;
        // Finds the first number not below acc; the group follows without a gap. For 1001 among
        // 1001, 100101, 100102 and 1002, the loop adds the first three and stops at 1002.
        auto p = std::lower_bound(posted.begin(), posted.end(), acc,
                                  [](const Posted& x, const QString& key) { return x.account < key; });
        for (; p != posted.end() && p->account.startsWith(acc); ++p) {
            G += p->amounts.before;
            a.periodDebit += p->amounts.debit;
            a.periodCredit += p->amounts.credit;
        }
        (G >= 0 ? a.openingDebit : a.openingCredit) = std::fabs(G);
        // The hash has no order, so every entry is tested for the same prefix rule as the posted
        // amounts.
        for (auto it = unapproved.cbegin(); it != unapproved.cend(); ++it)
            if (it.key().startsWith(acc)) {
                a.periodDebit -= it.value().debit;
                a.periodCredit -= it.value().credit;
            }
        // Rounded before the sign is tested, so a tiny floating-point remainder becomes 0 and not
        // an amount on one side. With G = 1000, debit 200 and credit 1500, K is -300 and
        // closingCredit becomes 300.
        const double K = RoundedAmount(G + a.periodDebit - a.periodCredit);
        (K > 0 ? a.closingDebit : a.closingCredit) = std::fabs(K);
        // Sub-accounts are listed but never added: every amount enters the totals once.
        if (acc.trimmed().size() == kMainAccountLength) {
            // Added before the hiding test below, so accounts left out for lack of amounts pass
            // through the totals too.
            m_totals.openingDebit += a.openingDebit;
            m_totals.openingCredit += a.openingCredit;
            m_totals.periodDebit += a.periodDebit;
            m_totals.periodCredit += a.periodCredit;
            m_totals.closingDebit += a.closingDebit;
            m_totals.closingCredit += a.closingCredit;
        }
        progress.step(true);
        // The closing amounts need no test, as they follow from these four. An account with 100 on
        // both sides of the period closes unchanged but is still listed.
        if (o.hideWithoutAmounts && IsZeroAmount(a.openingDebit) && IsZeroAmount(a.openingCredit) &&
            IsZeroAmount(a.periodDebit) && IsZeroAmount(a.periodCredit))
            continue;
        setTrialLine(row, acc, FormatAccountNo(acc), listed.name, a, QString());
        out.insert(row.values());
        ++written;
    }
    // A list without rows gets no total line and stays empty.
    if (written > 0) {
        setTrialLine(row, QString(), QString(), QString::fromUtf8(kTrialBalanceTotalCaption), m_totals,
                     QStringLiteral("TOT"));
        out.insert(row.values());
    }
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    layout().applyTo(m_work);
    m_work.first();
}

// Options not set here come from base; the period, the approval choice and the accounts always
// come from the list.
DetailLedgerOptions DetailLedgerForBalanceListRow(const TrialBalanceOptions& list, Table& row,
                                                  DetailLedgerOptions base)
{
    DetailLedgerOptions o = std::move(base);
    o.begin = list.begin;
    o.end = list.end;
    o.includeUnapproved = list.includeUnapproved;
    o.showParents = true;
    // The total row has an empty account number, so it is known by its flag and takes the list's
    // range. Any other row sets both limits to its one account.
    if (row.field(trialrows::kFlag).asString().trimmed() == QLatin1String("TOT")) {
        o.accountFrom = list.accountFrom.trimmed();
        o.accountTo = list.accountTo.trimmed();
    } else {
        o.accountFrom = o.accountTo = row.field(trialrows::kSbjNo).asString().trimmed();
    }
    return o;
}

} // namespace qw
