#pragma once
// The test programs of one folder are linked into one executable, with a hard
// link per test named as the test's own program was (test_<folder>_<name>).
// Included before every test file: QTEST_MAIN registers the test class under
// its file's name instead of defining main(); TestMain.cpp picks the class by
// the name the executable was started under.
#include <QtTest>

namespace qwtest {

using TestRunner = int (*)(int argc, char** argv);

// `sourceFile` is the test's __FILE__: ".../tests/frame/tst_amounts.cpp"
// registers "test_frame_amounts".
bool RegisterTest(const char* sourceFile, TestRunner run);

} // namespace qwtest

#undef QTEST_MAIN
#define QTEST_MAIN(TestObject)                                                        \
    static int qwRunTest_##TestObject(int argc, char** argv)                         \
    {                                                                                 \
        TestObject tc;                                                                \
        QTEST_SET_MAIN_SOURCE_PATH                                                    \
        return QTest::qExec(&tc, argc, argv);                                         \
    }                                                                                 \
    [[maybe_unused]] static const bool qwTestRegistered_##TestObject =               \
        qwtest::RegisterTest(__FILE__, qwRunTest_##TestObject);
