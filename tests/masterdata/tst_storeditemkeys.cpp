// Projects, materials and products numbered with a leading blank: their
// windows cut only trailing blanks from a number. A bill row, an assembly
// member or a copy that names one, typed or picked, finds it by its number
// as stored: nothing is refused as deleted by another user, and the rows
// written name the number as stored.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "masterdata/MaterialEntry.h"
#include "masterdata/ProductEntry.h"
#include "masterdata/ProjectEntry.h"
#include "masterdata/Projects.h"
#include "masterdata/Products.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Qt Test runs init() before each data row as well as before each test, so a case starts from the
// same three products, one material and two projects and may change them freely. The fixture
// itself is built once for the whole run.
class TstStoredItemKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    partnertest::ScriptedPicker picks;

    // Sets the text on the controller's table, with no widget between. Rules tied to a field run
    // inside this call: a wrong parent project is refused here, before any save.
    static void type(EntryController& e, const QString& field, const QString& text)
    {
        e.DS().table()->field(field).setText(text);
    }
    // Serves products and materials alike, because the key field's name comes from the
    // controller's Spec(). For " P1" the name becomes "品名 P1", so the leading blank is visible
    // there too.
    void enterItem(StockItemEntryController& e, const QString& no, bool assembled)
    {
        e.Create();
        QVERIFY(e.New());
        type(e, e.Spec().keyField, no);
        type(e, "DESP1", QStringLiteral("品名") + no);
        if (assembled)
            e.DS().table()->field("IS_ASM").setValue(true);
        // The answer is laid ready before Save, so that a question put during the save does not
        // find the port without one.
        fx->port->answer(1);
        QVERIFY(e.Save());
        e.Destroy();
    }
    // A manufactured-product project making product " P2".
    void enterProject(const QString& no)
    {
        ProjectEntryController e;
        e.Create();
        QVERIFY(e.New());
        type(e, "PRJ_NO", no);
        type(e, "PRJ_NAME", QStringLiteral("专案") + no);
        e.DS().table()->field("IS_PRD").setValue(true);
        type(e, "PRD_NO", " P2");
        fx->port->answer(1);
        QVERIFY(e.Save());
        e.Destroy();
    }
    // A row of a bill or of an assembly, typed (or picked from the list) in
    // its window; what its save told.
    QString enterRow(const QString& window, const QString& typed, const QString& pick = QString())
    {
        // Three windows write to two tables: a member goes to APRDM, while both kinds of bill row
        // go to AMATM and differ only in which side owns the list.
        Table rows(DataDatabase().get(), window == "member" ? "APRDM" : "AMATM");
        // The range set below holds a project number alone, so this window switches to the index
        // AMATM2 before the table is opened. The bill of a material is ranged by material number
        // on the table's default index.
        if (window == "bill of a project")
            rows.setIndexName("AMATM2");
        OpenDataSetCounted(rows);
        std::unique_ptr<PickingEntryController> w;
        QString key;
        if (window == "member") {
            rows.setRange({" P1"}, {" P1"});
            w = std::make_unique<AssemblyMemberController>(&rows, " P1", true);
            key = "ASM_PRD";
        } else if (window == "bill of a material") {
            // Both ends of the range are the same number, which narrows the table to the rows of
            // this one owner. The owner's side is given to the controller, so the side left to
            // type is the project; the branch below is the mirror of this one.
            rows.setRange({" M1"}, {" M1"});
            w = std::make_unique<BomEntryController>(&rows, BomEntryController::ByMaterial, " M1", " M1");
            key = "PRJ_NO";
        } else {
            rows.setRange({" J1"}, {" J1"});
            w = std::make_unique<BomEntryController>(&rows, BomEntryController::ByProject, " J1", " J1");
            key = "MAT_NO";
        }
        // The picker is attached and its choice made before anything is typed, since it is the
        // typing that opens the list.
        picks.attach(*w);
        if (!pick.isEmpty())
            picks.choose(pick);
        w->Create();
        // A QVERIFY that fails inside the lambda returns from the lambda only, so the window is
        // still destroyed and the table closed below. An empty result means that nothing stopped
        // the entry.
        const QString told = fx->refusal([&] {
            QVERIFY(w->New());
            type(*w, key, typed);
            if (window == "member")
                type(*w, "ASM_QTY", "2");
            fx->port->answer(1);
            QVERIFY(w->Save());
        });
        // The controller works on a pointer to rows, so it goes before the table is closed.
        // Declaring rows ahead of w keeps the same order when the function ends.
        w->Destroy();
        CloseDataSetCounted(rows);
        return told;
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACPRJ", "ACMAT", "AMATM", "ACPRD", "APRDM"});
        AmountDecimals = 2;
        PriceDecimals = 2;
        QuantityDecimals = 0;
        // Products are entered first because enterProject() types " P2" into each project. " P1"
        // and " P3" are assemblies, as the source and the target of the structure copy; " P2" is
        // the plain product used as a member.
        for (const auto& [no, assembled] : {std::pair{" P1", true}, {" P2", false}, {" P3", true}}) {
            ProductEntryController e;
            enterItem(e, no, assembled);
        }
        MaterialEntryController m;
        enterItem(m, " M1", false);
        enterProject(" J1");
        enterProject(" J2");
        // Proves the starting point: the project window kept the leading blank. Had it stored
        // "J1", the later cases would be looking for a number that does not exist.
        QCOMPARE(Query(fx->db, "ACPRJ").where(Cond::eq("PRJ_NO", " J1")).count().scalar().toInt(), 1);
    }

    void aRowFindsTheItemItNamesAsStored_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");   // chosen from the list the typing opens
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("bill of a material, project typed") << "bill of a material" << " J1" << "" << "AMATM" << "PRJ_NO";
        // Both blanks at once: of " M1 " the trailing one must be cut and the leading one kept, so
        // the row is expected to hold " M1".
        QTest::newRow("bill of a project, material typed") << "bill of a project" << " M1 " << "" << "AMATM" << "MAT_NO";
        QTest::newRow("member typed") << "member" << " P2" << "" << "APRDM" << "ASM_PRD";
        // "P" alone is not the number of any product entered, so the number in the row has to come
        // from the pick.
        QTest::newRow("member picked") << "member" << "P" << " P2" << "APRDM" << "ASM_PRD";
        QTest::newRow("project picked") << "bill of a material" << "J" << " J1" << "AMATM" << "PRJ_NO";
    }
    void aRowFindsTheItemItNamesAsStored()
    {
        QFETCH(QString, window);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QCOMPARE(enterRow(window, typed, pick), QString());
        const ResultSet rs = Query(fx->db, table).exec();
        QCOMPARE(rs.size(), 1);
        // The expected number follows from the table and field alone, whether it was typed or
        // picked: " P2" for a member, " J1" for a project and " M1" for a material.
        QCOMPARE(rs.text(0, field), table == "APRDM" ? QString(" P2") : QString(field == "PRJ_NO" ? " J1" : " M1"));
    }

    // A project's parent and product, and a product's or material's parent,
    // typed as stored or picked from the list the typing opens: the record
    // keeps the number as the item named stores it, and its save takes it.
    void aParentOrProductNamesTheItemAsStored_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");   // chosen from the list the typing opens
        QTest::addColumn<QString>("stored");
        QTest::newRow("project's parent typed") << "project" << "UP_PRJ" << " J1" << "" << " J1";
        QTest::newRow("project's parent typed, trailing blank") << "project" << "UP_PRJ" << " J1  " << "" << " J1";
        QTest::newRow("project's parent picked") << "project" << "UP_PRJ" << "J" << " J1" << " J1";
        // init() gave " J2" the product " P2", so finding " P3" afterwards shows that the pick
        // replaced the old value.
        QTest::newRow("project's product picked") << "project" << "PRD_NO" << "P" << " P3" << " P3";
        QTest::newRow("product's parent typed") << "product" << "UP_PRD" << " P1" << "" << " P1";
        QTest::newRow("product's parent picked") << "product" << "UP_PRD" << "P" << " P1" << " P1";
        QTest::newRow("material's parent typed") << "material" << "UP_MAT" << " M1" << "" << " M1";
        QTest::newRow("material's parent picked") << "material" << "UP_MAT" << "M" << " M1" << " M1";
    }
    void aParentOrProductNamesTheItemAsStored()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, stored);
        // init() enters one material only. The material cases need a second one to edit, so that "
        // M1" can be named as the parent of another record.
        MaterialEntryController m;
        enterItem(m, " M2", false);
        std::unique_ptr<PickingEntryController> w;
        QString table, key, no;
        if (window == "project") {
            w = std::make_unique<ProjectEntryController>();
            table = "ACPRJ", key = "PRJ_NO", no = " J2";
        } else if (window == "product") {
            w = std::make_unique<ProductEntryController>();
            table = "ACPRD", key = "PRD_NO", no = " P2";
        } else {
            w = std::make_unique<MaterialEntryController>();
            table = "ACMAT", key = "MAT_NO", no = " M2";
        }
        picks.attach(*w);
        if (!pick.isEmpty())
            picks.choose(pick);
        w->Create();
        // Edit() works on the current record, so the window is first moved to the one to change,
        // found by its number with the leading blank.
        QVERIFY(w->MasterDataSet()->locate(key, no));
        const QString told = fx->refusal([&] {
            QVERIFY(w->Edit());
            type(*w, field, typed);
            fx->port->answer(1);
            QVERIFY(w->Save());
        });
        // The window is destroyed before the result is compared, because a failing QCOMPARE leaves
        // the function at once.
        w->Destroy();
        QCOMPARE(told, QString());
        QCOMPARE(Query(fx->db, table).select({field}).where(Cond::eq(key, no)).scalar().toString(), stored);
    }

    // The walk up the project tree goes by the numbers as stored: a parent
    // below the project is refused, however its numbers begin.
    void aProjectBelowIsRefusedAsParent()
    {
        // Two steps in one window. " J2" is first put under " J1", which is allowed; then " J1" is
        // to go under " J2", which would close the loop " J1", " J2", " J1".
        ProjectEntryController w;
        picks.attach(w);
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("PRJ_NO", " J2"));
        QCOMPARE(fx->refusal([&] {
            QVERIFY(w.Edit());
            type(w, "UP_PRJ", " J1");
            fx->port->answer(1);
            QVERIFY(w.Save());
        }),
                 QString());
        QVERIFY(w.MasterDataSet()->locate("PRJ_NO", " J1"));
        QVERIFY(w.Edit());
        // The refusal comes from typing the parent, not from a save, so the edit is then cancelled
        // and the database must still show " J1" without a parent.
        QCOMPARE(fx->refusal([&] { type(w, "UP_PRJ", " J2"); }), QStringLiteral("上级专案错误"));
        fx->port->answer(1);
        w.Cancel();
        w.Destroy();
        QCOMPARE(Query(fx->db, "ACPRJ").select({"UP_PRJ"}).where(Cond::eq("PRJ_NO", " J1")).scalar().toString(), QString());
    }

    // The copy dialogs take the target typed as its window stores it.
    void aCopyGoesToTheTargetAsStored_data()
    {
        QTest::addColumn<bool>("bill");   // the bill of a project, else the members of a product
        QTest::newRow("bill") << true;
        QTest::newRow("structure") << false;
    }
    void aCopyGoesToTheTargetAsStored()
    {
        QFETCH(bool, bill);
        const QString source = bill ? " J1" : " P1";
        const QString typed = bill ? " J2 " : " P3 ";
        // Gives the source its one row. enterRow() writes to " J1" or " P1", the same numbers as
        // source, and the targets have no rows yet, so a count of 1 at the end can only be the
        // copied row.
        QCOMPARE(enterRow(bill ? "bill of a project" : "member", bill ? " M1" : " P2"), QString());
        // The check gets the target with its trailing blank, just as the dialog would hand it
        // over, and must accept it.
        QVERIFY(bill ? ProjectBomCopyTargetValid(fx->db, source, typed) : AssemblyCopyTargetValid(fx->db, source, typed));
        const QString told = fx->refusal([&] {
            fx->port->answer(1);
            if (bill) {
                ProjectEntryController w;
                // Stands in for the dialog that asks for the target and returns the typed text
                // unchanged, so cutting " J2 " to " J2" is left to the copy itself.
                w.AskCopyTarget = [&](const QString&, const QString&) { return std::optional<QString>(typed); };
                w.Create();
                QVERIFY(w.MasterDataSet()->locate("PRJ_NO", source));
                QVERIFY(w.CopyBom());
                w.Destroy();
            } else {
                ProductEntryController w;
                w.AskCopyTarget = [&](const QString&) { return std::optional<QString>(typed); };
                w.Create();
                QVERIFY(w.MasterDataSet()->locate("PRD_NO", source));
                QVERIFY(w.CopyStructure());
                w.Destroy();
            }
        });
        QCOMPARE(told, QString());
        QCOMPARE(Query(fx->db, bill ? "AMATM" : "APRDM")
                     .where(Cond::eq(bill ? "PRJ_NO" : "PRD_NO", bill ? " J2" : " P3"))
                     .count()
                     .scalar()
                     .toInt(),
                 1);
    }
};

// No GUI application is created: the controllers are driven through their data sets and the
// scripted port and picker.
QTEST_GUILESS_MAIN(TstStoredItemKeys)
#include "tst_storeditemkeys.moc"
