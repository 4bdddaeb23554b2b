// A month's depreciation run and its combined transfer over a generated
// asset register in the busy benchmark year (bench/BenchBooks: 250,000
// vouchers of four lines). The register grows in two steps (half, then all
// of it) so that the figures show whether the cost follows the number of
// assets; the transfer writes one voucher in one transaction.
//   bench_assets [vouchers] [assets]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "assets/Depreciation.h"
#include "assets/DepreciationVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

// Assets from..to-1 of class accountNo(100): acquired over the five years
// before the benchmark year, lives of 3 to 10 years, every tenth split over
// three departments.
void addAssets(const std::shared_ptr<Database>& db, int from, int to)
{
    Transaction tx(db);
    BulkInsert assets(db, QStringLiteral("FXFIX"),
                      {QStringLiteral("FIX_NO"), QStringLiteral("FIX_ENO"), QStringLiteral("FIX_NAME"),
                       QStringLiteral("SBJ_NO"), QStringLiteral("DEP_NO"), QStringLiteral("QTY"),
                       QStringLiteral("GAIN_DA"), QStringLiteral("C_YEAR"), QStringLiteral("O_AMT"),
                       QStringLiteral("P_AMT"), QStringLiteral("STATUS")});
    BulkInsert shares(db, QStringLiteral("FXFIM"),
                      {QStringLiteral("FIX_NO"), QStringLiteral("DEP_NO"), QStringLiteral("PERCENT")});
    for (int i = from; i < to; ++i) {
        const QString no = QStringLiteral("FA%1").arg(i, 7, 10, QLatin1Char('0'));
        const double cost = 1000.0 + (i * 7919 % 500000);
        assets.insert({no, QStringLiteral("00"), QStringLiteral("资产%1").arg(i), accountNo(100), deptNo(i % kDepartments),
                       1, QDate(kYear - 5, 1, 1).addDays(i * 13 % 1825), 3 + i % 8, cost,
                       std::round(cost / 10.0), QStringLiteral("0")});
        if (i % 10 == 0) {
            shares.insert({no, deptNo(0), 50});
            shares.insert({no, deptNo(1), 30});
            shares.insert({no, deptNo(2), 20});
        }
    }
    tx.commit();
}

void measure(const std::shared_ptr<Database>& db, int month, int assets)
{
    QElapsedTimer t;
    t.start();
    const DepreciationRunResult run = RunDepreciation(month, false, 1);
    const double runMs = elapsedMs(t);
    t.start();
    const DepreciationTransferResult transfer = TransferDepreciation(month, true, QString());
    const double transferMs = elapsedMs(t);
    const QString voucher = transfer.vouchers.value(0);
    const int lines = Query(db, QStringLiteral("ACJRM")).count().where(Cond::eq(QStringLiteral("JRN_NO"), voucher)).scalar().toInt();
    out << QStringLiteral("%1 assets, month %2:\n").arg(assets).arg(month);
    out << QStringLiteral("  run:      %1 ms (%2 us per asset), %3 months written\n")
               .arg(runMs, 0, 'f', 1).arg(runMs * 1000 / assets, 0, 'f', 1).arg(run.written);
    out << QStringLiteral("  transfer: %1 ms (%2 us per asset), %3 assets into voucher %4 of %5 lines\n")
               .arg(transferMs, 0, 'f', 1).arg(transferMs * 1000 / assets, 0, 'f', 1).arg(transfer.count)
               .arg(voucher).arg(lines);
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    const int assets = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 20000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    DeleteRows(books, QStringLiteral("FXFIX"), Cond());
    DeleteRows(books, QStringLiteral("FXFIM"), Cond());
    DeleteRows(books, QStringLiteral("FXCLA"), Cond());
    InsertRow(books, QStringLiteral("FXCLA"), {{QStringLiteral("SBJ_NO1"), accountNo(100)},
                                               {QStringLiteral("SBJ_NO2"), accountNo(101)},
                                               {QStringLiteral("SBJ_NO3"), accountNo(290)}});
    const qint64 lines = countLines(books);
    out << "Year of " << lines << " voucher lines\n";

    addAssets(books, 0, assets / 2);
    measure(books, 5, assets / 2);
    addAssets(books, assets / 2, assets);
    measure(books, 6, assets);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
