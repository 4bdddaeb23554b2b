// The books over the books of a busy year: 250,000 vouchers of four lines
// (one million lines) over 300 accounts below 30 main accounts, saved through
// the voucher write service; the busy account 0 is made the cash account.
// Prints, each from an empty work table to a filled one:
//  (a) the balance-style trial balance at a mid-month date, early and late in
//      the year: its cost should follow the accounts and that month's lines;
//  (b) the journal for one month and for the year: cost per line of the period;
//  (c) the cash book of account 0 for the year: cost per line of the vouchers
//      with a cash line.
//   bench_general_books [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder (also one of bench_general_ledgers) to measure again
// without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/BalanceTrialBalance.h"
#include "reports/general/CashBook.h"
#include "reports/general/JournalBook.h"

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

qint64 linesBetween(const std::shared_ptr<Database>& db, const QDate& from, const QDate& to)
{
    return Query(db, QStringLiteral("ACJRM"))
        .count()
        .where(Cond::between(QStringLiteral("JRN_DA"), from, to))
        .scalar()
        .toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    QString root = qEnvironmentVariable("QW_BENCH_ROOT");
    QElapsedTimer t;
    if (!root.isEmpty()) {
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        t.start();
        pointAt(root);
        // Opening brings an older folder up to date (the date index of the lines).
        DataDatabase().get();
        out << "books of " << root << QStringLiteral(" (opened in %1 ms)\n").arg(ms(t), 0, 'f', 0);
    } else {
        if (qEnvironmentVariableIsSet("QW_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            out << "data kept in " << dir.path() << "\n";
        }
        root = dir.path() + QLatin1Char('/');
        makeRoot(root);
        const auto books = DataDatabase().get();
        makeChart(books);
        out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
        out.flush();
        out << QStringLiteral("    %1 s\n").arg(saveYear(books, count), 0, 'f', 1);
    }
    const auto books = DataDatabase().get();
    const QString cash = accountNo(0);
    Update(books, QStringLiteral("ACSBJ"))
        .set(QStringLiteral("IS_CASH"), true)
        .where(Cond::eq(QStringLiteral("SBJ_NO"), cash))
        .exec();
    Update(books, QStringLiteral("ACCPAR")).set(QStringLiteral("SBJ_1101"), cash).exec();
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines, " << kAccounts << " accounts below " << kAccounts / 10
        << " main accounts\n";

    Table work(nullptr, QString());

    // (a) Balance-style trial balance at a mid-month date.
    for (const QDate& date : {QDate(kYear, 2, 15), QDate(kYear, 11, 15)}) {
        for (bool detail : {true, false}) {
            BalanceTrialBalanceOptions o;
            o.date = date;
            o.detail = detail;
            BalanceTrialBalanceBuilder b(work);
            t.start();
            b.build(o);
            const double took = ms(t);
            const qint64 month = linesBetween(books, QDate(kYear, date.month(), 1), date);
            out << QStringLiteral("(a) balance-style trial balance (%1) at %2 (%3 lines of that month up to it): "
                                  "%4 ms, %5 rows; totals %6 / %7%8\n")
                       .arg(detail ? QStringLiteral("明细") : QStringLiteral("总帐"), date.toString(Qt::ISODate))
                       .arg(month)
                       .arg(took, 0, 'f', 1)
                       .arg(work.recordCount())
                       .arg(b.debitTotal(), 0, 'f', 2)
                       .arg(b.creditTotal(), 0, 'f', 2)
                       .arg(qAbs(b.debitTotal() - b.creditTotal()) < 0.005 ? QString() : QStringLiteral("  NOT BALANCED"));
        }
    }

    // (b) Journal for one month and for the year.
    for (const auto& [from, to, what] : {std::tuple{QDate(kYear, 6, 1), QDate(kYear, 6, 30), "June"},
                                         std::tuple{QDate(kYear, 1, 1), QDate(kYear, 12, 31), "the year"}}) {
        JournalBookOptions o;
        o.begin = from;
        o.end = to;
        JournalBookBuilder b(work);
        t.start();
        b.build(o);
        const double took = ms(t);
        out << QStringLiteral("(b) journal of %1 (%2 lines): %3 ms, %4 rows, %5 us per line; debit %6 credit %7%8\n")
                   .arg(QString::fromLatin1(what))
                   .arg(b.lineRows())
                   .arg(took, 0, 'f', 1)
                   .arg(work.recordCount())
                   .arg(b.lineRows() ? took * 1000 / b.lineRows() : 0, 0, 'f', 1)
                   .arg(b.periodDebit(), 0, 'f', 2)
                   .arg(b.periodCredit(), 0, 'f', 2)
                   .arg(qAbs(b.periodDebit() - b.periodCredit()) < 0.005 ? QString() : QStringLiteral("  NOT BALANCED"));
    }

    // (c) Cash book of account 0 for the year, and for June.
    for (const auto& [from, to, what] : {std::tuple{QDate(kYear, 1, 1), QDate(kYear, 12, 31), "the year"},
                                         std::tuple{QDate(kYear, 6, 1), QDate(kYear, 6, 30), "June"}}) {
        CashBookOptions o;
        o.begin = from;
        o.end = to;
        o.account = cash;
        CashBookBuilder b(work, QStringLiteral("_F3D1"));
        t.start();
        b.build(o);
        const double took = ms(t);
        const qint64 own = Query(books, QStringLiteral("ACJRM"))
                               .count()
                               .where(Cond::eq(QStringLiteral("SBJ_NO"), cash) && Cond::between(QStringLiteral("JRN_DA"), from, to))
                               .scalar()
                               .toLongLong();
        const qint64 voucherLines = own * 4;   // the benchmark's vouchers have four lines each
        out << QStringLiteral("(c) cash book of %1 for %2 (%3 cash lines, %4 lines of their vouchers): "
                              "%5 ms, %6 rows, %7 us per voucher line; balance %8 .. %9\n")
                   .arg(cash, QString::fromLatin1(what))
                   .arg(own)
                   .arg(voucherLines)
                   .arg(took, 0, 'f', 1)
                   .arg(work.recordCount())
                   .arg(voucherLines ? took * 1000 / voucherLines : 0, 0, 'f', 1)
                   .arg(b.openingBalance(), 0, 'f', 2)
                   .arg(b.closingBalance(), 0, 'f', 2);
    }
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
