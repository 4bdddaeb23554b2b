// Voucher printing and maintenance on the books of a busy year: 250,000
// vouchers of four lines (one million lines). Prints the time of the gap
// report over the year (one pass over the vouchers), of replacing the busy
// account by another over three months (in proportion to that account's
// lines of the range), and of the batch print table and its PDF for one week
// (in proportion to the week's lines).
//   bench_vouchers_print [vouchers]
// QW_BENCH_ROOT names a kept data root (QW_BENCH_KEEP of another bench) to skip generating.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "vouchers/ui/TAcjrnRFm.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/VoucherPrint.h"

#include "BenchBooks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    if (CurrentUserName.isEmpty())
        CurrentUserName = QStringLiteral("BENCH");
    CurrentYear = kYear;
    const auto db = DataDatabase().get();
    const qint64 lines = Query(db, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << Query(db, QStringLiteral("ACJRN")).count().scalar().toLongLong() << " vouchers, " << lines
        << " lines\n";

    QElapsedTimer t;
    t.start();
    const QStringList gaps = FindVoucherGaps();
    const QList<QStringList> rows = VoucherGapRows(gaps);
    out << QStringLiteral("Gap report of the year: %1 missing numbers in %2 rows, %3 ms\n")
               .arg(gaps.size())
               .arg(rows.size())
               .arg(msSince(t), 0, 'f', 1);

    const QString busy = accountNo(0);
    const QString target = accountNo(2);
    const qint64 busyLines = Query(db, QStringLiteral("ACJRM"))
                                 .count()
                                 .where(Cond::eq(QStringLiteral("SBJ_NO"), busy)
                                        && Cond::between(QStringLiteral("JRN_DA"), QDate(kYear, 4, 1), QDate(kYear, 6, 30)))
                                 .scalar()
                                 .toLongLong();
    t.restart();
    const int moved = ReplaceVoucherAccount(busy, target, 4, 6);
    const double replaceMs = msSince(t);
    out << QStringLiteral("Replacement of %1 by %2 over April to June: %3 lines (%4 expected) in %5 ms, %6 ms a line\n")
               .arg(busy, target)
               .arg(moved)
               .arg(busyLines)
               .arg(replaceMs, 0, 'f', 1)
               .arg(moved > 0 ? replaceMs / moved : 0.0, 0, 'f', 3);

    const VoucherBatchFilter week{QDate(kYear, 9, 7), QDate(kYear, 9, 13), false, true};
    const qint64 weekLines = Query(db, QStringLiteral("ACJRM"))
                                 .count()
                                 .where(Cond::between(QStringLiteral("JRN_DA"), week.from, week.to))
                                 .scalar()
                                 .toLongLong();
    auto fm = CreateVoucherLayout(2);
    t.restart();
    const int printRows = fm->BuildBatch(week);
    const double tableMs = msSince(t);
    out << QStringLiteral("Batch print table of one week: %1 rows (%2 lines) in %3 ms\n")
               .arg(printRows)
               .arg(weekLines)
               .arg(tableMs, 0, 'f', 1);
    const QString pdf = dir.filePath(QStringLiteral("week.pdf"));
    t.restart();
    fm->PrintToPdf(pdf);
    out << QStringLiteral("    its PDF: %1 pages, %2 KB in %3 ms\n")
               .arg(fm->PageCount())
               .arg(QFileInfo(pdf).size() / 1024)
               .arg(msSince(t), 0, 'f', 1);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
