// Export of print layouts: the text image and the word-processor documents
// (a template filled through its bookmarks, and a new document).
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/rules/DbcsText.h"
#include "frame/ui/print/DocxDocument.h"
#include "frame/ui/print/RpExporter.h"
#include "frame/ui/print/TReportFm.h"
#include "frame/ui/print/ZipArchive.h"
#include "support_printfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QtTest>

using namespace qw;

namespace {

// The namespace that the "w:" prefix is bound to in the test template.
const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Splits at CR LF and drops one empty piece at the end, so a closing line break does not count as
// a line. A file that cannot be opened gives an empty list.
QStringList fileLines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    QStringList lines = QString::fromUtf8(all).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Column (1-based, double-byte columns) where `what` starts in `line`, or 0.
int columnOf(const QString& line, const QString& what)
{
    // The text before the match is measured in columns, not characters: after "甲乙丙", which is six
    // columns wide, a match starts at column 7.
    const int i = line.indexOf(what);
    return i < 0 ? 0 : DbcsWidth(line.left(i)) + 1;
}

// Returns an empty array when the package cannot be read or has no document part. The content
// types are handed out through the pointer only when that part is met, so the caller's array
// otherwise stays as it was.
QByteArray documentXml(const QString& docx, QByteArray* contentTypes = nullptr)
{
    QList<ZipEntry> entries;
    if (!ReadZip(docx, entries))
        return QByteArray();
    QByteArray doc;
    for (const ZipEntry& e : entries) {
        if (e.name == QLatin1String("word/document.xml"))
            doc = e.data;
        if (contentTypes && e.name == QLatin1String("[Content_Types].xml"))
            *contentTypes = e.data;
    }
    return doc;
}

// A small template: a bookmark for the company followed by blanks, the
// grid's table with its data bookmark, a total row, and the page number.
void writeTemplate(const QString& path, const QString& firstParagraph = QString())
{
    // Both arguments go into one arg() call: %1 is the namespace, %2 the extra paragraph, which
    // lands at the top of the body. Bookmark ids 0 to 3 are used here, so a paragraph passed in
    // needs another id.
    const QByteArray doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"%1\"><w:body>%2"
        "<w:p><w:r><w:t>公司：</w:t></w:r><w:bookmarkStart w:id=\"0\" w:name=\"lbComp\"/><w:bookmarkEnd w:id=\"0\"/>"
        "<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">          </w:t></w:r><w:r><w:t>|</w:t></w:r></w:p>"
        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"RpGrid\"/><w:bookmarkEnd w:id=\"1\"/></w:p>"
        "<w:tbl>"
        "<w:tr><w:tc><w:p><w:r><w:t>编号</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>名称</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>金额</w:t></w:r></w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:bookmarkStart w:id=\"2\" w:name=\"RpGrid_DATA\"/><w:bookmarkEnd w:id=\"2\"/></w:p></w:tc>"
        "<w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"
        "<w:tr><w:tc><w:p><w:r><w:t>合计</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"
        "</w:tbl>"
        "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"PageNumLabel\"/><w:bookmarkEnd w:id=\"3\"/></w:p>"
        "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>")
                              .arg(QString::fromLatin1(kW), firstParagraph)
                              .toUtf8();
    // Declares the main part as a template, not a document, so that a test can see the export
    // change the type.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    QVERIFY(WriteZip(path, {{QStringLiteral("[Content_Types].xml"), types},
                            {QStringLiteral("_rels/.rels"), rels},
                            {QStringLiteral("word/document.xml"), doc}}));
}

// Texts of the table cells of the output, row by row.
QList<QStringList> tableRows(const XmlNodePtr& doc)
{
    // The nodes are plain pointers into the tree and hold only while doc lives. The tests pick
    // rows by index, so they count on walk() giving them in document order.
    QList<QStringList> rows;
    std::vector<XmlNode*> all;
    doc->walk(all);
    for (XmlNode* n : all)
        if (n->name == QLatin1String("w:tr")) {
            QStringList cells;
            // Only direct children named w:tc are cells; a row may also hold its own properties.
            for (const auto& c : n->children)
                if (c->name == QLatin1String("w:tc"))
                    cells << c->plainText();
            rows << cells;
        }
    return rows;
}

// With no attribute name every element of that name counts; otherwise its attribute must equal
// value exactly.
int countNamed(const XmlNodePtr& doc, const QString& name, const QString& attr = QString(), const QString& value = QString())
{
    std::vector<XmlNode*> all;
    doc->walk(all);
    int n = 0;
    for (XmlNode* x : all)
        if (x->name == name && (attr.isEmpty() || x->attr(attr) == value))
            ++n;
    return n;
}

} // namespace

// Exports the small list layout to text and Word files and reads the files back, as lines or as
// parsed XML. Each test gets its own data root. A layout prints as many data rows per page as its
// grid's row count, so the table size and setRowCount together decide the expected pages: 10 rows
// at 4 a page make 3.
class TstExport : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

private Q_SLOTS:
    void init()
    {
        env = std::make_unique<PrintTestEnv>();
        // writeTemplate puts its files here and does not create the folder itself.
        QDir().mkpath(VoucherDir);
        // A global setting, cleared so that a value left by an earlier test cannot choose the
        // template.
        WordDocumentTemplate.clear();
    }
    void cleanup() { env.reset(); }

    void textLandsOnItsCharacterCell()
    {
        auto [t, fm] = MakeListLayout(4);
        fm->RpGrid->setRowCount(4);
        const QString file = env->root.root() + QStringLiteral("out.txt");
        // Made only to learn the size of a character cell in pixels. Positions below are multiples
        // of it, so the expected columns do not depend on the font of the machine.
        TCsvExporter probe(fm.get(), file);
        const int cw = probe.CharWidth, ch = probe.CharHeight;
        fm->TitleLabel->setEnabled(false);
        fm->AddLabel(fm->PageHeader, QStringLiteral("lbAt"), 19 * cw, 3 * ch, QStringLiteral("第四行"));
        // Right-aligned in a box that starts after 40 columns and is 10 wide, so "B" must stand in
        // column 50 and "AB" start in column 49.
        QLabel* right = fm->AddLabel(fm->PageHeader, QStringLiteral("lbRight"), 40 * cw, ch, QStringLiteral("AB"));
        right->resize(10 * cw, ch);
        right->setAlignment(Qt::AlignRight);
        // This label and the next one start at the same place on purpose. The first takes columns
        // 3 to 8, so the second has to move on to column 9 and not overwrite it.
        fm->AddLabel(fm->PageHeader, QStringLiteral("lbFirst"), 2 * cw, 0, QStringLiteral("甲乙丙"));
        fm->AddLabel(fm->PageHeader, QStringLiteral("lbSecond"), 2 * cw, 0, QStringLiteral("XY"));
        // Five character lines high, so that the label on the fourth line lies inside the band;
        // LayoutBands then places the bands for the new height.
        fm->PageHeader->resize(fm->PageHeader->width(), 5 * ch);
        fm->LayoutBands();
        QVERIFY(fm->ExportToFile(file));
        const QStringList lines = fileLines(file);
        QVERIFY(lines.size() > 4);
        // 19 cells from the left and 3 from the top are column 20 of the fourth line, which has
        // index 3.
        QCOMPARE(columnOf(lines[3], QStringLiteral("第四行")), 20);
        QCOMPARE(columnOf(lines[1], QStringLiteral("AB")) + 1, 40 + 10);   // ends at the right edge
        QCOMPARE(columnOf(lines[0], QStringLiteral("甲乙丙")), 3);
        QCOMPARE(columnOf(lines[0], QStringLiteral("XY")), 3 + 6);   // starts after the earlier text
        // The grid rows follow the header, one line each, and the footer follows the last row.
        const int first = lines.indexOf(QRegularExpression(QStringLiteral(".*客户001.*")));
        const int last = lines.indexOf(QRegularExpression(QStringLiteral(".*客户004.*")));
        QCOMPARE(last - first, 3);
        const int footer = lines.indexOf(QRegularExpression(QStringLiteral(".*列印人：.*")));
        // At most one line may stand between the last row and the footer.
        QVERIFY2(footer > last && footer <= last + 2, qPrintable(lines.join('\n')));
        QVERIFY(!lines.last().isEmpty());
        // Pages are not separated by form feeds in the text file.
        QVERIFY(!lines.join(QString()).contains(QLatin1Char('\f')));
    }

    void ruleCellsAndPagesInTheTextFile()
    {
        auto [t, fm] = MakeListLayout(6);
        // Six rows at three a page make two pages.
        fm->RpGrid->setRowCount(3);
        fm->RpGrid->setColWidth(2, 0);
        const QString file = env->root.root() + QStringLiteral("rule.txt");
        TCsvExporter probe(fm.get(), file);
        // Exactly ten characters wide, so that the length of the rule can be checked below.
        fm->RpGrid->setColWidth(1, 10 * probe.CharWidth);
        // Replaces the layout's own cell text. A lone "=" asks for a rule across the cell; the
        // other cells read the current record of the table, so GotoPageRow must succeed first.
        fm->OnGetRpCells = [&](int col, int row, QString& text, int page) {
            text.clear();
            if (col == 1 && row == 2)
                text = QStringLiteral("=");
            else if (fm->GotoPageRow(row, page) && col < fm->FieldNames.size())
                text = t->field(fm->FieldNames[col]).displayText();
        };
        QVERIFY(fm->ExportToFile(file));
        const QStringList lines = fileLines(file);
        int rules = 0, footers = 0;
        for (const QString& l : lines) {
            // Ten dashes but not eleven: the rule fills its column and does not run past it. Row 2
            // of both pages has one, hence two in the file.
            if (l.contains(QStringLiteral("----------")) && !l.contains(QStringLiteral("-----------")))
                ++rules;
            if (l.contains(QStringLiteral("列印人：")))
                ++footers;
        }
        QCOMPARE(footers, 2);   // two pages, one after the other
        QCOMPARE(rules, 2);
    }

    // A cancel during page 2 stops before page 3; the pages done stay in a complete file.
    void cancelKeepsThePagesDone()
    {
        auto [t, fm] = MakeListLayout(9);
        fm->RpGrid->setRowCount(3);
        // Set after the footer of page 2, when that page is already drawn. At three rows a page it
        // ends with 客户006, and 客户007 would open page 3.
        fm->OnAfterDrawBand = [&](TRpPanel* band, int page) {
            if (band == fm->PageFooter && page == 2)
                env->port.cancelProgress = true;
        };
        const QString file = env->root.root() + QStringLiteral("cut.txt");
        // A cancelled export still counts as done, because the file it leaves is complete up to
        // the last page drawn.
        QVERIFY(fm->ExportToFile(file));
        const QString text = fileLines(file).join(QLatin1Char('\n'));
        QVERIFY(text.contains(QStringLiteral("客户006")));
        QVERIFY(!text.contains(QStringLiteral("客户007")));
        QCOMPARE(text.count(QStringLiteral("列印人：")), 2);
        // The cancel must not leave a progress window open.
        QCOMPARE(env->port.progressOpened, env->port.progressClosed);
    }

    // The export action: the chosen file is written and opened; a name without
    // an extension becomes a text file.
    void exportActionWritesAndOpensTheFile_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("text file") << "list.txt" << "list.txt";
        QTest::newRow("no extension") << "list" << "list.txt";
        QTest::newRow("word document") << "list.docx" << "list.docx";
    }
    void exportActionWritesAndOpensTheFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        auto [t, fm] = MakeListLayout(3);
        QStringList opened;
        // ShellOpenFile is a global hook. It is replaced to record the file instead of opening it,
        // and put back before the checks, since a failing check leaves the function at once.
        const auto keep = ShellOpenFile;
        ShellOpenFile = [&](const QString& f) { opened << f; };
        // The answer the scripted port gives when the action asks for a file name.
        env->port.answerFile(env->root.root() + chosen);
        fm->ExportAcExecute();
        ShellOpenFile = keep;
        const QString file = env->root.root() + written;
        QVERIFY(QFile::exists(file));
        QCOMPARE(opened, QStringList{file});
    }

    // The kinds of file the export offers read in Chinese, the text file first.
    void exportOffersItsFileKindsInChinese()
    {
        auto [t, fm] = MakeListLayout(1);
        // Emptied so that the comparison sees only what this export asks.
        env->port.fileFilters.clear();
        fm->ExportAcExecute();   // cancelled
        // One string holds both kinds, separated by ";;" as Qt expects; its first entry is the
        // text file.
        QCOMPARE(env->port.fileFilters, QStringList{QStringLiteral("文本文件 (*.txt);;Word 文件 (*.docx)")});
    }

    void otherExtensionsWriteNothing()
    {
        auto [t, fm] = MakeListLayout(2);
        // An extension that only begins like a known one is refused as well: the call returns
        // false and does not create the file.
        const QString file = env->root.root() + QStringLiteral("out.pdfx");
        QVERIFY(!fm->ExportToFile(file));
        QVERIFY(!QFile::exists(file));
    }

    // One copy of the template per page, its bookmarks filled and gone.
    void templateBookmarksAreFilledPerPage()
    {
        const QString tpl = VoucherDir + QStringLiteral("LIST.dotx");
        writeTemplate(tpl);
        auto [t, fm] = MakeListLayout(10);
        // Ten rows at four a page fill two pages and leave two rows for the third.
        fm->RpGrid->setRowCount(4);
        fm->WordTemplate = QStringLiteral("LIST.dotx");
        QLabel* comp = fm->AddLabel(fm->PageHeader, QStringLiteral("lbComp"), 10, 30);
        // The label has no text until its band is about to be drawn, so the export must raise this
        // event before it reads the label for the bookmark.
        fm->OnBeforeDrawBand = [&](TRpPanel* band, int) {
            if (band == fm->PageHeader)
                comp->setText(QStringLiteral("栖梧公司"));
        };
        const QString out = env->root.root() + QStringLiteral("list.docx");
        QVERIFY(fm->ExportToFile(out));
        QByteArray types;
        const QByteArray xml = documentXml(out, &types);
        QVERIFY2(!xml.isEmpty(), "not a readable package");
        QVERIFY(types.contains("wordprocessingml.document.main+xml"));
        QVERIFY(!types.contains("template.main"));
        const XmlNodePtr doc = ParseXml(xml);
        QVERIFY(doc);
        QCOMPARE(countNamed(doc, QStringLiteral("w:bookmarkStart")), 0);
        // Breaks stand between the copies, so three pages have two.
        QCOMPARE(countNamed(doc, QStringLiteral("w:br"), QStringLiteral("w:type"), QStringLiteral("page")), 2);
        // The company took four of the ten blanks after its bookmark, in their bold look.
        std::vector<XmlNode*> all;
        doc->walk(all);
        QStringList paras;
        // Only paragraphs directly in the body; those inside table cells have a cell as parent and
        // would mix into the list.
        for (XmlNode* n : all)
            if (n->name == QLatin1String("w:p") && n->parent && n->parent->name == QLatin1String("w:body"))
                paras << n->plainText();
        QCOMPARE(paras.count(QStringLiteral("公司：栖梧公司      |")), 3);
        QVERIFY(paras.contains(QStringLiteral("总 3 页之第 1 页")));
        QVERIFY(paras.contains(QStringLiteral("总 3 页之第 3 页")));
        // Compared as raw markup, since plain text would not show whether the bold property was
        // kept.
        const QString compRun = QStringLiteral("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">栖梧公司</w:t></w:r>");
        QVERIFY2(QString::fromUtf8(xml).contains(compRun), xml.constData());
        // Each page's table: titles, four data rows, the total row.
        const QList<QStringList> rows = tableRows(doc);
        // Each copy has six rows, so page n starts at index 6 * (n - 1).
        QCOMPARE(rows.size(), 3 * 6);
        QCOMPARE(rows[0], (QStringList{"编号", "名称", "金额"}));
        QCOMPARE(rows[1], (QStringList{"1", "客户001", "10.5"}));
        QCOMPARE(rows[4], (QStringList{"4", "客户004", "42"}));
        QCOMPARE(rows[5], (QStringList{"合计", "", ""}));
        // The first data row of page 2: row 5 with 5 * 10.5 = 52.5.
        QCOMPARE(rows[6 + 1], (QStringList{"5", "客户005", "52.5"}));
        QCOMPARE(rows[12 + 2], (QStringList{"10", "客户010", "105"}));
        // Page 3 holds only rows 9 and 10, so its third data row stays in the table with empty
        // cells.
        QCOMPARE(rows[12 + 3], (QStringList{"", "", ""}));
    }

    // The company picture of a layout's header goes into both word exports,
    // stored once: at its bookmark in a template's copy of every page, and
    // floating at its printed place on every page of a new document. Without
    // a picture nothing is stored.
    void companyPictureGoesIntoTheWordExports_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<bool>("picture");
        QTest::newRow("template") << true << true;
        QTest::newRow("new document") << false << true;
        QTest::newRow("template, no picture") << true << false;
        QTest::newRow("new document, no picture") << false << false;
    }
    void companyPictureGoesIntoTheWordExports()
    {
        QFETCH(bool, withTemplate);
        QFETCH(bool, picture);
        // Twice as wide as high. In the 48 by 48 box below it must shrink to 48 by 24 and keep its
        // shape.
        QImage img(80, 40, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        const QString logo = env->root.root() + QStringLiteral("logo.png");
        QVERIFY(img.save(logo));
        // Only the template run needs the bookmark, which carries the name of the image object.
        // Its id 9 is not among those of the template.
        if (withTemplate)
            writeTemplate(VoucherDir + QStringLiteral("PIC.dotx"),
                          QStringLiteral("<w:p><w:bookmarkStart w:id=\"9\" w:name=\"imgLogo\"/><w:bookmarkEnd w:id=\"9\"/></w:p>"));
        auto [t, fm] = MakeListLayout(7);
        fm->RpGrid->setRowCount(5);
        if (withTemplate)
            fm->WordTemplate = QStringLiteral("PIC.dotx");
        // The floating picture is placed from the edge of the paper, so the margin counts: 1 cm is
        // 360000 units and 20 pixels are 20 * 9525 = 190500, together 550500.
        fm->PageParams.LeftMargin = 1.0;
        fm->PageParams.TopMargin = 2.0;
        auto* image = new TRpImage(fm->PageHeader);
        image->setObjectName(QStringLiteral("imgLogo"));
        image->setGeometry(20, 4, 48, 48);
        const QString before = CompanyPictureFile;
        // Needed only while the picture is loaded. The global gets its old value back before the
        // export, which therefore has to take the picture from the image object.
        CompanyPictureFile = picture ? logo : QString();
        QCOMPARE(ShowCompanyPicture(image), picture);
        CompanyPictureFile = before;
        const QString out = env->root.root() + QStringLiteral("pic.docx");
        QVERIFY(fm->ExportToFile(out));
        // Seven rows at five a page.
        const int pages = fm->PageCount();
        QCOMPARE(pages, 2);
        QList<ZipEntry> parts;
        QVERIFY(ReadZip(out, parts));
        QStringList media;
        QByteArray types, rels;
        for (const ZipEntry& e : parts) {
            if (e.name.startsWith(QLatin1String("word/media/")))
                media << e.name;
            if (e.name == QLatin1String("[Content_Types].xml"))
                types = e.data;
            if (e.name == QLatin1String("word/_rels/document.xml.rels"))
                rels = e.data;
        }
        // One stored file, although both pages show the picture.
        QCOMPARE(media.size(), picture ? 1 : 0);
        const XmlNodePtr doc = ParseXml(documentXml(out));
        QVERIFY(doc);
        // Each page has its own drawing that refers to the stored file.
        QCOMPARE(countNamed(doc, QStringLiteral("a:blip")), picture ? pages : 0);
        if (!picture)
            return;
        QVERIFY(types.contains("Extension=\"png\""));
        // Targets are relative to the "word" folder, so the five characters "word/" are cut off:
        // "word/media/x.png" is listed as "media/x.png".
        QVERIFY(rels.contains(("Target=\"" + media.first().mid(5) + "\"").toUtf8()));
        // 48 by 24 layout pixels: the picture's shape in its 48-pixel box.
        QCOMPARE(countNamed(doc, QStringLiteral("wp:extent"), QStringLiteral("cx"), QString::number(48 * 9525)), pages);
        std::vector<XmlNode*> all;
        doc->walk(all);
        for (XmlNode* n : all)
            if (n->name == QLatin1String("wp:extent"))
                QCOMPARE(n->attr(QStringLiteral("cy")), QString::number(24 * 9525));
        // At a bookmark the picture flows with the text (wp:inline); in a new document it floats
        // at a fixed place (wp:anchor).
        if (withTemplate) {
            QCOMPARE(countNamed(doc, QStringLiteral("wp:inline")), pages);
        } else {
            QCOMPARE(countNamed(doc, QStringLiteral("wp:anchor")), pages);
            // From the paper's left: the 1 cm margin and the picture's 20 pixels.
            for (XmlNode* n : all)
                if (n->name == QLatin1String("wp:positionH"))
                    QCOMPARE(n->children.front()->children.front()->text, QString::number(360000 + 20 * 9525));
        }
    }

    // Layouts name their templates ".DOC" or ".DOT"; the files are ".docx"
    // or ".dotx", under either case of the extension.
    void oldTemplateNamesFindTheNewFiles_data()
    {
        // "named" is what the layout asks for, "stored" the file put into VoucherDir, with nothing
        // written when it is empty, and "found" the name expected back.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("found");
        QTest::newRow("capital DOC, lower-case file") << "ACJRN.DOC" << "ACJRN.docx" << "ACJRN.docx";
        QTest::newRow("capital DOC, capital file") << "ACJRN.DOC" << "ACJRN.DOCX" << "ACJRN.DOCX";
        QTest::newRow("lower-case dot") << "QE.dot" << "QE.dotx" << "QE.dotx";
        QTest::newRow("the named file itself first") << "LIST.dotx" << "LIST.dotx" << "LIST.dotx";
        QTest::newRow("no file keeps the name") << "ACJRN.DOC" << "" << "ACJRN.DOC";
    }
    void oldTemplateNamesFindTheNewFiles()
    {
        QFETCH(QString, named);
        QFETCH(QString, stored);
        QFETCH(QString, found);
        if (!stored.isEmpty())
            writeTemplate(VoucherDir + stored);
        // No table is needed, since only the path is worked out and nothing is printed.
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        fm->WordTemplate = named;
        // When no file fits, the name comes back unchanged, and the error for a missing template
        // can then quote it as the layout wrote it.
        QCOMPARE(fm->GetWordTemplatePath(), VoucherDir + found);
    }

    void missingTemplateIsAnError()
    {
        auto [t, fm] = MakeListLayout(2);
        fm->WordTemplate = QStringLiteral("ACJRN.DOC");
        const QString out = env->root.root() + QStringLiteral("v.docx");
        // A missing template throws and does not merely return false, so coming back from the call
        // at all is the failure.
        try {
            fm->ExportToFile(out);
            QFAIL("exported without its template");
        } catch (const EMyRpErr& e) {
            // The two blanks at the end belong to the message.
            QCOMPARE(e.message(), QStringLiteral("模板文件 %1 不存在  ").arg(VoucherDir + QStringLiteral("ACJRN.DOC")));
        }
        // The template is looked for before any output is created.
        QVERIFY(!QFile::exists(out));
    }

    // A member's declared size is only a claim: a template of a few hundred
    // bytes claiming gigabytes used to have that much memory asked for it.
    void zipMembersAreReadWithinLimits_data()
    {
        QTest::addColumn<quint32>("claimed");    // the uncompressed size written in the headers; 0: as is
        QTest::addColumn<int>("actual");         // bytes of the member
        QTest::addColumn<QString>("why");        // "": read
        QTest::newRow("sound") << quint32(0) << 500 << QString();
        // 0xF0000000 is 4026531840 bytes. A size above the limit is refused with a reason of its
        // own, different from the one for damaged data.
        QTest::newRow("claims about 4 GB") << quint32(0xF0000000u) << 473 << QStringLiteral("其中的 word/document.xml 超过 256 MB");
        // 256u << 20 is 268435456 bytes, exactly 256 MB, so this is the smallest size that is too
        // large.
        QTest::newRow("claims just over the limit") << quint32((256u << 20) + 1) << 473
                                                    << QStringLiteral("其中的 word/document.xml 超过 256 MB");
        // Within the limit, but the member yields 500 bytes and not 501; a difference of one
        // already counts as damage.
        QTest::newRow("claims one byte more") << quint32(501) << 500 << QStringLiteral("其中的 word/document.xml 已损坏");
        QTest::newRow("claims less than it holds") << quint32(100) << 200000
                                                   << QStringLiteral("其中的 word/document.xml 已损坏");
    }
    void zipMembersAreReadWithinLimits()
    {
        QFETCH(quint32, claimed);
        QFETCH(int, actual);
        QFETCH(QString, why);
        const QString path = env->root.root() + QStringLiteral("T.docx");
        QVERIFY(WriteZip(path, {{QStringLiteral("word/document.xml"), QByteArray(actual, 'x')}}));
        if (claimed) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray all = f.readAll();
            // Writes a 32-bit number with the low byte first, as zip headers store it: 501 becomes
            // F5 01 00 00.
            const auto put = [&all](qsizetype at, quint32 v) {
                for (int i = 0; i < 4; ++i)
                    all[at + i] = char((v >> (8 * i)) & 0xFF);
            };
            // The package has one member, so the first local header and the first central
            // directory entry are both its own.
            const qsizetype local = all.indexOf(QByteArray("PK\x03\x04", 4));
            const qsizetype central = all.indexOf(QByteArray("PK\x01\x02", 4));
            QVERIFY(local >= 0 && central > local);
            // The uncompressed size stands 22 bytes into the local header and 24 into the central
            // entry. Both are changed, so the headers agree with each other and only the data
            // contradicts them.
            put(local + 22, claimed);
            put(central + 24, claimed);
            // Reading left the position at the end; the write must start at the front and, being
            // of equal length, replaces the whole file.
            f.seek(0);
            f.write(all);
        }
        QList<ZipEntry> entries;
        // Starts with a text that no row expects, so the sound row also proves that ReadZip clears
        // the reason on success.
        QString reason = QStringLiteral("unset");
        QCOMPARE(ReadZip(path, entries, &reason), why.isEmpty());
        QCOMPARE(reason, why);
        // A refused package hands out no entries.
        QCOMPARE(entries.size(), why.isEmpty() ? 1 : 0);
        if (why.isEmpty())
            QCOMPARE(entries.first().data, QByteArray(actual, 'x'));
        // The Word export names the reason.
        if (!why.isEmpty()) {
            auto [t, fm] = MakeListLayout(2);
            // A full path here, not a bare name in VoucherDir; the message below quotes it
            // unchanged.
            fm->WordTemplate = path;
            try {
                fm->ExportToFile(env->root.root() + QStringLiteral("out.docx"));
                QFAIL("exported through a refused template");
            } catch (const EMyRpErr& e) {
                QCOMPARE(e.message(), QStringLiteral("模板文件 %1 无法读取: %2").arg(path, why));
            }
        }
    }

    // Without a template: the text image in a new document with the layout's margins.
    void newDocumentHoldsTheTextImage()
    {
        // Seven rows at five a page make two pages, hence the single page break checked below.
        auto [t, fm] = MakeListLayout(7);
        fm->RpGrid->setRowCount(5);
        fm->PageParams.LeftMargin = 1.0;
        fm->PageParams.TopMargin = 2.0;
        fm->PageParams.PaperOrientation = TPaperOrientation::Landscape;
        const QString out = env->root.root() + QStringLiteral("text.docx");
        QVERIFY(fm->ExportToFile(out));
        const XmlNodePtr doc = ParseXml(documentXml(out));
        QVERIFY(doc);
        XmlNodePtr body = doc->child(QStringLiteral("w:body"));
        XmlNodePtr sect = body->child(QStringLiteral("w:sectPr"));
        QVERIFY(sect);
        XmlNodePtr mar = sect->child(QStringLiteral("w:pgMar"));
        // Margins are in twips, 1440 to the inch: 1 cm is 566.9, rounded to 567, and 2 cm is
        // 1133.9, rounded to 1134.
        QCOMPARE(mar->attr(QStringLiteral("w:left")), QStringLiteral("567"));   // 1 cm
        QCOMPARE(mar->attr(QStringLiteral("w:top")), QStringLiteral("1134"));   // 2 cm
        XmlNodePtr size = sect->child(QStringLiteral("w:pgSz"));
        QCOMPARE(size->attr(QStringLiteral("w:orient")), QStringLiteral("landscape"));
        // The orientation mark alone is not enough; the width and height must be exchanged too.
        QVERIFY(size->attr(QStringLiteral("w:w")).toInt() > size->attr(QStringLiteral("w:h")).toInt());
        QCOMPARE(countNamed(doc, QStringLiteral("w:br"), QStringLiteral("w:type"), QStringLiteral("page")), 1);
        const QString text = body->plainText();
        QVERIFY(text.contains(QStringLiteral("客户007")));
        QVERIFY(text.contains(QStringLiteral("总 2 页之第 2 页")));
        // w:eastAsia names the font for Chinese characters, which must be the report's own.
        QCOMPARE(countNamed(doc, QStringLiteral("w:rFonts"), QStringLiteral("w:eastAsia"), fm->pnlReport->font().family())
                     > 0,
                 true);
    }
};

QTEST_MAIN(TstExport)
#include "tst_export.moc"
