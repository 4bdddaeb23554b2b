#include "reports/analysis/ProjectReports.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "reports/analysis/WorkRowWriter.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QMap>

#include <algorithm>
#include <map>

namespace qw {

namespace {

FieldDef integer(const char* name) { return {QString::fromLatin1(name), FieldType::Integer, 0}; }

using analysis_rows::kTot;
const QString kNone = QStringLiteral("NONE");

bool isZero(double v) { return RoundAmount(AmountDecimals, v) == 0; }
QVariant unlessZero(double v) { return isZero(v) ? QVariant() : QVariant(v); }

std::shared_ptr<Database> yearDb() { return DataDatabase().get(); }

struct Account {
    QString name, mid;
    bool debit = true;
};

// The chart by account number, for the nearest account at or after a key.
class Chart {
public:
    Chart()
    {
        const ResultSet rs = Query(yearDb(), QStringLiteral("ACSBJ"))
                                 .select({QStringLiteral("SBJ_NO"), QStringLiteral("SBJ_NAME"), QStringLiteral("MID_NO"),
                                          QStringLiteral("IS_DEBIT")})
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            m_accounts.insert(rs.text(i, QStringLiteral("SBJ_NO")).trimmed(),
                              {rs.text(i, QStringLiteral("SBJ_NAME")).trimmed(), rs.text(i, QStringLiteral("MID_NO")).trimmed(),
                               rs.value(i, QStringLiteral("IS_DEBIT")).toBool()});
    }
    // The first account at or after the key (a main account finds itself or
    // its first sub-account); an empty one past the end of the chart.
    Account nearest(const QString& key) const
    {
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
    Cond where;
    if (!from.isEmpty())
        where &= Cond::ge(QStringLiteral("PRJ_NO"), from);
    if (!to.isEmpty())
        where &= Cond::le(QStringLiteral("PRJ_NO"), to);
    const ResultSet rs = Query(yearDb(), QStringLiteral("ACPRJ"))
                             .select({QStringLiteral("PRJ_NO"), QStringLiteral("PRJ_NAME")})
                             .where(where)
                             .orderBy(QStringLiteral("PRJ_NO"))
                             .exec();
    QList<Project> out;
    for (int i = 0; i < rs.size(); ++i)
        out.append({rs.text(i, QStringLiteral("PRJ_NO")).trimmed(), rs.text(i, QStringLiteral("PRJ_NAME")).trimmed()});
    return out;
}

// One project, or all of them when none is given; a project not in the list gives none.
QList<Project> oneOrAll(const QString& project)
{
    return project.isEmpty() ? projects(QString(), QString()) : projects(project, project);
}

struct Line {
    QString jrnNo, account, dept, description;
    double amount = 0;
    bool redInk = false;
};

// The lines of a project through the project index (which ignores letter
// case), kept to the project's exact code.
Cond ofProject(const QString& project)
{
    if (project.isEmpty())
        return Cond::isEmpty(QStringLiteral("PRJ_NO"));
    return Cond::eq(QStringLiteral("PRJ_NO"), project).noCase() && Cond::eq(QStringLiteral("PRJ_NO"), project);
}

// The project's opening lines in key order, then its voucher lines in date
// order (through the project index).
std::vector<Line> projectLines(const QString& project, bool openingRedInk = true)
{
    std::vector<Line> out;
    const QStringList fields = {QStringLiteral("JRN_NO"), QStringLiteral("SBJ_NO"), QStringLiteral("DEP_NO"),
                                QStringLiteral("DSP_NAME"), QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")};
    const auto read = [&out, &fields](const Query& q, bool redInk) {
        q.forEach([&out, redInk](const QVariantList& r) {
            out.push_back({r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
                           r[3].toString().trimmed(), r[4].toDouble(), redInk && r[5].toBool()});
        });
    };
    Query openings(yearDb(), QStringLiteral("APRJM"));
    openings.select(fields).where(ofProject(project)).orderBy(QStringLiteral("JRN_NO")).orderBy(QStringLiteral("ITEM"));
    read(openings, openingRedInk);
    Query lines(yearDb(), QStringLiteral("ACJRM"));
    lines.select(fields).where(ofProject(project)).orderBy(QStringLiteral("PRJ_NO")).orderBy(QStringLiteral("JRN_DA"))
        .orderBy(QStringLiteral("JRN_NO")).orderBy(QStringLiteral("ITEM"));
    read(lines, true);
    return out;
}

} // namespace

// ------------------------------------------------------- actual and budget

void BuildProjectBudgetComparison(Table& work, const QString& projectIn, ProjectAccountMode mode)
{
    const QString project = projectIn.trimmed();
    WorkRowWriter w(work, QStringLiteral("_F4M11"),
                    {TextField("SBJ_NO", 11), TextField("SBJ_Name", 24), FloatField("JRAMT1"), integer("CNT1"), FloatField("JRAMT2"),
                     integer("CNT2"), FloatField("Diff_Amt"), TextField("FLAG", 10)});
    const Chart chart;
    const auto keyOf = [mode](const QString& account) {
        return mode == ProjectAccountMode::Main ? account.left(kMainAccountLength) : account;
    };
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
        Query(yearDb(), QStringLiteral("APREM"))
            .select({QStringLiteral("SBJ_NO"), QStringLiteral("JRAMT")})
            .where(ofProject(p.no))
            .orderBy(QStringLiteral("PRJ_NO"))
            .orderBy(QStringLiteral("SBJ_NO"))
            .forEach([&](const QVariantList& r) {
                const QString account = r[0].toString().trimmed();
                Collected& c = rows[keyOf(account)];
                c.budget += r[1].toDouble();
                ++c.budgetCount;
                w.step(QStringLiteral("%1 整理中...").arg(account));
            });
        if (rows.empty())
            continue;
        w.add({QStringLiteral(" ") + p.no, p.name, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), kNone});
        double sumActual = 0, sumBudget = 0;
        for (const auto& [key, c] : rows) {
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
        if (project.isEmpty())
            w.add({QStringLiteral("  小 计："), p.name, sumActual, QVariant(), sumBudget, QVariant(),
                   sumActual - sumBudget, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral("  总 计："), QString(), grandActual, QVariant(), grandBudget, QVariant(),
               grandActual - grandBudget, kTot});
    w.finish();
    // Headings show no amounts, headings and totals no counts.
    const QStringList amounts = {QStringLiteral("JRAMT1"), QStringLiteral("JRAMT2"), QStringLiteral("Diff_Amt")};
    for (const QString& f : amounts)
        work.field(f).props().displayWidth = 12;
    const auto flag = [](Table& t) { return t.field(QStringLiteral("FLAG")).asString().trimmed(); };
    BlankZeroAmounts(work, amounts, AmountDecimals, [flag](Table& t) { return flag(t) == QLatin1String("NONE"); });
    BlankZeroAmounts(work, {QStringLiteral("CNT1"), QStringLiteral("CNT2")}, 0,
                     [flag](Table& t) { return !flag(t).isEmpty(); });
}

// ------------------------------------------------------- detail and summary

namespace {

// A debit line (stored amount above 0) gives its effect as debit, any other
// its effect negated as credit: a red-ink line shows a negative amount.
void sides(const Line& l, double& debit, double& credit)
{
    const double e = LineEffect(l.amount, l.redInk);
    debit = l.amount > 0 ? e : 0;
    credit = l.amount > 0 ? 0 : -e;
}

// Zero amounts blank except on subtotal and total rows.
void projectAmountFormats(Table& work, const QStringList& fields)
{
    for (const QString& f : fields)
        work.field(f).props().displayWidth = 12;
    BlankZeroAmounts(work, fields, AmountDecimals, [](Table& t) { return !IsTotFlagRow(t, QStringLiteral("FLAG")); });
}

} // namespace

void BuildProjectTransactionDetail(Table& work, const QString& fromIn, const QString& toIn, const QString& accountIn)
{
    const QString account = accountIn.trimmed();
    WorkRowWriter w(work, QStringLiteral("_F4M2"),
                    {TextField("JRN_NO", 9), TextField("JRN_NOBak", 9), TextField("SBJ_NO", 11), TextField("SBJ_Name", 24),
                     TextField("DSP_Name", 40), FloatField("JRAMT1"), FloatField("JRAMT2"), TextField("FLAG", 10)});
    const Chart chart;
    double grandDebit = 0, grandCredit = 0;
    for (const Project& p : projects(fromIn.trimmed(), toIn.trimmed())) {
        std::vector<Line> lines = projectLines(p.no);
        if (!account.isEmpty())
            lines.erase(std::remove_if(lines.begin(), lines.end(), [&account](const Line& l) { return l.account != account; }),
                        lines.end());
        // By account, each account's lines in the order collected.
        std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.account < b.account; });
        if (lines.empty())
            continue;
        w.add({QStringLiteral(" ") + p.no, QString(), QString(), p.name, QString(), QVariant(), QVariant(), kNone});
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
        w.add({QStringLiteral(" 小 计："), QString(), QString(), p.name, QString(), sumDebit, sumCredit, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral(" 总 计："), QString(), QString(), QString(), QString(), grandDebit, grandCredit, kTot});
    w.finish();
    projectAmountFormats(work, {QStringLiteral("JRAMT1"), QStringLiteral("JRAMT2")});
}

void BuildProjectTransactionSummary(Table& work, const QString& projectIn)
{
    const QString project = projectIn.trimmed();
    WorkRowWriter w(work, QStringLiteral("_F4M3"),
                    {TextField("SBJ_NO", 11), TextField("SBJ_Name", 24), FloatField("JRAMT1"), FloatField("JRAMT2"), FloatField("JRAMT3"),
                     TextField("FLAG", 10)});
    const Chart chart;
    double grandDebit = 0, grandCredit = 0, grandBalance = 0;
    for (const Project& p : oneOrAll(project)) {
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
        w.add({QStringLiteral("  ") + p.no, p.name, QVariant(), QVariant(), QVariant(), kNone});
        double sumDebit = 0, sumCredit = 0, balance = 0;
        for (const auto& [acc, s] : sums) {
            balance += s.first - s.second;
            // An account missing from the chart has no name.
            w.add({FormatAccountNo(acc), chart.exact(acc).name, unlessZero(s.first), unlessZero(s.second), balance,
                   QVariant()});
            sumDebit += s.first;
            sumCredit += s.second;
        }
        grandDebit += sumDebit;
        grandCredit += sumCredit;
        grandBalance += balance;
        if (project.isEmpty())
            w.add({QStringLiteral(" 小 计："), p.name, sumDebit, sumCredit, balance, kTot});
    }
    if (w.rows() > 0)
        w.add({QStringLiteral(" 总 计："), QString(), grandDebit, grandCredit, grandBalance, kTot});
    w.finish();
    projectAmountFormats(work, {QStringLiteral("JRAMT1"), QStringLiteral("JRAMT2"), QStringLiteral("JRAMT3")});
}

// ------------------------------------------------------------ profit and loss

double BuildProjectProfitLoss(Table& work, const QString& projectIn)
{
    const QString project = projectIn.trimmed();
    WorkRowWriter w(work, QStringLiteral("_F4M4"),
                    {TextField("SBJ_NO", 12), TextField("SBJ_Name", 30), TextField("JRAMT1", 20), TextField("JRAMT2", 20),
                     TextField("JRAMT3", 20), FloatField("Perc"), TextField("Flag", 10)});
    const Chart chart;

    // The project's main accounts with their debit and credit sums.
    struct MainAccount {
        Account account;
        double debit = 0, credit = 0;
    };
    std::map<QString, MainAccount> mains;
    // Voucher lines by their red-ink flag, opening lines by the sign of their amount alone.
    for (const Line& l : projectLines(project, false)) {
        const QString key = l.account.left(kMainAccountLength);
        auto it = mains.find(key);
        if (it == mains.end())
            it = mains.emplace(key, MainAccount{chart.nearest(key)}).first;
        const double e = LineEffect(l.amount, l.redInk);
        if (l.amount > 0)
            it->second.debit += e;
        else
            it->second.credit -= e;
        w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
    }

    struct StatementRow {
        QString flag, big, sbjNo, name;
        double amount = 0;
    };
    std::vector<StatementRow> statement;
    QMap<QString, QString> classNames;
    {
        const ResultSet rs = Query(yearDb(), QStringLiteral("ACBIG"))
                                 .select({QStringLiteral("BIG_NO"), QStringLiteral("BIG_NAME")})
                                 .exec();
        for (int i = 0; i < rs.size(); ++i)
            classNames.insert(rs.text(i, QStringLiteral("BIG_NO")).trimmed(), rs.text(i, QStringLiteral("BIG_NAME")).trimmed());
    }
    const ResultSet cats = Query(yearDb(), QStringLiteral("ACMID"))
                               .select({QStringLiteral("MID_NO"), QStringLiteral("MID_NAME"), QStringLiteral("BIG_NO")})
                               .where(Cond::between(QStringLiteral("BIG_NO"), QStringLiteral("4"), QStringLiteral("9")))
                               .orderBy(QStringLiteral("BIG_NO"))
                               .orderBy(QStringLiteral("MID_NO"))
                               .exec();
    QMap<QString, double> classSums;
    double classSum = 0;
    for (int i = 0; i < cats.size(); ++i) {
        const QString mid = cats.text(i, QStringLiteral("MID_NO")).trimmed();
        const QString big = cats.text(i, QStringLiteral("BIG_NO")).trimmed();
        double catSum = 0;
        for (const auto& [key, m] : mains) {
            if (m.account.mid != mid)
                continue;
            double amount = m.debit - m.credit;
            if (!m.account.debit)
                amount = -amount;
            if (isZero(amount))
                continue;
            statement.push_back({QStringLiteral("SBJ"), big, key, m.account.name, amount});
            catSum += amount;
        }
        if (!isZero(catSum)) {
            statement.push_back({QStringLiteral("MID"), big, QStringLiteral("  ") + mid,
                                 cats.text(i, QStringLiteral("MID_NAME")).trimmed() + QStringLiteral(" 合计"), catSum});
            classSum += catSum;
        }
        const bool classEnds = i + 1 == cats.size() || cats.text(i + 1, QStringLiteral("BIG_NO")).trimmed() != big;
        if (classEnds) {
            statement.push_back({QStringLiteral("BIG"), big, QStringLiteral("   ") + big,
                                 classNames.value(big) + QStringLiteral(" 总计"), classSum});
            classSums[big] = classSum;
            classSum = 0;
        }
    }
    const auto sumOf = [&classSums](const char* big) { return classSums.value(QString::fromLatin1(big)); };
    const double result = sumOf("4") - sumOf("5") - sumOf("6") + sumOf("7") - sumOf("8") - sumOf("9");

    // A share of a divisor that rounds to 0 is 0.
    const auto share = [](double part, double whole) { return isZero(whole) ? 0.0 : RoundAmount(2, part * 100 / whole); };
    const auto amountText = [](double v) { return FormatAmountWidth(15, true, true, v).trimmed(); };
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
    work.field(QStringLiteral("Perc")).props().displayWidth = 12;
    BlankZeroAmounts(work, {QStringLiteral("Perc")}, AmountDecimals,
                     [](Table& t) { return IsTotFlagRow(t, QStringLiteral("Flag")); });
    return result;
}

} // namespace qw
