// Voucher print layouts: the rows a line gives by its account's role, the
// carried totals and page texts read back from the PDF, the batch with a new
// page per voucher, and the print marks with their reset.
#include "frame/rules/Accounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/DocxDocument.h"
#include "frame/ui/print/ZipArchive.h"
#include "frame/ui/windows/PrintedFigures.h"
#include "support/PdfReadBack.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TAcjrnRFm.h"
#include "vouchers/VoucherPrint.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace qw;
using namespace vouchertest;

namespace {


// One voucher line as the tests write it. The sign of amount picks the side: 100 stands in the
// debit column, -100 in the credit column.
struct L {
    QString account;
    double amount;
    QString dsp = {};
    // Red ink leaves the sign of amount as the side and prints the figure negative: 100 with red
    // shows as -100.00 among the debits and lowers their total.
    bool red = false;
};

// Saves through VoucherWriter, so the number comes back from the writer and the tests compare
// against that instead of a fixed one. Lines carry no rate or foreign amount; a test that needs
// them updates ACJRM afterwards.
QString saveVoucherprint(const QDate& date, const QList<L>& lines, const QString& kind = QStringLiteral("O"))
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"ADJUST", kind}, {"REMARK", QStringLiteral("备注一")}});
    for (const L& l : lines) {
        VoucherLineData d;
        // The red flag is stored as FORCE_DC, and department A0 is given to every line.
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"DEP_NO", "A0"}, {"DSP_NAME", l.dsp}, {"FORCE_DC", l.red}});
        v.lines.push_back(d);
    }
    return VoucherWriter().saveNew(v).number;
}

// Reads the stored PRN_OK of the voucher header, so a test sees what printing left in the books
// and not what the layout object remembers.
bool printed(const std::shared_ptr<Database>& db, const QString& no)
{
    return Query(db, "ACJRN").select({"PRN_OK"}).where(Cond::eq("JRN_NO", no)).scalar().toBool();
}

} // namespace

// QtTest runs init and cleanup around every test and every data row, so vouchers saved by one do
// not reach the next. The temporary directory belongs to the object and lasts for the whole run,
// which is why PDFs of different tests carry their own names.
class TstVoucherPrint : public VoucherCase {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Printing to PDF counts as real output: it also sets the print mark of the vouchers whose
    // pages went out. Build the rows of fm before calling it.
    QString printPdf(TAcjrnRBase& fm, const QString& name)
    {
        const QString pdf = m_dir.filePath(name);
        fm.PrintToPdf(pdf);
        return pdf;
    }

private Q_SLOTS:
    // The three settings are globals that outlive a test. paperSizeOfTheCompanyWins leaves
    // VoucherPaperSize at 2, for example, so they are set again here before each run.
    void init()
    {
        openBooks();
        MainlandMode = false;
        VoucherPaperSize = 0;
        CompanyName = QStringLiteral("栖梧示范公司");
    }
    // Runs after a failed test too, so the year is closed before the next init opens it.
    void cleanup() { closeYear(); }

    void layoutByParameter_data()
    {
        QTest::addColumn<int>("jrnPrn");
        QTest::addColumn<int>("layout");
        QTest::newRow("0") << 0 << 2;
        QTest::newRow("1") << 1 << 3;
        QTest::newRow("2") << 2 << 4;
        QTest::newRow("3") << 3 << 5;
        QTest::newRow("other") << 7 << 2;
        QTest::newRow("negative") << -1 << 2;
    }
    // Parameters 0 to 3 map to layouts 2 to 5, the value plus two. A value outside that range,
    // such as 7 or -1, falls back to layout 2.
    void layoutByParameter()
    {
        QFETCH(int, jrnPrn);
        QFETCH(int, layout);
        QCOMPARE(VoucherLayoutOf(jrnPrn), layout);
    }

    // One row per account role: the parts of R4 as the line's text is cut.
    void r4LineTexts_data()
    {
        // The role goes through the data table as an int and is cast back to the enum in the test.
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("thirdCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("parts");
        const auto row = [](const char* name, VoucherLineRole r, bool third, const QString& text, const QStringList& parts) {
            QTest::newRow(name) << int(r) << third << text << parts;
        };
        // The text is a record of fixed widths without separators: 8 characters of name, 9 of
        // document number, and the rest is the remark.
        row("receivable", VoucherLineRole::Receivable, false, "ABCDEFGHINV000001remark",
            {"客户简称:ABCDEFGH", "单据号码:INV000001", "备注:remark", ""});
        // A remark of blanks counts as none: its row comes back empty, without the label.
        row("receivable without remark", VoucherLineRole::Receivable, false, "ABCDEFGHINV000001   ",
            {"客户简称:ABCDEFGH", "单据号码:INV000001", "", ""});
        row("payable", VoucherLineRole::Payable, false, "VENDOR01P00000001x", {"厂商简称:VENDOR01", "单据号码:P00000001", "备注:x", ""});
        // Notes have a number of 10 characters, one more than the documents above, so the due date
        // starts at character 19.
        row("notes receivable", VoucherLineRole::NotesReceivable, false, "CUST0001NOTE0000012026/03/31",
            {"客户简称:CUST0001", "票据号码:NOTE000001", "票到期日:2026/03/31", ""});
        // The text ends after the note number, so the due date's label is dropped as well.
        row("notes payable", VoucherLineRole::NotesPayable, false, "VEND0001NOTE000002",
            {"厂商简称:VEND0001", "票据号码:NOTE000002", "", ""});
        // The widths come from the control codes set in r4LineTexts: 4, 6 and 5 characters give
        // C001, HT0001 and B0001.
        row("control with a third code", VoucherLineRole::Control, true, "C001HT0001B0001",
            {"客户:C001", "合同:HT0001", "批号:B0001", ""});
        // With id3 at 0 there is no third row, and what follows the first 4 characters comes back
        // whole under the second label.
        row("control without a third code", VoucherLineRole::Control, false, "C001说明文字",
            {"客户:C001", "合同:说明文字", "", ""});
        // The item number is 18 characters long: P, sixteen zeros and 1. The quantity after it
        // fills 10 characters with its trailing blanks, which stay in the expected text, and the
        // price takes the rest.
        const QString item = "P" + QString(16, '0') + "1";
        row("product", VoucherLineRole::Product, false, item + "12.5      " + "100.00",
            {"单品编号:" + item, "数量:  12.5      ", "单价:100.00", ""});
        // Unlike an empty remark, a missing quantity or price keeps its label.
        row("material", VoucherLineRole::Material, false, item, {"料品编号:" + item, "数量:  ", "单价:", ""});
        // 27 columns hold 13 Chinese characters: the 14th would be split.
        row("ordinary Chinese cut", VoucherLineRole::Ordinary, false, QString(14, QChar(0x4E00)) + "ab",
            {QString(13, QChar(0x4E00)), QString(QChar(0x4E00)) + "ab", "", ""});
        // 108 narrow characters fill the four rows of 27 exactly.
        row("ordinary four rows", VoucherLineRole::Ordinary, false, QString(27 * 4, 'x'),
            {QString(27, 'x'), QString(27, 'x'), QString(27, 'x'), QString(27, 'x')});
    }
    // Splits one text for layout 4 and compares all four rows. The control codes are filled in for
    // every role, but they show only in the expected rows of the Control cases.
    void r4LineTexts()
    {
        QFETCH(int, role);
        QFETCH(bool, thirdCode);
        QFETCH(QString, text);
        QFETCH(QStringList, parts);
        ControlCodes codes;
        codes.id1 = 4;
        codes.name1 = QStringLiteral("客户");
        codes.id2 = 6;
        codes.name2 = QStringLiteral("合同");
        // A width of 0 stands for a control account without a third code.
        codes.id3 = thirdCode ? 5 : 0;
        codes.name3 = QStringLiteral("批号");
        const LineTexts t = SplitLineText(VoucherLineRole(role), codes, text);
        QCOMPARE(QStringList({t.part[0], t.part[1], t.part[2], t.part[3]}), parts);
    }

    // R5: the account text carries the first key, cut into two pieces of 22 columns.
    void r5LineTexts_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("thirdCode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");   // part 1, 2, 3, account pieces 1 and 2
        // Here name is the account's own text. The first key of the line no longer takes a row of
        // its own but is joined to that name with a dash.
        const auto row = [](const char* n, VoucherLineRole r, bool third, const QString& text, const QString& name,
                            const QStringList& e) { QTest::newRow(n) << int(r) << third << text << name << e; };
        // ABCDEFGH moves behind the account name, so the document number rises to the first part
        // and the remark to the second.
        row("receivable", VoucherLineRole::Receivable, false, "ABCDEFGHINV000001remark", "应收帐款",
            {"单据号码:INV000001", "备注:remark", "", "应收帐款-ABCDEFGH", ""});
        row("notes", VoucherLineRole::NotesPayable, false, "VEND0001NOTE0000022026/03/31", "应付票据",
            {"单据号码:NOTE000002", "票到期日:2026/03/31", "", "应付票据-VEND0001", ""});
        row("control with a third code", VoucherLineRole::Control, true, "C001HT0001B0001", "合同款",
            {"合同:HT0001", "批号:B0001", "", "合同款-C001", ""});
        // C001 goes to the account text and the remaining text stays whole in the first part,
        // since there is no third code to cut off.
        row("control without a third code", VoucherLineRole::Control, false, "C001说明文字", "合同款",
            {"合同:说明文字", "", "", "合同款-C001", ""});
        // 22 columns: the name, "-" and 13 characters of the item; the rest on the second row.
        row("product", VoucherLineRole::Product, false, "P" + QString(16, '0') + "1", "销货收入",
            {"数量:  ", "单价:", "", QStringLiteral("销货收入-P") + QString(12, '0'), "00001"});
        // A long name: 11 Chinese characters on the first row, the rest on the second.
        row("ordinary long name", VoucherLineRole::Ordinary, false, "text", QString(15, QChar(0x4E8C)),
            {"text", "", "", QString(11, QChar(0x4E8C)), QString(4, QChar(0x4E8C))});
        // A part holds 32 columns in this layout, against 27 in layout 4. An ordinary line has no
        // key, so the account text is the bare name.
        row("ordinary three parts", VoucherLineRole::Ordinary, false, QString(32 * 3, 'y'), "费用",
            {QString(32, 'y'), QString(32, 'y'), QString(32, 'y'), "费用", ""});
    }
    // Same control codes as in r4LineTexts, but the result is read from three parts and the two
    // account pieces.
    void r5LineTexts()
    {
        QFETCH(int, role);
        QFETCH(bool, thirdCode);
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        ControlCodes codes;
        codes.id1 = 4;
        codes.name1 = QStringLiteral("客户");
        codes.id2 = 6;
        codes.name2 = QStringLiteral("合同");
        codes.id3 = thirdCode ? 5 : 0;
        codes.name3 = QStringLiteral("批号");
        const LineTexts t = SplitLineTextR5(VoucherLineRole(role), codes, text, name);
        QCOMPARE(QStringList({t.part[0], t.part[1], t.part[2], t.account1, t.account2}), expected);
    }

    // The roles are read from ACCPAR and ACC12 by load, so both tables have to be filled before it
    // is called.
    void rolesFromTheParameters()
    {
        Update(db, "ACCPAR").set("SBJ_1144", "1144").set("SBJ_2143", "2143").set("SBJ_1141", "1141")
            .set("SBJ4_4101", "4101").set("SBJ4_1301", "1301").exec();
        // The row in ACC12 makes 6102 a control account whose first code is 4 characters wide.
        InsertRow(db, "ACC12", {{"SBJ_NO", "6102"}, {"ID1_NO", 4}, {"ID1_NAME", QStringLiteral("客户")}});
        VoucherRoles r;
        r.load();
        // 114401 begins with the parameter 1144: receivables match by prefix, so sub-accounts take
        // the role of their parent.
        QCOMPARE(r.roleOf("114401"), VoucherLineRole::Receivable);
        QCOMPARE(r.roleOf("2143"), VoucherLineRole::Payable);
        QCOMPARE(r.roleOf("1141"), VoucherLineRole::NotesReceivable);
        // Notes match the whole account, not a prefix.
        QCOMPARE(r.roleOf("114101"), VoucherLineRole::Ordinary);
        // The optional second argument receives the control codes of the account, here the width 4
        // stored above.
        ControlCodes c;
        QCOMPARE(r.roleOf("6102", &c), VoucherLineRole::Control);
        QCOMPARE(c.id1, 4);
        // The product account matches by prefix too: 410101 falls under 4101.
        QCOMPARE(r.roleOf("410101"), VoucherLineRole::Product);
        QCOMPARE(r.roleOf("1301"), VoucherLineRole::Material);
        // 6101 stands in neither table, so it is an ordinary account.
        QCOMPARE(r.roleOf("6101"), VoucherLineRole::Ordinary);
    }

    // R4 rows of a line: the foreign amount on the first row only, the base
    // amount on the second; the totals skip the first rows.
    void r4RowsAndTotals()
    {
        // Two lines give four rows in layout 4, two for each line.
        const QString no = saveVoucherprint(QDate(2026, 3, 5), {{"1102", 300, "USD deposit"}, {"2101", -300, "payable"}});
        // 10 units at a rate of 30 make the 300 already saved as the base amount, so the line now
        // has a foreign amount that agrees with it.
        Update(db, "ACJRM").set("RATE", 30.0).set("FOR_AMT", 10.0).where(Cond::eq("SBJ_NO", "1102")).exec();
        Table work(nullptr, QString());
        QCOMPARE(BuildVoucherPrintTable(work, 4, no), 4);
        QStringList rows;
        // Joins five fields of a row into one string, so a wrong order, a wrong amount or a wrong
        // Flag shows up in a single comparison.
        for (work.first(); !work.eof(); work.next())
            rows << QStringList({work.field("ITEMNO").asString(), work.field("SBJ_NAME").asString(),
                                 work.field("DOL_NO").asString(), QString::number(work.field("JRAMT").asFloat()),
                                 work.field("Flag").asString()})
                        .join('|');
        // The first line shows 10 on its first row and 300 on its second. The second line has no
        // foreign amount, so its first row carries 0 and Flag 2, the flag that leaves the amount
        // cell empty when printed.
        QCOMPARE(rows, QStringList({"1|" + FormatAccountNo("1102") + "|USD|10|", QStringLiteral("|科目1102|30.0000|300|1"),
                                    "2|" + FormatAccountNo("2101") + "||0|2", QStringLiteral("|科目2101|1.0000|-300|")}));
        // The list holds the row at which each page ends; {4} is a single page with all four rows.
        const VoucherPages p = CalcVoucherPageTotals(work, 4, {4});
        // The debit is 300 and not 310, because the foreign 10 of the first row is left out. The
        // credit total is kept as a positive number.
        QCOMPARE(p.debit, QList<double>{300});
        QCOMPARE(p.credit, QList<double>{300});
        QCOMPARE(p.pageCount.value(no), 1);
    }

    void redInkSignsAndTotals()
    {
        // The sign of the amount chooses the column and red ink only adds a minus: 100 in red is a
        // debit of -100.00, and the credit text of the same line is empty.
        QCOMPARE(VoucherDebitText(2, 100, true, {}, "x", false), QString("-100.00"));
        QCOMPARE(VoucherCreditText(2, 100, true, false), QString());
        // A red -50 stays a credit and prints as -50.00, not as 50.00.
        QCOMPARE(VoucherCreditText(2, -50, true, false), QString("-50.00"));
        QCOMPARE(VoucherDebitText(2, -50, false, {}, "x", false), QString());
        // In layout 2 a zero amount is printed, and it stands in the debit column.
        QCOMPARE(VoucherDebitText(2, 0, false, {}, "x", false), QString("0.00"));
        // R4: an empty amount on a first row without foreign amount stays empty.
        QCOMPARE(VoucherDebitText(4, 0, false, "2", "x", false), QString());
        // With no decimals set for amounts, 12 prints without any, while a call with the last
        // argument true still gives two: 12.50.
        AmountDecimals = 0;
        QCOMPARE(VoucherDebitText(4, 12.5, false, {}, "x", true), QString("12.50"));
        QCOMPARE(VoucherDebitText(4, 12, false, {}, "x", false), QString("12"));
    }

    // A voucher over two pages: each page shows its number within the voucher
    // and the totals from the voucher's first row to the end of that page.
    void voucherOverTwoPagesCarriesItsTotals()
    {
        // Ten debits of 100, one red debit of 100 and nine credits of 100 make 20 rows and balance
        // at 900 a side.
        QList<L> lines;
        for (int i = 0; i < 10; ++i)
            lines << L{"6101", 100, QStringLiteral("费用%1").arg(i)};
        lines << L{"6101", 100, QStringLiteral("冲红"), true};
        for (int i = 0; i < 9; ++i)
            lines << L{"2101", -100, QStringLiteral("应付%1").arg(i)};
        const QString no = saveVoucherprint(QDate(2026, 3, 5), lines);
        auto fm = CreateVoucherLayout(2);
        // The returned number is the count of print rows; layout 2 uses one row for each line. The
        // page ends are read only after FormatPrintDataSet has divided these rows.
        QVERIFY(fm->BuildSingle(no) == 20);
        fm->ApplyPreprintedForm(false);
        fm->FormatPrintDataSet();
        QCOMPARE(fm->PageCount(), 2);
        const int n1 = fm->PageEnds[0];
        // The break has to fall among the credits, after the eleven debit rows, or the expected
        // totals below would not hold. It also keeps the first page's credits at 800 or less, so
        // they need no thousands separator.
        QVERIFY2(n1 > 11 && n1 < 20, qPrintable(QString::number(n1)));
        const QString pdf = printPdf(*fm, "two.pdf");
        QCOMPARE(qwtest::PdfPageCount(pdf), 2);
        const QString p1 = qwtest::PdfPagePacked(pdf, 1), p2 = qwtest::PdfPagePacked(pdf, 2);
        QVERIFY2(p1.contains("1/2") && p2.contains("2/2"), qPrintable(p1));
        // The packed page text has no gaps between words, which is why the two totals are looked
        // for as one string. With a break after row 15, for example, it would be 900.00400.00.
        QVERIFY(p1.contains(no) && p2.contains(no));
        // Page 1: ten debits less the red-ink line, and n1 - 11 credits.
        const QString c1 = QStringLiteral("%1.00").arg((n1 - 11) * 100);
        QVERIFY2(p1.contains("900.00" + c1), qPrintable(p1));
        QVERIFY(p1.contains("-100.00"));
        // The second page shows the totals of the whole voucher, 900 on both sides, although it
        // holds only the remaining credits.
        QVERIFY2(p2.contains("900.00900.00"), qPrintable(p2));
        // The ends are counted from the first row of the table, not from the top of each page.
        QCOMPARE(fm->pages().rows, QList<int>({n1, 20}));
        // Both pages went out, so the voucher is marked as printed.
        QVERIFY(printed(db, no));
    }

    // The company picture heads every page of a voucher, on paper and in
    // the Word export; without one nothing prints there and the company's
    // name moves into its place.
    void voucherPrintsTheCompanyPicture_data()
    {
        QTest::addColumn<bool>("set");
        QTest::newRow("picture set") << true;
        QTest::newRow("none") << false;
    }
    void voucherPrintsTheCompanyPicture()
    {
        QFETCH(bool, set);
        // Three times as wide as high, the ratio that the picture's box is checked against further
        // down.
        QImage logo(90, 30, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        const QString logoFile = m_dir.filePath("logo.png");
        QVERIFY(logo.save(logoFile));
        // The picture path is a global. It is put back right after the layout is created and
        // before the next check, because a failing QVERIFY or QCOMPARE leaves the function at
        // once.
        const QString before = CompanyPictureFile;
        CompanyPictureFile = set ? logoFile : QString();
        // 24 debits of 100 against one credit of 2400 give 25 rows, enough to need a second page.
        QList<L> lines;
        for (int i = 0; i < 24; ++i)
            lines << L{"6101", 100, QStringLiteral("费用%1").arg(i)};
        lines << L{"2101", -2400};
        const QString no = saveVoucherprint(QDate(2026, 3, 5), lines);
        QDir().mkpath(VoucherDir);
        // Creating the layout writes the template when it is absent, so an older one has to be
        // removed before that call; it could have been made with the other picture setting.
        QFile::remove(VoucherDir + "ACJRN.docx");   // the program writes its own template again
        auto fm = CreateVoucherLayout(2);
        CompanyPictureFile = before;
        QCOMPARE(fm->BuildSingle(no), 25);
        fm->ApplyPreprintedForm(false);
        fm->FormatPrintDataSet();
        QVERIFY(fm->PageCount() >= 2);
        const QString pdf = printPdf(*fm, "logo.pdf");
        const QList<int> images = qwtest::PdfImagesPerPage(pdf);
        QCOMPARE(images.size(), fm->PageCount());
        // The count is taken page by page, so a picture on the first page alone would not pass.
        for (int n : images)
            QCOMPARE(n, set ? 1 : 0);
        auto* img = fm->PageHeader->findChild<TRpImage*>("imgComp");
        auto* comp = fm->PageHeader->findChild<QLabel*>("lbComp");
        QVERIFY(img && comp);
        // With a picture the company name stands at 60; without one it moves left to where the
        // picture would begin.
        QCOMPARE(comp->x(), set ? 60 : img->x());
        if (set) {
            // Scaled into its box with its aspect kept: three times as wide as high.
            const QRect r = img->imageRect(QPoint(0, 0));
            QCOMPARE(r.width(), img->width());
            QCOMPARE(r.height(), img->width() / 3);
        }

        const QString docx = m_dir.filePath("logo.docx");
        QVERIFY(fm->ExportToFile(docx));
        DocxPackage d;
        QVERIFY(d.load(docx));
        QList<ZipEntry> parts;
        QVERIFY(ReadZip(docx, parts));
        // A docx file is a zip archive that keeps its pictures under word/media/, so without a
        // picture no such entry may appear.
        const bool media = std::any_of(parts.begin(), parts.end(),
                                       [](const ZipEntry& e) { return e.name.startsWith("word/media/"); });
        QCOMPARE(media, set);
        std::vector<XmlNode*> all;
        d.document->walk(all);
        // An a:blip element is the place where the document refers to a stored picture. Counting
        // them shows that every page uses it, even if the archive holds the file once.
        const int pictures = int(std::count_if(all.begin(), all.end(), [](XmlNode* n) { return n->name == "a:blip"; }));
        QCOMPARE(pictures, set ? fm->PageCount() : 0);
    }

    // Three vouchers in a batch: each on its own page(s), numbering from 1.
    void batchStartsEveryVoucherOnANewPage()
    {
        // The dates sit on both ends of the filter, 1 and 31 March, so the test also proves that
        // the range includes its limits. The voucher of 1 April has to stay out.
        const QString a = saveVoucherprint(QDate(2026, 3, 1), {{"6101", 10}, {"2101", -10}});
        const QString b = saveVoucherprint(QDate(2026, 3, 2), {{"6101", 20}, {"2101", -20}});
        const QString c = saveVoucherprint(QDate(2026, 3, 31), {{"6101", 30}, {"2101", -30}});
        saveVoucherprint(QDate(2026, 4, 1), {{"6101", 40}, {"2101", -40}});
        auto fm = CreateVoucherLayout(3);
        fm->ApplyPreprintedForm(false);
        VoucherBatchFilter f{QDate(2026, 3, 1), QDate(2026, 3, 31)};
        // Three vouchers of two lines, one row for each line in layout 3.
        QCOMPARE(fm->BuildBatch(f), 6);
        const QString pdf = printPdf(*fm, "batch.pdf");
        QCOMPARE(qwtest::PdfPageCount(pdf), 3);
        for (int i = 0; i < 3; ++i) {
            // Every page shows the number of its own voucher and 1/1, so the page count starts
            // again with each voucher.
            const QString t = qwtest::PdfPagePacked(pdf, i + 1);
            QVERIFY2(t.contains(QStringList({a, b, c})[i]) && t.contains("1/1"), qPrintable(t));
        }
        // Printing the batch marks all three vouchers, in the order of their pages.
        QCOMPARE(fm->marked(), QStringList({a, b, c}));
        // The second default run finds nothing left to print.
        auto again = CreateVoucherLayout(3);
        QCOMPARE(again->BuildBatch(f), 0);
        // By default a batch leaves out vouchers already marked; this switch takes them in again,
        // and the same six rows return.
        f.includePrinted = true;
        QCOMPARE(again->BuildBatch(f), 6);
    }

    // The creation date selects a voucher dated last month but entered today.
    void batchByCreationDate()
    {
        const QString a = saveVoucherprint(QDate(2026, 2, 10), {{"6101", 10}, {"2101", -10}});
        // The creation date is set in the books directly, which parts it from the voucher date of
        // 10 February.
        Update(db, "ACJRN").set("CRE_DA", QDate(2026, 3, 4)).where(Cond::eq("JRN_NO", a)).exec();
        Table work(nullptr, QString());
        QList<int> ends;
        // The third value of the filter switches from the voucher date to the creation date. With
        // it, 4 March finds both lines; without it, 10 February lies outside the range and nothing
        // is found.
        QCOMPARE(BuildVoucherBatchTable(work, 2, {QDate(2026, 3, 4), QDate(2026, 3, 4), true}, &ends), 2);
        QCOMPARE(BuildVoucherBatchTable(work, 2, {QDate(2026, 3, 4), QDate(2026, 3, 4), false}, &ends), 0);
    }

    void previewMarksNothing()
    {
        const QString no = saveVoucherprint(QDate(2026, 3, 5), {{"6101", 10}, {"2101", -10}});
        auto fm = CreateVoucherLayout(5);
        // Two lines give four rows, so layout 5 uses two rows for a line as layout 4 does.
        QCOMPARE(fm->BuildSingle(no), 4);
        // Preview is modal and does not return until its window closes. The timer is queued
        // beforehand and fires inside that event loop, where it closes the window.
        QTimer::singleShot(0, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        fm->Preview();
        QVERIFY(!printed(db, no));
        // The result tells whether the mark changed: true for the first call, false when the
        // voucher is already marked.
        QVERIFY(SetVoucherPrinted(no));
        QVERIFY(!SetVoucherPrinted(no));
    }

    // Only vouchers whose every page went out are marked.
    void vouchersOfPrintedPages()
    {
        VoucherPages p;
        // Four pages, of which B takes the second and third. Page numbers given to VouchersOnPages
        // start at 1 and include both ends.
        p.voucherOfPage = {"A", "B", "B", "C"};
        p.pageCount = {{"A", 1}, {"B", 2}, {"C", 1}};
        QCOMPARE(VouchersOnPages(p, 1, 4), QStringList({"A", "B", "C"}));
        // Pages 1 to 2 hold only the first half of B, so B is left out.
        QCOMPARE(VouchersOnPages(p, 1, 2), QStringList({"A"}));
        // Page 3 is the second half of B, which is not enough either.
        QCOMPARE(VouchersOnPages(p, 3, 4), QStringList({"C"}));
    }

    // The reset lists each voucher of the last batch once, clears the chosen
    // ones and drops them from the batch table; the next batch prints them again.
    void resetClearsTheChosenMarks()
    {
        // The first voucher has four lines and the second two, so the row counts 6 and 4 tell
        // which vouchers a batch took.
        const QString a = saveVoucherprint(QDate(2026, 3, 1), {{"6101", 10}, {"2101", -10}, {"6101", 5}, {"2101", -5}});
        const QString b = saveVoucherprint(QDate(2026, 3, 2), {{"6101", 20}, {"2101", -20}});
        QVERIFY(LastBatchVouchers().isEmpty());
        {
            // The layout goes out of scope after printing, so the reset below works without the
            // form that printed the batch.
            auto fm = CreateVoucherLayout(2);
            QCOMPARE(fm->BuildBatch({QDate(2026, 1, 1), QDate(2026, 12, 31)}), 6);
            printPdf(*fm, "r.pdf");
        }
        // One entry for each voucher, although the first one filled four rows of the batch.
        QCOMPARE(LastBatchVouchers(), QStringList({a, b}));
        // Returns how many marks were really cleared, which is why the second call for the same
        // voucher gives 0.
        QCOMPARE(ResetPrintMarks({a}), 1);
        QVERIFY(!printed(db, a));
        QVERIFY(printed(db, b));
        QCOMPARE(LastBatchVouchers(), QStringList({b}));
        // A voucher already unmarked is skipped.
        QCOMPARE(ResetPrintMarks({a}), 0);
        Table work(nullptr, QString());
        QList<int> ends;
        // Only the reset voucher is free to print again, with its four rows; the other one is
        // still marked and stays out.
        QCOMPARE(BuildVoucherBatchTable(work, 2, {QDate(2026, 1, 1), QDate(2026, 12, 31)}, &ends), 4);
    }

    // R4 with the company's A4 paper whatever the saved section says.
    void paperSizeOfTheCompanyWins()
    {
        // The setting has to stand before the layouts are created, since the paper is checked
        // straight after CreateVoucherLayout.
        VoucherPaperSize = 2;
        auto fm = CreateVoucherLayout(4);
        QCOMPARE(fm->PageParams.PaperSize, TPaperSize::A4);
        QCOMPARE(double(fm->PageParams.RpHeight), 28.0);
        // The same setting does not touch layout 2, which keeps its custom paper.
        auto r2 = CreateVoucherLayout(2);
        QCOMPARE(r2->PageParams.PaperSize, TPaperSize::Custom);
    }

    // A label that is switched off is not printed. On a preprinted form the captions are already
    // on the paper, so they go off while the data labels stay on.
    void preprintedFormPrintsOnlyTheData()
    {
        auto fm = CreateVoucherLayout(2);
        fm->ApplyPreprintedForm(true);
        QVERIFY(fm->label("lbJrnNo")->isEnabled());
        QVERIFY(!fm->label("Label5")->isEnabled());
        // Label25 differs by layout: it still prints on the preprinted form of layout 2 but not on
        // that of layout 3.
        QVERIFY(fm->label("Label25")->isEnabled());
        QVERIFY(fm->UserLabel->isEnabled());
        QVERIFY(!fm->PageNumLabel->isEnabled());
        auto r3 = CreateVoucherLayout(3);
        r3->ApplyPreprintedForm(true);
        QVERIFY(!r3->label("Label25")->isEnabled());
        // The call works in both directions, so a layout can return to plain paper without being
        // created again.
        r3->ApplyPreprintedForm(false);
        QVERIFY(r3->label("Label25")->isEnabled());
        // Layout 3 draws its outer frame and vertical lines but no horizontal ones.
        QVERIFY(r3->BoundsLine && r3->VertLine && !r3->HorzLine);
    }

    // The program's own export template: made once, filled page by page.
    void wordExportFillsTheTemplate()
    {
        const QString no = saveVoucherprint(QDate(2026, 3, 5), {{"6101", 1234.5, QStringLiteral("文具")}, {"2101", -1234.5}});
        // The directory has to exist before the layout is created, because that call writes the
        // template into it.
        QDir().mkpath(VoucherDir);
        auto fm = CreateVoucherLayout(2);
        QVERIFY(QFile::exists(VoucherDir + "ACJRN.docx"));
        QCOMPARE(fm->BuildSingle(no), 2);
        const QString out = m_dir.filePath("v.docx");
        QVERIFY(fm->ExportToFile(out));
        DocxPackage d;
        QVERIFY(d.load(out));
        const QString text = d.document->plainText();
        // The exported text holds the amount with its thousands separator, 1,234.50 for 1234.5.
        QVERIFY2(text.contains(no) && text.contains(QStringLiteral("文具")) && text.contains("1,234.50"), qPrintable(text));
    }

    // A twelve-digit amount, a red-ink one with its sign and their totals
    // stand whole inside their cells on every voucher layout.
    void twelveDigitAmountsPrintWhole_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("R2") << 2;
        QTest::newRow("R3") << 3;
        QTest::newRow("R4") << 4;
        QTest::newRow("R5") << 5;
    }
    void twelveDigitAmountsPrintWhole()
    {
        QFETCH(int, layout);
        // The debits 2469135780.24 less 1234567890.12 in red leave 1234567890.12, equal to the
        // credit, so the totals have twelve digits as well.
        const QString no = saveVoucherprint(QDate(2026, 3, 5), {{"6101", 2469135780.24, QStringLiteral("费用")},
                                                                {"6101", 1234567890.12, QStringLiteral("冲红"), true},
                                                                {"2101", -1234567890.12, QStringLiteral("应付")}});
        auto fm = CreateVoucherLayout(layout);
        QVERIFY(fm->BuildSingle(no) > 0);
        fm->ApplyPreprintedForm(false);
        fm->FormatPrintDataSet();
        QCOMPARE(fm->PageCount(), 1);
        const QString pdf = printPdf(*fm, QStringLiteral("big%1.pdf").arg(layout));
        const QList<qwtest::PdfWord> words = qwtest::PdfWords(pdf);
        // Gives the word only if its text occurs once on the page. Otherwise it returns an empty
        // box, since a repeated text could not be tied to one cell.
        const auto once = [&](const QString& text) {
            const auto n = std::count_if(words.begin(), words.end(), [&](const qwtest::PdfWord& w) { return w.text == text; });
            return n == 1 ? qwtest::PdfFindWord(words, text) : qwtest::PdfWord{};
        };
        // Where the grid stands on the page: from texts set at the left of
        // their cells (drawn 2 pixels in) that the page shows once.
        QList<QPair<double, double>> anchors;   // grid x, page x
        QList<QPair<QRect, QString>> figures;
        const TRpGrid* g = fm->RpGrid;
        for (int row = 0; row < g->rowCount(); ++row) {
            for (int col = 0; col < g->colCount(); ++col) {
                const QString text = fm->CellText(col, row, 1).trimmed();
                // A cell without properties counts as alignment 0, which means set at the left.
                const int align = fm->CellProperty ? fm->CellProperty->Alignment : 0;
                // Cells with at least twelve digits are the figures to check. Others serve as
                // anchors if they are set at the left and have no blank, because a text with a
                // blank is not one word in the PDF.
                if (IsFigureText(text) && text.count(QRegularExpression("\\d")) >= 12)
                    figures.append({fm->GetCellRect(col, row), text});
                else if (align == 0 && !text.isEmpty() && !text.contains(' ') && !once(text).box.isEmpty())
                    anchors.append({fm->GetCellRect(col, row).left() + 2.0, once(text).box.left()});
            }
        }
        // The anchor farthest from the first one gives the longest distance to measure the scale
        // by, so small errors of position count least.
        const auto far = std::max_element(anchors.begin(), anchors.end(), [&](const auto& a, const auto& b) {
            return qAbs(a.first - anchors.first().first) < qAbs(b.first - anchors.first().first);
        });
        // Guards the division below: two anchors in the same column would have a distance of 0.
        // The size is tested first, so far is not read when there are no anchors.
        QVERIFY2(anchors.size() >= 2 && far->first != anchors.first().first, "no two cells to place the grid by");
        // Grid and page are related by page x = at + scale * grid x. Anchors at grid 12 and 212
        // found at page 40 and 190 would give a scale of 0.75 and an offset of 31.
        const double scale = (far->second - anchors.first().second) / (far->first - anchors.first().first);
        const double at = anchors.first().second - scale * anchors.first().first;
        QStringList seen;
        for (const auto& [cell, text] : figures) {
            // Half a point of slack on both sides allows for rounding.
            const double left = at + scale * cell.left() - 0.5, right = at + scale * (cell.left() + cell.width()) + 0.5;
            bool whole = false;
            // The same figure can stand on the page more than once, so one occurrence inside the
            // cell's left and right edges is enough. A figure cut short or split would match no
            // word at all.
            for (const qwtest::PdfWord& w : words)
                whole = whole || (w.text == text && w.box.left() >= left && w.box.right() <= right);
            QVERIFY2(whole, qPrintable(QStringLiteral("%1 not whole inside %2..%3 pt").arg(text).arg(left).arg(right)));
            seen << text;
        }
        // The loop above passes when no figure was collected, so the red-ink amount must be among
        // those seen, with or without separators.
        QVERIFY2(seen.contains("-1,234,567,890.12") || seen.contains("-1234567890.12"), qPrintable(seen.join(' ')));
    }

    // Totals as wide as the lines' amounts (7,000,000,280.00 a side) stand
    // in their columns as those do: each ends where its column's amounts
    // end, and the debit total keeps from the credit total the room the
    // lines' amounts keep between them, never running into it.
    void totalsStandInTheirColumns_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("R2") << 2;
        QTest::newRow("R3") << 3;
        QTest::newRow("R4") << 4;
        QTest::newRow("R5") << 5;
    }
    void totalsStandInTheirColumns()
    {
        QFETCH(int, layout);
        // One line on each side makes both totals equal to the lines, so the same text is expected
        // four times and its boxes can be compared directly.
        const QString no = saveVoucherprint(QDate(2026, 3, 5), {{"6101", 7000000280.00, QStringLiteral("费用")},
                                                                {"2101", -7000000280.00, QStringLiteral("应付")}});
        auto fm = CreateVoucherLayout(layout);
        QVERIFY(fm->BuildSingle(no) > 0);
        fm->ApplyPreprintedForm(false);
        fm->FormatPrintDataSet();
        QCOMPARE(fm->PageCount(), 1);
        QList<QRectF> boxes;
        for (const qwtest::PdfWord& w : qwtest::PdfWords(printPdf(*fm, QStringLiteral("totals%1.pdf").arg(layout))))
            if (w.text == QLatin1String("7,000,000,280.00"))
                boxes << w.box;
        QCOMPARE(boxes.size(), 4);   // the two lines' amounts, the two totals
        // From top to bottom come the debit line, the credit line and then the totals. The totals
        // share one height, so their order is settled by their left edges below.
        std::sort(boxes.begin(), boxes.end(), [](const QRectF& a, const QRectF& b) { return a.top() < b.top(); });
        const QRectF debitLine = boxes[0], creditLine = boxes[1];
        QRectF debitTotal = boxes[2], creditTotal = boxes[3];
        if (debitTotal.left() > creditTotal.left())
            std::swap(debitTotal, creditTotal);
        QVERIFY2(creditLine.left() > debitLine.right(), "the lines' amounts stand in two columns");
        const auto near = [](double a, double b) { return qAbs(a - b) <= 0.5; };
        const auto said = [](const QRectF& line, const QRectF& total) {
            return QStringLiteral("line %1..%2 pt, total %3..%4 pt")
                .arg(line.left()).arg(line.right()).arg(total.left()).arg(total.right());
        };
        // Equal texts have equal widths, so both edges have to meet, within half a point. A
        // different right edge would mean another column, a different width another font size.
        QVERIFY2(near(debitTotal.right(), debitLine.right()) && near(debitTotal.left(), debitLine.left()),
                 qPrintable(said(debitLine, debitTotal)));
        QVERIFY2(near(creditTotal.right(), creditLine.right()) && near(creditTotal.left(), creditLine.left()),
                 qPrintable(said(creditLine, creditTotal)));
        // The gap between the totals may not be smaller than the gap between the line amounts,
        // apart from the same half point.
        QVERIFY(creditTotal.left() - debitTotal.right() >= creditLine.left() - debitLine.right() - 0.5);
    }

    // The books are new and hold no voucher of this number, so the print call ends with a message
    // instead of a page. The message is read back from the test's port.
    void emptyVoucherPrintsNothing()
    {
        PrintVoucherR2(QStringLiteral("260301999"), false);
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何资料可供列印!"));
    }
};

// Supplies a main with a QApplication, which the layouts need for their labels and the preview
// window. The moc file is included because the class with Q_OBJECT is defined in this source and
// not in a header.
QTEST_MAIN(TstVoucherPrint)
#include "tst_voucherprint.moc"
