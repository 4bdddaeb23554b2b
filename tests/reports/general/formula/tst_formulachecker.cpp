// The check the formula editors make before a formula is saved: each
// editor's vocabulary, the accounts, categories and projects of the year,
// and row references against the table's highest row number (40 here).
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaChecker.h"
#include "reports/general/formula/FormulaEvaluator.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;

// Runs formulas through the checker of each statement editor and compares the code and the
// offending text it returns. A second table feeds refused formulas to the evaluator as well, to
// show that both sides agree on what cannot be read. The checks depend on the accounts, categories
// and projects of the shared books and on four formula tables filled with 40 rows, so one row
// limit holds for all editors. The declaration below lets the editor enum travel through Qt Test's
// data columns.
Q_DECLARE_METATYPE(qw::FormulaStatement)

namespace {
constexpr auto Sheet = FormulaStatement::BalanceSheet;
constexpr auto Income = FormulaStatement::IncomeStatement;
constexpr auto Cash = FormulaStatement::CashFlow;
constexpr auto Ratio = FormulaStatement::Ratios;
} // namespace

class TstFormulaChecker : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;

    // Streams one data row in the order the columns were added: formula, editor, code, text. It
    // works only after the addColumn calls of the data function, and the text stays empty where
    // the code alone is expected.
    void add(const char* name, const QString& formula, FormulaStatement editor, int code, const QString& text = {})
    {
        QTest::newRow(name) << formula << editor << code << text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = formulabooks::MakeBooks();
        // One table per editor, each with rows 1 to 40. The checker takes its row limit from the
        // highest number stored, so without these rows the references in the data would have
        // nothing to be measured against.
        formulabooks::WriteNumberedRows("ZCFZSD", "ZC_NO", "DSbj_name", 40);
        formulabooks::WriteNumberedRows("SYSD", "SY_NO", "Sbj_name", 40);
        formulabooks::WriteNumberedRows("CFLTBLN", "CFL_NO", "CFL_NAME1", 40);
        formulabooks::WriteNumberedRows("CWBLSZ", "SY_NO", "SBJ_NAME", 40);
    }
    void cleanupTestCase() { books.reset(); }

    void checksFormula_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<FormulaStatement>("editor");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        add("empty", "  ", Sheet, 0);
        add("balance", "(1001).B", Sheet, 0);
        add("range with month", "(1001:1002).CE@1", Sheet, 0);
        add("rows and a function", "SUM(A1:A3)+A5-D39", Sheet, 0);
        add("typed in lower case", "(1001).b", Sheet, 0);
        // Months count from 1, so both 13 and 0 are refused, and the text handed back is the month
        // as typed.
        add("month 13", "(1001).B@13", Sheet, 4, "13");
        add("month 0", "(1001).DB@0", Income, 4, "0");
        add("unknown relation", "(1001).X", Sheet, 2, ".X");
        add("relation before a month", "(1001).Q@1", Sheet, 2, ".Q");
        // The category formula that the balance sheet accepts further down is looked up as an
        // account here, so 11 is reported as a missing account and not as a missing category.
        add("income statement checks accounts only", "(11).MB", Income, 1, "11");
        add("unknown function", "SUMM(A1:A3)", Income, 3, "SUMM");
        add("brackets", "(1001.B", Sheet, 5);
        add("missing account", "(9999).B", Sheet, 1, "9999");
        add("missing second account", "(1001:9999).B", Income, 1, "9999");
        // The blank is kept as part of the account number and not trimmed, so "1001 " is not found
        // although 1001 exists.
        add("blank inside a reference", "(1001 ).B", Sheet, 1, "1001 ");
        // A reference must lie below the highest row number: with 40 rows A39 passes and A40 is
        // refused, and row 0 is refused at the other end.
        add("row below the last", "A39", Sheet, 0);
        add("the last row", "A40", Sheet, 6, "A40");
        add("row 0", "A0+A1", Income, 6, "A0");
        add("column E", "E5", Sheet, 6, "E5");
        // The column range depends on the editor: the balance sheet takes D39 but not E5, the
        // income statement refuses C, and the ratios refuse B.
        add("column C in the income statement", "C5", Income, 6, "C5");
        add("function argument past the rows", "SUM(A1:A41)", Income, 6, "A41");
        add("category", "(11).MB", Sheet, 0);
        add("category range", "(11:21).ME", Sheet, 0);
        add("missing category", "(19).MB", Sheet, 8, "19");
        add("project", "(P01).IN", Cash, 0);
        add("missing project", "(P99).OUT", Cash, 7, "P99");
        add("cash flow account", "(1001).SN", Cash, 0);
        // The cash flow knows no multiplication, so "A1*2" is not split at the sign and comes back
        // whole as one bad row reference.
        add("cash flow has no *", "A1*2", Cash, 6, "A1*2");
        add("income statement multiplies", "A1*A2", Income, 0);
        add("income statement divides balances", "(1001).B/(1002).B", Income, 0);
        add("income statement takes a number", "A1+100", Income, 0);
        // The same formula passes in the income statement, so the refusal belongs to the editor
        // and not to the way the formula is written.
        add("balance sheet takes no number", "A1+100", Sheet, 6, "100");
        add("balance sheet refuses *", "A1*A2", Sheet, 9, "*");
        add("balance sheet refuses /", "(1001).B/(1002).B", Sheet, 9, "/");
        // Once a formula holds an account reference its terms are read as account terms, so A5 is
        // reported as an unknown relation although it would be a valid row.
        add("rows mixed with accounts", "(1001).B+A5", Sheet, 2, "A5");
        add("ratio of balances", "(1001).B/(2121).B", Ratio, 0);
        add("ratio of rows", "A1/A2", Ratio, 0);
        add("ratio column B", "A1/B2", Ratio, 6, "B2");
        add("ratio past the rows", "A1/A40", Ratio, 6, "A40");
        add("ratio category", "(11).MB/(21).ME", Ratio, 0);
        add("ratio missing category", "(19).ME", Ratio, 8, "19");
        add("ratio project", "(P01).IN/(P01).OUT", Ratio, 0);
        add("ratio missing project", "(P99).OUT", Ratio, 7, "P99");
        add("ratio missing account", "(9999).SY", Ratio, 1, "9999");
        add("ratio unknown relation", "(1001).X", Ratio, 2, ".X");
        add("ratio month", "(1001).B@13", Ratio, 4, "13");
        add("ratio function", "SUMM(A1:A3)", Ratio, 3, "SUMM");
        add("ratio brackets", "((1001).B", Ratio, 5);
        // What the evaluator could not read as written is refused.
        add("account without brackets", "2121.E", Sheet, 5);
        add("relation without an account", ".B", Sheet, 5);
        add("month followed by a relation", "(1001).B@13.E", Sheet, 4, "13.E");
        // Month 3 is good by itself, but everything after the @ belongs to the month, so "3.E" is
        // refused as a whole.
        add("good month followed by a relation", "(1001).B@3.E", Income, 4, "3.E");
        add("relation twice", "(1001).B.E", Sheet, 2, ".B.E");
        add("text between bracket and relation", "(1001)X.B", Sheet, 2, "X.B");
        add("operator between bracket and relation", "(1001)*.B", Cash, 2, "*.B");
        // The second reference has nothing after its bracket, so the unknown relation that is
        // reported is the empty text.
        add("reference without a relation", "(1001).B+(1002)", Income, 2, "");
        add("cash flow has no product of balances", "(1001).B*(1002).B", Cash, 3, ".B*");
        add("operator at the end after a month", "(1001).B@3-", Sheet, 4, "3-");
        add("operator at the end after a relation", "(1001).B-", Cash, 2, ".B-");
        add("operator at the end after a row", "A1+", Income, 6, "A1+");
        add("operator at the end after a function", "SUM(A1:A2)+", Sheet, 6, "+");
        // INF and NAN are words that a plain text-to-number conversion would accept, and 1E308*10
        // would overflow a double to infinity. The checker refuses them so that no such value
        // reaches a statement.
        add("INF is no number", "A1*INF", Income, 6, "INF");
        add("NAN is no number", "NAN", Income, 6, "NAN");
        add("exponent is no number", "1E308*10", Income, 6, "1E308");
        // A double holds any 15 decimal digits exactly but not any 16, so the limit for a typed
        // amount lies between this row and the next.
        add("sixteen digits are no amount", "A1+1234567890123456", Income, 6, "1234567890123456");
        add("fifteen digits are", "A1+123456789012345", Income, 0);
        // A range has to run downwards within one column and have exactly two ends; the four rows
        // from here break these rules one at a time.
        add("range running up", "SUM(A9:A1)", Income, 6, "A9:A1");
        add("MAX range running up", "MAX(A1,A9:A2)", Sheet, 6, "A9:A2");
        add("range across columns", "SUM(A1:B3)", Income, 6, "A1:B3");
        add("range of three ends", "SUM(A1:A3:A5)", Income, 6, "A1:A3:A5");
        add("range outside a function", "A1:A3", Income, 6, "A1:");
        add("operator inside a function", "SUM(A1+A2)", Income, 5);
        add("text after a function", "SUM(A1)A2", Sheet, 6, "A2");
        add("brackets without a function", "(A1)", Income, 3, "");
        add("brackets in brackets", "SUM((A1))", Income, 5);
        add("closing before opening", ")A1(", Income, 5);
        add("one row of a function", "SUM(A5)", Income, 0);
        add("range of three accounts", "(1001:1002:2121).B", Sheet, 1, "1001:1002:2121");
        add("function in an account formula", "(1001).B+SUM(1002)", Income, 3, "SUM");
        // The function name stands before a category reference, so it is the function that is
        // reported and not the category, which exists.
        add("function of a category", "MIN(11).MB", Ratio, 3, "MIN");
        add("list and range", "MAX(A1:A3,A7)", Income, 0);
    }

    void checksFormula()
    {
        QFETCH(QString, formula);
        QFETCH(FormulaStatement, editor);
        QFETCH(int, code);
        QFETCH(QString, text);
        const FormulaCheck c = FormulaChecker(editor).CheckExpress(formula);
        QCOMPARE(c.code, code);
        QCOMPARE(c.text, text);
    }

    // Formulas that the check let through and the evaluator then read
    // otherwise than written: a range left without its brackets gave the
    // term before it alone (or a row error), a NUL ended a term that was
    // then taken as complete. Each is refused in every editor, and every
    // statement's evaluator reports it beside the amount read before it.
    void refusesWhatTheEvaluatorCannotRead_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<FormulaStatement>("editor");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");

        // Built from a QChar because a NUL inside a C string literal would end the text there, and
        // the case would lose the very character it tests.
        const QString nul(QChar(0));
        const struct {
            const char* name;
            QString formula;
            int code;
            QString text;
            // The amount is what the evaluator has read before it stops: 1,105 where (1001).B
            // comes first, 0 where nothing readable precedes the fault. For control characters the
            // text is the position counted from 1, so the NUL after the eight characters of
            // "(1001).B" is at 9.
            double amount;
        } cases[] = {
            {"range after an addition", "(1001).B+1001:", 5, {}, 1105},
            {"range after a subtraction", "(1001).B-1002:", 5, {}, 1105},
            {"list after an addition", "(1001).B+1001,", 5, {}, 1105},
            {"NUL after an operator", "/" + nul, 10, "2", 0},
            {"NUL after a relation", "(1001).B" + nul, 10, "9", 0},
            {"tab inside a reference", "(10\t01).B", 10, "4", 0},
        };
        const struct {
            const char* name;
            FormulaStatement editor;
        } editors[] = {{"balance sheet", Sheet}, {"income statement", Income}, {"cash flow", Cash}, {"ratios", Ratio}};
        // Crosses six formulas with four editors into 24 rows; the editor's name goes into the row
        // name to keep the names distinct.
        for (const auto& c : cases)
            for (const auto& e : editors)
                QTest::addRow("%s, %s", c.name, e.name) << c.formula << e.editor << c.code << c.text << c.amount;
    }
    void refusesWhatTheEvaluatorCannotRead()
    {
        QFETCH(QString, formula);
        QFETCH(FormulaStatement, editor);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(double, amount);
        QCOMPARE(FormulaChecker(editor).CheckExpress(formula), (FormulaCheck{code, text}));

        // Three editors share the income-statement evaluator. The ratios differ by being limited
        // to column A, so the evaluator has to be set up here as it is for that statement.
        FormulaEvaluator ev(editor == Sheet ? FormulaEvaluator::BalanceSheet : FormulaEvaluator::IncomeStatement);
        if (editor == Ratio)
            ev.limitColumns(QStringLiteral("A"));
        ev.setStatementDate(formulabooks::M);
        // Makes room for 40 rows, the same number as the formula tables hold, before a formula is
        // evaluated as row 1.
        ev.sizeColumns(40);
        QCOMPARE(ev.CalcExpress(formula, 1), amount);
        // The amount alone could pass for a good result, for instance 1,105; the error text is
        // what tells a caller that the formula was not read to its end.
        QCOMPARE(ev.errorText(), kFormulaError);
    }

    // The highest row number is read at each check: a row added moves the limit.
    void rowLimitFollowsTheTable()
    {
        // One checker serves both checks, so a limit remembered from its construction would make
        // the second one fail.
        const FormulaChecker check(Sheet);
        QCOMPARE(check.CheckExpress("A40").code, 6);
        InsertRow(DataDatabase().get(), "ZCFZSD", {{"ZC_NO", " 41"}});
        QCOMPARE(check.CheckExpress("A40").code, 0);
        // Removes the added row again, because the other tests count on 40 as the highest number.
        DeleteRows(DataDatabase().get(), "ZCFZSD", Cond::eq("ZC_NO", " 41"));
    }

    void messagesNameWhatWasRefused_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("1") << 1 << "9999" << QStringLiteral("取数科目【9999】不存在,请检查!");
        QTest::newRow("2") << 2 << ".X" << QStringLiteral("取数关系【.X】不存在,请检查!");
        QTest::newRow("3") << 3 << "SUMM" << QStringLiteral("内置函数【SUMM】不存在,请检查!");
        QTest::newRow("4") << 4 << "13" << QStringLiteral("期初月份【13】不正确,请检查!");
        // Unbalanced brackets have no single offending piece, so this message carries no text,
        // while the others put the refused text between the brackets 【】.
        QTest::newRow("5") << 5 << "" << QStringLiteral("括号不匹配,请检查!");
        QTest::newRow("6") << 6 << "A40" << QStringLiteral("合计项目【A40】不正确,请检查!");
        QTest::newRow("7") << 7 << "P99" << QStringLiteral("取数专案【P99】不存在,请检查!");
        QTest::newRow("8") << 8 << "19" << QStringLiteral("取数科目类别【19】不存在,请检查!");
        QTest::newRow("10") << 10 << "3" << QStringLiteral("公式第【3】个字符是控制字符,请检查!");
    }
    void messagesNameWhatWasRefused()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(FormulaChecker::message({code, text}), message);
    }
};

QTEST_GUILESS_MAIN(TstFormulaChecker)
#include "tst_formulachecker.moc"
