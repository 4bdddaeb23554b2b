// The second book's two long runs cut by the database server at a COMMIT in
// their middle, run from the synchronisation window (帐务同步作业): the
// voucher transfer (记帐) and the A/B master synchronisation. Each says how
// much it stored before the cut, the two books hold just that, with no half
// voucher in B and no mark in A for what B lacks, and the next run with the
// server back does only what is left, each voucher and row once. The test
// runs a server of its own, since it restarts it.
#include "support_secondbook.h"

#include "frame/data/Query.h"
#include "frame/session/ExceptionLog.h"
#include "masterdata/ControlAccountEntry.h"
#include "masterdata/ControlOpeningEntry.h"
#include "masterdata/DepartmentEntry.h"
#include "periodend/SecondBook.h"
#include "periodend/ui/TSameABFm.h"
#include "support/CutServer.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

using namespace qw;
using namespace secondbooktest;
using qwtest::ServerRelay;

namespace {

constexpr int kLoadedMs = qwtest::CutServer::kLoadedMs;

const QString kVoucherCut = QStringLiteral("记帐中断, 之前已记帐 1 笔并存入: ");
const QString kNotSaved = QStringLiteral("存档未完成");
const QString kNotKnown = QStringLiteral("存档结果不明");
// The tables the master synchronisation copies before ACC12 and LYC12.
const QString kBeforeAcc12 = QStringLiteral("ACDSP,DEPART,ACPRJ,APRJM,APREM,CPBEMP,IVCUS,IVVDR,ACPRD,ACMAT,AMATM,"
                                            "CKREC,CKREM,CKPAY,CKPAM,FXCLA,FXFIX,ACDOL,ACFOR,ACFIO");
const QString kMastersCut = QStringLiteral("Ａ帐Ｂ帐同步中断于资料表 %1 (之前的 %2 已同步并存入): ");

QString masterCut(const QString& table)
{
    return kMastersCut.arg(table, table == "ACC12" ? kBeforeAcc12 : kBeforeAcc12 + QStringLiteral(",ACC12"));
}

QStringList texts(const ResultSet& rs, const QStringList& fields)
{
    QStringList out;
    for (int i = 0; i < rs.size(); ++i) {
        QStringList row;
        for (const QString& f : fields)
            row << rs.text(i, f).trimmed();
        out << row.join(QLatin1Char('/'));
    }
    return out;
}

// Vouchers of a book that are not whole: a header without lines, lines without a header.
QString halfVouchers(const std::shared_ptr<Database>& d)
{
    QSet<QString> headers, lined;
    for (const QString& n : texts(Query(d, "ACJRN").select({"JRN_NO"}).exec(), {"JRN_NO"}))
        headers.insert(n);
    for (const QString& n : texts(Query(d, "ACJRM").select({"JRN_NO"}).exec(), {"JRN_NO"}))
        lined.insert(n);
    QStringList out;
    for (const QString& n : headers - lined)
        out << n + QStringLiteral(" without lines");
    for (const QString& n : lined - headers)
        out << n + QStringLiteral(" without header");
    out.sort();
    return out.join(QStringLiteral("; "));
}

} // namespace

class TestSecondBookCut : public TwoBooksCase {
    Q_OBJECT

    qwtest::CutServer m_cut{QStringLiteral("secondbookcut")};
    std::unique_ptr<ServerRelay>& relay = m_cut.relay;

    // Every connection of this workstation goes through the relay from here
    // on; the books the run reads are open before it, so that a server
    // refusing new connections meets the run only at its cut.
    void throughRelay()
    {
        QVERIFY(m_cut.throughRelay([this] {
            db.reset();
            bdb.reset();
        }));
        db = root->yearDb();
        bdb = SecondBookDatabase();
        QVERIFY(bdb);
        QCOMPARE(bdb.get(), Database::open(bYearDir()).get());
    }

    // 开始同步 of the window over January with one job ticked; the error it
    // ends in is shown as the program's event loop shows it. False when it failed.
    bool runWindow(bool vouchers)
    {
        TSameABFm w;
        w.DTPicker1->setDate(QDate(2026, 1, 1));
        w.DTPicker2->setDate(QDate(2026, 1, 31));
        w.CheckBox1->setChecked(vouchers);
        w.CheckBox2->setChecked(!vouchers);
        try {
            w.BitBtn1->click();
            return true;
        } catch (...) {
            ExceptionHook(std::current_exception());
            return false;
        }
    }

    // The run with the COMMIT `arm` makes the relay cut (called by the run,
    // or before it) cut so. The server is "up"; "away" past the wait for the
    // COMMIT's outcome; or "restarted": stopped while the COMMIT is held, and
    // started again while its outcome is awaited.
    bool runCut(bool vouchers, const QString& server, bool& cut)
    {
        std::unique_ptr<qwtest::ServerRestartAtCut> restart;
        if (server == "away") {
            Database::setWaitLimits({100, 1500});
            relay->refuseConnections(true);
        } else if (server == "restarted") {
            Database::setWaitLimits({100, kLoadedMs});
            restart = m_cut.restartAtCut(true);
        }
        const bool ran = runWindow(vouchers);
        const bool restarted = restart ? restart->finish() : true;
        cut = relay->hasCut();
        relay->refuseConnections(false);
        Database::setWaitLimits({});
        [&] { QVERIFY(restarted); }();
        return ran;
    }

    // What the cut run said: with `said` empty (stored, only an answer
    // lost) as any run, ending with `done`; else only the error, starting so.
    void checkCutRun(bool ran, const QString& said, const QString& done)
    {
        if (said.isEmpty()) {
            QVERIFY(ran);
            QCOMPARE(port->errors, QStringList());
            QCOMPARE(port->lastMessage(), done);
        } else {
            QVERIFY(!ran);
            QCOMPARE(port->errors.size(), 1);
            QVERIFY2(port->errors[0].startsWith(said), qPrintable(port->errors[0]));
            QCOMPARE(port->messages, (QList<QPair<QString, int>>{}));
        }
        QCOMPARE(port->progressOpened, port->progressClosed);
    }

    // ---- vouchers

    // Three January vouchers of A, on one day, of 10, 20 and 30.
    QStringList postThree()
    {
        QStringList numbers;
        for (int i = 1; i <= 3; ++i)
            numbers << post(QDate(2026, 1, 5), {{"6101", "A0", 10.0 * i}, {"2101", "", -10.0 * i}});
        return numbers;
    }

    // The two books: each A voucher with the B number it carries, and each
    // B voucher with its lines.
    QString transferred()
    {
        QStringList out;
        const ResultSet a = Query(db, "ACJRN").select({"JRN_NO", "B_JRN_NO", "B_FLAG"}).orderBy("JRN_NO").exec();
        for (int i = 0; i < a.size(); ++i)
            out << QStringLiteral("A %1 -> %2%3")
                       .arg(a.text(i, "JRN_NO"), a.text(i, "B_JRN_NO").trimmed(),
                            a.value(i, "B_FLAG").toBool() ? QStringLiteral(" changed") : QString());
        const ResultSet b = Query(bdb, "ACJRN").select({"JRN_NO"}).orderBy("JRN_NO").exec();
        for (int i = 0; i < b.size(); ++i) {
            const QString no = b.text(i, "JRN_NO");
            const ResultSet lines = Query(bdb, "ACJRM")
                                        .select({"SBJ_NO", "DEP_NO", "JRAMT"})
                                        .where(Cond::eq("JRN_NO", no))
                                        .orderBy("ITEM")
                                        .exec();
            out << QStringLiteral("B %1: %2").arg(no, texts(lines, {"SBJ_NO", "DEP_NO", "JRAMT"}).join(' '));
        }
        return out.join('\n');
    }
    // ... when the first `marked` A vouchers carry their copies' numbers and
    // B holds the copies of the first `inB`.
    static QString transferredExpected(int marked, int inB)
    {
        QStringList out;
        for (int i = 1; i <= 3; ++i)
            out << QStringLiteral("A 26010500%1 -> %2").arg(i).arg(i <= marked ? QStringLiteral("26010500%1").arg(i) : QString());
        for (int i = 1; i <= inB; ++i)
            out << QStringLiteral("B 26010500%1: 6101/A0/%2 2101//-%2").arg(i).arg(10 * i);
        return out.join('\n');
    }

    // ---- master tables

    // In A, through the windows' controllers: two new departments, control
    // account 1201 and two of its opening items (LYC12, marked once copied).
    void enterMasters()
    {
        DepartmentEntryController departments;
        departments.Create();
        for (const char* no : {"C0", "C1"}) {
            QVERIFY(departments.New());
            departments.Buffer().field("DEP_NO").setText(no);
            departments.Buffer().field("DEP_NAME").setText(QStringLiteral("部门") + QLatin1String(no));
            port->answer(1);
            QVERIFY(departments.Save());
        }
        ControlAccountEntryController control;
        control.Create();
        QVERIFY(control.New());
        control.Buffer().field("SBJ_NO").setText("1201");
        control.Buffer().field("ID1_NO").setText("12");
        control.Buffer().field("ID2_NO").setText("10");
        port->answer(1);
        QVERIFY(control.Save());
        ControlOpeningEntryController items;
        items.Create();
        QVERIFY(control.MasterDataSet()->findKey({"1201"}));
        items.SetMasterAccount(*control.MasterDataSet());
        for (const auto& [no, amount] : {std::pair{"260105001", "10"}, std::pair{"260106001", "20"}}) {
            QVERIFY(items.New());
            items.Buffer().field("JRN_NO").setText(no);
            items.Buffer().field("JRAMT").setText(amount);
            port->answer(1);
            QVERIFY(items.Save());
        }
        QCOMPARE(count(db, "LYC12", Cond::eq("SBJ_NO", "1201")), 2);
    }

    // What B holds of them, and the marks A gives them.
    QString mastersCopied()
    {
        const QStringList departments =
            texts(Query(bdb, "DEPART").select({"DEP_NO"}).where(Cond::startsWith("DEP_NO", "C")).orderBy("DEP_NO").exec(),
                  {"DEP_NO"});
        const QStringList controls = texts(Query(bdb, "ACC12").select({"SBJ_NO"}).orderBy("SBJ_NO").exec(), {"SBJ_NO"});
        const QStringList items =
            texts(Query(bdb, "LYC12").select({"SBJ_NO", "JRN_NO", "JRAMT"}).orderBy("SBJ_NO").orderBy("JRN_NO").exec(),
                  {"SBJ_NO", "JRN_NO", "JRAMT"});
        const QStringList marked = texts(
            Query(db, "LYC12").select({"JRN_NO"}).where(Cond::eq("B_FLAG", true)).orderBy("JRN_NO").exec(), {"JRN_NO"});
        return QStringLiteral("DEPART %1 | ACC12 %2 | LYC12 %3 | marked in A %4")
            .arg(departments.join(' '), controls.join(' '), items.join(' '), marked.join(' '));
    }
    static QString mastersExpected(bool control, bool items, bool marked)
    {
        return QStringLiteral("DEPART C0 C1 | ACC12 %1 | LYC12 %2 | marked in A %3")
            .arg(control ? QStringLiteral("1201") : QString(),
                 items ? QStringLiteral("1201/260105001/10 1201/260106001/20") : QString(),
                 marked ? QStringLiteral("260105001 260106001") : QString());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cut.start(), "the test server starts (QW_PG_SCRIPT names its script)"); }
    void cleanupTestCase() { m_cut.stop(); }
    void init()
    {
        openBooks();
        port->clear();
    }
    void cleanup()
    {
        SecondBookTransfer::setStepHook({});
        QVERIFY(m_cut.endCase([this] {
            db.reset();
            bdb.reset();
        }));
        closeBooks();
    }

    // 记帐 of three vouchers cut at the second one's COMMIT in B, or at A's
    // COMMIT of its marks after B committed it.
    void voucherTransferCutSaysWhatWasStored_data()
    {
        QTest::addColumn<QString>("stage");    // the step after which the next COMMIT is cut
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("said");     // what the error starts with; empty: no error
        QTest::addColumn<int>("marked");       // A vouchers marked transferred after the cut
        QTest::addColumn<int>("inB");          // B vouchers after the cut
        QTest::addColumn<int>("left");         // what the next run transfers
        const int linkCut = int(ServerRelay::Cut::BeforeCommit);
        const int answerLost = int(ServerRelay::Cut::AfterAnswer);
        const int held = int(ServerRelay::Cut::Hold);
        QTest::newRow("B's COMMIT, link cut") << "written" << linkCut << "up" << kVoucherCut + kNotSaved << 1 << 1 << 2;
        QTest::newRow("B's COMMIT, server restarted")
            << "written" << held << "restarted" << kVoucherCut + kNotSaved << 1 << 1 << 2;
        QTest::newRow("B's COMMIT, answer lost") << "written" << answerLost << "up" << QString() << 3 << 3 << 0;
        // Not known: the voucher may be in B or not; the next run finds out.
        QTest::newRow("B's COMMIT stored, server away")
            << "written" << answerLost << "away" << kVoucherCut + kNotKnown << 1 << 2 << 2;
        QTest::newRow("B's COMMIT not stored, server away")
            << "written" << linkCut << "away" << kVoucherCut + kNotKnown << 1 << 1 << 2;
        // B holds the copy, A lacks its mark: said, and taken as the copy next time.
        QTest::newRow("A's COMMIT after B's, link cut")
            << "bcommitted" << linkCut << "up"
            << kVoucherCut + QStringLiteral("凭证 260105002 已存入Ｂ帐 (Ｂ帐凭证 260105002), Ａ帐的结转记号未存入") << 1 << 2
            << 2;
        QTest::newRow("A's COMMIT after B's, answer lost") << "bcommitted" << answerLost << "up" << QString() << 3 << 3 << 0;
    }
    void voucherTransferCutSaysWhatWasStored()
    {
        QFETCH(QString, stage);
        QFETCH(int, how);
        QFETCH(QString, server);
        QFETCH(QString, said);
        QFETCH(int, marked);
        QFETCH(int, inB);
        QFETCH(int, left);
        postThree();
        throughRelay();
        if (QTest::currentTestFailed())
            return;
        int seen = 0;
        SecondBookTransfer::setStepHook([&](const QString& step) {
            if (step == stage && ++seen == 2)
                relay->cutAtNext("COMMIT", ServerRelay::Cut(how));
        });
        bool cut = false;
        const bool ran = runCut(true, server, cut);
        SecondBookTransfer::setStepHook({});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(cut);
        checkCutRun(ran, said, QStringLiteral("记帐完毕, 共 3 笔"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(transferred(), transferredExpected(marked, inB));
        QCOMPARE(halfVouchers(bdb), QString());
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());

        // With the server back: only what is left, each voucher once.
        port->clear();
        QVERIFY(runWindow(true));
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->lastMessage(),
                 left ? QStringLiteral("记帐完毕, 共 %1 笔").arg(left) : QStringLiteral("无任何资料可供记帐"));
        QCOMPARE(transferred(), transferredExpected(3, 3));
        QCOMPARE(halfVouchers(bdb), QString());
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
        QCOMPARE(errorRows(), QStringList());
    }

    // The master synchronisation cut at the COMMIT of a table in B (ACC12,
    // then LYC12), or at A's COMMIT of LYC12's marks after B committed it.
    void masterSyncCutSaysWhatWasStored_data()
    {
        QTest::addColumn<QByteArray>("after");   // the statement whose connection's next COMMIT is cut
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("control");       // B holds ACC12's row after the cut
        QTest::addColumn<bool>("items");         // ... LYC12's rows
        QTest::addColumn<bool>("marked");        // A marks LYC12's rows
        const int linkCut = int(ServerRelay::Cut::BeforeCommit);
        const int answerLost = int(ServerRelay::Cut::AfterAnswer);
        const int held = int(ServerRelay::Cut::Hold);
        const QByteArray acc12 = "INSERT INTO \"ACC12\"";
        const QByteArray lyc12 = "INSERT INTO \"LYC12\"";
        const QByteArray marks = "UPDATE \"LYC12\"";
        QTest::newRow("ACC12 in B, link cut")
            << acc12 << linkCut << "up" << masterCut("ACC12") + kNotSaved << false << false << false;
        QTest::newRow("ACC12 in B, server restarted")
            << acc12 << held << "restarted" << masterCut("ACC12") + kNotSaved << false << false << false;
        QTest::newRow("ACC12 in B, answer lost") << acc12 << answerLost << "up" << QString() << true << true << true;
        QTest::newRow("LYC12 in B stored, server away")
            << lyc12 << answerLost << "away" << masterCut("LYC12") + kNotKnown << true << true << false;
        QTest::newRow("LYC12 in B not stored, server away")
            << lyc12 << linkCut << "away" << masterCut("LYC12") + kNotKnown << true << false << false;
        QTest::newRow("LYC12 marks in A, link cut")
            << marks << linkCut << "up"
            << masterCut("LYC12") + QStringLiteral("资料表 LYC12 已存入Ｂ帐, Ａ帐的已结转记号未存入") << true << true
            << false;
        QTest::newRow("LYC12 marks in A, answer lost") << marks << answerLost << "up" << QString() << true << true << true;
    }
    void masterSyncCutSaysWhatWasStored()
    {
        QFETCH(QByteArray, after);
        QFETCH(int, how);
        QFETCH(QString, server);
        QFETCH(QString, said);
        QFETCH(bool, control);
        QFETCH(bool, items);
        QFETCH(bool, marked);
        enterMasters();
        throughRelay();
        if (QTest::currentTestFailed())
            return;
        port->clear();
        relay->cutAtCommitAfter(after, ServerRelay::Cut(how));
        bool cut = false;
        const bool ran = runCut(false, server, cut);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(cut);
        checkCutRun(ran, said, QStringLiteral("Ａ帐Ｂ帐同步完成"));
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(mastersCopied(), mastersExpected(control, items, marked));

        port->clear();
        QVERIFY(runWindow(false));
        QCOMPARE(port->errors, QStringList());
        QCOMPARE(port->lastMessage(), QStringLiteral("Ａ帐Ｂ帐同步完成"));
        QCOMPARE(mastersCopied(), mastersExpected(true, true, true));
        QCOMPARE(errorRows(), QStringList());
    }
};

QTEST_MAIN(TestSecondBookCut)
#include "tst_secondbookcut.moc"
