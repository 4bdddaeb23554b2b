// Backup and restore of the open year: a voucher changed after a backup is
// back after the restore; the archive is a consistent snapshot also while
// another workstation writes; a broken run leaves the older archive whole;
// hostile, foreign and damaged archives change nothing.
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/ui/print/ZipArchive.h"
#include "periodend/DataBackup.h"
#include "periodend/ui/TDbRestFm.h"
#include "support/ModalWatch.h"
#include "support/WorkerProcess.h"
#include "support_periodbooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <minizip/zip.h>
#include <sys/stat.h>

using namespace qw;
using namespace periodtest;

namespace {

// Backs up and restores a year folder on posted books and compares the year, its folder and the
// backup sets before and after. init opens the books and posts one voucher of 40, except for the
// two tests that need no books. Most tests then change that amount, to 99 for instance, so that
// voucherAmount tells the archived state from the changed one, while yearState fingerprints the
// whole year. Tests that need a second workstation start the program qw_dbworker, wait for a word
// in its output and then kill it or let it go on. After a restore that went through, the year is
// reopened before it is read.
QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

// One entry for writeArchive. The name is written as it stands, with no check or cleaning, which
// lets a test put in "../" or the same name twice.
struct Member {
    QString name;
    QByteArray data;
    // Unix file type and permissions in octal: 0100644 is a regular file, and the link row sets
    // 0120777, a symbolic link.
    unsigned mode = 0100644;
};

// An archive with members as given, made by hand (links and odd names too).
bool writeArchive(const QString& path, const QList<Member>& members)
{
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    for (const Member& m : members) {
        zip_fileinfo info{};
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the
        // shift.
        info.external_fa = uLong(m.mode) << 16;
        const QByteArray n = m.name.toUtf8();
        // Members are stored uncompressed (method 0). 3 << 8 names Unix as the system that made
        // the entry, which gives the mode above its meaning, and flag bit 11 marks the name as
        // UTF-8.
        if (zipOpenNewFileInZip4_64(z, n.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 3 << 8, 1 << 11, 1)
            != ZIP_OK)
            return false;
        zipWriteInFileInZip(z, m.data.constData(), unsigned(m.data.size()));
        zipCloseFileInZip(z);
    }
    // The central directory is written only on closing, so until this succeeds the file is no
    // readable archive.
    return zipClose(z, nullptr) == ZIP_OK;
}

} // namespace

// Fixture for the backup tests. bakRoot lives for one test or data row and bak is the folder
// inside it, which the backup itself has to create; no is the number of the voucher init posted.
class TstDataBackup : public PeriodCase {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> bakRoot;
    // cleanup does not touch it, unlike bakRoot, so the archive made by the first row of
    // foreignOrHostileArchiveRefused serves the rows after it.
    std::unique_ptr<QTemporaryDir> goodArchives;   // for the whole run
    QString bak;
    QString no;
    // A fixed date for archives written directly through WriteYearBackup, so that their names and
    // their set, 05, do not depend on the clock.
    const QDate day{2026, 3, 5};

    // Reads the cash line of the voucher from init: 40 as posted and as archived, another value
    // once a test has changed it. It goes through db, so after a restore call reopen first.
    double voucherAmount()
    {
        return Query(db, "ACJRM").select({"JRAMT"}).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101"))
            .scalar().toDouble();
    }
    void setBackupFolder(const QString& folder) { Update(db, "SYSPARM").set("BAK_DIR", folder).exec(); }
    // yearDir ends in a slash, so the file name is appended directly.
    QString yearFile() const { return root->yearDir() + Database::dataFileName(); }
    // What the year holds: its data file, or on the server every row of every table.
    QByteArray yearState()
    {
        if (!db->onServer())
            return fileDigest(yearFile());
        // The server has no file to digest, so names and values are hashed as text. The 0x1f after
        // each value and the newline after each row keep the borders apart: "ab","c" and "a","bc"
        // give different digests.
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QString& t : db->tableNames()) {
            h.addData(t.toUtf8());
            Query(db, t).forEach([&h](const QVariantList& row) {
                for (const QVariant& v : row)
                    h.addData(v.toString().toUtf8() + '\x1f');
                h.addData("\n");
            });
        }
        return h.result().toHex();
    }
    // Tables the server's restore left aside (none when it finished or gave up).
    int serverLeftovers()
    {
        // Schemas whose names begin with qw~ are the ones counted. A query that yields no row
        // gives -1, so a failed count cannot pass for the expected 0.
        QSqlQuery q = db->exec("SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'qw~%'");
        return q.next() ? q.value(0).toInt() : -1;
    }
    void reopen()
    {
        // A restore gives up the folder's connection, so db would still point to the old one. It
        // is let go before the folder is opened again.
        db.reset();
        db = Database::open(root->yearDir());
    }
    QStringList setFiles(const QString& set) const
    {
        // Hidden files are listed too, because the working copies and temporary files of a backup
        // have names that begin with a dot and would otherwise go unnoticed.
        return QDir(set).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void init()
    {
        bakRoot = std::make_unique<QTemporaryDir>();
        // Only the path is set here. The folder does not exist yet, and backupFolderRefused relies
        // on that to show that a refused backup created nothing.
        bak = bakRoot->path() + QStringLiteral("/备份");
        // The restore window and the list of sets read no books.
        const QByteArray function = QTest::currentTestFunction();
        // currentTestFunction gives the name without the data row, so this covers all rows of the
        // window test. With no openBooks to run, the port is made by hand and db must not be used.
        if (function == "restoreWindowNeedsTheWord" || function == "setsListedNewestLast") {
            port = std::make_unique<qwtest::TestPort>();
            return;
        }
        openBooks();
        // Positive amounts are debits and negative ones credits: 40 to cash 110101 against revenue
        // 4101.
        no = post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        setBackupFolder(bak);
    }
    void cleanup()
    {
        // The year is closed first, and only then is the backup folder removed from the disk.
        closeYear();
        bakRoot.reset();
    }

    void backupChangeRestore()
    {
        // The answer is queued before the call, since BackupData asks its question while it runs.
        port->answer(1);
        BackupData();
        // BackupData takes no date and files under today's, so the expected path is built from
        // today as well and not from day.
        const QString set = BackupSetFolder(bak, QDate::currentDate());
        const QString archive = set + BackupArchiveName("CO000001", 2026, QDate::currentDate());
        QVERIFY2(QFileInfo::exists(archive), qPrintable(port->lastMessage()));
        QCOMPARE(port->lastMessage(), QDir::toNativeSeparators(archive) + QStringLiteral(" 资料备份成功."));
        QCOMPARE(setFiles(set), QStringList{archive.section('/', -1)});

        // One value is changed and, below, the voucher's header is deleted: the restore has to
        // undo a change and also bring back a missing row.
        Update(db, "ACJRM").set("JRAMT", 99.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        DeleteRows(db, "ACJRN", Cond::eq("JRN_NO", no));
        // A set is named by the two-digit day of the month, "05" for the fifth.
        RestoreFromSet(bak, QDate::currentDate().toString("dd"));
        QCOMPARE(port->lastMessage(), QDir::toNativeSeparators(archive) + QStringLiteral(" 资料回存成功."));
        reopen();
        QCOMPARE(voucherAmount(), 40.0);
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", no)).exists());
        QVERIFY(db->onServer() || Database::checkFile(yearFile()).isEmpty());
        QCOMPARE(db->integrityProblems(), QStringList());
        if (db->onServer())
            QCOMPARE(serverLeftovers(), 0);
        // The mark is given back after both.
        QVERIFY(!HoldsMaintenanceMode(CompanyCode));
    }

    void yearsAndDaysKeepTheirOwnArchives()
    {
        const QString a2026 = WriteYearBackup(root->yearDir(), bak, 2026, day);
        const QString other = root->addYear(2027);
        const QString a2027 = WriteYearBackup(other, bak, 2027, day);
        // 5 March and 5 April both fall into set 05. The archive names differ by date, so the
        // April backup joins the March one instead of replacing it, and with the one for 2027 the
        // set holds three files.
        const QString later = WriteYearBackup(root->yearDir(), bak, 2026, QDate(2026, 4, 5));
        QCOMPARE(QFileInfo(a2026).path(), QFileInfo(a2027).path());
        QCOMPARE(QFileInfo(later).path(), QFileInfo(a2026).path());   // the day's set
        QCOMPARE(setFiles(BackupSetFolder(bak, day)).size(), 3);
        // The set's newest archive of this company and year is restored.
        QCOMPARE(FindBackupArchive(BackupSetFolder(bak, day), "CO000001", 2026), later);
        QCOMPARE(FindBackupArchive(BackupSetFolder(bak, day), "CO000001", 2027), a2027);
        QCOMPARE(VerifyBackupArchive(a2027, "CO000001", 2027).year, 2027);
    }

    void backupFolderRefused_data()
    {
        // kind is the index into the list of folders in the test: 0 empty, 1 the year folder, 2
        // the link, 3 a folder below the year.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The message says where the folder is set.
        QTest::newRow("not set") << 0
                                 << QStringLiteral(" 未指定资料备份目录!!!\n请至 系统 → 参数设定 → 公司资料建档, 于「资料备份目录」设定");
        QTest::newRow("the year folder") << 1 << QStringLiteral("错误: 资料目录与备份目录相同");
        QTest::newRow("a link to it") << 2 << QStringLiteral("错误: 资料目录与备份目录相同");
        QTest::newRow("inside it") << 3 << QStringLiteral("错误: 资料目录与备份目录相同");
    }
    void backupFolderRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        const QString year = root->yearDir();
        const QString link = bakRoot->path() + "/link";
        // cleanPath takes off the trailing slash so that the link points to the folder by its
        // plain name. Comparing path texts would not find the two equal; the link has to be
        // resolved.
        QVERIFY(QFile::link(QDir::cleanPath(year), link));
        const QStringList folders{"", year, link, year + "sub/备份"};
        setBackupFolder(folders.at(kind));
        const QStringList before = QDir(year).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        port->answer(1);
        const QString stop = refusal([] { BackupData(); });
        // A refusal may come as a thrown error or as a message on the port. The thrown text is
        // taken if there is one, otherwise the last message.
        const QString said = stop.isEmpty() ? port->lastMessage() : stop;
        QVERIFY2(said.endsWith(message), qPrintable(said));
        // The listing would show a "sub" folder made for the last row before the refusal.
        QCOMPARE(QDir(year).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFileInfo::exists(bak));
        QVERIFY(!HoldsMaintenanceMode(CompanyCode));
    }

    void brokenRunKeepsTheOlderArchive()
    {
        const QString archive = WriteYearBackup(root->yearDir(), bak, 2026, day);
        const QByteArray before = fileDigest(archive);
        // Both lines of the voucher get 99, so a new archive must differ from the old one. Without
        // this change an equal digest would not prove that the old file was left alone.
        Update(db, "ACJRM").set("JRAMT", 99.0).where(Cond::eq("JRN_NO", no)).exec();
        // A run that stops while writing, and what a killed one leaves behind.
        QVERIFY_THROWS_EXCEPTION(EAppErr, WriteYearBackup(root->yearDir(), bak, 2026, day, [](const QString& line) {
                                     // The callback receives the progress lines of the run.
                                     // Throwing at the line about writing the archive breaks the
                                     // run off in that stage, after the earlier ones have passed.
                                     if (line.startsWith(QStringLiteral("写入备份档")))
                                         throw EAppErr("stop");
                                 }));
        QCOMPARE(fileDigest(archive), before);
        // The broken run has to take its temporary file with it; setFiles would list it even with
        // a leading dot.
        QCOMPARE(setFiles(BackupSetFolder(bak, day)), QStringList{archive.section('/', -1)});
        // A half-written file is planted beside the archive under a hidden name, to show that such
        // a file neither changes the archive nor hinders the next run.
        QFile stale(BackupSetFolder(bak, day) + "." + archive.section('/', -1) + ".99999.tmp");
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("half");
        stale.close();
        QCOMPARE(fileDigest(archive), before);
        // The next run replaces it whole.
        WriteYearBackup(root->yearDir(), bak, 2026, day);
        QTemporaryDir out;
        // The fourth argument is the path to which the checked data file is unpacked.
        VerifyBackupArchive(archive, "CO000001", 2026, out.path() + "/x");
        QVERIFY(fileDigest(archive) != before);
    }

    void snapshotWhileAnotherWorkstationWrites()
    {
        QProcess worker;
        worker.start(qwtest::WorkerProgram("qw_dbworker"), {"writer", root->yearDir()});
        QByteArray out;
        // Backups begin only when the worker reports that it is writing; started earlier, they
        // might be over before its first write.
        QVERIFY(qwtest::WaitForWorker(worker, out, "WRITING"));
        QString archive;
        // Three runs give more chances to meet a write halfway. They share one date and so one
        // file name, and the last archive is the one checked.
        for (int i = 0; i < 3; ++i)
            archive = WriteYearBackup(root->yearDir(), bak, 2026, day);
        worker.kill();
        worker.waitForFinished();
        QTemporaryDir tmp;
        const QString file = tmp.path() + "/snapshot";
        VerifyBackupArchive(archive, "CO000001", 2026, file);   // checksums and integrity
        QVERIFY(Database::checkFile(file).isEmpty());
    }

    void foreignOrHostileArchiveRefused_data()
    {
        // kind selects the damage in the test. Kinds 0 to 10 and 13 change the members, while 11
        // and 12 are made when the file is written.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("parent path") << 0 << QStringLiteral("含有不明的内容");
        QTest::newRow("sub folder") << 1 << QStringLiteral("含有不明的内容");
        QTest::newRow("backslash") << 2 << QStringLiteral("含有不明的内容");
        QTest::newRow("link") << 3 << QStringLiteral("含有不明的内容");
        QTest::newRow("extra member") << 4 << QStringLiteral("含有不明的内容");
        QTest::newRow("duplicate") << 5 << QStringLiteral("内容重复");
        QTest::newRow("no manifest") << 6 << QStringLiteral("内容不完整");
        QTest::newRow("other company") << 7 << QStringLiteral("其它公司");
        QTest::newRow("other year") << 8 << QStringLiteral("2025 年度");
        QTest::newRow("flipped byte") << 9 << QStringLiteral("检查码不符");
        QTest::newRow("not a database") << 10 << QStringLiteral("资料档已损坏");
        // The archive's checksum made to fit a damaged page: said in words,
        // not in the engine's findings ("*** in database main *** Page ...").
        QTest::newRow("damaged page, checksum forged") << 13 << QStringLiteral("其中的资料档已损坏");
        QTest::newRow("not an archive") << 11 << QStringLiteral("不是备份档");
        // Where the cut falls decides what the reader trips over, so this row asks only for the
        // words that every refusal here begins with.
        QTest::newRow("cut short") << 12 << QStringLiteral("备份档");
    }
    void foreignOrHostileArchiveRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        // Every row takes the same good archive apart: made once, by the first.
        if (!goodArchives) {
            goodArchives = std::make_unique<QTemporaryDir>();
            // Copied out of bak, because cleanup removes that folder after each row.
            QVERIFY(QFile::copy(WriteYearBackup(root->yearDir(), bak, 2026, day), goodArchives->filePath("good.zip")));
        }
        const QString good = goodArchives->filePath("good.zip");
        QList<ZipEntry> entries;
        QVERIFY(ReadZip(good, entries));
        // The archive holds the data file first and the manifest second; the two lines below rely
        // on that order.
        QCOMPARE(entries.size(), 2);
        const QByteArray data = entries.at(0).data;
        QByteArray manifest = entries.at(1).data;
        // Gives a copy of the manifest that fits other data, so that the archive passes the
        // checksum and the damage has to be found in the database itself. For the 4096 bytes of
        // junk the size line becomes "size=4096".
        auto withDigest = [&](const QByteArray& d) {
            QByteArray m = manifest;
            const QByteArray sum = QCryptographicHash::hash(d, QCryptographicHash::Sha256).toHex();
            // Skips the 7 characters of "sha256=" and replaces the 64 hex digits of the digest
            // after them.
            m.replace(m.indexOf("sha256=") + 7, 64, sum);
            m.replace(m.indexOf("size="), m.indexOf('\n', m.indexOf("size=")) - m.indexOf("size="),
                      "size=" + QByteArray::number(d.size()));
            return m;
        };
        const QString name = Database::dataFileName();
        QList<Member> members{{name, data}, {BackupManifestName, manifest}};
        QByteArray flipped = data;
        // XOR with a value other than zero always changes the byte, and the manifest keeps the old
        // digest.
        flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x5a);
        QByteArray junk(4096, 'x');
        switch (kind) {
        case 0: members[0].name = "../" + name; break;
        case 1: members[0].name = "YEAR2026/" + name; break;
        case 2: members[0].name = "a\\" + name; break;
        // A zip stores a link as a member whose content is the target path, so mode and data are
        // changed together.
        case 3: members[0].mode = 0120777; members[0].data = "/etc/passwd"; break;
        case 4: members.append(Member{"run.sh", "echo"}); break;
        // Refused although both copies hold the same bytes: the repeated name is enough.
        case 5: members.append(Member{name, data}); break;
        case 6: members.removeLast(); break;
        case 7: members[1].data.replace("CO000001", "CO000002"); break;
        case 8: members[1].data.replace("year=2026", "year=2025"); break;
        case 9: members[0].data = flipped; break;
        case 10: members = {{name, junk}, {BackupManifestName, withDigest(junk)}}; break;
        case 13: {
            // A page of the tables in the middle of the file wiped out.
            QByteArray damaged = data;
            const int page = 4096;
            // The integer division lands on the start of a page: a file of 409600 bytes has 100
            // pages, so page 50 is wiped, from byte 204800. The size stays the same.
            damaged.replace((data.size() / page / 2) * page, page, QByteArray(page, '\0'));
            members = {{name, damaged}, {BackupManifestName, withDigest(damaged)}};
            break;
        }
        default: break;
        }
        const QString archive = bakRoot->path() + "/bad.zip";
        if (kind == 11) {
            QFile f(archive);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Begins with the signature of a zip entry, so a look at the first bytes alone would
            // take it for an archive. The file is closed at the end of this block, before the
            // restore reads it.
            f.write("PK\003\004 not really");
        } else {
            QVERIFY(writeArchive(archive, members));
            // The directory of a zip stands at its end, so half a file has lost it.
            if (kind == 12)
                QVERIFY(QFile::resize(archive, QFileInfo(archive).size() / 2));
        }
        const QByteArray before = yearState();
        // The company folder is compared too, since a restore might leave a folder or file beside
        // the year and not in it.
        const QStringList companyBefore = QDir(root->companyDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList yearBefore = QDir(root->yearDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QString stop = refusal([&] { RestoreYearBackup(archive, root->yearDir(), 2026); });
        QVERIFY2(stop.startsWith(QStringLiteral("错误: 备份档")) && stop.contains(reason), qPrintable(stop));
        // The whole message is compared, so nothing from the database engine can be attached to
        // it.
        if (kind == 13)
            QCOMPARE(stop, QStringLiteral("错误: 备份档 %1 无法回存: 其中的资料档已损坏").arg(QDir::toNativeSeparators(archive)));
        QCOMPARE(yearState(), before);
        QCOMPARE(QDir(root->companyDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), companyBefore);
        QCOMPARE(QDir(root->yearDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), yearBefore);
        QCOMPARE(voucherAmount(), 40.0);
    }

    // A restore meeting another workstation in the middle of a save gives up
    // and leaves the year as it was (on the server after taking the whole
    // archive into a schema of its own, which goes again).
    void restoreMeetingAnUnfinishedSaveLeavesTheYear()
    {
        const QString good = WriteYearBackup(root->yearDir(), bak, 2026, day);
        // Archive and year now differ, 40 against 99, so a restore that got through in spite of
        // the save would show.
        Update(db, "ACJRM").set("JRAMT", 99.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        const QByteArray before = yearState();
        const QStringList yearBefore = QDir(root->yearDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const auto limits = Database::waitLimits();
        // The wait is limited so that the restore gives up while the worker still holds its save.
        Database::setWaitLimits({100, 1500});
        QProcess worker;
        worker.start(qwtest::WorkerProgram("qw_dbworker"), {"midsave", root->yearDir()});
        QByteArray out;
        QVERIFY(qwtest::WaitForWorker(worker, out, "SAVING"));
        const QString stop = refusal([&] { RestoreYearBackup(good, root->yearDir(), 2026); });
        // The worker is stopped and the limits are put back before the refusal is judged, because
        // a failing QVERIFY2 leaves the test at once.
        worker.kill();
        worker.waitForFinished();
        Database::setWaitLimits(limits);
        QVERIFY2(stop.contains(db->onServer() ? QStringLiteral("被其它工作站占用") : QStringLiteral("正在使用中")),
                 qPrintable(stop));
        reopen();
        QCOMPARE(yearState(), before);
        QCOMPARE(voucherAmount(), 99.0);
        if (db->onServer())
            QCOMPARE(serverLeftovers(), 0);
        // What the killed save left beside the data file goes with the next write.
        Update(db, "ACJRM").set("JRAMT", 98.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        QCOMPARE(QDir(root->yearDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), yearBefore);
        // Once the save is over the archive restores.
        RestoreYearBackup(good, root->yearDir(), 2026);
        reopen();
        QCOMPARE(voucherAmount(), 40.0);
    }

    // A restore that fails gives the folder's connection up as one that goes
    // through does, and leaves the year as it was and usable.
    void failedRestoreLeavesTheYearUsable_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("file gone") << "gone";
        QTest::newRow("table missing from the file") << "table";
    }
    void failedRestoreLeavesTheYearUsable()
    {
        QFETCH(QString, fault);
        if (fault == "table" && !db->onServer())
            QSKIP("a data file is put in place whole, after the archive's checks");
        const QString good = WriteYearBackup(root->yearDir(), bak, 2026, day);
        Update(db, "ACJRM").set("JRAMT", 99.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        const QByteArray before = yearState();
        const QString file = bakRoot->path() + QStringLiteral("/checked");
        // Unpacks the checked data file so that replaceFromFile can be called with it directly.
        // The fault is put in after the archive's checks, which would otherwise refuse it first.
        VerifyBackupArchive(good, "CO000001", 2026, file);
        if (fault == "gone") {
            QFile::remove(file);
        } else {
            // Listed among the file's tables, its rows gone: fails half-way through the copy.
            QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "rawfile");
            raw.setDatabaseName(file);
            QVERIFY(raw.open());
            QVERIFY(QSqlQuery(raw).exec("DROP TABLE \"ACJRM\""));
            raw.close();
            // Qt wants no QSqlDatabase object left on a connection that is removed, so raw is
            // emptied before removeDatabase.
            raw = QSqlDatabase();
            QSqlDatabase::removeDatabase("rawfile");
        }
        // Held until the comparison below: while the old connection is alive, a new one cannot
        // take its address and be mistaken for it.
        const auto held = Database::open(root->yearDir());
        QVERIFY(!refusal([&] { Database::replaceFromFile(root->yearDir(), file); }).isEmpty());
        QVERIFY(Database::open(root->yearDir()) != held);
        reopen();
        QCOMPARE(yearState(), before);
        if (db->onServer())
            QCOMPARE(serverLeftovers(), 0);
        // Reading alone would not show that the year is usable; a lock left by the failed restore
        // would stop this write.
        Update(db, "ACJRM").set("JRAMT", 98.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        QCOMPARE(voucherAmount(), 98.0);
    }

    // A restore killed half-way (no error to clean up after) leaves nothing
    // on the server; what one killed in an older version left goes with the
    // next restore.
    void killedRestoreLeavesNothingBehind()
    {
        if (!db->onServer())
            QSKIP("a data file is put in place by one rename");
        const QString good = WriteYearBackup(root->yearDir(), bak, 2026, day);
        Update(db, "ACJRM").set("JRAMT", 99.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        const QByteArray before = yearState();
        const QString file = bakRoot->path() + QStringLiteral("/checked");
        VerifyBackupArchive(good, "CO000001", 2026, file);

        // Another save keeps the restore waiting for the folder's turn, with
        // the whole archive copied: it is killed there.
        QProcess saver, restorer;
        saver.start(qwtest::WorkerProgram("qw_dbworker"), {"midsave", root->yearDir()});
        QByteArray saverOut, restorerOut;
        QVERIFY(qwtest::WaitForWorker(saver, saverOut, "SAVING"));
        restorer.start(qwtest::WorkerProgram("qw_dbworker"), {"restore", root->yearDir(), file});
        // The outcome is only kept here and judged after both workers are killed, so that a
        // failure does not leave them running.
        const bool waiting = qwtest::WaitForWorker(restorer, restorerOut, "WAITING", 120000);
        // Counted from another connection while the restore is still alive: 0 means that its
        // schema is not yet committed and so not visible here.
        const int seenThen = serverLeftovers();
        restorer.kill();
        restorer.waitForFinished();
        saver.kill();
        saver.waitForFinished();
        QVERIFY2(waiting, restorerOut.constData());
        QCOMPARE(seenThen, 0);
        QCOMPARE(serverLeftovers(), 0);
        // As an older version's killed restore left it, filled outside its transaction.
        db->exec("CREATE SCHEMA \"qw~new~0123456789abcdef01234567\"");
        // The planted schema's name begins with qw~, so serverLeftovers counts it, and the 0 after
        // the next restore shows that it was dropped.
        db->exec("CREATE TABLE \"qw~new~0123456789abcdef01234567\".\"ACJRM\" (\"JRN_NO\" TEXT)");
        reopen();
        QCOMPARE(yearState(), before);

        RestoreYearBackup(good, root->yearDir(), 2026);
        reopen();
        QCOMPARE(voucherAmount(), 40.0);
        QCOMPARE(serverLeftovers(), 0);
        // Nor does the killed run's copy of the file stay in the folder.
        QCOMPARE(QDir(root->yearDir()).entryList({"*restore*"}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A restore killed once it has checked its copy of the archive leaves the
    // copy; the next restore removes it, never the copy of a live one.
    void killedRestoresCopyGoesWithTheNext()
    {
        const QString good = WriteYearBackup(root->yearDir(), bak, 2026, day);
        const auto setAmount = [this](double v) {
            Update(db, "ACJRM").set("JRAMT", v).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        };
        setAmount(99.0);
        // The copy's name carries the process number of the restore that made it, which lets the
        // test tell the two copies apart.
        const auto copyOf = [](const QProcess& p) {
            return QStringLiteral(".%1.%2.restore").arg(Database::dataFileName()).arg(p.processId());
        };
        const auto copies = [this] {
            return QDir(root->yearDir()).entryList({"*.restore"}, QDir::Files | QDir::Hidden, QDir::Name);
        };
        QProcess killed, live;
        QByteArray killedOut, liveOut;
        const QStringList args{"restorearchive", root->yearDir(), good, "2026"};
        killed.start(qwtest::WorkerProgram("qw_dbworker"), args);
        live.start(qwtest::WorkerProgram("qw_dbworker"), args);
        const bool checked = qwtest::WaitForWorker(killed, killedOut, "CHECKED", 60000);
        const bool liveChecked = qwtest::WaitForWorker(live, liveOut, "CHECKED", 60000);
        // Both names are taken before the kill, since processId gives 0 once the process has
        // ended.
        const QString killedCopy = copyOf(killed), liveCopy = copyOf(live);
        killed.kill();
        killed.waitForFinished();
        QVERIFY2(checked, killedOut.constData());
        QVERIFY2(liveChecked, liveOut.constData());
        QStringList both{killedCopy, liveCopy};
        // Which worker has the lower process number is not fixed, while the folder is listed by
        // name.
        both.sort();
        QCOMPARE(copies(), both);

        // This restore runs in the test's own process while the live worker still waits for its
        // "go", so it meets one copy with an owner and one without.
        RestoreYearBackup(good, root->yearDir(), 2026);
        reopen();
        QCOMPARE(voucherAmount(), 40.0);
        QCOMPARE(copies(), QStringList{liveCopy});

        // The live one goes on from its copy.
        setAmount(77.0);
        live.write("go\n");
        QVERIFY(live.waitForFinished(120000));
        // Part of the output was already read while waiting for CHECKED; the rest is added to it.
        liveOut += live.readAllStandardOutput();
        QVERIFY2(live.exitCode() == 0 && liveOut.contains("RESTORED"), liveOut.constData());
        // Here another process replaced the year, so this one still holds its connection to the
        // old state and has to give it up itself before reopening.
        Database::release(root->yearDir());
        reopen();
        QCOMPARE(voucherAmount(), 40.0);
        QCOMPARE(copies(), QStringList());
    }

    // The same for a backup killed once it has copied the year: the next
    // backup of that archive removes the copy, never that of a live one.
    void killedBackupsCopyGoesWithTheNext()
    {
        const QString set = BackupSetFolder(bak, day);
        const QString name = BackupArchiveName("CO000001", 2026, day);
        const auto copyOf = [&name](const QProcess& p) { return QStringLiteral(".%1.%2.db").arg(name).arg(p.processId()); };
        QProcess killed, live;
        QByteArray killedOut, liveOut;
        const QStringList args{"backup", root->yearDir(), bak, "2026", day.toString(Qt::ISODate)};
        killed.start(qwtest::WorkerProgram("qw_dbworker"), args);
        // The first worker has its copy and is still alive when the second starts, so the second
        // must leave that copy alone; only after the kill does it lack an owner.
        const bool copied = qwtest::WaitForWorker(killed, killedOut, "COPIED", 60000);
        live.start(qwtest::WorkerProgram("qw_dbworker"), args);
        const bool liveCopied = qwtest::WaitForWorker(live, liveOut, "COPIED", 60000);
        const QString killedCopy = copyOf(killed), liveCopy = copyOf(live);
        killed.kill();
        killed.waitForFinished();
        QVERIFY2(copied, killedOut.constData());
        QVERIFY2(liveCopied, liveOut.constData());
        QStringList both{killedCopy, liveCopy};
        both.sort();
        QCOMPARE(setFiles(set), both);

        const QString archive = WriteYearBackup(root->yearDir(), bak, 2026, day);
        // The leading dot sorts the live worker's copy before the finished archive.
        QCOMPARE(setFiles(set), (QStringList{liveCopy, name}));
        VerifyBackupArchive(archive, "CO000001", 2026);

        live.write("go\n");
        QVERIFY(live.waitForFinished(120000));
        liveOut += live.readAllStandardOutput();
        QVERIFY2(live.exitCode() == 0 && liveOut.contains("BACKED UP"), liveOut.constData());
        // The live worker wrote the same archive name, so its result replaces the file and no
        // second one appears.
        QCOMPARE(setFiles(set), QStringList{name});
        VerifyBackupArchive(archive, "CO000001", 2026);
    }

    void restoreWindowNeedsTheWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("closes");
        QTest::newRow("the word") << "RESTORE" << "/b" << "05" << true;
        QTest::newRow("lower case") << "restore" << "/b" << "05" << false;
        QTest::newRow("no folder") << "RESTORE" << "" << "05" << false;
        QTest::newRow("nothing chosen") << "RESTORE" << "/b" << "" << false;
    }
    void restoreWindowNeedsTheWord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QFETCH(QString, chosen);
        QFETCH(bool, closes);
        TDbRestFm fm;
        fm.setBackupFolder(folder, QDateTime());
        // Stands in for the choice list, so no second window opens; an empty text means that
        // nothing was chosen.
        fm.chooseSet = [&](const QString&) { return chosen; };
        fm.Edit1->setText(typed);
        fm.bbtnOKClick();
        // The window is never shown. result() begins as Rejected, so Accepted can come only from
        // the OK click.
        QCOMPARE(fm.result() == QDialog::Accepted, closes);
        QCOMPARE(fm.chosenSet(), closes ? chosen : QString());
    }

    // Companies and years may share a backup folder: the restore window
    // shows the time of the open year's own latest backup, which the newest
    // set of the choice list holds, and nothing when there is none.
    void restoreWindowShowsTheOpenYearsLatestBackup_data()
    {
        QTest::addColumn<QStringList>("archives");   // company|year|set|age in seconds
        QTest::addColumn<int>("shown");              // the archive whose time is shown, -1 none
        QTest::newRow("another company's is newer")
            << QStringList{"CO000001|2026|05|300", "CO000002|2026|06|10"} << 0;
        QTest::newRow("another year's is newer")
            << QStringList{"CO000001|2026|05|300", "CO000001|2025|06|10"} << 0;
        // Index 1 is expected: of the open year's own two, 100 seconds old beats 300, and the
        // archive only 5 seconds old belongs to another company.
        QTest::newRow("the newest of its own")
            << QStringList{"CO000001|2026|05|300", "CO000001|2026|09|100", "CO000002|2026|07|5"} << 1;
        QTest::newRow("only another company's") << QStringList{"CO000002|2026|05|10"} << -1;
    }
    void restoreWindowShowsTheOpenYearsLatestBackup()
    {
        QFETCH(QStringList, archives);
        QFETCH(int, shown);
        QStringList paths;
        for (const QString& a : archives) {
            const QStringList p = a.split('|');
            QVERIFY(QDir().mkpath(bak + "/" + p[2]));
            const QString path = bak + "/" + p[2] + "/" + BackupArchiveName(p[0], p[1].toInt(), day);
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            // The byte has to reach the disk before the time is set; written on closing, it would
            // set the time to now again.
            f.flush();
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-p[3].toInt()), QFileDevice::FileModificationTime));
            paths << path;
        }
        QString folder, time;
        // Registered before RestoreData, which does not return while its window is open. The
        // handler reads the labels and rejects the window, so nothing is restored.
        qwtest::onModal<TDbRestFm>([&](TDbRestFm* fm) {
            folder = fm->Label2->text();
            time = fm->Label4->text();
            fm->reject();
        });
        RestoreData();
        QCOMPARE(folder, bak);
        // The expected time is read back from the file, so any rounding by the file system affects
        // both sides alike.
        QCOMPARE(time, shown < 0 ? QString() : FormatDateTimeText(QFileInfo(paths.at(shown)).lastModified()));
    }

    void setsListedNewestLast()
    {
        // Ages run against the names: by name the order would be 05, 09, 17, by age with the
        // newest last it is 17, 09, 05.
        for (const auto& [set, age] : QList<QPair<QString, int>>{{"05", 10}, {"17", 300}, {"09", 100}}) {
            QDir().mkpath(bak + "/" + set);
            QFile f(bak + "/" + set + "/" + BackupArchiveName("CO000001", 2026, day));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
        }
        QDir().mkpath(bak + "/20");   // holds no archive: nothing to restore from it
        QStringList names;
        for (const BackupSetEntry& e : BackupSetEntries(bak, "CO000001", 2026))
            names << e.name;
        QCOMPARE(names, (QStringList{"17", "09", "05"}));
        QVERIFY(LatestFileTime(bak, true).isValid());
        // A folder that does not exist gives an invalid time and no error.
        QVERIFY(!LatestFileTime(bak + "/none", true).isValid());
    }
};

QTEST_MAIN(TstDataBackup)
#include "tst_databackup.moc"
