// The stage vouchers of notes (传输) and the state change (票态): lines as
// worked by hand, balanced books, one transaction per voucher and its
// write-back, the closing date.
#include "frame/session/Globals.h"
#include "support_notefixture.h"
#include "treasury/NoteVouchers.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {
// Both dates show up in results. The due date is printed as 20260430 in the expected line texts,
// and the issue date falls in March, the month whose ACSBJ column the rollback test sums.
const QDate kIssue(2026, 3, 2);
const QDate kDue(2026, 4, 30);
} // namespace

// These tests call WriteNoteVoucher, TransferNoteToVouchers and ApplyNoteState directly, without a
// controller or window. The first writes one voucher for a given stage, the second decides which
// stages still lack one, and the third changes the note but writes no voucher. Results are read
// back from the tables, and ledgerCheck() returning an empty string means the books agree.
class TstNoteVouchers : public NoteCase {
    Q_OBJECT

    // N1 slips equal to the face, N2 above it, N3 below it, N4 without slips.
    void addFixtureNotes(bool rec)
    {
        // Both sides use the same numbers, face amount and dates, so a row differs only by its
        // side and the extra fields.
        const auto add = [&](const QString& t, const QVariantMap& extra) {
            if (rec)
                addNoteRec(t, 1000, kIssue, kDue, extra);
            else
                addNotePay(t, 1000, kIssue, kDue, extra);
        };
        // Only receivable notes have the discount stages 4 to 6, so only they get a loan of 800
        // and interest of 15. Stages 5 and 6 book these amounts.
        const QVariantMap stages = rec ? QVariantMap{{"PAS_AMT", 800}, {"PAS_INT", 15}} : QVariantMap{};
        for (const char* t : {"N1", "N2", "N3", "N4"})
            add(t, stages);
        // Against a face of 1000, the slips come to 600 + 400 = 1000 for N1, 700 + 500 = 1200 for
        // N2 and 300 for N3.
        addSlip(rec, "N1", 1, "S11", 600);
        addSlip(rec, "N1", 2, "S12", 400);
        addSlip(rec, "N2", 1, "S21", 700);
        addSlip(rec, "N2", 2, "S22", 500);
        addSlip(rec, "N3", 1, "S31", 300);
    }

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each data row as well as each test. That is why
    // rows can reuse N1 or T1, and why voucher counts can be compared with absolute numbers.
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void stageLines_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<int>("stage");
        // One voucher line per text line, as number|account|amount|text, numbered from 10. The
        // signed amounts of a voucher must add up to zero; a new row that doesn't is wrong before
        // it is run.
        QTest::addColumn<QString>("lines");
        const QString k1 = "大同    N1        20260430  RN1";
        const QString k2 = "大同    N2        20260430  RN2";
        const QString k3 = "大同    N3        20260430  RN3";
        const QString k4 = "大同    N4        20260430  RN4";
        QTest::newRow("rec 0 slips equal") << true << "N1" << 0
            << QString("10|1141|1000.00|%1\n11|1144|-600.00|大同    S11         RN1\n12|1144|-400.00|大同    S12         RN1").arg(k1);
        // Each slip is booked in full and the excess is taken back on the same account: 1000 - 700
        // - 500 + 200 = 0. The correcting line carries the note's own text, not a slip's.
        QTest::newRow("rec 0 slips above") << true << "N2" << 0
            << QString("10|1141|1000.00|%1\n11|1144|-700.00|大同    S21         RN2\n12|1144|-500.00|大同    S22         RN2\n13|1144|200.00|%1").arg(k2);
        QTest::newRow("rec 0 without slips") << true << "N4" << 0
            << QString("10|1141|1000.00|%1\n11|1144|-1000.00|%1").arg(k4);
        QTest::newRow("rec 1 bank") << true << "N1" << 1
            << QString("10|110201|1000.00|大同     托兑               RN1\n11|1141|-1000.00|%1").arg(k1);
        QTest::newRow("rec 2 cash") << true << "N1" << 2
            << QString("10|1101|1000.00|大同     现兑               RN1\n11|1141|-1000.00|%1").arg(k1);
        // Bouncing reverses stage 0, so the slip account is now on the positive side. Slips cover
        // only 300 of 1000, and the missing 700 gets its own line marked 金额不平.
        QTest::newRow("rec 3 slips below") << true << "N3" << 3
            << QString("10|1144|300.00|大同    S31         RN3\n11|1144|700.00|大同     金额不平RN3\n12|1141|-1000.00|%1").arg(k3);
        QTest::newRow("rec 4 discount") << true << "N1" << 4
            << QString("10|1142|1000.00|%1\n11|1141|-1000.00|%1").arg(k1);
        // The loan is booked at PAS_AMT, 800, not at the face of 1000.
        QTest::newRow("rec 5 loan") << true << "N1" << 5
            << QString("10|110201|800.00|大同     现金               RN1\n11|2102|-800.00|%1").arg(k1);
        // The face of 1000 is used up by interest 15 and loan 800, and the bank receives the rest:
        // 1000 - 15 - 800 = 185.
        QTest::newRow("rec 6 repaid") << true << "N1" << 6
            << QString("10|7301|15.00|%1\n11|2102|800.00|%1\n12|110201|185.00|大同     现金               RN1\n13|1142|-1000.00|%1").arg(k1);
        const QString p2 = "中钢    N2        20260430  PN2";
        const QString p3 = "中钢    N3        20260430  PN3";
        QTest::newRow("pay 0 slips above") << false << "N2" << 0
            << QString("10|2143|1000.00|%1\n11|2141|-700.00|中钢    S21         PN2\n12|2141|-500.00|中钢    S22         PN2\n13|2141|200.00|%1").arg(p2);
        // Cashing ignores the slips: N2 has 1200 of them, yet the face of 1000 is booked in one
        // amount.
        QTest::newRow("pay 1 cashed") << false << "N2" << 1
            << QString("10|2141|1000.00|%1\n11|110202|-1000.00|%1").arg(p2);
        QTest::newRow("pay 3 slips below") << false << "N3" << 3
            << QString("10|2141|1000.00|%1\n11|2143|-300.00|中钢    S31         PN3\n12|2143|-700.00|中钢     金额不平PN3").arg(p3);
    }
    void stageLines()
    {
        QFETCH(bool, rec);
        QFETCH(QString, ticket);
        QFETCH(int, stage);
        QFETCH(QString, lines);
        addFixtureNotes(rec);
        const NoteTables& k = NoteTables::of(rec ? NoteSide::Receivable : NoteSide::Payable);
        // Stage and date are passed in, so a stage can be checked without first giving the note
        // that stage's date.
        const QString no = WriteNoteVoucher(k, ReadNote(k, ticket), stage, QDate(2026, 5, 2), NoteRoleAccounts::read());
        QVERIFY(!no.isEmpty());
        QCOMPARE(describe(voucherLines(db, no)), lines);
        // The voucher number must also stand in the note's field for this stage. The transfer
        // relies on that field to tell which stages are done.
        QCOMPARE(note(rec, ticket).value(k.voucherField(stage)).toString(), no);
        const ResultSet h = Query(db, "ACJRN").where(Cond::eq("JRN_NO", no)).exec();
        QCOMPARE(h.text(0, "USERNAME"), k.marker);
        QCOMPARE(h.text(0, "ADJUST"), QString("X"));
        QCOMPARE(h.value(0, "MON_NO").toInt(), 1);
        // Counts lines booked to a department other than A0; there must be none.
        QCOMPARE(Query(db, "ACJRM").where(Cond::eq("JRN_NO", no) && Cond::ne("DEP_NO", "A0")).count().scalar().toInt(), 0);
        QCOMPARE(ledgerCheck(), QString());
    }

    // Every dated stage without voucher gets one, in stage order; a second
    // transfer finds nothing to do.
    void transferWritesMissingStagesOnce_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::newRow("receivable") << true;
        QTest::newRow("payable") << false;
    }
    void transferWritesMissingStagesOnce()
    {
        QFETCH(bool, rec);
        addFixtureNotes(rec);
        const NoteTables& k = NoteTables::of(rec ? NoteSide::Receivable : NoteSide::Payable);
        // Stage 0 needs no date set here. With stages 1 and 3 dated and stage 2 left empty, three
        // vouchers are due, and the gap must not stop the transfer before stage 3.
        Update(db, k.table).set(k.dateField(1), QDate(2026, 4, 30)).set(k.dateField(3), QDate(2026, 5, 3))
            .where(Cond::eq("TICKET", "N2")).exec();
        port->answer(1);
        QCOMPARE(TransferNoteToVouchers(k.side, "N2"), 3);
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 3 张."));
        const QVariantMap n = note(rec, "N2");
        QStringList numbers;
        for (int s : {0, 1, 3})
            numbers << n.value(k.voucherField(s)).toString();
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), 3);
        // The voucher is dated by its stage, here stage 1 on 30 April, not by the day of the
        // transfer.
        QCOMPARE(Query(db, "ACJRN").select({"JRN_DA"}).where(Cond::eq("JRN_NO", numbers[1])).scalar().toDate(), QDate(2026, 4, 30));
        // Numbers are compared as text. Strictly rising numbers show that the vouchers were
        // written in stage order and that no two stages share one.
        QVERIFY(numbers[0] < numbers[1] && numbers[1] < numbers[2]);
        QCOMPARE(ledgerCheck(), QString());

        port->answer(1);
        QCOMPARE(TransferNoteToVouchers(k.side, "N2"), 0);
        QCOMPARE(port->lastMessage(), QString("条件不符,无法传输!"));
        QCOMPARE(count("ACJRN"), 3);
    }

    void voidedNoteIsNotTransferred()
    {
        addNoteRec("V1", 10, kIssue, kDue, {{"DEL_FLAG", true}});
        // A voided note gets the same message as a note with no stage left to transfer.
        QCOMPARE(refusal([] { TransferNoteToVouchers(NoteSide::Receivable, "V1"); }), QString("条件不符,无法传输!"));
        QCOMPARE(count("ACJRN"), 0);
    }

    // A stage in the closed period is refused; the stage before it stays
    // written and the user is told how many vouchers there are.
    void closedPeriodStopsTheTransfer()
    {
        ClosingDate = QDate(2026, 3, 31);
        // Stage 0 falls on 1 April, the first open day after the closing date, while stage 1 on 20
        // March lies in the closed period. So exactly one voucher can be written before the
        // refusal.
        addNoteRec("C1", 500, QDate(2026, 4, 1), kDue, {{"REC1_DA", QDate(2026, 3, 20)}});
        port->answer(1);
        QCOMPARE(refusal([] { TransferNoteToVouchers(NoteSide::Receivable, "C1"); }),
                 QString("错误: 日期 2026/03/31 前之资料已关帐,不可更改!"));
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 1 张."));
        QCOMPARE(count("ACJRN"), 1);
        QVERIFY(!note(true, "C1").value("REC0_NO").toString().isEmpty());
        QVERIFY(note(true, "C1").value("REC1_NO").toString().isEmpty());
        // The progress display must be closed on the error path too, so openings and closings have
        // to match.
        QCOMPARE(port->progressOpened, port->progressClosed);
    }

    // The write-back into the note fails: the voucher goes with it.
    void failedWriteBackLeavesNoVoucher()
    {
        addNoteRec("F1", 500, kIssue, kDue);
        // The trigger fires on updates only and is created after F1 is inserted, so the fixture
        // row itself goes in. In SQLite, RAISE(ABORT) undoes just the failing statement and leaves
        // the transaction open; voucher rows written earlier vanish only if the transfer rolls
        // back.
        db->exec("CREATE TRIGGER injected BEFORE UPDATE ON \"CKREC\" BEGIN SELECT RAISE(ABORT, 'injected'); END");
        port->answer(1);
        bool failed = false;
        try {
            TransferNoteToVouchers(NoteSide::Receivable, "F1");
        } catch (const std::exception&) {
            failed = true;
        }
        // The error has to reach the caller. Without this check, a transfer that swallowed it or
        // never tried to write would still pass the counts below.
        QVERIFY(failed);
        QCOMPARE(count("ACJRN"), 0);
        QCOMPARE(count("ACJRM"), 0);
        // Account totals are checked besides the voucher tables, since an amount left in ACSBJ
        // would not show in the row counts.
        QCOMPARE(Query(db, "ACSBJ").sum("ND_AMT03").scalar().toDouble(), 0.0);
        QCOMPARE(ledgerCheck(), QString());
        QCOMPARE(port->progressOpened, port->progressClosed);
    }

    void stateChange_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QVariantMap>("after");
        const QVariantMap discount{{"PAS_AMT", 50.0}, {"REC4_DA", QDate(2026, 3, 9)}};
        // No choice keeps the note as it is, the discount fields too.
        QTest::newRow("rec no choice") << true << discount << -1
                                       << QVariantMap{{"STATUS", 0}, {"PAS_AMT", 50.0}, {"REC4_DA", QDate(2026, 3, 9)}};
        QTest::newRow("rec bank") << true << QVariantMap{} << 1
                                  << QVariantMap{{"STATUS", 1}, {"REC1_DA", QDate(2026, 4, 2)}};
        QTest::newRow("rec bounced") << true << QVariantMap{} << 3
                                     << QVariantMap{{"STATUS", 3}, {"REC3_DA", QDate(2026, 4, 2)}};
        // Choice 4 ignores stageDate: REC4_DA, REC5_DA and REC6_DA come from the apply, loan and
        // repay dates, 3, 4 and 30 April.
        QTest::newRow("rec discount") << true << QVariantMap{} << 4
                                      << QVariantMap{{"STATUS", 4}, {"REC4_DA", QDate(2026, 4, 3)}, {"PAS_AMT", 900.0},
                                                     {"REC5_DA", QDate(2026, 4, 4)}, {"PAS_INT", 12.5},
                                                     {"REC6_DA", QDate(2026, 4, 30)}};
        // REC5_NO means the loan voucher is already in the books at 700, so the typed 900 is not
        // taken. Interest is booked only at stage 6 and can still change to 12.5.
        QTest::newRow("rec discount, loan posted") << true << QVariantMap{{"PAS_AMT", 700.0}, {"REC5_NO", "260404001"}} << 4
                                                   << QVariantMap{{"STATUS", 4}, {"PAS_AMT", 700.0}, {"PAS_INT", 12.5}};
        // The typed amount of 900 counts only for choice 4; leaving that state keeps the stored
        // 60.
        QTest::newRow("rec back from 4 keeps the discount") << true << QVariantMap{{"STATUS", 4}, {"PAS_AMT", 60.0}} << 1
                                                            << QVariantMap{{"STATUS", 1}, {"PAS_AMT", 60.0}};
        QTest::newRow("pay no choice") << false << QVariantMap{} << -1 << QVariantMap{{"STATUS", 0}};
        QTest::newRow("pay cashed") << false << QVariantMap{} << 1 << QVariantMap{{"STATUS", 1}, {"PAY1_DA", QDate(2026, 4, 2)}};
        QTest::newRow("pay bounced") << false << QVariantMap{} << 3 << QVariantMap{{"STATUS", 3}, {"PAY3_DA", QDate(2026, 4, 2)}};
    }
    void stateChange()
    {
        QFETCH(bool, rec);
        QFETCH(QVariantMap, before);
        QFETCH(int, choice);
        QFETCH(QVariantMap, after);
        if (rec)
            addNoteRec("T1", 1000, kIssue, kDue, before);
        else
            addNotePay("T1", 1000, kIssue, kDue, before);
        NoteStateChoice c;
        c.state = choice;
        // All four dates differ, so a date written to the wrong field shows up in the comparison.
        c.stageDate = "2026/04/02";
        c.applyDate = "2026/04/03";
        c.loanDate = "2026/04/04";
        c.repayDate = "2026/04/30";
        c.amount = "900";
        c.interest = "12.5";
        ApplyNoteState(rec ? NoteSide::Receivable : NoteSide::Payable, note(rec, "T1"), c);
        const QVariantMap n = note(rec, "T1");
        // Only the fields named in the row are compared, as text, so that stored and expected
        // values may differ in type. A field that must stay unchanged has to be listed.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            QCOMPARE(n.value(it.key()).toString(), it.value().toString());
        QCOMPARE(count("ACJRN"), 0);
    }

    void stateChangeRefusals_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QVariantMap>("note");
        QTest::addColumn<QString>("message");
        QTest::newRow("voided") << true << QVariantMap{{"DEL_FLAG", true}} << "条件不符,无法变更票态!";
        QTest::newRow("collected and posted") << true << QVariantMap{{"STATUS", 1}, {"REC1_NO", "260401001"}}
                                              << "条件不符,无法变更票态!";
        // All three discount vouchers exist here, which gives the separate 已结案 message. A loan
        // voucher alone does not block the change, as the "loan posted" row of stateChange shows.
        QTest::newRow("discount closed")
            << true << QVariantMap{{"STATUS", 4}, {"REC4_NO", "1"}, {"REC5_NO", "2"}, {"REC6_NO", "3"}}
            << "应收票据已结案,无法变更票态!";
        QTest::newRow("payable bounced and posted") << false << QVariantMap{{"STATUS", 3}, {"PAY3_NO", "260401001"}}
                                                    << "条件不符,无法变更票态!";
    }
    void stateChangeRefusals()
    {
        QFETCH(bool, rec);
        QFETCH(QVariantMap, note);
        QFETCH(QString, message);
        if (rec)
            addNoteRec("T1", 1000, kIssue, kDue, note);
        else
            addNotePay("T1", 1000, kIssue, kDue, note);
        NoteStateChoice c;
        // The choice is valid for its side and differs from every state in the rows, so the
        // refusal can only come from the note itself. Payable notes have no state 2.
        c.state = rec ? 2 : 1;
        // The fetched variable note hides the fixture's note() function, hence this->.
        const QVariantMap shown = this->note(rec, "T1");
        QCOMPARE(refusal([&] { ApplyNoteState(rec ? NoteSide::Receivable : NoteSide::Payable, shown, c); }), message);
    }
};

// No test in this class opens a window, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstNoteVouchers)
#include "tst_notevouchers.moc"
