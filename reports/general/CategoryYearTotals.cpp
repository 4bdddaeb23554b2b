/*
 * Fills the work table _F3J with the yearly figures of one account category, taken from stored
 * month totals. build checks the category, picks one of three layouts from the category's class
 * and the department options, recreates the table, fills it through the matching helper inside one
 * transaction, then opens and formats it. The helpers work alike: they read the accounts and, for
 * the department layouts, the department rows, turn each month's debit minus credit into a rounded
 * net, add the nets up and write rows through BulkInsert. Of a build's outcome the builder itself
 * keeps just the layout; the figures live in the table.
 */
#include "reports/general/CategoryYearTotals.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/CategoryChart.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QMap>
#include <QSet>

#include <array>

namespace qw {

namespace {

// Column 0 is the opening, 1 to 12 are the months and 13 is the row's total. Array index and
// column suffix are the same number, so the two must change together.
constexpr int kColumns = 14;   // N_AMT00 .. N_AMT13
using Amounts = std::array<double, kColumns>;

QString col(int m) { return MonthColumn(yeartotalrows::kNAmt, m); }

// The order must match rowValues value by value, since BulkInsert gets the names once and bare
// value lists afterwards: four keys and names, fourteen amounts, then the flag, nineteen in all.
QStringList writtenFields()
{
    QStringList f{yeartotalrows::kDepNo, yeartotalrows::kSbjNo, yeartotalrows::kMidNo, yeartotalrows::kSbjName};
    for (int m = 0; m < kColumns; ++m)
        f << col(m);
    f << yeartotalrows::kFlag;
    return f;
}

// Debits and credits are kept apart so that hasMonthAmount can tell an account that moved from one
// that did not: 500 debit and 500 credit in a month net to 0 but still list the account.
struct Account {
    QString no, name;
    bool debit = true;
    std::array<double, 13> debits{}, credits{};   // months 00 .. 12 of ACSBJ

    // Any opening or monthly total at all.
    bool hasMonthAmount() const
    {
        for (int m = 0; m <= 12; ++m)
            if (debits[size_t(m)] != 0 || credits[size_t(m)] != 0)
                return true;
        return false;
    }
};

// A department row of ACBGM: the months 01 .. 12 (index 0 unused).
struct DeptRow {
    QString account, department;
    std::array<double, 13> net{};   // TRU_D - TRU_C

    // Tests the net, unlike the account's test: a department whose one active month has 500 debit
    // and 500 credit counts as empty and gets no row.
    bool hasMonthAmount() const
    {
        for (int m = 1; m <= 12; ++m)
            if (IsNonZero(net[size_t(m)]))
                return true;
        return false;
    }
};

// Values are read by position: columns 0 to 2 are number, name and side, 3 to 15 the debits of
// months 00 to 12, and 16 to 28 the credits. A change to the field list must move the offsets 3
// and 16 with it.
std::vector<Account> categoryAccounts(const QString& category)
{
    QStringList fields{acsbj::kSbjNo, acsbj::kSbjName, acsbj::kIsDebit};
    for (int m = 0; m <= 12; ++m)
        fields << acsbj::kNdAmt[m];
    for (int m = 0; m <= 12; ++m)
        fields << acsbj::kNcAmt[m];
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select(fields)
                             .where(Cond::eq(acsbj::kMidNo, category))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    std::vector<Account> out;
    out.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        Account a;
        a.no = rs.value(i, 0).toString().trimmed();
        a.name = rs.value(i, 1).toString().trimmed();
        a.debit = rs.value(i, 2).toBool();
        for (int m = 0; m <= 12; ++m) {
            a.debits[size_t(m)] = rs.value(i, 3 + m).toDouble();
            a.credits[size_t(m)] = rs.value(i, 16 + m).toDouble();
        }
        out.push_back(std::move(a));
    }
    return out;
}

// The department rows of the accounts, in account and department order, or
// in department and account order.
std::vector<DeptRow> departmentRows(const std::vector<Account>& accounts, bool departmentOrder)
{
    QVariantList codes;
    for (const Account& a : accounts)
        codes << a.no;
    std::vector<DeptRow> out;
    // A category without accounts ends here, before an IN condition with an empty list is built.
    if (codes.isEmpty())
        return out;
    QStringList fields{acbgm::kSbjNo, acbgm::kDepNo};
    for (int m = 1; m <= 12; ++m)
        fields << acbgm::kTruD[m];
    for (int m = 1; m <= 12; ++m)
        fields << acbgm::kTruC[m];
    Query q(DataDatabase().get(), acbgm::kTable);
    q.select(fields).where(Cond::in(acbgm::kSbjNo, codes));
    if (departmentOrder)
        q.orderBy(acbgm::kDepNo).orderBy(acbgm::kSbjNo);
    else
        q.orderBy(acbgm::kSbjNo).orderBy(acbgm::kDepNo);
    const ResultSet rs = q.exec();
    out.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        DeptRow r;
        r.account = rs.value(i, 0).toString().trimmed();
        r.department = rs.value(i, 1).toString().trimmed();
        // Month 1 reads columns 2 and 14, month 12 columns 13 and 25; the two key columns in front
        // and the twelve debits give the offsets.
        for (int m = 1; m <= 12; ++m)
            r.net[size_t(m)] = rs.value(i, 1 + m).toDouble() - rs.value(i, 13 + m).toDouble();
        out.push_back(std::move(r));
    }
    return out;
}

// DEP_NO and DEP_NAME of every department, in code order.
QList<QPair<QString, QString>> departments()
{
    const ResultSet rs = Query(DataDatabase().get(), depart::kTable)
                             .select({depart::kDepNo, depart::kDepName})
                             .orderBy(depart::kDepNo)
                             .exec();
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < rs.size(); ++i)
        out.append({rs.value(i, 0).toString().trimmed(), rs.value(i, 1).toString().trimmed()});
    return out;
}

// The department and every department below it, as the department tree's walk finds them.
QSet<QString> under(const QString& department)
{
    const QStringList list = ledger::DepartmentsUnder(department, DataDatabase().get());
    return QSet<QString>(list.cbegin(), list.cend());
}

bool anyNonZero(const Amounts& a)
{
    for (double v : a)
        if (IsNonZero(v))
            return true;
    return false;
}

QVariantList rowValues(const QString& dep, const QString& sbj, const QString& mid, const QString& name,
                       const Amounts& a, const QString& flag)
{
    QVariantList v{dep, sbj, mid, name};
    for (double x : a)
        v << x;
    v << flag;
    return v;
}

// A month's net on the account's side, rounded; and what it adds to the category total.
struct Net {
    double shown, counted;
};
Net netOf(double debitMinusCredit, bool accountDebit, const QString& classNo)
{
    // Rounding comes before the sides are applied and before anything is added, so the totals are
    // built from rounded months; rounding a finished sum instead could give a figure that
    // disagrees with the cells.
    const double r = RoundedAmount(debitMinusCredit);
    return {OnAccountSide(r, accountDebit), OnClassSide(r, accountDebit, classNo)};
}

} // namespace

CategoryYearTotalsBuilder::CategoryYearTotalsBuilder(Table& work) : m_work(work) {}

QList<FieldDef> CategoryYearTotalsBuilder::fields()
{
    QList<FieldDef> f{{yeartotalrows::kDepNo, FieldType::String, 4},
                      {yeartotalrows::kSbjNo, FieldType::String, 10},
                      {yeartotalrows::kMidNo, FieldType::String, 2},
                      {yeartotalrows::kSbjName, FieldType::String, 40}};
    for (int m = 0; m < kColumns; ++m)
        f.append({col(m), FieldType::Float, 0});
    f.append({yeartotalrows::kFlag, FieldType::String, 4});
    return f;
}

void CategoryYearTotalsBuilder::applyFormats(Table& work)
{
    if (!work.isOpen())
        return;
    work.field(yeartotalrows::kSbjName).props().displayLabel = QStringLiteral("会计科目");
    work.field(col(0)).props().displayLabel = QStringLiteral("期初");
    // The number is padded to two digits, so month 3 reads "03 月".
    for (int m = 1; m <= 12; ++m)
        work.field(col(m)).props().displayLabel =
            m == 11 ? QStringLiteral("11月") : QStringLiteral("%1 月").arg(m, 2, 10, QLatin1Char('0'));
    work.field(col(13)).props().displayLabel = QStringLiteral("合计");
    for (int m = 0; m < kColumns; ++m) {
        const Field f = work.field(col(m));
        SetAmountFieldFormat(f, AmountDecimals, -1, true);
        f.props().displayWidth = 14;
    }
    for (const QString& f : {yeartotalrows::kDepNo, yeartotalrows::kSbjNo, yeartotalrows::kMidNo, yeartotalrows::kFlag})
        work.field(f).props().visible = false;
}

// A category that is not found gives an empty text, which fails toInt just as a class such as 4A
// does; both return 0.
int CategoryYearTotalsBuilder::categoryClass(const QString& category)
{
    const QString big = Query(DataDatabase().get(), acmid::kTable)
                            .select({acmid::kBigNo})
                            .where(Cond::eq(acmid::kMidNo, category.trimmed()))
                            .limit(1)
                            .scalar()
                            .toString()
                            .trimmed();
    bool ok = false;
    const int n = big.toInt(&ok);
    return ok ? n : 0;
}

// A department of blanks counts as none. With a department, class 2 gives Balance, and class 5
// gives PerAccount or, with byDepartment, PerDepartment. Class 0 lies outside 1 to 3, so an
// unknown class with a department gets a department layout too.
CategoryYearTotalsBuilder::Layout CategoryYearTotalsBuilder::layoutFor(int categoryClass,
                                                                       const CategoryYearTotalsOptions& o)
{
    if (o.department.trimmed().isEmpty() || (categoryClass >= 1 && categoryClass <= 3))
        return Balance;
    return o.byDepartment ? PerDepartment : PerAccount;
}

void CategoryYearTotalsBuilder::build(const CategoryYearTotalsOptions& o)
{
    const QString category = o.category.trimmed();
    // Checked before the layout is set and the table prepared, so a refused call leaves both as
    // they were.
    if (category.isEmpty())
        throw EAppErr(QStringLiteral(" 【 类别编号 】 不能为空!"));
    const int cls = categoryClass(category);
    m_layout = layoutFor(cls, o);
    const QString name = QStringLiteral("_F3J");
    // The per-account layout keeps the order written; the others show by department and account.
    const QStringList key = m_layout == PerAccount ? QStringList() : QStringList{yeartotalrows::kDepNo, yeartotalrows::kSbjNo};
    PrepareWorkTable(m_work, name, fields(), key);
    {
        // The inner block ends the transaction and the progress display before the table is
        // opened. If a helper throws, the commit is not reached.
        LedgerBuildProgress progress;
        Transaction tx(TempDatabase().get());
        const QString classNo = cls > 0 ? QString::number(cls) : QString();
        if (m_layout == Balance)
            buildBalance(category, classNo);
        else if (m_layout == PerAccount)
            buildPerAccount(category, classNo, o.department.trimmed());
        else
            buildPerDepartment(category, classNo, o.department.trimmed());
        tx.commit();
    }
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

// Writes one row per account with any month figure, then one total row. The total depends on an
// account having been written, not on its amount, so a category whose accounts cancel out still
// shows a total of 0.
void CategoryYearTotalsBuilder::buildBalance(const QString& category, const QString& classNo)
{
    BulkInsert out(TempDatabase().get(), QStringLiteral("_F3J"), writtenFields());
    Amounts sums{};
    bool any = false;
    for (const Account& a : categoryAccounts(category)) {
        if (!a.hasMonthAmount())
            continue;
        StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
        Amounts row{};
        // Month 00 goes into column 13 as well, so the total includes the opening: an opening of
        // 100 and months of 20 and -30 give 90.
        for (int m = 0; m <= 12; ++m) {
            const Net n = netOf(a.debits[size_t(m)] - a.credits[size_t(m)], a.debit, classNo);
            row[size_t(m)] = n.shown;
            row[13] += n.shown;
            sums[size_t(m)] += n.counted;
            sums[13] += n.counted;
        }
        out.insert(rowValues(QString(), a.no, category, a.name, row, QString()));
        any = true;
    }
    if (any)
        out.insert(rowValues(QString(), QString::fromLatin1(kYearTotalsTotalNo), category,
                             QString::fromUtf8(kYearTotalsTotalCaption), sums, QStringLiteral("TOT")));
}

// Writes, for each account, the rows of the departments in the chosen subtree and then the
// account's total. The table has no key in this layout, so the insert order is what counts:
// departmentRows is asked for account order, and the total must follow its departments.
void CategoryYearTotalsBuilder::buildPerAccount(const QString& category, const QString& classNo,
                                                const QString& department)
{
    BulkInsert out(TempDatabase().get(), QStringLiteral("_F3J"), writtenFields());
    std::vector<Account> accounts = categoryAccounts(category);
    // Accounts without a figure in ACSBJ go first, so their department rows are not even read.
    std::erase_if(accounts, [](const Account& a) { return !a.hasMonthAmount(); });
    const std::vector<DeptRow> rows = departmentRows(accounts, false);
    const QSet<QString> inside = under(department);
    QHash<QString, QString> names;
    for (const auto& [no, n] : departments())
        names.insert(no, n);
    // Holds pointers into rows, which stays unchanged while the map is in use; growing or
    // replacing that vector would leave them dangling.
    QHash<QString, std::vector<const DeptRow*>> ofAccount;
    for (const DeptRow& d : rows)
        ofAccount[d.account].push_back(&d);
    for (const Account& a : accounts) {
        StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
        Amounts sums{};
        for (const DeptRow* p : ofAccount.value(a.no)) {
            const DeptRow& d = *p;
            if (!inside.contains(d.department) || !d.hasMonthAmount())
                continue;
            Amounts row{};
            // A department row has no opening, so column 0 stays 0 and column 13 is the sum of the
            // twelve months.
            for (int m = 1; m <= 12; ++m) {
                // One account has the same side throughout, so its total can be summed from the
                // shown values; counted matters where accounts are mixed in one total.
                const double v = netOf(d.net[size_t(m)], a.debit, classNo).shown;
                row[size_t(m)] = v;
                row[13] += v;
                sums[size_t(m)] += v;
                sums[13] += v;
            }
            out.insert(rowValues(d.department, a.no, category,
                                 QStringLiteral("  部门: %1").arg(names.value(d.department)), row, QString()));
        }
        // When departments cancel out, such as 100 in one and -100 in another for the same month,
        // their rows stay and only the account's total is left out.
        if (anyNonZero(sums))
            out.insert(rowValues(QString::fromLatin1(kYearTotalsAccountTotalDept), a.no, category, a.name, sums,
                                 QStringLiteral("TOT")));
    }
}

// Writes a block for each department of the chosen subtree: a heading, one row per account and a
// total. A block takes in the departments below it, so an amount appears again in the block of
// each ancestor within the subtree, and block totals must not be added together. If department 11
// lies under 1 and has 50, both blocks include the 50.
void CategoryYearTotalsBuilder::buildPerDepartment(const QString& category, const QString& classNo,
                                                   const QString& department)
{
    BulkInsert out(TempDatabase().get(), QStringLiteral("_F3J"), writtenFields());
    const std::vector<Account> accounts = categoryAccounts(category);
    QHash<QString, const Account*> byNo;
    for (const Account& a : accounts)
        byNo.insert(a.no, &a);
    const std::vector<DeptRow> rows = departmentRows(accounts, true);
    const QSet<QString> inside = under(department);
    for (const auto& [dept, deptName] : departments()) {
        if (!inside.contains(dept))
            continue;
        StepProgress(QStringLiteral("%1 整理中...").arg(deptName));
        // Rows of the departments below this one are added into its rows.
        const QSet<QString> block = under(dept);
        // Gathered before anything is written, because the heading is wanted only if some account
        // has a row. QMap also yields the accounts in number order.
        QMap<QString, Amounts> perAccount;
        Amounts sums{};
        for (const DeptRow& d : rows) {
            if (!block.contains(d.department) || !d.hasMonthAmount())
                continue;
            const Account* a = byNo.value(d.account);
            if (!a)
                continue;
            Amounts& row = perAccount[a->no];
            for (int m = 1; m <= 12; ++m) {
                const Net n = netOf(d.net[size_t(m)], a->debit, classNo);
                // Added rather than assigned, as several departments of the block can hold the
                // same account.
                row[size_t(m)] += n.shown;
                row[13] += n.shown;
                sums[size_t(m)] += n.counted;
                sums[13] += n.counted;
            }
        }
        if (perAccount.isEmpty())
            continue;
        out.insert(rowValues(dept, QString(), category, QStringLiteral("部门: %1").arg(deptName), Amounts{}, QString()));
        for (auto it = perAccount.cbegin(); it != perAccount.cend(); ++it)
            out.insert(rowValues(dept, it.key(), category, QStringLiteral("    ") + byNo.value(it.key())->name, *it,
                                 QString()));
        if (anyNonZero(sums))
            out.insert(rowValues(dept, QString::fromLatin1(kYearTotalsTotalNo), category,
                                 QString::fromUtf8(kYearTotalsTotalCaption), sums, QStringLiteral("TOT")));
    }
}

} // namespace qw
