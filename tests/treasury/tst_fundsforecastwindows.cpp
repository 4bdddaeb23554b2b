// The funds forecast and credit-line windows: the menu commands open them on
// their data, the container's item rights guard each setting window and the
// forecast, and the forecast's PDF and .xlsx hold its work table's figures.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "support/CommandWindows.h"
#include "support_notefixture.h"
#include "support_windowchecks.h"
#include "treasury/ui/TACPRFm.h"
#include "treasury/ui/TACPRRDFm.h"
#include "treasury/ui/TreasuryCommands.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace qw;
using namespace notetest;
using namespace treasurytest;

// The windows run on small books set up in init(). Where a button would open a further window, the
// tests put a function in its place and look at what it was called with.
class TstFundsForecastWindows : public NoteCase {
    Q_OBJECT

    // The clerk's item rights with one item taken away.
    void withoutItem(int item)
    {
        // The rights are one flag for each item, 750 in all, kept in three columns of 250. Items
        // count from 1 and the string from 0: item 161 is index 160 and so lands in RIGHTS1.
        QString items(750, QLatin1Char('1'));
        items[item - 1] = QLatin1Char('0');
        Update(root->companyDb(), "VGPASS").set("RIGHTS1", items.left(250)).set("RIGHTS2", items.mid(250, 250))
            .set("RIGHTS3", items.mid(500)).where(Cond::eq("USER_NAME", "CLERK")).exec();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        InsertRow(db, "ACPR1", {{"SBJ4_NO", "1101"}});
        InsertRow(db, "ACPR1", {{"SBJ4_NO", "1102"}});
        InsertRow(db, "ACPR3", {{"PR3_DA", QDate(2026, 3, 5)}, {"ITEM", 1}, {"DSP_NAME", QStringLiteral("增资")}, {"JRAMT", 10000}});
        // The rows inserted here are the ones the tests count: two main accounts, one one-off
        // amount and one credit line.
        InsertRow(db, "ACRAT", {{"BNK_NO", "B1"}, {"BNK_NAME", QStringLiteral("第一银行")}, {"DOL_NO", "USD"}});
    }
    void cleanup() { closeBooks(); }

    void commandsOpenTheirWindowsOnTheirData_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rows");
        QTest::newRow("funds forecast") << "AcprAc" << "资金预估作业" << 2;
        QTest::newRow("credit lines") << "AcratAc" << "银行额度开帐" << 1;
    }
    void commandsOpenTheirWindowsOnTheirData()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(int, rows);
        const auto w = qwtest::openCommandWindow(qwtest::registeredCommands(registerTreasuryCommands), command);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
        auto* grid = w->findChild<QTableView*>("DBGrid1");
        QVERIFY(grid);
        QCOMPARE(grid->model()->rowCount(), rows);
    }

    void eachSettingAndTheForecastHasItsOwnItemRight_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("refused");   // 1-3 a setting, 4 the forecast
        QTest::newRow("161 available funds") << 161 << 1;
        QTest::newRow("162 budgets") << 162 << 2;
        QTest::newRow("163 one-off amounts") << 163 << 3;
        QTest::newRow("164 forecast") << 164 << 4;
    }
    void eachSettingAndTheForecastHasItsOwnItemRight()
    {
        QFETCH(int, item);
        QFETCH(int, refused);
        // The right is taken away before the window is created, so the window cannot have seen the
        // old one.
        withoutItem(item);
        TACPRFm w;
        QList<int> ran;
        // Both functions stand in for the windows and note the call, the settings as 1 to 3 and
        // the forecast as 4. With item 162 taken away the list must read 1, 3, 4: one missing
        // right must not block the others.
        w.runSettingWindow = [&](int n) { ran << n; };
        w.runForecastDialog = [&] { ran << 4; };
        for (const char* b : {"Acpr1Btn", "Acpr2Btn", "Acpr3Btn", "PreviewBtn"})
            w.findChild<QPushButton*>(b)->click();
        QList<int> expected{1, 2, 3, 4};
        expected.removeAll(refused);
        QCOMPARE(ran, expected);
        QVERIFY(port->saw(QStringLiteral("错误: 权限不足")));
        // An action's visibility is its own and does not depend on the window being shown, so no
        // show() is needed here.
        QVERIFY(!w.SaveAc->isVisible());
        QVERIFY(w.PreviewAc->isVisible());
    }

    // The container's own buttons carry its work: its tool bar stays
    // hidden, also once the window has been activated.
    void theToolBarStaysHiddenWhenActivated()
    {
        TACPRFm w;
        // A child of a window not shown is never visible, so without this the check below would
        // pass for a tool bar that is not hidden at all.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Called directly, so the test does not depend on the platform giving the window the
        // focus.
        w.FormActivate();
        QVERIFY(!w.ToolBar1->isVisible());
    }

    // Each grid's last column reaches the grid's right edge, when the
    // window opens and after every resize, wider or narrower.
    void theGridsFitTheirLastColumn()
    {
        TACPRFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The first size is the one the window opened with; the others then make it change in both
        // directions.
        for (const QSize size : {w.size(), QSize(1000, 700), QSize(760, 640)}) {
            w.resize(size);
            // Lets the layout and the resize events through before the columns are measured.
            QCoreApplication::processEvents();
            for (QTableView* g : {w.DBGrid1, w.DBGrid2, w.DBGrid3}) {
                const QHeaderView* head = g->horizontalHeader();
                // length() is the width of all columns together. Equality rules out both a gap at
                // the right and columns that run past the edge.
                QVERIFY2(head->length() == g->viewport()->width(),
                         qPrintable(QStringLiteral("%1 at %2 wide: columns %3, grid %4")
                                        .arg(g->objectName()).arg(size.width()).arg(head->length())
                                        .arg(g->viewport()->width())));
            }
        }
    }

    void settingWindowsRefreshTheirGrid()
    {
        TACPRFm w;
        // Does what a setting window would have done to the books, so the second row can only show
        // if the grid is read again after the call.
        w.runSettingWindow = [&](int) {
            InsertRow(db, "ACPR3", {{"PR3_DA", QDate(2026, 4, 1)}, {"ITEM", 1}, {"DSP_NAME", "x"}, {"JRAMT", 1}});
        };
        QCOMPARE(w.DBGrid3->model()->rowCount(), 1);
        w.Acpr3Ac->trigger();
        QCOMPARE(w.DBGrid3->model()->rowCount(), 2);
    }

    void theConditionDialogHandsItsChoiceOn()
    {
        TACPRRDFm dlg;
        QCOMPARE(dlg.DTPicker1->date(), QDate::currentDate().addDays(100));
        QDate end;
        int kind = 0;
        dlg.onReport = [&](const QDate& e, int k) {
            end = e;
            kind = k;
        };
        // The button's id counts from 0 and the kind from 1, so button 1 hands on kind 2, the leaf
        // accounts.
        dlg.RadioGroup1->button(1)->setChecked(true);
        dlg.DTPicker1->setDate(QDate(2026, 5, 31));
        dlg.bbtnOK->click();
        QCOMPARE(end, QDate(2026, 5, 31));
        QCOMPARE(kind, 2);
    }

    void theForecastsPdfAndSheetHoldItsFigures()
    {
        // The only voucher line, 1234.50 in cash. With the one-off 10000 the balance ends at
        // 11234.50, the figure looked for in both exports.
        InsertRow(db, "ACJRM", {{"JRN_NO", "J1"}, {"ITEM", 1}, {"JRN_DA", QDate(2026, 2, 3)}, {"SBJ_NO", "1101"},
                                {"SBJ4_NO", "1101"}, {"JRAMT", 1234.5}, {"FORCE_DC", false}});
        TACPRRFm fm;
        // Three rows: the balance of 1101, that of 1102, which shows although it is nil, and the
        // one-off amount of 5 March.
        QCOMPARE(fm.build({QDate(2026, 4, 30), 1, QDate(2026, 2, 10)}), 3);
        QTemporaryDir out;
        const QString pdf = out.filePath("forecast.pdf");
        QVERIFY(fm.exportPdf(pdf));
        const QString text = qwtest::PdfText(pdf);
        for (const char* s : {"短期资金预估表", "2026/02/10", "1,234.50", "2026/03/05", "10,000.00", "11,234.50"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        const QString xlsx = out.filePath("forecast.xlsx");
        QVERIFY(fm.exportXlsx(xlsx));
        const QString sheet = sheetText(xlsx);
        // The sheet carries the amounts in their printed form, with thousands separators, so they
        // are looked for as text.
        for (const char* s : {"预估余额", "1,234.50", "10,000.00", "11,234.50", "增资"})
            QVERIFY2(sheet.contains(QString::fromUtf8(s)), s);
    }
};

// The windows are widgets, so this program needs a full QApplication.
QTEST_MAIN(TstFundsForecastWindows)
#include "tst_fundsforecastwindows.moc"
