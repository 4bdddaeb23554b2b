/*
 * Works out the folders the program runs in, checks them, and stores them in the session's global
 * variables. InitApplication drives the sequence: it resolves the data root, derives the other
 * paths from it through the small path functions, points the named databases at them and creates
 * missing data files. The ini reader serves the diskless test, which decides where the private
 * work folder lies. ShutdownApplication clears the paths and session values again. Folder strings
 * end in "/" so that names can simply be appended.
 */
#include "frame/session/Startup.h"

#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/AppHooks.h"
#include "frame/data/Database.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/Dates.h"
#include "frame/rules/TextLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextStream>

namespace qw {

namespace {

QString withSlash(const QString& f)
{
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

// Value of section/key, or a null string. Names compare like the Windows
// reader of these files: without regard to letter case.
QString iniValue(const QString& file, const QString& section, const QString& key, bool* sectionFound)
{
    // Cleared before the file is opened, so a file that cannot be read reports the section as
    // missing.
    if (sectionFound)
        *sectionFound = false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inSection = false;
    while (!f.atEnd()) {
        const QString line = QString::fromLocal8Bit(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const int close = line.indexOf(QLatin1Char(']'));
            // For "[WORKSTATION]" the bracket closes at 12 and 11 characters are taken. Without a
            // closing bracket the rest of the line is the name.
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && sectionFound)
                *sectionFound = true;
            continue;
        }
        // With an empty key no line can match, so the whole file is scanned for the section alone;
        // IniHasSection relies on this.
        if (!inSection || key.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // The first matching key wins. A section that appears twice is searched in both places,
        // since a later header sets inSection again.
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

void createDataFileWhenMissing(const QString& folder, unsigned scope)
{
    // The test is made again after a failed create: if the database is there by then the error is
    // dropped, otherwise it goes on to the caller.
    if (Database::folderHasDatabase(folder))
        return;
    try {
        Database::create(folder, scope);
    } catch (const EDbError&) {
        // Another workstation made it at the same moment.
        if (!Database::folderHasDatabase(folder))
            throw;
    }
}

} // namespace

QString ProgramDir()
{
    // applicationDirPath() needs an application object; before there is one, the current folder
    // stands in.
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

QString WorkstationIniFile() { return ProgramDir() + QStringLiteral("QE7W.Ini"); }

int ReadIniInteger(const QString& file, const QString& section, const QString& key, int def)
{
    const QString v = iniValue(file, section, key, nullptr);
    if (v.isNull())
        return def;
    bool ok = false;
    const int n = v.toInt(&ok);
    // A key with nothing behind "=" fails toInt() and gives def too.
    return ok ? n : def;
}

bool IniHasSection(const QString& file, const QString& section)
{
    bool found = false;
    iniValue(file, section, QString(), &found);
    return found;
}

bool IsDisklessWorkstation(const QString& iniFile)
{
    // NODISK defaults to 0, so a WORKSTATION section without that key still means a workstation
    // with its own disk.
    if (!QFileInfo::exists(iniFile) || !IniHasSection(iniFile, QStringLiteral("WORKSTATION")))
        return false;
    return ReadIniInteger(iniFile, QStringLiteral("WORKSTATION"), QStringLiteral("NODISK"), 0) > 0;
}

bool IsDisklessWorkstation() { return IsDisklessWorkstation(WorkstationIniFile()); }

QString ResolveDataRoot(const QString& firstParameter, const QString& currentDir)
{
    const QString base = currentDir.isEmpty() ? QDir::currentPath() : currentDir;
    // An absolute parameter replaces base entirely. A relative one joins it: "../books" in
    // "/srv/app" becomes "/srv/books/" once cleanPath() has resolved the dots.
    const QString path = firstParameter.isEmpty() ? base : QDir(base).absoluteFilePath(firstParameter);
    return withSlash(QDir::cleanPath(path));
}

QString NetworkControlDirOf(const QString& dataRoot)
{
    // cleanPath() must take off the trailing "/" first, or absolutePath() would return the data
    // root itself. "/srv/books/" thus leads to "/srv" and then "/srv/NETDIR/".
    const QString root = QDir::cleanPath(dataRoot);
    QString parent = QFileInfo(root).absolutePath();   // "/" stays "/"
    return withSlash(parent) + QStringLiteral("NETDIR/");
}

QString DefaultLocalWorkDir()
{
    const QString over = qEnvironmentVariable("QW_LOCAL_WORK_DIR");
    // A relative override is made absolute here, so a later change of the current folder does not
    // move the work folder.
    if (!over.isEmpty())
        return withSlash(QDir::cleanPath(QDir(over).absolutePath()));
    QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.qiwu");
    return withSlash(QDir::cleanPath(base + QStringLiteral("/Temp")));
}

QString PrivateWorkDirFor(bool diskless, const QString& dataRoot, const QString& loginName,
                          const QString& localWorkDir)
{
    if (!diskless)
        return withSlash(localWorkDir);
    QString dir = withSlash(dataRoot) + QStringLiteral("Temp/");
    // Diskless workstations share the data root, so the login name keeps their files apart:
    // "/srv/books/Temp/anna/". With no login name they all get "Temp/" itself.
    if (!loginName.isEmpty())
        dir += loginName + QLatin1Char('/');
    return dir;
}

bool FolderIsWritable(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Permission bits do not tell for the superuser or read-only mounts: try it.
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".qw_probe_XXXXXX"));
    // The name pattern makes each probe unique, and QTemporaryFile deletes the file again when
    // probe goes out of scope.
    return probe.open();
}

void InitApplication(const QString& firstParameter)
{
    // The global paths are assigned one by one, each after its own check. A bad data root
    // therefore leaves the former paths untouched, while a failure at the network control or work
    // folder leaves DataRootDir and DbIniDir already set.
    LoggedOn = false;

    const QString root = ResolveDataRoot(firstParameter, QDir::currentPath());
    if (!QFileInfo(root).isDir())
        throw EAppErr(QStringLiteral("资料目录 %1 不存在, 系统无法启动!").arg(QDir::toNativeSeparators(root)));
    if (!FolderIsWritable(root))
        throw EAppErr(QStringLiteral("资料目录 %1 无法写入, 系统无法启动!").arg(QDir::toNativeSeparators(root)));
    DataRootDir = root;
    DbIniDir = root + QStringLiteral("DB_INI/");

    const QString netDir = NetworkControlDirOf(root);
    if (!QDir().mkpath(netDir))
        throw EAppErr(QStringLiteral("Error: Failed to Create NetDir %1").arg(QDir::toNativeSeparators(netDir)));
    NetworkControlDir = netDir;

    DisklessWorkstation = IsDisklessWorkstation();
    LocalWorkDir = DefaultLocalWorkDir();
    const QString work = PrivateWorkDirFor(DisklessWorkstation, root, GetLoginUserName(), LocalWorkDir);
    if (!QDir().mkpath(work))
        throw EAppErr(QStringLiteral("Error: Failed to Create Temporary Directory!!!"));
    WorkDir = work;

    SetDatabaseDir(SysDatabase(), root);
    SetDatabaseDir(TempDatabase(), work);
    // No company is chosen yet, so the company database starts without a folder.
    SetDatabaseDir(DataDatabase(), QString());

    LayoutDir = root;
    VoucherDir = root + QStringLiteral("VOUCHER/");

    // What the company window needs on a fresh data root.
    createDataFileWhenMissing(root, ScopeRoot);
    createDataFileWhenMissing(DbIniDir, ScopeTemplate);
}

QString MainCaptionText()
{
    // The caption shows the converted year, not CurrentYear itself: if CalendarYear returns 113,
    // the bracket reads "[113 年]".
    const int year = CalendarYear(CurrentYear);
    return QStringLiteral("%1 --- %2[%3 %4]")
        .arg(ApplicationTitle, CompanyName)
        .arg(year)
        .arg(QStringLiteral("年"));
}

void UpdateMainCaption()
{
    if (MainCaptionSink)
        MainCaptionSink(MainCaptionText());
}

void ShutdownApplication()
{
    // The three named databases lose their folders before releaseAll() and before the path globals
    // are emptied. DisklessWorkstation is not reset here; InitApplication determines it afresh.
    SetDatabaseDir(SysDatabase(), QString());
    SetDatabaseDir(DataDatabase(), QString());
    SetDatabaseDir(TempDatabase(), QString());
    Database::releaseAll();
    DataRootDir.clear();
    DbIniDir.clear();
    LayoutDir.clear();
    VoucherDir.clear();
    WorkDir.clear();
    LocalWorkDir.clear();
    NetworkControlDir.clear();
    CurrentCompanyNo.clear();
    CompanyCode.clear();
    CompanyName.clear();
    CurrentYear = 0;
    CurrentUserName.clear();
    LoggedOn = false;
}

} // namespace qw
