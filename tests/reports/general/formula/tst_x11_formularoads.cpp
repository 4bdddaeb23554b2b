// The formula statements as a bookkeeper prints them, on a real X server:
// the balance sheet and the income statement from the menu, through their
// options to the preview and its PDF, with the figures of the hand-worked
// year (support_formulabooks).
#include "frame/session/Globals.h"
#include "frame/ui/print/ProgramIni.h"
#include "reports/general/formula/ui/TSYFXSDREPFrm.h"
#include "reports/general/formula/ui/TZCFZSDRPFm.h"
#include "support/MainWindowRoad.h"
#include "support_formulabooks.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Each test gets its own books from init, writes its formulas into them and calls printed, which
// drives the window and hands back the PDF's text. The expected strings join a row's caption, row
// number and amounts without blanks: 现金11,000.001,105.00 is 现金, row 1, 1,000.00 and 1,105.00.
class TstX11FormulaRoads : public QObject {
    Q_OBJECT
    std::unique_ptr<formulabooks::Books> books;
    // Made once for the test object, unlike books, so both tests work with the same directory.
    QTemporaryDir ini;

    // QVERIFY can't be used in a function that returns a value, so a failure comes back as a short
    // text. The caller's search for its captions then fails and prints that text.
    template <class W>
    QString printed(const QString& command, const QString& name)
    {
        MainWindowRoad road;
        auto* w = qobject_cast<W*>(road.openFromMenu(command));
        if (!w)
            return QStringLiteral("no window");
        w->DTPicker1->setDate(QDate(2026, 3, 31));
        clickButton(w->bbtnOK);
        // The directory is deleted on return, so the PDF has to be read back before this function
        // ends.
        QTemporaryDir dir;
        const QString pdf = dir.filePath(name + ".pdf");
        if (!previewToPdf(*books->port, pdf, [&] { w->PreviewBtn->trigger(); }))
            return QStringLiteral("no PDF");
        return pdfPacked(pdf);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        books = formulabooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        SetProgramIniDir(ini.path());
    }
    void cleanup()
    {
        SetProgramIniDir(QString());
        books.reset();
    }

    // At 31 March: cash 1,000 + 200 − 120 + 50 − 25 (red ink) = 1,105, the
    // bank 5,000 + 300 + 80 = 5,380; payables 500 + 50; capital 5,570.
    void balanceSheetPrintedFromItsPreview()
    {
        // Cell references count the rows as listed here, heading row included, not the printed row
        // numbers: A2 is 现金, printed as row 1. So A2+A3 gives 1,000 + 5,000 = 6,000, and D2+D3
        // gives 550 + 5,570 = 6,120.
        formulabooks::WriteSheetFormulas({
            {"流动资产:", "", "", "", "流动负债:", "", "", ""},
            {"现金", "1", "(1001).B@1", "(1001).B", "应付帐款", "11", "(2121).E@1", "(2121).E"},
            {"银行存款", "2", "(1002).B@1", "(1002).B", "股本", "12", "(3101).B@1", "(3101).B"},
            {"资产总计", "4", "A2+A3", "B2+B3", "负债及权益总计", "13", "C2+C3", "D2+D3"},
        });
        const QString text = printed<TZCFZSDRPFm>("F4P1Ac", "sheet");
        for (const QString& s : {QStringLiteral("资产负债表"), QStringLiteral("编制单位:栖梧测试公司"),
                                 QStringLiteral("现金11,000.001,105.00应付帐款11500.00550.00"),
                                 QStringLiteral("银行存款25,000.005,380.00股本125,570.005,570.00"),
                                 QStringLiteral("资产总计46,000.006,485.00负债及权益总计136,070.006,120.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
    }

    // March's sales 80 − 25 (red ink) = 55, the year's 200 + 300 + 55 = 555;
    // less the cost of 120 (a row not shown): −65 and 435.
    void incomeStatementPrintedFromItsPreview()
    {
        // The second row stays out of the print but must still be calculated, as the third refers
        // to it: A1-A2 is 55 − 120 = −65.
        formulabooks::WriteIncomeFormulas({
            {"营业收入", "1", "(4101).CF", "(4101).CL"},
            {"销货成本", "2", "(5101).DF", "(5101).DL", "0", "0", "1"},
            {"毛利", "3", "A1-A2", "B1-B2"},
        });
        const QString text = printed<TSYFXSDREPFrm>("F4Q1Ac", "income");
        for (const QString& s : {QStringLiteral("损益表"), QStringLiteral("营业收入155.00555.00"),
                                 QStringLiteral("毛利3-65.00435.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("销货成本")), qPrintable(text));
    }
};

QTEST_MAIN(TstX11FormulaRoads)
#include "tst_x11_formularoads.moc"
