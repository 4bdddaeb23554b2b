// After a dialog of any subsystem closes (with whatever progress window and
// messages its work brought up), the keyboard and the top of the stack are
// back in the window that opened it: never the operation guide, which a
// click or a typed amount would otherwise hit. On a bare X server and under
// a window manager (openbox, an X server of its own).
#include "app/ProgramCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/ui/TMainFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TMultiAskMenu.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/WidgetPort.h"
#include "frame/ui/windows/WindowFit.h"
#include "support/TestDataRoot.h"
#include "support/X11Input.h"
#include "support/X11Program.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace qw;

namespace {

// Answers the modal windows that come up: the first other than a message
// box by its OK (accept) or by leaving it; every message box by its default
// button, as Enter would.
class Answerer : public QObject {
public:
    Answerer(bool accept) : m_accept(accept)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(); });
        m_timer.start();
    }
    QStringList seen;

private:
    void step()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last || seen.size() > 12)
            return;
        m_last = w;
        seen << QString::fromLatin1(w->metaObject()->className());
        if (auto* box = qobject_cast<TMultiAskMenu*>(w)) {
            const int b = box->defaultButton() > 0 ? box->defaultButton() : 1;
            QPushButton* buttons[] = {box->Button1, box->Button2, box->Button3};
            buttons[b - 1]->click();
            return;
        }
        if (m_accept && !m_answered) {
            m_answered = true;
            if (auto* ok = w->findChild<QPushButton*>(QStringLiteral("bbtnOK"))) {
                ok->click();
                return;
            }
            if (auto* d = qobject_cast<QDialog*>(w)) {
                d->accept();
                return;
            }
        }
        m_answered = true;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }

    QTimer m_timer;
    QPointer<QWidget> m_last;
    bool m_accept;
    bool m_answered = false;
};

} // namespace

class TstX11DialogFocus : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<WidgetPort> port;
    std::unique_ptr<TMainFm> fm;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server");
        // As the program starts.
        KeepFocusAcrossDialogs(qApp);
        FitWindowsWhenShown(qApp);
        RegisterCommandTargets();
    }

    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        // Real message boxes and progress window: their showing and closing
        // is part of the road.
        port = std::make_unique<WidgetPort>();
        SetUiPort(port.get());
        const QString all(250, QLatin1Char('1'));
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", all}, {"RIGHTS1", all},
                                                {"RIGHTS2", all}, {"RIGHTS3", all}});
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", QStringLiteral("甲公司")).set("TUSER", 1).exec();
        // An asset to depreciate: the run shows the progress window.
        const auto db = root->yearDb();
        InsertRow(db, "FXCLA", {{"SBJ_NO1", "1401"}, {"SBJ_NO2", "1409"}, {"SBJ_NO3", "6110"}});
        InsertRow(db, "FXFIX", {{"FIX_NO", "F001"}, {"FIX_ENO", "00"}, {"FIX_NAME", QStringLiteral("电脑")},
                                {"SBJ_NO", "1401"}, {"DEP_NO", "A0"}, {"QTY", 1}, {"STATUS", "0"},
                                {"GAIN_DA", QDate(root->year(), 1, 10)}, {"C_YEAR", 1}, {"O_AMT", 1200.0},
                                {"P_AMT", 120.0}, {"USERNAME", "CLERK"}});
        MainlandMode = true;
        fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
        fm->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(0, 30, 0, -30));
        fm->show();
        fm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fm.get()));
        OpenOperationGuide();
    }

    void cleanup()
    {
        {
            // A window left half-way (a failed check) may ask before it closes.
            Answerer closing(false);
            fm->MdiArea->closeAllSubWindows();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fm.reset();
        MainlandMode = false;
        SetUiPort(nullptr);
        port.reset();
        root.reset();
    }

    // The same checks under openbox, on an X server of its own.
    void underAWindowManager()
    {
        if (qwtest::PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager(
            {QStringLiteral("dialogGivesTheKeysBack"), QStringLiteral("messageKeepsTheKeys")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void dialogGivesTheKeysBack_data()
    {
        QTest::addColumn<QString>("window");   // the command of the window that opens the dialog
        // "main:<command>" of the main window, "button:<name>" of the window,
        // or the window's actions by caption, one after the other ("新增+挑选").
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("accept");
        QTest::newRow("frame: printer set-up from the menu") << "DepartAc" << "main:PrinterSetupAc" << false;
        QTest::newRow("master data: find") << "DepartAc" << "查询" << false;
        QTest::newRow("vouchers: an empty voucher saved") << "ACJRNAc" << "新增+存档" << false;
        QTest::newRow("general reports: preview") << "F3CAc" << "预览" << true;
        QTest::newRow("period end: closing date") << "AcdspAc" << "main:CloseDaAc" << false;
        QTest::newRow("analysis reports: preview") << "F4AAc" << "预览" << true;
        QTest::newRow("treasury: find") << "CKRECAc" << "查询" << false;
        QTest::newRow("tax: export of the invoice list") << "F4I1Ac" << "button:bbtnExcel" << false;
        QTest::newRow("fixed assets: depreciation") << "FxfixAc" << "提列" << true;
    }
    void dialogGivesTheKeysBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, opener);
        QFETCH(bool, accept);
        {
            // Whatever the window says as it opens is answered.
            Answerer opening(false);
            ExecuteCommand(window);
        }
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        QVERIFY2(sub && sub->widget() && sub->widget()->objectName() != QLatin1String("wizardFRM"),
                 qPrintable(QStringLiteral("%1 did not open").arg(window)));
        QWidget* child = sub->widget();
        QTRY_VERIFY(QApplication::focusWidget() && child->isAncestorOf(QApplication::focusWidget()));
        QPointer<QWidget> before = QApplication::focusWidget();

        Answerer answer(accept);
        if (opener.startsWith(QLatin1String("main:"))) {
            QAction* a = fm->action(opener.mid(5));
            QVERIFY(a);
            a->trigger();
        } else if (opener.startsWith(QLatin1String("button:"))) {
            auto* b = child->findChild<QPushButton*>(opener.mid(7));
            QVERIFY(b);
            b->click();
        } else {
            // The window's actions by their captions, one after the other.
            for (const QString& text : opener.split(QLatin1Char('+'))) {
                QAction* a = nullptr;
                for (QAction* c : child->findChildren<QAction*>())
                    if (c->text() == text && c->isEnabled())
                        a = c;
                QVERIFY2(a, qPrintable(QStringLiteral("no action ") + text));
                // The keys go back where they were when the last one was given.
                QApplication::processEvents();
                before = QApplication::focusWidget();
                a->trigger();
            }
        }
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY2(!answer.seen.isEmpty(), "no dialog came up");
        qDebug() << answer.seen;

        // The keys: in the window that opened the dialog, at the control
        // that had them when it is still there.
        QTRY_VERIFY2(QApplication::activeWindow() == fm.get(), qPrintable(answer.seen.join(QLatin1Char(' '))));
        QTRY_VERIFY2(QApplication::focusWidget() && child->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QStringLiteral("focus in %1 after %2")
                                    .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("nothing"),
                                         answer.seen.join(QLatin1Char(' ')))));
        if (before && before->isVisible() && before->isEnabled())
            QCOMPARE(QApplication::focusWidget(), before.data());
        // The stack: that window active and above the guide.
        QCOMPARE(fm->MdiArea->activeSubWindow(), sub);
        const QList<QMdiSubWindow*> stack = fm->MdiArea->subWindowList(QMdiArea::StackingOrder);
        QCOMPARE(stack.last(), sub);
        // Nothing arrives late and takes the keys away again.
        QTest::qWait(300);
        QVERIFY(QApplication::focusWidget() && child->isAncestorOf(QApplication::focusWidget()));
    }

    void messageKeepsTheKeys_data()
    {
        // A message shown while the main window has the keys, or right after
        // a dialog closed (a login's "你上次非法离开", after the login dialog).
        QTest::addColumn<bool>("afterADialog");
        QTest::newRow("over the window with the keys") << false;
        QTest::newRow("right after a dialog closed") << true;
    }
    // A message box takes the keys, and keeps them while it is up: when the
    // window it blocks is clicked or given the keys, Enter still answers the
    // message. One once waited for a click.
    void messageKeepsTheKeys()
    {
        QFETCH(bool, afterADialog);
        // What is seen while the message is up, step by step from its own
        // event loop; a message the keys do not reach is answered by the
        // test in the end, so that the check fails rather than waits.
        bool activeAtFirst = false, overOurWindow = false, activeAgain = false, inFront = true, answeredByKey = false;
        QElapsedTimer t;
        t.start();
        int step = 0;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<TMultiAskMenu*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The window the keys go to (a dialog counts as active with its parent).
            const auto hasKeys = [box] { return QGuiApplication::focusWindow() == box->windowHandle(); };
            if (step == 0 && (hasKeys() || t.elapsed() > 10000)) {
                activeAtFirst = hasKeys();
                QWindow* over = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
                overOurWindow = over && over->isVisible();
                // The main window clicked, and asked to the front as a task
                // bar does (without a window manager nobody moves the keys).
                if (qwtest::ownOpenboxRun()) {
                    qwtest::clickWithPointer(fm->MdiArea, QPoint(fm->MdiArea->width() - 40, fm->MdiArea->height() - 40));
                    qwtest::xdo({QStringLiteral("windowactivate"), QString::number(fm->winId())});
                }
                step = 1;
                t.restart();
            } else if (step == 1 && t.elapsed() > 500 && (hasKeys() || t.elapsed() > 5000)) {
                activeAgain = hasKeys();
                if (qwtest::ownOpenboxRun()) {
                    const QList<quint64> stack = qwtest::x11StackingOrder();
                    inFront = stack.indexOf(box->winId()) > stack.indexOf(fm->winId());
                }
                qwtest::pressRealKey(QStringLiteral("Return"));
                step = 2;
                t.restart();
            } else if (step == 2 && t.elapsed() > 3000) {
                box->Button1->click();
            }
        });
        driver.start();
        if (afterADialog) {
            QDialog dialog(fm.get());
            dialog.setWindowTitle(QStringLiteral("用户登录画面"));
            QTimer::singleShot(500, &dialog, &QDialog::accept);
            dialog.exec();
        }
        answeredByKey = ShowMsg(QStringLiteral("你上次非法离开，请注意  "), 2) == 1 && step == 2 && t.elapsed() <= 3000;
        driver.stop();
        QVERIFY2(activeAtFirst, "the message did not take the keys");
        QVERIFY2(activeAgain, "the window behind the message took the keys");
        QVERIFY2(inFront, "the message went behind the window it blocks");
        QVERIFY2(answeredByKey, "Enter did not answer the message");
        // It stands over a window of the program that the window manager
        // knows, and goes with it.
        QVERIFY(overOurWindow);
    }
};

QTEST_MAIN(TstX11DialogFocus)
#include "tst_x11_dialogfocus.moc"
