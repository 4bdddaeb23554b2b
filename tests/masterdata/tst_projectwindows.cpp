// The project windows over their controllers: their commands open them, the
// hours window shows the days of its month, the product edits follow
// "制成品否", the month buttons of a project that is not a manufactured
// product do nothing, and the browser's lower grid switches its lines.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "masterdata/ui/TACPRJ2Fm.h"
#include "masterdata/ui/TACPRJFm.h"
#include "masterdata/ui/TAPRJMFm.h"
#include "masterdata/ui/TAcprjHFm.h"
#include "support/ModalWatch.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace qw;

// The tests press the windows' own actions and buttons, while entry() gives the controller behind
// a window, used here to move to a project. Windows that open modally are handled by a callback
// set beforehand with onModal.
class TstProjectWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACPRJ", "ACPRJH", "AMATM", "APRJM", "APREM", "DEPART", "ACSBJ"});
        // J1 is manufactured and J5 is not; the tests move between them to compare both cases.
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", "马达"}, {"IS_PRD", true}});
        InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J5"}, {"PRJ_NAME", "厂房"}, {"IS_PRD", false}});
    }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("caption");
        // The right is the function number filled up to three digits: 12 gives 012 and 39 gives
        // 039.
        QTest::newRow("projects") << "AcprjAc" << 12 << "012" << "专案建档";
        QTest::newRow("openings") << "Acprj2Ac" << 39 << "039" << "专案期初建档";
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(int, number);
        QFETCH(QString, right);
        QFETCH(QString, caption);
        QList<WindowCommand> list;
        // The registration hands over its commands one by one, and they are collected to be
        // searched by name.
        registerMasterDataCommands([&](const WindowCommand& c) { list.append(c); });
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const WindowCommand& c) { return c.command == command; });
        // Checked before the iterator is used, as a missing command would leave it at the end.
        QVERIFY(it != list.end());
        QCOMPARE(it->functionNo(), number);
        QCOMPARE(it->rightCode(), right);
        // Made without a parent, so the test owns the window and deletes it.
        std::unique_ptr<QWidget> w(it->create(nullptr));
        // The class name from the meta object includes the namespace, hence the qw:: before the
        // target.
        QCOMPARE(QString(w->metaObject()->className()), "qw::" + it->target);
        QCOMPARE(w->windowTitle(), caption + "[浏览中]");
    }

    // The day fields of a month, Februaries of leap and common years included.
    void hoursWindowShowsTheDaysOfItsMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("days");
        QTest::newRow("February, common year") << 2026 << "02" << 28;
        QTest::newRow("February, leap year") << 2024 << "02" << 29;
        QTest::newRow("April") << 2026 << "04" << 30;
        QTest::newRow("August") << 2026 << "08" << 31;
    }
    void hoursWindowShowsTheDaysOfItsMonth()
    {
        QFETCH(int, year);
        QFETCH(QString, month);
        QFETCH(int, days);
        const int open = CurrentYear;
        // The window has to take the year while it is constructed. The global is put back right
        // after, before any check can leave the method and pass the changed year on to other
        // tests.
        CurrentYear = year;
        TAcprjHFm w("J1", month);
        CurrentYear = open;
        int shown = 0;
        for (QwDBEdit* e : std::as_const(w.DayEdits))
            shown += e->isVisibleTo(&w) ? 1 : 0;
        QCOMPARE(shown, days);
        // All 31 edits exist in each month; those past the last day are only hidden.
        QCOMPARE(w.DayEdits.size(), 31);
        // The lists count from 0, so the last day is at days - 1: for 28 days that is index 27,
        // with the text 28日工时.
        QCOMPARE(w.DayLabels[days - 1]->isVisibleTo(&w), true);
        QCOMPARE(w.DayLabels[days - 1]->text(), QString("%1日工时").arg(days));
    }

    void monthButtonOpensTheHoursOfAManufacturedProjectOnly()
    {
        TACPRJFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->MasterDataSet()->findKey({"J1"}));
        QString caption;
        // Set before the click, because the click does not return until the hours window has
        // closed.
        qwtest::onModal<TAcprjHFm>([&](TAcprjHFm* h) {
            // The callback can run before the window has reached its new state, and typing must
            // wait for that.
            QVERIFY(QTest::qWaitFor([h] { return h->entry()->State() == StNew; }));
            caption = h->windowTitle();
            auto* day = h->findChild<QwDBEdit*>("wwDBEdit3");
            day->setFocus();
            day->selectAll();
            QTest::keyClicks(day, "4.5");
            // Triggering an action does not move the focus, so the typed text is committed by hand
            // before the save.
            day->commit();
            h->SaveAc->trigger();
        });
        // The buttons count from 0: index 2 is March, stored as month 03.
        w.MonthButtons[2]->click();
        QCOMPARE(caption, QString("J1 03 月份实际制造工时[新增中]"));
        QCOMPARE(Query(fx->db, "ACPRJH").where(Cond::eq("PRJ_NO", "J1") && Cond::eq("MONTH", "03")).select({"DAY03"}).scalar().toDouble(), 4.5);
        // Not a manufactured product: nothing opens.
        QVERIFY(w.entry()->MasterDataSet()->findKey({"J5"}));
        // No callback is set this time. The click must return by itself, with no modal window left
        // and no hours row for J5.
        w.MonthButtons[2]->click();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!Query(fx->db, "ACPRJH").where(Cond::eq("PRJ_NO", "J5")).exists());
    }

    void productEditsFollowTheManufacturedFlag()
    {
        TACPRJFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->MasterDataSet()->findKey({"J5"}));
        w.EditAc->trigger();
        auto* prd = w.findChild<QLineEdit*>("PRD_NO");
        auto* qty = w.findChild<QLineEdit*>("QTY12");
        QVERIFY(!prd->isEnabled());
        QVERIFY(!qty->isEnabled());
        QVERIFY(!w.bbtnPrdNo->isEnabled());
        // The bill action and the month buttons are off because the project is being edited, not
        // because of the flag: after the cancel below they are on again, still on J5.
        QVERIFY(!w.AmatmAc->isEnabled());
        QVERIFY(!w.MonthButtons[0]->isEnabled());
        // Ticks the flag in the edit buffer alone; the edits must follow at once, without a save.
        // The second click takes it back.
        w.wwCheckBox3->click();
        QVERIFY(prd->isEnabled());
        QVERIFY(qty->isEnabled());
        QVERIFY(w.bbtnPrdNo->isEnabled());
        w.wwCheckBox3->click();
        QVERIFY(!prd->isEnabled());
        // Answers the question asked when the edit is cancelled.
        fx->port->answer(1);
        w.CancelAc->trigger();
        QVERIFY(w.AmatmAc->isEnabled());
        QVERIFY(w.MonthButtons[0]->isEnabled());
    }

    void browserSwitchesItsLowerGrid()
    {
        InsertRow(fx->db, "APRJM", {{"PRJ_NO", "J1"}, {"JRN_NO", "260105001"}, {"ITEM", 1}, {"DEP_NO", "01"}});
        TACPRJ2Fm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->MasterDataSet()->findKey({"J1"}));
        // Asks the window for its line model on every call, so the title is that of the lines
        // shown at that moment.
        auto title = [&] { return w.lineModel()->headerData(0, Qt::Horizontal).toString(); };
        QCOMPARE(title(), QString("凭证号码"));
        QCOMPARE(w.lineModel()->rowCount(), 1);
        w.ExchangeAc->trigger();
        QCOMPARE(title(), QString("预算日期"));
        // No budget line was added, so the same grid is empty after the switch.
        QCOMPARE(w.lineModel()->rowCount(), 0);
        // Switching again must bring back both the columns and the row of the opening lines.
        w.ExchangeAc->trigger();
        QCOMPARE(title(), QString("凭证号码"));
        QCOMPARE(w.lineModel()->rowCount(), 1);
    }

    void openingLinesWindowOpensFromTheBrowser()
    {
        InsertRow(fx->db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "生产部"}});
        InsertRow(fx->db, "APRJM", {{"PRJ_NO", "J1"}, {"JRN_NO", "260105001"}, {"ITEM", 1}, {"DEP_NO", "01"}});
        TACPRJ2Fm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->MasterDataSet()->findKey({"J1"}));
        QString caption, department;
        // Neither -1 nor the empty texts match what is expected, so the test fails if the lines
        // window never opens.
        int rows = -1;
        qwtest::onModal<TAPRJMFm>([&](TAPRJMFm* lines) {
            // The values are copied out here because the window is closed by the time they are
            // compared.
            caption = lines->windowTitle();
            rows = lines->gridModel()->rowCount();
            department = lines->wwDBComboBox1->currentText();
            // Closing ends the modal window; without it the trigger below would not return.
            lines->CloseAc->trigger();
        });
        w.AprjmAc->trigger();
        QCOMPARE(caption, QString("马达 --- 专案期初建档[浏览中]"));
        QCOMPARE(rows, 1);
        // The opening line stores only 01; the box shows it together with the name from DEPART.
        QCOMPARE(department, QString("01 生产部"));
    }
};

QTEST_MAIN(TstProjectWindows)
#include "tst_projectwindows.moc"
