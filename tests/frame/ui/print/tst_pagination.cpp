// Pagination of a print layout, its cell texts and page numbers, and printing
// to PDF: pages, bands, page numbers and positions on paper read back.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/ui/print/TReportFm.h"
#include "support/PdfReadBack.h"
#include "support_printfixture.h"

#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QtTest>

using namespace qw;

namespace {

// Pixels of an area that the drawing darkened.
int darkPixels(const QImage& img, const QRect& area)
{
    int n = 0;
    // Clipping keeps pixel() inside the image. An area wholly outside it gives an empty rectangle,
    // the loops don't run and the count is 0.
    const QRect r = area & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// One cell of the layout's grid drawn alone, at its place in the grid.
QImage drawCell(TReportFm& fm, int col, int row, bool printing)
{
    // The picture covers the grid's width and everything down to the cell, with room to spare.
    // Grid coordinates are therefore also image coordinates, and a test can pass GetCellRect
    // straight to darkPixels.
    QImage img(fm.RpGrid->width() + 200, fm.GetCellRect(col, row).bottom() + 40, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill darkPixels would count leftovers as
    // drawing.
    img.fill(Qt::white);
    QPainter p(&img);
    // Printing selects between the paper and the screen form of the cell. It is set just for this
    // one call, so the layout is back in screen mode when the caller goes on.
    fm.Printing = printing;
    fm.DrawCell(p, col, 1, fm.GetCellRect(col, row), row);
    fm.Printing = false;
    return img;
}

} // namespace

// Each test builds its own layout with MakeListLayout or CreateReport, sets rows, breaks or hooks,
// then formats or prints and looks at the result. The results are read from the layout's fields,
// from pixels of a single cell, or from the text of the PDF written under env->root.
class TstPagination : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

private Q_SLOTS:
    // QtTest calls init before every test function and again for every data row, so each row
    // starts with a newly built environment.
    void init() { env = std::make_unique<PrintTestEnv>(); }
    // Runs after a failed test too. The layout and table are locals of the test function and are
    // already gone when the environment is destroyed.
    void cleanup() { env.reset(); }

    void pageEnds_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("footer");
        QTest::addColumn<QList<int>>("breaks");
        // The record number, counted from 1, of the last record on each page. The list's length is
        // thus the page count.
        QTest::addColumn<QList<int>>("ends");
        QTest::newRow("two full pages") << 10 << 5 << 0 << 0 << QList<int>{} << QList<int>{5, 10};
        QTest::newRow("one more record starts a page") << 11 << 5 << 0 << 0 << QList<int>{} << QList<int>{5, 10, 11};
        // Five rows less one header and one footer row leave three for records: 7 records end
        // pages at 3, 6 and 7.
        QTest::newRow("header and footer rows hold no records")
            << 7 << 5 << 1 << 1 << QList<int>{} << QList<int>{3, 6, 7};
        // The break closes page 1 after record 2. Page 2 then has its full five rows, which take
        // records 3 to 7.
        QTest::newRow("forced break ends a page early") << 7 << 5 << 0 << 0 << QList<int>{2} << QList<int>{2, 7};
        // Record 10 ends page 2 anyway, so break and full page fall together and must not produce
        // an empty third page.
        QTest::newRow("forced break on the last record adds no page")
            << 10 << 5 << 0 << 0 << QList<int>{10} << QList<int>{5, 10};
        // Record 1 stands alone, then three rows a page are counted from record 2: 2-4, 5-7, 8-9.
        // Counting from record 1 would have given 3, 6, 9.
        QTest::newRow("a page counts from the break") << 9 << 3 << 0 << 0 << QList<int>{1} << QList<int>{1, 4, 7, 9};
        QTest::newRow("empty table has no pages") << 0 << 5 << 0 << 0 << QList<int>{} << QList<int>{};
    }
    void pageEnds()
    {
        QFETCH(int, records);
        QFETCH(int, rows);
        QFETCH(int, header);
        QFETCH(int, footer);
        QFETCH(QList<int>, breaks);
        QFETCH(QList<int>, ends);
        auto [t, fm] = MakeListLayout(records);
        fm->RpGrid->setRowCount(rows);
        fm->HeaderRows = header;
        fm->FooterRows = footer;
        // Breaks, row count and header and footer rows all go in before FormatPrintDataSet, which
        // works out PageEnds from them.
        for (int b : breaks)
            fm->AddPageBreak(b);
        fm->FormatPrintDataSet();
        QCOMPARE(fm->PageEnds, ends);
        QCOMPARE(fm->PageCount(), int(ends.size()));
    }

    void rangeErrorsCarryTheirMessages()
    {
        auto [t, fm] = MakeListLayout(10);
        try {
            // A break is named by the record it follows, so with 10 records 12 is refused at once,
            // before any formatting, and the message carries the permitted range.
            fm->AddPageBreak(12);
            QFAIL("a break beyond the records was accepted");
        } catch (const EMyRpErr& e) {
            QCOMPARE(e.message(), QStringLiteral("PageLastRow 12 out of Range(1,10)!"));
        }
        fm->RpGrid->setRowCount(5);
        fm->FormatPrintDataSet();
        int first = 0, last = 0;
        // Ten records on five rows make two pages. The range comes back through the two references
        // as record numbers, both ends included: page 2 is 6 to 10.
        fm->GetPageRange(2, first, last);
        QCOMPARE(first, 6);
        QCOMPARE(last, 10);
        try {
            fm->GetPageRange(3, first, last);
            QFAIL("page 3 of 2 was accepted");
        } catch (const EMyRpErr& e) {
            QCOMPARE(e.message(), QStringLiteral("PageNum 3 Out of Range(1,2)!"));
        }
    }

    void cellTextsOfDataHeaderAndEmptyRows()
    {
        auto [t, fm] = MakeListLayout(7);
        fm->RpGrid->setRowCount(5);
        fm->HeaderRows = 1;
        // Header rows take their text from the grid's own cells, not from the table, so this text
        // is expected on page 2 as well as on page 1.
        fm->RpGrid->setCell(1, 0, QStringLiteral("客户名称"));
        fm->FormatPrintDataSet();   // 4 records a page: ends 4, 7
        QCOMPARE(fm->PageEnds, (QList<int>{4, 7}));
        QCOMPARE(fm->CellText(1, 0, 2), QStringLiteral("客户名称"));
        // Row 1 is the first row under the header; on page 2 that is the record after page 1's
        // end, 4 + 1 = 5.
        QCOMPARE(fm->CellText(1, 1, 2), QStringLiteral("客户005"));
        QCOMPARE(fm->CellText(1, 4, 1), QStringLiteral("客户004"));
        QCOMPARE(fm->CellText(1, 2, 1), QStringLiteral("客户002"));   // moving back works too
        // Page 2 holds records 5..7: its last row shows nothing and leaves the
        // table on its last record.
        QCOMPARE(fm->CellText(1, 4, 2), QString());
        QCOMPARE(t->field("NO").asInteger(), 7);
        QVERIFY(!fm->GotoPageRow(0, 1));   // a header row shows no record
        QVERIFY(!fm->GotoPageRow(1, 3));   // no page 3
    }

    void pageNumberOnlyWithSeveralPages_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("label");
        // Five rows a page: 3 records fit on one page and leave the label empty, while 8 records
        // need two and get the text.
        QTest::newRow("single page") << 3 << 1 << QString();
        QTest::newRow("first of two") << 8 << 1 << QStringLiteral("总 2 页之第 1 页");
        QTest::newRow("second of two") << 8 << 2 << QStringLiteral("总 2 页之第 2 页");
    }
    void pageNumberOnlyWithSeveralPages()
    {
        QFETCH(int, records);
        QFETCH(int, page);
        QFETCH(QString, label);
        auto [t, fm] = MakeListLayout(records);
        fm->RpGrid->setRowCount(5);
        fm->FormatPrintDataSet();
        // ShowPage is what puts the number in the label; formatting before it supplies the page
        // total.
        fm->ShowPage(page);
        QCOMPARE(fm->PageNumLabel->text(), label);
    }

    // "=" is a rule across the cell; a text marked 0x85 and a blank starts at
    // the grid's left edge, whatever its column.
    void ruleAndRowSpanningText()
    {
        auto [t, fm] = MakeListLayout(2);
        fm->FormatPrintDataSet();
        // The hook decides the text of each cell, so the table's values don't get in the way: a
        // rule in column 1 of row 0, the marked text in column 2 of row 1, nothing elsewhere.
        fm->OnGetRpCells = [](int col, int row, QString& text, int) {
            text = row == 0 && col == 1 ? QStringLiteral("=")
                   : row == 1 && col == 2 ? QStringLiteral("\u0085 跨栏的说明文字")
                                          : QString();
        };
        const QRect rule = fm->GetCellRect(1, 0);
        const QImage ruled = drawCell(*fm, 1, 0, true);
        // One line of pixels at half height has to be dark across the cell, give or take one
        // pixel. The check after it wants the part above clean: for a height of 20 the rule is
        // looked for at 10 and rows 0 to 8 must be empty.
        const int mid = rule.top() + rule.height() / 2;
        QVERIFY2(darkPixels(ruled, QRect(rule.left(), mid, rule.width(), 1)) >= rule.width() - 1,
                 "no rule across the middle of the cell");
        QCOMPARE(darkPixels(ruled, QRect(rule.left(), rule.top(), rule.width(), rule.height() / 2 - 1)), 0);
        const QRect col0 = fm->GetCellRect(0, 1);
        // Only the cell in column 2 is drawn, so a dark pixel in column 0 can come from nothing
        // but its text reaching back to the left edge.
        const QImage spanned = drawCell(*fm, 2, 1, true);
        QVERIFY2(darkPixels(spanned, QRect(0, col0.top(), col0.width(), col0.height())) > 0,
                 "the text does not start at the grid's left edge");
    }

    // A cell that does not print (its property says so, or it has no height)
    // is still drawn on screen.
    void nonPrintingCellsShowOnlyOnScreen_data()
    {
        QTest::addColumn<bool>("property");
        QTest::newRow("cell property not printable") << true;
        QTest::newRow("row without height") << false;
    }
    void nonPrintingCellsShowOnlyOnScreen()
    {
        QFETCH(bool, property);
        auto [t, fm] = MakeListLayout(2);
        fm->FormatPrintDataSet();
        TCellProperty cell(fm->RpGrid);
        if (property) {
            cell.Printable = false;
            // The layout holds a plain pointer to this local, which is why it is set to null again
            // while the property object still exists.
            fm->CellProperty = &cell;
        } else {
            fm->RpGrid->setRowHeight(1, 0);
        }
        fm->OnGetRpCells = [](int, int, QString& text, int) { text = QStringLiteral("WWWW"); };
        // The widened area reaches into the neighbouring rows, which does no harm because drawCell
        // draws this cell alone. It also stays in the picture, which goes on 40 pixels below the
        // cell.
        const QRect r = fm->GetCellRect(1, 1).adjusted(0, -24, 0, 24);   // room for the text of a flat row
        // Both checks use the same area. The dark pixels found in screen mode show that the area
        // is the right one and that the zero in print mode means the text was left out.
        QCOMPARE(darkPixels(drawCell(*fm, 1, 1, true), r), 0);
        QVERIFY(darkPixels(drawCell(*fm, 1, 1, false), r) > 0);
        fm->CellProperty = nullptr;
        QVERIFY(darkPixels(drawCell(*fm, 1, 0, true), fm->GetCellRect(1, 0)) > 0);   // other cells print
    }

    void totalsByPageAndCarried()
    {
        auto [t, fm] = MakeListLayout(12);   // AMT = NO * 10.5
        fm->RpGrid->setRowCount(5);
        fm->FormatPrintDataSet();   // 1-5, 6-10, 11-12
        // Page 2 holds records 6 to 10: 40 * 10.5 = 420. Brought forward to it are records 1 to 5,
        // 15 * 10.5 = 157.5, and the running total at page 3 covers all twelve, 78 * 10.5 = 819.
        QCOMPARE(fm->PageTotal("AMT", 2), (6 + 7 + 8 + 9 + 10) * 10.5);
        QCOMPARE(fm->BroughtForward("AMT", 2), 15 * 10.5);
        QCOMPARE(fm->RunningTotal("AMT", 3), 78 * 10.5);
        // Nothing comes before page 1. QCOMPARE allows doubles a relative difference, which at
        // zero is none, so this must be exactly 0.
        QCOMPARE(fm->BroughtForward("AMT", 1), 0.0);
    }

    // Rows for three and a half pages print as four pages, each with its
    // header, footer and page number, read back from the PDF.
    void printsFourPagesWithBandsToPdf()
    {
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        const int perPage = fm->RpGrid->rowCount();
        // The table is sized from the layout's own row count. With more than ten rows the half
        // page holds at least five records, so there is a fourth page to print.
        QVERIFY(perPage > 10);
        auto t = MakePrintTable(perPage * 3 + perPage / 2);
        fm->PrintTable = t.get();
        fm->UserLabel->setText(QStringLiteral("张会计"));
        fm->ShowPrintProgress = true;
        const QString pdf = env->root.root() + QStringLiteral("list.pdf");
        // PrintToPdf does the pagination itself; no FormatPrintDataSet is needed first, and
        // PageCount is valid afterwards.
        fm->PrintToPdf(pdf);
        QCOMPARE(fm->PageCount(), 4);
        QCOMPARE(qwtest::PdfPageCount(pdf), 4);
        for (int p = 1; p <= 4; ++p) {
            // Text read back from a PDF can have blanks in other places than the layout. Squash is
            // applied to it, and the page number is looked for without the blanks that the label
            // has.
            const QString text = Squash(PdfText(pdf, p));
            QVERIFY2(text.contains(Squash(QStringLiteral("客户名单"))), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("列印人：张会计")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("总4页之第%1页").arg(p)), qPrintable(text));
            // All rows hold records here, so page p starts right after (p - 1) full pages. With 30
            // rows, page 3 would start at record 61, printed as 客户061.
            const int firstNo = (p - 1) * perPage + 1;
            QVERIFY2(text.contains(QStringLiteral("客户%1").arg(firstNo, 3, 10, QLatin1Char('0'))), qPrintable(text));
        }
        QVERIFY(Squash(PdfText(pdf, 4)).contains(QStringLiteral("客户%1").arg(perPage * 3 + perPage / 2, 3, 10, QLatin1Char('0'))));
        QVERIFY(env->port.progressLines.contains(QStringLiteral("100 % 完成")));
        // Every progress display that was opened has to be closed again; the 100 % line shows that
        // there was progress to report.
        QCOMPARE(env->port.progressOpened, env->port.progressClosed);
    }

    void singlePagePdfHasNoPageNumber()
    {
        auto [t, fm] = MakeListLayout(3);
        const QString pdf = env->root.root() + QStringLiteral("one.pdf");
        fm->PrintToPdf(pdf);
        QCOMPARE(qwtest::PdfPageCount(pdf), 1);
        const QString text = Squash(PdfText(pdf));
        // Finding the last record proves that the text was read back, which gives the missing page
        // number below its meaning.
        QVERIFY(text.contains(QStringLiteral("客户003")));
        QVERIFY(!text.contains(QStringLiteral("页之第")));
    }

    // Margins and element positions in the settings are the same lengths on paper.
    void positionsOnPaperFollowMarginsAndMillimetres()
    {
        auto [t, fm] = MakeListLayout(2);
        // Margins are in centimetres and PlaceMm takes millimetres. The mark is expected at 10 +
        // 30 = 40 mm from the left and 20 + 10 = 30 mm from the top of the paper.
        fm->PageParams.LeftMargin = 1.0;
        fm->PageParams.TopMargin = 2.0;
        QLabel* mark = fm->AddLabel(fm->PageHeader, QStringLiteral("lbMark"), 0, 0, QStringLiteral("MARKXY"));
        TReportFm::PlaceMm(mark, 30, 10);
        const QString pdf = env->root.root() + QStringLiteral("pos.pdf");
        fm->PrintToPdf(pdf);
        // With the third argument the text comes back as elements that carry their box, xMin and
        // yMin, instead of plain lines.
        const QString boxes = PdfText(pdf, 1, true);
        const auto m = QRegularExpression(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>MARKXY<"))
                           .match(boxes);
        QVERIFY2(m.hasMatch(), qPrintable(boxes.left(2000)));
        // PDF lengths are in points, 72 to the inch. The expected 40 mm are about 113.4 points.
        const double mmPerPt = 25.4 / 72.0;
        QVERIFY2(qAbs(m.captured(1).toDouble() * mmPerPt - 40.0) < 0.3, qPrintable(m.captured(1)));
        // The text box starts a little below the element's top (the font's leading).
        const double top = m.captured(2).toDouble() * mmPerPt;
        QVERIFY2(top >= 30.0 && top < 32.5, qPrintable(m.captured(2)));
    }

    void cancelConfirmedOnPageThreeLeavesNothing()
    {
        auto [t, fm] = MakeListLayout(40);
        fm->RpGrid->setRowCount(5);
        QList<int> drawn;
        // The hook runs for every band and also for drawing on screen. Counting page footers while
        // Printing is set gives one entry for each printed page.
        fm->OnAfterDrawBand = [&](TRpPanel* band, int page) {
            if (band != fm->PageFooter || !fm->Printing)
                return;
            drawn << page;
            if (page == 3) {
                // The answer must be waiting before CancelPrint asks its question, as the call
                // returns only after it has been answered.
                env->port.answer(1);   // Yes to "是否确定取消列印?"
                fm->CancelPrint();
            }
        };
        const QString pdf = env->root.root() + QStringLiteral("cancel.pdf");
        fm->PrintToPdf(pdf);
        // Forty records on five rows would be eight pages. The list ends at 3 because no further
        // page is drawn once the cancel is confirmed.
        QCOMPARE(drawn, (QList<int>{1, 2, 3}));
        QVERIFY(env->port.systemMessages.contains(QStringLiteral("是否确定取消列印?")));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!fm->Printing);
    }

    // Without printers the layout prints to a PDF file the user names.
    void printWithoutPrinterAsksForAFile_data()
    {
        QTest::addColumn<bool>("named");
        QTest::newRow("file named") << true;
        QTest::newRow("no file named") << false;
    }
    void printWithoutPrinterAsksForAFile()
    {
        QFETCH(bool, named);
        // With a printer present the action would not have to ask for a file, so neither data row
        // could be checked.
        if (PrintersInstalled())
            QSKIP("this machine has printers");
        auto [t, fm] = MakeListLayout(3);
        const QString pdf = env->root.root() + QStringLiteral("asked.pdf");
        if (named)
            env->port.answerFile(pdf);
        bool printed = false;
        fm->OnAfterPrint = [&](TReportFm&) { printed = true; };
        try {
            fm->PrintAcExecute();
            // Reached only if printing went through, which needs a file name. Without one the
            // action throws, and the catch block checks that case and the message, including its
            // two trailing blanks.
            QVERIFY(named);
        } catch (const EMyRpErr& e) {
            QVERIFY(!named);
            QCOMPARE(e.message(), QStringLiteral("错误：找不到印表机  "));
        }
        QCOMPARE(printed, named);
        QCOMPARE(QFile::exists(pdf), named);
        QVERIFY(fm->GetPrinter()->outputFileName().isEmpty());   // asked again next time
    }

    void emptyTablePrintsNoPage()
    {
        auto [t, fm] = MakeListLayout(0);
        fm->NextPageAcExecute();   // page actions do nothing without pages
        // The layout keeps page 1 as its current page even though PageCount is 0.
        QCOMPARE(fm->CurrentPage, 1);
        const QString pdf = env->root.root() + QStringLiteral("empty.pdf");
        fm->PrintToPdf(pdf);
        QCOMPARE(fm->PageCount(), 0);
        QCOMPARE(fm->PageNumLabel->text(), QString());
    }
};

QTEST_MAIN(TstPagination)
#include "tst_pagination.moc"
