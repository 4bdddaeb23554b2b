// What a treasury save refuses or warns of is decided inside its
// transaction and told once that has ended: a box waiting there would hold
// every workstation's saves. The box then says what is stored.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "support_notefixture.h"
#include "treasury/DiscountEntry.h"
#include "treasury/LettersOfCredit.h"
#include "treasury/NoteEntry.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

class TstToldAfterSave : public NoteCase {
    Q_OBJECT

    int rowsOf(const QString& table, const QString& batch)
    {
        return Query(db, table).count().where(Cond::eq("CK1_NO", batch)).scalar().toInt();
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    // Another workstation took the number after the dialog checked it: the
    // batch and its notes and repayments keep their number, as the box says.
    void discountBatchRenumbering_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("told");
        QTest::newRow("free number") << "NEW" << QString();
        QTest::newRow("number taken meanwhile") << "TAKEN" << QStringLiteral("作业编号 TAKEN 已经存在, 不能重复! ");
    }
    void discountBatchRenumbering()
    {
        QFETCH(QString, to);
        QFETCH(QString, told);
        InsertRow(db, "ACCK1", {{"CK1_NO", "OLD"}, {"REC1_DA", QDate(2026, 3, 1)}});
        InsertRow(db, "ACCK2", {{"CK1_NO", "OLD"}, {"ITEM", 1}, {"TICKET", "T"}});
        InsertRow(db, "ACCK3", {{"CK1_NO", "OLD"}, {"ITEM", 1}});
        DiscountBatchEntryController c;
        c.Create();
        QVERIFY(c.MasterDataSet()->locate("CK1_NO", "OLD"));
        InsertRow(db, "ACCK1", {{"CK1_NO", "TAKEN"}});
        int oldRowsWhenTold = -1;
        port->onMessage = [&](const QString&) {
            oldRowsWhenTold = rowsOf("ACCK1", "OLD") + rowsOf("ACCK2", "OLD") + rowsOf("ACCK3", "OLD");
        };
        QCOMPARE(refusal([&] { c.Renumber(to); }), told);
        const bool moved = told.isEmpty();
        QCOMPARE(oldRowsWhenTold, moved ? -1 : 3);
        for (const char* t : {"ACCK1", "ACCK2", "ACCK3"}) {
            QCOMPARE(rowsOf(t, "OLD"), moved ? 0 : 1);
            QCOMPARE(rowsOf(t, to), moved || QLatin1String(t) == QLatin1String("ACCK1") ? 1 : 0);
        }
        QCOMPARE(c.CurrentBatch(), moved ? to : QStringLiteral("OLD"));
        c.Destroy();
    }

    // A note a voucher knows keeps its number: the save is undone before
    // the refusal is told.
    void noteNumberKnownToAVoucherIsRefusedAfterTheSaveIsUndone()
    {
        addNoteRec("OLD", 100, QDate(2026, 3, 1), QDate(2026, 5, 1), {{"REC0_NO", "260301001"}});
        addSlip(true, "OLD", 1, "S1", 100);
        NoteEntryController c(NoteSide::Receivable);
        c.Create();
        QVERIFY(c.Edit());
        c.DS().table()->field("TICKET").setText("NEW");
        port->answer(1);
        bool openWhenRefused = true;
        QString told;
        try {
            c.Save();
        } catch (const EAppErr& e) {
            openWhenRefused = db->transactionDepth() > 0;
            told = e.message();
        }
        QCOMPARE(told, QStringLiteral("错误：此票据已有凭证或贴现记录，不能更改票据号码!"));
        QVERIFY(!openWhenRefused);
        QCOMPARE(Query(db, "CKREM").select({"TICKET"}).scalar().toString(), QStringLiteral("OLD"));
        QCOMPARE(note(true, "OLD").value("TICKET").toString(), QStringLiteral("OLD"));
        QCOMPARE(c.State(), int(StEdit));
        c.Destroy();
    }

    // A repayment past the opened amount is stored and only then warned of;
    // the letter stays open.
    void repaymentPastTheLetterIsWarnedOnceStored()
    {
        InsertRow(db, "ACLC1", {{"LCI_NO", "L1"}, {"BNK_NO", "B1"}, {"LC1_DA", QDate(2026, 1, 10)}, {"LCC_NO", "L1"},
                                {"LC1_RAT", "S"}, {"LC1_AMT", 100.0}, {"POS", false}});
        LcMovementController c(false, "L1");
        c.Create();
        QVERIFY(c.New());
        c.DS().table()->field("T_FLAG").setText("A");
        c.DS().table()->field("R_FLAG").setText("S");
        c.DS().table()->field("LC3_AMT").setText("150");
        int storedWhenTold = -1;
        port->onMessage = [&](const QString& text) {
            if (text == QStringLiteral("警告：还款超过开状金额!"))
                storedWhenTold = Query(db, "ACLC3").count().scalar().toInt();
        };
        port->answer(1);
        QVERIFY(c.Save());
        QCOMPARE(storedWhenTold, 1);
        QCOMPARE(c.State(), int(StBrowse));
        QVERIFY(!Query(db, "ACLC1").select({"POS"}).where(Cond::eq("LCI_NO", "L1")).scalar().toBool());
        c.Destroy();
    }
};

QTEST_GUILESS_MAIN(TstToldAfterSave)
#include "tst_toldaftersave.moc"
