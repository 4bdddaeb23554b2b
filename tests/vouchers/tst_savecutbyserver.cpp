// A save cut by the database server, through the windows' own code (the
// controllers of the voucher, common-entry and departments windows): the
// link lost at a line's write or at COMMIT, the server restarted in the
// middle of the save. The window says what the server did, after the
// master-detail windows' "SaveData serious error"; it stays in its edit
// state holding what was typed; its next F11 with the server back saves
// it once; a save the server stored though its answer was lost counts as
// saved. The test runs a server of its own, since it restarts it.
#include "frame/data/Query.h"
#include "frame/session/UserRights.h"
#include "frame/shell/PickerHooks.h"
#include "masterdata/DepartmentEntry.h"
#include "support/CutServer.h"
#include "support_voucherfixture.h"
#include "vouchers/CommonEntryController.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/StagedVoucherWriter.h"
#include "vouchers/VoucherStatus.h"

#include <QFile>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

using namespace qw;
using namespace vouchertest;
using qwtest::ServerRelay;

namespace {

constexpr int kLoadedMs = qwtest::CutServer::kLoadedMs;

const QString kSerious = QStringLiteral("SaveData serious error");
const QString kAsk = QStringLiteral("是否确定保存?");

// One of the windows, as the test drives it.
struct Window {
    std::unique_ptr<EntryController> controller;
    bool masterDetail = false;
    QByteArray writeOf;    // what the statement writing a new line (a new record) holds
    QByteArray changeOf;   // ... changing a stored one, where the change writes no new line
    std::function<void()> typeNew;    // a record typed from New
    std::function<void()> typeEdit;   // a stored record changed from Edit
    std::function<QString()> typed;   // what the edit buffers hold
    std::function<QString()> stored;  // what is stored
    QString afterNew, afterEdit;      // ... once the record typed is saved, and its change
};

// The rows of a table in their key order, as "field=value" texts.
QString rows(const std::shared_ptr<Database>& db, const QString& table, const QStringList& fields,
             const QStringList& order)
{
    QStringList out;
    Query q(db, table);
    q.select(fields);
    for (const QString& o : order)
        q.orderBy(o);
    const ResultSet rs = q.exec();
    for (int i = 0; i < rs.size(); ++i) {
        QStringList row;
        for (const QString& f : fields)
            row << rs.text(i, f).trimmed();
        out << row.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// The line buffer as the grid shows it (deleted lines hidden), with each
// line's mark and number: a failed save must leave them as they were.
QString lineBuffer(Table& l, const QStringList& fields)
{
    QStringList out;
    const auto mark = l.bookmark();
    for (l.first(); !l.eof() && l.hasRecord(); l.next()) {
        QStringList row;
        for (const QString& f : fields)
            row << l.field(f).asString().trimmed();
        out << row.join(QLatin1Char('|'));
    }
    if (mark.valid())
        l.gotoBookmark(mark);
    return out.join(QLatin1Char('\n'));
}

QString headerBuffer(Table& b, const QStringList& fields)
{
    QStringList row;
    for (const QString& f : fields)
        row << b.field(f).asString().trimmed();
    return row.join(QLatin1Char('|')) + (b.isEditing() ? QString() : QStringLiteral(" (not editing)"));
}

} // namespace

class TstSaveCutByServer : public VoucherCase {
    Q_OBJECT

    qwtest::CutServer m_cut{QStringLiteral("savecut")};
    std::unique_ptr<ServerRelay>& relay = m_cut.relay;
    Window w;

    // Every connection of this workstation goes through the relay from here on.
    void throughRelay()
    {
        QVERIFY(m_cut.throughRelay([this] { db.reset(); }));
        db = root->yearDb();
    }

    Window voucherWindow()
    {
        Window v;
        auto c = std::make_unique<VoucherEntryController>();
        c->pickAccount = [](const QString&) { return std::optional<QString>(); };
        c->pickRecord = [](const VoucherPick&) { return std::optional<QString>(); };
        VoucherEntryController* vc = c.get();
        v.controller = std::move(c);
        v.masterDetail = true;
        v.writeOf = "INSERT INTO \"ACJRM\"";
        v.typeNew = [vc] {
            QVERIFY(vc->NewVoucher());
            setDate(*vc, QDate(2026, 5, 6));
            typeLine(*vc, "6101", "100", "B0", QStringLiteral("文具"));
            addLine(*vc, "2101", "-100", "A0", QStringLiteral("应付"));
        };
        v.typeEdit = [vc] {
            QVERIFY(vc->Edit());
            vc->Lines().first();
            type(*vc, "JRAMT", "130");
            addLine(*vc, "4101", "-30", "A0", QStringLiteral("收入"));
        };
        v.typed = [vc] {
            return headerBuffer(vc->Buffer(), {"JRN_NO", "JRN_DA"}) + '\n'
                 + lineBuffer(vc->Lines(), {"SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME", "STATE", "ITEM"});
        };
        v.stored = [this] {
            return rows(db, "ACJRN", {"JRN_NO", "JRN_DA", "LOCKFLD"}, {"JRN_NO"}) + '\n'
                 + rows(db, "ACJRM", {"JRN_NO", "ITEM", "SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME"}, {"JRN_NO", "ITEM"})
                 + "\nlog:\n" + rows(db, "L_ACJRM", {"JRN_NO", "ITEM", "JRAMT"}, {"JRN_NO", "ITEM"});
        };
        v.afterNew = QStringLiteral("260506001|2026-05-06|false\n"
                                    "260506001|110|6101|100|B0|文具\n"
                                    "260506001|120|2101|-100|A0|应付\n"
                                    "log:\n");
        // The changed line logged as it was, once.
        v.afterEdit = QStringLiteral("260506001|2026-05-06|false\n"
                                     "260506001|110|6101|130|B0|文具\n"
                                     "260506001|120|2101|-100|A0|应付\n"
                                     "260506001|130|4101|-30|A0|收入\n"
                                     "log:\n"
                                     "260506001|110|100");
        return v;
    }

    Window commonEntryWindow()
    {
        Window v;
        auto c = std::make_unique<CommonEntryController>();
        CommonEntryController* cc = c.get();
        v.controller = std::move(c);
        v.masterDetail = true;
        v.writeOf = "INSERT INTO \"ACMOM\"";
        v.changeOf = "UPDATE \"ACMOM\"";
        const auto typeIn = [cc](const QString& field, const QString& text) {
            Table& l = cc->Lines();
            if (!l.isEditing())
                l.edit();
            l.field(field).setText(text);
        };
        const auto line = [typeIn](const QString& account, const QString& amount, const QString& dept,
                                   const QString& dsp) {
            typeIn("SBJ_NO", account);
            typeIn("JRAMT", amount);
            typeIn("DEP_NO", dept);
            typeIn("DSP_NAME", dsp);
        };
        v.typeNew = [cc, line] {
            QVERIFY(cc->New());
            cc->Buffer().setValue("REMARK", QStringLiteral("月结"));
            line("6101", "100", "B0", QStringLiteral("文具"));
            cc->AppendLine();
            line("2101", "-100", "A0", QStringLiteral("应付"));
            cc->Buffer().field("JRN_NO").setText("M01");
        };
        v.typeEdit = [cc, typeIn, line] {
            QVERIFY(cc->Edit());
            cc->Lines().first();
            typeIn("JRAMT", "130");
            cc->AppendLine();
            line("4101", "-30", "A0", QStringLiteral("收入"));
        };
        v.typed = [cc] {
            return headerBuffer(cc->Buffer(), {"JRN_NO", "REMARK"}) + '\n'
                 + lineBuffer(cc->Lines(), {"SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME", "STATE", "ITEM"});
        };
        v.stored = [this] {
            return rows(db, "ACMON", {"JRN_NO", "REMARK"}, {"JRN_NO"}) + '\n'
                 + rows(db, "ACMOM", {"JRN_NO", "ITEM", "SBJ_NO", "JRAMT", "DEP_NO", "DSP_NAME"}, {"JRN_NO", "ITEM"})
                 + "\nlog:\n" + rows(db, "L_ACMOM", {"JRN_NO", "ITEM", "JRAMT"}, {"JRN_NO", "ITEM"});
        };
        v.afterNew = QStringLiteral("M01|月结\n"
                                    "M01|110|6101|100|B0|文具\n"
                                    "M01|120|2101|-100|A0|应付\n"
                                    "log:\n");
        v.afterEdit = QStringLiteral("M01|月结\n"
                                     "M01|110|6101|130|B0|文具\n"
                                     "M01|120|2101|-100|A0|应付\n"
                                     "M01|130|4101|-30|A0|收入\n"
                                     "log:\n"
                                     "M01|110|100");
        return v;
    }

    Window departmentWindow()
    {
        Window v;
        auto c = std::make_unique<DepartmentEntryController>();
        DepartmentEntryController* dc = c.get();
        v.controller = std::move(c);
        v.writeOf = "INSERT INTO \"DEPART\"";
        v.changeOf = "UPDATE \"DEPART\"";
        v.typeNew = [dc] {
            QVERIFY(dc->New());
            dc->Buffer().field("DEP_NO").setText("C0");
            dc->Buffer().field("DEP_NAME").setText(QStringLiteral("财务部"));
            dc->Buffer().field("UP_DEP").setText("A0");
        };
        v.typeEdit = [dc] {
            QVERIFY(dc->MasterDataSet()->locate("DEP_NO", "B0"));
            QVERIFY(dc->Edit());
            dc->Buffer().field("DEP_NAME").setText(QStringLiteral("改名"));
        };
        v.typed = [dc] { return headerBuffer(dc->Buffer(), {"DEP_NO", "DEP_NAME", "UP_DEP"}); };
        v.stored = [this] {
            return rows(db, "DEPART", {"DEP_NO", "DEP_NAME", "UP_DEP"}, {"DEP_NO"}) + "\nlog:\n"
                 + rows(db, "L_DEPART", {"DEP_NO", "DEP_NAME"}, {"DEP_NO"});
        };
        v.afterNew = QStringLiteral("A0|部门A0|\nA1|部门A1|A0\nB0|部门B0|\nC0|财务部|A0\nlog:\n");
        v.afterEdit = QStringLiteral("A0|部门A0|\nA1|部门A1|A0\nB0|改名|\nC0|财务部|A0\nlog:\nB0|部门B0");
        return v;
    }

    Window window(const QString& name)
    {
        if (name == "voucher")
            return voucherWindow();
        if (name == "common entry")
            return commonEntryWindow();
        return departmentWindow();
    }

    // F11, answered yes.
    bool save()
    {
        port->answer(1);
        return shown([this] { return w.controller->Save(); });
    }
    // A new voucher typed in the window, then the program's ends of the link
    // dropped and new connections taken but never answered; gives the typing.
    QString typeThenLoseTheServer(int giveUpMs)
    {
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return QString();
        const QString typed = w.typed();
        Database::setWaitLimits({100, giveUpMs});
        relay->answerNoNewConnections(true);
        relay->dropProgramEnds();
        port->clear();
        return typed;
    }

    // F11 as save() with the event loop turning where the program's port
    // lets it; `ticks` counts a timer's turns meanwhile.
    bool saveCountingTicks(int& ticks)
    {
        port->turnEventLoop = true;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(50);
        const bool saved = save();
        port->turnEventLoop = false;
        return saved;
    }
    // A voucher saved through the voucher window, every connection going
    // through the relay.
    void savedVoucherThroughRelay()
    {
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        w.typeNew();
        QVERIFY(save());
        QCOMPARE(w.stored(), w.afterNew);
    }

    // F11 with the link cut at the statement holding `statement`. The server is
    // "up"; "restarted": stopped while the statement is held, and started
    // again while a COMMIT's outcome is awaited, else once F11 ended (unless
    // `stayDown`); "away" beyond the wait for the outcome; or "held up": new
    // connections reach it only once F11 gave up waiting for the outcome,
    // and are through when this returns.
    void saveCut(const QByteArray& statement, ServerRelay::Cut how, const QString& server, bool& saved,
                 bool stayDown = false, const std::function<bool()>& act = {})
    {
        const bool atCommit = statement == "COMMIT";
        relay->cutAtNextHolding(statement, how);
        if (server == "away") {
            Database::setWaitLimits({100, 1500});
            relay->refuseConnections(true);
        } else if (server == "held up") {
            Database::setWaitLimits({100, 1500});
            relay->holdNewConnections(true);
        } else if (server == "restarted") {
            // The outcome is awaited however long the restart takes here;
            // the error list, written while the server is still down, is not.
            Database::setWaitLimits({100, atCommit ? kLoadedMs : 1500});
        }
        std::unique_ptr<qwtest::ServerRestartAtCut> restart;
        if (server == "restarted")
            restart = m_cut.restartAtCut(atCommit);
        saved = act ? act() : save();
        const bool halted = restart ? restart->finish() : true;
        QVERIFY(relay->hasCut());
        QVERIFY(halted);
        relay->refuseConnections(false);
        if (server == "held up") {
            relay->holdNewConnections(false);
            QTRY_VERIFY_WITH_TIMEOUT(relay->heldConnectionsEnded(), kLoadedMs);
        }
        if (server == "restarted" && !atCommit) {
            if (stayDown)
                return;
            startAgain();
        }
        // Set on the open connections too: with the server there.
        Database::setWaitLimits({});
    }
    void startAgain() { QVERIFY(m_cut.resume()); }
    // A batch run cut at COMMIT: with `said` empty (stored, only the answer
    // lost) it ended as any run; else it stopped with only that error.
    void checkRunEnded(bool ended, const QString& said)
    {
        if (said.isEmpty()) {
            QVERIFY(ended);
            QCOMPARE(port->errors, QStringList());
        } else {
            QVERIFY(!ended);
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].startsWith(said), qPrintable(port->errors[0]));
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cut.start(), "the test server starts (QW_PG_SCRIPT names its script)"); }
    void cleanupTestCase() { m_cut.stop(); }
    void init()
    {
        // A statement of Qt's driver freed while statements sent ahead
        // still wait for their answers stays prepared on the server.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Unable to free statement")));
        openBooks();
        Pickers = {};
    }
    void cleanup()
    {
        QVERIFY(m_cut.endCase([this] {
            w = Window();
            db.reset();
        }));
        db = root->yearDb();
        closeYear();
    }

    void saveCutKeepsTheTypingAndSavesOnceAtTheNextF11_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("cut");   // line: at the write of the lines; commit: at COMMIT
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("server");   // up, restarted, or away beyond the wait
        QTest::addColumn<QString>("said");     // what the window says; empty: saved
        const int before = int(ServerRelay::Cut::BeforeCommit);
        const int after = int(ServerRelay::Cut::AfterAnswer);
        const int hold = int(ServerRelay::Cut::Hold);
        const QString lost = QStringLiteral("连线已中断");
        const QString undone = QStringLiteral("存档未完成, 所作的修改已还原");
        const QString unknown = QStringLiteral("可能已完成, 也可能未完成");
        for (const char* name : {"voucher", "common entry", "department"}) {
            const QString n = QString::fromLatin1(name);
            QTest::addRow("%s, new, link cut at its write", name) << n << false << "line" << before << "up" << lost;
            QTest::addRow("%s, new, server restarted at its write", name)
                << n << false << "line" << hold << "restarted" << lost;
            QTest::addRow("%s, edit, server restarted at its write", name)
                << n << true << "line" << hold << "restarted" << lost;
            QTest::addRow("%s, new, link cut before COMMIT", name) << n << false << "commit" << before << "up" << undone;
            QTest::addRow("%s, new, answer to COMMIT lost", name) << n << false << "commit" << after << "up" << QString();
            QTest::addRow("%s, edit, answer to COMMIT lost", name) << n << true << "commit" << after << "up" << QString();
        }
        QTest::newRow("voucher, new, server restarted at COMMIT") << "voucher" << false << "commit" << hold << "restarted"
                                                                  << undone;
        QTest::newRow("voucher, new, server away beyond the wait at COMMIT")
            << "voucher" << false << "commit" << before << "away" << unknown;
    }
    void saveCutKeepsTheTypingAndSavesOnceAtTheNextF11()
    {
        QFETCH(QString, window);
        QFETCH(bool, edit);
        QFETCH(QString, cut);
        QFETCH(int, how);
        QFETCH(QString, server);
        QFETCH(QString, said);

        throughRelay();
        w = this->window(window);
        w.controller->Create();
        if (edit) {
            // The record to change, stored through the same window.
            w.typeNew();
            QVERIFY(save());
            QCOMPARE(port->errors, QStringList());
            QCOMPARE(w.stored(), w.afterNew);
            w.typeEdit();
        } else {
            w.typeNew();
        }
        if (QTest::currentTestFailed())
            return;
        const int state = w.controller->State();
        QCOMPARE(state, edit ? int(StEdit) : int(StNew));
        const QString typed = w.typed();
        const QString storedBefore = w.stored();
        const int errorRows = Query(db, "ERRREP").count().scalar().toInt();
        const QString unlogged = QStringLiteral("错误列表未能记下 ") + kSerious;
        const int logged = logEntries(unlogged);

        const QByteArray statement = cut == "commit" ? QByteArray("COMMIT")
                                     : edit && !w.changeOf.isEmpty() ? w.changeOf
                                                                    : w.writeOf;
        port->clear();
        bool saved = false;
        saveCut(statement, ServerRelay::Cut(how), server, saved);
        if (QTest::currentTestFailed())
            return;

        if (said.isEmpty()) {
            // Stored, only its answer lost: as after any save.
            QVERIFY(saved);
            QCOMPARE(port->messages, (QList<QPair<QString, int>>{{kAsk, 0}}));
            QCOMPARE(port->errors, QStringList());
            QCOMPARE(w.controller->State(), int(StBrowse));
            QCOMPARE(w.stored(), edit ? w.afterEdit : w.afterNew);
            // Nothing left to save a second time.
            QVERIFY(!save());
            QCOMPARE(w.stored(), edit ? w.afterEdit : w.afterNew);
            QCOMPARE(ledgerDifferences(db), QString());
            return;
        }
        QVERIFY(!saved);
        // The master-detail windows' own message, then what the server did.
        QList<QPair<QString, int>> messages{{kAsk, 0}};
        if (w.masterDetail)
            messages.append({kSerious, 2});
        QCOMPARE(port->messages, messages);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(said), qPrintable(port->errors[0]));
        // The error list took the message when the server could; else the exception log has it.
        const bool reachable = server != "away" && !(server == "restarted" && cut != "commit");
        QCOMPARE(Query(db, "ERRREP").count().scalar().toInt(), errorRows + (w.masterDetail && reachable ? 1 : 0));
        QCOMPARE(logEntries(unlogged), logged + (w.masterDetail && !reachable ? 1 : 0));

        // The window as before F11, the record as before, still locked when edited.
        QCOMPARE(w.controller->State(), state);
        QVERIFY2(w.controller->Caption().endsWith(edit ? QStringLiteral("[编辑中]") : QStringLiteral("[新增中]")),
                 qPrintable(w.controller->Caption()));
        QCOMPARE(w.typed(), typed);
        QCOMPARE(w.stored(), storedBefore);

        // F11 once the server is back: saved, once.
        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), edit ? w.afterEdit : w.afterNew);
        QCOMPARE(ledgerDifferences(db), QString());
        QVERIFY(!save());
        QCOMPARE(w.stored(), edit ? w.afterEdit : w.afterNew);
    }

    // A save cut inside its transaction says what became of the server as
    // the server itself tells it: restarted (it started since the
    // connection was made) or only the link came back.
    void restartOrLinkIsToldAsItWas_data()
    {
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("said");
        const QString restarted = QStringLiteral("伺服器已重新启动, 请再存档一次");
        const QString link = QStringLiteral("与伺服器的连线已恢复, 请再存档一次");
        QTest::newRow("restarted at its header's write") << QByteArray("INSERT INTO \"ACJRN\"") << true << restarted;
        QTest::newRow("restarted at its lines' write") << QByteArray("INSERT INTO \"ACJRM\"") << true << restarted;
        QTest::newRow("restarted at its COMMIT") << QByteArray("COMMIT") << true << restarted;
        QTest::newRow("link cut at its lines' write") << QByteArray("INSERT INTO \"ACJRM\"") << false << link;
        QTest::newRow("link cut at its COMMIT") << QByteArray("COMMIT") << false << link;
        QTest::newRow("restarted at its accounts asked ahead") << QByteArray("\"QW_RUN\"") << true << restarted;
        QTest::newRow("link cut at its accounts asked ahead") << QByteArray("\"QW_RUN\"") << false << link;
    }
    void restartOrLinkIsToldAsItWas()
    {
        QFETCH(QByteArray, statement);
        QFETCH(bool, restart);
        QFETCH(QString, said);
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        const QString storedBefore = w.stored();
        port->clear();
        // The server is waited for as long as its restart takes here.
        Database::setWaitLimits({100, restart ? kLoadedMs : 1500});
        relay->cutAtNextHolding(statement, restart ? ServerRelay::Cut::Hold : ServerRelay::Cut::BeforeCommit);
        std::unique_ptr<qwtest::ServerRestartAtCut> restarting;
        if (restart)
            restarting = m_cut.restartAtCut(true);
        const bool saved = save();
        QVERIFY(restarting ? restarting->finish() : true);
        QVERIFY(relay->hasCut());
        Database::setWaitLimits({});
        QVERIFY(!saved);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(said), qPrintable(port->errors[0]));
        QCOMPARE(w.stored(), storedBefore);
        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.stored(), w.afterNew);
    }

    // A save told "may have been stored" (the server away past the wait for
    // its outcome): the next F11 asks the server first. Stored: the window
    // shows the record as stored and stores nothing again; not stored: it
    // saves. Asked while the server is still away: nothing is saved and the
    // question waits for the F11 after. The question the save gave up on,
    // reaching the server later, leaves the answer to the next F11.
    void unknownOutcomeIsLookedUpAtTheNextF11_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("stored");      // COMMIT reached the server, only its answer was lost
        QTest::addColumn<bool>("stillAway");   // one F11 before the server is back
        QTest::addColumn<QString>("server");   // away, or held up (its connections reach it late)
        for (const char* name : {"voucher", "common entry", "department"}) {
            const QString n = QString::fromLatin1(name);
            QTest::addRow("%s, new, stored", name) << n << false << true << false << "away";
            QTest::addRow("%s, edit, stored", name) << n << true << true << false << "away";
            QTest::addRow("%s, edit, not stored", name) << n << true << false << false << "away";
        }
        QTest::newRow("voucher, new, not stored") << "voucher" << false << false << false << "away";
        QTest::newRow("voucher, new, stored, F11 while still away") << "voucher" << false << true << true << "away";
        QTest::newRow("voucher, edit, not stored, F11 while still away")
            << "voucher" << true << false << true << "away";
        QTest::newRow("voucher, new, stored, connections held up")
            << "voucher" << false << true << false << "held up";
        QTest::newRow("common entry, edit, stored, connections held up")
            << "common entry" << true << true << false << "held up";
    }
    void unknownOutcomeIsLookedUpAtTheNextF11()
    {
        QFETCH(QString, window);
        QFETCH(bool, edit);
        QFETCH(bool, stored);
        QFETCH(bool, stillAway);
        QFETCH(QString, server);

        throughRelay();
        w = this->window(window);
        w.controller->Create();
        w.typeNew();
        if (edit) {
            QVERIFY(save());
            QCOMPARE(w.stored(), w.afterNew);
            w.typeEdit();
        }
        if (QTest::currentTestFailed())
            return;
        const int state = w.controller->State();
        const QString typed = w.typed();
        const QString storedBefore = w.stored();
        const QString after = edit ? w.afterEdit : w.afterNew;

        port->clear();
        bool saved = true;
        saveCut("COMMIT", stored ? ServerRelay::Cut::AfterAnswer : ServerRelay::Cut::BeforeCommit, server, saved);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!saved);
        QList<QPair<QString, int>> messages{{kAsk, 0}};
        if (w.masterDetail)
            messages.append({kSerious, 2});
        QCOMPARE(port->messages, messages);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("可能已完成, 也可能未完成"))
                     && port->errors[0].contains(QStringLiteral("已存入就不会再存一次")),
                 qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), state);
        QCOMPARE(w.typed(), typed);
        QCOMPARE(w.stored(), stored ? after : storedBefore);

        if (stillAway) {
            Database::setWaitLimits({100, 1500});
            relay->refuseConnections(true);
            port->clear();
            QVERIFY(!save());
            QCOMPARE(port->messages, (QList<QPair<QString, int>>{}));
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].contains(QStringLiteral("上次存档的结果仍然不明")), qPrintable(port->errors[0]));
            QCOMPARE(w.controller->State(), state);
            QCOMPARE(w.typed(), typed);
            relay->refuseConnections(false);
            Database::setWaitLimits({});
            QCOMPARE(w.stored(), stored ? after : storedBefore);
        }

        port->clear();
        QVERIFY2(save(), qPrintable(port->errors.join(QLatin1Char('|'))));
        QCOMPARE(port->errors, QStringList());
        // Stored: said so, nothing asked or stored again; else saved as any F11.
        QCOMPARE(port->messages,
                 stored ? (QList<QPair<QString, int>>{
                              {QStringLiteral("上次存档已确认存入资料库伺服器, 不再重复存档; 视窗显示的是存入的资料"), 2}})
                        : (QList<QPair<QString, int>>{{kAsk, 0}}));
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), after);
        QCOMPARE(ledgerDifferences(db), QString());
        QVERIFY(!save());
        QCOMPARE(w.stored(), after);
    }

    // Batch approval cut at its COMMIT: it tells what the server did, and
    // the vouchers are approved exactly when it says so.
    void batchApprovalCutAtCommitSaysWhatWasStored_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("said");   // the start of what it says; empty: approved
        QTest::newRow("answer to COMMIT lost") << int(ServerRelay::Cut::AfterAnswer) << QString();
        QTest::newRow("link cut before COMMIT")
            << int(ServerRelay::Cut::BeforeCommit) << QStringLiteral("批次审核中断 (没有凭证已审核存入): 存档未完成");
    }
    void batchApprovalCutAtCommitSaysWhatWasStored()
    {
        QFETCH(int, how);
        QFETCH(QString, said);
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        for (int i = 0; i < 2; ++i) {
            w.typeNew();
            QVERIFY(save());
        }
        const auto approved = [this] { return rows(db, "ACJRN", {"JRN_NO", "CLSFLD"}, {"JRN_NO"}); };
        QCOMPARE(approved(), QStringLiteral("260506001|false\n260506002|false"));
        port->clear();
        int done = -1;
        bool ended = false;
        saveCut("COMMIT", ServerRelay::Cut(how), "up", ended, false, [&done] {
            return shown([&done] {
                done = ApproveVouchers({QStringLiteral("260506001"), QStringLiteral("260506002")});
                return true;
            });
        });
        if (QTest::currentTestFailed())
            return;
        checkRunEnded(ended, said);
        if (said.isEmpty()) {
            QCOMPARE(done, 2);
            QCOMPARE(approved(), QStringLiteral("260506001|true\n260506002|true"));
        } else {
            QCOMPARE(approved(), QStringLiteral("260506001|false\n260506002|false"));
        }
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // 进销存凭证过帐 cut at its first COMMIT: it tells what the server did, a
    // staged voucher is in the books exactly when it says so, and the next
    // run posts what is left, each voucher once.
    void stagedPostingCutAtCommitSaysWhatWasStored_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("said");   // the start of what it says; empty: posted
        QTest::newRow("answer to COMMIT lost") << int(ServerRelay::Cut::AfterAnswer) << QString();
        QTest::newRow("link cut before COMMIT")
            << int(ServerRelay::Cut::BeforeCommit) << QStringLiteral("过帐中断 (没有凭证已过帐存入): 存档未完成");
    }
    void stagedPostingCutAtCommitSaysWhatWasStored()
    {
        QFETCH(int, how);
        QFETCH(QString, said);
        throughRelay();
        for (int i = 0; i < 2; ++i) {
            StagedVoucher v;
            v.date = QDate(2026, 5, 6);
            v.lines.push_back({.account = "6101", .department = "B0", .amount = 100});
            v.lines.push_back({.account = "2101", .department = "A0", .amount = -100});
            QVERIFY(!WriteStagedVoucher(v).isEmpty());
        }
        const auto posted = [this] { return rows(db, "ACJRN", {"JRN_NO"}, {"JRN_NO"}); };
        QCOMPARE(posted(), QString());
        port->clear();
        StagedPostingResult result;
        bool ended = false;
        saveCut("COMMIT", ServerRelay::Cut(how), "up", ended, false, [&result] {
            return shown([&result] {
                StagedPosting posting;
                result = posting.run(false);
                return result.ran;
            });
        });
        if (QTest::currentTestFailed())
            return;
        checkRunEnded(ended, said);
        if (said.isEmpty()) {
            QCOMPARE(result.written, 2);
        } else {
            QCOMPARE(posted(), QString());
            port->clear();
            StagedPosting again;
            QCOMPARE(again.run(false).written, 2);
            QCOMPARE(port->errors, QStringList());
        }
        QCOMPARE(posted(), QStringLiteral("260506001\n260506002"));
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A delete cut by a server restart: the voucher stays whole, and the
    // record lock the delete took, which the server away could not free,
    // goes at the window's next step once it is back: its own edit is not
    // held up by it, and nothing of it stays locked.
    void deleteCutByTheServerFreesItsLockOnceTheServerIsBack()
    {
        savedVoucherThroughRelay();
        if (QTest::currentTestFailed())
            return;
        port->clear();
        bool deleted = true;
        saveCut("DELETE FROM \"ACJRM\"", ServerRelay::Cut::Hold, "restarted", deleted, false, [this] {
            port->answer(1);
            return shown([this] { return w.controller->Delete(); });
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!deleted);
        QVERIFY(!port->messages.isEmpty());
        QCOMPARE(port->messages.last(), qMakePair(kSerious, 2));
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("连线已中断")), qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StBrowse));
        // Still locked: the window could not reach the server to free it.
        QVERIFY2(w.stored().startsWith(QStringLiteral("260506001|2026-05-06|true\n")), qPrintable(w.stored()));

        port->clear();
        QVERIFY(w.controller->Edit());
        QCOMPARE(port->errors, QStringList());
        port->answer(1);
        QVERIFY(w.controller->Cancel());
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), w.afterNew);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // 取消 while a delete waits for the server, which then takes no new
    // connection either: the record lock the delete took cannot be freed
    // on the way, and goes at the window's next step once the server is
    // back, rather than hold the voucher for the rest of the session.
    void deleteStoppedByCancelFreesItsLockOnceTheServerIsBack()
    {
        savedVoucherThroughRelay();
        if (QTest::currentTestFailed())
            return;
        // Long enough that the server is not asked aside before 取消.
        Database::setWaitLimits({100, 7500});
        port->clear();
        port->onMessage = [this](const QString& text) {
            if (text.startsWith(QStringLiteral("是否确定删除")))
                relay->cutAtNext("BEGIN", ServerRelay::Cut::Freeze);
        };
        bool stopped = false;
        port->onProgressLine = [this, &stopped](const QString&) {
            qwtest::StopAtTheFirstWait(*port, *relay, stopped);
        };
        port->answer(1);
        const bool deleted = shown([this] { return w.controller->Delete(); });
        port->onMessage = nullptr;
        port->onProgressLine = nullptr;
        QVERIFY(relay->hasCut());
        QVERIFY(stopped);
        relay->answerNoNewConnections(false);
        relay->thaw();
        Database::setWaitLimits({});

        QVERIFY(!deleted);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].startsWith(QStringLiteral("已停止等候资料库伺服器")), qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StBrowse));
        QVERIFY2(w.stored().startsWith(QStringLiteral("260506001|2026-05-06|true\n")), qPrintable(w.stored()));

        port->clear();
        QVERIFY(shown([this] { return w.controller->Edit(); }));
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages, (QList<QPair<QString, int>>()));
        port->answer(1);
        QVERIFY(w.controller->Cancel());
        QCOMPARE(w.stored(), w.afterNew);
    }

    // After a change the server could not take, F11 and 取消 while it is
    // still away: neither can reach the stored voucher, so the window keeps
    // the change and says why; once the server is back, 取消 frees the
    // voucher and leaves it as it was.
    void cancelWhileTheServerIsAwayKeepsTheChangeUntilItIsBack()
    {
        savedVoucherThroughRelay();
        if (QTest::currentTestFailed())
            return;
        const QString storedBefore = w.stored();
        w.typeEdit();
        if (QTest::currentTestFailed())
            return;
        const QString typed = w.typed();
        bool saved = true;
        saveCut(w.writeOf, ServerRelay::Cut::Hold, "restarted", saved, true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!saved);
        for (const QString& step : {QStringLiteral("F11"), QStringLiteral("取消")}) {
            port->clear();
            if (step == "F11") {
                QVERIFY(!save());
            } else {
                port->answer(1);
                QVERIFY2(!shown([this] { return w.controller->Cancel(); }), "cancelled without the server");
            }
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].contains(QStringLiteral("无法连线资料库伺服器")), qPrintable(port->errors[0]));
            QCOMPARE(w.controller->State(), int(StEdit));
            QCOMPARE(w.typed(), typed);
        }
        startAgain();
        Database::setWaitLimits({});
        port->clear();
        port->answer(1);
        QVERIFY(w.controller->Cancel());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), storedBefore);
    }

    // A delete whose COMMIT the server could not confirm: the window's next
    // step asks first. Done: it says so and stops, rather than go on with
    // the record that came into view in its place; not done: the step goes
    // on as any, the voucher whole and no longer locked.
    void deleteWithUnknownOutcomeIsLookedUpAtTheNextStep_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("deleteAgain");   // the next step: 删除 again, else 修改
        for (const bool done : {true, false})
            for (const bool again : {true, false})
                QTest::addRow("%s, then %s", done ? "done" : "not done", again ? "删除" : "修改") << done << again;
    }
    void deleteWithUnknownOutcomeIsLookedUpAtTheNextStep()
    {
        QFETCH(bool, done);
        QFETCH(bool, deleteAgain);
        savedVoucherThroughRelay();
        if (QTest::currentTestFailed())
            return;
        const auto headers = [this] { return rows(db, "ACJRN", {"JRN_NO", "LOCKFLD"}, {"JRN_NO"}); };
        const auto remove = [this] {
            port->answer(1);
            return shown([this] { return w.controller->Delete(); });
        };
        // Cut at the delete's own COMMIT, not at the record lock's before it.
        port->clear();
        port->onMessage = [this, done](const QString& text) {
            if (text.startsWith(QStringLiteral("是否确定删除")))
                relay->cutAtNextCommit(done ? ServerRelay::Cut::AfterAnswer : ServerRelay::Cut::BeforeCommit);
        };
        bool deleted = true;
        saveCut("not sent before the question", ServerRelay::Cut::None, "away", deleted, false, remove);
        port->onMessage = nullptr;
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!deleted);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("可能已完成, 也可能未完成"))
                     && port->errors[0].contains(QStringLiteral("下一个动作会先确认这笔资料是否已删除")),
                 qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StBrowse));

        const QString foundDone = QStringLiteral("上次删除已确认完成, 这笔资料已从资料库伺服器删除; 视窗显示的是目前的资料");
        port->clear();
        bool went = false;
        if (deleteAgain) {
            went = remove();
        } else {
            went = shown([this] { return w.controller->Edit(); });
            if (went) {
                QCOMPARE(w.controller->State(), int(StEdit));
                port->answer(1);
                QVERIFY(w.controller->Cancel());
            }
        }
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(went, !done);
        QCOMPARE(port->messages.contains(qMakePair(foundDone, 2)), done);
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(headers(), done || deleteAgain ? QString() : QStringLiteral("260506001|false"));
        QCOMPARE(ledgerDifferences(db), QString());
        // Asked once: the step after goes on as any.
        port->clear();
        remove();
        QCOMPARE(port->errors, QStringList());
        QVERIFY(!port->messages.contains(qMakePair(foundDone, 2)));
        QCOMPARE(headers(), QString());
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Stored, then the link goes at the next step (reading back what was
    // stored) and the server takes new connections without answering: the
    // window says the save is stored and what it could not finish, leaves
    // its saving state showing what it saved, and shows the stored record
    // at its next step once the server answers; nothing is stored twice.
    // A link gone silent there instead is read again on a new connection:
    // nothing to tell.
    void storedThenLinkGoneIsToldAsStored_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("how");
        for (const char* name : {"voucher", "common entry"}) {
            QTest::addRow("%s, program's end gone, new connections unanswered", name)
                << QString::fromLatin1(name) << int(ServerRelay::Cut::Vanish);
            QTest::addRow("%s, link silent", name) << QString::fromLatin1(name) << int(ServerRelay::Cut::Freeze);
        }
    }
    void storedThenLinkGoneIsToldAsStored()
    {
        QFETCH(QString, window);
        QFETCH(int, how);
        const bool gone = ServerRelay::Cut(how) == ServerRelay::Cut::Vanish;
        throughRelay();
        w = this->window(window);
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        const QString number = w.controller->Buffer().field("JRN_NO").asString();
        Database::setWaitLimits({100, 2000});
        relay->cutAfterNextCommit(ServerRelay::Cut(how));
        relay->answerNoNewConnections(gone);
        port->clear();
        const bool saved = save();
        QVERIFY(relay->hasCut());
        relay->answerNoNewConnections(false);
        relay->thaw();
        Database::setWaitLimits({});

        QStringList said = port->errors;
        for (const auto& m : std::as_const(port->messages))
            said << m.first;
        QVERIFY2(saved, qPrintable(said.join(QStringLiteral(" / "))));
        QCOMPARE(port->errors, QStringList());
        QVERIFY(!port->saw(kSerious));
        QCOMPARE(w.controller->State(), int(StBrowse));
        QVERIFY2(!w.controller->Caption().contains(QStringLiteral("保存中")), qPrintable(w.controller->Caption()));
        if (gone) {
            QCOMPARE(port->messages.size(), 2);
            QVERIFY2(port->messages[1].first.startsWith(QStringLiteral("存档已完成, 资料已存入")) && port->messages[1].second == 2,
                     qPrintable(port->messages[1].first));
            QVERIFY(!port->messages[1].first.contains(QStringLiteral("未存档")));
            // What it saved, header and lines, until it can read back what is stored.
            QCOMPARE(w.controller->DS().table(), &w.controller->Buffer());
            QCOMPARE(w.controller->Buffer().field("JRN_NO").asString(), number);
            auto* md = static_cast<MasterDetailController*>(w.controller.get());
            QVERIFY(md->DetailDS().table() && md->DetailDS().table() != md->DetailDataSet());
            QCOMPARE(md->DetailDS().table()->recordCount(), 2);
            // One wait: the reads after the one that gave up did not wait again.
            QCOMPARE(port->progressOpened, 1);
        } else {
            QCOMPARE(port->messages, (QList<QPair<QString, int>>{{kAsk, 0}}));
        }
        QCOMPARE(w.stored(), w.afterNew);

        // The next step shows the stored record; F11 has nothing to save.
        port->clear();
        QVERIFY(shown([this] { return w.controller->Edit(); }));
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.controller->MasterDataSet()->field("JRN_NO").asString(), number);
        port->answer(1);
        QVERIFY(w.controller->Cancel());
        QCOMPARE(w.controller->DS().table(), w.controller->MasterDataSet());
        QVERIFY(!save());
        QCOMPARE(w.stored(), w.afterNew);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A link that goes silent in the middle of a save (nothing passes, no
    // error): the window keeps answering while it waits (the progress
    // window, timers), finds it out within the wait, and says what the
    // server did; the next F11 saves once, and nothing the silent link
    // held lands when it comes back.
    void silentLinkInASaveIsFoundOutWhileTheWindowTurns_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("at");
        for (const char* name : {"voucher", "department"}) {
            QTest::addRow("%s, at its write", name) << QString::fromLatin1(name) << "write";
            QTest::addRow("%s, at COMMIT", name) << QString::fromLatin1(name) << "commit";
        }
    }
    void silentLinkInASaveIsFoundOutWhileTheWindowTurns()
    {
        QFETCH(QString, window);
        QFETCH(QString, at);
        throughRelay();
        w = this->window(window);
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        const QString typed = w.typed();
        const QString storedBefore = w.stored();
        Database::setWaitLimits({100, 2000});
        relay->cutAtNextHolding(at == "commit" ? QByteArray("COMMIT") : w.writeOf, ServerRelay::Cut::Freeze);
        port->clear();
        int ticks = 0;
        const bool saved = saveCountingTicks(ticks);
        QVERIFY(relay->hasCut());
        Database::setWaitLimits({});

        QVERIFY(!saved);
        QVERIFY(port->progressOpened >= 1);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QList<QPair<QString, int>> messages{{kAsk, 0}};
        if (w.masterDetail)
            messages.append({kSerious, 2});
        QCOMPARE(port->messages, messages);
        QCOMPARE(port->errors.size(), 1);
        const QString said = port->errors[0];
        QVERIFY2(said.contains(QStringLiteral("没有任何回应")) && said.contains(QStringLiteral("未存档"))
                     && said.contains(QStringLiteral("与伺服器的连线已恢复, 请再存档一次"))
                     && !said.contains(QStringLiteral("伺服器已重新启动")),
                 qPrintable(said));
        if (at == "commit")
            QVERIFY2(said.startsWith(QStringLiteral("存档未完成, 所作的修改已还原")), qPrintable(said));
        QCOMPARE(w.controller->State(), int(StNew));
        QCOMPARE(w.typed(), typed);
        QCOMPARE(w.stored(), storedBefore);

        // What the link held reaches a session the server has ended.
        relay->thaw();
        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.stored(), w.afterNew);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A server (or network) that takes connections and never answers, at
    // the moment F11 begins: one wait, with the progress window, the event
    // loop turning; then the window keeps the typing, and saves once when
    // the server answers again.
    void serverTakingConnectionsWithoutAnsweringIsWaitedForOnce()
    {
        const QString typed = typeThenLoseTheServer(2000);
        if (QTest::currentTestFailed())
            return;
        int ticks = 0;
        const bool saved = saveCountingTicks(ticks);
        relay->answerNoNewConnections(false);
        Database::setWaitLimits({});

        QVERIFY(!saved);
        QCOMPARE(port->progressOpened, 1);
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("等候 2 秒后伺服器仍未恢复")), qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StNew));
        QCOMPARE(w.typed(), typed);

        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.stored(), w.afterNew);
        QVERIFY(!save());
        QCOMPARE(w.stored(), w.afterNew);
    }

    // 取消 of a new voucher while the server takes connections without
    // answering: the window cannot read what it would go back to, so it keeps
    // the typing and says why, once; with the server back 取消 works.
    void cancelWhileTheServerDoesNotAnswerKeepsTheTyping()
    {
        const QString typed = typeThenLoseTheServer(1500);
        if (QTest::currentTestFailed())
            return;
        port->answer(1);
        QVERIFY(!shown([this] { return w.controller->Cancel(); }));
        relay->answerNoNewConnections(false);
        Database::setWaitLimits({});
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("无法连线资料库伺服器")), qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StNew));
        QCOMPARE(w.typed(), typed);
        port->clear();
        port->answer(1);
        QVERIFY(w.controller->Cancel());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), QStringLiteral("\n\nlog:\n"));
    }

    // The server restarted just as a save sets up the new connection its
    // transaction begins on, before anything of the save was sent on it:
    // the save is told as not stored (nothing of it can be), not as of
    // unknown outcome; the window keeps the typing, and its next F11 with
    // the server back stores it once.
    void restartCatchingTheSavesNewConnectionSaysItWasNotStored()
    {
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        const QString typed = w.typed();
        // The voucher folder's new connection is cut, known by the schema it sets.
        QFile marker(root->yearDir() + Database::serverMarkerFileName());
        QVERIFY(marker.open(QIODevice::ReadOnly));
        const QByteArray setUp = "SET search_path TO \"" + marker.readAll().trimmed() + '"';
        // Once the save has read what it checks, and asks: the server ends
        // the workstation's sessions, so its transaction needs a new connection.
        port->onMessage = [this](const QString& text) {
            if (text != kAsk)
                return;
            const QString admin = m_cut.admin();
            const QString ours = QStringLiteral("FROM pg_stat_activity WHERE application_name LIKE 'qiwu@%'");
            qwtest::AskServer(admin, QStringLiteral("SELECT count(pg_terminate_backend(pid)) ") + ours);
            while (qwtest::AskServer(admin, QStringLiteral("SELECT count(*) ") + ours) != QStringLiteral("0"))
                QThread::msleep(20);
        };
        port->clear();
        bool saved = true;
        saveCut(setUp, ServerRelay::Cut::Hold, "restarted", saved);
        port->onMessage = nullptr;
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!saved);
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("资料未存档")) && !port->errors[0].contains(QStringLiteral("不明")),
                 qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StNew));
        QCOMPARE(w.typed(), typed);

        port->clear();
        QVERIFY(save());
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(w.stored(), w.afterNew);
    }

    // A delete stored whose re-read could not finish leaves the deleted
    // voucher in view; the next 删除, once the server answers, says it is
    // deleted and shows where the vouchers now stand: nothing is asked of
    // the voucher the window then stands on (another user's).
    void aDeleteDoneButUnreadIsNotFollowedByAnotherVouchersDelete()
    {
        throughRelay();
        w = voucherWindow();
        w.controller->Create();
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(save());
        w.typeNew();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(save());
        auto* vc = static_cast<VoucherEntryController*>(w.controller.get());
        QVERIFY(vc->LocateVoucher("260506001"));
        Database::setWaitLimits({100, 2000});
        // Once the delete is confirmed (the record lock taken): the delete
        // stored, then the link gone for the re-read.
        port->onMessage = [this](const QString& text) {
            if (text != QStringLiteral("是否确定删除该笔 凭证作业 260506001 ?"))
                return;
            relay->cutAfterNextCommit(ServerRelay::Cut::Vanish);
            relay->answerNoNewConnections(true);
        };
        port->clear();
        port->answer(1);
        const bool deleted = shown([this] { return w.controller->Delete(); });
        QStringList said = port->errors;
        for (const auto& m : std::as_const(port->messages))
            said << m.first;
        QVERIFY2(deleted, qPrintable(said.join(QStringLiteral(" / "))));
        QVERIFY(relay->hasCut());
        port->onMessage = {};
        relay->answerNoNewConnections(false);
        relay->thaw();
        Database::setWaitLimits({});
        QVERIFY2(port->lastMessage().startsWith(QStringLiteral("删除已完成")), qPrintable(port->lastMessage()));
        QCOMPARE(vc->Headers().field("JRN_NO").asString(), QStringLiteral("260506001"));

        port->clear();
        port->answer(1);
        QVERIFY(!shown([this] { return w.controller->Delete(); }));
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->messages, (QList<QPair<QString, int>>{
                                     {QStringLiteral("凭证 260506001 已经删除, 视窗显示的是目前的资料!"), 2}}));
        QCOMPARE(vc->Headers().field("JRN_NO").asString(), QStringLiteral("260506002"));
        QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", "260506002")).exists());
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A delete cut by the server is told as a delete.
    void deleteCutIsToldAsADelete()
    {
        throughRelay();
        w = departmentWindow();
        w.controller->Create();
        QVERIFY(w.controller->MasterDataSet()->locate("DEP_NO", "B0"));
        const QString storedBefore = w.stored();
        relay->cutAtNextHolding("DELETE FROM \"DEPART\"", ServerRelay::Cut::BeforeCommit);
        port->clear();
        port->answer(1);
        QVERIFY(!shown([this] { return w.controller->Delete(); }));
        QVERIFY(relay->hasCut());
        QCOMPARE(port->errors.size(), 1);
        QVERIFY2(port->errors[0].contains(QStringLiteral("删除")) && !port->errors[0].contains(QStringLiteral("存档")),
                 qPrintable(port->errors[0]));
        QCOMPARE(w.controller->State(), int(StBrowse));
        QCOMPARE(w.stored(), storedBefore);
    }

    // A user's record lives in the company folder, its change log in the
    // year folder: one save, stored whole or not at all, and the next F11
    // saves what the cut one did not, blaming no one.
    void saveOfTwoFoldersIsWholeOrNothing_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("stored");
        QTest::newRow("link cut before COMMIT") << int(ServerRelay::Cut::BeforeCommit) << false;
        QTest::newRow("answer to COMMIT lost") << int(ServerRelay::Cut::AfterAnswer) << true;
    }
    void saveOfTwoFoldersIsWholeOrNothing()
    {
        QFETCH(int, how);
        QFETCH(bool, stored);
        throughRelay();
        const std::shared_ptr<Database> company = root->companyDb();
        const auto user = [&company, this] {
            return rows(company, "VGPASS", {"USER_NAME", "CTRLUSER"}, {"USER_NAME"}).split('\n').filter(
                       QStringLiteral("出纳")).join('\n')
                 + "\nlog:\n" + rows(db, "L_VGPASS", {"USER_NAME", "CTRLUSER"}, {"USER_NAME"});
        };
        UsersWindow users;
        users.Create();
        QVERIFY(users.New());
        users.DS().table()->field("USER_NAME").setText(QStringLiteral("出纳"));
        port->answer(1);
        QVERIFY(users.Save());
        const QString before = user();
        QCOMPARE(before, QStringLiteral("出纳|0\nlog:\n"));
        QVERIFY(users.MasterDataSet()->findKey({QStringLiteral("出纳")}));
        QVERIFY(users.Edit());
        users.DS().table()->field("CTRLUSER").setValue(1);
        const QString after = QStringLiteral("出纳|1\nlog:\n出纳|0");
        relay->cutAtNextCommit(ServerRelay::Cut(how));
        port->clear();
        port->answer(1);
        const bool saved = shown([&users] { return users.Save(); });
        QVERIFY(relay->hasCut());
        QCOMPARE(saved, stored);
        QCOMPARE(user(), stored ? after : before);
        if (!stored) {
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].startsWith(QStringLiteral("存档未完成, 所作的修改已还原")), qPrintable(port->errors[0]));
            QCOMPARE(users.State(), int(StEdit));
            port->clear();
            port->answer(1);
            QVERIFY(shown([&users] { return users.Save(); }));
        }
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(users.State(), int(StBrowse));
        QCOMPARE(user(), after);
        users.Destroy();
    }
};

QTEST_GUILESS_MAIN(TstSaveCutByServer)
#include "tst_savecutbyserver.moc"
