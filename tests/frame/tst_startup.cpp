// Start-up environment: data root, workstation ini, work folders, the data
// files of a fresh data root, refusals of unusable data roots, the caption.
#include "frame/rules/AppErrors.h"
#include "frame/shell/AppHooks.h"
#include "frame/data/Database.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/session/Startup.h"
#include "frame/data/TableAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope, so the text is on disk before the
    // caller's next step.
    f.write(text);
}

} // namespace

// Tests start-up in two ways. The path, ini, work folder and caption functions are called directly
// with given values, while InitApplication is run as a whole against throw-away folders, once for
// a good root and then for roots and folders it must refuse. InitApplication fills process-wide
// globals and databases, and QW_LOCAL_WORK_DIR steers where the work folder goes, so a test sets
// the variable before the call and cleanup() shuts down afterwards.
class TstStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and each data row, also after a failed one, so
    // neither the start-up state nor the work folder setting is carried into the next.
    void cleanup()
    {
        ShutdownApplication();
        qunsetenv("QW_LOCAL_WORK_DIR");
    }

    void dataRoot_data()
    {
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("netDir");
        // Without a parameter the current folder itself is the root. The control folder is a
        // sibling of the root, not a child: /srv/acc/ gives /srv/NETDIR/.
        QTest::newRow("no parameter") << "" << "/srv/acc" << "/srv/acc/" << "/srv/NETDIR/";
        QTest::newRow("absolute, no slash") << "/d/Books" << "/home/x" << "/d/Books/" << "/d/NETDIR/";
        QTest::newRow("absolute with slash") << "/d/Books/" << "/home/x" << "/d/Books/" << "/d/NETDIR/";
        QTest::newRow("relative") << "Books" << "/home/x" << "/home/x/Books/" << "/home/x/NETDIR/";
        // The ".." is resolved before the sibling is worked out: /home/x/y with ../Books becomes
        // /home/x/Books/, whose parent is /home/x/.
        QTest::newRow("dot dot") << "../Books" << "/home/x/y" << "/home/x/Books/" << "/home/x/NETDIR/";
        // The top folder has no parent, so the control folder goes directly into it, and the slash
        // must not be doubled.
        QTest::newRow("top folder") << "/" << "/home" << "/" << "/NETDIR/";
    }
    void dataRoot()
    {
        QFETCH(QString, parameter);
        QFETCH(QString, current);
        QFETCH(QString, root);
        QFETCH(QString, netDir);
        const QString r = ResolveDataRoot(parameter, current);
        QCOMPARE(r, root);
        // Works on the resolved root, which ends in a slash, not on the raw parameter.
        QCOMPARE(NetworkControlDirOf(r), netDir);
    }

    void diskless_data()
    {
        QTest::addColumn<QByteArray>("ini");   // empty: no file
        QTest::addColumn<bool>("diskless");
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("no section") << QByteArray("[OTHER]\r\nNODISK=1\r\n") << false;
        QTest::newRow("zero") << QByteArray("[WORKSTATION]\r\nNODISK=0\r\n") << false;
        // Only a number above zero switches the setting on, so -1 counts the same as 0.
        QTest::newRow("negative") << QByteArray("[WORKSTATION]\r\nNODISK=-1\r\n") << false;
        QTest::newRow("not a number") << QByteArray("[WORKSTATION]\r\nNODISK=yes\r\n") << false;
        QTest::newRow("key missing") << QByteArray("[WORKSTATION]\r\nOTHER=3\r\n") << false;
        QTest::newRow("one") << QByteArray("[WORKSTATION]\r\nNODISK=1\r\n") << true;
        // Section and key match in either letter case and blanks around key and value are ignored.
        // The NODISK=0 under [Other] must not be picked up in place of the 2.
        QTest::newRow("letter case, blanks") << QByteArray("[Other]\nNODISK=0\n[workstation]\n nodisk = 2 \n") << true;
        // A key belongs to the section it stands in; the search must not run on past the next
        // section header.
        QTest::newRow("key in a later section only")
            << QByteArray("[WORKSTATION]\nA=1\n[F3E1]\nNODISK=1\n") << false;
    }
    void diskless()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, diskless);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("QE7W.Ini"));
        // With an empty ini nothing is written, so the function gets the path of a file that does
        // not exist.
        if (!ini.isEmpty())
            writeFile(file, ini);
        QCOMPARE(IsDisklessWorkstation(file), diskless);
    }

    void privateWorkFolder()
    {
        // A workstation with a disk gets the local folder unchanged; root and user name play no
        // part.
        QCOMPARE(PrivateWorkDirFor(false, "/books/", "clerk1", "/home/c/.local/share/qiwu/Temp/"),
                 QStringLiteral("/home/c/.local/share/qiwu/Temp/"));
        // Without a disk the folder moves under the data root, with a subfolder per user. An empty
        // user name adds no level and no second slash, as the next check shows.
        QCOMPARE(PrivateWorkDirFor(true, "/books/", "clerk1", "/local/"), QStringLiteral("/books/Temp/clerk1/"));
        QCOMPARE(PrivateWorkDirFor(true, "/books/", "", "/local/"), QStringLiteral("/books/Temp/"));
    }

    // A fresh, empty data root gets its own data file, the template folder,
    // the network control folder beside it and the work folder; the databases
    // point at them.
    void freshDataRoot()
    {
        QTemporaryDir top;
        // The root is one level below the temporary folder because NETDIR is made beside it; this
        // way both are removed together at the end.
        const QString root = top.path() + QStringLiteral("/Books");
        QVERIFY(QDir().mkpath(root));
        // Must be set before InitApplication. It is given without a closing slash, and WorkDir is
        // expected to have one.
        qputenv("QW_LOCAL_WORK_DIR", (top.path() + QStringLiteral("/local")).toLocal8Bit());

        InitApplication(root);

        QCOMPARE(DataRootDir, root + QLatin1Char('/'));
        QCOMPARE(DbIniDir, root + QStringLiteral("/DB_INI/"));
        QCOMPARE(LayoutDir, DataRootDir);
        QCOMPARE(VoucherDir, root + QStringLiteral("/VOUCHER/"));
        QCOMPARE(NetworkControlDir, top.path() + QStringLiteral("/NETDIR/"));
        QVERIFY(QFileInfo(NetworkControlDir).isDir());
        QCOMPARE(WorkDir, top.path() + QStringLiteral("/local/"));
        QVERIFY(QFileInfo(WorkDir).isDir());
        QVERIFY(!DisklessWorkstation);
        QVERIFY(!LoggedOn);
        QCOMPARE(SysDatabase().dir(), DataRootDir);
        QCOMPARE(TempDatabase().dir(), WorkDir);
        // Start-up opens no company year, so the system and temporary databases have a folder
        // while the data database has none.
        QVERIFY(!DataDatabase().isSet());

        // The company window's tables are there: the company list of the data
        // root and the template folder's tables.
        QVERIFY(Database::open(DataRootDir)->hasTable(QStringLiteral("COMPANY")));
        QVERIFY(Database::open(DataRootDir)->hasTable(QStringLiteral("COMP_ID")));
        QVERIFY(Database::open(DbIniDir)->hasTable(QStringLiteral("ACSBJ")));

        // A second start on the same root keeps what is there.
        auto rootDb = Database::open(DataRootDir);
        QVERIFY(rootDb->tableNames().contains(QStringLiteral("COMPANY")));
        ShutdownApplication();
        InitApplication(root);
        QVERIFY(Database::open(DataRootDir)->hasTable(QStringLiteral("COMPANY")));
    }

    void unusableDataRoot_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << "missing" << "不存在";
        QTest::newRow("a file") << "file" << "不存在";
        QTest::newRow("not writable") << "proc" << "无法写入";
    }
    void unusableDataRoot()
    {
        QFETCH(QString, which);
        QFETCH(QString, expected);
        QTemporaryDir top;
        qputenv("QW_LOCAL_WORK_DIR", (top.path() + QStringLiteral("/local")).toLocal8Bit());
        QString root = top.path() + QStringLiteral("/NoSuchBooks");
        if (which == QLatin1String("file")) {
            root = top.path() + QStringLiteral("/plain.txt");
            // A plain file in place of the root is reported with the same words as a missing
            // folder.
            writeFile(root, "x");
        } else if (which == QLatin1String("proc")) {
            // Cannot be written even by the superuser.
            root = QStringLiteral("/proc/self");
        }
        try {
            InitApplication(root);
            QFAIL("an unusable data root was accepted");
        } catch (const EAppErr& e) {
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(root)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        }
        // A refusal must leave nothing half done: no root set, no system database, and no control
        // folder beside the missing or plain-file root.
        QVERIFY(DataRootDir.isEmpty());
        QVERIFY(!SysDatabase().isSet());
        QVERIFY(!QFileInfo::exists(top.path() + QStringLiteral("/NETDIR")));
    }

    void workFolderCannotBeMade()
    {
        QTemporaryDir top;
        const QString root = top.path() + QStringLiteral("/Books");
        QVERIFY(QDir().mkpath(root));
        // A plain file stands where a parent folder is needed, so the work folder cannot be made
        // whatever rights the test runs with.
        writeFile(top.path() + QStringLiteral("/blocker"), "x");
        qputenv("QW_LOCAL_WORK_DIR", (top.path() + QStringLiteral("/blocker/Temp")).toLocal8Bit());
        try {
            InitApplication(root);
            QFAIL("a work folder that cannot be made was accepted");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("Error: Failed to Create Temporary Directory!!!"));
        }
    }

    void netDirCannotBeMade()
    {
        QTemporaryDir top;
        const QString root = top.path() + QStringLiteral("/Books");
        QVERIFY(QDir().mkpath(root));
        // The name is already taken by a file, so no folder can be made there, although root and
        // work folder are usable.
        writeFile(top.path() + QStringLiteral("/NETDIR"), "a file in the way");
        qputenv("QW_LOCAL_WORK_DIR", (top.path() + QStringLiteral("/local")).toLocal8Bit());
        try {
            InitApplication(root);
            QFAIL("a network control folder that cannot be made was accepted");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("Error: Failed to Create NetDir %1")
                                      .arg(QDir::toNativeSeparators(top.path() + QStringLiteral("/NETDIR/"))));
        }
    }

    void caption_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("caption");
        QTest::newRow("gregorian") << false << 2004 << "栖梧财务软件 --- 远东贸易[2004 年]";
        // The Taiwan year is the Gregorian year less 1911: 2004 gives 93, and 2011 in the next row
        // gives 100, the first with three digits.
        QTest::newRow("taiwan") << true << 2004 << "栖梧财务软件 --- 远东贸易[93 年]";
        QTest::newRow("taiwan 2011") << true << 2011 << "栖梧财务软件 --- 远东贸易[100 年]";
    }
    void caption()
    {
        QFETCH(bool, roc);
        QFETCH(int, year);
        QFETCH(QString, caption);
        // UseRocYear is global. It is put back before the final QCOMPARE, because a failing
        // QCOMPARE leaves the function at once.
        const bool keepRoc = UseRocYear;
        UseRocYear = roc;
        CurrentYear = year;
        CompanyName = QStringLiteral("远东贸易");
        QString shown;
        MainCaptionSink = nullptr;
        UpdateMainCaption();   // no main window: nothing happens
        QVERIFY(shown.isEmpty());
        MainCaptionSink = [&shown](const QString& c) { shown = c; };
        UpdateMainCaption();
        // The sink holds a reference to the local variable shown, so it must be removed before
        // this function ends.
        MainCaptionSink = nullptr;
        UseRocYear = keepRoc;
        QCOMPARE(shown, caption);
    }
};

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
