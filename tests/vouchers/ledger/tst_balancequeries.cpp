// Balances at a date: whole months from the monthly totals, the date's month
// from the lines. Every query is checked against a reference that adds up
// the fixture's openings and lines directly.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <QtTest>

using namespace qw;
using namespace ledgertest;

namespace {

// One posted line and its day. The list below has to stay in date order, as postFixture makes one
// voucher of each run of equal dates.
struct Line {
    QDate date;
    L l;
};

// The fixture year 2026: openings and lines; the lines of one day are one voucher.
const QList<Line>& lines()
{
    // A positive amount is a debit, a negative one a credit, and true marks red ink, which turns
    // the effect round. Each day comes to zero by effect: on 31 March the two red credits of 50
    // give +100 against the plain credit of 100. The number after the flag is the foreign amount.
    static const QList<Line> v = {
        {{2026, 1, 15}, {"110101", "A0", 200}},        {{2026, 1, 15}, {"4101", "A1", -200}},
        {{2026, 2, 10}, {"110102", "A1", 80}},         {{2026, 2, 10}, {"2101", "B0", -80}},
        {{2026, 3, 1}, {"110101", "A1", 50}},          {{2026, 3, 1}, {"4101", "A0", -50}},
        {{2026, 3, 10}, {"110101", "A0", 30}},         {{2026, 3, 10}, {"110102", "A0", -30}},
        {{2026, 3, 15}, {"110101", "B0", 20, true}},   {{2026, 3, 15}, {"6101", "B0", -20, true}},
        {{2026, 3, 16}, {"110101", "A0", 7}},          {{2026, 3, 16}, {"6101", "A0", -7}},
        {{2026, 3, 20}, {"110102", "A0", 40}},         {{2026, 3, 20}, {"110101", "A1", -40}},
        {{2026, 3, 31}, {"4101", "A0", -50, true}},    {{2026, 3, 31}, {"110101", "A0", -50, true}},
        {{2026, 3, 31}, {"2101", "B0", -100}},
        {{2026, 4, 2}, {"1102", "A0", 350, false, 10}}, {{2026, 4, 2}, {"1103", "B0", -350, false, -5000}},
        {{2026, 4, 9}, {"1102", "A1", -35, true, -1}},  {{2026, 4, 9}, {"6101", "A1", -35, true}},
        {{2026, 4, 9}, {"2101", "B0", -70}},
        {{2026, 6, 30}, {"110101", "", 11}},           {{2026, 6, 30}, {"2101", "", -11}},
        {{2026, 12, 31}, {"110101", "A0", 5}},         {{2026, 12, 31}, {"4101", "A0", -5}},
    };
    return v;
}

// Account rows and department rows are two separate kinds of opening. A query reads one kind or
// the other, never both.
struct Opening {
    QString account, dept;   // dept null: the account row
    double debit, credit, fdebit, fcredit;
};
const QList<Opening>& openings()
{
    // The two kinds differ on purpose where it matters: 1102 has 100 foreign on its account row
    // but 60 under A0, and 1103 has a foreign opening under B0 alone. Reading the wrong kind
    // therefore gives a wrong figure.
    static const QList<Opening> v = {
        {"110101", QString(), 1000, 0, 0, 0}, {"110102", QString(), 0, 50, 0, 0},
        {"4101", QString(), 0, 300, 0, 0},    {"1102", QString(), 700, 0, 100, 0},
        {"110101", "A0", 600, 0, 0, 0},       {"110101", "A1", 400, 0, 0, 0},
        {"1102", "A0", 700, 0, 60, 0},        {"1103", "B0", 0, 0, 0, 7},
    };
    return v;
}

// Null stands for an account without a foreign currency. No account gives TWD, so a query for it
// must come to 0.
QString currencyOf(const QString& account)
{
    return account == "1102" ? "USD" : account == "1103" ? "JPY" : QString();
}

// An empty filter lets everything through, also the June lines that have no department. A1 below
// A0 is written out here, so a change to the fixture's departments has to be made here too.
bool deptPasses(const QString& filter, const QString& dep)
{
    if (filter.isEmpty())
        return true;
    return dep == filter || (filter == "A0" && dep == "A1");
}

// One query as the reference reads it. With exact set, text is a whole account number, otherwise
// the beginning of one; an empty beginning takes in every account.
struct Ask {
    QString text;
    bool exact = false;
    QString dept;
    QDate date;
    bool inclusive = true;
    QString currency;   // only accounts of this currency
};

bool accountMatches(const Ask& a, const QString& account)
{
    if (a.exact ? account != a.text : !account.startsWith(a.text))
        return false;
    // Only a null currency switches this test off. An empty but non-null one would pick the
    // accounts that have no currency.
    return a.currency.isNull() || currencyOf(account) == a.currency;
}

// The day from always counts; the day a.date counts only with inclusive.
bool lineCounts(const Ask& a, const Line& x, const QDate& from)
{
    return accountMatches(a, x.l.account) && deptPasses(a.dept, x.l.dept) && x.date >= from
        && (a.inclusive ? x.date <= a.date : x.date < a.date);
}

// Side 0 debit, 1 credit, 2 balance, by the definitions of the books.
double model(const Ask& a, int side)
{
    double r = 0;
    for (const Opening& o : openings()) {
        // Without a department only account rows count, with one only department rows. Adding both
        // would double 110101: 1000 + 600 + 400.
        const bool rowKind = a.dept.isEmpty() ? o.dept.isNull() : (!o.dept.isNull() && deptPasses(a.dept, o.dept));
        if (rowKind && accountMatches(a, o.account))
            r += side == 0 ? o.debit : side == 1 ? o.credit : o.debit - o.credit;
    }
    for (const Line& x : lines()) {
        if (!lineCounts(a, x, QDate(2026, 1, 1)))
            continue;
        // The sign of the amount chooses the side and the effect gives the figure. A red credit of
        // -50 has the effect +50, so it stays on the credit side and takes 50 off it.
        const double effect = LineEffect(x.l.amount, x.l.red);
        if (side == 2)
            r += effect;
        else if (side == 0 && x.l.amount > 0)
            r += effect;
        else if (side == 1 && x.l.amount < 0)
            r -= effect;
    }
    return r;
}

// The same walk over the foreign amounts, as a balance only. For 1102 at the end of April: 100 +
// 10 + 1, since the red credit of 1 adds.
double foreignModel(const Ask& a)
{
    double r = 0;
    for (const Opening& o : openings()) {
        const bool rowKind = a.dept.isEmpty() ? o.dept.isNull() : (!o.dept.isNull() && deptPasses(a.dept, o.dept));
        if (rowKind && accountMatches(a, o.account))
            r += o.fdebit - o.fcredit;
    }
    for (const Line& x : lines())
        if (lineCounts(a, x, QDate(2026, 1, 1)))
            r += LineEffect(x.l.foreign, x.l.red);
    return r;
}

// makeChart comes first because the account openings are updates of rows that must already exist.
// post is handed no database, so the year has to be open before this is called.
void postFixture(const std::shared_ptr<Database>& db)
{
    makeChart(db);
    for (const Opening& o : openings()) {
        if (o.dept.isNull())
            Update(db, "ACSBJ").set("ND_AMT00", o.debit).set("NC_AMT00", o.credit).set("FD_AMT00", o.fdebit)
                .set("FC_AMT00", o.fcredit).where(Cond::eq("SBJ_NO", o.account)).exec();
        else
            InsertRow(db, "ACBGM", {{"SBJ_NO", o.account}, {"DEP_NO", o.dept}, {"TRU_D00", o.debit},
                                    {"TRU_C00", o.credit}, {"FD_AMT00", o.fdebit}, {"FC_AMT00", o.fcredit}});
    }
    // The inner loop moves the same index on, so each pass takes one whole day. A date that came
    // back later in the list would become a second voucher.
    for (int i = 0; i < lines().size();) {
        std::vector<L> voucherLines;
        const QDate day = lines()[i].date;
        for (; i < lines().size() && lines()[i].date == day; ++i)
            voucherLines.push_back(lines()[i].l);
        post(day, voucherLines);
    }
}

} // namespace

// The books are posted once in initTestCase and the test slots only read them. A slot that posted
// something would shift the figures of those after it.
class TstBalanceQueries : public LedgerCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        openYear();
        postFixture(db);
        // Checked before any query, so that books posted wrongly are not mistaken for a query's
        // error.
        QCOMPARE(ledgerDifferences(db), QString());
        // Last year's folder, with a voucher of its own.
        const auto last = Database::open(root->addYear(2025));
        makeChart(last);
        // With the debit of 99 on 20 December this opening gives the 109 expected by the case on
        // last year's folder.
        Update(last, "ACSBJ").set("ND_AMT00", 10.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        VoucherWriter w(2025);
        VoucherData v = voucher(QDate(2025, 12, 20), {{"110101", "A0", 99}, {"4101", "A0", -99}});
        w.saveNew(v);
    }
    void cleanupTestCase()
    {
        closeYear();
    }

    // Every query at every kind of date, against the reference.
    void balancesAgreeWithTheLines()
    {
        // First and last days of months, days with and without a voucher, and the days next to
        // them: the places where whole months and single lines meet.
        const QList<QDate> dates = {{2026, 1, 1},  {2026, 1, 15}, {2026, 1, 31}, {2026, 3, 1},  {2026, 3, 2},
                                    {2026, 3, 15}, {2026, 3, 16}, {2026, 3, 31}, {2026, 4, 9},  {2026, 6, 29},
                                    {2026, 6, 30}, {2026, 7, 1},  {2026, 12, 30}, {2026, 12, 31}};
        // 110101 is asked both as a whole number and as a beginning, so both query functions must
        // reach the same balance.
        const QList<QPair<QString, bool>> texts = {{"1101", false}, {"110101", true}, {"110101", false}, {"11", false},
                                                   {"", false},     {"4101", true},   {"6101", true},    {"1", false}};
        const QStringList depts = {"", "A0", "A1", "B0"};
        int checked = 0;
        for (const QDate& d : dates)
            for (const auto& [text, exact] : texts)
                for (const QString& dep : depts)
                    for (bool incl : {false, true}) {
                        const Ask a{text, exact, dep, d, incl};
                        const QString what = QString("%1%2 %3 %4%5").arg(text, exact ? "=" : "*", dep, d.toString(Qt::ISODate),
                                                                         incl ? " incl" : "");
                        const double bal = exact ? AccountBalanceAt(text, incl, true, dep, d)
                                                 : GroupBalanceAt(text, incl, true, dep, d);
                        // qFuzzyCompare compares relatively and is of no use against 0, so 1 is
                        // added to both sides.
                        QVERIFY2(qFuzzyCompare(1 + bal, 1 + model(a, 2)),
                                 qPrintable(what + QString(": %1 <> %2").arg(bal).arg(model(a, 2))));
                        if (!exact) {
                            for (int side : {0, 1}) {
                                const double s = OpeningBalanceAt(text, side, true, dep, incl, d);
                                QVERIFY2(qFuzzyCompare(1 + s, 1 + model(a, side)),
                                         qPrintable(what + QString(" side %1: %2 <> %3").arg(side).arg(s).arg(model(a, side))));
                            }
                        }
                        ++checked;
                    }
        // A loop over an emptied list would otherwise pass without comparing anything.
        QVERIFY(checked > 0);
    }

    // The cases named by the rules, with their figures written out.
    void namedCases_data()
    {
        // The name of the query chooses the call in namedCases; a new name needs a branch there,
        // or the result stays 0.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("inclusive");
        QTest::addColumn<double>("expected");
        // Opening 1000 - 50, January +200, February +80.
        QTest::newRow("1 March, lines of the day not counted") << "group" << "1101" << "" << QDate(2026, 3, 1) << false << 1230.0;
        // The 50 debited to 110101 on 1 March is the whole difference from the case before.
        QTest::newRow("1 March with the day") << "group" << "1101" << "" << QDate(2026, 3, 1) << true << 1280.0;
        // + 10 March (+30, -30 in two sub-accounts), 15 March red debit 20.
        QTest::newRow("15 March, not the 16th") << "group" << "1101" << "" << QDate(2026, 3, 15) << true << 1260.0;
        QTest::newRow("before the first voucher: the opening") << "account" << "110101" << "" << QDate(2026, 1, 1) << false << 1000.0;
        // Openings 600 for A0 and 400 for A1, then the 200 of 15 January.
        QTest::newRow("department and the one below it") << "account" << "110101" << "A0" << QDate(2026, 1, 31) << true << 1200.0;
        QTest::newRow("the department below alone") << "account" << "110101" << "A1" << QDate(2026, 1, 31) << true << 400.0;
        // B0 has no opening here, only the red debit of 20.
        QTest::newRow("department outside the chain") << "account" << "110101" << "B0" << QDate(2026, 3, 31) << true << -20.0;
        // Credit side: opening 300 + 200 + 50, the red-ink credit of 31 March takes 50 off.
        QTest::newRow("red-ink credit lowers the credits") << "credit" << "4101" << "" << QDate(2026, 3, 31) << true << 500.0;
        QTest::newRow("and raises the balance") << "group" << "4101" << "" << QDate(2026, 3, 31) << true << -500.0;
        // Only 1101 is taken: 1260 up to 15 March, then +7, +40 - 40 and the red credit of 50. The
        // 700 of 1102 stays out.
        QTest::newRow("first group of a text") << "first" << "11" << "" << QDate(2026, 3, 31) << true << 1317.0;
        QTest::newRow("first group when none starts so") << "first" << "13" << "" << QDate(2026, 3, 31) << true << 0.0;
        QTest::newRow("foreign opening only on 1 January") << "foreign" << "11" << "" << QDate(2026, 1, 1) << false << 100.0;
        QTest::newRow("foreign after the lines") << "foreign" << "11" << "" << QDate(2026, 4, 30) << true << 100.0 + 10 + 1;
        // The department opening of 60 replaces the account's 100; the 1 comes from A1, below A0.
        QTest::newRow("foreign by department") << "foreign" << "11" << "A0" << QDate(2026, 4, 30) << true << 60.0 + 10 + 1;
        // The local amounts of the USD account; the red credit of 35 adds to the balance.
        QTest::newRow("local amounts of one currency") << "local" << "11" << "" << QDate(2026, 4, 30) << true << 700.0 + 350 + 35;
        QTest::newRow("last year's folder") << "lastyear" << "110101" << "" << QDate(2025, 12, 25) << true << 109.0;
        // Only month and day of the date count on the open year's books. The lines up to 25
        // December are in and the 5 of 31 December is not.
        QTest::newRow("last year's date on this year's books") << "openyear" << "110101" << "" << QDate(2025, 12, 25) << true
                                                               << 1000.0 + 200 + 50 + 30 - 20 + 7 - 40 + 50 + 11;
    }
    void namedCases()
    {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(QString, dept);
        QFETCH(QDate, date);
        QFETCH(bool, inclusive);
        QFETCH(double, expected);
        double got = 0;
        // For ForeignBalanceAt the flag before the currency chooses foreign or local amounts. The
        // flag after inclusive is false only for last year, where the date's own year gives the
        // folder.
        if (query == "group")
            got = GroupBalanceAt(text, inclusive, true, dept, date);
        else if (query == "account")
            got = AccountBalanceAt(text, inclusive, true, dept, date);
        else if (query == "credit")
            got = OpeningBalanceAt(text, 1, true, dept, inclusive, date);
        else if (query == "first")
            got = FirstGroupBalanceAt(text, inclusive, true, date);
        else if (query == "foreign")
            got = ForeignBalanceAt(text, inclusive, true, dept, true, "USD", date);
        else if (query == "local")
            got = ForeignBalanceAt(text, inclusive, true, dept, false, "USD", date);
        else if (query == "lastyear")
            got = AccountBalanceAt(text, inclusive, false, dept, date);
        else if (query == "openyear")
            got = AccountBalanceAt(text, inclusive, true, dept, date);
        QCOMPARE(got, expected);
    }

    void foreignAndLineScans()
    {
        // 2 and 9 April are the days of the foreign lines, so counting the day or not changes the
        // figures there.
        for (const QDate& d : {QDate(2026, 1, 1), QDate(2026, 4, 2), QDate(2026, 4, 9), QDate(2026, 12, 31)})
            for (const QString& dep : {QString(), QString("A0"), QString("B0")})
                for (const QString& cur : {QString("USD"), QString("JPY"), QString("TWD")})
                    for (bool incl : {false, true}) {
                        const Ask a{"11", false, dep, d, incl, cur};
                        QCOMPARE(ForeignBalanceAt("11", incl, true, dep, true, cur, d), foreignModel(a));
                        QCOMPARE(ForeignBalanceAt("11", incl, true, dep, false, cur, d), model(a, 2));
                        // The sides are held against the reference in local amounts only; foreign
                        // sides follow another rule and are checked by figures below.
                        QCOMPARE(OpeningForeignBalanceAt("11", 0, true, dep, false, cur, incl, d), model(a, 0));
                        QCOMPARE(OpeningForeignBalanceAt("11", 1, true, dep, false, cur, incl, d), model(a, 1));
                    }
        // Foreign sides look at the sign of FOR_AMT only, not at red ink.
        QCOMPARE(ForeignYearToDateSide("1102", 0, true, "", true, QDate(2026, 4, 30)), 10.0);
        // The red line of -1 is a credit of 1 here, and side 2 is then 10 - 1.
        QCOMPARE(ForeignYearToDateSide("1102", 1, true, "", true, QDate(2026, 4, 30)), 1.0);
        QCOMPARE(ForeignYearToDateSide("1102", 2, true, "", true, QDate(2026, 4, 30)), 9.0);
        // The amount does heed red ink: 10 + 1. The opening of 100 is in none of these
        // year-to-date figures.
        QCOMPARE(ForeignYearToDateAmount("1102", true, true, "", QDate(2026, 4, 30)), 11.0);
        // The 7 that 1103 has as a foreign opening belongs to B0, so it is not in a query without
        // a department.
        QCOMPARE(OpeningForeignBalanceAt("11", 1, true, "", true, "JPY", true, QDate(2026, 4, 30)), 5000.0);
        QCOMPARE(GroupMonthToDateAmount("1101", true, true, "", QDate(2026, 3, 15)), 50.0 + 0 - 20);
        QCOMPARE(GroupMonthToDateSide("1101", 0, true, "", true, QDate(2026, 3, 31)), 50.0 + 30 - 20 + 7 + 40);
        // 30 from 110102 and 40 from 110101, less the red credit of 50.
        QCOMPARE(GroupMonthToDateSide("1101", 1, true, "", true, QDate(2026, 3, 31)), 30.0 + 40 - 50);
        // The 7 of 16 March falls out because the day is not counted, the red 20 because it
        // belongs to B0.
        QCOMPARE(AccountMonthToDateAmount("110101", false, true, "A0", QDate(2026, 3, 16)), 50.0 + 30);   // A1 lies under A0
    }

    void accountSideScanShowsProgress()
    {
        // Earlier slots may have left lines and counts on the port, so both are reset before the
        // scan.
        port->clear();
        port->progressOpened = port->progressClosed = 0;
        QCOMPARE(AccountMonthToDateSide("110101", 0, true, true, QDate(2026, 3, 31)), 50.0 + 30 - 20 + 7);
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->progressClosed, 1);
        QCOMPARE(port->progressLines.value(0), QString("资料整理中．．．"));
        QCOMPARE(port->progressLines.value(1), QString("110101 整理中..."));
        // All six lines of 110101 in March are reported, also the two credits that do not enter
        // the debit figure.
        QCOMPARE(port->progressLines.size(), 2 + 6);   // then each of its March lines
        QVERIFY(port->messages.isEmpty());
    }

    void aYearWithoutFolderIsAnError()
    {
        // Folders exist for 2025 and 2026 only. The missing one must raise an error and not read
        // as a balance of 0.
        QVERIFY_THROWS_EXCEPTION(EDbError, GroupBalanceAt("1101", true, false, "", QDate(2024, 6, 30)));
    }
};

QTEST_GUILESS_MAIN(TstBalanceQueries)
#include "tst_balancequeries.moc"
