// The period-end windows driven as a user would: the closing-date dialog,
// the income closing and the revaluation windows with their month lists and
// rate grid, the revaluation report with its PDF and .xlsx outputs, and the
// menu commands that open them.
#include "frame/shell/CommandLaunch.h"
#include "periodend/ui/TYrCheckFm.h"
#include "periodend/ui/TYrCloseFm.h"
#include "frame/data/TableAccess.h"
#include <QApplication>
#include <QPushButton>
#include <QCheckBox>
#include <QStyle>
#include <QTimer>
#include "frame/shell/CommandTable.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/WindowFit.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "periodend/ClosingDate.h"
#include "periodend/ui/PeriodEndCommands.h"
#include "periodend/DataBackup.h"
#include "periodend/ui/TCloseDaFm.h"
#include "periodend/ui/TDbRestFm.h"
#include "periodend/ui/TDolCloseFm.h"
#include "periodend/ui/TRateRRFm.h"
#include "periodend/ui/TSbjCloseFm.h"
#include "support/ModalWatch.h"
#include "support_periodbooks.h"
#include "tests/reports/general/support_reportchecks.h"

#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace periodtest;

namespace {

// Keeps what the launchers show modally and looks at it there.
class WatchingHost : public WindowHost {
public:
    // Called by runModal() with the window a launcher hands over. Tests fill it with closures that
    // hold their own locals by reference, so cleanup() must empty it before the next test. While
    // it is empty, runModal() returns at once.
    std::function<void(QObject*)> duringModal;
    QList<QObject*> childWindows() override { return {}; }
    void showChild(QObject*) override {}
    void bringForward(QObject*) override {}
    // Stands in for a real modal loop: the window is neither shown nor run here, and the launcher
    // goes on as soon as the callback returns. A callback that depends on visibility or focus
    // therefore calls show() itself.
    void runModal(QObject* w) override
    {
        if (duringModal)
            duringModal(w);
    }
};

} // namespace

// Drives the windows through two kinds of hook. Dialogs caught with onModal are armed before the
// call that opens them, because that call does not return until the dialog is closed. Windows
// passed to the command host reach the test through host.duringModal. init() gives every test new
// books with the same three vouchers, so amounts and voucher numbers can be compared as fixed
// values.
class TstPeriodEndWindows : public PeriodCase {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> out;
    WatchingHost host;

    // The figures the tests rely on. January puts 1,000 in foreign currency on 1102 at 30,000 and
    // February 600 on 2102 at 18,000, both at a rate of 30. March holds the one income movement,
    // 40 on 4101, which also makes 40 the March debit of 110101. A change here shifts the expected
    // results of the closing, revaluation and check tests.
    void postYear()
    {
        post(QDate(2026, 1, 15), {{"1102", 30000, 1000}, {"110101", -30000}});
        post(QDate(2026, 2, 15), {{"110101", 18000}, {"2102", -18000, -600}});
        post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
    }

private Q_SLOTS:
    // Runs once for the whole class, since command targets are registered by name and stay valid
    // between tests. The windows are created without a parent.
    void initTestCase()
    {
        // As the program fits its windows when they are first shown.
        FitWindowsWhenShown(qApp);
        registerPeriodEndCommands([](const WindowCommand& c) {
            RegisterCommandTarget(c.target, [create = c.create] { return create(nullptr); });
        });
    }
    // The books must be open before postYear() can post to them. CompanyName is set because the
    // printed report is expected to carry it, and the host is installed last, once there is data
    // for a window to load.
    void init()
    {
        openBooks();
        postYear();
        CompanyName = QStringLiteral("栖梧测试公司");
        out = std::make_unique<QTemporaryDir>();
        SetCommandWindowHost(&host);
    }
    // Takes the host and its callback away before the books close, so nothing can call into a test
    // that has ended.
    void cleanup()
    {
        SetCommandWindowHost(nullptr);
        host.duringModal = nullptr;
        closeYear();
    }

    // Column "stored" is the date expected afterwards, not the one typed: the invalid row expects
    // 2026/03/31, which the test saves before it opens the dialog. A null QDate stands for no
    // closing date.
    void closingDateDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDate>("stored");
        QTest::addColumn<bool>("republic");
        QTest::newRow("set later") << "2026/04/30" << true << QDate(2026, 4, 30) << false;
        QTest::newRow("moved back") << "2026/01/31" << true << QDate(2026, 1, 31) << false;
        QTest::newRow("cleared") << "" << true << QDate() << false;
        QTest::newRow("invalid") << "2026/02/30" << false << QDate(2026, 3, 31) << false;
        // The company's own calendar: 115 is 2026.
        QTest::newRow("republic calendar") << "115/04/30" << true << QDate(2026, 4, 30) << true;
    }
    void closingDateDialog()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QDate, stored);
        QFETCH(bool, republic);
        // Set before the dialog opens, because both the date it shows and the text typed into it
        // are in this calendar. It is a global that outlives the test, hence the reset at the end.
        UseRocYear = republic;
        SaveClosingDate(QDate(2026, 3, 31));
        bool stayed = false;
        QString shown;
        // Armed ahead of ExecuteCommand, which blocks while the dialog is open. The text is read
        // before it is cleared, so "shown" holds what the dialog loaded from the saved date.
        onModal<TCloseDaFm>([&](TCloseDaFm* d) {
            shown = d->mkedCloseDa->text();
            d->mkedCloseDa->clear();
            d->mkedCloseDa->setText(typed);
            d->bbtnOK->click();
            // An accepted date closes the dialog, a refused one leaves it visible. In the second
            // case Cancel has to end it, or the command below would never return.
            stayed = d->isVisible();
            if (stayed)
                d->bbtnCancel->click();
        });
        ExecuteCommand(QStringLiteral("CloseDaAc"));
        QCOMPARE(shown, republic ? QString("115/03/31") : QString("2026/03/31"));
        QCOMPARE(stayed, !accepted);
        // The stored value and the ClosingDate global are compared separately, since a change must
        // reach both: the one in the books and the one the running program holds.
        QCOMPARE(StoredClosingDate(), stored);
        QCOMPARE(ClosingDate, stored);
        if (stored.isValid()) {
            // A voucher on the date is refused, the day after taken.
            QVERIFY(CheckClosingDate(stored.addDays(1)));
            QCOMPARE(refusal([&] { CheckClosingDate(stored); }),
                     QStringLiteral("错误: 日期 %1 前之资料已关帐,不可更改!").arg(FormatDateText(true, stored)));
        } else {
            // With no closing date even the first day of the year is open for vouchers.
            QVERIFY(CheckClosingDate(QDate(2026, 1, 1)));
        }
        UseRocYear = false;
    }

    // Calls SetClosingDate() directly instead of through the menu, because its return value is
    // what tells a cancel from an accepted date. The date typed before the cancel must reach
    // neither the books nor the global.
    void closingDateCancelChangesNothing()
    {
        SaveClosingDate(QDate(2026, 3, 31));
        onModal<TCloseDaFm>([](TCloseDaFm* d) {
            d->mkedCloseDa->setText("2026/05/31");
            d->bbtnCancel->click();
        });
        QVERIFY(!SetClosingDate());
        QCOMPARE(StoredClosingDate(), QDate(2026, 3, 31));
        QCOMPARE(ClosingDate, QDate(2026, 3, 31));
    }

    // The two windows differ in January: the income closing stays at month 1, while the
    // revaluation goes back to 12. In the other rows both give the month before, so 10 March gives
    // 2 and 31 December gives 11.
    void monthListsStartAtTheMonthBefore_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("closing");
        QTest::addColumn<int>("revaluation");
        QTest::newRow("January") << QDate(2026, 1, 10) << 1 << 12;
        QTest::newRow("March") << QDate(2026, 3, 10) << 2 << 2;
        QTest::newRow("December") << QDate(2026, 12, 31) << 11 << 11;
    }
    void monthListsStartAtTheMonthBefore()
    {
        QFETCH(QDate, today);
        QFETCH(int, closing);
        QFETCH(int, revaluation);
        QCOMPARE(TSbjCloseFm::DefaultMonth(today), closing);
        QCOMPARE(TDolCloseFm::DefaultMonth(today), revaluation);
    }

    // The list indexes count from 0 while the months count from 1, so indexes 0 and 2 close
    // January to March. The voucher number 260331001 then carries the last day of the final month
    // chosen.
    void incomeClosingWindowWritesTheStagedVoucher()
    {
        TSbjCloseFm w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("结转损益"));
        QCOMPARE(w.ComboBox1->count(), 12);
        QCOMPARE(w.ComboBox1->itemText(0), QString("01"));
        w.ComboBox1->setCurrentIndex(0);
        w.ComboBox2->setCurrentIndex(2);
        // Queued before the click, because the confirmation is asked while the click is still
        // being handled.
        port->answer(1);
        w.bbtnOK->click();
        QCOMPARE(w.lastVoucher(), QString("260331001"));
        QVERIFY(port->saw("是否确定传输至暂存凭证?"));
        QCOMPARE(count("TACJRM"), 2);   // 4101 and the profit line
        // Months without movements: the error, nothing more.
        w.ComboBox1->setCurrentIndex(5);
        w.ComboBox2->setCurrentIndex(6);
        w.bbtnOK->click();
        QCOMPARE(port->lastMessage(), QString("错误: 无损益类科目要结转."));
        // Still the one voucher of the first run: the refused run over June and July, where
        // nothing was posted, has added none.
        QCOMPARE(count("TACJRN"), 1);
    }

    // Follows a typed rate all the way: into the grid, into the stored currency record, and into
    // the rows handed to the report.
    void revaluationWindowUsesTheTypedRateAndShowsTheReport()
    {
        TDolCloseFm w;
        std::vector<RevaluationRow> reported;
        int reportedMonth = 0;
        // Takes the place of the report window, so the test receives the month and the rows
        // without another window opening.
        w.ShowReport = [&](int m, const std::vector<RevaluationRow>& rows) {
            reportedMonth = m;
            reported = rows;
        };
        w.show();
        QCOMPARE(w.Edit1->text(), QString("7301"));
        QVERIFY(!w.Edit1->isEnabled());
        QVERIFY(w.CheckBox1->isChecked());
        QCOMPARE(w.Memo1->toPlainText().split('\n').size(), 6);
        QCOMPARE(w.wwDBGrid1->rowCount(), 2);
        QCOMPARE(w.wwDBGrid1->horizontalHeaderItem(2)->text(), QString("期末汇率"));
        // In the currency's row the current rate is for reading and the closing rate beside it is
        // for typing. Row 1 is the US dollar.
        QVERIFY(!(w.wwDBGrid1->item(1, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(w.wwDBGrid1->item(1, 2)->flags() & Qt::ItemIsEditable);
        w.ComboBox1->setCurrentIndex(2);
        QCOMPARE(w.wwDBGrid1->item(1, 0)->text(), QString("美元"));
        QCOMPARE(w.wwDBGrid1->item(1, 1)->text(), QString("30.0000"));
        QCOMPARE(w.wwDBGrid1->item(1, 2)->text(), QString("31.0000"));
        // Another month replaces a typed rate.
        w.wwDBGrid1->item(1, 2)->setText("40");
        w.ComboBox1->setCurrentIndex(1);
        QCOMPARE(w.wwDBGrid1->item(1, 2)->text(), QString("30.5000"));
        w.ComboBox1->setCurrentIndex(2);
        QCOMPARE(w.wwDBGrid1->item(1, 2)->text(), QString("31.0000"));
        // Typed after the last change of month, since a later change would replace it.
        w.wwDBGrid1->item(1, 2)->setText("32");
        port->answer(1);
        w.bbtnOK->click();
        QCOMPARE(w.lastVoucher(), QString("260331001"));
        QCOMPARE(port->lastMessage(), QString("产生暂存凭证 260331001 成功"));
        // The run also stores the typed rate as the currency's rate for month 3, in place of the
        // 31 loaded before.
        QCOMPARE(currencyValue("USD", "ERATE3").toDouble(), 32.0);
        QCOMPARE(reportedMonth, 3);
        QCOMPARE(int(reported.size()), 2);
        // The 1,000 in foreign currency posted on 1102 in January, at the typed 32, gives 32,000
        // against the 30,000 booked.
        QCOMPARE(reported[0].bookAfter, 32000.0);
    }

    // A closing rate typed shows with the rate's four decimals, as the stored
    // ones do, and every rate of the grid shows whole in the window as it
    // opens (the closing rate's column once stood cut at the right).
    void closingRatesShowWholeWithTheirDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("used");
        QTest::newRow("one decimal") << "7.2" << "7.2000" << 7.2;
        QTest::newRow("no decimals") << "32" << "32.0000" << 32.0;
        // The thousands comma is accepted when typed and dropped from the text shown; the value
        // used stays 1234.5678.
        QTest::newRow("all four, thousands") << "1,234.5678" << "1234.5678" << 1234.5678;
    }
    void closingRatesShowWholeWithTheirDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(double, used);
        TDolCloseFm w;
        // Chosen before show(), so the window opens with the March rates already in the grid and
        // its first fitting has to make room for them.
        w.ComboBox1->setCurrentIndex(2);
        w.show();
        // Without an active window QApplication::focusWidget() would be null and the typing
        // further down would have no target.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableWidget* grid = w.wwDBGrid1;
        QVERIFY2(HiddenContents(&w).isEmpty(), qPrintable(HiddenContents(&w).join("; ")));
        // Measures the columns together: if the header is longer than the viewport, the last
        // column is cut or needs scrolling.
        QVERIFY2(grid->horizontalHeader()->length() <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px in %2").arg(grid->horizontalHeader()->length())
                                .arg(grid->viewport()->width())));
        // The style keeps its focus frame margin plus one pixel free on both sides of an item's
        // text. With a metric of 2, for example, that is 2 * (2 + 1) = 6 pixels. A cell narrower
        // than its text plus this margin would show the text shortened.
        const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QTableWidgetItem* item = grid->item(r, c);
                const QRect cell = grid->visualItemRect(item);
                const QString where = QStringLiteral("%1 at %2,%3 in %4 px of %5").arg(item->text()).arg(r).arg(c)
                                          .arg(cell.width()).arg(grid->viewport()->width());
                // The cell must lie inside the viewport, and the next check wants it wide enough
                // for its text. Either can fail alone: a wide cell may be scrolled partly out of
                // view, and a fully visible one may be too narrow.
                QVERIFY2(cell.left() >= 0 && cell.right() < grid->viewport()->width(), qPrintable(where));
                QVERIFY2(grid->fontMetrics().horizontalAdvance(item->text()) + margin <= cell.width(), qPrintable(where));
            }
        grid->setFocus();
        grid->setCurrentCell(1, 2);
        // The focus widget is asked for again at each character, because the first key opens an
        // editor in the cell and the focus moves to it. Sending the whole text to the grid would
        // bypass that editor.
        for (const QChar c : typed) {
            QWidget* to = QApplication::focusWidget();
            QVERIFY(to);
            QTest::keyClicks(to, QString(c));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Retried for a while, since the edited text may reach the item only after further events
        // have been handled.
        QTRY_COMPARE(grid->item(1, 2)->text(), shown);
        // The number taken for the calculation is checked apart from the text, so the formatting
        // to four decimals must not alter it.
        QCOMPARE(w.gridRates()[1].closingRate, used);
    }

    // The tick box governs the report alone. The hook would set "shown" if the report were still
    // called for, while the voucher is expected as before.
    void revaluationWithoutTheReportStillWritesTheVoucher()
    {
        TDolCloseFm w;
        bool shown = false;
        w.ShowReport = [&](int, const std::vector<RevaluationRow>&) { shown = true; };
        w.ComboBox1->setCurrentIndex(2);
        w.CheckBox1->setChecked(false);
        port->answer(1);
        w.bbtnOK->click();
        QVERIFY(!shown);
        QCOMPARE(count("TACJRN"), 1);
    }

    void reportShowsTheRowsAndPrintsThemToPdfAndSheet()
    {
        // Filled by hand as the launcher would fill it: the year and month fields feed the heading
        // in Label2, and the rows come from a revaluation with the March rates as the books hold
        // them.
        TRateRRFm w;
        w.Edit2->setText("2026");
        w.Edit3->setText("03");
        w.setRows(ComputeRevaluation(3, LoadRevaluationRates(3)).rows);
        w.resize(1000, 600);
        w.show();
        QCOMPARE(w.Label2->text(), QString("期末调汇:2026 年 03 月"));
        QVERIFY(w.Panel1->isHidden());
        WorkTableModel* m = w.DBGrid1->workModel();
        QCOMPARE(m->rowCount(), 2);
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        // The grid's own column titles. The PDF below uses shorter wording for the amount columns,
        // so the two lists of texts have to be kept separately.
        QCOMPARE(titles, QStringList({"科目名称", "币别", "期末汇率", "原币金额", "调整前本位币金额", "调整后本位币金额",
                                      "调整差额"}));
        const QList<QStringList> rows = gridTexts(w.DBGrid1);
        // Row 0 is account 1102, and column 4 its book amount before the adjustment: the 30,000
        // posted in January.
        QCOMPARE(rows.at(0).at(4), QString("30,000.00"));

        // Builds the report from the rows now in the window; it has to succeed before the PDF can
        // be exported.
        QVERIFY(w.prepareReport());
        const QString pdf = out->filePath("rater.pdf");
        QVERIFY(w.FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        for (const char* s : {"栖梧测试公司", "汇率调整表", "期末调汇:2026 年 03 月", "调前本位币金额", "调後本位币金额", "汇兑损益",
                              "列印人: CLERK"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        // The same grid texts serve as the expected content of the PDF, so a row that is lost or
        // formatted differently in print shows up here.
        verifyPdfHoldsRows(pdf, rows);

        // The file name is queued first, because the output action asks for it while it runs.
        port->answerFile(out->filePath("rater.xlsx"));
        w.runAction(w.OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        const SheetReadBack s = ReadSheet(out->filePath("rater.xlsx"));
        // The titles stand in row 2 of the sheet, and column E is the fifth, matching index 4 of
        // the grid titles. The rows are then checked from row 3 on.
        QCOMPARE(s.cells.value("E2").value, QString("调整前本位币金额"));
        verifySheetHoldsRows(s, 3, *w.workTable(), RevaluationReportFields());

        // Find shows the conditions again; cancel hides them.
        w.runAction(w.FindBtn);
        QVERIFY(!w.Panel1->isHidden());
        w.bbtnCancel->click();
        QVERIFY(w.Panel1->isHidden());
    }

    // Covers the launcher, which has to fill in the year, the month and the rows itself before it
    // gives the window to the host.
    void revaluationReportIsShownModallyForTheMonth()
    {
        QString caption;
        // Starts at -1, so a callback that never ran, or that left early at a failed check, cannot
        // be taken for a report with rows. A failed QVERIFY inside the lambda leaves just the
        // lambda.
        int rows = -1;
        host.duringModal = [&](QObject* o) {
            auto* w = qobject_cast<TRateRRFm*>(o);
            QVERIFY(w);
            QCOMPARE(w->Edit2->text(), QString("2026"));
            QCOMPARE(w->Edit3->text(), QString("03"));
            w->show();
            caption = w->Label2->text();
            rows = w->DBGrid1->workModel()->rowCount();
            w->close();
        };
        ShowRevaluationReport(3, ComputeRevaluation(3, LoadRevaluationRates(3)).rows);
        QCOMPARE(caption, QString("期末调汇:2026 年 03 月"));
        QCOMPARE(rows, 2);
    }

    void menuCommandsOpenTheWindowsWithTheirData()
    {
        QStringList seen;
        // One callback serves both commands and tells the windows apart by type. The names
        // collected in "seen" also prove that each command opened its own window, in the order
        // called.
        host.duringModal = [&](QObject* o) {
            if (auto* d = qobject_cast<TDolCloseFm*>(o)) {
                seen << "TDolCloseFm";
                QCOMPARE(d->wwDBGrid1->rowCount(), 2);
                QCOMPARE(d->Edit1->text(), QString("7301"));
            } else if (auto* c = qobject_cast<TSbjCloseFm*>(o)) {
                seen << "TSbjCloseFm";
                QCOMPARE(c->ComboBox2->count(), 12);
            }
        };
        ExecuteCommand(QStringLiteral("DolCloseAc"));
        ExecuteCommand(QStringLiteral("SbjCloseAc"));
        QCOMPARE(seen, QStringList({"TDolCloseFm", "TSbjCloseFm"}));
        // Targets are registered under names other than the commands' own, and SetClosingDate
        // shows that a target can be a function instead of a window class.
        for (const char* t : {"TDolCloseFm", "TSbjCloseFm", "SetClosingDate"})
            QVERIFY(IsCommandTargetRegistered(QString::fromLatin1(t)));
    }

    void systemCheckWindowRunsTheTickedChecks()
    {
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("栖梧")).exec();
        CompanyCode = QStringLiteral("栖梧");
        // Plants a wrong March debit of 5 on 110101, whose voucher gives 40. The recalculation
        // ticked below must find this difference and correct it.
        Update(db, "ACSBJ").set("ND_AMT03", 5.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        QStringList captions;
        bool cleared = false;
        bool listShown = false;
        host.duringModal = [&](QObject* o) {
            auto* w = qobject_cast<TYrCheckFm*>(o);
            QVERIFY(w);
            // Read before anything is ticked, so the list records the state in which the window
            // opens: five checks, none chosen.
            for (QCheckBox* b : {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5})
                captions << b->text() << (b->isChecked() ? "on" : "off");
            w->CheckBox3->setChecked(true);
            w->CheckBox4->setChecked(true);
            w->CheckBox5->setChecked(true);
            // The error list follows a run with findings.
            QTimer::singleShot(0, [&] {
                // Queued before the click, since the list comes up during the run and must be
                // closed from there. It is found by class name among the top-level windows.
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->inherits("qw::TErrRepFm") && t->isVisible()) {
                        listShown = true;
                        t->close();
                    }
            });
            w->BitBtn1->click();
            // A finished run clears the ticks, so pressing the button again does not repeat the
            // checks.
            cleared = !w->CheckBox3->isChecked();
            w->BitBtn2->click();
        };
        ExecuteCommand(QStringLiteral("YrCheckAc"));
        QCOMPARE(captions, (QStringList{"凭证平衡检查", "off", "凭证合理性检查", "off", "凭证重新核算", "off",
                                        "票据金额检查", "off", "进销项税额检查", "off"}));
        QVERIFY(cleared);
        QVERIFY(listShown);
        QVERIFY(port->saw(QStringLiteral("凭证检查完毕, 共 1 笔错误!")));
        // The recalculation repairs the balance as well as reporting it: the planted 5 is back at
        // the 40 of the voucher.
        QCOMPARE(Query(db, "ACSBJ").select({"ND_AMT03"}).where(Cond::eq("SBJ_NO", "110101")).scalar().toDouble(), 40.0);
        QVERIFY(Query(db, "ERRREP").where(Cond::eq("ERR_MESS", QStringLiteral("错误：03 月份 110101 借方5 错误更正为 40"))).exists());
        // Checks 4 and 5 ran after it; their all-clear findings are listed, not counted.
        for (const char* text : {"票据核算完毕, 无错误!", "发票核算完毕, 无错误!"})
            QVERIFY(Query(db, "ERRREP").where(Cond::eq("ERR_MESS", QString::fromUtf8(text))).exists());
    }

    // The backup folder as users type it, with "\" or "/" and with or
    // without the last one: one that is no full path lies under the data
    // root, wherever the program was started from. The backup names its
    // archive by the full path, and a restore started from another folder
    // shows that folder and lists the set the backup wrote.
    void backupAndRestoreThroughTheMenu_data()
    {
        QTest::addColumn<QString>("typed");   // "<tmp>" a folder outside the data root, "<tmp\>" the same written with "\"
        QTest::addColumn<QString>("folder");  // where the sets land: "<tmp>" as above, "<root>" the data root
        QTest::newRow("full path") << "<tmp>" << "<tmp>";
        QTest::newRow("full path, last one a backslash") << "<tmp>/sets\\" << "<tmp>/sets";
        QTest::newRow("relative") << "sets\\" << "<root>/sets";
        QTest::newRow("relative, inside") << "备份\\2026" << "<root>/备份/2026";
        QTest::newRow("leading backslash") << "\\sets2\\" << "<root>/sets2";
        // The full path written with backslashes starts with one, so it counts as lying under the
        // data root, like the row above. A folder /tmp/x gives "\tmp\x\sets3" and ends up as
        // <root>/tmp/x/sets3.
        QTest::newRow("written with backslashes only") << "<tmp\\>\\sets3" << "<root>/<tmp>/sets3";
    }
    void backupAndRestoreThroughTheMenu()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("栖梧")).exec();
        CompanyCode = QStringLiteral("栖梧");
        // The voucher that tells whether the restore worked: it is in the books at the backup, is
        // deleted afterwards, and must be back at the end.
        const QString no = post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        QTemporaryDir tmp, startedAt, restoredAt;
        const QString setting = typed.replace("<tmp\\>", QString(tmp.path()).replace('/', '\\')).replace("<tmp>", tmp.path());
        // cleanPath folds the double slash left where an absolute folder is put behind the root,
        // so "/r//tmp/x/sets3" becomes "/r/tmp/x/sets3". Without this the comparison with the
        // folder shown would fail.
        const QString bak = QDir::cleanPath(folder.replace("<root>", root->root()).replace("<tmp>", tmp.path()));
        QVERIFY(!QDir::isRelativePath(bak));
        Update(db, "SYSPARM").set("BAK_DIR", setting).exec();
        const QString startFolder = QDir::currentPath();
        // Restores the working folder even when a failed check leaves the test early. Being
        // declared after the temporary folders it is destroyed before them, so the process has
        // left them by the time they are removed.
        const auto back = qScopeGuard([&] { QDir::setCurrent(startFolder); });

        QVERIFY(QDir::setCurrent(startedAt.path()));
        port->answer(1);
        ExecuteCommand(QStringLiteral("BackupAc"));
        // Each set goes into a folder named after the day of the month in two digits, for example
        // "05" on the fifth.
        const QString set = bak + "/" + QDate::currentDate().toString("dd");
        const QStringList archives = QDir(set).entryList(QDir::Files);
        QCOMPARE(archives.size(), 1);
        QCOMPARE(port->lastMessage(), QDir::toNativeSeparators(set + "/" + archives.first()) + QStringLiteral(" 资料备份成功."));
        // Nothing may land in the folder the program was started from, which is where a relative
        // setting would lead if it were resolved against the working folder.
        QCOMPARE(QDir(startedAt.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        DeleteRows(db, "ACJRN", Cond::eq("JRN_NO", no));

        QVERIFY(QDir::setCurrent(restoredAt.path()));
        QStringList seen;
        // Runs while the restore window is open and collects what the user sees step by step. The
        // confirming word must be in capitals; after "restore" the window is still open.
        onModal<TDbRestFm>([&](TDbRestFm* w) {
            seen << w->windowTitle() << w->Label2->text() << (w->Label4->text().isEmpty() ? "no time" : "time");
            w->Edit1->setText("restore");
            w->bbtnOK->click();   // the word in lower case does nothing
            seen << (w->isVisible() ? "open" : "closed");
            // Armed inside the outer callback and before the second OK, because the picker opens
            // while that click is still being handled.
            onModal<TSelRestFm>([&](TSelRestFm* s) {
                seen << s->windowTitle() << QString::number(s->lv01->topLevelItemCount());
                s->lv01->setCurrentItem(s->lv01->topLevelItem(0));
                s->bbtnOK->click();
            });
            w->Edit1->setText("RESTORE");
            w->bbtnOK->click();
        });
        ExecuteCommand(QStringLiteral("RestoreAc"));
        const QString shown = QDir::toNativeSeparators(bak);
        QCOMPARE(seen, (QStringList{"资料档回存", shown, "time", "open", shown + " - 挑选回存资料", "1"}));
        QCOMPARE(port->lastMessage(), QDir::toNativeSeparators(set + "/" + archives.first()) + QStringLiteral(" 资料回存成功."));
        // The restored year is read through a newly opened database, not through the connection
        // that was open while its data was replaced.
        db.reset();
        db = root->yearDb();
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", no)).exists());
    }

    // The backup sets' picker: the row shown chosen is the one OK takes (at
    // first the newest, at the bottom); with no row chosen OK says so and the
    // picker stays open.
    void backupSetPickerTakesTheRowShown_data()
    {
        // "chosen" is what ChooseBackupSet returns, empty when the picker ends without a choice;
        // "told" says whether OK had to ask for a row and leave the picker open.
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("told");
        QTest::newRow("as it opens") << "ok" << "17" << false;
        QTest::newRow("other row clicked") << "click first" << "05" << false;
        QTest::newRow("double click") << "double click first" << "05" << false;
        QTest::newRow("none chosen") << "clear" << "" << true;
    }
    void backupSetPickerTakesTheRowShown()
    {
        QFETCH(QString, act);
        QFETCH(QString, chosen);
        QFETCH(bool, told);
        QTemporaryDir bak;
        // Taken from the folder of the open year, so the archive names made below belong to the
        // company the picker looks for.
        const QString company = CompanyOfYearFolder(GetDatabaseDir(DataDatabase()));
        for (const auto& [set, day] : {std::pair{"05", 5}, std::pair{"17", 17}}) {
            QVERIFY(QDir(bak.path()).mkdir(QString::fromLatin1(set)));
            QFile f(bak.path() + QLatin1Char('/') + QString::fromLatin1(set) + QLatin1Char('/')
                    + BackupArchiveName(company, CurrentYear, QDate(2026, 3, day)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte is enough, as the picker lists sets without needing a readable archive.
            f.write("x");
            f.close();
            // The time is set through an open file and after the content is written, because
            // writing later would move it to the present. It makes set 17 newer than set 05.
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.setFileTime(QDateTime(QDate(2026, 3, day), QTime(9, 0)), QFileDevice::FileModificationTime));
        }
        // Drops messages left from the setup, so the later saw() answers for the picker alone.
        port->clear();
        QString shown;
        bool stayedOpen = false;
        onModal<TSelRestFm>([&](TSelRestFm* s) {
            const QList<QTreeWidgetItem*> sel = s->lv01->selectedItems();
            // A row counts as shown chosen when it is the single selected one and also the current
            // one. If the two disagree the text stays empty and the comparison with "17" fails.
            shown = sel.size() == 1 && sel.first() == s->lv01->currentItem() ? sel.first()->text(0) : QString();
            QTreeWidgetItem* first = s->lv01->topLevelItem(0);
            const QPoint at = s->lv01->visualItemRect(first).center();
            if (act == QLatin1String("click first"))
                QTest::mouseClick(s->lv01->viewport(), Qt::LeftButton, {}, at);
            if (act == QLatin1String("double click first")) {
                // A real double click starts with a single one, so both are sent. The picker takes
                // the row by itself, and the callback returns without touching OK.
                QTest::mouseClick(s->lv01->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(s->lv01->viewport(), Qt::LeftButton, {}, at);
                return;
            }
            if (act == QLatin1String("clear"))
                s->lv01->clearSelection();
            s->bbtnOK->click();
            stayedOpen = s->isVisible();
            // With no row chosen OK leaves the picker up, and Cancel must end it so that
            // ChooseBackupSet can return its empty result.
            if (stayedOpen)
                s->bbtnCancel->click();
        });
        QCOMPARE(ChooseBackupSet(bak.path()), chosen);
        // Holds for every row of data, since the selection is read before the test acts on it.
        QCOMPARE(shown, QStringLiteral("17"));
        QCOMPARE(stayedOpen, told);
        QCOMPARE(port->saw(QStringLiteral("请先挑选要回存的备份资料!")), told);
    }

    // The picker offers only the sets that hold an archive of the open
    // company and year; with none, it says so at once and shows no list.
    void backupSetsOfOtherCompaniesAndYearsNotOffered_data()
    {
        QTest::addColumn<QStringList>("archives");   // "set/company/year"
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("another company's set beside ours")
            << QStringList{"05/CO000009/2026", "17/OURS/2026"} << QStringList{"17"};
        QTest::newRow("another year's set beside ours")
            << QStringList{"05/OURS/2025", "17/OURS/2026", "17/CO000009/2026"} << QStringList{"17"};
        QTest::newRow("only another company's sets")
            << QStringList{"05/CO000009/2026", "17/CO000009/2026"} << QStringList{};
        // The set part is empty here, so the archive lies directly in the backup folder and
        // belongs to no set, although its company and year are right.
        QTest::newRow("a file beside the sets") << QStringList{"/OURS/2026"} << QStringList{};
    }
    void backupSetsOfOtherCompaniesAndYearsNotOffered()
    {
        QFETCH(QStringList, archives);
        QFETCH(QStringList, listed);
        QTemporaryDir bak;
        const QString ours = CompanyOfYearFolder(GetDatabaseDir(DataDatabase()));
        for (const QString& a : archives) {
            const QStringList p = a.split(QLatin1Char('/'));
            // "OURS" in the data stands for the open company, whose real code is known when the
            // test runs and not when the table is written.
            const QString company = p[1] == QLatin1String("OURS") ? ours : p[1];
            const QString folder = bak.path() + QLatin1Char('/') + p[0];
            // Also succeeds when the folder exists, which matters where one set holds two
            // archives, as 17 does in the row with another year.
            QVERIFY(QDir().mkpath(folder));
            QFile f(folder + QLatin1Char('/') + BackupArchiveName(company, p[2].toInt(), QDate(2026, 3, 5)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        port->clear();
        QStringList shown;
        bool pickerShown = false;
        onModal<TSelRestFm>([&](TSelRestFm* s) {
            pickerShown = true;
            for (int i = 0; i < s->lv01->topLevelItemCount(); ++i)
                shown << s->lv01->topLevelItem(i)->text(0);
            s->bbtnCancel->click();
        });
        // Empty in either case: the picker is cancelled when it appears, and without a matching
        // set there is nothing to pick.
        QVERIFY(ChooseBackupSet(bak.path()).isEmpty());
        QCOMPARE(pickerShown, !listed.isEmpty());
        if (!pickerShown)
            QTest::qWait(50);   // a picker would have come up by now
        QCOMPARE(shown, listed);
        QCOMPARE(port->saw(QStringLiteral("错误: %1 中没有本公司本年度的备份档").arg(QDir::toNativeSeparators(bak.path()))),
                 listed.isEmpty());
    }

    void reindexThroughTheMenu()
    {
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("栖梧")).exec();
        CompanyCode = QStringLiteral("栖梧");
        // Removing an index gives the run something visible to put back; its return in
        // sqlite_master is the proof that the indexes were rebuilt.
        db->exec("DROP INDEX \"ACJRM__ACJRM2\"");
        port->answer(2);
        ExecuteCommand(QStringLiteral("dbIdxAc"));   // not confirmed: nothing done
        // The question is still the last message, so nothing was reported after the refusal.
        QCOMPARE(port->lastMessage(), QStringLiteral("是否确定执行资料库整档?"));
        port->answer(1);
        ExecuteCommand(QStringLiteral("dbIdxAc"));
        QCOMPARE(port->lastMessage(), QStringLiteral("资料库整档完毕!"));
        QVERIFY(db->exec("SELECT 1 FROM sqlite_master WHERE name = 'ACJRM__ACJRM2'").next());
    }

    void yearEndWindowCarriesTheYearAndStaysOpen()
    {
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("栖梧")).set("TUSER", 1).exec();
        CompanyCode = QStringLiteral("栖梧");
        QStringList texts;
        // A starting value below zero makes the later check for a positive count fail if the
        // callback never reaches the run.
        int count = -2;
        host.duringModal = [&](QObject* o) {
            auto* w = qobject_cast<TYrCloseFm*>(o);
            QVERIFY(w);
            texts << w->windowTitle() << w->Label1->text() << w->Label3->text() << w->BitBtn1->text()
                  << w->BitBtn2->text() << QString::number(w->Memo1->toPlainText().split('\n').size());
            QVERIFY(w->BitBtn1->isDefault());
            // Needed because the host does not show the window, and the checks after the run ask
            // whether it is still visible and where its focus lies.
            w->show();
            w->BitBtn1->click();
            count = w->lastCount();
            // Open for another run, with 取消 taking Enter: the way out is one key.
            QVERIFY(w->isVisible());
            QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->BitBtn2));
            QCOMPARE(w->nextYearDir(), YearDataDir(QStringLiteral("CO000001"), 2027));
            w->BitBtn2->click();
        };
        ExecuteCommand(QStringLiteral("YrCloseAc"));
        QCOMPARE(texts, (QStringList{"年度结转", "当前会计年度:", "讯息提示", "开始结转", "取消", "5"}));
        QVERIFY(count > 0);
        // These books name no profit accounts: the year's result is not carried, and the message says so.
        QCOMPARE(port->lastMessage(), QStringLiteral("年度结转完毕! 共更新 %1 笔.\n结转中发现 2 笔错误, 已记入错误报告, "
                                                     "请至「系统错误查询及列表」查看, 更正后再执行年度结转.")
                                          .arg(count));
        // The run must have created the following year's database in its own folder, the same one
        // the window names as its next year's.
        QVERIFY(Database::folderHasDatabase(YearDataDir(QStringLiteral("CO000001"), 2027)));
        QCOMPARE(Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(), 1);
    }
};

QTEST_MAIN(TstPeriodEndWindows)
#include "tst_periodendwindows.moc"
