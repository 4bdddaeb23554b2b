// The asset catalogue, the monthly depreciation report and the write-off
// list over a generated asset register in the busy benchmark year
// (bench/BenchBooks: 250,000 vouchers of four lines), each from an empty
// work table to a filled one. The register grows in two steps (half, then
// all of it), and the catalogue also runs on a tenth of the asset numbers,
// so that the figures show whether the cost follows the assets selected.
//   bench_assets_reports [vouchers] [assets]
// QW_BENCH_ROOT names a kept benchmark folder to measure again without
// generating the year.
#include "assets/AssetReports.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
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

QString assetNo(int i) { return QStringLiteral("FA%1").arg(i, 7, 10, QLatin1Char('0')); }

// Assets from..to-1 on two classes, acquired over the five years before the
// benchmark year, with an opening and five months of the year; every
// twentieth written off in the year.
void addAssets(const std::shared_ptr<Database>& db, int from, int to)
{
    Transaction tx(db);
    QStringList fields = {QStringLiteral("FIX_NO"), QStringLiteral("FIX_ENO"), QStringLiteral("FIX_NAME"),
                          QStringLiteral("SBJ_NO"), QStringLiteral("DEP_NO"),  QStringLiteral("QTY"),
                          QStringLiteral("GAIN_DA"), QStringLiteral("C_YEAR"), QStringLiteral("O_AMT"),
                          QStringLiteral("P_AMT"),  QStringLiteral("STATUS"),  QStringLiteral("CAN_DA"),
                          QStringLiteral("D_AMT00")};
    for (int m = 1; m <= 5; ++m)
        fields << QStringLiteral("D_AMT%1").arg(m, 2, 10, QLatin1Char('0'));
    BulkInsert assets(db, QStringLiteral("FXFIX"), fields);
    for (int i = from; i < to; ++i) {
        const double cost = 1000.0 + (i * 7919 % 500000);
        const bool off = i % 20 == 0;
        QVariantList row = {assetNo(i), QStringLiteral("00"), QStringLiteral("资产%1").arg(i),
                            accountNo(i % 2 ? 100 : 102), deptNo(i % kDepartments), 1,
                            QDate(kYear - 5, 1, 1).addDays(i * 13 % 1825), 3 + i % 8, cost, std::round(cost / 10.0),
                            off ? QStringLiteral("2") : QStringLiteral("0"),
                            off ? QVariant(QDate(kYear, 1 + i % 12, 15)) : QVariant(), std::round(cost / 4.0)};
        for (int m = 1; m <= 5; ++m)
            row << std::round(cost / 60.0);
        assets.insert(row);
    }
    tx.commit();
}

template <class Fn>
void time(const QString& what, int selected, Fn fn)
{
    QElapsedTimer t;
    t.start();
    const int rows = fn();
    const double took = elapsedMs(t);
    out << QStringLiteral("  %1 %2 ms (%3 us per asset selected), %4 rows\n")
               .arg(what, -22)
               .arg(took, 8, 'f', 1)
               .arg(took * 1000 / std::max(selected, 1), 0, 'f', 1)
               .arg(rows);
    out.flush();
}

void measure(int assets)
{
    out << QStringLiteral("%1 assets:\n").arg(assets);
    Table master(nullptr, QString()), rows(nullptr, QString());
    AssetCatalogueOptions all;
    all.month = 6;
    time(QStringLiteral("catalogue"), assets, [&] {
        AssetCatalogueBuilder(master, rows).build(all);
        rows.cancelRange();
        return rows.recordCount();
    });
    AssetCatalogueOptions tenth = all;
    tenth.ranges.assetFrom = assetNo(0);
    tenth.ranges.assetTo = assetNo(assets / 10 - 1);
    time(QStringLiteral("catalogue, a tenth"), assets / 10, [&] {
        AssetCatalogueBuilder(master, rows).build(tenth);
        rows.cancelRange();
        return rows.recordCount();
    });
    time(QStringLiteral("monthly report"), assets, [&] {
        DepreciationReportBuilder(rows, false).build({5, true});
        return rows.recordCount();
    });
    time(QStringLiteral("write-off list"), assets / 20, [&] {
        WriteOffListBuilder(rows).build(QDate(kYear, 12, 31));
        return rows.recordCount();
    });
    rows.close();
    master.close();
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
    const qint64 lines = countLines(books);
    out << "Year of " << lines << " voucher lines\n";

    addAssets(books, 0, assets / 2);
    measure(assets / 2);
    addAssets(books, assets / 2, assets);
    measure(assets);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
