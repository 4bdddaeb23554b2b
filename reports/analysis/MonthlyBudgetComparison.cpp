/*
 * Builds the month-by-month comparison of actual amounts with the budget. Accounts are queried in
 * two rounds, revenue first and then the other classes, and each round also adds to the class
 * totals in m_class. Subtotals are then put between the rows, and the profit lines are worked out
 * from the class totals, not from the rows. Percentages come last, while the rows are written,
 * because they need the finished revenue total. The column list from fields() and the values
 * written by build() must agree in number and order.
 */
#include "reports/analysis/MonthlyBudgetComparison.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/ComparativeStatements.h"
#include "reports/general/CategoryChart.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/PeriodAmounts.h"

namespace qw {

namespace {

// The month is padded to two digits: "AMTF" and 3 give "AMTF03".
QString Nn(const QString& prefix, int m) { return QStringLiteral("%1%2").arg(prefix).arg(m, 2, 10, QLatin1Char('0')); }

// A share or attainment: value * 100 / base; `fallback` when the base rounds to 0.
double Percent(double value, double base, double fallback)
{
    return RoundedAmount(base) == 0 ? fallback : value * 100 / base;
}

} // namespace

void MonthlyBudgetComparisonBuilder::Values::add(const Values& v)
{
    for (int m = 1; m <= 12; ++m)
        month[m] += v.month[m];
    actual += v.actual;
    budget += v.budget;
    sub += v.sub;
    year += v.year;
}

// Works on a copy, so calls can be chained without changing the class totals. The difference is
// subtracted like the other amounts and still equals actual less budget: (1000 - 900) - (600 -
// 550) is 50, the same as 400 - 350.
MonthlyBudgetComparisonBuilder::Values MonthlyBudgetComparisonBuilder::Values::minus(const Values& v) const
{
    Values r = *this;
    for (int m = 1; m <= 12; ++m)
        r.month[m] -= v.month[m];
    r.actual -= v.actual;
    r.budget -= v.budget;
    r.sub -= v.sub;
    r.year -= v.year;
    return r;
}

MonthlyBudgetComparisonBuilder::MonthlyBudgetComparisonBuilder(Table& work) : m_work(work) {}

QList<FieldDef> MonthlyBudgetComparisonBuilder::fields(int firstMonth, int lastMonth)
{
    using namespace monthbudgetrows;
    using T = FieldType;
    QList<FieldDef> f = {{kSbjNo, T::String, 10}, {kSbjName, T::String, 40}, {kMidNo, T::String, 2},
                         {kBigNo, T::String, 2}};
    // build() and applyFormats() limit the months in the same way; if one of them differed, values
    // would land in the wrong columns or a missing field would be asked for. A first month after
    // the last gives no month columns.
    for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m)
        f << FieldDef{Nn(kAmtf, m), T::Float} << FieldDef{Nn(kAmt, m), T::String, 15}
          << FieldDef{Nn(kAmtRate, m), T::String, 10};
    f << FieldDef{kAmtf, T::Float} << FieldDef{kAmt, T::String, 15} << FieldDef{kAmtRate, T::String, 10}
      << FieldDef{kBgrf, T::Float} << FieldDef{kBgr, T::String, 15} << FieldDef{kBgrRate, T::String, 10}
      << FieldDef{kSubf, T::Float} << FieldDef{kSub, T::String, 15} << FieldDef{kSubRate, T::String, 10}
      << FieldDef{kYeaf, T::Float} << FieldDef{kYea, T::String, 15} << FieldDef{kYeaRate, T::String, 10}
      << FieldDef{kYeaAmtf, T::String, 10} << FieldDef{kFlag, T::String, 4};
    return f;
}

QString MonthlyBudgetComparisonBuilder::amountText(double v)
{
    return FormatAmount(AmountDecimals, true, false, RoundedAmount(v));
}

QString MonthlyBudgetComparisonBuilder::percentText(double v)
{
    // Avoids a "-0.00" when a small negative value rounds to zero.
    const double r = RoundAmount(2, v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

double MonthlyBudgetComparisonBuilder::attainment(double actual, double budget) { return Percent(actual, budget, 100); }

QString MonthlyBudgetComparisonBuilder::departmentOfItem(int index, const QString& item)
{
    // Index 0 is the entry for all departments, and -1, no selection, is treated alike: both give
    // an empty code, which build() passes on as no restriction.
    return index < 1 ? QString() : DbcsLeft(item, 2).trimmed();
}

void MonthlyBudgetComparisonBuilder::applyFormats(Table& work, int firstMonth, int lastMonth)
{
    using namespace monthbudgetrows;
    if (!work.isOpen())
        return;
    // The empty first entry lets the month number serve as the index.
    static const char* const kMonths[] = {"",     "一月", "二月", "三月", "四月",   "五月",  "六月",
                                          "七月", "八月", "九月", "十月", "十一月", "十二月"};
    const auto label = [&work](const QString& f, const QString& l) { work.field(f).props().displayLabel = l; };
    label(kSbjName, QStringLiteral("项     目"));
    for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m) {
        label(Nn(kAmtf, m), QString::fromUtf8(kMonths[m]));
        label(Nn(kAmt, m), QString::fromUtf8(kMonths[m]));
        label(Nn(kAmtRate, m), QStringLiteral("百分比"));
        SetAmountFieldFormat(work.field(Nn(kAmtf, m)), AmountDecimals);
        work.field(Nn(kAmtf, m)).props().displayWidth = 14;
    }
    const QList<QPair<QString, const char*>> labels = {
        {kAmtf, "合计数"}, {kAmt, "合计数"},         {kAmtRate, "百分比"}, {kBgrf, "同期预算数"},
        {kBgr, "同期预算数"}, {kBgrRate, "百分比"}, {kSubf, "差额数"},    {kSub, "差额数"},
        {kSubRate, "同期达成率"}, {kYeaf, "全年预算数"}, {kYea, "全年预算数"}, {kYeaRate, "百分比"},
        {kYeaAmtf, "全年达成率"}};
    for (const auto& [f, l] : labels)
        label(f, QString::fromUtf8(l));
    for (const QString& f : {kAmtf, kBgrf, kSubf, kYeaf}) {
        SetAmountFieldFormat(work.field(f), AmountDecimals);
        work.field(f).props().displayWidth = 14;
    }
    for (const QString& f : {kSbjNo, kMidNo, kBigNo, kFlag})
        work.field(f).props().visible = false;
}

bool MonthlyBudgetComparisonBuilder::totalRow(Table& work)
{
    // The profit lines carry "BIG" as well, so they count as total rows; category subtotals,
    // marked "MID", do not.
    return work.field(monthbudgetrows::kFlag).asString().trimmed() == QLatin1String("BIG");
}

void MonthlyBudgetComparisonBuilder::build(int firstMonth, int lastMonth, const QString& department)
{
    struct Row {
        QString sbjNo, name, mid, big, flag;
        Values v;
        bool yearShareFallback = false;   // the revenue row: 100 when the year's revenue budget is 0
    };
    const QString dept = department.trimmed();
    const int first = std::max(firstMonth, 1), last = std::min(lastMonth, 12);
    // The totals are added up during the build, so without this reset a second build would include
    // the amounts of the first.
    m_class = {};
    const QString table = QStringLiteral("_F4H5");
    const QList<FieldDef> defs = fields(firstMonth, lastMonth);
    PrepareWorkTable(m_work, table, defs);
    LedgerBuildProgress progress;
    const CategoryChart chart = CategoryChart::load(QStringLiteral("4"), QStringLiteral("9"));

    // Returns the account rows of class 4, or of the other classes, and adds them to m_class on
    // the way. Both calls must be done before the profit lines are computed.
    const auto accounts = [&](bool revenue) {
        std::vector<Row> rows;
        for (const ChartCategory& cat : chart.categories()) {
            if ((cat.classNo == QLatin1String("4")) != revenue)
                continue;
            for (const ChartAccount& a : cat.accounts) {
                StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                // The sign is applied to actual amounts and not to budgets: for a credit account,
                // -500 becomes 500 and is compared with a budget of 400 as it stands.
                const double sign = a.debit ? 1 : -1;
                const auto amount = [&](int m1, int m2, bool actual) {
                    return RoundedAmount(BudgetAmountForMonths(a.no, m1, m2, false, dept, 0, actual));
                };
                Row r;
                for (int m = first; m <= last; ++m)
                    r.v.month[m] = sign * amount(m, m, true);
                r.v.actual = sign * amount(firstMonth, lastMonth, true);
                r.v.budget = amount(firstMonth, lastMonth, false);
                r.v.year = amount(1, 12, false);
                r.v.sub = r.v.actual - r.v.budget;
                // The skip comes before the class totals are added to, so these hold the same
                // accounts as the rows.
                if (r.v.actual == 0 && r.v.budget == 0 && r.v.year == 0)
                    continue;
                r.flag = QStringLiteral("SBJ");
                r.big = cat.classNo;
                r.mid = cat.no;
                r.sbjNo = a.no;
                r.name = QStringLiteral("      ") + a.name;
                // Text that is not a number converts to 0, and the range test then keeps it from
                // being used as an index.
                const int c = cat.classNo.toInt();
                if (c >= 4 && c <= 9)
                    m_class[c].add(r.v);
                rows.push_back(r);
            }
        }
        return rows;
    };
    QHash<QString, QString> categoryNames;
    for (const ChartCategory& cat : chart.categories())
        categoryNames.insert(cat.no, cat.name);

    // Category subtotals and class totals closing the rows, in place.
    const auto subtotals = [&](std::vector<Row>& rows) {
        // The result goes into a second list because r refers into rows, which must not grow while
        // it is read. A category is closed before its class, since its subtotal feeds the class
        // total.
        std::vector<Row> out;
        Values mid, big;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            out.push_back(r);
            mid.add(r.v);
            const bool end = i + 1 == rows.size();
            if (end || rows[i + 1].mid != r.mid) {
                Row m;
                m.flag = QStringLiteral("MID");
                m.mid = r.mid;
                m.big = r.big;
                m.name = QStringLiteral("    %1小计:").arg(categoryNames.value(r.mid));
                m.v = mid;
                out.push_back(m);
                big.add(mid);
                mid = Values();
            }
            if (end || rows[i + 1].big != r.big) {
                Row b;
                b.flag = QStringLiteral("BIG");
                b.big = r.big;
                b.name = QStringLiteral("  %1合计:").arg(chart.className(r.big, false));
                b.v = big;
                out.push_back(b);
                big = Values();
            }
        }
        rows = std::move(out);
    };

    std::vector<Row> rows = accounts(true);
    subtotals(rows);
    for (Row& r : rows)
        if (r.flag == QLatin1String("BIG") && r.big == QLatin1String("4")) {
            // Marks the revenue total in the account number column, which total rows otherwise
            // leave empty.
            r.sbjNo = QStringLiteral("SFLAG");
            r.yearShareFallback = true;
        }
    std::vector<Row> profit = accounts(false);
    subtotals(profit);
    const Values& R = m_class[4];
    for (const Row& r : profit) {
        rows.push_back(r);
        if (r.flag != QLatin1String("BIG"))
            continue;
        Row d;
        d.flag = QStringLiteral("BIG");
        d.big = r.big;
        // Each profit line follows the total of its class. With revenue 1000, class 5 at 600 and
        // class 6 at 250, the lines are 400 after class 5 and 150 after class 6. A class without
        // rows has no total row, so its line is left out too.
        if (r.big == QLatin1String("5")) {
            d.name = QStringLiteral("  销货毛利");
            d.v = R.minus(m_class[5]);
            rows.push_back(d);
        } else if (r.big == QLatin1String("6")) {
            d.name = QStringLiteral("  营业净利");
            d.v = R.minus(m_class[5]).minus(m_class[6]);
            rows.push_back(d);
        }
    }
    if (!rows.empty()) {
        Row t;
        t.flag = QStringLiteral("BIG");
        t.name = QStringLiteral("  税前纯益:");
        // Copies are summed so that classTotals() still returns the plain class amounts. With 50
        // in class 7 and 20 in class 8, the example above gives 1050 - 870 = 180. Class 9 takes no
        // part, though its rows are listed.
        Values cost = m_class[5];
        cost.add(m_class[6]);
        cost.add(m_class[8]);
        Values gain = R;
        gain.add(m_class[7]);
        t.v = gain.minus(cost);
        rows.push_back(t);
    }

    QStringList names;
    for (const FieldDef& d : defs)
        names << d.name;
    Transaction tx(TempDatabase().get());
    BulkInsert out(TempDatabase().get(), table, names);
    for (const Row& r : rows) {
        StepProgress(QStringLiteral("资料整理中．．．"));
        QVariantList v = {r.sbjNo, r.name, r.mid, r.big};
        // Shares are taken of the revenue in the same column, a month against that month's
        // revenue; where the revenue is 0 the share is 0.
        for (int m = first; m <= last; ++m)
            v << r.v.month[m] << amountText(r.v.month[m]) << percentText(Percent(r.v.month[m], R.month[m], 0));
        v << r.v.actual << amountText(r.v.actual) << percentText(Percent(r.v.actual, R.actual, 0));
        v << r.v.budget << amountText(r.v.budget) << percentText(Percent(r.v.budget, R.budget, 0));
        // Unlike the other rates beside an amount, this one is no share of revenue but the
        // attainment: an actual of 90 against a budget of 120 gives "75.00".
        v << r.v.sub << amountText(r.v.sub) << percentText(attainment(r.v.actual, r.v.budget));
        v << r.v.year << amountText(r.v.year)
          << percentText(Percent(r.v.year, R.year, r.yearShareFallback ? 100 : 0));
        v << percentText(attainment(r.v.actual, r.v.year)) << r.flag;
        out.insert(v);
    }
    tx.commit();
    m_work.setIndexName(QString());
    // Opened after the commit, when the rows are in place, and before applyFormats(), which does
    // nothing on a closed table.
    m_work.open();
    applyFormats(m_work, firstMonth, lastMonth);
    m_work.first();
}

} // namespace qw
