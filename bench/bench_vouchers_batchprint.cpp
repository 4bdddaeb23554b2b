// The batch print of a month and its 已列印 mark: a year of 31,000 vouchers
// of four lines (some 2,500 in June). Prints the time of the batch print
// table of June's vouchers not yet printed and of the mark put on every
// voucher of it, each mark written only over the voucher as it was read for
// the table; beside them the same two with nothing kept of what was read and
// the marks written blind, which is all the print did before it compared,
// so that the price of the comparison shows on the same books. Each is the
// median of five rounds, the marks taken off again between them.
// Each engine is measured in a process of its own: SQLite, then a PostgreSQL
// server (QW_DATA_SERVER, libpq key=value; without it a throw-away local
// server made by scripts/pg-test-server.sh, or QW_PG_SCRIPT).
//   bench_vouchers_batchprint [vouchers]     (QW_BENCH_ENGINE set: the engine of this process only,
//                                             the server's when QW_DATA_SERVER names one)
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "vouchers/VoucherPrint.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

constexpr int kRounds = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A figure for the table of both engines, read by the parent process.
void figure(const char* key, double value) { out << "FIG " << key << ' ' << QString::number(value, 'f', 3) << "\n"; }

struct Row {
    const char* key;
    const char* caption;
};

const Row kRows[] = {
    {"table", "batch print table of June, compared (ms)"},
    {"table0", "batch print table of June, blind (ms)"},
    {"mark", "marks of June, compared (ms)"},
    {"mark0", "marks of June, blind (ms)"},
};

// One round of June: the print table, then the mark of every voucher in it;
// false when not every voucher was marked.
bool printJune(bool compared, double& tableMs, double& markMs)
{
    const VoucherBatchFilter june{QDate(kYear, 6, 1), QDate(kYear, 6, 30), false, false};
    Table work(nullptr, QString());
    PrintedVouchers printed;
    QList<int> ends;
    QElapsedTimer t;
    t.start();
    BuildVoucherBatchTable(work, 2, june, &ends, compared ? &printed : nullptr);
    tableMs = t.nsecsElapsed() / 1e6;
    work.close();
    const QStringList numbers = LastBatchVouchers();
    t.restart();
    int marked = 0;
    if (compared) {
        QStringList told;
        marked = int(SetVouchersPrinted(numbers, printed, &told).size());
    } else {
        for (const QString& no : numbers)
            marked += SetVoucherPrinted(no) ? 1 : 0;
    }
    markMs = t.nsecsElapsed() / 1e6;
    // Unprinted again for the next round.
    Update(DataDatabase().get(), QStringLiteral("ACJRN"))
        .set(QStringLiteral("PRN_OK"), false)
        .where(Cond::between(QStringLiteral("JRN_DA"), june.from, june.to))
        .exec();
    return !numbers.isEmpty() && marked == numbers.size();
}

int measureOne(int count)
{
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto db = DataDatabase().get();
    const qint64 june = Query(db, QStringLiteral("ACJRN"))
                            .count()
                            .where(Cond::between(QStringLiteral("JRN_DA"), QDate(kYear, 6, 1), QDate(kYear, 6, 30)))
                            .scalar()
                            .toLongLong();
    out << "Year of " << Query(db, QStringLiteral("ACJRN")).count().scalar().toLongLong() << " vouchers, " << june
        << " in June; machine load " << machineLoad() << "\n";
    out.flush();
    std::vector<double> table[2], mark[2];
    // Each way first in every other round: neither always finds the pages read.
    for (int r = 0; r < kRounds; ++r)
        for (bool compared : {r % 2 == 1, r % 2 == 0}) {
            double tableMs = 0, markMs = 0;
            if (!printJune(compared, tableMs, markMs)) {
                out << "not every voucher of the table was marked\n";
                return 1;
            }
            table[compared].push_back(tableMs);
            mark[compared].push_back(markMs);
        }
    // The ratio of each round's pair, taken close together: a machine whose
    // speed drifts moves both.
    const auto line = [](const char* what, const std::vector<double>& blind, const std::vector<double>& compared) {
        std::vector<double> ratios;
        for (size_t i = 0; i < blind.size(); ++i)
            ratios.push_back(compared[i] / std::max(blind[i], 0.001));
        out << QStringLiteral("%1: compared %2 ms, blind %3 ms; compared/blind by round %4 (min %5, max %6)\n")
                   .arg(QString::fromLatin1(what))
                   .arg(median(compared), 0, 'f', 1)
                   .arg(median(blind), 0, 'f', 1)
                   .arg(median(ratios), 0, 'f', 2)
                   .arg(*std::min_element(ratios.begin(), ratios.end()), 0, 'f', 2)
                   .arg(*std::max_element(ratios.begin(), ratios.end()), 0, 'f', 2);
    };
    line("batch print table of June", table[0], table[1]);
    line("marks of June", mark[0], mark[1]);
    figure("table", median(table[1]));
    figure("table0", median(table[0]));
    figure("mark", median(mark[1]));
    figure("mark0", median(mark[0]));
    out.flush();
    return 0;
}


} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 31000;
    if (qEnvironmentVariableIsSet("QW_BENCH_ENGINE"))
        return measureOne(count);

    out << "SQLite:\n";
    out.flush();
    const QHash<QString, double> lite = measure(QStringLiteral("sqlite"), QString(), app.arguments().mid(1), out);
    QHash<QString, double> pg;
    {
        BenchServer server(out);
        if (!server.connection().isEmpty()) {
            out << "PostgreSQL (" << server.connection() << "):\n";
            out.flush();
            pg = measure(QStringLiteral("pg"), server.connection(), app.arguments().mid(1), out);
        }
    }
    out << QStringLiteral("\n%1 %2 %3\n").arg(QStringLiteral("%1 vouchers in the year").arg(count), -44)
               .arg(QStringLiteral("SQLite"), 10).arg(QStringLiteral("PostgreSQL"), 11);
    for (const Row& r : kRows) {
        const double a = lite.value(QLatin1String(r.key), -1), b = pg.value(QLatin1String(r.key), -1);
        out << QStringLiteral("%1 %2 %3\n").arg(QString::fromLatin1(r.caption), -44)
                   .arg(a >= 0 ? QString::number(a, 'f', 1) : QStringLiteral("-"), 10)
                   .arg(b >= 0 ? QString::number(b, 'f', 1) : QStringLiteral("-"), 11);
    }
    out.flush();
    return lite.isEmpty() && pg.isEmpty() ? 1 : 0;
}
