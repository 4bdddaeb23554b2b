/*
 * Unpacks a zip archive into memory and packs a list of entries into a new one, through minizip.
 * Reading walks the archive in directory order and stops at the first entry that is too large or
 * damaged; the caller then gets an empty list and the first reason found. Writing fills a
 * neighbouring file and gives it the target's name once the archive is complete.
 */
#include "frame/ui/print/ZipArchive.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <minizip/unzip.h>
#include <minizip/zip.h>

namespace qw {

bool ReadZip(const QString& path, QList<ZipEntry>& entries, QString* why)
{
    entries.clear();
    QString reason;
    // Keeps the first reason and returns false, so one statement records the failure and clears
    // ok.
    const auto fail = [&](const QString& text) {
        if (reason.isEmpty())
            reason = text;
        return false;
    };
    unzFile uf = unzOpen64(QFile::encodeName(path).constData());
    if (!uf) {
        if (why)
            *why = QStringLiteral("不是有效的压缩文件");
        return false;
    }
    bool ok = true;
    qint64 total = 0;
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        char name[1024];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = fail(QStringLiteral("文件目录已损坏"));
            break;
        }
        const QString entryName = QString::fromUtf8(name);
        // The declared size is only a claim: refused when too large, and the
        // data read in chunks, never more than the limit.
        const qint64 limit = std::min(kZipEntryLimit, kZipTotalLimit - total);
        const auto tooLarge = [&] {
            return fail(QStringLiteral("其中的 %1 超过 %2 MB").arg(entryName).arg(kZipEntryLimit >> 20));
        };
        // The limit shrinks with what is already held: after entries of 256 MB and 100 MB, 156 MB
        // remain for the next.
        if (info.uncompressed_size > quint64(limit)) {
            ok = tooLarge();
            break;
        }
        if (unzOpenCurrentFile(uf) != UNZ_OK) {
            ok = fail(QStringLiteral("其中的 %1 无法读取").arg(entryName));
            break;
        }
        QByteArray data;
        // Reserves 1 MB at most, so a large declared size costs no memory before the data arrives.
        data.reserve(qsizetype(std::min<quint64>(info.uncompressed_size, 1 << 20)));
        char buf[64 * 1024];
        int got = 0;
        while ((got = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) {
            if (data.size() + got > limit) {
                ok = tooLarge();
                break;
            }
            data.append(buf, got);
        }
        const int closeRc = unzCloseCurrentFile(uf);   // checks the CRC
        if (!ok)
            break;
        if (got < 0 || closeRc != UNZ_OK || quint64(data.size()) != info.uncompressed_size) {
            ok = fail(QStringLiteral("其中的 %1 已损坏").arg(entryName));
            break;
        }
        total += data.size();
        entries.append(ZipEntry{entryName, data});
        rc = unzGoToNextFile(uf);
    }
    // A break above leaves rc at UNZ_OK, so this catches a failed step to the first or next entry.
    if (rc != UNZ_END_OF_LIST_OF_FILE && rc != UNZ_OK)
        ok = fail(QStringLiteral("文件目录已损坏"));
    unzClose(uf);
    if (ok && entries.isEmpty())
        ok = fail(QStringLiteral("其中没有任何内容"));
    if (!ok)
        entries.clear();
    if (why)
        *why = ok ? QString() : reason;
    return ok;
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
        // The month and time stay zero, giving 1 January 1980, so the entry does not depend on
        // when it is written.
        zi.tmz_date.tm_year = 1980;
        zi.tmz_date.tm_mday = 1;
        const QByteArray name = e.name.toUtf8();
        // An empty entry skips the write but is still opened and closed, so it appears in the
        // archive.
        if (zipOpenNewFileInZip64(zf, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0)
                != ZIP_OK
            || (e.data.size() > 0 && zipWriteInFileInZip(zf, e.data.constData(), unsigned(e.data.size())) != ZIP_OK)
            || zipCloseFileInZip(zf) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    // Closing writes the archive's directory, so a failure here counts like a failed entry; it
    // also runs after an error, to release the file.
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
