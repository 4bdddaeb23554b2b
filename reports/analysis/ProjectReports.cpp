/*
 * Builds four report tables from the opening lines, voucher lines and budgets of projects. Each
 * builder starts a WorkRowWriter on the work table, loads the chart of accounts, gathers a
 * project's lines through projectLines(), sums them in memory and adds the rows in display order.
 * Field widths and formats must be set after finish(), because it opens the table and resets the
 * properties of its fields. In the reports that can span several projects, one with nothing
 * collected gets no rows. The grand total is written just when some row came before it.
 */
#include "reports/analysis/ProjectReports.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/TextLists.h"
#include "frame/session/Globals.h"
#include "reports/analysis/WorkRowWriter.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QMap>

#include <algorithm>
#include <map>

namespace qw {

namespace {

FieldDef integer(const QString& name) { return {name, FieldType::Integer, 0}; }

using analysis_rows::kTot;
// Marks a project's heading row. The comparison looks for this value to blank the heading's
// amounts; in the detail and the summary it only has to differ from TOT.
const QString kNone = QStringLiteral("NONE");

// Zero means zero after rounding to the amount decimals, so a remainder of double arithmetic, such
// as that of 0.1 + 0.2 - 0.3, counts as nothing.
bool isZero(double v) { return RoundAmount(AmountDecimals, v) == 0; }
QVariant unlessZero(double v) { return isZero(v) ? QVariant() : QVariant(v); }

std::shared_ptr<Database> yearDb() { return DataDatabase().get(); }

// `debit` starts as true so that an account not found in the chart keeps its sums as they are: the
// callers turn the sign for credit accounts only.
struct Account {
    QString name, mid;
    bool debit = true;
};

// The chart by account number, for the nearest account at or after a key.
class Chart {
public:
    // Loads the chart at once, so the lookups made for each row need no query. The numbers are
    // trimmed because projectLines() trims the accounts of the lines; a padded key would not match
    // them.
    Chart()
    {
        const ResultSet rs = Query(yearDb(), acsbj::kTable)
                                 .select({acsbj::kSbjNo, acsbj::kSbjName, acsbj::kMidNo, acsbj::kIsDebit})
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            m_accounts.insert(rs.text(i, acsbj::kSbjNo).trimmed(),
                              {TrimBlanks(rs.text(i, acsbj::kSbjName)), rs.text(i, acsbj::kMidNo).trimmed(),
                               rs.value(i, acsbj::kIsDebit).toBool()});
    }
    // The first account at or after the key (a main account finds itself or
    // its first sub-account); an empty one past the end of the chart.
    Account nearest(const QString& key) const
    {
        // Relies on the map's sorted keys: when the chart has 110101 and 110102 but no 1101, the
        // key 1101 gives 110101.
        const auto it = m_accounts.lowerBound(key);
        return it == m_accounts.cend() ? Account() : it.value();
    }
    // The account itself; empty when the chart does not have it.
    Account exact(const QString& key) const { return m_accounts.value(key); }

private:
    QMap<QString, Account> m_accounts;
};

struct Project {
    QString no, name;
};

// The projects of the list in key order, limited to a range (empty ends open).
QList<Project> projects(const QString& from, const QString& to)
{
    // The ends are compared as text and both belong to the range: up to "P2" leaves out "P20",
    // which sorts after it.
    Cond where;
    if (!from.isEmpty())
        where &= Cond::ge(acprj::kPrjNo, from);
    if (!to.isEmpty())
        where &= Cond::le(acprj::kPrjNo, to);
    const ResultSet rs = Query(yearDb(), acprj::kTable)
                             .select({acprj::kPrjNo, acprj::kPrjName})
                             .where(where)
                             .orderBy(acprj::kPrjNo)
                             .exec();
    QList<Project> out;
    // Only trailing blanks come off the number. ofProject() compares it exactly later, so a
    // project stored with a leading blank would lose its lines if that were trimmed too.
    for (int i = 0; i < rs.size(); ++i)
        out.append({TrimRight(rs.text(i, acprj::kPrjNo)), rs.text(i, acprj::kPrjName).trimmed()});
    return out;
}

// One project, or all of them when none is given; a project not in the list gives none.
QList<Project> oneOrAll(const QString& project)
{
    // A single project goes through the same range query with both ends equal, which also fetches
    // its name.
    return project.isEmpty() ? projects(QString(), QString()) : projects(project, project);
}

// A line from either table, its amount signed as stored: debit above 0, credit below. Red ink is
// not yet worked in, so sums must go through LineEffect() and not take `amount` directly.
struct Line {
    QString jrnNo, account, dept, description;
    double amount = 0;
    bool redInk = false;
};

// The lines of a project through the project index (which ignores letter
// case), kept to the project's exact code. The project tables and the
// voucher lines name the project field alike.
Cond ofProject(const QString& project)
{
    if (project.isEmpty())
        return Cond::isEmpty(acjrm::kPrjNo);
    // For P01 the first condition also lets the lines of p01 through; the second drops them.
    return Cond::eq(acjrm::kPrjNo, project).noCase() && Cond::eq(acjrm::kPrjNo, project);
}

// The project's opening lines in key order, then its voucher lines in date
// order (through the project index); the opening lines name their fields as
// the voucher lines do.
std::vector<Line> projectLines(const QString& project, bool openingRedInk = true)
{
    std::vector<Line> out;
    // The order here fixes the positions r[0] to r[5] used in read(), for both tables; a change
    // must be made in both places.
    const QStringList fields = {acjrm::kJrnNo, acjrm::kSbjNo, acjrm::kDepNo, acjrm::kDspName, acjrm::kJramt,
                                acjrm::kForceDc};
    // With redInk false the flag field of the table is ignored and each line counts as a plain
    // one.
    const auto read = [&out](const Query& q, bool redInk) {
        q.forEach([&out, redInk](const QVariantList& r) {
            out.push_back({r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                           r[3].toString().trimmed(), r[4].toDouble(), redInk && r[5].toBool()});
        });
    };
    Query openings(yearDb(), aprjm::kTable);
    openings.select(fields).where(ofProject(project)).orderBy(aprjm::kJrnNo).orderBy(aprjm::kItem);
    read(openings, openingRedInk);
    Query lines(yearDb(), acjrm::kTable);
    lines.select(fields).where(ofProject(project)).orderBy(acjrm::kPrjNo).orderBy(acjrm::kJrnDa)
        .orderBy(acjrm::kJrnNo).orderBy(acjrm::kItem);
    read(lines, true);
    return out;
}

} // namespace

// ------------------------------------------------------- actual and budget

void BuildProjectBudgetComparison(Table& work, const QString& projectIn, ProjectAccountMode mode)
{
    using namespace projectbudgetrows;
    // As the project stores it: a leading blank is part of its number.
    const QString project = TrimRight(projectIn);
    // add() takes its values by position, so each row below has to give eight values in this field
    // order.
    WorkRowWriter w(work, QStringLiteral("_F4M11"),
                    {TextField(kSbjNo, 11), TextField(kSbjName, 24), FloatField(kJramt1), integer(kCnt1), FloatField(kJramt2),
                     integer(kCnt2), FloatField(kDiffAmt), TextField(kFlag, 10)});
    const Chart chart;
    // In Main mode the sub-accounts of a main account share one key and so merge into one row.
    const auto keyOf = [mode](const QString& account) {
        return mode == ProjectAccountMode::Main ? account.left(kMainAccountLength) : account;
    };
    // Bookings and budget of a key meet in one entry. An account with a budget and no bookings
    // still gets a row, with actual 0 and count 0, and the other way round.
    struct Collected {
        double actual = 0, budget = 0;
        int actualCount = 0, budgetCount = 0;
    };
    const QList<Project> list = oneOrAll(project);
    double grandActual = 0, grandBudget = 0;
    for (const Project& p : list) {
        std::map<QString, Collected> rows;
        for (const Line& l : projectLines(p.no)) {
            Collected& c = rows[keyOf(l.account)];
            c.actual += LineEffect(l.amount, l.redInk);
            ++c.actualCount;
            w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        }
        Query(yearDb(), aprem::kTable)
            .select({aprem::kSbjNo, aprem::kJramt})
            .where(ofProject(p.no))
            .orderBy(aprem::kPrjNo)
            .orderBy(aprem::kSbjNo)
            .forEach([&](const QVariantList& r) {
                const QString account = r[0].toString().trimmed();
                Collected& c = rows[keyOf(account)];
                c.budget += r[1].toDouble();
                ++c.budgetCount;
                w.step(QStringLiteral("%1 整理中...").arg(account));
            });
        // Tested before the heading is written, so that no heading stands without account rows
        // under it.
        if (rows.empty())
            continue;
        w.add({QStringLiteral(" ") + p.no.trimmed(), p.name, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), kNone});
        double sumActual = 0, sumBudget = 0;
        for (const auto& [key, c] : rows) {
            // The sums are held with debit as positive. For a credit account both are turned:
            // actual -500 and budget -400 show as 500 and 400, with a difference of 100.
            const Account a = chart.nearest(key);
            const double sign = a.debit ? 1 : -1;
            const double actual = sign * c.actual, budget = sign * c.budget;
            w.add({FormatAccountNo(key), a.name, actual, c.actualCount, budget, c.budgetCount, actual - budget,
                   QVariant()});
            sumActual += actual;
            sumBudget += budget;
        }
        grandActual += sumActual;
        grandBudget += sumBudget;
        // With one project chosen, the grand total below has the same sums, so the subtotal is
        // left out.
        if (project.isEmpty())
            w.add({QStringLiteral("  小 计："), p.name, sumActual, QVariant(), sumBudget, QVariant(),
                   sumActual - sumBudget, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral("  总 计："), QString(), grandActual, QVariant(), grandBudget, QVariant(),
               grandActual - grandBudget, kTot});
    w.finish();
    // Headings show no amounts, headings and totals no counts.
    const QStringList amounts = {kJramt1, kJramt2, kDiffAmt};
    for (const QString& f : amounts)
        work.field(f).props().displayWidth = 12;
    const auto flag = [](Table& t) { return t.field(kFlag).asString().trimmed(); };
    // The test runs later, each time a cell's text is asked for, on the row where the table then
    // stands. It therefore captures `flag` by value, as it outlives this function. A total of 0
    // still prints on the TOT rows.
    BlankZeroAmounts(work, amounts, AmountDecimals, [flag](Table& t) { return flag(t) == QLatin1String("NONE"); });
    // Account rows have an empty flag, so a count of 0 stays visible there.
    BlankZeroAmounts(work, {kCnt1, kCnt2}, 0,
                     [flag](Table& t) { return !flag(t).isEmpty(); });
}

// ------------------------------------------------------- detail and summary

namespace {

// A debit line (stored amount above 0) gives its effect as debit, any other
// its effect negated as credit: a red-ink line shows a negative amount.
void sides(const Line& l, double& debit, double& credit)
{
    // The stored amount picks the side and the effect gives the value: a debit of 100 in red ink
    // stays on the debit side as -100 instead of moving to credit as 100.
    const double e = LineEffect(l.amount, l.redInk);
    debit = l.amount > 0 ? e : 0;
    credit = l.amount > 0 ? 0 : -e;
}

// Zero amounts blank except on subtotal and total rows.
void projectAmountFormats(Table& work, const QStringList& fields)
{
    for (const QString& f : fields)
        work.field(f).props().displayWidth = 12;
    // Serves the summary as well, whose flag field has the same name as the detail's. Renaming one
    // of the two constants would break this test for the other report.
    BlankZeroAmounts(work, fields, AmountDecimals, [](Table& t) { return !IsTotFlagRow(t, projectdetailrows::kFlag); });
}

} // namespace

void BuildProjectTransactionDetail(Table& work, const QString& fromIn, const QString& toIn, const QString& accountIn)
{
    using namespace projectdetailrows;
    const QString account = accountIn.trimmed();
    WorkRowWriter w(work, QStringLiteral("_F4M2"),
                    {TextField(kJrnNo, 9), TextField(kJrnNobak, 9), TextField(kSbjNo, 11), TextField(kSbjName, 24),
                     TextField(kDspName, 40), FloatField(kJramt1), FloatField(kJramt2), TextField(kFlag, 10)});
    const Chart chart;
    double grandDebit = 0, grandCredit = 0;
    for (const Project& p : projects(TrimRight(fromIn), TrimRight(toIn))) {
        std::vector<Line> lines = projectLines(p.no);
        // Filtering comes before the empty test, so a project without the wanted account gets
        // neither heading nor subtotal. The match is on the whole number: 1101 does not bring in
        // 110101.
        if (!account.isEmpty())
            lines.erase(std::remove_if(lines.begin(), lines.end(), [&account](const Line& l) { return l.account != account; }),
                        lines.end());
        // By account, each account's lines in the order collected.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.account < b.account; });
        if (lines.empty())
            continue;
        w.add({QStringLiteral(" ") + p.no.trimmed(), QString(), QString(), p.name, QString(), QVariant(), QVariant(), kNone});
        double sumDebit = 0, sumCredit = 0;
        for (const Line& l : lines) {
            double debit = 0, credit = 0;
            sides(l, debit, credit);
            w.add({l.jrnNo, l.jrnNo, QString(), chart.nearest(l.account).name, l.description, unlessZero(debit),
                   unlessZero(credit), QVariant()});
            sumDebit += debit;
            sumCredit += credit;
            w.step(QStringLiteral("%1 整理中...").arg(l.account));
        }
        grandDebit += sumDebit;
        grandCredit += sumCredit;
        // Unlike in the comparison and the summary, the subtotal is written even when the range
        // names a single project.
        w.add({QStringLiteral(" 小 计："), QString(), QString(), p.name, QString(), sumDebit, sumCredit, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral(" 总 计："), QString(), QString(), QString(), QString(), grandDebit, grandCredit, kTot});
    w.finish();
    projectAmountFormats(work, {kJramt1, kJramt2});
}

void BuildProjectTransactionSummary(Table& work, const QString& projectIn)
{
    using namespace projectsummaryrows;
    // As the project stores it: a leading blank is part of its number.
    const QString project = TrimRight(projectIn);
    WorkRowWriter w(work, QStringLiteral("_F4M3"),
                    {TextField(kSbjNo, 11), TextField(kSbjName, 24), FloatField(kJramt1), FloatField(kJramt2), FloatField(kJramt3),
                     TextField(kFlag, 10)});
    const Chart chart;
    double grandDebit = 0, grandCredit = 0, grandBalance = 0;
    for (const Project& p : oneOrAll(project)) {
        // Debit sum first, credit sum second. The map's key order is the order of the rows, and
        // the running balance depends on it.
        std::map<QString, std::pair<double, double>> sums;
        for (const Line& l : projectLines(p.no)) {
            double debit = 0, credit = 0;
            sides(l, debit, credit);
            auto& s = sums[l.account];
            s.first += debit;
            s.second += credit;
            w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        }
        if (sums.empty())
            continue;
        w.add({QStringLiteral("  ") + p.no.trimmed(), p.name, QVariant(), QVariant(), QVariant(), kNone});
        double sumDebit = 0, sumCredit = 0, balance = 0;
        for (const auto& [acc, s] : sums) {
            // The balance runs on from account to account within a project, debit as positive: an
            // account with 300 debit and 100 credit shows 200, and a next one with 50 credit shows
            // 150.
            balance += s.first - s.second;
            // An account missing from the chart has no name.
            w.add({FormatAccountNo(acc), chart.exact(acc).name, unlessZero(s.first), unlessZero(s.second), balance,
                   QVariant()});
            sumDebit += s.first;
            sumCredit += s.second;
        }
        grandDebit += sumDebit;
        grandCredit += sumCredit;
        // After the loop `balance` is that of the project's last row, so the grand balance equals
        // grand debit less grand credit.
        grandBalance += balance;
        if (project.isEmpty())
            w.add({QStringLiteral(" 小 计："), p.name, sumDebit, sumCredit, balance, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral(" 总 计："), QString(), grandDebit, grandCredit, grandBalance, kTot});
    w.finish();
    projectAmountFormats(work, {kJramt1, kJramt2, kJramt3});
}

// ------------------------------------------------------------ profit and loss

double BuildProjectProfitLoss(Table& work, const QString& projectIn)
{
    using namespace projectplrows;
    // As the project stores it: a leading blank is part of its number.
    const QString project = TrimRight(projectIn);
    WorkRowWriter w(work, QStringLiteral("_F4M4"),
                    {TextField(kSbjNo, 12), TextField(kSbjName, 30), TextField(kJramt1, 20), TextField(kJramt2, 20),
                     TextField(kJramt3, 20), FloatField(kPerc), TextField(kFlag, 10)});
    const Chart chart;

    // The project's main accounts with their debit and credit sums.
    struct MainAccount {
        Account account;
        double debit = 0, credit = 0;
    };
    // Filled straight from the given number, without looking it up in the project list, so that an
    // empty number can select the lines that carry none.
    std::map<QString, MainAccount> mains;
    // Voucher lines by their red-ink flag, opening lines by the sign of their amount alone.
    for (const Line& l : projectLines(project, false)) {
        const QString key = l.account.left(kMainAccountLength);
        auto it = mains.find(key);
        // The chart is asked once for each main account. The `mid` of the account found decides
        // below under which category it appears, if under any.
        if (it == mains.end())
            it = mains.emplace(key, MainAccount{chart.nearest(key)}).first;
        const double e = LineEffect(l.amount, l.redInk);
        // Both sums grow in the positive direction: a credit line of -200 has the effect -200 and
        // adds 200 to `credit`.
        if (l.amount > 0)
            it->second.debit += e;
        else
            it->second.credit -= e;
        w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
    }

    // Rows are held back here because their percentages need figures known later: accounts and
    // categories need the sum of their class, classes need the final result.
    struct StatementRow {
        QString flag, big, sbjNo, name;
        double amount = 0;
    };
    std::vector<StatementRow> statement;
    QMap<QString, QString> classNames;
    {
        const ResultSet rs = Query(yearDb(), acbig::kTable)
                                 .select({acbig::kBigNo, acbig::kBigName})
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            classNames.insert(rs.text(i, acbig::kBigNo).trimmed(), TrimBlanks(rs.text(i, acbig::kBigName)));
    }
    // The order by class is needed, as a class is closed when the next category belongs to another
    // one. Accounts whose category lies outside this range were collected above but match nothing
    // here, so they stay out of the statement.
    const ResultSet cats = Query(yearDb(), acmid::kTable)
                               .select({acmid::kMidNo, acmid::kMidName, acmid::kBigNo})
                               .where(Cond::between(acmid::kBigNo, QStringLiteral("4"), QStringLiteral("9")))
                               .orderBy(acmid::kBigNo)
                               .orderBy(acmid::kMidNo)
                               .exec();
    QMap<QString, double> classSums;
    double classSum = 0;
    for (int i = 0; i < cats.size(); ++i) {
        const QString mid = cats.text(i, acmid::kMidNo).trimmed();
        const QString big = cats.text(i, acmid::kBigNo).trimmed();
        double catSum = 0;
        for (const auto& [key, m] : mains) {
            if (m.account.mid != mid)
                continue;
            // A debit account counts debit less credit, a credit account the reverse: with 200
            // debit and 1000 credit the latter gives -800, turned to 800.
            double amount = m.debit - m.credit;
            if (!m.account.debit)
                amount = -amount;
            // An account that rounds to 0 is left out of the category sum too, so the rows shown
            // add up to it.
            if (isZero(amount))
                continue;
            statement.push_back({QStringLiteral("SBJ"), big, key, m.account.name, amount});
            catSum += amount;
        }
        if (!isZero(catSum)) {
            statement.push_back({QStringLiteral("MID"), big, QStringLiteral("  ") + mid,
                                 TrimBlanks(cats.text(i, acmid::kMidName)) + QStringLiteral(" 合计"), catSum});
            classSum += catSum;
        }
        // The test for the last category comes first, so the row after it is never read.
        const bool classEnds = i + 1 == cats.size() || cats.text(i + 1, acmid::kBigNo).trimmed() != big;
        if (classEnds) {
            // Written even when the sum is 0, so each class that has a category appears. The sum
            // then starts again from 0 for the next class.
            statement.push_back({QStringLiteral("BIG"), big, QStringLiteral("   ") + big,
                                 classNames.value(big) + QStringLiteral(" 总计"), classSum});
            classSums[big] = classSum;
            classSum = 0;
        }
    }
    // A class without categories has no entry and counts as 0.
    const auto sumOf = [&classSums](const char* big) { return classSums.value(QString::fromLatin1(big)); };
    // With class sums of 1000, 600, 100, 50, 20 and 10 for 4 to 9 the result is 1000 - 600 - 100 +
    // 50 - 20 - 10 = 320.
    const double result = sumOf("4") - sumOf("5") - sumOf("6") + sumOf("7") - sumOf("8") - sumOf("9");

    // A share of a divisor that rounds to 0 is 0.
    const auto share = [](double part, double whole) { return isZero(whole) ? 0.0 : RoundAmount(2, part * 100 / whole); };
    const auto amountText = [](double v) { return FormatAmountWidth(15, true, true, v).trimmed(); };
    // An account of 250 in a class of 1000 gets 25 percent. A class is measured against the result
    // instead, so its share can pass 100: 600 against 320 gives 187.5.
    for (const StatementRow& r : statement) {
        if (r.flag == QLatin1String("SBJ"))
            w.add({r.sbjNo, QStringLiteral("      ") + r.name, amountText(r.amount), QString(), QString(),
                   share(r.amount, classSums.value(r.big)), QVariant()});
        else if (r.flag == QLatin1String("MID"))
            w.add({r.sbjNo, QStringLiteral("  【") + r.name + QStringLiteral("】"), QString(), amountText(r.amount),
                   QString(), share(r.amount, classSums.value(r.big)), QVariant()});
        else
            w.add({r.sbjNo, QStringLiteral("【") + r.name + QStringLiteral("】"), QString(), QString(),
                   amountText(r.amount), share(r.amount, result), QVariant()});
    }
    if (w.rows() > 0)
        w.add({QString(), QStringLiteral("【收入-成本-费用 ==>本期损益】"), FormatAmountWidth(15, true, false, result),
               QString(), QString(), QVariant(), kTot});
    w.finish();
    work.field(kPerc).props().displayWidth = 12;
    // The closing row has no percentage and shows blank; an account whose share rounds to 0 still
    // shows its 0.
    BlankZeroAmounts(work, {kPerc}, AmountDecimals,
                     [](Table& t) { return IsTotFlagRow(t, kFlag); });
    return result;
}

} // namespace qw
