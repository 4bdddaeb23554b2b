// Inserting and deleting formula rows: the rows that follow are renumbered
// so that the numbers stay 1 to the row count, in one transaction.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaTables.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;
using formulabooks::RowsOf;

namespace {

// Builds rows in the form RowsOf gives them, number and name joined by a colon. A name of 0 stands
// for a new row without a name: {5, 0} gives "  5:" and {5, 6} gives "  5:行6".
QStringList expected(const QList<QPair<int, int>>& numberAndName)
{
    QStringList out;
    for (const auto& [n, name] : numberAndName)
        out << QStringLiteral("%1:%2").arg(n, 3).arg(name ? QStringLiteral("行%1").arg(name) : QString());
    return out;
}

QStringList sheetRows() { return RowsOf("ZCFZSD", "ZC_NO", "DSbj_name"); }

} // namespace

// Works on the balance sheet formula table, which init() fills again with ten rows named 行1 to 行10
// before each test. A name stays with its row while the number changes, so comparing both shows
// which row went where.
class TstFormulaTables : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

private Q_SLOTS:
    void initTestCase() { books = formulabooks::MakeBooks(); }
    void cleanupTestCase() { books.reset(); }
    void init() { formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", 10); }

    void deletingRow5Of10RenumbersTheRest()
    {
        // The result is the number of the row that moved into the gap, here the old row 6.
        const int position = DeleteFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, "  5");
        QCOMPARE(position, 5);
        QCOMPARE(sheetRows(), expected({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}));
        // The deleted row is in the change log.
        QVERIFY(Query(DataDatabase().get(), "L_ZCFZSD").where(Cond::eq("DSbj_name", QStringLiteral("行5"))).exists());
    }

    void deletingTheLastRowStaysOnTheNewLast()
    {
        // No row follows number 10, so the position falls back to the new last row.
        QCOMPARE(DeleteFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, " 10"), 9);
        QCOMPARE(sheetRows().size(), 9);
        QCOMPARE(sheetRows().last(), QStringLiteral("  9:行9"));
    }

    void insertingBeforeRow5Of10()
    {
        const QString no = InsertFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, 5);
        QCOMPARE(no, QStringLiteral("  5"));
        QCOMPARE(sheetRows(), expected({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {6, 5}, {7, 6}, {8, 7}, {9, 8},
                                        {10, 9}, {11, 10}}));
    }

    void insertingIntoAnEmptyTableMakesRow1()
    {
        DeleteRows(DataDatabase().get(), "ZCFZSD", Cond());
        // Position 0 on an empty table still gives number 1.
        QCOMPARE(InsertFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, 0), QStringLiteral("  1"));
        QCOMPARE(sheetRows(), QStringList{QStringLiteral("  1:")});
    }

    // A failure part way through leaves every row as it was.
    void failureHalfWayChangesNothing_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("delete") << false;
        QTest::newRow("insert") << true;
    }
    void failureHalfWayChangesNothing()
    {
        QFETCH(bool, insert);
        const QStringList before = sheetRows();
        int renumbered = 0;
        // The probe is called during the renumbering. Six rows follow the deleted row 4, and seven
        // move for an insert before it, so a throw at the third call comes while rows are still
        // waiting.
        const RenumberProbe failOnThird = [&renumbered](const QString&, const QString&) {
            if (++renumbered == 3)
                throw EAppErr(QStringLiteral("磁盘已满"));
        };
        bool failed = false;
        try {
            if (insert)
                InsertFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, 4, failOnThird);
            else
                DeleteFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, "  4", failOnThird);
        } catch (const EAppErr&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(renumbered, 3);
        // The deletion or the new row is undone together with the renumbering done before the
        // throw.
        QCOMPARE(sheetRows(), before);
    }

    // Rows numbered with gaps by other means end up numbered 1 to the count.
    void gapsAreClosed()
    {
        const auto db = DataDatabase().get();
        DeleteRows(db, "ZCFZSD", Cond());
        for (const auto& [no, name] : {std::pair{"  3", "行3"}, {"  4", "行4"}, {"  9", "行9"}})
            InsertRow(db, "ZCFZSD", {{"ZC_NO", no}, {"DSbj_name", QString::fromUtf8(name)}});
        // The position counts rows, not stored numbers: the third row is 行9, so the new row lands
        // before it, while 行3, stored as number 3, becomes row 1.
        QCOMPARE(InsertFormulaRow(db, FormulaStatement::BalanceSheet, 3), QStringLiteral("  3"));
        QCOMPARE(sheetRows(), expected({{1, 3}, {2, 4}, {3, 0}, {4, 9}}));
        // Number 1 belongs to 行3 since the insert renumbered it.
        DeleteFormulaRow(db, FormulaStatement::BalanceSheet, "  1");
        QCOMPARE(sheetRows(), expected({{1, 4}, {2, 0}, {3, 9}}));
    }

    void fullTableRefusesAnInsert()
    {
        formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", kMaxFormulaRows);
        try {
            InsertFormulaRow(DataDatabase().get(), FormulaStatement::BalanceSheet, 1);
            // QFAIL returns from the test, so the check after the catch is reached only when the
            // insert was refused.
            QFAIL("inserted into a full table");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), kFormulaTableFullMessage);
        }
        QCOMPARE(HighestRowNumber(DataDatabase().get(), FormulaStatement::BalanceSheet), kMaxFormulaRows);
    }
};

QTEST_GUILESS_MAIN(TstFormulaTables)
#include "tst_formulatables.moc"
