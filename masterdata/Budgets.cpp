/*
 * Works out monthly and yearly budget figures and fills this year's budget tables, either from the
 * chart of accounts or from last year's budget table. The arithmetic functions touch no database.
 * The fetch and the copy first load the keys already present, then insert or update inside one
 * transaction, recognising a row by its joined account and department. Shares depend on the twelve
 * month columns, so the copy ends by reading the rows back sorted and passing one account's rows
 * at a time to writeShares.
 */
#include "masterdata/Budgets.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/BatchProgress.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace qw {

namespace {

QStringList budgetFields()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m)
        l << acbgm::kBgrAmt[m];
    return l;
}

// The control character keeps different pairs apart: "12" with "3" and "1" with "23" would both
// give "123" without it.
QString keyOf(const QString& account, const QString& dept) { return account + QChar(0x1F) + dept; }

// RATE of the rows of rs (one account's rows, each with its twelve budgets).
void writeShares(const std::shared_ptr<Database>& db, const ResultSet& rs, int from, int to)
{
    // The rows from "from" up to but excluding "to" must belong to one account, because each share
    // is taken of their common sum. An empty range writes nothing.
    QList<double> sums;
    for (int i = from; i < to; ++i) {
        double s = 0;
        for (int m = 1; m <= 12; ++m)
            s += rs.number(i, acbgm::kBgrAmt[m]);
        sums << s;
    }
    const QList<double> rates = DepartmentShares(sums);
    // The rates count from 0 while the rows count from "from", hence the shifted index.
    for (int i = from; i < to; ++i)
        Update(db, acbgm::kTable)
            .set(acbgm::kRate, rates[i - from])
            .where(Cond::eq(acbgm::kSbjNo, rs.value(i, acbgm::kSbjNo))
                   && Cond::eq(acbgm::kDepNo, rs.value(i, acbgm::kDepNo)))
            .exec();
}

// CopyLastYearBudget relies on the account coming first in the order: it finds a group by walking
// on until the number changes.
ResultSet budgetRows(const std::shared_ptr<Database>& db, const Cond& where)
{
    return Query(db, acbgm::kTable)
        .select(QStringList{acbgm::kSbjNo, acbgm::kDepNo} + budgetFields())
        .where(where)
        .orderBy(acbgm::kSbjNo)
        .orderBy(acbgm::kDepNo)
        .exec();
}

} // namespace

double BudgetActual(double debit, double credit, bool debitSide)
{
    // Debit 100 and credit 300 give a net of -200, which a credit-side account shows as 200.
    const double net = debit - credit;
    return debitSide ? net : -net;
}

double BudgetAttainment(double actual, double budget)
{
    if (budget == 0)
        return 0;
    // The ratio is rounded before it becomes a percentage: 1 / 3 gives 0.33, then 33. The outer
    // rounding removes the binary remainder that a product such as 0.29 * 100 leaves.
    return RoundAmount(0, RoundAmount(2, actual / budget) * 100);
}

std::array<double, 12> SpreadYearBudget(double amount, int decimals)
{
    std::array<double, 12> months{};
    // 1000 / 12 is cut to 83 for eleven months, 913 together, and month 12 takes 87; -1000 gives
    // -83 and -87. An amount smaller than 12 falls wholly into month 12.
    const double a = std::trunc(amount / 12);
    for (int m = 0; m < 11; ++m)
        months[size_t(m)] = a;
    months[11] = RoundAmount(decimals, amount - 11 * a);
    return months;
}

QList<double> DepartmentShares(const QList<double>& rowSums)
{
    double total = 0;
    for (double s : rowSums)
        total += s;
    QList<double> rates;
    // Each share is rounded on its own, so three equal rows get 33.33 each, 99.99 together. The
    // zero test also covers rows whose positive and negative sums cancel out.
    for (double s : rowSums)
        rates << (total == 0 ? 0.0 : RoundAmount(2, s / total * 100));
    return rates;
}

void UpdateDepartmentShares(const std::shared_ptr<Database>& db, const QString& account)
{
    const ResultSet rs = budgetRows(db, Cond::eq(acbgm::kSbjNo, account));
    writeShares(db, rs, 0, rs.size());
}

int FetchedCostType(const QString& classNo)
{
    // The whole text is compared, so a longer class such as "41" falls through to 4.
    if (classNo == QLatin1String("4"))
        return 1;
    if (classNo == QLatin1String("5"))
        return 2;
    if (classNo == QLatin1String("6"))
        return 3;
    return 4;
}

int FetchBudgetAccounts(const std::shared_ptr<Database>& db)
{
    if (ShowMsg(QStringLiteral("是否确定撷取科目主档之收入及费用科目至预算档?"), 3) != 1)
        return -1;
    // Counts the rows added to both tables: one new account with three departments adds 4.
    int count = 0;
    {
        // The inner block ends the progress display before the result message is shown.
        BatchProgress progress(QStringLiteral("科目撷取中..., 请稍待."));
        QHash<QString, QString> classOf;
        const ResultSet cats = Query(db, acmid::kTable).select({acmid::kMidNo, acmid::kBigNo}).exec();
        for (int i = 0; i < cats.size(); ++i)
            classOf.insert(cats.text(i, acmid::kMidNo), cats.text(i, acmid::kBigNo));
        const ResultSet depts = Query(db, depart::kTable).select({depart::kDepNo}).orderBy(depart::kDepNo).exec();
        QSet<QString> accounts;
        const ResultSet have = Query(db, acbgr::kTable).select({acbgr::kSbjNo}).exec();
        for (int i = 0; i < have.size(); ++i)
            accounts.insert(have.text(i, acbgr::kSbjNo));
        QSet<QString> rows;
        const ResultSet haveRows = Query(db, acbgm::kTable).select({acbgm::kSbjNo, acbgm::kDepNo}).exec();
        for (int i = 0; i < haveRows.size(); ++i)
            rows.insert(keyOf(haveRows.text(i, acbgm::kSbjNo), haveRows.text(i, acbgm::kDepNo)));

        const ResultSet chart = Query(db, acsbj::kTable)
                                    .select({acsbj::kSbjNo, acsbj::kSbjName, acsbj::kMidNo})
                                    .orderBy(acsbj::kSbjNo)
                                    .exec();
        Transaction tx(db);
        for (int i = 0; i < chart.size(); ++i) {
            const QString account = chart.text(i, acsbj::kSbjNo);
            StepProgress(QStringLiteral("%1 撷取中..., 请稍待.").arg(chart.text(i, acsbj::kSbjName)));
            // An account whose category is not listed is skipped like a balance-sheet one. In text
            // order "10" also sorts before "4".
            const auto cls = classOf.constFind(chart.text(i, acsbj::kMidNo));
            // Balance-sheet accounts have no budget (the class compares as text).
            if (cls == classOf.constEnd() || *cls < QLatin1String("4"))
                continue;
            if (!accounts.contains(account)) {
                InsertRow(db, acbgr::kTable, {{acbgr::kSbjNo, account}, {acbgr::kCosttype, FetchedCostType(*cls)}});
                accounts.insert(account);
                ++count;
            }
            // This runs for accounts ACBGR already had as well, so a department created since the
            // last fetch still gets its rows.
            for (int d = 0; d < depts.size(); ++d) {
                const QString dept = depts.text(d, depart::kDepNo);
                if (rows.contains(keyOf(account, dept)))
                    continue;
                InsertRow(db, acbgm::kTable,
                          {{acbgm::kSbjNo, account}, {acbgm::kDepNo, dept}, {acbgm::kUsername, CurrentUserName}});
                rows.insert(keyOf(account, dept));
                ++count;
            }
        }
        // Reached only after the whole chart is done, so accounts and department rows are
        // committed together.
        tx.commit();
    }
    if (count > 0)
        ShowMsg(QStringLiteral("共计撷取 %1 笔至预算档.").arg(count), 2);
    else
        ShowMsg(QStringLiteral("无新科目可供撷取至预算档."), 2);
    return count;
}

bool LastYearBudgetExists() { return TableExists(acbgm::kTable, CurrentYear - 1); }

std::shared_ptr<Database> LastYearDatabase()
{
    return Database::open(YearDataDir(CompanyFolderOf(DataDatabase().dir()), CurrentYear - 1));
}

int ParseCopyRatio(const QString& text)
{
    bool ok = false;
    // toInt fails on an empty text, on "12.5" and on a number beyond the int range, and all of
    // these end in the error below.
    const int ratio = text.trimmed().toInt(&ok);
    if (!ok)
        throw EAppErr(QStringLiteral("'%1' 不是有效的整数").arg(text.trimmed()));
    return ratio;
}

int CopyLastYearBudget(const std::shared_ptr<Database>& db, const std::shared_ptr<Database>& lastYear, bool budgets,
                       int ratio)
{
    BatchProgress progress(QStringLiteral("拷贝中..., 请稍待"));
    // The side of each account: this year's chart, else last year's (an
    // account since removed), else the debit side.
    QHash<QString, bool> debitSide;
    // insert replaces an earlier entry, so reading this year's chart second lets its side win over
    // last year's.
    for (const auto& chartDb : {lastYear, db}) {
        if (!chartDb->hasTable(acsbj::kTable))
            continue;
        const ResultSet rs = Query(chartDb, acsbj::kTable).select({acsbj::kSbjNo, acsbj::kIsDebit}).exec();
        for (int i = 0; i < rs.size(); ++i)
            debitSide.insert(rs.text(i, acsbj::kSbjNo), rs.value(i, acsbj::kIsDebit).toBool());
    }
    QSet<QString> rows;
    const ResultSet have = Query(db, acbgm::kTable).select({acbgm::kSbjNo, acbgm::kDepNo}).exec();
    for (int i = 0; i < have.size(); ++i)
        rows.insert(keyOf(have.text(i, acbgm::kSbjNo), have.text(i, acbgm::kDepNo)));

    const ResultSet src = Query(lastYear, acbgm::kTable).orderBy(acbgm::kSbjNo).orderBy(acbgm::kDepNo).exec();
    Transaction tx(db);
    for (int i = 0; i < src.size(); ++i) {
        StepProgress(QStringLiteral("拷贝中..., 第 %1 笔").arg(i + 1));
        const QString account = src.text(i, acbgm::kSbjNo);
        const QString dept = src.text(i, acbgm::kDepNo);
        const bool debit = debitSide.value(account, true);
        QVariantMap values;
        for (int m = 1; m <= 12; ++m) {
            const double source =
                budgets ? src.number(i, acbgm::kBgrAmt[m]) : src.number(i, debit ? acbgm::kTruD[m] : acbgm::kTruC[m]);
            // source is a double, so the division by 100 keeps its fraction: 1000 at ratio 110
            // gives 1100, and 15 at ratio 50 gives 7.5 before rounding.
            values.insert(acbgm::kBgrAmt[m], RoundAmount(AmountDecimals, source * ratio / 100));
        }
        // An existing row has just its twelve budget columns overwritten and keeps its other
        // columns; a new row also needs its keys and the current user.
        if (rows.contains(keyOf(account, dept))) {
            Update u(db, acbgm::kTable);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                u.set(it.key(), it.value());
            u.where(Cond::eq(acbgm::kSbjNo, account) && Cond::eq(acbgm::kDepNo, dept)).exec();
        } else {
            values.insert(acbgm::kSbjNo, account);
            values.insert(acbgm::kDepNo, dept);
            values.insert(acbgm::kUsername, CurrentUserName);
            InsertRow(db, acbgm::kTable, values);
            rows.insert(keyOf(account, dept));
        }
    }
    // Shares of every account, one group of equal SBJ_NO at a time.
    const ResultSet all = budgetRows(db, Cond());
    for (int from = 0; from < all.size();) {
        const QString account = all.text(from, acbgm::kSbjNo);
        int to = from + 1;
        while (to < all.size() && all.text(to, acbgm::kSbjNo) == account)
            ++to;
        StepProgress(QStringLiteral("%1 整理中...").arg(account));
        writeShares(db, all, from, to);
        from = to;
    }
    tx.commit();
    // Counts last year's rows, whether they updated a row or inserted one.
    return src.size();
}

} // namespace qw
