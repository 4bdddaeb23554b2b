// The balances window's figures: opening, months with the running balance on
// the account's side, the year's activity, groups of sub-accounts, stepping
// and levels.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "masterdata/AccountBalances.h"
#include "masterdata/support_chart.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// Row texts "MONTH ND NC NB" of the work table.
QStringList rowsOf(Table& t)
{
    // Spaces are taken out of MONTH so that padding in the name does not matter, and whole amounts
    // print without decimals: 100.0 becomes 100.
    QStringList out;
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(t.field("MONTH").asString().remove(' '))
                   .arg(t.field("ND_AMT").asFloat())
                   .arg(t.field("NC_AMT").asFloat())
                   .arg(t.field("NB_AMT").asFloat());
    return out;
}

} // namespace

// The tests share one database that is filled once, so a test that adds accounts has to take them
// away again.
class TstAccountBalances : public QObject, qwtest::SmallChartTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        setUpChart();
        // ND_ fields are debits and NC_ fields credits; 00 is the opening and 01 to 12 are the
        // months. 1101 opens with 100 and moves by 50 - 30 in January.
        Update(db, "ACSBJ").set("ND_AMT00", 100.0).set("ND_AMT01", 50.0).set("NC_AMT01", 30.0)
            .where(Cond::eq("SBJ_NO", "1101")).exec();
        // The group of 1102 gets its amounts from two sub-accounts, while 1102 itself has none. A
        // figure shown for 1102 must therefore come from summing.
        Update(db, "ACSBJ").set("ND_AMT00", 1000.0).set("ND_AMT02", 200.0).where(Cond::eq("SBJ_NO", "110201")).exec();
        Update(db, "ACSBJ").set("NC_AMT02", 80.0).set("ND_AMT12", 5.0).where(Cond::eq("SBJ_NO", "110202")).exec();
        Update(db, "ACSBJ").set("NC_AMT00", 300.0).set("NC_AMT03", 40.0).set("ND_AMT03", 10.0)
            .where(Cond::eq("SBJ_NO", "2143")).exec();
    }
    void cleanupTestCase() { tearDownChart(); }

    void debitSideAccount()
    {
        const AccountGroupFigures g = ReadAccountGroupFigures("1101", 0);
        QVERIFY(g.found);
        QCOMPARE(g.balance[0], 100.0);
        // 100 + 50 - 30 = 120, carried unchanged through the months without activity up to
        // December.
        QCOMPARE(g.balance[1], 120.0);
        QCOMPARE(g.balance[12], 120.0);
        AccountBalancesView v;
        QVERIFY(v.Show("1101", 0));
        const QStringList rows = rowsOf(v.rows());
        // One opening row, twelve months and a total.
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows[0], QString("期初 100 0 100"));
        QCOMPARE(rows[1], QString("一月 50 30 120"));
        QCOMPARE(rows[12], QString("十二月 0 0 120"));
        QCOMPARE(rows[13], QString("合计 50 30 0"));   // activity only, no balance
        QCOMPARE(v.caption(), QString("1101 现金科目余额"));
        QCOMPARE(v.level(), 1);
    }

    void creditSideAccountShowsACreditBalancePositive()
    {
        AccountBalancesView v;
        QVERIFY(v.Show("2143", 0));
        const QStringList rows = rowsOf(v.rows());
        QCOMPARE(rows[0], QString("期初 0 300 300"));
        // On the credit side the balance grows with credits: 300 + 40 - 10 = 330.
        QCOMPARE(rows[3], QString("三月 10 40 330"));
        QCOMPARE(rows[13], QString("合计 10 40 0"));
    }

    void groupSumsTheSubAccountsAndStepsAndLevelsMove()
    {
        AccountBalancesView v;
        QVERIFY(v.Show("1102", 0));
        QStringList rows = rowsOf(v.rows());
        QCOMPARE(rows[0], QString("期初 1000 0 1000"));
        // 1000 from 110201, plus its 200 in February, less the 80 of 110202, makes 1120.
        QCOMPARE(rows[2], QString("二月 200 80 1120"));
        // The debits are 200 in February and 5 in December, one from each sub-account; the opening
        // 1000 stays out of the total.
        QCOMPARE(rows[13], QString("合计 205 80 0"));
        // The next account of a main account is its first sub-account.
        QVERIFY(v.Next());
        QCOMPARE(v.group(), QString("110201"));
        // A level is the number's width in columns less three: four columns are level 1, six are
        // level 3 and ten are level 7.
        QCOMPARE(v.level(), 3);
        // Only the account's own 200 is left; the 5 and the 80 belong to 110202.
        QCOMPARE(rowsOf(v.rows())[13], QString("合计 200 0 0"));
        // Level 1 sums the main account again.
        QVERIFY(v.SetLevel(1));
        QCOMPARE(v.group(), QString("1102"));
        // Level 7 needs a ten-character number; a prefix that is no account changes nothing.
        QVERIFY(!v.SetLevel(7));
        // The refused level left the view on 1102, so one step back reaches 1101.
        QVERIFY(v.Prior());
        QCOMPARE(v.group(), QString("1101"));
        QVERIFY(v.Prior());   // the first account stays
        QCOMPARE(v.group(), QString("1101"));
        // An account that is not in the chart is refused, and the view keeps the group it had.
        QVERIFY(!v.Show("1199", 0));
        QCOMPARE(v.group(), QString("1101"));
    }

    // Levels count the columns of the number: 1103北京01 takes ten, the
    // most a number has, though it has eight characters.
    void levelsOfAChineseSubAccount_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("startLevel");
        QTest::addColumn<int>("level");
        // This is what SetLevel returns, not whether the group differs: asking for the present
        // level succeeds and stays put.
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("group");
        QTest::newRow("ten columns down to eight") << "1103北京01" << 7 << 5 << true << "1103北京";
        QTest::newRow("ten columns down to the main account") << "1103北京01" << 7 << 1 << true << "1103";
        // Refused although 1103北京01 exists, since a shorter number does not say which longer one
        // is meant.
        QTest::newRow("eight columns up to ten") << "1103北京" << 5 << 7 << false << "1103北京";
        QTest::newRow("eight columns stay") << "1103北京" << 5 << 5 << true << "1103北京";
    }
    void levelsOfAChineseSubAccount()
    {
        QFETCH(QString, start);
        QFETCH(int, startLevel);
        QFETCH(int, level);
        QFETCH(bool, moved);
        QFETCH(QString, group);
        qwtest::AddAccount(db, "1103", "零用金", "11");
        qwtest::AddAccount(db, "1103北京", "北京零用金", "11", true, {{"ND_AMT01", 30.0}});
        qwtest::AddAccount(db, "1103北京01", "北京一处", "11", true, {{"ND_AMT01", 20.0}});
        // Runs on every way out, including a failed comparison that returns early. Without it the
        // next data row would insert the 1103 accounts a second time, and later tests would meet
        // them.
        struct Remove {
            std::shared_ptr<Database> db;
            ~Remove() { DeleteRows(db, "ACSBJ", Cond::startsWith("SBJ_NO", "1103")); }
        } remove{db};
        AccountBalancesView v;
        QVERIFY(v.Show(start, 0));
        QCOMPARE(v.level(), startLevel);
        QCOMPARE(v.SetLevel(level), moved);
        QCOMPARE(v.group(), group);
        QCOMPARE(v.level(), moved ? level : startLevel);
    }

    void lastAccountStaysOnNext()
    {
        AccountBalancesView v;
        // 6101 is the highest number in the small chart, so a step forward finds nothing and stays
        // there.
        QVERIFY(v.Show("6101", 1));
        QCOMPARE(v.group(), QString("6101"));
    }
};

QTEST_GUILESS_MAIN(TstAccountBalances)
#include "tst_accountbalances.moc"
