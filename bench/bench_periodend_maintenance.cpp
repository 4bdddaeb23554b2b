// The maintenance commands on the busy benchmark year (bench/BenchBooks:
// 250,000 vouchers, one million lines): checks 1 to 5 of the system check,
// the backup archive against a plain copy of the data file, the restore and
// the re-indexing; then the backup, the restore and the re-indexing of that
// year kept on a PostgreSQL server (QW_DATA_SERVER, else a throw-away local server).
//   bench_periodend_maintenance [vouchers in the year]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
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
    // The year starts on its data file; a server named here takes the second part.
    const QByteArray givenServer = qgetenv("QW_DATA_SERVER");
    qunsetenv("QW_DATA_SERVER");
    out << "Machine load at the start: " << machineLoad() << "\n";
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
    // Its share that compacts the data file (it is written anew each time).
    t.restart();
    DataDatabase().get()->compact();
    out << "  of which compacting the data file: " << ms(t) << "\n";
    out << "Peak memory: " << peakKb() << " KB\n";
    out.flush();

    // The same archive restored into a year kept on a server, backed up from
    // there, and that archive restored again.
    if (!givenServer.isEmpty())
        qputenv("QW_DATA_SERVER", givenServer);
    BenchServer server(out);
    if (server.connection().isEmpty())
        return 0;
    qputenv("QW_DATA_SERVER", server.connection().toUtf8());
    out << "\nPostgreSQL (" << server.connection() << "), machine load " << machineLoad() << "\n";
    out.flush();
    const qint64 lines = countLines(DataDatabase().get());
    int rc = 0;
    try {
        QTemporaryDir onServer;
        const QString serverYear = onServer.path() + QStringLiteral("/CO000001/YEAR%1/").arg(CurrentYear);
        Database::create(serverYear, ScopeYear);
        Database::release(serverYear);
        t.restart();
        RestoreYearBackup(archive, serverYear, CurrentYear);
        out << "Restore onto the server: " << ms(t) << "\n";
        out.flush();
        QTemporaryDir serverBak;
        t.restart();
        const QString serverArchive = WriteYearBackup(serverYear, serverBak.path(), CurrentYear, QDate::currentDate());
        out << "Backup from the server (" << QFileInfo(serverArchive).size() / (1024 * 1024) << " MB): " << ms(t) << "\n";
        out.flush();
        t.restart();
        RestoreYearBackup(serverArchive, serverYear, CurrentYear);
        out << "Restore of that archive onto the server: " << ms(t) << "\n";
        const qint64 serverLines = countLines(Database::open(serverYear));
        out << "Voucher lines on the server " << serverLines << (serverLines == lines ? " (as in the file)" : " (DIFFER)")
            << ", machine load " << machineLoad() << "\n";
        rc = serverLines == lines ? 0 : 1;
        // Every row of the account totals changed once: re-indexing then
        // compacts the year's tables on the server too.
        DatabaseDirGuard onServerYear(DataDatabase());
        onServerYear.pointAt(serverYear);
        Update(DataDatabase().get(), QStringLiteral("ACBGM")).add(QStringLiteral("TRU_D01"), 0.0).exec();
        t.restart();
        DatabaseReindex again;
        const QStringList found = again.RebuildAllIndexes();
        out << "Re-indexing on the server: " << ms(t) << ", problems " << found.size() << "\n";
        t.restart();
        DataDatabase().get()->compact();
        out << "  of which compacting the year's tables: " << ms(t) << "\n";
    } catch (const QwError& e) {
        out << "failed: " << e.message() << "\n";
        rc = 1;
    }
    out << "Peak memory: " << peakKb() << " KB\n";
    Database::releaseAll();
    return rc;
}
