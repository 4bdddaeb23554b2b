/*
 * Generates a repeatable year of books for the benchmarks, or points them at one made before, and
 * supplies their measuring tools. makeRoot() lays out the folders and points the program's global
 * databases at them, makeChart() adds accounts and departments, and saveYear() then stores the
 * vouchers built by voucherAt(); openOrMakeYear() runs these in that order unless it is given a
 * root or a generator. Since the database folders are globals, a process works on one root at a
 * time. BenchServer and measure() serve runs on a chosen engine.
 */
#include "BenchBooks.h"

#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <sys/resource.h>

using namespace qw;

namespace benchbooks {

// Ten sub-accounts share a main account: 57 gives 1101 + 5 and 7 + 1, so "110608"; the last, 299,
// is "113010".
QString accountNo(int i) { return QStringLiteral("%1%2").arg(1101 + i / 10).arg(i % 10 + 1, 2, 10, QLatin1Char('0')); }
QString deptNo(int i) { return QStringLiteral("D%1").arg(i); }

void pointAt(const QString& root)
{
    // The paths are joined by plain concatenation, so a root without its final '/' would name
    // sibling folders.
    DataRootDir = root;
    DbIniDir = root + QStringLiteral("DB_INI/");
    WorkDir = LocalWorkDir = root + QStringLiteral("LOCALTEMP/");
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(kYear));
    SetDatabaseDir(TempDatabase(), WorkDir);
    CurrentYear = kYear;
    CurrentUserName = QStringLiteral("BENCH");
    MainlandMode = true;
    AmountDecimals = 2;
}

void makeRoot(const QString& root, int years)
{
    const QString ini = root + QStringLiteral("DB_INI/");
    Database::create(root, ScopeRoot);
    Database::create(ini, ScopeTemplate);
    // Company and year folders are copied from DB_INI, so the template has to be created first.
    Database::createFromCopy(ini, root + QStringLiteral("CO000001/"), ScopeCompany);
    for (int y = kYear; y < kYear + years; ++y)
        Database::createFromCopy(ini, root + QStringLiteral("CO000001/YEAR%1/").arg(y), ScopeYear);
    pointAt(root);
}

void makeChart(const std::shared_ptr<Database>& db)
{
    Transaction tx(db);
    for (int i = 0; i < kAccounts; ++i) {
        if (i % 10 == 0)   // the main account of each ten
            InsertRow(db, QStringLiteral("ACSBJ"), {{QStringLiteral("SBJ_NO"), accountNo(i).left(4)},
                                                    {QStringLiteral("SBJ_NAME"), QStringLiteral("科目%1").arg(i / 10)},
                                                    {QStringLiteral("IS_DEBIT"), true}});
        // Debit openings rise from 0 to 299,000 while credit openings fall, so each side totals
        // 44,850,000 and the opening books balance.
        InsertRow(db, QStringLiteral("ACSBJ"), {{QStringLiteral("SBJ_NO"), accountNo(i)},
                                                {QStringLiteral("SBJ_NAME"), QStringLiteral("明细%1").arg(i)},
                                                {QStringLiteral("IS_DEBIT"), i % 3 != 0},
                                                {QStringLiteral("ND_AMT00"), 1000.0 * i},
                                                {QStringLiteral("NC_AMT00"), 1000.0 * (kAccounts - 1 - i)}});
    }
    for (int d = 0; d < kDepartments; ++d)
        InsertRow(db, QStringLiteral("DEPART"), {{QStringLiteral("DEP_NO"), deptNo(d)}});
    tx.commit();
}

VoucherData voucherAt(int i, int count, QRandomGenerator& rng, const LineDescription& describe)
{
    VoucherData v;
    // i * 365 / count stays below 365 for i < count: with 250,000 vouchers the last is 364 days
    // after 1 January, on 31 December. The product is taken in 64 bits because an int would
    // overflow near voucher 5.9 million.
    const QDate date = QDate(kYear, 1, 1).addDays(int(qint64(i) * 365 / count));
    v.header.date = date;
    v.header.remark = QStringLiteral("凭证 %1").arg(i);
    v.header.approved = i % 10 != 0;
    for (int pair = 0; pair < 2; ++pair) {
        const double amount = double(rng.bounded(1, 10000000)) / 100.0;
        // Draws from 2 to 299, keeping accounts 0 and 1 for the two cases below. The draw is made
        // even when they replace it, so those choices do not shift the random sequence.
        int a = 2 + int(rng.bounded(kAccounts - 2));
        if (pair == 0 && i % 4 == 0)
            a = 0;
        // i % 400 == 1 never meets i % 4 == 0, so the two cases exclude each other; 250,000
        // vouchers give account 0 62,500 lines and account 1 625.
        if (pair == 0 && i % 400 == 1)
            a = 1;
        const bool red = rng.bounded(50) == 0;
        for (int side = 0; side < 2; ++side) {
            VoucherLineData l;
            const QString account = accountNo(side == 0 ? a : 2 + int(rng.bounded(kAccounts - 2)));
            const QString text = describe ? describe(account, i) : QString();
            l.fields.account = account;
            l.fields.department = deptNo(int(rng.bounded(kDepartments)));
            // Equal and opposite amounts, with one red flag for both lines, keep each pair
            // balanced.
            l.fields.amount = side == 0 ? amount : -amount;
            l.fields.redInk = red;
            l.fields.description = text.isEmpty() ? QStringLiteral("摘要说明 %1").arg(i) : text;
            v.lines.push_back(l);
        }
    }
    return v;
}

double saveYear(const std::shared_ptr<Database>& db, int count, quint32 seed, const LineDescription& describe)
{
    // One generator runs through all batches, so the seed, the count and the order of draws in
    // voucherAt() fix the books.
    QRandomGenerator rng(seed);
    VoucherWriter w;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; i += kBatch) {
        Transaction tx(db);
        for (int j = i; j < std::min(count, i + kBatch); ++j) {
            VoucherData v = voucherAt(j, count, rng, describe);
            w.saveNew(v);
        }
        tx.commit();
    }
    return t.nsecsElapsed() / 1e9;
}

QString openOrMakeYear(QTemporaryDir& dir, int count, QTextStream& out,
                       const std::function<void(const QString& root)>& generate)
{
    QString root = qEnvironmentVariable("QW_BENCH_ROOT");
    if (!root.isEmpty()) {
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        // Kept books are used as they are: count and generate have no effect on this path.
        pointAt(root);
        out << "books of " << root << "\n";
        return root;
    }
    if (qEnvironmentVariableIsSet("QW_BENCH_KEEP")) {
        dir.setAutoRemove(false);
        out << "data kept in " << dir.path() << "\n";
    }
    root = dir.path() + QLatin1Char('/');
    // generate has to make the root itself, makeRoot() included, since the benchmarks then read
    // through DataDatabase().
    if (generate) {
        generate(root);
        return root;
    }
    makeRoot(root);
    const auto books = qw::DataDatabase().get();
    makeChart(books);
    out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
    out.flush();
    out << QStringLiteral("    %1 s\n").arg(saveYear(books, count), 0, 'f', 1);
    return root;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QString machineLoad()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

BenchServer::BenchServer(QTextStream& out)
{
    m_connection = qEnvironmentVariable("QW_DATA_SERVER");
    if (!m_connection.isEmpty())
        return;
    m_script = qEnvironmentVariable("QW_PG_SCRIPT",
                                    QCoreApplication::applicationDirPath() + QStringLiteral("/../../scripts/pg-test-server.sh"));
    m_dir = QStringLiteral("%1/qw-pg-bench-%2")
                .arg(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath())
                .arg(QCoreApplication::applicationPid());
    QProcess start;
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.start(m_script, {QStringLiteral("start"), m_dir});
    // libpq takes a host that starts with '/' as the folder of a Unix socket, so the server is
    // reached through m_dir.
    if (QFileInfo(m_script).isExecutable() && start.waitForFinished(-1) && start.exitCode() == 0)
        m_connection = QStringLiteral("host=%1 port=5432 dbname=qiwu user=qw").arg(m_dir);
    else
        out << "no PostgreSQL server (set QW_DATA_SERVER or QW_PG_SCRIPT)\n";
}

BenchServer::~BenchServer()
{
    // m_dir is also set when the start failed, so the script is asked to stop then too.
    if (!m_dir.isEmpty())
        QProcess::execute(m_script, {QStringLiteral("stop"), m_dir});
}

int voucherCount(int argc, char** argv)
{
    return argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
}

qint64 countLines(const std::shared_ptr<Database>& db, const Cond& where)
{
    return Query(db, QStringLiteral("ACJRM")).count().where(where).scalar().toLongLong();
}

void makeProducts(const std::shared_ptr<Database>& db, int count)
{
    for (int i = 0; i < count; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        InsertRow(db, "ACPRD", {{"PRD_NO", "P" + n}, {"BEG_QTY", 100}, {"BEG_AMT", 1000}, {"INPRC", 10},
                                {"IS_ASM", i % 50 == 49}});
        // P049 is made of one P048 (amount 10) and two P047 (amount 20), both inserted before it.
        if (i % 50 == 49)
            for (int k = 1; k <= 2; ++k)
                InsertRow(db, "APRDM", {{"PRD_NO", "P" + n}, {"ASM_PRD", QStringLiteral("P%1").arg(i - k, 3, 10, QLatin1Char('0'))},
                                        {"ASM_QTY", k}, {"INPRC", 10}, {"ASM_AMT", 10 * k}});
    }
}

QString stockLineDescription(const QString& item, int voucher)
{
    return DbcsFit(item, 18) + PadLeft(QString::number(1 + voucher % 9), 10);
}

QHash<QString, double> measure(const QString& engine, const QString& server, const QStringList& args, QTextStream& out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QW_BENCH_ENGINE"), engine);
    // An inherited server setting would otherwise reach an engine meant to run without one.
    env.remove(QStringLiteral("QW_DATA_SERVER"));
    if (!server.isEmpty())
        env.insert(QStringLiteral("QW_DATA_SERVER"), server);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    QHash<QString, double> figs;
    QByteArray pending;
    const auto take = [&] {
        pending += p.readAllStandardOutput();
        int nl;
        // Output arrives in pieces of any length. Only whole lines are decoded, so a UTF-8
        // character is not split and a partial line waits in pending for its rest.
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            if (line.startsWith(QLatin1String("FIG "))) {
                // "FIG save 12.5" stores 12.5 under "save"; a name cannot hold a space, and a
                // missing or unreadable value counts as 0.
                const QStringList f = line.split(QLatin1Char(' '));
                figs.insert(f.value(1), f.value(2).toDouble());
            } else {
                out << "  " << line << "\n";
                out.flush();
            }
        }
    };
    while (p.state() != QProcess::NotRunning || p.bytesAvailable() > 0) {
        p.waitForReadyRead(1000);
        take();
        if (p.state() == QProcess::NotRunning)
            take();
    }
    // Figures read before a failure are still returned, so a caller may get an incomplete set.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        out << "  (" << engine << " run failed, exit " << p.exitCode() << ")\n";
    return figs;
}

} // namespace benchbooks
