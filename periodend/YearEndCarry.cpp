/*
 * Carries a year's books into the next year's database: it prepares that database, then runs a
 * fixed series of steps that write opening balances from the open year's closing ones.
 * RunYearEndCarry drives it all, first checking the closing date, open windows and other users and
 * setting the maintenance mark. A next year that does not exist yet is built under a temporary
 * folder name and moved into place only after the last step; an existing one is updated where it
 * stands. Each step commits by itself, so a stopped run keeps the steps already finished. The
 * account and department steps share the same helpers and must agree on sides and rounding.
 */
#include "periodend/YearEndCarry.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/shell/SessionHooks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "periodend/ClosingDate.h"
#include "periodend/NextYearRows.h"
#include "periodend/YearEndMasters.h"
#include "periodend/YearEndOpenItems.h"
#include "vouchers/ledger/PeriodAmounts.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <array>

namespace qw {

namespace {
// Sum of the 13 fields (opening and months) of a family over a row.
double sumMonths(const QVariantList& row, const QHash<QString, int>& at, const FieldFamily& family)
{
    double s = 0;
    for (int m = 0; m <= 12; ++m)
        s += row.at(at.value(family[m])).toDouble();
    return s;
}

// Maps each field name to its place in the select list, because result rows are read by position.
// The map is valid only for rows selected with this same list in this same order.
QHash<QString, int> columnsOf(const QStringList& fields)
{
    QHash<QString, int> at;
    for (int i = 0; i < fields.size(); ++i)
        at.insert(fields.at(i), i);
    return at;
}

// Lists the 13 fields in family order, opening first, so that a select built from it holds every
// field sumMonths looks up.
QStringList monthFields(const FieldFamily& family)
{
    QStringList out;
    for (int m = 0; m <= 12; ++m)
        out << family[m];
    return out;
}

// The defaults also serve an account that is not found: debit side, no currency, class 0 and no
// balance carried.
struct AccountInfo {
    bool debit = true;
    bool foreign = false;
    int cls = 0;              // 0: category missing
    bool balanceSheet = false;
};

// Every account of the open year with its side, currency mark and class.
QHash<QString, AccountInfo> accountInfos(const std::shared_ptr<Database>& open)
{
    // Category number to class text, read first so that each account below finds its class without
    // a query of its own.
    QHash<QString, QString> classOf;
    Query(open, acmid::kTable).select({acmid::kMidNo, acmid::kBigNo})
        .forEach([&](const QVariantList& r) { classOf.insert(r.at(0).toString().trimmed(), r.at(1).toString().trimmed()); });
    QHash<QString, AccountInfo> out;
    Query(open, acsbj::kTable)
        .select({acsbj::kSbjNo, acsbj::kMidNo, acsbj::kIsDebit, acsbj::kIsFor})
        .forEach([&](const QVariantList& r) {
            AccountInfo a;
            a.debit = r.at(2).toBool();
            a.foreign = r.at(3).toBool();
            const auto c = classOf.constFind(r.at(1).toString().trimmed());
            if (c != classOf.constEnd()) {
                a.cls = c->toInt();
                // Classes 1, 2 and 3 carry their balance forward, so "2" sets the mark and "5"
                // does not. The empty test is needed because every string contains the empty
                // string, and a blank class would otherwise pass as a balance sheet class.
                a.balanceSheet = !c->isEmpty() && QStringLiteral("123").contains(*c);
            }
            out.insert(r.at(0).toString().trimmed(), a);
        });
    return out;
}

// Reads one account number from the accounting parameters. An empty result means the account is
// not set, and the callers test for that before using it.
QString paramAccount(const std::shared_ptr<Database>& open, const QString& field)
{
    return Query(open, accpar::kTable).select({field}).limit(1).scalar().toString().trimmed();
}

// Foreign amounts of the year's voucher lines, red ink taken off, by
// account (and department when byDepartment), for the foreign accounts only.
QHash<QString, double> foreignMovements(const std::shared_ptr<Database>& open, const QVariantList& accounts,
                                        bool byDepartment)
{
    QHash<QString, double> out;
    if (accounts.isEmpty())
        return out;
    // A line marked ForceDc counts with its sign turned: amounts of 100 and 30, the second marked,
    // sum to 70. Callers add the sum to opening debit minus opening credit, so it is taken as
    // debit positive.
    const Expr effect =
        Expr::when(Cond::eq(acjrm::kForceDc, true), -Expr::field(acjrm::kForAmt), Expr::field(acjrm::kForAmt));
    QStringList group{acjrm::kSbjNo};
    if (byDepartment)
        group << acjrm::kDepNo;
    Query q(open, acjrm::kTable);
    q.select(group).sum(effect, QStringLiteral("F")).where(Cond::in(acjrm::kSbjNo, accounts)).groupBy(group);
    q.forEach([&](const QVariantList& r) {
        // The unit separator 0x1f keeps account and department apart, so "11" with "01" cannot
        // meet "110" with "1". CarryForwardDepartments builds its lookup key the same way; change
        // both together or the amounts are not found.
        QString key = r.at(0).toString().trimmed();
        if (byDepartment)
            key += QChar(0x1f) + r.at(1).toString().trimmed();
        // Adds rather than assigns, since two groups whose keys differ only in surrounding blanks
        // become one key after trimming.
        out[key] += r.last().toDouble();
    });
    return out;
}

// The opening pair a balance takes on the account's own side.
void putOnSide(QVariantMap& v, const QString& debitField, const QString& creditField, bool debitSide, double bal)
{
    // The balance comes in as debit minus credit. A credit account with debit 200 and credit 500
    // has -300 and gets credit 300, debit 0. A debit account with -50 keeps -50 in its debit
    // field: the balance never moves to the other side, and the unused field is set to zero.
    if (debitSide) {
        v.insert(debitField, bal);
        v.insert(creditField, 0.0);
    } else {
        v.insert(creditField, -bal);
        v.insert(debitField, 0.0);
    }
}

// Tells whether writing the wanted values would change the stored opening pair. Wanted values
// without the debit field mean the balance already agreed and is left alone, so that is no
// difference.
bool pairDiffers(const QVariantMap& stored, const QVariantMap& wanted, const QString& d, const QString& c)
{
    return !wanted.contains(d) ? false
                               : !SameStoredValue(stored.value(d), wanted.value(d))
                                     || !SameStoredValue(stored.value(c), wanted.value(c));
}

// Cancelling is raised as an exception so that it leaves the running step before its commits in
// runStep.
void checkStop()
{
    if (ProgressCancelled())
        throw EAppErr(QStringLiteral("年度结转已中止"));
}
} // namespace

// The descriptive fields that CarryForwardAccounts takes from the open year for every account,
// whether or not its balance changes. A change made to them in the next year is therefore
// overwritten by another carry.
const QStringList& AccountDescriptionFields()
{
    static const QStringList f{acsbj::kSbjName, acsbj::kSbjEname, acsbj::kMidNo, acsbj::kIsDebit, acsbj::kIsCash,
                               acsbj::kIsFor,   acsbj::kIsAdj,    acsbj::kDolNo, acsbj::kIsC12,   acsbj::kIsDef};
    return f;
}

// Tables whose copied rows are removed when they are newly brought into the next year. ACSBJ and
// ACBGM are among them, so in a new year their rows come from the carry steps and not from the
// copy.
const QStringList& YearEndClearedTables()
{
    static const QStringList t = QStringLiteral(
        "AMATM ACJRN ACJRM ACFOR ACFIM ACFII ACFIO CKREC CKREM ACPRD ACMAT ACTAX ACBGR FXFIX CKPAM CKPAY FXCLA "
        "ACBGM ACC12 LYC12 ACPRJ APRDM APRJM TAXOU TAXIN TAX40 APREM ACRAT ACLC1 ACLC2 ACLC3 TAXGA ACCK1 ACCK2 "
        "ACCK3 TAX00 ACREC ACPAY ACSBJ ACJRMA ACJRU").split(QLatin1Char(' '));
    return t;
}

// Compares in upper case because the list is written that way. Any table whose name begins with L_
// is cleared too, without being listed.
bool IsYearEndClearedTable(const QString& name)
{
    const QString n = name.toUpper();
    return n.startsWith(QLatin1String("L_")) || YearEndClearedTables().contains(n);
}

// Puts the prefix before the last folder name, leaving the parent as it is: "D:/DATA/Y1/" becomes
// "D:/DATA/_BUILD_Y1/". The chop relies on the normalized folder ending in a slash. Staying under
// the same parent, the finished folder only needs a new last name.
QString NextYearBuildFolder(const QString& nextFolder)
{
    QString f = Database::normalizeFolder(nextFolder);
    f.chop(1);
    const int slash = f.lastIndexOf(QLatin1Char('/'));
    return f.left(slash + 1) + QStringLiteral("_BUILD_") + f.mid(slash + 1) + QLatin1Char('/');
}

// Gives the folder the steps must write to and whether the next year was there before. With either
// path empty it does nothing and returns an empty folder name. The caller has to hand the result
// to FinishNextYearDir once the steps are done.
NextYearFolder CreateNextYearDir(int nextYear, const QString& openFolder, const QString& nextFolder)
{
    Q_UNUSED(nextYear);
    NextYearFolder out;
    if (openFolder.isEmpty() || nextFolder.isEmpty())
        return out;
    out.existed = Database::folderHasDatabase(nextFolder);
    auto open = Database::open(openFolder);
    const QStringList names = open->tableNames();
    ShowProgress(QStringLiteral("复制资料档"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    if (!out.existed) {
        // One consistent copy of the whole year, built where no year folder is looked for.
        out.folder = NextYearBuildFolder(nextFolder);
        Database::release(out.folder);
        StepProgress(QStringLiteral("%1 -> %2").arg(QDir::toNativeSeparators(openFolder),
                                                     QDir::toNativeSeparators(nextFolder)));
        auto next = Database::createFromCopy(openFolder, out.folder, ScopeYear, true);
        int i = 0;
        for (const QString& name : next->tableNames()) {
            StepProgress(QStringLiteral("%1 (%2/%3)").arg(name).arg(++i).arg(names.size()));
            if (IsYearEndClearedTable(name))
                next->emptyTable(name);
        }
        return out;
    }
    // An existing next year may already hold its own work, so only tables it lacks are added.
    // Tables it has are skipped whole, including those on the cleared list; their rows are left to
    // the carry steps.
    out.folder = Database::normalizeFolder(nextFolder);
    auto next = Database::open(nextFolder);
    int i = 0;
    for (const QString& name : names) {
        StepProgress(QStringLiteral("%1 (%2/%3)").arg(name).arg(++i).arg(names.size()));
        if (next->hasTable(name))
            continue;
        next->copyTableFrom(*open, name, name);
        if (IsYearEndClearedTable(name))
            next->emptyTable(name);
    }
    return out;
}

// Gives a newly built year its real name. Call it only after every step has succeeded and the
// database in the build folder has been let go; an existing year was updated in place and needs no
// move.
void FinishNextYearDir(const NextYearFolder& f, const QString& nextFolder)
{
    if (f.existed)
        return;
    Database::moveFolder(f.folder, nextFolder);
}

// Works in three passes: it gathers the wanted values of every account, lets the two result
// accounts override theirs, then writes and counts. Returns how many accounts had their opening
// pair changed; changes to descriptions or foreign amounts alone are not counted.
int CarryForwardAccounts(const YearEndBooks& b)
{
    // The sign is turned because the amount goes into a credit opening below, where a profit
    // stands positive and a loss negative.
    const double profit = RoundAmount(AmountDecimals, -ProfitAt(QString(), b.yearEnd()));
    const QString accumulated = paramAccount(b.open, accpar::kSbj3211);
    const QString prior = paramAccount(b.open, accpar::kSbj3218);
    // Without them the year's result stays where it is: say so rather than pass it by.
    if (prior.isEmpty())
        LogError(QStringLiteral("错误：会计参数档未设定前期损益科目, 本年损益未结转"));
    if (accumulated.isEmpty())
        LogError(QStringLiteral("错误：会计参数档未设定累计盈亏科目, 累计盈亏未结转"));
    const QHash<QString, AccountInfo> infos = accountInfos(b.open);

    QStringList fields{acsbj::kSbjNo, acsbj::kFdAmt00, acsbj::kFcAmt00};
    fields << AccountDescriptionFields() << monthFields(acsbj::kNdAmt) << monthFields(acsbj::kNcAmt);
    const QHash<QString, int> at = columnsOf(fields);
    QVariantList foreignAccounts;
    for (auto it = infos.cbegin(); it != infos.cend(); ++it)
        if (it->foreign)
            foreignAccounts << it.key();
    const QHash<QString, double> foreign = foreignMovements(b.open, foreignAccounts, false);

    NextYearRows next(b.next, acsbj::kTable, {acsbj::kSbjNo});
    const QString& d00 = acsbj::kNdAmt[0];
    const QString& c00 = acsbj::kNcAmt[0];
    // What is to be written for one account. Fields missing from the values are not part of the
    // update, and counted marks the rows whose opening pair may add to the returned number.
    struct Wanted {
        QString account;
        QVariantMap values;
        bool counted = false;
    };
    std::vector<Wanted> wanted;
    QHash<QString, double> creditBalance;   // credit minus debit, for the result accounts
    const ResultSet rows = Query(b.open, acsbj::kTable).select(fields).orderBy(acsbj::kSbjNo).exec();
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows.row(i);
        const QString no = r.at(0).toString().trimmed();
        StepProgress(QStringLiteral("%1 整理中...").arg(r.at(at.value(acsbj::kSbjName)).toString().trimmed()
                                                      + QStringLiteral(" 结转中, 请稍待...")));
        const AccountInfo info = infos.value(no);
        Wanted w{no, {}, false};
        for (const QString& f : AccountDescriptionFields())
            w.values.insert(f, r.at(at.value(f)));
        w.values.insert(acsbj::kUsername, kYearEndMark);
        const double debit = sumMonths(r, at, acsbj::kNdAmt), credit = sumMonths(r, at, acsbj::kNcAmt);
        // Kept for every account, also those outside the balance sheet classes, because the result
        // accounts are looked up here whatever their class.
        creditBalance.insert(no, credit - debit);
        if (info.balanceSheet) {
            const double bal = RoundAmount(AmountDecimals, debit - credit);
            const QVariantMap stored = next.row({no});
            const double opening = RoundAmount(AmountDecimals, stored.value(d00).toDouble() - stored.value(c00).toDouble());
            // The pair is written only when its net differs. A stored debit of 500 against credit
            // 200 already equals a balance of 300, so it stays as entered instead of becoming 300
            // and 0.
            if (opening != bal)
                putOnSide(w.values, d00, c00, info.debit, bal);
            w.counted = true;
        }
        // Foreign closing balance: the opening pair's net plus the year's lines. Opening 1000 and
        // movements of -250 give 750. It is written without a comparison and does not mark the row
        // as counted.
        if (info.foreign) {
            const double fbal = RoundAmount(2, r.at(at.value(acsbj::kFdAmt00)).toDouble()
                                                   - r.at(at.value(acsbj::kFcAmt00)).toDouble() + foreign.value(no));
            putOnSide(w.values, acsbj::kFdAmt00, acsbj::kFcAmt00, info.debit, fbal);
        }
        wanted.push_back(std::move(w));
        checkStop();
    }
    // The result accounts take the year's result over whatever their own balance gave.
    const double q = RoundAmount(AmountDecimals, creditBalance.value(prior) + creditBalance.value(accumulated));
    // Forces an opening onto a result account, replacing what the loop above worked out. The
    // amount always goes to the credit field, whichever side the account has. An account absent
    // from the open year is written only if the next year already has it.
    auto result = [&](const QString& account, double amount) {
        if (account.isEmpty())
            return;
        auto it = std::find_if(wanted.begin(), wanted.end(), [&](const Wanted& w) { return w.account == account; });
        if (it == wanted.end()) {
            if (!next.contains({account}))
                return;
            wanted.push_back({account, {}, true});
            // The iterator is taken again because push_back may move the vector's elements and
            // leave the old one dangling.
            it = wanted.end() - 1;
        }
        it->values.insert(d00, 0.0);
        it->values.insert(c00, amount);
        it->counted = true;
    };
    // The prior result account opens with this year's result alone, while its old balance joins
    // the accumulated one: with credits of 100 and 1000, accumulated opens at 1100.
    result(prior, profit);
    result(accumulated, q);

    int count = 0;
    for (const Wanted& w : wanted) {
        // Decided before put, while the row still shows its old values. A row the next year lacks
        // counts only if its opening is not zero, so new accounts without a balance do not raise
        // the number.
        const bool changed = w.counted && (!next.contains({w.account}) ? !SameStoredValue(w.values.value(d00), 0.0)
                                                                              || !SameStoredValue(w.values.value(c00), 0.0)
                                                                        : pairDiffers(next.row({w.account}), w.values, d00, c00));
        next.put({w.account}, w.values);
        if (changed)
            ++count;
    }
    return count;
}

namespace {
// Every department's result from its rows of the income and expense accounts.
QHash<QString, double> departmentProfits(const YearEndBooks& b, const QString& only)
{
    ShowProgress(QStringLiteral("资料整理中．．．"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const QHash<QString, AccountInfo> infos = accountInfos(b.open);
    QStringList fields{acbgm::kDepNo, acbgm::kSbjNo};
    fields << monthFields(acbgm::kTruD) << monthFields(acbgm::kTruC);
    const QHash<QString, int> at = columnsOf(fields);
    // One slot per class digit, so that the class is the index; slots 0 to 3 stay unused. A
    // department's first access creates its array filled with zeros.
    QHash<QString, std::array<double, 10>> byClass;
    Query q(b.open, acbgm::kTable);
    q.select(fields).orderBy(acbgm::kDepNo).orderBy(acbgm::kSbjNo);
    // Null and empty differ here: a null string takes all departments, while an empty one that is
    // not null selects the rows with a blank department.
    if (!only.isNull())
        q.where(Cond::eq(acbgm::kDepNo, only));
    q.forEach([&](const QVariantList& r) {
        const QString no = r.at(1).toString().trimmed();
        StepProgress(QStringLiteral("%1 整理中...").arg(no));
        const auto info = infos.constFind(no);
        // Skips accounts that are unknown or have no income or expense class. The range test also
        // keeps the index inside the ten slots of the array.
        if (info == infos.constEnd() || info->cls < 4 || info->cls > 9)
            return;
        // Brings the movement to the account's own side. A credit account with credit 1000 gives
        // 1000 and a debit account with debit 600 gives 600; in classes 4 and 5 these make a
        // result of 400 below.
        double v = sumMonths(r, at, acbgm::kTruD) - sumMonths(r, at, acbgm::kTruC);
        if (!info->debit)
            v = -v;
        byClass[r.at(0).toString().trimmed()][size_t(info->cls)] += v;
    });
    QHash<QString, double> out;
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it) {
        const auto& t = *it;
        out.insert(it.key(), RoundAmount(AmountDecimals, t[4] - t[5] - t[6] + t[7] - t[8] - t[9]));
    }
    return out;
}
} // namespace

// The result of a single department, or zero when it has no income or expense rows.
double DepartmentProfit(const YearEndBooks& b, const QString& department)
{
    return departmentProfits(b, department.trimmed()).value(department.trimmed());
}

// Does for each account and department pair what CarryForwardAccounts does for accounts, with the
// result taken per department. Returns the number of pairs whose opening changed.
int CarryForwardDepartments(const YearEndBooks& b)
{
    const QHash<QString, AccountInfo> infos = accountInfos(b.open);
    QStringList fields{acbgm::kSbjNo, acbgm::kDepNo, acbgm::kRate, acbgm::kFdAmt00, acbgm::kFcAmt00};
    fields << monthFields(acbgm::kTruD) << monthFields(acbgm::kTruC);
    const QHash<QString, int> at = columnsOf(fields);
    QVariantList foreignAccounts;
    for (auto it = infos.cbegin(); it != infos.cend(); ++it)
        if (it->foreign)
            foreignAccounts << it.key();
    const QHash<QString, double> foreign = foreignMovements(b.open, foreignAccounts, true);

    NextYearRows next(b.next, acbgm::kTable, {acbgm::kSbjNo, acbgm::kDepNo});
    const QString& d00 = acbgm::kTruD[0];
    const QString& c00 = acbgm::kTruC[0];
    struct Wanted {
        QVariantList key;
        QVariantMap values;
        bool counted = false;
    };
    std::vector<Wanted> wanted;
    // Holds positions in the vector rather than pointers, as these stay valid while it grows.
    QHash<QString, size_t> index;
    auto keyText = [](const QString& a, const QString& d) { return a + QChar(0x1f) + d; };
    QHash<QString, double> creditBalance;
    const ResultSet rows =
        Query(b.open, acbgm::kTable).select(fields).orderBy(acbgm::kSbjNo).orderBy(acbgm::kDepNo).exec();
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantList& r = rows.row(i);
        const QString no = r.at(0).toString().trimmed(), dep = r.at(1).toString().trimmed();
        StepProgress(QStringLiteral("%1 整理中...").arg(no + QStringLiteral(" 结转中, 请稍待...")));
        Wanted w{{no, dep}, {}, false};
        w.values.insert(acbgm::kRate, r.at(at.value(acbgm::kRate)));
        w.values.insert(acbgm::kUsername, kYearEndMark);
        const double debit = sumMonths(r, at, acbgm::kTruD), credit = sumMonths(r, at, acbgm::kTruC);
        creditBalance.insert(keyText(no, dep), credit - debit);
        const auto info = infos.constFind(no);
        // Same rule as for accounts: an opening whose net already matches keeps its stored pair. A
        // row whose account is unknown gets only its rate and user mark.
        if (info != infos.constEnd() && info->balanceSheet) {
            const double bal = RoundAmount(AmountDecimals, debit - credit);
            const QVariantMap stored = next.row(w.key);
            if (RoundAmount(AmountDecimals, stored.value(d00).toDouble() - stored.value(c00).toDouble()) != bal)
                putOnSide(w.values, d00, c00, info->debit, bal);
            w.counted = true;
        }
        if (info != infos.constEnd() && info->foreign) {
            const double fbal = RoundAmount(AmountDecimals, r.at(at.value(acbgm::kFdAmt00)).toDouble()
                                                                - r.at(at.value(acbgm::kFcAmt00)).toDouble()
                                                                + foreign.value(keyText(no, dep)));
            putOnSide(w.values, acbgm::kFdAmt00, acbgm::kFcAmt00, info->debit, fbal);
        }
        index.insert(keyText(no, dep), wanted.size());
        wanted.push_back(std::move(w));
        checkStop();
    }

    const QString accumulated = paramAccount(b.open, accpar::kSbj3211);
    const QString prior = paramAccount(b.open, accpar::kSbj3218);
    if (!accumulated.isEmpty() || !prior.isEmpty()) {
        const QHash<QString, double> profits = departmentProfits(b, QString());
        auto result = [&](const QString& account, const QString& dep, double amount) {
            if (account.isEmpty())
                return;
            const QString k = keyText(account, dep);
            // Unlike the account step, a missing pair is added without asking whether the next
            // year has it. Every listed department thus gets a row for each result account that is
            // set, even at zero.
            if (!index.contains(k)) {
                index.insert(k, wanted.size());
                wanted.push_back({{account, dep}, {}, false});
            }
            // The reference is taken only after the push_back above, which could otherwise leave
            // it pointing at moved memory.
            Wanted& w = wanted[index.value(k)];
            w.values.insert(d00, 0.0);
            w.values.insert(c00, amount);
            w.counted = true;
        };
        const ResultSet deps = Query(b.open, depart::kTable).select({depart::kDepNo}).orderBy(depart::kDepNo).exec();
        for (int i = 0; i < deps.size(); ++i) {
            const QString d = deps.text(i, depart::kDepNo).trimmed();
            // A pair without a row in the open year counts as zero, so a department with only an
            // accumulated credit of 800 carries 800.
            const double q = RoundAmount(AmountDecimals, creditBalance.value(keyText(prior, d))
                                                             + creditBalance.value(keyText(accumulated, d)));
            result(prior, d, profits.value(d));
            result(accumulated, d, q);
        }
    }

    int count = 0;
    for (const Wanted& w : wanted) {
        const bool changed = w.counted && (!next.contains(w.key) ? !SameStoredValue(w.values.value(d00), 0.0)
                                                                       || !SameStoredValue(w.values.value(c00), 0.0)
                                                                 : pairDiffers(next.row(w.key), w.values, d00, c00));
        next.put(w.key, w.values, {{acbgm::kUsername, kYearEndMark}});
        if (changed)
            ++count;
    }
    return count;
}

// Reads which optional steps the company uses. Without a parameter row the switches keep their
// defaults.
YearEndSwitches ReadYearEndSwitches(const std::shared_ptr<Database>& open)
{
    YearEndSwitches s;
    const ResultSet r = Query(open, accpar::kTable)
                            .select({accpar::kInvOn, accpar::kMatOn, accpar::kRpOn})
                            .limit(1)
                            .exec();
    if (!r.isEmpty()) {
        s.inventory = r.value(0, 0).toBool();
        s.materials = r.value(0, 1).toBool();
        s.openBills = r.value(0, 2).toBool();
    }
    return s;
}

namespace {
// One step: one transaction on the next year, and one on the open year for
// what the step logs or marks there, so a stop leaves it done or not done.
template <class F>
int runStep(const YearEndBooks& b, const QString& name, F&& step,
            const std::function<void(const QString&)>& afterStep)
{
    // An exception from the step passes both commits, so neither database keeps its part. The next
    // year is committed first and the open year's log rows and marks after it; afterStep runs only
    // when both are through.
    Transaction onNext(b.next);
    Transaction onOpen(b.open);
    const int n = step();
    onNext.commit();
    onOpen.commit();
    if (afterStep)
        afterStep(name);
    return n;
}
} // namespace

// Runs the steps in their fixed order, each in its own transactions, and returns the changes of
// the account and department steps only. The other steps report no number.
int RunYearEndSteps(const YearEndBooks& b, bool existed, const YearEndSwitches& s,
                    const std::function<void(const QString& step)>& afterStep)
{
    // Wraps a step that returns nothing so that it can go through runStep, giving a zero that is
    // then dropped.
    auto step = [&](const QString& name, const std::function<void()>& f) {
        runStep(b, name, [&] { f(); return 0; }, afterStep);
    };
    // A new next year holds these tables whole already.
    if (existed) {
        step(QStringLiteral("CarryForwardPartners"), [&] { CarryForwardPartners(b); });
        step(QStringLiteral("CarryForwardCommonEntries"), [&] { CarryForwardCommonEntries(b); });
    }
    step(QStringLiteral("CarryForwardLettersOfCredit"), [&] { CarryForwardLettersOfCredit(b); });
    int count = 0;
    count += runStep(b, QStringLiteral("CarryForwardAccounts"), [&] { return CarryForwardAccounts(b); }, afterStep);
    count += runStep(b, QStringLiteral("CarryForwardDepartments"), [&] { return CarryForwardDepartments(b); }, afterStep);
    if (s.inventory)
        step(QStringLiteral("CarryForwardProducts"), [&] { CarryForwardProducts(b); });
    step(QStringLiteral("CarryForwardProjects"), [&] { CarryForwardProjects(b); });
    step(QStringLiteral("CarryForwardProjectLines"), [&] { CarryForwardProjectLines(b); });
    if (s.materials)
        step(QStringLiteral("CarryForwardMaterials"), [&] { CarryForwardMaterials(b); });
    if (s.openBills)
        step(QStringLiteral("CarryForwardOpenBills"), [&] { CarryForwardOpenBills(b); });
    step(QStringLiteral("CarryForwardForeignAccounts"), [&] { CarryForwardForeignAccounts(b); });
    step(QStringLiteral("CarryForwardNotes"), [&] { CarryForwardNotes(b); });
    step(QStringLiteral("CarryForwardAssets"), [&] { CarryForwardAssets(b); });
    step(QStringLiteral("CarryForwardControlAccounts"), [&] { CarryForwardControlAccounts(b); });
    step(QStringLiteral("CarryForwardControlItems"), [&] { CarryForwardControlItems(b); });
    return count;
}

// Returns the number of openings changed, or -1 when the run is refused before anything is written
// to the next year. Errors inside the steps leave as exceptions.
int RunYearEndCarry()
{
    const QString openFolder = Database::normalizeFolder(DataDatabase().dir());
    const QString company = CompanyFolderOf(openFolder);
    const int nextYear = CurrentYear + 1;
    const QString nextFolder = YearDataDir(company, nextYear);
    auto open = DataDatabase().get();
    const YearEndSwitches switches = ReadYearEndSwitches(open);
    ClosingDate = StoredClosingDate();
    // Refused once the closing date reaches the last day of the year: for 2024, a closing date of
    // 2024-12-31 stops the run and 2024-11-30 lets it go on.
    if (ClosingDate.isValid() && QDate(CurrentYear, 12, 31) <= ClosingDate) {
        ShowMsg(QStringLiteral("%1 年度已经关帐, 无法年度结转.").arg(CurrentYear, 4, 10, QLatin1Char('0')), 2);
        return -1;
    }
    // One open child window is accepted and two or more are not. If no counting hook is installed
    // the count is taken as zero.
    if ((Session.childWindowCount ? Session.childWindowCount() : 0) >= 2) {
        ShowMsg(QStringLiteral("请先关闭其他视窗..."), 2);
        return -1;
    }
    RequireSingleUser(false);
    if (!SetMaintenanceMode(CompanyCode, true))
        return -1;
    // Declared only after the mark was set, so a refused request does not take off a mark this run
    // never made. The destructor swallows exceptions because one leaving it while another is
    // unwinding would end the program.
    struct Release {
        ~Release()
        {
            try {
                SetMaintenanceMode(CompanyCode, false);
            } catch (...) {
            }
        }
    } release;
    const NextYearFolder folder = CreateNextYearDir(nextYear, openFolder, nextFolder);
    // The error list may hold rows from earlier work, so it is counted before and after the steps
    // and only the difference is reported.
    const auto errorRows = [&open] { return Query(open, errrep::kTable).count().scalar().toInt(); };
    const int errorsBefore = errorRows();
    int count = 0;
    {
        ShowProgress(QStringLiteral("年度结转中．．．"));
        struct Hide {
            ~Hide() { HideProgress(); }
        } hide;
        YearEndBooks b{open, Database::open(folder.folder), CurrentYear};
        count = RunYearEndSteps(b, folder.existed, switches);
        // Drops this function's hold on the next year's database before its folder is moved. An
        // exception from a step skips both lines, so an unfinished new year never appears under
        // its real name.
        b.next.reset();
        FinishNextYearDir(folder, nextFolder);
    }
    QString done = QStringLiteral("年度结转完毕! 共更新 %1 笔.").arg(count);
    // What a step could not carry (the year's result without its profit
    // accounts, say) leaves the next year's openings off: never end as if all went.
    if (const int errors = errorRows() - errorsBefore; errors > 0)
        done += QStringLiteral("\n结转中发现 %1 笔错误, 已记入错误报告, "
                               "请至「系统错误查询及列表」查看, 更正后再执行年度结转.")
                    .arg(errors);
    ShowMsg(done, 2);
    return count;
}

} // namespace qw
