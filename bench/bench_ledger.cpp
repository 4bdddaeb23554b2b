// The books at the size of a busy year: 250,000 vouchers of four lines over
// 300 accounts and 10 departments. Prints
//  (a) vouchers per second through the voucher write service against plain
//      prepared inserts of the same header and line rows;
//  (b) the time of a trial balance of every account at a month end;
//  (c) the time to read one account's lines of the year in date order, for a
//      busy and a quiet account (it should follow the account's lines);
//  (d) the peak memory of the process.
//   bench_ledger [vouchers]       (QW_BENCH_KEEP=1 keeps the generated data folder)
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/Query.h"
#include "frame/Table.h"
#include "frame/TableAccess.h"
#include "vouchers/ledger/BalanceQueries.h"
#include "vouchers/ledger/LedgerCheck.h"
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/VoucherWriter.h"

#include "BenchBooks.h"

#include <QCoreApplication>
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
    const QDate date = v.header.value(QStringLiteral("JRN_DA")).toDate();
    headers.insert({no, date, i + 1, v.header.value(QStringLiteral("REMARK")), v.header.value(QStringLiteral("CLSFLD")),
                    CurrentUserName, QDate::currentDate()});
    double item = 110;
    for (const VoucherLineData& l : v.lines) {
        const QString acc = l.fields.value(QStringLiteral("SBJ_NO")).toString();
        lines.insert({no, item, date, acc, acc.left(4), l.fields.value(QStringLiteral("DEP_NO")),
                      l.fields.value(QStringLiteral("DSP_NAME")), l.fields.value(QStringLiteral("JRAMT")),
                      l.fields.value(QStringLiteral("FORCE_DC"))});
        item += 10;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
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
        const double singleRaw = kSample / (t.nsecsElapsed() / 1e9);
        out << QStringLiteral("    one commit per voucher: service %1 vouchers/s, plain inserts %2 vouchers/s: %3\n")
                   .arg(single, 0, 'f', 0).arg(singleRaw, 0, 'f', 0).arg(single / singleRaw, 0, 'f', 2);
    }

    // (b) Trial balance at a month end: debit and credit to date of every account.
    const QDate monthEnd(kYear, 6, 30);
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
    out << QStringLiteral("(b) trial balance of %1 accounts at %2: %3 ms (target under 50 ms); debit %4, credit %5\n")
               .arg(leaves.size()).arg(monthEnd.toString(Qt::ISODate)).arg(best / 1e6, 0, 'f', 1)
               .arg(td, 0, 'f', 2).arg(tc, 0, 'f', 2);
    t.start();
    const double mid = GroupBalanceAt(QStringLiteral("11"), true, true, QString(), QDate(kYear, 6, 15));
    out << QStringLiteral("    group 11 mid-month (15 June): %1 ms, balance %2\n").arg(t.nsecsElapsed() / 1e6, 0, 'f', 1).arg(mid, 0, 'f', 2);
    out << "    plan of a month-end total: "
        << Query(books, QStringLiteral("ACSBJ")).sum(ledger::MonthColumns(QStringLiteral("ND_AMT%1"), QStringLiteral("NC_AMT%1"), 0, 6, 0), QStringLiteral("T"))
               .where(ledger::AccountCond(accountNo(5), false)).plan().replace(QLatin1Char('\n'), QStringLiteral(" / "))
        << "\n";
    out << "    plan of a month's lines: "
        << ledger::LineQuery(books, {QStringLiteral("11"), false, false, QString()}).sum(ledger::EffectExpr(), QStringLiteral("T"))
               .where(ledger::DateWindow(QDate(kYear, 6, 1), QDate(kYear, 6, 15), true)).plan().replace(QLatin1Char('\n'), QStringLiteral(" / "))
        << "\n";

    // (c) One account's lines of the year in date order.
    for (int which : {0, 1}) {
        const QString acc = accountNo(which);
        TablePtr lines = OpenTable(QStringLiteral("ACJRM"), QStringLiteral("ACJRM2"));
        t.start();
        lines->setRange({acc, QDate(kYear, 1, 1)}, {acc, QDate(kYear, 12, 31)});
        int n = 0;
        QDate last;
        bool ordered = true;
        double sum = 0;
        for (lines->first(); !lines->eof(); lines->next()) {
            const QDate d = lines->field(QStringLiteral("JRN_DA")).asDate();
            ordered = ordered && (!last.isValid() || last <= d);
            last = d;
            sum += lines->field(QStringLiteral("JRAMT")).asFloat();
            ++n;
        }
        const double ms = t.nsecsElapsed() / 1e6;
        out << QStringLiteral("(c) account %1: %2 lines in %3 ms (%4 us per line), %5\n")
                   .arg(acc).arg(n).arg(ms, 0, 'f', 1).arg(n ? ms * 1000 / n : 0, 0, 'f', 1)
                   .arg(ordered ? QStringLiteral("in date order") : QStringLiteral("OUT OF ORDER"));
    }

    t.start();
    const auto diffs = CheckLedgerTotals(books);
    out << QStringLiteral("    rebuild check: %1 differences in %2 s\n").arg(diffs.size()).arg(t.nsecsElapsed() / 1e9, 0, 'f', 1);
    out << QStringLiteral("(d) peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return diffs.empty() ? 0 : 1;
}
