// The program's start-up, headless: the built qiwu started on a data root
// holding one company, timed from its start until its company window is up
// and waiting for input (the program says "window SelCompFm ..." on its log
// then), each run a fresh process, killed once the window is there. With
// several programs (other builds of qiwu) they run in turn, A B A B ..., and
// each is compared with the first pair by pair, so that a machine whose
// speed drifts moves both alike.
//   bench_startup [QIWU ...]   (default: the qiwu beside this program)
// Per program: the median time to the window (clock and processor time of
// all its threads), its peak memory, and the shared objects it loaded (the
// project's own among them). Runs: QW_BENCH_RUNS (21).
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QByteArray readProc(qint64 pid, const QString& name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Processor time of all the threads of a running process, from the
// scheduler's own count (nanoseconds, not ticks of 10 ms).
double processorMs(qint64 pid)
{
    double ns = 0;
    const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& t : threads)
        ns += readProc(pid, QStringLiteral("task/%1/schedstat").arg(t)).split(' ').value(0).toDouble();
    return ns / 1e6;
}

// Its peak resident memory so far, in MB.
double peakMb(qint64 pid)
{
    for (const QByteArray& line : readProc(pid, QStringLiteral("status")).split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct Loaded {
    int all = 0, own = 0;
};

// The shared objects mapped into the process; "own": the project's (libqw_...).
Loaded sharedObjects(qint64 pid)
{
    QSet<QByteArray> files;
    for (const QByteArray& line : readProc(pid, QStringLiteral("maps")).split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0 && line.contains(".so"))
            files.insert(line.mid(slash));
    }
    Loaded l;
    for (const QByteArray& f : files) {
        ++l.all;
        if (f.mid(f.lastIndexOf('/') + 1).startsWith("libqw_"))
            ++l.own;
    }
    return l;
}

struct Run {
    double wallMs = -1, cpuMs = 0, peak = 0;
    Loaded loaded;
    QString failure;
};

// One start of the program, until its company window is up.
Run startOnce(const QString& program, const QString& root, const QString& scratch)
{
    Run r;
    // Qt wants a runtime folder of the user's own, readable by nobody else.
    const QString runtime = scratch + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(scratch + QStringLiteral("/local"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QW_LOCAL_WORK_DIR"), scratch + QStringLiteral("/local"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qw.ui.info=true"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    const QByteArray shown = QStringLiteral("window SelCompFm").toUtf8();
    QElapsedTimer t;
    t.start();
    p.start(program, {root});
    if (!p.waitForStarted(30000)) {
        r.failure = QStringLiteral("not started: ") + p.errorString();
        return r;
    }
    while (!said.contains(shown)) {
        if (p.state() == QProcess::NotRunning || t.elapsed() > 60000) {
            r.failure = QStringLiteral("no company window; it said: ") + QString::fromUtf8(said.right(600));
            p.kill();
            p.waitForFinished(30000);
            return r;
        }
        if (p.waitForReadyRead(100))
            said += p.readAll();
    }
    r.wallMs = t.nsecsElapsed() / 1e6;
    r.cpuMs = processorMs(p.processId());
    r.peak = peakMb(p.processId());
    r.loaded = sharedObjects(p.processId());
    p.kill();
    p.waitForFinished(30000);
    return r;
}

// A data root with company 001 in folder CO000001 and its year, as the
// company window lists it.
void makeCompanyRoot(const QString& root)
{
    makeRoot(root);
    makeChart(DataDatabase().get());
    InsertRow(Database::open(root), QStringLiteral("COMPANY"),
              {{QStringLiteral("CMP_NO"), QStringLiteral("001")},
               {QStringLiteral("CMP_AB"), QStringLiteral("栖梧测试公司")},
               {QStringLiteral("DB_DIR"), QStringLiteral("CO000001\\")}});
    SetDatabaseDir(SysDatabase(), QString());
    SetDatabaseDir(DataDatabase(), QString());
    SetDatabaseDir(TempDatabase(), QString());
    Database::releaseAll();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList programs;
    for (int i = 1; i < argc; ++i)
        programs << QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    if (programs.isEmpty())
        programs << QCoreApplication::applicationDirPath() + QStringLiteral("/qiwu");
    for (const QString& p : programs)
        if (!QFileInfo(p).isExecutable()) {
            out << "no program " << p << "\n";
            return 2;
        }
    const int runs = qEnvironmentVariableIsSet("QW_BENCH_RUNS") ? std::max(1, qEnvironmentVariableIntValue("QW_BENCH_RUNS")) : 21;

    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/books/");
    makeCompanyRoot(root);
    out << "Start-up to the company window, headless, " << runs << " runs each, load " << machineLoad() << "\n";
    out.flush();

    // One start each first, not counted: the files are read from disk once.
    std::vector<std::vector<Run>> runsOf(size_t(programs.size()));
    for (int i = -1; i < runs; ++i)
        for (qsizetype k = 0; k < programs.size(); ++k) {
            const QString scratch = dir.path() + QStringLiteral("/scratch%1").arg(k);
            const Run r = startOnce(programs[k], root, scratch);
            if (!r.failure.isEmpty()) {
                out << programs[k] << ": " << r.failure << "\n";
                return 1;
            }
            if (i >= 0)
                runsOf[size_t(k)].push_back(r);
        }

    out << "\n| program | to the company window | processor time | peak memory | shared objects (the project's) | "
           "against the first, pair by pair |\n|---|---|---|---|---|---|\n";
    for (size_t k = 0; k < runsOf.size(); ++k) {
        std::vector<double> wall, cpu, peak, ratio;
        for (size_t i = 0; i < runsOf[k].size(); ++i) {
            const Run& r = runsOf[k][i];
            wall.push_back(r.wallMs);
            cpu.push_back(r.cpuMs);
            peak.push_back(r.peak);
            ratio.push_back(r.wallMs / runsOf[0][i].wallMs);
        }
        const Loaded& l = runsOf[k].front().loaded;
        out << QStringLiteral("| %1 | %2 ms | %3 ms | %4 MB | %5 (%6) | %7 |\n")
                   .arg(QDir::current().relativeFilePath(programs[qsizetype(k)]))
                   .arg(median(wall), 0, 'f', 1)
                   .arg(median(cpu), 0, 'f', 1)
                   .arg(median(peak), 0, 'f', 1)
                   .arg(l.all)
                   .arg(l.own)
                   .arg(k == 0 ? QStringLiteral("-") : QStringLiteral("%1×").arg(median(ratio), 0, 'f', 2));
    }
    return 0;
}
