// The report renderer and the spreadsheet writer: what lands in the PDF and
// the .xlsx file, read back with pdftotext and unzip.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/ReportDocument.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Each test builds a table, runs it through ReportDocument or ExcelSheet into a file under out,
// then reads that file back as text or cells and compares it with literal values. One data root
// serves the whole run, while a new port is made for each test, so nothing but root and the files
// in out carries over between tests.
class TstReportExport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    // QTemporaryDir deletes the folder with its contents when the test object is destroyed. Data
    // rows of one test share file names such as font.pdf, so each run overwrites the file before
    // it.
    QTemporaryDir out;

    QString outFile(const QString& name) const { return out.path() + QLatin1Char('/') + name; }

    // These values fill the bracketed names in the layout's texts. The PDF test looks for them in
    // the output, UserName for instance as "列印人: CLERK".
    static void standardVariables(ReportDocument& doc)
    {
        doc.setVariable("BillName", QStringLiteral("科目余额测试表"));
        doc.setVariable("CompanyChn", QStringLiteral("栖梧测试公司"));
        doc.setVariable("UserName", QStringLiteral("CLERK"));
        doc.setVariable("IReport", 1);
        doc.setVariable("JRN_Data", QStringLiteral("会计期间:2026-01-01 至 2026-03-31"));
    }

private Q_SLOTS:
    // One data root for the whole run: the tests work in TempDB only.
    void initTestCase() { root = std::make_unique<TestDataRoot>(); }
    // cleanup() has already reset the port of the last test by now, so root outlives every port.
    void cleanupTestCase() { root.reset(); }
    // Qt Test calls init() and cleanup() around each data row too, so every row of a _data table
    // gets its own port.
    void init() { port = std::make_unique<TestPort>(); }
    void cleanup() { port.reset(); }

    void pdfHoldsTitleRowsAndTotal()
    {
        auto t = MakeReportTable("_TREP");
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        const QString pdf = outFile("r.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QString text = PdfText(pdf);
        for (const char* s : {"栖梧测试公司", "科目余额测试表", "会计期间:2026-01-01 至 2026-03-31", "科目代号", "金额",
                              "1101", "现金", "1,234.50", "银行存款", "11,111.17", "2026/03/02", "合计",
                              "12,345.67", "总 1 页之第 1 页", "列印人: CLERK"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // TOT is a marker value held in the table, so finding it in the text would mean a column
        // that is not laid out was printed.
        QVERIFY(!text.contains("TOT"));   // hidden fields stay out
        // The total row is the last line of the table and holds its amount.
        const QStringList lines = text.split('\n');
        // The label and the amount must share one printed line. The amount is the sum of the rows:
        // 1,234.50 + 11,111.17 = 12,345.67.
        const auto totalLine = std::find_if(lines.begin(), lines.end(),
                                            [](const QString& l) { return l.contains(QStringLiteral("合计")); });
        QVERIFY(totalLine != lines.end());
        QVERIFY(totalLine->contains("12,345.67"));
        // The export walks through the records, and a grid on the same table would jump if the
        // cursor were not put back on the first one.
        QCOMPARE(t->field("SEQ").asInteger(), 1);   // the cursor is back where it was
    }

    // Chinese fonts give radicals the glyphs of the ideographs they look like;
    // the PDF's text must still read as what was printed, in any layout font.
    void pdfTextReadsAsPrintedInEveryFont_data()
    {
        QTest::addColumn<QString>("font");
        QTest::newRow("WenQuanYi") << QStringLiteral("WenQuanYi Micro Hei");
        QTest::newRow("Noto Sans") << QStringLiteral("Noto Sans CJK SC");
        QTest::newRow("Noto Serif") << QStringLiteral("Noto Serif CJK SC");
    }
    void pdfTextReadsAsPrintedInEveryFont()
    {
        QFETCH(QString, font);
        auto t = MakeReportTable("_TREP");
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        ReportLayout l = ReportLayout::standard();
        l.fontFamily = font;
        // These ideographs have twins among the radicals that share their glyph. 目 is U+76EE, for
        // example, and its radical twin is U+2F6C.
        l.header = {{QStringLiteral("项目明细 页首 目录 长 门 言"), 14, true, Qt::AlignHCenter}};
        // The layout goes through a file instead of setLayout(), so the font family also has to
        // survive save() and loadLayout().
        const QString file = outFile("font.frf");
        l.save(file);
        doc.loadLayout(file);
        const QString pdf = outFile("font.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("项目明细 页首 目录 长 门 言")), qPrintable(text.left(200)));
        QVERIFY(text.contains(QStringLiteral("总 1 页之第 1 页")));
        // U+2E80 to U+2FDF covers the CJK Radicals Supplement and the Kangxi Radicals. A character
        // from there looks right on paper but cannot be found by searching for the ordinary
        // ideograph.
        for (QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QString(c)));
    }

    // Bold report text (titles, totals) is drawn in the preview in a face
    // that is bold of its own: a face made bold by the font engine smears
    // when the page is scaled down.
    void boldTextHasABoldFaceOfItsOwn_data()
    {
        QTest::addColumn<QString>("font");
        QTest::newRow("WenQuanYi, no bold face") << QStringLiteral("WenQuanYi Micro Hei");
        QTest::newRow("not installed") << QStringLiteral("标楷体");
        QTest::newRow("Noto Sans") << QStringLiteral("Noto Sans CJK SC");
    }
    void boldTextHasABoldFaceOfItsOwn()
    {
        QFETCH(QString, font);
        ReportDocument doc;
        ReportLayout l = ReportLayout::standard();
        l.fontFamily = font;
        doc.setLayout(l);
        // QFontInfo describes the font that was really matched, not the one requested, so a
        // substitute family shows up here under its own name.
        const QFontInfo bold(doc.font(14, true, true));
        bool own = false;
        // The matched style must itself be listed by the family with a weight of at least
        // QFont::Bold. A family that lists only a regular style fails, even if the font engine
        // could thicken it.
        for (const QString& style : QFontDatabase::styles(bold.family()))
            own = own || (QFontDatabase::weight(bold.family(), style) >= QFont::Bold && bold.styleName() == style);
        QVERIFY2(own, qPrintable(bold.family() + QLatin1Char(' ') + bold.styleName()));
        // Plain text keeps the chosen family where it is installed.
        if (QFontDatabase::hasFamily(font)) {
            // The last argument of font() separates the preview (true) from paper and PDF (false).
            // Only bold text in the preview may leave the chosen family.
            QCOMPARE(QFontInfo(doc.font(14, false, true)).family(), font);
            // Paper and PDF keep it for bold text too: its text reads back whole.
            QCOMPARE(QFontInfo(doc.font(14, true, false)).family(), font);
        }
    }

    void pdfPagesAreNumberedAndComplete()
    {
        auto t = MakeReportTable("_TREP", 250);
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        const int rpp = doc.rowsPerPage();
        // Integer division rounded up. With 40 rows a page, 250 rows would give (250 + 39) / 40 =
        // 7 pages, the last one holding 10 rows.
        const int pages = (250 + rpp - 1) / rpp;
        // At least three pages are needed so that page 2, checked below, is neither the first nor
        // the last.
        QVERIFY(pages >= 3);
        const QString pdf = outFile("many.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QString text = PdfText(pdf);
        // pdftotext ends every page with a form feed, the last one included, so the count of feeds
        // is the count of pages.
        QCOMPARE(text.count('\f'), pages);
        // arg() replaces both %1 markers with the same number, so with 7 pages this reads "总 7 页之第
        // 7 页".
        QVERIFY(text.contains(QStringLiteral("总 %1 页之第 %1 页").arg(pages)));
        QVERIFY(text.contains(QStringLiteral("总 %1 页之第 2 页").arg(pages)));
        // The rows on both sides of the first page break are the ones a wrong page start would
        // drop. The number is padded to six digits, so row 1 is looked up as R000001.
        for (const int i : {1, rpp, rpp + 1, 250})
            QVERIFY2(text.contains(QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
        // The preview's pages start where the export's do.
        QCOMPARE(doc.prepare(), pages);
        QImage img(200, 290, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The painter is declared after the image and so is destroyed first, as Qt requires of a
        // painter and its device.
        QPainter p(&img);
        // Page numbers count from 0 here. The last argument is the scale in pixels per millimetre,
        // chosen so that the paper's width fills the 200 pixels of the image.
        doc.paintPage(p, pages - 1, 200 / doc.paperMm().width());
    }

    // A statement's notes follow its last row; a full last page is followed by a page for them.
    void closingTextFollowsTheLastRow_data()
    {
        QTest::addColumn<int>("spare");   // rows left free on the last page
        QTest::addColumn<int>("extraPages");
        QTest::newRow("room left") << 5 << 0;
        QTest::newRow("last page full") << 0 << 1;
    }
    void closingTextFollowsTheLastRow()
    {
        QFETCH(int, spare);
        QFETCH(int, extraPages);
        // The table's size depends on the rows a page holds, so a document with the default layout
        // is asked before the table is made.
        ReportDocument probe;
        const int rpp = probe.rowsPerPage();
        // If a page held 40 rows, 5 spare would give 35 rows and one page, while 0 spare would
        // give 40 rows and a second page for the notes alone.
        auto t = MakeReportTable("_TREP", rpp - spare);
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        doc.setClosingText(QStringLiteral("附注: 已贴现商业承兑汇票____元\r\r财务经理:    制表:"));
        QCOMPARE(doc.prepare(), 1 + extraPages);
        const QString pdf = outFile("closing.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QString text = PdfText(pdf);
        QCOMPARE(text.count('\f'), 1 + extraPages);
        // The text ends with a form feed, so the last section is what follows it. Section -2 is
        // the last real page.
        const QString lastPage = text.section('\f', -2, -2);
        QVERIFY(lastPage.contains(QStringLiteral("附注: 已贴现商业承兑汇票____元")));
        QVERIFY(lastPage.contains(QStringLiteral("财务经理:")));
        QVERIFY(text.indexOf(QStringLiteral("R%1").arg(rpp - spare, 6, 10, QLatin1Char('0'))) < text.indexOf(QStringLiteral("附注:")));
        QImage img(200, 290, QImage::Format_RGB32);
        QPainter p(&img);
        doc.paintPage(p, doc.pageCount() - 1, 200 / doc.paperMm().width());
    }

    // With no rows exportPdf() returns false and creates no file, and prepare() counts 0 pages, so
    // callers must expect a document without any page.
    void emptyReportWritesNothing()
    {
        auto t = MakeReportTable("_TREP", 0);
        ReportDocument doc;
        doc.setTable(t.get());
        const QString pdf = outFile("empty.pdf");
        QVERIFY(!doc.exportPdf(pdf));
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(doc.prepare(), 0);
    }

    void userLayoutChangesColumnsAndTexts()
    {
        auto t = MakeReportTable("_TREP");
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        ReportLayout l = ReportLayout::standard();
        l.landscape = true;
        // A name in brackets is replaced by the variable of that name. One that is not set stays
        // as typed, brackets included, so a user can see the misspelling in the print.
        l.header = {{QStringLiteral("[CompanyChn] 专用 [BillName] [NoSuchVar]"), 14, true, Qt::AlignHCenter}};
        l.footer = {{QStringLiteral("第 [Page#] 页"), 9, false, Qt::AlignRight}};
        // The last value of each column tells whether it is shown. SBJ_NO is switched off, which
        // leaves two of the three columns in pageColumns().
        l.columns = {{"SBJ_NAME", QStringLiteral("名称栏"), 60, {}, true},
                     {"SBJ_NO", QStringLiteral("代号"), 30, {}, false},
                     {"AMT", QStringLiteral("本期金额"), 40, {}, true}};
        const QString file = outFile("mine.frf");
        l.save(file);
        doc.loadLayout(file);
        QVERIFY(doc.layout().landscape);
        QCOMPARE(doc.pageColumns().size(), 2);
        const QString pdf = outFile("layout.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("栖梧测试公司 专用 科目余额测试表 [NoSuchVar]")));
        QVERIFY(text.contains(QStringLiteral("名称栏")));
        QVERIFY(text.contains(QStringLiteral("本期金额")));
        // Spaces are removed first because the gaps pdftotext puts around the page number are not
        // what is tested.
        QVERIFY(QString(text).remove(' ').contains(QStringLiteral("第1页")));
        QVERIFY(!text.contains(QStringLiteral("1101")));   // the hidden column
        QVERIFY(!text.contains(QStringLiteral("列印人")));

        // This file can be read but is no usable layout. It must raise the same EAppErr as a
        // missing file, and neither may disturb the layout already loaded.
        QFile bad(outFile("bad.frf"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("[Report]\nTitle=x\n");
        bad.close();
        QVERIFY_THROWS_EXCEPTION(EAppErr, doc.loadLayout(bad.fileName()));
        QVERIFY_THROWS_EXCEPTION(EAppErr, doc.loadLayout(outFile("missing.frf")));
        QCOMPARE(doc.pageColumns().size(), 2);   // the loaded layout stays
    }

    void xlsxHoldsCellsNumberFormatsAndTotalColour()
    {
        auto t = MakeReportTable("_TREP");
        // An empty title takes the heading from the table's field, as "金额" in E2 shows. The last
        // column has a title but no field, so it gets a heading and no cells.
        const QList<WorkColumn> cols = {{"SBJ_NO", QString(), 100}, {"SBJ_NAME", QString(), 160},
                                        {"JRN_DA", QString(), 90}, {"QTY", QString(), 60},
                                        {"AMT", QString(), 120}, {QString(), QStringLiteral("备注"), 80}};
        const QString file = outFile("r.xlsx");
        {
            ExcelSheet sheet(file);
            WriteGridSheetHeader(sheet, *t, cols, QStringLiteral("科目余额测试表    会计期间:2026"));
            // Row 1 holds the title and row 2 the headings, so data starts at row 3. The result
            // counts the rows written: 4 of them fill rows 3 to 6, the total being row 6.
            QCOMPARE(WriteGridSheetRows(sheet, *t, cols, 3), 4);
            sheet.save();
        }
        const SheetReadBack s = ReadSheet(file);
        QCOMPARE(s.cells.value("A1").value, QStringLiteral("科目余额测试表    会计期间:2026"));
        QVERIFY(s.cells.value("A1").bold);
        QCOMPARE(s.cells.value("A2").value, QStringLiteral("科目代号"));
        QCOMPARE(s.cells.value("E2").value, QStringLiteral("金额"));
        QCOMPARE(s.cells.value("F2").value, QStringLiteral("备注"));
        QCOMPARE(s.cells.value("A3").value, QStringLiteral("1101"));
        QCOMPARE(s.cells.value("B4").value, QStringLiteral("银行存款"));
        QVERIFY(s.cells.value("E3").isNumber);
        QCOMPARE(s.cells.value("E3").value.toDouble(), 1234.5);
        QCOMPARE(s.cells.value("E3").numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(s.cells.value("C3").numberFormat, QStringLiteral("yyyy/mm/dd"));
        // Excel stores a date as a count of days, and for modern dates day 0 is 1899-12-30.
        // 2026-03-01 is therefore 46082, shown as a date only through its number format.
        QCOMPARE(s.cells.value("C3").value.toInt(), int(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))));
        QCOMPARE(s.cells.value("D4").value, QStringLiteral("2"));
        QVERIFY(!s.cells.contains("F3"));   // a column without a field stays empty
        // The total row: the whole row and its cells in the total colour.
        QCOMPARE(s.cells.value("B6").value, QStringLiteral("合计"));
        QCOMPARE(s.cells.value("E6").value.toDouble(), 12345.67);
        QCOMPARE(s.cells.value("E6").numberFormat, QStringLiteral("#,##0.00"));
        // The last six digits are the RGB part, so an alpha prefix in the stored colour does not
        // matter.
        QCOMPARE(s.cells.value("E6").fill.right(6).toUpper(), QStringLiteral("FFFF8A"));
        QCOMPARE(s.rowFill.value(6).right(6).toUpper(), QStringLiteral("FFFF8A"));
        QVERIFY(s.cells.value("E5").fill.isEmpty());
        // Grid width / 10 (stored with the program's padding of 5/7).
        QVERIFY(qAbs(s.colWidth.value(1) - (10 + 5.0 / 7)) < 0.01);
        // A grid width of 120 gives 12 + 5/7, about 12.714. The tolerance allows for rounding in
        // the stored decimal.
        QVERIFY(qAbs(s.colWidth.value(5) - (12 + 5.0 / 7)) < 0.01);
        QCOMPARE(t->field("SEQ").asInteger(), 1);   // back on the first record
    }

    // Statements mark totals in RFLAG beside a row-kind FLAG, and hide the
    // zeros of columns a row does not use: the sheet shows what the grid shows.
    void xlsxColoursRflagTotalsAndLeavesHiddenNumbersOut()
    {
        auto t = NewTable(QStringLiteral("_TREPR"), TempDatabase());
        PrepareWorkTable(*t, QStringLiteral("_TREPR"),
                         {{"FLAG", FieldType::String, 4}, {"RFLAG", FieldType::String, 10},
                          {"SBJ_AMT", FieldType::Float}, {"BIG_AMT", FieldType::Float}});
        t->open();
        const auto row = [&](const char* flag, const char* rflag, double s, double b) {
            t->append();
            t->setValue("FLAG", QString::fromLatin1(flag));
            t->setValue("RFLAG", QString::fromLatin1(rflag));
            t->setValue("SBJ_AMT", s);
            t->setValue("BIG_AMT", b);
            t->post();
        };
        row("SBJ", "", 100, 0);
        row("BIG", "TOT", 0, 0);
        // The hook blanks a zero unless the record is a total. It reads RFLAG through the field's
        // table, so the answer depends on the record the cursor is on, and the writer must ask for
        // it row by row.
        t->field("BIG_AMT").props().getText = [](const Field& f) {
            Table& r = *f.table();
            return r.field("RFLAG").asString() == QLatin1String("TOT") || f.asFloat() != 0
                       ? QString::number(f.asFloat(), 'f', 2)
                       : QString();
        };
        const QList<WorkColumn> cols = {{"FLAG"}, {"SBJ_AMT"}, {"BIG_AMT"}};
        const QString file = outFile("rflag.xlsx");
        {
            ExcelSheet sheet(file);
            WriteGridSheetHeader(sheet, *t, cols, QStringLiteral("损益表"));
            QCOMPARE(WriteGridSheetRows(sheet, *t, cols, 3), 2);
            sheet.save();
        }
        const SheetReadBack s = ReadSheet(file);
        // Row 3 is the SBJ record: BIG_AMT is 0 and RFLAG is empty, so the hook returns no text
        // and no cell is written at all.
        QVERIFY(!s.cells.contains("C3"));                 // hidden by its text hook
        QCOMPARE(s.cells.value("B3").value.toDouble(), 100.0);
        QCOMPARE(s.cells.value("B4").value, QStringLiteral("0"));   // no hook: written as it is
        // The hook's text "0.00" only decides that the cell is shown. What is stored is the
        // number, which reads back as 0.
        QCOMPARE(s.cells.value("C4").value, QStringLiteral("0"));   // shown by its hook
        QVERIFY(s.rowFill.value(3).isEmpty());
        // FLAG is "BIG" in this record, so the colour can only come from TOT in RFLAG.
        QCOMPARE(s.rowFill.value(4).right(6).toUpper(), QStringLiteral("FFFF8A"));
    }

    void xlsxTemplateRowsStayAboveTheStartRow()
    {
        QDir().mkpath(VoucherDir);
        {
            // The template has cells above and below the start row of 4 used later: rows 1 and 3
            // should be carried over, row 5 should not.
            ExcelSheet tpl(VoucherDir + "F4E1.xlsx");
            tpl.setCell(1, 1, QStringLiteral("模板标题"));
            tpl.setCell(3, 2, QStringLiteral("模板第三行"));
            tpl.setCell(3, 4, 99.5);
            tpl.setCell(5, 1, QStringLiteral("不应复制"));
            tpl.setColumnWidth(2, 33);
            tpl.save();
        }
        auto t = MakeReportTable("_TREP");
        const QList<WorkColumn> cols = {{"SBJ_NO"}, {"AMT"}};
        const QString file = outFile("tpl.xlsx");
        {
            ExcelSheet sheet(file);
            // The template is copied before the header is written, so the report's own title
            // replaces the template's in A1, while row 3 stays as it was.
            QVERIFY(sheet.copyTemplate(VoucherDir + "F4E1.xlsx", 4));
            WriteGridSheetHeader(sheet, *t, cols, QStringLiteral("报表"));
            WriteGridSheetRows(sheet, *t, cols, 4);
            sheet.save();
        }
        const SheetReadBack s = ReadSheet(file);
        QCOMPARE(s.cells.value("A1").value, QStringLiteral("报表"));
        QCOMPARE(s.cells.value("B3").value, QStringLiteral("模板第三行"));
        QCOMPARE(s.cells.value("D3").value.toDouble(), 99.5);
        QCOMPARE(s.cells.value("A4").value, QStringLiteral("1101"));
        QCOMPARE(s.cells.value("A5").value, QStringLiteral("1102"));
        QVERIFY(s.cells.value("A5").value != QStringLiteral("不应复制"));
        // The AMT column sets no width of its own, so the template's width remains. It is compared
        // with the template read back, since the stored figure need not be exactly 33.
        QCOMPARE(s.colWidth.value(2), ReadSheet(VoucherDir + "F4E1.xlsx").colWidth.value(2));
        QVERIFY(!ExcelSheet(outFile("x.xlsx")).copyTemplate(VoucherDir + "NONE.xlsx", 3));
    }

    // The sheet keeps a window of WindowRows rows open to change. Rows behind it are already
    // written out, so cells have to be filled roughly from top to bottom.
    void sheetWrittenRowsCannotChangeAndFailuresKeepTheOldFile()
    {
        const QString file = outFile("keep.xlsx");
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        {
            ExcelSheet sheet(file);
            sheet.setCell(1, 1, "a");
            // This row lies WindowRows + 1 below row 1, which pushes row 1 out of the window.
            // Setting another cell there must then raise an error instead of losing the value
            // silently.
            sheet.setCell(1 + ExcelSheet::WindowRows + 1, 1, "b");
            QVERIFY_THROWS_EXCEPTION(EAppErr, sheet.setCell(1, 2, "late"));
            // Not saved: the file chosen keeps its old content.
        }
        QFile check(file);
        QVERIFY(check.open(QIODevice::ReadOnly));
        QCOMPARE(check.readAll(), QByteArray("old"));
        // Output is gathered beside the target under the .part name, and a sheet dropped without
        // save() must take that file away with it.
        QVERIFY(!QFile::exists(file + ".part"));
        QVERIFY_THROWS_EXCEPTION(EAppErr, ExcelSheet(outFile("nodir/x.xlsx")).save());
    }

    void numberFormatsFollowDisplayFormats_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("excel");
        QTest::newRow("amount") << "#,##0.00" << "#,##0.00";
        // The sections are for positive, negative and zero values. An empty quoted text as the
        // third makes zeros show nothing, and only the quote marks change, from single to double.
        QTest::newRow("sections") << "#,##0.00;-#,##0.00;''" << "#,##0.00;-#,##0.00;\"\"";
        // The percent sign has to stay quoted: a bare % in an Excel format multiplies the value by
        // 100, so 5 would show as 500.0%.
        QTest::newRow("quoted text") << "0.0'%'" << "0.0\"%\"";
    }
    void numberFormatsFollowDisplayFormats()
    {
        QFETCH(QString, display);
        QFETCH(QString, excel);
        QCOMPARE(ExcelNumberFormat(display), excel);
    }
};

// QTEST_MAIN creates the application object before the tests run, which the fonts and painting
// used here depend on.
QTEST_MAIN(TstReportExport)
#include "tst_reportexport.moc"
