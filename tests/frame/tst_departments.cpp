// The department tree: a department counts for itself and for every
// department above it through UP_DEP.
#include "frame/Departments.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"
#include "support/TestDataRoot.h"

#include <QtTest>

using namespace qw;

// Plants a small DEPART tree afresh for each data row and puts the same question to IsDeptUnder,
// which works on an open table, and to DepartmentsUnder, which returns a list from the year
// database. The two answers must agree, except for an empty ancestor, where the yes/no check says
// true and the list is empty.
class TstDepartments : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        auto db = root->yearDb();
        // A0 <- A1 <- A2; B0; X1 <-> X2 (a loop the department window should never let happen).
        const QList<QPair<QString, QString>> rows = {{"A0", ""}, {"A1", "A0"}, {"A2", "A1"},
                                                     {"B0", ""}, {"X1", "X2"}, {"X2", "X1"}};
        for (const auto& [d, up] : rows)
            InsertRow(db, "DEPART", {{"DEP_NO", d}, {"UP_DEP", up}});
    }
    void cleanup() { root.reset(); }

    void isDeptUnder_data()
    {
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("under");
        QTest::newRow("child of its parent") << "A0" << "A1" << true;
        QTest::newRow("grandchild") << "A0" << "A2" << true;
        QTest::newRow("other branch") << "B0" << "A1" << false;
        QTest::newRow("no ancestor: everything") << "" << "A1" << true;
        QTest::newRow("itself") << "A1" << "A1" << true;
        QTest::newRow("parent is not under its child") << "A1" << "A0" << false;
        // ZZ has no DEPART row, yet it counts as under itself, and DepartmentsUnder("ZZ") must
        // list it too.
        QTest::newRow("missing department equal to ancestor") << "ZZ" << "ZZ" << true;
        QTest::newRow("missing department") << "A0" << "ZZ" << false;
        // Climbing from X1 gives X2, X1, X2 and so on without meeting B0, so the walk has to
        // notice the loop and stop.
        QTest::newRow("loop ends") << "B0" << "X1" << false;
        QTest::newRow("loop member") << "X2" << "X1" << true;
    }
    void isDeptUnder()
    {
        QFETCH(QString, ancestor);
        QFETCH(QString, department);
        QFETCH(bool, under);
        TablePtr t = OpenTable("DEPART");
        // Puts the table on a known record, so that the check after the call can tell whether the
        // search moved it.
        t->findKey({"B0"});
        QCOMPARE(IsDeptUnder(ancestor, department, *t), under);
        QCOMPARE(t->field("DEP_NO").asString(), QString("B0"));   // position kept
        const QStringList all = DepartmentsUnder(ancestor, root->yearDb());
        if (!ancestor.isEmpty())
            QCOMPARE(all.contains(department), under);
        else
            QVERIFY(all.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstDepartments)
#include "tst_departments.moc"
