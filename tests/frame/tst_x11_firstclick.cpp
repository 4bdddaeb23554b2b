// The first click after a login, under openbox: the program's start as
// app/main.cpp makes it (the main window, the operation guide, the company
// window with its login), then one click of the real pointer on the menu bar
// opens the 系统 menu, one on a picture of the guide opens its window and
// one on that window's close box closes it; the same after 切换用户, chosen
// with the pointer from that menu. The main window once took no click after
// the login until some other window had opened and closed: the tool box,
// made ready during the login, had turned the main window's menu bar, window
// area and status bar into X windows of their own. One click of 登录 logs in
// a user typed into the user list, also while its list is open.
#include "frame/session/Globals.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/TSelCompFm.h"
#include "frame/ui/TSelUserDFm.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/ToolBox.h"
#include "frame/ui/windows/WindowFit.h"
#include "support/MainWindowRoad.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/UserToolBoxes.h"
#include "support/X11Input.h"
#include "support/X11Program.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace qw;
using namespace qwtest;

namespace {

// The login's own button pressed as the user chose: Enter, or a click of the
// real pointer on it, once its window has the keys.
void logIn(QWidget* window, QPushButton* ok, bool byClick)
{
    QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 10000);
    if (byClick)
        clickWithPointer(ok);
    else
        pressRealKey(QStringLiteral("Return"));
}

// One click of the real pointer on 系统(S) opens its menu.
QMenu* openSystemMenu(TMainFm& fm)
{
    QMenuBar* bar = fm.menuBar();
    QAction* system = bar->actions().value(0);
    if (!system || !system->menu())
        return nullptr;
    clickWithPointer(bar, bar->actionGeometry(system).center());
    QElapsedTimer t;
    t.start();
    while (QApplication::activePopupWidget() != system->menu() && t.elapsed() < 10000)
        QTest::qWait(50);
    return QApplication::activePopupWidget() == system->menu() ? system->menu() : nullptr;
}

// The main window and its child windows take the pointer: the menu opens
// and closes again, a picture of the guide opens 常用分录, and the close
// box of that window closes it.
void clicksAnswer(TMainFm& fm, TwizardFRM* guide)
{
    // Nothing inside the main window is an X window of its own.
    for (QWidget* w : fm.findChildren<QWidget*>())
        QVERIFY2(w->isWindow() || !w->internalWinId(), qPrintable(w->objectName() + QStringLiteral(" is a window of its own")));
    QVERIFY2(openSystemMenu(fm), "the first click on the menu bar opened no menu");
    pressRealKey(QStringLiteral("Escape"));
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QLabel* picture = guide->picture(1, 7);
    QVERIFY(picture && picture->isVisible());
    clickWithPointer(picture);
    const auto opened = [&]() -> QMdiSubWindow* {
        QMdiSubWindow* sub = fm.MdiArea->activeSubWindow();
        return sub && sub->widget() && sub->widget() != guide ? sub : nullptr;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(opened(), "a click on a picture of the guide opened no window", 10000);
    QPointer<QMdiSubWindow> sub = opened();
    QVERIFY2(sub->windowTitle().startsWith(QStringLiteral("常用分录")), qPrintable(sub->windowTitle()));
    const QRect closeBox = TitleBarPart(sub, QStyle::SC_TitleBarCloseButton);
    QVERIFY(!closeBox.isEmpty());
    clickWithPointer(sub, closeBox.center());
    QTRY_VERIFY2_WITH_TIMEOUT(!sub || !sub->isVisible(), "a click on the close box left the window open", 10000);
}

} // namespace

class TstX11FirstClick : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager(
            {QStringLiteral("firstClickAfterLogin"), QStringLiteral("oneClickLogsInATypedUser")}, QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void firstClickAfterLogin_data()
    {
        QTest::addColumn<bool>("byClick");       // 登录 clicked, else Enter
        QTest::addColumn<bool>("withToolBox");   // the user's tool box shown
        QTest::newRow("logged in by Enter") << false << false;
        QTest::newRow("logged in by a click") << true << false;
        QTest::newRow("logged in by a click, the tool box shown") << true << true;
    }
    void firstClickAfterLogin()
    {
        if (!ownOpenboxRun())
            QSKIP("runs under openbox (underAWindowManager)");
        QFETCH(bool, byClick);
        QFETCH(bool, withToolBox);
        TestPort port;
        TestDataRoot root(QDate::currentDate().year(), QStringLiteral("ADMIN"));
        ListOwnCompany(root, QStringLiteral("001"), QStringLiteral("测试公司"));
        grantEveryRight(root.companyDb());
        // A newcomer has no tool box stored.
        if (withToolBox)
            QVERIFY(GiveToolBox(QStringLiteral("ADMIN"), {17, 30}));
        CurrentUserName.clear();
        LoggedOn = false;
        CompanyChosen = false;

        // As the program starts.
        MainWindowRoad::prepareApplication();
        MainlandMode = true;
        auto fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
        TwizardFRM* guide = OpenOperationGuide();
        QVERIFY(guide);
        // The company window is modal: worked from inside its own loop.
        WhenModal<TSelCompFm> company([&](TSelCompFm* w) {
            QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 10000);
            // ADMIN chosen by the keys in the user list, which has them.
            pressRealKey(QStringLiteral("a"));
            QTRY_COMPARE(w->ComboBox2->currentText(), QStringLiteral("ADMIN"));
            logIn(w, w->BtnOK, byClick);
        });
        QTimer::singleShot(0, fm.get(), &TMainFm::ShowCompanyWindow);
        QTRY_VERIFY_WITH_TIMEOUT(company.done() && LoggedOn && fm->isVisible() && fm->isActiveWindow(), 30000);
        if (withToolBox)
            QTRY_VERIFY(fm->ToolBox->isVisible());
        clicksAnswer(*fm, guide);
        if (QTest::currentTestFailed())
            return;

        // 切换用户 from the menu with the pointer; the last user is offered.
        WhenModal<TSelUserDFm> login([&](TSelUserDFm* w) {
            QTRY_COMPARE(w->User_NameEdit->text(), QStringLiteral("ADMIN"));
            logIn(w, w->BtnOK, byClick);
        });
        QMenu* menu = openSystemMenu(*fm);
        QVERIFY2(menu, "the menu bar took no click");
        clickWithPointer(menu, menu->actionGeometry(fm->action(QStringLiteral("ChgUserAc"))).center());
        QTRY_VERIFY_WITH_TIMEOUT(login.done() && !QApplication::activeModalWidget() && fm->isActiveWindow(), 30000);
        QCOMPARE(CurrentUserName, QStringLiteral("ADMIN"));
        QVERIFY(LoggedOn);
        clicksAnswer(*fm, guide);

        CompanyChosen = false;
        closeMainWindow(fm, port);
        LoggedOn = false;
    }

    void oneClickLogsInATypedUser_data()
    {
        QTest::addColumn<bool>("listClicked");   // the user list opened by a click first
        QTest::addColumn<QString>("typed");      // into the user list; none: ADMIN chosen before
        QTest::newRow("user list clicked, ADMIN typed") << true << "ADMIN";
        QTest::newRow("ADMIN typed into the user list") << false << "ADMIN";
        QTest::newRow("ADMIN shown, its list clicked open") << true << "";
    }
    // The company window of a first start: ADMIN typed into the user list
    // (clicked open first or not), or chosen before and the list clicked
    // open, then 登录 clicked once with the real pointer logs in. The open
    // list once swallowed that click and kept what it showed before the
    // name was typed, without a word. On a busy machine the company window
    // once went to the screen's corner just after it came up, and the
    // click meant for its user list landed beside it.
    void oneClickLogsInATypedUser()
    {
        if (!ownOpenboxRun())
            QSKIP("runs under openbox (underAWindowManager)");
        QFETCH(bool, listClicked);
        QFETCH(QString, typed);
        TestPort port;
        TestDataRoot root(QDate::currentDate().year(), QStringLiteral("ADMIN"));
        ListOwnCompany(root, QStringLiteral("001"), QStringLiteral("测试公司"));
        grantEveryRight(root.companyDb());
        CurrentUserName.clear();
        LoggedOn = false;
        CompanyChosen = false;
        MainWindowRoad::prepareApplication();
        MainlandMode = true;
        auto fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
        int clicks = 0;
        QString shown;
        WhenModal<TSelCompFm> company([&](TSelCompFm* w) {
            QPointer<TSelCompFm> alive(w);
            // Left when a check gives up, so that the test goes on.
            const auto leaving = qScopeGuard([&] {
                if (alive && alive->isVisible())
                    alive->BtnCancel->click();
            });
            QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 10000);
            QCOMPARE(w->ComboBox2->currentText(), QString());
            QTRY_VERIFY(w->ComboBox2->hasFocus());
            if (typed.isEmpty())
                w->ComboBox2->setCurrentIndex(w->ComboBox2->findText(QStringLiteral("ADMIN")));
            if (listClicked) {
                clickWithPointer(w->ComboBox2);
                // The list opens once the press came through the window
                // manager, which under load takes more than a moment.
                QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget(), 15000);
            }
            if (!typed.isEmpty())
                xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), typed});
            QTRY_COMPARE(w->ComboBox2->currentText(), QStringLiteral("ADMIN"));
            shown = w->ComboBox2->currentText();
            clickWithPointer(w->BtnOK);
            ++clicks;
            // A second click, as the user gave one when nothing happened.
            if (!QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 5000) && alive) {
                clickWithPointer(alive->BtnOK);
                ++clicks;
                (void)QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 5000);
            }
        });
        QTimer::singleShot(0, fm.get(), &TMainFm::ShowCompanyWindow);
        QTRY_VERIFY_WITH_TIMEOUT(company.done() && !QApplication::activeModalWidget(), 60000);
        QVERIFY2(LoggedOn, qPrintable(port.lastMessage()));
        QCOMPARE(shown, QStringLiteral("ADMIN"));
        QCOMPARE(CurrentUserName, QStringLiteral("ADMIN"));
        QCOMPARE(clicks, 1);
        QVERIFY2(port.messages.isEmpty(), qPrintable(port.lastMessage()));
        CompanyChosen = false;
        closeMainWindow(fm, port);
        LoggedOn = false;
    }
};

QTEST_MAIN(TstX11FirstClick)
#include "tst_x11_firstclick.moc"
