// Header and lines edited together: line states, numbering, the write-back,
// the change logs of both tables and an all-or-nothing save.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/MasterDetailController.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// Drives a small header-and-lines entry, VouEntry, against two tables of a test database and
// checks what is stored, what the line buffer holds and what the user was told. Each test starts
// from init, which fills in H1 and H2 and puts the entry on H1. Edit brings the header's lines
// into a buffer whose STATE column marks what happened to each row, Save writes them back, and
// DetailDS points at the buffer during an edit and at the stored lines otherwise. Prompts are
// answered through the test port, so answer() has to come before the call that asks.
TableDef headerDef()
{
    TableDef d;
    d.name = "THDR";
    d.fields = {{"H_NO", FieldType::String, 9}, {"MEMO", FieldType::String, 20}, {"LOCKFLD", FieldType::Boolean},
                {"USERNAME", FieldType::String, 12}, {"CRE_DA", FieldType::Date}};
    d.primaryKey = {"H_NO"};
    d.changeLog = true;
    return d;
}

TableDef lineDef()
{
    TableDef d;
    d.name = "TLIN";
    // ITEM is a float because a line put between two others gets a number halfway between them,
    // which can be a fraction such as 12.5.
    d.fields = {{"H_NO", FieldType::String, 9}, {"ITEM", FieldType::Float}, {"AMT", FieldType::Float, 0, 2},
                {"DESP", FieldType::String, 20}, {"USERNAME", FieldType::String, 12}};
    d.primaryKey = {"H_NO", "ITEM"};
    d.changeLog = true;
    return d;
}

// The entry under test. Its overrides record what the controller calls and let a test choose how a
// delete is done and at which line a save fails.
class VouEntry : public MasterDetailController {
public:
    explicit VouEntry(std::shared_ptr<Database> db)
    {
        SetMasterDataSet(std::make_unique<Table>(db, "THDR"));
        SetDetailDataSet(std::make_unique<Table>(db, "TLIN"));
        SetMasterLink("H_NO", "H_NO");
        // The same two fields as the primary key of TLIN; H_NO alone would match all lines of a
        // voucher.
        SetDetailKeyFields("H_NO;ITEM");
        SetBaseCaption("凭证");
    }
    // Counts BeforeDetailWrite calls from 1: with 3, the third line written throws. 0 turns the
    // failure off.
    int failAtLine = 0;
    // The kind of each line write, in the order the controller made them; a test that saves twice
    // clears it in between.
    QList<int> kinds;
    // Deletes as a write service does: by key, past the master's cursor.
    bool deleteByService = false;
    // "header:lines" each time the detail followed the master.
    QStringList followed;

protected:
    // Only a delete with deleteByService set takes the other path; all other writes, and an
    // ordinary delete, go to the base class.
    void WriteRecord(int kind) override
    {
        if (kind != WkDelete || !deleteByService) {
            MasterDetailController::WriteRecord(kind);
            return;
        }
        // The key is read once, before any row goes, because both deletes need it: first the
        // lines, then their header.
        const QString no = MasterDataSet()->field("H_NO").asString();
        DeleteRows(MasterDataSet()->databasePtr(), "TLIN", Cond::eq("H_NO", no));
        DeleteRows(MasterDataSet()->databasePtr(), "THDR", Cond::eq("H_NO", no));
    }
    void DetailFollowed() override
    {
        Table* m = MasterDataSet();
        // With no header left the key part is empty, so an empty master gives ":0".
        followed << QStringLiteral("%1:%2")
                        .arg(m->hasRecord() ? m->field("H_NO").asString() : QString())
                        .arg(DetailDataSet()->recordCount());
    }
    // Cancel and delete are left to the controller's own check on the master data; any other
    // action is allowed outright.
    bool CanDoAction(int action) override { return action == ActCancel || action == ActDelete
                                                      ? MasterDataCanDoAction(action) : true; }
    void BeforeDetailWrite(int kind) override
    {
        // The kind is added before the test below, so the failing line counts itself: with
        // failAtLine 3 the list holds three kinds when the exception leaves.
        kinds << kind;
        if (failAtLine && kinds.size() == failAtLine)
            throw EDbError("写入明细失败");
    }
};

using Lines = QList<QPair<double, double>>;   // ITEM, AMT

} // namespace

class TstMasterDetailController : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;
    std::unique_ptr<VouEntry> entry;

    void addHeader(const QString& no, const Lines& lines)
    {
        InsertRow(db, "THDR", {{"H_NO", no}, {"MEMO", "m-" + no}, {"USERNAME", "BOSS"}});
        for (const auto& l : lines)
            InsertRow(db, "TLIN", {{"H_NO", no}, {"ITEM", l.first}, {"AMT", l.second}, {"USERNAME", "BOSS"}});
    }
    // Reads the lines straight from the database in ITEM order, not through the entry's tables, so
    // it shows what was really written.
    Lines stored(const QString& no)
    {
        Lines out;
        const auto rs = Query(db, "TLIN").where(Cond::eq("H_NO", no)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << qMakePair(rs.number(i, "ITEM"), rs.number(i, "AMT"));
        return out;
    }
    bool headerExists(const QString& no) { return Query(db, "THDR").where(Cond::eq("H_NO", no)).exists(); }
    // The edit lock as stored in the header row: still set after a failed save, cleared by a save,
    // a cancel or a refused save.
    bool locked(const QString& no)
    {
        return Query(db, "THDR").select({"LOCKFLD"}).where(Cond::eq("H_NO", no)).scalar().toBool();
    }
    Table& lines() { return entry->LineBuffer(); }
    void goToLine(double item) { QVERIFY(lines().locate("ITEM", item)); }
    void setAmount(double item, double amt)
    {
        goToLine(item);
        lines().edit();
        lines().setValue("AMT", amt);
        lines().post();
    }
    // Every buffer row, deleted ones too: ITEM, STATE, AMT.
    QList<QList<double>> bufferRows()
    {
        // Queries the work table by name, which gets past the hiding of deleted rows in
        // LineBuffer(). There is no sort: a new line has ITEM 0 until it is saved, and the tests
        // expect it last, after 30.
        QList<QList<double>> out;
        const auto rs = Query(TempDatabase().get(), lines().tableName()).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << QList<double>{rs.number(i, "ITEM"), rs.number(i, "STATE"), rs.number(i, "AMT")};
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
    }
    void cleanupTestCase()
    {
        // The database handle is let go before the test data root it came from.
        db.reset();
        root.reset();
    }
    void init()
    {
        port = std::make_unique<qwtest::TestPort>();
        // Set again for each test because one of them changes it. The stored rows carry BOSS, so a
        // log row shows whose version it holds.
        CurrentUserName = "CLERK";
        // Both tables and their change logs are set up for every test; the inserts below use the
        // same keys each time and the tests count log rows from zero.
        for (const TableDef& d : {headerDef(), lineDef()}) {
            db->createTable(d, true);
            db->createTable(TableCatalogue::changeLogDef(d), true);
        }
        // The failure test expects exactly one error row, so those of earlier tests have to go.
        DeleteRows(db, "ERRREP", Cond());
        addHeader("H1", {{10, 100}, {20, 200}, {30, 300}});
        addHeader("H2", {{10, 900}});
        entry = std::make_unique<VouEntry>(db);
        entry->Create();
        QVERIFY(entry->MasterDataSet()->findKey({"H1"}));
    }
    void cleanup()
    {
        // The entry goes first, while the port that answers its prompts still exists.
        entry.reset();
        port.reset();
    }

    void newLinesAreNumberedBetweenTheirNeighbours_data()
    {
        QTest::addColumn<QList<double>>("items");
        QTest::addColumn<QList<double>>("numbered");
        QTest::newRow("one between") << QList<double>{10, 0, 20} << QList<double>{10, 15, 20};
        // Worked from the back: the second new line gets (10 + 20) / 2 = 15, then the first gets
        // (10 + 15) / 2 = 12.5.
        QTest::newRow("two between") << QList<double>{10, 0, 0, 20} << QList<double>{10, 12.5, 15, 20};
        // With no numbered line to go by, numbering starts at 110 and rises by 10.
        QTest::newRow("empty detail") << QList<double>{0, 0, 0} << QList<double>{110, 120, 130};
        // After the last numbered line there is no upper neighbour, so each new line takes the one
        // before it plus 10.
        QTest::newRow("at the end") << QList<double>{10, 20, 0, 0} << QList<double>{10, 20, 30, 40};
        // The missing lower neighbour counts as 0, so the number is (0 + 20) / 2 = 10.
        QTest::newRow("before the first") << QList<double>{0, 20} << QList<double>{10, 20};
        QTest::newRow("untouched") << QList<double>{10, 20} << QList<double>{10, 20};
    }
    void newLinesAreNumberedBetweenTheirNeighbours()
    {
        QFETCH(QList<double>, items);
        QFETCH(QList<double>, numbered);
        // NumberDetailItems needs no controller: it is given a plain work table with just an ITEM
        // column, in which 0 stands for a line not yet numbered.
        Table t(nullptr, QString());
        PrepareWorkTable(t, "TMPNUM", {{"ITEM", FieldType::Float}});
        t.open();
        for (double i : items) {
            t.append();
            t.setValue("ITEM", i);
            t.post();
        }
        NumberDetailItems(t);
        QList<double> got;
        for (t.first(); !t.eof(); t.next())
            got << t.field("ITEM").asFloat();
        QCOMPARE(got, numbered);
    }

    void detailFollowsTheHeader()
    {
        QCOMPARE(entry->DetailDS().table(), entry->DetailDataSet());
        QCOMPARE(entry->DetailDataSet()->recordCount(), 3);
        // Moving the master is enough: the detail goes from the three lines of H1 to the one of H2
        // with no further call.
        QVERIFY(entry->MasterDataSet()->findKey({"H2"}));
        QCOMPARE(entry->DetailDataSet()->recordCount(), 1);
    }

    // Whichever way the header went, the entry goes on to the one the table
    // now stands on (the next, else the one before, else none) with its
    // lines, and tells its descendant that the lines followed.
    void deleteGoesOnToTheHeaderLeft_data()
    {
        QTest::addColumn<bool>("byService");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QString>("shown");   // "header:lines"
        QTest::newRow("the entry's own delete") << false << QStringList{"H1"} << "H2:1";
        QTest::newRow("a service's delete") << true << QStringList{"H1"} << "H2:1";
        QTest::newRow("a service's delete of the last") << true << QStringList{"H2"} << "H1:3";
        QTest::newRow("a service's delete of every one") << true << QStringList{"H1", "H2"} << ":0";
    }
    void deleteGoesOnToTheHeaderLeft()
    {
        QFETCH(bool, byService);
        QFETCH(QStringList, deleted);
        QFETCH(QString, shown);
        entry->deleteByService = byService;
        for (const QString& no : deleted) {
            QVERIFY(entry->MasterDataSet()->findKey({no}));
            port->answer(1);
            QVERIFY(entry->Delete());
            QVERIFY(!headerExists(no));
        }
        Table* m = entry->MasterDataSet();
        QCOMPARE(QStringLiteral("%1:%2")
                     .arg(m->hasRecord() ? m->field("H_NO").asString() : QString())
                     .arg(entry->DetailDataSet()->recordCount()),
                 shown);
        // The last notice has to match the final position, so DetailFollowed must come after the
        // detail has moved. If it was never called, value(-1) gives an empty string and the
        // comparison fails.
        QCOMPARE(entry->followed.value(entry->followed.size() - 1), shown);
        QCOMPARE(entry->State(), int(StBrowse));
        QCOMPARE(entry->DetailDS().table(), entry->DetailDataSet());
    }

    void lineStatesFollowEditsAndDeletes()
    {
        QVERIFY(entry->Edit());
        QCOMPARE(entry->DetailDS().table(), &lines());
        QCOMPARE(lines().recordCount(), 3);
        setAmount(20, 250);
        QVERIFY(entry->InsertItem());
        // InsertItem leaves the new row open for input, so no edit() is needed first.
        lines().setValue("AMT", 400);
        lines().post();
        lines().edit();   // a new line edited again stays new
        lines().setValue("DESP", "x");
        lines().post();
        port->answer(2);   // declined: the line stays
        goToLine(30);
        QVERIFY(!entry->DeleteItem());
        QCOMPARE(port->lastMessage(), QString("是否确定删除该笔明细?"));
        QCOMPARE(lines().recordCount(), 4);
        port->answer(1);   // a stored line is only marked and hidden
        goToLine(30);
        QVERIFY(entry->DeleteItem());
        QCOMPARE(lines().recordCount(), 3);
        port->answer(1);   // a line of this edit goes at once
        // Found by amount, since the new line has no number of its own before the save.
        QVERIFY(lines().locate("AMT", 400.0));
        QVERIFY(entry->DeleteItem());
        // STATE is 0 for an untouched line, 2 for a changed one and -1 for a deleted stored one.
        // The line added and deleted within this edit has left no row.
        QCOMPARE(bufferRows(), (QList<QList<double>>{{10, 0, 100}, {20, 2, 250}, {30, -1, 300}}));
    }

    void editSaveWritesLinesAndLogsTheStoredVersions()
    {
        QVERIFY(entry->Edit());
        setAmount(20, 250);
        port->answer(1);
        goToLine(30);
        QVERIFY(entry->DeleteItem());
        QVERIFY(entry->InsertItem());
        lines().setValue("AMT", 400);
        CurrentUserName = "EDITOR";
        QVERIFY(entry->Save());
        QCOMPARE(stored("H1"), (Lines{{10, 100}, {20, 250}, {40, 400}}));
        QCOMPARE(entry->kinds, (QList<int>{WkEdit, WkDelete, WkAppend}));
        QVERIFY(!locked("H1"));
        const auto log = Query(db, "L_TLIN").orderBy("ITEM").exec();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.number(0, "ITEM"), 20.0);
        QCOMPARE(log.number(0, "AMT"), 200.0);
        QCOMPARE(log.value(0, "LOG_FLAG").toBool(), false);
        QCOMPARE(log.number(1, "ITEM"), 30.0);
        QCOMPARE(log.value(1, "LOG_FLAG").toBool(), true);
        // One save stamps all its log rows with the same time.
        QCOMPARE(log.value(0, "LOG_TIME"), log.value(1, "LOG_TIME"));
        QCOMPARE(log.text(0, "USERNAME"), QString("BOSS"));
        QCOMPARE(log.text(1, "USERNAME"), QString("BOSS"));
        // The header is logged too, although only lines were changed.
        QCOMPARE(Query(db, "L_THDR").exec().size(), 1);
        QCOMPARE(entry->DetailDS().table(), entry->DetailDataSet());
        QCOMPARE(entry->DetailDataSet()->recordCount(), 3);
    }

    void failedThirdLineLeavesTheVoucherAndTheBuffer()
    {
        QVERIFY(entry->Edit());
        setAmount(10, 110);
        setAmount(20, 220);
        port->answer(1);
        goToLine(30);
        QVERIFY(entry->DeleteItem());
        QVERIFY(entry->InsertItem());
        lines().setValue("AMT", 400);
        // The state the buffer must return to after the failure. The new line is back at ITEM 0
        // with STATE 1, so the next save can number it afresh.
        const auto before = QList<QList<double>>{{10, 2, 110}, {20, 2, 220}, {30, -1, 300}, {0, 1, 400}};
        // The writes run 10, 20, 30, so the exception comes at the deletion of 30, after two
        // changed lines have already been written.
        entry->failAtLine = 3;
        // Drops earlier messages, so that the check below can only match one from this save.
        port->clear();
        QVERIFY_THROWS_EXCEPTION(EDbError, entry->Save());
        QVERIFY(port->saw("SaveData serious error"));
        QCOMPARE(stored("H1"), (Lines{{10, 100}, {20, 200}, {30, 300}}));
        QCOMPARE(stored("H2"), (Lines{{10, 900}}));
        QCOMPARE(Query(db, "L_TLIN").exec().size(), 0);
        QCOMPARE(Query(db, "L_THDR").exec().size(), 0);
        QVERIFY(locked("H1"));
        // The error row stays although the voucher's own writes and log rows are undone.
        const auto err = Query(db, "ERRREP").exec();
        QCOMPARE(err.size(), 1);
        QCOMPARE(err.text(0, "ERR_MESS"), QString("SaveData serious error"));
        QCOMPARE(entry->State(), int(StEdit));
        QCOMPARE(entry->DetailDS().table(), &lines());
        QCOMPARE(bufferRows(), before);
        QCOMPARE(lines().recordCount(), 3);   // the deleted line is still hidden
        // The user goes on and saves again.
        entry->failAtLine = 0;
        entry->kinds.clear();
        setAmount(10, 111);
        QVERIFY(entry->Save());
        QCOMPARE(stored("H1"), (Lines{{10, 111}, {20, 220}, {40, 400}}));
        QCOMPARE(Query(db, "L_TLIN").exec().size(), 3);
    }

    void newVoucherWritesItsLines()
    {
        QVERIFY(entry->New());
        // The key is typed into the header buffer only; the lines receive H3 from it when they are
        // saved.
        entry->Buffer().field("H_NO").setText("H3");
        for (double amt : {1.0, 2.0, 3.0}) {
            QVERIFY(entry->InsertItem());
            lines().setValue("AMT", amt);
            lines().post();
        }
        QVERIFY(entry->Save());
        // A new voucher has no numbered line, so its lines start at 110.
        QCOMPARE(stored("H3"), (Lines{{110, 1}, {120, 2}, {130, 3}}));
        QCOMPARE(Query(db, "L_TLIN").exec().size(), 0);
        QCOMPARE(entry->DetailDataSet()->recordCount(), 3);   // the grid shows the new voucher's lines
    }

    void changedHeaderKeyCarriesTheLines()
    {
        QVERIFY(entry->Edit());
        entry->Buffer().field("H_NO").setText("H9");
        QVERIFY(entry->Save());
        QVERIFY(!headerExists("H1"));
        QVERIFY(headerExists("H9"));
        QCOMPARE(stored("H1"), Lines{});
        // No line was edited, yet all three now carry the new key; left under H1 they would have
        // no header.
        QCOMPARE(stored("H9"), (Lines{{10, 100}, {20, 200}, {30, 300}}));
        QCOMPARE(stored("H2"), (Lines{{10, 900}}));
    }

    void deletingTheVoucherLogsEveryLine()
    {
        port->answer(1);
        // Deletes H1, where init left the master.
        QVERIFY(entry->Delete());
        QVERIFY(!headerExists("H1"));
        QCOMPARE(stored("H1"), Lines{});
        QCOMPARE(stored("H2"), (Lines{{10, 900}}));
        const auto log = Query(db, "L_TLIN").exec();
        QCOMPARE(log.size(), 3);
        for (int i = 0; i < log.size(); ++i)
            QVERIFY(log.value(i, "LOG_FLAG").toBool());
        QCOMPARE(Query(db, "L_THDR").exec().size(), 1);
    }

    // Another workstation deleted a line this edit changed: the save would
    // lose that change or bring the line back, so none of it is written; the
    // user is told and sees the lines as they now are.
    void lineDeletedElsewhereRefusesTheSave()
    {
        QVERIFY(entry->Edit());
        setAmount(20, 250);
        setAmount(30, 350);
        DeleteRows(db, "TLIN", Cond::eq("H_NO", "H1") && Cond::eq("ITEM", 20));
        QString told;
        try {
            entry->Save();
        } catch (const EEditConflict& e) {
            told = e.message();
        }
        QCOMPARE(told, QString("这笔资料的 明细 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!"));
        QVERIFY(!port->saw("SaveData serious error"));
        QCOMPARE(stored("H1"), (Lines{{10, 100}, {30, 300}}));
        QCOMPARE(entry->State(), int(StBrowse));
        QVERIFY(!locked("H1"));
        QCOMPARE(entry->DetailDS().table(), entry->DetailDataSet());
        // The detail has been read again, so it shows the two lines left and not the three the
        // edit began with.
        QCOMPARE(entry->DetailDataSet()->recordCount(), 2);
    }

    void cancelDropsTheLineBuffer()
    {
        QVERIFY(entry->Edit());
        setAmount(10, 1);
        // Cancelling asks for confirmation; 1 accepts it.
        port->answer(1);
        QVERIFY(entry->Cancel());
        // The buffer is closed, not just emptied, and DetailDS is back on the stored lines.
        QVERIFY(!lines().isOpen());
        QCOMPARE(entry->DetailDS().table(), entry->DetailDataSet());
        QCOMPARE(stored("H1"), (Lines{{10, 100}, {20, 200}, {30, 300}}));
        QVERIFY(!locked("H1"));
    }
};

// Runs the tests under a core application without a GUI. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstMasterDetailController)
#include "tst_masterdetailcontroller.moc"
