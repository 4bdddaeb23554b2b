// The maintenance commands on the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers, one million lines): checks 1 to 5 of the system check,
// the backup archive against a plain copy of the data file, the restore and
// the re-indexing.
//   bench_periodend_maintenance [vouchers in the year]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "periodend/DataBackup.h"
#include "periodend/Reindex.h"
#include "periodend/SystemCheck.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <unistd.h>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

QString ms(const QElapsedTimer& t) { return QString::number(t.nsecsElapsed() / 1e6, 'f', 1) + QStringLiteral(" ms"); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    const QString yearFolder = GetDatabaseDir(DataDatabase());
    auto books = DataDatabase().get();
    out << "Year of " << Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong() << " voucher lines, "
        << QFileInfo(books->filePath()).size() / (1024 * 1024) << " MB\n";
    out.flush();

    QElapsedTimer t;
    SystemCheck check;
    t.start();
    check.CheckBalance();
    out << "Check 1 (balance): " << ms(t) << "\n";
    out.flush();
    t.restart();
    check.CheckConsistency();
    out << "Check 2 (consistency): " << ms(t) << "\n";
    out.flush();
    t.restart();
    check.RecomputeTotals();
    out << "Check 3 (totals rebuilt): " << ms(t) << ", findings " << check.errors() << "\n";
    out.flush();

    // Checks 4 and 5 on the year's two busiest main accounts taken as the
    // notes and tax accounts, with empty registers: every line a finding.
    auto roles = Update(books, QStringLiteral("ACCPAR"));
    roles.set(QStringLiteral("SBJ_1141"), QStringLiteral("1101")).set(QStringLiteral("SBJ4_1273"), QStringLiteral("1101"))
        .set(QStringLiteral("SBJ_2141"), QStringLiteral("1102")).set(QStringLiteral("SBJ4_2264"), QStringLiteral("1102"));
    if (roles.exec() == 0)
        InsertRow(books, QStringLiteral("ACCPAR"),
                  {{QStringLiteral("SBJ_1141"), QStringLiteral("1101")}, {QStringLiteral("SBJ4_1273"), QStringLiteral("1101")},
                   {QStringLiteral("SBJ_2141"), QStringLiteral("1102")}, {QStringLiteral("SBJ4_2264"), QStringLiteral("1102")}});
    const qint64 lines4 = Query(books, QStringLiteral("ACJRM"))
                              .count()
                              .where(Cond::in(QStringLiteral("SBJ4_NO"), {QStringLiteral("1101"), QStringLiteral("1102")}))
                              .scalar()
                              .toLongLong();
    int before = check.errors();
    t.restart();
    check.CheckNotes();
    out << "Check 4 (notes, " << lines4 << " note lines): " << ms(t) << ", findings " << check.errors() - before << "\n";
    out.flush();
    before = check.errors();
    t.restart();
    check.CheckInvoices();
    out << "Check 5 (invoices, " << lines4 << " tax lines): " << ms(t) << ", findings " << check.errors() - before
        << "\n";
    out.flush();

    QTemporaryDir bak;
    t.restart();
    const QString copy = bak.path() + QStringLiteral("/plain-copy");
    QFile::copy(books->filePath(), copy);
    const double copyMs = t.nsecsElapsed() / 1e6;
    out << "Plain copy of the data file: " << QString::number(copyMs, 'f', 1) << " ms\n";
    QFile::remove(copy);
    // A backup is flushed to the disk before it counts; so is this copy.
    t.restart();
    QFile::copy(books->filePath(), copy);
    {
        QFile f(copy);
        if (f.open(QIODevice::ReadWrite))
            ::fsync(f.handle());
    }
    const double syncedMs = t.nsecsElapsed() / 1e6;
    out << "Plain copy of the data file, flushed to the disk: " << QString::number(syncedMs, 'f', 1) << " ms\n";
    QFile::remove(copy);
    t.restart();
    const QString archive = WriteYearBackup(yearFolder, bak.path(), CurrentYear, QDate::currentDate());
    const double backupMs = t.nsecsElapsed() / 1e6;
    out << "Backup archive (" << QFileInfo(archive).size() / (1024 * 1024) << " MB): "
        << QString::number(backupMs, 'f', 1) << " ms, " << QString::number(backupMs / qMax(copyMs, 1.0), 'f', 2)
        << " times the copy, " << QString::number(backupMs / qMax(syncedMs, 1.0), 'f', 2)
        << " times the flushed copy\n";
    out.flush();
    books.reset();
    t.restart();
    RestoreYearBackup(archive, yearFolder, CurrentYear);
    out << "Restore: " << ms(t) << "\n";
    out.flush();

    t.restart();
    DatabaseReindex r;
    const QStringList problems = r.RebuildAllIndexes();
    out << "Re-indexing of " << ReindexTableNames().size() << " tables: " << ms(t) << ", problems "
        << problems.size() << "\n";
    out << "Peak memory: " << peakKb() << " KB\n";
    return 0;
}
