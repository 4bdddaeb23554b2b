// The formula balance sheet over the books of a busy year: 250,000 vouchers
// of four lines (one million lines). A formula table of 60 rows holds 200
// balance terms (".B", ".E" and "@n" on accounts, main-account groups and
// ranges) and ten total rows of row references; the statement is built in
// its two passes into its work table. Prints, each from an empty work table
// to a filled one:
//  (a) at a month end (30 June): the monthly totals only, no voucher line;
//  (b) at mid-month (15 June): the totals, and the June lines of the named
//      accounts up to the 15th.
//   bench_general_formula [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaBalanceSheet.h"
#include "reports/general/formula/FormulaEvaluator.h"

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

// The reference of term k: a leaf account, a main account's group, or a range of leaves.
QString reference(int k)
{
    const int i = (k * 37) % kAccounts;
    switch (k % 3) {
    case 0:
        return accountNo(i);
    case 1:
        return accountNo(i).left(4);
    default:
        return accountNo(i - i % 10) + QLatin1Char(':') + accountNo(i - i % 10 + 4);
    }
}

// 50 rows of four balance terms, then 10 total rows; the row numbers "%3d".
int writeFormulas(const std::shared_ptr<Database>& db, QStringList& named)
{
    DeleteRows(db, QStringLiteral("ZCFZSD"), Cond());
    Transaction tx(db);
    BulkInsert rows(db, QStringLiteral("ZCFZSD"),
                    {QStringLiteral("ZC_NO"), QStringLiteral("DSbj_name"), QStringLiteral("DSort"),
                     QStringLiteral("DCExpress"), QStringLiteral("DYExpress"), QStringLiteral("CSbj_name"),
                     QStringLiteral("CSort"), QStringLiteral("CCExpress"), QStringLiteral("CYExpress")});
    int terms = 0;
    const auto term = [&](const QString& relation) {
        const QString ref = reference(terms++);
        named << ref;
        return QStringLiteral("(%1).%2").arg(ref, relation);
    };
    for (int r = 1; r <= 50; ++r)
        rows.insert({QStringLiteral("%1").arg(r, 3), QStringLiteral("资产%1").arg(r), QString::number(r),
                     term(QStringLiteral("B@1")), term(QStringLiteral("B")), QStringLiteral("负债%1").arg(r),
                     QString::number(r + 60), term(QStringLiteral("E@%1").arg(r % 12 + 1)), term(QStringLiteral("E"))});
    for (int r = 51; r <= 60; ++r) {
        const int from = (r - 51) * 5 + 1;
        const auto sum = [from](char column) {
            return QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1Char(column)).arg(from).arg(from + 4);
        };
        rows.insert({QStringLiteral("%1").arg(r, 3), QStringLiteral("小计%1").arg(r), QString::number(r), sum('A'),
                     sum('B'), QStringLiteral("小计%1").arg(r), QString::number(r + 60), sum('C'),
                     QStringLiteral("D%1+D%2").arg(from).arg(from + 1)});
    }
    tx.commit();
    return terms;
}

// Lines of the month up to the day on the named accounts (a group or range counts all its accounts).
qint64 namedLines(const std::shared_ptr<Database>& db, const QStringList& named, const QDate& upTo)
{
    const ResultSet chart = Query(db, QStringLiteral("ACSBJ")).select({QStringLiteral("SBJ_NO")}).exec();
    QVariantList accounts;
    for (int i = 0; i < chart.size(); ++i) {
        const QString a = chart.text(i, QStringLiteral("SBJ_NO"));
        for (const QString& ref : named) {
            const int colon = int(ref.indexOf(QLatin1Char(':')));
            const bool in = colon < 0 ? a.startsWith(ref) : a >= ref.left(colon) && a <= ref.mid(colon + 1);
            if (in) {
                accounts << a;
                break;
            }
        }
    }
    return Query(db, QStringLiteral("ACJRM"))
        .count()
        .where(Cond::in(QStringLiteral("SBJ_NO"), accounts)
               && Cond::between(QStringLiteral("JRN_DA"), QDate(kYear, upTo.month(), 1), upTo))
        .scalar()
        .toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    QStringList named;
    const int terms = writeFormulas(books, named);
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines; balance sheet of 60 rows, " << terms << " balance terms\n";

    Table work(nullptr, QString());
    FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
    QElapsedTimer t;
    for (const auto& [what, date] : {std::pair{"(a) month end, 30 June", QDate(kYear, 6, 30)},
                                     std::pair{"(b) mid-month, 15 June", QDate(kYear, 6, 15)}}) {
        for (int run = 1; run <= 2; ++run) {
            t.start();
            FormulaBalanceSheetBuilder(work, ev).build(date);
            const double took = ms(t);
            work.last();
            out << QStringLiteral("%1, run %2: %3 ms, %4 rows; last row %5 / %6\n")
                       .arg(QString::fromLatin1(what)).arg(run).arg(took, 0, 'f', 1).arg(work.recordCount())
                       .arg(work.field(QStringLiteral("DSBJ_AMT2")).asString(),
                            work.field(QStringLiteral("CSBJ_AMT2")).asString());
        }
        const qint64 read = date.day() == date.daysInMonth() ? 0 : namedLines(books, named, date);
        out << QStringLiteral("    voucher lines of the named accounts read: %1\n").arg(read);
    }
    out << QStringLiteral("(c) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
