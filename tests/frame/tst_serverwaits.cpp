// Waits for the database server as the windows run them, with the link cut
// by a relay: the users window, the password dialog and the logoff when
// leaving the program. Every wait shows the progress window with 取消 and
// keeps the event loop turning (a short try after a give-up too, shown at
// once), a step waits for the server once, and what the user is told is
// what the server stored and what the window shows. A read held up by
// another workstation says it could not read.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Passwords.h"
#include "frame/session/ToolBoxStore.h"
#include "frame/session/UserRights.h"
#include "frame/shell/EntryController.h"
#include "frame/shell/SessionHooks.h"
#include "frame/ui/TChgPassDFm.h"
#include "frame/ui/TVgpassFm.h"
#include "frame/ui/windows/TableGridView.h"
#include "support/ServerRelay.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <optional>

using namespace qw;
using qwtest::ServerRelay;

namespace {

const QString kAsk = QStringLiteral("是否确定保存?");

// The event loop's turns as each progress window saw them: a timer ticks
// whenever the loop turns, and each window's lines note the count. From the
// first window on (the first moment of a wait stays quiet by design) it
// also keeps the longest stretch the loop did not turn.
class LoopTurns {
public:
    explicit LoopTurns(qwtest::TestPort& port, std::function<void(const QString&)> alsoOnLine = {}) : m_port(port)
    {
        port.turnEventLoop = true;
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            ++m_ticks;
            if (m_since.isValid())
                m_stillest = std::max(m_stillest, m_since.restart());
        });
        m_timer.start(10);
        port.onProgressLine = [this, alsoOnLine](const QString& line) {
            while (m_seen.size() < m_port.progressOpened)
                m_seen.append(QList<int>());
            m_seen.last().append(m_ticks);
            if (!m_since.isValid() && !m_stopped)
                m_since.start();
            if (alsoOnLine)
                alsoOnLine(line);
        };
    }
    // The step is over: what follows is no wait of it.
    void stop()
    {
        if (m_since.isValid())
            m_stillest = std::max(m_stillest, m_since.elapsed());
        m_since.invalidate();
        m_stopped = true;
    }
    // The longest the loop stood still once a window was up (milliseconds).
    qint64 stillest() const { return m_stillest; }
    // The most seconds a line of window `n` (from 1) said were waited.
    int secondsShownIn(int n) const
    {
        int most = -1;
        int window = 0;
        for (const QString& line : m_port.progressLines) {
            if (!line.contains(QStringLiteral("已等候")))
                ++window;   // a window's title
            else if (window == n)
                most = std::max(most, line.section(QStringLiteral("已等候 "), 1).section(QLatin1Char(' '), 0, 0).toInt());
        }
        return most;
    }
    ~LoopTurns()
    {
        m_port.turnEventLoop = false;
        m_port.onProgressLine = nullptr;
    }
    LoopTurns(const LoopTurns&) = delete;
    LoopTurns& operator=(const LoopTurns&) = delete;

    // The timer ticked on while window `n` (from 1) was up.
    bool turnedIn(int n) const
    {
        if (n < 1 || n > m_seen.size())
            return false;
        const QList<int>& w = m_seen[n - 1];
        return w.size() >= 2 && w.last() > w.first();
    }
    QString seen() const
    {
        QStringList out;
        for (const QList<int>& w : m_seen) {
            QStringList ticks;
            for (int t : w)
                ticks << QString::number(t);
            out << ticks.join(QLatin1Char(','));
        }
        return out.join(QStringLiteral(" / "));
    }

private:
    qwtest::TestPort& m_port;
    QTimer m_timer;
    int m_ticks = 0;
    QList<QList<int>> m_seen;
    QElapsedTimer m_since;
    qint64 m_stillest = 0;
    bool m_stopped = false;
};

} // namespace

class TstServerWaits : public QObject {
    Q_OBJECT

    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::unique_ptr<ServerRelay> relay;
    QByteArray direct;

    // The cashier, made through the users window as an administrator makes one.
    void makeCashier()
    {
        UsersWindow w;
        w.Create();
        QVERIFY(w.New());
        w.DS().table()->field("USER_NAME").setText(QStringLiteral("出纳"));
        w.SetPasswordText(QStringLiteral("old-pw"));
        port->answer(1);
        QVERIFY(w.Save());
        w.Destroy();
    }
    // Every connection made from here on goes through the relay.
    void throughRelay()
    {
        Database::releaseAll();
        relay = std::make_unique<ServerRelay>(QString::fromUtf8(direct));
        QVERIFY(relay->isListening());
        qputenv("QW_DATA_SERVER", relay->connection().toUtf8());
    }
    // A column of the cashier's stored row, read past the relay.
    QString storedOfCashier(const QString& column)
    {
        QFile marker(root->companyDir() + Database::serverMarkerFileName());
        if (!marker.open(QIODevice::ReadOnly))
            return QStringLiteral("(no schema)");
        QString schema = QString::fromUtf8(marker.readAll()).trimmed();
        schema.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        const QString sql = QStringLiteral("SELECT coalesce(\"%1\", '') FROM \"%2\".\"VGPASS\" WHERE \"USER_NAME\" = '出纳'")
                                .arg(column, schema);
        return qwtest::AskServer(QString::fromUtf8(direct), sql);
    }
    bool cashierPasswordIs(const QString& password) { return VerifyPassword(password, storedOfCashier("PASSWORD")); }
    // Shown, and done with what showing it starts, as a window the user
    // works in is.
    static void showWindow(QWidget& w)
    {
        w.show();
        QCoreApplication::processEvents();
    }
    // The users window on the cashier, editing it with a new password typed.
    void editCashierTypingAPassword(TVgpassFm& fm)
    {
        showWindow(fm);
        QVERIFY(fm.users()->MasterDataSet()->findKey({QStringLiteral("出纳")}));
        fm.EditAc->trigger();
        QCOMPARE(fm.users()->State(), int(StEdit));
        QTest::keyClicks(fm.PASSWORD, QStringLiteral("new-pw"));
        QCOMPARE(fm.users()->PasswordText(), QStringLiteral("new-pw"));
    }
    // The user's step with the link cut as set up: the cut came, and the
    // step waited for the server once, the window answering throughout.
    void oneWaitThatTurns(const std::function<void()>& step)
    {
        LoopTurns turns(*port);
        step();
        QVERIFY(relay->hasCut());
        QCOMPARE(port->progressOpened, 1);
        QVERIFY2(turns.turnedIn(1), qPrintable(turns.seen()));
    }
    // `action` answered yes, stopped by 取消 at its first wait (see
    // StopAtTheFirstWait): its one short try after that is a second window,
    // with `tryLine` below its title, that answers while it lasts and counts
    // no more than the short try's seconds.
    void stoppedThenOneShortTry(QAction* action, const QString& tryLine)
    {
        bool stopped = false;
        LoopTurns turns(*port, [&](const QString&) { qwtest::StopAtTheFirstWait(*port, *relay, stopped); });
        port->answer(1);
        action->trigger();
        QVERIFY(relay->hasCut());
        QVERIFY(stopped);
        QCOMPARE(port->progressOpened, 2);
        QVERIFY2(port->progressLines.indexOf(tryLine) > 0, qPrintable(port->progressLines.join(QStringLiteral(" / "))));
        QVERIFY2(turns.turnedIn(2), qPrintable(turns.seen()));
        // A short try, not the wait 取消 stopped all over again.
        QVERIFY2(turns.secondsShownIn(2) <= 2, qPrintable(QString::number(turns.secondsShownIn(2))));
    }
    // F11 again with the server back: the new password is stored, without
    // an error, and the window browses.
    void saveAgainStoresTheNewPassword(TVgpassFm& fm)
    {
        port->clear();
        port->answer(1);
        fm.SaveAc->trigger();
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(fm.users()->State(), int(StBrowse));
        QVERIFY(cashierPasswordIs(QStringLiteral("new-pw")));
    }
    static QString listed(TableGridView* grid)
    {
        QStringList names;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            names << grid->model()->index(r, 0).data().toString().trimmed();
        return names.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void init()
    {
        direct = qgetenv("QW_DATA_SERVER");
        if (direct.isEmpty())
            QSKIP("waits for a database server");
        root = std::make_unique<qwtest::TestDataRoot>(2026, "ADMIN");
        port = std::make_unique<qwtest::TestPort>();
        MainlandMode = true;
        qputenv("QW_COMPUTER_NAME", "PC-A");
        makeCashier();
    }
    void cleanup()
    {
        // Nothing open may wait on a cut link while the waits are set back.
        Database::releaseAll();
        Database::setWaitLimits({});
        if (!direct.isEmpty())
            qputenv("QW_DATA_SERVER", direct);
        relay.reset();
        Session.saveUserToolBox = nullptr;
        LoggedOn = false;
        CompanyChosen = false;
        CurrentUserName.clear();
        MainlandMode = false;
        port.reset();
        root.reset();
        qunsetenv("QW_COMPUTER_NAME");
    }

    // The save is stored, then the link goes and the server takes no new
    // connection: one wait, the window answering throughout, then the user
    // is told the save is stored; the list shows what was stored, not an
    // empty list, until the next step reads it back from the server.
    void storedThenServerGoneTheListShowsWhatWasStored()
    {
        throughRelay();
        TVgpassFm fm;
        editCashierTypingAPassword(fm);
        if (QTest::currentTestFailed())
            return;
        // A wait long enough that a short try of its own would stand out.
        Database::setWaitLimits({100, 7500});
        relay->cutAfterNextCommit(ServerRelay::Cut::Vanish);
        relay->answerNoNewConnections(true);
        port->clear();
        {
            LoopTurns turns(*port);
            port->onMessage = [&turns](const QString&) { turns.stop(); };
            port->answer(1);
            fm.SaveAc->trigger();
            port->onMessage = nullptr;
            QVERIFY(relay->hasCut());
            // One wait for the step, the window answering throughout: the
            // reads after it neither waited nor tried again unseen.
            QCOMPARE(port->progressOpened, 1);
            QVERIFY2(turns.turnedIn(1), qPrintable(turns.seen()));
            QVERIFY2(turns.stillest() < 1000, qPrintable(QString::number(turns.stillest())));
        }
        relay->answerNoNewConnections(false);

        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages.size(), 2);
        QCOMPARE(port->messages[0].first, kAsk);
        const QString said = port->messages[1].first;
        QVERIFY2(said.startsWith(QStringLiteral("存档已完成")) && said.contains(QStringLiteral("所存入的内容")),
                 qPrintable(said));
        QVERIFY(cashierPasswordIs(QStringLiteral("new-pw")));
        QCOMPARE(fm.users()->State(), int(StBrowse));
        QCOMPARE(fm.users()->ListDS().table(), &fm.users()->Buffer());
        QCOMPARE(listed(fm.DBGrid1), QStringLiteral("出纳"));
        QCOMPARE(fm.PASSWORD->text(), QString());

        // The next step reads the stored users back.
        port->clear();
        fm.EditAc->trigger();
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(fm.users()->State(), int(StEdit));
        QCOMPARE(fm.users()->ListDS().table(), fm.users()->MasterDataSet());
        QCOMPARE(listed(fm.DBGrid1), QStringLiteral("ADMIN,出纳"));
        port->answer(1);
        fm.CancelAc->trigger();
        QCOMPARE(fm.users()->State(), int(StBrowse));
    }

    // A new password whose save the server could not tell: the message
    // says how to find out whether the new password took, the box shows
    // the password is still typed, and the next F11 asks the server first.
    void passwordOfUnknownOutcomeStaysTypedAndIsAskedAboutFirst()
    {
        throughRelay();
        TVgpassFm fm;
        editCashierTypingAPassword(fm);
        if (QTest::currentTestFailed())
            return;
        Database::setWaitLimits({100, 2000});
        relay->cutAtNextCommit(ServerRelay::Cut::BeforeCommit);
        relay->refuseConnections(true);
        port->clear();
        oneWaitThatTurns([&] {
            port->answer(1);
            fm.SaveAc->trigger();
        });
        if (QTest::currentTestFailed())
            return;
        relay->refuseConnections(false);

        QCOMPARE(port->errors.size(), 1);
        const QString said = port->errors[0];
        QVERIFY2(said.startsWith(QStringLiteral("存档结果不明")) && said.contains(QStringLiteral("以新密码登录"))
                     && said.contains(QStringLiteral("F11")) && !said.contains(QStringLiteral("凭证")),
                 qPrintable(said));
        QCOMPARE(fm.users()->State(), int(StEdit));
        QCOMPARE(fm.PASSWORD->text(), QStringLiteral("new-pw"));
        QVERIFY(fm.PASSWORD->isEnabled());
        QVERIFY(cashierPasswordIs(QStringLiteral("old-pw")));

        saveAgainStoresTheNewPassword(fm);
        QCOMPARE(fm.PASSWORD->text(), QString());
    }

    // The password dialog the same way: the server stored the change but
    // its answer was lost and the server could not be asked. The dialog
    // keeps what was typed and asks nothing more of the server; its next
    // 确认 learns the change was stored and does not change it again.
    void passwordDialogOfUnknownOutcomeAsksAtTheNextConfirm()
    {
        throughRelay();
        // Opened from the company window, which has read the company.
        QVERIFY(UserExists(QStringLiteral("出纳")));
        TChgPassDFm dlg(QStringLiteral("出纳"));
        dlg.show();
        dlg.Edit1->setText(QStringLiteral("old-pw"));
        dlg.Edit2->setText(QStringLiteral("new-pw"));
        dlg.Edit3->setText(QStringLiteral("new-pw"));
        Database::setWaitLimits({100, 2000});
        relay->cutAtNextCommit(ServerRelay::Cut::AfterAnswer);
        relay->refuseConnections(true);
        port->clear();
        oneWaitThatTurns([&] { dlg.BtnOK->click(); });
        if (QTest::currentTestFailed())
            return;
        relay->refuseConnections(false);

        QCOMPARE(port->errors.size(), 1);
        const QString said = port->errors[0];
        QVERIFY2(said.startsWith(QStringLiteral("存档结果不明")) && said.contains(QStringLiteral("「确认」"))
                     && said.contains(QStringLiteral("新密码")) && !said.contains(QStringLiteral("凭证")),
                 qPrintable(said));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("old-pw"));
        QCOMPARE(dlg.Edit2->text(), QStringLiteral("new-pw"));
        QCOMPARE(dlg.Edit3->text(), QStringLiteral("new-pw"));
        const QString stored = storedOfCashier("PASSWORD");
        QVERIFY(VerifyPassword(QStringLiteral("new-pw"), stored));

        port->clear();
        dlg.BtnOK->click();
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages.size(), 1);
        QVERIFY2(port->messages[0].first.contains(QStringLiteral("已确认存入")) && port->messages[0].second == 2,
                 qPrintable(port->messages[0].first));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(storedOfCashier("PASSWORD"), stored);
    }

    // 取消 pressed while the program waits for the server, which then takes
    // no new connection: the step's one short try (a new connection, the
    // server asked what became of a save) shows the progress window at once
    // and the window answers while it lasts; then the step waits no more.
    // Here a delete stopped at its BEGIN, the list read again after it.
    void shortTryForANewConnectionIsShownAndTurns()
    {
        throughRelay();
        TVgpassFm fm;
        showWindow(fm);
        QVERIFY(fm.users()->MasterDataSet()->findKey({QStringLiteral("出纳")}));
        Database::setWaitLimits({100, 7500});
        relay->cutAtNext("BEGIN", ServerRelay::Cut::Freeze);
        port->clear();
        stoppedThenOneShortTry(fm.DeleteAc, QStringLiteral("连线资料库伺服器"));
        if (QTest::currentTestFailed())
            return;
        relay->answerNoNewConnections(false);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].startsWith(QStringLiteral("已停止等候资料库伺服器")), qPrintable(port->errors[0]));
        QCOMPARE(fm.users()->State(), int(StBrowse));
        QCOMPARE(storedOfCashier("USER_NAME"), QStringLiteral("出纳"));
        relay->thaw();
    }
    // The same with a save stopped at its COMMIT: asking the server what it
    // did is the short try. The typing stays, and with the server back F11
    // learns that nothing was stored and stores it once.
    void shortTryForTheOutcomeOfASaveIsShownAndTurns()
    {
        throughRelay();
        TVgpassFm fm;
        editCashierTypingAPassword(fm);
        if (QTest::currentTestFailed())
            return;
        Database::setWaitLimits({100, 7500});
        relay->cutAtNextCommit(ServerRelay::Cut::Freeze);
        port->clear();
        stoppedThenOneShortTry(fm.SaveAc, QStringLiteral("确认存档结果"));
        if (QTest::currentTestFailed())
            return;
        relay->answerNoNewConnections(false);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].startsWith(QStringLiteral("存档结果不明")), qPrintable(port->errors[0]));
        QCOMPARE(fm.users()->State(), int(StEdit));
        QCOMPARE(fm.PASSWORD->text(), QStringLiteral("new-pw"));
        QVERIFY(cashierPasswordIs(QStringLiteral("old-pw")));

        // The old session is ended before the server's word is taken: the
        // COMMIT the frozen link still holds can no longer land.
        saveAgainStoresTheNewPassword(fm);
        relay->thaw();
    }

    // Leaving the program while the server cannot be reached: one wait,
    // then one message saying that the logoff's record was not stored (the
    // tool box's place neither, said with it), and the program leaves.
    // The next logon, with the server back, counts it as the logoff that
    // never came, as the message said.
    void leavingDuringAnOutageSaysOnceWhatWasNotStoredAndLeaves()
    {
        throughRelay();
        QVERIFY(SetUserLogon(QStringLiteral("出纳"), true));
        bool toolBoxHidden = false;
        Session.saveUserToolBox = [&toolBoxHidden](const QString& user) {
            toolBoxHidden = true;
            WriteUserToolBoxState(user, true, 10, 20, 30, 40);
        };
        CompanyChosen = true;
        Database::setWaitLimits({100, 2000});
        relay->answerNoNewConnections(true);
        relay->dropProgramEnds();
        port->clear();
        int code = -1;
        {
            LoopTurns turns(*port);
            QTimer::singleShot(0, [] { LogOffLeaving(QStringLiteral("出纳")); });
            QTimer stuck;
            stuck.setSingleShot(true);
            QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            stuck.start(120000);
            code = QCoreApplication::exec();
            QCOMPARE(port->progressOpened, 1);
            QVERIFY2(turns.turnedIn(1), qPrintable(turns.seen()));
        }
        relay->answerNoNewConnections(false);

        QCOMPARE(code, 0);   // the program's event loop ended
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages.size(), 1);
        const QString said = port->messages[0].first;
        QVERIFY2(port->messages[0].second == 2 && said.contains(QStringLiteral("出纳"))
                     && said.contains(QStringLiteral("退出系统的记录未能存入"))
                     && said.contains(QStringLiteral("程式即将结束")) && !said.contains(QStringLiteral("资料未存档")),
                 qPrintable(said));
        QVERIFY(toolBoxHidden);
        QVERIFY(!LoggedOn);
        QVERIFY(!CompanyChosen);
        QCOMPARE(CurrentUserName, QString());
        QCOMPARE(storedOfCashier("LOGON"), QStringLiteral("1"));

        port->clear();
        QVERIFY(SetUserLogon(QStringLiteral("出纳"), true));
        QCOMPARE(port->lastMessage(), QStringLiteral("你上次非法离开，请注意  "));
    }

    // A read held up past the wait by what another workstation holds
    // (a report's, a window's) saved nothing: it says it could not read. A
    // save's own read says the save was not made.
    void readHeldUpByAnotherWorkstationSaysItCouldNotRead_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("holder");   // what is said of the one holding it
        const QString stopped = QStringLiteral("占用者: 工作站 PC-A (资料库使用者 qw), 它的%1已停顿 ");
        QTest::newRow("a query, as reports read") << "query" << QStringLiteral("资料未能读取") << stopped.arg("工作");
        QTest::newRow("a table, as windows read") << "table" << QStringLiteral("资料未能读取") << stopped.arg("工作");
        QTest::newRow("a save's first read") << "save" << QStringLiteral("资料未存档") << stopped.arg("存档");
    }
    void readHeldUpByAnotherWorkstationSaysItCouldNotRead()
    {
        QFETCH(QString, reader);
        QFETCH(QString, said);
        QFETCH(QString, holder);
        const std::shared_ptr<Database> db = root->companyDb();
        QSqlQuery current = db->exec(QStringLiteral("SELECT current_schema()"));
        const QString schema = current.next() ? current.value(0).toString().replace("\"", "\"\"") : QString();
        current.finish();
        Database::setWaitLimits({100, 1500});
        const std::shared_ptr<Database> other = root->rootDb();
        other->exec(QStringLiteral("BEGIN"));
        other->exec(QStringLiteral("LOCK TABLE \"%1\".\"VGPASS\" IN ACCESS EXCLUSIVE MODE").arg(schema));
        QString message;
        try {
            if (reader == "table") {
                Table t(db, QStringLiteral("VGPASS"));
                t.open();
                t.first();
            } else {
                std::optional<Database::SaveUnderWay> saving;
                if (reader == "save")
                    saving.emplace();
                Query(db, QStringLiteral("VGPASS")).count().scalar();
            }
        } catch (const EDbError& e) {
            message = e.message();
        }
        other->exec(QStringLiteral("ROLLBACK"));
        QVERIFY2(message.contains(QStringLiteral("被其它工作站占用超过 1 秒")) && message.contains(said), qPrintable(message));
        if (reader != "save")
            QVERIFY2(!message.contains(QStringLiteral("存档")), qPrintable(message));
        // Who holds it, as the server named it during the wait; the server
        // and the network are fine, and the message does not say otherwise.
        QVERIFY2(message.contains(holder), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("伺服器及网路")) && !message.contains(QStringLiteral("伺服器已启动")),
                 qPrintable(message));
    }

    // A wait that ran out by itself says that the server did not come back
    // within it, however the user's earlier step ended (取消 there keeps its
    // own words), and says how long it waited in all: the seconds the server
    // was seen at work on the read (held up by a lock) count.
    void aWaitThatRanOutSaysSoAndHowLong()
    {
        const std::shared_ptr<Database> other = root->rootDb();
        throughRelay();
        const std::shared_ptr<Database> db = root->companyDb();
        Query(db, QStringLiteral("SYSPAR")).count().scalar();   // connected, its reads prepared
        Database::setWaitLimits({100, 1500});

        // 取消 in a wait for an answer: its own words.
        relay->cutAtNextHolding("\"VGPASS\"", ServerRelay::Cut::Freeze);
        bool stopped = false;
        port->turnEventLoop = true;
        port->onProgressLine = [&](const QString&) { qwtest::StopAtTheFirstWait(*port, *relay, stopped); };
        QString message;
        try {
            Query(db, QStringLiteral("VGPASS")).count().scalar();
        } catch (const QwError& e) {
            message = e.message();
        }
        port->onProgressLine = nullptr;
        port->cancelProgress = false;
        QVERIFY(stopped);
        QVERIFY2(message.startsWith(QStringLiteral("已停止等候资料库伺服器")), qPrintable(message));

        // The next step: the server still takes no connection, and the wait
        // for it runs out by itself.
        Database::userStepEnded();
        message.clear();
        try {
            Query(db, QStringLiteral("SYSPAR")).count().scalar();
        } catch (const QwError& e) {
            message = e.message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("无法连线资料库伺服器")) && message.contains(QStringLiteral("仍未恢复"))
                     && !message.contains(QStringLiteral("已停止")),
                 qPrintable(message));
        relay->answerNoNewConnections(false);
        relay->thaw();

        // A read held up by another's lock for a second, then its link gone
        // and the server out of reach: the words count the whole wait.
        Database::userStepEnded();
        QSqlQuery current = db->exec(QStringLiteral("SELECT current_schema()"));
        const QString schema = current.next() ? current.value(0).toString().replace("\"", "\"\"") : QString();
        current.finish();
        other->exec(QStringLiteral("BEGIN"));
        other->exec(QStringLiteral("LOCK TABLE \"%1\".\"VGPASS\" IN ACCESS EXCLUSIVE MODE").arg(schema));
        Database::userStepEnded();
        QElapsedTimer clock;
        clock.start();
        bool cut = false;
        port->onProgressLine = [&](const QString&) {
            if (!cut && clock.elapsed() >= 1000) {
                cut = true;
                relay->answerNoNewConnections(true);
                relay->dropProgramEnds();
            }
        };
        message.clear();
        try {
            Query(db, QStringLiteral("VGPASS")).count().scalar();
        } catch (const QwError& e) {
            message = e.message();
        }
        const qint64 waited = clock.elapsed();
        port->onProgressLine = nullptr;
        port->turnEventLoop = false;
        other->exec(QStringLiteral("ROLLBACK"));
        relay->answerNoNewConnections(false);
        QVERIFY(cut);
        const QString seconds = message.section(QStringLiteral("等候 "), 1).section(QStringLiteral(" 秒后"), 0, 0);
        QVERIFY2(message.contains(QStringLiteral("仍未恢复")) && seconds.toLongLong() * 1000 >= waited - 700
                     && seconds.toLongLong() * 1000 <= waited + 700,
                 qPrintable(QStringLiteral("%1 (%2 ms)").arg(message).arg(waited)));
    }
};

QTEST_MAIN(TstServerWaits)
#include "tst_serverwaits.moc"
