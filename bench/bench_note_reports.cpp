// The note reports on the books of a busy year (by default 250,000 vouchers
// of four lines) with 20,000 notes added (10,000 receivable, 10,000 payable):
//  (a) the receivable note detail list sorted by due date over the year;
//  (b) the payable one;
//  (c) the funds estimate at 31 December: it reads the monthly totals and the
//      notes, never the voucher lines, so (d) the same on a small year of
//      2,500 vouchers should take about as long.
//   bench_note_reports [vouchers]
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "treasury/NoteAgeing.h"
#include "treasury/NoteReports.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

// Cycles through accounts 20, 21 and 22 of the bench chart, so note 4 goes to account 21.
QString bank(int i) { return accountNo(20 + i % 3); }

void setParameters(const std::shared_ptr<Database>& db)
{
    // The roles hold just the first four characters of an account number, while the notes carry
    // the full number that bank() gives.
    const QVariantMap roles{{QStringLiteral("SBJ_1101"), accountNo(53).left(4)},
                            {QStringLiteral("SBJ_1102"), accountNo(20).left(4)}};
    // An update changes nothing in an empty table, so a first row is inserted there; an existing
    // row keeps its other columns.
    if (Query(db, QStringLiteral("ACCPAR")).exists()) {
        Update u(db, QStringLiteral("ACCPAR"));
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            u.set(it.key(), it.value());
        u.exec();
    } else {
        InsertRow(db, QStringLiteral("ACCPAR"), roles);
    }
}

// Adds notes / 2 notes to each side in one transaction; with an odd count the last note is
// dropped.
void addNotes(const std::shared_ptr<Database>& db, int notes)
{
    Transaction tx(db);
    for (const bool rec : {true, false}) {
        // Both tables take the same ten values in the same order; only four column names differ by
        // side. A column added or moved here must be matched in the insert below.
        BulkInsert ins(db, rec ? QStringLiteral("CKREC") : QStringLiteral("CKPAY"),
                       {QStringLiteral("TICKET"), QStringLiteral("TIC_AMT"),
                        rec ? QStringLiteral("REC0_DA") : QStringLiteral("PAY0_DA"), QStringLiteral("DUE_DA"),
                        rec ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO"),
                        rec ? QStringLiteral("CUS_AB") : QStringLiteral("VDR_AB"),
                        rec ? QStringLiteral("REC_NO") : QStringLiteral("PAY_NO"), QStringLiteral("SBJ_NO"),
                        QStringLiteral("STATUS"), QStringLiteral("DEL_FLAG")});
        // Due dates wrap after 365 days and so stay within the year that detail() asks for.
        // Receivable note 369 gets ticket R000369, amount 1369, due date 5 January (369 % 365 =
        // 4), partner C69, account 20 and status 1, as every fifth note does.
        for (int i = 0; i < notes / 2; ++i)
            ins.insert({QStringLiteral("%1%2").arg(rec ? 'R' : 'P').arg(i, 6, 10, QLatin1Char('0')), 1000.0 + i,
                        QDate(kYear, 1, 5), QDate(kYear, 1, 1).addDays(i % 365), QStringLiteral("C%1").arg(i % 300),
                        QStringLiteral("伙伴%1").arg(i % 300), QStringLiteral("S%1").arg(i), bank(i), i % 5 == 4 ? 1 : 0,
                        false});
    }
    tx.commit();
}

// Returns the milliseconds taken to build the list and puts its record count in rows. The options
// and the work table are set up before the clock starts.
double detail(NoteSide side, int& rows)
{
    NoteDetailOptions o;
    o.side = side;
    o.sort = 2;
    o.dueFrom = QDate(kYear, 1, 1);
    o.dueTo = QDate(kYear, 12, 31);
    Table work(nullptr, QString());
    QElapsedTimer t;
    t.start();
    BuildNoteDetailList(work, o);
    rows = work.recordCount();
    return t.nsecsElapsed() / 1e6;
}

double estimate(FundsEstimate& f)
{
    QElapsedTimer t;
    t.start();
    f = EstimateFunds(QDate(kYear, 12, 31));
    return t.nsecsElapsed() / 1e6;
}

qint64 yearLines() { return Query(DataDatabase().get(), QStringLiteral("ACJRM")).count().scalar().toLongLong(); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number gives 0 here, not the default.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir, small;
    makeRoot(dir.path() + QLatin1Char('/'));
    makeChart(DataDatabase().get());
    out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
    out.flush();
    out << QStringLiteral("    %1 s\n").arg(saveYear(DataDatabase().get(), count), 0, 'f', 1);
    setParameters(DataDatabase().get());
    addNotes(DataDatabase().get(), 20000);
    out << "Year of " << yearLines() << " voucher lines, 20,000 notes\n";
    int rows = 0;
    double ms = detail(NoteSide::Receivable, rows);
    out << QStringLiteral("(a) receivable detail by due date: %1 ms, %2 rows\n").arg(ms, 0, 'f', 1).arg(rows);
    ms = detail(NoteSide::Payable, rows);
    out << QStringLiteral("(b) payable detail by due date: %1 ms, %2 rows\n").arg(ms, 0, 'f', 1).arg(rows);
    FundsEstimate f;
    const double c = estimate(f);
    out << QStringLiteral("(c) funds estimate: %1 ms (funds %2)\n").arg(c, 0, 'f', 1).arg(f.total(), 0, 'f', 2);
    // Shows the first three results before the small year is generated.
    out.flush();

    // From here DataDatabase() gives the small books, so it is asked for again at each call
    // instead of being kept from the busy year.
    makeRoot(small.path() + QLatin1Char('/'));
    makeChart(DataDatabase().get());
    saveYear(DataDatabase().get(), 2500);
    setParameters(DataDatabase().get());
    // The same 20,000 notes as on the busy year, so that (c) and (d) differ in voucher lines
    // alone.
    addNotes(DataDatabase().get(), 20000);
    const double d = estimate(f);
    out << QStringLiteral("(d) funds estimate on a year of %1 lines: %2 ms; (c) / (d) %3 (should be near 1)\n")
               .arg(yearLines())
               .arg(d, 0, 'f', 1)
               .arg(d > 0 ? c / d : 0.0, 0, 'f', 2);
    return 0;
}
