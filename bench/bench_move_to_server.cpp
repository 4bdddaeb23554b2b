// The move of a data root from its data files to a PostgreSQL server, on the
// busy year of BenchBooks (250,000 vouchers x 4 lines: one million lines):
// prints the time and rate of the move (copy, indexes and the comparison of
// counts and sums it makes before it reports success), checks the trial
// balance and the line count read back through the data layer on the server,
// and that a second run refuses the target.
//   bench_move_to_server [VOUCHERS]
// QW_BENCH_ROOT: a data root kept from an earlier run (copied first; the
// original stays as it is). QW_BENCH_SERVER: libpq connection text of an
// empty database to move into; without it a throw-away local server is
// started with scripts/pg-test-server.sh and stopped at the end.
#include "frame/rules/AppErrors.h"
#include "frame/data/DataRootMove.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/general/TrialBalance.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

QString trialBalanceTotals()
{
    TrialBalanceOptions o;
    o.begin = QDate(kYear, 1, 1);
    o.end = QDate(kYear, 12, 31);
    o.level = 1;
    Table work(nullptr, QString());
    TrialBalanceBuilder b(work, QStringLiteral("_F3F2"));
    b.build(o);
    const TrialBalanceAmounts& t = b.totals();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(t.openingDebit, 0, 'f', 2).arg(t.openingCredit, 0, 'f', 2)
        .arg(t.periodDebit, 0, 'f', 2).arg(t.periodCredit, 0, 'f', 2)
        .arg(t.closingDebit, 0, 'f', 2).arg(t.closingCredit, 0, 'f', 2);
}

bool copyTree(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), to}) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qunsetenv("QW_DATA_SERVER");   // the books start on their data files
    const int count = voucherCount(argc, argv);

    QString server = qEnvironmentVariable("QW_BENCH_SERVER");
    QTemporaryDir serverDir(QStringLiteral("/dev/shm/qw-bench-pg-XXXXXX"));
    const QString script = QStringLiteral(QW_SOURCE_DIR "/scripts/pg-test-server.sh");
    if (server.isEmpty()) {
        out << "starting a throw-away server in " << serverDir.path() << "\n";
        out.flush();
        if (QProcess::execute(script, {QStringLiteral("start"), serverDir.path()}) != 0) {
            out << "could not start the server\n";
            return 1;
        }
        server = QStringLiteral("host=%1 port=5432 dbname=qiwu user=qw").arg(serverDir.path());
    }

    int rc = 0;
    try {
        QTemporaryDir dir;
        QString root;
        const QString kept = qEnvironmentVariable("QW_BENCH_ROOT");
        if (!kept.isEmpty()) {
            root = dir.path() + QLatin1Char('/');
            if (!copyTree(kept, dir.path()))
                throw EAppErr(QStringLiteral("cannot copy ") + kept);
            pointAt(root);
            out << "books copied from " << kept << "\n";
        } else {
            root = openOrMakeYear(dir, count, out);
        }
        const QString yearDir = root + QStringLiteral("CO000001/YEAR%1/").arg(kYear);
        const qint64 lines = countLines(Database::open(yearDir));
        const QString before = trialBalanceTotals();
        Database::releaseAll();

        out << "Moving " << lines << " voucher lines to " << server << "\n";
        out.flush();
        DataRootMove move(root, server);
        int lastPercent = -1;
        move.progress = [&](const QString&, qint64 done, qint64 total) {
            const int p = total > 0 ? int(done * 10 / total) : 0;
            if (p != lastPercent) {
                lastPercent = p;
                out << "  " << p * 10 << "%\n";
                out.flush();
            }
        };
        QElapsedTimer t;
        t.start();
        const DataRootMove::Result r = move.run();
        const double secs = t.nsecsElapsed() / 1e9;

        Database::releaseAll();
        auto year = Database::open(yearDir);
        const qint64 linesAfter = countLines(year);
        const QString after = trialBalanceTotals();
        year.reset();
        Database::releaseAll();

        // Again on the moved root, and on a copy of its kept data files into the same target.
        QString refusal, refusalOfCopy;
        try {
            DataRootMove(root, server).run();
        } catch (const QwError& e) {
            refusal = e.message();
        }
        QTemporaryDir copy;
        if (copyTree(r.keptFilesFolder, copy.path())) {
            try {
                DataRootMove(copy.path(), server).run();
            } catch (const QwError& e) {
                refusalOfCopy = e.message();
            }
        }

        out << "\n== move of a data root to the server (" << lines << " voucher lines in " << kYear << ") ==\n";
        out << QStringLiteral("folders %1, tables %2, rows %3\n").arg(r.folders).arg(r.tables).arg(r.rows);
        out << QStringLiteral("move (copy, indexes, comparison)  %1 s   %2 rows/s\n")
                   .arg(secs, 0, 'f', 1)
                   .arg(qint64(r.rows / secs));
        out << QStringLiteral("voucher lines   before %1   after %2   %3\n")
                   .arg(lines).arg(linesAfter).arg(lines == linesAfter ? "equal" : "DIFFERENT");
        out << "trial balance totals before " << before << "\n";
        out << "trial balance totals after  " << after << "   " << (before == after ? "equal" : "DIFFERENT") << "\n";
        out << "second run: " << (refusal.isEmpty() ? QStringLiteral("NOT REFUSED") : QStringLiteral("refused: ") + refusal)
            << "\n";
        out << "a copy of the data files into the same target: "
            << (refusalOfCopy.isEmpty() ? QStringLiteral("NOT REFUSED") : QStringLiteral("refused: ") + refusalOfCopy) << "\n";
        out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
        rc = lines == linesAfter && before == after && !refusal.isEmpty() && !refusalOfCopy.isEmpty() ? 0 : 1;
    } catch (const QwError& e) {
        out << "failed: " << e.message() << "\n";
        rc = 1;
    }
    Database::releaseAll();
    if (qEnvironmentVariable("QW_BENCH_SERVER").isEmpty())
        QProcess::execute(script, {QStringLiteral("stop"), serverDir.path()});
    return rc;
}
