// A second workstation for tests: opens a year folder of a test data root and
// does one job on it, printing what it saw (QW_TEST_WAIT_LIMITS sets its waits,
// see main).
//   qw_dbworker lock <yearDir> <user> <table> <key>    take the record lock and hold it
//                                                      while the program runs, until its
//                                                      input closes
//   qw_dbworker newrecords <yearDir> <count> <tag>      append rows numbered under the save lock
//   qw_dbworker crash <yearDir> <count>                 write rows in one save, then wait to be killed
//   qw_dbworker readonly <folder>                       read TWHERE, then try to change it
//   qw_dbworker reader <folder> <table>                 holds a read of the table open ("READING")
//                                                       until a line comes on its input
//   qw_dbworker writer <folder>                         adds ERRREP rows, one save each, until killed
//   qw_dbworker midsave <folder>                        adds an ERRREP row and stays in that save ("SAVING")
//                                                       until a line comes on its input or it is killed
//   qw_dbworker restore <folder> <file>                 puts a checked data file in place of the folder's
//                                                       tables, waiting long for other saves ("WAITING")
//   qw_dbworker restorearchive <yearDir> <archive> <year>
//                                                       restores the year from a backup archive; once the
//                                                       archive is checked ("CHECKED") it waits for a line
//                                                       on its input (or to be killed), then goes on
//   qw_dbworker backup <yearDir> <backupDir> <year> <yyyy-MM-dd>
//                                                       writes the year's backup archive; once the year is
//                                                       copied ("COPIED") it waits as above
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "periodend/DataBackup.h"
#include "support/TestPort.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

using namespace qw;

namespace {

// Prints every message for the test to read, answering as the box's default.
class PrintingPort : public qwtest::TestPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        QTextStream(stdout) << "MSG:" << kind << ":" << text << Qt::endl;
        return TestPort::showMultiAsk(text, kind);
    }
    bool systemMessage(const QString& text, bool yesNo) override
    {
        QTextStream(stdout) << "SYS:" << text << Qt::endl;
        return TestPort::systemMessage(text, yesNo);
    }
    void progressOpen(const QString& title, bool cancelAllowed) override
    {
        QTextStream(stdout) << "WAITING:" << title << Qt::endl;
        TestPort::progressOpen(title, cancelAllowed);
    }
};

int lockJob(const QStringList& a)
{
    CurrentUserName = a.value(3);
    auto db = Database::open(a.value(2));
    Table t(db, a.value(4));
    t.open();
    if (!t.findKey({a.value(5)})) {
        QTextStream(stdout) << "NOTFOUND" << Qt::endl;
        return 2;
    }
    const bool ok = EditLock(t, QStringLiteral("记录") + a.value(5));
    QTextStream(stdout) << (ok ? "LOCKED" : "REFUSED") << Qt::endl;
    if (!ok)
        return 1;
    // A lock is held by a program that runs: one that has ended holds nothing.
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int newRecordsJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    const int n = a.value(3).toInt();
    const QString tag = a.value(4);
    for (int i = 0; i < n; ++i) {
        SaveLock lock(db, QStringLiteral("TSTSEQ"));
        const QVariant top = Query(db, QStringLiteral("TSTSEQ")).max(QStringLiteral("SEQ_NO"), QStringLiteral("M")).scalar();
        const int next = top.toString().toInt() + 1;
        InsertRow(db, QStringLiteral("TSTSEQ"),
                  {{QStringLiteral("SEQ_NO"), QStringLiteral("%1").arg(next, 9, 10, QLatin1Char('0'))},
                   {QStringLiteral("WHO"), tag}});
        lock.commit();
    }
    QTextStream(stdout) << "DONE" << Qt::endl;
    return 0;
}

int crashJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    const int n = a.value(3).toInt();
    SaveLock lock(db, QStringLiteral("TSTSEQ"));
    for (int i = 0; i < n; ++i)
        InsertRow(db, QStringLiteral("TSTSEQ"),
                  {{QStringLiteral("SEQ_NO"), QStringLiteral("X%1").arg(i, 8, 10, QLatin1Char('0'))},
                   {QStringLiteral("WHO"), QStringLiteral("crash")}});
    QTextStream(stdout) << "READY" << Qt::endl;
    std::fflush(stdout);
    QThread::sleep(120);   // the test kills this process now
    lock.commit();
    return 0;
}

int readOnlyJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    Table t(db, QStringLiteral("TWHERE"));
    t.open();
    QTextStream(stdout) << "READ:" << t.field(QStringLiteral("LABEL")).asString() << Qt::endl;
    t.edit();
    t.setValue(QStringLiteral("LABEL"), QStringLiteral("changed"));
    t.post();
    QTextStream(stdout) << "WROTE" << Qt::endl;
    return 0;
}

int readerJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    // A report reading for a long time: its read lock keeps every writer's
    // commit waiting.
    db->exec(QStringLiteral("BEGIN"));
    QSqlQuery q = db->exec(QStringLiteral("SELECT count(*) FROM %1").arg(Database::quoteName(a.value(3))));
    q.next();
    QTextStream(stdout) << "READING " << q.value(0).toInt() << Qt::endl;
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    q.finish();
    db->exec(QStringLiteral("COMMIT"));
    QTextStream(stdout) << "DONE" << Qt::endl;
    return 0;
}

int writerJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    for (int i = 0;; ++i) {
        Transaction t(db);
        InsertRow(db, QStringLiteral("ERRREP"), {{QStringLiteral("ERR_MESS"), QStringLiteral("写入 %1").arg(i)}});
        t.commit();
        if (i == 20) {
            QTextStream(stdout) << "WRITING" << Qt::endl;
            std::fflush(stdout);
        }
    }
}

int midSaveJob(const QStringList& a)
{
    auto db = Database::open(a.value(2));
    Transaction t(db);
    InsertRow(db, QStringLiteral("ERRREP"), {{QStringLiteral("ERR_MESS"), QStringLiteral("存档中")}});
    QTextStream(stdout) << "SAVING" << Qt::endl;
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    t.commit();
    return 0;
}

int restoreJob(const QStringList& a)
{
    Database::setWaitLimits({100, 120000});
    Database::replaceFromFile(a.value(2), a.value(3));
    QTextStream(stdout) << "RESTORED" << Qt::endl;
    return 0;
}

int restoreArchiveJob(const QStringList& a)
{
    Database::setWaitLimits({100, 120000});
    RestoreYearBackup(a.value(3), a.value(2), a.value(4).toInt(), [](const QString& step) {
        if (!step.startsWith(QStringLiteral("回存")))
            return;
        QTextStream(stdout) << "CHECKED" << Qt::endl;
        std::fflush(stdout);
        std::string line;
        std::getline(std::cin, line);
    });
    QTextStream(stdout) << "RESTORED" << Qt::endl;
    return 0;
}

int backupJob(const QStringList& a)
{
    Database::setWaitLimits({100, 120000});
    WriteYearBackup(a.value(2), a.value(3), a.value(4).toInt(), QDate::fromString(a.value(5), Qt::ISODate),
                    [](const QString& step) {
                        if (step != QStringLiteral("写入备份档 ..."))
                            return;
                        QTextStream(stdout) << "COPIED" << Qt::endl;
                        std::fflush(stdout);
                        std::string line;
                        std::getline(std::cin, line);
                    });
    QTextStream(stdout) << "BACKED UP" << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintingPort port;   // installs itself
    const QStringList a = app.arguments();
    // QW_TEST_WAIT_LIMITS "show,giveUp,idleInSave" (milliseconds): the waits
    // of this workstation and of its sessions on the server.
    const QStringList limits = qEnvironmentVariable("QW_TEST_WAIT_LIMITS").split(QLatin1Char(','));
    if (limits.size() == 3)
        Database::setWaitLimits({limits[0].toInt(), limits[1].toInt(), limits[2].toInt()});
    try {
        const QString job = a.value(1);
        if (job == QLatin1String("lock"))
            return lockJob(a);
        if (job == QLatin1String("newrecords"))
            return newRecordsJob(a);
        if (job == QLatin1String("crash"))
            return crashJob(a);
        if (job == QLatin1String("readonly"))
            return readOnlyJob(a);
        if (job == QLatin1String("reader"))
            return readerJob(a);
        if (job == QLatin1String("writer"))
            return writerJob(a);
        if (job == QLatin1String("midsave"))
            return midSaveJob(a);
        if (job == QLatin1String("restore"))
            return restoreJob(a);
        if (job == QLatin1String("restorearchive"))
            return restoreArchiveJob(a);
        if (job == QLatin1String("backup"))
            return backupJob(a);
    } catch (const QwError& e) {
        QTextStream(stdout) << "ERROR:" << e.message() << Qt::endl;
        return 3;
    } catch (const ESilentAbort&) {
        return 4;
    }
    QTextStream(stderr) << "unknown job" << Qt::endl;
    return 5;
}
