// The second-book transfer on the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers, one million lines) into an empty B company: one month of
// vouchers copied, then the same run again with nothing to do. Beside them
// the voucher write service's own rate, one voucher per transaction, into a
// scratch year of the same chart.
//   bench_periodend_secondbook [vouchers in the year] [month]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again (its B company is made anew and the
// month's A vouchers are marked untransferred again).
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "periodend/SecondBook.h"
#include "vouchers/ledger/VoucherWriter.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

std::shared_ptr<Database> emptyCompanyYear(const QString& root, const QString& folder)
{
    const QString year = root + folder + QStringLiteral("/YEAR%1/").arg(kYear);
    Database::release(year);
    auto db = Database::createFromCopy(DbIniDir, year, ScopeYear, true);
    makeChart(db);
    return db;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    const int month = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 3;
    QTemporaryDir dir;
    const QString root = openOrMakeYear(dir, count, out);
    const auto a = DataDatabase().get();
    const QDate from(kYear, month, 1);
    const QDate to(kYear, month, from.daysInMonth());

    const auto b = emptyCompanyYear(root, QStringLiteral("CO000002"));
    const auto scratch = emptyCompanyYear(root, QStringLiteral("CO000003"));
    {
        const auto rootDb = Database::open(root);
        Transaction tx(rootDb);
        DeleteRows(rootDb, QStringLiteral("COMPANY"), Cond::eq(QStringLiteral("CMP_NO"), QStringLiteral("B02")));
        InsertRow(rootDb, QStringLiteral("COMPANY"),
                  {{QStringLiteral("CMP_NO"), QStringLiteral("B02")}, {QStringLiteral("DB_DIR"), QStringLiteral("CO000002\\")}});
        tx.commit();
        Update(SysDatabase().get(), QStringLiteral("SYSPAR")).set(QStringLiteral("CMP_NO"), QStringLiteral("B02")).exec();
        Update(a, QStringLiteral("ACJRN"))
            .set(QStringLiteral("B_JRN_NO"), QString())
            .set(QStringLiteral("B_FLAG"), false)
            .where(Cond::between(QStringLiteral("JRN_DA"), from, to))
            .exec();
    }
    out << "Year of " << Query(a, QStringLiteral("ACJRM")).count().scalar().toLongLong() << " voucher lines\n";

    // The service's own rate: vouchers of the month, each saved alone.
    const int sample = 2000;
    QRandomGenerator rng(7);
    VoucherWriter w(scratch, kYear);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < sample; ++i) {
        VoucherData v = voucherAt(i, sample, rng);
        v.header.date = from.addDays(i % from.daysInMonth());
        w.saveNew(v);
    }
    const double serviceRate = sample / (t.nsecsElapsed() / 1e9);
    out << "Write service: " << sample << " vouchers saved one by one, " << QString::number(serviceRate, 'f', 0)
        << " vouchers/s\n";

    SecondBookTransfer transfer(a, SecondBookDatabase());
    t.restart();
    const SecondBookTransfer::RunResult r = transfer.syncVouchers(from, to);
    const double seconds = t.nsecsElapsed() / 1e9;
    const double rate = r.transferred / seconds;
    out << "Transfer of month " << month << ": " << r.transferred << " vouchers (" << r.failed << " refused) in "
        << QString::number(seconds, 'f', 2) << " s, " << QString::number(rate, 'f', 0) << " vouchers/s ("
        << QString::number(100.0 * rate / serviceRate, 'f', 0) << "% of the service's rate)\n";

    t.restart();
    SecondBookTransfer again(a, SecondBookDatabase());
    const SecondBookTransfer::RunResult idle = again.syncVouchers(from, to);
    out << "Rerun with nothing to do: " << idle.transferred << " vouchers in "
        << QString::number(t.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
    out << "Peak memory: " << peakKb() << " KB\n";
    return 0;
}
