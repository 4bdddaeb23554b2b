// A generated year loaded from CSV (gen_year.py: acjrn.csv "number,date",
// acjrm.csv "number,line,date,account,department,amount"), the same data
// the plain-text ledger tools read as a journal:
//  (a) posts every voucher through the voucher write service into a fresh
//      company and year (chart and departments made from the CSV), committed
//      every kBatch vouchers, and prints vouchers/s per tenth of the year, so
//      that the rate shows whether it stays flat as the year fills;
//  (b) loads the same rows as plain prepared inserts, and by the sqlite3
//      program when it is installed (the engine's own limit); then the same
//      inserts as bare SQL with a savepoint per voucher and the account and
//      department month totals written at each commit, the least any save
//      that keeps sound books can cost;
//  (c) times the trial balance (all vouchers and approved only), the detail
//      ledger of account 110101 (else the busiest), the journal of the year
//      and the general ledger of one main account with the report services,
//      each beside its floor: the raw SQL of the same rows on the same file
//      in the same run; and checks the figures against sums made here from
//      the CSV;
//  (d) times the trial balance, the detail ledger and the journal as whole
//      processes (this program run again for one report), as the plain-text
//      ledger tools are timed;
//  (e) prints the table of figures, floors, ratios and targets, and the peak memory.
//   bench_general_year CSV_FOLDER   (make it with gen_year.py DIR 25000|100000|250000)
// Every tenth voucher stays unapproved. QW_BENCH_KEEP keeps the data folder;
// QW_BENCH_ROOT names a data folder kept from an earlier run on the same CSV,
// and then only the reports are timed (loading a big year takes minutes).
// Times are medians of QW_BENCH_RUNS runs (5). The ledger-cli figures of
// shared/bench/anchors.sh on the same year, given as QW_ANCHOR_BAL and
// QW_ANCHOR_REG (seconds of "ledger bal" and "ledger reg" of 110101), add the
// ratios to them.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/GeneralLedger.h"
#include "reports/general/JournalBook.h"
#include "reports/general/TrialBalance.h"
#include "vouchers/ledger/UnapprovedTotals.h"
#include "vouchers/ledger/VoucherWriter.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <tuple>
#include <utility>
#include <vector>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

struct CsvLine {
    QString account, department;
    double amount = 0;
};

struct CsvVoucher {
    QString number;
    QDate date;
    std::vector<CsvLine> lines;
};

// Reads the two files in step: the lines of a voucher follow one another.
class CsvYear {
public:
    explicit CsvYear(const QString& folder)
        : m_headers(folder + QStringLiteral("/acjrn.csv")), m_lines(folder + QStringLiteral("/acjrm.csv"))
    {
        if (!m_headers.open(QIODevice::ReadOnly) || !m_lines.open(QIODevice::ReadOnly))
            throw std::runtime_error("acjrn.csv / acjrm.csv missing");
    }
    bool next(CsvVoucher& v)
    {
        const QByteArray h = m_headers.readLine().trimmed();
        if (h.isEmpty())
            return false;
        const QList<QByteArray> hf = h.split(',');
        v.number = QString::fromLatin1(hf[0]);
        v.date = QDate::fromString(QString::fromLatin1(hf[1]), Qt::ISODate);
        v.lines.clear();
        for (;;) {
            if (m_pending.isEmpty())
                m_pending = m_lines.readLine().trimmed();
            if (m_pending.isEmpty())
                break;
            const QList<QByteArray> f = m_pending.split(',');
            if (QString::fromLatin1(f[0]) != v.number)
                break;
            v.lines.push_back({QString::fromLatin1(f[3]), QString::fromLatin1(f[4]), f[5].toDouble()});
            m_pending.clear();
        }
        return true;
    }

private:
    QFile m_headers, m_lines;
    QByteArray m_pending;
};

struct Sums {
    double debit = 0, credit = 0;
    int lines = 0;
};

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Processor seconds of this process (user and system), steadier than the
// clock on a busy machine.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int benchRuns()
{
    return qEnvironmentVariableIsSet("QW_BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("QW_BENCH_RUNS")) : 5;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median of a few runs (QW_BENCH_RUNS, 5): milliseconds of the clock,
// and of processor time (steadier on a busy machine).
struct Timing {
    double wall = 0, cpu = 0;
    QString text() const
    {
        return QStringLiteral("%1 ms (%2 ms of processor)").arg(wall, 0, 'f', 1).arg(cpu, 0, 'f', 1);
    }
};

template <typename F>
Timing best(F&& f)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < benchRuns(); ++i) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuSeconds();
        f();
        wall.push_back(ms(t));
        cpu.push_back((cpuSeconds() - cpu0) * 1000);
    }
    return {median(wall), median(cpu)};
}

// The floor of a report: its rows read by raw SQL through the engine, every
// column of every row taken as text or number, nothing else done.
Timing floorOf(const std::shared_ptr<Database>& db, const QString& sql, const QVariantList& binds, qint64* rows = nullptr)
{
    return best([&] {
        Statement st(db, sql);
        for (int i = 0; i < binds.size(); ++i)
            st.bind(i, binds[i]);
        qint64 n = 0;
        double sink = 0;
        while (st.next()) {
            for (int c = 0; c < st.columnCount(); ++c)
                sink += st.textAt(c).size();
            ++n;
        }
        if (rows)
            *rows = n;
        (void)sink;
    });
}

// One report in a process of its own (this program with --report), the
// median of the runs, in seconds.
double processSeconds(const QString& report, const QString& root, const QString& account)
{
    std::vector<double> s;
    for (int i = 0; i < benchRuns(); ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--report"), report, root, account});
        p.waitForFinished(-1);
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return -1;
        s.push_back(t.nsecsElapsed() / 1e9);
    }
    return median(s);
}

// The child of processSeconds: opens the books and builds one report.
int runOneReport(const QString& report, QString root, const QString& account)
{
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    pointAt(root);
    const QDate jan1(kYear, 1, 1), dec31(kYear, 12, 31);
    Table work(nullptr, QString()), master(nullptr, QString());
    if (report == QLatin1String("tb")) {
        TrialBalanceOptions tb;
        tb.begin = jan1;
        tb.end = dec31;
        tb.level = 7;
        TrialBalanceBuilder(work, QStringLiteral("_F3F2")).build(tb);
    } else if (report == QLatin1String("dl")) {
        DetailLedgerOptions dl = DetailLedgerOptions::defaults(jan1);
        dl.begin = jan1;
        dl.end = dec31;
        dl.accountFrom = dl.accountTo = account;
        DetailLedgerBuilder(master, work).build(dl);
    } else if (report == QLatin1String("journal")) {
        JournalBookOptions jo;
        jo.begin = jan1;
        jo.end = dec31;
        JournalBookBuilder(work).build(jo);
    } else {
        return 2;
    }
    return 0;
}

bool same(double a, double b) { return std::fabs(a - b) < 0.005; }

// The year's header and line rows as plain prepared inserts, committed every
// kBatch vouchers; `guarded`: with what the service must add for sound books,
// as bare SQL: a savepoint per voucher (a failed voucher undoes only itself)
// and the account and department month totals, summed per batch and written
// at its commit. Gives vouchers a second of the clock and of processor time.
std::pair<double, double> bareInserts(const std::shared_ptr<Database>& raw, const QString& csv, const QStringList& accounts,
                                      bool guarded)
{
    if (guarded) {
        Transaction tx(raw);
        for (const QString& a : accounts)
            InsertRow(raw, QStringLiteral("ACSBJ"), {{QStringLiteral("SBJ_NO"), a}});
        tx.commit();
    }
    BulkInsert headers(raw, QStringLiteral("ACJRN"), {"JRN_NO", "JRN_DA", "MON_NO", "CLSFLD"});
    BulkInsert lines(raw, QStringLiteral("ACJRM"), {"JRN_NO", "ITEM", "JRN_DA", "SBJ_NO", "SBJ4_NO", "DEP_NO", "DSP_NAME", "JRAMT"});
    Statement savepoint(raw, QStringLiteral("SAVEPOINT v")), release(raw, QStringLiteral("RELEASE v"));
    // A department row is added to, or made when the update finds none.
    std::vector<Statement> accountAdds, deptAdds, deptMakes;
    for (int m = 0; m <= 12; ++m) {
        const QString d = MonthColumn("ND_AMT", m), c = MonthColumn("NC_AMT", m);
        accountAdds.emplace_back(raw, QStringLiteral("UPDATE ACSBJ SET %1 = %1 + ?, %2 = %2 + ? WHERE SBJ_NO = ?").arg(d, c));
        const QString td = MonthColumn("TRU_D", m), tc = MonthColumn("TRU_C", m);
        deptAdds.emplace_back(raw, QStringLiteral("UPDATE ACBGM SET %1 = %1 + ?, %2 = %2 + ? WHERE SBJ_NO = ? AND DEP_NO = ?").arg(td, tc));
        deptMakes.emplace_back(raw, QStringLiteral("INSERT INTO ACBGM (%1, %2, SBJ_NO, DEP_NO) VALUES (?, ?, ?, ?)").arg(td, tc));
    }
    struct Sum {
        double debit = 0, credit = 0;
    };
    QHash<QString, Sum> accountSums, deptSums;   // keyed by month, account (and department)
    const auto writeSums = [&] {
        for (auto it = accountSums.cbegin(); it != accountSums.cend(); ++it) {
            Statement& st = accountAdds[size_t(it.key().left(2).toInt())];
            st.bind(0, it->debit);
            st.bind(1, it->credit);
            st.bind(2, it.key().mid(2));
            st.exec();
        }
        for (auto it = deptSums.cbegin(); it != deptSums.cend(); ++it) {
            const size_t m = size_t(it.key().left(2).toInt());
            const QStringList k = it.key().mid(2).split(QLatin1Char(' '));
            for (Statement* st : {&deptAdds[m], &deptMakes[m]}) {
                st->bind(0, it->debit);
                st->bind(1, it->credit);
                st->bind(2, k[0]);
                st->bind(3, k[1]);
                if (st->exec() > 0)
                    break;
            }
        }
        accountSums.clear();
        deptSums.clear();
    };
    CsvYear year(csv);
    CsvVoucher cv;
    double seconds = 0, cpu = 0;
    int i = 0;
    QElapsedTimer t;
    std::unique_ptr<Transaction> tx;
    while (year.next(cv)) {
        t.start();
        const double cpu0 = cpuSeconds();
        if (!tx)
            tx = std::make_unique<Transaction>(raw);
        if (guarded)
            savepoint.exec();
        headers.insert({cv.number, cv.date, i + 1, i % 10 != 0});
        double item = 110;
        const QString month = QStringLiteral("%1").arg(cv.date.month(), 2, 10, QLatin1Char('0'));
        for (const CsvLine& l : cv.lines) {
            lines.insert({cv.number, item, cv.date, l.account, l.account.left(4), l.department, cv.number, l.amount});
            item += 10;
            if (!guarded)
                continue;
            Sum& a = accountSums[month + l.account];
            Sum& d = deptSums[month + l.account + QLatin1Char(' ') + l.department];
            (l.amount >= 0 ? a.debit : a.credit) += std::fabs(l.amount);
            (l.amount >= 0 ? d.debit : d.credit) += std::fabs(l.amount);
        }
        if (guarded)
            release.exec();
        if (++i % kBatch == 0) {
            writeSums();
            tx->commit();
            tx.reset();
        }
        seconds += t.nsecsElapsed() / 1e9;
        cpu += cpuSeconds() - cpu0;
    }
    if (tx) {
        t.start();
        const double cpu0 = cpuSeconds();
        writeSums();
        tx->commit();
        seconds += t.nsecsElapsed() / 1e9;
        cpu += cpuSeconds() - cpu0;
    }
    return {i / seconds, i / cpu};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--report") == 0)
        return runOneReport(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLatin1(argv[4]));
    if (argc < 2) {
        out << "usage: bench_general_year CSV_FOLDER (made by gen_year.py)\n";
        return 2;
    }
    const QString csv = QString::fromLocal8Bit(argv[1]);

    // The chart, the departments and the independent sums, from one reading of the lines.
    QMap<QString, Sums> byAccount, approvedByAccount;   // every tenth voucher stays unapproved
    QSet<QString> departments;
    int vouchers = 0;
    {
        CsvYear year(csv);
        CsvVoucher v;
        while (year.next(v)) {
            ++vouchers;
            for (const CsvLine& l : v.lines) {
                Sums& s = byAccount[l.account];
                (l.amount >= 0 ? s.debit : s.credit) += std::fabs(l.amount);
                ++s.lines;
                if ((vouchers - 1) % 10 != 0)
                    (l.amount >= 0 ? approvedByAccount[l.account].debit : approvedByAccount[l.account].credit) +=
                        std::fabs(l.amount);
                departments.insert(l.department);
            }
        }
    }

    qint64 lineCount = 0;
    for (const Sums& s : byAccount)
        lineCount += s.lines;
    out << "Year of " << vouchers << " vouchers, " << lineCount << " lines, " << byAccount.size() << " accounts, "
        << departments.size() << " departments\n";
    out.flush();

    QTemporaryDir dir;
    QString reuse = qEnvironmentVariable("QW_BENCH_ROOT");
    if (!reuse.isEmpty() && !reuse.endsWith(QLatin1Char('/')))
        reuse += QLatin1Char('/');
    double postingSeconds = 0, postingCpu = 0, plainRate = 0, plainCpuRate = 0, importRate = 0;
    double guardedRate = 0, guardedCpuRate = 0;   // (b2)
    const auto postingRate = [&] { return vouchers / postingSeconds; };
    QString sqliteFigure = QStringLiteral("(sqlite3 not installed)");
    if (!reuse.isEmpty()) {
        pointAt(reuse);
        out << "books of " << reuse << " (loaded before; only the reports are timed)\n";
    } else {
    if (qEnvironmentVariableIsSet("QW_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        out << "data kept in " << dir.path() << "\n";
    }
    makeRoot(dir.path() + QLatin1Char('/'), 3);   // the second year takes the plain inserts, the third (b2)
    const auto books = DataDatabase().get();
    {
        Transaction tx(books);
        QString main;
        for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it) {
            if (it.key().left(4) != main) {
                main = it.key().left(4);
                InsertRow(books, QStringLiteral("ACSBJ"),
                          {{QStringLiteral("SBJ_NO"), main}, {QStringLiteral("SBJ_NAME"), QStringLiteral("科目%1").arg(main)},
                           {QStringLiteral("IS_DEBIT"), true}});
            }
            InsertRow(books, QStringLiteral("ACSBJ"),
                      {{QStringLiteral("SBJ_NO"), it.key()}, {QStringLiteral("SBJ_NAME"), QStringLiteral("明细%1").arg(it.key())},
                       {QStringLiteral("IS_DEBIT"), true}});
        }
        for (const QString& d : departments)
            InsertRow(books, QStringLiteral("DEPART"), {{QStringLiteral("DEP_NO"), d}});
        tx.commit();
    }
    // (a) Posting through the service; the CSV is read outside the clock.
    QStringList tenths;
    int renumbered = 0;
    {
        CsvYear year(csv);
        CsvVoucher cv;
        VoucherWriter w;
        QElapsedTimer t;
        double tenthSeconds = 0;
        int i = 0, tenthStart = 0;
        const int tenth = std::max(1, vouchers / 10);
        std::unique_ptr<Transaction> tx;
        while (year.next(cv)) {
            VoucherData v;
            v.header.number = cv.number;
            v.header.date = cv.date;
            v.header.remark = cv.number;
            v.header.approved = i % 10 != 0;
            for (const CsvLine& l : cv.lines) {
                VoucherLineData d;
                d.fields.account = l.account;
                d.fields.department = l.department;
                d.fields.amount = l.amount;
                d.fields.description = cv.number;
                v.lines.push_back(d);
            }
            t.start();
            const double cpu0 = cpuSeconds();
            if (!tx)
                tx = std::make_unique<Transaction>(books);
            if (w.saveNew(v).renumbered())
                ++renumbered;
            ++i;
            if (i % kBatch == 0 || i == vouchers) {
                tx->commit();
                tx.reset();
            }
            const double s = t.nsecsElapsed() / 1e9;
            postingCpu += cpuSeconds() - cpu0;
            postingSeconds += s;
            tenthSeconds += s;
            if (i - tenthStart == tenth || i == vouchers) {
                tenths << QString::number((i - tenthStart) / tenthSeconds, 'f', 0);
                tenthStart = i;
                tenthSeconds = 0;
            }
        }
    }
    out << QStringLiteral("(a) posting through the voucher write service: %1 s, %2 vouchers/s (%4 s of processor, %5 vouchers/s)%3\n")
               .arg(postingSeconds, 0, 'f', 1).arg(postingRate(), 0, 'f', 0)
               .arg(renumbered ? QStringLiteral(" (%1 numbers given anew)").arg(renumbered) : QString())
               .arg(postingCpu, 0, 'f', 1).arg(vouchers / postingCpu, 0, 'f', 0);
    out << "    vouchers/s by tenth of the year: " << tenths.join(QStringLiteral(" ")) << "\n";
    out.flush();

    // (b) Plain prepared inserts of the same header and line rows, then the
    // same with a savepoint per voucher and the month totals.
    const QString year2 = dir.path() + QStringLiteral("/CO000001/YEAR%1/").arg(kYear + 1);
    const QString year3 = dir.path() + QStringLiteral("/CO000001/YEAR%1/").arg(kYear + 2);
    std::tie(plainRate, plainCpuRate) = bareInserts(Database::open(year2), csv, byAccount.keys(), false);
    std::tie(guardedRate, guardedCpuRate) = bareInserts(Database::open(year3), csv, byAccount.keys(), true);
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!sqlite.isEmpty()) {
        const QString db = dir.path() + QStringLiteral("/raw.db");
        QProcess p;
        p.setWorkingDirectory(csv);
        QElapsedTimer t;
        t.start();
        p.start(sqlite, {db});
        p.write("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;\n"
                "CREATE TABLE ACJRN(JRN_NO TEXT PRIMARY KEY, JRN_DA TEXT);\n"
                "CREATE TABLE ACJRM(JRN_NO TEXT, SEQ INT, JRN_DA TEXT, SBJ_NO TEXT, DEP_NO TEXT, JRAMT REAL, PRIMARY KEY(JRN_NO,SEQ));\n"
                "CREATE INDEX ACJRM2 ON ACJRM(SBJ_NO, JRN_DA);\n.mode csv\n.import acjrn.csv ACJRN\n.import acjrm.csv ACJRM\n");
        p.closeWriteChannel();
        p.waitForFinished(-1);
        const double s = t.nsecsElapsed() / 1e9;
        importRate = vouchers / s;
        sqliteFigure = QStringLiteral("%1 s (%2 vouchers/s)").arg(s, 0, 'f', 1).arg(vouchers / s, 0, 'f', 0);
    }
    out << QStringLiteral("(b) plain prepared inserts: %1 vouchers/s (%3 vouchers/s of processor); raw import by sqlite3: %2\n")
               .arg(plainRate, 0, 'f', 0).arg(sqliteFigure).arg(plainCpuRate, 0, 'f', 0);
    out << QStringLiteral("(b2) the same with a savepoint per voucher and the month totals: %1 vouchers/s (%2 vouchers/s of processor), "
                          "%3 of plain inserts\n")
               .arg(guardedRate, 0, 'f', 0).arg(guardedCpuRate, 0, 'f', 0).arg(guardedRate / plainRate, 0, 'f', 2);
    out.flush();
    }

    // (c) The reports, from an empty work table to a filled one.
    const QDate jan1(kYear, 1, 1), dec31(kYear, 12, 31);
    Table work(nullptr, QString()), master(nullptr, QString()), rows(nullptr, QString());
    QStringList faults;

    TrialBalanceOptions tb;
    tb.begin = jan1;
    tb.end = dec31;
    tb.level = 7;
    const auto books = DataDatabase().get();
    const Timing tbMs = best([&] { TrialBalanceBuilder(work, QStringLiteral("_F3F2")).build(tb); });
    const Timing tbFloor = floorOf(books, QStringLiteral("SELECT SBJ_NO, sum(JRAMT) FROM ACJRM GROUP BY SBJ_NO"), {});
    {
        int checked = 0;
        for (work.first(); !work.eof(); work.next()) {
            const QString acc = work.field(QStringLiteral("SBJ_NO")).asString().trimmed();
            const auto it = byAccount.constFind(acc);
            if (it == byAccount.constEnd())
                continue;
            ++checked;
            const double net = it->debit - it->credit;
            if (!same(work.field(QStringLiteral("M_JRAMT")).asFloat(), it->debit)
                || !same(work.field(QStringLiteral("M_DRAMT")).asFloat(), it->credit)
                || !same(work.field(QStringLiteral("Y_JRAMT")).asFloat() - work.field(QStringLiteral("Y_DRAMT")).asFloat(), net))
                faults << QStringLiteral("trial balance of %1").arg(acc);
        }
        if (checked != byAccount.size())
            faults << QStringLiteral("trial balance lists %1 of %2 accounts").arg(checked).arg(byAccount.size());
    }
    tb.includeUnapproved = false;
    // A year file older than the kept unapproved totals gets them filled from the lines once.
    QString fillFigure;
    if (DataDatabase().get()->awaitsRebuild(QStringLiteral("ACJRU"))) {
        QElapsedTimer t;
        t.start();
        QHash<QString, UnapprovedMonths> unused;
        UnapprovedMonthTotals(DataDatabase().get(), unused);
        fillFigure = QStringLiteral("%1 ms").arg(t.nsecsElapsed() / 1e6, 0, 'f', 0);
    }
    const Timing tbApprovedMs = best([&] { TrialBalanceBuilder(work, QStringLiteral("_F3F2")).build(tb); });
    {
        int checked = 0;
        for (work.first(); !work.eof(); work.next()) {
            const QString acc = work.field(QStringLiteral("SBJ_NO")).asString().trimmed();
            const auto it = approvedByAccount.constFind(acc);
            if (it == approvedByAccount.constEnd())
                continue;
            ++checked;
            if (!same(work.field(QStringLiteral("M_JRAMT")).asFloat(), it->debit)
                || !same(work.field(QStringLiteral("M_DRAMT")).asFloat(), it->credit))
                faults << QStringLiteral("approved-only trial balance of %1").arg(acc);
        }
        if (checked != approvedByAccount.size())
            faults << QStringLiteral("approved-only trial balance lists %1 of %2 accounts").arg(checked).arg(approvedByAccount.size());
    }

    // The account ledger-cli's register is timed on in anchors.sh, when the year has it.
    QString busiest = QStringLiteral("110101");
    if (!byAccount.contains(busiest)) {
        busiest.clear();
        for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it)
            if (busiest.isEmpty() || it->lines > byAccount[busiest].lines)
                busiest = it.key();
    }
    DetailLedgerOptions dl = DetailLedgerOptions::defaults(jan1);
    dl.begin = jan1;
    dl.end = dec31;
    dl.accountFrom = dl.accountTo = busiest;
    const Timing dlMs = best([&] { DetailLedgerBuilder(master, rows).build(dl); });
    const Timing dlFloor = floorOf(books, QStringLiteral("SELECT * FROM ACJRM WHERE SBJ_NO = ? ORDER BY JRN_DA"), {busiest});
    {
        // Every line once, and the balance after the last line equal to the sums.
        rows.cancelRange();
        int n = 0;
        double balance = 0, running = 0;
        bool runs = true;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.field(QStringLiteral("SBJ_NO")).asString().trimmed() != busiest
                || rows.field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT")
                || rows.field(QStringLiteral("JRN_NOBak")).asString().isEmpty())
                continue;
            ++n;
            running += rows.field(QStringLiteral("C_JRAMT")).asFloat() - rows.field(QStringLiteral("D_JRAMT")).asFloat();
            const QString side = rows.field(QStringLiteral("F_DeBit")).asString().trimmed();
            const double shown = std::fabs(rows.field(QStringLiteral("L_JRAMT")).asFloat());
            balance = side == QStringLiteral("贷") ? -shown : shown;
            runs = runs && same(balance, running);
        }
        const Sums& s = byAccount[busiest];
        if (n != s.lines || !same(balance, s.debit - s.credit) || !runs)
            faults << QStringLiteral("detail ledger of %1: %2 of %3 lines, balance %4 against %5%6")
                          .arg(busiest).arg(n).arg(s.lines).arg(balance, 0, 'f', 2).arg(s.debit - s.credit, 0, 'f', 2)
                          .arg(runs ? QString() : QStringLiteral(", running balance differs"));
    }

    // The journal of the year: every line once, the period's debit and credit the CSV's.
    JournalBookOptions jo;
    jo.begin = jan1;
    jo.end = dec31;
    int journalLines = 0;
    double journalDebit = 0, journalCredit = 0;
    const Timing jMs = best([&] {
        JournalBookBuilder b(work);
        b.build(jo);
        journalLines = b.lineRows();
        journalDebit = b.periodDebit();
        journalCredit = b.periodCredit();
    });
    {
        Sums all;
        for (const Sums& x : byAccount) {
            all.debit += x.debit;
            all.credit += x.credit;
        }
        if (journalLines != lineCount || !same(journalDebit, all.debit) || !same(journalCredit, all.credit))
            faults << QStringLiteral("journal: %1 of %2 lines, %3 / %4 against %5 / %6")
                          .arg(journalLines).arg(lineCount).arg(journalDebit, 0, 'f', 2).arg(journalCredit, 0, 'f', 2)
                          .arg(all.debit, 0, 'f', 2).arg(all.credit, 0, 'f', 2);
    }
    qint64 journalFloorRows = 0;
    const Timing jFloor = floorOf(books,
                                  QStringLiteral("SELECT m.JRN_NO, m.JRN_DA, m.SBJ_NO, m.DSP_NAME, m.JRAMT, m.FORCE_DC "
                                                 "FROM ACJRM m JOIN ACJRN n ON n.JRN_NO = m.JRN_NO "
                                                 "WHERE m.JRN_DA BETWEEN ? AND ? ORDER BY m.JRN_NO, m.ITEM"),
                                  {QStringLiteral("%1-01-01").arg(kYear), QStringLiteral("%1-12-31").arg(kYear)},
                                  &journalFloorRows);
    const long journalPeakKb = peakKb();

    GeneralLedgerOptions gl;
    gl.begin = jan1;
    gl.end = dec31;
    gl.accountFrom = gl.accountTo = busiest.left(4);
    gl.level = 1;
    const Timing glMs = best([&] { GeneralLedgerBuilder(rows, master).build(gl); });
    {
        // The month rows add up to the group's year, and the last balance is its net.
        Sums group;
        for (auto it = byAccount.cbegin(); it != byAccount.cend(); ++it)
            if (it.key().startsWith(gl.accountFrom)) {
                group.debit += it->debit;
                group.credit += it->credit;
            }
        double debit = 0, credit = 0, balance = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (rows.field(QStringLiteral("DSP_NAME")).asString().trimmed() != QString::fromUtf8(kGlMonthCaption))
                continue;
            debit += rows.field(QStringLiteral("C_JRAMT")).asFloat();
            credit += rows.field(QStringLiteral("D_JRAMT")).asFloat();
            const double shown = rows.field(QStringLiteral("L_JRAMT")).asFloat();
            balance = rows.field(QStringLiteral("F_DeBit")).asString().trimmed() == QStringLiteral("贷") ? -shown : shown;
        }
        if (!same(debit, group.debit) || !same(credit, group.credit) || !same(balance, group.debit - group.credit))
            faults << QStringLiteral("general ledger of %1: %2 / %3, balance %4 against %5 / %6")
                          .arg(gl.accountFrom).arg(debit, 0, 'f', 2).arg(credit, 0, 'f', 2).arg(balance, 0, 'f', 2)
                          .arg(group.debit, 0, 'f', 2).arg(group.credit, 0, 'f', 2);
    }

    // (d) Whole processes: each report built by a program started for it.
    const QString root = reuse.isEmpty() ? dir.path() + QLatin1Char('/') : reuse;
    const double tbProcess = processSeconds(QStringLiteral("tb"), root, busiest);
    const double dlProcess = processSeconds(QStringLiteral("dl"), root, busiest);
    const double jProcess = processSeconds(QStringLiteral("journal"), root, busiest);

    // (e) The table: each figure beside its floor of the same run, and its target.
    const auto row = [](const QString& what, const QString& figure, const QString& floor, const QString& ratio,
                        const QString& target) {
        out << QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n").arg(what, figure, floor, ratio, target);
    };
    const auto times = [](double a, double b) { return b > 0 ? QStringLiteral("%1×").arg(a / b, 0, 'f', 2) : QStringLiteral("-"); };
    const auto met = [](bool ok) { return ok ? QStringLiteral(" met") : QStringLiteral(" MISSED"); };
    out << "\n| work (" << vouchers << "-voucher year) | figure | floor, same run | ratio | target |\n|---|---|---|---|---|\n";
    if (reuse.isEmpty()) {
        const double ofPlain = postingRate() / plainRate, ofImport = importRate > 0 ? postingRate() / importRate : 0;
        row(QStringLiteral("posting the year through the voucher write service"),
            QStringLiteral("%1 s, %2 vouchers/s").arg(postingSeconds, 0, 'f', 1).arg(postingRate(), 0, 'f', 0),
            QStringLiteral("plain prepared inserts, same indexes: %1 vouchers/s; the same with a savepoint per voucher "
                           "and the month totals: %3 vouchers/s (%4 of plain inserts); sqlite3 .import: %2")
                .arg(plainRate, 0, 'f', 0).arg(sqliteFigure).arg(guardedRate, 0, 'f', 0).arg(guardedRate / plainRate, 0, 'f', 2),
            QStringLiteral("%1 of plain inserts (%3 by processor time), %4 of them with savepoints and totals (%5 by "
                           "processor time), %2 of .import")
                .arg(ofPlain, 0, 'f', 2).arg(ofImport, 0, 'f', 2).arg((vouchers / postingCpu) / plainCpuRate, 0, 'f', 2)
                .arg(postingRate() / guardedRate, 0, 'f', 2).arg((vouchers / postingCpu) / guardedCpuRate, 0, 'f', 2),
            QStringLiteral("≥ 0.8 of plain inserts%1, ≥ 0.25 of .import%2")
                .arg(met(ofPlain >= 0.8), importRate > 0 ? met(ofImport >= 0.25) : QStringLiteral(" (no sqlite3)")));
    }
    row(QStringLiteral("trial balance, all accounts, the year"), tbMs.text(),
        QStringLiteral("GROUP BY of the lines: %1 ms").arg(tbFloor.wall, 0, 'f', 1), times(tbMs.wall, tbFloor.wall),
        QStringLiteral("below the floor (kept month totals)%1").arg(met(tbMs.wall <= tbFloor.wall)));
    row(QStringLiteral("trial balance of approved vouchers only"), tbApprovedMs.text(), QString(), QString(), QString());
    if (!fillFigure.isEmpty())
        row(QStringLiteral("filling the unapproved totals of an older year file (once)"), fillFigure, QString(), QString(), QString());
    row(QStringLiteral("detail ledger of %1, %2 lines, work table filled").arg(busiest).arg(byAccount[busiest].lines),
        QStringLiteral("%1, %2 µs a line").arg(dlMs.text()).arg(dlMs.wall * 1000 / std::max(1, byAccount[busiest].lines), 0, 'f', 1),
        QStringLiteral("its lines by index: %1 ms").arg(dlFloor.wall, 0, 'f', 1), times(dlMs.wall, dlFloor.wall),
        QStringLiteral("≤ 2× the floor%1").arg(met(dlMs.wall <= 2 * dlFloor.wall)));
    row(QStringLiteral("journal of the year, %1 lines, work table filled").arg(journalLines),
        QStringLiteral("%1; peak memory %2 MB").arg(jMs.text()).arg(journalPeakKb / 1024.0, 0, 'f', 0),
        QStringLiteral("the same joined lines: %1 ms (%2 rows)").arg(jFloor.wall, 0, 'f', 1).arg(journalFloorRows),
        times(jMs.wall, jFloor.wall), QStringLiteral("≤ 1.5× the floor%1").arg(met(jMs.wall <= 1.5 * jFloor.wall)));
    row(QStringLiteral("general ledger of main account %1").arg(busiest.left(4)), glMs.text(), QString(), QString(), QString());
    // Whole processes, against the plain-text ledger's figures of anchors.sh when given.
    const double bal = qEnvironmentVariable("QW_ANCHOR_BAL").toDouble(), reg = qEnvironmentVariable("QW_ANCHOR_REG").toDouble();
    const auto anchored = [&](double s, double anchor, double target) {
        if (anchor <= 0)
            return std::pair{QStringLiteral("(QW_ANCHOR_BAL / QW_ANCHOR_REG not given)"), QStringLiteral("≤ %1× ledger-cli").arg(target, 0, 'f', 2)};
        return std::pair{QStringLiteral("%1× ledger-cli (%2 s)").arg(s / anchor, 0, 'f', 3).arg(anchor, 0, 'f', 1),
                         QStringLiteral("≤ %1× ledger-cli%2").arg(target, 0, 'f', 2).arg(met(s / anchor <= target))};
    };
    const auto tbA = anchored(tbProcess, bal, 0.01), dlA = anchored(dlProcess, reg, 0.02);
    row(QStringLiteral("trial balance, whole process"), QStringLiteral("%1 s").arg(tbProcess, 0, 'f', 3), QString(), tbA.first,
        tbA.second);
    row(QStringLiteral("detail ledger of %1, whole process").arg(busiest), QStringLiteral("%1 s").arg(dlProcess, 0, 'f', 3),
        QString(), dlA.first, dlA.second);
    row(QStringLiteral("journal of the year, whole process"), QStringLiteral("%1 s").arg(jProcess, 0, 'f', 3), QString(),
        QString(), QString());
    out << QStringLiteral("\npeak memory %1 MB; figures against the CSV sums: %2\n")
               .arg(peakKb() / 1024.0, 0, 'f', 1)
               .arg(faults.isEmpty() ? QStringLiteral("equal on all %1 accounts, the detail ledger and the general ledger").arg(byAccount.size())
                                     : QStringLiteral("DIFFERENT: ") + faults.join(QStringLiteral("; ")));
    out.flush();
    return faults.isEmpty() ? 0 : 1;
}
