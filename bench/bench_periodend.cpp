// The period-end generators on the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers, one million lines): closing the income accounts over
// twelve months, and a revaluation of a few accounts kept in USD. The
// closing reads only the monthly totals (accounts x months, never a line);
// the revaluation reads the lines of the revalued accounts alone.
//   bench_periodend [vouchers in the year] [income accounts]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "periodend/IncomeClosing.h"
#include "periodend/Revaluation.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

void ensureRow(const std::shared_ptr<Database>& db, const QString& table, const QString& key, const QVariantMap& row)
{
    if (!Query(db, table).where(Cond::eq(key, row.value(key))).exists())
        InsertRow(db, table, row);
}

// Income accounts with monthly totals of their own, the profit and the gain
// and loss accounts, USD, and every tenth asset account of the first main
// account kept in USD and marked for revaluation.
int prepare(const std::shared_ptr<Database>& db, int incomeAccounts)
{
    Transaction tx(db);
    for (int i = 0; i < incomeAccounts; ++i) {
        const QString no = QStringLiteral("%1%2").arg(4101 + (i / 10) % 59).arg(i % 10 + 1 + (i / 590) * 10, 2, 10,
                                                                                  QLatin1Char('0'));
        QVariantMap row{{QStringLiteral("SBJ_NO"), no}, {QStringLiteral("IS_DEBIT"), i % 2 == 0}};
        for (int m = 1; m <= 12; ++m) {
            row.insert(QStringLiteral("ND_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 100.0 * (i % 7 + m));
            row.insert(QStringLiteral("NC_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 90.0 * (i % 5 + m));
        }
        ensureRow(db, QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"), row);
    }
    ensureRow(db, QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"),
              {{QStringLiteral("SBJ_NO"), QStringLiteral("3219")}, {QStringLiteral("IS_DEBIT"), false}});
    ensureRow(db, QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"),
              {{QStringLiteral("SBJ_NO"), QStringLiteral("9301")}, {QStringLiteral("IS_DEBIT"), true}});
    if (Update(db, QStringLiteral("ACCPAR")).set(QStringLiteral("SBJ_3219"), QStringLiteral("3219"))
            .set(QStringLiteral("SBJ_7301"), QStringLiteral("9301")).exec() == 0)
        InsertRow(db, QStringLiteral("ACCPAR"),
                  {{QStringLiteral("SBJ_3219"), QStringLiteral("3219")}, {QStringLiteral("SBJ_7301"), QStringLiteral("9301")}});
    ensureRow(db, QStringLiteral("ACDOL"), QStringLiteral("DOL_NO"),
              {{QStringLiteral("DOL_NO"), QStringLiteral("USD")}, {QStringLiteral("RATE"), 30.0},
               {QStringLiteral("ERATE12"), 31.0}});
    QVariantList foreign;
    for (int i = 0; i < kAccounts; i += 30)
        foreign << accountNo(i);
    Update(db, QStringLiteral("ACSBJ"))
        .set(QStringLiteral("IS_FOR"), true)
        .set(QStringLiteral("IS_ADJ"), true)
        .set(QStringLiteral("DOL_NO"), QStringLiteral("USD"))
        .set(QStringLiteral("FD_AMT00"), 1000.0)
        .where(Cond::in(QStringLiteral("SBJ_NO"), foreign))
        .exec();
    tx.commit();
    return int(foreign.size());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    const int income = argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 590;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    out << "Year of " << Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong() << " voucher lines\n";
    const int revalued = prepare(books, income);
    AmountDecimals = 2;
    ClosingDate = QDate();

    QElapsedTimer t;
    t.start();
    const std::vector<IncomeClosingLine> list = IncomeClosingList(1, 12);
    const QString closing = CloseProfitAndLoss(IncomeClosingDate(12), list);
    const double closingMs = t.nsecsElapsed() / 1e6;
    out << "Income closing over 12 months: " << list.size() << " accounts closed into staged voucher " << closing
        << " in " << QString::number(closingMs, 'f', 1) << " ms\n";

    t.restart();
    const Revaluation r = ComputeRevaluation(12, LoadRevaluationRates(12));
    const QString voucher = RevaluationVoucher(r);
    const double revaluationMs = t.nsecsElapsed() / 1e6;
    qint64 ownLines = 0;
    for (const RevaluationRow& row : r.rows)
        ownLines += Query(books, QStringLiteral("ACJRM"))
                        .where(Cond::eq(QStringLiteral("SBJ_NO"), row.account))
                        .count()
                        .scalar()
                        .toLongLong();
    out << "Revaluation of " << revalued << " USD accounts (" << ownLines << " lines of their own) into staged voucher "
        << voucher << " in " << QString::number(revaluationMs, 'f', 1) << " ms\n";
    out << "Peak memory: " << peakKb() << " KB\n";
    return 0;
}
