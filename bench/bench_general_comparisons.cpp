// The comparison statements over the books of a busy year: 250,000 vouchers
// of four lines (one million lines) in the open year, the chart spread over
// categories of all nine classes, and the year before holding the same chart
// with the same monthly totals and department rows (its folder has no voucher
// lines, which the comparisons read only in a period's first and last month).
// Every department row carries a budget. Prints, each from an empty work
// table to a filled one:
//  (a) the comparative income statement, 1 January to 15 June against the
//      same dates a year earlier, for the company and for a department;
//  (b) the comparative balance sheet at 15 June;
//  (c) the twelve-month budget comparison, all departments and one.
//   bench_general_comparisons [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ComparativeStatements.h"
#include "reports/analysis/MonthlyBudgetComparison.h"
#include "vouchers/ledger/LedgerSources.h"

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
    // A budget on every department row: 1,000 a month.
    Update u(db, QStringLiteral("ACBGM"));
    for (int m = 1; m <= 12; ++m)
        u.set(QStringLiteral("BGR_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 1000.0);
    u.exec();
    tx.commit();
}

// The year before: the open year's chart, classes, categories, departments and department rows.
void makeYearBefore(const QString& root)
{
    const QString folder = root + QStringLiteral("CO000001/YEAR%1/").arg(kYear - 1);
    if (Database::folderHasDatabase(folder))
        return;
    Database::createFromCopy(root + QStringLiteral("DB_INI/"), folder, ScopeYear);
    const auto from = DataDatabase().get();
    const auto to = ledger::YearDbOf(kYear - 1);
    Transaction tx(to);
    for (const char* table : {"ACBIG", "ACMID", "ACSBJ", "DEPART", "ACBGM"}) {
        const QString name = QString::fromLatin1(table);
        DeleteRows(to, name, Cond());
        const ResultSet rs = Query(from, name).exec();
        BulkInsert insert(to, name, rs.columns());
        for (int i = 0; i < rs.size(); ++i)
            insert.insert(rs.row(i));
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    const QString root = openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    spreadOverCategories(books);
    makeYearBefore(root);
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    const qint64 deptRows = Query(books, QStringLiteral("ACBGM")).count().scalar().toLongLong();
    out << "Year of " << lines << " voucher lines, " << kAccounts << " accounts in " << kAccounts / 10
        << " categories of the nine classes, " << deptRows << " department rows; the year before alike\n";

    Table work(nullptr, QString());
    QElapsedTimer t;
    const QDate mid(kYear, 6, 15);

    // (a) Two periods starting 1 January and ending mid-month.
    for (const QString& dept : {QString(), deptNo(3)}) {
        const ComparePeriods p{QDate(kYear, 1, 1), mid, QDate(kYear - 1, 1, 1), mid.addYears(-1)};
        ComparativeIncomeBuilder b(work);
        t.start();
        b.build(p, dept);
        out << QStringLiteral("(a) comparative income statement, 1 January to 15 June, %1: %2 ms, %3 rows, "
                              "results %4 and %5\n")
                   .arg(dept.isEmpty() ? QStringLiteral("company") : QStringLiteral("department ") + dept)
                   .arg(ms(t), 0, 'f', 1).arg(work.recordCount())
                   .arg(b.figures().result, 0, 'f', 2).arg(b.figures().compareResult, 0, 'f', 2);
    }
    {
        ComparativeBalanceSheetBuilder b(work);
        t.start();
        b.build(mid);
        const auto& f = b.figures();
        out << QStringLiteral("(b) comparative balance sheet at 15 June: %1 ms, %2 rows, assets %3 and %4%5\n")
                   .arg(ms(t), 0, 'f', 1).arg(work.recordCount()).arg(f.assets, 0, 'f', 2)
                   .arg(f.compareAssets, 0, 'f', 2).arg(f.balanced ? QString() : QStringLiteral("  NOT BALANCED"));
    }
    for (const QString& dept : {QString(), deptNo(0)}) {
        MonthlyBudgetComparisonBuilder b(work);
        t.start();
        b.build(1, 12, dept);
        out << QStringLiteral("(c) monthly budget comparison, twelve months, %1: %2 ms, %3 rows\n")
                   .arg(dept.isEmpty() ? QStringLiteral("all departments") : QStringLiteral("department ") + dept)
                   .arg(ms(t), 0, 'f', 1).arg(work.recordCount());
    }
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
