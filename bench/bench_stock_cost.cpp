// The stock-cost engine over the books of a busy year: 250,000 vouchers of
// four lines (one million lines) over 300 accounts below 30 main accounts,
// where six main accounts serve as the goods role accounts and four as the
// material ones (about a fifth of the lines), each of their lines carrying
// one of 400 products or materials and a quantity in its description.
// Prints the goods engine for January to December and for one mid-year
// month, and the materials engine with the project unit costs.
//   bench_stock_cost [vouchers]
// QW_BENCH_KEEP keeps the generated data; QW_BENCH_ROOT measures it again.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/MaterialCost.h"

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

// Goods roles on the main accounts 1111 .. 1116, materials on 1117 .. 1120.
bool stockAccount(const QString& account)
{
    const int main = account.left(4).toInt();
    return main >= 1111 && main <= 1120;
}

QString item(const QString& account, int voucher)
{
    const bool material = account.left(4).toInt() >= 1117;
    const int n = (voucher * 7 + account.right(2).toInt()) % kItems;
    return (material ? QStringLiteral("M%1") : QStringLiteral("P%1")).arg(n, 3, 10, QLatin1Char('0'));
}

void generate(const QString& root, int count)
{
    makeRoot(root);
    const auto books = DataDatabase().get();
    makeChart(books);
    {
        Transaction tx(books);
        makeProducts(books, kItems);
        for (int i = 0; i < kItems; ++i)
            InsertRow(books, "ACMAT", {{"MAT_NO", QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))},
                                       {"BEG_QTY", 100}, {"BEG_AMT", 500}, {"INPRC", 5}});
        for (int j = 0; j < 20; ++j) {
            QVariantMap p = {{"PRJ_NO", QStringLiteral("J%1").arg(j, 2, 10, QLatin1Char('0'))}, {"IS_PRD", true},
                             {"PRD_NO", QStringLiteral("P%1").arg(j, 3, 10, QLatin1Char('0'))}};
            for (int m = 1; m <= 12; ++m)
                p.insert(QStringLiteral("QTY%1").arg(m, 2, 10, QLatin1Char('0')), 10 + j + m);
            InsertRow(books, "ACPRJ", p);
            for (int k = 0; k < 5; ++k)
                InsertRow(books, "AMATM", {{"MAT_NO", QStringLiteral("M%1").arg(j * 5 + k, 3, 10, QLatin1Char('0'))},
                                           {"PRJ_NO", p.value("PRJ_NO")}, {"BOM_QTY", 1 + k}});
        }
        Update(books, "ACCPAR")
            .set("SBJ4_4101", "1111").set("SBJ4_4102", "1112").set("SBJ4_5201", "1113").set("SBJ4_5203", "1114")
            .set("SBJ4_5204", "1115").set("SBJ_1200", "111601").set("SBJ_1299", "111610").set("SBJ_1288", "111609")
            .set("SBJ4_5301", "1117").set("SBJ4_5303", "1118").set("SBJ4_5304", "1119").set("SBJ4_1301", "1120")
            .set("SBJ_5501", "1121").set("SBJ_5601", "1122")
            .exec();
        tx.commit();
    }
    out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
    out.flush();
    const double s = saveYear(books, count, 42, [](const QString& account, int voucher) {
        if (!stockAccount(account))
            return QString();
        return stockLineDescription(item(account, voucher), voucher);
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
    MaterialPriceDecimals = 4;
    const auto books = DataDatabase().get();
    const qint64 lines = countLines(books);
    const qint64 stock = countLines(books, Cond::between("SBJ4_NO", QStringLiteral("1111"), QStringLiteral("1120")));
    out << "Year of " << lines << " voucher lines, " << stock << " on the stock and trade role accounts, " << kItems
        << " products and " << kItems << " materials\n";

    QElapsedTimer t;
    t.start();
    GoodsCostRun year = RunGoodsCost(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    out << QStringLiteral("goods, January to December:  %1 ms, %2 products\n").arg(elapsedMs(t), 0, 'f', 0).arg(year.rows.size());
    t.restart();
    GoodsCostRun june = RunGoodsCost(QDate(kYear, 6, 1), QDate(kYear, 6, 30));
    out << QStringLiteral("goods, June alone:            %1 ms\n").arg(elapsedMs(t), 0, 'f', 0);
    t.restart();
    const MaterialCostRun mat = RunMaterialCost(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    out << QStringLiteral("materials, January to December: %1 ms, %2 materials\n").arg(elapsedMs(t), 0, 'f', 0).arg(mat.rows.size());
    t.restart();
    const UnitCostRun uc = RunUnitCosts(mat, QStringLiteral("J00"), QStringLiteral("J99"), QDate(kYear, 1, 1),
                                        QDate(kYear, 12, 31));
    out << QStringLiteral("unit costs of %1 projects:    %2 ms\n").arg(uc.rows.size()).arg(elapsedMs(t), 0, 'f', 0);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
