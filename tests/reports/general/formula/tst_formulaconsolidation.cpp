// The consolidated balance sheet and income statement over the small
// companies of support_formulabooks, made as the company window makes them:
// the company list with currencies and rates, the currency check, the
// rate-weighted sums worked out by hand, the error kept from any company, and
// the year database pointed back at the open company after every run, also
// one stopped half-way.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/formula/FormulaBalanceSheet.h"
#include "reports/general/formula/FormulaConsolidation.h"
#include "support/TableRows.h"
#include "support_formulabooks.h"

#include <QtTest>

using namespace qw;
using formulabooks::M;
using qwtest::rowsOf;
using formulabooks::IncomeRow;
using formulabooks::SheetRow;

namespace {

// Builds balance sheets and income statements over several companies and compares them with
// figures worked out by hand. A run reads the company list, sets the ticks, fills in the rates of
// the month and hands the list to the builder, which points the shared year database at one
// company after another while using the open company's formulas. That database is state shared by
// the whole program, so its folder is noted once and compared after every test. Other tests cover
// the check of currency and folder, a zero rate and a run broken off by an exception.
const QDate J(2026, 1, 31);

// The D fields are the left side of the sheet and the C fields the right; on either side AMT1
// holds the first formula's result (A or C) and AMT2 the second's (B or D).
const QStringList kSheetFields{"ZC_NO", "DSBJ_NAME", "DSBJ_NO", "DSBJ_AMT1", "DSBJ_AMT2",
                               "CSBJ_NAME", "CSBJ_NO", "CSBJ_AMT1", "CSBJ_AMT2"};

void sheetFormulas()
{
    // Formulas with @1 give the January opening and the others the balance at the statement date.
    // Row 3 uses row references, so a consolidated total shows whether each company's own rows
    // were added before its rate was applied.
    formulabooks::WriteSheetFormulas({
        {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
        {"银行存款", "2", "", "(1002).B", "", "", "", ""},
        {"合计", "3", "", "B1+B2", "合计", "13", "", "D1"},
        {"末行", "4", "", "", "", "", "", ""},
    });
}

QList<ConsolidationCompany> ticked(QList<ConsolidationCompany> companies, const QList<bool>& ticks)
{
    // A position beyond the end of ticks gives false, so {true, true} also unticks the third
    // company. Ticks already in the list, such as the open company's, are overwritten.
    for (int i = 0; i < companies.size(); ++i)
        companies[i].ticked = ticks.value(i);
    return companies;
}

} // namespace

class TstFormulaConsolidation : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;
    QString openDir;

    // Runs the steps in the order they depend on: ticks first, then the rates of the month, then
    // the build. A build that fails returns an empty list, which cannot match the expected rows
    // and so fails the calling test.
    QList<QStringList> consolidated(FormulaEvaluator::Kind kind, const QDate& date, const QList<bool>& ticks)
    {
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), ticks);
        ConsolidationCompanies::fillMonthRates(list, date);
        Table work(nullptr, QString());
        FormulaEvaluator ev(kind);
        if (!FormulaConsolidationBuilder(work, ev).build(date, list))
            return {};
        if (kind == FormulaEvaluator::BalanceSheet)
            return rowsOf(work, kSheetFields);
        return rowsOf(work, {"SBJ_NO", "DSBJ_NAME", "DSBJ_NO", "DSBJ_AMT1", "DSBJ_AMT2", "KSMark"});
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = formulabooks::MakeBooks();
        formulabooks::MakeCompanies(*books);
        // Noted after the companies have been made and before any consolidation runs, so that it
        // is the open company's folder that later comparisons use.
        openDir = GetDatabaseDir(DataDatabase());
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        books->port->clear();
        // Written anew for every test and data row because one test replaces these formulas with
        // its own.
        sheetFormulas();
    }
    // Runs after every test and data row, so a run that leaves the database pointing at another
    // company is caught where it happens and does not distort the next test's figures.
    void cleanup() { QCOMPARE(GetDatabaseDir(DataDatabase()), openDir); }

    void companyGrid()
    {
        const QList<ConsolidationCompany> list = ConsolidationCompanies::read();
        // The folders as the company window stores them, with their "\\".
        QCOMPARE(list, (QList<ConsolidationCompany>{{true, "001", "本公司", "RMB", "CO000001\\", "1.00"},
                                                    {false, "002", "乙公司", "USD", "CO000002\\", "7.0000"},
                                                    {false, "003", "丙公司", "", "CO000003\\", ""}}));
    }

    void monthRateField_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("rate");
        // January's field has no number, while the later months append theirs: ERATE, then ERATE3
        // for March and ERATE12 for December. A month with no rate entered reads as 0.0000 and
        // does not fall back to an earlier one.
        QTest::newRow("January") << J << "ERATE" << "7.0000";
        QTest::newRow("March") << M << "ERATE3" << "6.5000";
        QTest::newRow("December") << QDate(2026, 12, 31) << "ERATE12" << "0.0000";
    }
    void monthRateField()
    {
        QFETCH(QDate, date);
        QFETCH(QString, field);
        QFETCH(QString, rate);
        QCOMPARE(ConsolidationCompanies::rateField(date), field);
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), {true, true});
        ConsolidationCompanies::fillMonthRates(list, date);
        // The open company's rate is 1 by definition and must not change with the month, not even
        // in December where the other rate is zero.
        QCOMPARE(list[0].rate, QStringLiteral("1.00"));
        QCOMPARE(list[1].rate, rate);
    }

    // Only the open company ticked: the single-company statement.
    void openCompanyAloneIsTheSingleStatement()
    {
        Table single(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        QVERIFY(FormulaBalanceSheetBuilder(single, ev).build(M));
        // The single statement's own rows serve as the expected value, so the two ways of building
        // cannot drift apart; the figures checked afterwards make sure that both are not wrong in
        // the same way.
        const QList<QStringList> expected = rowsOf(single, kSheetFields);
        QCOMPARE(consolidated(FormulaEvaluator::BalanceSheet, M, {true, false}), expected);
        QCOMPARE(expected[0], (QStringList{"  1", "现金", "1", "1,000.00", "1,105.00", "应付帐款", "11", "500.00", "550.00"}));
    }

    // The second company at 6.5 in March and 7 in January; it lacks 1002, so
    // that cell keeps "#公式错误"; row references read the company's own rows.
    // By hand, March: A1 1,000 + 300 x 6.5 = 2,950; B1 1,105 + 400 x 6.5 =
    // 3,705; C1 500 + 100 x 6.5 = 1,150; D1 550 + 650 = 1,200; B3 (B1+B2)
    // 1,105 + 5,380 + 2,600 = 9,085. January: A1 1,000 + 300 x 7 = 3,100;
    // B1 1,200 + 2,100 = 3,300; B3 1,200 + 5,000 + 2,100 = 8,300.
    void twoCompaniesAtTheirRates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<QStringList>>("expected");
        QTest::newRow("March")
            << M
            << QList<QStringList>{{"  1", "现金", "1", "2,950.00", "3,705.00", "应付帐款", "11", "1,150.00", "1,200.00"},
                                  {"  2", "银行存款", "2", "", kFormulaError, "", "", "", ""},
                                  {"  3", "合计", "3", "", "9,085.00", "合计", "13", "", "1,200.00"},
                                  {"  4", "末行", "4", "", "", "", "", "", ""}};
        // No voucher has touched 2121 by the end of January in either company, so its opening and
        // its balance agree: 500 + 100 x 7 = 1,200 in both columns.
        QTest::newRow("January")
            << J
            << QList<QStringList>{{"  1", "现金", "1", "3,100.00", "3,300.00", "应付帐款", "11", "1,200.00", "1,200.00"},
                                  {"  2", "银行存款", "2", "", kFormulaError, "", "", "", ""},
                                  {"  3", "合计", "3", "", "8,300.00", "合计", "13", "", "1,200.00"},
                                  {"  4", "末行", "4", "", "", "", "", "", ""}};
    }
    void twoCompaniesAtTheirRates()
    {
        QFETCH(QDate, date);
        QFETCH(QList<QStringList>, expected);
        QCOMPARE(consolidated(FormulaEvaluator::BalanceSheet, date, {true, true}), expected);
        QVERIFY(books->port->messages.isEmpty());
    }

    // The error of the first company is kept although the second gives a value.
    void errorOfAnyCompanyIsKept()
    {
        formulabooks::WriteSheetFormulas({{"现金", "1", "", "(1001).B", "", "", "", ""},
                                          {"银行存款", "2", "", "(1002).B", "", "", "", ""},
                                          {"末行", "3", "", "", "", "", "", ""}});
        // The second company, read first, lacks 1002.
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), {true, true});
        // The open company comes first in the list as read; after the swap the company with the
        // error is evaluated first and the good value of 5,380 follows. A builder that let the
        // last company decide would show that amount.
        std::swap(list[0], list[1]);
        // Filled after the swap, and the rate has to follow the company, not its place in the
        // list: 400 x 6.5 + 1,105 x 1 = 3,705.
        ConsolidationCompanies::fillMonthRates(list, M);
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        QVERIFY(FormulaConsolidationBuilder(work, ev).build(M, list));
        const QList<QStringList> rows = rowsOf(work, {"DSBJ_AMT2"});
        QCOMPARE(rows, (QList<QStringList>{{"3,705.00"}, {kFormulaError}, {""}}));
    }

    // Unticking the open company sums the others, with the open company's formulas.
    void otherCompanyAlone()
    {
        // The row names come from the open company although it adds no amounts: 300 x 6.5 = 1,950,
        // 400 x 6.5 = 2,600 and 100 x 6.5 = 650.
        const auto rows = consolidated(FormulaEvaluator::BalanceSheet, M, {false, true});
        QCOMPARE(rows[0], (QStringList{"  1", "现金", "1", "1,950.00", "2,600.00", "应付帐款", "11", "650.00", "650.00"}));
    }

    void incomeStatement()
    {
        // Row 2 is hidden and missing from the result, yet A2 in row 3 still reads its 3,705.
        // Sales are 555 + 100 x 6.5 = 1,205, and the text 本期, marked 1, leaves its amount blank.
        formulabooks::WriteIncomeFormulas({
            {"收入", "1", "本期", "(4101).CL", "1", "0"},
            {"现金", "2", "(1001).B", "", "0", "0", "1"},
            {"合计", "3", "A2", "B1"},
            {"末行", "4", "", ""},
        });
        QCOMPARE(consolidated(FormulaEvaluator::IncomeStatement, M, {true, true}),
                 (QList<QStringList>{{"  1", "收入", "1", "", "1,205.00", "0"},
                                     {"  3", "合计", "3", "3,705.00", "1,205.00", "0"},
                                     {"  4", "末行", "4", "", "", "0"}}));
    }

    // A rate of 0 is told, and the company then adds nothing.
    void zeroRateIsTold()
    {
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), {true, true});
        // Set by hand and not followed by fillMonthRates, which would put the March rate of 6.5
        // back.
        list[1].rate = QStringLiteral("0.0000");
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        // A zero rate warns but does not stop the run: the build succeeds, and 400 x 0 leaves the
        // open company's 1,105 as the sum.
        QVERIFY(FormulaConsolidationBuilder(work, ev).build(M, list));
        QCOMPARE(books->port->messages,
                 (QList<QPair<QString, int>>{{QStringLiteral("注意: 本公司 3月的 USD 汇率为零!"), 2}}));
        QCOMPARE(rowsOf(work, {"DSBJ_AMT2"}).first(), QStringList{"1,105.00"});
    }

    void currencyCheck_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("message");
        // This company began in 2025, so the path to its 2026 folder is well formed but leads
        // nowhere.
        const QString missing = DataRootDir + QStringLiteral("CO000003/YEAR2026/");
        // The folder is missing in this row too, yet the message names the currency, so the
        // currency is checked first. The folder rows therefore fill the currency in to get past
        // that check.
        QTest::newRow("sheet currency") << 1 << "CO000003" << "" << QStringLiteral("【丙公司】本位币不存在!");
        QTest::newRow("income currency") << 0 << "CO000003" << "" << QStringLiteral("【丙公司】 本位币不存在!");
        QTest::newRow("sheet folder") << 1 << "CO000003" << "USD" << QStringLiteral("目录【%1】不存在!").arg(missing);
        QTest::newRow("income folder") << 0 << "CO000003" << "USD" << QStringLiteral("目录 【%1】 不存在!").arg(missing);
        // A folder that climbs out with ".." is refused, and the message repeats it as stored,
        // without the data root and year that the two rows above show.
        QTest::newRow("unsafe folder") << 1 << "../CO000001" << "USD" << QStringLiteral("目录【../CO000001】不存在!");
    }
    void currencyCheck()
    {
        QFETCH(int, kind);
        QFETCH(QString, dir);
        QFETCH(QString, currency);
        QFETCH(QString, message);
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), {true, true, true});
        list[2].dir = dir;
        list[2].currency = currency;
        const auto k = kind ? FormulaEvaluator::BalanceSheet : FormulaEvaluator::IncomeStatement;
        QVERIFY(!ConsolidationCompanies::CheckCompanyCurrency(list, k));
        QCOMPARE(books->port->messages, (QList<QPair<QString, int>>{{message, 2}}));
        // The same bad entry passes once it is unticked, so companies left out of the sum cannot
        // block it. The messages are cleared first, or the earlier one would still be counted.
        list[2].ticked = false;
        books->port->clear();
        QVERIFY(ConsolidationCompanies::CheckCompanyCurrency(list, k));
        QVERIFY(books->port->messages.isEmpty());
    }

    // A failure while the second company is read: the year database points at
    // the open company again and its own statement gives its figures.
    void failureHalfWayPointsBack()
    {
        QList<ConsolidationCompany> list = ticked(ConsolidationCompanies::read(), {true, true});
        ConsolidationCompanies::fillMonthRates(list, M);
        Table work(nullptr, QString());
        FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
        FormulaConsolidationBuilder b(work, ev);
        QString during;
        // The hook is called when the database already points at the company, so during records
        // the folder in use; throwing at the second company breaks the run after the first has
        // been summed.
        b.onCompany = [&during](const ConsolidationCompany& c) {
            during = GetDatabaseDir(DataDatabase());
            if (c.no == QLatin1String("002"))
                throw EAppErr(QStringLiteral("中断"));
        };
        QVERIFY_THROWS_EXCEPTION(EAppErr, b.build(M, list));
        // Proves that the database really was at the second company when the run broke; otherwise
        // the comparison after it would hold even if nothing were ever pointed back.
        QCOMPARE(during, formulabooks::SecondYearDir());
        QCOMPARE(GetDatabaseDir(DataDatabase()), openDir);
        Table single(nullptr, QString());
        FormulaEvaluator ev2(FormulaEvaluator::BalanceSheet);
        QVERIFY(FormulaBalanceSheetBuilder(single, ev2).build(M));
        QCOMPARE(rowsOf(single, {"DSBJ_AMT2"}).first(), QStringList{"1,105.00"});
        // The evaluator of the stopped run serves the open company afterwards.
        QCOMPARE(ev.CalcExpress("(1001).B", 1), 1105.0);
    }
};

QTEST_GUILESS_MAIN(TstFormulaConsolidation)
#include "tst_formulaconsolidation.moc"
