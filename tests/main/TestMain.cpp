// main() of a folder's test executable: runs the one test named by the link
// it was started through (or by its first argument), as QTEST_MAIN would.
#include "TestRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <map>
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
    return it->second(argc, argv);
}
