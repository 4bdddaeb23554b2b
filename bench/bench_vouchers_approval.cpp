// Batch approval on the books of a busy year: 250,000 vouchers of four lines
// (one million lines), every tenth not approved. Prints the time to fill the
// batch list for one month and to approve every voucher in it, and the fill
// of a single day late in the year: both should follow the vouchers listed,
// not the year's.
//   bench_vouchers_approval [vouchers]
// QW_BENCH_ROOT names a kept data root (QW_BENCH_KEEP of another bench) to skip generating.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "vouchers/VoucherStatus.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

QStringList fill(const QDate& from, const QDate& to, double& ms)
{
    QElapsedTimer t;
    t.start();
    Table work(TempDatabase().get(), QStringLiteral("_CHGJRN"));
    FillBatchApproval(work, from, to);
    ms = double(t.nsecsElapsed()) / 1e6;
    QStringList numbers;
    for (work.first(); work.hasRecord() && !work.eof(); work.next())
        numbers << work.field(QStringLiteral("JRN_NO")).asString();
    return numbers;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    if (CurrentUserName.isEmpty())
        CurrentUserName = QStringLiteral("BENCH");
    const QString all(250, QLatin1Char('1'));
    DeleteRows(SysDatabase().get(), QStringLiteral("VGPASS"), Cond::eq(QStringLiteral("USER_NAME"), CurrentUserName));
    InsertRow(SysDatabase().get(), QStringLiteral("VGPASS"),
              {{QStringLiteral("USER_NAME"), CurrentUserName}, {QStringLiteral("PRIGHTS"), all},
               {QStringLiteral("RIGHTS1"), all}, {QStringLiteral("RIGHTS2"), all}, {QStringLiteral("RIGHTS3"), all}});
    const qint64 vouchers = Query(DataDatabase().get(), QStringLiteral("ACJRN")).count().scalar().toLongLong();
    out << "Year of " << vouchers << " vouchers\n";

    double fillMs = 0;
    const QStringList month = fill(QDate(kYear, 3, 1), QDate(kYear, 3, 31), fillMs);
    out << QStringLiteral("March: %1 unapproved vouchers listed in %2 ms\n").arg(month.size()).arg(fillMs, 0, 'f', 1);
    QElapsedTimer t;
    t.start();
    const int done = ApproveVouchers(month);
    const double approveMs = double(t.nsecsElapsed()) / 1e6;
    out << QStringLiteral("    approved %1 in %2 ms (%3 ms a voucher)\n")
               .arg(done)
               .arg(approveMs, 0, 'f', 1)
               .arg(done > 0 ? approveMs / done : 0.0, 0, 'f', 3);
    double again = 0;
    out << QStringLiteral("    refilled after approval: %1 rows in %2 ms\n")
               .arg(fill(QDate(kYear, 3, 1), QDate(kYear, 3, 31), again).size())
               .arg(again, 0, 'f', 1);
    double dayMs = 0;
    const QStringList day = fill(QDate(kYear, 12, 10), QDate(kYear, 12, 10), dayMs);
    out << QStringLiteral("December 10: %1 listed in %2 ms (the month's fill per voucher listed: %3 ms, the day's: %4 ms)\n")
               .arg(day.size())
               .arg(dayMs, 0, 'f', 1)
               .arg(month.isEmpty() ? 0.0 : fillMs / month.size(), 0, 'f', 3)
               .arg(day.isEmpty() ? 0.0 : dayMs / day.size(), 0, 'f', 3);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
