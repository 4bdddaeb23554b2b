// The cash-flow statement and the financial ratios: one pass each of the
// income-statement evaluator over the small year of support_formulabooks.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaCashFlow.h"
#include "reports/general/formula/FormulaEvaluator.h"
#include "reports/general/formula/FormulaLanguage.h"
#include "support/TableRows.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;
using formulabooks::M;
using qwtest::rowsOf;

namespace {

// Checks the builders that evaluate cash-flow and ratio formulas into a work table, comparing the
// results as shown text. The helpers replace the formula rows in the year database; a test then
// hands a builder an unnamed table and an income-statement evaluator and reads the finished rows
// back. The books are made once for the run and no test here adds a voucher, so the expected
// amounts rest on the same balances while formula rows and messages change. Row numbers are padded
// to three characters so that text order is number order: "  9" comes before " 10".
QString numberFormulacashflow(int n) { return QStringLiteral("%1").arg(n, 3); }

// Item, line, formula A, supplementary item, line, formula B.
void writeCashFlow(const QList<QStringList>& rows)
{
    const auto db = DataDatabase().get();
    // The old rows go first, since numbering starts at 1 again and leftovers from an earlier test
    // would mix with the new rows. An empty list therefore leaves the table empty.
    DeleteRows(db, "CFLTBLN", Cond());
    int n = 0;
    // The six entries are taken by position, so a row without a supplementary item still needs its
    // blank strings.
    for (const QStringList& r : rows)
        InsertRow(db, "CFLTBLN", {{"CFL_NO", numberFormulacashflow(++n)}, {"CFL_NAME1", r[0]}, {"Sort1", r[1]}, {"Express1", r[2]},
                                  {"CFL_NAME2", r[3]}, {"Sort2", r[4]}, {"Express2", r[5]}});
}

// Name, explanation, formula, shown mark.
void writeRatios(const QList<QStringList>& rows)
{
    const auto db = DataDatabase().get();
    DeleteRows(db, "CWBLSZ", Cond());
    int n = 0;
    for (const QStringList& r : rows)
        InsertRow(db, "CWBLSZ",
                  {{"SY_NO", numberFormulacashflow(++n)}, {"SBJ_NAME", r[0]}, {"SCaption", r[1]}, {"SRule", r[2]}, {"ISVISIBLE", r[3]}});
}

} // namespace

class TstFormulaCashFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

private Q_SLOTS:
    void initTestCase() { books = formulabooks::MakeBooks(); }
    void cleanupTestCase() { books.reset(); }
    // Qt Test runs this before every test function and every data row, so a message check sees
    // just what its own run reported.
    void init() { books->port->clear(); }

    // P01: 200 in and out on 10 January, a red-ink line of 25 on 25 March
    // that takes 25 off both; the forward reference reads 0 in the one pass.
    void cashFlow_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<QStringList>>("expected");
        // Cash at the month end is 1,000 + 200 - 120 + 50 - 25 = 1,105. Row 3 adds two rows
        // already evaluated, 175 + 175, while the forward reference B3 comes out blank and not as
        // 0.00.
        QTest::newRow("end of March") << M
                                      << QList<QStringList>{
                                             {"  1", "经营流入", "1", "175.00", "现金", "20", "1,105.00"},
                                             {"  2", "经营流出", "2", "175.00", "前引", "21", ""},
                                             {"  3", "合计", "3", "350.00", "", "", ""},
                                             {"  4", "末行", "4", "", "", "", ""}};
        // A date inside a month cuts by day: the vouchers of 20 and 25 March are not counted yet,
        // so cash is 1,000 + 200 - 120 = 1,080 and the project still shows its full 200.
        QTest::newRow("before the red line") << QDate(2026, 3, 15)
                                             << QList<QStringList>{
                                                    {"  1", "经营流入", "1", "200.00", "现金", "20", "1,080.00"},
                                                    {"  2", "经营流出", "2", "200.00", "前引", "21", ""},
                                                    {"  3", "合计", "3", "400.00", "", "", ""},
                                                    {"  4", "末行", "4", "", "", "", ""}};
    }
    void cashFlow()
    {
        QFETCH(QDate, date);
        QFETCH(QList<QStringList>, expected);
        // The line numbers " 1" and "2 " carry blanks on purpose; the statement is expected to
        // show them trimmed.
        writeCashFlow({{"经营流入", " 1", "(P01).IN", "现金", "20", "(1001).B"},
                       {"经营流出", "2 ", "(P01).OUT", "前引", "21", "B3"},
                       {"合计", "3", "A1+A2", "", "", ""},
                       {"末行", "4", "", "", "", ""}});
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        QVERIFY(FormulaCashFlowBuilder(work, ev).build(date));
        QCOMPARE(work.tableName(), kCashFlowWorkTable);
        QCOMPARE(rowsOf(work, {"CFL_NO", "CFL_NAME1", "Sort1", "Express1", "CFL_NAME2", "Sort2", "Express2"}), expected);
        QCOMPARE(ev.statementDate(), date);
    }

    void ratios()
    {
        // Row 1 is 1,105 / 550 = 2.009, shown as 2.01. Rows 2 and 3 divide by an opening of 0 and
        // by -30, and both must give 0.00, not an infinite or negative ratio. Row 5 doubles the
        // hidden row 4: 5,380 x 2 = 10,760. Row 7 looks forward to row 9 and reads 0, whereas row
        // 9 names the last row, 10, which is outside the permitted rows and gives the range error.
        writeRatios({{"流动比率", "现金/应付帐款", "(1001).B/(2121).B", "0"},
                     {"零除数", "现金/销货收入期初", "(1001).B/(4101).B@1", "0"},
                     {"负除数", "现金/乙客户", "(1001).B/(113102).B", "0"},
                     {"银行存款", "隐藏", "(1002).B", "1"},
                     {"引用隐藏", "A4*2", "A4*2", "0"},
                     {"B 列", "B1", "A1+B1", "0"},
                     {"前引", "A9", "A9", "0"},
                     {"零", "A2", "A2", "0"},
                     {"后引", "A10", "A10", "0"},
                     {"末行", "", "", "0"}});
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        QVERIFY(FormulaRatiosBuilder(work, ev).build(M));
        QCOMPARE(work.tableName(), kRatiosWorkTable);
        // The evaluator was made with the income statement's columns; the builder narrows it to A,
        // which is why B1 in row 6 is a range error.
        QCOMPARE(ev.columns(), QStringLiteral("A"));
        const QList<QStringList> rows = rowsOf(work, {"SY_NO", "Sbj_name", "SCaption", "SRule", "IsVisible"});
        QCOMPARE(rows, (QList<QStringList>{{"  1", "流动比率", "现金/应付帐款", "2.01", "0"},
                                           {"  2", "零除数", "现金/销货收入期初", "0.00", "0"},
                                           {"  3", "负除数", "现金/乙客户", "0.00", "0"},
                                           {"  5", "引用隐藏", "A4*2", "10,760.00", "0"},
                                           {"  6", "B 列", "B1", kRowRangeError, "0"},
                                           {"  7", "前引", "A9", "0.00", "0"},
                                           {"  8", "零", "A2", "0.00", "0"},
                                           {"  9", "后引", "A10", kRowRangeError, "0"},
                                           {" 10", "末行", "", "", "0"}}));
        // The hidden row is filtered out of the view, not deleted, so lifting the filter brings
        // the count from 9 back to 10.
        work.clearFilter();
        QCOMPARE(work.recordCount(), 10);
        QVERIFY(books->port->messages.isEmpty());
    }

    void ratioResultTexts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "0.00";
        // An amount that rounds to zero must lose its sign, or the statement would show "-0.00".
        QTest::newRow("negative zero") << -0.001 << "0.00";
        QTest::newRow("thousands") << 12345.678 << "12,345.68";
        QTest::newRow("negative") << -1.5 << "-1.50";
    }
    void ratioResultTexts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(FormulaRatiosBuilder::resultText(amount, QString()), text);
    }

    void emptyTablesAreTold_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<QString>("message");
        QTest::newRow("cash flow") << true << kNoCashFlowFormulas;
        QTest::newRow("ratios") << false << kNoRatioFormulas;
    }
    void emptyTablesAreTold()
    {
        QFETCH(bool, cash);
        QFETCH(QString, message);
        // Both formula tables are emptied whichever builder runs, so the message can only come
        // from the builder's own check.
        writeCashFlow({});
        writeRatios({});
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        const bool built = cash ? FormulaCashFlowBuilder(work, ev).build(M) : FormulaRatiosBuilder(work, ev).build(M);
        QVERIFY(!built);
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        // A refused build still leaves an open table with no rows, so a caller can read it without
        // a special case.
        QVERIFY(work.isOpen());
        QCOMPARE(work.recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TstFormulaCashFlow)
#include "tst_formulacashflow.moc"
