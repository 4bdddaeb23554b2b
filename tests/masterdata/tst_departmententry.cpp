// Departments: adding, changing and deleting with the number and superior
// checks, the rights of the actions, Find, and the walks up the tree.
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/DepartmentTree.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// The tests start from the chain 01, 02, 03, each department under the one before, with the
// controller opened on it. Actions go through the controller and its scripted picker, and the
// outcome is read from DEPART by separate queries, so that a refused save can be told from a
// stored one.
class TstDepartmentEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<DepartmentEntryController> entry;
    partnertest::ScriptedPicker picks;

    // Writes past the controller and its checks, which is how a loop gets into the table. The user
    // BOSS sets these rows apart from those saved by the controller, which carry CLERK.
    void addDept(const QString& no, const QString& name, const QString& up = QString())
    {
        InsertRow(fx->db, "DEPART", {{"DEP_NO", no}, {"DEP_NAME", name}, {"UP_DEP", up}, {"USERNAME", "BOSS"}});
    }
    // A missing department, a null superior and an empty one come out alike as an empty string, so
    // use exists() to tell whether the row is there.
    QString superiorOf(const QString& no)
    {
        return Query(fx->db, "DEPART").select({"UP_DEP"}).where(Cond::eq("DEP_NO", no)).scalar().toString();
    }
    bool exists(const QString& no) { return Query(fx->db, "DEPART").where(Cond::eq("DEP_NO", no)).exists(); }
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    void makeEntry()
    {
        entry = std::make_unique<DepartmentEntryController>();
        picks.attach(*entry);
        entry->Create();
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"DEPART"});
        addDept("01", "总经理室");
        addDept("02", "业务部", "01");
        addDept("03", "业务一课", "02");
        // Comes after the rows: the tests look departments up in the master dataset without
        // refreshing it first.
        makeEntry();
    }
    void cleanup() { entry.reset(); }

    void newDepartmentIsSavedUnderItsSuperior()
    {
        QVERIFY(entry->New());
        QCOMPARE(entry->Caption(), QString("部门建档[新增中]"));
        // The blanks around the number are dropped, since the row is found under 04 below.
        type("DEP_NO", " 04 ");
        type("DEP_NAME", "财务部");
        type("UP_DEP", "01");
        QVERIFY(entry->Save());
        QCOMPARE(superiorOf("04"), QString("01"));
        const ResultSet rs = Query(fx->db, "DEPART").where(Cond::eq("DEP_NO", "04")).exec();
        QCOMPARE(rs.text(0, "DEP_NAME"), QString("财务部"));
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        QCOMPARE(entry->State(), int(StBrowse));
    }

    void numberAndSuperiorChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("superior");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty number") << "  " << "" << "部门代号 必须输入!";
        QTest::newRow("number taken") << "02" << "" << "部门代号 02 已经存在, 不能重复! ";
    }
    void numberAndSuperiorChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, superior);
        QFETCH(QString, message);
        QVERIFY(entry->New());
        type("DEP_NAME", "新部门");
        const QString typing = fx->refusal([&] {
            type("DEP_NO", number);
            type("UP_DEP", superior);
        });
        // The same refusal whether it comes while typing or at the save.
        const QString saving = fx->refusal([&] { entry->Save(); });
        // Takes the message from typing if there was one, otherwise the one from the save, so a
        // row need not say which of the two refuses.
        QCOMPARE(typing.isEmpty() ? saving : typing, message);
        QCOMPARE(entry->State(), int(StNew));
        QCOMPARE(Query(fx->db, "DEPART").count().scalar().toInt(), 3);
    }

    void superiorClosingALoopIsRefusedWhenSaved_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("superior");
        QTest::addColumn<bool>("refused");
        QTest::newRow("itself") << "02" << "02" << true;
        // 03 stands under 02 and 02 under 01, so putting 01 under 03 would close the ring 01, 03,
        // 02, 01.
        QTest::newRow("top under its grandchild") << "01" << "03" << true;
        QTest::newRow("middle under its child") << "02" << "03" << true;
        QTest::newRow("leaf under the top") << "03" << "01" << false;
        QTest::newRow("made a top department") << "02" << "" << false;
    }
    void superiorClosingALoopIsRefusedWhenSaved()
    {
        QFETCH(QString, department);
        QFETCH(QString, superior);
        QFETCH(bool, refused);
        const QString before = superiorOf(department);
        QVERIFY(entry->MasterDataSet()->findKey({department}));
        QVERIFY(entry->Edit());
        // Put into the buffer as the stored data would have it, past the typing check.
        entry->Buffer().setValue("UP_DEP", superior);
        // The loop check has to run in the save as well, since a value set with setValue() has not
        // met the one that runs while typing.
        const QString msg = fx->refusal([&] { entry->Save(); });
        if (refused) {
            QCOMPARE(msg, QString("上级部门错误"));
            QCOMPARE(entry->State(), int(StEdit));
            QCOMPARE(superiorOf(department), before);
            // The refused superior has not reached the master dataset either: seen there, 01 is
            // still not under 03.
            QVERIFY(!IsDeptUnder("03", "01", *entry->MasterDataSet()));
        } else {
            QCOMPARE(msg, QString());
            QCOMPARE(superiorOf(department), superior);
        }
    }

    void unknownSuperiorIsChosenFromTheList()
    {
        QVERIFY(entry->New());
        type("DEP_NO", "06");
        // The choice is queued before typing, because setText() opens the list at once when the
        // number is unknown.
        picks.choose("02");
        type("UP_DEP", "9");
        QCOMPARE(picks.requests.size(), 1);
        QCOMPARE(picks.requests[0].tableName, QString("DEPART"));
        QCOMPARE(picks.requests[0].text, QString("9"));
        QCOMPARE(entry->Buffer().field("UP_DEP").asString(), QString("02"));
        // An existing number needs no list; leaving the list keeps the value.
        type("UP_DEP", "03");
        QCOMPARE(picks.requests.size(), 1);
        picks.leave();
        type("UP_DEP", "77");
        QCOMPARE(entry->Buffer().field("UP_DEP").asString(), QString("03"));
        // Chosen in the list, the department itself is refused too.
        type("DEP_NO", "07");
        // 07 is not in the table; the scripted picker gives it all the same, which lets the list
        // return the department being entered.
        picks.choose("07");
        QCOMPARE(fx->refusal([&] { type("UP_DEP", "0"); }), QString("上级部门错误"));
    }

    void editKeepsItsOwnNumber()
    {
        QVERIFY(entry->MasterDataSet()->findKey({"02"}));
        QVERIFY(entry->Edit());
        type("DEP_NAME", "营业部");
        QVERIFY(entry->Save());
        QCOMPARE(Query(fx->db, "DEPART").select({"DEP_NAME"}).where(Cond::eq("DEP_NO", "02")).scalar().toString(),
                 QString("营业部"));
        // The change leaves one row in L_DEPART. The comparison with 1 counts on that table being
        // empty when the test begins.
        QCOMPARE(Query(fx->db, "L_DEPART").count().scalar().toInt(), 1);
    }

    void deleteAsksAndChecksNothingElse_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << 1;
        QTest::newRow("declined") << 2;
    }
    void deleteAsksAndChecksNothingElse()
    {
        QFETCH(int, answer);
        // A department that has departments under it may still go.
        QVERIFY(entry->MasterDataSet()->findKey({"02"}));
        fx->port->answer(answer);
        QCOMPARE(entry->Delete(), answer == 1);
        QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 部门建档 02 ?"));
        QCOMPARE(exists("02"), answer != 1);
    }

    void rightsAreCheckedPerAction_data() { partnertest::AddEntryRightsRows(20); }
    void rightsAreCheckedPerAction()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        // The right at this position is missing after this call, and its action has to be refused
        // before it does anything: no list opened, no record in edit, no row deleted.
        partnertest::GrantRights({position});
        fx->port->clear();
        QVERIFY(!partnertest::RunEntryAction(*entry, action));
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(entry->State(), int(StBrowse));
        QVERIFY(picks.requests.isEmpty());
        QVERIFY(exists("03"));
    }

    void emptyTableRefusesEditAndDelete()
    {
        DeleteRows(fx->db, "DEPART", Cond());
        entry->MasterDataSet()->refresh();
        QCOMPARE(fx->refusal([&] { entry->Edit(); }), QString("尚无纪录可修改  "));
        QCOMPARE(fx->refusal([&] { entry->Delete(); }), QString("尚无纪录可删除  "));
    }

    void findMovesToTheChosenDepartment()
    {
        // Find opens on the current record, so the list is asked with 02 as its text.
        QVERIFY(entry->MasterDataSet()->findKey({"02"}));
        picks.choose("01");
        QVERIFY(entry->FindRecord());
        const LookupRequest& r = picks.requests.last();
        QCOMPARE(r.title, QString("挑选部门"));
        QCOMPARE(r.label, QString("部门代号"));
        QCOMPARE(r.columns, QString("DEP_NO;DEP_NAME"));
        QCOMPARE(r.captions, QString("部门代号;部门名称"));
        QCOMPARE(r.text, QString("02"));
        QCOMPARE(entry->MasterDataSet()->field("DEP_NO").asString(), QString("01"));
    }

    void walksUpTheTreeStopAtLoopsInStoredData_data()
    {
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("under");
        QTest::newRow("grandchild under the top") << "01" << "03" << true;
        QTest::newRow("child under its superior") << "02" << "03" << true;
        // A department counts as under itself, and an empty ancestor, in the next row, counts as
        // above the department.
        QTest::newRow("itself") << "03" << "03" << true;
        QTest::newRow("no ancestor given") << "" << "03" << true;
        QTest::newRow("superior not under its child") << "03" << "01" << false;
        QTest::newRow("other branch") << "04" << "03" << false;
        // 09 is not met on the way 11, 12, 13, 11, so the walk has to notice the return to 11 and
        // end with false.
        QTest::newRow("loop in stored data") << "09" << "11" << false;
        QTest::newRow("inside the loop") << "12" << "11" << true;
        QTest::newRow("unknown department") << "01" << "99" << false;
    }
    void walksUpTheTreeStopAtLoopsInStoredData()
    {
        QFETCH(QString, ancestor);
        QFETCH(QString, department);
        QFETCH(bool, under);
        // These rows are added after the controller opened its dataset and no refresh follows, yet
        // the walks have to find them.
        addDept("04", "财务部");
        // Written by another program: 11 -> 12 -> 13 -> 11.
        addDept("11", "甲", "12");
        addDept("12", "乙", "13");
        addDept("13", "丙", "11");
        QCOMPARE(IsDeptUnder(ancestor, department, *entry->MasterDataSet()), under);
        // Nearest superior first, and the walk ends before 11 is listed as its own ancestor.
        QCOMPARE(DepartmentAncestors(*entry->MasterDataSet(), "11"), QStringList({"12", "13"}));
    }

    // Two workstations edit department 02 at once (departments have no record
    // lock). The first saves; the second must neither overwrite that change
    // unseen nor bring back the old value of a field it never touched.
    void twoUsersChangingOneDepartment_data()
    {
        QTest::addColumn<QString>("secondField");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the same field") << "DEP_NAME" << "营业部" << true;
        QTest::newRow("another field") << "UP_DEP" << "" << false;
    }
    void twoUsersChangingOneDepartment()
    {
        QFETCH(QString, secondField);
        QFETCH(QString, secondText);
        QFETCH(bool, refused);
        // The second workstation: a controller of its own on the same database, with no picker
        // attached as it opens no list.
        DepartmentEntryController other;
        other.Create();
        QVERIFY(entry->MasterDataSet()->locate("DEP_NO", "02"));
        QVERIFY(other.MasterDataSet()->locate("DEP_NO", "02"));
        // Both start editing before either saves, so both hold 业务部 and 01 as the values they began
        // with.
        QVERIFY(entry->Edit());
        QVERIFY(other.Edit());
        type("DEP_NAME", "业务总部");
        QVERIFY(entry->Save());
        // In the second row just the superior is cleared; the old name still sits in this buffer
        // and must not be written back.
        other.DS().table()->field(secondField).setText(secondText);
        bool told = false;
        try {
            other.Save();
        } catch (const EAppErr& e) {
            // An EAppErr with another text leaves told false and fails the refused row, so the
            // reason is checked and not just the failure.
            told = e.message().contains(QStringLiteral("已被其它使用者修改"));
        }
        QCOMPARE(told, refused);
        const ResultSet rs = Query(fx->db, "DEPART").where(Cond::eq("DEP_NO", "02")).exec();
        QCOMPARE(rs.text(0, "DEP_NAME"), QString("业务总部"));   // the first change stays
        QCOMPARE(rs.text(0, "UP_DEP"), refused ? QString("01") : QString());
        // A save refused for this reason ends the edit, unlike one refused for a loop, which stays
        // in StEdit: the values the edit began with are out of date, so the user starts again from
        // the stored record.
        QCOMPARE(other.State(), int(StBrowse));
        // The second user now sees the record as it is.
        QCOMPARE(other.DS().table()->field("DEP_NAME").asString(), QString("业务总部"));
    }
};

QTEST_GUILESS_MAIN(TstDepartmentEntry)
#include "tst_departmententry.moc"
