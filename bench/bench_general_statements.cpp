// The statements drawn from the chart over the books of a busy year: 250,000
// vouchers of four lines (one million lines), the chart of the ledger
// benchmarks spread over categories of all nine classes (each main account
// and its ten sub-accounts in one category). Prints, each from an empty work
// table to a filled one:
//  (a) the income statement and the balance sheet at a mid-month date: two
//      balance queries per account from the monthly totals and that month's
//      lines;
//  (b) the yearly totals of the busiest category: the monthly totals only;
//  (c) the department income statement for the year: the lines of the
//      listed accounts in the period.
//   bench_general_statements [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/CategoryBalanceSheet.h"
#include "reports/general/CategoryIncomeStatement.h"
#include "reports/general/CategoryYearTotals.h"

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

// Main account k (0 .. 29) goes to class k % 9 + 1, category class and k / 9 + 1: "11", "21", ... "94".
QString categoryOf(int k) { return QStringLiteral("%1%2").arg(k % 9 + 1).arg(k / 9 + 1); }

void spreadOverCategories(const std::shared_ptr<Database>& db)
{
    if (Query(db, QStringLiteral("ACMID")).exists())
        return;
    Transaction tx(db);
    if (!Query(db, QStringLiteral("ACBIG")).where(Cond::eq(QStringLiteral("BIG_NO"), QStringLiteral("9"))).exists())
        InsertRow(db, QStringLiteral("ACBIG"), {{QStringLiteral("BIG_NO"), QStringLiteral("9")},
                                                {QStringLiteral("BIG_NAME"), QStringLiteral("所得税")}});
    for (int k = 0; k < kAccounts / 10; ++k) {
        const QString mid = categoryOf(k);
        if (!Query(db, QStringLiteral("ACMID")).where(Cond::eq(QStringLiteral("MID_NO"), mid)).exists())
            InsertRow(db, QStringLiteral("ACMID"), {{QStringLiteral("MID_NO"), mid},
                                                    {QStringLiteral("MID_NAME"), QStringLiteral("类别%1").arg(mid)},
                                                    {QStringLiteral("BIG_NO"), mid.left(1)}});
        Update(db, QStringLiteral("ACSBJ"))
            .set(QStringLiteral("MID_NO"), mid)
            .where(Cond::startsWith(QStringLiteral("SBJ_NO"), accountNo(k * 10).left(4)))
            .exec();
    }
    tx.commit();
}

int rowsOf(Table& t) { return t.recordCount(); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    spreadOverCategories(books);
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines, " << kAccounts << " accounts in " << kAccounts / 10
        << " categories of the nine classes\n";

    Table work(nullptr, QString());
    QElapsedTimer t;
    const QDate mid(kYear, 6, 15);

    // (a) At a mid-month date.
    for (const bool detail : {true, false}) {
        CategoryIncomeOptions o;
        o.begin = QDate(kYear, 1, 1);
        o.end = mid;
        o.detail = detail;
        CategoryIncomeBuilder b(work, CategoryIncomeBuilder::Company);
        t.start();
        b.build(o);
        out << QStringLiteral("(a) income statement, 1 January to 15 June, %1 level: %2 ms, %3 rows, result %4\n")
                   .arg(detail ? QStringLiteral("detail") : QStringLiteral("general"))
                   .arg(ms(t), 0, 'f', 1).arg(rowsOf(work)).arg(b.figures().result, 0, 'f', 2);
    }
    {
        CategoryIncomeOptions o;
        o.begin = QDate(kYear, 3, 10);
        o.end = QDate(kYear, 8, 20);
        o.detail = true;
        o.department = deptNo(3);
        t.start();
        CategoryIncomeBuilder(work, CategoryIncomeBuilder::Company).build(o);
        out << QStringLiteral("    10 March to 20 August, department %1, detail level: %2 ms\n")
                   .arg(deptNo(3)).arg(ms(t), 0, 'f', 1);
    }
    {
        CategoryBalanceSheetOptions o;
        o.date = mid;
        o.detail = true;
        CategoryBalanceSheetBuilder b(work);
        t.start();
        b.build(o);
        const auto& f = b.figures();
        out << QStringLiteral("    balance sheet at 15 June, detail level: %1 ms, %2 rows, profit %3%4\n")
                   .arg(ms(t), 0, 'f', 1).arg(rowsOf(work)).arg(f.profit, 0, 'f', 2)
                   .arg(f.balanced ? QString() : QStringLiteral("  NOT BALANCED"));
    }

    // (b) The category of the busy account 0.
    const QString busy = categoryOf(0);
    for (const auto& [what, options] :
         {std::pair{"balance layout", CategoryYearTotalsOptions{busy, QString(), false}},
          std::pair{"per account, department D0", CategoryYearTotalsOptions{busy, deptNo(0), false}},
          std::pair{"per department, department D0", CategoryYearTotalsOptions{busy, deptNo(0), true}}}) {
        CategoryYearTotalsOptions o = options;
        // The department layouts need a class outside 1 to 3: the busy account's main account in class 4.
        if (!o.department.isEmpty())
            o.category = categoryOf(3);
        t.start();
        CategoryYearTotalsBuilder(work).build(o);
        out << QStringLiteral("(b) yearly totals of category %1, %2: %3 ms, %4 rows\n")
                   .arg(o.category, QString::fromLatin1(what)).arg(ms(t), 0, 'f', 1).arg(rowsOf(work));
    }

    // (c) The department income statement for the year.
    for (const QString& dept : {QString(), deptNo(0)}) {
        CategoryIncomeOptions o;
        o.begin = QDate(kYear, 1, 1);
        o.end = QDate(kYear, 12, 31);
        o.detail = true;
        o.department = dept;
        CategoryIncomeBuilder b(work, CategoryIncomeBuilder::Department);
        t.start();
        b.build(o);
        const double took = ms(t);
        const qint64 listed = Query(books, QStringLiteral("ACJRM"))
                                  .join(QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"), QStringLiteral("SBJ_NO"))
                                  .join(QStringLiteral("ACMID"), QStringLiteral("ACSBJ.MID_NO"), QStringLiteral("MID_NO"))
                                  .count()
                                  .where(Cond::ge(QStringLiteral("ACMID.BIG_NO"), QStringLiteral("4")))
                                  .scalar()
                                  .toLongLong();
        out << QStringLiteral("(c) department income statement for the year, %1: %2 ms, %3 rows; %4 lines on the "
                              "listed accounts, %5 us per line\n")
                   .arg(dept.isEmpty() ? QStringLiteral("all departments") : QStringLiteral("department ") + dept)
                   .arg(took, 0, 'f', 1).arg(rowsOf(work)).arg(listed).arg(listed ? took * 1000 / listed : 0, 0, 'f', 2);
    }
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
