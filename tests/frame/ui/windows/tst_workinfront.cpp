// While work is in front (a save waiting for the server or for another
// workstation, a long job under the progress window) the event loop turns
// so that the windows repaint and 取消 works: nothing the user does behind
// it, and nothing posted before it, may start other work inside it.
#include "frame/data/Query.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TAppGaugeFm.h"
#include "frame/ui/windows/TMultiAskMenu.h"
#include "frame/ui/windows/WidgetPort.h"
#include "support/TestDataRoot.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qw;

namespace {

// A widget whose handling of a posted event fails, as a repaint does that
// reads rows while the connection waits for another statement's answer.
class FailingHandler : public QWidget {
public:
    static QEvent::Type kind()
    {
        static const int t = QEvent::registerEventType();
        return QEvent::Type(t);
    }
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == kind()) {
            ++handled;
            throw EAppErr(QStringLiteral("资料目录正在等候资料库伺服器的答复, 请稍候再试"));
        }
        return QWidget::event(e);
    }
};

// Runs `during` inside the turns of the loop made for work in front.
void whileWorkInFront(const std::function<void()>& during, bool cancel = true)
{
    ShowProgress(QStringLiteral("等候资料库伺服器"), cancel);
    QTimer::singleShot(0, during);
    for (int i = 0; i < 5; ++i)
        StepProgress(QStringLiteral("等候资料库伺服器答复, 已等候 %1 秒...").arg(i));
    HideProgress();
}

} // namespace

class TstWorkInFront : public QObject {
    Q_OBJECT
    std::unique_ptr<WidgetPort> port;

private Q_SLOTS:
    void init()
    {
        port = std::make_unique<WidgetPort>();
        SetUiPort(port.get());
    }
    void cleanup()
    {
        SetUiPort(nullptr);
        port.reset();
    }
    void cleanupTestCase()
    {
        CloseExceptionLog();
        QFile::remove(ExceptionLogPath());
    }

    // The window manager's close (Alt+F4, the close box) and a close posted
    // before the work came are both held back: the window stays, and the
    // same close once the work has ended closes it.
    void closesBehindTheWorkAreHeldBack_data()
    {
        QTest::addColumn<bool>("byWindowManager");
        QTest::newRow("the window manager's close") << true;
        QTest::newRow("a close posted earlier") << false;
    }
    void closesBehindTheWorkAreHeldBack()
    {
        QFETCH(bool, byWindowManager);
        QWidget window;
        window.setWindowTitle(QStringLiteral("会计科目建档"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto closeIt = [&] {
            if (byWindowManager) {
                QCloseEvent e;
                QCoreApplication::sendEvent(window.windowHandle(), &e);
            } else {
                window.close();
            }
        };
        bool asked = false;
        whileWorkInFront([&] {
            asked = true;
            closeIt();
        });
        QVERIFY(asked);
        QVERIFY(window.isVisible());
        closeIt();
        QVERIFY(!window.isVisible());
    }

    // A click, a key or an activation behind the work reaches nothing; the
    // progress window's 取消 is taken.
    void onlyTheProgressWindowTakesInput()
    {
        QWidget window;
        auto* save = new QPushButton(QStringLiteral("存档"), &window);
        int saved = 0;
        connect(save, &QPushButton::clicked, [&saved] { ++saved; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint onSave = save->geometry().center();
        whileWorkInFront([&] {
            // As the window system gives it, and as delivered to the button.
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onSave);
            QTest::mouseClick(save, Qt::LeftButton);
            QTest::keyClick(save, Qt::Key_Space);
            QTest::mouseClick(AppGaugeFm()->bbtnCancel, Qt::LeftButton);
            QVERIFY(ProgressCancelled());
        });
        QCOMPARE(saved, 0);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onSave);
        QCOMPARE(saved, 1);
    }

    // A call a window posted for later (its first read, a refresh, a delete
    // it was opened to ask) runs once the turn it came due in is over, in
    // the order posted, and not at all when its window went meanwhile.
    void postedCallsWaitForTheWork()
    {
        QStringList ran;
        auto gone = std::make_unique<QObject>();
        QObject here;
        whileWorkInFront([&] {
            Later(&here, [&] {
                QVERIFY(!TurningBehindWork());
                ran << QStringLiteral("first");
            });
            Later(gone.get(), [&] { ran << QStringLiteral("gone"); });
            Later(&here, [&] { ran << QStringLiteral("second"); });
            StepProgress(QStringLiteral("一个 turn"));
            QVERIFY(ran.isEmpty());
            gone.reset();
        });
        QTRY_COMPARE(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    }

    // A list of another table that could not be read (its read refused while
    // the connection waits) keeps what it showed, and is read again at the
    // next activation.
    void aListThatCouldNotBeReadKeepsWhatItShowed()
    {
        qwtest::TestDataRoot root;
        QWidget window;
        QComboBox combo(&window);
        bool fail = false;
        QStringList stored{QStringLiteral("101 流动资产\t101")};
        auto* list = new HeldCodeList(&window, [&](QStringList& items) {
            if (fail)
                throw EAppErr(QStringLiteral("资料目录正在等候资料库伺服器的答复, 请稍候再试"));
            items = stored;
        });
        list->fill(&combo);
        // Another window wrote to the year's data meanwhile.
        const auto written = [&] { Update(root.yearDb(), QStringLiteral("ACCPAR")).set(QStringLiteral("REPLINE"), 1).exec(); };
        written();
        fail = true;
        stored << QStringLiteral("102 长期投资\t102");
        QVERIFY_THROWS_EXCEPTION(EAppErr, list->refresh());
        QCOMPARE(list->items().size(), 1);
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QStringLiteral("101 流动资产"));
        fail = false;
        QVERIFY(list->refresh());
        QCOMPARE(combo.count(), 2);
    }

    // A handler that fails while the loop turns for the work shows no box
    // there (its nested loop would end the work's wait): the failure is
    // logged and the work goes on; outside such a turn it is shown.
    void aHandlerFailingBehindTheWorkShowsNoBox()
    {
        FailingHandler w;
        w.show();
        int boxes = 0;
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<TMultiAskMenu*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->reject();
            }
        });
        watch.start(20);
        whileWorkInFront([&] { QCoreApplication::postEvent(&w, new QEvent(FailingHandler::kind())); });
        QCOMPARE(w.handled, 1);
        QCOMPARE(boxes, 0);
        QCoreApplication::postEvent(&w, new QEvent(FailingHandler::kind()));
        QTRY_COMPARE(w.handled, 2);
        QTRY_COMPARE(boxes, 1);
    }
};

// Run under the program's own application object, which holds back what
// comes from behind the work.
static int qwRunWorkInFront(int argc, char** argv)
{
    QwApplication app(argc, argv);
    TstWorkInFront tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
[[maybe_unused]] static const bool qwWorkInFrontRegistered = qwtest::RegisterTest(__FILE__, qwRunWorkInFront);

#include "tst_workinfront.moc"
