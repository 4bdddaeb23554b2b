// The system information: the general, resource and database lines, and the
// tables open in each database with their open counts.
#include "frame/rules/AppConstants.h"
#include "frame/data/Database.h"
#include "frame/session/SystemInfo.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"

#include <QtTest>

using namespace qw;

namespace {

// The lines between a database's name and the next database (or separator).
QStringList tablesUnder(const QStringList& lines, const QString& db)
{
    QStringList out;
    const int at = lines.indexOf(db);
    // A marker instead of an empty list, so that comparing with an empty list also proves that the
    // database is named in the report.
    if (at < 0)
        return {QStringLiteral("<missing>")};
    // Table lines begin with a tab and database names do not, so the first line without one ends
    // the group.
    for (int i = at + 1; i < lines.size() && lines[i].startsWith(QLatin1Char('\t')); ++i)
        out << lines[i];
    return out;
}

} // namespace

// Checks the system information as lists of text lines, mostly by position. Figures that depend on
// the machine are matched by pattern only, while the memory arithmetic is tested apart with given
// texts. The last test opens and closes tables on a test data root and follows how the database
// lines change.
class TstSystemInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void generalLines()
    {
        qputenv("QW_COMPUTER_NAME", "PC-7");
        const QStringList lines = SystemInfoGeneralLines();
        QVERIFY(lines[0].startsWith(QStringLiteral(" *** ")));
        QVERIFY(lines[0].endsWith(QStringLiteral(" 目前程式版本为 2.66 ***")));
        QCOMPARE(lines[1], SystemInfoSeparator);
        QCOMPARE(lines[2], QStringLiteral("电脑名称: PC-7"));
        QVERIFY(lines[3].startsWith(QStringLiteral("工作目录: ")));
        // No company year open: the data folder is empty.
        QCOMPARE(lines[4], QStringLiteral("数据目录: "));
        QVERIFY(lines[7].startsWith(QStringLiteral("Windows 临时目录: ")));
        qunsetenv("QW_COMPUTER_NAME");
    }

    void resourceLines()
    {
        const QStringList lines = SystemInfoResourceLines();
        QCOMPARE(lines.size(), 4);   // no free-resources line on this system
        QVERIFY(QRegularExpression(QStringLiteral("^硬碟可用空间: \\d+ KB$")).match(lines[1]).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^记忆体总数: \\d+ MB$")).match(lines[2]).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^记忆体使用率: \\d+%$")).match(lines[3]).hasMatch());
    }

    void memoryFigures_data()
    {
        QTest::addColumn<QString>("meminfo");
        QTest::addColumn<qint64>("totalMb");
        QTest::addColumn<int>("load");
        // 8388608 kB / 1024 is 8192 MB; in use are 8388608 - 2097152 = 6291456 kB, which is 75%.
        // MemAvailable goes before MemFree, whose 1000 kB would give nearly 100%.
        QTest::newRow("available") << "MemTotal:  8388608 kB\nMemFree: 1000 kB\nMemAvailable:  2097152 kB\n"
                                   << qint64(8192) << 75;
        // Without MemAvailable the free figure is used; here it equals the total, so the load is
        // 0.
        QTest::newRow("free only") << "MemTotal: 4194304 kB\nMemFree: 4194304 kB\n" << qint64(4096) << 0;
        // With no total to divide by, both figures must come out as 0.
        QTest::newRow("unreadable") << "" << qint64(0) << 0;
    }
    void memoryFigures()
    {
        QFETCH(QString, meminfo);
        const MemoryFigures f = MemoryFiguresFrom(meminfo);
        QTEST(f.totalMb, "totalMb");
        QTEST(f.loadPercent, "load");
    }

    // Each database by name; the open tables under theirs with their open counts.
    void openTablesByDatabase()
    {
        qwtest::TestDataRoot root;
        QCOMPARE(tablesUnder(SystemInfoDatabaseLines(), QStringLiteral("Qe7DataDB")), QStringList{});
        TablePtr acjrn = OpenTable(QStringLiteral("ACSBJ"));
        acjrn->setObjectName(QStringLiteral("AcsbjTa"));
        TablePtr users = OpenTable(QStringLiteral("VGPASS"), QString(), -1);
        OpenDataSetCounted(*users);
        OpenDataSetCounted(*users);
        const QStringList lines = SystemInfoDatabaseLines();
        QCOMPARE(lines.first(), SystemInfoSeparator);
        QCOMPARE(lines.last(), SystemInfoSeparator);
        // The table is listed under its object name as soon as OpenTable has returned it. Its
        // count is 0 because OpenDataSetCounted was not called on it, while the two calls on
        // VGPASS give 2.
        QCOMPARE(tablesUnder(lines, QStringLiteral("Qe7DataDB")), QStringList{"\tAcsbjTa 0"});
        QCOMPARE(tablesUnder(lines, QStringLiteral("Qe7wSysDB")), QStringList{"\tVGPASS 2"});
        QCOMPARE(tablesUnder(lines, QStringLiteral("TempDB")), QStringList{});
        CloseTable(acjrn);
        // Closing takes the line away, but the database name itself stays listed.
        QCOMPARE(tablesUnder(SystemInfoDatabaseLines(), QStringLiteral("Qe7DataDB")), QStringList{});
        // With a company year open, the data folder line that generalLines() expects empty now
        // names the year's folder.
        QVERIFY(SystemInfoGeneralLines()[4].contains(QStringLiteral("YEAR2026")));
    }
};

QTEST_GUILESS_MAIN(TstSystemInfo)
#include "tst_systeminfo.moc"
