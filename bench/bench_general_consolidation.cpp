// The consolidated balance sheet over two companies that each hold the books
// of a busy year (250,000 vouchers of four lines, one million lines; the
// second company's year folder is a copy of the first's), against the
// single-company balance sheet of the same formulas: 60 rows, 200 balance
// terms. Prints, at a month end (30 June) and at mid-month (15 June):
//  (a) the single-company statement;
//  (b) the consolidation over both companies, which should take about twice (a);
//  (c) filling the company grid and the month's rates alone.
//   bench_general_consolidation [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaBalanceSheet.h"
#include "reports/general/formula/FormulaConsolidation.h"
#include "reports/general/formula/FormulaEvaluator.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// A leaf account, a main account's group, or a range of leaves.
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

// 50 rows of four balance terms, then 10 total rows.
int writeFormulas(const std::shared_ptr<Database>& db)
{
    DeleteRows(db, QStringLiteral("ZCFZSD"), Cond());
    Transaction tx(db);
    BulkInsert rows(db, QStringLiteral("ZCFZSD"),
                    {QStringLiteral("ZC_NO"), QStringLiteral("DSbj_name"), QStringLiteral("DSort"),
                     QStringLiteral("DCExpress"), QStringLiteral("DYExpress"), QStringLiteral("CSbj_name"),
                     QStringLiteral("CSort"), QStringLiteral("CCExpress"), QStringLiteral("CYExpress")});
    int terms = 0;
    const auto term = [&](const QString& relation) {
        return QStringLiteral("(%1).%2").arg(reference(terms++), relation);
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

// The company list and currencies: CO000002 holds a copy of CO000001's year
// with US dollars as its base currency.
void makeSecondCompany(const QString& root)
{
    const QString second = root + QStringLiteral("CO000002/YEAR%1/").arg(kYear);
    Database::releaseAll();
    if (!Database::folderHasDatabase(second)) {
        QDir().mkpath(second);
        const QString name = Database::dataFileName();
        QFile::copy(root + QStringLiteral("CO000001/YEAR%1/").arg(kYear) + name, second + name);
    }
    const auto rootDb = Database::open(root);
    DeleteRows(rootDb, QStringLiteral("COMPANY"), Cond());
    InsertRow(rootDb, QStringLiteral("COMPANY"),
              {{QStringLiteral("CMP_NO"), QStringLiteral("001")}, {QStringLiteral("CMP_AB"), QStringLiteral("本公司")},
               {QStringLiteral("DB_DIR"), QStringLiteral("CO000001\\")}});
    InsertRow(rootDb, QStringLiteral("COMPANY"),
              {{QStringLiteral("CMP_NO"), QStringLiteral("002")}, {QStringLiteral("CMP_AB"), QStringLiteral("美国公司")},
               {QStringLiteral("DB_DIR"), QStringLiteral("CO000002\\")}});
    const auto set = [](const std::shared_ptr<Database>& db, const QString& base, const QString& other, double rate) {
        DeleteRows(db, QStringLiteral("ACDOL"), Cond());
        InsertRow(db, QStringLiteral("ACDOL"), {{QStringLiteral("DOL_NO"), base}, {QStringLiteral("ERATE"), 1.0},
                                                {QStringLiteral("ERATE6"), 1.0}});
        InsertRow(db, QStringLiteral("ACDOL"), {{QStringLiteral("DOL_NO"), other}, {QStringLiteral("ERATE"), rate},
                                                {QStringLiteral("ERATE6"), rate}});
    };
    set(DataDatabase().get(), QStringLiteral("RMB"), QStringLiteral("USD"), 7.0);
    set(Database::open(second), QStringLiteral("USD"), QStringLiteral("RMB"), 0.14);
    CurrentCompanyNo = QStringLiteral("001");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    const QString root = openOrMakeYear(dir, count, out);
    const int terms = writeFormulas(DataDatabase().get());
    makeSecondCompany(root);
    const qint64 lines = Query(DataDatabase().get(), QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "Two companies of " << lines << " voucher lines each; balance sheet of 60 rows, " << terms
        << " balance terms\n";

    Table work(nullptr, QString());
    QElapsedTimer t;
    for (const auto& [what, date] : {std::pair{"month end, 30 June", QDate(kYear, 6, 30)},
                                     std::pair{"mid-month, 15 June", QDate(kYear, 6, 15)}}) {
        FormulaEvaluator single(FormulaEvaluator::BalanceSheet);
        t.start();
        FormulaBalanceSheetBuilder(work, single).build(date);
        const double one = ms(t);
        work.last();
        out << QStringLiteral("%1\n  (a) single company: %2 ms; last row %3\n")
                   .arg(QString::fromLatin1(what)).arg(one, 0, 'f', 1).arg(work.field(QStringLiteral("DSBJ_AMT2")).asString());

        t.start();
        QList<ConsolidationCompany> companies = ConsolidationCompanies::read();
        for (ConsolidationCompany& c : companies)
            c.ticked = true;
        ConsolidationCompanies::fillMonthRates(companies, date);
        const double grid = ms(t);
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        t.start();
        FormulaConsolidationBuilder(work, ev).build(date, companies);
        const double both = ms(t);
        work.last();
        out << QStringLiteral("  (b) consolidated over both: %1 ms (%2 x the single); last row %3\n")
                   .arg(both, 0, 'f', 1).arg(both / one, 0, 'f', 2).arg(work.field(QStringLiteral("DSBJ_AMT2")).asString());
        out << QStringLiteral("  (c) company grid and the month's rates: %1 ms\n").arg(grid, 0, 'f', 1);
    }
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
