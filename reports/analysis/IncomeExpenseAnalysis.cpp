/*
 * Fills the work table with the income or expense analysis in two passes. The first queries the
 * actual and budget amounts of the accounts in the kind's classes and sums them into two groups.
 * The second needs both group totals complete, because it turns amounts into percentages while it
 * inserts subtotals and totals. Rows are gathered in memory and written out at the end, after
 * which the display formats are applied.
 */
#include "reports/analysis/IncomeExpenseAnalysis.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/general/CategoryChart.h"
#include "vouchers/ledger/PeriodAmounts.h"

namespace qw {

namespace {

struct Amounts {
    double amt = 0, bgr = 0, sub = 0;
    void add(const Amounts& a)
    {
        amt += a.amt;
        bgr += a.bgr;
        sub += a.sub;
    }
};

struct Row {
    QString flag, sbjNo, name, mid, big;
    Amounts v;
    QString rates[3];
};

} // namespace

IncomeExpenseAnalysisBuilder::IncomeExpenseAnalysisBuilder(Table& work, Kind kind) : m_work(work), m_kind(kind) {}

QString IncomeExpenseAnalysisBuilder::tableName(Kind kind)
{
    return kind == Income ? QStringLiteral("_F4A") : QStringLiteral("_F4B");
}

// Each character is one class, and the order matters: build() makes the first a group of its own
// and joins the rest in a second, so for expenses class 5 stands alone while 6 and 8 share a base.
QString IncomeExpenseAnalysisBuilder::classList(Kind kind)
{
    return kind == Income ? QStringLiteral("47") : QStringLiteral("568");
}

QString IncomeExpenseAnalysisBuilder::totalCaption(Kind kind)
{
    return kind == Income ? QStringLiteral("【营业收入总计】") : QStringLiteral("【营业费用总计】");
}

QList<FieldDef> IncomeExpenseAnalysisBuilder::fields()
{
    using namespace incexprows;
    using T = FieldType;
    return {{kFlag, T::String, 4},     {kSbjNo, T::String, 10},  {kSbjName, T::String, 40},
            {kMidNo, T::String, 2},   {kBigNo, T::String, 2},   {kAmt, T::Float},
            {kBgr, T::Float},          {kSub, T::Float},          {kAmtRate, T::String, 10},
            {kBgrRate, T::String, 10}, {kSubRate, T::String, 10}};
}

QString IncomeExpenseAnalysisBuilder::rateText(double value)
{
    // Rounding a small negative value such as -0.001 can leave a negative zero, which would print
    // as "-0.00%"; the test below puts plain 0 in its place.
    const double r = RoundAmount(2, value);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2) + QLatin1Char('%');
}

double IncomeExpenseAnalysisBuilder::rate(double value, double total)
{
    // The total is rounded for the test but not for the division: 150 of 400 gives 37.5, and a
    // total of 0 gives 0 instead of a division by zero.
    return RoundedAmount(total) == 0 ? 0 : value * 100 / total;
}

void IncomeExpenseAnalysisBuilder::applyFormats(Table& work)
{
    if (!work.isOpen())
        return;
    for (const QString& f : {incexprows::kAmt, incexprows::kBgr, incexprows::kSub}) {
        SetAmountFieldFormat(work.field(f), AmountDecimals);
        work.field(f).props().displayWidth = 12;
    }
}

bool IncomeExpenseAnalysisBuilder::boldRow(Table& work)
{
    return work.field(incexprows::kFlag).asString().trimmed() != QLatin1String("SBJ");
}

void IncomeExpenseAnalysisBuilder::build(int firstMonth, int lastMonth, const QString& department, bool sideFlag)
{
    const QString classes = classList(m_kind);
    const QString firstClass = classes.left(1);
    const QString dept = department.trimmed();
    WorkRowWriter out(m_work, tableName(m_kind), fields());
    const CategoryChart chart = CategoryChart::load(QStringLiteral("4"), QStringLiteral("8"));

    // Pass one: the account rows and the two groups' totals.
    std::vector<Row> accounts;
    Amounts group[2];
    QHash<QString, QString> categoryNames;
    for (const ChartCategory& cat : chart.categories()) {
        categoryNames.insert(cat.no, cat.name);
        // An empty class number would pass contains(), and so would "47" as a whole, so the length
        // is checked first.
        if (cat.classNo.size() != 1 || !classes.contains(cat.classNo))
            continue;
        for (const ChartAccount& a : cat.accounts) {
            out.step(QStringLiteral("%1 整理中...").arg(a.name));
            Row r;
            // A first month after the last has no months: every amount is 0.
            if (firstMonth <= lastMonth) {
                r.v.amt = RoundedAmount(BudgetAmountForMonths(a.no, firstMonth, lastMonth, sideFlag, dept, 0, true));
                // A credit account has its actual turned round but not its budget: -500 against a
                // budget of 400 becomes 500, a difference of 100.
                if (!a.debit)
                    r.v.amt = -r.v.amt;
                r.v.bgr = RoundedAmount(BudgetAmountForMonths(a.no, firstMonth, lastMonth, sideFlag, dept, 0, false));
            }
            if (r.v.amt == 0 && r.v.bgr == 0)
                continue;
            r.v.sub = r.v.amt - r.v.bgr;
            r.flag = QStringLiteral("SBJ");
            r.sbjNo = a.no;
            r.name = DbcsLeft(QStringLiteral("      ") + a.name, 40);
            r.mid = cat.no;
            r.big = cat.classNo;
            group[r.big == firstClass ? 0 : 1].add(r.v);
            accounts.push_back(r);
        }
    }

    // Pass two: rates, category subtotals and class totals.
    const auto rates = [](Row& r, const Amounts& base) {
        r.rates[0] = rateText(rate(r.v.amt, base.amt));
        r.rates[1] = rateText(rate(r.v.bgr, base.bgr));
        r.rates[2] = rateText(rate(r.v.sub, base.sub));
    };
    Amounts both = group[0];
    both.add(group[1]);
    std::vector<Row> rows;
    Amounts mid, big;
    for (size_t i = 0; i < accounts.size(); ++i) {
        Row r = accounts[i];
        // Accounts and category subtotals are measured against their own group, class totals
        // against both groups. With 600 in class 5, 300 in 6 and 100 in 8, an account of 150 in
        // class 6 shows 37.50%, while the total of class 6 shows 30.00%.
        const Amounts& own = group[r.big == firstClass ? 0 : 1];
        rates(r, own);
        rows.push_back(r);
        mid.add(r.v);
        const bool end = i + 1 == accounts.size();
        // Testing the end first keeps accounts[i + 1] from being read past the last row. The
        // category closes before the class because the class total is fed from the category
        // subtotals.
        if (end || accounts[i + 1].mid != r.mid) {
            Row m;
            m.flag = QStringLiteral("MID");
            m.mid = r.mid;
            m.big = r.big;
            m.name = QStringLiteral("    %1小计:").arg(categoryNames.value(r.mid));
            m.v = mid;
            rates(m, own);
            rows.push_back(m);
            big.add(mid);
            mid = Amounts();
        }
        if (end || accounts[i + 1].big != r.big) {
            Row b;
            b.flag = QStringLiteral("BIG");
            b.big = r.big;
            b.name = QStringLiteral("  %1合计:").arg(chart.className(r.big, false));
            b.v = big;
            rates(b, both);
            rows.push_back(b);
            big = Amounts();
        }
    }
    if (!rows.empty()) {
        Row t;
        t.flag = QStringLiteral("TOT");
        t.name = totalCaption(m_kind);
        t.v = both;
        // The total is its own base, so the text is fixed and has no decimals; it stays the same
        // where an amount is 0.
        t.rates[0] = t.rates[1] = t.rates[2] = QStringLiteral("100%");
        rows.push_back(t);
    }
    // The values must keep the order of fields().
    for (const Row& r : rows)
        out.add({r.flag, r.sbjNo, r.name, r.mid, r.big, r.v.amt, r.v.bgr, r.v.sub, r.rates[0], r.rates[1],
                 r.rates[2]});
    out.finish();
    applyFormats(m_work);
}

} // namespace qw
