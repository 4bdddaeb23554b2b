// Zip archives (word-processor templates): any bytes are read or refused
// without a crash and without memory beyond the entry limits, whatever the
// headers claim; what is read parses as a document or is refused.
#include "frame/ui/print/DocxDocument.h"
#include "frame/ui/print/ZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>

using namespace qw;

namespace {

QTemporaryDir* dir = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // The archive is read from a file: each input is written to one in a
    // folder in memory, unless TMPDIR names another (on a disk, waiting for
    // the disk holds the run to some twenty inputs a second). Removed at the
    // end of the run, before the application goes.
    const QString memory = QStringLiteral("/dev/shm");
    static QTemporaryDir folder(qEnvironmentVariableIsEmpty("TMPDIR") && QFileInfo(memory).isDir()
                                        && QFileInfo(memory).isWritable()
                                    ? memory + QStringLiteral("/fuzz_zip-XXXXXX")
                                    : QDir::temp().filePath(QStringLiteral("fuzz_zip-XXXXXX")));
    if (!folder.isValid())
        std::abort();
    dir = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = dir->filePath(QStringLiteral("T.docx"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QList<ZipEntry> entries;
    QString why;
    const bool ok = ReadZip(path, entries, &why);
    if (ok != why.isEmpty())
        std::abort();   // a refusal always says why, a read never
    qint64 total = 0;
    for (const ZipEntry& e : entries) {
        if (e.data.size() > kZipEntryLimit)
            std::abort();
        total += e.data.size();
    }
    if (total > kZipTotalLimit)
        std::abort();
    DocxPackage doc;
    doc.load(path);
    return 0;
}
