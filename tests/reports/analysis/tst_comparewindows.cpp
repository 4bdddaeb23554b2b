// The comparison windows driven as a user would: the panels with their
// defaults and checks, the labels, the grids, and the PDF and .xlsx outputs,
// which must hold the work tables' figures (see support_comparebooks.h).
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/WindowColors.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "support_comparebooks.h"
#include "support/PdfReadBack.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Opens comparison windows one at a time, fills the panel, presses OK and compares the label and
// grid texts with figures fixed by the shared books. The rows just read from a grid then go to
// verifyOutputs(), so the PDF is held to what the screen showed and the sheet to the work table's
// fields. The books are made once and stay for the whole run, while init() gives each test an
// empty message port and a new output folder. A test must therefore click OK before it reads the
// grid, and must leave the books as it found them.
class TstCompareWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<comparebooks::Books> books;
    // Replaced by init() before each test. Dropping the old QTemporaryDir removes its files, so a
    // PDF left by an earlier test cannot satisfy a later one that uses the same name.
    std::unique_ptr<QTemporaryDir> out;

    // The window is created without a parent and the caller gets a plain pointer. Tests need not
    // delete it, because cleanup() removes the top-level windows even when a check has returned
    // early.
    template <class W>
    W* open()
    {
        return showReportWindow(new W);
    }

    // The PDF holds the printed rows and header lines; the sheet the work table's fields.
    void verifyOutputs(TCategoryBaseRDNFm* w, const QList<QStringList>& printed, const QString& name,
                       const QStringList& headerLines, const QStringList& fields)
    {
        verifyReportOutputs(w, *books->port, QDir(out->path()), name, printed, fields);
        // A failed QtTest check returns only from the function it stands in, so a failure inside
        // the helper has to be looked up here. Without this the code below would go on to read a
        // PDF that may never have been written.
        if (QTest::currentTestFailed())
            return;
        // Both the page text and the expected lines are simplified, since text taken from a PDF
        // does not keep the spacing of the label. The two blanks before 比较期间 in a label, for
        // instance, become one on both sides.
        const QString text = PdfText(out->filePath(name + ".pdf")).simplified();
        QVERIFY(text.contains(QStringLiteral("栖梧测试公司")));
        for (const QString& l : headerLines)
            QVERIFY2(text.contains(l.simplified()), qPrintable(l));
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = comparebooks::MakeBooks();
        // These are globals of the session, set once for the run. verifyOutputs() looks for this
        // company name in each PDF, so the two literals must stay equal.
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanupTestCase() { books.reset(); }
    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        books->port->clear();
    }
    void cleanup()
    {
        deleteTopLevelWindows();
    }

    void commandsAreRegistered()
    {
        QStringList got;
        // The callback is run for each registration in turn, so the comparison below fixes the
        // order as well as the contents. Number and right code are written separately because they
        // can differ: F4F6Ac has number 160 but right 100, which it shares with F4F2Ac, and F4H5Ac
        // has number 0 with right 193.
        registerAnalysisReportCommands([&got](const WindowCommand& c) {
            got << QStringLiteral("%1 %2 %3 %4").arg(c.command).arg(c.functionNo()).arg(c.rightCode(), c.target);
        });
        QCOMPARE(got, (QStringList{"F4E1Ac 92 092 TF4E1RDNFm", "F4E2Ac 93 093 TF4E2RDNFm",
                                   "F4E3Ac 94 094 TF4E3RDNFm", "F4E4Ac 95 095 TF4E4RDNFm",
                                   "F4E5Ac 96 096 TF4E5RDNFm", "F4E6Ac 97 097 TF4E6RDNFm",
                                   "F4E7Ac 98 098 TF4E7RDNFm",
                                   "F4F1Ac 99 099 TF4F1RDNFm", "F4F2Ac 100 100 TF4F2RDNFm", "F4F6Ac 160 100 TF4F6RDNFm",
                                   "F4H1Ac 112 112 TF4H1RDNFm", "F4H2Ac 113 113 TF4H2RDNFm", "F4H3Ac 114 114 TF4H3RDNFm",
                                   "F4H4Ac 115 115 TF4H4RDNFm", "F4H5Ac 0 193 TF4H5RDNFm", "F4L1Ac 134 134 TF4L1RDNFm",
                                   "F4L2Ac 135 135 TF4L2RDNFm", "F4L3Ac 0 194 TF4L3RDNFm", "F4M1Ac 136 136 TF4M1RDNFm",
                                   "F4M2Ac 137 137 TF4M2RDNFm", "F4M3Ac 138 138 TF4M3RDNFm", "F4M4Ac 139 139 TF4M4RDNFm"}));
    }

    void comparativeIncomeWindowAndItsOutputs()
    {
        auto* w = open<TF4H1RDNFm>();
        QVERIFY(w->panelShown());
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        QCOMPARE(w->DTPicker3->date(), QDate(2025, 1, 1));
        // The end of the first period is not pinned to a date, only its relation to the second:
        // the compared period ends one year earlier.
        QCOMPARE(w->DTPicker4->date(), w->DTPicker2->date().addYears(-1));
        w->DTPicker2->setDate(QDate(2026, 4, 30));
        // The periods now end in different months, April against June, so the second can no longer
        // be the first moved back a year. The label, the figures and the outputs must follow the
        // date that was typed.
        w->DTPicker4->setDate(QDate(2025, 6, 30));
        w->Edit2->setText(QStringLiteral("A"));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->confirmedDepartment(), QStringLiteral("A"));
        QVERIFY(w->Label2->text().startsWith(QStringLiteral("部门:A")));
        // Only the two ends of the label are compared, which leaves the text between the
        // department and the period open.
        QVERIFY(w->Label2->text().endsWith(QStringLiteral("资料期间:2026-01-01至2026-04-30  比较期间:2025-01-01至2025-06-30")));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // The shares are percentages of a base that can be smaller than the line itself. With a
        // base of 4,600.00, sales of 5,000.00 give 108.70 and the result of 300.00 in the last row
        // gives 6.52. The compared period has a base of 5,000.00, so 4,000.00 gives 80.00 and
        // 2,000.00 gives 40.00.
        QCOMPARE(grid.first(), (QStringList{"4101", "    销货收入", "5,000.00", "108.70", "4,000.00", "80.00"}));
        QCOMPARE(grid.last(), (QStringList{"", "本期损益：", "300.00", "6.52", "2,000.00", "40.00"}));
        QCOMPARE(w->DBGrid1->workModel()->band(grid.size() - 1), WorkTableModel::TotalBand);
        verifyOutputs(w, grid, "f4h1", {"比较期间:2025-01-01至2025-06-30", "当期金额", "比较金额"},
                      {"SBJ_NO", "SBJ_NAME", "BIG_AMT", "RATE", "LBIG_AMT", "LRATE"});
    }

    // 2024 is not a year of the books. OK must then leave the panel up for correction, give
    // exactly one warning and leave the work table closed, which shows that no report was built
    // from the refused dates.
    void aRefusedPeriodKeepsThePanel()
    {
        auto* w = open<TF4H1RDNFm>();
        w->DTPicker3->setDate(QDate(2024, 1, 1));
        w->DTPicker4->setDate(QDate(2024, 3, 31));
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        QCOMPARE(books->port->systemMessages, QStringList{"警告: 2024 会计年度不存在"});
        QVERIFY(!w->workTable()->isOpen());
    }

    void incomeAndExpenseWindowsAndTheirOutputs()
    {
        for (const bool income : {true, false}) {
            // Both windows are driven through a TF4H3RDNFm pointer, which works because TF4H4RDNFm
            // derives from it. The members used below must therefore stay in the base class.
            TF4H3RDNFm* w = income ? open<TF4H3RDNFm>() : open<TF4H4RDNFm>();
            w->DTPicker1->setDate(QDate(2026, 1, 15));
            w->DTPicker2->setDate(QDate(2026, 4, 10));
            w->DTPicker3->setDate(QDate(2025, 1, 1));
            w->DTPicker4->setDate(QDate(2025, 6, 30));
            w->bbtnOK->click();
            // The titles carry months only: the 15th of January and the 10th of April become 1月
            // and 04月, the first month without a leading zero and the last with two digits.
            QCOMPARE(w->dataTitle(), QStringLiteral("2026年1月 - 04月"));
            QCOMPARE(w->compareTitle(), QStringLiteral("2025年1月 - 06月"));
            QCOMPARE(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), w->dataTitle());
            const QList<QStringList> grid = gridTexts(w->DBGrid1);
            // The last two cells are the difference and its percentage of the compared amount:
            // 7,750.00 less 5,000.00 is 2,750.00, or 55.00 of 5,000.00. For the expenses 1,300.00
            // over 3,000.00 gives 43.33.
            QCOMPARE(grid.last(), income ? (QStringList{"【营业收入总计】", "7,750.00", "5,000.00", "2,750.00", "55.00"})
                                         : (QStringList{"【营业费用总计】", "4,300.00", "3,000.00", "1,300.00", "43.33"}));
            verifyOutputs(w, grid, income ? "f4h3" : "f4h4", {"2026年1月 - 04月", "2025年1月 - 06月", "成长率"},
                          {"SBJ_NAME", "AMT1", "AMT2", "SUB", "RATE"});
            // The first window goes before the second is opened, so that the two never stand side
            // by side. If a check returns before this line, cleanup() removes the window instead.
            delete w;
        }
    }

    void comparativeBalanceSheetWindowAndItsOutputs()
    {
        auto* w = open<TF4H2RDNFm>();
        // This window asks for a single date. The compared date is derived from it, as the label
        // shows further down: 2026-04-30 is set against 2025-04-30.
        QVERIFY(!w->DTPicker2->isVisible());
        w->DTPicker1->setDate(QDate(2025, 4, 30));
        w->bbtnOK->click();
        QVERIFY(w->panelShown());
        QCOMPARE(books->port->systemMessages, QStringList{"资料日期必须在当前会计年度内"});
        // The expected refusal is taken out of the port, so that it is not still there when
        // verifyOutputs() hands the same port on.
        books->port->clear();
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        w->bbtnOK->click();
        QCOMPARE(w->Label2->text(), QStringLiteral("资料日期:2026-04-30   比较日期:2025-04-30"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 8);
        // The left half of the row is blank while the right half carries the total, so a row need
        // not be filled on both sides. The shares fit bases of 13,400.00 for 2,600.00 (19.40) and
        // 12,000.00 for 2,000.00 (16.67).
        QCOMPARE(grid.at(2), (QStringList{"", "", "", "", "", "负债 合计：", "2,600.00", "19.40", "2,000.00", "16.67"}));
        QCOMPARE(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("2026 年金额"));
        QCOMPARE(w->DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("2025 年金额"));
        verifyOutputs(w, grid, "f4h2", {"资料日期:2026-04-30", "资产类科目名称", "2025 年金额"},
                      {"DSBJ_NAME", "DSBJ_AMT", "D_RATE", "LDSBJ_AMT", "LD_RATE", "CSBJ_NAME", "CSBJ_AMT", "C_RATE",
                       "LCSBJ_AMT", "LC_RATE"});
    }

    void monthlyBudgetWindowAndItsOutputs()
    {
        auto* w = open<TF4H5RDNFm>();
        QCOMPARE(w->Edit3->text(), QStringLiteral("1"));
        QCOMPARE(w->DEP_CB->itemText(0), QStringLiteral("(所有部门)"));
        // Month 0 lies below the range. The window raises it to 1, and firstMonth() and the label
        // must both show the corrected value rather than the typed one.
        w->Edit3->setText(QStringLiteral("0"));
        w->Edit4->setText(QStringLiteral("3"));
        w->bbtnOK->click();
        QCOMPARE(w->firstMonth(), 1);
        QCOMPARE(w->lastMonth(), 3);
        QCOMPARE(w->Label2->text(), QStringLiteral("会计区间:1 至 3 月"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // Name, three months with their shares, then the eight columns of the months and the year.
        QCOMPARE(grid.first().size(), 1 + 6 + 9);
        // The actual total is 5,000.00 + 3,000.00 + 0.00 = 8,000.00 and the difference from
        // 6,000.00 is 2,000.00. The percentage beside that difference is 8,000.00 over 6,000.00,
        // hence 133.33 and not 33.33. The total's own share is taken from the summed bases,
        // 5,000.00 + 3,400.00 = 8,400.00, which gives 95.24; it is not an average of the monthly
        // shares.
        QCOMPARE(grid.first(), (QStringList{"      销货收入", "5,000.00", "100.00", "3,000.00", "88.24", "0.00", "0.00",
                                            "8,000.00", "95.24", "6,000.00", "100.00", "2,000.00", "133.33", "6,000.00",
                                            "100.00", "133.33"}));
        QCOMPARE(grid.last().first(), QStringLiteral("  税前纯益:"));
        QVERIFY(w->pageHeader().endsWith(QStringLiteral("(2026年)")));
        // The sheet gets the numbers of the hidden grid, the month columns among them.
        verifyOutputs(w, grid, "f4h5", {w->pageHeader()},
                      {"SBJ_NAME", "AMTF01", "AMT_RATE01", "AMTF02", "AMT_RATE02", "AMTF03", "AMT_RATE03", "AMTF",
                       "AMT_RATE", "BGRF", "BGR_RATE", "SUBF", "SUB_RATE", "YEAF", "YEA_RATE", "YEA_AMTF"});
    }

    // Class totals and the derived rows stand in the total-row colour in both
    // grids and on paper; the print is the grid's: its heading, each row
    // framed, the page number, and no company picture.
    void monthlyBudgetColoursItsClassRows()
    {
        auto* w = open<TF4H5RDNFm>();
        w->Edit3->setText(QStringLiteral("1"));
        w->Edit4->setText(QStringLiteral("3"));
        w->bbtnOK->click();
        Table* t = w->workTable();
        int classRows = 0, firstClass = -1, firstAccount = -1;
        int r = 0;
        // The counter runs beside the table's cursor, because the grid models are addressed by row
        // number. This relies on the grids showing the records in table order.
        for (t->first(); !t->eof(); t->next(), ++r) {
            const bool big = t->field("FLAG").asString().trimmed() == QLatin1String("BIG");
            classRows += big;
            if (big && firstClass < 0)
                firstClass = r;
            if (!big && firstAccount < 0)
                firstAccount = r;
            // The comparison works both ways: a BIG row must have the total band and a row without
            // the flag must not have it.
            QCOMPARE(w->DBGrid1->workModel()->band(r) == WorkTableModel::TotalBand, big);
            QCOMPARE(w->DBGrid2->workModel()->band(r) == WorkTableModel::TotalBand, big);
        }
        // Guards against an empty or one-sided table, for which the loop above would pass without
        // having tested much. Both row numbers are also needed as indices for the colour checks.
        QVERIFY(classRows >= 3);
        QVERIFY(firstClass >= 0 && firstAccount >= 0);

        const QString before = CompanyPictureFile;
        // A real picture is set while the report is prepared, so that finding no image in the PDF
        // shows the print leaves it out, not that there was none to print. The global is put back
        // before the first check that could return early, otherwise a failure would carry the
        // picture into later tests.
        CompanyPictureFile = WritePicture(out->filePath("logo.png"));
        w->prepareReport();
        CompanyPictureFile = before;
        QCOMPARE(RowColour(*w->FrBaseRep, 0, firstClass), TotalRowColor);
        QCOMPARE(RowColour(*w->FrBaseRep, 0, firstAccount), QColor(Qt::white));
        QCOMPARE(RuledRows(*w->FrBaseRep, 0, 3), (QList<int>{1, 2, 3}));
        const QString pdf = out->filePath("f4h5grid.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        QCOMPARE(PdfImagesPerPage(pdf).value(0), 0);
        const QString size = PdfInfo(pdf, "Page size");   // A4 landscape
        // The size reads as width, x, height, so sections 0 and 2 are the two numbers. A width
        // larger than the height means landscape, as in 842 x 595.
        QVERIFY2(size.contains("(A4)") && size.section(' ', 0, 0).toDouble() > size.section(' ', 2, 2).toDouble(),
                 qPrintable(size));
        const QString text = PdfText(pdf).simplified();
        QVERIFY(text.contains(w->pageHeader().simplified()));
        // The text layer may drop the narrow spaces beside the figure.
        QVERIFY2(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("第1页")), qPrintable(text.right(300)));
        QVERIFY(!text.contains(QStringLiteral("列印人")));
    }
};

// The macro supplies main() with the application object that widgets need. As the class is
// declared in a source file, its moc output has to be included below, or the slots could not be
// found and linked.
QTEST_MAIN(TstCompareWindows)
#include "tst_comparewindows.moc"
