// LI's letter-of-credit, discounting and foreign-currency windows show a
// record; ADMIN, at another workstation, renumbers, deletes or changes it
// through the same windows' code; then LI saves from what the window
// showed. A loan, a discounted note or a receipt line is added only under
// its letter, batch or register row as stored, a renumbering only over the
// record as shown, a staged voucher only of the row as it was read: else LI
// is told in words and nothing is left without its parent.
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "support/OtherWorkstation.h"
#include "support_forexfixture.h"
#include "treasury/DiscountEntry.h"
#include "treasury/ForexEntries.h"
#include "treasury/LettersOfCredit.h"
#include "treasury/NoteEntry.h"

#include <QtTest>

using namespace qw;
using namespace notetest;
using namespace forextest;

namespace {

// The tests compare the whole refusal text, so label must match the field caption letter for
// letter, including any unit or mark the window prints with it.
QString shownConflict(const QString& label)
{
    return QStringLiteral("这笔资料的 %1 已被其它使用者修改, 您的修改未保存; 请查看目前的资料后再修改!").arg(label);
}

// The words carry both kind and key, for example "L/C L1", so a refusal that names the wrong
// parent fails the comparison as surely as a missing one.
QString goneText(const QString& words) { return words + QStringLiteral(" 已被其它使用者删除, 您的修改未保存!"); }

// Rows of a child table whose parent (by `key`) is not in `parentTable`.
int orphans(const std::shared_ptr<Database>& db, const QString& table, const QString& parentTable, const QString& key)
{
    // Child rows are counted one by one: two loans of the same missing letter give 2. An empty
    // child table gives 0, so a zero here does not show that a child was stored; tests that care
    // also check the row count.
    int n = 0;
    const ResultSet rs = Query(db, table).select({key}).exec();
    for (int i = 0; i < rs.size(); ++i)
        n += Query(db, parentTable).where(Cond::eq(key, rs.value(i, 0))).exists() ? 0 : 1;
    return n;
}

} // namespace

// Both workstations run in one process. LI's controller is opened first and keeps what it showed,
// AtOtherWorkstation runs ADMIN's change through a second controller on the same database, and
// then LI's controller acts. Where the change must fall inside LI's action, port->onMessage starts
// it while a question is open. Expected texts are compared with what refusal() gives, and an empty
// text means that the action went through.
class TstTreasuryShownWrites : public ForexCase {
    Q_OBJECT

    void letter(const QString& lci)
    {
        // The opened amount of 1000 lies well above the 100 and 50 that typeMovement enters, so no
        // warning about passing the letter's amount mixes with the refusals under test.
        InsertRow(db, "ACLC1", {{"LCI_NO", lci}, {"LC1_DA", QDate(2026, 2, 1)}, {"LC1_RAT", "S"}, {"LC1_AMT", 1000.0},
                                {"POS", false}});
    }
    // A borrowing or repayment of the letter as its window enters it.
    void typeMovement(LcMovementController& m)
    {
        // The two kinds keep date and amount in columns of different names (LC2_ and LC3_), and
        // only a borrowing gets a due date here, so the controller itself is asked which set to
        // type.
        if (m.Borrowings()) {
            typeInto(m, "LC2_DA", "2026/03/01");
            typeInto(m, "LC2_AMT", "100");
            typeInto(m, "R_FLAG", "S");
            typeInto(m, "DUE_DA", "2026/06/01");
        } else {
            typeInto(m, "LC3_DA", "2026/03/05");
            typeInto(m, "R_FLAG", "S");
            typeInto(m, "LC3_AMT", "50");
        }
    }
    void enterMovement(bool borrowings, const QString& lci)
    {
        // Serves ADMIN as well as the test's own setup: it acts as whichever workstation is
        // current when it is called. A failing QVERIFY returns from this helper only, and the
        // calling test runs on.
        LcMovementController m(borrowings, lci);
        m.Create();
        QVERIFY(m.New());
        typeMovement(m);
        port->answer(1);
        QVERIFY(m.Save());
        m.Destroy();
    }
    // ADMIN renumbers the letter (to `to`) or deletes it in the letter window.
    void letterMeanwhile(const QString& what, const QString& lci = "L1", const QString& to = "L9")
    {
        // An empty name stands for the "nothing meanwhile" rows. A name without a branch below
        // would open and close the window and change nothing, so a new kind of change needs its
        // own branch.
        if (what.isEmpty())
            return;
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            LcEntryController o;
            o.Create();
            QVERIFY(o.MasterDataSet()->findKey({lci}));
            if (what == "renumbered") {
                // The callback stands in for the number dialog. It is also handed a function that
                // checks a number, which is ignored here, and the new number is returned at once.
                QVERIFY(o.RenumberCurrent([&](const QString&, const std::function<bool(const QString&)>&) {
                    return std::optional<QString>(to);
                }));
            } else if (what == "deleted") {
                port->answer(1);
                QVERIFY(o.Delete());
            } else if (what == "borrowed") {
                enterMovement(true, lci);
            }
            o.Destroy();
        });
    }

    ForexRegisterRow forexRow(const QDate& date)
    {
        // Reads the register as stored now, not as some window holds it. The item number comes
        // from the first row found for the date, so the tests keep one movement on a day.
        const ResultSet rs = Query(db, "ACFIO").where(Cond::eq("FIO_DA", date)).exec();
        return ForexRegisterRow::read("USD-01", date, rs.number(0, "ITEM"));
    }
    // ADMIN in the register window on the row of 2026/02/10.
    void registerMeanwhile(const QString& what)
    {
        if (what.isEmpty())
            return;
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            ForexRegisterEntryController o;
            o.Create();
            QVERIFY(o.MasterDataSet()->locate("FIO_DA", QDate(2026, 2, 10)));
            if (what == "deleted") {
                port->answer(1);
                QVERIFY(o.Delete());
            } else if (what == "rate changed") {
                QVERIFY(o.Edit());
                // The tests that use this start from 30 or 30.5, so 32 is a real change of the
                // stored rate in both.
                typeInto(o, "RATE", "32");
                port->answer(1);
                QVERIFY(o.Save());
            } else if (what == "generated") {
                // ADMIN's line window is built from the row as ADMIN's register window has just
                // read it, so this generation goes through and the row LI still holds becomes the
                // outdated one.
                ForexLineEntryController lines(o.CurrentRow());
                lines.Create();
                // Its question, and its word that the voucher is made.
                port->answer(1);
                port->answer(1);
                QVERIFY(!lines.Generate().isEmpty());
                lines.Destroy();
            }
            o.Destroy();
        });
    }

private Q_SLOTS:
    void init()
    {
        openForexBooks();
        grantAll("ADMIN");
    }
    void cleanup()
    {
        // The callbacks capture locals of the test by reference. They are dropped before the books
        // close, so that no later message calls into a test that has returned.
        port->onMessage = {};
        closeBooks();
    }

    void loansAreAddedOnlyUnderTheirLetter_data()
    {
        QTest::addColumn<bool>("borrowings");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("expected");
        for (bool b : {true, false}) {
            const char* kind = b ? "borrowing" : "repayment";
            QTest::addRow("%s, nothing meanwhile", kind) << b << "" << "";
            // Renumbering and deleting give the same words: the letter is known to LI's window by
            // the number L1, and after either change no letter of that number is stored.
            QTest::addRow("%s, letter renumbered meanwhile", kind) << b << "renumbered" << goneText("L/C L1");
            QTest::addRow("%s, letter deleted meanwhile", kind) << b << "deleted" << goneText("L/C L1");
        }
    }
    void loansAreAddedOnlyUnderTheirLetter()
    {
        QFETCH(bool, borrowings);
        QFETCH(QString, meanwhile);
        QFETCH(QString, expected);
        letter("L1");
        LcMovementController m(borrowings, "L1");
        m.Create();
        QVERIFY(m.New());
        // The movement is typed in full while the letter still stands. The change comes after
        // that, so the save itself has to find out that the parent is gone.
        typeMovement(m);
        letterMeanwhile(meanwhile);
        port->answer(1);
        QCOMPARE(refusal([&] { m.Save(); }), expected);
        const QString table = borrowings ? "ACLC2" : "ACLC3";
        QCOMPARE(count(table), expected.isEmpty() ? 1 : 0);
        QCOMPARE(orphans(db, table, "ACLC1", "LCI_NO"), 0);
        // Holds for the refused rows too: a loan that has lost its letter does not leave the
        // window in entry.
        QCOMPARE(m.State(), int(StBrowse));
        m.Destroy();
    }

    void aLetterIsRenumberedOnlyAsShown_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("lettersAfter");
        // L1 becomes L7 and L2 is untouched, which leaves L2 and L7. In the next row ADMIN has
        // already made L1 into L9, so LI's L7 is refused and L2 and L9 remain.
        QTest::newRow("nothing meanwhile") << "" << "" << QStringList{"L2", "L7"};
        QTest::newRow("renumbered meanwhile") << "renumbered" << goneText("L/C L1") << QStringList{"L2", "L9"};
        QTest::newRow("deleted meanwhile") << "deleted" << goneText("L/C L1") << QStringList{"L2"};
        // Another letter given the new number meanwhile keeps it alone.
        QTest::newRow("number taken meanwhile") << "number taken" << "银行L/C编号 L7 已经存在, 不能重复! "
                                                << QStringList{"L1", "L7"};
    }
    void aLetterIsRenumberedOnlyAsShown()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, expected);
        QFETCH(QStringList, lettersAfter);
        letter("L1");
        letter("L2");
        // A letter with loans is not deleted.
        if (meanwhile != "deleted")
            enterMovement(true, "L1");
        LcEntryController w;
        w.Create();
        QVERIFY(w.MasterDataSet()->findKey({"L1"}));
        // ADMIN acts while LI's number dialog is open.
        const auto ask = [&](const QString&, const std::function<bool(const QString&)>&) {
            // The taken number comes from renumbering the other letter, L2 to L7. The remaining
            // cases act on L1, the letter LI is looking at.
            if (meanwhile == "number taken")
                letterMeanwhile("renumbered", "L2", "L7");
            else
                letterMeanwhile(meanwhile);
            // L7 is returned without calling the check offered to the dialog, so a clash has to be
            // caught by the renumbering itself, after the dialog has closed.
            return std::optional<QString>("L7");
        };
        QCOMPARE(refusal([&] { w.RenumberCurrent(ask); }), expected);
        QStringList letters;
        const ResultSet rs = Query(db, "ACLC1").select({"LCI_NO"}).orderBy("LCI_NO").exec();
        for (int i = 0; i < rs.size(); ++i)
            letters << rs.text(i, "LCI_NO");
        QCOMPARE(letters, lettersAfter);
        // The loan entered under L1 must follow its letter: to L7 when nothing happened, to L9
        // when ADMIN renumbered, and it stays with L1 when the number was taken. In the deleted
        // case no loan exists.
        QCOMPARE(orphans(db, "ACLC2", "ACLC1", "LCI_NO"), 0);
        // The window shows where the letters now stand.
        Table& m = *w.MasterDataSet();
        // An empty window is accepted, but a window still standing on a number that is no longer
        // stored is not.
        QVERIFY(!m.hasRecord() || letters.contains(m.field("LCI_NO").asString()));
        w.Destroy();
    }

    // A loan added while LI's delete question was open keeps its letter.
    void aLetterIsNotDeletedUnderALoanAddedMeanwhile()
    {
        letter("L1");
        LcEntryController w;
        w.Create();
        QVERIFY(w.MasterDataSet()->findKey({"L1"}));
        bool acted = false;
        // The loan is added from inside the delete question. No loan existed when the question
        // came up, so only a check made after the answer can refuse.
        port->onMessage = [&](const QString& text) {
            if (acted || !text.startsWith(QStringLiteral("是否确定删除")))
                return;
            acted = true;
            letterMeanwhile("borrowed");
        };
        port->answer(1);
        QCOMPARE(refusal([&] { w.Delete(); }), QString("错误：此记录有借还款记录，不能删除  "));
        // Without this the test could pass or fail for the wrong reason if the wording of the
        // question changed and ADMIN never acted.
        QVERIFY(acted);
        QCOMPARE(count("ACLC1"), 1);
        QCOMPARE(orphans(db, "ACLC2", "ACLC1", "LCI_NO"), 0);
        w.Destroy();
    }

    void discountedNotesHangOnlyOnTheirBatchAndNote_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing meanwhile") << "" << "";
        QTest::newRow("batch renamed meanwhile") << "batch renamed" << goneText("贴现作业 B1");
        QTest::newRow("batch deleted meanwhile") << "batch deleted" << goneText("贴现作业 B1");
        // The note as it was taken, checked after the save's own checks:
        // neither voided nor of another amount since.
        QTest::newRow("note voided meanwhile") << "note voided" << shownConflict("作废状态");
        QTest::newRow("note amount changed meanwhile") << "note amount changed" << shownConflict("票面金额");
        QTest::newRow("note deleted meanwhile") << "note deleted" << goneText("应收票据 N1");
    }
    void discountedNotesHangOnlyOnTheirBatchAndNote()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, expected);
        enterNote(true, "N1", 1000);
        enterBatch("B1");
        DiscountDetailEntryController d(false, "B1");
        d.Create();
        QVERIFY(d.New());
        typeInto(d, "TICKET", "N1");
        // Typing the ticket number brings in the note's amount. This shows that the note was taken
        // at 1000 before ADMIN changes it, so the later conflict is about a value LI really saw.
        QCOMPARE(d.Buffer().field("TIC_AMT").asFloat(), 1000.0);
        // ADMIN acts while LI confirms the save.
        bool acted = meanwhile.isEmpty();
        // acted starts out true when nothing is to happen, so the callback returns at once and the
        // QVERIFY(acted) below holds for that row too. Otherwise it is set before ADMIN acts,
        // because ADMIN's own questions come through the same port and must not start the change
        // again.
        port->onMessage = [&](const QString& text) {
            if (acted || text != QStringLiteral("是否确定保存?"))
                return;
            acted = true;
            qwtest::AtOtherWorkstation("ADMIN", [&] {
                if (meanwhile.startsWith("batch")) {
                    DiscountBatchEntryController o;
                    o.Create();
                    QVERIFY(o.MasterDataSet()->locate("CK1_NO", "B1"));
                    if (meanwhile == "batch renamed") {
                        QVERIFY(o.Renumber("B9"));
                    } else {
                        port->answer(1);
                        QVERIFY(o.Delete());
                    }
                    o.Destroy();
                    return;
                }
                NoteEntryController o(NoteSide::Receivable);
                o.Create();
                QVERIFY(o.MasterDataSet()->locate("TICKET", "N1"));
                // One answer is set ahead for whichever action follows: voiding, deleting or
                // saving the changed amount.
                port->answer(1);
                if (meanwhile == "note voided") {
                    QVERIFY(o.ToggleVoid());
                } else if (meanwhile == "note deleted") {
                    QVERIFY(o.DeleteNote());
                } else {
                    QVERIFY(o.Edit());
                    typeInto(o, "TIC_AMT", "900");
                    QVERIFY(o.Save());
                }
                o.Destroy();
            });
        };
        port->answer(1);
        QCOMPARE(refusal([&] { d.Save(); }), expected);
        QVERIFY(acted);
        QCOMPARE(count("ACCK2"), expected.isEmpty() ? 1 : 0);
        QCOMPARE(orphans(db, "ACCK2", "ACCK1", "CK1_NO"), 0);
        QCOMPARE(d.State(), int(StBrowse));
        d.Destroy();
    }

    void aBatchGoneIsNotRenamed()
    {
        enterBatch("B1");
        DiscountBatchEntryController w;
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("CK1_NO", "B1"));
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            DiscountBatchEntryController o;
            o.Create();
            QVERIFY(o.MasterDataSet()->locate("CK1_NO", "B1"));
            QVERIFY(o.Renumber("B9"));
            o.Destroy();
        });
        // B5 is free, so the refusal can come only from the batch shown, B1, being gone.
        // Afterwards the stored number is still ADMIN's B9 and LI's window has moved to it.
        QCOMPARE(refusal([&] { w.Renumber("B5"); }), goneText("贴现作业 B1"));
        QCOMPARE(Query(db, "ACCK1").select({"CK1_NO"}).scalar().toString(), QString("B9"));
        QCOMPARE(w.CurrentBatch(), QString("B9"));
        w.Destroy();
    }

    // Two workstations opening the lines of a row taken from the vouchers
    // (without a key yet) hang them on one key: neither orphans the other's.
    void twoWindowsGiveARowOneKeyForItsLines()
    {
        addMovement({QDate(2026, 2, 10), 0, 1000, 30}, {{"R1_NO", QString()}});
        const ForexRegisterRow shown = forexRow(QDate(2026, 2, 10));
        // Guards the setup: if the row already had a key, both windows would share it and the test
        // would prove nothing.
        QVERIFY(shown.r1No.isEmpty());
        ForexLineEntryController mine(shown);
        mine.Create();
        QString theirs;
        qwtest::AtOtherWorkstation("ADMIN", [&] {
            ForexLineEntryController other(shown);
            other.Create();
            // Read right after Create and before a line is entered, so the key has to be settled
            // by then. Both windows were given the same keyless copy of the row, so the second
            // must take the key from the stored row and not make another.
            theirs = other.Row().r1No;
            QVERIFY(other.New());
            typeInto(other, "SBJ_NO", "1144");
            typeInto(other, "US_AMT", "1000");
            typeInto(other, "RATE", "30");
            port->answer(1);
            QVERIFY(other.Save());
            other.Destroy();
        });
        QVERIFY(!mine.Row().r1No.isEmpty());
        QCOMPARE(theirs, mine.Row().r1No);
        QCOMPARE(forexRow(QDate(2026, 2, 10)).r1No, mine.Row().r1No);
        // ADMIN's line is counted in LI's window, which was opened before the line existed,
        // because both windows use one key.
        QCOMPARE(mine.LineCount(), 1);
        mine.Destroy();
    }

    void receiptLinesHangOnlyOnAStoredRow_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing meanwhile") << "" << "";
        // A changed rate is no conflict here, since the line needs only its parent row to exist.
        // The same change does refuse a staged voucher, which is made from the row's values.
        QTest::newRow("row changed meanwhile") << "rate changed" << "";
        QTest::newRow("row deleted meanwhile") << "deleted" << goneText("外币收支 USD-01 2026/02/10");
    }
    void receiptLinesHangOnlyOnAStoredRow()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, expected);
        addMovement({QDate(2026, 2, 10), 0, 1000, 30});
        ForexLineEntryController w(forexRow(QDate(2026, 2, 10)));
        w.Create();
        QVERIFY(w.New());
        typeInto(w, "SBJ_NO", "1144");
        typeInto(w, "US_AMT", "1000");
        typeInto(w, "RATE", "30");
        registerMeanwhile(meanwhile);
        port->answer(1);
        QCOMPARE(refusal([&] { w.Save(); }), expected);
        // With the row deleted, the typed line must not be stored at all; the orphan count alone
        // would not tell a stored line from none when its parent remains.
        QCOMPARE(count("ACFII"), expected.isEmpty() ? 1 : 0);
        QCOMPARE(orphans(db, "ACFII", "ACFIO", "R1_NO"), 0);
        w.Destroy();
    }

    void aStagedVoucherIsMadeOnlyOfTheRowAsRead_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("staged");
        QTest::newRow("nothing meanwhile") << "" << "" << 1;
        QTest::newRow("rate changed meanwhile") << "rate changed" << shownConflict("水单汇率") << 0;
        // Generated twice unseen: only the one ADMIN was asked about.
        QTest::newRow("generated meanwhile") << "generated" << shownConflict("已转凭证") << 1;
    }
    void aStagedVoucherIsMadeOnlyOfTheRowAsRead()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, expected);
        QFETCH(int, staged);
        // The row starts at 30.5 so that ADMIN's 32 differs from what LI's window read.
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        addLine(false, r1, "1144", 1000, 30);
        ForexLineEntryController w(forexRow(QDate(2026, 2, 10)));
        w.Create();
        // ADMIN acts while LI's question is open.
        bool acted = false;
        port->onMessage = [&](const QString& text) {
            if (acted || !text.startsWith(QStringLiteral("是否确定产生暂存")))
                return;
            acted = true;
            registerMeanwhile(meanwhile);
        };
        port->answer(1);
        QCOMPARE(refusal([&] { w.Generate(); }), expected);
        port->onMessage = {};
        QCOMPARE(count("TACJRN"), staged);
        // The stored row and the row LI's window holds must agree, also after a refusal: when
        // ADMIN generated first, LI's window has to show the row as posted although its own
        // Generate was refused.
        QCOMPARE(forexRow(QDate(2026, 2, 10)).posted, staged > 0);
        QCOMPARE(w.Row().posted, staged > 0);
        w.Destroy();
    }
};

// Runs without a GUI application: the controllers are driven directly and their questions are
// answered through port.
QTEST_GUILESS_MAIN(TstTreasuryShownWrites)
#include "tst_treasuryshownwrites.moc"
