/*
 * Packs a year's data into a checksummed zip archive and puts a year back from one. Writing goes
 * from a database snapshot to a temporary zip to a rename; restoring goes through
 * VerifyBackupArchive, which extracts into a temporary file, and only then replaces the data. The
 * lists of sets and the restore choose archives through the same FindBackupArchive, so the time
 * shown belongs to the archive that would be taken. BackupData and RestoreFromSet wrap this for
 * the open year inside RunExclusive; failures travel up as exceptions, and destructors close the
 * zip and remove the temporary files.
 */
#include "periodend/DataBackup.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/shell/UserPlaces.h"
#include "frame/shell/UiPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <openssl/evp.h>

namespace qw {

namespace {

constexpr qint64 kChunk = 1 << 20;
// The most that is read of the manifest member. The buffer has this fixed size, so a huge member
// cannot claim more memory.
constexpr qint64 kManifestLimit = 64 * 1024;

// SHA-256 of the data file through libcrypto: its processor instructions make
// the checksum of a large year a small part of the backup and the restore.
class FileDigest {
public:
    FileDigest()
    {
        if (!m_ctx || EVP_DigestInit_ex(m_ctx, EVP_sha256(), nullptr) != 1)
            throw EAppErr(QStringLiteral("错误: 无法计算检查码"));
    }
    ~FileDigest() { EVP_MD_CTX_free(m_ctx); }
    FileDigest(const FileDigest&) = delete;
    FileDigest& operator=(const FileDigest&) = delete;
    void add(const char* data, qint64 size)
    {
        if (EVP_DigestUpdate(m_ctx, data, size_t(size)) != 1)
            throw EAppErr(QStringLiteral("错误: 无法计算检查码"));
    }
    // Ends the digest, so it is called once, after the last add. SHA-256 gives 32 bytes, hence 64
    // lowercase hex digits, the length VerifyBackupArchive asks for.
    QString hex()
    {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(m_ctx, md, &len) != 1)
            throw EAppErr(QStringLiteral("错误: 无法计算检查码"));
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(md), int(len)).toHex());
    }

private:
    EVP_MD_CTX* m_ctx = EVP_MD_CTX_new();
};

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The real path of a folder that may not exist yet: its deepest existing
// ancestor resolved (links too), the rest appended.
QString realPath(const QString& path)
{
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    // With only /bak existing, /bak/05/x collects 05 and x in rest, resolves /bak and appends both
    // again. The root is its own parent, which ends the loop even when nothing exists.
    while (!QFileInfo::exists(p)) {
        const QFileInfo fi(p);
        rest.prepend(fi.fileName());
        const QString up = fi.path();
        if (up == p)
            break;
        p = up;
    }
    QString real = QFileInfo(p).canonicalFilePath();
    if (real.isEmpty())
        real = p;
    for (const QString& r : rest)
        real += QLatin1Char('/') + r;
    return QDir::cleanPath(real);
}

bool syncPath(const QString& path, bool directory)
{
    const QByteArray n = QFile::encodeName(path);
    // O_DIRECTORY makes the open fail when the path is no folder. Syncing a folder puts its
    // entries on disk, such as a name just changed by a rename.
    const int fd = ::open(n.constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool renameOver(const QString& from, const QString& to)
{
    // POSIX rename replaces an existing target in one step, where QFile::rename would refuse it.
    // Both names must lie on the same file system.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes a temporary file when the work stops before it was renamed.
struct TempFile {
    // Whoever renames the file away clears this path; an empty path means there is nothing to
    // remove.
    QString path;
    ~TempFile()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

QString tempName(const QString& folder, const QString& name, const char* kind)
{
    // The folder must end with a separator, as the name is joined on directly. Process 4711
    // writing A_2024_20240305.zip uses .A_2024_20240305.zip.4711.tmp, a name that
    // FindBackupArchive's pattern cannot match.
    return folder + QStringLiteral(".%1.%2.%3").arg(name).arg(QCoreApplication::applicationPid()).arg(QLatin1String(kind));
}

// A backup or restore killed half-way leaves its temporary files (named as
// above) behind; the next run removes those of processes no longer running.
// A company's backup or restore never runs on two workstations at once (it
// runs alone in the company), so a process number not alive here is gone.
void removeAbandonedTempFiles(const QString& folder, const QString& name, const QStringList& kinds)
{
    // The name is escaped because its dots would otherwise match any character. Kinds db and tmp
    // become the alternation (db|tmp); group 1 holds the process number.
    const QRegularExpression pattern(QStringLiteral("^\\.%1\\.(\\d+)\\.(%2)$")
                                          .arg(QRegularExpression::escape(name), kinds.join(QLatin1Char('|'))));
    const qint64 own = QCoreApplication::applicationPid();
    for (const QString& n : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = pattern.match(n);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // kill treats zero and negative numbers as process groups, and a number above the pid_t
        // range would change in the cast, so such files are left alone. Files of this very process
        // may be in use.
        if (!ok || pid <= 0 || pid == own || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Signal 0 delivers nothing and only tests whether the process exists. EPERM also means
        // that it exists, but under another user.
        if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
            continue;   // still running
        QFile::remove(folder + n);
    }
}

QString manifestText(const BackupManifest& m)
{
    // parseManifest knows the same keys, so a key renamed here must be renamed there too.
    QString t;
    t += QStringLiteral("company=%1\n").arg(m.company);
    t += QStringLiteral("year=%1\n").arg(m.year);
    t += QStringLiteral("schema=%1\n").arg(m.schema);
    t += QStringLiteral("file=%1\n").arg(m.file);
    t += QStringLiteral("size=%1\n").arg(m.size);
    t += QStringLiteral("sha256=%1\n").arg(m.sha256);
    t += QStringLiteral("made=%1\n").arg(m.made.toString(Qt::ISODate));
    return t;
}

BackupManifest parseManifest(const QByteArray& data)
{
    // Missing keys keep their defaults and unknown keys are skipped; judging the result is left to
    // VerifyBackupArchive. A number that does not parse becomes 0.
    BackupManifest m;
    for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        // Takes everything after the first equals sign, so a value may contain one itself.
        // Trimming also drops the carriage return of a file saved with Windows line ends.
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("company"))
            m.company = value;
        else if (key == QLatin1String("year"))
            m.year = value.toInt();
        else if (key == QLatin1String("schema"))
            m.schema = value;
        else if (key == QLatin1String("file"))
            m.file = value;
        else if (key == QLatin1String("size"))
            m.size = value.toLongLong();
        else if (key == QLatin1String("sha256"))
            m.sha256 = value.toLower();
        else if (key == QLatin1String("made"))
            m.made = QDateTime::fromString(value, Qt::ISODate);
    }
    return m;
}

[[noreturn]] void refuse(const QString& archive, const QString& why)
{
    throw EAppErr(QStringLiteral("错误: 备份档 %1 无法回存: %2").arg(native(archive), why));
}

struct ZipWriter {
    zipFile z = nullptr;
    ~ZipWriter()
    {
        if (z)
            zipClose(z, nullptr);
    }
};

struct ZipReader {
    unzFile z = nullptr;
    ~ZipReader()
    {
        if (z)
            unzClose(z);
    }
};

bool openMember(zipFile z, const QString& name, const QDateTime& when)
{
    zip_fileinfo info{};
    const QDate d = when.date();
    const QTime t = when.time();
    info.tmz_date.tm_year = d.year();
    // The zip library counts months from 0, so March is stored as 2.
    info.tmz_date.tm_mon = d.month() - 1;
    info.tmz_date.tm_mday = d.day();
    info.tmz_date.tm_hour = t.hour();
    info.tmz_date.tm_min = t.minute();
    info.tmz_date.tm_sec = t.second();
    // The upper 16 bits carry the Unix mode: a regular file with rights 644. VerifyBackupArchive
    // reads the file type back from these bits.
    info.external_fa = (0100644u << 16);
    const QByteArray n = name.toUtf8();
    // Stored, not deflated: the archive is written about as fast as a copy.
    return zipOpenNewFileInZip4_64(z, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                   DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 1 << 11, 1)
        == ZIP_OK;
}

} // namespace

QString BackupSetFolder(const QString& backupDir, const QDate& day)
{
    // 5 March gives the subfolder 05, and so does 5 April. Both archives can lie there together
    // because the archive name carries the full date.
    return SettingFolder(backupDir) + QStringLiteral("%1/").arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString BackupArchiveName(const QString& company, int year, const QDate& day)
{
    QString c = company;
    // Keeps the file name plain: "A 01" becomes A01. The manifest holds the unshortened company
    // name, and that is what a restore compares.
    c.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return QStringLiteral("%1_%2_%3.zip").arg(c).arg(year).arg(day.toString(QStringLiteral("yyyyMMdd")));
}

QString CompanyOfYearFolder(const QString& yearFolder)
{
    const QString c = CompanyFolderOf(yearFolder);
    if (!c.isEmpty())
        return c;
    // Without a known company folder the parent's name serves, in capitals: /data/acme/2024/ plus
    // .. cleans to /data/acme and gives ACME. This needs normalizeFolder to end the path with a
    // separator.
    return QDir(QDir::cleanPath(Database::normalizeFolder(yearFolder) + QStringLiteral(".."))).dirName().toUpper();
}

void CheckBackupFolder(const QString& backupDir, const QString& yearFolder)
{
    const QString bak = realPath(SettingFolder(backupDir));
    const QString year = realPath(yearFolder);
    // The added slash keeps a sibling apart: /data/2024b starts with /data/2024 but does not lie
    // inside it.
    if (bak.compare(year, Qt::CaseInsensitive) == 0 || bak.startsWith(year + QLatin1Char('/'), Qt::CaseInsensitive))
        throw EAppErr(QStringLiteral("错误: 资料目录与备份目录相同"));
}

QString WriteYearBackup(const QString& yearFolder, const QString& backupDir, int year, const QDate& day,
                        const std::function<void(const QString&)>& step)
{
    // Comes before mkpath, so a refused folder leaves no new subfolder behind.
    CheckBackupFolder(backupDir, yearFolder);
    auto db = Database::open(yearFolder);
    const QString company = CompanyOfYearFolder(yearFolder);
    const QString set = BackupSetFolder(backupDir, day);
    if (!QDir().mkpath(set))
        throw EAppErr(QStringLiteral("错误: 无法建立备份目录 %1").arg(native(set)));
    const QString name = BackupArchiveName(company, year, day);
    const QString archive = set + name;

    if (step)
        step(QStringLiteral("备份资料档 ..."));
    removeAbandonedTempFiles(set, name, {QStringLiteral("db"), QStringLiteral("tmp")});
    TempFile snapshot{tempName(set, name, "db")};
    // The archive is read from this snapshot and not from the live data, so size, checksum and
    // content all describe the same state.
    db->backupTo(snapshot.path);

    BackupManifest m;
    m.company = company;
    m.year = year;
    m.schema = TableCatalogue::instance().digest(ScopeYear);
    m.file = Database::dataFileName();
    m.size = QFileInfo(snapshot.path).size();
    m.made = QDateTime::currentDateTime();

    if (step)
        step(QStringLiteral("写入备份档 ..."));
    TempFile temp{tempName(set, name, "tmp")};
    // The sweep above spares files with this process's own number, so a leftover of exactly this
    // name is removed here.
    QFile::remove(temp.path);
    {
        // The inner block ends the zip work before the rename. When something throws inside it,
        // the writer closes the zip first, and the temporary files are removed afterwards.
        ZipWriter zw;
        zw.z = zipOpen64(QFile::encodeName(temp.path).constData(), APPEND_STATUS_CREATE);
        auto failed = [&] {
            throw EAppErr(QStringLiteral("错误: 备份档写入失败 %1").arg(native(archive)));
        };
        if (!zw.z)
            failed();
        QFile in(snapshot.path);
        if (!in.open(QIODevice::ReadOnly) || !openMember(zw.z, m.file, m.made))
            failed();
        FileDigest hash;
        QByteArray buf;
        qint64 done = 0;
        while (!(buf = in.read(kChunk)).isEmpty()) {
            hash.add(buf.constData(), buf.size());
            if (zipWriteInFileInZip(zw.z, buf.constData(), unsigned(buf.size())) != ZIP_OK)
                failed();
            done += buf.size();
            // Reports at each multiple of 64 MiB: after 64 full chunks of 1 MiB the line says 64
            // MB. A step that throws here stops the backup, and the old archive is still
            // untouched.
            if (step && (done % (64 * kChunk)) == 0)
                step(QStringLiteral("写入备份档 %1 MB").arg(done / kChunk));
        }
        // QFile::read returns an empty array at the end and on an error alike; only comparing the
        // count with the snapshot's size tells a short read from a complete one.
        if (done != m.size || zipCloseFileInZip(zw.z) != ZIP_OK)
            failed();
        // The checksum is known only once all data has passed, so the manifest is written as the
        // second member. The reader locates members by name and does not depend on their order.
        m.sha256 = hash.hex();
        const QByteArray text = manifestText(m).toUtf8();
        if (!openMember(zw.z, QString::fromLatin1(BackupManifestName), m.made)
            || zipWriteInFileInZip(zw.z, text.constData(), unsigned(text.size())) != ZIP_OK
            || zipCloseFileInZip(zw.z) != ZIP_OK)
            failed();
        // zipClose writes the zip's central directory, so its result must be checked and cannot be
        // left to the destructor. Setting z to null afterwards keeps ZipWriter from closing it
        // twice.
        const int rc = zipClose(zw.z, nullptr);
        zw.z = nullptr;
        // The content must be on disk before the rename; otherwise a power failure could leave the
        // final name pointing at incomplete data.
        if (rc != ZIP_OK || !syncPath(temp.path, false))
            failed();
    }
    if (!renameOver(temp.path, archive))
        throw EAppErr(QStringLiteral("错误: 备份档写入失败 %1").arg(native(archive)));
    // The file now bears its final name, so the destructor has nothing left to remove.
    temp.path.clear();
    syncPath(set, true);
    return archive;
}

BackupManifest VerifyBackupArchive(const QString& archive, const QString& company, int year,
                                   const QString& extractTo)
{
    // Three passes: member names, manifest, data. A wrong company or year is thus refused before
    // the large member is read. On failure a partly written extractTo file stays for the caller to
    // remove, as RestoreYearBackup does through its TempFile.
    ZipReader zr;
    zr.z = unzOpen64(QFile::encodeName(archive).constData());
    if (!zr.z)
        refuse(archive, QStringLiteral("不是备份档或已损坏"));

    const QString dataName = Database::dataFileName();
    const QString manifestName = QString::fromLatin1(BackupManifestName);
    QSet<QString> seen;
    // Names first: only the two known plain members, once each.
    int rc = unzGoToFirstFile(zr.z);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        char raw[512];
        if (unzGetCurrentFileInfo64(zr.z, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK)
            refuse(archive, QStringLiteral("已损坏"));
        const QString n = QString::fromUtf8(raw);
        const bool plainName = !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\'))
            && !n.contains(QLatin1String(".."));
        // The upper half of the attributes is a Unix mode only if the high byte of the version
        // field says Unix (3). For other makers the DOS folder bit 0x10 is tested instead.
        const unsigned mode = unsigned(info.external_fa >> 16);
        const bool unixMade = (info.version >> 8) == 3;
        const bool link = unixMade && (mode & S_IFMT) == S_IFLNK;
        const bool folder = unixMade ? (mode & S_IFMT) == S_IFDIR : (info.external_fa & 0x10) != 0;
        if (!plainName || link || folder || (n != dataName && n != manifestName))
            refuse(archive, QStringLiteral("含有不明的内容 %1").arg(n));
        if (seen.contains(n))
            refuse(archive, QStringLiteral("内容重复 %1").arg(n));
        seen.insert(n);
        rc = unzGoToNextFile(zr.z);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        refuse(archive, QStringLiteral("已损坏"));
    // Other names and repeats are already refused, so finding both names means the archive has
    // exactly these two members.
    if (!seen.contains(dataName) || !seen.contains(manifestName))
        refuse(archive, QStringLiteral("内容不完整"));

    // The manifest.
    if (unzLocateFile(zr.z, manifestName.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zr.z) != UNZ_OK)
        refuse(archive, QStringLiteral("已损坏"));
    QByteArray text(int(kManifestLimit), '\0');
    const int got = unzReadCurrentFile(zr.z, text.data(), unsigned(text.size()));
    if (got < 0 || unzCloseCurrentFile(zr.z) != UNZ_OK)
        refuse(archive, QStringLiteral("已损坏"));
    text.truncate(got);
    const BackupManifest m = parseManifest(text);
    if (m.company.compare(company, Qt::CaseInsensitive) != 0)
        refuse(archive, QStringLiteral("这是其它公司(%1)的备份").arg(m.company));
    if (m.year != year)
        refuse(archive, QStringLiteral("这是 %1 年度的备份").arg(m.year));
    // This also catches a manifest lacking one of these keys, since the defaults are an empty
    // name, an empty checksum and size 0.
    if (m.file != dataName || m.sha256.size() != 64 || m.size <= 0)
        refuse(archive, QStringLiteral("说明档不正确"));

    // The data, checksummed as it is read.
    if (unzLocateFile(zr.z, dataName.toUtf8().constData(), 1) != UNZ_OK || unzOpenCurrentFile(zr.z) != UNZ_OK)
        refuse(archive, QStringLiteral("已损坏"));
    QFile out(extractTo);
    if (!extractTo.isEmpty()) {
        QFile::remove(extractTo);
        if (!out.open(QIODevice::WriteOnly))
            throw EAppErr(QStringLiteral("错误: 无法写入 %1").arg(native(extractTo)));
    }
    FileDigest hash;
    QByteArray buf(int(kChunk), '\0');
    qint64 total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zr.z, buf.data(), unsigned(buf.size()));
        if (n < 0)
            refuse(archive, QStringLiteral("已损坏"));
        if (n == 0)
            break;
        total += n;
        // Tested before the chunk is written, so a member longer than its manifest says stops here
        // and cannot fill the disk.
        if (total > m.size)
            refuse(archive, QStringLiteral("资料档大小不符"));
        hash.add(buf.constData(), n);
        if (out.isOpen() && out.write(buf.constData(), n) != n)
            throw EAppErr(QStringLiteral("错误: 无法写入 %1").arg(native(extractTo)));
    }
    // For a member read to its end, closing also reports a mismatch of the zip's own CRC.
    if (unzCloseCurrentFile(zr.z) != UNZ_OK)
        refuse(archive, QStringLiteral("已损坏"));
    // parseManifest lowered the stored checksum, so it can be compared directly with the lowercase
    // result of hex.
    if (total != m.size || hash.hex() != m.sha256)
        refuse(archive, QStringLiteral("资料档检查码不符"));
    if (out.isOpen()) {
        // flush hands Qt's buffer to the system and fsync brings it to the disk, in that order.
        // checkFile opens the file by its path and needs it complete.
        if (!out.flush())
            throw EAppErr(QStringLiteral("错误: 无法写入 %1").arg(native(extractTo)));
        ::fsync(out.handle());
        out.close();
        // The engine's findings mean nothing to the user (its page numbers
        // and error codes): said in words, kept as the error's detail.
        const QStringList problems = Database::checkFile(extractTo);
        if (!problems.isEmpty())
            throw EAppErr(QStringLiteral("错误: 备份档 %1 无法回存: 其中的资料档已损坏").arg(native(archive)),
                          problems.join(QLatin1Char('\n')));
        // A sound data file of another scope would pass every check so far; the scope bits tell
        // whether it holds a year's tables.
        if (!(Database::scopeOfFile(extractTo) & ScopeYear))
            refuse(archive, QStringLiteral("不是年度资料档"));
    }
    return m;
}

void RestoreYearBackup(const QString& archive, const QString& yearFolder, int year,
                       const std::function<void(const QString&)>& step)
{
    const QString folder = Database::normalizeFolder(yearFolder);
    if (step)
        step(QStringLiteral("检查备份档 ..."));
    removeAbandonedTempFiles(folder, Database::dataFileName(), {QStringLiteral("restore")});
    TempFile temp{tempName(folder, Database::dataFileName(), "restore")};
    // Throws on any finding, so the replacement below is reached only with a fully checked copy.
    VerifyBackupArchive(archive, CompanyOfYearFolder(folder), year, temp.path);
    if (step)
        step(QStringLiteral("回存资料档 ..."));
    Database::replaceFromFile(folder, temp.path);
    Database::open(folder);   // brings an older archive's tables up to date
}

QString FindBackupArchive(const QString& setFolder, const QString& company, int year)
{
    // The date is a dummy that is cut off again: A_B_2024_20000101.zip loses its last part and
    // leaves A_B_2024_. Cutting from the end matters because a company name may contain
    // underscores.
    const QString prefix = BackupArchiveName(company, year, QDate(2000, 1, 1)).section(QLatin1Char('_'), 0, -2) + QLatin1Char('_');
    const QRegularExpression pattern(QStringLiteral("^%1\\d{8}\\.zip$").arg(QRegularExpression::escape(prefix)),
                                     QRegularExpression::CaseInsensitiveOption);
    QString best;
    const QStringList names = QDir(setFolder).entryList(QDir::Files, QDir::Name);
    // Matching names differ only in the eight date digits, apart from letter case, so the greatest
    // text is the latest date: 20240405 beats 20240305.
    for (const QString& n : names)
        if (pattern.match(n).hasMatch() && (best.isEmpty() || n.compare(best, Qt::CaseInsensitive) > 0))
            best = n;
    return best.isEmpty() ? QString() : SettingFolder(setFolder) + best;
}

QDateTime LatestFileTime(const QString& folder, bool allEntries)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QDateTime latest;
    const QDir::Filters filters = allEntries ? QDir::AllEntries | QDir::Hidden | QDir::System
                                             : QDir::Files | QDir::Hidden | QDir::NoSymLinks;
    for (const QFileInfo& fi : dir.entryInfoList(filters)) {
        const QDateTime t = fi.lastModified();
        if (!latest.isValid() || t > latest)
            latest = t;
    }
    return latest;
}

namespace {
// The sets of the backup folder holding an archive of the company and year,
// by name, with the archive a restore would take from each.
QList<QPair<QString, QFileInfo>> yearArchives(const QString& backupDir, const QString& company, int year)
{
    QList<QPair<QString, QFileInfo>> out;
    const QString folder = SettingFolder(backupDir);
    const QDir dir(folder);
    // An empty path must be caught by itself, as a QDir on it stands for the working directory.
    if (folder.isEmpty() || !dir.exists())
        return out;
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString archive = FindBackupArchive(fi.absoluteFilePath(), company, year);
        if (!archive.isEmpty())
            out.append({fi.fileName(), QFileInfo(archive)});
    }
    return out;
}
} // namespace

QList<BackupSetEntry> BackupSetEntries(const QString& backupDir, const QString& company, int year)
{
    QList<BackupSetEntry> out;
    for (const auto& [set, archive] : yearArchives(backupDir, company, year))
        out.append({set, FormatDateTimeText(archive.lastModified())});
    // The sort compares the formatted texts. Being stable, it leaves sets with equal times in the
    // name order that yearArchives delivers.
    std::stable_sort(out.begin(), out.end(), [](const BackupSetEntry& a, const BackupSetEntry& b) {
        return a.time < b.time;
    });
    return out;
}

QList<BackupSetEntry> OpenYearBackupSets(const QString& backupDir)
{
    return BackupSetEntries(backupDir, CompanyOfYearFolder(GetDatabaseDir(DataDatabase())), CurrentYear);
}

QDateTime LatestBackupTime(const QString& backupDir, const QString& company, int year)
{
    QDateTime latest;
    for (const auto& [set, archive] : yearArchives(backupDir, company, year))
        if (!latest.isValid() || archive.lastModified() > latest)
            latest = archive.lastModified();
    return latest;
}

QDateTime OpenYearLatestBackupTime(const QString& backupDir)
{
    return LatestBackupTime(backupDir, CompanyOfYearFolder(GetDatabaseDir(DataDatabase())), CurrentYear);
}

QString BackupFolderSetting()
{
    return Query(DataDatabase().get(), sysparm::kTable)
        .select({sysparm::kBakDir})
        .scalar()
        .toString()
        .trimmed();
}

QString BackupFolderPath(const QString& backupDir)
{
    const QString folder = SettingFolder(backupDir);
    return folder.isEmpty() ? folder : native(QDir::cleanPath(folder));
}

void BackupData()
{
    // Any answer other than 1 leaves without taking the company.
    if (ShowMsg(QStringLiteral("是否确定执行备份作业?"), 3) != 1)
        return;
    RunExclusive(false, [] {
        const QString bak = BackupFolderSetting();
        if (bak.isEmpty()) {
            ShowMsg(QStringLiteral("%1 未指定资料备份目录!!!").arg(CompanyName)
                        + SetInCompanySettings(QStringLiteral("资料备份目录")), 2);
            return;
        }
        const QString yearFolder = GetDatabaseDir(DataDatabase());
        CheckBackupFolder(bak, yearFolder);
        ShowProgress(QStringLiteral("资料备份作业"));
        QString archive;
        try {
            archive = WriteYearBackup(yearFolder, bak, CurrentYear, QDate::currentDate(),
                                      [](const QString& line) { StepProgress(line); });
        } catch (...) {
            // The progress display must go before the exception travels on, or it would stay open
            // after the failure.
            HideProgress();
            throw;
        }
        HideProgress();
        ShowMsg(native(archive) + QStringLiteral(" 资料备份成功."), 2);
    });
}

void RestoreFromSet(const QString& backupDir, const QString& setName)
{
    if (backupDir.isEmpty() || setName.isEmpty())
        return;
    const QString set = SettingFolder(backupDir) + setName;
    RunExclusive(false, [&] {
        const QString yearFolder = GetDatabaseDir(DataDatabase());
        // Looked up inside the exclusive run, so the choice is made from what the set holds at
        // that moment. The set may also contain archives of other companies or years.
        const QString archive = FindBackupArchive(set, CompanyOfYearFolder(yearFolder), CurrentYear);
        if (archive.isEmpty()) {
            ShowMsg(QStringLiteral("错误: %1 中没有本公司本年度的备份档").arg(native(set)), 2);
            return;
        }
        ShowProgress(QStringLiteral("资料回存作业"));
        try {
            RestoreYearBackup(archive, yearFolder, CurrentYear, [](const QString& line) { StepProgress(line); });
        } catch (...) {
            HideProgress();
            throw;
        }
        HideProgress();
        ShowMsg(native(archive) + QStringLiteral(" 资料回存成功."), 2);
    });
}

} // namespace qw
