// LI's note window shows note N1 while ADMIN, in a program of his own,
// collects, transfers, voids or deletes it; then LI acts. What LI's action
// may do depends on the note's state: 作废, 票态, 传输 and 集兑 decide it on
// the note as stored when they write, say in words what became of it, and
// LI's window shows the note as stored, before a refusal is told where
// the action asks first.
#include "frame/session/Globals.h"
#include "support/RefusalText.h"
#include "support/WorkerProcess.h"
#include "support_notefixture.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteEntry.h"

#include <QProcess>
#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

QString storedNoteConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

QString storedNoteGone(bool rec)
{
    return QStringLiteral("%1 N1 已被其它使用者删除, 您的修改未保存!").arg(rec ? "应收票据" : "应付票据");
}

// What a window shows of N1: "-" when it no longer stands on it, else its
// state and void flag ("1 作废").
QString shownState(NoteEntryController& w)
{
    Table& m = *w.MasterDataSet();
    if (!m.hasRecord() || m.field("TICKET").asString() != "N1")
        return "-";
    return QStringLiteral("%1 %2").arg(m.field("STATUS").asInteger()).arg(m.field("DEL_FLAG").displayText());
}

} // namespace

class TstNoteStoredState : public NoteCase {
    Q_OBJECT

    // ADMIN's steps on N1 in the note window of his own program (the note
    // worker's "act").
    void adminActs(bool rec, const QStringList& steps)
    {
        if (steps.isEmpty())
            return;
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_noteworker"),
                QStringList{"act", root->root(), "2026", "ADMIN", root->root() + "WORK_ADMIN",
                            rec ? "receivable" : "payable", "N1"}
                    + steps);
        QVERIFY(p.waitForFinished(120000));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitCode() == 0 && out.contains("DONE"), out.constData());
    }
    // LI's note window on N1.
    std::unique_ptr<NoteEntryController> window(bool rec)
    {
        auto w = std::make_unique<NoteEntryController>(sideOf(rec));
        w->Create();
        if (!w->MasterDataSet()->locate("TICKET", "N1"))
            return nullptr;
        return w;
    }
    QString stored(bool rec)
    {
        const QVariantMap n = note(rec, "N1");
        if (n.isEmpty())
            return "-";
        return QStringLiteral("%1 %2").arg(n.value("STATUS").toInt()).arg(n.value("DEL_FLAG").toBool() ? "作废" : "正常");
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        grantAll("ADMIN");
        grantAll("LI");
        CurrentUserName = "LI";
    }
    void cleanup()
    {
        port->onMessage = {};
        port->onProgressLine = {};
        CurrentUserName = "CLERK";
        closeBooks();
    }

    // 作废 chosen while N1 showed 未兑 and no voucher; ADMIN then changes it.
    void aNoteIsVoidedOnlyInTheStateItShowed_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("after");   // N1 stored and shown: state and void flag
        QTest::newRow("nothing meanwhile") << true << QStringList() << "" << "0 作废";
        QTest::newRow("collected meanwhile") << true << QStringList{"collect"} << storedNoteConflict("票据状态") << "1 正常";
        // Its voucher is in the books now: voiding it is another decision.
        QTest::newRow("transferred meanwhile") << true << QStringList{"transfer"} << storedNoteConflict("提列凭证")
                                               << "0 正常";
        QTest::newRow("payable, cashed meanwhile") << false << QStringList{"collect"} << storedNoteConflict("票据状态")
                                                   << "1 正常";
    }
    void aNoteIsVoidedOnlyInTheStateItShowed()
    {
        QFETCH(bool, rec);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, after);
        enterNote(rec, "N1", 1000);
        auto w = window(rec);
        QVERIFY(w);
        adminActs(rec, meanwhile);
        const int logged = count(rec ? "L_CKREC" : "L_CKPAY");
        port->answer(1);
        QCOMPARE(qwtest::RefusalOf([&] { w->ToggleVoid(); }), refusal);
        QCOMPARE(stored(rec), after);
        QCOMPARE(shownState(*w), after);
        QCOMPARE(count(rec ? "L_CKREC" : "L_CKPAY"), logged + (refusal.isEmpty() ? 1 : 0));
        w->Destroy();
    }

    // 票态 pressed on N1 as LI's window shows it (未兑, 正常).
    void theStateChangeStartsFromTheNoteAsStored_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("shown");   // what the window shows when told, or the dialog opens on
        QTest::newRow("nothing meanwhile") << true << QStringList() << "" << "0 正常";
        QTest::newRow("voided meanwhile") << true << QStringList{"void"} << "条件不符,无法变更票态!" << "0 作废";
        QTest::newRow("collected and transferred meanwhile")
            << true << QStringList{"collect", "transfer"} << "条件不符,无法变更票态!" << "1 正常";
        // Still open to a change of state: the dialog starts from 退票.
        QTest::newRow("bounced meanwhile") << true << QStringList{"bounce"} << "" << "3 正常";
        QTest::newRow("deleted meanwhile") << true << QStringList{"delete"} << storedNoteGone(true) << "-";
        QTest::newRow("payable, voided meanwhile") << false << QStringList{"void"} << "条件不符,无法变更票态!"
                                                   << "0 作废";
    }
    void theStateChangeStartsFromTheNoteAsStored()
    {
        QFETCH(bool, rec);
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        enterNote(rec, "N1", 1000);
        auto w = window(rec);
        QVERIFY(w);
        adminActs(rec, meanwhile);
        QString whenTold;
        port->onMessage = [&](const QString&) { whenTold = shownState(*w); };
        bool opens = false;
        QCOMPARE(this->refusal([&] { opens = w->CanChangeState(); }), refusal);
        QCOMPARE(opens, refusal.isEmpty());
        // A message refused it: the window showed the note as stored while it was read.
        if (port->lastMessage() == refusal && !refusal.isEmpty())
            QCOMPARE(whenTold, shown);
        QCOMPARE(shownState(*w), shown);
        if (opens)
            QCOMPARE(w->ShownNote().value("STATUS").toInt(), shown.left(1).toInt());
        w->Destroy();
    }

    // 传输 of N1; ADMIN acts while LI's question is open.
    void aTransferIsWrittenOnlyOfTheNoteAsAsked_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("told");   // LI's last message
        QTest::addColumn<int>("vouchers");
        QTest::newRow("nothing meanwhile") << QStringList() << "" << "共传输至凭证计 1 张." << 1;
        QTest::newRow("voided meanwhile") << QStringList{"void"} << storedNoteConflict("作废状态") << "是否确定传输此笔票据至凭证?"
                                          << 0;
        // The voucher would book 1000 of a note of 1234.
        QTest::newRow("amount changed meanwhile") << QStringList{"amount"} << storedNoteConflict("票面金额")
                                                  << "是否确定传输此笔票据至凭证?" << 0;
        // ADMIN's voucher is the note's one.
        QTest::newRow("transferred meanwhile") << QStringList{"transfer"} << "" << "条件不符,无法传输!" << 1;
        QTest::newRow("deleted meanwhile") << QStringList{"delete"} << storedNoteGone(true) << "是否确定传输此笔票据至凭证?"
                                           << 0;
    }
    void aTransferIsWrittenOnlyOfTheNoteAsAsked()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QString, told);
        QFETCH(int, vouchers);
        enterNote(true, "N1", 1000);
        auto w = window(true);
        QVERIFY(w);
        bool acted = false;
        port->onMessage = [&](const QString& text) {
            if (acted || text != QStringLiteral("是否确定传输此笔票据至凭证?"))
                return;
            acted = true;
            adminActs(true, meanwhile);
        };
        port->answer(1);
        QCOMPARE(this->refusal([&] { w->Transfer(); }), refusal);
        QVERIFY(acted);
        QCOMPARE(port->lastMessage(), told);
        QCOMPARE(count("ACJRN"), vouchers);
        const QVariantMap n = note(true, "N1");
        if (!n.isEmpty()) {
            QCOMPARE(n.value("REC0_NO").toString().isEmpty(), vouchers == 0);
            QCOMPARE(w->MasterDataSet()->field("REC0_NO").asString(), n.value("REC0_NO").toString());
            QCOMPARE(shownState(*w), stored(true));
        } else {
            QCOMPARE(shownState(*w), QString("-"));
        }
        QCOMPARE(ledgerCheck(), QString());
        w->Destroy();
    }

    // 批次兑现 of the notes due in April; ADMIN acts on N1 once the batch has
    // read the list and reached N1's due date.
    void aBatchCollectsOnlyNotesStillDueAsListed_data()
    {
        QTest::addColumn<QStringList>("meanwhile");
        QTest::addColumn<int>("collected");
        QTest::addColumn<QDate>("collectedOn");   // N1's stage date afterwards
        QTest::newRow("nothing meanwhile") << QStringList() << 1 << QDate(2026, 4, 15);
        // Due on the 20th now: not collected as due on the 15th.
        QTest::newRow("due date changed meanwhile") << QStringList{"due"} << 0 << QDate();
        QTest::newRow("voided meanwhile") << QStringList{"void"} << 0 << QDate();
    }
    void aBatchCollectsOnlyNotesStillDueAsListed()
    {
        QFETCH(QStringList, meanwhile);
        QFETCH(int, collected);
        QFETCH(QDate, collectedOn);
        enterNote(true, "N1", 1000);
        NoteBatchList list(NoteSide::Receivable, QDate(2026, 4, 1), QDate(2026, 4, 30));
        bool acted = false;
        port->onProgressLine = [&](const QString& line) {
            if (acted || !line.endsWith(QStringLiteral("托兑中...")))
                return;
            acted = true;
            adminActs(true, meanwhile);
        };
        port->answer(1);
        QCOMPARE(list.post(), collected);
        QVERIFY(acted);
        const QVariantMap n = note(true, "N1");
        QCOMPARE(n.value("STATUS").toInt(), collected);
        QCOMPARE(n.value("REC1_DA").toDate(), collectedOn);
        if (collected == 1)
            QCOMPARE(n.value("DUE_DA").toDate(), collectedOn);
        QCOMPARE(count("ACJRN"), collected);
        QCOMPARE(ledgerCheck(), QString());
    }
};

QTEST_GUILESS_MAIN(TstNoteStoredState)
#include "tst_notestoredstate.moc"
