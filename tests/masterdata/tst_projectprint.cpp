// The bill print of a project read back from its PDF: the title, each
// material's description, unit usage with six decimals and creation date on
// one line, in material order, and the page settings of the layout.
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/ui/TPRNPRJRFm.h"
#include "support/PdfReadBack.h"
#include "support_partnerfixture.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

namespace {
// Reads the text of a PDF through the external pdftotext tool, which must be on the path. If the
// tool does not start, the output is empty and the list holds one empty line, so the callers' text
// checks fail instead of passing on nothing.
QStringList pdfLines(const QString& pdf)
{
    QProcess p;
    // -layout keeps the cells of one printed row on one line, and the final "-" sends the text to
    // standard output, where it is read back as the UTF-8 asked for here.
    p.start(QStringLiteral("pdftotext"), {"-layout", "-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(60000);
    QStringList lines;
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        lines << l.simplified();
    // Column padding has been collapsed to single blanks by simplified(), so a whole row can be
    // compared as one string whatever the column widths.
    return lines;
}
} // namespace

// Both tests work on the same project J1 of product P100, put in afresh by init() before each of
// them; the fixture itself is shared by the whole run.
class TstProjectPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACPRJ", "AMATM", "ACMAT"});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M-BOLT"}, {"DESP1", "螺丝M3x10"}});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "M-WIRE"}, {"DESP1", "铜线"}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "马达"}, {"IS_PRD", true}, {"PRD_NO", "P100"}});
        // M-WIRE goes in ahead of M-BOLT, so a print in insertion order would fail the order
        // check.
        InsertRow(fx->db, "AMATM", {{"PRJ_NO", "J1"}, {"MAT_NO", "M-WIRE"}, {"BOM_QTY", 0.125}, {"CRE_DA", QDate(2026, 2, 3)}});
        InsertRow(fx->db, "AMATM", {{"PRJ_NO", "J1"}, {"MAT_NO", "M-BOLT"}, {"BOM_QTY", 1234.5}, {"CRE_DA", QDate(2026, 1, 5)}});
        // A material without its file row still prints, without description.
        InsertRow(fx->db, "AMATM", {{"PRJ_NO", "J1"}, {"MAT_NO", "M-GONE"}, {"BOM_QTY", 2.0}, {"CRE_DA", QDate(2026, 3, 9)}});
        // Another project's bill is not printed.
        InsertRow(fx->db, "AMATM", {{"PRJ_NO", "J2"}, {"MAT_NO", "M-BOLT"}, {"BOM_QTY", 7.0}, {"CRE_DA", QDate(2026, 1, 1)}});
    }

    void billOfAProjectReadBackFromItsPdf()
    {
        std::unique_ptr<TPRNPRJRFm> fm(CreateReport<TPRNPRJRFm>());
        // The project is set first, since the layout made by PrepareLayout() takes its title and
        // rows from it; the PDF is written last.
        fm->SetProject("P100", "J1");
        fm->PrepareLayout();
        QCOMPARE(fm->windowTitle(), QString("P100料表"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("bom.pdf");
        fm->PrintToPdf(pdf);
        QCOMPARE(qwtest::PdfInfo(pdf, "Pages"), QString("1"));
        // Letter paper: 612 by 792 points.
        QVERIFY2(qwtest::PdfInfo(pdf, "Page size").startsWith("612 x 792"), qPrintable(qwtest::PdfInfo(pdf, "Page size")));
        const QStringList lines = pdfLines(pdf);
        const QString all = lines.join('\n');
        QVERIFY2(all.contains("P100料表"), qPrintable(all));
        QVERIFY(all.contains(CompanyName));
        // Gives the index of the first line that starts with the material, or -1.
        auto lineOf = [&](const QString& material) {
            for (int i = 0; i < lines.size(); ++i)
                if (lines[i].startsWith(material))
                    return i;
            return -1;
        };
        const QStringList expected = {
            QString("M-BOLT 螺丝M3x10 1,234.500000 %1").arg(FormatDateText(true, QDate(2026, 1, 5))),
            QString("M-GONE 2.000000 %1").arg(FormatDateText(true, QDate(2026, 3, 9))),
            QString("M-WIRE 铜线 0.125000 %1").arg(FormatDateText(true, QDate(2026, 2, 3)))};
        // Starting at -1 makes a material that was not found fail the check below, as -1 is not
        // greater than -1, before the index is used on the list.
        int previous = -1;
        for (const QString& row : expected) {
            const int at = lineOf(row.section(' ', 0, 0));
            // Strictly greater, so the rows must stand in the order M-BOLT, M-GONE, M-WIRE.
            QVERIFY2(at > previous, qPrintable(row + "\n" + all));
            QCOMPARE(lines[at], row);
            previous = at;
        }
        // J2 uses M-BOLT as well, so its row can only be told by its usage, 7.000000.
        QVERIFY(!all.contains("7.000000"));
        // The column titles and the footer's user.
        QVERIFY(all.contains("单位用量"));
        QVERIFY(all.contains(CurrentUserName));
    }

    // The title stays clear of the company picture at the left of the header.
    void titleKeepsClearOfTheCompanyPicture()
    {
        std::unique_ptr<TPRNPRJRFm> fm(CreateReport<TPRNPRJRFm>());
        fm->SetProject("P100", "J1");
        fm->ImgComp->setGeometry(200, 4, 300, 40);
        QTemporaryDir dir;
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString picture = dir.filePath("logo.png");
        QVERIFY(img.save(picture));
        const QString before = CompanyPictureFile;
        CompanyPictureFile = picture;
        fm->PrepareLayout();
        // The global is put back before the first comparison, because a failed QCOMPARE leaves the
        // method and later code would keep the path of a deleted file.
        CompanyPictureFile = before;
        // QRect::right() is x + width - 1: with the rectangle set above, 200 + 300 - 1 = 499, so
        // the title starts at 502.
        QCOMPARE(fm->TitleLabel->x(), fm->ImgComp->geometry().right() + 3);
        // Without a picture the title is centred.
        fm->PrepareLayout();
        // The same report is laid out a second time, so the shift made for the picture must be
        // undone and not kept.
        QCOMPARE(fm->TitleLabel->x(), (fm->Label11->width() - fm->TitleLabel->width()) / 2);
    }
};

QTEST_MAIN(TstProjectPrint)
#include "tst_projectprint.moc"
