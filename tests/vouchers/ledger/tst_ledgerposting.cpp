// Posting one voucher line into the monthly totals of its account and of its
// account and department.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

// Turns the first matching row into a map from column to value. No match gives an empty map, which
// the tests use to tell a missing row from a row of zeros.
QVariantMap rowOf(const std::shared_ptr<Database>& db, const QString& table, const Cond& c)
{
    const ResultSet rs = Query(db, table).where(c).exec();
    QVariantMap m;
    if (!rs.isEmpty())
        for (int i = 0; i < rs.columns().size(); ++i)
            m.insert(rs.columns()[i], rs.value(0, i));
    return m;
}

QVariantMap account(const std::shared_ptr<Database>& db, const QString& no)
{
    return rowOf(db, "ACSBJ", Cond::eq("SBJ_NO", no));
}

// An empty department is matched like any other value: it finds the row for lines without a
// department, not a sum over the departments.
QVariantMap deptRow(const std::shared_ptr<Database>& db, const QString& no, const QString& dep)
{
    return rowOf(db, "ACBGM", Cond::eq("SBJ_NO", no) && Cond::eq("DEP_NO", dep));
}

// The stored line JRN_NO/ITEM as a table positioned on it.
TablePtr storedLine(const QString& account, const QString& dep, const QDate& date, double amount, bool red,
                    double item)
{
    // The row goes into the year that is open now, the same one OpenTable reads below.
    auto db = DataDatabase().get();
    InsertRow(db, "ACJRM", {{"JRN_NO", "260101001"}, {"ITEM", item}, {"SBJ_NO", account}, {"DEP_NO", dep},
                            {"JRN_DA", date}, {"JRAMT", amount}, {"FORCE_DC", red}});
    TablePtr t = OpenTable("ACJRM");
    // All stored lines share one JRN_NO, so a test that stores two must give them different ITEM
    // values, as with 110 and 120 below.
    t->findKey({"260101001", item});
    return t;
}

} // namespace

// Two ways of posting are covered: LedgerLine values given directly or through a queue, and stored
// lines passed as open tables. They differ on a missing account: the queue throws, the tables
// report a message and go on.
class TstLedgerPosting : public LedgerCase {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test and before every data row, so the cases can write to
    // the ledgers without seeing each other's totals.
    void init()
    {
        openYear();
        makeChart(db);
        // Account 6101 opens with 500 debit and 20 credit in its 00 columns. The row of department
        // A0 has an opening of its own, so a posting that touched month 00 would show in either
        // table.
        setOpening(db, "6101", 500, 20);
        setOpening(db, "6101", 300, 0, "A0");
    }
    void cleanup()
    {
        closeYear();
    }

    // The sign of the amount picks the side and red ink keeps that side but counts negatively. So
    // a red -100 lowers the credit column by 100; it does not raise the debit column.
    void eachSideAndRedInk_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("red");
        QTest::addColumn<int>("month");
        QTest::addColumn<double>("debit");    // change of the month's debit column
        QTest::addColumn<double>("credit");   // change of the month's credit column
        QTest::newRow("debit") << 100.0 << false << 3 << 100.0 << 0.0;
        QTest::newRow("credit") << -100.0 << false << 3 << 0.0 << 100.0;
        QTest::newRow("red debit") << 100.0 << true << 3 << -100.0 << 0.0;
        QTest::newRow("red credit") << -100.0 << true << 3 << 0.0 << -100.0;
        QTest::newRow("zero") << 0.0 << false << 5 << 0.0 << 0.0;
        QTest::newRow("december") << 12.34 << false << 12 << 12.34 << 0.0;
        // January sits next to the opening column 00 and December is the last column, so the two
        // rows test both ends of the month range.
        QTest::newRow("january credit") << -0.01 << false << 1 << 0.0 << 0.01;
    }
    void eachSideAndRedInk()
    {
        QFETCH(double, amount);
        QFETCH(bool, red);
        QFETCH(int, month);
        QFETCH(double, debit);
        QFETCH(double, credit);
        const QVariantMap accBefore = account(db, "6101");
        // The department must have no row yet, so that the posting below has to create one.
        QVERIFY(deptRow(db, "6101", "B0").isEmpty());
        // Day 28 exists in every month, so one day serves all the data rows.
        const LedgerLine line{"6101", "B0", QDate(2026, month, 28), amount, red};
        QVERIFY(PostLedgerLine(db, line, true));
        const QVariantMap acc = account(db, "6101");
        const QVariantMap dep = deptRow(db, "6101", "B0");
        QVERIFY(!dep.isEmpty());   // made even for a line of 0
        // The loop starts at 0 to take in the opening columns, and goes through all months to show
        // that nothing but the posted one moved.
        for (int m = 0; m <= 12; ++m) {
            // Column names end in a month of two digits: 3 becomes 03, giving ND_AMT03 and
            // TRU_D03.
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            const double wantD = accBefore.value("ND_AMT" + mm).toDouble() + (m == month ? debit : 0);
            const double wantC = accBefore.value("NC_AMT" + mm).toDouble() + (m == month ? credit : 0);
            QCOMPARE(acc.value("ND_AMT" + mm).toDouble(), wantD);
            QCOMPARE(acc.value("NC_AMT" + mm).toDouble(), wantC);
            QCOMPARE(dep.value("TRU_D" + mm).toDouble(), m == month ? debit : 0.0);
            QCOMPARE(dep.value("TRU_C" + mm).toDouble(), m == month ? credit : 0.0);
        }
        QCOMPARE(dep.value("USERNAME").toString(), QString("CLERK"));
        // Taking the same line out restores both rows exactly.
        QVERIFY(PostLedgerLine(db, line, false));
        // The whole account row is compared, including columns that posting should not touch.
        QCOMPARE(account(db, "6101"), accBefore);
        // There was no department row before the posting, so there is no earlier copy to compare
        // with. Its totals and budget columns must read 0 instead.
        const QVariantMap after = deptRow(db, "6101", "B0");
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.key().startsWith("TRU_") || it.key().startsWith("BGR_"))
                QCOMPARE(it.value().toDouble(), 0.0);
        QCOMPARE(port->messages.size(), 0);
    }

    // The account row gathers the lines of all departments, 10 + 20 = 30 debit and 5 credit, while
    // the department rows keep them apart.
    void departmentsAreRowsOfTheirOwn()
    {
        QVERIFY(PostLedgerLine(db, {"6101", "A0", QDate(2026, 2, 1), 10}, true));
        QVERIFY(PostLedgerLine(db, {"6101", "A1", QDate(2026, 2, 2), 20}, true));
        QVERIFY(PostLedgerLine(db, {"6101", "", QDate(2026, 2, 3), -5}, true));
        QCOMPARE(account(db, "6101").value("ND_AMT02").toDouble(), 30.0);
        QCOMPARE(account(db, "6101").value("NC_AMT02").toDouble(), 5.0);
        QCOMPARE(deptRow(db, "6101", "A0").value("TRU_D02").toDouble(), 10.0);
        QCOMPARE(deptRow(db, "6101", "A0").value("TRU_D00").toDouble(), 300.0);   // its opening stays
        QCOMPARE(deptRow(db, "6101", "A1").value("TRU_D02").toDouble(), 20.0);
        QCOMPARE(deptRow(db, "6101", "").value("TRU_C02").toDouble(), 5.0);
        // Three rows: A0 was there from its opening, while A1 and the empty department were made
        // by the postings. A second row for A0 would show here.
        QCOMPARE(Query(db, "ACBGM").where(Cond::eq("SBJ_NO", "6101")).count().scalar().toInt(), 3);
    }

    // Posts a debit and a red-ink credit into each of the twelve months, then checks that the 00
    // columns still hold what init() put there.
    void openingColumnIsNeverPosted()
    {
        for (int m = 1; m <= 12; ++m) {
            PostLedgerLine(db, {"6101", "A0", QDate(2026, m, 1), 1.5 * m}, true);
            PostLedgerLine(db, {"6101", "A0", QDate(2026, m, m), -2.5 * m, true}, true);
        }
        QCOMPARE(account(db, "6101").value("ND_AMT00").toDouble(), 500.0);
        QCOMPARE(account(db, "6101").value("NC_AMT00").toDouble(), 20.0);
        QCOMPARE(deptRow(db, "6101", "A0").value("TRU_D00").toDouble(), 300.0);
        QCOMPARE(deptRow(db, "6101", "A0").value("TRU_C00").toDouble(), 0.0);
        // An invalid QDate has month 0, which would name the opening column. The posting must
        // refuse such a line before it writes anything.
        QVERIFY_THROWS_EXCEPTION(EAppErr, PostLedgerLine(db, {"6101", "A0", QDate(), 5}, true));
        QCOMPARE(account(db, "6101").value("ND_AMT00").toDouble(), 500.0);
    }

    // A save posts its lines together: the same totals as line by line, with
    // one account on several lines, red ink, a line of 0, a department new
    // to the account, two months, and a line taken back.
    void linesPostedTogetherGiveTheTotalsOfEachLine()
    {
        // A line with its direction: add is true to post it and false to take it back.
        struct Queued {
            LedgerLine line;
            bool add;
        };
        // For 6101 in March this comes to 100 - 40 = 60 debit and 25 credit; in April 7.5 - 2.5 =
        // 5 debit. The line of 0 must still have the effect it has when posted alone.
        const std::vector<Queued> lines = {
            {{"6101", "A0", QDate(2026, 3, 5), 100}, true},
            {{"6101", "A0", QDate(2026, 3, 5), 40, true}, true},
            {{"6101", "B7", QDate(2026, 3, 5), -25}, true},
            {{"110102", "A0", QDate(2026, 3, 5), -115}, true},
            {{"110102", "", QDate(2026, 3, 5), 0}, true},
            {{"6101", "A0", QDate(2026, 4, 1), 7.5}, true},
            {{"6101", "A0", QDate(2026, 4, 1), 2.5}, false},
        };
        const auto totals = [&] { return tableRows(db, {"ACSBJ", "ACBGM"}); };
        QString expected;
        {
            // This transaction is never committed, so leaving the block undoes its postings and
            // the queue starts from the same ledgers.
            Transaction oneByOne(db);
            for (const Queued& q : lines)
                QVERIFY(PostLedgerLine(db, q.line, q.add));
            // Must be read inside the block, while the postings still stand.
            expected = totals();
        }
        // Proves that the postings changed something and were undone. Otherwise the comparison
        // after the queue could pass without the queue having done anything.
        QVERIFY(expected != totals());
        {
            Transaction save(db);
            LedgerPoster poster(db);
            for (const Queued& q : lines)
                poster.queue(q.line, q.add);
            // The queued lines are written here, and this has to happen before the commit for them
            // to belong to the save.
            poster.postQueued();
            save.commit();
        }
        QCOMPARE(totals(), expected);
        QCOMPARE(deptRow(db, "6101", "B7").value("USERNAME").toString(), QString("CLERK"));

        // An account missing from ACSBJ fails the save: nothing of it stays
        // (on the server the refusal comes with the commit's answer).
        const QString before = totals();
        try {
            Transaction save(db);
            LedgerPoster poster(db);
            // The good line is queued first, so the test shows that it too is dropped when the one
            // after it fails.
            poster.queue({"6101", "A0", QDate(2026, 5, 5), 9}, true);
            poster.queue({"9999", "A0", QDate(2026, 5, 5), -9}, true);
            poster.postQueued();
            save.commit();
            QFAIL("a line of a missing account was posted");
        } catch (const EAppErr& e) {
            // The message says that 9999 does not exist in ACSBJ. The wording is the same as when
            // a stored line is posted through the tables.
            QCOMPARE(e.message(), QString("错误：ACSBJ 中不存在 9999"));
        }
        // The exception left the block before the commit finished, so the transaction must have
        // been closed on the way out. A depth above 0 would carry over into the next save.
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(totals(), before);
        QCOMPARE(port->messages.size(), 0);
    }

    // A missing account is no exception here: one message goes to the port, neither ledger
    // changes, and the caller can go on with the next line.
    void missingAccountIsReportedAndSkipped()
    {
        TablePtr accounts = OpenTable("ACSBJ");
        TablePtr depts = OpenTable("ACBGM");
        TablePtr bad = storedLine("9999", "A0", QDate(2026, 4, 4), 70, false, 110);
        const int rowsBefore = Query(db, "ACBGM").count().scalar().toInt();
        PostLineToLedgers(*bad, *accounts, *depts, true);
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->messages[0], qMakePair(QString("错误：ACSBJ 中不存在 9999"), 2));
        QCOMPARE(Query(db, "ACBGM").count().scalar().toInt(), rowsBefore);
        // The sum runs over the whole chart, so the 70 cannot have landed on some other account
        // either.
        QCOMPARE(Query(db, "ACSBJ").sum(Expr::field("ND_AMT04"), "T").scalar().toDouble(), 0.0);
        // The next line of the same voucher still goes in, and the account
        // table then stands on its account.
        TablePtr good = storedLine("110102", "A0", QDate(2026, 4, 4), -70, false, 120);
        PostLineToLedgers(*good, *accounts, *depts, true);
        QCOMPARE(accounts->field("SBJ_NO").asString(), QString("110102"));
        QVERIFY(accounts->field("IS_DEF").asBoolean());
        QCOMPARE(account(db, "110102").value("NC_AMT04").toDouble(), 70.0);
        QCOMPARE(port->messages.size(), 1);
        // Taking the line out uses the same call with the last argument false. The credit of 70
        // goes back to 0.
        PostLineToLedgers(*good, *accounts, *depts, false);
        QCOMPARE(account(db, "110102").value("NC_AMT04").toDouble(), 0.0);
    }
};

QTEST_GUILESS_MAIN(TstLedgerPosting)
#include "tst_ledgerposting.moc"
