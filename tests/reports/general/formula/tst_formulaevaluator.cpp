// The formula evaluators over a year whose balances are worked out by hand
// (support_formulabooks.h): every relation on an account, a group and a
// range, month suffixes, statement dates at a month end, mid-month and on 31
// December, row references, functions, operators and the error texts.
#include "reports/general/formula/FormulaEvaluator.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;
using formulabooks::M;

namespace {

// The kinds are plain integers so that they can stand in a test data column without registering
// the evaluator's own enumeration as a meta type.
constexpr int IncomeKind = 0;
constexpr int SheetKind = 1;

// Column arrays of a statement of 10 rows (row 10 is its last).
void fillColumns(FormulaEvaluator& ev)
{
    // Sizing comes first, as a value is stored only if its row and column exist. Row 4 is left out
    // on purpose to read as 0, row 6 is negative, and row 10 holds a million, so a formula that
    // wrongly read the last row would stand out at once.
    ev.sizeColumns(10);
    const struct {
        int column, row;
        double value;
    } values[] = {{0, 1, 10}, {0, 2, 20}, {0, 3, 30}, {0, 5, 5},   {0, 6, -5}, {0, 7, 70},
                  {0, 9, 90}, {0, 10, 1e6}, {1, 1, 100}, {1, 2, 200}, {2, 1, 1000}, {3, 1, 4}};
    for (const auto& v : values)
        ev.storeColumnValue(v.column, v.row, v.value);
}

} // namespace

// The books are made once and only read afterwards. Each data row builds its own evaluator, sets
// the date and fills the columns, so no formula sees the state of another.
class TstFormulaEvaluator : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

    // An empty error means that the formula must be read without complaint. With an error given,
    // the expected value still counts: it is what the evaluator had reached, which shows whether
    // it stopped at the fault or went on past it.
    void add(const char* name, const QString& formula, int kind, const QDate& date, double expected,
             const QString& error = QString())
    {
        QTest::newRow(name) << formula << kind << date << expected << error;
    }

private Q_SLOTS:
    void initTestCase() { books = formulabooks::MakeBooks(); }
    void cleanupTestCase() { books.reset(); }

    // The expected values of account 1001 fit together and can be checked by hand: opening 1,000,
    // debits of the year 225 and credits 120 make 1,105 at the end of March. Change a line in the
    // books and many rows here change with it.
    void evaluatesFormula_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("error");

        // Balances of one account, a group and a range at the end of March.
        add("account B", "(1001).B", IncomeKind, M, 1105);
        add("account E", "(1001).E", IncomeKind, M, 1105);
        add("group DB: its debit accounts", "(1131).DB", IncomeKind, M, 100);
        add("group DE", "(1131).DE", IncomeKind, M, 100);
        add("group CB: its credit accounts, positive", "(1131).CB", IncomeKind, M, 30);
        add("group CE", "(1131).CE", IncomeKind, M, 30);
        // The group holds 113101 with a debit of 100 and 113102 with a credit of 30. DB and CB
        // pick one side each, 100 and 30, while B and AB net them to 70.
        add("group B nets", "(1131).B", IncomeKind, M, 70);
        add("group AB", "(1131).AB", IncomeKind, M, 70);
        // As a group CB turns the credit into a positive 30; as a range the same accounts are
        // taken as debit minus credit, so the figure keeps its minus sign.
        add("range CB stays negative", "(113101:113102).CB", IncomeKind, M, -30);
        add("range DB", "(113101:113102).DB", IncomeKind, M, 100);
        add("range B", "(113101:113102).B", IncomeKind, M, 70);
        add("range with a comma", "(113101,113102).AE", IncomeKind, M, 70);
        add("credit account E on its side", "(2121).E", IncomeKind, M, 550);
        // Even a range from an account to itself counts as a range, so the 550 that the account
        // alone shows on its credit side appears here as -550.
        add("credit account as a range: debit minus credit", "(2121:2121).E", IncomeKind, M, -550);
        add("credit account AB", "(2121).AB", IncomeKind, M, 550);
        add("credit account DB", "(2121).DB", IncomeKind, M, 0);
        add("range of two accounts", "(1001:1002).B", IncomeKind, M, 6485);
        add("revenue B", "(4101).B", IncomeKind, M, 555);
        // Amounts of the year and of the month; red ink counts against its side.
        add("DL leaves out the opening", "(1001).DL", IncomeKind, M, 225);
        // Together with the debits of 225 this gives SY: 225 - 120 = 105 on the debit side of
        // account 1001. The opening balance enters none of the three.
        add("CL", "(1001).CL", IncomeKind, M, 120);
        add("SY of a debit account", "(1001).SY", IncomeKind, M, 105);
        add("SY of a credit account", "(4101).SY", IncomeKind, M, 555);
        // The month's debits are 50 less a red entry of 25. With credits of 120 this makes SN 25 -
        // 120 = -95, and 1,200 before March becomes 1,105 after it.
        add("DF of the month, red ink less", "(1001).DF", IncomeKind, M, 25);
        add("CF", "(1001).CF", IncomeKind, M, 120);
        add("SN of a debit account", "(1001).SN", IncomeKind, M, -95);
        add("CF of a credit account, red ink less", "(4101).CF", IncomeKind, M, 55);
        add("SN of a credit account", "(4101).SN", IncomeKind, M, 55);
        // The second account is a cost account, so debits count as positive: 120 of 5101 less 55
        // of 4101 is 65. SY works the same way over the year: 120 - 555 = -435.
        add("range SN takes the second account's side", "(4101:5101).SN", IncomeKind, M, 65);
        add("range SY", "(4101:5101).SY", IncomeKind, M, -435);
        add("range DL", "(1001:1002).DL", IncomeKind, M, 605);
        add("range DF", "(1001:1002).DF", IncomeKind, M, 105);
        // Categories on the natural side of their class.
        add("category MB", "(11).MB", SheetKind, M, 6555);
        add("category ME of credit nature", "(21).ME", SheetKind, M, 550);
        add("revenue category", "(41).MB", IncomeKind, M, 555);
        // Each category is taken on its own natural side before adding, so 6,555 and 550 make
        // 7,105. Account ranges net debit against credit instead and would give the difference.
        add("range of categories of both natures", "(11:21).MB", SheetKind, M, 7105);
        add("category of costs", "(51).ME", SheetKind, M, 120);
        // Month suffixes.
        add("B@1 is the opening", "(1001).B@1", IncomeKind, M, 1000);
        // The suffix names the month whose beginning is meant. @3 is the balance that March starts
        // with, and the balance at the end of March therefore needs @4.
        add("B@3 is before March", "(1001).B@3", IncomeKind, M, 1200);
        add("B@4 is the end of March", "(1001).B@4", IncomeKind, M, 1105);
        add("DB@1", "(1131).DB@1", IncomeKind, M, 100);
        add("MB@3 in whole months", "(11).MB@3", SheetKind, M, 6570);
        // Amounts of the year or month depend on the statement date alone: the result equals that
        // of the same relation without a suffix.
        add("DL ignores the suffix", "(1001).DL@1", IncomeKind, M, 225);
        add("DF ignores the suffix", "(1001).DF@2", IncomeKind, M, 25);
        // Projects.
        add("project inflow, red ink less", "(P01).IN", IncomeKind, M, 175);
        add("project outflow, red ink less", "(P01).OUT", IncomeKind, M, 175);
        // The red entry of 25 falls after 15 March, so both flows still show the full 200 on that
        // day and 175 at the end of the month.
        add("project inflow before the red line", "(P01).IN", IncomeKind, QDate(2026, 3, 15), 200);
        add("project outflow before the red line", "(P01).OUT", IncomeKind, QDate(2026, 3, 15), 200);

        // Mid-month: the month's lines up to R.
        const QDate mid(2026, 3, 15);
        add("mid-month B", "(1001).B", IncomeKind, mid, 1080);
        // No debit has been posted to 1001 by the 15th, while the credit of 120 has: 1,200 - 120 =
        // 1,080 for the balance.
        add("mid-month DF", "(1001).DF", IncomeKind, mid, 0);
        add("mid-month CF", "(1001).CF", IncomeKind, mid, 120);
        add("mid-month DL", "(1001).DL", IncomeKind, mid, 200);
        add("mid-month CL", "(1001).CL", IncomeKind, mid, 120);
        // Categories are read in whole months only, so in mid-March the result is the same 6,570
        // as MB@3 gives.
        add("mid-month MB stops at February", "(11).MB", SheetKind, mid, 6570);
        add("mid-month credit account", "(2121).E", IncomeKind, mid, 500);
        // The debit of 50 is dated the 20th itself. It raises 1,080 to 1,130, which shows that the
        // upper bound of the date is included.
        add("a line dated R counts", "(1001).B", IncomeKind, QDate(2026, 3, 20), 1130);
        add("a line dated R counts in E", "(2121).E", IncomeKind, QDate(2026, 3, 20), 550);
        add("a line dated R counts in DF", "(1001).DF", IncomeKind, QDate(2026, 3, 20), 50);
        add("on the 1st", "(1001).B", IncomeKind, QDate(2026, 3, 1), 1200);
        add("DF on the 1st", "(1001).DF", IncomeKind, QDate(2026, 3, 1), 0);
        add("DL in January", "(1001).DL", IncomeKind, QDate(2026, 1, 31), 200);
        add("DL in January mid-month", "(1001).DL", IncomeKind, QDate(2026, 1, 20), 200);
        // The January debit of 200 is dated between the 6th and the 20th, so the 5th reads 0 and
        // the 20th already the full amount.
        add("DL before the first line", "(1001).DL", IncomeKind, QDate(2026, 1, 5), 0);

        // 31 December: that day's lines, the open year's tables.
        const QDate dec(2026, 12, 31);
        add("31 December B", "(1001).B", IncomeKind, dec, 1115);
        // The group grows from 70 to 110 on this last day and account 1001 from 1,105 to 1,115.
        // With 5,380 on 1002 the category below comes to 6,605.
        add("31 December group", "(1131).B", IncomeKind, dec, 110);
        add("31 December revenue", "(4101).B", IncomeKind, dec, 605);
        add("31 December DF", "(1001).DF", IncomeKind, dec, 10);
        add("31 December DL", "(1001).DL", IncomeKind, dec, 235);
        add("31 December CL", "(4101).CL", IncomeKind, dec, 605);
        add("31 December MB", "(11).MB", SheetKind, dec, 6605);

        // Row references, functions and operators.
        add("rows added", "A1+A2+A3", IncomeKind, M, 60);
        add("one row", "A5", IncomeKind, M, 5);
        // There is no precedence of multiplication over addition: (10 + 20) * 30 = 900, where the
        // usual rule would give 610.
        add("left to right", "A1+A2*A3", IncomeKind, M, 900);
        add("operator before a function applies", "A9-SUM(A1:A3)", IncomeKind, M, 30);
        add("function first, negated", "-SUM(A1:A2)", IncomeKind, M, -30);
        add("function multiplies", "A1*SUM(A1:A2)", IncomeKind, M, 300);
        add("SUM of a range", "SUM(A1:A3)", IncomeKind, M, 60);
        add("SUM of a list", "SUM(A1,A3,A5)", IncomeKind, M, 45);
        add("MAX of a range and a row", "MAX(A1:A3,A7)", IncomeKind, M, 70);
        add("MIN", "MIN(A1:A3)", IncomeKind, M, 10);
        add("AVG", "AVG(A1:A3)", IncomeKind, M, 20);
        add("function of one argument", "SUM(A5)", IncomeKind, M, 5);
        // ROUND is accepted as a name and gives 0 without an error, so a formula that uses it
        // looks valid and still yields nothing.
        add("ROUND computes nothing", "ROUND(A1:A3)", IncomeKind, M, 0);
        // Over A1:B2 only column A is read, hence 20 and not the 200 stored in B2. SUM over the
        // same range is an error, as the error rows below show.
        add("MAX of two columns reads the first", "MAX(A1:B2)", IncomeKind, M, 20);
        add("number subtracted", "A1-100", IncomeKind, M, -90);
        add("balance times a number", "(1001).B*100", IncomeKind, M, 110500);
        add("division", "A2/A1", IncomeKind, M, 2);
        add("division by 0 gives 0", "A1/A4", IncomeKind, M, 0);
        // The divisor must be greater than 0. Dividing 10 by the -5 of row 6 gives 0 and not -2,
        // and no error is set.
        add("division by a negative gives 0", "A1/A6", IncomeKind, M, 0);
        add("division by a negative balance gives 0", "(1001).B/(113102).B", IncomeKind, M, 0);
        add("balances subtracted", "(1001).B-(1002).B", IncomeKind, M, -4275);
        add("credit balances added", "(1131).CE+(2121).CE", IncomeKind, M, 580);
        add("row 0 reads 0", "A0", IncomeKind, M, 0);
        // A balance sheet formula drops constants and adds where "*" stands, so 10 + 100 stays 10.
        // The income statement computes with both.
        add("balance sheet: numbers are nothing", "A1+100", SheetKind, M, 10);
        add("balance sheet: * adds", "(1001).B*(1002).B", SheetKind, M, 6485);
        add("balance sheet: operator before a function", "A1-SUM(A1:A3)", SheetKind, M, -50);
        add("balance sheet: columns C and D", "C1+D1", SheetKind, M, 1004);

        // Error texts.
        add("missing account", "(9999).B", IncomeKind, M, 0, kFormulaError);
        // A missing account ends the reading: the 1,105 before it is kept and the valid term after
        // it is not added.
        add("missing account stops reading", "(1001).B+(9999).B+(1002).B", IncomeKind, M, 1105, kFormulaError);
        add("month 13", "(1001).B@13", IncomeKind, M, 0, kMonthError);
        add("month 0", "(1001).B@0", IncomeKind, M, 0, kMonthError);
        // A wrong month only loses its own term. Reading goes on and adds the 5,380 of the next
        // one, and the error text is still set.
        add("a bad month goes on reading", "(1001).B@13+(1002).B", IncomeKind, M, 5380, kMonthError);
        add("SUM across columns", "SUM(A1:B2)", IncomeKind, M, 0, kSumColumnsError);
        // Like a wrong month this fault does not stop the reading: 10 + 20 from the terms around
        // it gives 30.
        add("SUM across columns goes on", "A1+SUM(A1:B2)+A2", IncomeKind, M, 30, kSumColumnsError);
        add("missing category", "(99).MB", SheetKind, M, 0, kFormulaError);
        add("missing project", "(P99).IN", IncomeKind, M, 0, kFormulaError);
        add("balance sheet reads no project", "(P01).IN", SheetKind, M, 0, kFormulaError);
        // Row references are checked wherever they stand.
        add("last row", "A10", IncomeKind, M, 0, kRowRangeError);
        // Rows from the last one on cannot be named. With 10 rows the highest usable reference is
        // A9, which also holds for the ends of a range and the members of a list.
        add("past the rows", "A11", IncomeKind, M, 0, kRowRangeError);
        add("far past the rows", "A1+A99", IncomeKind, M, 10, kRowRangeError);
        add("range to the last row", "SUM(A1:A10)", IncomeKind, M, 0, kRowRangeError);
        add("list past the rows", "MAX(A1,A12)", IncomeKind, M, 0, kRowRangeError);
        add("letter outside the columns", "E5", IncomeKind, M, 0, kRowRangeError);
        add("income statement has no column C", "C1", IncomeKind, M, 0, kRowRangeError);
        add("balance sheet has no column E", "A1+E5", SheetKind, M, 10, kRowRangeError);
        add("mixed formula, row past the rows", "(1001).B+A10", IncomeKind, M, 1105, kRowRangeError);
        add("mixed formula, row in range", "(1001).B+A1", IncomeKind, M, 1115);
        // Read as the checker reads it, or an error: never a silent 0 or a wrong sign.
        add("account without brackets", "2121.E", IncomeKind, M, 0, kFormulaError);
        add("account without brackets after a term", "(1001).B+2121.E", IncomeKind, M, 1105, kFormulaError);
        add("unknown relation", "(1001).X", IncomeKind, M, 0, kFormulaError);
        add("relation with more after it", "(1001).BX", SheetKind, M, 0, kFormulaError);
        add("relation twice", "(1001).B.E", IncomeKind, M, 0, kFormulaError);
        add("month followed by a relation", "(1001).B@13.E", IncomeKind, M, 0, kMonthError);
        // An operator with nothing after it is ignored without an error, so the value is the one
        // in front of it.
        add("operator at the end", "(1001).B@3-", IncomeKind, M, 1200);
        add("operator at the end of rows", "A1+", SheetKind, M, 10);
        add("lower case as stored by hand", "(1001).b@3+a1", IncomeKind, M, 1210);
        // Words and exponents that a general number parser would accept are refused here. The 10
        // already read stays as the result.
        add("INF is no number", "A1*INF", IncomeKind, M, 10, kRowRangeError);
        add("NAN is no number", "NAN", IncomeKind, M, 0, kRowRangeError);
        add("exponent is no number", "1E308*10", IncomeKind, M, 0, kRowRangeError);
        // Each factor is close to 10 to the 15th, so 21 of them come near 10 to the 315th, past
        // the limit of a double at about 1.8 times 10 to the 308th. The result must be 0 with an
        // error and not infinity.
        add("past what a double holds", QStringList(21, "999999999999999").join('*'), IncomeKind, M, 0, kFormulaError);
        add("range running up", "SUM(A9:A1)", IncomeKind, M, 0, kRowRangeError);
        add("range running up stops reading", "A1+MAX(A3:A1)+A2", IncomeKind, M, 10, kRowRangeError);
        add("balance sheet has no project relation", "(1001).IN", SheetKind, M, 0, kFormulaError);
        // A range or list means something only as the argument of a function. Outside one, reading
        // stops there and keeps what came before, which in the next row is the 5 of A5.
        add("range of rows outside a function", "A1:A3", IncomeKind, M, 0, kRowRangeError);
        add("list of rows outside a function", "A5+A1,A3", SheetKind, M, 5, kRowRangeError);
    }

    void evaluatesFormula()
    {
        QFETCH(QString, formula);
        QFETCH(int, kind);
        QFETCH(QDate, date);
        QFETCH(double, expected);
        QFETCH(QString, error);
        FormulaEvaluator ev(kind == SheetKind ? FormulaEvaluator::BalanceSheet : FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(date);
        fillColumns(ev);
        const double v = kind == SheetKind ? ev.CalcZCFZExpress(formula, 1) : ev.CalcSYFXExpress(formula, 1);
        QCOMPARE(ev.errorText(), error);
        // An absolute tolerance is used because many rows expect exactly 0, where a relative
        // comparison leaves no room at all. A result that is not a number fails as well, since its
        // comparison is false.
        QVERIFY2(qAbs(v - expected) < 1e-9, qPrintable(QStringLiteral("%1 gave %2").arg(formula).arg(v, 0, 'f', 4)));
    }

    // Consolidation rates multiply the terms read from the books, not the rows.
    void multiplierScalesTermsOnly_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("expected");
        // The rate of 2 doubles the 1,105 read from the books. Row values were already scaled when
        // their own formulas were computed, so "A1+(1001).B" is 10 + 2 * 1,105 = 2,220, and the
        // constant 100 is taken once.
        QTest::newRow("balance") << "(1001).B" << 2210.0;
        QTest::newRow("negated balance") << "-(1001).B" << -2210.0;
        QTest::newRow("row") << "A1" << 10.0;
        QTest::newRow("row and balance") << "A1+(1001).B" << 2220.0;
        QTest::newRow("number") << "(1001).B-100" << 2110.0;
    }
    void multiplierScalesTermsOnly()
    {
        QFETCH(QString, formula);
        QFETCH(double, expected);
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(M);
        fillColumns(ev);
        QCOMPARE(ev.CalcExpress(formula, 2.0), expected);
        QVERIFY(ev.errorText().isEmpty());
    }

    // The error of one formula does not stay for the next.
    void errorClearedWhenAFormulaStarts()
    {
        // One evaluator serves both formulas on purpose, as in a statement that works through its
        // rows. If the text stayed, every row after a faulty one would be reported as wrong.
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(M);
        fillColumns(ev);
        ev.CalcExpress("(9999).B", 1);
        QCOMPARE(ev.errorText(), kFormulaError);
        QCOMPARE(ev.CalcExpress("A1", 1), 10.0);
        QVERIFY(ev.errorText().isEmpty());
    }

    // Arrays hold exactly the statement's rows: nothing is stored past them.
    void nothingStoredOutsideTheArrays()
    {
        // Rows count from 1 and columns from 0 to 3, so 3,3 is the last valid place. Storing
        // outside is refused with false, and reading outside gives 0, also for a negative row.
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        ev.sizeColumns(3);
        QVERIFY(ev.storeColumnValue(3, 3, 7));
        QVERIFY(!ev.storeColumnValue(0, 4, 7));
        QVERIFY(!ev.storeColumnValue(0, 0, 7));
        QVERIFY(!ev.storeColumnValue(4, 1, 7));
        QCOMPARE(ev.columnValue(3, 3), 7.0);
        QCOMPARE(ev.columnValue(0, 4), 0.0);
        QCOMPARE(ev.columnValue(0, -1), 0.0);
    }

    // The evaluator reads the year database it is given, not the open one.
    void readsTheDatabaseItIsGiven()
    {
        const auto other = books->root->yearDb();
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet, FormulaBooks(other));
        ev.setStatementDate(M);
        QCOMPARE(ev.CalcExpress("(1001).B", 1), 1105.0);
        // Making this root switches the open database while the first evaluator is in use. That
        // one must go on reading the books it was given; the one created below without books turns
        // to the open root, which has no account 1001, and reports an error.
        qwtest::TestDataRoot empty;   // another data root, now the open one
        QCOMPARE(ev.CalcExpress("(1001).B", 1), 1105.0);
        FormulaEvaluator open(FormulaEvaluator::BalanceSheet);
        open.setStatementDate(M);
        open.CalcExpress("(1001).B", 1);
        QCOMPARE(open.errorText(), kFormulaError);
    }
};

// The evaluator needs no widgets, so the test runs on a plain QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TstFormulaEvaluator)
#include "tst_formulaevaluator.moc"
