// The stock windows driven as a user would: the commands that open them,
// their panels, grids, the transfer, and PDF and .xlsx outputs holding the
// work tables' figures (the year of support_stockbooks.h).
#include "support_stockbooks.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "support/OuterTradeTables.h"
#include "support/TopLevelWindows.h"
#include "support/PdfReadBack.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Each window test opens its window on freshly built books, sets the panel, confirms it and checks
// the grid; most then hand the same grid texts to verifyOutputs, so the printed page and the sheet
// are held against what the screen showed. Questions, file names and messages pass through
// books->port, which has to be given its answers before the action that asks. The company and user
// names are globals that init sets before a window exists.
class TstStockWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    // Holds the exported files of one test. init replaces it, which removes the directory of the
    // test before; cleanup leaves it alone.
    std::unique_ptr<QTemporaryDir> out;

    // The tests keep only the raw pointer returned here; the window is disposed of in cleanup, so
    // it must not be used beyond its own test.
    template <class W>
    W* open()
    {
        return showReportWindow(new W);
    }

    // sheetRow is the first data row of the sheet: 3 under a single heading row, 4 where the
    // headings take rows 2 and 3. fields names the work table columns to find there. The company
    // name must match the one init sets.
    template <class W>
    void verifyOutputs(W* w, const QList<QStringList>& printed, const QString& name, int sheetRow,
                       const QStringList& fields)
    {
        verifyReportOutputs(w, *books->port, QDir(out->path()), name, printed, fields, sheetRow,
                            QStringLiteral("栖梧测试公司"));
    }

private Q_SLOTS:
    void init()
    {
        books = stockbooks::MakeGoodsBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // Windows go before the books, so that none outlives the database and port it was working
        // with.
        deleteTopLevelWindows();
        books.reset();
    }

    void commandsOpenTheWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("caption");
        // The comparison has its own function number but shares right code 100 with the analysis,
        // so the two values are checked separately.
        QTest::newRow("stock card") << "F4F1Ac" << 99 << "099" << "进销存明细表";
        QTest::newRow("analysis") << "F4F2Ac" << 100 << "100" << "进销存分析表";
        QTest::newRow("comparison") << "F4F6Ac" << 160 << "100" << "会计贸易库存比较表";
    }
    void commandsOpenTheWindows()
    {
        QFETCH(QString, command);
        QFETCH(int, function);
        QFETCH(QString, right);
        QFETCH(QString, caption);
        bool seen = false;
        // The callback runs once per registered command and skips those with another name. A
        // failing QCOMPARE in it leaves only the lambda, so registration carries on and the check
        // of seen still runs; that check catches a command that was never registered.
        registerAnalysisReportCommands([&](const WindowCommand& c) {
            if (c.command != command)
                return;
            seen = true;
            QCOMPARE(c.functionNo(), function);
            QCOMPARE(c.rightCode(), right);
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), caption);
            // className() includes the namespace, so the part after the last "::" is compared:
            // "qw::Name" gives "Name".
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1), c.target);
        });
        QVERIFY(seen);
    }

    void stockCardWindowAndItsOutputs()
    {
        auto* w = open<TF4F1RDNFm>();
        QVERIFY(w->panelShown());
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->Edit2->setText(QStringLiteral("P1"));
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-01-01 至 2026-03-31"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        // Nine rows, with the opening balance first and the total last; column 6 of the total
        // holds the closing quantity 11. The band check below makes sure the model also marks row
        // 8 as the total, not just that it comes last.
        QCOMPARE(grid.size(), 9);
        QCOMPARE(grid.first().first(), QStringLiteral("【期初结余】"));
        QCOMPARE(grid.last().at(6), QStringLiteral("11"));
        QCOMPARE(w->DBGrid1->workModel()->band(grid.size() - 1), WorkTableModel::TotalBand);
        verifyOutputs(w, grid, "f4f1", 3, {"TRX_DA", "JRN_NO"});
    }

    void analysisWindowTransfersItsVoucher()
    {
        auto* w = open<TF4F2RDNFm>();
        // The transfer stays disabled until an analysis has been run; it is checked again after
        // the panel is confirmed.
        QVERIFY(!w->toJrnAc->isEnabled());
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("进销存分析表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 6);
        QCOMPARE(grid.last().first(), QStringLiteral("【总   计】"));
        QVERIFY(w->toJrnAc->isEnabled());
        verifyOutputs(w, grid, "f4f2", 4,
                      {"PRD_NO", "BEG_QTY", "BEG_AMT", "IN_QTY", "IN_AMT", "INR_QTY", "INR_AMT", "OU_QTY", "OU_AMT",
                       "OU_CST", "OUR_QTY", "OUR_AMT", "COR_QTY", "COR_AMT", "ADJ_QTY", "ADJ_AMT", "BAD_QTY", "BAD_AMT",
                       "END_QTY", "NOWPRICE", "END_AMT"});
        // The answer is queued first because trigger() runs its slot before returning, so a
        // question would already have been asked.
        books->port->answer(1);
        w->toJrnAc->trigger();
        QCOMPARE(Query(DataDatabase().get(), "TACJRM").count().exec().value(0, 0).toInt(), 9);

        // The balance list: no transfer.
        w->runAction(w->FindBtn);
        w->CB1->setChecked(true);
        w->bbtnOK->click();
        // The same window switches mode here, so the transfer that the first run enabled has to be
        // disabled again and the title has to change.
        QVERIFY(w->balanceMode());
        QVERIFY(!w->toJrnAc->isEnabled());
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("库存结余表"));
        const QList<QStringList> balance = gridTexts(w->DBGrid1);
        QCOMPARE(balance.size(), 6);
        verifyOutputs(w, balance, "f4e1", 3, {"PRD_NO", "DESP1", "END_QTY", "NOWPRICE", "END_AMT"});
    }

    // The analysis prints the company picture on every page, its movements
    // under their titles in the PDF and the sheet (merged over their columns).
    void analysisPrintsThePictureAndTwoHeadingRows()
    {
        auto* w = open<TF4F2RDNFm>();
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        w->bbtnOK->click();
        GroupHeaderView* heads = w->DBGrid1->groupHeader();
        QVERIFY(heads->hasGroups());
        QCOMPARE(heads->groupSections(7), (QList<int>{7, 8, 9}));   // 本期销货: quantity, amount, cost

        // The report must be prepared before exportPdf has pages to write.
        w->prepareReport();
        const QString pdf = out->filePath("f4f2.pdf");
        QVERIFY(w->FrBaseRep->exportPdf(pdf));
        const QList<PdfWord> words = PdfWords(pdf);
        const QRectF sales = PdfFindWord(words, QStringLiteral("本期销货")).box;
        const QRectF cost = PdfFindWord(words, QStringLiteral("成本")).box;
        const QRectF returns = PdfFindWord(words, QStringLiteral("进货退回折让")).box;
        QVERIFY(!sales.isEmpty() && !cost.isEmpty() && !returns.isEmpty());
        // PDF boxes are compared with y growing downwards: the group title must end above the top
        // of its column heading, and two group titles must share a line to within half a unit.
        QVERIFY(sales.bottom() <= cost.top());
        QVERIFY(sales.center().x() < cost.left());   // over the three columns, the cost the last
        QVERIFY(qAbs(sales.center().y() - returns.center().y()) < 0.5);
        // Without a picture the first page holds no image, so the images looked for next can come
        // only from the picture.
        QVERIFY(PdfImagesPerPage(pdf).value(0) == 0);
        verifyPictureOnEveryPage(*w->FrBaseRep, out->filePath("f4f2pic.pdf"), WritePicture(out->filePath("logo.png")));

        books->port->answerFile(out->filePath("f4f2.xlsx"));
        w->runAction(w->OutBtnAc);
        QVERIFY(books->port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath("f4f2.xlsx"));
        QCOMPARE(s.cells.value("A2").value, QStringLiteral("品   号"));
        QCOMPARE(s.cells.value("B2").value, QStringLiteral("上  期  库  存"));
        QCOMPARE(s.cells.value("B3").value, QStringLiteral("数量"));
        QCOMPARE(s.cells.value("C3").value, QStringLiteral("金额"));
        QCOMPARE(s.cells.value("H2").value, QStringLiteral("本期销货"));
        QCOMPARE(s.cells.value("J3").value, QStringLiteral("成本"));
        QCOMPARE(s.cells.value("S2").value, QStringLiteral("本   期   库   存"));
        // Heading sections count from 0, so sections 7 to 9 are sheet columns H to J, merged as
        // H2:J2. A column without a group merges downwards instead, as A2:A3 does.
        for (const char* range : {"A2:A3", "B2:C2", "H2:J2", "S2:U2"})
            QVERIFY2(s.merges.contains(QString::fromLatin1(range)), range);
        verifySheetHoldsRows(s, 4, *w->workTable(), {"PRD_NO", "BEG_QTY"});
    }

    void comparisonWindowAndItsOutputs()
    {
        InventorySystemDir = books->root->root() + QStringLiteral("UX4");
        const QString folder = OuterYearFolder(InventorySystemDir, 2026);
        qwtest::OuterTradeYear outside;
        // The outer year is first written unlinked, so confirming the panel must give a message
        // naming the folder. It is then rewritten in the same place as linked and the same window
        // is run again.
        outside.linked = false;
        outside.movements.append({"P1", QDate(2026, 1, 5), 1, 9.0, QVariant()});
        outside.write(folder);
        auto* w = open<TF4F6RDNFm>();
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        // Not linked yet.
        w->bbtnOK->click();
        QCOMPARE(books->port->lastMessage(), folder + QStringLiteral(" 没有连结库存系统"));
        outside.linked = true;
        outside.write(folder);
        w->runAction(w->FindBtn);
        w->bbtnOK->click();
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 5);   // A, B, P1, P2, P3
        // P1 stands at 11 in these books and moved 9 in the outer system, so the last column shows
        // 11 - 9 = 2.
        QCOMPARE(grid.at(2), (QStringList{"P1", "11", "9", "0", "0", "0", "0", "2"}));
        verifyOutputs(w, grid, "f4f6", 3, {"PRD_NO", "QE7_QTY", "OU2_QTY", "IN_QTY1", "IN_QTY2", "OU_QTY1", "OU_QTY2",
                                           "DIF_QTY"});
        // Neither init nor cleanup touches this global, so the test empties it for whatever runs
        // next.
        InventorySystemDir.clear();
    }
};

QTEST_MAIN(TstStockWindows)
#include "tst_stockwindows.moc"
