// The statement run around the evaluators (two passes, forward references)
// and the work tables of the formula balance sheet and income statement:
// amounts as texts, empty for 0, error texts in place, "说明" columns and
// "不显示" rows.
#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "reports/general/formula/FormulaBalanceSheet.h"
#include "reports/general/formula/FormulaIncomeStatement.h"
#include "reports/general/formula/FormulaStatementRun.h"
#include "support/TableRows.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;
using formulabooks::M;
using qwtest::rowsOf;
using formulabooks::IncomeRow;
using formulabooks::SheetRow;

// Runs formula rows against sample books, first straight through FormulaStatementRun and
// FormulaCellText, then through the two builders that fill a work Table. The books are made once
// and shared, so tests that depend on the stored formulas write them first, and init() empties the
// port's messages. The expected figures follow from the accounts: on date M, 1001 stands at
// 1,105.00 and 1002 at 5,380.00. A reference such as A10 names a column and a row number, not the
// printed number beside the name.
class TstFormulaStatements : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

private Q_SLOTS:
    void initTestCase() { books = formulabooks::MakeBooks(); }
    void cleanupTestCase() { books.reset(); }
    void init() { books->port->clear(); }

    // A reference to a later row is right after the second pass when that row
    // reads the books; a chain of two steps stays 0 at its start.
    void twoPassesResolveOneStepForward()
    {
        std::vector<FormulaTableRow> rows;
        // Numbers are padded to three places, as in the stored tables. Row 13 stays empty so that
        // row 12 is not the last one; in balanceSheetWorkTable a reference to the last row gives
        // kRowRangeError.
        for (int n = 1; n <= 13; ++n)
            rows.push_back({QStringLiteral("%1").arg(n, 3), {QString(), QString()}});
        // Row 3 reads row 10, which reads row 12. The first pass gives them 0, 0 and 1,105.00. In
        // the second, row 3 runs before row 10 and still finds its 0, while rows 5 and 10 find
        // 1,105.00.
        rows[2].formulas[0] = "A10";
        rows[9].formulas[0] = "A12";
        rows[11].formulas[0] = "(1001).B";
        rows[4].formulas[0] = "A12";
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(M);
        const auto cells = FormulaStatementRun(ev, 2).run(rows);
        QCOMPARE(cells[11][0].amount, 1105.0);
        QCOMPARE(cells[9][0].amount, 1105.0);
        QCOMPARE(cells[4][0].amount, 1105.0);
        QCOMPARE(cells[2][0].amount, 0.0);
        // The evaluated flag tells a formula that came to 0 from a cell without a formula, such as
        // row 1.
        QVERIFY(cells[2][0].evaluated);
        QVERIFY(!cells[0][0].evaluated);
        QCOMPARE(ev.columnValue(0, 10), 1105.0);
        // One pass: every forward reference reads 0.
        const auto once = FormulaStatementRun(ev, 1).run(rows);
        // The evaluator held 1,105.00 for row 12 after the run before, so a 0 here also shows that
        // a run starts from cleared values.
        QCOMPARE(once[9][0].amount, 0.0);
        QCOMPARE(once[11][0].amount, 1105.0);
    }

    // Rows are run in ascending row number whatever the order they come in.
    void rowsRunInRowNumberOrder()
    {
        std::vector<FormulaTableRow> rows{{" 2", {"(1002).B", QString()}}, {" 1", {"A2", QString()}},
                                          {" 3", {QString(), QString()}}};
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(M);
        // Results come back in the order the rows were passed in, so cells[0] belongs to row 2. A
        // second pass would give row 1 the 5,380.00 and hide the order of running.
        const auto cells = FormulaStatementRun(ev, 1).run(rows);
        QCOMPARE(cells[1][0].amount, 0.0);   // row 1 ran before row 2
        QCOMPARE(cells[0][0].amount, 5380.0);
    }

    // Numbers outside the rows (a table edited by other means) are shown but never stored.
    void rowsWithGapsStoreNothingOutside()
    {
        std::vector<FormulaTableRow> rows{{"  1", {"(1001).B", QString()}}, {"  7", {"(1002).B", QString()}},
                                          {"  8", {"A1+A7", QString()}}};
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        ev.setStatementDate(M);
        const auto cells = FormulaStatementRun(ev, 2).run(rows);
        QCOMPARE(cells[1][0].amount, 5380.0);
        QCOMPARE(cells[2][0].amount, 1105.0);
        // The amount is kept beside the error: A1 gives 1,105.00, and A7, beyond the three rows,
        // adds 0.
        QCOMPARE(cells[2][0].error, kRowRangeError);
        QCOMPARE(ev.columnValue(0, 7), 0.0);
    }

    void cellTexts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("amount") << 1234567.891 << QString() << "1,234,567.89";
        QTest::newRow("negative") << -65.0 << QString() << "-65.00";
        QTest::newRow("zero is empty") << 0.0 << QString() << "";
        QTest::newRow("zero at the decimals") << 0.004 << QString() << "";
        QTest::newRow("error in place") << 12.0 << kFormulaError << kFormulaError;
    }
    void cellTexts()
    {
        QFETCH(double, amount);
        QFETCH(QString, error);
        QFETCH(QString, text);
        FormulaCell c;
        c.evaluated = true;
        c.amount = amount;
        c.error = error;
        QCOMPARE(FormulaCellText(c), text);
    }

    void balanceSheetWorkTable()
    {
        // Columns A and B are the amounts of the left half, C and D those of the right. 现金 is row
        // 2 although its printed number is 1, so A2+A3+A5 adds 1,000.00, 5,000.00 and 70.00 to
        // 6,070.00.
        formulabooks::WriteSheetFormulas({
            {"流动资产:", "", "", "", "流动负债:", "", "", ""},
            {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
            {"银行存款", "2", "(1002).B@1", "(1002).B", "股本", "12", "(3101).B@1", "(3101).B"},
            {"应收帐款", "3", "", "B5", "", "", "", ""},
            {"应收净额", "4", "(1131).B@1", "(1131).B", "", "", "", ""},
            {"错误", "5", "(9999).B", "(1001).B@13", "超出", "13", "A9", ""},
            {"差额", "6", "A2-A2", "B2-B8", "", "", "", ""},
            {"现金再列", "7", "", "(1001).B", "", "", "", ""},
            {"资产总计", "8", "A2+A3+A5", "B2+B3+B4", "负债及权益总计", "14", "C2+C3", "D2+D3"},
        });
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        QVERIFY(FormulaBalanceSheetBuilder(work, ev).build(M));
        QCOMPARE(work.tableName(), kBalanceSheetWorkTable);
        const QStringList fields{"ZC_NO", "DSBJ_NAME", "DSBJ_NO", "DSBJ_AMT1", "DSBJ_AMT2",
                                 "CSBJ_NAME", "CSBJ_NO", "CSBJ_AMT1", "CSBJ_AMT2", "Flag"};
        const QList<QStringList> rows = rowsOf(work, fields);
        QCOMPARE(rows.size(), 9);
        QCOMPARE(rows[0], (QStringList{"  1", "流动资产:", "", "", "", "流动负债:", "", "", "", ""}));
        QCOMPARE(rows[1], (QStringList{"  2", "现金", "1", "1,000.00", "1,105.00", "应付帐款", "11", "500.00", "550.00", ""}));
        QCOMPARE(rows[2], (QStringList{"  3", "银行存款", "2", "5,000.00", "5,380.00", "股本", "12", "5,570.00", "5,570.00", ""}));
        QCOMPARE(rows[3][4], QStringLiteral("70.00"));   // B5, one row ahead
        QCOMPARE(rows[4].mid(3, 2), (QStringList{"70.00", "70.00"}));
        // Three errors side by side: account 9999, month 13, and A9, which names the last of the
        // nine rows. B8 in the next row is accepted.
        QCOMPARE(rows[5].mid(3, 5), (QStringList{kFormulaError, kMonthError, "超出", "13", kRowRangeError}));
        // 0 in both passes, and 1,105.00 in the first pass but 0 in the second.
        QCOMPARE(rows[6].mid(3, 2), (QStringList{"", ""}));
        QCOMPARE(rows[8], (QStringList{"  9", "资产总计", "8", "6,070.00", "6,555.00", "负债及权益总计", "14",
                                       "6,070.00", "6,120.00", ""}));
        QVERIFY(books->port->messages.isEmpty());
    }

    void incomeStatementWorkTable()
    {
        // After the two formulas come flags: the fifth and sixth values make the first and second
        // amount column show its text as written, and the seventh hides the row. Flags left out
        // count as not set.
        formulabooks::WriteIncomeFormulas({
            {"营业收入", "1", "(4101).CF", "(4101).CL"},
            {"说明行", "", "本期", "--", "1", "1"},
            {"销货成本", "2", "(5101).DF", "(5101).DL", "0", "0", "1"},
            {"毛利", "3", "A1-A3", "B1-B3"},
            {"毛利率", "4", "A4/A1*100", "B4/B1*100"},
            {"合计", "5", "", ""},
        });
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
        QVERIFY(FormulaIncomeStatementBuilder(work, ev).build(M));
        QCOMPARE(work.tableName(), kIncomeStatementWorkTable);
        // 毛利 is 55.00 less the hidden 120.00, that is -65.00, and 毛利率 is -65 / 55 * 100 = -118.18.
        // The second column gives 555 - 120 = 435 and 435 / 555 * 100 = 78.38.
        const QList<QStringList> rows = rowsOf(work, {"SY_NO", "SBJ_NAME", "SBJ_NO", "SBJ_AMT1", "SBJ_AMT2", "KSMark"});
        // The hidden row is computed (the rows after it read it) but not in the view.
        QCOMPARE(rows, (QList<QStringList>{{"  1", "营业收入", "1", "55.00", "555.00", "0"},
                                           {"  2", "说明行", "", "本期", "--", "0"},
                                           {"  4", "毛利", "3", "-65.00", "435.00", "0"},
                                           {"  5", "毛利率", "4", "-118.18", "78.38", "0"},
                                           {"  6", "合计", "5", "", "", "0"}}));
        QCOMPARE(work.recordCount(), 5);
        // The hidden row is held back by a filter on the table, so its record is there again once
        // the filter is cleared.
        work.clearFilter();
        QCOMPARE(work.recordCount(), 6);
    }

    void emptyFormulaTablesAreTold_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("message");
        QTest::newRow("balance sheet") << true << kNoBalanceSheetFormulas;
        QTest::newRow("income statement") << false << kNoIncomeStatementFormulas;
    }
    void emptyFormulaTablesAreTold()
    {
        QFETCH(bool, sheet);
        QFETCH(QString, message);
        formulabooks::WriteSheetFormulas({});
        formulabooks::WriteIncomeFormulas({});
        Table work(nullptr, QString());
        FormulaEvaluator ev(sheet ? FormulaEvaluator::BalanceSheet : FormulaEvaluator::IncomeStatement);
        const bool built = sheet ? FormulaBalanceSheetBuilder(work, ev).build(M)
                                 : FormulaIncomeStatementBuilder(work, ev).build(M);
        QVERIFY(!built);
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        // The table is open and empty although build() returned false, so isOpen() does not tell
        // whether a statement was built.
        QVERIFY(work.isOpen());
        QCOMPARE(work.recordCount(), 0);
    }

    void dateOutsideTheOpenYearIsRefused()
    {
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        // A wrong date is an exception, while an empty formula table is a message and a false
        // return, so a caller has to handle both.
        QVERIFY_THROWS_EXCEPTION(EAppErr, FormulaBalanceSheetBuilder(work, ev).build(QDate(2025, 12, 31)));
    }
};

// No window is opened and messages go to the books' port, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstFormulaStatements)
#include "tst_formulastatements.moc"
