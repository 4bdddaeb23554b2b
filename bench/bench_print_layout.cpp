// Reading a print-layout file as the layout reader does: the file loaded,
// then every key of its grid section looked up (present, then its value).
// The files are written the writer's way, one grid section of row heights
// and column widths, at 10,001, 60,001 and 210,001 keys. Prints per size the
// milliseconds of the load, of the look-ups and of a save, elapsed and of the
// processor (the machine may be shared).
//   bench_print_layout
#include "frame/ui/print/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

using namespace qw;

namespace {

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
double cpuMs(std::clock_t since) { return double(std::clock() - since) * 1000.0 / CLOCKS_PER_SEC; }

QStringList writeLayout(const QString& path, int keys)
{
    IniFile ini;
    QStringList names;
    const QString sec = QStringLiteral("RpGrid");
    ini.setValue(sec, QStringLiteral("RowsPerPage"), QString::number(keys - 1));
    names << QStringLiteral("RowsPerPage");
    for (int r = 0; r + 1 < keys; ++r) {
        const QString k = QStringLiteral("RowHeights[%1]").arg(r);
        ini.setValue(sec, k, QString::number(16 + r % 7));
        names << k;
    }
    ini.save(path);
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    out << "keys        load ms (cpu)   look-ups ms (cpu)   save ms (cpu)\n";
    for (const int keys : {10001, 60001, 210001}) {
        const QString path = dir.filePath(QStringLiteral("LAYOUT%1.REP").arg(keys));
        const QStringList names = writeLayout(path, keys);
        QElapsedTimer t;
        t.start();
        std::clock_t cpu = std::clock();
        IniFile ini(path);
        const double load = ms(t);
        const double loadCpu = cpuMs(cpu);
        t.restart();
        cpu = std::clock();
        qint64 sum = 0;
        for (const QString& k : names)
            if (ini.hasKey(QStringLiteral("RpGrid"), k))
                sum += ini.value(QStringLiteral("RpGrid"), k).toInt();
        const double lookups = ms(t);
        const double lookupsCpu = cpuMs(cpu);
        t.restart();
        cpu = std::clock();
        ini.save(path);
        const double save = ms(t);
        const double saveCpu = cpuMs(cpu);
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(keys, -8).arg(load, 10, 'f', 1).arg(loadCpu, 6, 'f', 0)
                   .arg(lookups, 13, 'f', 1).arg(lookupsCpu, 6, 'f', 0).arg(save, 9, 'f', 1).arg(saveCpu, 6, 'f', 0)
            << (sum > 0 ? "" : "  (nothing read)") << "\n";
        out.flush();
    }
    return 0;
}
