/*
 * Sets the ledger amounts of one period or date against those of another and leaves the result as
 * rows in a temporary work table. Three builders share one path: they prepare the table, collect
 * account rows in memory with a hash from account number to row position, and let the second
 * period fill the rows of the first or add new ones. Sums and percentages are then worked out, and
 * the rows are written through one bulk insert inside a transaction. Only after the commit is the
 * table opened and formatted, since formatting skips a closed table. The two period builders do
 * not test their periods, which is the task of CheckComparePeriods, while the balance sheet tests
 * its date itself.
 */
#include "reports/analysis/ComparativeStatements.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/general/CategoryChart.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/PeriodAmounts.h"

#include <algorithm>

namespace qw {

namespace {

using analysis_rows::kTot;

FieldDef F(const QString& name, FieldType t, int size = 0) { return FieldDef{name, t, size}; }

// A value that rounds to zero becomes null, so the column holds no amount at all; any other value
// is kept unrounded.
QVariant AmountOrNull(double v) { return RoundedAmount(v) == 0 ? QVariant() : QVariant(v); }

// Net movement from `from` to `to` (both included), read from the year of
// the dates; with a department from its monthly rows and the month's lines.
double Movement(const QString& account, const QString& department, const QDate& from, const QDate& to)
{
    // The two calls differ in their second argument: the first takes the day `to` in, the second
    // stops before `from`. A balance of 500 through `to` and 200 before `from` gives a movement of
    // 300. Both dates must lie in one year, because each balance is read from the year of its own
    // date.
    return AccountBalanceAt(account, true, false, department, to)
         - AccountBalanceAt(account, false, false, department, from);
}

// One shown row can stand for several accounts. Their movements are added first and rounded once,
// so callers may compare the result with 0 exactly and a floating point residue does not produce a
// row.
double GroupMovement(const AccountRow& a, const QString& department, const QDate& from, const QDate& to)
{
    double amount = 0;
    for (const QString& acc : a.accounts) {
        StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
        amount += Movement(acc, department, from, to);
    }
    return RoundedAmount(amount);
}

// The labels are narrow literals decoded as UTF-8 here, so this source must stay in that encoding
// or the Chinese headings turn to garbage.
void SetLabels(Table& work, const QList<QPair<QString, const char*>>& labels, const QStringList& hidden)
{
    for (const auto& [f, l] : labels)
        work.field(f).props().displayLabel = QString::fromUtf8(l);
    for (const QString& f : hidden)
        work.field(f).props().visible = false;
}

// A number column; where `blank` holds for the row, it shows nothing.
void SetNumber(Table& work, const QString& name, int decimals, int width,
               std::function<bool(const Field&)> blank = nullptr)
{
    const Field f = work.field(name);
    SetAmountFieldFormat(f, decimals);
    f.props().displayWidth = width;
    if (!blank)
        return;
    // The callback replaces the normal text of the field, so it has to apply the display format
    // itself. The format is read after SetAmountFieldFormat has set it and is captured by value,
    // because the callback outlives this call.
    const QString format = f.props().displayFormat;
    f.props().getText = [blank, format](const Field& x) { return blank(x) ? QString() : FormatFloat(format, x.asFloat()); };
}

// Compares after rounding, so a tiny remainder of floating point sums counts as zero.
bool ZeroAmount(const Field& f) { return RoundedAmount(f.asFloat()) == 0; }
// Reads another column of the same row through the field's table, which lets a display callback
// depend on the row's flag or name.
QString TextOf(const Field& f, const QString& other) { return f.table()->field(other).asString().trimmed(); }

} // namespace

// The period runs from 1 January to the end of the default ledger month, and the comparison is the
// same span a year earlier. With April 2026 as that month it is 1 January to 30 April 2026 against
// 1 January to 30 April 2025. QDate::addYears turns 29 February into 28 February when the earlier
// year has no leap day.
ComparePeriods ComparePeriods::defaults(const QDate& today)
{
    ComparePeriods p;
    const LedgerPeriod month = DefaultLedgerPeriod(today);
    p.begin = QDate(month.begin.year(), 1, 1);
    p.end = month.end;
    p.compareBegin = p.begin.addYears(-1);
    p.compareEnd = p.end.addYears(-1);
    return p;
}

// Stops at the first rule that fails, shows its message and returns false. The order matters: the
// last test looks only at the year of compareBegin, which speaks for the whole comparison period
// once the second test has passed.
bool CheckComparePeriods(const ComparePeriods& p)
{
    if (p.begin.year() != p.end.year() || p.begin.year() != CurrentYear) {
        Ui().systemMessage(QStringLiteral("原始会计年度必需为 %1 年").arg(CalendarYear(CurrentYear)), false);
        return false;
    }
    if (p.compareBegin.year() != p.compareEnd.year()) {
        Ui().systemMessage(QStringLiteral("比较期间会计年度必须为同一年度"), false);
        return false;
    }
    if (!TableExists(acsbj::kTable, p.compareBegin.year())) {
        Ui().systemMessage(QStringLiteral("警告: %1 会计年度不存在").arg(CalendarYear(p.compareBegin.year())), false);
        return false;
    }
    return true;
}

// The change from b to a in percent of b: 150 against 100 gives 50. Zero is tested on a first, so
// 0 against 0 gives 0; any other amount against a zero b gives a flat 100, which also avoids the
// division by zero.
double GrowthRate(double a, double b)
{
    if (RoundedAmount(a) == 0)
        return 0;
    if (RoundedAmount(b) == 0)
        return 100;
    return (a - b) * 100 / b;
}

// The value in percent of the base, 30 of 120 being 25. A base that rounds to zero gives 0 instead
// of a division by zero.
double ShareOf(double value, double base) { return RoundedAmount(base) == 0 ? 0.0 : value * 100 / base; }

// ---------------------------------------------------------------- _F4H1

ComparativeIncomeBuilder::ComparativeIncomeBuilder(Table& work) : m_work(work) {}

// build() inserts its values by position under these names, so a column added or moved here needs
// the same change in the value list there.
QList<FieldDef> ComparativeIncomeBuilder::fields()
{
    using namespace compincomerows;
    using T = FieldType;
    return {F(kFlag, T::String, 6),      F(kRflag, T::String, 10),   F(kBigNo, T::String, 1),
            F(kSbjNo, T::String, 7),    F(kSbjName, T::String, 40), F(kSbjAmt, T::Float),
            F(kMidAmt, T::Float),       F(kBigAmt, T::Float),       F(kRate, T::Float),
            F(kLsbjAmt, T::Float),      F(kLmidAmt, T::Float),      F(kLbigAmt, T::Float),
            F(kLrate, T::Float)};
}

void ComparativeIncomeBuilder::applyFormats(Table& work)
{
    using namespace compincomerows;
    if (!work.isOpen())
        return;
    SetLabels(work,
              {{kSbjNo, "科目编号"}, {kSbjName, "科目名称"}, {kBigAmt, "当期金额"}, {kRate, "百分比"},
               {kLbigAmt, "比较金额"}, {kLrate, "百分比"}},
              {kFlag, kRflag, kBigNo, kSbjAmt, kMidAmt, kLsbjAmt, kLmidAmt});
    // An account without an amount in a period has no value in its column.
    const auto noValue = [](const Field& f) { return TextOf(f, kFlag) == QLatin1String("SBJ") && ZeroAmount(f); };
    // The account, category and class amounts are hidden; only these two amount columns show,
    // because build() copies the amount of each level into them.
    SetNumber(work, kBigAmt, AmountDecimals, 12, noValue);
    SetNumber(work, kLbigAmt, AmountDecimals, 12, noValue);
    SetNumber(work, kRate, PercentDecimals, 12);
    SetNumber(work, kLrate, PercentDecimals, 12);
}

// Category sums, class sums and the derived profit rows carry the mark in RFLAG; account rows
// leave it empty.
bool ComparativeIncomeBuilder::totalRow(Table& work)
{
    return work.field(compincomerows::kRflag).asString().trimmed() == kTot;
}

// Rows are gathered in memory first because each percentage is a share of the class 4 total, which
// is known only after all categories have been read. The figures remain in m_figures after the
// build.
void ComparativeIncomeBuilder::build(const ComparePeriods& p, const QString& department)
{
    // Amounts are variants so that an account without a movement in one period keeps a null there.
    // An account, category or class row fills only the pair of its own level at first.
    struct Row {
        QString flag, rflag, bigNo, sbjNo, name;
        QVariant sbj, mid, big, lsbj, lmid, lbig;
        double rate = 0, lrate = 0;
    };
    const QString dept = department.trimmed();
    m_figures = Figures();
    PrepareWorkTable(m_work, QStringLiteral("_F4H1"), fields());
    LedgerBuildProgress progress;
    const CategoryChart chart = CategoryChart::load(QStringLiteral("4"), QStringLiteral("9"));
    const CategoryChart compare = CategoryChart::load(QStringLiteral("4"), QStringLiteral("9"), p.compareBegin.year());
    std::vector<Row> rows;
    // Holds positions rather than pointers, since the vector moves its rows when it grows.
    QHash<QString, size_t> byAccount;
    double classSum = 0, lclassSum = 0;
    const auto& cats = chart.categories();
    for (size_t i = 0; i < cats.size(); ++i) {
        const ChartCategory& cat = cats[i];
        double sum = 0, lsum = 0;
        for (const AccountRow& a : CategoryAccountRows(cat, false, false)) {
            const double amount = GroupMovement(a, dept, p.begin, p.end);
            if (amount == 0)
                continue;
            Row r;
            r.flag = QStringLiteral("SBJ");
            r.bigNo = cat.classNo;
            r.sbjNo = a.shownNo;
            r.name = QStringLiteral("    ") + a.name;
            r.sbj = OnAccountSide(amount, a.debit);
            // The position is taken before the row is appended, so rows.size() is the index the
            // row is about to get.
            byAccount.insert(a.shownNo, rows.size());
            rows.push_back(r);
            // The row's own value depends on the account's side alone, while the sum also takes
            // the class into account. Adding up the shown values instead is therefore not
            // equivalent.
            sum += OnClassSide(amount, a.debit, cat.classNo);
        }
        // The charts of the two years are paired by position, so both loads must yield the same
        // categories in the same order. The accounts inside a category may differ.
        for (const AccountRow& a : CategoryAccountRows(compare.categories()[i], false, false)) {
            const double amount = GroupMovement(a, dept, p.compareBegin, p.compareEnd);
            if (amount == 0)
                continue;
            auto it = byAccount.constFind(a.shownNo);
            // An account that moved only in the comparison period gets a row of its own below the
            // category's other accounts and before its sum. Its current amount stays null and is
            // shown blank.
            if (it == byAccount.cend()) {
                Row r;
                r.flag = QStringLiteral("SBJ");
                r.bigNo = cat.classNo;
                r.sbjNo = a.shownNo;
                r.name = QStringLiteral("    ") + a.name;
                it = byAccount.insert(a.shownNo, rows.size());
                rows.push_back(r);
            }
            rows[*it].lsbj = OnAccountSide(amount, a.debit);
            lsum += OnClassSide(amount, a.debit, cat.classNo);
        }
        // A category whose two sums both round to zero gets no sum row and adds nothing to the
        // class. One non-zero side is enough for the row.
        if (RoundedAmount(sum) != 0 || RoundedAmount(lsum) != 0) {
            Row r;
            r.flag = QStringLiteral("MID");
            r.rflag = kTot;
            r.bigNo = cat.classNo;
            r.name = QStringLiteral("  %1 %2").arg(cat.name, QStringLiteral("合计："));
            r.mid = sum;
            r.lmid = lsum;
            rows.push_back(r);
            classSum += sum;
            lclassSum += lsum;
        }
        // A class ends at the last category or where the next one has another class number, so
        // categories must come grouped by class. The size test comes first and keeps i + 1 in
        // range. The class row is written even with zero sums, since the profit rows are hung on
        // it later.
        if (i + 1 == cats.size() || cats[i + 1].classNo != cat.classNo) {
            Row r;
            r.flag = QStringLiteral("BIG");
            r.rflag = kTot;
            r.bigNo = cat.classNo;
            r.name = QStringLiteral("%1 %2").arg(chart.className(cat.classNo, false), QStringLiteral("总计："));
            r.big = classSum;
            r.lbig = lclassSum;
            rows.push_back(r);
            // The class number is the array index. The range test keeps other numbers out, as well
            // as text, for which toInt() returns 0.
            const int c = cat.classNo.toInt();
            if (c >= 4 && c <= 9) {
                m_figures.classTotal[c] = classSum;
                m_figures.compareTotal[c] = lclassSum;
            }
            classSum = lclassSum = 0;
        }
    }

    Figures& f = m_figures;
    const double* c = f.classTotal;
    const double* l = f.compareTotal;
    // With class totals 4 to 9 of 1000, 600, 250, 50, 20 and 10 the gross profit is 400, the
    // operating profit 150 and the result 150 + 50 - 20 - 10 = 170. The comparison period is
    // worked out the same way.
    f.grossProfit = c[4] - c[5];
    f.operatingProfit = f.grossProfit - c[6];
    f.result = f.operatingProfit + c[7] - c[8] - c[9];
    f.compareGross = l[4] - l[5];
    f.compareOperating = f.compareGross - l[6];
    f.compareResult = f.compareOperating + l[7] - l[8] - l[9];

    // Shares are measured against class 4 of the same period: a gross profit of 400 on a class 4
    // total of 1000 shows 40. Without a class 4 total the share is 0.
    const auto rated = [&](Row r, double amount, double compareAmount) {
        r.big = amount;
        r.lbig = compareAmount;
        r.rate = RoundAmount(2, ShareOf(amount, c[4]));
        r.lrate = RoundAmount(2, ShareOf(compareAmount, l[4]));
        return r;
    };
    const auto derived = [&](const QString& name, double amount, double compareAmount) {
        Row r;
        r.rflag = kTot;
        r.name = name;
        return rated(r, amount, compareAmount);
    };

    Transaction tx(TempDatabase().get());
    BulkInsert out(TempDatabase().get(), QStringLiteral("_F4H1"), WorkFieldNames(fields()));
    const auto put = [&out](const Row& r) {
        out.insert({r.flag, r.rflag, r.bigNo, r.sbjNo, r.name, r.sbj, r.mid, r.big, r.rate, r.lsbj, r.lmid, r.lbig,
                    r.lrate});
    };
    for (Row& r : rows) {
        StepProgress(QStringLiteral("资料整理中．．．"));
        // Lifts the account's or category's amount into the visible column; class rows already
        // have theirs there. A null stays null and counts as 0 in the share below.
        if (r.flag == QLatin1String("SBJ")) {
            r.big = r.sbj;
            r.lbig = r.lsbj;
        } else if (r.flag == QLatin1String("MID")) {
            r.big = r.mid;
            r.lbig = r.lmid;
        }
        r.rate = RoundAmount(2, ShareOf(r.big.toDouble(), c[4]));
        r.lrate = RoundAmount(2, ShareOf(r.lbig.toDouble(), l[4]));
        put(r);
        if (r.flag != QLatin1String("BIG"))
            continue;
        // The gross profit follows directly on the total of class 5 and the operating profit on
        // that of class 6, as each is complete at that point.
        if (r.bigNo == QLatin1String("5"))
            put(derived(QStringLiteral("【销货毛利】"), f.grossProfit, f.compareGross));
        else if (r.bigNo == QLatin1String("6"))
            put(derived(QStringLiteral("【营业净利】"), f.operatingProfit, f.compareOperating));
    }
    if (!rows.empty()) {
        Row r = derived(QStringLiteral("本期损益："), f.result, f.compareResult);
        r.flag = QStringLiteral("NONE");
        put(r);
    }
    // The rows have to be committed before the table is opened, and the formats come last because
    // applyFormats returns at once for a closed table. The index name is cleared so that no index
    // rearranges the written order.
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

// ---------------------------------------------------------------- _F4H3 / _F4H4

IncomeExpenseComparisonBuilder::IncomeExpenseComparisonBuilder(Table& work, Kind kind) : m_work(work), m_kind(kind) {}

QString IncomeExpenseComparisonBuilder::tableName(Kind kind)
{
    return kind == Income ? QStringLiteral("_F4H3") : QStringLiteral("_F4H4");
}

QString IncomeExpenseComparisonBuilder::periodTitle(const QDate& begin, const QDate& end)
{
    // The year and first month come from `begin`, the last month from `end` padded to two digits:
    // January to April 2026 reads "2026年1月 - 04月".
    return QStringLiteral("%1年%2月 - %3月").arg(begin.year()).arg(begin.month()).arg(end.month(), 2, 10, QLatin1Char('0'));
}

// The order is also the order of the values inserted in build(); change both together.
QList<FieldDef> IncomeExpenseComparisonBuilder::fields()
{
    using namespace compincexprows;
    using T = FieldType;
    return {F(kFlag, T::String, 10), F(kSbj4No, T::String, 10), F(kSbjName, T::String, 40),
            F(kMidNo, T::String, 2), F(kBigNo, T::String, 2),  F(kAmt1, T::Float),
            F(kAmt2, T::Float),       F(kSub, T::Float),         F(kRate, T::Float)};
}

void IncomeExpenseComparisonBuilder::applyFormats(Table& work)
{
    using namespace compincexprows;
    if (!work.isOpen())
        return;
    SetLabels(work, {{kSbjName, "项           目"}, {kSub, "差   额"}, {kRate, "成长率"}},
              {kFlag, kSbj4No, kMidNo, kBigNo});
    // Zero amounts show blank in the two period columns, while the difference and the rate still
    // show their zero.
    SetNumber(work, kAmt1, AmountDecimals, 12, ZeroAmount);
    SetNumber(work, kAmt2, AmountDecimals, 12, ZeroAmount);
    SetNumber(work, kSub, AmountDecimals, 12);
    SetNumber(work, kRate, AmountDecimals, 12);
}

bool IncomeExpenseComparisonBuilder::totalRow(Table& work)
{
    // Only the closing grand total carries this mark; category and class sums have the flags MID
    // and BIG.
    return work.field(compincexprows::kFlag).asString().trimmed() == kTot;
}

// Works in whole months: only the year and month of the dates are used, not the days. Accounts are
// merged into their main accounts, and a main account gets a row even when both its amounts are
// zero.
void IncomeExpenseComparisonBuilder::build(const ComparePeriods& p)
{
    struct Row {
        QString flag, sbj4, name, mid, big;
        double amt1 = 0, amt2 = 0;
        QVariant rate;
    };
    const bool income = m_kind == Income;
    const QStringList classes = income ? QStringList{"4", "7"} : QStringList{"5", "6"};
    const QString table = tableName(m_kind);
    PrepareWorkTable(m_work, table, fields());
    LedgerBuildProgress progress;
    std::vector<Row> rows;
    QHash<QString, size_t> byMain;
    QHash<QString, QString> categoryNames;
    CategoryChart names;
    // The current period is swept first and the comparison second; `data` tells which of the two
    // amounts a sweep fills.
    const struct {
        int year, first, last;
        bool data;
    } sweeps[] = {{p.begin.year(), p.begin.month(), p.end.month(), true},
                  {p.compareBegin.year(), p.compareBegin.month(), p.compareEnd.month(), false}};
    for (const auto& s : sweeps) {
        const CategoryChart chart = CategoryChart::load(classes.first(), classes.last(), s.year);
        // The chart of the current year is kept beyond its sweep, because the class sums take
        // their names from it later.
        if (s.data)
            names = chart;
        std::vector<const ChartCategory*> cats;
        // The load spans a range of classes, so 4 to 7 also brings in 5 and 6, which are dropped
        // here. The pointers lead into this sweep's chart and must not be kept beyond it.
        for (const ChartCategory& cat : chart.categories())
            if (classes.contains(cat.classNo))
                cats.push_back(&cat);
        // The accounts in category and number order, as the chart's index keeps them.
        std::stable_sort(cats.begin(), cats.end(), [](auto* a, auto* b) { return a->no < b->no; });
        for (const ChartCategory* cat : cats) {
            // Both sweeps write here, so a category known only to the comparison year has a name
            // too; where both years have it, the later sweep's name stays.
            categoryNames.insert(cat->no, cat->name);
            for (const ChartAccount& a : cat->accounts) {
                StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                double amount = RoundedAmount(AccountAmountForMonths(a.no, s.first, s.last, s.year, 0));
                // Income stands on the credit side and comes out negative, so the sign is turned
                // to show it as a positive amount.
                if (income)
                    amount = -amount;
                // Sub-accounts share the row of their main account, found by the leading
                // characters of the number. The first account met for it supplies the row's name,
                // category and class.
                const QString main = a.no.left(kMainAccountLength);
                auto it = byMain.constFind(main);
                if (it == byMain.cend()) {
                    Row r;
                    r.flag = QStringLiteral("SBJ");
                    r.sbj4 = main;
                    r.name = QStringLiteral("      ") + a.name;
                    r.mid = cat->no;
                    r.big = cat->classNo;
                    it = byMain.insert(main, rows.size());
                    rows.push_back(r);
                }
                (s.data ? rows[*it].amt1 : rows[*it].amt2) += amount;
            }
        }
    }

    Transaction tx(TempDatabase().get());
    BulkInsert out(TempDatabase().get(), table, WorkFieldNames(fields()));
    // The difference is taken from the plain numbers, not from the stored columns, where a zero
    // amount has become null.
    const auto put = [&out](const Row& r) {
        out.insert({r.flag, r.sbj4, r.name, r.mid, r.big, AmountOrNull(r.amt1), AmountOrNull(r.amt2),
                    r.amt1 - r.amt2, r.rate});
    };
    double total1 = 0, total2 = 0, mid1 = 0, mid2 = 0, big1 = 0, big2 = 0;
    for (const Row& r : rows) {
        total1 += r.amt1;
        total2 += r.amt2;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        StepProgress(QStringLiteral("资料整理中．．．"));
        Row& r = rows[i];
        r.rate = RoundAmount(2, GrowthRate(r.amt1, r.amt2));
        put(r);
        mid1 += r.amt1;
        mid2 += r.amt2;
        const bool last = i + 1 == rows.size();
        // Groups are recognised by comparing neighbouring rows. `last` is tested first, so rows[i
        // + 1] is not read past the end.
        if (last || rows[i + 1].mid != r.mid) {
            Row m;
            m.flag = QStringLiteral("MID");
            m.name = QStringLiteral("    %1小计:").arg(categoryNames.value(r.mid));
            m.mid = r.mid;
            m.big = r.big;
            m.amt1 = mid1;
            m.amt2 = mid2;
            // The rate is worked out from the sums, not from the accounts' rates: 150 against 100
            // and 100 against 100 make 250 against 200, which is 25.
            m.rate = GrowthRate(mid1, mid2);
            put(m);
            // The class is fed from closed categories only, so the category test must come before
            // the class test. In reverse order a class would miss its last category.
            big1 += mid1;
            big2 += mid2;
            mid1 = mid2 = 0;
        }
        if (last || rows[i + 1].big != r.big) {
            Row b;
            b.flag = QStringLiteral("BIG");
            b.name = QStringLiteral("  %1合计:").arg(names.className(r.big, false));
            b.big = r.big;
            b.amt1 = big1;
            b.amt2 = big2;
            b.rate = GrowthRate(big1, big2);
            put(b);
            big1 = big2 = 0;
        }
    }
    if (!rows.empty()) {
        Row t;
        t.flag = kTot;
        t.name = income ? QStringLiteral("【营业收入总计】") : QStringLiteral("【营业费用总计】");
        t.amt1 = total1;
        t.amt2 = total2;
        t.rate = RoundAmount(2, GrowthRate(total1, total2));
        put(t);
    }
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

// ---------------------------------------------------------------- _F4H2

ComparativeBalanceSheetBuilder::ComparativeBalanceSheetBuilder(Table& work) : m_work(work) {}

// Eight columns for the left half, the same eight for the right, then the flag of the whole row.
// halfValues in build() relies on this order within each half.
QList<FieldDef> ComparativeBalanceSheetBuilder::fields()
{
    using namespace compbalancerows;
    using T = FieldType;
    return {F(kDflag, T::String, 7),     F(kDmidNo, T::String, 2),  F(kDsbjNo, T::String, 10),
            F(kDsbjName, T::String, 40), F(kDsbjAmt, T::Float),     F(kDRate, T::Float),
            F(kLdsbjAmt, T::Float),      F(kLdRate, T::Float),      F(kCflag, T::String, 7),
            F(kCmidNo, T::String, 2),    F(kCsbjNo, T::String, 10), F(kCsbjName, T::String, 40),
            F(kCsbjAmt, T::Float),       F(kCRate, T::Float),       F(kLcsbjAmt, T::Float),
            F(kLcRate, T::Float),        F(kFlag, T::String, 10)};
}

void ComparativeBalanceSheetBuilder::applyFormats(Table& work, bool withCompare)
{
    using namespace compbalancerows;
    if (!work.isOpen())
        return;
    SetLabels(work,
              {{kDsbjName, "资产类科目名称"}, {kDRate, "百分比"}, {kLdRate, "百分比"},
               {kCsbjName, "负债及股东权益类科目名称"}, {kCRate, "百分比"}, {kLcRate, "百分比"}},
              {kDflag, kDmidNo, kDsbjNo, kCflag, kCmidNo, kCsbjNo, kFlag});
    // A half without a row shows nothing; nor do the comparison columns without a comparison year.
    const auto left = [withCompare](bool compare) {
        // Both switches are captured by value because the callback is stored with the field. An
        // empty name is the sign that this half of the row has no entry.
        return [=](const Field& f) { return (compare && !withCompare) || TextOf(f, kDsbjName).isEmpty(); };
    };
    const auto right = [withCompare](bool compare) {
        return [=](const Field& f) { return (compare && !withCompare) || TextOf(f, kCsbjName).isEmpty(); };
    };
    SetNumber(work, kDsbjAmt, AmountDecimals, 12, left(false));
    SetNumber(work, kDRate, PercentDecimals, 12, left(false));
    SetNumber(work, kLdsbjAmt, AmountDecimals, 12, left(true));
    SetNumber(work, kLdRate, PercentDecimals, 12, left(true));
    SetNumber(work, kCsbjAmt, AmountDecimals, 12, right(false));
    SetNumber(work, kCRate, PercentDecimals, 12, right(false));
    SetNumber(work, kLcsbjAmt, AmountDecimals, 12, right(true));
    SetNumber(work, kLcRate, PercentDecimals, 12, right(true));
}

// Looks at the flag of the whole row, which is set only on the closing line; category and class
// sums are marked in their half's own flag.
bool ComparativeBalanceSheetBuilder::totalRow(Table& work)
{
    return work.field(compbalancerows::kFlag).asString().trimmed() == kTot;
}

bool ComparativeBalanceSheetBuilder::boldCell(Table& work, const QString& field)
{
    using namespace compbalancerows;
    if (totalRow(work))
        return true;
    // The half is told from the column name: a leading C or LC means the right one, anything else
    // the left one. New columns have to follow this naming.
    const QString flag = field.startsWith(QLatin1Char('C')) || field.startsWith(QLatin1String("LC"))
                           ? kCflag
                           : kDflag;
    // An empty half has no flag and so counts as bold too, which makes no difference because its
    // cells are blank.
    return work.field(flag).asString().trimmed() != QLatin1String("NORMAL");
}

bool ComparativeBalanceSheetBuilder::checkDate(const QDate& date)
{
    if (date.year() == CurrentYear)
        return true;
    Ui().systemMessage(QStringLiteral("资料日期必须在当前会计年度内"), false);
    return false;
}

// Returns false only when the date is refused, before the table is touched. A sheet that does not
// balance is still built and shown, with a message, and returns true; the outcome is in the
// figures.
bool ComparativeBalanceSheetBuilder::build(const QDate& date)
{
    if (!checkDate(date))
        return false;
    // One half of a printed row. An account found only at the comparison date keeps the amount 0,
    // and one found only at the current date keeps a null comparison.
    struct Half {
        QString flag, mid, sbjNo, name;
        double amt = 0;
        QVariant lamt, rate, lrate;
    };
    Figures& f = m_figures;
    f = Figures();
    const QDate cdate = compareDate(date);
    // Without account data for the comparison year the report is built all the same, and its
    // comparison values stay null.
    f.withCompare = TableExists(acsbj::kTable, cdate.year());
    PrepareWorkTable(m_work, QStringLiteral("_F4H2"), fields());
    LedgerBuildProgress progress;
    const CategoryChart chart = CategoryChart::load(QStringLiteral("1"), QStringLiteral("9"));
    const CategoryChart compare = f.withCompare ? CategoryChart::load(QStringLiteral("1"), QStringLiteral("9"), cdate.year())
                                                : CategoryChart();
    // Rounds the sum of the group once, which makes the exact test against 0 in the walk reliable.
    const auto balance = [](const AccountRow& a, const QDate& d) {
        double b = 0;
        for (const QString& acc : a.accounts)
            b += AccountBalanceAt(acc, true, false, QString(), d);
        return RoundedAmount(b);
    };

    // One side's rows of a class, with the class sums; sign -1 turns credit balances positive.
    const auto walk = [&](const QString& cls, std::vector<Half>& side, QHash<QString, size_t>& index, int sign,
                          double& sum, double& lsum) {
        // Runs through the whole chart and picks the categories of one class. Rows are appended to
        // the given side, so the order of the calls is the order on the sheet.
        const auto& cats = chart.categories();
        for (size_t i = 0; i < cats.size(); ++i) {
            const ChartCategory& cat = cats[i];
            if (cat.classNo != cls)
                continue;
            double catSum = 0, lcatSum = 0;
            for (const AccountRow& a : CategoryAccountRows(cat, false, false)) {
                StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                const double b = balance(a, date);
                if (b == 0)
                    continue;
                // Remembers the place of the account, so that the comparison pass below can fill
                // the same row.
                index.insert(a.shownNo, side.size());
                side.push_back({QStringLiteral("NORMAL"), cat.no, a.shownNo, QStringLiteral("   ") + a.name, sign * b});
                catSum += sign * b;
            }
            if (f.withCompare) {
                // Categories are matched by position in both charts, so the two must list them
                // alike. The surrounding test also keeps the empty comparison chart from being
                // indexed.
                for (const AccountRow& a : CategoryAccountRows(compare.categories()[i], false, false)) {
                    StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                    const double b = balance(a, cdate);
                    if (b == 0)
                        continue;
                    auto it = index.constFind(a.shownNo);
                    if (it == index.cend()) {
                        it = index.insert(a.shownNo, side.size());
                        side.push_back({QStringLiteral("NORMAL"), cat.no, a.shownNo, QStringLiteral("   ") + a.name});
                    }
                    side[*it].lamt = sign * b;
                    lcatSum += sign * b;
                }
            }
            // Only a category with a sum on at least one date gets its line and counts towards the
            // class.
            if (RoundedAmount(catSum) != 0 || RoundedAmount(lcatSum) != 0) {
                Half h{QStringLiteral("STOT"), QString(), cat.no, QStringLiteral("%1 %2").arg(cat.name, QStringLiteral("合计：")),
                       catSum};
                if (f.withCompare)
                    h.lamt = lcatSum;
                side.push_back(h);
                sum += catSum;
                lsum += lcatSum;
            }
        }
    };
    std::vector<Half> left, right;
    QHash<QString, size_t> leftIndex, rightIndex;
    walk(QStringLiteral("1"), left, leftIndex, 1, f.assets, f.compareAssets);
    // Liabilities and equity share the right side and its index, and the class 2 total has to be
    // added before class 3 is walked.
    walk(QStringLiteral("2"), right, rightIndex, -1, f.liabilities, f.compareLiabilities);
    const auto classRow = [&](const QString& name, double amount, double compareAmount) {
        Half h{QStringLiteral("STOT"), QString(), QString(), name, amount};
        if (f.withCompare)
            h.lamt = compareAmount;
        right.push_back(h);
    };
    classRow(QStringLiteral("%1 %2").arg(chart.className(QStringLiteral("2"), false), QStringLiteral("合计：")),
             f.liabilities, f.compareLiabilities);
    double equity = 0, lequity = 0;
    walk(QStringLiteral("3"), right, rightIndex, -1, equity, lequity);
    // The profit is what assets exceed liabilities and the equity accounts by. Assets of 1000,
    // liabilities of 400 and equity accounts of 500 give a profit of 100, an equity total of 600
    // and a right side of 1000.
    f.profit = f.assets - f.liabilities - equity;
    f.compareProfit = f.compareAssets - f.compareLiabilities - lequity;
    f.equity = f.assets - f.liabilities;
    f.compareEquity = f.compareAssets - f.compareLiabilities;
    classRow(QStringLiteral("本期损益"), f.profit, f.compareProfit);
    classRow(QStringLiteral("%1 %2").arg(chart.className(QStringLiteral("3"), false), QStringLiteral("合计：")), f.equity,
             f.compareEquity);

    const double rightTotal = f.liabilities + f.equity, lrightTotal = f.compareLiabilities + f.compareEquity;
    // Percentages are filled in only now, since the base of each side is its own grand total,
    // which the walks had to finish first.
    const auto rates = [&](std::vector<Half>& side, double base, double lbase) {
        for (Half& h : side) {
            h.rate = RoundAmount(2, ShareOf(h.amt, base));
            if (f.withCompare)
                h.lrate = RoundAmount(2, ShareOf(h.lamt.toDouble(), lbase));
        }
    };
    rates(left, f.assets, f.compareAssets);
    rates(right, rightTotal, lrightTotal);

    Transaction tx(TempDatabase().get());
    BulkInsert out(TempDatabase().get(), QStringLiteral("_F4H2"), WorkFieldNames(fields()));
    // A missing half becomes empty texts and null numbers, so the shorter side leaves blanks
    // beside the longer one. The values keep the column order of fields().
    const auto halfValues = [](const Half* h) -> QVariantList {
        if (!h)
            return {QString(), QString(), QString(), QString(), QVariant(), QVariant(), QVariant(), QVariant()};
        return {h->flag, h->mid, h->sbjNo, h->name, h->amt, h->rate, h->lamt, h->lrate};
    };
    const size_t n = std::max(left.size(), right.size());
    for (size_t i = 0; i < n; ++i) {
        QVariantList v = halfValues(i < left.size() ? &left[i] : nullptr);
        v += halfValues(i < right.size() ? &right[i] : nullptr);
        v << QString();
        out.insert(v);
    }
    if (n > 0) {
        const QVariant hundred = f.withCompare ? QVariant(100.0) : QVariant();
        // The grand totals of both sides share one line. Their percentages are written as 100
        // directly, and only this line carries the mark that totalRow looks for.
        out.insert({QStringLiteral("RESULT"), QString(), QString(), QStringLiteral("【资产总计】"), f.assets, 100.0,
                    f.withCompare ? QVariant(f.compareAssets) : QVariant(), hundred, QString(), QString(), QString(),
                    QStringLiteral("【负债及股东权益总计】"), rightTotal, 100.0,
                    f.withCompare ? QVariant(lrightTotal) : QVariant(), hundred, kTot});
    }
    tx.commit();

    // The profit line evens the two sides whatever the books hold, so the
    // check also sets it against the profit the classes 4 to 9 show.
    const auto booksProfit = [](int year, const QDate& d) {
        // Income balances are negative and costs positive, so the sum is a loss and its negation
        // the profit: -1000 and 900 add up to -100, a profit of 100.
        double loss = 0;
        const CategoryChart pl = CategoryChart::load(QStringLiteral("4"), QStringLiteral("9"), year);
        for (const ChartCategory& cat : pl.categories())
            for (const ChartAccount& a : cat.accounts)
                loss += AccountBalanceAt(a.no, true, false, QString(), d);
        return -loss;
    };
    // Both values are rounded before the comparison, so differences below the precision of amounts
    // do not count.
    const auto differ = [](double a, double b) { return RoundedAmount(a) != RoundedAmount(b); };
    // The profit test is the one that can reveal a discrepancy: a sheet profit of 100 against 90
    // from the classes 4 to 9 clears the flag. With a comparison year, both of its tests must hold
    // as well.
    f.balanced = !differ(f.assets, rightTotal) && !differ(f.profit, booksProfit(0, date));
    if (f.withCompare)
        f.balanced = f.balanced && !differ(f.compareAssets, lrightTotal)
                  && !differ(f.compareProfit, booksProfit(cdate.year(), cdate));
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work, f.withCompare);
    m_work.first();
    // The message comes after the table is open and formatted, so the sheet is ready when the user
    // is told.
    if (!f.balanced)
        Ui().systemMessage(QString::fromUtf8(kCompareSheetUnbalanced), false);
    return true;
}

} // namespace qw
