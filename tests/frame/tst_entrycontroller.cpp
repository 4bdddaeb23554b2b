// The single-table entry life cycle over a small catalogue-like table: new,
// edit, cancel, delete, input checks, locks, rights and change logs.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/shell/EntryController.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QScopeGuard>
#include <QtTest>

using namespace qw;

namespace {

// Drives an EntryController through new, edit, save, cancel and delete with no window, then reads
// the TCAT rows, their LOCKFLD and the L_TCAT log back through separate queries. Typing goes to
// DS().table(), which is the master table while browsing and a buffer while a record is being
// entered, so TCAT keeps its old values until Save. Questions and messages land in a TestPort, and
// a test queues its answers before the action that asks. Tables, rows and user name are set before
// each entry is created.
TableDef catDef()
{
    TableDef d;
    d.name = QStringLiteral("TCAT");
    d.fields = {{"CAT_NO", FieldType::String, 6},   {"CAT_NAME", FieldType::String, 20},
                {"AMT", FieldType::Float, 0, 2},    {"PASSWORD", FieldType::String, 10},
                {"NOTE", FieldType::String, 10},    {"LOCKFLD", FieldType::Boolean},
                {"USERNAME", FieldType::String, 12}, {"CRE_DA", FieldType::Date},
                {"TEL1", FieldType::String, 20}};
    d.primaryKey = {"CAT_NO"};
    d.changeLog = true;
    return d;
}

// A test entry window's logic: the usual master-data checks, a required code
// that must be unused, a required name.
class CatEntry : public EntryController {
public:
    explicit CatEntry(std::shared_ptr<Database> db)
    {
        auto t = std::make_unique<Table>(db, QStringLiteral("TCAT"));
        // The messages checked below quote these labels, as in "类别代号 必须输入!", so a changed label
        // changes the expected texts.
        t->field("CAT_NO").props().displayLabel = QStringLiteral("类别代号");
        t->field("CAT_NAME").props().displayLabel = QStringLiteral("类别名称");
        SetMasterDataSet(std::move(t));
        // The captions put the state after this text, as in 类别[浏览中], and the delete question names
        // the record with it, as in 类别 A01.
        SetBaseCaption(QStringLiteral("类别"));
        SetTextFieldList = QStringLiteral("CAT_NO;CAT_NAME");
        KeyFieldName = QStringLiteral("CAT_NO");
    }
    bool failWrite = false;
    QStringList texts;

protected:
    bool CanDoAction(int action) override { return MasterDataCanDoAction(action); }
    // The checks come before the base class stores the text, so a refused text never reaches the
    // field. Typing A02 into CAT_NO passes RequireText, then RequireFreeKey throws because that
    // code is in the table, and the buffer's CAT_NO stays null.
    void SetFieldText(Field& f, const QString& text) override
    {
        texts << f.fieldName() + QLatin1Char('=') + text;
        RequireText(f, text);
        if (f.fieldName() == QLatin1String("CAT_NO"))
            RequireFreeKey(f, text);
        EntryController::SetFieldText(f, text);
    }
    // Fails the save before WriteRecord has touched the row.
    void BeforeWrite(int) override
    {
        if (failWrite)
            throw EDbError(QStringLiteral("磁碟已满"));
    }
    // Throws only after the base class has written the record, so a test can see whether a write
    // already made is taken back when the save fails.
    void WriteRecord(int kind) override
    {
        EntryController::WriteRecord(kind);
        if (failAfterWrite)
            throw EDbError(QStringLiteral("磁碟已满"));
    }

public:
    bool failAfterWrite = false;
};

// The columns of a stored row that the tests compare, copied out so that later changes to the
// table do not alter them.
struct Row {
    QString name;
    bool locked = false;
    QString user;
    QDate created;
    QString note;
};

} // namespace

class TstEntryController : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;
    std::unique_ptr<CatEntry> entry;

    // The defaults are chosen to show up later: BOSS differs from the CLERK who saves, the
    // creation date is a fixed past day, the note carries the code, and the password is filled so
    // that its absence from the log means something.
    void addRow(const QString& no, const QString& name, const QString& user = QStringLiteral("BOSS"))
    {
        InsertRow(db, "TCAT", {{"CAT_NO", no}, {"CAT_NAME", name}, {"PASSWORD", "secret"},
                               {"NOTE", "n-" + no}, {"USERNAME", user}, {"CRE_DA", QDate(2026, 1, 5)}});
    }
    bool exists(const QString& no) { return Query(db, "TCAT").where(Cond::eq("CAT_NO", no)).exists(); }
    // A missing code gives an empty Row whose locked is false. A check for "not locked" therefore
    // passes for a deleted record too, and needs exists() beside it where that matters.
    Row stored(const QString& no)
    {
        const auto rs = Query(db, "TCAT").where(Cond::eq("CAT_NO", no)).exec();
        if (rs.isEmpty())
            return {};
        return {rs.text(0, "CAT_NAME"), rs.value(0, "LOCKFLD").toBool(), rs.text(0, "USERNAME"),
                rs.value(0, "CRE_DA").toDate(), rs.text(0, "NOTE")};
    }
    ResultSet log() { return Query(db, "L_TCAT").exec(); }
    void goTo(const QString& no) { QVERIFY(entry->MasterDataSet()->findKey({no})); }
    // Call this after New or Edit, when DS() stands on the buffer. setText runs the entry's
    // SetFieldText, so a refused text throws from here and not only at Save.
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }

private Q_SLOTS:
    // One data root serves the whole run, since the tables are made anew before each test and each
    // data row.
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
    }
    void init()
    {
        port = std::make_unique<qwtest::TestPort>();
        CurrentUserName = "CLERK";
        db->createTable(catDef(), true);
        db->createTable(TableCatalogue::changeLogDef(catDef()), true);
        // VGPASS lies in the company database and is not recreated like the two tables above, so
        // rights granted by an earlier test would otherwise stay in force.
        DeleteRows(root->companyDb(), "VGPASS", Cond());
        addRow("A01", "原料");
        addRow("A02", "成品");
        entry = std::make_unique<CatEntry>(db);
        // Create follows the inserts because the entry is expected to start on the last record,
        // here A02.
        entry->Create();
    }
    void cleanup()
    {
        // The entry goes first, so it never outlives the port that takes its messages.
        entry.reset();
        port.reset();
    }
    void cleanupTestCase()
    {
        db.reset();
        root.reset();
    }

    void startsBrowsingOnTheLastRecord()
    {
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(entry->Caption(), QString("类别[浏览中]"));
        QCOMPARE(entry->StatusText(), QString("浏览中"));
        // While browsing, the data source shows the master table itself; New and Edit switch it to
        // the buffer.
        QCOMPARE(entry->DS().table(), entry->MasterDataSet());
        QCOMPARE(entry->MasterDataSet()->field("CAT_NO").asString(), QString("A02"));
    }

    void newRecordIsSavedWithUserDateAndNoLog()
    {
        QVERIFY(entry->New());
        QCOMPARE(entry->Caption(), QString("类别[新增中]"));
        QCOMPARE(entry->DS().table(), &entry->Buffer());
        type("CAT_NO", "B01");
        type("CAT_NAME", "半成品");
        // No answer is queued, yet the save goes through: the test port confirms a question for
        // which nothing was set. Tests that need a refusal must queue a 2.
        QVERIFY(entry->Save());
        QCOMPARE(port->messages.last(), qMakePair(QString("是否确定保存?"), 0));
        const Row r = stored("B01");
        QCOMPARE(r.name, QString("半成品"));
        QCOMPARE(r.user, QString("CLERK"));
        QCOMPARE(r.created, QDate::currentDate());
        QVERIFY(!r.locked);
        // A new record has no earlier state to keep, so the log stays empty.
        QCOMPARE(log().size(), 0);
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(entry->DS().table(), entry->MasterDataSet());
        QVERIFY(!entry->Buffer().isOpen());
        // Besides closing the buffer, the save moves the master table from A02 to the record just
        // written.
        QCOMPARE(entry->MasterDataSet()->field("CAT_NO").asString(), QString("B01"));
    }

    // Every entry window shows and takes dates in the company's calendar,
    // amounts as typed with separators, phone numbers masked, without a
    // descendant doing anything for it.
    void standardFieldFormatsOnTableAndBuffer_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("phoneMask");
        QTest::newRow("gregorian") << false << "2026/01/05" << "2026/02/28" << "(9999)-99999999;0; ";
        // The Taiwan year is the Gregorian year less 1911, so 2026 is shown and typed as 115. The
        // phone mask changes with the same switch.
        QTest::newRow("taiwan") << true << "115/01/05" << "115/02/28" << "(999)-999999999;0; ";
    }
    void standardFieldFormatsOnTableAndBuffer()
    {
        QFETCH(bool, roc);
        const bool rocBefore = UseRocYear;
        const int yearBefore = CurrentYear;
        UseRocYear = roc;
        CurrentYear = 2026;
        // These are globals shared with the other tests. The guard puts them back even when a
        // failed comparison returns from the function early.
        auto restore = qScopeGuard([&] {
            UseRocYear = rocBefore;
            CurrentYear = yearBefore;
        });
        // The entry from init was created under the old calendar setting, so a fresh one is built
        // after the switch.
        entry = std::make_unique<CatEntry>(db);
        entry->Create();
        Table* master = entry->MasterDataSet();
        QTEST(master->field("CRE_DA").displayText(), "shown");
        QTEST(master->field("TEL1").props().editMask, "phoneMask");

        QVERIFY(entry->New());
        Table& buffer = entry->Buffer();
        QTEST(buffer.field("TEL1").props().editMask, "phoneMask");
        QFETCH(QString, typed);
        type("CRE_DA", typed);
        QCOMPARE(buffer.field("CRE_DA").asDate(), QDate(2026, 2, 28));
        QTEST(buffer.field("CRE_DA").displayText(), "typed");
        // Blanks around the amount and the thousands separator are dropped: " 1,234.5 " is stored
        // as 1234.5.
        type("AMT", " 1,234.5 ");
        QCOMPARE(buffer.field("AMT").asFloat(), 1234.5);
        port->answer(1);
        QVERIFY(entry->Cancel());
    }

    void editHoldsTheLockAndSaveLogsTheOldRow()
    {
        goTo("A01");
        QVERIFY(entry->Edit());
        QCOMPARE(entry->Caption(), QString("类别[编辑中]"));
        QVERIFY(stored("A01").locked);
        // The user who last saved the row is remembered when editing starts, because the save
        // replaces BOSS with CLERK in the record.
        QCOMPARE(entry->LogUserName(), QString("BOSS"));
        type("CAT_NAME", "原物料");
        QVERIFY(entry->FieldChanged("CAT_NAME"));
        QVERIFY(!entry->FieldChanged("CAT_NO"));
        QVERIFY(entry->Save());
        const Row r = stored("A01");
        QCOMPARE(r.name, QString("原物料"));
        QCOMPARE(r.user, QString("CLERK"));
        // An edit stamps the user but leaves the creation date alone; only a new record gets
        // today's date.
        QCOMPARE(r.created, QDate(2026, 1, 5));
        QVERIFY(!r.locked);
        const ResultSet l = log();
        QCOMPARE(l.size(), 1);
        // The log holds the row as it was before the save: the old name and the old user. LOG_FLAG
        // is false for an edit and true for a delete.
        QCOMPARE(l.text(0, "CAT_NAME"), QString("原料"));
        QCOMPARE(l.text(0, "USERNAME"), QString("BOSS"));
        QCOMPARE(l.value(0, "LOG_FLAG").toBool(), false);
        QVERIFY(l.value(0, "LOG_TIME").toDateTime().isValid());
        // The password of the stored row is never copied into the log.
        QCOMPARE(l.text(0, "PASSWORD"), QString());
    }

    void cancelAsksAndOnlyAConfirmedCancelDiscards_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("locked");
        QTest::newRow("confirmed") << 1 << int(StBrowse) << false;
        QTest::newRow("declined") << 2 << int(StEdit) << true;
    }
    void cancelAsksAndOnlyAConfirmedCancelDiscards()
    {
        QFETCH(int, answer);
        goTo("A01");
        QVERIFY(entry->Edit());
        type("CAT_NAME", "改过");
        port->answer(answer);
        // Only answer 1 discards. After a 2 the entry stays in StEdit, still holds the lock on A01
        // and keeps the typed text in the buffer.
        QCOMPARE(entry->Cancel(), answer == 1);
        QCOMPARE(port->messages.last(), qMakePair(QString("是否确定取消所作的修改 ?"), 3));
        QTEST(entry->State(), "state");
        QTEST(stored("A01").locked, "locked");
        QCOMPARE(stored("A01").name, QString("原料"));
        QCOMPARE(log().size(), 0);
        if (answer != 1)
            QCOMPARE(entry->Buffer().field("CAT_NAME").asString(), QString("改过"));
    }

    void deleteAsksLogsAndRemoves_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << 1;
        QTest::newRow("declined") << 2;
    }
    void deleteAsksLogsAndRemoves()
    {
        QFETCH(int, answer);
        goTo("A01");
        port->answer(answer);
        QCOMPARE(entry->Delete(), answer == 1);
        QCOMPARE(port->messages.last(), qMakePair(QString("是否确定删除该笔 类别 A01 ?"), 3));
        QCOMPARE(entry->State(), int(StBrowse));
        // A confirmed delete leaves its only trace in the log, with LOG_FLAG true and the password
        // blank. A declined one must leave the row, its lock and the log as they were.
        if (answer == 1) {
            QVERIFY(!exists("A01"));
            const ResultSet l = log();
            QCOMPARE(l.size(), 1);
            QCOMPARE(l.text(0, "CAT_NO"), QString("A01"));
            QCOMPARE(l.value(0, "LOG_FLAG").toBool(), true);
            QCOMPARE(l.text(0, "PASSWORD"), QString());
        } else {
            QVERIFY(exists("A01"));
            QVERIFY(!stored("A01").locked);   // the lock taken for the delete is given back
            QCOMPARE(log().size(), 0);
        }
    }

    void emptyTableRefusesEditAndDelete()
    {
        DeleteRows(db, "TCAT", Cond());
        // The rows were deleted by a separate query, so the master table has to be read again
        // before it knows that it is empty.
        entry->MasterDataSet()->refresh();
        // The refusal arrives in two parts: the text goes to the port, and ESilentAbort ends the
        // action.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->Edit());
        QCOMPARE(port->lastMessage(), QString("尚无纪录可修改  "));
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->Delete());
        QCOMPARE(port->lastMessage(), QString("尚无纪录可删除  "));
    }

    void requiredFieldsAreCheckedOnSaveAndOnLeaving_data()
    {
        QTest::addColumn<QString>("typedField");
        QTest::addColumn<QString>("typedText");
        QTest::addColumn<QString>("message");
        QTest::newRow("code empty") << "CAT_NAME" << "半成品" << "类别代号 必须输入!";
        QTest::newRow("name empty") << "CAT_NO" << "B02" << "类别名称 必须输入!";
        QTest::newRow("code used") << "CAT_NO" << "A02" << "类别代号 已经存在, 不能重复! ";
    }
    void requiredFieldsAreCheckedOnSaveAndOnLeaving()
    {
        QFETCH(QString, typedField);
        QFETCH(QString, typedText);
        QFETCH(QString, message);
        QVERIFY(entry->New());
        // The expected message also picks the path. A used code is refused while it is typed, so
        // there is no point in going on to Save, whereas a missing field is only found there.
        if (message.contains("已经存在")) {
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, type(typedField, typedText));
            QCOMPARE(port->lastMessage(), message);
            QVERIFY(entry->Buffer().field(typedField).isNull());
            return;
        }
        type(typedField, typedText);
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->Save());
        QCOMPARE(port->lastMessage(), message);
        QCOMPARE(entry->State(), int(StNew));
        QCOMPARE(entry->Buffer().field(typedField).asString(), typedText);
        // Still the two rows planted by init, so the refused save added nothing.
        QCOMPARE(Query(db, "TCAT").count().scalar().toInt(), 2);
        // Leaving the empty edit while typing a new record complains at once.
        const QString empty = typedField == "CAT_NO" ? "CAT_NAME" : "CAT_NO";
        // The message expected next is the same as the one from Save. Clearing the port proves
        // that CheckFieldOnExit gave it again.
        port->clear();
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, entry->CheckFieldOnExit(empty, QString()));
        QCOMPARE(port->lastMessage(), message);
        entry->CheckFieldOnExit(typedField, typedText);   // a filled edit passes
    }

    void declinedSaveWritesNothingAndKeepsTheEdit()
    {
        goTo("A01");
        QVERIFY(entry->Edit());
        type("CAT_NAME", "改过");
        port->answer(2);
        QVERIFY(!entry->Save());
        QCOMPARE(entry->State(), int(StEdit));
        QCOMPARE(stored("A01").name, QString("原料"));
        QVERIFY(stored("A01").locked);
        QCOMPARE(log().size(), 0);
        QCOMPARE(entry->Buffer().field("CAT_NAME").asString(), QString("改过"));
        // The 2 answered one question only, so this second save is confirmed and writes the text
        // kept in the buffer.
        QVERIFY(entry->Save());
        QCOMPARE(stored("A01").name, QString("改过"));
        QCOMPARE(log().size(), 1);
    }

    void failedSaveLeavesRecordLogAndLockAndKeepsTheTyping_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<QString>("failure");
        QTest::newRow("edit, before the write") << false << "before";
        QTest::newRow("edit, after the write") << false << "after";
        QTest::newRow("edit, in the change log") << false << "log";
        QTest::newRow("new, before the write") << true << "before";
        QTest::newRow("new, after the write") << true << "after";
    }
    void failedSaveLeavesRecordLogAndLockAndKeepsTheTyping()
    {
        QFETCH(bool, newRecord);
        QFETCH(QString, failure);
        int logged = 0;
        if (failure == "log") {
            // A log that refuses a second before-image of the same record.
            TableDef ld = TableCatalogue::changeLogDef(catDef());
            // The unique index on CAT_NO lets the log accept A01 once. The row inserted below uses
            // that up, so the save fails when it tries to log the old record.
            ld.indexes.append(IndexDef{"LUNIQ", {"CAT_NO"}, true, true});
            db->createTable(ld, true);
            InsertRow(db, "L_TCAT", {{"CAT_NO", "A01"}});
            logged = 1;
        }
        if (newRecord) {
            QVERIFY(entry->New());
            type("CAT_NO", "C01");
        } else {
            goTo("A01");
            QVERIFY(entry->Edit());
        }
        type("CAT_NAME", "改过");
        entry->failWrite = failure == "before";
        entry->failAfterWrite = failure == "after";
        QVERIFY_THROWS_EXCEPTION(EDbError, entry->Save());
        QCOMPARE(entry->State(), newRecord ? int(StNew) : int(StEdit));
        QCOMPARE(entry->Caption(), newRecord ? QString("类别[新增中]") : QString("类别[编辑中]"));
        QVERIFY(!exists("C01"));
        QCOMPARE(stored("A01").name, QString("原料"));
        QCOMPARE(stored("A01").user, QString("BOSS"));
        // An edit that failed to save is still an edit, so A01 stays locked. In the new-record
        // cases A01 was never locked.
        QCOMPARE(stored("A01").locked, !newRecord);
        // The log must not keep a before-image from the failed save: it stays at 0 rows, or at the
        // 1 planted for the log case.
        QCOMPARE(log().size(), logged);
        QCOMPARE(entry->Buffer().field("CAT_NAME").asString(), QString("改过"));
        QVERIFY(entry->Buffer().isEditing());
        // The unique index is still there and would refuse a second try as well.
        if (failure == "log")
            return;
        // Typing goes on and a second save succeeds.
        type("CAT_NAME", "再改");
        entry->failWrite = entry->failAfterWrite = false;
        QVERIFY(entry->Save());
        QCOMPARE(stored(newRecord ? "C01" : "A01").name, QString("再改"));
        // An edit shows exactly 1 log row after two attempts, so the failed one left none behind.
        QCOMPARE(log().size(), newRecord ? 0 : 1);
        QVERIFY(!stored("A01").locked);
    }

    void recordHeldElsewhereRefusesEditAndDeleteButAdminTakesOver_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("action");   // false edit, true delete
        QTest::newRow("clerk edit") << "CLERK" << false;
        QTest::newRow("clerk delete") << "CLERK" << true;
        QTest::newRow("admin edit") << "ADMIN" << false;
        QTest::newRow("admin delete") << "ADMIN" << true;
    }
    void recordHeldElsewhereRefusesEditAndDeleteButAdminTakesOver()
    {
        QFETCH(QString, user);
        QFETCH(bool, action);
        CurrentUserName = user;
        // Sets the flag directly in the table, as if another workstation were editing the record;
        // this entry does not own that lock.
        Update(db, "TCAT").set("LOCKFLD", true).where(Cond::eq("CAT_NO", "A01")).exec();
        goTo("A01");
        port->answer(1);   // information
        // Answers are used in order: the first goes to the notice about the lock, the second to
        // the delete question. An edit or a refused clerk leaves the second unused.
        port->answer(1);   // delete confirmation
        const bool done = action ? entry->Delete() : entry->Edit();
        const bool admin = user == "ADMIN";
        QCOMPARE(done, admin);
        // Only the first line of the notice is compared; whatever follows the line break is left
        // open.
        QCOMPARE(port->messages.first().first.section('\n', 0, 0),
                 admin ? QString("目前 类别 正使用中... ADMIN 强制修改!!!") : QString("目前 类别 正使用中..."));
        if (action)
            QCOMPARE(exists("A01"), !admin);
        else
            QCOMPARE(entry->State(), admin ? int(StEdit) : int(StBrowse));
        if (!admin)
            QVERIFY(stored("A01").locked);   // the other workstation's lock stays
    }

    void rightsAreAskedPerAction_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::newRow("granted") << "1";
        QTest::newRow("refused") << "0";
    }
    void rightsAreAskedPerAction()
    {
        QFETCH(QString, flag);
        auto sys = root->companyDb();
        // All items are granted except the one under test, so a refusal of New can only come from
        // item 5. Items count from 1 and the string from 0, hence index 4.
        QString rights1 = QString(250, '1');
        rights1[4] = flag[0];   // item 5: add
        InsertRow(sys, "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, '1')}, {"RIGHTS1", rights1}});
        entry->RightCode = "021";
        entry->StateRights[ActNew] = 5;
        entry->StateRights[ActEdit] = 6;
        // Missing rights make New return false after a message, unlike an empty table, where Edit
        // and Delete throw.
        QCOMPARE(entry->New(), flag == "1");
        QCOMPARE(port->saw("错误: 权限不足"), flag != "1");
        if (flag == "1") {
            port->answer(1);
            QVERIFY(entry->Cancel());
        }
        QCOMPARE(entry->State(), int(StBrowse));
        QVERIFY(entry->Edit());   // item 6 is granted
    }

    void excludedFieldKeepsItsStoredValueOnEdit()
    {
        entry->SetExcludedFields("NOTE");
        QCOMPARE(entry->ExcludedFieldList(), QString(";NOTE;"));
        goTo("A01");
        QVERIFY(entry->Edit());
        // The buffer takes the text for an excluded field without complaint; it is the save of an
        // edit that leaves the stored n-A01 in place.
        type("NOTE", "other");
        type("CAT_NAME", "原物料");
        QVERIFY(entry->Save());
        QCOMPARE(stored("A01").note, QString("n-A01"));
        QCOMPARE(stored("A01").name, QString("原物料"));
        // A new record receives it.
        QVERIFY(entry->New());
        type("CAT_NO", "B05");
        type("CAT_NAME", "x");
        type("NOTE", "kept");
        QVERIFY(entry->Save());
        QCOMPARE(stored("B05").note, QString("kept"));
    }

    void modalWindowClosesWithItsResult()
    {
        entry->Modal = true;
        goTo("A01");
        QVERIFY(entry->Edit());
        port->answer(2);   // save declined: the window asks to close ...
        QVERIFY(!entry->Save());
        QCOMPARE(entry->ModalResult(), int(MrOk));
        port->answer(2);   // ... and closing runs Cancel, declined: it stays open
        QVERIFY(!entry->CloseQuery());
        QCOMPARE(entry->State(), int(StEdit));
        port->answer(1);
        // Closing asks the same question as Cancel. Once confirmed, it gives the lock back and
        // replaces the MrOk left by the declined save with MrCancel.
        QVERIFY(entry->CloseQuery());
        QCOMPARE(entry->ModalResult(), int(MrCancel));
        QVERIFY(!stored("A01").locked);
    }

    void bufferNamesOfTwoWindowsOverOneTableDiffer()
    {
        CatEntry other(db);
        other.Create();
        QVERIFY(entry->New());
        QVERIFY(other.New());
        // Both entries are in the middle of a new record over TCAT, so a shared buffer name would
        // let one overwrite the other's typing.
        QVERIFY(entry->Buffer().tableName() != other.Buffer().tableName());
        type("CAT_NO", "D01");
        type("CAT_NAME", "甲");
        // The type helper reaches only the fixture's own entry, so the second one is filled
        // through its own data source.
        other.DS().table()->field("CAT_NO").setText("D02");
        other.DS().table()->field("CAT_NAME").setText("乙");
        // Saved in the opposite order to New, with both records compared afterwards, so mixed-up
        // buffers would show as a wrong name under D01 or D02.
        QVERIFY(other.Save());
        QVERIFY(entry->Save());
        QCOMPARE(stored("D01").name, QString("甲"));
        QCOMPARE(stored("D02").name, QString("乙"));
    }
};

QTEST_GUILESS_MAIN(TstEntryController)
#include "tst_entrycontroller.moc"
