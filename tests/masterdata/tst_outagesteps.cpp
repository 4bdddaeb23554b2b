// The main window with entry windows open in it while the database server
// cannot be reached. One step of the user waits for the server once and
// tells it once, however often the window manager activates the main window
// again as a box closes: no window starts a wait by itself afterwards. Every
// window closes, and the program is left, also after "keep" was answered on
// the way out. Once the server is back, the user's next step reads as ever.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/shell/AppHooks.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/AccountTree.h"
#include "masterdata/CategoryEntry.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TDEPARTFm.h"
#include "support/LeaveProgram.h"
#include "support/ServerRelay.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/WorkerProcess.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;
using qwtest::ServerRelay;

namespace {

// A message port whose boxes take the activation from the main window while
// they are up and give it back once they close, as a window manager does.
class WindowManagerPort : public qwtest::TestPort {
public:
    QPointer<QWidget> main;
    int boxes = 0;

    int showMultiAsk(const QString& text, int kind) override
    {
        boxUp();
        return TestPort::showMultiAsk(text, kind);
    }
    void showError(const QString& text) override
    {
        boxUp();
        TestPort::showError(text);
    }
    // A step of the user begins: what it waits for and says is counted anew.
    void newStep()
    {
        clear();
        boxes = 0;
        progressOpened = 0;
    }

private:
    void boxUp()
    {
        ++boxes;
        if (!main)
            return;
        m_box.show();
        m_box.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_box, 2000))
            qWarning("the box stand-in was not activated");
        m_box.hide();
        QPointer<QWidget> back = main;
        QTimer::singleShot(0, [back] {
            if (back)
                back->activateWindow();
        });
    }

    QWidget m_box;
};

} // namespace

class TstOutageSteps : public QObject {
    Q_OBJECT

    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<WindowManagerPort> port;
    std::unique_ptr<ServerRelay> relay;
    QByteArray direct;
    // How long the test lets the user look at a box's words and at the
    // window afterwards: time for several waits had one begun.
    static constexpr Database::WaitLimits kLimits{100, 1500};
    static constexpr int kLooking = 4 * 1500;

    // A record filed as its window files one.
    void file(EntryController& c, const QList<QPair<QString, QString>>& typed)
    {
        c.Create();
        QVERIFY(c.New());
        for (const auto& [field, text] : typed)
            c.DS().table()->field(field).setText(text);
        QVERIFY(c.Save());
        c.Destroy();
    }
    // Every connection of this workstation goes through the relay from here on.
    void throughRelay()
    {
        Database::releaseAll();
        relay = std::make_unique<ServerRelay>(QString::fromUtf8(direct));
        QVERIFY(relay->isListening());
        qputenv("QW_DATA_SERVER", relay->connection().toUtf8());
    }
    // The server out of reach of this workstation: its connections cut, no
    // new one taken; with short waits.
    void serverAway()
    {
        Database::setWaitLimits(kLimits);
        relay->answerNoNewConnections(true);
        relay->dropProgramEnds();
    }
    // The main window, shown and active, its boxes as a window manager has them.
    void showMain(TMainFm& fm)
    {
        fm.show();
        fm.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fm));
        port->main = &fm;
    }
    static TOTOMTFm* openIn(TMainFm& fm, const QString& kind)
    {
        TOTOMTFm* w = kind == "account" ? static_cast<TOTOMTFm*>(new TACSBJFm) : new TDEPARTFm;
        AddChildWindow(w);
        fm.MdiArea->setActiveSubWindow(fm.MdiArea->subWindowList().last());
        // Done with what showing it starts.
        QTest::qWait(100);
        return w;
    }
    // The keys the window lists.
    static QStringList listed(TOTOMTFm* w)
    {
        QStringList keys;
        if (auto* accounts = qobject_cast<TACSBJFm*>(w)) {
            for (QTreeWidgetItemIterator it(accounts->TV); *it; ++it)
                keys << AccountNoOfNodeText((*it)->text(0));
        } else {
            TableGridModel* model = static_cast<TDEPARTFm*>(w)->gridModel();
            for (int r = 0; r < model->rowCount(); ++r)
                keys << model->index(r, 0).data().toString().trimmed();
        }
        return keys;
    }
    // ADMIN deletes a record in his own program, through the same window,
    // on the server this workstation cannot reach.
    void adminDeletes(const QString& kind, const QString& key)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QW_DATA_SERVER"), QString::fromUtf8(direct));
        p.setProcessEnvironment(env);
        p.start(qwtest::WorkerProgram("qw_masterdataworker"),
                {"run", "delete", root->root(), QString::number(CurrentYear), "ADMIN", root->root() + "WORK_ADMIN",
                 kind, key});
        QVERIFY(p.waitForFinished(120000));
        const QString said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0 && said.contains("DONE"), qPrintable(said));
    }
    // Logged on to the company, as the program starts, with the hooks it
    // registers: the logoff of leaving, and 离开 in the company window.
    void loggedOn(TMainFm& fm)
    {
        MainlandMode = true;
        fm.terminate = [] { QCoreApplication::exit(0); };
        LogoffUser = [](const QString& user) { LogOffLeaving(user); };
        ShowOpenCompanyDialog = [] { return false; };
        QVERIFY(SetUserLogon(QStringLiteral("CLERK"), true));
        CompanyChosen = true;
    }

private Q_SLOTS:
    void init()
    {
        direct = qgetenv("QW_DATA_SERVER");
        if (direct.isEmpty())
            QSKIP("waits for a database server");
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<WindowManagerPort>();
        for (const QString user : {"ADMIN", "CLERK"}) {
            CurrentUserName = user;
            partnertest::GrantRights();
        }
        CategoryEntryController category;
        file(category, {{"MID_NO", "11"}, {"MID_NAME", "流动资产"}, {"BIG_NO", "1"}});
        for (const QString no : {"01", "02", "03"}) {
            DepartmentEntryController d;
            file(d, {{"DEP_NO", no}, {"DEP_NAME", "部门" + no}});
            AccountEntryController a;
            file(a, {{"SBJ_NO", "110" + no.right(1)}, {"SBJ_NAME", "科目" + no}, {"MID_NO", "11"}});
        }
        port->clear();
    }
    void cleanup()
    {
        Database::releaseAll();
        Database::setWaitLimits({});
        if (!direct.isEmpty())
            qputenv("QW_DATA_SERVER", direct);
        relay.reset();
        LogoffUser = nullptr;
        ShowOpenCompanyDialog = nullptr;
        LoggedOn = false;
        CompanyChosen = false;
        MainlandMode = false;
        port.reset();
        root.reset();
    }

    // 修改 with the server away, both windows open: one wait and one box,
    // the main window activated again as the box closes, and nothing more
    // while the user does nothing. Meanwhile another workstation deletes a
    // record; once the server is back, 修改 begins the edit at once, and
    // the list shows what is stored.
    void oneStepOneWaitAndOneBox_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("会计科目建档") << "account" << "1101" << "1103";
        QTest::newRow("部门建档") << "department" << "03" << "01";
    }
    void oneStepOneWaitAndOneBox()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        QFETCH(QString, deleted);
        throughRelay();
        TMainFm fm;
        showMain(fm);
        openIn(fm, kind == "account" ? "department" : "account");
        TOTOMTFm* w = openIn(fm, kind);
        QCOMPARE(w->controller()->State(), int(StBrowse));
        QCOMPARE(w->controller()->MasterDataSet()->field(kind == "account" ? "SBJ_NO" : "DEP_NO").asString().trimmed(),
                 shown);
        const QStringList before = listed(w);
        QVERIFY(before.contains(deleted));

        serverAway();
        port->newStep();
        w->EditAc->trigger();
        QTest::qWait(kLooking);
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->boxes, 1);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("伺服器仍未恢复")), qPrintable(port->errors[0]));
        QCOMPARE(w->controller()->State(), int(StBrowse));
        QCOMPARE(listed(w), before);

        adminDeletes(kind, deleted);
        if (QTest::currentTestFailed())
            return;
        relay->answerNoNewConnections(false);
        // The server is back, and the window manager activates the main
        // window once more: the window reads nothing until the user acts.
        port->newStep();
        fm.activateWindow();
        QTest::qWait(200);
        QCOMPARE(port->progressOpened, 0);
        QCOMPARE(listed(w), before);

        // The user's next step reads as ever: the edit begins, the list
        // shows what is stored.
        w->EditAc->trigger();
        QCOMPARE(port->boxes, 0);
        QCOMPARE(w->controller()->State(), int(StEdit));
        port->answer(1);
        w->CancelAc->trigger();
        QCOMPARE(w->controller()->State(), int(StBrowse));
        fm.activateWindow();
        QStringList stored = before;
        stored.removeAll(deleted);
        QTRY_COMPARE(listed(w), stored);
        QCOMPARE(port->errors, QStringList());
        fm.hide();
    }

    // Every window closes while the server is away, without a wait of its
    // own, and the program is left after one wait, saying once that the
    // logoff was not stored.
    void everyWindowClosesAndTheProgramIsLeft()
    {
        throughRelay();
        TMainFm fm;
        loggedOn(fm);
        showMain(fm);
        openIn(fm, "account");
        openIn(fm, "department");
        serverAway();
        port->newStep();
        for (QMdiSubWindow* sub : fm.MdiArea->subWindowList())
            QVERIFY(sub->close());
        QTest::qWait(kLooking);
        QCOMPARE(fm.MdiArea->subWindowList().size(), 0);
        QCOMPARE(port->progressOpened, 0);
        QCOMPARE(port->boxes, 0);

        port->newStep();
        QCOMPARE(qwtest::LeaveProgram(fm, QStringLiteral("退出系统")), 0);
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages.size(), 1);
        QVERIFY2(port->messages[0].first.startsWith(QStringLiteral("用户 CLERK 退出系统的记录未能存入"))
                     && port->messages[0].first.contains(QStringLiteral("程式即将结束")),
                 qPrintable(port->messages[0].first));
        QVERIFY(!LoggedOn);
    }

    // Leaving during an outage with typing in a window, and "keep" answered
    // to giving it up: the program goes on with the window as it was, its
    // save waits once and keeps the typing, and the program is left.
    void keepAnsweredOnTheWayOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close box") << "close box";
        QTest::newRow("退出系统") << "退出系统";
    }
    void keepAnsweredOnTheWayOut()
    {
        QFETCH(QString, how);
        throughRelay();
        TMainFm fm;
        loggedOn(fm);
        showMain(fm);
        // The chart beside it, looked at only.
        openIn(fm, "account");
        QPointer<TOTOMTFm> w = openIn(fm, "department");
        w->EditAc->trigger();
        QCOMPARE(w->controller()->State(), int(StEdit));
        w->controller()->DS().table()->field("DEP_NAME").setText(QStringLiteral("改过的名称"));
        Table* typed = w->controller()->DS().table();

        serverAway();
        port->newStep();
        port->answer(2);   // 取消操作: the typing is kept
        QCOMPARE(qwtest::LeaveProgram(fm, how), 8);
        QTest::qWait(kLooking);
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{{QStringLiteral("是否确定取消所作的修改 ?"), 3}}));
        QCOMPARE(port->progressOpened, 0);
        QCOMPARE(port->boxes, 1);
        QVERIFY(fm.isVisible());
        QVERIFY(w);
        QCOMPARE(w->controller()->State(), int(StEdit));
        QCOMPARE(typed->field("DEP_NAME").asString(), QStringLiteral("改过的名称"));

        // Used: F11 waits once and says once that nothing was saved.
        port->newStep();
        port->answer(1);
        w->SaveAc->trigger();
        QTest::qWait(kLooking);
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->boxes, 2);   // the question, then what became of it
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("资料未存档")), qPrintable(port->errors[0]));
        QCOMPARE(w->controller()->State(), int(StEdit));
        QCOMPARE(w->controller()->DS().table()->field("DEP_NAME").asString(), QStringLiteral("改过的名称"));

        // Left: the typing given up, one wait for the logoff, said once.
        port->newStep();
        port->answer(1);
        QCOMPARE(qwtest::LeaveProgram(fm, how), 0);
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages.size(), 2);
        QVERIFY2(port->messages[1].first.startsWith(QStringLiteral("用户 CLERK 退出系统的记录未能存入"))
                     && port->messages[1].first.contains(QStringLiteral("程式即将结束")),
                 qPrintable(port->messages[1].first));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!LoggedOn);
    }
};

QTEST_MAIN(TstOutageSteps)
#include "tst_outagesteps.moc"
