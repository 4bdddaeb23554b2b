// Layout and other ini files: any bytes load without a crash, and what loads,
// sound or damaged, saves and reloads with the same sections, keys and values
// (a second save writes the same bytes; a sound file saves sound). Every name
// the save writes stands in the input with the same bytes: a name is never
// turned into other bytes. In an input that is not UTF-8 every section and
// key line comes back in the save, its name byte for byte (ASCII letters in
// names of ASCII alone may change case) with the last value it was given:
// nothing there is decoded, stripped as a blank beyond ASCII or folded.
//
// Works on the bytes alone, without files, so that it runs at full speed.
#include "frame/ui/print/IniFile.h"

#include <QByteArrayList>
#include <QByteArrayView>
#include <QMap>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

using namespace qw;

namespace {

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

// The section names and keys of a saved file ("[name]" and "key=value" lines).
QList<QByteArray> savedNames(const QByteArray& saved)
{
    QList<QByteArray> out;
    for (QByteArray line : saved.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        out << (line.startsWith('[') ? line.mid(1, line.size() - 2) : line.left(line.indexOf('=')));
    }
    return out;
}

// UTF-8 apart from 0xFF, which formats use as a marker in values.
bool utf8Text(const QByteArray& bytes)
{
    for (const QByteArray& part : bytes.split('\xFF'))
        if (!QByteArrayView(part).isValidUtf8())
            return false;
    return true;
}

bool asciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

QByteArray asciiTrimmed(QByteArray b)
{
    while (!b.isEmpty() && asciiBlank(b.back()))
        b.chop(1);
    while (!b.isEmpty() && asciiBlank(b.front()))
        b.remove(0, 1);
    return b;
}

// How a name is told apart: byte for byte, or without letter case when it
// is ASCII alone.
QByteArray nameId(const QByteArray& name)
{
    for (const char c : name)
        if (uchar(c) >= 0x80)
            return name;
    return name.toLower();
}

// The sections and keys of a file read line by line on ASCII alone, each
// key with its last value: what a file that is not UTF-8 holds.
QMap<QByteArray, QMap<QByteArray, QByteArray>> asciiRead(QByteArray all)
{
    QMap<QByteArray, QMap<QByteArray, QByteArray>> out;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    QByteArray section;
    bool inSection = false;
    for (QByteArray line : all.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray t = asciiTrimmed(line);
        if (t.isEmpty() || t.front() == ';' || t.front() == '#')
            continue;
        if (t.front() == '[') {
            if (t.size() >= 2 && t.back() == ']') {
                section = nameId(asciiTrimmed(t.mid(1, t.size() - 2)));
                inSection = true;
                out[section];
            }
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        const QByteArray key = eq < 0 ? QByteArray() : asciiTrimmed(line.left(eq));
        if (key.isEmpty() || !inSection)
            continue;
        QByteArray value = line.mid(eq + 1);
        while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t'))
            value.chop(1);
        while (!value.isEmpty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove(0, 1);
        out[section][nameId(key)] = value;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    IniFile loaded;
    loaded.setContent(input);
    const QByteArray first = loaded.content();
    for (const QByteArray& name : savedNames(first)) {
        if (!input.contains(name)) {
            std::fprintf(stderr, "saved name %s is not in the input\n", name.toHex().constData());
            std::abort();
        }
    }
    if (!utf8Text(input) && asciiRead(input) != asciiRead(first)) {
        std::fprintf(stderr, "a name or value of a file that is not UTF-8 was not saved as read\n");
        std::abort();
    }
    IniFile again;
    again.setContent(first);
    if ((again.damaged() && !loaded.damaged()) || entries(again) != entries(loaded)) {
        std::fprintf(stderr, "saved file reads back otherwise\n");
        std::abort();
    }
    if (again.content() != first)
        std::abort();
    return 0;
}
