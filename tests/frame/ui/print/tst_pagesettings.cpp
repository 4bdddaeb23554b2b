// Page settings: "PrnCfg.ini", the printed rectangle on paper, paper sizes,
// the margin dialog and its conversions.
#include "frame/rules/AppErrors.h"
#include "frame/ui/print/IniFile.h"
#include "frame/ui/print/PageParams.h"
#include "frame/ui/print/TPrnMrgFm.h"
#include "frame/ui/print/TReportFm.h"
#include "support_printfixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QtTest>

using namespace qw;

namespace {

// A PDF printer on A4 with no unprintable border, as layouts get without printers.
std::unique_ptr<QPrinter> pdfPrinter()
{
    // HighResolution gives the PDF printer 1200 dpi. The pixel values in printableRectangle_data
    // depend on it, so that test checks the resolution first.
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setPageSize(QPageSize(QPageSize::A4));
    // With zero margins the printable area is the full sheet starting at (0, 0), so expected
    // rectangles need no offset for a border.
    p->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return p;
}

} // namespace

// Each test gets its own PrintTestEnv. Reports pick up their stored section while CreateReport
// runs, so a test that needs stored settings writes the ini file before it creates the report.
class TstPageSettings : public QObject {
    Q_OBJECT
    std::unique_ptr<PrintTestEnv> env;

private Q_SLOTS:
    // QtTest calls init and cleanup around every test function and every data row, also after a
    // failed check, so ini contents and queued answers do not carry over.
    void init() { env = std::make_unique<PrintTestEnv>(); }
    void cleanup() { env.reset(); }

    void savedSectionHasFixedKeysAndZeroRightBottom()
    {
        const QString file = PrinterConfigFile();
        // The right and bottom margins start non-zero, so the zeros checked after saving can only
        // come from the save itself. [Other] is there to show that saving one section keeps its
        // neighbours.
        WriteFileBytes(file, "[Other]\r\nKeep=1\r\n\r\n[TTstListRFm]\r\nRightMargin=3\r\nBottomMargin=4\r\n"
                             "LeftMargin=1.25\r\nPaperSize=9\r\n");
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        QCOMPARE(double(fm->PageParams.LeftMargin), 1.25);
        QCOMPARE(double(fm->PageParams.RightMargin), 3.0);
        fm->PageParams.TopMargin = 0.5;
        QVERIFY(fm->SavePrinterConfig(file));
        IniFile ini(file);
        // The list comparison fixes the order of the keys as well as their names. Keys the seeded
        // section lacked, such as RpHeight, are written too.
        QCOMPARE(ini.keys(QStringLiteral("TTstListRFm")),
                 (QStringList{"LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "RpHeight", "RpWidth", "Printer",
                              "PaperSize", "Orientation", "PageHeight", "PageWidth"}));
        // The value was read as 3 and is still written as 0: right and bottom margins are loaded
        // but not kept by a save.
        QCOMPARE(ini.value("TTstListRFm", "RightMargin"), QStringLiteral("0"));
        QCOMPARE(ini.value("TTstListRFm", "BottomMargin"), QStringLiteral("0"));
        QCOMPARE(ini.value("TTstListRFm", "LeftMargin"), QStringLiteral("1.25"));
        QCOMPARE(ini.value("TTstListRFm", "TopMargin"), QStringLiteral("0.5"));
        QCOMPARE(ini.value("TTstListRFm", "PaperSize"), QStringLiteral("9"));
        QCOMPARE(ini.value("Other", "Keep"), QStringLiteral("1"));
        QCOMPARE(ini.sections(), (QStringList{"Other", "TTstListRFm"}));
    }

    void readingFallsBackPerKey_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("paper");
        QTest::addColumn<bool>("landscape");
        // Only the bad value falls back: LeftMargin=abc gives 0, while the paper and orientation
        // beside it are still read. Orientation code 1 is landscape, 2 is not.
        QTest::newRow("unreadable number is 0") << QByteArray("LeftMargin=abc\nPaperSize=9\nOrientation=1\n") << 0.0
                                                << int(TPaperSize::A4) << true;
        QTest::newRow("four decimals kept") << QByteArray("LeftMargin=1.23456\n") << 1.2346 << int(TPaperSize::Default)
                                            << false;
        QTest::newRow("unlisted paper is Default") << QByteArray("PaperSize=99\nOrientation=2\n") << 0.0
                                                   << int(TPaperSize::Default) << false;
        QTest::newRow("user-defined paper") << QByteArray("PaperSize=256\n") << 0.0 << int(TPaperSize::Custom) << false;
    }
    void readingFallsBackPerKey()
    {
        QFETCH(QByteArray, section);
        QFETCH(double, left);
        QFETCH(int, paper);
        QFETCH(bool, landscape);
        const QString file = env->cfgDir.path() + QStringLiteral("/t.ini");
        WriteFileBytes(file, "[L]\n" + section);
        TPageParams p;
        // Starting from Landscape shows that loading resets what the section leaves out: rows
        // without an Orientation key expect landscape to be false afterwards.
        p.PaperOrientation = TPaperOrientation::Landscape;
        QVERIFY(p.LoadFromIni(file, QStringLiteral("L")));
        QCOMPARE(double(p.LeftMargin), left);
        QCOMPARE(int(p.PaperSize), paper);
        QCOMPARE(p.PaperOrientation == TPaperOrientation::Landscape, landscape);
        // A missing section is reported by the return value, unlike a missing key, which silently
        // takes its default.
        QVERIFY(!p.LoadFromIni(file, QStringLiteral("Missing")));
    }

    void printableRectangle_data()
    {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRect>("expected");
        // A4 (595 x 842 points) at 1200 dpi: 9917 x 14033 pixels.
        QTest::newRow("nothing set: whole area") << 0.0 << 0.0 << 0.0 << 0.0 << QRect(0, 0, 9917, 14033);
        // Centimetres become pixels as cm / 2.54 * 1200, rounded: 1 cm is 472.44, so 472, and 2 cm
        // is 944.88, so 945. A width or height of 0 means the rest of the sheet after the margin.
        QTest::newRow("1 cm is 472 pixels at 1200 dpi")
            << 1.0 << 2.0 << 0.0 << 0.0 << QRect(472, 945, 9917 - 472, 14033 - 945);
        QTest::newRow("size given") << 1.0 << 1.0 << 10.0 << 5.0 << QRect(472, 472, 4724, 2362);
        // 30 cm is about 14173 pixels, more than the 9917 of the sheet, so the left edge drops to
        // 0 while the 5 cm width (2362 pixels) is kept.
        QTest::newRow("margin beyond the paper starts at 0")
            << 30.0 << 0.0 << 5.0 << 0.0 << QRect(0, 0, 2362, 14033);
        QTest::newRow("too wide reaches the edge") << 2.0 << 0.0 << 50.0 << 0.0 << QRect(945, 0, 9917 - 945, 14033);
    }
    void printableRectangle()
    {
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QRect, expected);
        auto pr = pdfPrinter();
        QCOMPARE(pr->resolution(), 1200);
        TPageParams p;
        p.LeftMargin = left;
        p.TopMargin = top;
        p.RpWidth = width;
        p.RpHeight = height;
        QCOMPARE(GetPrintableRect(pr.get(), p), expected);
        // Without a printer the result is a fixed 800 x 600, whatever margins and sizes the row
        // sets.
        QCOMPARE(GetPrintableRect(nullptr, p), QRect(0, 0, 800, 600));
    }

    void paperSizesReachThePrinter()
    {
        auto pr = pdfPrinter();
        TPageParams p;
        p.PaperSize = TPaperSize::Custom;
        p.PageWidth = 20;
        p.PageHeight = 13.97;
        p.PaperOrientation = TPaperOrientation::Portrait;
        p.ApplyToPrinter(pr.get());
        QCOMPARE(GetPrinterPaperSize(pr.get()), TPaperSize::Custom);
        // The custom size comes back in tenths of a millimetre, while PageWidth and PageHeight are
        // in centimetres: 13.97 cm reads as 1397.
        int w = 0, l = 0;
        GetCustomPaperSize(pr.get(), w, l);
        QCOMPARE(w, 2000);
        QCOMPARE(l, 1397);
        // Default leaves the paper as it is; a listed paper replaces it.
        p.PaperSize = TPaperSize::Default;
        p.ApplyToPrinter(pr.get());
        QCOMPARE(GetPrinterPaperSize(pr.get()), TPaperSize::Custom);
        p.PaperSize = TPaperSize::Letter;
        p.PaperOrientation = TPaperOrientation::Landscape;
        p.ApplyToPrinter(pr.get());
        QCOMPARE(GetPrinterPaperSize(pr.get()), TPaperSize::Letter);
        QCOMPARE(pr->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(PaperCodeToSize(PaperSizeToCode(TPaperSize::Env10)), TPaperSize::Env10);
        QCOMPARE(PaperCodeToSize(300), TPaperSize::Default);
        // QFAIL returns from the test, so reaching the end means the exception was thrown. The
        // message is compared exactly, including its two trailing spaces.
        try {
            p.ApplyToPrinter(nullptr);
            QFAIL("applied without a printer");
        } catch (const EMyRpErr& e) {
            QCOMPARE(e.message(), QStringLiteral("错误：找不到印表机  "));
        }
    }

    void storedSectionOverridesLayoutDefaults()
    {
        TPageParams stored;
        stored.PaperSize = TPaperSize::Letter;
        stored.LeftMargin = 0.7;
        // This has to be saved before CreateReport, which loads the section and also applies the
        // paper to the report's printer.
        QVERIFY(stored.SaveToIni(PrinterConfigFile(), QStringLiteral("TTstListRFm")));
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        QCOMPARE(fm->PageParams.PaperSize, TPaperSize::Letter);   // the layout's own default is A4
        QCOMPARE(GetPrinterPaperSize(fm->GetPrinter()), TPaperSize::Letter);
        QCOMPARE(double(fm->PageParams.LeftMargin), 0.7);
    }

    void adjustMarginsConvertsTenthsOfMillimetres()
    {
        std::unique_ptr<TTstListRFm> fm(CreateReport<TTstListRFm>());
        fm->PageParams.LeftMargin = 1.0;
        fm->PageParams.RpHeight = 12.345;
        MarginValues shown, defaultsShown;
        const auto keep = EditMargins;
        // EditMargins is a replaceable hook, so this stands in for the modal dialog. It records
        // what it was given, then edits the values in tenths of a millimetre; returning true
        // accepts them.
        EditMargins = [&](const MarginValues& defaults, MarginValues& v) {
            shown = v;
            defaultsShown = defaults;
            v.left = 250;
            v.top = 5;
            v.height = 1000;
            return true;
        };
        const int rowsBefore = fm->RpGrid->rowCount();
        // The answer is queued beforehand because AdjustMargins asks whether to save before it
        // returns.
        env->port.answer(1);   // save the settings
        fm->AdjustMargins(0.5, 0, 0, 0);
        // Restored before the checks, since a failing QCOMPARE returns at once and would leave a
        // hook holding references to dead locals.
        EditMargins = keep;
        QCOMPARE(shown.left, 100);
        QCOMPARE(shown.height, 1234);   // 12.345 cm: 1234.5 tenths, half to even
        QCOMPARE(defaultsShown.left, 50);
        QCOMPARE(double(fm->PageParams.LeftMargin), 2.5);
        // Going back divides by 100: 5 tenths of a millimetre become 0.05 cm.
        QCOMPARE(double(fm->PageParams.TopMargin), 0.05);
        QCOMPARE(double(fm->PageParams.RpHeight), 10.0);
        QVERIFY(env->port.systemMessages.contains(QStringLiteral("是否保存当前打印设置？")));
        QCOMPARE(IniFile(PrinterConfigFile()).value("TTstListRFm", "LeftMargin"), QStringLiteral("2.5"));
        QVERIFY(fm->RpGrid->rowCount() < rowsBefore);   // a 10 cm area holds fewer rows
    }

    void marginDialogSteps()
    {
        TPrnMrgFm dlg;
        dlg.Defaults = MarginValues{10, 20, 0, 0};
        // The values are left, top, width and height. 999 and 0 sit at the limits the steps must
        // not pass; 2000 shows that the width field goes higher than 999.
        dlg.SetValues(MarginValues{999, 0, 2000, 0});
        TPrnMrgFm::StepEdit(dlg.mkedLeftMargin, 1);
        TPrnMrgFm::StepEdit(dlg.mkedTopMargin, -1);
        TPrnMrgFm::StepEdit(dlg.mkedRightMargin, 1);
        // A blank field reads as 0.
        dlg.mkedBottomMargin->setText(QStringLiteral("   "));
        const MarginValues v = dlg.Values();
        QCOMPARE(v.left, 999);
        QCOMPARE(v.top, 0);
        QCOMPARE(v.width, 2001);
        QCOMPARE(v.height, 0);
        dlg.BitBtnDefaultClick();
        QCOMPARE(dlg.Values().top, 20);
    }

    // Margins typed as the Chinese locale groups digits: the grouping is
    // refused as it is typed, so the digits are what the dialog gives back.
    void marginsTypedWithGrouping()
    {
        const QLocale before;
        // The Chinese default locale is in force only while the dialog is constructed, then the
        // previous one returns, so later tests are unaffected.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        TPrnMrgFm dlg;
        QLocale::setDefault(before);
        dlg.SetValues(MarginValues{0, 0, 0, 0});
        const std::pair<QLineEdit*, QString> typed[] = {{dlg.mkedLeftMargin, "1,00"}, {dlg.mkedTopMargin, "4,5"},
                                                        {dlg.mkedRightMargin, "2,000"}, {dlg.mkedBottomMargin, "2,970"}};
        for (const auto& [edit, keys] : typed) {
            // SetValues has filled the fields, and typed keys would otherwise join the existing
            // text.
            edit->clear();
            // Keys go in one at a time, so the comma alone is refused and the digits around it
            // stay: "4,5" ends as 45, not 4.5.
            QTest::keyClicks(edit, keys);
        }
        const MarginValues v = dlg.Values();
        QCOMPARE(v.left, 100);
        QCOMPARE(v.top, 45);
        QCOMPARE(v.width, 2000);
        QCOMPARE(v.height, 2970);
        TPrnMrgFm::StepEdit(dlg.mkedRightMargin, 1);
        QCOMPARE(dlg.Values().width, 2001);
    }
};

QTEST_MAIN(TstPageSettings)
#include "tst_pagesettings.moc"
