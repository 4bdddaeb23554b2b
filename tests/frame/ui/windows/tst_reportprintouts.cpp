// What a printout carries beside its rows: the company picture in every page
// header, column heads in two rows under their group titles (grid, PDF and
// sheet), rules and row colours. Read back with pdfimages, pdftotext -bbox,
// the painted page and the .xlsx file.
#include "frame/session/Globals.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "frame/ui/windows/WindowColors.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "support/PdfReadBack.h"
#include "support/TestDataRoot.h"
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QFile>
#include <QJsonObject>
#include <QTableWidget>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// Columns of the fixture table with two of them under one group title.
QList<WorkColumn> groupedColumns()
{
    return QList<WorkColumn>{{"SBJ_NO", QStringLiteral("科目代号"), 100}} +
           UnderGroup(QStringLiteral("本期发生"), {{"QTY", QStringLiteral("数量"), 80}, {"AMT", QStringLiteral("金额"), 120}}) +
           QList<WorkColumn>{{"SBJ_NAME", QStringLiteral("科目名称"), 160}};
}

// Restores the company picture of the session after each test.
struct PictureFile {
    QString before = CompanyPictureFile;
    explicit PictureFile(const QString& file) { CompanyPictureFile = file; }
    ~PictureFile() { CompanyPictureFile = before; }
};

} // namespace

class TstReportPrintouts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    QTemporaryDir out;

    QString outFile(const QString& name) const { return out.filePath(name); }

    QString picture(const QString& name, const QSize& size) { return WritePicture(outFile(name), size); }

    static void standardVariables(ReportDocument& doc)
    {
        doc.setVariable("BillName", QStringLiteral("科目余额测试表"));
        doc.setVariable("CompanyChn", QStringLiteral("栖梧测试公司"));
        doc.setVariable("UserName", QStringLiteral("CLERK"));
        doc.setVariable("IReport", 0);
        doc.setVariable("JRN_Data", QStringLiteral("会计期间:2026-01-01"));
    }

private Q_SLOTS:
    void initTestCase() { root = std::make_unique<TestDataRoot>(); }
    void cleanupTestCase() { root.reset(); }

    // The picture stands in the header of every page when one is set and can
    // be read; otherwise nothing is printed in its place and nobody is told.
    void companyPictureOnEveryPageHeader_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("layoutPicture");
        QTest::addColumn<bool>("expected");
        QTest::newRow("set") << "logo.png" << true << true;
        QTest::newRow("unset") << "" << true << false;
        QTest::newRow("file missing") << "gone.png" << true << false;
        QTest::newRow("not a picture") << "text.png" << true << false;
        QTest::newRow("layout without picture") << "logo.png" << false << false;
    }
    void companyPictureOnEveryPageHeader()
    {
        QFETCH(QString, file);
        QFETCH(bool, layoutPicture);
        QFETCH(bool, expected);
        picture("logo.png", QSize(120, 60));
        QFile text(outFile("text.png"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture here");
        text.close();
        PictureFile pic(file.isEmpty() ? QString() : outFile(file));
        auto t = MakeReportTable("_TPIC", 120);
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        ReportLayout l = ReportLayout::standard();
        l.picture = layoutPicture;
        doc.setLayout(l);
        const QString pdf = outFile("pic.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QList<int> images = PdfImagesPerPage(pdf);
        QVERIFY(images.size() >= 2);
        for (int i = 0; i < images.size(); ++i)
            QVERIFY2(images.at(i) == (expected ? 1 : 0), qPrintable(QStringLiteral("page %1: %2").arg(i + 1).arg(images.at(i))));
        QCOMPARE(doc.pictureRect().isEmpty(), !expected);
    }

    // Scaled into the header with its aspect kept, whatever its shape.
    void pictureKeepsItsAspect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(400, 100);
        QTest::newRow("tall") << QSize(50, 200);
        QTest::newRow("small square") << QSize(16, 16);
    }
    void pictureKeepsItsAspect()
    {
        QFETCH(QSize, size);
        PictureFile pic(picture("shape.png", size));
        auto t = MakeReportTable("_TPIC");
        ReportDocument doc;
        doc.setTable(t.get());
        const QRectF r = doc.pictureRect();
        QVERIFY(!r.isEmpty());
        QVERIFY(qAbs(r.width() / r.height() - double(size.width()) / size.height()) < 0.01);
        const ReportLayout& l = doc.layout();
        QCOMPARE(r.left(), l.marginLeft);
        QCOMPARE(r.top(), l.marginTop);
        QVERIFY(r.height() <= 20.0 + 1e-9 && r.width() <= 40.0 + 1e-9);
        // As large as the header's lines allow, one way or the other.
        QVERIFY2(r.width() > 39.9 || r.height() > 19, qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
    }

    // A line set at the left moves clear of the picture beside it (a square
    // picture reaches down to the period line); without a picture it starts
    // at the margin, leaving no gap.
    void leftLinesKeepClearOfThePicture()
    {
        auto t = MakeReportTable("_TPIC");
        const auto lineLeft = [&](const QString& file) {
            PictureFile pic(file);
            ReportDocument doc;
            doc.setTable(t.get());
            standardVariables(doc);
            const QString pdf = outFile("left.pdf");
            doc.exportPdf(pdf);
            return std::make_pair(PdfFindWord(PdfWords(pdf), QStringLiteral("会计期间:2026-01-01")).box,
                                  doc.pictureRect());
        };
        const auto [without, noPicture] = lineLeft(QString());
        const auto [with, pictureBox] = lineLeft(picture("square.png", QSize(200, 200)));
        QVERIFY(!without.isEmpty() && !with.isEmpty());
        QVERIFY(noPicture.isEmpty());
        const double mmToPt = 72.0 / 25.4;
        QVERIFY2(qAbs(without.left() - ReportLayout().marginLeft * mmToPt) < 2, qPrintable(QString::number(without.left())));
        QVERIFY2(with.left() >= pictureBox.right() * mmToPt, qPrintable(QString::number(with.left())));
    }

    // The group title stands once over its columns, their titles under it;
    // an ungrouped title stands across both rows.
    void groupTitleStandsOverItsColumnsInThePdf()
    {
        auto t = MakeReportTable("_TGRP");
        ReportDocument doc;
        doc.setTable(t.get());
        doc.setColumns(groupedColumns());
        standardVariables(doc);
        const QString pdf = outFile("groups.pdf");
        QVERIFY(doc.exportPdf(pdf));
        const QList<PdfWord> words = PdfWords(pdf);
        const int groups = int(std::count_if(words.begin(), words.end(),
                                             [](const PdfWord& w) { return w.text == QStringLiteral("本期发生"); }));
        QCOMPARE(groups, 1);
        const QRectF group = PdfFindWord(words, QStringLiteral("本期发生")).box;
        const QRectF qty = PdfFindWord(words, QStringLiteral("数量")).box;
        const QRectF amt = PdfFindWord(words, QStringLiteral("金额")).box;
        const QRectF code = PdfFindWord(words, QStringLiteral("科目代号")).box;
        const QRectF name = PdfFindWord(words, QStringLiteral("科目名称")).box;
        for (const QRectF& r : {group, qty, amt, code, name})
            QVERIFY(!r.isEmpty());
        QVERIFY(group.bottom() <= qty.top() && group.bottom() <= amt.top());
        QVERIFY(group.center().x() > qty.left() && group.center().x() < amt.right());
        QVERIFY(code.center().y() > group.center().y() && code.center().y() < qty.center().y());
        QVERIFY(qAbs(code.center().y() - name.center().y()) < 0.5);

        // Without groups all titles stand on one line.
        ReportDocument flat;
        flat.setTable(t.get());
        QList<WorkColumn> cols = groupedColumns();
        for (WorkColumn& c : cols)
            c.group.clear();
        flat.setColumns(cols);
        const QString pdf2 = outFile("flat.pdf");
        QVERIFY(flat.exportPdf(pdf2));
        const QList<PdfWord> w2 = PdfWords(pdf2);
        QVERIFY(PdfFindWord(w2, QStringLiteral("本期发生")).box.isEmpty());
        QVERIFY(qAbs(PdfFindWord(w2, QStringLiteral("数量")).box.center().y() -
                     PdfFindWord(w2, QStringLiteral("科目代号")).box.center().y()) < 0.5);
        // The heads are taller with their group row: fewer rows fit a page.
        QVERIFY(doc.rowsPerPage() < flat.rowsPerPage());
    }

    void sheetHeadsTakeTwoRowsWithMergedGroups()
    {
        auto t = MakeReportTable("_TGRP");
        const QList<WorkColumn> cols = groupedColumns();
        QCOMPARE(GridSheetTitleRows(cols), 2);
        const QString file = outFile("groups.xlsx");
        {
            ExcelSheet sheet(file);
            WriteGridSheetHeader(sheet, *t, cols, QStringLiteral("科目余额测试表"));
            WriteGridSheetRows(sheet, *t, cols, 2 + GridSheetTitleRows(cols));
            sheet.save();
        }
        const SheetReadBack s = ReadSheet(file);
        QCOMPARE(s.cells.value("B2").value, QStringLiteral("本期发生"));
        QCOMPARE(s.cells.value("B3").value, QStringLiteral("数量"));
        QCOMPARE(s.cells.value("C3").value, QStringLiteral("金额"));
        QCOMPARE(s.cells.value("A2").value, QStringLiteral("科目代号"));
        QCOMPARE(s.cells.value("D2").value, QStringLiteral("科目名称"));
        QVERIFY(s.cells.value("B2").bold);
        QStringList merges = s.merges;
        merges.sort();
        QCOMPARE(merges, (QStringList{"A2:A3", "B2:C2", "D2:D3"}));
        // The rows start under both heading rows.
        QCOMPARE(s.cells.value("A4").value, QStringLiteral("1101"));
        QCOMPARE(s.cells.value("C4").value.toDouble(), 1234.5);

        // Without groups: one heading row and nothing merged.
        QList<WorkColumn> flat = cols;
        for (WorkColumn& c : flat)
            c.group.clear();
        QCOMPARE(GridSheetTitleRows(flat), 1);
        const QString file2 = outFile("flat.xlsx");
        {
            ExcelSheet sheet(file2);
            WriteGridSheetHeader(sheet, *t, flat, QStringLiteral("科目余额测试表"));
            WriteGridSheetRows(sheet, *t, flat, 3);
            sheet.save();
        }
        const SheetReadBack f = ReadSheet(file2);
        QVERIFY(f.merges.isEmpty());
        QCOMPARE(f.cells.value("B2").value, QStringLiteral("数量"));
    }

    // Merged cells over more rows than one, among others, far down a sheet.
    void mergedCellsAnywhereInTheSheet()
    {
        const QString file = outFile("merge.xlsx");
        {
            ExcelSheet sheet(file);
            for (int row : {5, 40}) {
                sheet.setCell(row, 1, QStringLiteral("甲"));
                sheet.mergeCells(row, 1, row + 2, 1);
                sheet.setCell(row, 2, QStringLiteral("乙"));
                sheet.mergeCells(row, 2, row, 4);
                sheet.setCell(row + 1, 2, 1.5);
                sheet.setCell(row, 5, QStringLiteral("丙"));
                sheet.mergeCells(row, 5, row + 1, 6);
            }
            sheet.save();
        }
        const SheetReadBack s = ReadSheet(file);
        QStringList merges = s.merges;
        merges.sort();
        QCOMPARE(merges, (QStringList{"A40:A42", "A5:A7", "B40:D40", "B5:D5", "E40:F41", "E5:F6"}));
        QCOMPARE(s.cells.value("E40").value, QStringLiteral("丙"));
        QCOMPARE(s.cells.value("B41").value.toDouble(), 1.5);
    }

    // Rules under rows: a fixed count wins over the line setting; rows a
    // report names are ruled whatever the count.
    void rulesUnderTheRows_data()
    {
        QTest::addColumn<int>("iReport");
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("ruledSeq");   // the row ruled by name, 0 none
        QTest::addColumn<QList<int>>("ruled");   // rows (1 the first) with a rule, of the first 11
        QTest::newRow("every fifth, setting none") << 0 << 5 << 0 << QList<int>{5, 10};
        QTest::newRow("every fifth, setting every row") << 1 << 5 << 0 << QList<int>{5, 10};
        QTest::newRow("every fifth, setting every third") << 3 << 5 << 0 << QList<int>{5, 10};
        QTest::newRow("setting every third") << 3 << 0 << 0 << QList<int>{3, 6, 9};
        QTest::newRow("setting none") << 0 << 0 << 0 << QList<int>{};
        QTest::newRow("setting none, a total ruled") << 0 << 0 << 7 << QList<int>{7};
        QTest::newRow("every row") << 0 << 1 << 0 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    }
    void rulesUnderTheRows()
    {
        QFETCH(int, iReport);
        QFETCH(int, every);
        QFETCH(int, ruledSeq);
        QFETCH(QList<int>, ruled);
        auto t = MakeReportTable("_TRULE", 30);
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        doc.setVariable("IReport", iReport);
        doc.setRuleEvery(every);
        if (ruledSeq > 0)
            doc.setRuledRow([ruledSeq](Table& r) { return r.field("SEQ").asInteger() == ruledSeq; });
        QVERIFY(doc.prepare() > 0);
        QCOMPARE(RuledRows(doc, 0, 11), ruled);
    }

    void rowColourFillsItsRow()
    {
        auto t = MakeReportTable("_TFILL", 6);
        ReportDocument doc;
        doc.setTable(t.get());
        standardVariables(doc);
        doc.setRowColour([](Table& r) { return r.field("SEQ").asInteger() == 2 ? TotalRowColor : QColor(); });
        QVERIFY(doc.prepare() > 0);
        QCOMPARE(RowColour(doc, 0, 1), TotalRowColor);
        QCOMPARE(RowColour(doc, 0, 0), QColor(Qt::white));
        QCOMPARE(RowColour(doc, 0, 2), QColor(Qt::white));
    }

    // On screen: a grid header with a group row over the grouped columns.
    void gridHeadsShowTheGroupRow()
    {
        auto t = MakeReportTable("_TGRID");
        WorkGrid grid;
        grid.setWorkTable(t.get());
        const int oneRow = grid.groupHeader()->sizeHint().height();
        QVERIFY(!grid.groupHeader()->hasGroups());
        grid.setWorkTable(t.get(), groupedColumns());
        GroupHeaderView* h = grid.groupHeader();
        QVERIFY(h->hasGroups());
        QCOMPARE(h->sizeHint().height(), oneRow * 2);
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal, GroupHeaderView::GroupRole).toString(), QStringLiteral("本期发生"));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
        QCOMPARE(h->groupSections(1), (QList<int>{1, 2}));
        QCOMPARE(h->groupSections(2), (QList<int>{1, 2}));
        QVERIFY(h->groupSections(0).isEmpty());
        QVERIFY(h->groupSections(3).isEmpty());
        // A column moved out of the middle of its group splits it.
        h->moveSection(3, 2);
        QCOMPARE(h->groupSections(1), (QList<int>{1}));
        QCOMPARE(h->groupSections(2), (QList<int>{2}));
        h->moveSection(2, 3);
        grid.setColumnHidden(2, true);
        QCOMPARE(h->groupSections(1), (QList<int>{1}));
        // The grid's columns for the sheet and the printout keep their groups.
        QCOMPARE(grid.visibleColumns().at(1).group, QStringLiteral("本期发生"));
        grid.setColumnHidden(2, false);
        grid.resize(600, 300);
        grid.show();
        QVERIFY(!grid.grab().isNull());   // painting the two rows does not fail
        grid.setWorkTable(t.get());
        QVERIFY(!grid.groupHeader()->hasGroups());
        QCOMPARE(grid.groupHeader()->sizeHint().height(), oneRow);
    }

    // The user's layout file and the designer keep the group titles and the picture switch.
    void layoutKeepsGroupsAndPicture()
    {
        ReportLayout l = ReportLayout::standard();
        QVERIFY(l.picture);
        l.picture = false;
        l.columns = {{"QTY", QStringLiteral("数量"), 20, {}, true, QStringLiteral("本期发生")},
                     {"AMT", QStringLiteral("金额"), 30, {}, true, QStringLiteral("本期发生")}};
        const QString file = outFile("groups.frf");
        l.save(file);
        const ReportLayout back = ReportLayout::load(file);
        QVERIFY(!back.picture);
        QCOMPARE(back.columns.at(1).group, QStringLiteral("本期发生"));
        // A layout saved before the picture switch prints the picture.
        QJsonObject old = l.toJson();
        old.remove("picture");
        QVERIFY(ReportLayout::fromJson(old).picture);

        auto t = MakeReportTable("_TGRP");
        ReportDocument doc;
        doc.setTable(t.get());
        doc.setColumns(groupedColumns());
        TRepDesignerFm designer(&doc);
        QTableWidget* cols = designer.columnsTable();
        QCOMPARE(cols->item(1, 5)->text(), QStringLiteral("本期发生"));
        cols->item(3, 5)->setText(QStringLiteral("其他"));
        designer.apply();
        QCOMPARE(doc.layout().columns.at(2).group, QStringLiteral("本期发生"));
        QCOMPARE(doc.layout().columns.at(3).group, QStringLiteral("其他"));
        QVERIFY(doc.layout().picture);
        designer.setLayout(l);
        QVERIFY(!designer.editedLayout().picture);
    }
};

QTEST_MAIN(TstReportPrintouts)
#include "tst_reportprintouts.moc"
