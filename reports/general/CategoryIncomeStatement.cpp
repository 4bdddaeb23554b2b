/*
 * Builds an income statement from the chart of classes 4 to 9, for the company or, with another
 * table and another way of getting the movements, for departments. The rows are first collected in
 * memory, because each percentage is taken of the total of class 4 and the profit lines need the
 * totals of all classes. Only then are they written in one transaction, with the profit lines
 * slipped in behind the class totals they follow. The flags written with each row decide later
 * which amount columns applyFormats shows and which rows boldRow prints bold.
 */
#include "reports/general/CategoryIncomeStatement.h"

#include "frame/catalogue/CatalogueFrame.h"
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

// The same order as Row::values, since the insert goes by position.
const QStringList kIncomeStatementFields = {incomerows::kFlag, incomerows::kRflag, incomerows::kBigNo,
                                            incomerows::kSbjNo, incomerows::kSbjName, incomerows::kSbjAmt,
                                            incomerows::kMidAmt, incomerows::kBigAmt, incomerows::kRate};

const QString kTot = QStringLiteral("TOT");

} // namespace

// A row in memory before it is written. flag is SBJ for an account, MID for a category, BIG for a
// class, TAX for the last line and empty for the other profit lines; rflag is TOT on class totals
// and profit lines. One amount is filled as a rule, two on the TAX line.
struct CategoryIncomeBuilder::Row {
    QString flag, rflag, bigNo, sbjNo, name;
    double sbjAmt = 0, midAmt = 0, bigAmt = 0;
    QString rate;

    // The amount the row's percentage is taken of.
    double base() const { return flag == QLatin1String("SBJ") ? sbjAmt : flag == QLatin1String("MID") ? midAmt : bigAmt; }
    QVariantList values() const { return {flag, rflag, bigNo, sbjNo, name, sbjAmt, midAmt, bigAmt, rate}; }
};

CategoryIncomeOptions CategoryIncomeOptions::defaults(const QDate& today)
{
    CategoryIncomeOptions o;
    const LedgerPeriod month = DefaultLedgerPeriod(today);
    // From the first of January to the end of the month, so the default statement covers the year
    // so far.
    o.begin = QDate(month.begin.year(), 1, 1);
    o.end = month.end;
    return o;
}

CategoryIncomeBuilder::CategoryIncomeBuilder(Table& work, Kind kind) : m_work(work), m_kind(kind) {}

QString CategoryIncomeBuilder::tableName(Kind kind)
{
    return kind == Company ? QStringLiteral("_F3G") : QStringLiteral("_F3H");
}

QList<FieldDef> CategoryIncomeBuilder::fields()
{
    using namespace incomerows;
    const auto f = [](const QString& name, FieldType t, int size = 0) { return FieldDef{name, t, size}; };
    return {f(kFlag, FieldType::String, 4),      f(kRflag, FieldType::String, 10), f(kBigNo, FieldType::String, 1),
            f(kSbjNo, FieldType::String, 11),   f(kSbjName, FieldType::String, 40), f(kSbjAmt, FieldType::Float),
            f(kMidAmt, FieldType::Float),       f(kBigAmt, FieldType::Float),    f(kRate, FieldType::String, 12)};
}

// Needs an open table, so build calls it after opening.
void CategoryIncomeBuilder::applyFormats(Table& work)
{
    using namespace incomerows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, const char*>> labels = {{kSbjNo, "科目代号"}, {kSbjName, "科目名称"},
                                                          {kSbjAmt, "小计"},    {kMidAmt, "合计"},
                                                          {kBigAmt, "总计"},    {kRate, "百分比"}};
    for (const auto& [f, l] : labels)
        work.field(f).props().displayLabel = QString::fromUtf8(l);
    for (const QString& f : {kFlag, kRflag, kBigNo})
        work.field(f).props().visible = false;
    // Each amount column holds the amounts of its own rows; elsewhere it shows nothing.
    const auto shownOn = [&work](const QString& name, std::function<bool(Table&)> own) {
        const Field f = work.field(name);
        SetAmountFieldFormat(f, AmountDecimals);
        f.props().displayWidth = 14;
        const QString format = f.props().displayFormat;
        // Both the test and the format are copied into the function, which is called long after
        // this method has returned. The test looks at the flags of the row being shown.
        f.props().getText = [own, format](const Field& x) {
            return own(*x.table()) ? FormatFloat(format, x.asFloat()) : QString();
        };
    };
    const auto flagIs = [](Table& t, const char* flag) {
        return t.field(kFlag).asString().trimmed() == QLatin1String(flag);
    };
    // The TAX line is the one row with two amounts: its flag opens this column, and its TOT opens
    // the last one.
    shownOn(kSbjAmt, [flagIs](Table& t) { return flagIs(t, "SBJ") || flagIs(t, "TAX"); });
    shownOn(kMidAmt, [flagIs](Table& t) { return flagIs(t, "MID"); });
    shownOn(kBigAmt, [](Table& t) { return t.field(kRflag).asString().trimmed() == kTot; });
}

bool CategoryIncomeBuilder::boldRow(Table& work)
{
    // Only account rows are printed plain.
    return work.field(incomerows::kFlag).asString().trimmed() != QLatin1String("SBJ")
        || work.field(incomerows::kRflag).asString().trimmed() == kTot;
}

void CategoryIncomeBuilder::build(const CategoryIncomeOptions& o)
{
    // Checked before anything is reset, so a refused period leaves the old figures and rows in
    // place.
    CheckLedgerPeriod(o.begin, o.end);
    const bool company = m_kind == Company;
    const QString name = tableName(m_kind);
    m_figures = Figures();
    PrepareWorkTable(m_work, name, fields());
    const CategoryChart chart = CategoryChart::load(QStringLiteral("4"), QStringLiteral("9"));
    std::vector<Row> rows;
    {
        LedgerBuildProgress progress;
        QString currentClass;
        double classSum = 0;
        // Writes the total of the class just walked and starts the next sum at 0. currentClass
        // must already be set to that class. A class whose sum is zero still gets its row.
        const auto closeClass = [&] {
            Row r;
            r.flag = QStringLiteral("BIG");
            r.rflag = kTot;
            r.bigNo = currentClass;
            r.sbjNo = RightAligned(currentClass, o.detail ? 8 : 4);
            r.name = QStringLiteral("%1 %2").arg(chart.className(currentClass, o.english),
                                                 o.english ? QStringLiteral("Total") : QStringLiteral("总计："));
            r.bigAmt = classSum;
            rows.push_back(r);
            const int c = currentClass.toInt();
            // Keeps the index inside the range the profit formulas use; toInt gives 0 for a class
            // that is not a number, which is left out here.
            if (c >= 4 && c <= 9)
                m_figures.classTotal[c] = classSum;
            classSum = 0;
        };
        const auto& cats = chart.categories();
        for (size_t i = 0; i < cats.size(); ++i) {
            const ChartCategory& cat = cats[i];
            currentClass = cat.classNo;
            double categorySum = 0;
            for (const AccountRow& a : CategoryAccountRows(cat, o.detail, o.english)) {
                double amount = 0;
                for (const QString& acc : a.accounts) {
                    StepProgress(QStringLiteral("%1 整理中...").arg(a.name));
                    // The company statement takes the difference of two balances, at the end and
                    // at the beginning of the period; the department one asks for the movement
                    // directly.
                    amount += company ? AccountBalanceAt(acc, true, false, o.department, o.end)
                                            - AccountBalanceAt(acc, false, false, o.department, o.begin)
                                      : AccountAmountBetween(acc, o.department, o.begin, o.end);
                }
                // The income statement tests the rounded movement; the department one any sum at all.
                if (company)
                    amount = RoundedAmount(amount);
                if (!IsNonZero(amount))
                    continue;
                Row r;
                r.flag = QStringLiteral("SBJ");
                r.bigNo = cat.classNo;
                r.sbjNo = a.shownNo;
                r.name = QStringLiteral("    ") + a.name;
                // The row shows the account on its own side, while the sums below take it on the
                // side of the class. A sales return of 30 on a debit account in class 4 is shown
                // as 30 but lowers the category by 30.
                r.sbjAmt = OnAccountSide(amount, a.debit);
                rows.push_back(r);
                categorySum += OnClassSide(amount, a.debit, cat.classNo);
            }
            // Accounts that cancel out keep their rows, but the category gets no subtotal.
            if (IsNonZero(categorySum)) {
                Row r;
                r.flag = QStringLiteral("MID");
                r.bigNo = cat.classNo;
                r.sbjNo = RightAligned(cat.no, o.detail ? 8 : 4);
                r.name = QStringLiteral("  ") + (o.english ? cat.englishName
                                                           : QStringLiteral("%1 %2").arg(cat.name, QStringLiteral("合计：")));
                r.midAmt = categorySum;
                rows.push_back(r);
                classSum += categorySum;
            }
            // The class ends at the last category or where the next one has another class number.
            // This relies on the chart being sorted by class.
            if (i + 1 == cats.size() || cats[i + 1].classNo != cat.classNo)
                closeClass();
        }
    }

    const double* c = m_figures.classTotal;
    Figures& f = m_figures;
    if (company) {
        const auto db = DataDatabase().get();
        f.preTax = Query(db, actax::kTable).select({actax::kPreTax}).limit(1).scalar().toDouble();
    }
    // Each total is positive on the side of its class, so the credit classes 4 and 7 are added and
    // the debit classes 5, 6, 8 and 9 subtracted. With 1000, 600, 150, 20, 10 and 65 for classes 4
    // to 9 the four results are 400, 250, 260 and 195.
    f.grossProfit = c[4] - c[5];
    f.operatingProfit = f.grossProfit - c[6];
    f.beforeTax = f.operatingProfit + c[7] - c[8];
    f.result = f.beforeTax - c[9];

    const int rateDecimals = company ? 2 : AmountDecimals;
    // Percentage of the class 4 total as text: 600 of 1000 gives 60. Without a class 4 total it is
    // 0 instead of a division by zero, and a negative zero is made plain so that no minus sign is
    // printed. Both kinds round to two places; only the number of places shown differs.
    const auto rateOf = [&](double base) {
        const double p = c[4] == 0 ? 0.0 : RoundAmount(2, base * 100 / c[4]);
        return QString::number(p == 0 ? 0.0 : p, 'f', rateDecimals);
    };
    // A profit line has no flag of its own, only TOT, so it shows just the last amount column and
    // is printed bold.
    const auto line = [&](const QString& chinese, const QString& english, double amount) {
        Row r;
        r.rflag = kTot;
        r.name = o.english ? english : chinese;
        r.bigAmt = amount;
        r.rate = rateOf(amount);
        return r;
    };

    LedgerBuildProgress progress;
    Transaction tx(TempDatabase().get());
    BulkInsert out(TempDatabase().get(), name, kIncomeStatementFields);
    for (Row& r : rows) {
        // Not possible earlier, as the class 4 total is complete only after the walk.
        r.rate = rateOf(r.base());
        out.insert(r.values());
        if (r.flag != QLatin1String("BIG"))
            continue;
        // The profit lines follow the totals of the classes they close.
        const QString cls = r.sbjNo.trimmed();
        // The class is read back from the padded number of its total row. A class without
        // categories has no such row, so its profit line is missing too, though the figure is
        // still computed.
        if (cls == QLatin1String("5"))
            out.insert(line(QStringLiteral("销货毛利"), QStringLiteral("Gross Profit (Loss)"), f.grossProfit).values());
        else if (cls == QLatin1String("6"))
            out.insert(line(QStringLiteral("营业净利"), QStringLiteral("Operating Earning (Loss)"), f.operatingProfit).values());
        else if (cls == QLatin1String("8") && company)
            out.insert(line(QStringLiteral("税前纯益:"), QStringLiteral("Before Tax Profit (Loss)"), f.beforeTax).values());
    }
    // The result line closes every statement that has rows; an empty chart leaves an empty table.
    if (!rows.empty()) {
        out.insert(line(QStringLiteral("本期损益:"),
                        company ? QStringLiteral("Before Tax Profit sub Taxes :") : QStringLiteral("Profit and Loss :"),
                        f.result)
                       .values());
        if (company && f.preTax != 0) {
            // The line is built first, so its percentage belongs to the remaining profit and not
            // to the amount taken off. With a result of 195 and a preTax of 40 it shows 40, 155
            // and, on sales of 1000, 15.50.
            Row r = line(QStringLiteral("税后净利:"), QStringLiteral("Taxed Profit"), f.result - f.preTax);
            r.flag = QStringLiteral("TAX");
            r.sbjAmt = f.preTax;
            out.insert(r.values());
        }
    }
    // The rows must be committed before the work table is opened on them.
    tx.commit();
    m_work.setIndexName(QString());
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

} // namespace qw
