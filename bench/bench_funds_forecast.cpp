// The short-term funds forecast on the books of a busy year (by default
// 250,000 vouchers of four lines), from 1 October to the end of the year,
// with the busy account as the receivables and the quiet one as the
// payables, three money accounts and two budgeted accounts. The balances
// come from the monthly totals; the open items cost in proportion to the
// lines of the two control accounts, so (b) on the same year with the
// receivables on a quiet account should take far less.
//   bench_funds_forecast [vouchers]
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "treasury/FundsForecast.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

void setRoles(const QString& receivable, const QString& payable)
{
    auto db = DataDatabase().get();
    const QVariantMap roles{{QStringLiteral("SBJ_1144"), receivable}, {QStringLiteral("SBJ_2143"), payable}};
    if (Query(db, QStringLiteral("ACCPAR")).exists()) {
        Update u(db, QStringLiteral("ACCPAR"));
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            u.set(it.key(), it.value());
        u.exec();
    } else {
        InsertRow(db, QStringLiteral("ACCPAR"), roles);
    }
}

double forecast(int& rows)
{
    Table printed(nullptr, QString());
    QElapsedTimer t;
    t.start();
    rows = BuildFundsForecast(printed, {QDate(kYear, 12, 31), 2, QDate(kYear, 10, 1)});
    return t.nsecsElapsed() / 1e6;
}

qint64 lines(const QString& main)
{
    return Query(DataDatabase().get(), QStringLiteral("ACJRM")).count().where(Cond::eq(QStringLiteral("SBJ4_NO"), main))
        .scalar().toLongLong();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    auto db = DataDatabase().get();
    for (int i : {20, 30, 53})
        InsertRow(db, QStringLiteral("ACPR1"), {{QStringLiteral("SBJ4_NO"), accountNo(i).left(4)}});
    InsertRow(db, QStringLiteral("ACPR2"), {{QStringLiteral("SBJ_NO"), accountNo(100)}, {QStringLiteral("PR2_DA"), 31}});
    InsertRow(db, QStringLiteral("ACPR2"), {{QStringLiteral("SBJ_NO"), accountNo(200)}, {QStringLiteral("PR2_DA"), 5}});
    const QString busy = accountNo(0).left(4);
    const QString quiet = accountNo(1).left(4);
    const qint64 all = Query(db, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    int rows = 0;
    setRoles(busy, quiet);
    double ms = forecast(rows);
    out << QStringLiteral("(a) forecast to 31 Dec from 1 Oct, year of %1 lines, control accounts %2 + %3 lines: %4 ms, %5 rows\n")
               .arg(all).arg(lines(busy)).arg(lines(quiet)).arg(ms, 0, 'f', 1).arg(rows);
    out.flush();
    setRoles(quiet, quiet);
    ms = forecast(rows);
    out << QStringLiteral("(b) the same with both control accounts quiet (%1 lines each): %2 ms, %3 rows\n")
               .arg(lines(quiet)).arg(ms, 0, 'f', 1).arg(rows);
    return 0;
}
