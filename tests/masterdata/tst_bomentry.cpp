// The two bill-of-materials windows without their widgets: new rows take the
// fixed key and a unit usage of 1, the typed key must be in its file and not
// yet in the bill, and an empty bill has nothing to change or delete.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/MaterialEntry.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Drives BomEntryController against the tables of a fixture database, with scripted answers in
// place of the pick list and the message box. Each test starts from the same single bill row, M1
// in J1, and builds its controller through makeEntry; keys are typed through the field's setText,
// which sets off the checks. The controller works on the bill table held by the class, so a test
// keeps to one controller, and cleanup drops the table after the test's local controller is gone.
class TstBomEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    partnertest::ScriptedPicker picks;
    std::unique_ptr<Table> bills;

    void type(EntryController& e, const QString& field, const QString& text)
    {
        e.DS().table()->field(field).setText(text);
    }
    // The bill table of a caller, ranged to one material (or project).
    std::unique_ptr<BomEntryController> makeEntry(BomEntryController::Fixed fixed, const QString& no,
                                                  const QString& caption)
    {
        // The controller is handed a raw pointer, so the table lives in the member; a second call
        // while an earlier controller is alive would destroy the table under it.
        bills = std::make_unique<Table>(DataDatabase().get(), "AMATM");
        // The range below takes one key value and follows the current index: left on the default
        // index, "J1" would be looked up as a material.
        if (fixed == BomEntryController::ByProject)
            bills->setIndexName("AMATM2");
        AddBomProjectName(*bills);
        OpenDataSetCounted(*bills);
        bills->setRange({no}, {no});
        auto e = std::make_unique<BomEntryController>(bills.get(), fixed, no, caption);
        picks.attach(*e);
        e->Create();
        return e;
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACMAT", "AMATM", "ACPRJ"});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M2"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "工程甲"}, {"IS_PRD", true}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J2"}, {"PRJ_NAME", "工程乙"}, {"IS_PRD", true}});
        // This one row makes J1 taken for M1 and M1 taken for J1, and leaves J2 with an empty
        // bill; the expected results below rest on that.
        InsertRow(fx->db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 0.25}});
    }
    void cleanup() { bills.reset(); }

    void newRowOfAMaterialStartsWithOneUnit()
    {
        auto e = makeEntry(BomEntryController::ByMaterial, "M1", "M1");
        QCOMPARE(e->Caption(), QString("M1 --- 料表建档[浏览中]"));
        QVERIFY(e->New());
        QCOMPARE(e->Buffer().field("BOM_QTY").asFloat(), 1.0);
        QCOMPARE(e->Buffer().field("MAT_NO").asString(), QString("M1"));
        type(*e, "PRJ_NO", "J2");
        QCOMPARE(e->Buffer().field("PRJ_NAME").asString(), QString("工程乙"));
        QVERIFY(e->Save());
        const ResultSet rs = Query(fx->db, "AMATM").where(Cond::eq("PRJ_NO", "J2")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "MAT_NO"), QString("M1"));
        QCOMPARE(rs.number(0, "BOM_QTY"), 1.0);
        QCOMPARE(rs.value(0, "CRE_DA").toDate(), QDate::currentDate());
    }

    void typedKeyChecks_data()
    {
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");   // "" leaves the list
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("project used already") << int(BomEntryController::ByMaterial) << "J1" << "" << "专    案 J1 已经存在, 不能重复! " << "";
        QTest::newRow("unknown project chosen") << int(BomEntryController::ByMaterial) << "X" << "J2" << "" << "J2";
        // Leaving the list ends the entry without a message: "(silent)" tells this apart from "",
        // which stands for a key that was accepted. The field stays empty.
        QTest::newRow("unknown project, list left") << int(BomEntryController::ByMaterial) << "X" << "" << "(silent)" << "";
        QTest::newRow("material used already") << int(BomEntryController::ByProject) << "M1" << "" << "料    号 M1 已经存在, 不能重复! " << "";
        QTest::newRow("material chosen from the list") << int(BomEntryController::ByProject) << "M" << "M2" << "" << "M2";
    }
    void typedKeyChecks()
    {
        QFETCH(int, fixed);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        const bool byMaterial = fixed == BomEntryController::ByMaterial;
        auto e = makeEntry(BomEntryController::Fixed(fixed), byMaterial ? "M1" : "J1", byMaterial ? "M1" : "工程甲");
        const QString key = byMaterial ? "PRJ_NO" : "MAT_NO";
        QVERIFY(e->New());
        // The choice is scripted before the key is typed, because the list is asked for from
        // within setText.
        if (pick.isEmpty())
            picks.leave();
        else
            picks.choose(pick);
        QCOMPARE(fx->refusal([&] { type(*e, key, typed); }), message);
        QCOMPARE(e->Buffer().field(key).asString(), stored);
        // Where a key was stored, the list must have been asked of the key's own file, not of the
        // bill, and with the text as typed: "M" on ACMAT, from which M2 was chosen.
        if (!stored.isEmpty()) {
            QCOMPARE(picks.requests.last().tableName, byMaterial ? QString("ACPRJ") : QString("ACMAT"));
            QCOMPARE(picks.requests.last().text, typed);
        }
    }

    void emptyBillHasNothingToChange()
    {
        // AMATM still holds the row of J1, so the refusals show that "empty" is judged within the
        // range of J2 and not over the whole table.
        auto e = makeEntry(BomEntryController::ByProject, "J2", "工程乙");
        QCOMPARE(e->Caption(), QString("工程乙 --- 料表建档[浏览中]"));
        QCOMPARE(fx->refusal([&] { e->Edit(); }), QString("尚无纪录可修改  "));
        QCOMPARE(fx->refusal([&] { e->Delete(); }), QString("尚无纪录可删除  "));
    }

    void rowIsDeletedAfterConfirmation()
    {
        auto e = makeEntry(BomEntryController::ByProject, "J1", "工程甲");
        // The answer is queued first, since Delete puts its question before it returns; 1
        // confirms.
        fx->port->answer(1);
        QVERIFY(e->Delete());
        QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 工程甲 --- 料表建档 M1 J1 ?"));
        // The fixture's only row was M1 in J1, so no condition is needed to see that it went.
        QVERIFY(!Query(fx->db, "AMATM").exists());
    }
};

// No widget is created, so a QCoreApplication is enough. The moc include has to follow because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstBomEntry)
#include "tst_bomentry.moc"
