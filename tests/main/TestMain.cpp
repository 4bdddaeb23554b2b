// main() of a folder's test executable: runs the one test named by the link
// it was started through (or by its first argument), as QTEST_MAIN would.
#include "TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace qwtest {

namespace {

std::map<std::string, TestRunner>& registry()
{
    static std::map<std::string, TestRunner> tests;
    return tests;
}

// ".../tests/frame/ui/windows/tst_reportwindow.cpp" -> "test_frame_ui_windows_reportwindow"
std::string programName(const char* sourceFile)
{
    std::string path(sourceFile);
    const std::string marker = "/tests/";
    const auto at = path.rfind(marker);
    std::string rel = at == std::string::npos ? path : path.substr(at + marker.size());
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".cpp") == 0)
        rel.resize(rel.size() - 4);
    const auto slash = rel.rfind('/');
    std::string file = slash == std::string::npos ? rel : rel.substr(slash + 1);
    std::string folder = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    if (file.compare(0, 4, "tst_") == 0)
        file = file.substr(4);
    for (char& c : folder)
        if (c == '/')
            c = '_';
    return "test_" + (folder.empty() ? std::string() : folder + "_") + file;
}

// Set for the programs a test starts: they write into the test's folders.
const char* const UserFoldersVar = "QW_TEST_USER_FOLDERS";

// What the test and every program it starts write for their user (Qt's
// settings and file-dialog history, the runtime folder, caches, openbox's
// files, temporary files) goes into a folder of the test's own, removed when
// it ends: nothing lands in the real home or beside other tests' files.
// Null when a test started by a test already has its starter's folders.
std::unique_ptr<QTemporaryDir> keepUserFilesApart()
{
    if (qEnvironmentVariableIsSet(UserFoldersVar))
        return nullptr;
    // A short name: the test's sockets live in there, at most 107 bytes.
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qwt-XXXXXX"));
    if (!dir->isValid())
        return dir;
    // An X client finds the display's key in the home folder unless told where.
    const QString key = QDir::homePath() + QStringLiteral("/.Xauthority");
    if (!qEnvironmentVariableIsSet("XAUTHORITY") && QFileInfo::exists(key))
        qputenv("XAUTHORITY", QFile::encodeName(key));
    const QString home = dir->filePath(QStringLiteral("home"));
    const QString run = dir->filePath(QStringLiteral("run"));
    const std::pair<const char*, QString> places[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", run},
        {"TMPDIR", dir->filePath(QStringLiteral("tmp"))},
        {UserFoldersVar, dir->path()},
    };
    for (const auto& [var, path] : places) {
        QDir().mkpath(path);
        qputenv(var, QFile::encodeName(path));
    }
    // Qt takes a runtime folder only when no one else may enter it. A
    // server started as another user (the superuser's test servers run as
    // postgres) still reaches its folder in the temporary one.
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(dir->path(), open);
    QFile::setPermissions(dir->filePath(QStringLiteral("tmp")), open | QFile::WriteGroup | QFile::WriteOther);
    return dir;
}

} // namespace

bool RegisterTest(const char* sourceFile, TestRunner run)
{
    registry()[programName(sourceFile)] = run;
    return true;
}

} // namespace qwtest

int main(int argc, char** argv)
{
    auto& tests = qwtest::registry();
    std::string name = QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString();
    auto it = tests.find(name);
    if (it == tests.end() && argc > 1) {
        // Started as the folder's executable: the test is the first argument,
        // with or without the "test_<folder>_" prefix.
        const std::string wanted = argv[1];
        it = tests.find(wanted);
        for (auto t = tests.begin(); it == tests.end() && t != tests.end(); ++t)
            if (t->first.size() > wanted.size() + 1
                && t->first.compare(t->first.size() - wanted.size(), wanted.size(), wanted) == 0
                && t->first[t->first.size() - wanted.size() - 1] == '_')
                it = t;
        if (it != tests.end()) {
            for (int i = 1; i + 1 < argc; ++i)
                argv[i] = argv[i + 1];
            argv[--argc] = nullptr;
        }
    }
    if (it == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [test arguments]; tests here:\n", argv[0]);
        for (const auto& t : tests)
            std::fprintf(stderr, "  %s\n", t.first.c_str());
        return 2;
    }
    const auto ownFolders = qwtest::keepUserFilesApart();
    if (ownFolders && !ownFolders->isValid()) {
        std::fprintf(stderr, "%s: no folder of its own for the test's files in %s: %s\n", argv[0],
                     qPrintable(QDir::tempPath()), qPrintable(ownFolders->errorString()));
        return 1;
    }
    return it->second(argc, argv);
}
