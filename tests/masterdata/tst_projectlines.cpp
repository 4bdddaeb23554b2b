// The opening and budget lines of projects without their windows: lines
// numbered per project while other projects have lines, the checks of the
// voucher number, the budget date, the account and the department, and the
// browser's switch between the two kinds of lines.
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/ProjectLineEntry.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Drives the controllers directly and reads refusals through the fixture, which turns them into
// text: the message, "(silent)" for a stop without one, or an empty string when nothing was
// refused.
class TstProjectLines : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    // The entry controller gets this table as a raw pointer, so the table must outlive it.
    // makeEntry replaces the table, which means one entry controller at a time; in the tests the
    // local controller goes before cleanup() drops the table.
    std::unique_ptr<Table> lines;
    // The text that each opening of the account picker started from; its length tells how often
    // the picker came up.
    QStringList accountPicks;
    // What the picker returns next; unset stands for a user who leaves it without choosing.
    std::optional<QString> accountAnswer;

    // Goes through setText, the way of typed input, so the checks of the field run and may refuse.
    // Buffer().setValue is used where a value has to get past them.
    void type(EntryController& e, const QString& field, const QString& text)
    {
        e.DS().table()->field(field).setText(text);
    }
    // The lines table of the browser, ranged to the project.
    std::unique_ptr<ProjectLineEntryController> makeEntry(ProjectLineKind kind, const QString& project)
    {
        // Assigning the member destroys the table of an earlier call. The new one is set up first,
        // then opened and then ranged, since the range works on the open table.
        lines = std::make_unique<Table>(DataDatabase().get(), kind == ProjectLineKind::Openings ? "APRJM" : "APREM");
        SetUpProjectLines(*lines, kind);
        OpenDataSetCounted(*lines);
        // The same project at both ends leaves just its own lines in view.
        lines->setRange({project}, {project});
        auto e = std::make_unique<ProjectLineEntryController>(lines.get(), kind, project, "专案" + project);
        e->Create();
        return e;
    }
    // A new line with everything a save needs; `skip` leaves one field out.
    void fill(ProjectLineEntryController& e, const QString& key, const QString& skip = QString())
    {
        // The key field depends on the kind: the voucher number or the budget date. The controller
        // names it, so one helper serves both.
        if (skip != "key")
            type(e, e.KeyField(), key);
        if (skip != "account")
            type(e, "SBJ_NO", "6101");
        // The input is number and name, as a list would show them; the saved line holds just "01".
        if (skip != "department")
            type(e, "DEP_NO", "01 生产部");
        // Negative and with three decimals on purpose: the saved amount is expected to be rounded
        // to -1234.57.
        type(e, "JRAMT", "-1234.567");
    }
    // Reads the numbers from the database and not through the ranged table, so lines of the other
    // project can be checked too.
    QList<int> items(const QString& table, const QString& project)
    {
        QList<int> out;
        const ResultSet rs = Query(fx->db, table).where(Cond::eq("PRJ_NO", project)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << int(rs.number(i, "ITEM"));
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        // The hook is global and stands in for the account window: it records the start text and
        // returns the prepared answer, so no window opens.
        Pickers.pickAccount = [this](const QString& start, bool) {
            accountPicks << start;
            return accountAnswer;
        };
    }
    void cleanupTestCase()
    {
        // The lambda holds this object, so the hook is removed first. The table goes before the
        // fixture because it works on the fixture's database.
        Pickers.pickAccount = nullptr;
        lines.reset();
        fx.reset();
    }
    void init()
    {
        fx->reset({"ACPRJ", "APRJM", "APREM", "ACSBJ", "DEPART"});
        accountPicks.clear();
        // Back to "picker left", so a test that forgets to set an answer can't inherit one.
        accountAnswer.reset();
        InsertRow(fx->db, "ACSBJ", {{"SBJ_NO", "6101"}, {"SBJ_NAME", "薪资支出"}});
        InsertRow(fx->db, "ACSBJ", {{"SBJ_NO", "6102"}, {"SBJ_NAME", "租金支出"}});
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "生产部"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "专案J1"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J2"}, {"PRJ_NAME", "专案J2"}});
        // Lines of another project, numbered higher than J1 will ever get here.
        for (int i = 1; i <= 3; ++i) {
            // The items 10, 20 and 30 expose numbering over the whole table: the first line of J1
            // would then get 31 instead of 1.
            InsertRow(fx->db, "APRJM", {{"PRJ_NO", "J2"}, {"JRN_NO", "260105001"}, {"ITEM", i * 10}, {"DEP_NO", "01"}});
            InsertRow(fx->db, "APREM", {{"PRJ_NO", "J2"}, {"JRN_DA", QDate(2026, 1, i)}, {"ITEM", i * 10}, {"DEP_NO", "01"}});
        }
    }
    // Drops the table after every test, so it isn't open when init() empties the tables underneath
    // it.
    void cleanup() { lines.reset(); }

    // The second key is earlier than the first in both rows. Numbers must follow the order of
    // entry; sorting by key would swap them. The kind travels as an int because a test column
    // needs a type known to Qt's meta-type system.
    void linesAreNumberedPerProject_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key1");
        QTest::addColumn<QString>("key2");
        QTest::newRow("openings") << int(ProjectLineKind::Openings) << "APRJM" << "261231001" << "260101002";
        QTest::newRow("budgets") << int(ProjectLineKind::Budgets) << "APREM" << "2026/03/01" << "2026/01/15";
    }
    void linesAreNumberedPerProject()
    {
        QFETCH(int, kind);
        QFETCH(QString, table);
        QFETCH(QString, key1);
        QFETCH(QString, key2);
        auto e = makeEntry(ProjectLineKind(kind), "J1");
        for (const QString& key : {key1, key2}) {
            QVERIFY(e->New());
            // New() has already put the project into the line; fill() doesn't set it.
            QCOMPARE(e->Buffer().field("PRJ_NO").asString(), QString("J1"));
            fill(*e, key);
            QVERIFY(e->Save());
        }
        // Two lines get 1 and 2, while those of J2 keep their numbers.
        QCOMPARE(items(table, "J1"), QList<int>({1, 2}));
        QCOMPARE(items(table, "J2"), QList<int>({10, 20, 30}));
        const ResultSet rs = Query(fx->db, table).where(Cond::eq("PRJ_NO", "J1") && Cond::eq("ITEM", 1)).exec();
        QCOMPARE(rs.text(0, "SBJ_NO"), QString("6101"));
        QCOMPARE(rs.text(0, "DEP_NO"), QString("01"));
        QCOMPARE(rs.number(0, "JRAMT"), -1234.57);
        // Two and not five: the controller's table is still limited to J1 after the saves.
        QCOMPARE(e->MasterDataSet()->recordCount(), 2);
    }

    // A valid number has nine digits: year, month and day with two digits each, then three more.
    // The date part has to exist, so 260230001 fails for February 30 and 261301001 for month 13,
    // while 260228001 passes.
    void voucherNumberChecks_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "凭证号码 必须输入!";
        QTest::newRow("eight digits") << "26010500" << "凭证号码 输入错误  ";
        QTest::newRow("no such date") << "260230001" << "凭证号码 输入错误  ";
        QTest::newRow("month 13") << "261301001" << "凭证号码 输入错误  ";
        QTest::newRow("valid") << "260228001" << "";
    }
    void voucherNumberChecks()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto e = makeEntry(ProjectLineKind::Openings, "J1");
        QVERIFY(e->New());
        // The first check comes with the input into the field; the valid row expects an empty
        // text, meaning no refusal.
        QCOMPARE(fx->refusal([&] { type(*e, "JRN_NO", typed); }), message);
        // The save checks the number again, however it got into the line.
        e->Buffer().setValue("JRN_NO", typed);
        // Skipping "key" keeps the number set just before; typing it again would run the field's
        // check here, outside refusal().
        fill(*e, typed, "key");
        QCOMPARE(fx->refusal([&] { e->Save(); }), message);
        // A line exists exactly when no message was expected, so a refused save must leave nothing
        // behind.
        QCOMPARE(Query(fx->db, "APRJM").where(Cond::eq("PRJ_NO", "J1")).exists(), message.isEmpty());
    }

    void budgetLineWithoutDateIsRefused()
    {
        auto e = makeEntry(ProjectLineKind::Budgets, "J1");
        QVERIFY(e->New());
        QCOMPARE(fx->refusal([&] { type(*e, "JRN_DA", ""); }), QString("预算日期 必须输入!"));
        // The date is left out, so the save meets the empty field and has to refuse it with the
        // same message.
        fill(*e, QString(), "key");
        QCOMPARE(fx->refusal([&] { e->Save(); }), QString("预算日期 必须输入!"));
        QVERIFY(!Query(fx->db, "APREM").where(Cond::eq("PRJ_NO", "J1")).exists());
    }

    // The department is required, and the save stops without a word: the
    // list takes the focus.
    void lineWithoutDepartmentIsNotSaved_data()
    {
        // The message belongs to the typing of the department. The row without one types nothing,
        // so its message isn't compared there; the silent save after it is the same in both rows.
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << "" << "(silent)";
        QTest::newRow("unknown") << "77" << "部    门 输入错误  ";
    }
    void lineWithoutDepartmentIsNotSaved()
    {
        QFETCH(QString, department);
        QFETCH(QString, message);
        auto e = makeEntry(ProjectLineKind::Openings, "J1");
        QVERIFY(e->New());
        fill(*e, "260105001", "department");
        if (!department.isEmpty())
            QCOMPARE(fx->refusal([&] { type(*e, "DEP_NO", department); }), message);
        // Even after an unknown department was reported on input, the save itself stops silently.
        QCOMPARE(fx->refusal([&] { e->Save(); }), QString("(silent)"));
        // The line stays in its new state with what was typed, so the user can add the department
        // and save again.
        QCOMPARE(e->State(), int(StNew));
        QVERIFY(!Query(fx->db, "APRJM").where(Cond::eq("PRJ_NO", "J1")).exists());
    }

    // A number found in the chart is taken with its name; anything else brings up the picker once.
    void accountInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("answer");   // "" leaves the picker
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("picks");
        QTest::newRow("in the chart") << "6102" << "" << "" << "6102" << "租金支出" << 0;
        QTest::newRow("unknown, picked") << "6199" << "6101" << "" << "6101" << "薪资支出" << 1;
        // "610" begins both accounts but isn't a full number, so it isn't completed without
        // asking.
        QTest::newRow("three characters, picked") << "610" << "6102" << "" << "6102" << "租金支出" << 1;
        // Leaving the picker refuses the input without a message. The typed text remains in the
        // field, and the name is empty.
        QTest::newRow("unknown, picker left") << "6199" << "" << "(silent)" << "6199" << "" << 1;
    }
    void accountInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        // An empty answer leaves accountAnswer unset, which the hook hands on as "left without
        // choosing".
        if (!answer.isEmpty())
            accountAnswer = answer;
        auto e = makeEntry(ProjectLineKind::Openings, "J1");
        QVERIFY(e->New());
        QCOMPARE(fx->refusal([&] { type(*e, "SBJ_NO", typed); }), message);
        // QTEST compares with the data column of that name, so the columns "account", "name" and
        // "picks" need no QFETCH.
        QTEST(e->Buffer().field("SBJ_NO").asString(), "account");
        QTEST(e->Buffer().field("SBJ_NAME").asString(), "name");
        QTEST(int(accountPicks.size()), "picks");
    }

    void browserSwitchesBetweenTheKindsOfLines()
    {
        ProjectOpeningBrowserController b;
        b.Create();
        // The lines shown follow the project the master table stands on; J2 has three of each
        // kind, J1 none.
        QVERIFY(b.MasterDataSet()->findKey({"J2"}));
        QCOMPARE(b.FirstColumnTitle(), QString("凭证号码"));
        QCOMPARE(b.ShownLines()->recordCount(), 3);
        // Exchange switches the table, the first column and its title together, and a second call
        // brings the openings back.
        b.Exchange();
        QCOMPARE(b.FirstColumn(), QString("JRN_DA"));
        QCOMPARE(b.FirstColumnTitle(), QString("预算日期"));
        QCOMPARE(b.ShownLines()->tableName(), QString("APREM"));
        b.Exchange();
        QCOMPARE(b.FirstColumn(), QString("JRN_NO"));
        QCOMPARE(b.FirstColumnTitle(), QString("凭证号码"));
        QVERIFY(b.MasterDataSet()->findKey({"J1"}));
        // Moving to J1 empties the lines at once, without another call to the browser.
        QCOMPARE(b.ShownLines()->recordCount(), 0);
        QVERIFY(b.CanOpenLines(ProjectLineKind::Budgets));
    }

    // Pairs each kind of line with the position of its right, to show that the two windows are
    // governed separately.
    void browserRightsOfTheLineWindows_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::newRow("openings") << int(ProjectLineKind::Openings) << 151;
        QTest::newRow("budgets") << int(ProjectLineKind::Budgets) << 152;
    }
    void browserRightsOfTheLineWindows()
    {
        QFETCH(int, kind);
        QFETCH(int, position);
        // Set before the browser is created. Whatever the helper's name suggests, the position
        // passed here is the one whose window is refused below, while the other stays open.
        partnertest::GrantRights({position});
        ProjectOpeningBrowserController b;
        b.Create();
        QVERIFY(!b.CanOpenLines(ProjectLineKind(kind)));
        // 1 - kind gives the other kind, which works as long as the two enum values are 0 and 1.
        QVERIFY(b.CanOpenLines(ProjectLineKind(1 - kind)));
    }
};

QTEST_MAIN(TstProjectLines)
#include "tst_projectlines.moc"
