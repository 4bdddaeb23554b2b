// Batch collection of notes receivable (集兑) on the books of a busy year:
// 250,000 vouchers of four lines (one million lines) saved through the voucher
// write service. Prints, each from the list to the last voucher written:
//  (a) 5,000 notes over 200 due dates collected on the busy year;
//  (b) 500 notes over 20 due dates on the busy year: a tenth of the notes
//      should take about a tenth of the time;
//  (c) 5,000 notes over 200 due dates on a small year of 2,500 vouchers: the
//      year's lines should not count.
//   bench_note_batches [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder (without notes) to measure again without generating the year.
#include "frame/rules/Accounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/NoteBatches.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

// The accounts the note vouchers use, taken from the bench chart.
const QString kNotesReceivable = accountNo(50);
QString bank(int i) { return accountNo(20 + i % 3); }

void setRoles(const std::shared_ptr<Database>& db)
{
    const QVariantMap roles{{QStringLiteral("SBJ_1141"), kNotesReceivable}, {QStringLiteral("SBJ_1142"), accountNo(51)},
                            {QStringLiteral("SBJ_1144"), accountNo(52)},      {QStringLiteral("SBJ_1101"), accountNo(53)},
                            {QStringLiteral("SBJ_2102"), accountNo(54)},      {QStringLiteral("SBJ_2141"), accountNo(55)},
                            {QStringLiteral("SBJ_2143"), accountNo(56)},      {QStringLiteral("SBJ_7301"), accountNo(57)}};
    if (Query(db, QStringLiteral("ACCPAR")).exists()) {
        Update u(db, QStringLiteral("ACCPAR"));
        for (auto it = roles.cbegin(); it != roles.cend(); ++it)
            u.set(it.key(), it.value());
        u.exec();
    } else {
        InsertRow(db, QStringLiteral("ACCPAR"), roles);
    }
    LoadParamAccounts();
}

// `notes` notes spread evenly over `dates` due dates from `firstDue`.
void addNotes(const std::shared_ptr<Database>& db, const QString& prefix, int notes, int dates, const QDate& firstDue)
{
    Transaction tx(db);
    BulkInsert ins(db, QStringLiteral("CKREC"),
                   {QStringLiteral("TICKET"), QStringLiteral("TIC_AMT"), QStringLiteral("REC0_DA"), QStringLiteral("DUE_DA"),
                    QStringLiteral("CUS_NO"), QStringLiteral("CUS_AB"), QStringLiteral("REC_NO"), QStringLiteral("SBJ_NO"),
                    QStringLiteral("STATUS"), QStringLiteral("DEL_FLAG")});
    for (int i = 0; i < notes; ++i)
        ins.insert({QStringLiteral("%1%2").arg(prefix).arg(i, 5, 10, QLatin1Char('0')), 1000.0 + i,
                    QDate(kYear, 1, 5), firstDue.addDays(i % dates), QStringLiteral("C%1").arg(i % 300),
                    QStringLiteral("客户%1").arg(i % 300), QStringLiteral("R%1").arg(i), bank(i), 0, false});
    tx.commit();
}

struct Run {
    double ms = 0;
    BatchCount n;
};

Run collect(const QDate& from, const QDate& to)
{
    QElapsedTimer t;
    t.start();
    NoteBatchList list(NoteSide::Receivable, from, to);
    Run r;
    r.n = CollectNotesRec(list.entries());
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

void report(const char* what, const Run& r)
{
    out << QStringLiteral("%1: %2 ms, %3 notes in %4 vouchers, %5 ms per note\n")
               .arg(QString::fromLatin1(what))
               .arg(r.ms, 0, 'f', 1)
               .arg(r.n.notes)
               .arg(r.n.vouchers)
               .arg(r.n.notes ? r.ms / r.n.notes : 0.0, 0, 'f', 3);
    out.flush();
}

qint64 yearLines() { return Query(DataDatabase().get(), QStringLiteral("ACJRM")).count().scalar().toLongLong(); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir, small;
    openOrMakeYear(dir, count, out);
    setRoles(DataDatabase().get());
    out << "Year of " << yearLines() << " voucher lines\n";

    // (a) and (b) on the busy year; the notes of (b) fall due after those of (a).
    addNotes(DataDatabase().get(), QStringLiteral("A"), 5000, 200, QDate(kYear, 2, 1));
    addNotes(DataDatabase().get(), QStringLiteral("B"), 500, 20, QDate(kYear, 10, 1));
    const Run a = collect(QDate(kYear, 2, 1), QDate(kYear, 9, 30));
    report("(a) 5,000 notes over 200 due dates, busy year", a);
    const Run b = collect(QDate(kYear, 10, 1), QDate(kYear, 12, 31));
    report("(b) 500 notes over 20 due dates, busy year", b);
    out << QStringLiteral("    (a) / (b): %1 (notes 10)\n").arg(b.ms > 0 ? a.ms / b.ms : 0.0, 0, 'f', 1);

    // (c) the same 5,000 notes on a small year.
    makeRoot(small.path() + QLatin1Char('/'));
    makeChart(DataDatabase().get());
    saveYear(DataDatabase().get(), 2500);
    setRoles(DataDatabase().get());
    const qint64 smallLines = yearLines();
    addNotes(DataDatabase().get(), QStringLiteral("A"), 5000, 200, QDate(kYear, 2, 1));
    const Run c = collect(QDate(kYear, 2, 1), QDate(kYear, 9, 30));
    out << "Small year of " << smallLines << " voucher lines\n";
    report("(c) 5,000 notes over 200 due dates, small year", c);
    out << QStringLiteral("    (a) / (c): %1 (should be near 1)\n").arg(c.ms > 0 ? a.ms / c.ms : 0.0, 0, 'f', 2);
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
