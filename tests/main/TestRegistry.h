#pragma once
// The test programs of one folder are linked into one executable, with a hard
// link per test named as the test's own program was (test_<folder>_<name>).
// Included before every test file: QTEST_MAIN and its kin register the test
// class under its file's name instead of defining main(); TestMain.cpp picks the class by
// the name the executable was started under.
#include <QtTest>

namespace qwtest {

using TestRunner = int (*)(int argc, char** argv);

// `sourceFile` is the test's __FILE__: ".../tests/frame/tst_amounts.cpp"
// registers "test_frame_amounts".
bool RegisterTest(const char* sourceFile, TestRunner run);

} // namespace qwtest

// Every QTEST_*_MAIN expands through this wrapper when used, so each test
// keeps the application kind it asked for (QApplication, QCoreApplication).
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                          \
    static int qwRunTest_##TestObject(int argc, char** argv)                         \
    {                                                                                 \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();            \
        __VA_ARGS__                                                                   \
        TestObject tc;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                    \
        return QTest::qExec(&tc, argc, argv);                                         \
    }                                                                                 \
    [[maybe_unused]] static const bool qwTestRegistered_##TestObject =               \
        qwtest::RegisterTest(__FILE__, qwRunTest_##TestObject);
