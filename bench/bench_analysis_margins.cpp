// The income and expense analyses against budget and the gross margin
// analysis over the books of a busy year: 250,000 vouchers of four lines (one
// million lines) over 300 accounts below 30 main accounts, the main accounts
// spread over the classes 1 and 4 to 8; a fifth of the lines on the sales and
// stock role accounts, each carrying one of 400 products and a quantity.
// Prints the income and the expense analysis of the year (from the monthly
// department totals) and the margin analysis and cost differences of the
// year (the sales lines through the index plus one engine run).
//   bench_analysis_margins [vouchers]
// QW_BENCH_KEEP keeps the generated data; QW_BENCH_ROOT measures it again.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/IncomeExpenseAnalysis.h"
#include "reports/analysis/stockcost/GrossMargin.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);
constexpr int kItems = 400;

// Sales, returns, purchases, purchase returns and allowances on 1111 .. 1115,
// the inventory below 1116.
bool stockAccount(const QString& account)
{
    const int main = account.left(4).toInt();
    return main >= 1111 && main <= 1116;
}

void generate(const QString& root, int count)
{
    makeRoot(root);
    const auto books = DataDatabase().get();
    makeChart(books);
    {
        Transaction tx(books);
        makeProducts(books, kItems);
        Update(books, "ACCPAR")
            .set("SBJ4_4101", "1111").set("SBJ4_4102", "1112").set("SBJ4_5201", "1113").set("SBJ4_5203", "1114")
            .set("SBJ4_5204", "1115").set("SBJ_1200", "111601")
            .exec();
        // Main accounts 1101 .. 1130 in turn under the classes 1, 4, 5, 6, 7 and 8.
        const char* const classes[] = {"1", "4", "5", "6", "7", "8"};
        for (int c = 0; c < 6; ++c)
            InsertRow(books, "ACMID", {{"MID_NO", QStringLiteral("%1%2").arg(QLatin1String(classes[c])).arg(1)},
                                       {"MID_NAME", QStringLiteral("类别%1").arg(c)}, {"BIG_NO", classes[c]}});
        for (int m = 0; m < 30; ++m)
            Update(books, "ACSBJ")
                .set("MID_NO", QStringLiteral("%1%2").arg(QLatin1String(classes[m % 6])).arg(1))
                .where(Cond::startsWith("SBJ_NO", QStringLiteral("11%1").arg(m + 1, 2, 10, QLatin1Char('0'))))
                .exec();
        tx.commit();
    }
    out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
    out.flush();
    const double s = saveYear(books, count, 42, [](const QString& account, int voucher) {
        if (!stockAccount(account))
            return QString();
        const QString item = QStringLiteral("P%1").arg((voucher * 7 + account.right(2).toInt()) % kItems, 3, 10,
                                                       QLatin1Char('0'));
        return stockLineDescription(item, voucher);
    });
    out << QStringLiteral("    %1 s\n").arg(s, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out, [count](const QString& root) { generate(root, count); });
    QuantityDecimals = 2;
    PriceDecimals = 4;
    AmountDecimals = 2;
    const auto books = DataDatabase().get();
    const qint64 lines = countLines(books);
    const qint64 stock = countLines(books, Cond::between("SBJ4_NO", QStringLiteral("1111"), QStringLiteral("1116")));
    out << "Year of " << lines << " voucher lines, " << stock << " on the sales and stock role accounts\n";

    Table work(nullptr, QString());
    QElapsedTimer t;
    t.start();
    IncomeExpenseAnalysisBuilder(work, IncomeExpenseAnalysisBuilder::Income).build(1, 12, QString(), false);
    out << QStringLiteral("income analysis, January to December:  %1 ms, %2 rows\n")
               .arg(elapsedMs(t), 0, 'f', 0).arg(work.recordCount());
    t.restart();
    IncomeExpenseAnalysisBuilder(work, IncomeExpenseAnalysisBuilder::Expense).build(1, 12, QString(), false);
    out << QStringLiteral("expense analysis, January to December: %1 ms, %2 rows\n")
               .arg(elapsedMs(t), 0, 'f', 0).arg(work.recordCount());
    t.restart();
    MarginAnalysisBuilder(work).build(QDate(kYear, 1, 1), QDate(kYear, 12, 31), QString());
    out << QStringLiteral("margin analysis, January to December:  %1 ms, %2 rows\n")
               .arg(elapsedMs(t), 0, 'f', 0).arg(work.recordCount());
    t.restart();
    CostDifferenceBuilder(work).build(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    out << QStringLiteral("cost differences, January to December: %1 ms, %2 rows\n")
               .arg(elapsedMs(t), 0, 'f', 0).arg(work.recordCount());
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
