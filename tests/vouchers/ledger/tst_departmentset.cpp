// The departments a balance query with a department reads: the department
// and every one below it, the same as the department tree's own test.
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/DepartmentTree.h"
#include "support/TestDataRoot.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QtTest>

using namespace qw;

// Holds the list from DepartmentsUnder against the expected names and, one department at a time,
// against IsDeptUnder. The two must agree, or a balance by department would cover other
// departments than the tree shows.
class TstDepartmentSet : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        // A0 <- A1 <- A2; B0; X1 <-> X2 (a loop the department window never lets happen).
        const QList<QPair<QString, QString>> rows = {{"A0", ""}, {"A1", "A0"}, {"A2", "A1"},
                                                     {"B0", ""}, {"X1", "X2"}, {"X2", "X1"}, {"C1", "ZZ"}};
        // C1 names a superior, ZZ, that has no row of its own.
        for (const auto& [d, up] : rows)
            InsertRow(root->yearDb(), "DEPART", {{"DEP_NO", d}, {"UP_DEP", up}});
    }
    void cleanupTestCase() { root.reset(); }

    void sameAsTheTree_data()
    {
        QTest::addColumn<QString>("ancestor");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("top of a chain") << "A0" << QStringList{"A0", "A1", "A2"};
        QTest::newRow("middle") << "A1" << QStringList{"A1", "A2"};
        QTest::newRow("alone") << "B0" << QStringList{"B0"};
        // Each of the two is below the other, so the search must stop at a department it has
        // already met.
        QTest::newRow("a loop ends") << "X1" << QStringList{"X1", "X2"};
        // The department asked for is in its own list even without a row in DEPART.
        QTest::newRow("a superior nobody has") << "ZZ" << QStringList{"C1", "ZZ"};
        // An empty department gives an empty list, which here means no restriction.
        QTest::newRow("all") << "" << QStringList{};
    }
    void sameAsTheTree()
    {
        QFETCH(QString, ancestor);
        QFETCH(QStringList, expected);
        QStringList got = ledger::DepartmentsUnder(ancestor, root->yearDb());
        // The order of the list is not part of the test.
        got.sort();
        QCOMPARE(got, expected);
        TablePtr depart = OpenTable("DEPART");
        // QQ is in no row, so both sides must say no to it. The empty department is skipped, since
        // its empty list does not name members.
        for (const QString& d : QStringList{"A0", "A1", "A2", "B0", "X1", "X2", "C1", "ZZ", "QQ"})
            if (!ancestor.isEmpty())
                QVERIFY2(got.contains(d) == IsDeptUnder(ancestor, d, *depart), qPrintable(ancestor + " / " + d));
    }
};

QTEST_GUILESS_MAIN(TstDepartmentSet)
#include "tst_departmentset.moc"
