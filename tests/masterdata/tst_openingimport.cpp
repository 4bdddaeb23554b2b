// The opening-balance grids over the hand-worked books: the rows they show,
// a balanced grid saved into exactly the own-side opening columns (the
// chart's check agreeing), an unbalanced one refused with the difference,
// clearing and leaving without saving, a failure during the save leaving
// every opening as it was, and where a double click leads.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/OpeningImport.h"
#include "support_openings.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

namespace {

// Every row of the openings' tables as text.
QStringList openings(const std::shared_ptr<Database>& db)
{
    QStringList out;
    for (const QString& t : {QStringLiteral("ACSBJ"), QStringLiteral("ACBGM")}) {
        // Sorted by account, so that two snapshots can be compared as lists.
        const ResultSet rs = Query(db, t).orderBy("SBJ_NO").exec();
        for (int i = 0; i < rs.size(); ++i) {
            QStringList cells;
            // Takes in all columns, so a save that touches a column it should leave alone shows up
            // as a changed row.
            for (const QVariant& v : rs.row(i))
                cells << v.toString();
            // The table name goes in front and the account number is the first cell, which lets a
            // test cut a row at the first bar and get "ACSBJ: 1101".
            out << t + ": " + cells.join('|');
        }
    }
    return out;
}

} // namespace

// Each test builds a grid over fresh books, types amounts into its rows and compares what the
// database holds before and after. The grid reads the openings when it is constructed, so rows a
// test adds or changes must be in place by then. Edits stay in the grid's own rows until Save(),
// which first demands that debits equal credits. With the books as delivered both sides come to
// 2,000: 1,000 + 300 + 500 + 200 against 20 + 800 + 500 + 680.
class TstOpeningImport : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

    // Types an amount into a row of the grid, as the grid does.
    static void put(OpeningImport& g, const QString& account, const QString& field, const QString& text,
                    const QString& dep = QString())
    {
        Table& r = g.rows();
        // An account number alone identifies a row of the account grid; the department grid
        // repeats each account per department and needs both keys.
        const bool found = dep.isEmpty() ? r.locate("SBJ_NO", account)
                                         : r.locate(QStringList{"SBJ_NO", "DEP_NO"}, {account, dep});
        // A failed check here leaves just this helper and marks the test as failed; the calling
        // test runs on.
        QVERIFY2(found, qPrintable(account));
        r.edit();
        r.field(field).setText(text);
        r.post();
    }
    QVariant stored(const QString& account, const QString& field)
    {
        // Asks the database and not the grid, so it shows what was really saved.
        return Query(fx->db, "ACSBJ").select({field}).where(Cond::eq("SBJ_NO", account)).scalar();
    }
    void addDepartments()
    {
        for (const char* d : {"01", "02", "03"})
            InsertRow(fx->db, "DEPART", {{"DEP_NO", d}, {"DEP_NAME", QStringLiteral("部门%1").arg(d)}});
        // The credit of 1.0 sits on the wrong side of a debit account. It must neither be shown
        // nor counted, nor be lost in a save: 600 debit and 600 credit still balance.
        InsertRow(fx->db, "ACBGM", {{"SBJ_NO", "1101"}, {"DEP_NO", "02"}, {"TRU_D00", 600.0}, {"TRU_C00", 1.0}});
        InsertRow(fx->db, "ACBGM", {{"SBJ_NO", "3101"}, {"DEP_NO", "02"}, {"TRU_C00", 600.0}});
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({});
        openingtest::MakeOpeningBooks(fx->db);
    }

    void accountGridShowsLeafBalanceSheetAccountsOnTheirSide()
    {
        OpeningImport g(OpeningImport::Accounts);
        // Construction reports parent accounts that hold an opening; these books have none.
        QVERIFY(fx->port->messages.isEmpty());
        QStringList rows;
        Table& r = g.rows();
        for (r.first(); !r.eof(); r.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(r.field("SBJ_NO").asString(), r.field("IS_DEBIT").displayText(),
                             r.field("N_AMT").displayText(), r.field("F_AMT").displayText());
        // 1144 is missing because it has sub-accounts. Each amount stands on the account's own
        // side, so 114409 shows 20.00 as a credit although it belongs to a debit group.
        QCOMPARE(rows, (QStringList{"1101 借 1,000.00 0.00", "1141 借 300.00 0.00", "114401 借 500.00 100.00",
                                    "114402 借 200.00 0.00", "114409 贷 20.00 0.00", "2143 贷 800.00 40.00",
                                    "2181 贷 500.00 0.00", "3101 贷 680.00 0.00"}));
        QCOMPARE(g.Difference(), 0.0);
        // Loading the rows must not count as an edit, or leaving an untouched grid would ask.
        QVERIFY(!g.Changed());
        QCOMPARE(OpeningImport::GridColumns(OpeningImport::Accounts).first(), QString("SBJ_NO\t11\t科目代号\tF"));
        // The window splits its two views at this number, which makes column 4 the first amount
        // cell.
        QCOMPARE(OpeningImport::FixedColumns(OpeningImport::Accounts), 4);
    }

    void aParentHoldingAnOpeningIsReportedOnce()
    {
        // Has to come before the grid is built, since the constructor does the reporting.
        Update(fx->db, "ACSBJ").set("ND_AMT00", 50.0).where(Cond::eq("SBJ_NO", "1144")).exec();
        OpeningImport g(OpeningImport::Accounts);
        QCOMPARE(fx->port->messages.size(), 1);
        QCOMPARE(fx->port->messages[0], qMakePair(QString("1144 非最低阶科目, 有期初金额 50"), 2));
        // The 50 is reported but not offered for editing: a parent gets no row.
        QVERIFY(!g.rows().locate("SBJ_NO", "1144"));
    }

    void departmentGridHasARowPerDepartment()
    {
        addDepartments();
        // An opening on the parent 1144, here in a department, is reported just as in the account
        // grid.
        InsertRow(fx->db, "ACBGM", {{"SBJ_NO", "1144"}, {"DEP_NO", "03"}, {"TRU_D00", 7.5}});
        OpeningImport g(OpeningImport::Departments);
        QCOMPARE(fx->port->messages.size(), 1);
        QCOMPARE(fx->port->messages[0].first, QString("1144 非最低阶科目, 有期初金额 7.5"));
        // Eight leaf accounts times three departments give 24 rows, although few of them have a
        // stored row.
        QCOMPARE(g.rows().recordCount(), 8 * 3);
        QVERIFY(g.rows().locate(QStringList{"SBJ_NO", "DEP_NO"}, {"1101", "02"}));
        QCOMPARE(g.rows().field("N_AMT").asFloat(), 600.0);   // debit side only
        QVERIFY(g.rows().locate(QStringList{"SBJ_NO", "DEP_NO"}, {"3101", "02"}));
        QCOMPARE(g.rows().field("N_AMT").asFloat(), 600.0);
        // There is no stored row for this pair; the grid still has one, with an amount of zero.
        QVERIFY(g.rows().locate(QStringList{"SBJ_NO", "DEP_NO"}, {"3101", "01"}));
        QCOMPARE(g.rows().field("N_AMT").asFloat(), 0.0);
        QCOMPARE(g.Difference(), 0.0);
    }

    void aBalancedGridSavesIntoTheOwnSideColumnsOnly()
    {
        const QStringList before = openings(fx->db);
        {
            OpeningImport g(OpeningImport::Accounts);
            // The thousands separator is accepted as typed. 200 more here and 200 more on 3101
            // bring both sides to 2,200, so the save is let through.
            put(g, "1101", "N_AMT", "1,200");
            // A foreign amount may change alone: it takes no part in the balance.
            put(g, "114401", "F_AMT", "120");
            put(g, "3101", "N_AMT", "880");
            QVERIFY(g.Changed());
            g.Save();
            QVERIFY(!g.Changed());
        }
        QCOMPARE(stored("1101", "ND_AMT00").toDouble(), 1200.0);
        QCOMPARE(stored("114401", "FD_AMT00").toDouble(), 120.0);
        QCOMPARE(stored("3101", "NC_AMT00").toDouble(), 880.0);
        // Nothing else moved: the other rows and every other column are as before.
        QStringList after = openings(fx->db);
        QStringList changed;
        // A row that differs in any column is no longer found in the first snapshot; what is left
        // of it is the table and account.
        for (const QString& row : after)
            if (!before.contains(row))
                changed << row.section('|', 0, 0);
        QCOMPARE(changed, (QStringList{"ACSBJ: 1101", "ACSBJ: 114401", "ACSBJ: 3101"}));
        QCOMPARE(stored("1101", "NC_AMT00").toDouble(), 0.0);
        QCOMPARE(stored("3101", "ND_AMT00").toDouble(), 0.0);
        // The chart's own opening check agrees.
        AccountEntryController chart;
        chart.Create();
        // Drops anything the chart reported on opening; the answer that follows confirms its
        // question.
        fx->port->clear();
        fx->port->answer(1);
        QVERIFY(chart.VerifyOpenings());
        QCOMPARE(fx->port->lastMessage(), QString("期初余额 借方：2,200.00  贷方：2,200.00  借贷平衡"));
    }

    void anUnbalancedGridIsRefusedWithTheDifference_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        // The difference is debits less credits: 2,000 - 1,999.99 = 0.01 here, and 1,999 - 2,000 =
        // -1 in the next row.
        QTest::newRow("credits a cent short") << "3101" << "679.99" << "期初不平衡, 无法存档 0.01";
        QTest::newRow("debits short") << "1101" << "999" << "期初不平衡, 无法存档 -1";
    }
    void anUnbalancedGridIsRefusedWithTheDifference()
    {
        QFETCH(QString, account);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        const QStringList before = openings(fx->db);
        OpeningImport g(OpeningImport::Accounts);
        put(g, account, "N_AMT", amount);
        // Save() and VerifyBalanced() share the same check and message; the refusal must come
        // before anything is written.
        QCOMPARE(fx->refusal([&] { g.Save(); }), message);
        QCOMPARE(fx->refusal([&] { g.VerifyBalanced(); }), message);
        QCOMPARE(openings(fx->db), before);
        // The entries stay for correcting.
        QVERIFY(g.rows().locate("SBJ_NO", account));
        // The cell shows two decimals, so 999 comes back as 999.00 while 679.99 is unchanged.
        QCOMPARE(g.rows().field("N_AMT").displayText(), amount.toDouble() == 999 ? QString("999.00") : amount);
        QVERIFY(g.Changed());
        // Brings the sides level again: 1101 goes back to 1,000, or is lowered to 999.99 to match
        // the credits of 1,999.99.
        put(g, "1101", "N_AMT", account == "1101" ? "1000" : "999.99");
        fx->port->clear();
        g.VerifyBalanced();
        QCOMPARE(fx->port->lastMessage(), QString("期初试算平衡!"));
    }

    void clearingThenLeavingWithoutSavingKeepsTheStoredOpenings()
    {
        const QStringList before = openings(fx->db);
        OpeningImport g(OpeningImport::Accounts);
        // Puts the cursor on a row in the middle, so that the clearing has a place to return to.
        QVERIFY(g.rows().locate("SBJ_NO", "2143"));
        fx->port->answer(1);
        // Counts the rows that held an amount, which here are all eight.
        QCOMPARE(g.Clear(), 8);
        QCOMPARE(fx->port->lastMessage(), QString("共计清除期初余额共 8 笔"));
        QCOMPARE(fx->port->progressLines.mid(0, 2), (QStringList{"清除中..., 请稍待", "现金 清除中..."}));
        QCOMPARE(g.rows().field("SBJ_NO").asString(), QString("2143"));   // back on its row
        QCOMPARE(g.rows().field("F_AMT").asFloat(), 0.0);
        // A grid of zeros is balanced too, so a cleared grid would pass the check.
        QCOMPARE(g.Difference(), 0.0);
        // Leaving asks; declined, the window stays.
        fx->port->clear();
        fx->port->answer(2);
        QVERIFY(!g.Leave());
        QCOMPARE(fx->port->lastMessage(), QString("数据已异动,是否确定不存档离开?"));
        fx->port->answer(1);
        QVERIFY(g.Leave());
        // Clearing emptied the grid's rows alone; leaving without a save drops that with the grid.
        QCOMPARE(openings(fx->db), before);
        // A second clearing finds nothing and still counts as a change.
        fx->port->answer(1);
        // With every amount already zero the count is 0, and a message of its own says so.
        QCOMPARE(g.Clear(), 0);
        QCOMPARE(fx->port->lastMessage(), QString("期初无任何资料可供清除"));
    }

    void leavingAnUntouchedGridAsksNothing()
    {
        OpeningImport g(OpeningImport::Accounts);
        fx->port->clear();
        QVERIFY(g.Leave());
        QVERIFY(fx->port->messages.isEmpty());
        // A declined clearing returns -1, which sets it apart from 0 for nothing to clear, and
        // leaves the grid unchanged.
        fx->port->answer(2);
        QCOMPARE(g.Clear(), -1);
        QVERIFY(!g.Changed());
    }

    void aFailureDuringTheSaveLeavesEveryOpening_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("trigger");
        // The account grid updates rows that exist, so the trigger sits on the update. In the
        // department grid 3101 has no row for department 01, so that save must insert one and the
        // trigger sits on the insert.
        QTest::newRow("accounts") << int(OpeningImport::Accounts)
                                  << "BEFORE UPDATE ON \"ACSBJ\" WHEN NEW.\"SBJ_NO\" = '3101'";
        QTest::newRow("departments, an appended row") << int(OpeningImport::Departments)
                                                      << "BEFORE INSERT ON \"ACBGM\" WHEN NEW.\"SBJ_NO\" = '3101'";
    }
    void aFailureDuringTheSaveLeavesEveryOpening()
    {
        QFETCH(int, mode);
        QFETCH(QString, trigger);
        addDepartments();
        const QStringList before = openings(fx->db);
        OpeningImport g(static_cast<OpeningImport::Mode>(mode));
        const bool byDep = mode == OpeningImport::Departments;
        const QString dep = byDep ? QStringLiteral("01") : QString();
        // Both changes are equal in amount, 100 on each side, so the save passes the balance check
        // and really reaches the writing.
        put(g, "1101", "N_AMT", byDep ? "100" : "1100", dep);   // written first
        put(g, "3101", "N_AMT", byDep ? "100" : "780", dep);    // fails
        // RAISE(ABORT) undoes just the failing statement and leaves a transaction open. The
        // earlier write to 1101 therefore disappears only if the save itself rolls back.
        fx->db->exec("CREATE TEMP TRIGGER save_fails " + trigger + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        bool failed = false;
        try {
            g.Save();
        } catch (const EDbError&) {
            failed = true;
        }
        // Dropped before the first check, since a failing check returns at once, and before the
        // second save, which has to succeed.
        fx->db->exec("DROP TRIGGER save_fails");
        QVERIFY(failed);
        QCOMPARE(openings(fx->db), before);
        // The grid must still count as changed, or the user could leave without being asked and
        // lose the entries.
        QVERIFY(g.Changed());
        // Once the disk takes it again, the same grid saves.
        g.Save();
        QVERIFY(openings(fx->db) != before);
    }

    void departmentSaveFindsOrAppendsTheRows()
    {
        addDepartments();
        {
            OpeningImport g(OpeningImport::Departments);
            // 50 more than the stored 600, matched by the 50 on 3101, so the departments balance
            // at 650.
            put(g, "1101", "N_AMT", "650", "02");   // found: the credit column stays
            put(g, "3101", "N_AMT", "50", "03");    // appended
            g.Save();
        }
        const auto row = [&](const QString& acc, const QString& dep) {
            return Query(fx->db, "ACBGM").where(Cond::eq("SBJ_NO", acc) && Cond::eq("DEP_NO", dep)).exec();
        };
        QCOMPARE(row("1101", "02").number(0, "TRU_D00"), 650.0);
        QCOMPARE(row("1101", "02").number(0, "TRU_C00"), 1.0);
        const ResultSet added = row("3101", "03");
        QCOMPARE(added.size(), 1);
        QCOMPARE(added.number(0, "TRU_C00"), 50.0);
        QCOMPARE(added.number(0, "TRU_D00"), 0.0);
        // An appended row carries the name of the user who saved it.
        QCOMPARE(added.text(0, "USERNAME"), QString("CLERK"));
        // Rows nobody touched are not written.
        QCOMPARE(Query(fx->db, "ACBGM").count().scalar().toInt(), 3);
    }

    void theForeignCellOfAHomeCurrencyAccountTakesNoInput()
    {
        OpeningImport g(OpeningImport::Accounts);
        // Which cells take input depends on the current row, so the row is chosen first.
        QVERIFY(g.rows().locate("SBJ_NO", "1101"));
        QVERIFY(g.CellEditable("N_AMT"));
        QVERIFY(!g.CellEditable("F_AMT"));
        QVERIFY(!g.CellEditable("SBJ_NAME"));
        // Entering the closed cell sends the cursor to the base amount; with a foreign-currency
        // account it stays where it was put.
        QCOMPARE(g.ColumnOnEnter("F_AMT"), QString("N_AMT"));
        QVERIFY(g.rows().locate("SBJ_NO", "114401"));
        QVERIFY(g.CellEditable("F_AMT"));
        QCOMPARE(g.ColumnOnEnter("F_AMT"), QString("F_AMT"));
    }

    void aDoubleClickLeadsToTheItemsBehindTheAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("drill");
        QTest::newRow("a receivables sub-account") << "114402" << int(OpeningImport::Drill::Receivables);
        // As a parent, 1144 has no row in the grid, but the function works from the account number
        // and answers for it as well.
        QTest::newRow("the receivables account") << "1144" << int(OpeningImport::Drill::Receivables);
        QTest::newRow("the payables account") << "2143" << int(OpeningImport::Drill::Payables);
        // The side makes no difference: 1141 is a debit account and 2181 a credit one, and both
        // lead to the control-account items.
        QTest::newRow("a debit control account") << "1141" << int(OpeningImport::Drill::ControlAccount);
        QTest::newRow("a credit control account") << "2181" << int(OpeningImport::Drill::ControlAccount);
        QTest::newRow("any other account") << "1101" << int(OpeningImport::Drill::None);
    }
    void aDoubleClickLeadsToTheItemsBehindTheAccount()
    {
        QFETCH(QString, account);
        QFETCH(int, drill);
        QCOMPARE(int(OpeningImport::DrillTargetOf(account)), drill);
    }
};

// No windows are used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstOpeningImport)
#include "tst_openingimport.moc"
