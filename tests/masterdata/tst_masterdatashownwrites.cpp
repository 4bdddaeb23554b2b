// LI has a window open on the lines of a project, the bill of a material,
// the members of an assembled product, the opening items of a control
// account, a copy dialog or the cost kind of a budget account, while ADMIN,
// at another workstation, deletes the record they hang on (or sets the
// kind) through its own window. LI's save adds nothing under a record gone
// and writes nothing over what ADMIN set: LI is told in words and the
// window shows what is stored.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "masterdata/BudgetEntry.h"
#include "masterdata/ControlAccountEntry.h"
#include "masterdata/ControlOpeningEntry.h"
#include "masterdata/MaterialEntry.h"
#include "masterdata/ProductEntry.h"
#include "masterdata/ProjectEntry.h"
#include "masterdata/ProjectLineEntry.h"
#include "support/OtherWorkstation.h"
#include "support_chart.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

namespace {

// The refusal expected from a save or a copy. The words name the record that is gone, such as "专案
// J1", not the row LI was adding.
QString gone(const QString& words) { return words + QStringLiteral(" 已被其它使用者删除, 您的修改未保存!"); }

// Sets the field as text on the controller's dataset, which stands in for an edit control since no
// form is opened here.
void typeIn(EntryController& c, const QString& field, const QString& text)
{
    c.DS().table()->field(field).setText(text);
}

} // namespace

// Works on the controllers directly and plays both users in one process. ADMIN's part is run from
// inside LI's confirmation, which puts the deletion at an exact point of the save.
class TstMasterDataShownWrites : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

    // ADMIN deletes a record in its own window: "project J1", "material M1",
    // "product P2", "control account 1144".
    void deleteMeanwhile(const QString& what)
    {
        // Lets the rows with nothing meanwhile run through the same hook as the others without
        // deleting anything.
        if (what.isEmpty())
            return;
        // The key is the last word and the kind is all before it, so "control account 1144" splits
        // into "control account" and "1144". A key with a space in it would break this.
        const QString kind = what.section(' ', 0, -2);
        const QString key = what.section(' ', -1);
        // The block captures by reference and runs to its end before LI's interrupted save goes
        // on.
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            // Held by the base type so that opening, locating and deleting are written once for
            // the four kinds of record.
            std::unique_ptr<EntryController> o;
            QString field;
            if (kind == "project") {
                o = std::make_unique<ProjectEntryController>();
                field = "PRJ_NO";
            } else if (kind == "material") {
                o = std::make_unique<MaterialEntryController>();
                field = "MAT_NO";
            } else if (kind == "product") {
                o = std::make_unique<ProductEntryController>();
                field = "PRD_NO";
            } else {
                o = std::make_unique<ControlAccountEntryController>();
                field = "SBJ_NO";
            }
            o->Create();
            // Delete() acts on the current record, so the dataset must be placed on the key first.
            QVERIFY(o->MasterDataSet()->locate(field, key));
            // Answers ADMIN's own confirmation; it has to be there before Delete() asks.
            fx->port->answer(1);
            QVERIFY(o->Delete());
            o->Destroy();
        });
        // An error from ADMIN's deletion would otherwise sit in the port beside LI's refusal, so
        // it is ruled out here, before LI's save continues.
        QVERIFY2(fx->port->errors.isEmpty(), qPrintable(fx->port->errors.join("; ")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        // Rights are granted to the current user, so ADMIN is put in place for the call and the
        // fixture's own user is restored afterwards.
        const QString self = CurrentUserName;
        CurrentUserName = "ADMIN";
        partnertest::GrantRights();
        CurrentUserName = self;
    }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // Includes the tables whose rows are counted later; the tests count whole tables and rely
        // on a fresh start.
        fx->reset({"ACPRJ", "APRJM", "APREM", "ACPRJH", "ACMAT", "AMATM", "ACPRD", "APRDM", "ACC12", "LYC12",
                   "ACSBJ", "ACMID", "DEPART", "ACBGR", "ACBGM"});
        qwtest::AddCategories(fx->db);
        // These records are written straight into the tables, without a window, so no questions or
        // messages arise while the data is set up.
        qwtest::AddAccount(fx->db, "1144", "应收帐款", "11");
        qwtest::AddAccount(fx->db, "6101", "薪资支出", "61");
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "生产部"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "专案J1"}, {"IS_PRD", true}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J2"}, {"PRJ_NAME", "专案J2"}, {"IS_PRD", true}});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", "料M1"}});
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "P1"}, {"DESP1", "品P1"}, {"IS_ASM", true}});
        // P2 is the member typed under P1 and, unlike P1 and P3, is stored without IS_ASM.
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "P2"}, {"DESP1", "品P2"}});
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "P3"}, {"DESP1", "品P3"}, {"IS_ASM", true}});
        InsertRow(fx->db, "ACC12", {{"SBJ_NO", "1144"}, {"ID1_NO", 8}, {"ID1_NAME", "客户"}});
        // A global, set again before every test because it is not part of the tables that are
        // reset.
        AmountDecimals = 2;
    }

    // An empty refusal means the save must succeed and leave one row in the named table; any other
    // text means it must leave none.
    void rowsAreAddedOnlyUnderAStoredRecord_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("table");
        QTest::newRow("opening line, nothing meanwhile") << "opening line" << "" << "" << "APRJM";
        QTest::newRow("opening line, project deleted") << "opening line" << "project J1" << gone("专案 J1") << "APRJM";
        QTest::newRow("hours, project deleted") << "hours" << "project J1" << gone("专案 J1") << "ACPRJH";
        QTest::newRow("bill, nothing meanwhile") << "bill" << "" << "" << "AMATM";
        QTest::newRow("bill, material deleted") << "bill" << "material M1" << gone("料品 M1") << "AMATM";
        // The project typed into the row, as it was found.
        QTest::newRow("bill, project deleted") << "bill" << "project J1" << gone("专案 J1") << "AMATM";
        QTest::newRow("member, nothing meanwhile") << "member" << "" << "" << "APRDM";
        // Both ends of a member row are covered: P1, which it hangs under, and P2, which it names.
        QTest::newRow("member, product deleted") << "member" << "product P1" << gone("单品 P1") << "APRDM";
        QTest::newRow("member, member deleted") << "member" << "product P2" << gone("单品 P2") << "APRDM";
        QTest::newRow("opening item, nothing meanwhile") << "opening item" << "" << "" << "LYC12";
        QTest::newRow("opening item, control account deleted") << "opening item" << "control account 1144"
                                                               << gone("管制科目 1144") << "LYC12";
    }
    void rowsAreAddedOnlyUnderAStoredRecord()
    {
        QFETCH(QString, window);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, table);
        // The tables are declared before the controller so that they are destroyed after it; the
        // controller is given bare pointers into them.
        std::unique_ptr<Table> rows;
        std::unique_ptr<Table> accounts;
        std::unique_ptr<EntryController> w;
        if (window == "opening line") {
            rows = std::make_unique<Table>(DataDatabase().get(), "APRJM");
            // The lines are set up before the table is opened, and the range comes last, limiting
            // it to the lines of J1.
            SetUpProjectLines(*rows, ProjectLineKind::Openings);
            OpenDataSetCounted(*rows);
            rows->setRange({"J1"}, {"J1"});
            w = std::make_unique<ProjectLineEntryController>(rows.get(), ProjectLineKind::Openings, "J1", "专案J1");
            // New() needs the controller created first, and the fields are typed into the row that
            // New() starts.
            w->Create();
            QVERIFY(w->New());
            typeIn(*w, "JRN_NO", "260105001");
            typeIn(*w, "SBJ_NO", "6101");
            typeIn(*w, "DEP_NO", "01 生产部");
            typeIn(*w, "JRAMT", "100");
        } else if (window == "hours") {
            // This window is given no table, so rows stays null and the closing step at the end is
            // skipped.
            w = std::make_unique<ProjectHoursEntryController>("J1", "03");
            w->Create();
            QVERIFY(w->New());
            typeIn(*w, "DAY01", "8");
        } else if (window == "bill") {
            rows = std::make_unique<Table>(DataDatabase().get(), "AMATM");
            OpenDataSetCounted(*rows);
            rows->setRange({"M1"}, {"M1"});
            // The bill is opened from the material's side, so M1 comes from the window, while the
            // project is typed into the row below.
            w = std::make_unique<BomEntryController>(rows.get(), BomEntryController::ByMaterial, "M1", "料M1");
            w->Create();
            QVERIFY(w->New());
            typeIn(*w, "PRJ_NO", "J1");
        } else if (window == "member") {
            rows = std::make_unique<Table>(DataDatabase().get(), "APRDM");
            OpenDataSetCounted(*rows);
            rows->setRange({"P1"}, {"P1"});
            w = std::make_unique<AssemblyMemberController>(rows.get(), "P1", true);
            w->Create();
            QVERIFY(w->New());
            typeIn(*w, "ASM_PRD", "P2");
            typeIn(*w, "ASM_QTY", "2");
        } else {
            accounts = std::make_unique<Table>(DataDatabase().get(), "ACC12");
            accounts->open();
            // The table must stand on account 1144 before it is handed over as the master account.
            QVERIFY(accounts->findKey({"1144"}));
            // Kept under its own type at first, because SetMasterAccount() is called on it, and
            // moved into the common pointer afterwards.
            auto c = std::make_unique<ControlOpeningEntryController>();
            c->Create();
            c->SetMasterAccount(*accounts);
            w = std::move(c);
            QVERIFY(w->New());
            typeIn(*w, "JRN_NO", "260105001");
            typeIn(*w, "JRAMT", "100");
        }
        // ADMIN deletes while LI confirms the save, past the save's own checks.
        fx->port->onText = QStringLiteral("是否确定保存?");
        // Holds a reference to the fetched text, which outlives the save. The port runs it when
        // the question set above comes up.
        fx->port->action = [&] { deleteMeanwhile(meanwhile); };
        // Gives back the words LI was refused with, or an empty string when the save went through,
        // so one comparison serves both outcomes.
        QCOMPARE(fx->refusal([&] {
            fx->port->answer(1);
            w->Save();
        }),
                 refusal);
        // The hook is empty again once it has been used. If the question had never come up it
        // would still be set, and the row would have tested nothing.
        QVERIFY(!fx->port->action);
        // The table held no rows before, so the plain count shows whether LI's row was stored.
        QCOMPARE(Query(fx->db, table).count().scalar().toInt(), refusal.isEmpty() ? 1 : 0);
        // Expected after a refusal as well as after a success: the refused row must not stay open
        // for input.
        QCOMPARE(w->State(), int(StBrowse));
        // The controller lets go of the table before the table is closed.
        w->Destroy();
        if (rows)
            CloseDataSetCounted(*rows);
    }

    // Each copy is run once with its target present, which shows that the refusal comes from the
    // deletion and not from the copy itself.
    void copiesGoOnlyToAStoredTarget_data()
    {
        QTest::addColumn<bool>("bill");   // the bill of a project, else the members of a product
        QTest::addColumn<bool>("targetDeleted");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("bill") << true << false << "";
        QTest::newRow("bill, target deleted") << true << true << gone("专案 J2");
        QTest::newRow("structure") << false << false << "";
        QTest::newRow("structure, target deleted") << false << true << gone("单品 P3");
    }
    void copiesGoOnlyToAStoredTarget()
    {
        QFETCH(bool, bill);
        QFETCH(bool, targetDeleted);
        QFETCH(QString, refusal);
        // Both sources are stored in every run, though a run copies just one of them: the bill of
        // J1 or the members of P1.
        InsertRow(fx->db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 2.0}});
        InsertRow(fx->db, "APRDM", {{"PRD_NO", "P1"}, {"ASM_PRD", "P2"}, {"ASM_QTY", 1.0}, {"IS_ASM", true}});
        const QString target = bill ? "J2" : "P3";
        // ADMIN deletes the target while LI confirms the copy.
        fx->port->onText = bill ? QStringLiteral("是否确定拷贝料表?") : QStringLiteral("是否确定拷贝结构?");
        // The hook is set in every run and decides inside whether to delete, building "project J2"
        // or "product P3" for the helper.
        fx->port->action = [&] {
            if (targetDeleted)
                deleteMeanwhile((bill ? "project " : "product ") + target);
        };
        const QString told = fx->refusal([&] {
            fx->port->answer(1);
            if (bill) {
                ProjectEntryController w;
                // Answers the question for a target in place of a dialog, so the copy goes
                // straight on to its confirmation.
                w.AskCopyTarget = [&](const QString&, const QString&) { return std::optional<QString>(target); };
                w.Create();
                QVERIFY(w.MasterDataSet()->locate("PRJ_NO", "J1"));
                // Must return true even when the target is gone, so the refusal shows in the words
                // told and not in the result. CopyStructure() below is held to the same.
                QVERIFY(w.CopyBom());
                w.Destroy();
            } else {
                ProductEntryController w;
                w.AskCopyTarget = [&](const QString&) { return std::optional<QString>(target); };
                w.Create();
                QVERIFY(w.MasterDataSet()->locate("PRD_NO", "P1"));
                QVERIFY(w.CopyStructure());
                w.Destroy();
            }
        });
        QCOMPARE(told, refusal);
        const QString table = bill ? "AMATM" : "APRDM";
        const QString parent = bill ? "PRJ_NO" : "PRD_NO";
        // Asks for rows under the target alone, since the source keeps its own rows in the same
        // table. They must exist exactly when the target was not deleted.
        QCOMPARE(Query(fx->db, table).where(Cond::eq(parent, target)).exists(), !targetDeleted);
    }

    // The stored kind is 3 in every row. Choosing 0 is a change, which is written if 3 still
    // stands and refused if ADMIN has set 2; choosing 3 is no change.
    void theCostKindIsWrittenOnlyOverTheKindShown_data()
    {
        QTest::addColumn<int>("adminKind");   // -1: ADMIN does nothing
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("kindAfter");
        QTest::newRow("nothing meanwhile") << -1 << 0 << "" << 0;
        QTest::newRow("kind set meanwhile")
            << 2 << 0
            << QStringLiteral("这笔资料的 成本种类 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!") << 2;
        // Saved as shown, nothing is written: ADMIN's kind stays.
        QTest::newRow("kind set meanwhile, none chosen") << 2 << 3 << "" << 2;
    }
    void theCostKindIsWrittenOnlyOverTheKindShown()
    {
        QFETCH(int, adminKind);
        QFETCH(int, chosen);
        QFETCH(QString, refusal);
        QFETCH(int, kindAfter);
        // The kind LI will be shown. ADMIN's 2 and LI's 0 both differ from it, so the value found
        // at the end tells whose write counted.
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}, {"COSTTYPE", 3}});
        InsertRow(fx->db, "ACBGM", {{"SBJ_NO", "6101"}, {"DEP_NO", "01"}});
        BudgetEntryController w;
        w.Create();
        // LI's window reads the kind before ADMIN acts. Started later it would show 2, and there
        // would be no conflict to find.
        QVERIFY(w.StartCostType());
        // Tests for zero or more, because 0 is itself a kind that can be set.
        if (adminKind >= 0)
            qwtest::AtOtherWorkstation("ADMIN", [&] {
                BudgetEntryController o;
                o.Create();
                // ADMIN takes the same path as LI, but starts and saves with nothing in between,
                // so this save has to succeed.
                QVERIFY(o.StartCostType());
                QVERIFY(o.SaveCostType(adminKind));
                o.Destroy();
            });
        // The result of the save is left aside and the words are judged, as in the tests above.
        QCOMPARE(fx->refusal([&] { w.SaveCostType(chosen); }), refusal);
        QCOMPARE(w.State(), int(StBrowse));
        QCOMPARE(Query(fx->db, "ACBGR").select({"COSTTYPE"}).scalar().toInt(), kindAfter);
        // The window must follow the table even when nothing was refused: LI saves 3 unchanged,
        // ADMIN's 2 stays stored, and the window then has to show 2.
        QCOMPARE(w.CostType(), kindAfter);
        w.Destroy();
    }
};

// No form is created in these tests, so a main without a graphical application is enough.
QTEST_GUILESS_MAIN(TstMasterDataShownWrites)
#include "tst_masterdatashownwrites.moc"
