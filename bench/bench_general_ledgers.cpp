// The ledgers and the trial balance over the books of a busy year: 250,000
// vouchers of four lines (one million lines) over 300 accounts below 30 main
// accounts and 10 departments, saved through the voucher write service.
// Prints, each from an empty work table to a filled one:
//  (a) the trial balance of every account for the year (and for one month);
//  (b) the general ledger of one main account for the year;
//  (c) the detail ledger of one account for the year, for a busy and a quiet
//      account: its cost should follow the account's own lines.
//   bench_general_ledgers [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/GeneralLedger.h"
#include "reports/general/TrialBalance.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

int rowsOf(Table& t)
{
    t.cancelRange();
    return t.recordCount();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    QElapsedTimer t;
    const auto books = DataDatabase().get();
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines, " << kAccounts << " accounts below " << kAccounts / 10
        << " main accounts\n";

    Table work(nullptr, QString()), master(nullptr, QString()), rows(nullptr, QString());
    const QDate jan1(kYear, 1, 1), dec31(kYear, 12, 31);

    // (a) Trial balance of every account.
    for (const auto& [from, to, what] : {std::tuple{jan1, dec31, "the year"},
                                         std::tuple{QDate(kYear, 6, 1), QDate(kYear, 6, 30), "June"},
                                         std::tuple{QDate(kYear, 3, 10), QDate(kYear, 8, 20), "10 March to 20 August"}}) {
        TrialBalanceOptions o;
        o.begin = from;
        o.end = to;
        o.level = 7;
        TrialBalanceBuilder b(work, QStringLiteral("_F3F2"));
        t.start();
        b.build(o);
        const double took = ms(t);
        const TrialBalanceAmounts& s = b.totals();
        out << QStringLiteral("(a) trial balance of all %1 accounts, %2: %3 ms; totals %4 / %5 (debit / credit of the period)%6\n")
                   .arg(rowsOf(work) - 1).arg(QString::fromLatin1(what)).arg(took, 0, 'f', 1)
                   .arg(s.periodDebit, 0, 'f', 2).arg(s.periodCredit, 0, 'f', 2)
                   .arg(qAbs(s.periodDebit - s.periodCredit) < 0.005 && qAbs(s.closingDebit - s.closingCredit) < 0.005
                            ? QString() : QStringLiteral("  NOT BALANCED"));
    }
    {
        TrialBalanceOptions o;
        o.begin = jan1;
        o.end = dec31;
        o.level = 7;
        o.includeUnapproved = false;
        TrialBalanceBuilder b(work, QStringLiteral("_F3F2"));
        t.start();
        b.build(o);
        out << QStringLiteral("    the year, approved vouchers only (the period's lines are read): %1 ms\n").arg(ms(t), 0, 'f', 1);
    }

    // (b) General ledger of one main account for the year.
    {
        GeneralLedgerOptions o;
        o.begin = jan1;
        o.end = dec31;
        o.accountFrom = o.accountTo = QStringLiteral("1101");
        o.level = 1;
        GeneralLedgerBuilder b(rows, master);
        t.start();
        b.build(o);
        const double took = ms(t);
        const qint64 groupLines = Query(books, QStringLiteral("ACJRM")).count()
                                      .where(Cond::startsWith(QStringLiteral("SBJ_NO"), QStringLiteral("1101"))).scalar().toLongLong();
        out << QStringLiteral("(b) general ledger of main account 1101 (%1 lines below it) for the year: %2 ms, %3 rows\n")
                   .arg(groupLines).arg(took, 0, 'f', 1).arg(rowsOf(rows));
        o.accountTo = accountNo(9);
        o.level = 7;
        t.start();
        GeneralLedgerBuilder(rows, master).build(o);
        out << QStringLiteral("    with its ten sub-accounts (level 7): %1 ms, %2 rows\n").arg(ms(t), 0, 'f', 1).arg(rowsOf(rows));
    }

    // (c) Detail ledger of one account for the year.
    double perLine[2] = {0, 0};
    for (int which : {1, 0}) {
        DetailLedgerOptions o = DetailLedgerOptions::defaults(jan1);
        o.begin = jan1;
        o.end = dec31;
        o.accountFrom = o.accountTo = accountNo(which);
        DetailLedgerBuilder b(master, rows);
        t.start();
        b.build(o);
        const double took = ms(t);
        const int n = rowsOf(rows);
        const qint64 own = Query(books, QStringLiteral("ACJRM")).count()
                               .where(Cond::eq(QStringLiteral("SBJ_NO"), accountNo(which))).scalar().toLongLong();
        perLine[which] = own ? took * 1000 / own : 0;
        out << QStringLiteral("(c) detail ledger of %1 (%2 lines) for the year: %3 ms, %4 rows, %5 us per line\n")
                   .arg(accountNo(which)).arg(own).arg(took, 0, 'f', 1).arg(n).arg(perLine[which], 0, 'f', 1);
    }
    {
        DetailLedgerOptions o = DetailLedgerOptions::defaults(jan1);
        o.begin = jan1;
        o.end = dec31;
        o.accountFrom = o.accountTo = QStringLiteral("1101");
        o.dayTotals = true;
        t.start();
        DetailLedgerBuilder(master, rows).build(o);
        out << QStringLiteral("    main account 1101 with its sub-accounts and day totals: %1 ms, %2 rows\n")
                   .arg(ms(t), 0, 'f', 1).arg(rowsOf(rows));
    }
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
