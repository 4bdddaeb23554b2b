// Posting staged vouchers into the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers of four lines): 5,000 and then 10,000 staged vouchers of
// four lines each, and beside them the voucher write service's own rate on
// the same books, one voucher per transaction as a workstation saves. The
// posting should cost in proportion to the staged lines, not the year's.
//   bench_vouchers_staged [vouchers in the year] [staged]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "vouchers/StagedPosting.h"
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

void stage(const std::shared_ptr<Database>& db, int count, int round)
{
    QRandomGenerator rng(1000 + round);
    Transaction tx(db);
    BulkInsert headers(db, QStringLiteral("TACJRN"),
                       {QStringLiteral("JRN_NO"), QStringLiteral("JRN_DA"), QStringLiteral("USERNAME"), QStringLiteral("POS")});
    BulkInsert lines(db, QStringLiteral("TACJRM"),
                     {QStringLiteral("JRN_NO"), QStringLiteral("ITEM"), QStringLiteral("JRN_DA"), QStringLiteral("SBJ_NO"),
                      QStringLiteral("DEP_NO"), QStringLiteral("JRAMT"), QStringLiteral("FORCE_DC")});
    for (int i = 0; i < count; ++i) {
        const VoucherData v = voucherAt(i, count, rng);
        const QString no = QStringLiteral("S%1%2").arg(round).arg(i, 7, 10, QLatin1Char('0'));
        const QDate date = v.header.date;
        headers.insert({no, date, QStringLiteral("BENCH"), false});
        int item = 0;
        for (const VoucherLineData& l : v.lines)
            lines.insert({no, ++item, date, l.fields.account, l.fields.department, l.fields.amount, l.fields.redInk});
    }
    tx.commit();
}

double serviceRate(int count)
{
    QRandomGenerator rng(77);
    VoucherWriter w;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        VoucherData v = voucherAt(i, count, rng);
        Transaction tx(w.database());
        w.saveNew(v);
        tx.commit();
    }
    return count / (t.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    const int staged = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 10000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    out << "Year of " << Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong() << " voucher lines\n";
    out.flush();

    const double service = serviceRate(2000);
    out << QStringLiteral("write service: %1 vouchers/s (2000 vouchers, one transaction each)\n").arg(service, 0, 'f', 0);
    int round = 0;
    for (int n : {staged / 2, staged}) {
        stage(books, n, ++round);
        QElapsedTimer t;
        t.start();
        const StagedPostingResult r = PostTransferVouchers([](bool, bool* printed) {
            *printed = false;
            return true;
        });
        const double s = t.nsecsElapsed() / 1e9;
        out << QStringLiteral("staged posting: %1 vouchers (%2 lines) in %3 s: %4 vouchers/s, %5 of the service's rate\n")
                   .arg(r.written).arg(4 * n).arg(s, 0, 'f', 2).arg(r.written / s, 0, 'f', 0)
                   .arg(r.written / s / service, 0, 'f', 2);
        out.flush();
    }
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
