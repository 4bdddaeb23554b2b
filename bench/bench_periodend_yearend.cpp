// The year-end carry-forward on the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers, one million lines): the first run, which makes the next
// year's folder, and a rerun into it, each step's time printed beside one
// full scan of the year's lines. The balances come from the monthly totals;
// the foreign, control, bill and project steps read their accounts' lines.
//   bench_periodend_yearend [vouchers in the year]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "periodend/YearEndCarry.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QDir>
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

// The result accounts, every tenth account kept in USD, the busy account as
// a control account and as the receivables, and switches on.
void prepare(const std::shared_ptr<Database>& db)
{
    Transaction tx(db);
    // Categories by the first two digits, the class by the first.
    for (int i = 0; i < kAccounts; ++i) {
        const QString no = accountNo(i);
        ensureRow(db, QStringLiteral("ACMID"), QStringLiteral("MID_NO"),
                  {{QStringLiteral("MID_NO"), no.left(2)}, {QStringLiteral("BIG_NO"), no.left(1)}});
        Update(db, QStringLiteral("ACSBJ")).set(QStringLiteral("MID_NO"), no.left(2)).where(Cond::eq(QStringLiteral("SBJ_NO"), no)).exec();
    }
    ensureRow(db, QStringLiteral("ACMID"), QStringLiteral("MID_NO"),
              {{QStringLiteral("MID_NO"), QStringLiteral("39")}, {QStringLiteral("BIG_NO"), QStringLiteral("3")}});
    for (const char* a : {"3911", "3918"})
        ensureRow(db, QStringLiteral("ACSBJ"), QStringLiteral("SBJ_NO"),
                  {{QStringLiteral("SBJ_NO"), QString::fromLatin1(a)}, {QStringLiteral("MID_NO"), QStringLiteral("39")},
                   {QStringLiteral("IS_DEBIT"), false}});
    Update(db, QStringLiteral("ACCPAR"))
        .set(QStringLiteral("SBJ_3211"), QStringLiteral("3911"))
        .set(QStringLiteral("SBJ_3218"), QStringLiteral("3918"))
        .set(QStringLiteral("SBJ_1144"), accountNo(0))
        .set(QStringLiteral("RP_ON"), true)
        .exec();
    QVariantList foreign;
    for (int i = 0; i < kAccounts; i += 10)
        foreign << accountNo(i);
    Update(db, QStringLiteral("ACSBJ"))
        .set(QStringLiteral("IS_FOR"), true)
        .set(QStringLiteral("DOL_NO"), QStringLiteral("USD"))
        .where(Cond::in(QStringLiteral("SBJ_NO"), foreign))
        .exec();
    ensureRow(db, QStringLiteral("ACC12"), QStringLiteral("SBJ_NO"),
              {{QStringLiteral("SBJ_NO"), accountNo(0)}, {QStringLiteral("ID1_NO"), 8}, {QStringLiteral("ID2_FLAG"), QStringLiteral("0")}});
    tx.commit();
}

void runOnce(const QString& title, const std::shared_ptr<Database>& open, const QString& openDir, const QString& nextDir)
{
    QElapsedTimer total, step;
    total.start();
    step.start();
    const NextYearFolder f = CreateNextYearDir(kYear + 1, openDir, nextDir);
    out << title << ":\n  next year's folder " << (f.existed ? "brought up to date" : "made") << " in "
        << QString::number(step.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
    int count = 0;
    {
        YearEndBooks b{open, Database::open(f.folder), kYear};
        step.restart();
        count = RunYearEndSteps(b, f.existed, ReadYearEndSwitches(open), [&](const QString& name) {
            out << "  " << name << ": " << QString::number(step.nsecsElapsed() / 1e6, 'f', 1) << " ms\n";
            out.flush();
            step.restart();
        });
    }
    FinishNextYearDir(f, nextDir);
    out << "  openings changed: " << count << "; whole run " << QString::number(total.nsecsElapsed() / 1e6, 'f', 1)
        << " ms\n";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    const QString root = openOrMakeYear(dir, count, out);
    const auto books = DataDatabase().get();
    prepare(books);
    AmountDecimals = 2;
    CurrentYear = kYear;
    const QString openDir = Database::normalizeFolder(DataDatabase().dir());
    const QString nextDir = YearDataDir(QStringLiteral("CO000001"), kYear + 1);
    // A kept root measured again starts without the next year.
    Database::release(nextDir);
    QDir(nextDir).removeRecursively();

    QElapsedTimer t;
    t.start();
    const double sum = Query(books, QStringLiteral("ACJRM")).sum(QStringLiteral("JRAMT"), QStringLiteral("S")).scalar().toDouble();
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    out << "One full scan of the year's " << lines << " lines: " << QString::number(t.nsecsElapsed() / 1e6, 'f', 1)
        << " ms (sum " << QString::number(sum, 'f', 2) << ")\n";
    runOnce(QStringLiteral("First run"), books, openDir, nextDir);
    runOnce(QStringLiteral("Rerun"), books, openDir, nextDir);
    out << "Peak memory: " << peakKb() << " KB\n";
    return 0;
}
