// The manufacturing report windows driven as a user would: the commands that
// open them, their panels and grids, the transfers, and PDF and .xlsx outputs
// holding the work tables' figures (the year of MakeProjectBooks).
#include "support_stockbooks.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "support/TopLevelWindows.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// Each test starts on fresh books from init(), opens a window with open(), fills its panel and
// presses OK through run(), then reads the grid as text. That text goes to verifyOutputs(), so the
// PDF and the sheet are held against what the screen shows, while the literal figures in the tests
// pin the grid itself. Transfers are checked by counting rows in the staged voucher tables. The
// books have to exist before a window opens, and cleanup() removes the windows before the books.
class TstManufWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    // Takes the output files of one test; init() puts a new directory here, which deletes the
    // previous one with its contents.
    std::unique_ptr<QTemporaryDir> out;

    template <class W>
    W* open()
    {
        return showReportWindow(new W);
    }

    // Works on any window with these member names; Edit2 and Edit3 may be null where a window has
    // no such field. A failing check returns from this helper alone, so the calling test carries
    // on with its own checks.
    template <class W>
    void run(W* w, const QString& first, const QString& last = QString())
    {
        QVERIFY(w->panelShown());
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        // The start date stays at the window's own default, checked just above, so the run covers
        // the first quarter.
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        if (w->Edit2)
            w->Edit2->setText(first);
        if (w->Edit3)
            w->Edit3->setText(last);
        // The click runs the report before it returns, so the hidden panel and the period label
        // can be checked at once, without waiting for events.
        w->bbtnOK->click();
        QVERIFY(!w->panelShown());
        QCOMPARE(w->Label2->text(), QStringLiteral("会计期间:2026-01-01 至 2026-03-31"));
    }

    // The rows read from the grid are the expected values here, so a test has to read them before
    // the window runs another report. The company name must equal the one init() sets.
    template <class W>
    void verifyOutputs(W* w, const QList<QStringList>& printed, const QString& name, const QStringList& fields,
                       int sheetRow = 3)
    {
        verifyReportOutputs(w, *books->port, QDir(out->path()), name, printed, fields, sheetRow,
                            QStringLiteral("栖梧测试公司"));
    }

private Q_SLOTS:
    // Called before each test function and again for each data row, so no test sees vouchers
    // staged by another.
    void init()
    {
        books = stockbooks::MakeProjectBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
        out = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The order matters: the windows go while the books behind their tables still exist.
        deleteTopLevelWindows();
        books.reset();
    }

    // Function number and right code are the same figure, the code padded to three digits: 94 goes
    // with "094".
    void commandsOpenTheWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("caption");
        QTest::newRow("purchase detail") << "F4E1Ac" << 92 << "092" << "专案进料明细表";
        QTest::newRow("purchase analysis") << "F4E2Ac" << 93 << "093" << "专案进料分析表";
        QTest::newRow("direct materials") << "F4E3Ac" << 94 << "094" << "直接材料明细表";
        QTest::newRow("material ledger") << "F4E4Ac" << 95 << "095" << "进料进销存明细表";
        QTest::newRow("material stock") << "F4E5Ac" << 96 << "096" << "进料进销存分析表";
        QTest::newRow("unit costs") << "F4E6Ac" << 97 << "097" << "单位成本分析表";
        QTest::newRow("production-sales-stock") << "F4E7Ac" << 98 << "098" << "产销存表";
    }
    void commandsOpenTheWindows()
    {
        QFETCH(QString, command);
        QFETCH(int, function);
        QFETCH(QString, right);
        QFETCH(QString, caption);
        bool seen = false;
        // The callback is handed the registered commands one after another and passes over those
        // with another name.
        registerAnalysisReportCommands([&](const WindowCommand& c) {
            if (c.command != command)
                return;
            // Set before the checks, because a failing check leaves only the lambda; the last line
            // of the test then fails just for a command that was not registered.
            seen = true;
            QCOMPARE(c.functionNo(), function);
            QCOMPARE(c.rightCode(), right);
            // Created without a parent, so the pointer owns the window and deletes it at the end
            // of the callback.
            std::unique_ptr<QWidget> w(c.create(nullptr));
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), caption);
            // The class name carries its namespace, and the part after the last "::" must be the
            // command's target: "qw::TF4E1RDNFm" gives "TF4E1RDNFm".
            QCOMPARE(QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1), c.target);
        });
        QVERIFY(seen);
    }

    void purchaseDetailWindowAndItsOutputs()
    {
        auto* w = open<TF4E1RDNFm>();
        run(w, QStringLiteral("J1"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 9);
        QCOMPARE(grid.last().first(), QStringLiteral("【进料总计】"));
        QCOMPARE(grid.last().last(), QStringLiteral("750.00"));
        // The header shows no figures, the month row only its amount.
        QCOMPARE(grid.first().mid(3), (QStringList{"", "", ""}));
        QCOMPARE(grid.at(2).mid(3), (QStringList{"", "", "550.00"}));
        // The total must also be marked as a band of its own in the model, apart from its text;
        // with nine rows it is row 8.
        QCOMPARE(w->DBGrid1->workModel()->band(grid.size() - 1), WorkTableModel::TotalBand);
        verifyOutputs(w, grid, "f4e1", {"JRN_DA", "JRN_NO", "PRD_NO", "QTY", "Price", "AMT"});
        // "查询" brings the last project back.
        w->Edit2->clear();
        w->runAction(w->FindBtn);
        QCOMPARE(w->Edit2->text(), QStringLiteral("J1"));
    }

    void purchaseAnalysisWindowAndItsOutputs()
    {
        auto* w = open<TF4E2RDNFm>();
        run(w, QString());
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 11);
        QCOMPARE(grid.last().last(), QStringLiteral("646.00"));
        verifyOutputs(w, grid, "f4e2", {"MAT_NO", "DESP1", "QTY", "INPRC", "AMT"});
    }

    void directMaterialWindowAndItsOutputs()
    {
        auto* w = open<TF4E3RDNFm>();
        run(w, QString());
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 8);
        // Column 3 is AMT1. The unit cost window below ends with the same 944.50 as its material
        // total, so the two reports agree.
        QCOMPARE(grid.last().at(3), QStringLiteral("944.50"));
        verifyOutputs(w, grid, "f4e3", {"MAT_NO", "QTY", "INPRC", "AMT1", "BOM_QTY", "AMT2"});
    }

    void materialLedgerWindowAndItsOutputs()
    {
        auto* w = open<TF4E4RDNFm>();
        QVERIFY(w->CB1->isChecked());
        // Set before run(), which fills Edit2 and Edit3 only and then presses OK at once.
        w->MatEdit->setText(QStringLiteral("M1"));
        run(w, QString());
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 10);
        QCOMPARE(grid.first().first(), QStringLiteral("期初："));
        QCOMPARE(grid.last().first(), QStringLiteral("【小  计】"));
        QCOMPARE(grid.last().at(4), QStringLiteral("830.00"));
        verifyOutputs(w, grid, "f4e4", {"TRX10_DA", "JRN_NOBak", "QTY", "PRICE", "JRAMT", "SBJ_NAME", "DEP_NO", "PRJ_NO"});
        // Emptied first, so that the "M1" found afterwards can only have been put back by the
        // window.
        w->MatEdit->clear();
        w->runAction(w->FindBtn);
        QCOMPARE(w->MatEdit->text(), QStringLiteral("M1"));
    }

    void materialStockWindowTransfersItsVoucher()
    {
        auto* w = open<TF4E5RDNFm>();
        // There is nothing to transfer before a run; the action becomes available once the
        // analysis has been built.
        QVERIFY(!w->toJrnAc->isEnabled());
        run(w, QString());
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("进料进销存分析表"));
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 3);
        QVERIFY(w->toJrnAc->isEnabled());
        verifyOutputs(w, grid, "f4e5",
                      {"MAT_NO", "BEG_QTY", "BEG_AMT", "IN_QTY", "IN_AMT", "INR_QTY", "INR_AMT", "COR_QTY", "COR_AMT",
                       "USE_QTY", "USE_AMT", "ADJ_QTY", "ADJ_AMT", "BAD_QTY", "BAD_AMT", "END_QTY", "NOWPRICE", "END_AMT"},
                      4);
        // The answer is queued before the trigger, since the question comes up while trigger() is
        // still running.
        books->port->answer(1);
        w->toJrnAc->trigger();
        QCOMPARE(Query(DataDatabase().get(), "TACJRM").count().exec().value(0, 0).toInt(), 6);

        // The balance list: no transfer.
        w->runAction(w->FindBtn);
        w->RD1Items[1]->setChecked(true);
        w->bbtnOK->click();
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("料品库存结余表"));
        // The analysis had switched the action on, so this run has to switch it off again.
        QVERIFY(!w->toJrnAc->isEnabled());
        const QList<QStringList> balance = gridTexts(w->DBGrid1);
        QCOMPARE(balance.size(), 3);
        verifyOutputs(w, balance, "f4e5b", {"MAT_NO", "DESP1", "END_QTY", "NOWPRICE", "END_AMT"});
    }

    void unitCostWindowTransfersItsVoucher()
    {
        auto* w = open<TF4E6RDNFm>();
        run(w, QString(), QString());
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 3);
        // 791.80 + 300.00 + 120.00 = 1,211.80, and divided by the 30 made this gives 40.39. The
        // total row adds the amounts but leaves quantity and unit cost empty.
        QCOMPARE(grid.first(), (QStringList{"FG1", "30", "791.80", "300.00", "120.00", "1,211.80", "40.39"}));
        QCOMPARE(grid.last(), (QStringList{"【总   计】", "", "944.50", "380.00", "120.00", "1,444.50", ""}));
        verifyOutputs(w, grid, "f4e6", {"PRD_NO", "QTY", "AMT1", "AMT2", "AMT3", "AMT4", "UNICST"});
        // A refusal must leave no voucher header behind; the same window can then still transfer
        // when the next answer agrees.
        books->port->answer(0);
        w->toJrxAc->trigger();
        QCOMPARE(Query(DataDatabase().get(), "TACJRN").count().exec().value(0, 0).toInt(), 0);
        books->port->answer(1);
        w->toJrxAc->trigger();
        QCOMPARE(Query(DataDatabase().get(), "TACJRM").count().exec().value(0, 0).toInt(), 7);
    }

    void productionSalesStockWindowAndItsOutputs()
    {
        // The price has to be in the product master before the run: 30 made at 40 give the 1200.00
        // expected below.
        InsertRow(DataDatabase().get(), "ACPRD", {{"PRD_NO", "FG1"}, {"INPRC", 40}});
        auto* w = open<TF4E7RDNFm>();
        QCOMPARE(w->ExcelTemplate, QStringLiteral("F4E4.xls"));
        // Both ends of the project range are given here, unlike in the other tests.
        run(w, QStringLiteral("J1"), QStringLiteral("J2"));
        // No goods moved: the production at the standard price is all a product has.
        const QList<QStringList> grid = gridTexts(w->DBGrid1);
        QCOMPARE(grid.size(), 3);
        // Column 4 is PRD_AMT. This grid writes amounts without a thousands separator, where the
        // unit cost grid has one.
        QCOMPARE(grid.at(0).at(4), QStringLiteral("1200.00"));
        QCOMPARE(grid.last().first(), QStringLiteral("【总   计】"));
        verifyOutputs(w, grid, "f4e7",
                      {"PRD_NO", "BEG_QTY", "BEG_AMT", "PRD_QTY", "PRD_AMT", "IN_QTY", "IN_AMT", "OU_QTY", "OU_AMT",
                       "COST", "COR_QTY", "COR_AMT", "END_QTY", "END_AMT"},
                      4);
    }
};

// Widgets need a full QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstManufWindows)
#include "tst_manufwindows.moc"
