// Which window has the keys and stands in front, under a window manager
// (openbox, on a 1366x768 X server of the test's own), as a user clicks and
// types with the real pointer and keyboard: going from a window being typed
// in to another one, opening windows from the menu, the guide and the tool
// box, and closing a window opened from the guide.
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/WidgetPort.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/X11Input.h"

#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QtTest>

using namespace qw;
using namespace qwtest;

class TstX11WindowFocus : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::unique_ptr<TMainFm> fm;

    static bool ownRun() { return ownOpenboxRun(); }

    TwizardFRM* guide() const { return fm->findChild<TwizardFRM*>(); }

    // The child window a command of the main window opened.
    TOTOMTFm* openEntry(const QString& command)
    {
        fm->action(command)->trigger();
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        return sub ? qobject_cast<TOTOMTFm*>(sub->widget()) : nullptr;
    }

    // The child window a command opened, its frame in the area.
    QMdiSubWindow* openChild(const QString& command)
    {
        QMdiSubWindow* before = fm->MdiArea->activeSubWindow();
        fm->action(command)->trigger();
        QMdiSubWindow* sub = nullptr;
        QElapsedTimer t;
        t.start();
        while (((sub = fm->MdiArea->activeSubWindow()) == before || !sub) && t.elapsed() < 10000)
            QTest::qWait(50);
        return sub != before ? sub : nullptr;
    }

    // The child window that has the keys and stands above the others.
    QWidget* workingChild() const
    {
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        QWidget* f = QApplication::focusWidget();
        if (!sub || !sub->widget() || !f || !sub->isAncestorOf(f) || QApplication::activeWindow() != fm.get())
            return nullptr;
        const QList<QMdiSubWindow*> stack = fm->MdiArea->subWindowList(QMdiArea::StackingOrder);
        return stack.last() == sub ? sub->widget() : nullptr;
    }

    // For a failure's message: the active child, where the keys are, the
    // stack from the bottom, what was said.
    QByteArray state() const
    {
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        QWidget* f = QApplication::focusWidget();
        QStringList stack;
        for (QMdiSubWindow* s : fm->MdiArea->subWindowList(QMdiArea::StackingOrder))
            stack << (s->widget() ? s->widget()->objectName() : QStringLiteral("?"));
        QStringList said;
        for (const auto& m : port->messages)
            said << m.first;
        return QStringLiteral("active %1; keys in %2 of window %3; stack %4; said %5")
            .arg(sub && sub->widget() ? sub->widget()->objectName() : QStringLiteral("none"),
                 f ? f->objectName() + QLatin1Char('/') + QString::fromLatin1(f->metaObject()->className())
                   : QStringLiteral("nothing"),
                 QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QStringLiteral("none"),
                 stack.join(QLatin1Char(',')), said.join(QLatin1Char('|')))
            .toUtf8();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    void init()
    {
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        // In the order the program starts: the guide in the hidden main
        // window, then the main window shown maximized.
        QVERIFY(showMainWindowMaximized(fm, root->companyDb(), true));
        QTRY_VERIFY(workingChild() == guide());
    }

    void cleanup()
    {
        if (!ownRun())
            return;
        closeMainWindow(fm, *port);
        port.reset();
        root.reset();
    }

    // The checks below under openbox, on a screen of 1366x768.
    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("goingToAnotherWindowChecksNothing"),
                                                      QStringLiteral("listShowsRowsAddedInAnotherWindow"),
                                                      QStringLiteral("openedWindowTakesTheKeys"),
                                                      QStringLiteral("guideStaysBehindTheWindowWorkedIn"),
                                                      QStringLiteral("keysStayInTheWindowAfterItsSave"),
                                                      QStringLiteral("guideKeepsItsPlaceAfterAMaximizedWindow"),
                                                      QStringLiteral("windowsKeepTheirSizeAfterAMaximizedOne")},
                                                     QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void goingToAnotherWindowChecksNothing_data()
    {
        QTest::addColumn<QString>("command");   // the window typed in first
        QTest::addColumn<QString>("left");      // its input the keys are in
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("back");      // the input clicked when coming back
        // An empty required code, checked by the entry-window base.
        QTest::newRow("entry window") << "AcmidAc" << "MidNoEdit" << "" << "MidNameEdit";
        // An unknown department, whose check opens the picker.
        QTest::newRow("report conditions") << "F4K1Ac" << "edDepNo1" << "ZZ" << "edFixNo1";
    }
    // A window with an input just typed in (or left empty), and the chart
    // of accounts typing a new account: going from one to the other and
    // back, again and again, checks nothing and opens nothing; the window
    // clicked comes to the front with the keys. Leaving the input for
    // another one of its own window checks it as ever.
    void goingToAnotherWindowChecksNothing()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, command);
        QFETCH(QString, left);
        QFETCH(QString, typed);
        QFETCH(QString, back);
        ModalCloser modals;
        TOTOMTFm* accounts = openEntry(QStringLiteral("ACSBJAc"));
        QVERIFY(accounts);
        accounts->NewAC->trigger();
        auto* accountNo = accounts->findChild<QWidget*>(QStringLiteral("wwDBEdit1"));
        QVERIFY(accountNo);
        QTRY_COMPARE(QApplication::focusWidget(), accountNo);

        fm->action(command)->trigger();
        QWidget* first = fm->MdiArea->activeSubWindow()->widget();
        QVERIFY(first && first != accounts);
        // Side by side, each input in reach of the pointer.
        accounts->parentWidget()->setGeometry(0, 0, 660, 560);
        first->parentWidget()->setGeometry(680, 0, 660, 560);
        if (auto* entry = qobject_cast<TOTOMTFm*>(first))
            entry->NewAC->trigger();
        auto* edit = first->findChild<QLineEdit*>(left);
        auto* other = first->findChild<QWidget*>(back);
        QVERIFY(edit && other);
        QTRY_VERIFY2(workingChild() == first, state().constData());
        clickWithPointer(edit);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        if (!typed.isEmpty())
            xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), typed});
        QTRY_COMPARE(edit->text(), typed);

        for (int round = 0; round < 2; ++round) {
            clickWithPointer(accountNo);
            QTRY_VERIFY2(workingChild() == accounts && QApplication::focusWidget() == accountNo, state().constData());
            clickWithPointer(round == 0 ? static_cast<QWidget*>(edit) : other);
            QTRY_VERIFY2(workingChild() == first && QApplication::focusWidget() == (round == 0 ? edit : other),
                         state().constData());
        }
        QTest::qWait(300);
        QVERIFY2(port->messages.isEmpty() && modals.seen.isEmpty(),
                 qPrintable(QString::fromUtf8(state()) + QStringLiteral("; windows ") + modals.seen.join(QLatin1Char(','))));
        QCOMPARE(edit->text(), typed);

        // Within the window the input is left as before: its check runs.
        clickWithPointer(edit);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        pressRealKey(QStringLiteral("Tab"));
        QTRY_VERIFY2(!port->messages.isEmpty() || !modals.seen.isEmpty(), state().constData());
    }

    // A window lists rows of another table (the chart of accounts its
    // categories, a report's conditions the departments); a row added in
    // another window is in the list once the window is clicked into again.
    void listShowsRowsAddedInAnotherWindow_data()
    {
        QTest::addColumn<QString>("listCommand"); // the window holding the list
        QTest::addColumn<QString>("list");        // its combo box
        QTest::addColumn<QString>("addCommand");  // the window adding a row
        QTest::addColumn<QString>("table");       // where the row goes, by its code
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QStringList>("typed");   // input, text, input, text...
        QTest::addColumn<QString>("shown");       // the new row in the list
        QTest::newRow("account window, categories")
            << "ACSBJAc" << "wwDBComboBox1" << "AcmidAc" << acmid::kTable << acmid::kMidNo
            << QStringList{"MidNoEdit", "9Z", "MidNameEdit", "测试类别"} << "9Z 测试类别";
        QTest::newRow("report conditions, departments")
            << "F3E1Ac" << "DEP_CB" << "DepartAc" << depart::kTable << depart::kDepNo
            << QStringList{depart::kDepNo, "9Z", depart::kDepName, "测试部门"} << "9Z 测试部门";
    }
    void listShowsRowsAddedInAnotherWindow()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, listCommand);
        QFETCH(QString, list);
        QFETCH(QString, addCommand);
        QFETCH(QString, table);
        QFETCH(QString, codeField);
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        fm->action(listCommand)->trigger();
        QMdiSubWindow* listSub = fm->MdiArea->activeSubWindow();
        QVERIFY(listSub && listSub->widget());
        QWidget* holder = listSub->widget();
        auto* box = holder->findChild<QComboBox*>(list);
        QVERIFY(box);
        QCOMPARE(box->findText(shown), -1);
        const QString before = box->currentText();

        TOTOMTFm* adding = openEntry(addCommand);
        QVERIFY(adding && adding != holder);
        // Side by side, the list window's title bar in reach of the pointer.
        listSub->setGeometry(0, 0, 660, 560);
        adding->parentWidget()->setGeometry(680, 0, 660, 560);
        adding->NewAC->trigger();
        for (int i = 0; i + 1 < typed.size(); i += 2)
            typeInto(adding, typed[i], typed[i + 1]);
        if (auto* classBox = adding->findChild<QComboBox*>(QStringLiteral("BigNoBox"))) {
            QVERIFY(classBox->count() > 0);
            classBox->setCurrentIndex(0);
            Q_EMIT classBox->activated(0);
        }
        port->answer(1);
        adding->SaveAc->trigger();
        QVERIFY2(Query(root->yearDb(), table).where(Cond::eq(codeField, typed[1])).exists(),
                 qPrintable(port->lastMessage()));

        const int titleBar = listSub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, listSub);
        movePointerTo(listSub->mapToGlobal(QPoint(listSub->width() / 2, titleBar / 2)));
        xdo({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY2(fm->MdiArea->activeSubWindow() == listSub, state().constData());
        QTRY_VERIFY(box->findText(shown) >= 0);
        // What the list showed stays chosen.
        QCOMPARE(box->currentText(), before);
    }

    void openedWindowTakesTheKeys_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("command");
        QTest::newRow("menu by keys") << "keys" << "ACJRNAc";
        QTest::newRow("menu by pointer") << "pointer" << "DepartAc";
        QTest::newRow("guide") << "guide" << "AcprjAc";
        QTest::newRow("tool box") << "toolbox" << "DepartAc";
    }
    // A window opened from the menu, the guide or the tool box stands in
    // front with the keys: F2 starts a new record at once.
    void openedWindowTakesTheKeys()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, from);
        QFETCH(QString, command);
        QAction* action = fm->action(command);
        if (from == QLatin1String("keys")) {
            // "例行" → "凭证建档作业".
            pressRealKey(QStringLiteral("alt+1"));
            QTRY_VERIFY(QApplication::activePopupWidget());
            pressRealKey(QStringLiteral("a"));
        } else if (from == QLatin1String("pointer")) {
            QMenu* menu = nullptr;
            for (QAction* top : fm->menuBar()->actions())
                if (top->menu() && top->menu()->actions().contains(action))
                    menu = top->menu();
            QVERIFY(menu);
            movePointerTo(fm->menuBar()->mapToGlobal(fm->menuBar()->actionGeometry(menu->menuAction()).center()));
            xdo({"click", "1"});
            QTRY_VERIFY(menu->isVisible());
            movePointerTo(menu->mapToGlobal(menu->actionGeometry(action).center()));
            QTRY_COMPARE(menu->activeAction(), action);
            xdo({"click", "1"});
        } else if (from == QLatin1String("guide")) {
            // "专案" → "专案档".
            guide()->LabelMNClick(5);
            clickWithPointer(guide()->picture(5, 1));
        } else {
            fm->ToolBox->AddToolButton(11, QStringLiteral("部门建档"), QString());
            fm->ToolBox->show();
            QVERIFY(QTest::qWaitForWindowExposed(fm->ToolBox));
            clickWithPointer(fm->ToolBox->buttons().last());
        }
        TOTOMTFm* opened = nullptr;
        QTRY_VERIFY2((opened = qobject_cast<TOTOMTFm*>(workingChild())), state().constData());
        QVERIFY(opened->objectName() != QLatin1String("wizardFRM"));
        pressRealKey(QStringLiteral("F2"));
        QTRY_VERIFY2(opened->windowTitle().endsWith(QStringLiteral("[新增中]")),
                     qPrintable(opened->windowTitle() + QLatin1Char(' ') + QString::fromUtf8(state())));
        QCOMPARE(workingChild(), static_cast<QWidget*>(opened));
    }

    void guideStaysBehindTheWindowWorkedIn_data()
    {
        QTest::addColumn<bool>("closeAll");
        QTest::newRow("report closed with its keys") << false;
        QTest::newRow("all windows closed from the window menu") << true;
    }
    // A new voucher being typed; the journal opened from the guide beside
    // it and closed again (or every window asked to close, which the
    // voucher declines): the voucher is in front with the keys, not the guide.
    void guideStaysBehindTheWindowWorkedIn()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(bool, closeAll);
        TOTOMTFm* voucher = openEntry(QStringLiteral("ACJRNAc"));
        QVERIFY(voucher);
        QTRY_VERIFY2(workingChild() == voucher, state().constData());
        pressRealKey(QStringLiteral("F2"));
        QTRY_VERIFY(voucher->windowTitle().endsWith(QStringLiteral("[新增中]")));
        // Side by side, so that the guide can be clicked.
        QMdiSubWindow* guideSub = fm->MdiArea->subWindowList().first();
        QMdiSubWindow* voucherSub = fm->MdiArea->activeSubWindow();
        voucherSub->setGeometry(0, 0, 560, 480);
        guideSub->move(580, 0);
        // "帐簿" → "日记簿".
        guide()->LabelMNClick(2);
        QTest::qWait(200);
        clickWithPointer(guide()->picture(2, 3));
        QWidget* journal = nullptr;
        QTRY_VERIFY2((journal = workingChild()) && journal != voucher && journal != guide(), state().constData());

        if (closeAll) {
            fm->action(QStringLiteral("WindowCloseAllAc"))->trigger();
        } else {
            pressRealKey(QStringLiteral("ctrl+q"));
        }
        QTRY_VERIFY2(fm->MdiArea->subWindowList().size() == 2, state().constData());
        QTRY_VERIFY2(workingChild() == voucher, state().constData());
        // Nothing arrives late and brings the guide up again.
        QTest::qWait(300);
        QVERIFY2(workingChild() == voucher, state().constData());
        QVERIFY(voucher->windowTitle().endsWith(QStringLiteral("[新增中]")));
    }

    void keysStayInTheWindowAfterItsSave_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ctrl+Q closes it") << "ctrl+q" << true;
        QTest::newRow("F3 edits again") << "F3" << false;
    }
    // The company settings, whose fields are all the window takes the keys
    // with: edited, saved with F11 and Enter on the question, its keys work
    // on, though the save has shut the field that had them.
    void keysStayInTheWindowAfterItsSave()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, key);
        QFETCH(bool, closes);
        TOTOMTFm* settings = openEntry(QStringLiteral("SysparAc"));
        QVERIFY(settings);
        QPointer<TOTOMTFm> alive(settings);
        QTRY_VERIFY2(workingChild() == settings, state().constData());
        pressRealKey(QStringLiteral("F3"));
        QTRY_COMPARE(settings->windowTitle(), QStringLiteral("公司资料档[编辑中]"));
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("x")});
        // The question as the program asks it, answered with Enter.
        WidgetPort dialogs;
        SetUiPort(&dialogs);
        bool answered = false;
        QTimer enter;
        enter.setInterval(50);
        connect(&enter, &QTimer::timeout, this, [&answered] {
            QWidget* box = QApplication::activeModalWidget();
            if (!answered && box && box->isActiveWindow()) {
                answered = true;
                pressRealKey(QStringLiteral("Return"));
            }
        });
        enter.start();
        pressRealKey(QStringLiteral("F11"));
        QTRY_VERIFY(answered);
        QTRY_COMPARE(settings->windowTitle(), QStringLiteral("公司资料档[浏览中]"));
        SetUiPort(port.get());
        // The question's box is gone once the title changes, but the window
        // manager hands the keys back a moment later: a key pressed before
        // that has nowhere to go, on any program.
        QTRY_VERIFY2(workingChild() == settings, state().constData());
        pressRealKey(key);
        if (closes)
            QTRY_VERIFY2(!alive, state().constData());
        else
            QTRY_COMPARE(settings->windowTitle(), QStringLiteral("公司资料档[编辑中]"));
    }

    // A child window maximized with the pointer and closed again: the guide,
    // which the area then activates, stays where it stood at its own size
    // (it once filled the area with its pages in the middle, 112 pixels
    // down) and is not left maximized in name either.
    void guideKeepsItsPlaceAfterAMaximizedWindow()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QMdiSubWindow* guideSub = fm->MdiArea->subWindowList().first();
        const QPoint pages = guide()->mapToGlobal(QPoint(0, 0));
        const QSize size = guideSub->size();
        TOTOMTFm* departments = openEntry(QStringLiteral("DepartAc"));
        QVERIFY(departments);
        QPointer<TOTOMTFm> alive(departments);
        QTRY_VERIFY2(workingChild() == departments, state().constData());
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        const int titleBar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        movePointerTo(sub->mapToGlobal(QPoint(sub->width() / 2, titleBar / 2)));
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        QTRY_VERIFY(sub->isMaximized());
        QTRY_VERIFY2(workingChild() == departments, state().constData());
        pressRealKey(QStringLiteral("ctrl+q"));
        QTRY_VERIFY(!alive);
        QTRY_COMPARE(fm->MdiArea->activeSubWindow(), guideSub);
        QCOMPARE(guide()->mapToGlobal(QPoint(0, 0)), pages);
        QCOMPARE(guideSub->size(), size);
        QTRY_VERIFY(!guideSub->isMaximized());
    }

    void windowsKeepTheirSizeAfterAMaximizedOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("明细分类帐查询's conditions") << "F1GAc";
        QTest::newRow("凭证科目集体替换") << "F1C4Ac";
        QTest::newRow("试算平衡表") << "F3F2Ac";
        QTest::newRow("币别建档") << "AcdolAc";
    }
    // Another window maximized with the pointer and closed: with nothing
    // open but the guide, each of these windows opens at the size of its
    // first opening (they once all came up stretched over the area, which
    // had left the guide maximized in name and maximizes every window it
    // activates after one that is).
    void windowsKeepTheirSizeAfterAMaximizedOne()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, command);
        QMdiSubWindow* first = openChild(command);
        QVERIFY2(first, state().constData());
        QVERIFY(!first->isMaximized());
        const QSize size = first->size();
        QVERIFY(size.width() < fm->MdiArea->viewport()->width() || size.height() < fm->MdiArea->viewport()->height());
        QVERIFY(CloseChildWindow(first->widget()));
        QTRY_COMPARE(fm->MdiArea->subWindowList().size(), 1);

        QMdiSubWindow* sub = openChild(QStringLiteral("DepartAc"));
        QVERIFY(sub);
        QPointer<QWidget> departments(sub->widget());
        QTRY_VERIFY2(workingChild() == departments, state().constData());
        const int titleBar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
        movePointerTo(sub->mapToGlobal(QPoint(sub->width() / 2, titleBar / 2)));
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        QTRY_VERIFY(sub->isMaximized());
        QTRY_VERIFY2(workingChild() == departments, state().constData());
        pressRealKey(QStringLiteral("ctrl+q"));
        QTRY_VERIFY(!departments);
        QTRY_COMPARE(fm->MdiArea->subWindowList().size(), 1);

        QMdiSubWindow* again = openChild(command);
        QVERIFY2(again, state().constData());
        QTest::qWait(300);   // nothing maximizes it late
        QVERIFY(!again->isMaximized());
        QCOMPARE(again->size(), size);
    }
};

QTEST_MAIN(TstX11WindowFocus)
#include "tst_x11_windowfocus.moc"
