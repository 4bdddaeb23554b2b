/*
 * Walks the chart of classes 1 to 3 and collects two independent lists of items, assets for the
 * left half and liabilities and equity for the right, then joins them by position into the rows of
 * the work table. The two halves of a row have nothing to do with each other but their place in
 * the lists. Balances travel as debit minus credit and get their sign only when shown or put into
 * the figures. build checks the date, fills the table in one transaction, opens it and formats it;
 * applyFormats and boldCell then read the flags that build wrote.
 */
#include "reports/general/CategoryBalanceSheet.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/CategoryChart.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/PeriodAmounts.h"

namespace qw {

namespace {

// Rows are inserted by position, so this order has to match build: RFLAG first, then the six
// values halfValues returns for the left half, then the six for the right. The closing row is
// written out in the same order.
const QStringList kBalanceSheetFields = {balancesheetrows::kRflag, balancesheetrows::kDflag,
                                         balancesheetrows::kDmidNo, balancesheetrows::kDsbjNo,
                                         balancesheetrows::kDsbjName, balancesheetrows::kDsbjAmt,
                                         balancesheetrows::kDRate, balancesheetrows::kCflag,
                                         balancesheetrows::kCmidNo, balancesheetrows::kCsbjNo,
                                         balancesheetrows::kCsbjName, balancesheetrows::kCsbjAmt,
                                         balancesheetrows::kCRate};

// One half of a row.
struct Item {
    // NORMAL for an account, STOT for a category subtotal, TOTAL for the profit line and the class
    // totals. boldCell prints everything but NORMAL bold.
    QString flag, mid, no, name;
    double amount = 0;
};

// The accounts and subtotals of the categories of one class, each account
// group's balance at the date; the class sum (debit minus credit) comes back.
double walkCategories(const CategoryChart& chart, size_t& i, const CategoryBalanceSheetOptions& o, double sign,
                      std::vector<Item>& items)
{
    // Moves the caller's i past the last category of the class, which is how build gets from class
    // to class. cats[i] is read before the loop tests i, so the caller must pass an index inside
    // the list. The sum that comes back is not multiplied by sign; only the items are.
    const auto& cats = chart.categories();
    const QString cls = cats[i].classNo;
    double classSum = 0;
    for (; i < cats.size() && cats[i].classNo == cls; ++i) {
        const ChartCategory& cat = cats[i];
        double categorySum = 0;
        for (const AccountRow& a : CategoryAccountRows(cat, o.detail, o.english)) {
            double amount = 0;
            for (const QString& acc : a.accounts) {
                StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                amount += AccountBalanceAt(acc, true, false, o.department, o.date);
            }
            // An account group without a balance gets no row. The test is on the sum of the group,
            // so sub-accounts of 100 and -100 leave nothing on the general level but two rows on
            // the detail level.
            if (!IsNonZero(amount))
                continue;
            // The item is turned to the side of its half, while the sum stays debit minus credit:
            // with sign -1 a balance of -300 is shown as 300 and adds -300.
            items.push_back({QStringLiteral("NORMAL"), cat.no, a.shownNo, QStringLiteral("    ") + a.name, sign * amount});
            categorySum += amount;
        }
        // A category whose accounts cancel out keeps its account rows but gets no subtotal.
        if (IsNonZero(categorySum)) {
            items.push_back({QStringLiteral("STOT"), QString(), RightAligned(cat.no, o.detail ? 8 : 4),
                             QStringLiteral("  ") + (o.english ? cat.englishName
                                                               : QStringLiteral("%1 %2").arg(cat.name, QStringLiteral("合计："))),
                             sign * categorySum});
            classSum += categorySum;
        }
    }
    return classSum;
}

// A missing item, on the shorter side, gives empty texts and zeros. The empty account number is
// what lets applyFormats hide those zeros.
QVariantList halfValues(const Item* item, double rate)
{
    if (!item)
        return {QString(), QString(), QString(), QString(), 0.0, 0.0};
    return {item->flag, item->mid, item->no, item->name, item->amount, rate};
}

} // namespace

CategoryBalanceSheetOptions CategoryBalanceSheetOptions::defaults(const QDate& today)
{
    CategoryBalanceSheetOptions o;
    o.date = DefaultLedgerPeriod(today).end;
    return o;
}

CategoryBalanceSheetBuilder::CategoryBalanceSheetBuilder(Table& work) : m_work(work) {}

QList<FieldDef> CategoryBalanceSheetBuilder::fields()
{
    using namespace balancesheetrows;
    const auto f = [](const QString& name, FieldType t, int size = 0) { return FieldDef{name, t, size}; };
    return {f(kRflag, FieldType::String, 7),      f(kDflag, FieldType::String, 7),  f(kDmidNo, FieldType::String, 2),
            f(kDsbjNo, FieldType::String, 11),   f(kDsbjName, FieldType::String, 40), f(kDsbjAmt, FieldType::Float),
            f(kDRate, FieldType::Float),         f(kCflag, FieldType::String, 7),  f(kCmidNo, FieldType::String, 2),
            f(kCsbjNo, FieldType::String, 11),   f(kCsbjName, FieldType::String, 40), f(kCsbjAmt, FieldType::Float),
            f(kCRate, FieldType::Float)};
}

// Does nothing on a closed table, so build calls it after opening the work table.
void CategoryBalanceSheetBuilder::applyFormats(Table& work)
{
    using namespace balancesheetrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, const char*>> labels = {
        {kDsbjNo, "科目代号"}, {kDsbjName, "资产类科目名称"}, {kDsbjAmt, "金额合计"}, {kDRate, "比率"},
        {kCsbjNo, "科目代号"}, {kCsbjName, "负债及股东权益科目名称"}, {kCsbjAmt, "金额合计"}, {kCRate, "比率"}};
    for (const auto& [f, l] : labels)
        work.field(f).props().displayLabel = QString::fromUtf8(l);
    for (const QString& f : {kRflag, kDflag, kDmidNo, kCflag, kCmidNo})
        work.field(f).props().visible = false;
    const auto format = [&work](const QString& name, int decimals, int width, const QString& number, bool rate) {
        const Field f = work.field(name);
        SetAmountFieldFormat(f, decimals);
        f.props().displayWidth = width;
        const QString pattern = f.props().displayFormat;
        // The pattern is copied into the function because the function outlives this call. It
        // looks at other fields of the row being shown: a zero disappears where the half has no
        // account number, as on class totals and padding, while an amount other than zero is shown
        // in every case.
        f.props().getText = [pattern, number, rate](const Field& x) {
            Table& t = *x.table();
            const bool closing = t.field(kRflag).asString().trimmed() == QLatin1String("TOT");
            const bool hideZero = (rate && closing) || t.field(number).asString().trimmed().isEmpty();
            return hideZero && x.asFloat() == 0 ? QString() : FormatFloat(pattern, x.asFloat());
        };
    };
    format(kDsbjAmt, AmountDecimals, 14, kDsbjNo, false);
    format(kDRate, 2, 8, kDsbjNo, true);
    format(kCsbjAmt, AmountDecimals, 14, kCsbjNo, false);
    format(kCRate, 2, 8, kCsbjNo, true);
}

bool CategoryBalanceSheetBuilder::boldCell(Table& work, const QString& field)
{
    if (work.field(balancesheetrows::kRflag).asString().trimmed() == QLatin1String("TOT"))
        return true;
    // The half is told from the first letter of the column name, D for the left and anything else
    // for the right, so a renamed column has to keep its letter.
    const bool left = field.startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
    return work.field(left ? balancesheetrows::kDflag : balancesheetrows::kCflag).asString().trimmed()
        != QLatin1String("NORMAL");
}

void CategoryBalanceSheetBuilder::build(const CategoryBalanceSheetOptions& o)
{
    // Comes before the figures are reset and the table is prepared, so a refused date leaves the
    // last result as it was.
    CheckLedgerPeriod(o.date, o.date);
    const QString name = QStringLiteral("_F3I");
    Figures& f = m_figures;
    f = Figures();
    PrepareWorkTable(m_work, name, fields());
    // Turned from debit minus credit to the side of the equity, where a profit is positive and can
    // simply be added.
    f.profit = -ProfitAt(o.department, o.date);
    QString profitAccount = Query(DataDatabase().get(), accpar::kTable)
                                .select({accpar::kSbj3219})
                                .limit(1)
                                .scalar()
                                .toString()
                                .trimmed();
    // Brought to the form the other rows show: formatted on the detail level, cut to the main
    // account number on the general one.
    profitAccount = o.detail ? FormatAccountNo(profitAccount) : profitAccount.left(kMainAccountLength);

    std::vector<Item> left, right;
    {
        LedgerBuildProgress progress;
        const CategoryChart chart = CategoryChart::load(QStringLiteral("1"), QStringLiteral("3"));
        const auto& cats = chart.categories();
        size_t i = 0;
        // Without a category of class 1 the assets stay 0, the left list stays empty and the loop
        // below starts with the first class there is.
        if (i < cats.size() && cats[i].classNo == QLatin1String("1"))
            f.assets = walkCategories(chart, i, o, 1, left);
        while (i < cats.size()) {
            // Copied before the walk, because walkCategories moves i on and cats[i] then belongs
            // to the next class or lies past the end.
            const QString cls = cats[i].classNo;
            const double sum = walkCategories(chart, i, o, -1, right);
            double total = 0;
            // The class total is the negated sum. For class 3 the profit comes on top and gets its
            // own line before the total: a sum of -500 and a profit of 80 give an equity of 580.
            if (cls == QLatin1String("2")) {
                f.liabilities = total = -sum;
            } else {
                right.push_back({QStringLiteral("TOTAL"), QString(), profitAccount,
                                 o.english ? QStringLiteral("Profit and Loss") : QStringLiteral("本期损益"), f.profit});
                f.equity = total = -sum + f.profit;
            }
            right.push_back({QStringLiteral("TOTAL"), QString(), QString(),
                             QStringLiteral("%1 %2").arg(chart.className(cls, o.english),
                                                         o.english ? QStringLiteral("Total:") : QStringLiteral("合计：")),
                             total});
        }
    }
    // Compared after rounding, so that float noise from adding many balances does not count as a
    // difference. Assets of 1000 against 420 and 580 balance.
    f.balanced = RoundedAmount(f.assets) == RoundedAmount(f.liabilities + f.equity);

    const double A = f.assets;
    const auto rateOf = [A](double amount) {
        // Percentage of total assets: 250 of 1000 gives 25. Without assets it is 0 instead of a
        // division by zero, and the line below turns a negative zero into a plain one.
        const double p = A == 0 ? 0.0 : RoundAmount(2, amount * 100 / A);
        return p == 0 ? 0.0 : p;
    };
    {
        Transaction tx(TempDatabase().get());
        BulkInsert out(TempDatabase().get(), name, kBalanceSheetFields);
        // The longer side sets the number of rows: 12 items on the left and 9 on the right make 12
        // rows, the last three with an empty right half.
        const size_t n = std::max(left.size(), right.size());
        for (size_t r = 0; r < n; ++r) {
            const Item* l = r < left.size() ? &left[r] : nullptr;
            const Item* c = r < right.size() ? &right[r] : nullptr;
            QVariantList values{QString()};
            values << halfValues(l, l ? rateOf(l->amount) : 0.0) << halfValues(c, c ? rateOf(c->amount) : 0.0);
            out.insert(values);
        }
        // The closing row compares both sides. With no items at all the table stays empty.
        if (n > 0)
            out.insert({QStringLiteral("TOT"), QStringLiteral("RSLT"), QString(), QString(),
                        o.english ? QStringLiteral("Assets Total") : QStringLiteral("资产总计："), A, 100.0,
                        QStringLiteral("RSLT"), QString(), QString(),
                        o.english ? QStringLiteral("Liabilities and Capital") : QStringLiteral("负债及股东权益总计："),
                        f.liabilities + f.equity, 100.0});
        // Committed before the work table is opened below, so that it reads the finished rows.
        tx.commit();
    }
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
    // Last of all, so the rows are already open and formatted when the message appears.
    if (!f.balanced)
        ShowMsg(QString::fromUtf8(kUnbalancedSheetMessage), 2);
}

} // namespace qw
