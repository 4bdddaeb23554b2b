// Address labels of customers and vendors: the rows written for a range of
// partners, the partner range of the dialog, and labels printed to PDF read
// back with their names and addresses where the layout puts them.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/print/TReportFm.h"
#include "masterdata/PartnerLabels.h"
#include "masterdata/ui/TIvcusRFm.h"
#include "support/PdfReadBack.h"
#include "support_partnerfixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {

// Word boxes of one PDF page: text and top-left corner in points.
struct Word {
    // The word as the XML of pdftotext spells it: nothing decodes entities, so compare with text
    // that needs no escaping.
    QString text;
    double x, y;
};
// Reads one page by running pdftotext in its -bbox mode and picking the word elements out of the
// XML it prints. Positions are in points from the top left of the page, with y growing downwards,
// so a smaller y is higher up. A program that can't be started gives no output and so an empty
// list; the callers then notice that findWord returns null.
QList<Word> pdfWords(const QString& pdf, int page)
{
    QProcess p;
    // The same number for -f and -l limits the run to one page, and the last "-" sends the result
    // to standard output instead of a file.
    p.start(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l", QString::number(page), "-bbox",
                                          "-enc", "UTF-8", pdf, "-"});
    // The output is read after the process has ended, so a long page isn't cut short; the wait is
    // limited to 60 seconds.
    p.waitForFinished(60000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // Captures 1, 2 and 3 are xMin, yMin and the text; the max corner has to match but isn't kept.
    // The minus sign is allowed because a word may begin left of or above the page edge. Being
    // static, the pattern is compiled once.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"[-\\d.]+\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}
// Keeps just the leading "width x height" of the reported size and drops what follows, so that
// "382.68 x 99.21 pts" becomes "382.68 x 99.21". A value that doesn't begin that way gives an
// empty string.
QString pageSize(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("^([\\d.]+ x [\\d.]+)")).match(qwtest::PdfInfo(pdf, "Page size"));
    return m.hasMatch() ? m.captured(1) : QString();
}
// Looks for a part of a word rather than a whole one, since "TO:" and the name behind it may come
// out of the PDF as a single word. The result points into the caller's list: keep that list alive
// and unchanged while using it. Null means no hit.
const Word* findWord(const QList<Word>& words, const QString& text)
{
    for (const Word& w : words)
        if (w.text.contains(text))
            return &w;
    return nullptr;
}
// The layout counts 96 pixels to the inch and PDF 72 points, so a pixel is 0.75 points and a row
// of 17 pixels is 12.75 points high.
constexpr double kPointsPerPixel = 72.0 / 96.0;

} // namespace

// The fixture with its database is built once for the whole run, while the partner rows are laid
// down anew in init(), so no test depends on what another one left.
class TstPartnerLabels : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    // Held as a member because the printer settings point into this directory for the whole run;
    // it is deleted with the test object.
    std::unique_ptr<QTemporaryDir> cfgDir;

    // The number also serves as the short name CUS_AB, which is why the dialog test can expect
    // "C00002" as shortName. The contact goes into CONTRACT and the address into ADDR_2, the
    // fields the label rows are checked against.
    void addCustomer(const QString& no, const QString& name, const QString& contact, const QString& addr)
    {
        InsertRow(fx->db, "IVCUS", {{"CUS_NO", no}, {"CUS_AB", no}, {"CUS_NAME", name}, {"CONTRACT", contact},
                                    {"ADDR_2", addr}, {"PAY", "E:货到收现"}});
    }
    // Walks the table from its first row to the end and leaves it standing there, so a caller that
    // needs a current row has to position the table again.
    QStringList data(Table& t)
    {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.field("DATA").asString();
        return out;
    }

private Q_SLOTS:
    // The printer directory is set before a report is created, so the run works with an empty
    // directory of its own instead of the user's settings.
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        cfgDir = std::make_unique<QTemporaryDir>();
        SetPrinterConfigDir(cfgDir->path());
    }
    void cleanupTestCase()
    {
        // The setting is global and would otherwise still name the temporary directory after that
        // is gone.
        SetPrinterConfigDir(QString());
        fx.reset();
    }
    // Qt Test runs this before every test function and every data row. C00003 has no contact,
    // which covers the empty case, and C00009 lies outside the range C00001 to C00003 and must not
    // show up. No vendor is added, so a vendor run over the same numbers has to come out empty.
    void init()
    {
        fx->reset({"IVCUS", "IVVDR"});
        addCustomer("C00001", "台北电子股份有限公司", "王经理", "台北市信义路五段7号");
        addCustomer("C00002", "Kaohsiung Steel Co.", "Mr. Lin", "Chenggong 2nd Rd 80, Kaohsiung");
        addCustomer("C00003", "新竹光电", "", "新竹市科学园区力行路2号");
        addCustomer("C00009", "不在范围", "", "某地");
        CompanyName = QStringLiteral("栖梧示范公司");
    }

    // Columns are counted in double-byte widths: a Chinese character takes two and a Latin one
    // takes one. Row and column numbers start at 0.
    void writingTextPadsAndOverwrites_data()
    {
        QTest::addColumn<QStringList>("writes");   // "row|column|text"
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("rows appended up to the one written") << QStringList{"2|0|AB"} << QStringList{"", "", "AB"};
        QTest::newRow("padded to the column") << QStringList{"0|3|XY"} << QStringList{"   XY"};
        QTest::newRow("overwrites in the middle") << QStringList{"0|0|ABCDEF", "0|2|xy"} << QStringList{"ABxyEF"};
        QTest::newRow("columns of Chinese text") << QStringList{"0|0|台北", "0|4|X"} << QStringList{"台北X"};
        // The three characters fill columns 0-1, 2-3 and 4-5. "ab" at column 1 covers columns 1
        // and 2 and so cuts the first two in half; their other halves, columns 0 and 3, turn into
        // blanks, and the third character stays at column 4.
        QTest::newRow("a wide character cut by the text goes")
            << QStringList{"0|0|台北市", "0|1|ab"} << QStringList{" ab 市"};
        // Row 1 is asked for, yet not even the rows leading up to it are appended.
        QTest::newRow("empty text writes nothing") << QStringList{"1|0|"} << QStringList{};
    }
    void writingTextPadsAndOverwrites()
    {
        QFETCH(QStringList, writes);
        QFETCH(QStringList, rows);
        // This table has no database behind it; PrepareWorkTable gives it its fields and has to
        // come before open().
        Table t(nullptr, QString());
        PrepareWorkTable(t, "_IVCUSR", {{"DATA", FieldType::String, 100}, {"FLAG", FieldType::String, 4}});
        t.open();
        for (const QString& w : writes) {
            // split() keeps empty parts, so "1|0|" still gives three of them and p[2] exists.
            const QStringList p = w.split('|');
            WriteLabelText(t, p[0].toInt(), p[1].toInt(), p[2]);
        }
        QCOMPARE(data(t), rows);
    }

    void rowsOfARangeOfPartners()
    {
        Table t(nullptr, QString());
        // Every entry is the number of rows written once that partner is done. With two rows to a
        // partner, three partners give 2, 4 and 6, and the last entry equals the row count.
        const QList<int> ends = BuildLabelRows(t, "C00001", "C00003", true);
        QCOMPARE(ends, QList<int>({2, 4, 6}));
        const QStringList rows = data(t);
        QCOMPARE(rows.size(), 6);
        // "TO:", the full name padded to its 40 columns, a blank, the contact padded to 12.
        QCOMPARE(rows[0], QString("TO:台北电子股份有限公司" + QString(20, ' ') + " 王经理" + QString(6, ' ')));
        // The address line is padded to 60 columns: nine wide characters and one digit make 19,
        // and 41 blanks fill the rest.
        QCOMPARE(rows[1], QString("台北市信义路五段7号" + QString(41, ' ')));
        // The Latin name takes 19 columns, so 21 blanks bring it to the same 40 as the Chinese one
        // and the contacts line up.
        QVERIFY(rows[2].startsWith("TO:Kaohsiung Steel Co." + QString(21, ' ') + " Mr. Lin"));
        QVERIFY(rows[5].startsWith("新竹市科学园区力行路2号"));
        QCOMPARE(fx->port->progressLines.last(), QString("整理第 3 笔资料"));
        // Vendors have none in that range.
        Table v(nullptr, QString());
        QVERIFY(BuildLabelRows(v, "C00001", "C00003", false).isEmpty());
    }

    void threeCustomersPrintOnePageEachAtTheLayoutsPositions_data()
    {
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("upright") << false;
        QTest::newRow("turned") << true;
    }
    void threeCustomersPrintOnePageEachAtTheLayoutsPositions()
    {
        QFETCH(bool, horizontal);
        std::unique_ptr<TIvcusRFm> fm(CreateReport<TIvcusRFm>());
        fm->Horizontal = horizontal;
        // The form's method returns the number of partners, not of rows: 3 here, although six rows
        // are built. It has to run before PrintToPdf, which prints those rows.
        QCOMPARE(fm->BuildLabelRows("C00001", "C00003", true), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("labels.pdf");
        fm->PrintToPdf(pdf);
        QCOMPARE(qwtest::PdfPageCount(pdf), 3);
        // The page is the label: 13.5 cm by 3.5 cm.
        const QStringList size = pageSize(pdf).split(" x ");
        // Points become tenths of a centimetre: 13.5 cm is about 382.7 points, and 382.7 / 72 *
        // 2.54 * 10 rounds to 135. Rounding to the millimetre absorbs small differences in the
        // page size.
        QCOMPARE(qRound(size.value(0).toDouble() / 72 * 2.54 * 10), 135);
        QCOMPARE(qRound(size.value(1).toDouble() / 72 * 2.54 * 10), 35);
        // Rows start below the top margin (1 cm) and the header line; each is 17 pixels.
        const double firstRow = 72 / 2.54 + fm->PageHeader->height() * kPointsPerPixel;
        const double rowHeight = 17 * kPointsPerPixel;
        // pdftotext splits at blanks, so the Latin partner is looked up by the first word of its
        // name and of its address.
        const QStringList names{"台北电子股份有限公司", "Kaohsiung", "新竹光电"};
        const QStringList addresses{"台北市信义路五段7号", "Chenggong", "新竹市科学园区力行路2号"};
        // PDF pages count from 1 and the lists from 0, hence the page - 1 below.
        for (int page = 1; page <= 3; ++page) {
            const QList<Word> words = pdfWords(pdf, page);
            const Word* company = findWord(words, "栖梧示范公司");
            QVERIFY2(company, qPrintable(QString("page %1: no company name").arg(page)));
            // A y above the first row puts the company name in the page header.
            QVERIFY(company->y < firstRow);
            if (horizontal) {
                // Characters set one by one: the first lines' characters stand in the first row.
                const Word* t = findWord(words, "T");
                QVERIFY(t);
                // One point of tolerance is allowed above the row. Two rows are accepted because a
                // turned character needn't sit at the top of its cell.
                QVERIFY(t->y >= firstRow - 1 && t->y < firstRow + 2 * rowHeight);
                continue;
            }
            const Word* to = findWord(words, "TO:");
            const Word* addr = findWord(words, addresses[page - 1]);
            // The name may be joined to "TO:" or stand as a word of its own, and either passes.
            // Its first two characters are enough in the joined case.
            QVERIFY2((to && to->text.contains(names[page - 1].left(2))) || findWord(words, names[page - 1]),
                     qPrintable(QString("page %1: no name").arg(page)));
            QVERIFY2(to && addr, qPrintable(QString("page %1: no TO: line or address").arg(page)));
            // Both lines start at the left edge of the label.
            QVERIFY(to->x < 6);
            QVERIFY(addr->x < 6);
            // The name line in the first row, the address in the second.
            QVERIFY2(to->y >= firstRow - 1 && to->y < firstRow + rowHeight,
                     qPrintable(QString("TO: at %1, row from %2").arg(to->y).arg(firstRow)));
            // The second row reaches from 12.75 to 25.5 points below the start of the first, again
            // with one point of tolerance at the top.
            QVERIFY2(addr->y >= firstRow + rowHeight - 1 && addr->y < firstRow + 2 * rowHeight,
                     qPrintable(QString("address at %1, row from %2").arg(addr->y).arg(firstRow + rowHeight)));
            // Nothing of another partner on this page.
            for (int other = 1; other <= 3; ++other)
                if (other != page)
                    QVERIFY(!findWord(words, addresses[other - 1]));
        }
    }

    void anEmptyRangeHasNothingToPrint()
    {
        // Messages of earlier tests are dropped, so last() can't find an old one if this call
        // reports nothing.
        fx->port->clear();
        PrintPartnerLabels("D00001", "D99999", false, true);
        QCOMPARE(fx->port->messages.last(), qMakePair(QString("无任何资料可供列印!"), 2));
    }

    // Covers the three ways out of ResolveLabelPartner: an exact number is taken without the list,
    // other text opens the list and takes the choice, and leaving the list gives no partner.
    void theDialogsRangeTakesPartnersOrAsksTheList()
    {
        partnertest::ScriptedPicker picks;
        auto p = ResolveLabelPartner(true, "C00002", picks.picker());
        // The result is tested before it is dereferenced; an unset one would make the next line
        // undefined.
        QVERIFY(p);
        QCOMPARE(p->shortName, QString("C00002"));
        QVERIFY(picks.requests.isEmpty());
        // Any other text, an empty one too, opens the list at it.
        picks.choose("C00003");
        // "C0" begins several numbers but equals none, so it isn't completed by guessing: the list
        // decides.
        p = ResolveLabelPartner(true, "C0", picks.picker());
        QVERIFY(p);
        QCOMPARE(p->number, QString("C00003"));
        QCOMPARE(picks.requests.last().title, QString("挑选客户"));
        QCOMPARE(picks.requests.last().columns, QString("CUS_NO;CUS_AB;TEL1;CUS_NAME"));
        QCOMPARE(picks.requests.last().captions, QString("客户代号;客户简称;电话;客户名称"));
        QCOMPARE(picks.requests.last().text, QString("C0"));
        picks.leave();
        QVERIFY(!ResolveLabelPartner(true, "", picks.picker()));
        // Two requests in total: the exact number at the start must not have counted as one.
        QCOMPARE(picks.requests.size(), 2);
    }
};

// Reports and fonts need a QApplication, which QTEST_MAIN creates. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstPartnerLabels)
#include "tst_partnerlabels.moc"
