// The manufacturing reports over the books of a busy year: 250,000 vouchers
// of four lines (one million lines) over 300 accounts below 30 main accounts,
// four main accounts the material role accounts (about a fifth of the lines),
// each of their lines carrying one of 400 materials, a quantity and one of
// ten projects. Prints the project material purchase detail and analysis and
// the material stock analysis, for January to December and for June alone.
//   bench_stock_cost_manufacturing [vouchers]
// QW_BENCH_KEEP keeps the generated data; QW_BENCH_ROOT measures it again.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/MaterialStockAnalysis.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"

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
// Project j goes on the vouchers whose number ends in digit j, so ten projects cover the digits 0
// to 9; with fewer, some material lines would stay without a project.
constexpr int kProjects = 10;

QString project(int j) { return QStringLiteral("J%1").arg(j, 2, 10, QLatin1Char('0')); }

// Materials on the main accounts 1117 .. 1120.
bool materialAccount(const QString& account)
{
    // The main account is the first four characters: 111705 gives 1117 and counts as a material
    // account. Text that is empty or not a number gives 0 and falls outside the range.
    const int main = account.left(4).toInt();
    return main >= 1117 && main <= 1120;
}

void generate(const QString& root, int count)
{
    makeRoot(root);
    const auto books = DataDatabase().get();
    makeChart(books);
    {
        // The enclosing block ends this transaction before saveYear starts writing the vouchers.
        Transaction tx(books);
        for (int i = 0; i < kItems; ++i)
            InsertRow(books, "ACMAT", {{"MAT_NO", QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'))},
                                       {"BEG_QTY", 100}, {"BEG_AMT", 500}, {"INPRC", 5}});
        for (int j = 0; j < kProjects; ++j) {
            QVariantMap p = {{"PRJ_NO", project(j)}, {"IS_PRD", true},
                             {"PRD_NO", QStringLiteral("P%1").arg(j, 3, 10, QLatin1Char('0'))}};
            // The planned quantity rises with project and month: project J03 has 10 + 3 + 6 = 19
            // in QTY06.
            for (int m = 1; m <= 12; ++m)
                p.insert(QStringLiteral("QTY%1").arg(m, 2, 10, QLatin1Char('0')), 10 + j + m);
            InsertRow(books, "ACPRJ", p);
            // Each project gets five materials of its own with quantities 1 to 5: J03 takes M015
            // to M019. No material is shared, and the ten projects use M000 to M049.
            for (int k = 0; k < 5; ++k)
                InsertRow(books, "AMATM", {{"MAT_NO", QStringLiteral("M%1").arg(j * 5 + k, 3, 10, QLatin1Char('0'))},
                                           {"PRJ_NO", project(j)}, {"BOM_QTY", 1 + k}});
        }
        // The first four roles must name the same main accounts as materialAccount() and the
        // project update below. 1121 and 1122 lie outside that range, so their lines get neither a
        // material nor a project.
        Update(books, "ACCPAR")
            .set("SBJ4_5301", "1117").set("SBJ4_5303", "1118").set("SBJ4_5304", "1119").set("SBJ4_1301", "1120")
            .set("SBJ_5501", "1121").set("SBJ_5601", "1122")
            .exec();
        tx.commit();
    }
    out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
    out.flush();
    const double s = saveYear(books, count, 42, [](const QString& account, int voucher) {
        if (!materialAccount(account))
            return QString();
        // Voucher 100 on account 111705 gives (700 + 5) % 400 = 305, so M305. As 7 and 400 have no
        // common factor, consecutive voucher numbers on one account run through all 400 materials
        // before one repeats.
        const int n = (voucher * 7 + account.right(2).toInt()) % kItems;
        return stockLineDescription(QStringLiteral("M%1").arg(n, 3, 10, QLatin1Char('0')), voucher);
    });
    // The material lines carry a project by the voucher number's last digit.
    Transaction tx(books);
    // The callback above supplies only a description, so the projects are written afterwards, one
    // update for each.
    for (int j = 0; j < kProjects; ++j)
        Update(books, "ACJRM")
            .set("PRJ_NO", project(j))
            .where(Cond::between("SBJ4_NO", QStringLiteral("1117"), QStringLiteral("1120")) &&
                   Cond::matchesText("JRN_NO", QString::number(j), true, false))
            .exec();
    tx.commit();
    // The seconds are those returned by saveYear; writing the projects is not in them.
    out << QStringLiteral("    %1 s\n").arg(s, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out, [count](const QString& root) { generate(root, count); });
    // Set here and not in generate(), so that a kept year is measured with the same decimals as a
    // new one.
    QuantityDecimals = 2;
    PriceDecimals = 4;
    AmountDecimals = 2;
    MaterialPriceDecimals = 4;
    const auto books = DataDatabase().get();
    const qint64 lines = countLines(books);
    const qint64 tagged = countLines(books, Cond::ne("PRJ_NO", QString()));
    out << "Year of " << lines << " voucher lines, " << tagged << " material lines tagged with " << kProjects
        << " projects\n";

    Table work(nullptr, {});
    const QDate yearFrom(kYear, 1, 1), yearTo(kYear, 12, 31), juneFrom(kYear, 6, 1), juneTo(kYear, 6, 30);
    QElapsedTimer t;
    // Every f has to build into work, because the row count printed beside the time is read from
    // that table.
    const auto time = [&](const QString& what, const std::function<void()>& f) {
        t.restart();
        f();
        out << QStringLiteral("%1 %2 ms, %3 rows\n").arg(what, -44).arg(elapsedMs(t), 7, 'f', 0).arg(work.recordCount());
        out.flush();
    };
    // restart() needs a timer that is already running, so it is started once before the first
    // measurement.
    t.start();
    time("purchase detail, January to December:", [&] { ProjectMaterialReports::buildDetail(work, {yearFrom, yearTo, {}}); });
    // This runs after the whole year was read in the same process, so its pages may already be
    // cached.
    time("purchase detail, June:", [&] { ProjectMaterialReports::buildDetail(work, {juneFrom, juneTo, {}}); });
    // J03 is on the material lines of vouchers ending in 3, about a tenth of them.
    time("purchase detail, one project, the year:",
         [&] { ProjectMaterialReports::buildDetail(work, {yearFrom, yearTo, project(3)}); });
    time("purchase analysis, January to December:",
         [&] { ProjectMaterialReports::buildAnalysis(work, {yearFrom, yearTo, {}}); });
    time("purchase analysis, June:", [&] { ProjectMaterialReports::buildAnalysis(work, {juneFrom, juneTo, {}}); });
    time("material stock analysis, January to December:",
         [&] { BuildMaterialStock(work, MaterialView::Analysis, yearFrom, yearTo); });
    time("material stock analysis, June:", [&] { BuildMaterialStock(work, MaterialView::Analysis, juneFrom, juneTo); });
    // The peak is that of the whole process, so a run that generates its year includes the
    // generating.
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
