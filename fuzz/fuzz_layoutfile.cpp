// Layout and other ini files: any bytes load without a crash, and what loads,
// sound or damaged, saves and reloads with the same sections, keys and values
// (a second save writes the same bytes; a sound file saves sound). Every name
// the save writes stands in the input with the same bytes: a name is never
// turned into other bytes, as decoding a file that is not UTF-8 would.
#include "frame/ui/print/IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace qw;

namespace {

QTemporaryDir* dir = nullptr;

QStringList entries(const IniFile& ini)
{
    QStringList out;
    for (const QString& s : ini.sections()) {
        out << QLatin1Char('[') + s + QLatin1Char(']');
        for (const QString& k : ini.keys(s))
            out << k + QLatin1Char('=') + QString::fromLatin1(ini.rawValue(s, k).toHex());
    }
    return out;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The section names and keys of a saved file ("[name]" and "key=value" lines).
QList<QByteArray> savedNames(const QByteArray& saved)
{
    QList<QByteArray> out;
    for (QByteArray line : saved.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        out << (line.startsWith('[') ? line.mid(1, line.size() - 2) : line.left(line.indexOf('=')));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // Removed at the end of the run, before the application goes.
    static QTemporaryDir folder;
    dir = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString in = dir->filePath(QStringLiteral("IN.REP"));
    const QString out = dir->filePath(QStringLiteral("OUT.REP"));
    {
        QFile f(in);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const IniFile loaded(in);
    if (!loaded.save(out))
        std::abort();
    const QByteArray first = bytesOf(out);
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& name : savedNames(first)) {
        if (!input.contains(name)) {
            std::fprintf(stderr, "saved name %s is not in the input\n", name.toHex().constData());
            std::abort();
        }
    }
    const IniFile again(out);
    if ((again.damaged() && !loaded.damaged()) || entries(again) != entries(loaded)) {
        std::fprintf(stderr, "saved file reads back otherwise\n");
        std::abort();
    }
    again.save(out);
    if (bytesOf(out) != first)
        std::abort();
    return 0;
}
