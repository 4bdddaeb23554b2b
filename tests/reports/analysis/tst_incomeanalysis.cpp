// The income and expense analyses against budget, on the books of
// support_comparebooks.h, every figure worked out by hand; and their windows
// with the PDF and .xlsx they write.
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/analysis/ui/CostAnalysisCommands.h"
#include "reports/analysis/IncomeExpenseAnalysis.h"
#include "support_comparebooks.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

using Kind = IncomeExpenseAnalysisBuilder::Kind;

// Flattens the table into one string per record, so that a whole report is compared in a single
// QCOMPARE. It walks the shared cursor from first() to the end and leaves it there; a caller that
// then reads a field must position the table again.
QStringList rows(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        // The order of these three field lists fixes the layout of the expected strings: five
        // texts, three amounts, then the three rates.
        for (const char* f : {"FLAG", "SBJ_NO", "SBJ_NAME", "MID_NO", "BIG_NO"})
            cells << t.field(QString::fromLatin1(f)).asString();
        for (const char* f : {"AMT", "BGR", "SUB"})
            cells << QString::number(t.field(QString::fromLatin1(f)).asFloat(), 'f', 2);
        // Rates are compared as the text the builder stored, which keeps the total row's "100%"
        // distinct from the "100.00%" of the other rows.
        for (const char* f : {"AMT_RATE", "BGR_RATE", "SUB_RATE"})
            cells << t.field(QString::fromLatin1(f)).asString();
        out << cells.join('|');
    }
    return out;
}

} // namespace

// The books and the work table are built once and shared by the tests, while the output folder and
// the port's state are renewed before each one. A test must therefore leave the books as it found
// them.
class TstIncomeAnalysis : public QObject {
    Q_OBJECT
    std::unique_ptr<comparebooks::Books> books;
    // Replaced in init(); assigning the new folder destroys the old one, and its files go with it.
    std::unique_ptr<QTemporaryDir> out;
    // Builders write their result here, and a later build has to replace what an earlier one left.
    TablePtr work;

private Q_SLOTS:
    void initTestCase()
    {
        books = comparebooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
        // Set before any window is made, because the exported PDF is searched for this name.
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanupTestCase()
    {
        work.reset();
        books.reset();
    }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        // The port belongs to the shared books, so messages left by one test would otherwise break
        // the check for an empty systemMessages in another.
        books->port->clear();
    }
    void cleanup()
    {
        // A failing QVERIFY or QCOMPARE returns from the test at once and skips its own delete;
        // the windows left behind are removed here.
        deleteTopLevelWindows();
    }

    void analysis_data()
    {
        // The kind travels as an int, which Qt's test table can hold without registering the enum;
        // analysis() casts it back.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("dept");
        // Accounts and MID rows take their share of their group, BIG rows of the grand total. In
        // the first income case 8000 / 8400 gives 95.24% for 4101, while class 4 has 8400 / 8550 =
        // 98.25%. In the expense case classes 6 and 8 form one group of 1100 + 50 = 1150, hence
        // 800 / 1150 = 69.57% for 610101. Differences follow the same bases and may pass 100% or
        // turn negative: -200 / 150 = -133.33%.
        QTest::addColumn<QStringList>("expected");
        // Credit-side 4101 shows its credit turnover as positive; 4102 counts as
        // it stands. Class 7 is the second group: its rates are its own.
        QTest::newRow("income 1-4") << int(Kind::Income) << 1 << 4 << QString()
            << QStringList{
                   "SBJ|4101|      销货收入|41|4|8000.00|6000.00|2000.00|95.24%|100.00%|83.33%",
                   "SBJ|4102|      销货退回|41|4|400.00|0.00|400.00|4.76%|0.00%|16.67%",
                   "MID||    营业收入小计:|41|4|8400.00|6000.00|2400.00|100.00%|100.00%|100.00%",
                   "BIG||  收入合计:||4|8400.00|6000.00|2400.00|98.25%|96.77%|102.13%",
                   "SBJ|7101|      利息收入|71|7|150.00|200.00|-50.00|100.00%|100.00%|100.00%",
                   "MID||    营业外收入小计:|71|7|150.00|200.00|-50.00|100.00%|100.00%|100.00%",
                   "BIG||  其它收入合计:||7|150.00|200.00|-50.00|1.75%|3.23%|-2.13%",
                   "TOT||【营业收入总计】|||8550.00|6200.00|2350.00|100%|100%|100%"};
        // First and last month are both included, so 2 to 2 covers one month. With no class 7
        // amounts for this department the second group leaves no rows at all, not even a zero
        // subtotal.
        QTest::newRow("income department B") << int(Kind::Income) << 2 << 2 << QStringLiteral("B")
            << QStringList{
                   "SBJ|4101|      销货收入|41|4|3000.00|2000.00|1000.00|100.00%|100.00%|100.00%",
                   "MID||    营业收入小计:|41|4|3000.00|2000.00|1000.00|100.00%|100.00%|100.00%",
                   "BIG||  收入合计:||4|3000.00|2000.00|1000.00|100.00%|100.00%|100.00%",
                   "TOT||【营业收入总计】|||3000.00|2000.00|1000.00|100%|100%|100%"};
        // Class 8 shares the second group with class 6; a budget total of 0 gives 0.00%.
        QTest::newRow("expense 1-4") << int(Kind::Expense) << 1 << 4 << QString()
            << QStringList{
                   "SBJ|5101|      销货成本|51|5|3200.00|3000.00|200.00|100.00%|100.00%|100.00%",
                   "MID||    营业成本小计:|51|5|3200.00|3000.00|200.00|100.00%|100.00%|100.00%",
                   "BIG||  成本合计:||5|3200.00|3000.00|200.00|73.56%|75.00%|57.14%",
                   "SBJ|610101|      薪资支出|61|6|800.00|1000.00|-200.00|69.57%|100.00%|-133.33%",
                   "SBJ|610102|      租金支出|61|6|300.00|0.00|300.00|26.09%|0.00%|200.00%",
                   "MID||    营业费用小计:|61|6|1100.00|1000.00|100.00|95.65%|100.00%|66.67%",
                   "BIG||  费用合计:||6|1100.00|1000.00|100.00|25.29%|25.00%|28.57%",
                   "SBJ|8101|      利息支出|81|8|50.00|0.00|50.00|4.35%|0.00%|33.33%",
                   "MID||    营业外支出小计:|81|8|50.00|0.00|50.00|4.35%|0.00%|33.33%",
                   "BIG||  其它费用合计:||8|50.00|0.00|50.00|1.15%|0.00%|14.29%",
                   "TOT||【营业费用总计】|||4350.00|4000.00|350.00|100%|100%|100%"};
        // Nothing in the months, and a first month after the last: no rows, no total.
        QTest::newRow("expense empty months") << int(Kind::Expense) << 5 << 6 << QString() << QStringList{};
        QTest::newRow("income reversed months") << int(Kind::Income) << 4 << 1 << QString() << QStringList{};
    }
    // Builds twice into the same table. Since the second result must equal the first, this also
    // proves that build() replaces the old rows instead of appending to them.
    void analysis()
    {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, dept);
        QFETCH(QStringList, expected);
        IncomeExpenseAnalysisBuilder(*work, Kind(kind)).build(first, last, dept, false);
        QCOMPARE(rows(*work), expected);
        // The side flag changes nothing: actuals follow the account's side.
        IncomeExpenseAnalysisBuilder(*work, Kind(kind)).build(first, last, dept, true);
        QCOMPARE(rows(*work), expected);
    }

    void rateTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("share") << 1.0 << 3.0 << "33.33%";
        // -50 / 2350 = -0.021277, rounded to two decimals of a percent; it is the same figure as
        // the class 7 difference in the income case.
        QTest::newRow("negative") << -50.0 << 2350.0 << "-2.13%";
        QTest::newRow("zero total") << 10.0 << 0.0 << "0.00%";
        // A total this close to zero counts as zero. Plain division would turn 10 / 1e-9 into a
        // share of a trillion percent.
        QTest::newRow("noise total") << 10.0 << 1e-9 << "0.00%";
    }
    void rateTexts()
    {
        QFETCH(double, value);
        QFETCH(double, total);
        QFETCH(QString, text);
        // Both steps are tested as a chain, so the case does not say which of them handles the
        // zero total.
        QCOMPARE(IncomeExpenseAnalysisBuilder::rateText(IncomeExpenseAnalysisBuilder::rate(value, total)), text);
    }

    // Takes each window along the user's path: created from its registered command, filled by the
    // OK button, then exported to PDF and .xlsx. The grid read after OK is the reference for the
    // PDF, and the work table is the reference for the sheet.
    void windowsAndTheirOutputs()
    {
        QMap<QString, WindowCommand> commands;
        registerCostAnalysisCommands([&](const WindowCommand& c) { commands.insert(c.command, c); });
        for (const bool income : {true, false}) {
            const WindowCommand c = commands.value(income ? "F4AAc" : "F4BAc");
            QCOMPARE(c.rightCode(), income ? QStringLiteral("027") : QStringLiteral("028"));
            // The window gets no parent, so the test owns it and deletes it at the end of the
            // round. The cast yields null for any other window class, which the next check catches
            // before the pointer is used.
            auto* w = qobject_cast<TF4ARDNFm*>(c.create(nullptr));
            QVERIFY(w);
            w->resize(1100, 700);
            w->show();
            QVERIFY(w->windowTitle().startsWith(income ? QStringLiteral("营业收入分析表") : QStringLiteral("营业费用分析表")));
            // Only the expense window has this check box; code shared by both must expect a null
            // CB1.
            QCOMPARE(w->CB1 != nullptr, !income);
            QCOMPARE(w->DEP_CB->itemText(0), QStringLiteral("(所有部门)"));
            // 0 and 14 lie outside the year on purpose: OK has to pull them to 1 and 12. The full
            // year still gives the totals of months 1 to 4, 8,550.00 and 4,350.00.
            w->Edit3->setText(QStringLiteral("0"));
            w->Edit4->setText(QStringLiteral("14"));
            w->bbtnOK->click();
            QCOMPARE(w->firstMonth(), 1);
            QCOMPARE(w->lastMonth(), 12);
            QCOMPARE(w->Label2->text(), QStringLiteral("会计区间:1 至 12 月"));
            const QList<QStringList> grid = gridTexts(w->DBGrid1);
            // The grid sets each amount beside its rate, unlike rows(), which lists the amounts
            // first and the rates after them.
            QCOMPARE(grid.last(), income ? (QStringList{"【营业收入总计】", "8,550.00", "100%", "6,200.00", "100%", "2,350.00", "100%"})
                                         : (QStringList{"【营业费用总计】", "4,350.00", "100%", "4,000.00", "100%", "350.00", "100%"}));
            QCOMPARE(w->DBGrid1->workModel()->band(grid.size() - 1), WorkTableModel::TotalBand);
            // The two captions differ in the number of spaces between the characters, so they
            // cannot be merged into one constant.
            QCOMPARE(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString(),
                     income ? QStringLiteral("项     目") : QStringLiteral("项      目"));

            w->prepareReport();
            const QString name = income ? "f4a" : "f4b";
            const QString pdf = out->filePath(name + ".pdf");
            QVERIFY(w->FrBaseRep->exportPdf(pdf));
            verifyPdfHoldsRows(pdf, grid);
            // Runs of white space, line breaks included, become single blanks, so the searches
            // below do not depend on how the PDF text was broken up.
            const QString text = PdfText(pdf).simplified();
            QVERIFY(text.contains(QStringLiteral("栖梧测试公司")));
            QVERIFY(text.contains(QStringLiteral("会计区间:1 至 12 月")));
            QVERIFY(text.contains(QStringLiteral("预期数")));
            // The file name has to be waiting at the port before the action runs, as the export
            // takes its answer from there.
            books->port->answerFile(out->filePath(name + ".xlsx"));
            w->runAction(w->OutBtnAc);
            QVERIFY(books->port->systemMessages.isEmpty());
            verifySheetHoldsRows(ReadSheet(out->filePath(name + ".xlsx")), 3, *w->workTable(),
                                 {"SBJ_NAME", "AMT", "AMT_RATE", "BGR", "BGR_RATE", "SUB", "SUB_RATE"});
            delete w;
        }
    }
};

// The class is declared in a .cpp file, so its moc output must be included below; without it the
// meta-object code is missing at link time.
QTEST_MAIN(TstIncomeAnalysis)
#include "tst_incomeanalysis.moc"
