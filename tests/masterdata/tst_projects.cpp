// Projects without their windows: the one delete rule of both project
// windows, the parent that would close a loop, the product input, the bill
// check and copy on a small fixture, and the hours row of a month made once
// and then edited.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/ProjectEntry.h"
#include "masterdata/ProjectLineEntry.h"
#include "masterdata/Projects.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Each test opens a controller through open(), moves its master data set to a project with
// findKey() and acts on it. Results are mostly read back from the database, so they show what was
// stored and not just what the controller holds. Messages and questions go through fx->port, where
// an answer is set before the call that asks.
class TstProjects : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    // Takes the place of the pick lists: choose() sets the row to pick and requests keeps the
    // lists that were opened. open() attaches it to every controller.
    partnertest::ScriptedPicker picks;

    // Sets the text on the field of the controller's own data set, so the field's input rules run
    // as they would for a typed value. A refusal comes out of this call.
    void type(EntryController& e, const QString& field, const QString& text)
    {
        e.DS().table()->field(field).setText(text);
    }
    // The name is built from the number, J1 giving 专案J1, and the expected messages below rely on
    // that.
    static void addProject(const QString& no, bool manufactured, const QString& up = QString())
    {
        InsertRow(DataDatabase().get(), "ACPRJ",
                  {{"PRJ_NO", no}, {"PRJ_NAME", "专案" + no}, {"IS_PRD", manufactured}, {"UP_PRJ", up}});
    }
    // The fixed date and the user CLERK mark a row as untouched; bills() shows when a copy has
    // changed them. It is static so that the lambda without captures in
    // linesAddedWhileAskedKeepTheProject() can call it.
    static void addBill(const QString& project, const QString& material, double qty)
    {
        InsertRow(DataDatabase().get(), "AMATM",
                  {{"PRJ_NO", project}, {"MAT_NO", material}, {"BOM_QTY", qty}, {"CRE_DA", QDate(2026, 1, 5)},
                   {"USERNAME", "CLERK"}});
    }
    // Gives one string for each bill row, ordered by material, such as "M1 0.5 today CLERK". Any
    // creation date other than the current one reads "before", which keeps the expected texts free
    // of the day the test runs.
    QStringList bills(const QString& project)
    {
        QStringList rows;
        const ResultSet rs = Query(fx->db, "AMATM").where(Cond::eq("PRJ_NO", project)).orderBy("MAT_NO").exec();
        for (int i = 0; i < rs.size(); ++i)
            rows << QString("%1 %2 %3 %4")
                        .arg(rs.text(i, "MAT_NO"))
                        .arg(rs.number(i, "BOM_QTY"))
                        .arg(rs.value(i, "CRE_DA").toDate() == QDate::currentDate() ? "today" : "before")
                        .arg(rs.text(i, "USERNAME"));
        return rows;
    }
    int count(const QString& table, const QString& project)
    {
        return Query(fx->db, table).where(Cond::eq("PRJ_NO", project)).count().scalar().toInt();
    }
    // The picker is attached before Create(), so it is in place from the moment the controller
    // starts up. The caller owns the controller.
    template <class C>
    std::unique_ptr<C> open()
    {
        auto e = std::make_unique<C>();
        picks.attach(*e);
        e->Create();
        return e;
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACPRJ", "ACPRJH", "AMATM", "ACMAT", "ACPRD", "APRJM", "APREM", "ERRREP"});
        addProject("J1", true);
        // J1 starts with two hours rows, March and April. The counts of 2 after a refused delete
        // and of 3 after July is added both build on them.
        InsertRow(fx->db, "ACPRJH", {{"PRJ_NO", "J1"}, {"MONTH", "03"}, {"DAY01", 8.0}});
        InsertRow(fx->db, "ACPRJH", {{"PRJ_NO", "J1"}, {"MONTH", "04"}, {"DAY02", 6.5}});
        // Another project's hours stay whatever happens to J1.
        addProject("J9", true);
        InsertRow(fx->db, "ACPRJH", {{"PRJ_NO", "J9"}, {"MONTH", "03"}, {"DAY01", 1.0}});
    }

    // Both windows delete the same way: refused while anything names the
    // project, otherwise the project goes with its hours, and each is logged.
    void deleteRuleOfBothWindows_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("refusal");
        // Four cases for each of the two windows. The lines column names the one table that gets a
        // row for J1; an empty refusal means the delete must go through.
        for (bool browser : {false, true}) {
            const char* w = browser ? "openings window" : "project window";
            QTest::addRow("%s, hours only", w) << browser << "" << "";
            QTest::addRow("%s, bill rows", w) << browser << "AMATM" << "此专案尚有料表存在，不可删除!";
            QTest::addRow("%s, opening lines", w) << browser << "APRJM" << "此专案尚有期初资料存在，不可删除!";
            QTest::addRow("%s, budget lines", w) << browser << "APREM" << "此专案尚有预算资料存在，不可删除!";
        }
    }
    void deleteRuleOfBothWindows()
    {
        QFETCH(bool, browser);
        QFETCH(QString, lines);
        QFETCH(QString, refusal);
        // Only the named table gets a row, so each message is tied to its own table.
        if (lines == "AMATM")
            addBill("J1", "M1", 1);
        else if (lines == "APRJM")
            InsertRow(fx->db, "APRJM", {{"PRJ_NO", "J1"}, {"JRN_NO", "260105001"}, {"ITEM", 1}, {"DEP_NO", "01"}});
        else if (lines == "APREM")
            InsertRow(fx->db, "APREM", {{"PRJ_NO", "J1"}, {"JRN_DA", QDate(2026, 2, 1)}, {"ITEM", 1}, {"DEP_NO", "01"}});
        // Held by the common base class, so the steps below are the same for both windows.
        std::unique_ptr<ProjectFileController> e;
        if (browser)
            e = open<ProjectOpeningBrowserController>();
        else
            e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J1"}));
        // fx->refusal() gives the text of the refusal raised inside the lambda, or an empty string
        // when the call goes through.
        QCOMPARE(fx->refusal([&] {
            fx->port->answer(1);
            e->Delete();
        }),
                 refusal);
        // A refused delete must leave the project and both its hours rows; an accepted one leaves
        // none of them.
        QCOMPARE(count("ACPRJ", "J1"), refusal.isEmpty() ? 0 : 1);
        QCOMPARE(count("ACPRJH", "J1"), refusal.isEmpty() ? 0 : 2);
        QCOMPARE(count("ACPRJH", "J9"), 1);
        if (!lines.isEmpty())
            QCOMPARE(count(lines, "J1"), 1);
        // The hours rows deleted are in their change log.
        QCOMPARE(Query(fx->db, "L_ACPRJH").count().scalar().toInt(), refusal.isEmpty() ? 2 : 0);
    }

    // Lines written by another workstation between the question and the
    // delete keep the project: the rule holds inside the delete itself.
    void linesAddedWhileAskedKeepTheProject()
    {
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J1"}));
        // The action is tied to the text of the delete question, so the bill row is written while
        // the question is open, after any check made before it. A change to the wording, or to the
        // project number in it, would keep the action from running.
        fx->port->onText = "是否确定删除该笔 专案建档 J1 ?";
        fx->port->action = [] { addBill("J1", "M1", 1); };
        fx->port->answer(1);
        // The answer was yes, yet the delete must throw. The hours are counted as well, because a
        // delete that removed them before noticing the bill row would leave the project half gone.
        QVERIFY_THROWS_EXCEPTION(EAppErr, e->Delete());
        QCOMPARE(count("ACPRJ", "J1"), 1);
        QCOMPARE(count("ACPRJH", "J1"), 2);
    }

    // The test sets J3 under J2 and J2 under J1. Giving J1 the parent J3 would make the chain J1,
    // J3, J2, J1; J9 is outside it, so J3 may move there.
    void parentThatClosesALoopIsRefused_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("itself") << "J1" << "J1" << "上级专案错误" << "";
        QTest::newRow("its child") << "J1" << "J2" << "上级专案错误" << "";
        QTest::newRow("its grandchild") << "J1" << "J3" << "上级专案错误" << "";
        QTest::newRow("a sibling") << "J3" << "J9" << "" << "J9";
        QTest::newRow("none") << "J2" << "" << "" << "";
    }
    void parentThatClosesALoopIsRefused()
    {
        QFETCH(QString, project);
        QFETCH(QString, parent);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        addProject("J2", false, "J1");
        addProject("J3", false, "J2");
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({project}));
        QVERIFY(e->Edit());
        QCOMPARE(fx->refusal([&] { type(*e, "UP_PRJ", parent); }), message);
        // After a refusal the edit buffer must show the parent of the stored row again, not the
        // refused one; an accepted parent stays as typed.
        QCOMPARE(e->Buffer().field("UP_PRJ").asString(), message.isEmpty() ? stored : e->MasterDataSet()->field("UP_PRJ").asString());
        // Answers the question that Cancel() asks about the open edit.
        fx->port->answer(1);
        e->Cancel();
    }

    // Stored data may already hold a loop: the walk up still ends.
    void walkUpAStoredLoopEnds()
    {
        addProject("L1", false, "L2");
        addProject("L2", false, "L3");
        addProject("L3", false, "L1");
        // From L1 the walk goes to L2 and L3 and ends when it meets L1 again. The start is not
        // part of the result.
        QCOMPARE(ProjectAncestors(fx->db, "L1"), QStringList({"L2", "L3"}));
        // L2 and L1 are in the same ring, so joining them closes a loop. J9 is outside the ring
        // and may be joined to it.
        QVERIFY(ProjectParentMakesLoop(fx->db, "L2", "L1"));
        QVERIFY(!ProjectParentMakesLoop(fx->db, "J9", "L1"));
    }

    void productInputTakesTheUnitOfAPickedProduct_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");   // "" leaves the list
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("lists");
        // A product that exists is taken without a list, and the unit then stays empty although P1
        // has 个: only picking fills it.
        QTest::newRow("existing, as typed") << "P1" << "" << "" << "P1" << "" << 0;
        QTest::newRow("unknown, one picked") << "PX" << "P2" << "" << "P2" << "箱" << 1;
        QTest::newRow("empty, one picked") << "" << "P1" << "" << "P1" << "个" << 1;
        // Leaving the list stops the input without a text, shown as "(silent)", but the typed PX
        // remains in the field.
        QTest::newRow("unknown, list left") << "PX" << "" << "(silent)" << "PX" << "" << 1;
    }
    void productInputTakesTheUnitOfAPickedProduct()
    {
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, message);
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "P1"}, {"UNIT", "个"}});
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "P2"}, {"UNIT", "箱"}});
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J1"}));
        QVERIFY(e->Edit());
        // With nothing chosen the picker acts as a user who leaves the list.
        if (!pick.isEmpty())
            picks.choose(pick);
        QCOMPARE(fx->refusal([&] { type(*e, "PRD_NO", typed); }), message);
        // QTEST compares with the data column of the given name, which is why product, unit and
        // lists are not fetched above.
        QTEST(e->Buffer().field("PRD_NO").asString(), "product");
        QTEST(e->Buffer().field("UNIT").asString(), "unit");
        QTEST(int(picks.requests.size()), "lists");
        fx->port->answer(1);
        e->Cancel();
    }

    // A project that is not a manufactured product has no bill and no hours.
    void notManufacturedHasNoBillAndNoHours()
    {
        addProject("J5", false);
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J5"}));
        // The bill is refused with a message that names the project, whereas the hours are
        // answered with a plain false.
        QCOMPARE(fx->refusal([&] { e->CanOpenBill(); }), QString("此专案 专案J5 非制造业之制成品，不可输入料表!"));
        QVERIFY(!e->CanOpenHours());
        QVERIFY(e->MasterDataSet()->findKey({"J1"}));
        QVERIFY(e->CanOpenBill());
        QVERIFY(e->CanOpenHours());
    }

    // One error row per manufactured project without a bill and per missing
    // material; projects that are not manufactured products are not checked.
    void billCheckGivesOneRowPerFault()
    {
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}});
        addBill("J1", "M1", 1);
        addBill("J1", "MX", 1);
        addBill("J1", "MY", 2);
        addProject("J2", true);                      // no bill
        addProject("J3", false);                     // not checked
        addBill("J3", "MX", 1);
        // J9 comes from init() as a manufactured project, so without a bill row it would be
        // reported as having no structure. Here it adds the fourth fault, next to MX and MY of J1
        // and the missing bill of J2.
        addBill("J9", "MX", 1);
        auto e = open<ProjectEntryController>();
        fx->port->answer(1);
        QCOMPARE(e->CheckBoms(), 4);
        QStringList rows;
        const ResultSet rs = Query(fx->db, "ERRREP").select({"ERR_MESS"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            rows << rs.text(i, "ERR_MESS");
        // The error rows are read without an order, so they are sorted before the comparison.
        rows.sort();
        QCOMPARE(rows, QStringList({"错误：J1 MX 不存在料品档", "错误：J1 MY 不存在料品档", "错误：J2 没有结构",
                                    "错误：J9 MX 不存在料品档"}));
    }

    void billCheckWithoutFaultsSaysSo()
    {
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M1"}});
        addBill("J1", "M1", 1);
        // J9 needs a bill too, or the check would count it as a fault.
        addBill("J9", "M1", 1);
        auto e = open<ProjectEntryController>();
        fx->port->answer(1);
        QCOMPARE(e->CheckBoms(), 0);
        QCOMPARE(fx->port->messages.last(), qMakePair(QString("结构无任何错误"), 2));
    }

    // The target's materials the source lists take the source's usage; its
    // others stay; the source is left alone.
    void billCopyOverwritesSharedMaterialsAndKeepsTheRest()
    {
        // M1 is in both bills with different usages, M2 only in the source and M3 only in the
        // target, so one copy covers an overwrite, an insert and a row left alone.
        addBill("J1", "M1", 0.5);
        addBill("J1", "M2", 2);
        addBill("J9", "M1", 9);
        addBill("J9", "M3", 1);
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J1"}));
        QString asked;
        // Stands in for the window that asks for the target. It is handed the number and name of
        // the source, kept here for the check below.
        e->AskCopyTarget = [&](const QString& source, const QString& name) {
            asked = source + " " + name;
            return std::optional<QString>("J9");
        };
        fx->port->answer(1);
        QVERIFY(e->CopyBom());
        QCOMPARE(asked, QString("J1 专案J1"));
        // M1 takes the usage 0.5 and today's date but still reads CLERK; M2 is new and carries
        // 拷贝料表 as its user; M3 keeps its old date.
        QCOMPARE(bills("J9"), QStringList({"M1 0.5 today CLERK", "M2 2 today 拷贝料表", "M3 1 before CLERK"}));
        QCOMPARE(bills("J1"), QStringList({"M1 0.5 before CLERK", "M2 2 before CLERK"}));
    }

    void billCopyTargetMustBeAnotherManufacturedProject_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("valid");
        QTest::newRow("manufactured") << "J9" << true;
        // Trailing blanks do not count, so this is still J9.
        QTest::newRow("trailing blanks") << "J9  " << true;
        QTest::newRow("the source") << "J1" << false;
        QTest::newRow("not manufactured") << "J5" << false;
        QTest::newRow("unknown") << "JX" << false;
        QTest::newRow("empty") << "" << false;
    }
    void billCopyTargetMustBeAnotherManufacturedProject()
    {
        // Only the target is fetched; QTEST reads the valid column itself.
        QFETCH(QString, target);
        addProject("J5", false);
        QTEST(ProjectBomCopyTargetValid(fx->db, "J1", target), "valid");
    }

    void billCopyFromAProjectThatIsNotManufacturedIsRefused()
    {
        addProject("J5", false);
        auto e = open<ProjectEntryController>();
        QVERIFY(e->MasterDataSet()->findKey({"J5"}));
        // Stays false only if the refusal comes before the target is asked for.
        bool asked = false;
        e->AskCopyTarget = [&](const QString&, const QString&) {
            asked = true;
            return std::optional<QString>("J9");
        };
        QCOMPARE(fx->refusal([&] { e->CopyBom(); }), QString("非制造品!"));
        QVERIFY(!asked);
    }

    // Opening a month twice: first the row is made, then it is edited.
    void hoursOfAMonthAreMadeOnceThenEdited()
    {
        {
            // Each opening has its own block, so the first controller is gone before the second
            // starts, and the second can find the hours only in the database.
            ProjectHoursEntryController h("J1", "07");
            h.Create();
            h.Show();
            // No row exists for J1 and month 07, so Show() goes into the new state; the saved row
            // makes the second opening an edit.
            QCOMPARE(h.State(), int(StNew));
            QCOMPARE(h.Caption(), QString("J1 07 月份实际制造工时[新增中]"));
            QCOMPARE(h.DayCount(), 31);
            type(h, "DAY05", "7.25");
            QVERIFY(h.Save());
            QCOMPARE(h.ModalResult(), int(MrOk));
        }
        QCOMPARE(Query(fx->db, "ACPRJH").where(Cond::eq("PRJ_NO", "J1") && Cond::eq("MONTH", "07")).select({"DAY05"}).scalar().toDouble(), 7.25);
        {
            ProjectHoursEntryController h("J1", "07");
            h.Create();
            h.Show();
            QCOMPARE(h.State(), int(StEdit));
            QCOMPARE(h.Buffer().field("DAY05").asFloat(), 7.25);
            type(h, "DAY06", "1");
            QVERIFY(h.Save());
        }
        // March and April from init() plus one row for July. A second insert for July would give
        // 4.
        QCOMPARE(count("ACPRJH", "J1"), 3);
        const ResultSet rs = Query(fx->db, "ACPRJH").where(Cond::eq("PRJ_NO", "J1") && Cond::eq("MONTH", "07")).exec();
        // The first entry must survive the save of the second.
        QCOMPARE(rs.number(0, "DAY05"), 7.25);
        QCOMPARE(rs.number(0, "DAY06"), 1.0);
    }

    void daysOfAMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("January") << 2026 << "01" << 31;
        QTest::newRow("February, common year") << 2026 << "02" << 28;
        QTest::newRow("February, leap year") << 2024 << "02" << 29;
        // 2100 can be divided by 100 but not by 400, so it is a common year; 2000 can be divided
        // by 400 and is a leap year.
        QTest::newRow("February, 2100") << 2100 << "02" << 28;
        QTest::newRow("February, 2000") << 2000 << "02" << 29;
        QTest::newRow("April") << 2026 << "04" << 30;
        QTest::newRow("December") << 2026 << "12" << 31;
        // A month outside the calendar gives 0 days, not an error.
        QTest::newRow("no month") << 2026 << "13" << 0;
    }
    void daysOfAMonth()
    {
        QFETCH(int, year);
        QFETCH(QString, month);
        QTEST(ProjectMonthDays(year, month), "days");
    }
};

QTEST_MAIN(TstProjects)
#include "tst_projects.moc"
