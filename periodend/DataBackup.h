#pragma once
// Backup and restore of the open year (资料备份作业, 资料回存作业).
//
// A backup is one archive per company, year and date inside the day-of-month
// subfolder "01".."31" of the backup folder (SYSPARM.BAK_DIR): a zip file a
// person can keep, holding a consistent snapshot of the year's data as a data
// file (also for a year kept on a database server: one archive restores on
// either) and a manifest (company, year, tables, size and checksum). It is
// written under a temporary name and renamed when whole, so an older archive
// of that name stays whole until then. A restore takes only such an archive
// of the same company and year, checks it completely on temporary files and
// swaps the data in at once: on any failure the year stays as it was.
// Every function here takes the backup folder as the setting holds it
// ("\" or "/", with or without the last one) and reads it through
// SettingFolder (a folder that is no full path lies under the data root), so
// that the restore finds what the backup wrote, wherever either was started.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace qw {

inline constexpr const char* BackupManifestName = "MANIFEST.TXT";

struct BackupManifest {
    QString company;
    int year = 0;
    QString schema;     // digest of the year's tables
    QString file;       // the data file's member name
    qint64 size = 0;
    QString sha256;     // hexadecimal
    QDateTime made;
};

// "<backup folder>/<dd>/" for the day of `day`.
QString BackupSetFolder(const QString& backupDir, const QDate& day);
// "<company>_<year>_<yyyyMMdd>.zip".
QString BackupArchiveName(const QString& company, int year, const QDate& day);
// The company folder name of a year folder.
QString CompanyOfYearFolder(const QString& yearFolder);

// EAppErr "错误: 资料目录与备份目录相同" when the backup folder is the year
// folder or lies inside it (real paths compared, links resolved).
void CheckBackupFolder(const QString& backupDir, const QString& yearFolder);

// Writes the archive of the year folder for `day`; gives its path. EAppErr /
// EDbError on failure, nothing half-written left behind (what a killed run
// of the same archive left goes first). `step` reports progress lines and
// may throw to stop.
QString WriteYearBackup(const QString& yearFolder, const QString& backupDir, int year, const QDate& day,
                        const std::function<void(const QString&)>& step = {});

// Reads and checks an archive completely without touching the year; EAppErr
// naming what is wrong. `extractTo` (optional) receives the data file.
BackupManifest VerifyBackupArchive(const QString& archive, const QString& company, int year,
                                   const QString& extractTo = QString());

// Restores the year folder from the archive (checks as above, then the swap).
// The checked copies that killed restores left in the folder go first.
void RestoreYearBackup(const QString& archive, const QString& yearFolder, int year,
                       const std::function<void(const QString&)>& step = {});

// The newest archive of the company and year in a backup set; empty when none.
QString FindBackupArchive(const QString& setFolder, const QString& company, int year);

// The newest time stamp of a folder's entries: with allEntries every entry
// ("." and ".." and subfolders too), else only plain files. Invalid when the
// folder does not exist or has no such entry.
QDateTime LatestFileTime(const QString& folder, bool allEntries);

// The sets of the backup folder that hold an archive of the company and
// year, for the choice list, oldest first: the set's name and the time of
// the archive a restore would take from it. Sets of other companies or years
// are not offered: nothing in them could be restored here.
struct BackupSetEntry {
    QString name;
    QString time;
};
QList<BackupSetEntry> BackupSetEntries(const QString& backupDir, const QString& company, int year);
// The same for the open year.
QList<BackupSetEntry> OpenYearBackupSets(const QString& backupDir);
// The time of the newest archive of the company and year among the sets,
// invalid when there is none: the backups of other companies or years that
// share the folder are not this year's latest backup.
QDateTime LatestBackupTime(const QString& backupDir, const QString& company, int year);
// The same for the open year.
QDateTime OpenYearLatestBackupTime(const QString& backupDir);

// The backup folder of the open year (SYSPARM.BAK_DIR), trimmed.
QString BackupFolderSetting();
// The full path of a backup folder as the windows name it (no last
// separator); empty for none.
QString BackupFolderPath(const QString& backupDir);

// The command procedures' engine parts. BackupData asks, takes the company
// alone and writes today's archive. RestoreFromSet restores the open year from
// the company's newest archive in the chosen set, alone as well.
void BackupData();
void RestoreFromSet(const QString& backupDir, const QString& setName);

} // namespace qw
