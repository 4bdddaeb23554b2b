// Two workstations on one data root: the record one of them edits is refused
// to the other until the first saves or cancels.
#include "frame/data/Database.h"
#include "frame/shell/EntryController.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/catalogue/TableCatalogue.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {

TableDef lockCatDef()
{
    TableDef d;
    d.name = "TCAT";
    d.fields = {{"CAT_NO", FieldType::String, 6}, {"CAT_NAME", FieldType::String, 20},
                {"LOCKFLD", FieldType::Boolean}, {"USERNAME", FieldType::String, 12}, {"CRE_DA", FieldType::Date}};
    d.primaryKey = {"CAT_NO"};
    // Pairs with the L_TCAT table the test creates from changeLogDef; the log rows counted after
    // the ending land there.
    d.changeLog = true;
    return d;
}

// The other workstation, driven line by line.
class Workstation {
public:
    // The helper takes its arguments by position, so their order must match what it expects. The
    // constructor does not wait: call started() before the first reply().
    Workstation(const qwtest::TestDataRoot& root, const QString& user, const QString& key)
    {
        const QString exe = qEnvironmentVariable("QW_TEST_BIN_DIR") + "/entry_lock_holder";
        m_p.setProgram(exe);
        m_p.setArguments({root.root(), "CO000001", QString::number(root.year()), user, "TCAT", key,
                          m_work.path(), "类别"});
        m_p.start();
    }
    // A failed check returns early from the test, so the helper is ended here: it is asked to
    // quit, given five seconds, then killed.
    ~Workstation()
    {
        if (m_p.state() != QProcess::NotRunning) {
            send("QUIT");
            if (!m_p.waitForFinished(5000))
                m_p.kill();
        }
    }
    bool started() { return m_p.waitForStarted(10000); }
    void send(const QString& line)
    {
        m_p.write((line + "\n").toUtf8());
        // No event loop runs in the test, so the line is pushed out by waiting for it.
        m_p.waitForBytesWritten(5000);
    }
    // Output may arrive in pieces, so this waits until a whole line is there. If the helper exits
    // or stays silent for 20 seconds, its error output becomes the reply and shows up in the
    // failed comparison.
    QString reply()
    {
        while (!m_p.canReadLine()) {
            if (!m_p.waitForReadyRead(20000))
                return "NO REPLY: " + QString::fromUtf8(m_p.readAllStandardError());
        }
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }

private:
    // Declared before the process, hence destroyed after it: the folder outlives the helper that
    // works in it.
    QTemporaryDir m_work;
    QProcess m_p;
};

} // namespace

class TstEntryLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void recordEditedElsewhereIsRefusedUntilSaved_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("logRows");
        // Saving leaves one log row; cancelling leaves the old name and no log row.
        QTest::newRow("saved") << "SAVE" << "新名称" << 1;
        QTest::newRow("cancelled") << "CANCEL" << "原料" << 0;
    }
    void recordEditedElsewhereIsRefusedUntilSaved()
    {
        QFETCH(QString, ending);
        qwtest::TestDataRoot root;
        qwtest::TestPort port;
        auto db = root.yearDb();
        db->createTable(lockCatDef());
        db->createTable(TableCatalogue::changeLogDef(lockCatDef()));
        InsertRow(db, "TCAT", {{"CAT_NO", "A01"}, {"CAT_NAME", "原料"}, {"USERNAME", "BOSS"}});

        // The row must be stored before the helper starts, since the helper opens A01 for editing.
        // Being declared after root, the helper is also ended before the data root goes.
        Workstation other(root, "OTHER", "A01");
        QVERIFY(other.started());
        // Waiting for EDITING rules out a race: entry.Edit() below is tried once the other side
        // holds the record.
        QCOMPARE(other.reply(), QString("EDITING"));

        EntryController entry;
        entry.SetMasterDataSet(std::make_unique<Table>(db, "TCAT"));
        entry.SetBaseCaption("类别");
        entry.Create();
        QVERIFY(entry.MasterDataSet()->findKey({"A01"}));
        QVERIFY(!entry.Edit());
        // Told who holds it: the other program's user.
        QVERIFY2(port.lastMessage().startsWith(QString("目前 类别 正使用中...\n使用者 OTHER (电脑 ")), qPrintable(port.lastMessage()));
        QCOMPARE(entry.State(), int(StBrowse));
        // Cleared so that the message checked next is the one from Delete().
        port.clear();
        QVERIFY(!entry.Delete());
        QCOMPARE(port.lastMessage().section('\n', 0, 0), QString("目前 类别 正使用中..."));
        QVERIFY(Query(db, "TCAT").where(Cond::eq("CAT_NO", "A01")).exists());

        other.send("SET CAT_NAME 新名称");
        QCOMPARE(other.reply(), QString("OK"));
        other.send(ending);
        QCOMPARE(other.reply(), ending == "SAVE" ? QString("SAVED") : QString("CANCELLED"));

        port.clear();
        QVERIFY(entry.Edit());
        QVERIFY(port.messages.isEmpty());
        // findKey() ran while the name was still 原料, so in the "saved" case Edit() has to fetch
        // the record again to show 新名称.
        QTEST(entry.Buffer().field("CAT_NAME").asString(), "name");
        const auto log = Query(db, "L_TCAT").exec();
        QTEST(log.size(), "logRows");
        // The log keeps the name as it was before the change.
        if (log.size() == 1)
            QCOMPARE(log.text(0, "CAT_NAME"), QString("原料"));
        QVERIFY(entry.Cancel());
        // Read from the table rather than the buffer: cancelling must also clear the stored lock
        // flag.
        QVERIFY(!Query(db, "TCAT").select({"LOCKFLD"}).where(Cond::eq("CAT_NO", "A01")).scalar().toBool());
    }
};

QTEST_GUILESS_MAIN(TstEntryLock)
#include "tst_entrylock.moc"
