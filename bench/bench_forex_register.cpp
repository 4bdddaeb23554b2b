// The foreign-currency register on the books of a busy year (250,000
// vouchers, one million lines): a foreign bank account with 20,000 voucher
// lines and another with 2,000. Prints the extraction of both into the
// register and the moving-average update of the busy account. The
// extraction reads only the bank accounts' own lines: (a) / (b) should be
// near the ratio of their lines (10), whatever the year's size.
//   bench_forex_register [vouchers]
// QW_BENCH_KEEP keeps the generated data; QW_BENCH_ROOT names such a folder.
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "treasury/ForexRegister.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

// `lines` lines on the bank account, deposits and payments in turn.
void postBankLines(const std::shared_ptr<Database>& db, const QString& bank, int lines)
{
    VoucherWriter writer;
    for (int start = 0; start < lines; start += kBatch) {
        SaveLock lock(db, QStringLiteral("ACJRN"));
        for (int i = start; i < std::min(lines, start + kBatch); ++i) {
            const bool deposit = i % 3 != 2;
            const double foreign = 100 + i % 50;
            const double rate = 30 + (i % 20) / 10.0;
            const double amount = RoundAmount(0, foreign * rate) * (deposit ? 1 : -1);
            VoucherData v;
            v.header.date = QDate(kYear, 1, 1).addDays(i * 360 / lines);
            VoucherLineData d;
            d.fields.account = bank;
            d.fields.department = deptNo(0);
            d.fields.amount = amount;
            d.fields.foreignAmount = deposit ? foreign : -foreign;
            d.fields.rate = rate;
            d.fields.description = QStringLiteral("外币存提");
            v.lines.push_back(d);
            VoucherLineData c;
            c.fields.account = accountNo(5);
            c.fields.department = deptNo(0);
            c.fields.amount = -amount;
            v.lines.push_back(c);
            writer.saveNew(v);
        }
        lock.commit();
    }
}

void addBank(const std::shared_ptr<Database>& db, const QString& forNo, const QString& account)
{
    InsertRow(db, QStringLiteral("ACSBJ"), {{QStringLiteral("SBJ_NO"), account}, {QStringLiteral("SBJ_NAME"), forNo},
                                            {QStringLiteral("IS_DEBIT"), true}});
    InsertRow(db, QStringLiteral("ACFOR"), {{QStringLiteral("FOR_NO"), forNo}, {QStringLiteral("DOL_NO"), QStringLiteral("USD")},
                                            {QStringLiteral("RATE"), 30.0}, {QStringLiteral("AMT"), 100000.0},
                                            {QStringLiteral("SBJ_1102"), account}});
}

double timed(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    auto db = DataDatabase().get();
    if (!Query(db, QStringLiteral("ACFOR")).where(Cond::eq(QStringLiteral("FOR_NO"), QStringLiteral("USD-BUSY"))).exists()) {
        addBank(db, QStringLiteral("USD-BUSY"), QStringLiteral("110111"));
        addBank(db, QStringLiteral("USD-QUIET"), QStringLiteral("110112"));
        const double ms = timed([&] {
            postBankLines(db, QStringLiteral("110111"), 20000);
            postBankLines(db, QStringLiteral("110112"), 2000);
        });
        out << QStringLiteral("posted 22,000 bank lines in %1 s\n").arg(ms / 1000, 0, 'f', 1);
    }
    out << "Year of " << Query(db, QStringLiteral("ACJRM")).count().scalar().toLongLong() << " voucher lines\n";
    out.flush();

    // Only the quiet account first, then only the busy one.
    Update(db, QStringLiteral("ACFOR")).set(QStringLiteral("SBJ_1102"), QString())
        .where(Cond::eq(QStringLiteral("FOR_NO"), QStringLiteral("USD-BUSY"))).exec();
    int quiet = 0;
    const double b = timed([&] { quiet = ExtractForexLines(); });
    Update(db, QStringLiteral("ACFOR")).set(QStringLiteral("SBJ_1102"), QStringLiteral("110111"))
        .where(Cond::eq(QStringLiteral("FOR_NO"), QStringLiteral("USD-BUSY"))).exec();
    int busy = 0;
    const double a = timed([&] { busy = ExtractForexLines(); });
    out << QStringLiteral("(a) extraction of the busy account: %1 rows in %2 ms\n").arg(busy).arg(a, 0, 'f', 1);
    out << QStringLiteral("(b) extraction of the quiet account: %1 rows in %2 ms\n").arg(quiet).arg(b, 0, 'f', 1);
    out << QStringLiteral("    (a) / (b): %1 (lines 10)\n").arg(b > 0 ? a / b : 0.0, 0, 'f', 1);
    int updated = 0;
    const double c = timed([&] { updated = UpdateMovingAverage(QStringLiteral("USD-BUSY")); });
    out << QStringLiteral("(c) moving-average update of the busy account: %1 rows in %2 ms\n").arg(updated).arg(c, 0, 'f', 1);
    int again = 0;
    const double d = timed([&] { again = UpdateMovingAverage(QStringLiteral("USD-BUSY")); });
    out << QStringLiteral("(d) the update again: %1 rows in %2 ms\n").arg(again).arg(d, 0, 'f', 1);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
