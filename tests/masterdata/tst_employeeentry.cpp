// Employees: adding, changing and deleting with the number and department
// checks, the staff filter, the three orders and the blood-type texts.
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "masterdata/EmployeeEntry.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Runs EmployeeEntryController over three employees and two departments that init writes straight
// into the tables before the controller is created. The tests then act as a user would: they type
// into fields, save, delete, filter, reorder and search. Results are checked on two sides, in the
// controller's own dataset, which follows its filter and order, and in the database by separate
// queries. Answers to questions and choices from lists are scripted beforehand on the fixture's
// port and on the picker.
class TstEmployeeEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<EmployeeEntryController> entry;
    partnertest::ScriptedPicker picks;

    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    // Inserts directly, past the controller and its checks. Dates left out are null, and a null
    // OFFDUTY is what the staff filter takes as still employed.
    void addEmp(const QString& no, const QString& name, const QString& dep, const QDate& left = QDate(),
                const QDate& birth = QDate())
    {
        InsertRow(fx->db, "CPBEMP", {{"EMP_NO", no}, {"EMP_NAME", name}, {"DEP_NO", dep}, {"OFFDUTY", left},
                                     {"BIRTH", birth}, {"TEL1", "02-" + no}});
    }
    // Lists what the dataset presents under the present filter and order. The bookmark puts the
    // current record back after the walk, so calling this between steps doesn't disturb a test
    // that relies on its position.
    QStringList shown()
    {
        Table& t = *entry->MasterDataSet();
        const auto mark = t.bookmark();
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("EMP_NO").asString();
        if (mark.valid())
            t.gotoBookmark(mark);
        return out;
    }
    // Counts the rows of the table itself, whatever filter the controller has set.
    int stored() { return Query(fx->db, "CPBEMP").count().scalar().toInt(); }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"CPBEMP", "DEPART"});
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "总务部"}});
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "02"}, {"DEP_NAME", "业务部"}});
        // Stored out of number order, and chosen so that number, name and birth each give a
        // different sequence. Only E001 has a leaving date.
        addEmp("E003", "王小明", "01", QDate(), QDate(1960, 5, 1));
        addEmp("E001", "陈大文", "02", QDate(2026, 3, 31), QDate(1990, 1, 9));
        addEmp("E002", "林美玲", "01", QDate(), QDate(1975, 7, 7));
        entry = std::make_unique<EmployeeEntryController>();
        picks.attach(*entry);
        entry->Create();
    }
    void cleanup() { entry.reset(); }

    void newEmployeeIsSavedWithDepartmentName()
    {
        QVERIFY(entry->New());
        type("EMP_NO", "E010");
        type("EMP_NAME", "张三");
        type("DEP_NO", "02");
        // The name is filled in from DEPART as soon as the code is typed, before the save.
        QCOMPARE(entry->Buffer().field("DEP_NAME").asString(), QString("业务部"));
        // Typed as the list's text, stored as its number 3.
        type("BLOOD", "3: AB 型");
        QVERIFY(entry->Save());
        const ResultSet rs = Query(fx->db, "CPBEMP").where(Cond::eq("EMP_NO", "E010")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "DEP_NO"), QString("02"));
        QCOMPARE(rs.number(0, "BLOOD"), 3.0);
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        QCOMPARE(entry->MasterDataSet()->field("DEP_NAME").asString(), QString("业务部"));
    }

    void numberChecks_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "员工代号 必须输入!";
        QTest::newRow("blank") << "  " << "员工代号 必须输入!";
        QTest::newRow("taken") << "E002" << "员工代号 E002 已经存在, 不能重复! ";
    }
    void numberChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, message);
        QVERIFY(entry->New());
        // A valid department first, so that the number is the only thing left to refuse.
        type("DEP_NO", "01");
        // Typing and saving are wrapped together, since the refusal may come from either.
        QCOMPARE(fx->refusal([&] {
                     type("EMP_NO", number);
                     entry->Save();
                 }),
                 message);
        QCOMPARE(entry->State(), int(StNew));
        QCOMPARE(stored(), 3);
    }

    void departmentMustExist_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("stored");
        QTest::newRow("existing needs no list") << "01" << false << "01";
        // The unknown 9 opens the list, and the code chosen there, 02, replaces it.
        QTest::newRow("unknown chosen from the list") << "9" << true << "02";
        QTest::newRow("unknown, list left") << "9" << false << "";
        QTest::newRow("empty, list left") << "" << false << "";
    }
    void departmentMustExist()
    {
        QFETCH(QString, typed);
        QFETCH(bool, choose);
        QFETCH(QString, stored);
        QVERIFY(entry->New());
        type("EMP_NO", "E020");
        if (choose)
            picks.choose("02");
        // In these rows "(silent)" stands for a refusal without a message, and an empty string for
        // no refusal.
        const QString msg = fx->refusal([&] { type("DEP_NO", typed); });
        QCOMPARE(picks.requests.size(), typed == "01" ? 0 : 1);
        QCOMPARE(msg, stored.isEmpty() ? QString("(silent)") : QString());
        // Once the list is left without a choice, the typed 9 doesn't stay in the field.
        QCOMPARE(entry->Buffer().field("DEP_NO").asString(), stored);
        // An empty department also stops the save once its list is left.
        QCOMPARE(fx->refusal([&] { entry->Save(); }), stored.isEmpty() ? QString("(silent)") : QString());
        // The fetched variable hides the method of the same name, hence this->. Three employees
        // come from init; a fourth is there only if the save went through.
        QCOMPARE(stored == "" ? 3 : 4, this->stored());
    }

    void filterCyclesThroughStaffLeftAndAll()
    {
        QCOMPARE(shown(), QStringList({"E001", "E002", "E003"}));
        // The controller starts unfiltered, so the first change leads to present staff. The fourth
        // step repeats the first and shows that the cycle closes after three.
        const QList<QPair<QString, QStringList>> steps{
            {"目前过滤:在职员工", {"E002", "E003"}},
            {"目前过滤:离职员工", {"E001"}},
            {"目前过滤:全部员工", {"E001", "E002", "E003"}},
            {"目前过滤:在职员工", {"E002", "E003"}},
        };
        for (const auto& [info, rows] : steps) {
            QVERIFY(entry->ChangeFilter());
            QCOMPARE(entry->InfoText(), info);
            QCOMPARE(shown(), rows);
        }
    }

    void orderCyclesThroughNumberNameAndBirth()
    {
        QVERIFY(entry->MasterDataSet()->findKey({"E002"}));
        // Names come in code point order, 林 (U+6797), 王 (U+738B), 陈 (U+9648), not by pinyin, which
        // would put 陈 first. Births run 1960, 1975, 1990.
        const QList<QPair<QString, QStringList>> steps{
            {"目前索引:员工姓名", {"E002", "E003", "E001"}},
            {"目前索引:出生日期", {"E003", "E002", "E001"}},
            {"目前索引:员工代号", {"E001", "E002", "E003"}},
        };
        for (const auto& [info, rows] : steps) {
            QVERIFY(entry->ChangeOrder());
            QCOMPARE(entry->InfoText(), info);
            // The same employee stays current.
            QCOMPARE(entry->MasterDataSet()->field("EMP_NO").asString(), QString("E002"));
            QCOMPARE(shown(), rows);
        }
    }

    void findSearchesTheCurrentOrder()
    {
        QVERIFY(entry->ChangeOrder());
        // One change of order has made the name the key, so findKey takes a name here, and the
        // choice below is a name too.
        QVERIFY(entry->MasterDataSet()->findKey({"王小明"}));
        picks.choose("陈大文");
        QVERIFY(entry->FindRecord());
        const LookupRequest& r = picks.requests.last();
        QCOMPARE(r.keyField, QString("EMP_NAME"));
        QCOMPARE(r.label, QString("员工姓名"));
        QCOMPARE(r.text, QString("王小明"));
        QCOMPARE(r.captions, QString("员工代号;姓   名;电话(一)"));
        QCOMPARE(entry->MasterDataSet()->field("EMP_NO").asString(), QString("E001"));
    }

    void bloodTypeTexts_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("A") << 0 << "0: A 型";
        QTest::newRow("AB") << 3 << "3: AB 型";
        QTest::newRow("RH negative") << 5 << "5: RH 阴性";
        QTest::newRow("outside the list") << 7 << "7";
    }
    void bloodTypeTexts()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        // Written behind the controller's back, as 7 can't be typed from the list; the refresh
        // makes the dataset read it.
        Update(fx->db, "CPBEMP").set("BLOOD", stored).where(Cond::eq("EMP_NO", "E001")).exec();
        entry->MasterDataSet()->refresh();
        QVERIFY(entry->MasterDataSet()->findKey({"E001"}));
        QCOMPARE(entry->MasterDataSet()->field("BLOOD").displayText(), shown);
        // Typing a text of the list stores its number; any other text clears the field.
        QVERIFY(entry->Edit());
        type("BLOOD", "4: RH 阳性");
        QCOMPARE(entry->Buffer().field("BLOOD").asInteger(), 4);
        type("BLOOD", "X 型");
        // A cleared field reads as 0 here, the same number that A 型 has.
        QCOMPARE(entry->Buffer().field("BLOOD").asInteger(), 0);
    }

    void emptyTableRefusesSilentlyButNewWorks()
    {
        // An empty condition matches every row.
        DeleteRows(fx->db, "CPBEMP", Cond());
        entry->MasterDataSet()->refresh();
        // Cleared so that the check for no messages covers only the calls below.
        fx->port->clear();
        QVERIFY(!entry->Edit());
        QVERIFY(!entry->Delete());
        QVERIFY(!entry->FindRecord());
        QVERIFY(!entry->ChangeOrder());
        QVERIFY(!entry->ChangeFilter());
        QVERIFY(!entry->Remark());
        QVERIFY(fx->port->messages.isEmpty());
        QVERIFY(picks.requests.isEmpty());
        QVERIFY(entry->New());
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << 1;
        QTest::newRow("declined") << 2;
    }
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QVERIFY(entry->MasterDataSet()->findKey({"E002"}));
        fx->port->answer(answer);
        // Answer 1 confirms and makes Delete return true, leaving two of the three rows; 2
        // declines, and all three stay.
        QCOMPARE(entry->Delete(), answer == 1);
        QCOMPARE(fx->port->lastMessage(), QString("是否确定删除该笔 员工基本主档 E002 ?"));
        QCOMPARE(stored(), answer == 1 ? 2 : 3);
    }

    void editChangesTheRecordAndLogsTheOldOne()
    {
        QVERIFY(entry->MasterDataSet()->findKey({"E003"}));
        QVERIFY(entry->Edit());
        // Typed as text with slashes and compared below as a date.
        type("OFFDUTY", "2026/06/30");
        type("DEP_NO", "02");
        QVERIFY(entry->Save());
        const ResultSet rs = Query(fx->db, "CPBEMP").where(Cond::eq("EMP_NO", "E003")).exec();
        QCOMPARE(rs.value(0, "OFFDUTY").toDate(), QDate(2026, 6, 30));
        QCOMPARE(rs.text(0, "DEP_NO"), QString("02"));
        // The log holds the record as it was before the edit: department 01 there, 02 in CPBEMP.
        const ResultSet log = Query(fx->db, "L_CPBEMP").exec();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.text(0, "DEP_NO"), QString("01"));
    }
};

QTEST_GUILESS_MAIN(TstEmployeeEntry)
#include "tst_employeeentry.moc"
