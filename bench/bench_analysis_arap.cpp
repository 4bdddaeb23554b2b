// The receivable statement and ageing over the books of a busy year: 250,000
// vouchers of four lines (one million lines) over 300 accounts, where the
// receivable main account is the first main account (its busy sub-account
// takes a line in every fourth voucher) and its lines describe one of 300
// partners and a bill per partner and month.
// Prints, each from an empty work table to a filled one:
//  (a) the statement at the year's end, all partners;
//  (b) the statement of one partner;
//  (c) the ageing at the year's end, all partners;
//  (d) the ageing of one partner.
// Their cost should follow the receivable account's lines through its index,
// not the year.
//   bench_analysis_arap [vouchers]
// QW_BENCH_ROOT names the kept folder of another bench_general_ benchmark.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ArApReports.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

constexpr int kPartners = 300;

void makeVariant(const std::shared_ptr<Database>& db)
{
    Transaction tx(db);
    const QString main = accountNo(0).left(4);
    if (Update(db, QStringLiteral("ACCPAR")).set(QStringLiteral("SBJ_1144"), main).exec() == 0)
        InsertRow(db, QStringLiteral("ACCPAR"), {{QStringLiteral("SBJ_1144"), main}});
    DeleteRows(db, QStringLiteral("IVCUS"), {});
    for (int c = 0; c < kPartners; ++c)
        InsertRow(db, QStringLiteral("IVCUS"), {{QStringLiteral("CUS_NO"), QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0'))},
                                                {QStringLiteral("CUS_AB"), QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0'))}});
    // Partner in 8 columns, a bill per partner and month in 9.
    db->exec(QStringLiteral("UPDATE ACJRM SET DSP_NAME = printf('%-8s%-9s', 'C' || printf('%03d', rowid % %1), "
                            "'B' || substr(JRN_DA, 6, 2) || printf('%03d', rowid % %1)) WHERE SBJ4_NO = '%2'")
                 .arg(kPartners)
                 .arg(main));
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    AmountDecimals = 2;
    const auto books = DataDatabase().get();
    QElapsedTimer t;
    t.start();
    makeVariant(books);
    const QString main = accountNo(0).left(4);
    const qint64 lines = countLines(books);
    const qint64 receivable = countLines(books, Cond::eq(QStringLiteral("SBJ4_NO"), main));
    out << QStringLiteral("Year of %1 voucher lines; receivable account %2 has %3 lines of %4 partners (made in %5 ms)\n")
               .arg(lines).arg(main).arg(receivable).arg(kPartners).arg(elapsedMs(t), 0, 'f', 0);

    Table work(nullptr, QString());
    ArApStatementOptions s;
    s.cutoff = QDate(kYear, 12, 31);
    t.restart();
    BuildArApStatement(work, s);
    out << QStringLiteral("(a) statement, all partners: %1 rows in %2 ms\n").arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    s.partner = QStringLiteral("C007");
    t.restart();
    BuildArApStatement(work, s);
    out << QStringLiteral("(b) statement of C007: %1 rows in %2 ms\n").arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    ArApAgeingOptions a;
    a.reference = QDate(kYear, 12, 31);
    t.restart();
    BuildArApAgeing(work, a);
    out << QStringLiteral("(c) ageing, all partners: %1 rows in %2 ms\n").arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    a.partner = QStringLiteral("C007");
    t.restart();
    BuildArApAgeing(work, a);
    out << QStringLiteral("(d) ageing of C007: %1 rows in %2 ms\n").arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    out << QStringLiteral("Query plan of the account's lines: %1\n")
               .arg(Query(books, QStringLiteral("ACJRM"))
                        .where(Cond::eq(QStringLiteral("SBJ4_NO"), main).noCase() && Cond::eq(QStringLiteral("SBJ4_NO"), main)
                               && Cond::le(QStringLiteral("JRN_DA"), s.cutoff).noCase())
                        .plan());
    out << QStringLiteral("Peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
