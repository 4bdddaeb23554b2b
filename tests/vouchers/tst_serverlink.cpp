// The link to the database server as an office meets it, through the
// departments window's own code: its texts stay themselves whatever encoding
// the environment or the server asks for; a network that holds a save back
// for a few seconds cuts nothing, while a link silent for good is found out
// within the wait; a server that cannot be asked whether it is at work (its
// connections all taken, its sessions' work not shown) neither cuts what it
// was seen working on nor is told as a network gone, and a new connection it
// refuses for being full is told so; what it says as a connection opens
// goes to the log. The books are kept by a role of their own, without
// superuser rights, on a server of the test's own, whose settings the test
// changes.
#include "frame/data/Query.h"
#include "frame/data/ServerLink.h"
#include "frame/session/ExceptionLog.h"
#include "frame/shell/PickerHooks.h"
#include "masterdata/DepartmentEntry.h"
#include "support/CutServer.h"
#include "support_voucherfixture.h"
#include "support_workstation.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace qw;
using namespace vouchertest;
using qwtest::AskServer;
using qwtest::ServerRelay;

namespace {

const QString kRole = QStringLiteral("office");
const QString kAskSave = QStringLiteral("是否确定保存?");
const QString kStored = QStringLiteral("A0|部门A0\nA1|部门A1\nB0|部门B0");
const QString kSaved = kStored + QStringLiteral("\nC0|财务部");

// The departments as stored, "number|name" a line.
QString departments(const std::shared_ptr<Database>& db)
{
    Query q(db, "DEPART");
    q.select({"DEP_NO", "DEP_NAME"});
    q.orderBy("DEP_NO");
    const ResultSet rs = q.exec();
    QStringList out;
    for (int i = 0; i < rs.size(); ++i)
        out << rs.text(i, "DEP_NO").trimmed() + '|' + rs.text(i, "DEP_NAME").trimmed();
    return out.join('\n');
}

} // namespace

class TstServerLink : public VoucherCase {
    Q_OBJECT

    qwtest::CutServer m_cut{QStringLiteral("serverlink")};
    std::unique_ptr<ServerRelay>& relay = m_cut.relay;
    std::unique_ptr<DepartmentEntryController> w;
    QStringList m_undo;   // the server's settings to put back after the case

    QString admin(const QString& sql) { return AskServer(m_cut.admin(), sql); }
    // A setting of the server for this case; `undo` puts it back after it.
    void setOnServer(const QString& sql, const QString& undo)
    {
        m_undo.prepend(undo);
        admin(sql);
    }
    // The server takes no new connection of the books' role (its connections
    // all taken, as its limit says); those open go on.
    void fillTheServer()
    {
        setOnServer(QStringLiteral("ALTER ROLE office CONNECTION LIMIT 0"),
                    QStringLiteral("ALTER ROLE office CONNECTION LIMIT -1"));
    }
    void freeTheServer() { admin(QStringLiteral("ALTER ROLE office CONNECTION LIMIT -1")); }
    // New connections from here on, made with what the environment and the server say now.
    void reconnect()
    {
        w.reset();
        db.reset();
        Database::releaseAll();
        db = root->yearDb();
    }
    void throughRelay()
    {
        QVERIFY(m_cut.throughRelay([this] {
            w.reset();
            db.reset();
        }));
        db = root->yearDb();
    }

    // F11, answered yes.
    bool save()
    {
        port->answer(1);
        return shown([this] { return w->Save(); });
    }
    // The departments window, a new department typed into it.
    void typeNewDepartment()
    {
        w = std::make_unique<DepartmentEntryController>();
        w->Create();
        QVERIFY(w->New());
        w->Buffer().field("DEP_NO").setText("C0");
        w->Buffer().field("DEP_NAME").setText(QStringLiteral("财务部"));
        w->Buffer().field("UP_DEP").setText("A0");
    }
    QString typed() const
    {
        return w->Buffer().field("DEP_NO").asString().trimmed() + '|' + w->Buffer().field("DEP_NAME").asString().trimmed();
    }
    // The one error F11 ended in, and that the window kept the typing.
    QString failedKeepingTheTyping()
    {
        if (port->errors.size() != 1) {
            qWarning("errors: %s", qPrintable(port->errors.join(QStringLiteral(" / "))));
            return QString();
        }
        if (w->State() != int(StNew) || typed() != QStringLiteral("C0|财务部"))
            return QStringLiteral("the typing went");
        return port->errors[0];
    }
    // F11 once the server answers again: saved, once.
    void savedAtTheNextF11()
    {
        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w->State(), int(StBrowse));
        QCOMPARE(departments(db), kSaved);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_cut.start(kRole), "the test server starts (QW_PG_SCRIPT names its script)");
    }
    void cleanupTestCase() { m_cut.stop(); }
    void init()
    {
        openBooks();
        Pickers = {};
    }
    void cleanup()
    {
        qunsetenv("PGCLIENTENCODING");
        port->onProgressLine = nullptr;
        port->onMessage = nullptr;
        for (const QString& undo : std::as_const(m_undo))
            admin(undo);
        m_undo.clear();
        QVERIFY(m_cut.endCase([this] {
            w.reset();
            db.reset();
        }));
        db = root->yearDb();
        closeYear();
    }

    // Rows are read and statements sent as UTF-8: a connection that spoke
    // what the environment or the server asks for would store other
    // characters, or refuse the save. Every connection of the program is
    // made one way (the session check, the server check and the statistics
    // connection as the folders' own).
    void textsKeepTheirCharactersWhateverEncodingIsAskedFor_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("PGCLIENTENCODING=GBK") << "environment";
        QTest::newRow("the database set to GBK") << "database";
        QTest::newRow("the role set to GBK") << "role";
    }
    void textsKeepTheirCharactersWhateverEncodingIsAskedFor()
    {
        QFETCH(QString, where);
        if (where == "environment")
            qputenv("PGCLIENTENCODING", "GBK");
        else if (where == "database")
            setOnServer(QStringLiteral("ALTER DATABASE qiwu SET client_encoding TO 'GBK'"),
                        QStringLiteral("ALTER DATABASE qiwu RESET client_encoding"));
        else
            setOnServer(QStringLiteral("ALTER ROLE office SET client_encoding TO 'GBK'"),
                        QStringLiteral("ALTER ROLE office RESET client_encoding"));
        reconnect();
        typeNewDepartment();
        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());

        // Read again on new connections, and as the server keeps it.
        reconnect();
        QCOMPARE(departments(db), kSaved);
        QSqlQuery schema = db->exec(QStringLiteral("SELECT current_schema()"));
        QVERIFY(schema.next());
        const QString kept = AskServer(m_cut.admin() + QStringLiteral(" client_encoding=UTF8"),
                                       QStringLiteral("SELECT \"DEP_NAME\" FROM \"%1\".\"DEPART\" WHERE \"DEP_NO\" = 'C0'")
                                           .arg(schema.value(0).toString()));
        QCOMPARE(kept.trimmed(), QStringLiteral("财务部"));

        const qwtest::ConnectedLikeTheProgram other = qwtest::ConnectLikeTheProgram(db->serverLinkIfOpen()->settings());
        QVERIFY(other.made);
        QCOMPARE(other.encoding, QByteArray("UTF8"));
    }

    // What the server says as a connection opens (here a setting of the
    // role it warns of; a server shutting down says as much) goes to the
    // log from its first word, never the terminal: the connections the
    // program makes to ask the server (the session check, the server check,
    // the statistics connection) are made one way.
    void whatTheServerSaysAsAConnectionOpensGoesToTheLog()
    {
        setOnServer(QStringLiteral("ALTER ROLE office SET default_text_search_config = 'nowhere'"),
                    QStringLiteral("ALTER ROLE office RESET default_text_search_config"));
        LogDriverMessages();
        const int logged = logEntries(QStringLiteral("nowhere"));
        // The program keeps back the server's warnings as its connections
        // open: without that, this one hears it.
        ServerLink::Pairs pairs;
        for (const auto& [k, v] : db->serverLinkIfOpen()->settings())
            if (k != "options")
                pairs.emplace_back(k, v);

        QTemporaryFile terminal;
        QVERIFY(terminal.open());
        std::fflush(stderr);
        const int kept = ::dup(2);
        ::dup2(terminal.handle(), 2);
        const bool made = qwtest::ConnectLikeTheProgram(pairs).made;
        std::fflush(stderr);
        ::dup2(kept, 2);
        ::close(kept);

        QVERIFY(made);
        QCOMPARE(QString::fromUtf8(terminal.readAll()), QString());
        QVERIFY(logEntries(QStringLiteral("nowhere")) > logged);
    }

    // A network that holds what was sent back for a few seconds (packets
    // lost and sent again, a wireless link changing its access point), with
    // the wait for a save as the office has it: the save goes through.
    void aNetworkHoldingASaveBackForSecondsCutsNothing_data()
    {
        QTest::addColumn<QByteArray>("at");
        QTest::newRow("at its write") << QByteArray("INSERT INTO \"DEPART\"");
        QTest::newRow("at COMMIT") << QByteArray("COMMIT");
    }
    void aNetworkHoldingASaveBackForSecondsCutsNothing()
    {
        QFETCH(QByteArray, at);
        throughRelay();
        typeNewDepartment();
        Database::setWaitLimits({});
        relay->setLateMs(4000);
        relay->cutAtNextHolding(at, ServerRelay::Cut::Delay);
        port->clear();
        QVERIFY2(save(), qPrintable(port->errors.join(QStringLiteral(" / "))));
        QVERIFY(relay->hasCut());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{{kAskSave, 0}}));
        QCOMPARE(departments(db), kSaved);
    }

    // The same wait, the link silent for good at COMMIT: found out well
    // inside it (not at its end), and told as such; the next F11 saves once.
    void aLinkSilentForGoodIsFoundOutInsideTheWait()
    {
        throughRelay();
        typeNewDepartment();
        Database::setWaitLimits({});
        relay->cutAtNextHolding("COMMIT", ServerRelay::Cut::Freeze);
        port->clear();
        QVERIFY(!save());
        QVERIFY(relay->hasCut());
        const QString said = failedKeepingTheTyping();
        const QRegularExpressionMatch quiet =
            QRegularExpression(QStringLiteral("连线 ([0-9]+) 秒没有任何回应")).match(said);
        QVERIFY2(quiet.hasMatch() && said.contains(QStringLiteral("所作的修改已还原")), qPrintable(said));
        QVERIFY2(quiet.captured(1).toInt() < Database::waitLimits().giveUpMs / 1000, qPrintable(said));
        QCOMPARE(departments(db), kStored);
        savedAtTheNextF11();
    }

    // A long statement (a report on a busy server) the server was seen at
    // work on: once the server can no longer be asked (its connections all
    // taken), nothing says it stopped working, and it runs to its end.
    void statementSeenAtWorkRunsOnWhenTheServerFillsUp()
    {
        Database::setWaitLimits({100, 1500});
        bool filled = false;
        port->onProgressLine = [&](const QString& line) {
            if (!filled && line.contains(QStringLiteral("处理中"))) {
                filled = true;
                fillTheServer();
            }
        };
        QString answer;
        try {
            QSqlQuery q = db->exec(QStringLiteral("SELECT pg_sleep(4), 'done'"));
            answer = q.next() ? q.value(1).toString() : QStringLiteral("no row");
        } catch (const QwError& e) {
            answer = e.message();
        }
        port->onProgressLine = nullptr;
        QVERIFY(filled);
        QCOMPARE(answer, QStringLiteral("done"));
        QCOMPARE(port->errors, QStringList());
        // The progress window said why it could not tell.
        QVERIFY2(!port->progressLines.filter(QStringLiteral("伺服器的连线已满")).isEmpty(),
                 qPrintable(port->progressLines.join('\n')));
    }

    // A link gone silent in a save while the server takes no connection to
    // ask it on: the wait runs to its end, and the user is told that the
    // server is full, not that the network failed. At COMMIT the outcome
    // cannot be asked either; the next F11, the server free again, asks it
    // and saves once.
    void silentLinkOnAFullServerIsToldAsFull_data()
    {
        QTest::addColumn<QByteArray>("at");
        QTest::addColumn<QString>("told");
        QTest::newRow("at its write") << QByteArray("INSERT INTO \"DEPART\"")
                                      << QStringLiteral("此工作站无法连线 (too many connections for role");
        QTest::newRow("at COMMIT") << QByteArray("COMMIT") << QStringLiteral("存档结果不明");
    }
    void silentLinkOnAFullServerIsToldAsFull()
    {
        QFETCH(QByteArray, at);
        QFETCH(QString, told);
        throughRelay();
        typeNewDepartment();
        Database::setWaitLimits({100, 2000});
        relay->cutAtNextHolding(at, ServerRelay::Cut::Freeze);
        port->onMessage = [this](const QString& text) {
            if (text == kAskSave)
                fillTheServer();
        };
        port->clear();
        QVERIFY(!save());
        port->onMessage = nullptr;
        QVERIFY(relay->hasCut());
        const QString said = failedKeepingTheTyping();
        QVERIFY2(said.contains(QStringLiteral("而伺服器的连线已满")) && said.contains(told)
                     && !said.contains(QStringLiteral("网路中断")),
                 qPrintable(said));
        freeTheServer();
        QCOMPARE(departments(db), kStored);
        savedAtTheNextF11();
    }

    // The server full when a save needs a new connection (its sessions
    // ended by the administrator): said so, with the server's words, not
    // as a server that is down or a wrong password; the window keeps the
    // typing and saves once there is room.
    void newConnectionOnAFullServerIsToldAsFull()
    {
        typeNewDepartment();
        fillTheServer();
        admin(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = 'office'"));
        QTRY_COMPARE(admin(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = 'office'")),
                     QStringLiteral("0"));
        port->clear();
        QVERIFY(!save());
        const QString said = failedKeepingTheTyping();
        QVERIFY2(said.contains(QStringLiteral("的连线已满")) && said.contains(QStringLiteral("too many connections for role"))
                     && !said.contains(QStringLiteral("请确认伺服器已启动")),
                 qPrintable(said));
        freeTheServer();
        savedAtTheNextF11();
    }

    // A server that keeps no record of what its sessions do: a link gone
    // silent in a save is still found out within the wait, and told as what
    // it is.
    void silentLinkIsFoundOutWhereTheServerDoesNotShowItsSessionsWork()
    {
        setOnServer(QStringLiteral("ALTER ROLE office SET track_activities = off"),
                    QStringLiteral("ALTER ROLE office RESET track_activities"));
        throughRelay();
        typeNewDepartment();
        Database::setWaitLimits({100, 2000});
        relay->cutAtNextHolding("INSERT INTO \"DEPART\"", ServerRelay::Cut::Freeze);
        port->clear();
        QVERIFY(!save());
        QVERIFY(relay->hasCut());
        const QString said = failedKeepingTheTyping();
        QVERIFY2(said.contains(QStringLiteral("伺服器不提供连线的工作状态")) && said.contains(QStringLiteral("未存档"))
                     && !said.contains(QStringLiteral("网路中断")),
                 qPrintable(said));
        QCOMPARE(departments(db), kStored);
        savedAtTheNextF11();
    }

    // The server restarts while LI's program edits 6102: every session of
    // every program ends, yet LI's still runs. WANG's program is refused
    // the account, LI's is present on the server again without a step of
    // its own, and LI's cancel frees the account for WANG.
    void aRestartOfTheServerTakesNoRunningProgramsLock()
    {
        for (const char* user : {"LI", "WANG"})
            grantAll(root->companyDb(), user);
        LoggedOnProgram li(root->root(), root->year(), "PC-A");
        QVERIFY(li.ready());
        QCOMPARE(li.ask("LOGON LI"), QString("ON"));
        QCOMPARE(li.ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QVERIFY(m_cut.run(QStringLiteral("halt")));
        QVERIFY(m_cut.resume());

        LoggedOnProgram wang(root->root(), root->year(), "PC-B");
        QVERIFY(wang.ready());
        QCOMPARE(wang.ask("LOGON WANG"), QString("ON"));
        const QString held = QStringLiteral("REFUSED 目前 ACSBJ 正使用中... / 使用者 LI (电脑 PC-A)");
        QVERIFY(wang.ask("EDIT ACSBJ 6102").startsWith(held));
        const QString present =
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name LIKE '%#%1'").arg(li.id);
        QTRY_VERIFY_WITH_TIMEOUT(admin(present) != QLatin1String("0"), 60000);
        QVERIFY(wang.ask("EDIT ACSBJ 6102").startsWith(held));
        QCOMPARE(li.ask("CANCEL"), QString("CANCELLED"));
        QCOMPARE(wang.ask("EDIT ACSBJ 6102"), QString("EDITING"));
        QCOMPARE(wang.ask("CANCEL"), QString("CANCELLED"));
    }
};

QTEST_GUILESS_MAIN(TstServerLink)
#include "tst_serverlink.moc"
