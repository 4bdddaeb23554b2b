// The report-window bases driven like a user would: states and caption, the
// guards of the actions, required inputs, the close question, the grid's
// bands, export to .xlsx, the empty report, preview and designer.
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/TMainFm.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/Database.h"
#include "frame/data/WorkTableLayout.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/DateParts.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"
#include "frame/ui/windows/TRepDesignerFm.h"
#include "frame/ui/windows/TRepPreviewFm.h"
#include "support/ChildWindowClicks.h"
#include "support/DatePartCases.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/TopLevelWindows.h"
#include "tests/frame/ui/windows/support_reportfixture.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QScrollArea>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// A report window as subsystems 4 to 9 make them: a condition label on the
// title panel, the work table computed elsewhere, the grid showing it.
class TTestRepRDNFm : public TFCustomBrowerBaseFrm {
public:
    // The window takes over the work table and hands its base only a bare pointer, so the table
    // stays in being for as long as the window shows it.
    explicit TTestRepRDNFm(TablePtr work) : m_work(std::move(work))
    {
        setWindowTitle(QStringLiteral("测试报表"));
        period = new QLabel(QStringLiteral("  会计期间: 2026/03  "), TopPanel);
        conditionLayout()->addWidget(period);
        // The titles are left empty here, yet the grid and export tests expect 科目代号 and 金额 as
        // headings, so these have to come from the table and not from this list.
        setWorkTable(m_work.get(), {{"SBJ_NO", QString(), 100}, {"SBJ_NAME", QString(), 160},
                                    {"AMT", QString(), 120}});
    }
    // The condition text is set after the base's own step and before the preview opens, so the
    // report is laid out with it. Trimming turns "  会计期间: 2026/03  " into "会计期间: 2026/03", the
    // text the preview test compares.
    void PreviewBtnExecute() override
    {
        TFCustomBrowerBaseFrm::PreviewBtnExecute();
        FrBaseRep->setVariable("JRN_Data", period->text().trimmed());
        ShowReportPreview();
    }
    Table* work() const { return m_work.get(); }
    QLabel* period;

private:
    TablePtr m_work;
};

} // namespace

// Each test drives real windows and reads the outcome from the window itself, from the messages
// and progress counts the port has gathered, or from the file written. The data root is shared by
// the run; the port and the output folder are made anew for each test and each data row, so counts
// such as one message or one progress window start from nothing.
class TstReportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::unique_ptr<QTemporaryDir> out;

    // With -1 the fixture's own four rows are used, three accounts and a total; 0 gives the empty
    // report and a larger number a table of that length. The caller gets a QPointer because some
    // tests close the window and then look whether it has become null.
    QPointer<TTestRepRDNFm> openWindow(int rows = -1)
    {
        auto* w = new TTestRepRDNFm(MakeReportTable("_TWIN", rows));
        w->resize(800, 600);
        w->show();
        return w;
    }

private Q_SLOTS:
    // One data root for the whole run: the tests work in TempDB only.
    void initTestCase() { root = std::make_unique<TestDataRoot>(); }
    void cleanupTestCase() { root.reset(); }
    void init()
    {
        port = std::make_unique<TestPort>();
        out = std::make_unique<QTemporaryDir>();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    // The windows are deleted while the port is still there, since whatever a window says or asks
    // on its way out goes to the port.
    void cleanup()
    {
        deleteTopLevelWindows();
        port.reset();
    }

    // Walks browse, add, cancel, modify, save. The window title carries the state in brackets,
    // while the label on the title panel keeps the bare name; both have to hold after the base has
    // added its suffix.
    void captionFollowsTheState()
    {
        auto w = openWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("测试报表 - [ 浏览状态 ]"));
        QCOMPARE(w->titleLabel()->text(), QStringLiteral("测试报表"));
        QVERIFY(!w->SaveBtn->isEnabled());
        QVERIFY(!w->Cancelbtn->isEnabled());
        // From here the buttons swap sides: Save can be used and Add cannot, but Exit stays usable
        // in either state.
        w->runAction(w->Addbtn);
        QCOMPARE(w->EditState, int(TFbaseFrm::StateAdding));
        QCOMPARE(w->windowTitle(), QStringLiteral("测试报表 - [ 新增状态 ]"));
        QVERIFY(w->SaveBtn->isEnabled());
        QVERIFY(!w->Addbtn->isEnabled());
        QVERIFY(w->ExitBtn->isEnabled());
        w->runAction(w->Cancelbtn);
        QCOMPARE(w->windowTitle(), QStringLiteral("测试报表 - [ 浏览状态 ]"));
        QCOMPARE(w->stateText()->text(), QStringLiteral("浏览状态"));
        w->runAction(w->Modibtn);
        QCOMPARE(w->windowTitle(), QStringLiteral("测试报表 - [ 修改状态 ]"));
        // Nothing was typed, so saving asks nothing and simply leads back to browsing.
        w->runAction(w->SaveBtn);
        QCOMPARE(w->EditState, int(TFbaseFrm::StateBrowse));
        QCOMPARE(w->Cancelbtn->shortcut(), QKeySequence(Qt::Key_F12));
    }

    void fullInputMovesToTheNextOne()
    {
        // The inputs exist before the window is first shown, as a window's own do.
        QPointer<TTestRepRDNFm> w = new TTestRepRDNFm(MakeReportTable("_TWIN", -1));
        auto* first = new QLineEdit(w);
        // Four characters fill this input: after "110" the focus has to stay, and the fourth key
        // has to move it.
        first->setMaxLength(4);
        // This second input is there only to give the focus somewhere to go.
        new QLineEdit(w);
        w->resize(800, 600);
        w->show();
        w->activateWindow();
        // Focus moves between widgets take effect only in an active window, so typing waits for
        // that.
        QVERIFY(QTest::qWaitForWindowActive(w));
        first->setFocus();
        QCOMPARE(w->focusWidget(), first);
        QTest::keyClicks(first, "110");
        QCOMPARE(w->focusWidget(), first);
        QTest::keyClicks(first, "1");
        QVERIFY(w->focusWidget() != first);
    }

    // A masked input moves on once its last place is typed, and only then:
    // the account's point is a place of the mask, not a key, and counts
    // once (it was counted twice, so a ten-place account moved on after the
    // ninth key and its tenth was lost).
    void fullMaskMovesOnAfterItsLastPlace_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("movedOn");
        // Ten keys are typed and eleven characters shown, because the mask puts in the point
        // itself: 1101010101 becomes 1101.010101. The typed column therefore never contains a
        // point.
        QTest::newRow("account of ten places") << AccountEditMask(false) << "1101010101" << "1101.010101" << true;
        // Six of the ten places are filled, so the focus stays although the point has already been
        // passed. The text reads 1101.01, without the blank places.
        QTest::newRow("account with places left") << AccountEditMask(false) << "110101" << "1101.01" << false;
        QTest::newRow("main account") << AccountEditMask(true) << "1101" << "1101" << true;
        QTest::newRow("date") << "9999/99/99;1;_" << "20260315" << "2026/03/15" << true;
    }
    void fullMaskMovesOnAfterItsLastPlace()
    {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, movedOn);
        QPointer<TTestRepRDNFm> w = new TTestRepRDNFm(MakeReportTable("_TWIN", -1));
        auto* first = new QLineEdit(w);
        SetEditMask(*first, mask);
        new QLineEdit(w);
        w->resize(800, 600);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        first->setFocus();
        // Keys go into a masked input at the caret, so it is put on the first place; otherwise the
        // digits could land further along and the count of free places would be off.
        first->setCursorPosition(0);
        // All keys but the last are typed one by one, with the focus checked after each, so a move
        // that comes too early is caught at the very key that causes it. For 1101 that means three
        // checks, after 1, 1 and 0.
        for (QChar c : typed.chopped(1)) {
            QTest::keyClick(first, c.toLatin1());
            QCOMPARE(w->focusWidget(), first);
        }
        // Only this key may move the focus, and only in the rows that fill the mask. The text is
        // compared first, to show that the last digit went into this input and not into the next
        // one.
        QTest::keyClick(first, typed.back().toLatin1());
        QCOMPARE(first->text(), shown);
        QCOMPARE(w->focusWidget() != first, movedOn);
    }

    // An input limited in columns is full when its columns are, a Chinese
    // character counting two.
    void fullColumnsMoveToTheNextOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("movedOn");
        // The limit below is four columns. 甲乙 takes 2 + 2 and is full, 甲A takes 2 + 1 and has one
        // left, 甲AB takes 2 + 1 + 1 and is full. Counted in characters, none of the three would
        // reach four.
        QTest::newRow("two Chinese characters") << "甲乙" << true;
        QTest::newRow("one column left") << "甲A" << false;
        QTest::newRow("ASCII fills the last column") << "甲AB" << true;
    }
    void fullColumnsMoveToTheNextOne()
    {
        QFETCH(QString, typed);
        QFETCH(bool, movedOn);
        QPointer<TTestRepRDNFm> w = new TTestRepRDNFm(MakeReportTable("_TWIN", -1));
        auto* first = new QLineEdit(w);
        // This limit counts columns, whereas setMaxLength, used in the plain test above, counts
        // characters.
        SetDbcsMaxLength(first, 4);
        new QLineEdit(w);
        w->resize(800, 600);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        first->setFocus();
        QCOMPARE(w->focusWidget(), first);
        typeText(first, typed);
        QCOMPARE(first->text(), typed);
        QCOMPARE(w->focusWidget() != first, movedOn);
    }

    // An action that cannot be seen must not run by another road either, such as a shortcut. Three
    // cases are tried: a hidden edit action, a hidden preview, and a visible action on a hidden
    // tool bar.
    void hiddenActionsDoNothing()
    {
        auto w = openWindow();
        w->Addbtn->setVisible(false);
        w->runAction(w->Addbtn);
        QCOMPARE(w->EditState, int(TFbaseFrm::StateBrowse));
        w->PreviewBtn->setVisible(false);
        w->runAction(w->PreviewBtn);   // a silent abort: no message, no preview
        QVERIFY(port->systemMessages.isEmpty());
        QVERIFY(!w->findChild<TRepPreviewFm*>());
        // Modibtn itself is still set visible here; the hidden bar alone has to be enough to stop
        // it.
        w->toolBar()->hide();
        w->runAction(w->Modibtn);
        QCOMPARE(w->EditState, int(TFbaseFrm::StateBrowse));
    }

    // The check stops at the first empty input and names it by its tool tip. With both inputs
    // empty only 科目代号 is reported; 会计期间 has its turn once the first is filled.
    void requiredInputsAreCheckedInOrder()
    {
        auto w = openWindow();
        auto* tabs = new QTabWidget(w);
        auto* first = new QWidget();
        auto* second = new QWidget();
        tabs->addTab(first, "一");
        tabs->addTab(second, "二");
        w->body()->addWidget(tabs);
        // Both inputs sit on the second page while the first is showing, so the check also has to
        // turn to the page of the input it complains about.
        auto* account = new QLineEdit(second);
        account->setToolTip(QStringLiteral("科目代号"));
        // The inputs to be checked are marked with tag 9, and the tool tip set above gives the
        // name that stands in the message.
        SetWidgetTag(account, 9);
        auto* period = new QLineEdit(second);
        period->setToolTip(QStringLiteral("会计期间"));
        SetWidgetTag(period, 9);
        QVERIFY(!w->CheckRequiredEdits());
        QCOMPARE(port->systemMessages.last(), QStringLiteral("【 科目代号 】不能为空值,请您输入数据!"));
        QCOMPARE(tabs->currentWidget(), second);
        account->setText("1101");
        QVERIFY(!w->CheckRequiredEdits());
        QCOMPARE(port->systemMessages.last(), QStringLiteral("【 会计期间 】不能为空值,请您输入数据!"));
        // Blanks alone count as empty.
        period->setText("  ");
        QVERIFY(!w->CheckRequiredEdits());
        period->setText("2026/03");
        QVERIFY(w->CheckRequiredEdits());
    }

    void closingWithTypedChangesAsks()
    {
        auto w = openWindow();
        auto* edit = new QLineEdit(w->topPanel());
        w->conditionLayout()->addWidget(edit);
        edit->show();
        // The input is added after the window has been shown, so the window is made its event
        // filter by hand; the typing below is then seen and sets Modified.
        edit->installEventFilter(w);
        w->runAction(w->Modibtn);
        QTest::keyClicks(edit, "x");
        QVERIFY(w->Modified);
        // The answer is queued before close() because the question is put and answered inside that
        // call.
        port->answer(1);   // OK: stay to save
        w->close();
        // The pointer is tested before the window is used, for a close that went through would
        // have left it null.
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(port->systemMessages.last(), QStringLiteral("数据已经修改,是否要存档?"));
        port->answer(2);
        w->close();
        // A closed window is deleted later from the event loop, so the test waits for the pointer
        // to clear and does not look just once.
        QTRY_VERIFY(w.isNull());   // freed on close
    }

    void waysOutSkipTheInputsCheck_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"退出 clicked", "Ctrl+Q", "close box clicked"})
            QTest::newRow(way) << QString(way);
    }
    // A condition input whose check refuses what was typed (as an unknown
    // department opens the picker), left by a way out of the child window:
    // the check does not run, the window closes. A click on the tool button
    // or the close box once gave the keys to the child window, and the check
    // ran and kept the user in.
    void waysOutSkipTheInputsCheck()
    {
        QFETCH(QString, way);
        TMainFm frame;
        // The main window's terminate step is replaced by one that does nothing, so closing it
        // does not end the test run.
        frame.terminate = [] {};
        frame.resize(1200, 900);
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        auto* w = new TTestRepRDNFm(MakeReportTable("_TEXIT", -1));
        QPointer<TTestRepRDNFm> alive(w);
        auto* edit = new QLineEdit(w->topPanel());
        w->conditionLayout()->addWidget(edit);
        int checks = 0;
        // The check both counts its runs and shows a message, so a run would be noticed twice: in
        // the counter and among the port's messages.
        w->setExitCheck(edit, [&checks] {
            ++checks;
            ShowMsg(QStringLiteral("部门代号错误!"), 1);
        });
        w->resize(700, 500);
        QMdiSubWindow* sub = AddChildWindow(w);
        QVERIFY(sub);
        frame.MdiArea->setActiveSubWindow(sub);
        edit->setFocus();
        // The input must really hold the focus before the way out is tried. Without it there would
        // be nothing to leave, and a count of zero would prove nothing.
        QTRY_VERIFY(edit->hasFocus());
        QTest::keyClicks(edit, "ZZ");
        if (way == "退出 clicked")
            qwtest::clickToolButton(w->toolBar(), w->ExitBtn);
        else if (way == "Ctrl+Q")
            QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
        else
            qwtest::clickCloseBox(sub);
        // From here on the window, its input and its frame are gone, so only the guarded pointer,
        // the counter and the port may be looked at.
        QTRY_VERIFY(!alive);
        QCOMPARE(checks, 0);
        QVERIFY(port->messages.isEmpty());
    }

    // Inside the main window a report window is placed in cascade when it
    // opens, recorded as the active child when it becomes the active one, and
    // leaves with its frame when it exits.
    void livesInTheMainWindow()
    {
        // The main window is made on the heap so that the test can delete it at its end, with the
        // remaining child windows inside and the port still in place.
        auto* frame = new TMainFm;
        frame->terminate = [] {};
        frame->resize(1400, 1000);
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        auto* guide = new QWidget;
        // This child is no report window. It takes no step of the cascade, as the first report
        // still opens at 0, 0, but it does count among the child windows at the end.
        guide->setObjectName("wizardFRM");
        guide->resize(300, 200);
        AddChildWindow(guide);
        QList<QPointer<TTestRepRDNFm>> reps;
        QList<QMdiSubWindow*> subs;
        for (int i = 0; i < 3; ++i) {
            auto* w = new TTestRepRDNFm(MakeReportTable(QStringLiteral("_TMDI%1").arg(i), -1));
            w->resize(500, 350);
            reps << w;
            subs << AddChildWindow(w);
            QVERIFY(subs.last());
        }
        // Each window stands 20 to the right of and 23 below the one before it, so the third is at
        // 2 x 20 and 2 x 23.
        QCOMPARE(subs[0]->pos(), QPoint(0, 0));
        QCOMPARE(subs[1]->pos(), QPoint(20, 23));
        QCOMPARE(subs[2]->pos(), QPoint(40, 46));
        frame->MdiArea->setActiveSubWindow(subs[0]);
        // The record holds the report window itself, not the MDI frame around it.
        QCOMPARE(ActiveChildForm.data(), static_cast<QWidget*>(reps[0].data()));
        // The next window goes below the active one.
        auto* next = new TTestRepRDNFm(MakeReportTable("_TMDI3", -1));
        next->resize(500, 350);
        // The step is taken from the active window at 0, 0 and not from the last one opened, so
        // this one lands at 20, 23, the place of the second.
        QCOMPARE(AddChildWindow(next)->pos(), QPoint(20, 23));
        frame->MdiArea->setActiveSubWindow(subs[2]);
        QCOMPARE(ActiveChildForm.data(), static_cast<QWidget*>(reps[2].data()));
        reps[2]->runAction(reps[2]->ExitBtn);
        QTRY_VERIFY(reps[2].isNull());
        // The guide, three reports and the later one make five; one has exited, so four frames
        // remain. The frame's removal may come after the window's, hence the wait.
        QTRY_COMPARE(frame->MdiArea->subWindowList().size(), 4);
        delete frame;
    }

    void gridBandsAndTexts()
    {
        auto w = openWindow();
        WorkTableModel* m = w->DBGrid1->workModel();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->columnCount(), 3);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("科目代号"));
        // Records are counted from 1 and the odd ones take the alternate band, so rows 0 and 2
        // have it and row 1 does not. The total row has a band of its own, whatever its number.
        QCOMPARE(m->band(0), WorkTableModel::AlternateBand);   // record 1
        QCOMPARE(m->band(1), WorkTableModel::NormalBand);
        QCOMPARE(m->band(2), WorkTableModel::AlternateBand);
        QCOMPARE(m->band(3), WorkTableModel::TotalBand);
        QCOMPARE(m->data(m->index(0, 2)).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(m->data(m->index(3, 1)).toString(), QStringLiteral("合计"));
        QCOMPARE(m->data(m->index(0, 2), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        QCOMPARE(w->work()->field("SEQ").asInteger(), 1);   // reading rows leaves the cursor alone
        // A long table is read in chunks: the far end without walking the grid.
        auto big = MakeReportTable("_TBIG", 1000);
        WorkTableModel bm;
        bm.setTable(big.get());
        QCOMPARE(bm.rowCount(), 1000);
        // The reads jump from the last row to the middle and back to the first, so an answer
        // cannot depend on going forward. Row 130 is record 131, as rows count from 0.
        QCOMPARE(bm.data(bm.index(999, 0)).toString(), QStringLiteral("R001000"));
        QCOMPARE(bm.data(bm.index(130, 0)).toString(), QStringLiteral("R000131"));
        QCOMPARE(bm.data(bm.index(0, 0)).toString(), QStringLiteral("R000001"));
        w->DBGrid1->grab();   // paints through the delegate
    }

    // Every column at its default width shows its whole heading, also a
    // long Chinese heading over a short field and a column given a narrow
    // width of its own.
    void headingsAreNotCutAtDefaultWidths()
    {
        auto t = MakeReportTable("_THEAD");
        WorkGrid grid;
        // The second heading is far longer than its column's values, and the third column asks for
        // 30, less than its heading needs. In both cases the heading has to win.
        grid.setWorkTable(t.get(), {{"SBJ_NO", QStringLiteral("科目代号")},
                                    {"QTY", QStringLiteral("本期累计借方数量合计")},
                                    {"AMT", QStringLiteral("期末余额"), 30}});
        grid.resize(900, 300);
        grid.show();
        QHeaderView* h = grid.horizontalHeader();
        // The style keeps this margin on either side of the text, so it is counted twice.
        const int margin = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < grid.workModel()->columnCount(); ++c) {
            const QString title = grid.workModel()->headerData(c, Qt::Horizontal).toString();
            const int need = h->fontMetrics().horizontalAdvance(title) + margin;
            QVERIFY2(grid.columnWidth(c) >= need,
                     qPrintable(QStringLiteral("%1: %2 wide, needs %3").arg(title).arg(grid.columnWidth(c)).arg(need)));
        }
    }

    // An amount column shows whole the largest amount its field keeps (15
    // digits exactly: thirteen before the point with two decimals), and a
    // negative one, at the width the grid gives it: also when its zero is
    // left blank and when the report gave it a narrower width of its own.
    void amountColumnsShowTheLargestAmountWhole_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("blankZero");
        QTest::addColumn<int>("width");   // the report's own, 0 none
        QTest::addColumn<QString>("largest");
        // Each row spends the same fifteen digits: 13 + 2, 15 + 0 and, with four decimals, 11 + 4.
        // The minus sign and the commas come on top and need room as well.
        QTest::newRow("two decimals") << 2 << false << 0 << "-9,999,999,999,999.99";
        QTest::newRow("no decimals") << 0 << false << 0 << "-999,999,999,999,999";
        QTest::newRow("four decimals") << 4 << false << 0 << "-99,999,999,999.9999";
        QTest::newRow("zero left blank") << 2 << true << 0 << "-9,999,999,999,999.99";
        QTest::newRow("narrow width of its own") << 2 << false << 100 << "-9,999,999,999,999.99";
    }
    void amountColumnsShowTheLargestAmountWhole()
    {
        QFETCH(int, decimals);
        QFETCH(bool, blankZero);
        QFETCH(int, width);
        QFETCH(QString, largest);
        const WorkTableLayout layout({
            {.name = "SBJ_NO", .size = 10, .caption = "科目代号"},
            {.name = "Y_JRAMT",
             .type = FieldType::Float,
             .caption = "期末借方",
             .format =
                 [&](const Field& f) {
                     // A format F becomes F;-F;'' when zeros are to stay blank, its parts being
                     // for positive, negative and zero amounts. The column width then has to be
                     // worked out from a format in three parts, not one.
                     SetAmountFieldFormat(f, decimals);
                     if (blankZero)
                         f.props().displayFormat += ";-" + f.props().displayFormat + ";''";
                 },
             .width = width},
        });
        const QString name = QStringLiteral("_TBIGAMT");
        auto t = NewTable(name, TempDatabase());
        PrepareWorkTable(*t, name, layout.fields());
        {
            Transaction tx(TempDatabase().get());
            BulkInsert out(TempDatabase().get(), name, layout.names());
            WorkRow row(layout);
            const double most = largest.mid(1).remove(',').toDouble();
            // The order matters to the checks below: row 0 holds the largest amount and row 1 its
            // negative. The zero and a middling amount follow, to be measured with the rest.
            for (double amount : {most, -most, 0.0, 7001300280.0})
                out.insert(row.set("SBJ_NO", QStringLiteral("1101")).set("Y_JRAMT", amount).values());
            tx.commit();
        }
        t->open();
        // The formats are put on the fields after the table is opened and before the grid takes
        // it, because the grid reads its texts and works out its widths with them.
        layout.applyTo(*t);
        WorkGrid grid;
        grid.setWorkTable(t.get(), ShownWorkColumns(layout));
        grid.resize(900, 300);
        grid.show();
        WorkTableModel* m = grid.workModel();
        QCOMPARE(m->data(m->index(1, 1)).toString(), largest);
        QCOMPARE(m->data(m->index(0, 1)).toString(), largest.mid(1));
        for (int r = 0; r < m->rowCount(); ++r) {
            QStyleOptionViewItem option;
            option.initFrom(&grid);
            option.font = grid.font();
            const QModelIndex cell = m->index(r, 1);
            // The delegate that paints the cell is asked how wide it needs to be, in the grid's
            // own font, so its padding is counted and not just the length of the text.
            const int need = grid.itemDelegateForIndex(cell)->sizeHint(option, cell).width() + 1;   // and the grid line
            QVERIFY2(need <= grid.columnWidth(1), qPrintable(QStringLiteral("%1: %2 wide, needs %3")
                                                                 .arg(m->data(cell).toString())
                                                                 .arg(grid.columnWidth(1))
                                                                 .arg(need)));
        }
    }

    void exportWritesXlsxWithTitleAndConditions()
    {
        auto w = openWindow();
        // The name is answered with .xls on purpose: the export has to write .xlsx instead and
        // leave no file under the name given.
        port->answerFile(out->filePath("余额表.xls"));
        w->runAction(w->OutBtnAc);
        QVERIFY(port->systemMessages.isEmpty());
        QVERIFY(!QFile::exists(out->filePath("余额表.xls")));
        const QString xlsx = out->filePath("余额表.xlsx");
        QVERIFY(QFile::exists(xlsx));
        const SheetReadBack s = ReadSheet(xlsx);
        // The first row joins the window's title and the condition label, whose trailing blanks
        // are gone.
        QCOMPARE(s.cells.value("A1").value, QStringLiteral("测试报表    会计期间: 2026/03"));
        QCOMPARE(s.cells.value("C2").value, QStringLiteral("金额"));
        // Row 1 is the title and row 2 the headings, so the four records fill rows 3 to 6. The
        // total is therefore in row 6, and A7 must not exist.
        QCOMPARE(s.cells.value("A3").value, QStringLiteral("1101"));
        QCOMPARE(s.cells.value("C4").value.toDouble(), 11111.17);
        QCOMPARE(s.cells.value("C4").numberFormat, QStringLiteral("#,##0.00"));
        QCOMPARE(s.cells.value("B6").value, QStringLiteral("合计"));
        // A colour in the sheet may have its opacity written in front, so only the last six digits
        // are compared.
        QCOMPARE(s.rowFill.value(6).right(6).toUpper(), QStringLiteral("FFFF8A"));
        QVERIFY(!s.cells.contains("A7"));
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->progressClosed, 1);
        QVERIFY(!w->outPanel()->isVisible());

        // A later start row leaves the rows above it to the template.
        w->ExcelStartRow = 5;
        port->answerFile(out->filePath("second.xlsx"));
        w->runAction(w->OutBtnAc);
        const SheetReadBack s2 = ReadSheet(out->filePath("second.xlsx"));
        QCOMPARE(s2.cells.value("A5").value, QStringLiteral("1101"));
        QVERIFY(!s2.cells.contains("A3"));
    }

    void exportToAnUnwritableFolderSaysSo()
    {
        auto w = openWindow();
        // The folder named here was never made, so the file cannot be created.
        port->answerFile(out->filePath("missing/r.xlsx"));
        w->runAction(w->OutBtnAc);
        QCOMPARE(port->systemMessages.size(), 1);
        QVERIFY(port->systemMessages.first().contains(QStringLiteral("输出到Excel文件失败")));
        // However far the export got, a progress window that was opened has to be closed again
        // after the failure.
        QCOMPARE(port->progressOpened, port->progressClosed);
    }

    void emptyReportTellsTheUserAndWritesNothing()
    {
        auto w = openWindow(0);
        port->answerFile(out->filePath("empty.xlsx"));
        w->runAction(w->OutBtnAc);
        QCOMPARE(port->systemMessages, QStringList{QStringLiteral("无任何资料可供列印!")});
        QVERIFY(!QFile::exists(out->filePath("empty.xlsx")));
        w->runAction(w->PreviewBtn);
        w->runAction(w->PrintBtn);
        // Export, preview and print each give the message once, which makes three.
        QCOMPARE(port->systemMessages.size(), 3);
        QCOMPARE(port->systemMessages.last(), QStringLiteral("无任何资料可供列印!"));
        QVERIFY(!w->findChild<TRepPreviewFm*>());
    }

    void previewPagesThroughTheReport()
    {
        auto w = openWindow(200);
        // The setting is a global that the window passes to the report as IReport when the preview
        // opens, so it has to be set before the action runs.
        ReportLineSetting = -3;
        CurrentUserName = QStringLiteral("ADMIN");
        w->runAction(w->PreviewBtn);
        auto* p = w->findChild<TRepPreviewFm*>();
        QVERIFY(p);
        QCOMPARE(w->FrBaseRep->variable("BillName").toString(), QStringLiteral("测试报表"));
        QCOMPARE(w->FrBaseRep->variable("UserName").toString(), QStringLiteral("ADMIN"));
        QCOMPARE(w->FrBaseRep->variable("CompanyChn").toString(), QStringLiteral("栖梧测试公司"));
        QCOMPARE(w->FrBaseRep->variable("IReport").toInt(), -3);
        QCOMPARE(w->FrBaseRep->variable("JRN_Data").toString(), QStringLiteral("会计期间: 2026/03"));
        const int pages = p->pageCount();
        QVERIFY(pages > 1);
        QCOMPARE(p->pageText(), QStringLiteral("第 1 页 / 共 %1 页").arg(pages));
        p->NextPage();
        QCOMPARE(p->pageIndex(), 1);
        p->LastPage();
        // Going on from the last page stays there, just as going back from the first one does
        // below.
        p->NextPage();
        QCOMPARE(p->pageIndex(), pages - 1);
        p->FirstPage();
        p->PriorPage();
        QCOMPARE(p->pageIndex(), 0);
        // "整页" as it opens: the page fills the room the laid-out viewport gives it.
        QCOMPARE(p->zoom(), 0);
        // The viewport has its real size only once the window is shown and laid out, so the page
        // is measured after that.
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        auto* scroll = p->findChild<QScrollArea*>();
        const QSize room = scroll->viewport()->size();
        const QSize page = scroll->widget()->size();
        // The page keeps its shape and can leave room free in one direction, so it is enough that
        // it takes more than half of the other.
        QVERIFY2(page.width() > room.width() / 2 || page.height() > room.height() / 2,
                 qPrintable(QStringLiteral("page %1x%2 in %3x%4").arg(page.width()).arg(page.height())
                                .arg(room.width()).arg(room.height())));
        p->setZoom(200);
        const double k200 = p->pixelsPerMm();
        p->setZoom(100);
        QCOMPARE(k200, 2 * p->pixelsPerMm());
        p->grab();
        const QString pdf = out->filePath("preview.pdf");
        QVERIFY(p->ExportPdf(pdf));
        // The preview stands on its first page, yet the file holds the code of the 200th record,
        // so the whole report is exported and not the page on show.
        QVERIFY(PdfText(pdf).contains(QStringLiteral("R000200")));
        ReportLineSetting = 0;
    }

    void designerSavesAndAppliesALayoutFile()
    {
        auto w = openWindow();
        // The designer works on the window's own report document. It is a local object, so it is
        // gone before cleanup deletes the window that is its parent.
        TRepDesignerFm d(w->FrBaseRep.get(), w);
        QTableWidget* cols = d.columnsTable();
        QCOMPARE(cols->rowCount(), 3);
        QCOMPARE(cols->item(0, 1)->text(), QStringLiteral("SBJ_NO"));
        cols->item(0, 0)->setCheckState(Qt::Unchecked);
        cols->item(2, 2)->setText(QStringLiteral("期末金额"));
        // The order becomes SBJ_NO, AMT, SBJ_NAME. With SBJ_NO unticked, the amount and the name
        // are left to print, in that order.
        d.moveColumn(2, -1);   // the amount before the name
        const QString file = out->filePath("mine.frf");
        // Saving writes the designer's present state to the file, and apply() hands it to this
        // window's report. The file already holds the changes although they have not been applied
        // yet.
        d.saveLayoutTo(file);
        d.apply();
        QList<QString> titles;
        for (const auto& c : w->FrBaseRep->pageColumns())
            titles << c.title;
        QCOMPARE(titles, (QList<QString>{QStringLiteral("期末金额"), QStringLiteral("科目名称")}));

        // Another window loads the file from its print menu and previews it.
        auto w2 = openWindow();
        port->answerFile(file);
        w2->LoadLayoutAndPreview();
        QCOMPARE(w2->FrBaseRep->layoutFile(), file);
        QCOMPARE(w2->FrBaseRep->pageColumns().size(), 2);
        QVERIFY(w2->findChild<TRepPreviewFm*>());
        const QString pdf = out->filePath("designed.pdf");
        QVERIFY(w2->FrBaseRep->exportPdf(pdf));
        const QString text = PdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("期末金额")));
        // The account codes are missing because their column was unticked, which shows that the
        // choice came along with the file.
        QVERIFY(!text.contains(QStringLiteral("1101")));
    }

    void reportDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QString>("text");
        QTest::newRow("gregorian") << QDate(2026, 3, 5) << false << "2026/03/05";
        // A republic year is the common year less 1911: 2026 gives 115, and 2010 gives 99, which
        // is not filled up to three digits. Without a date the year is left as four blanks, or two
        // for the republic.
        QTest::newRow("republic") << QDate(2026, 3, 5) << true << "115/03/05";
        QTest::newRow("republic two digits") << QDate(2010, 12, 31) << true << "99/12/31";
        QTest::newRow("no date") << QDate() << false << "    /  /  ";
        QTest::newRow("no date, republic") << QDate() << true << "  /  /  ";
    }
    void reportDates()
    {
        QFETCH(QDate, date);
        QFETCH(bool, roc);
        QFETCH(QString, text);
        const bool old = UseRocYear;
        // FormatReportDate is given only the date and takes the calendar from this global, so the
        // switch is set before the call.
        UseRocYear = roc;
        QCOMPARE(FormatReportDate(date), text);
        UseRocYear = old;
    }

    void clickedPartOfADateTakesTheDigits_data()
    {
        addDatePartCases();
    }
    // A report's date clicked into a part: the digits typed replace the
    // part (they once left the date unchanged, the caret standing in a
    // part already full).
    void clickedPartOfADateTakesTheDigits()
    {
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // The function runs once for each data row while the application object lives through them
        // all, so the flag keeps the click handling from being installed on it again.
        static bool installed = false;
        if (!installed)
            SelectDatePartOnClick(qApp);
        installed = true;
        QPointer<TTestRepRDNFm> w = new TTestRepRDNFm(MakeReportTable("_TWIN", -1));
        auto* other = new QLineEdit(w->topPanel());
        auto* from = new QDateEdit(QDate(2024, 1, 9), w->topPanel());
        from->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        from->move(200, 4);
        w->resize(800, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Another input takes the focus first, so that it is the click that brings the date in, as
        // when a user comes from elsewhere.
        other->setFocus();
        // The line inside a date edit is its direct child; looking no deeper avoids finding an
        // input of some nested widget.
        auto* line = from->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(line);
        // The caret is put at the wanted place only to learn where that is on screen. In
        // yyyy/MM/dd place 5, for instance, is the start of the month. The click then lands two
        // pixels to the right, on the character that follows.
        line->setCursorPosition(part);
        const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QTest::mouseClick(line, Qt::LeftButton, {}, caret.center() + QPoint(2, 0));
        QVERIFY(from->hasFocus());
        QTest::keyClicks(line, typed);
        QCOMPARE(from->date(), date);
    }

    void digitKeyFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("passes");
        QTest::newRow("digit") << "12" << int(Qt::Key_7) << true;
        QTest::newRow("backspace") << "12" << int(Qt::Key_Backspace) << true;
        // A minus is let through only as the first character: it passes on an empty text and is
        // refused after "1".
        QTest::newRow("minus on empty") << "" << int(Qt::Key_Minus) << true;
        QTest::newRow("minus after digits") << "1" << int(Qt::Key_Minus) << false;
        QTest::newRow("letter") << "" << int(Qt::Key_A) << false;
        QTest::newRow("point") << "1" << int(Qt::Key_Period) << false;
    }
    void digitKeyFilter()
    {
        QFETCH(QString, text);
        QFETCH(int, key);
        QFETCH(bool, passes);
        // The filter refuses a key by setting it to 0 in the caller's variable, so it is given a
        // copy, and whatever is left in it tells whether the key passed.
        int k = key;
        TFbaseFrm::DigitKeyFilter(text, k);
        QCOMPARE(k != 0, passes);
    }
};

// This supplies main() with an application object, which widgets need. The moc file is included
// after it because a Q_OBJECT class declared in a source file has its generated code compiled
// along with it.
QTEST_MAIN(TstReportWindow)
#include "tst_reportwindow.moc"
