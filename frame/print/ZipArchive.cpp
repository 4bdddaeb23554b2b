/*
 * Reads a whole zip archive into memory and writes one back through minizip; reading is all or
 * nothing, so the list comes back complete or empty.
 */
#include "frame/print/ZipArchive.h"

#include <QFile>
#include <QSaveFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace qw {

bool ReadZip(const QString& path, QList<ZipEntry>& entries)
{
    entries.clear();
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf)
        return false;
    bool ok = true;
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(uf) != UNZ_OK) {
            ok = false;
            break;
        }
        QByteArray data;
        data.resize(qsizetype(info.uncompressed_size));
        // An entry without bytes, such as a folder, is not read; its count of 0 then matches its
        // size below.
        const int got = info.uncompressed_size > 0 ? unzReadCurrentFile(uf, data.data(), unsigned(data.size())) : 0;
        const int closeRc = unzCloseCurrentFile(uf);   // checks the CRC
        // A short read or a wrong CRC on one entry rejects the whole archive.
        if (got != int(info.uncompressed_size) || closeRc != UNZ_OK) {
            ok = false;
            break;
        }
        entries.append(ZipEntry{QString::fromUtf8(name), data});
        rc = unzGoToNextFile(uf);
    }
    // The walk ends normally with UNZ_END_OF_LIST_OF_FILE. UNZ_OK remains only after a break,
    // where ok is already false; any other code means that stepping through the directory failed.
    if (rc != UNZ_END_OF_LIST_OF_FILE && rc != UNZ_OK)
        ok = false;
    unzClose(uf);
    if (!ok)
        entries.clear();
    // An archive without entries counts as unreadable.
    return ok && !entries.isEmpty();
}

bool WriteZip(const QString& path, const QList<ZipEntry>& entries)
{
    // Written beside the target and moved over it, so a failure keeps the old file.
    const QString tmp = path + QStringLiteral(".part");
    QFile::remove(tmp);
    zipFile zf = zipOpen64(QFile::encodeName(tmp).constData(), APPEND_STATUS_CREATE);
    if (!zf)
        return false;
    bool ok = true;
    for (const ZipEntry& e : entries) {
        zip_fileinfo zi{};
        // A fixed date, 1 January 1980 (tm_mon stays 0, which is January), keeps the clock out of
        // the archive.
        zi.tmz_date.tm_year = 1980;
        zi.tmz_date.tm_mday = 1;
        const QByteArray name = e.name.toUtf8();
        if (zipOpenNewFileInZip64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0)
                != ZIP_OK
            || (e.data.size() > 0 && zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) != ZIP_OK)
            || zipCloseFileInZip(zf) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    // Closing writes the central directory, without which the archive cannot be read, so a failure
    // here counts even when all entries were written.
    if (zipClose(zf, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        QFile::remove(tmp);
        return false;
    }
    QFile::remove(path);
    return QFile::rename(tmp, path);
}

} // namespace qw
