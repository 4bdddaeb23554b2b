// Eight workstations saving vouchers dated on one day into one year folder,
// each a process of its own. Prints, over every save of every workstation,
// the wait for the write lock and the whole save (wait and writing) as p50,
// p99 and max, and checks that no voucher number was given twice and none
// of the reported vouchers is missing.
//   bench_ledger_savers [workstations] [vouchers each]     (defaults 8 and 120:
//   one day holds at most 999 voucher numbers)
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "vouchers/ledger/VoucherWriter.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);
const QDate kDay(kYear, 3, 15);

// One workstation: saves `count` vouchers of kDay, each in its own
// transaction, and prints "T <wait µs> <save µs> <number>" per save.
int saver(const QString& root, int count, quint32 seed)
{
    pointAt(root);
    CurrentUserName = QStringLiteral("S%1").arg(seed);
    QRandomGenerator rng(seed);
    VoucherWriter w;
    const auto db = w.database();
    QElapsedTimer t;
    for (int i = 0; i < count; ++i) {
        VoucherData v = voucherAt(int(rng.bounded(1000)), 1000, rng);
        v.header.date = kDay;
        t.start();
        Transaction tx(db);   // the wait for the write lock
        const qint64 waited = t.nsecsElapsed() / 1000;
        const QString no = w.saveNew(v).number;
        tx.commit();
        out << "T " << waited << ' ' << t.nsecsElapsed() / 1000 << ' ' << no << '\n';
    }
    out.flush();
    return 0;
}

QString percentiles(std::vector<qint64> us)
{
    if (us.empty())
        return QStringLiteral("-");
    std::sort(us.begin(), us.end());
    auto at = [&us](double p) { return us[std::min(us.size() - 1, size_t(p * double(us.size())))] / 1000.0; };
    return QStringLiteral("p50 %1 ms, p99 %2 ms, max %3 ms")
        .arg(at(0.50), 0, 'f', 1)
        .arg(at(0.99), 0, 'f', 1)
        .arg(us.back() / 1000.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.value(1) == QLatin1String("saver"))
        return saver(a.value(2), a.value(3).toInt(), a.value(4).toUInt());

    const int workstations = a.size() > 1 ? a.value(1).toInt() : 8;
    const int each = a.size() > 2 ? a.value(2).toInt() : 120;
    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    makeRoot(root, 1);
    makeChart(DataDatabase().get());
    Database::releaseAll();

    QElapsedTimer total;
    total.start();
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workstations; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(app.applicationFilePath(), {QStringLiteral("saver"), root, QString::number(each), QString::number(i + 1)});
        procs.push_back(std::move(p));
    }
    std::vector<qint64> waits, saves;
    QSet<QString> numbers;
    int reported = 0;
    bool failed = false;
    for (auto& p : procs) {
        p->waitForFinished(-1);
        failed = failed || p->exitCode() != 0;
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 4 || f[0] != "T")
                continue;
            waits.push_back(f[1].toLongLong());
            saves.push_back(f[2].toLongLong());
            numbers.insert(QString::fromLatin1(f[3]));
            ++reported;
        }
    }
    const double seconds = total.nsecsElapsed() / 1e9;

    pointAt(root);
    const auto db = DataDatabase().get();
    const int stored = Query(db, QStringLiteral("ACJRN")).count().where(Cond::eq(QStringLiteral("JRN_DA"), kDay)).scalar().toInt();
    int missing = 0;
    for (const QString& n : std::as_const(numbers))
        if (!Query(db, QStringLiteral("ACJRN")).where(Cond::eq(QStringLiteral("JRN_NO"), n)).exists())
            ++missing;

    out << QStringLiteral("%1 workstations x %2 vouchers of one day, one commit each, in %3 s (%4 vouchers/s)\n")
               .arg(workstations).arg(each).arg(seconds, 0, 'f', 2).arg(reported / seconds, 0, 'f', 0);
    out << QStringLiteral("  wait for the write lock: %1\n").arg(percentiles(waits));
    out << QStringLiteral("  whole save:              %1\n").arg(percentiles(saves));
    out << QStringLiteral("  reported %1, numbers given twice %2, stored %3, reported but missing %4%5\n")
               .arg(reported)
               .arg(reported - numbers.size())
               .arg(stored)
               .arg(missing)
               .arg(failed ? QStringLiteral(", A WORKSTATION FAILED") : QString());
    return failed || missing != 0 || reported != numbers.size() || stored != reported ? 1 : 0;
}
