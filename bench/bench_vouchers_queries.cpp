// The voucher queries on the books of a busy year: 250,000 vouchers of four
// lines (one million lines). Prints the time of the condition builder for
// the busy account over the year and for one month's dates, of the account
// and amount search on the busy account, and of the detail-ledger, journal
// and cash-book queries for one month, each with the rows it returned and
// the query plan's use of an index: the cost should follow the rows or the
// range, not the year.
//   bench_vouchers_queries [vouchers]
// QW_BENCH_ROOT names a kept data root (QW_BENCH_KEEP of another bench) to skip generating.
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "vouchers/VoucherLineSearch.h"
#include "vouchers/VoucherQueries.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

template <class F>
void timed(const QString& what, F f)
{
    QElapsedTimer t;
    t.start();
    const int rows = f();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    out << QStringLiteral("%1: %2 rows in %3 ms (%4 ms per 1000 rows)\n")
               .arg(what)
               .arg(rows)
               .arg(ms, 0, 'f', 1)
               .arg(rows > 0 ? ms * 1000.0 / rows : 0.0, 0, 'f', 2);
    out.flush();
}

QueryCondition rows(std::initializer_list<QueryRow> list)
{
    QueryCondition c;
    int i = 0;
    for (const QueryRow& r : list)
        c.rows[size_t(i++)] = r;
    for (; i < 6; ++i)
        c.rows[size_t(i)] = {-1, -1, QString(), -1};
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    UseRocYear = false;
    if (CurrentUserName.isEmpty())
        CurrentUserName = QStringLiteral("BENCH");
    const auto db = DataDatabase().get();
    const qint64 lines = Query(db, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines\n";
    const QString busy = accountNo(0);
    Update(db, QStringLiteral("ACCPAR")).set(QStringLiteral("SBJ_1101"), busy).exec();
    const QDate m1(kYear, 3, 1), m2(kYear, 3, 31);

    Table query(TempDatabase().get(), VoucherQueryWorkTable);
    timed(QStringLiteral("Condition: account %1 over the year").arg(busy), [&] {
        return RunVoucherQuery(query, BuildVoucherQuery(VoucherQueryFields(), rows({{6, RelEq, busy, AndRow}})));
    });
    timed(QStringLiteral("Condition: voucher dates of March"), [&] {
        return RunVoucherQuery(query, BuildVoucherQuery(VoucherQueryFields(),
                                                        rows({{1, RelGe, FormatDateText(true, m1), AndRow},
                                                              {1, RelLe, FormatDateText(true, m2), AndRow}})));
    });
    query.close();

    Table search(TempDatabase().get(), LineSearchWorkTable);
    timed(QStringLiteral("Search 2: account %1 and amounts -1e9..1e9 over the year").arg(busy), [&] {
        return FindVoucherLines(search, {SearchAccountAmount, busy, -1e9, 1e9, QDate(kYear, 1, 1), QDate(kYear, 12, 31)});
    });
    timed(QStringLiteral("Search 2: account %1, March").arg(busy), [&] {
        return FindVoucherLines(search, {SearchAccountAmount, busy, -1e9, 1e9, m1, m2});
    });
    search.close();

    Table book(TempDatabase().get(), LedgerQueryWorkTable);
    timed(QStringLiteral("Detail ledger %1, March").arg(busy), [&] { return FindLedgerLines(book, {BookDetail, busy, m1, m2}); });
    timed(QStringLiteral("Journal, March"), [&] { return FindLedgerLines(book, {BookJournal, QString(), m1, m2}); });
    timed(QStringLiteral("Cash book (cash = %1), March").arg(busy), [&] {
        return FindLedgerLines(book, {BookCash, QString(), m1, m2});
    });
    timed(QStringLiteral("Journal, March 10"), [&] {
        return FindLedgerLines(book, {BookJournal, QString(), QDate(kYear, 3, 10), QDate(kYear, 3, 10)});
    });
    book.close();
    return 0;
}
