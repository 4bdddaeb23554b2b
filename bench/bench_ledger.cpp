// The books at the size of a busy year: 250,000 vouchers of four lines over
// 300 accounts and 10 departments. Prints
//  (a) vouchers per second through the voucher write service against plain
//      prepared inserts of the same header and line rows;
//  (b) the time of the trial balance report of a month (its work table, as
//      the report window shows it), and of the balance of every account
//      asked one account at a time, as formula statements ask per cell;
//  (c) the time to read one account's lines of the year in date order, for a
//      busy and a quiet account (it should follow the account's lines);
//  (d) the peak memory of the process.
// Each engine is measured in a process of its own: SQLite, then a PostgreSQL
// server (QW_DATA_SERVER, libpq key=value; without it a throw-away local
// server made by scripts/pg-test-server.sh, or QW_PG_SCRIPT), and the two
// are set side by side at the end.
//   bench_ledger [vouchers]       (QW_BENCH_KEEP=1 keeps the generated data folder;
//                                  QW_BENCH_ENGINE=sqlite|pg measures one engine only)
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/TrialBalance.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerCheck.h"
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/VoucherWriter.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

const QStringList kHeaderFields = {"JRN_NO", "JRN_DA", "MON_NO", "REMARK", "CLSFLD", "USERNAME", "CRE_DA"};
const QStringList kLineFields = {"JRN_NO", "ITEM", "JRN_DA", "SBJ_NO", "SBJ4_NO", "DEP_NO", "DSP_NAME", "JRAMT", "FORCE_DC"};

void rawInsert(BulkInsert& headers, BulkInsert& lines, const VoucherData& v, int i)
{
    const QString no = QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0'));
    const QDate date = v.header.date;
    headers.insert({no, date, i + 1, v.header.remark, v.header.approved, CurrentUserName, QDate::currentDate()});
    double item = 110;
    for (const VoucherLineData& l : v.lines) {
        const QString& acc = l.fields.account;
        lines.insert({no, item, date, acc, acc.left(4), l.fields.department, l.fields.description, l.fields.amount,
                      l.fields.redInk});
        item += 10;
    }
}

// A figure for the table of both engines, read by the parent process.
void figure(const char* key, double value)
{
    out << "FIG " << key << ' ' << QString::number(value, 'f', 3) << "\n";
}

struct Row {
    const char* key;
    const char* caption;
    bool higherIsBetter;
    double target;   // PostgreSQL against SQLite; 0 for none
};

const Row kRows[] = {
    {"post", "posting, committed every 1000 (vouchers/s)", true, 0.25},
    {"post1", "posting, one commit per voucher (vouchers/s)", true, 0.25},
    {"tb", "trial balance report, a month (ms)", false, 2},
    // One query per call: the server's round trip, not its reading, sets the pace.
    {"cells", "balance per account, 600 calls (ms)", false, 0},
    {"busy", "detail ledger, busy account (ms)", false, 2},
    {"quiet", "detail ledger, quiet account (ms)", false, 2},
    {"check", "rebuild check of the totals (s)", false, 0},
    {"peak", "peak memory (MB)", false, 0},
};


int measureOne(int count);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    if (qEnvironmentVariableIsSet("QW_BENCH_ENGINE"))
        return measureOne(count);

    out << "SQLite:\n";
    out.flush();
    const auto lite = measure(QStringLiteral("sqlite"), QString(), app.arguments().mid(1), out);

    QHash<QString, double> pg;
    bool serverMissing = false;
    {
        BenchServer server(out);
        serverMissing = server.connection().isEmpty();
        if (!serverMissing) {
            out << "PostgreSQL (" << server.connection() << "):\n";
            out.flush();
            pg = measure(QStringLiteral("pg"), server.connection(), app.arguments().mid(1), out);
        }
    }

    out << QStringLiteral("\n%1 %2 %3 %4  %5\n").arg(QStringLiteral("both engines, %1 vouchers").arg(count), -48)
               .arg(QStringLiteral("SQLite"), 10).arg(QStringLiteral("PostgreSQL"), 11).arg(QStringLiteral("ratio"), 7)
               .arg(QStringLiteral("target"));
    for (const Row& r : kRows) {
        const double a = lite.value(QLatin1String(r.key), -1), b = pg.value(QLatin1String(r.key), -1);
        const bool both = a > 0 && b > 0;
        const double ratio = both ? b / a : 0;   // PostgreSQL over SQLite
        QString target;
        if (r.target > 0 && both) {
            const bool met = r.higherIsBetter ? ratio >= r.target : ratio <= r.target;
            target = QStringLiteral("%1 %2 %3").arg(r.higherIsBetter ? QStringLiteral(">=") : QStringLiteral("<="))
                         .arg(r.target, 0, 'f', 2).arg(met ? QStringLiteral("met") : QStringLiteral("MISSED"));
        }
        out << QStringLiteral("%1 %2 %3 %4  %5\n").arg(QString::fromLatin1(r.caption), -48)
                   .arg(a >= 0 ? QString::number(a, 'f', 1) : QStringLiteral("-"), 10)
                   .arg(b >= 0 ? QString::number(b, 'f', 1) : QStringLiteral("-"), 11)
                   .arg(both ? QString::number(ratio, 'f', 2) : QStringLiteral("-"), 7).arg(target);
    }
    out.flush();
    return lite.isEmpty() || (!serverMissing && pg.isEmpty()) ? 1 : 0;
}

namespace {

int measureOne(int count)
{
    QTemporaryDir dir;
    if (qEnvironmentVariableIsSet("QW_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        out << "data kept in " << dir.path() << "\n";
    }
    // The second year folder takes the plain inserts.
    makeRoot(dir.path() + QLatin1Char('/'), 2);
    const auto books = DataDatabase().get();
    const auto raw = Database::open(dir.path() + QStringLiteral("/CO000001/YEAR%1/").arg(kYear + 1));
    makeChart(books);
    out << "Year of " << count << " vouchers x 4 lines, " << kAccounts << " accounts, " << kDepartments
        << " departments\n";

    // (a) The year through the service and as plain inserts, committed every kBatch vouchers.
    QElapsedTimer t;
    const double serviceRate = count / saveYear(books, count);
    {
        QRandomGenerator rng(42);
        BulkInsert headers(raw, QStringLiteral("ACJRN"), kHeaderFields);
        BulkInsert lines(raw, QStringLiteral("ACJRM"), kLineFields);
        t.start();
        for (int i = 0; i < count; i += kBatch) {
            Transaction tx(raw);
            for (int j = i; j < std::min(count, i + kBatch); ++j)
                rawInsert(headers, lines, voucherAt(j, count, rng), j);
            tx.commit();
        }
    }
    const double rawRate = count / (t.nsecsElapsed() / 1e9);
    figure("post", serviceRate);
    out << QStringLiteral("(a) service %1 vouchers/s, plain inserts %2 vouchers/s: %3 of the plain rate "
                          "(target at least 0.25), committed every %4 vouchers\n")
               .arg(serviceRate, 0, 'f', 0).arg(rawRate, 0, 'f', 0).arg(serviceRate / rawRate, 0, 'f', 2).arg(kBatch);
    {
        // Each voucher committed on its own, as a workstation saves them.
        constexpr int kSample = 1000;
        QRandomGenerator rng(7);
        VoucherWriter w;
        t.start();
        for (int i = 0; i < kSample; ++i) {
            VoucherData v = voucherAt(i, kSample, rng);
            w.saveNew(v);
        }
        const double single = kSample / (t.nsecsElapsed() / 1e9);
        BulkInsert headers(raw, QStringLiteral("ACJRN"), kHeaderFields);
        BulkInsert lines(raw, QStringLiteral("ACJRM"), kLineFields);
        t.start();
        for (int i = 0; i < kSample; ++i) {
            Transaction tx(raw);
            rawInsert(headers, lines, voucherAt(i, kSample, rng), count + i);
            tx.commit();
        }
        figure("post1", single);
        const double singleRaw = kSample / (t.nsecsElapsed() / 1e9);
        out << QStringLiteral("    one commit per voucher: service %1 vouchers/s, plain inserts %2 vouchers/s: %3\n")
                   .arg(single, 0, 'f', 0).arg(singleRaw, 0, 'f', 0).arg(single / singleRaw, 0, 'f', 2);
    }

    // (b) The trial balance of June as the report builds it, every account of the chart.
    const QDate monthEnd(kYear, 6, 30);
    {
        TrialBalanceOptions o;
        o.begin = QDate(kYear, 6, 1);
        o.end = monthEnd;
        o.level = 7;
        Table work(nullptr, QString());
        qint64 bestReport = std::numeric_limits<qint64>::max();
        TrialBalanceAmounts totals;
        for (int round = 0; round < 5; ++round) {
            t.start();
            TrialBalanceBuilder b(work, QStringLiteral("_F3F2"));
            b.build(o);
            bestReport = std::min(bestReport, t.nsecsElapsed());
            totals = b.totals();
        }
        figure("tb", bestReport / 1e6);
        out << QStringLiteral("(b) trial balance report of June: %1 ms; period debit %2, credit %3, closing debit %4, credit %5\n")
                   .arg(bestReport / 1e6, 0, 'f', 1).arg(totals.periodDebit, 0, 'f', 2).arg(totals.periodCredit, 0, 'f', 2)
                   .arg(totals.closingDebit, 0, 'f', 2).arg(totals.closingCredit, 0, 'f', 2);
    }
    // The same balances asked account by account: debit and credit to date of every account.
    QStringList leaves;
    for (int i = 0; i < kAccounts; ++i)
        leaves << accountNo(i);
    double td = 0, tc = 0;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int round = 0; round < 5; ++round) {
        td = tc = 0;
        t.start();
        for (const QString& a : leaves) {
            td += OpeningBalanceAt(a, 0, true, QString(), true, monthEnd);
            tc += OpeningBalanceAt(a, 1, true, QString(), true, monthEnd);
        }
        best = std::min(best, t.nsecsElapsed());
    }
    figure("cells", best / 1e6);
    out << QStringLiteral("    balance of %1 accounts at %2 asked per account (%3 calls): %4 ms, %5 us per call; debit %6, credit %7\n")
               .arg(leaves.size()).arg(monthEnd.toString(Qt::ISODate)).arg(2 * leaves.size()).arg(best / 1e6, 0, 'f', 1)
               .arg(best / 1e3 / (2 * leaves.size()), 0, 'f', 1).arg(td, 0, 'f', 2).arg(tc, 0, 'f', 2);
    t.start();
    const double mid = GroupBalanceAt(QStringLiteral("11"), true, true, QString(), QDate(kYear, 6, 15));
    out << QStringLiteral("    group 11 mid-month (15 June): %1 ms, balance %2\n").arg(t.nsecsElapsed() / 1e6, 0, 'f', 1).arg(mid, 0, 'f', 2);
    out << "    plan of a month-end total: "
        << Query(books, QStringLiteral("ACSBJ")).sum(ledger::MonthColumns(acsbj::kNdAmt, acsbj::kNcAmt, 0, 6, 0), QStringLiteral("T"))
               .where(ledger::AccountCond(accountNo(5), false)).plan().replace(QLatin1Char('\n'), QStringLiteral(" / "))
        << "\n";
    out << "    plan of a month's lines: "
        << ledger::LineQuery(books, {QStringLiteral("11"), false, false, QString()}).sum(ledger::EffectExpr(), QStringLiteral("T"))
               .where(ledger::DateWindow(QDate(kYear, 6, 1), QDate(kYear, 6, 15), true)).plan().replace(QLatin1Char('\n'), QStringLiteral(" / "))
        << "\n";

    // (c) One account's lines of the year in date order, the best of five
    // walks (the first also compiles the cursor's statements).
    for (int which : {0, 1}) {
        const QString acc = accountNo(which);
        int n = 0;
        bool ordered = true;
        double firstMs = 0, ms = 0;
        for (int round = 0; round < 5; ++round) {
            TablePtr lines = OpenTable(QStringLiteral("ACJRM"), QStringLiteral("ACJRM2"));
            t.start();
            lines->setRange({acc, QDate(kYear, 1, 1)}, {acc, QDate(kYear, 12, 31)});
            n = 0;
            QDate last;
            double sum = 0;
            for (lines->first(); !lines->eof(); lines->next()) {
                const QDate d = lines->field(QStringLiteral("JRN_DA")).asDate();
                ordered = ordered && (!last.isValid() || last <= d);
                last = d;
                sum += lines->field(QStringLiteral("JRAMT")).asFloat();
                ++n;
            }
            const double took = t.nsecsElapsed() / 1e6;
            if (round == 0)
                firstMs = ms = took;
            ms = std::min(ms, took);
        }
        figure(which == 0 ? "busy" : "quiet", ms);
        out << QStringLiteral("(c) account %1: %2 lines in %3 ms (%4 us per line; first walk %5 ms), %6\n")
                   .arg(acc).arg(n).arg(ms, 0, 'f', 1).arg(n ? ms * 1000 / n : 0, 0, 'f', 1).arg(firstMs, 0, 'f', 1)
                   .arg(ordered ? QStringLiteral("in date order") : QStringLiteral("OUT OF ORDER"));
    }

    t.start();
    const auto diffs = CheckLedgerTotals(books);
    const double checkSeconds = t.nsecsElapsed() / 1e9;
    out << QStringLiteral("    rebuild check: %1 differences in %2 s\n").arg(diffs.size()).arg(checkSeconds, 0, 'f', 1);
    figure("check", checkSeconds);
    figure("peak", peakKb() / 1024.0);
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return diffs.empty() ? 0 : 1;
}

} // namespace
