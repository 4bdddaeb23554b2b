// The ways out of a new record, as a user takes them under a window manager
// (openbox, on a 1366x768 X server of the test's own) with the real pointer
// and keyboard and the program's own message boxes: the chart of accounts
// with a code it refuses or an emptied one, the currencies right after 新增,
// the categories and the departments with a code already on file. Each way
// out asks at most whether to give up the typing, and gets out.
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Query.h"
#include "frame/ui/windows/TMultiAskMenu.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "frame/ui/windows/WidgetPort.h"
#include "support/ChildWindowClicks.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/X11Input.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// Reads every message box that comes up and answers it with its first
// button ("确认操作" for a question), or its second ("取消操作"), clicked with
// the real pointer.
class BoxAnswerer : public QObject {
public:
    explicit BoxAnswerer(bool keep = false)
    {
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this, keep] {
            auto* box = qobject_cast<TMultiAskMenu*>(QApplication::activeModalWidget());
            if (!box || box == m_last || !box->isActiveWindow() || !box->Button1->isVisible())
                return;
            m_last = box;
            said << box->LAsk->text();
            clickWithPointer(keep ? box->Button2 : box->Button1);
        });
        m_timer.start();
    }
    QStringList said;

private:
    QTimer m_timer;
    QPointer<TMultiAskMenu> m_last;
};

const QString kCancelChangesAsked = QStringLiteral("是否确定取消所作的修改 ?");

} // namespace

class TstX11EntryExits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<WidgetPort> port;
    std::unique_ptr<MainWindowRoad> road;

    static bool ownRun() { return ownOpenboxRun(); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    void init()
    {
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<WidgetPort>();
        SetUiPort(port.get());
        InsertRow(root->yearDb(), acmid::kTable,
                  {{acmid::kMidNo, "11"}, {acmid::kMidName, QStringLiteral("流动资产")}, {acmid::kBigNo, "1"}});
        InsertRow(root->yearDb(), depart::kTable, {{depart::kDepNo, "01"}, {depart::kDepName, QStringLiteral("总务部")}});
        road = std::make_unique<MainWindowRoad>();
        road->main()->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(road->main()));
    }

    void cleanup()
    {
        if (!ownRun())
            return;
        {
            BoxAnswerer closing;
            road->main()->MdiArea->closeAllSubWindows();
        }
        road.reset();
        SetUiPort(nullptr);
        port.reset();
        root.reset();
    }

    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager(
            {QStringLiteral("newRecordGivenUp"), QStringLiteral("frameClosedTypingKept")}, QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void newRecordGivenUp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");   // into the code, then Tab when `tab`
        QTest::addColumn<bool>("tab");
        QTest::addColumn<QString>("way");
        // Esc is no way out of an entry window: it only must not check.
        const QStringList ways{"取消 clicked", "关闭 clicked", "close box clicked", "F12", "ctrl+q", "Escape"};
        for (const QString& way : ways) {
            const QByteArray w = way.toUtf8();
            QTest::addRow("会计科目, code not valid, %s", w.constData()) << "ACSBJAc" << "11" << false << way;
            QTest::addRow("会计科目, code emptied, %s", w.constData()) << "ACSBJAc" << "" << true << way;
            QTest::addRow("币别建档, nothing typed, %s", w.constData()) << "AcdolAc" << "" << false << way;
            QTest::addRow("会计类别, code on file, %s", w.constData()) << "AcmidAc" << "11" << true << way;
            QTest::addRow("部门, code on file, %s", w.constData()) << "DepartAc" << "01" << true << way;
        }
    }
    void newRecordGivenUp()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(bool, tab);
        QFETCH(QString, way);
        BoxAnswerer boxes;
        auto* w = qobject_cast<TOTOMTFm*>(road->openFromMenu(command));
        QVERIFY(w);
        QPointer<TOTOMTFm> alive(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        QTRY_VERIFY(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()));
        const auto db = w->controller()->MasterDataSet()->databasePtr();
        const QString table = w->controller()->MasterDataSet()->tableName();
        const auto stored = [&] { return Query(db, table).count().scalar().toInt(); };
        const int before = stored();
        pressRealKey(QStringLiteral("F2"));
        QTRY_VERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        QWidget* code = nullptr;
        QTRY_VERIFY((code = QApplication::focusWidget()) && w->isAncestorOf(code));
        // Nothing complains of the empty record as it comes up.
        QTest::qWait(300);
        QVERIFY2(boxes.said.isEmpty(), qPrintable(boxes.said.join(QLatin1Char('|'))));
        if (!typed.isEmpty())
            xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), typed});
        if (tab) {
            // The check refuses it; its message is answered, the code has the keys again.
            pressRealKey(QStringLiteral("Tab"));
            QTRY_VERIFY(!boxes.said.isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), code);
        }
        QTest::qWait(200);
        boxes.said.clear();

        if (way == QStringLiteral("取消 clicked"))
            clickWithPointer(w->ToolBar1->widgetForAction(w->CancelAc));
        else if (way == QStringLiteral("关闭 clicked"))
            clickWithPointer(w->ToolBar1->widgetForAction(w->CloseAc));
        else if (way == QLatin1String("close box clicked"))
            clickWithPointer(sub, closeBoxCenter(sub));
        else
            pressRealKey(way);
        if (way == QLatin1String("Escape")) {
            QTest::qWait(500);
            QVERIFY2(boxes.said.isEmpty(), qPrintable(boxes.said.join(QLatin1Char('|'))));
            QVERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
            return;
        }
        const bool closes = way != QStringLiteral("取消 clicked") && way != QLatin1String("F12");
        if (closes)
            QTRY_VERIFY2(!alive, qPrintable(boxes.said.join(QLatin1Char('|'))));
        else
            QTRY_VERIFY2(w->windowTitle().endsWith(QStringLiteral("[浏览中]")), qPrintable(boxes.said.join(QLatin1Char('|'))));
        QTest::qWait(300);
        QCOMPARE(boxes.said, QStringList{kCancelChangesAsked});
        QCOMPARE(stored(), before);
    }

    // The main window's close box clicked while a new department is typed,
    // and the question answered "keep": the frame, the window and its typing
    // stay, and the program neither logs off nor offers another company.
    void frameClosedTypingKept()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        auto* w = qobject_cast<TOTOMTFm*>(road->openFromMenu(QStringLiteral("DepartAc")));
        QVERIFY(w);
        QPointer<TOTOMTFm> alive(w);
        QTRY_VERIFY(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()));
        pressRealKey(QStringLiteral("F2"));
        QTRY_VERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        QLineEdit* code = nullptr;
        QTRY_VERIFY((code = qobject_cast<QLineEdit*>(QApplication::focusWidget())) && w->isAncestorOf(code));
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("09")});
        QTRY_COMPARE(code->text(), QStringLiteral("09"));
        const auto db = w->controller()->MasterDataSet()->databasePtr();
        const auto stored = [&] { return Query(db, depart::kTable).count().scalar().toInt(); };
        const int before = stored();

        BoxAnswerer keeping(true);
        const Placed frame = placed(QString::number(road->main()->winId()));
        QVERIFY2(frame.frame.top() > 0, "openbox gave the main window no title bar");
        movePointerTo(closeBox(frame));
        xdo({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE_WITH_TIMEOUT(keeping.said, QStringList{kCancelChangesAsked}, 10000);
        QTest::qWait(800);
        QVERIFY(road->main()->isVisible());
        QVERIFY(alive);
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        QCOMPARE(code->text(), QStringLiteral("09"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(keeping.said, QStringList{kCancelChangesAsked});
        QCOMPARE(stored(), before);
    }
};

QTEST_MAIN(TstX11EntryExits)
#include "tst_x11_entryexits.moc"
