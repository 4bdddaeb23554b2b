#pragma once
// The environment the program sets up before its first window: the data root,
// the network control folder beside it, the workstation's private work folder,
// the three databases and the data files a fresh data root needs; the main
// window's caption; what is undone at exit.
#include <QString>

namespace qw {

// Folder "NETDIR" beside the data root ("/" terminated); set by InitApplication.
inline QString NetworkControlDir;

// The folder of the running program, "/" terminated.
QString ProgramDir();
// The workstation ini file "QE7W.Ini" beside the program.
QString WorkstationIniFile();
// An integer key of an ini file; section and key names compare without regard
// to letter case. `def` when the file, section or key is missing or the value
// is not a whole number.
int ReadIniInteger(const QString& file, const QString& section, const QString& key, int def);
bool IniHasSection(const QString& file, const QString& section);
// The ini file has a section "WORKSTATION" whose "NODISK" is above 0.
bool IsDisklessWorkstation(const QString& iniFile);
bool IsDisklessWorkstation();

// The data root: the first command-line parameter (relative to the current
// folder), else the current folder; absolute and "/" terminated.
QString ResolveDataRoot(const QString& firstParameter, const QString& currentDir);
// "NETDIR" beside the data root, "/" terminated.
QString NetworkControlDirOf(const QString& dataRoot);
// The workstation's fixed local work folder: $QW_LOCAL_WORK_DIR when set, else
// "Temp" under the user's local application data; "/" terminated.
QString DefaultLocalWorkDir();
// The private work folder: on a diskless workstation the data root's "Temp"
// plus the login name, else the local work folder.
QString PrivateWorkDirFor(bool diskless, const QString& dataRoot, const QString& loginName,
                          const QString& localWorkDir);
// A folder exists and a file can be created in it.
bool FolderIsWritable(const QString& folder);

// Sets the data root and everything below it, points the company and work
// databases at the data root and the private work folder, and creates the data
// root's own data file and the template folder "DB_INI" when they are missing.
// Throws EAppErr naming the folder when the data root is missing or cannot be
// written, or the network control or work folder cannot be made.
void InitApplication(const QString& firstParameter);

// "%s --- %s[%d %s]": title, company, the year in the company's calendar, "年".
QString MainCaptionText();
// Gives the main window that caption; nothing while there is no main window.
void UpdateMainCaption();

// Releases the databases and forgets the session and the paths.
void ShutdownApplication();

} // namespace qw
