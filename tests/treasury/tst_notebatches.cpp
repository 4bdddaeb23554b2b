// 集兑 and 票据贴现: vouchers, line numbers and counts as worked by hand.
#include "frame/session/Globals.h"
#include "support_notefixture.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteDiscounting.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

// Checks how notes become accounting vouchers, for batch collection and payment and for
// discounting at a bank. Each test stores notes or a discount batch, queues the answer to the
// confirming question where one is asked, posts, and then compares the vouchers line by line with
// text worked out by hand. It also looks at what posting leaves on the notes: status, voucher
// number and date. Refusal tests compare the message and count the vouchers, since what was
// written before the stop matters as much as the stop itself.
class TstNoteBatches : public NoteCase {
    Q_OBJECT

    QStringList voucherNumbers()
    {
        QStringList out;
        // Sorted by number, so nos[0] is the lowest. Numbers begin with the voucher date, as in
        // 260310998, so vouchers of an earlier date come first and tests can pick them by
        // position.
        const ResultSet rs = Query(db, "ACJRN").orderBy("JRN_NO").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "JRN_NO");
        return out;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    // Three notes due on two dates: two vouchers, the one with two notes
    // numbered 10, 20, 30, 40; voided, collected and out-of-range notes stay.
    void collectReceivableNotes()
    {
        addNoteRec("A1", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNoteRec("A2", 200, QDate(2026, 1, 5), QDate(2026, 3, 10), {{"CUS_AB", QStringLiteral("声宝")}, {"SBJ_NO", "110202"}});
        addNoteRec("A3", 300, QDate(2026, 1, 5), QDate(2026, 3, 12));
        // The X notes are each left out for one reason: X1 is voided, X2 already has status 2, and
        // X3 falls due one day after the range.
        addNoteRec("X1", 400, QDate(2026, 1, 5), QDate(2026, 3, 11), {{"DEL_FLAG", true}});
        addNoteRec("X2", 500, QDate(2026, 1, 5), QDate(2026, 3, 11), {{"STATUS", 2}});
        addNoteRec("X3", 600, QDate(2026, 1, 5), QDate(2026, 4, 1));
        NoteBatchList list(NoteSide::Receivable, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(list.entries().size(), size_t(3));
        // Only the three A notes count: 100 + 200 + 300 = 600.
        QCOMPARE(list.totalText(), QString("欲兑现之应收票据合计 600.00 元"));
        port->answer(1);
        // The result counts notes, not vouchers: three notes went into two vouchers.
        QCOMPARE(list.post(), 3);
        QCOMPARE(port->lastMessage(), QString("共托兑 3 张票据."));
        const QStringList nos = voucherNumbers();
        QCOMPARE(nos.size(), 2);
        // Each note adds two lines that cancel out, the note's own account against 1141, with line
        // numbers in steps of 10. A2 was stored with account 110202, so its first line uses that
        // instead of 110201.
        QCOMPARE(describe(voucherLines(db, nos[0])),
                 QString("10|110201|100.00|大同     托兑               RA1\n"
                         "20|1141|-100.00|大同    A1        20260310  RA1\n"
                         "30|110202|200.00|声宝     托兑               RA2\n"
                         "40|1141|-200.00|声宝    A2        20260310  RA2"));
        QCOMPARE(describe(voucherLines(db, nos[1])),
                 QString("10|110201|300.00|大同     托兑               RA3\n20|1141|-300.00|大同    A3        20260312  RA3"));
        QCOMPARE(Query(db, "ACJRN").select({"JRN_DA"}).where(Cond::eq("JRN_NO", nos[1])).scalar().toDate(), QDate(2026, 3, 12));
        const QVariantMap a2 = note(true, "A2");
        QCOMPARE(a2.value("STATUS").toInt(), 1);
        QCOMPARE(a2.value("REC1_NO").toString(), nos[0]);
        QCOMPARE(a2.value("REC1_DA").toDate(), QDate(2026, 3, 10));
        QCOMPARE(note(true, "X1").value("STATUS").toInt(), 0);
        // Posted notes leave the list, so posting again cannot pick up the same notes.
        QVERIFY(list.isEmpty());
        QCOMPARE(ledgerCheck(), QString());
    }

    // A due date changed in the list moves the note to that date's voucher.
    void changedDueDateMovesTheNote()
    {
        addNoteRec("A1", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNoteRec("A2", 200, QDate(2026, 1, 5), QDate(2026, 3, 12));
        NoteBatchList list(NoteSide::Receivable, QDate(2026, 3, 1), QDate(2026, 3, 31));
        list.table().first();
        // The change applies to the current record, hence the move to the first one, A1. It is
        // written to the stored note at once, before anything is posted.
        list.changeDueDate("2026/03/12");
        QCOMPARE(note(true, "A1").value("DUE_DA").toDate(), QDate(2026, 3, 12));
        port->answer(1);
        QCOMPARE(list.post(), 2);
        // Both notes now fall due on 12 March and share one voucher, while post still returns 2
        // for the notes.
        QCOMPARE(voucherNumbers().size(), 1);
    }

    void emptyRangeAndDecline()
    {
        addNoteRec("A1", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        QVERIFY(NoteBatchList(NoteSide::Receivable, QDate(2026, 5, 1), QDate(2026, 5, 31)).isEmpty());
        NoteBatchList list(NoteSide::Receivable, QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The second answer declines. post then returns -1, which a caller can tell apart from a
        // run that posted nothing, and no voucher is written.
        port->answer(2);
        QCOMPARE(list.post(), -1);
        QCOMPARE(count("ACJRN"), 0);
    }

    void cashPayableNotes_data()
    {
        QTest::addColumn<bool>("combine");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("vouchers");
        // Payable lines are numbered in steps of 1 from 10, unlike the receivable ones. These two
        // strings serve both data rows, because P1 opens the first voucher either way.
        const QString p1 = "10|2141|100.00|中钢    P1        20260310  PP1";
        const QString b1 = "11|110202|-100.00|中钢    P1        20260310  PP1";
        // Per note: one voucher each (10, 11), counted by notes.
        QTest::newRow("per note") << false << 3
            << QStringList{p1 + "\n" + b1,
                           "10|2141|200.00|中钢    P2        20260310  PP2\n11|110202|-200.00|中钢    P2        20260310  PP2",
                           "10|2141|300.00|中钢    P3        20260312  PP3\n11|110202|-300.00|中钢    P3        20260312  PP3"};
        // By due date: one voucher per date (10, 11, 12, 13), counted by vouchers.
        QTest::newRow("by due date") << true << 2
            << QStringList{p1 + "\n" + b1 + "\n12|2141|200.00|中钢    P2        20260310  PP2\n13|110202|-200.00|中钢    P2        20260310  PP2",
                           "10|2141|300.00|中钢    P3        20260312  PP3\n11|110202|-300.00|中钢    P3        20260312  PP3"};
    }
    void cashPayableNotes()
    {
        QFETCH(bool, combine);
        QFETCH(int, shown);
        QFETCH(QStringList, vouchers);
        addNotePay("P1", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNotePay("P2", 200, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNotePay("P3", 300, QDate(2026, 1, 5), QDate(2026, 3, 12));
        NoteBatchList list(NoteSide::Payable, QDate(2026, 3, 1), QDate(2026, 3, 31));
        port->answer(1);
        // Without combining, three notes give three vouchers and 3 is returned; combined, P1 and
        // P2 share 10 March and the result is 2.
        QCOMPARE(list.post(combine), shown);
        // The question is the first message shown, and it must tell the user when notes of one
        // date are going to be merged.
        QCOMPARE(port->messages.first().first, combine ? QString("是否确定集体兑现以上符合日期之应付票据? (同日期合并成一张凭证)")
                                                       : QString("是否确定集体兑现以上符合日期之应付票据?"));
        QCOMPARE(port->lastMessage(), QString("转成会计凭证共 %1 张.").arg(shown));
        const QStringList nos = voucherNumbers();
        QCOMPARE(nos.size(), vouchers.size());
        for (int i = 0; i < nos.size(); ++i)
            QCOMPARE(describe(voucherLines(db, nos[i])), vouchers[i]);
        QCOMPARE(Query(db, "ACJRN").select({"USERNAME"}).where(Cond::eq("JRN_NO", nos[0])).scalar().toString(), QString("应付票据转入"));
        // P3 has the latest due date, so its voucher holds the highest number in both modes.
        QCOMPARE(note(false, "P3").value("PAY1_NO").toString(), nos.last());
        QCOMPARE(note(false, "P3").value("STATUS").toInt(), 1);
        QCOMPARE(ledgerCheck(), QString());
    }

    // One voucher per note (or per due date), each dated its due date: a
    // date with fewer numbers left than vouchers is refused before the
    // first voucher, naming the combined posting where there is one.
    void batchNeedsTheDueDatesNumbers_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<bool>("combine");
        QTest::addColumn<QString>("highestTaken");
        QTest::addColumn<QString>("refused");
        const QString two = "错误: 日期 2026/03/10 之凭证编号只剩 1 个可用, 本作业需 2 张凭证, 未写入任何凭证";
        // With 998 taken only 999 is left, while two notes posted singly need two numbers. Only
        // this case adds the advice to combine, since one voucher for the date would fit.
        QTest::newRow("payable per note, one number left") << false << false << "260310998"
                                                           << two + "; 请改用同日期合并成一张凭证";
        QTest::newRow("payable by due date, one number left") << false << true << "260310998" << "";
        QTest::newRow("receivable, the day full") << true << false << "260310999"
            << "错误: 日期 2026/03/10 之凭证编号只剩 0 个可用, 本作业需 1 张凭证, 未写入任何凭证";
        // Receivable notes are always grouped by due date, so two notes need just one number and
        // 999 is enough.
        QTest::newRow("receivable, one number left") << true << false << "260310998" << "";
    }
    void batchNeedsTheDueDatesNumbers()
    {
        QFETCH(bool, receivable);
        QFETCH(bool, combine);
        QFETCH(QString, highestTaken);
        QFETCH(QString, refused);
        // One existing voucher is enough to use up the day: the numbers left are counted from the
        // highest one taken, not from how many vouchers exist.
        InsertRow(db, "ACJRN", {{"JRN_NO", highestTaken}, {"JRN_DA", QDate(2026, 3, 10)}});
        for (const char* t : {"N1", "N2"}) {
            if (receivable)
                addNoteRec(t, 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
            else
                addNotePay(t, 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        }
        const std::vector<NoteBatchList::Entry> entries{{"N1", QDate(2026, 3, 10)}, {"N2", QDate(2026, 3, 10)}};
        BatchCount n;
        QString stop;
        try {
            // Calls the posting functions directly with a prepared list, so no question is asked
            // and no answer has to be queued.
            n = receivable ? CollectNotesRec(entries) : CashNotesPay(entries, combine);
        } catch (const EAppErr& e) {
            stop = e.message();
        }
        // When nothing is thrown the text stays empty, and this also matches the rows that expect
        // success.
        QCOMPARE(stop, refused);
        if (refused.isEmpty()) {
            QCOMPARE(n.notes, 2);
            // The voucher entered above plus one new voucher for both notes.
            QCOMPARE(count("ACJRN"), 2);
        } else {
            // Nothing may be half done after a refusal: only the voucher entered above exists,
            // ACJRM has no rows and both notes keep status 0.
            QCOMPARE(count("ACJRN"), 1);
            QCOMPARE(count("ACJRM"), 0);
            QCOMPARE(note(receivable, "N1").value("STATUS").toInt(), 0);
            QCOMPARE(note(receivable, "N2").value("STATUS").toInt(), 0);
        }
    }

    // A due date in the closed period stops the batch there; the earlier
    // vouchers stay and are counted.
    void closedPeriodStopsTheBatch()
    {
        addNoteRec("A1", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNoteRec("A2", 200, QDate(2026, 1, 5), QDate(2026, 3, 20));
        NoteBatchList list(NoteSide::Receivable, QDate(2026, 3, 1), QDate(2026, 3, 31));
        const auto entries = list.entries();
        // A1 falls due on 10 March, before this date, and is first in the batch. A2 on 20 March
        // would be open, but the batch stops at A1 and never reaches it.
        ClosingDate = QDate(2026, 3, 15);
        // The first run is before the closing date: refused at once.
        QCOMPARE(refusal([&] { CollectNotesRec(entries); }), QString("错误: 日期 2026/03/15 前之资料已关帐,不可更改!"));
        QCOMPARE(count("ACJRN"), 0);
        ClosingDate = QDate(2026, 3, 5);
        Update(db, "CKREC").set("DUE_DA", QDate(2026, 3, 1)).where(Cond::eq("TICKET", "A2")).exec();
        // Entries are worked in the order given, so A1 is posted before A2 is refused, although A2
        // has the earlier date.
        QCOMPARE(refusal([&] { CollectNotesRec({{"A1", QDate(2026, 3, 10)}, {"A2", QDate(2026, 3, 1)}}); }),
                 QString("错误: 日期 2026/03/05 前之资料已关帐,不可更改!"));
        // The count is still reported when the batch breaks off, so the user learns that one note
        // went through.
        QCOMPARE(port->lastMessage(), QString("共托兑 1 张票据."));
        QCOMPARE(count("ACJRN"), 1);
        QCOMPARE(note(true, "A2").value("STATUS").toInt(), 0);
    }

    // ---- discounting

    void discountKinds()
    {
        addNoteRec("D1", 1000, QDate(2026, 1, 5), QDate(2026, 5, 10));
        addNoteRec("D2", 2000, QDate(2026, 1, 5), QDate(2026, 6, 20), {{"CUS_AB", QStringLiteral("声宝")}});
        addNoteRec("D3", 3000, QDate(2026, 1, 5), QDate(2026, 6, 1));
        // The three notes total 6000, the bank lends 4800 against them, and the two dates are
        // those of the first and second voucher.
        InsertRow(db, "ACCK1", {{"CK1_NO", "260301A"}, {"REC1_DA", QDate(2026, 3, 1)}, {"REC2_DA", QDate(2026, 3, 3)},
                                {"PAS_AMT", 4800}, {"SBJ_NO", "110201"}});
        int item = 0;
        for (const char* t : {"D1", "D2", "D3"}) {
            // Amount and due date are copied from the stored note, so the batch rows agree with
            // the notes that the transfer looks up.
            const QVariantMap n = note(true, t);
            InsertRow(db, "ACCK2", {{"CK1_NO", "260301A"}, {"ITEM", ++item}, {"TICKET", t}, {"TIC_AMT", n.value("TIC_AMT")},
                                    {"DUE_DA", n.value("DUE_DA")}});
        }
        // One repayment: 800 of the loan, 20 interest and 180 left over, together 1000, which is
        // the amount taken off account 1142 in the third voucher.
        InsertRow(db, "ACCK3", {{"CK1_NO", "260301A"}, {"ITEM", 1}, {"RET_DA", QDate(2026, 5, 10)}, {"RET_AMT1", 800},
                                {"PAS_INT", 20}, {"RET_AMT2", 180}});
        port->answer(1);
        // One voucher for the notes handed over, one for the loan and one for the repayment.
        QCOMPARE(TransferDiscountToVouchers("260301A"), 3);
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 3 笔."));
        const QStringList nos = voucherNumbers();
        QCOMPARE(nos.size(), 3);
        const QString batch = "260301A" + QString(26, ' ');
        QCOMPARE(describe(voucherLines(db, nos[0])),
                 QString("10|1142|6000.00|260301A\n"
                         "20|1141|-1000.00|大同    D1        20260510  RD1\n"
                         "30|1141|-2000.00|声宝    D2        20260620  RD2\n"
                         "40|1141|-3000.00|大同    D3        20260601  RD3"));
        // The loan text starts with the latest due date in the batch, here that of D2, even though
        // D3 is the last item.
        const QString loan = "20260620  D   票贴借款 260301A";
        QCOMPARE(describe(voucherLines(db, nos[1])), QString("10|110201|4800.00|260301A\n20|2102|-4800.00|%1").arg(loan));
        // The lines balance: 20 + 800 + 180 - 1000 = 0. The repayment reuses the loan text, so
        // that both entries on 2102 carry the same description.
        QCOMPARE(describe(voucherLines(db, nos[2])),
                 QString("10|7301|20.00|260301A\n20|2102|800.00|%1\n30|110201|180.00|260301A\n40|1142|-1000.00|260301A").arg(loan));
        const QVariantMap d2 = note(true, "D2");
        // A discounted note remembers both vouchers: the REC4 fields hold the handing over and the
        // REC5 fields the loan, each with its own date. Its status stays 0, since discounting does
        // not collect it.
        QCOMPARE(d2.value("REC4_NO").toString(), nos[0]);
        QCOMPARE(d2.value("REC4_DA").toDate(), QDate(2026, 3, 1));
        QCOMPARE(d2.value("REC5_NO").toString(), nos[1]);
        QCOMPARE(d2.value("REC5_DA").toDate(), QDate(2026, 3, 3));
        QCOMPARE(d2.value("STATUS").toInt(), 0);
        // The repayment row keeps its voucher number, which marks it as transferred; later runs
        // leave it alone.
        QCOMPARE(Query(db, "ACCK3").select({"RET_NO"}).scalar().toString(), nos[2]);
        QCOMPARE(ledgerCheck(), QString());

        // One new repayment without interest or principal: one two-line voucher.
        InsertRow(db, "ACCK3", {{"CK1_NO", "260301A"}, {"ITEM", 2}, {"RET_DA", QDate(2026, 6, 20)}, {"RET_AMT2", 500}});
        port->answer(1);
        // Only the new repayment is transferred. Its interest and principal are empty, so their
        // lines are dropped and the remaining two are numbered 10 and 20 without a gap.
        QCOMPARE(TransferDiscountToVouchers("260301A"), 1);
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 1 笔."));
        QCOMPARE(describe(voucherLines(db, voucherNumbers().last())),
                 QString("10|110201|500.00|260301A\n20|1142|-500.00|260301A"));
        port->answer(1);
        // With nothing left to transfer the result is 0 and the user gets a message instead of an
        // empty voucher.
        QCOMPARE(TransferDiscountToVouchers("260301A"), 0);
        QCOMPARE(port->lastMessage(), QString("条件不符,无法传输!"));
        Q_UNUSED(batch);
    }

    // A batch without notes: a zero line on discounted notes, and the loan
    // text starts with ten blanks.
    void discountBatchWithoutNotes()
    {
        InsertRow(db, "ACCK1", {{"CK1_NO", "B0"}, {"REC1_DA", QDate(2026, 3, 1)}, {"REC2_DA", QDate(2026, 3, 3)},
                                {"PAS_AMT", 10}, {"SBJ_NO", "110201"}});
        port->answer(1);
        QCOMPARE(TransferDiscountToVouchers("B0"), 2);
        const QStringList nos = voucherNumbers();
        QCOMPARE(describe(voucherLines(db, nos[0])), QString("10|1142|0.00|B0"));
        // The ten blanks take the place of the eight-digit due date and the two blanks after it,
        // so the rest of the text keeps its column.
        QCOMPARE(voucherLines(db, nos[1]).at(1).dsp, QString(10, ' ') + "D   票贴借款 B0");
    }

    void discountNoteMissingFromTheNotesStops()
    {
        InsertRow(db, "ACCK1", {{"CK1_NO", "B1"}, {"REC1_DA", QDate(2026, 3, 1)}, {"REC2_DA", QDate(2026, 3, 3)},
                                {"SBJ_NO", "110201"}});
        InsertRow(db, "ACCK2", {{"CK1_NO", "B1"}, {"ITEM", 1}, {"TICKET", "GONE"}, {"TIC_AMT", 5}});
        port->answer(1);
        // The user has already agreed when the missing note is found, yet the transfer stops
        // before any voucher is written, including the one for the loan.
        QCOMPARE(refusal([] { TransferDiscountToVouchers("B1"); }), QString("错误：贴现支票 GONE 不在应收票据中，无法传输!"));
        QCOMPARE(count("ACJRN"), 0);
    }

    void renumberDiscountBatch()
    {
        InsertRow(db, "ACCK1", {{"CK1_NO", "OLD"}});
        InsertRow(db, "ACCK1", {{"CK1_NO", "TAKEN"}});
        InsertRow(db, "ACCK2", {{"CK1_NO", "OLD"}, {"ITEM", 1}, {"TICKET", "T"}});
        InsertRow(db, "ACCK3", {{"CK1_NO", "OLD"}, {"ITEM", 1}});
        QVERIFY(!IsDiscountBatchNumberFree("TAKEN", "OLD"));
        // A batch's own number counts as free, so confirming the number unchanged is not refused.
        QVERIFY(IsDiscountBatchNumberFree("OLD", "OLD"));
        QVERIFY(IsDiscountBatchNumberFree("NEW", "OLD"));
        ChangeDiscountBatchNumber("OLD", "NEW");
        // The number ties the batch to its notes and repayments, so it has to change in all three
        // tables; exactly one row each shows that none was lost or doubled.
        for (const char* t : {"ACCK1", "ACCK2", "ACCK3"}) {
            QCOMPARE(Query(db, t).where(Cond::eq("CK1_NO", "OLD")).count().scalar().toInt(), 0);
            QCOMPARE(Query(db, t).where(Cond::eq("CK1_NO", "NEW")).count().scalar().toInt(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TstNoteBatches)
#include "tst_notebatches.moc"
