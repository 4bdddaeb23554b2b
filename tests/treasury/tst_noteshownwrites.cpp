// LI's note window shows a note; ADMIN, at another workstation, voids it,
// changes its state, transfers it, renumbers it, collects it or deletes it
// through the note windows' own code; then LI acts on what the window
// showed. LI's 作废, 票态, 改到期日 and slips are written only over the note
// as shown and while it is stored: otherwise LI is told in words, nothing
// of ADMIN's is undone, no slip is left without its note, and the window
// shows the note as stored.
#include "frame/session/Globals.h"
#include "support/OtherWorkstation.h"
#include "support/RefusalText.h"
#include "support_notefixture.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteEntry.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

QString noteConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

QString noteGone(bool rec, const QString& ticket)
{
    return QStringLiteral("%1 %2 已被其它使用者删除, 您的修改未保存!").arg(rec ? "应收票据" : "应付票据", ticket);
}

} // namespace

class TstNoteShownWrites : public NoteCase {
    Q_OBJECT

    // What ADMIN does to note N1 at the other workstation, through the windows' code.
    void meanwhile(bool rec, const QString& what)
    {
        if (what.isEmpty())
            return;
        qwtest::AtOtherWorkstation(QStringLiteral("ADMIN"), [&] {
            NoteEntryController o(sideOf(rec));
            o.Create();
            QVERIFY(o.MasterDataSet()->locate("TICKET", "N1"));
            if (what == "voided") {
                port->answer(1);
                QVERIFY(o.ToggleVoid());
            } else if (what == "deleted") {
                port->answer(1);
                QVERIFY(o.DeleteNote());
            } else if (what == "renumbered" || what == "amount changed") {
                QVERIFY(o.Edit());
                if (what == "renumbered")
                    typeInto(o, "TICKET", "N9");
                else
                    typeInto(o, "TIC_AMT", "1234");
                port->answer(1);
                QVERIFY(o.Save());
            } else if (what == "state changed") {
                NoteStateChoice c;
                c.state = 3;
                c.stageDate = "2026/04/01";
                o.ApplyState(o.ShownNote(), c);
            } else if (what == "transferred") {
                port->answer(1);
                QCOMPARE(o.Transfer(), 1);
            } else if (what == "collected") {
                NoteBatchList list(sideOf(rec), QDate(2026, 4, 1), QDate(2026, 4, 30));
                port->answer(1);
                QCOMPARE(list.post(), 1);
            } else if (what == "due date changed") {
                NoteBatchList list(sideOf(rec), QDate(2026, 4, 1), QDate(2026, 4, 30));
                list.changeDueDate("2026/04/20");
            } else {
                QFAIL(qPrintable("unknown: " + what));
            }
            o.Destroy();
        });
    }
    // Slips whose note is not stored.
    int orphanSlips(bool rec)
    {
        int n = 0;
        const ResultSet rs = Query(db, rec ? "CKREM" : "CKPAM").select({"TICKET"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            n += note(rec, rs.text(i, "TICKET")).isEmpty() ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        grantAll("ADMIN");
    }
    void cleanup() { closeBooks(); }

    void voidingGoesOnlyOverTheNoteAsShown_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("voidedAfter");
        for (bool rec : {true, false}) {
            const char* side = rec ? "receivable" : "payable";
            QTest::addRow("%s, nothing meanwhile", side) << rec << "" << "" << true;
            // A change of another field stays, and the log keeps the note as it was stored.
            QTest::addRow("%s, amount changed meanwhile", side) << rec << "amount changed" << "" << true;
            // Voided twice would restore it unseen: refused.
            QTest::addRow("%s, voided meanwhile", side) << rec << "voided" << noteConflict("作废状态") << true;
            QTest::addRow("%s, deleted meanwhile", side) << rec << "deleted" << noteGone(rec, "N1") << false;
        }
    }
    void voidingGoesOnlyOverTheNoteAsShown()
    {
        QFETCH(bool, rec);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(bool, voidedAfter);
        enterNote(rec, "N1", 1000);
        NoteEntryController w(sideOf(rec));
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("TICKET", "N1"));
        this->meanwhile(rec, meanwhile);
        const int logged = count(rec ? "L_CKREC" : "L_CKPAY");
        port->answer(1);
        QCOMPARE(qwtest::RefusalOf([&] { w.ToggleVoid(); }), refusal);
        QCOMPARE(note(rec, "N1").value("DEL_FLAG").toBool(), voidedAfter);
        if (meanwhile == "amount changed") {
            QCOMPARE(note(rec, "N1").value("TIC_AMT").toDouble(), 1234.0);
            const ResultSet log = Query(db, rec ? "L_CKREC" : "L_CKPAY").select({"TIC_AMT", "DEL_FLAG"}).exec();
            QCOMPARE(log.size(), logged + 1);
            QCOMPARE(log.number(log.size() - 1, "TIC_AMT"), 1234.0);
            QCOMPARE(log.value(log.size() - 1, "DEL_FLAG").toBool(), false);
        } else if (!refusal.isEmpty()) {
            QCOMPARE(count(rec ? "L_CKREC" : "L_CKPAY"), logged);
        }
        // The window shows the note as stored, or no longer shows it.
        Table& m = *w.MasterDataSet();
        if (note(rec, "N1").isEmpty())
            QVERIFY(!m.hasRecord() || m.field("TICKET").asString() != "N1");
        else
            QCOMPARE(m.field("DEL_FLAG").asBoolean(), voidedAfter);
        w.Destroy();
    }

    void aStateChangeGoesOnlyOverTheNoteAsShown_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<int>("stateAfter");
        QTest::newRow("nothing meanwhile") << true << "" << "" << 1;
        QTest::newRow("amount changed meanwhile") << true << "amount changed" << "" << 1;
        QTest::newRow("bounced meanwhile") << true << "state changed" << noteConflict("票据状态") << 3;
        // The dialog offered the state for a note without its voucher.
        QTest::newRow("transferred meanwhile") << true << "transferred" << noteConflict("提列凭证") << 0;
        QTest::newRow("voided meanwhile") << true << "voided" << noteConflict("作废状态") << 0;
        QTest::newRow("deleted meanwhile") << true << "deleted" << noteGone(true, "N1") << -1;
        QTest::newRow("payable, bounced meanwhile") << false << "state changed" << noteConflict("票据状态") << 3;
        QTest::newRow("payable, deleted meanwhile") << false << "deleted" << noteGone(false, "N1") << -1;
    }
    void aStateChangeGoesOnlyOverTheNoteAsShown()
    {
        QFETCH(bool, rec);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(int, stateAfter);
        enterNote(rec, "N1", 1000);
        NoteEntryController w(sideOf(rec));
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("TICKET", "N1"));
        QVERIFY(w.CanChangeState());
        const QVariantMap shown = w.ShownNote();
        this->meanwhile(rec, meanwhile);
        NoteStateChoice c;
        c.state = 1;
        c.stageDate = "2026/04/15";
        QCOMPARE(qwtest::RefusalOf([&] { w.ApplyState(shown, c); }), refusal);
        const QVariantMap after = note(rec, "N1");
        QCOMPARE(after.isEmpty() ? -1 : after.value("STATUS").toInt(), stateAfter);
        if (meanwhile == "transferred")
            QVERIFY(!after.value("REC0_NO").toString().isEmpty());
        if (!after.isEmpty())
            QCOMPARE(w.MasterDataSet()->field("STATUS").asInteger(), qint64(stateAfter));
        QCOMPARE(ledgerCheck(), QString());
        w.Destroy();
    }

    void slipsAreAddedOnlyUnderTheirNote_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        for (bool rec : {true, false}) {
            const char* side = rec ? "receivable" : "payable";
            QTest::addRow("%s, nothing meanwhile", side) << rec << "" << "";
            QTest::addRow("%s, note changed meanwhile", side) << rec << "amount changed" << "";
            // A slip under the old number would enter the voucher of a note taking it later.
            QTest::addRow("%s, note renumbered meanwhile", side) << rec << "renumbered" << noteGone(rec, "N1");
            QTest::addRow("%s, note deleted meanwhile", side) << rec << "deleted" << noteGone(rec, "N1");
        }
    }
    void slipsAreAddedOnlyUnderTheirNote()
    {
        QFETCH(bool, rec);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        enterNote(rec, "N1", 1000);
        QString told;
        enterSlip(rec, "N1", "S1", 400, told);
        QCOMPARE(told, QString());
        const QString slipTable = rec ? "CKREM" : "CKPAM";
        NoteSlipEntryController s(sideOf(rec), "N1");
        s.Create();
        QVERIFY(s.New());
        typeInto(s, rec ? "ISU_NO" : "RCV_NO", "S2");
        typeInto(s, "TOTAL", "600");
        this->meanwhile(rec, meanwhile);
        port->answer(1);
        QCOMPARE(qwtest::RefusalOf([&] { s.Save(); }), refusal);
        QCOMPARE(orphanSlips(rec), 0);
        QCOMPARE(Query(db, slipTable).where(Cond::eq(rec ? "ISU_NO" : "RCV_NO", "S2")).exists(), refusal.isEmpty());
        // The renumbered note keeps the slip it had.
        if (meanwhile == "renumbered")
            QCOMPARE(Query(db, slipTable).select({"TICKET"}).scalar().toString(), QString("N9"));
        // The slip window is back on the slips as stored.
        QCOMPARE(s.State(), int(StBrowse));
        QCOMPARE(s.MasterDataSet()->isEmpty(), meanwhile == "deleted" || meanwhile == "renumbered");
        s.Destroy();
    }

    void aDueDateChangesOnlyWhileTheNoteIsAsListed_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QDate>("dueAfter");
        QTest::newRow("nothing meanwhile") << true << "" << "" << QDate(2026, 4, 25);
        QTest::newRow("due date changed meanwhile") << true << "due date changed" << noteConflict("票到期日")
                                                    << QDate(2026, 4, 20);
        // A note collected meanwhile keeps the due date its voucher was written for.
        QTest::newRow("collected meanwhile") << true << "collected" << noteConflict("票据状态") << QDate(2026, 4, 15);
        QTest::newRow("voided meanwhile") << true << "voided" << noteConflict("作废状态") << QDate(2026, 4, 15);
        QTest::newRow("deleted meanwhile") << true << "deleted" << noteGone(true, "N1") << QDate();
        QTest::newRow("payable, cashed meanwhile") << false << "collected" << noteConflict("票据状态")
                                                   << QDate(2026, 4, 15);
    }
    void aDueDateChangesOnlyWhileTheNoteIsAsListed()
    {
        QFETCH(bool, rec);
        QFETCH(QString, meanwhile);
        QFETCH(QString, refusal);
        QFETCH(QDate, dueAfter);
        enterNote(rec, "N1", 1000);
        NoteBatchList list(sideOf(rec), QDate(2026, 4, 1), QDate(2026, 4, 30));
        list.table().first();
        QCOMPARE(list.table().field("TICKET").asString(), QString("N1"));
        this->meanwhile(rec, meanwhile);
        QCOMPARE(qwtest::RefusalOf([&] { list.changeDueDate("2026/04/25"); }), refusal);
        QCOMPARE(note(rec, "N1").value("DUE_DA").toDate(), dueAfter);
        // The list as it now stands: a note no longer open has left it.
        const bool listed = !list.table().isEmpty();
        QCOMPARE(listed, meanwhile.isEmpty() || meanwhile == "due date changed");
        if (listed)
            QCOMPARE(list.table().field("DUE_DA").asDate(), dueAfter);
        QCOMPARE(ledgerCheck(), QString());
    }

    // A renumbering decided on the note as stored in its save: a voucher
    // written meanwhile names the old number, which the note then keeps.
    void aNoteTransferredMeanwhileKeepsItsNumber()
    {
        enterNote(true, "N1", 1000);
        NoteEntryController w(NoteSide::Receivable);
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("TICKET", "N1"));
        QVERIFY(w.Edit());
        typeInto(w, "TICKET", "N2");
        meanwhile(true, "transferred");
        port->answer(1);
        QCOMPARE(refusal([&] { w.Save(); }), QString("错误：此票据已有凭证或贴现记录，不能更改票据号码!"));
        QVERIFY(!note(true, "N1").isEmpty());
        QVERIFY(note(true, "N2").isEmpty());
        w.Destroy();
    }
};

QTEST_GUILESS_MAIN(TstNoteShownWrites)
#include "tst_noteshownwrites.moc"
