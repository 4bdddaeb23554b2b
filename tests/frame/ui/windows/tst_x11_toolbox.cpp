// The tool box on a real X server. In the built program: right-clicking its
// placeholder opens the set-up, three functions go in and some come out
// again, 结束 closes it, and the program goes on (it once died there). With
// the main window here: the box stays hidden while the login is in front,
// then stands below the main window's menu bar and above the main window,
// also when the main window comes to the front; it shows every button, in
// the client area's top right corner, clear of a maximised child window's
// tool bar; on a bare X server and under a window manager (openbox, an X
// server of its own).
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/shell/SessionHooks.h"
#include "frame/ui/TMainFm.h"
#include "frame/data/TableAccess.h"
#include "frame/session/ToolBoxStore.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/ToolBox.h"
#include "frame/ui/windows/WindowFit.h"
#include "support/MainWindowRoad.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/UserToolBoxes.h"
#include "support/X11Input.h"
#include "support/X11Program.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qw;
using namespace qwtest;

namespace {

// The tool box order stored for a user: its function numbers in button order.
QList<int> storedOrder(const QString& companyDir, const QString& user)
{
    const auto db = Database::open(companyDir);
    const QString order = Query(db, "QRUN").select({"PRIGHTS"}).where(Cond::eq("USER_NAME", user)).scalar().toString();
    Database::releaseAll();
    return ToolOrderNumbers(order);
}

// Waits until the stored order has `count` functions.
bool waitForStored(const QString& companyDir, const QString& user, int count)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 15000) {
        if (storedOrder(companyDir, user).size() == count)
            return true;
        QTest::qWait(200);
    }
    return false;
}

// The main window maximized as the program shows it after a login, with the
// user's tool box shown: these functions' buttons, in the client area's
// corner. False when the main window or the box did not come up.
bool showMainWithToolBox(std::unique_ptr<TMainFm>& fm, const TestDataRoot& root, const QList<int>& functions,
                         bool withGuide)
{
    if (!GiveToolBox(CurrentUserName, functions) || !showMainWindowMaximized(fm, root.companyDb(), withGuide))
        return false;
    Session.loadUserToolBox(CurrentUserName);
    return QTest::qWaitFor([&] { return fm->ToolBox->isVisible(); }) && QTest::qWaitForWindowExposed(fm->ToolBox);
}

} // namespace

class TstX11ToolBox : public QObject {
    Q_OBJECT
    X11Scratch scratch;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    // The built program: set-up by a right click on the placeholder, three
    // functions in, one out, 结束; then by a right click on a button, the
    // rest out again and the placeholder back.
    void rightClickSetUpAddsAndRemoves()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("runs on the test's own display");
        const QString missing = scratch.missing();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const int year = QDate::currentDate().year();
        TestPort port;
        TestDataRoot root(year, QStringLiteral("ADMIN"));
        const QString companyDir = root.companyDir();
        DeleteRows(root.companyDb(), "VGPASS", Cond::ne("USER_NAME", "ADMIN"));
        qwtest::ListOwnCompany(root, "001", QStringLiteral("测试公司"));
        // An empty tool box, shown.
        QVERIFY(GiveToolBox("ADMIN", {}));
        Database::releaseAll();

        X11Program proc(scratch, {root.root()});
        QVERIFY(proc.started());
        const QString company = proc.waitForWindow(QStringLiteral("^公司主档建档"));
        QVERIFY2(!company.isEmpty(), proc.said().constData());
        QTest::qWait(500);
        // Not in front of the company window and its login.
        QVERIFY(proc.windows(exactTitle(QStringLiteral("工具盒"))).isEmpty());
        pressKeys(company, {"a", "Tab", "Tab", "space"});
        QVERIFY2(!proc.waitForWindow(QStringLiteral("^栖梧财务软件 --- ")).isEmpty(), proc.said().constData());
        const QString box = proc.waitForWindow(exactTitle(QStringLiteral("工具盒")));
        QVERIFY2(!box.isEmpty(), proc.said().constData());
        QTest::qWait(500);

        const auto openSetUp = [&] {
            // The right button on the first button.
            xdo({"mousemove", "--window", box, "20", "22"});
            xdo({"click", "3"});
            return proc.waitForWindow(exactTitle(QStringLiteral("工具盒设定")));
        };
        QString setup = openSetUp();
        QVERIFY2(!setup.isEmpty(), proc.said().constData());
        QTest::qWait(500);
        // The tree has the focus: down to a function, Tab to "加入", space;
        // groups are not added, so on until three went in.
        for (int tries = 0, added = 0; added < 3; ++tries) {
            QVERIFY2(tries < 40, "three functions did not go in");
            pressKeys(setup, {"Down", "Tab", "space"});
            if (storedOrder(companyDir, "ADMIN").size() > added)
                ++added;
            pressKeys(setup, {"shift+Tab"});
        }
        QCOMPARE(storedOrder(companyDir, "ADMIN").size(), 3);
        // From the tree past 加入, 除去 and 结束 to the loaded list; its first
        // row out.
        pressKeys(setup, {"Tab", "Tab", "Tab", "Tab", "Home", "shift+Tab", "shift+Tab", "space"});
        QVERIFY(waitForStored(companyDir, "ADMIN", 2));
        pressKeys(setup, {"alt+c"});
        QTRY_VERIFY_WITH_TIMEOUT(proc.windows(exactTitle(QStringLiteral("工具盒设定"))).isEmpty(), 10000);
        QTest::qWait(1000);
        QCOMPARE(proc.process().state(), QProcess::Running);

        // Again, from a real button: everything out, the placeholder back.
        setup = openSetUp();
        QVERIFY2(!setup.isEmpty(), proc.said().constData());
        QTest::qWait(500);
        pressKeys(setup, {"Tab", "Tab", "Tab", "Tab", "Home", "shift+Tab", "shift+Tab", "space"});
        QVERIFY(waitForStored(companyDir, "ADMIN", 1));
        pressKeys(setup, {"Tab", "Tab", "Home", "shift+Tab", "shift+Tab", "space"});
        QVERIFY(waitForStored(companyDir, "ADMIN", 0));
        pressKeys(setup, {"alt+c"});
        QTRY_VERIFY_WITH_TIMEOUT(proc.windows(exactTitle(QStringLiteral("工具盒设定"))).isEmpty(), 10000);
        QTest::qWait(1000);
        QCOMPARE(proc.process().state(), QProcess::Running);
        QVERIFY(!proc.windows(exactTitle(QStringLiteral("工具盒"))).isEmpty());
    }

    // The same checks of the box's place under openbox, on an X server of its own.
    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager(
            {QStringLiteral("boxStandsWithItsMainWindow"), QStringLiteral("boxShowsEveryButtonClearOfTheChild"),
             QStringLiteral("boxKeepsTheUsersSizeAndPlace"), QStringLiteral("oneClickOpensTheButtonsWindow"),
             QStringLiteral("boxToldItsPlaceBeforeItsFrame")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // The widest windows on a laptop's screen under openbox.
    void underOpenboxOnALaptopScreen()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager({QStringLiteral("windowOpensWithItsCloseBoxFree")},
                                                             QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void windowOpensWithItsCloseBoxFree_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("debitCredit");   // the voucher window with debit and credit columns
        QTest::newRow("凭证作业") << "ACJRNAc" << false;
        QTest::newRow("凭证作业, debit and credit columns") << "ACJRNAc" << true;
        QTest::newRow("常用分录") << "AcmonAc" << false;
        QTest::newRow("L/C 作业") << "Aclc1Ac" << false;
    }
    // After a restart the box of twelve buttons stands in the top right corner
    // of the maximised main window; a wide window opened from the menu has
    // its title-bar buttons clear of the box, the whole window in the area,
    // and its close box closes it under the real pointer. The voucher
    // window once opened with its close box under the box.
    void windowOpensWithItsCloseBoxFree()
    {
        if (!PrivateDisplay::onOwnScreen())
            QSKIP("runs under openbox (underOpenboxOnALaptopScreen)");
        QFETCH(QString, command);
        QFETCH(bool, debitCredit);
        TestPort port;
        TestDataRoot root;
        UseDebitCreditEntry = debitCredit;
        struct Reset {
            ~Reset() { UseDebitCreditEntry = false; }
        } reset;
        std::unique_ptr<TMainFm> fm;
        QVERIFY(showMainWithToolBox(fm, root, {17, 18, 19, 20, 29, 30, 31, 32, 33, 34, 35, 36}, true));
        ToolBoxWindow* box = fm->ToolBox;
        // The window manager's answers, however late they come on a busy
        // machine: the main window maximised, filling the screen, and the
        // box framed, its frame in the top right corner of the client area.
        // Both as the window system tells them: the widgets learn their
        // frames only from a move or a resize that comes after them.
        const auto clientArea = [&] { return QRect(fm->centralWidget()->mapToGlobal(QPoint(0, 0)), fm->centralWidget()->size()); };
        const auto boxFramed = [&] { return box->windowHandle()->frameGeometry(); };
        const QRect screen = fm->screen()->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(fm->windowHandle()->frameGeometry() == screen && boxFramed().size() != box->size()
                                      && boxFramed().topRight() == clientArea().topRight(),
                                  qPrintable(QStringLiteral("box %1,%2 %3x%4, client area %5,%6 %7x%8")
                                                 .arg(boxFramed().x()).arg(boxFramed().y())
                                                 .arg(boxFramed().width()).arg(boxFramed().height())
                                                 .arg(clientArea().x()).arg(clientArea().y())
                                                 .arg(clientArea().width()).arg(clientArea().height())),
                                  20000);
        const QRect client = clientArea();
        const QRect boxFrame = boxFramed();

        fm->action(command)->trigger();
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        QVERIFY(sub && sub->widget() && sub->widget()->objectName() != QLatin1String("wizardFRM"));
        QVERIFY2(sub->width() > client.width() - boxFrame.width(),
                 qPrintable(QStringLiteral("%1 wide: the box stands beside it").arg(sub->width())));
        QWidget* area = fm->MdiArea->viewport();
        QVERIFY2(QRect(QPoint(0, 0), area->size()).contains(sub->geometry()),
                 qPrintable(QStringLiteral("window at %1,%2 %3x%4").arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
        for (const QRect& b : TitleBarButtons(sub))
            QVERIFY2(!QRect(sub->mapToGlobal(b.topLeft()), b.size()).intersects(boxFrame),
                     qPrintable(QStringLiteral("a title-bar button at %1,%2 under the box at %3,%4")
                                    .arg(sub->mapToGlobal(b.topLeft()).x()).arg(sub->mapToGlobal(b.topLeft()).y())
                                    .arg(boxFrame.x()).arg(boxFrame.y())));
        // Its close box clicked.
        const QRect closeBox = TitleBarPart(sub, QStyle::SC_TitleBarCloseButton);
        QVERIFY(!closeBox.isEmpty());
        QPointer<QMdiSubWindow> open(sub);
        movePointerTo(sub->mapToGlobal(closeBox.center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY2(!open || !open->isVisible(), qPrintable(port.lastMessage()));
        closeMainWindow(fm, port);
    }

    void boxStandsWithItsMainWindow()
    {
        TestPort port;
        TestDataRoot root;
        InsertRow(root.companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))}});
        QVERIFY(GiveToolBox("CLERK", {17, 30}));
        MainlandMode = true;
        TMainFm fm;
        fm.terminate = [] {};
        MainlandMode = false;
        fm.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
        ToolBoxWindow* box = fm.ToolBox;

        // The login happens while the company window is in front and the
        // main window not yet up: the box waits for it.
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        QCOMPARE(box->buttons().size(), 2);
        QTest::qWait(200);
        QVERIFY(!box->isVisible());
        QVERIFY(fm.action(QStringLiteral("ToolAc"))->isChecked());

        fm.show();
        fm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fm));
        QTRY_VERIFY(box->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // Below the menu bar: the 系统 menu stays in reach.
        QMenuBar* bar = fm.menuBar();
        const QRect menu(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        QTRY_VERIFY2(!box->frameGeometry().intersects(menu),
                     qPrintable(QStringLiteral("box %1,%2 over the menu bar at %3,%4")
                                    .arg(box->frameGeometry().x()).arg(box->frameGeometry().y())
                                    .arg(menu.x()).arg(menu.bottom())));
        // Above the main window, also after the main window came to the front.
        const auto above = [&] {
            const QList<quint64> stack = x11StackingOrder();
            qsizetype mainAt = -1, boxAt = -1;
            for (qsizetype i = 0; i < stack.size(); ++i) {
                if (stack[i] == fm.winId() || stack[i] == fm.effectiveWinId())
                    mainAt = i;
                if (stack[i] == box->winId())
                    boxAt = i;
            }
            return mainAt >= 0 && boxAt > mainAt;
        };
        QTRY_VERIFY(above());
        // Another window in front, then the main window again.
        QWidget other;
        other.setWindowTitle(QStringLiteral("其它"));
        other.setGeometry(fm.geometry().adjusted(100, 100, -100, -100));
        other.show();
        other.raise();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.hide();
        fm.raise();
        fm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fm));
        QTRY_VERIFY(above());

        // Logged off, the box goes with the main window.
        Session.saveUserToolBox(QStringLiteral("CLERK"));
        QTRY_VERIFY(!box->isVisible());
    }

    void boxShowsEveryButtonClearOfTheChild_data()
    {
        // The window manager's answers to the box's asks: at once; held back
        // until the box has stopped waiting for them; or the answer to one
        // change read only after the next change was asked, and the answer to
        // that one late.
        QTest::addColumn<int>("heldBack");
        QTest::newRow("answered at once") << 0;
        QTest::newRow("answered late") << 1;
        QTest::newRow("an older answer read after a newer ask") << 2;
    }
    // Eight buttons, all in sight, and two more added while it is shown; the
    // box in the client area's top right corner, clear of the tool bar of a
    // maximised child window and of the menu bar, in one row. It once stood
    // over the child's first buttons and showed only the first four, and
    // once, on a busy computer, ended two rows high.
    void boxShowsEveryButtonClearOfTheChild()
    {
        QFETCH(int, heldBack);
        if (heldBack > 0 && !HeldWindowManager().held())
            QSKIP("needs the window manager of its own screen");
        // Changes of the box, one after the other, as the row says; a hold
        // lasts longer than the box waits for answers.
        const auto whileHeld = [heldBack](const QList<std::function<void()>>& changes) {
            std::unique_ptr<HeldWindowManager> hold;
            for (qsizetype i = 0; i < changes.size(); ++i) {
                if (heldBack > 0)
                    hold = std::make_unique<HeldWindowManager>();
                changes[i]();
                if (heldBack == 2 && i + 1 < changes.size()) {
                    // Asked; the window manager answers while the program
                    // does not read, and its answer is read after the next ask.
                    QCoreApplication::processEvents();
                    hold.reset();
                    QThread::msleep(300);
                }
            }
            if (heldBack > 0)
                QTest::qWait(1500);
        };
        TestPort port;
        TestDataRoot root;
        InsertRow(root.companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))}});
        QVERIFY(GiveToolBox("CLERK", {17, 18, 19, 20, 29, 30, 31, 32}));
        MainlandMode = true;
        TMainFm fm;
        fm.terminate = [] {};
        MainlandMode = false;
        fm.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(40, 40, -40, -40));
        ToolBoxWindow* box = fm.ToolBox;
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        fm.show();
        fm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fm));

        // A child window with a tool bar at its top left, as the entry windows have, maximised.
        auto* child = new QWidget;
        child->setWindowTitle(QStringLiteral("会计科目建档"));
        auto* bar = new QToolBar(child);
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        for (const char* caption : {"新增", "修改", "删除", "查询", "到头", "上一笔", "下一笔", "到尾", "存档", "取消", "关闭"})
            bar->addAction(QString::fromUtf8(caption));
        auto* layout = new QVBoxLayout(child);
        layout->addWidget(bar);
        layout->addStretch(1);
        QMdiSubWindow* sub = AddChildWindow(child);
        QVERIFY(sub);
        sub->showMaximized();
        QTRY_VERIFY(box->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(box));

        QMenuBar* menu = fm.menuBar();
        const auto where = [&] {
            const QRect f = box->frameGeometry();
            return QStringLiteral("box %1,%2 %3x%4, client area %5,%6 %7x%8")
                .arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height())
                .arg(fm.centralWidget()->mapToGlobal(QPoint(0, 0)).x())
                .arg(fm.centralWidget()->mapToGlobal(QPoint(0, 0)).y())
                .arg(fm.centralWidget()->width()).arg(fm.centralWidget()->height());
        };
        // Each button shown, inside the box, none over another.
        const auto allInSight = [&] {
            QList<QRect> seen;
            for (ToolBoxButton* b : box->buttons()) {
                const QRect r(b->mapTo(box, QPoint(0, 0)), b->size());
                if (!b->isVisible() || !box->rect().contains(r))
                    return false;
                for (const QRect& other : std::as_const(seen))
                    if (other.intersects(r))
                        return false;
                seen << r;
            }
            return true;
        };
        const auto clear = [&] {
            const QRect f = box->frameGeometry();
            if (f.intersects(QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size())))
                return false;
            for (QToolButton* t : bar->findChildren<QToolButton*>())
                if (t->isVisible() && f.intersects(QRect(t->mapToGlobal(QPoint(0, 0)), t->size())))
                    return false;
            return true;
        };
        const auto inTheCorner = [&] {
            const QRect client(fm.centralWidget()->mapToGlobal(QPoint(0, 0)), fm.centralWidget()->size());
            const QRect f = box->frameGeometry();
            return client.contains(f) && client.right() - f.right() < 8 && f.top() - client.top() < 8;
        };
        QCOMPARE(box->buttons().size(), 8);
        QTRY_VERIFY2(allInSight(), qPrintable(where()));
        whileHeld({[&] { box->AddToolButton(33, QStringLiteral("固定资产分类"), QString()); },
                   [&] { box->AddToolButton(34, QStringLiteral("固定资产建档"), QString()); }});
        QCOMPARE(box->buttons().size(), 10);
        QTRY_VERIFY2(allInSight(), qPrintable(where()));
        QTRY_VERIFY2(clear(), qPrintable(where()));
        QTRY_VERIFY2(inTheCorner(), qPrintable(where()));

        // The main window up to the screen's right edge: a box growing in
        // the corner must not be narrowed by the screen's edge, nor be left
        // where it stood before it grew.
        whileHeld({[&] { fm.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(120, 40, 0, -40)); }});
        QTRY_VERIFY2(inTheCorner(), qPrintable(where()));
        whileHeld({[&] { box->AddToolButton(35, QStringLiteral("功能35"), QString()); },
                   [&] {
                       for (int n : {36, 37})
                           box->AddToolButton(n, QStringLiteral("功能%1").arg(n), QString());
                   }});
        const auto oneRow = [&] { return box->height() == box->buttons().first()->height() + 2; };
        QTRY_VERIFY2(inTheCorner() && allInSight() && oneRow(), qPrintable(where()));
        // And so it stays once the window system has settled.
        QTest::qWait(1500);
        QVERIFY2(inTheCorner() && allInSight() && oneRow(), qPrintable(where()));
        Session.saveUserToolBox(QStringLiteral("CLERK"));
    }

    // With the real pointer, one click on a button opens its window, in the
    // box as the program shows it after a login; the output-tax file's
    // button is disabled with its command while the regional switch is on,
    // and only its hot key opens the file. A click on that button once
    // seemed lost.
    void oneClickOpensTheButtonsWindow()
    {
        if (!ownOpenboxRun())
            QSKIP("runs under openbox (underAWindowManager)");
        TestPort port;
        TestDataRoot root;
        std::unique_ptr<TMainFm> fm;
        QVERIFY(showMainWithToolBox(fm, root, {17, 31, 18, 11, 14, 33}, true));
        ToolBoxWindow* box = fm->ToolBox;
        QTest::qWait(1000);
        QCOMPARE(box->buttons().size(), 6);
        const auto opened = [&]() -> QString {
            QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
            return sub && sub->widget() && sub->widget()->objectName() != QLatin1String("wizardFRM") ? sub->windowTitle() : QString();
        };
        const auto closeChildren = [&] {
            for (QMdiSubWindow* sub : fm->MdiArea->subWindowList())
                if (sub->widget() && sub->widget()->objectName() != QLatin1String("wizardFRM"))
                    sub->close();
            QTRY_VERIFY(opened().isEmpty());
        };
        for (ToolBoxButton* b : box->buttons()) {
            const QString caption = b->text();
            clickWithPointer(b);
            if (b->number() == 31) {
                QVERIFY(!b->isEnabled());
                QTest::qWait(1000);
                QVERIFY2(opened().isEmpty(), qPrintable(opened()));
                // Its hot key, Ctrl and its place in the box.
                movePointerTo(fm->MdiArea->mapToGlobal(QPoint(20, 200)));
                pressRealKey(QStringLiteral("ctrl+%1").arg(b->index));
            }
            QTRY_VERIFY2(opened().startsWith(caption), qPrintable(caption + QStringLiteral(" → ") + opened()));
            closeChildren();
        }
        closeMainWindow(fm, port);
    }

    // On a busy machine the window system may say where the box stands
    // before the window manager has framed it: that is the answer to the
    // box's own ask, not the user's move, and once framed the box stands in
    // the client area's top right corner. It once stayed where that first
    // answer had put it, a title bar too low, as if the user had put it there.
    void boxToldItsPlaceBeforeItsFrame()
    {
        if (!ownOpenboxRun())
            QSKIP("runs under openbox (underAWindowManager)");
        TestPort port;
        TestDataRoot root;
        QVERIFY(GiveToolBox(CurrentUserName, {17, 18, 19, 20}));
        std::unique_ptr<TMainFm> fm;
        QVERIFY(showMainWindowMaximized(fm, root.companyDb(), false));
        const QRect screen = fm->screen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(fm->windowHandle()->frameGeometry() == screen, 20000);
        ToolBoxWindow* box = fm->ToolBox;
        {
            // Shown while the window manager has not yet framed it, and told
            // that it stands where it asked to.
            HeldWindowManager hold;
            QVERIFY(hold.held());
            Session.loadUserToolBox(CurrentUserName);
            QVERIFY(box->isVisible());
            QVERIFY(box->windowHandle()->frameMargins().isNull());
            QMoveEvent told(box->windowHandle()->geometry().topLeft(), box->windowHandle()->geometry().topLeft());
            QCoreApplication::sendEvent(box->windowHandle(), &told);
        }
        const auto client = [&] { return QRect(fm->centralWidget()->mapToGlobal(QPoint(0, 0)), fm->centralWidget()->size()); };
        const auto framed = [&] { return box->windowHandle()->frameGeometry(); };
        QTRY_VERIFY2_WITH_TIMEOUT(framed().size() != box->size() && framed().topRight() == client().topRight(),
                                  qPrintable(QStringLiteral("box %1,%2 %3x%4, client area %5,%6 %7x%8")
                                                 .arg(framed().x()).arg(framed().y()).arg(framed().width())
                                                 .arg(framed().height()).arg(client().x()).arg(client().y())
                                                 .arg(client().width()).arg(client().height())),
                                  20000);
        closeMainWindow(fm, port);
    }

    // Sized narrower from outside the program, as the user does on its
    // frame, the box takes the rows its width needs and stays in the corner;
    // moved, it stays where it was put, also when the main window moves.
    void boxKeepsTheUsersSizeAndPlace()
    {
        if (!ownOpenboxRun())
            QSKIP("runs under openbox (underAWindowManager)");
        TestPort port;
        TestDataRoot root;
        std::unique_ptr<TMainFm> fm;
        QVERIFY(showMainWithToolBox(fm, root, {17, 18, 19, 20, 29, 30, 31, 32}, false));
        ToolBoxWindow* box = fm->ToolBox;
        const auto client = [&] { return QRect(fm->centralWidget()->mapToGlobal(QPoint(0, 0)), fm->centralWidget()->size()); };
        const auto where = [&] {
            const QRect f = box->frameGeometry();
            return QStringLiteral("box %1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
        };
        QTRY_VERIFY2(client().right() - box->frameGeometry().right() < 8 && box->height() == 47, qPrintable(where()));
        QTest::qWait(1000);

        // Four buttons wide: two rows, every button in sight, in the corner.
        const QString id = QString::number(box->winId());
        xdo({QStringLiteral("windowsize"), id, QStringLiteral("158"), QStringLiteral("47")});
        const auto twoRows = [&] {
            for (ToolBoxButton* b : box->buttons())
                if (!box->rect().contains(QRect(b->mapTo(box, QPoint(0, 0)), b->size())))
                    return false;
            return box->width() == 158 && box->height() == 92;
        };
        QTRY_VERIFY2(twoRows() && client().right() - box->frameGeometry().right() < 8, qPrintable(where()));

        // Put elsewhere: it stays there when the main window moves.
        xdo({QStringLiteral("windowmove"), id, QStringLiteral("300"), QStringLiteral("400")});
        // The window or its frame there, as the window manager reads the move.
        QTRY_VERIFY2((box->frameGeometry().topLeft() - QPoint(300, 400)).manhattanLength() < 40, qPrintable(where()));
        QTest::qWait(1000);
        const QPoint put = box->frameGeometry().topLeft();
        fm->showNormal();
        fm->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(60, 60, -60, -60));
        QTest::qWait(1500);
        QVERIFY2(box->frameGeometry().topLeft() == put && twoRows(), qPrintable(where()));
        closeMainWindow(fm, port);
    }
};

QTEST_MAIN(TstX11ToolBox)
#include "tst_x11_toolbox.moc"
