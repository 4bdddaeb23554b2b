// A number typed with a leading blank is stored so by its window, only
// trailing blanks cut: a note " N1", a discount batch " B1", a letter of
// credit typed " L1" or renumbered " L2". At one workstation, with nobody else writing,
// every later write finds the record by its number exactly as stored:
// none is refused as deleted by another user, and the rows that hang on it
// (slips, discounted notes, repayments, loans) are stored under it.
#include "frame/session/Globals.h"
#include "masterdata/PartnerEntry.h"
#include "masterdata/ProjectEntry.h"
#include "support_forexfixture.h"
#include "treasury/CreditLines.h"
#include "treasury/DiscountEntry.h"
#include "treasury/LettersOfCredit.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteEntry.h"
#include "treasury/NoteReports.h"

#include <QtTest>

using namespace qw;
using namespace notetest;
using namespace forextest;

// Drives the entry windows' controllers directly against a set of books and then reads the tables
// back. Each test enters a record with an oddly blanked number, finds it in a controller, acts on
// it, and compares both the stored rows and the refusal text, which must be empty. The controller
// that found the record hands its current number on to the dependent windows, so a number trimmed
// anywhere along that path shows up as a refusal or as a row under another key.
class TstStoredKeys : public ForexCase {
    Q_OBJECT

    // A bank line and a letter L1 under it, through their windows.
    void enterLetter()
    {
        // QVERIFY returns only from the function it stands in. A failure in this helper is
        // recorded, but the calling test runs on and may report further failures that merely
        // follow from it.
        CreditLineEntryController bank;
        bank.Create();
        QVERIFY(bank.New());
        typeInto(bank, "BNK_NO", "B1");
        typeInto(bank, "BNK_NAME", QStringLiteral("第一银行"));
        typeInto(bank, "DOL_NO", "USD");
        // The reply is lined up before the call that may ask for it, as Save runs to its end
        // within this thread. The same order holds before ToggleVoid and Transfer further down.
        port->answer(1);
        QVERIFY(bank.Save());
        bank.Destroy();
        // The bank line has to be saved first, because the letter names B1 as its bank.
        typeLetter("L1");
    }
    // A letter under B1, its number as typed into the letter window.
    void typeLetter(const QString& number)
    {
        // Uses a controller of its own, so one the caller already holds open does not show the new
        // letter until it is refreshed.
        LcEntryController letter;
        letter.Create();
        QVERIFY(letter.New());
        typeInto(letter, "LCI_NO", number);
        typeInto(letter, "LC1_DA", "2026/02/01");
        typeInto(letter, "BNK_NO", "B1");
        typeInto(letter, "LC1_RAT", "S");
        typeInto(letter, "LC1_AMT", "1000");
        port->answer(1);
        QVERIFY(letter.Save());
        letter.Destroy();
    }

    // A project or a partner numbered with a leading blank, through its window.
    void enterNumbered(PickingEntryController& e, const QVariantMap& typed)
    {
        e.Create();
        QVERIFY(e.New());
        // A QVariantMap is walked in key order, not in the order the caller wrote: PRJ_NAME is
        // typed before PRJ_NO, and PAY comes after CUS_NO but before VDR_AB. Fields that must be
        // typed in a certain order cannot rely on this helper.
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            typeInto(e, it.key(), it.value().toString());
        port->answer(1);
        QVERIFY(e.Save());
        e.Destroy();
    }
    static KeyPicker choosing(const QString& key)
    {
        // The key is captured by value, so the picker may outlive the call that made it. It
        // ignores what the list was asked for and gives the fixed key, or no choice at all when
        // the key is empty.
        return [key](const LookupRequest&) { return key.isEmpty() ? std::nullopt : std::optional<QString>(key); };
    }

private Q_SLOTS:
    // QtTest calls init and cleanup around every data row, not once per test. The queries below
    // that read a table without a filter count on this: they expect to meet only what the current
    // row entered.
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    void aNoteNumberedWithALeadingBlankIsFoundAsStored_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<QString>("action");
        // Two sides by five actions give ten rows. The action text is also what the test branches
        // on, so a new action needs a branch of its own or it falls into the slip case.
        for (bool rec : {true, false}) {
            const char* side = rec ? "receivable" : "payable";
            for (const char* action : {"作废", "改到期日", "票态", "传输", "slip"})
                QTest::addRow("%s, %s", side, action) << rec << QString::fromUtf8(action);
        }
    }
    void aNoteNumberedWithALeadingBlankIsFoundAsStored()
    {
        QFETCH(bool, rec);
        QFETCH(QString, action);
        const NoteTables& k = NoteTables::of(sideOf(rec));
        enterNote(rec, " N1", 1000);
        QVERIFY(!note(rec, " N1").isEmpty());
        // Created after the note is entered, then placed on it by its exact number. The window's
        // calls below take no number, so they depend on this position.
        NoteEntryController w(sideOf(rec));
        w.Create();
        QVERIFY(w.MasterDataSet()->locate("TICKET", " N1"));
        // Holds the refusal text of the last action and is compared after the branches. The
        // QVERIFY inside a lambda leaves only the lambda, so the lines after the call still run.
        QString told;
        if (action == QStringLiteral("作废")) {
            port->answer(1);
            told = refusal([&] { QVERIFY(w.ToggleVoid()); });
            QVERIFY(note(rec, " N1").value("DEL_FLAG").toBool());
        } else if (action == QStringLiteral("改到期日")) {
            // This change goes through the batch list rather than the note window. The note must
            // fall due within April 2026 to be listed, and the list is put on its first row
            // because changeDueDate is given the new date alone.
            NoteBatchList list(sideOf(rec), QDate(2026, 4, 1), QDate(2026, 4, 30));
            list.table().first();
            told = refusal([&] { list.changeDueDate("2026/04/25"); });
            QCOMPARE(note(rec, " N1").value("DUE_DA").toDate(), QDate(2026, 4, 25));
        } else if (action == QStringLiteral("票态")) {
            NoteStateChoice c;
            c.state = 1;
            c.stageDate = "2026/04/15";
            told = refusal([&] {
                // Asked before ApplyState, within the same lambda, so that a refusal from either
                // step ends up in told.
                QVERIFY(w.CanChangeState());
                w.ApplyState(w.ShownNote(), c);
            });
            QCOMPARE(note(rec, " N1").value("STATUS").toInt(), 1);
        } else if (action == QStringLiteral("传输")) {
            port->answer(1);
            told = refusal([&] { QCOMPARE(w.Transfer(), 1); });
            QVERIFY(!note(rec, " N1").value(k.voucherField(0)).toString().isEmpty());
        } else {
            // The slip is written under the note, and the note's voucher takes it.
            enterSlip(rec, w.CurrentTicket(), "S1", 400, told);
            // Compared here already, since the transfer below overwrites told.
            QCOMPARE(told, QString());
            QCOMPARE(Query(db, k.slipTable).select({"TICKET"}).scalar().toString(), QString(" N1"));
            port->answer(1);
            told = refusal([&] { QCOMPARE(w.Transfer(), 1); });
            // The voucher is reached through the number the transfer wrote into the note, so a
            // note that was not written back yields no matching line.
            const QList<Line> lines = voucherLines(db, note(rec, " N1").value(k.voucherField(0)).toString());
            const QString slipAccount = rec ? "1144" : "2141";
            bool slipLine = false;
            // One matching line is enough, wherever it stands in the voucher. The slip of 400 must
            // appear as -400 on the slip account of its side; qFuzzyCompare compares relatively,
            // which suits this amount but would not suit an expected zero.
            for (const Line& l : lines)
                slipLine = slipLine || (l.account == slipAccount && qFuzzyCompare(l.amount, -400.0));
            QVERIFY2(slipLine, qPrintable(describe(lines)));
        }
        QCOMPARE(told, QString());
        QCOMPARE(ledgerCheck(), QString());
        w.Destroy();
    }

    void aBatchNumberedWithALeadingBlankIsFoundAsStored_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("ticket");   // the discounted note
        QTest::newRow("a discounted note") << "" << "N1";
        QTest::newRow("a discounted note numbered with a leading blank") << "" << " N1";
        // The repayment, transfer and renamed rows go on to a second action once the note is
        // stored in the batch.
        QTest::newRow("a repayment") << "repayment" << "N1";
        QTest::newRow("传输") << "transfer" << " N1";
        QTest::newRow("renamed") << "renamed" << "N1";
    }
    void aBatchNumberedWithALeadingBlankIsFoundAsStored()
    {
        QFETCH(QString, action);
        QFETCH(QString, ticket);
        enterNote(true, ticket, 1000);
        enterBatch(" B1", "800");
        DiscountBatchEntryController w;
        w.Create();
        // The batch must be current before the detail windows are built, as they take its number
        // from CurrentBatch.
        QVERIFY(w.MasterDataSet()->locate("CK1_NO", " B1"));
        // The note is typed as the note window stores its number.
        DiscountDetailEntryController notes(false, w.CurrentBatch());
        notes.Create();
        QCOMPARE(refusal([&] {
                     QVERIFY(notes.New());
                     typeInto(notes, "TICKET", ticket);
                     port->answer(1);
                     QVERIFY(notes.Save());
                 }),
                 QString());
        notes.Destroy();
        // Read without a filter, so a row stored under a wrongly trimmed batch number is still
        // seen and fails on its key instead of looking absent.
        const ResultSet row = Query(db, "ACCK2").exec();
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.text(0, "CK1_NO"), QString(" B1"));
        QCOMPARE(row.text(0, "TICKET"), ticket);
        QString told;
        if (action == "repayment") {
            // The flag chooses the kind of detail: true for repayments, false for the discounted
            // notes above. The amounts 800 and 200 add up to the note's 1000, the 800 being the
            // figure the batch was entered with.
            DiscountDetailEntryController repayments(true, w.CurrentBatch());
            repayments.Create();
            QVERIFY(repayments.New());
            typeInto(repayments, "RET_DA", "2026/04/15");
            typeInto(repayments, "RET_AMT1", "800");
            typeInto(repayments, "RET_AMT2", "200");
            port->answer(1);
            told = refusal([&] { QVERIFY(repayments.Save()); });
            repayments.Destroy();
            QCOMPARE(Query(db, "ACCK3").where(Cond::eq("CK1_NO", " B1")).count().scalar().toInt(), 1);
        } else if (action == "transfer") {
            port->answer(1);
            told = refusal([&] { QCOMPARE(w.Transfer(), 2); });
            // The discount stage is written back into the note.
            QVERIFY(!note(true, ticket).value("REC4_NO").toString().isEmpty());
            QCOMPARE(ledgerCheck(), QString());
        } else if (action == "renamed") {
            // The new number must reach the batch in ACCK1 and its discounted note in ACCK2 alike;
            // otherwise the note would be left under a batch that no longer exists.
            told = refusal([&] { QVERIFY(w.Renumber(" B2")); });
            QCOMPARE(Query(db, "ACCK1").select({"CK1_NO"}).scalar().toString(), QString(" B2"));
            QCOMPARE(Query(db, "ACCK2").select({"CK1_NO"}).scalar().toString(), QString(" B2"));
        }
        QCOMPARE(told, QString());
        w.Destroy();
    }

    // The renumbering cuts only trailing blanks: the letter's loans and
    // repayments then hang on the number as it stored it.
    void aLetterRenumberedWithALeadingBlankTakesItsLoans_data()
    {
        QTest::addColumn<bool>("borrowings");
        QTest::newRow("borrowing") << true;
        QTest::newRow("repayment") << false;
    }
    void aLetterRenumberedWithALeadingBlankTakesItsLoans()
    {
        QFETCH(bool, borrowings);
        enterLetter();
        LcEntryController c;
        c.Create();
        QVERIFY(c.MasterDataSet()->findKey({"L1"}));
        // The callback stands in for the user: it offers the number to the check it is handed and
        // returns it only if accepted. A rejected number comes back as no choice.
        QVERIFY(c.RenumberCurrent([](const QString&, const std::function<bool(const QString&)>& ok) {
            return ok(" L2") ? std::optional<QString>(" L2") : std::nullopt;
        }));
        // CurrentLetter is read after the renumbering, so the movement is opened under the number
        // the window now holds. Had it kept L1 or lost the blank, the table check at the end would
        // show it.
        LcMovementController m(borrowings, c.CurrentLetter());
        m.Create();
        QVERIFY(m.New());
        if (borrowings) {
            typeInto(m, "LC2_DA", "2026/03/01");
            typeInto(m, "LC2_AMT", "100");
            typeInto(m, "R_FLAG", "S");
            typeInto(m, "DUE_DA", "2026/06/01");
        } else {
            typeInto(m, "LC3_DA", "2026/03/05");
            typeInto(m, "R_FLAG", "S");
            typeInto(m, "LC3_AMT", "50");
        }
        port->answer(1);
        QCOMPARE(refusal([&] { QVERIFY(m.Save()); }), QString());
        QVERIFY(!m.MasterDataSet()->isEmpty());
        m.Destroy();
        // Borrowings are stored in ACLC2 and repayments in ACLC3, each row carrying the letter's
        // number.
        QCOMPARE(Query(db, borrowings ? "ACLC2" : "ACLC3").select({"LCI_NO"}).scalar().toString(), QString(" L2"));
        c.Destroy();
    }

    // A letter's number typed into its window and one its renumbering gives
    // follow one rule: trailing blanks cut, a leading blank kept.
    void aLetterNumberTypedOrRenumberedIsStoredAlike_data()
    {
        QTest::addColumn<bool>("renumbered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Both ways run the same three inputs, six rows in all. The middle one ends in a blank, a
        // tab and a blank, so cutting must take tabs as well and still leave the blank in front.
        for (const bool renumbered : {false, true}) {
            const char* how = renumbered ? "renumbered" : "typed";
            QTest::addRow("%s, leading blank", how) << renumbered << " L5" << " L5";
            QTest::addRow("%s, blanks both sides", how) << renumbered << " L5 \t " << " L5";
            QTest::addRow("%s, trailing blanks", how) << renumbered << "L5  " << "L5";
        }
    }
    void aLetterNumberTypedOrRenumberedIsStoredAlike()
    {
        QFETCH(bool, renumbered);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        enterLetter();
        LcEntryController c;
        c.Create();
        if (renumbered) {
            // Renumbering turns L1 itself into the new number, so one letter remains afterwards.
            QVERIFY(c.MasterDataSet()->findKey({"L1"}));
            QVERIFY(c.RenumberCurrent([typed](const QString&, const std::function<bool(const QString&)>& ok) {
                return ok(typed) ? std::optional<QString>(typed) : std::nullopt;
            }));
        } else {
            typeLetter(typed);
            // The letter was saved through another controller after this one was opened, so the
            // set is read again before the search.
            c.MasterDataSet()->refresh();
            QVERIFY(c.MasterDataSet()->findKey({stored}));
        }
        QCOMPARE(c.CurrentLetter(), stored);
        QStringList numbers, expected{stored};
        const ResultSet rs = Query(db, "ACLC1").select({"LCI_NO"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            numbers << rs.text(i, "LCI_NO");
        // Typing adds a second letter beside L1. For a typed \" L5 \t \" the table must hold \"
        // L5\" and \"L1\"; both lists are sorted because the query asks for no order.
        if (!renumbered)
            expected << "L1";
        numbers.sort();
        expected.sort();
        QCOMPARE(numbers, expected);
        c.Destroy();
    }

    // A letter's project and a note's customer or vendor, typed as stored
    // or picked from the list the typing opens, are kept as the record
    // stores its number; the note list of the partner finds the note.
    void aLetterOrNoteNamesItsProjectOrPartnerAsStored_data()
    {
        QTest::addColumn<QString>("field");   // PRJ_NO of a letter, CUS_NO or VDR_NO of a note
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("stored");
        QTest::newRow("letter's project typed") << "PRJ_NO" << " J1" << "" << " J1";
        QTest::newRow("letter's project picked") << "PRJ_NO" << "J" << " J1" << " J1";
        QTest::newRow("customer typed") << "CUS_NO" << " C1 " << "" << " C1";
        QTest::newRow("customer picked") << "CUS_NO" << "C" << " C1" << " C1";
        QTest::newRow("vendor picked") << "VDR_NO" << "V" << " V1" << " V1";
    }
    void aLetterOrNoteNamesItsProjectOrPartnerAsStored()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, pick);
        QFETCH(QString, stored);
        ProjectEntryController project;
        enterNumbered(project, {{"PRJ_NO", " J1"}, {"PRJ_NAME", QStringLiteral("新厂")}});
        // Both partners get the same short name, so the later check on it reads alike for customer
        // and vendor.
        for (const bool customers : {true, false}) {
            PartnerEntryController partner(customers ? PartnerKind::Customers() : PartnerKind::Vendors());
            const QString p = customers ? "CUS" : "VDR";
            enterNumbered(partner, {{p + "_NO", customers ? " C1" : " V1"}, {p + "_AB", QStringLiteral("甲方")},
                                    {"PAY", QStringLiteral("A:预收现金再出货")}});
        }
        if (field == "PRJ_NO") {
            enterLetter();
            LcEntryController letter;
            // Set before anything is typed, since typing into the field may already open the list.
            letter.Picker = choosing(pick);
            letter.Create();
            QVERIFY(letter.MasterDataSet()->findKey({"L1"}));
            QCOMPARE(refusal([&] {
                         QVERIFY(letter.Edit());
                         typeInto(letter, "PRJ_NO", typed);
                         port->answer(1);
                         QVERIFY(letter.Save());
                     }),
                     QString());
            letter.Destroy();
            QCOMPARE(Query(db, "ACLC1").select({"PRJ_NO"}).scalar().toString(), stored);
            return;
        }
        // A customer belongs to a receivable note and a vendor to a payable one, so the field
        // alone decides the side.
        const bool rec = field == "CUS_NO";
        NoteEntryController note(sideOf(rec));
        note.Picker = choosing(pick);
        note.Create();
        QCOMPARE(refusal([&] {
                     QVERIFY(note.New());
                     if (!rec)
                         typeInto(note, "SBJ_NO", "110202");
                     typeInto(note, "TICKET", "N7");
                     typeInto(note, "TIC_AMT", "500");
                     typeInto(note, rec ? "REC0_DA" : "PAY0_DA", "2026/03/02");
                     typeInto(note, "DUE_DA", "2026/04/15");
                     if (rec)
                         typeInto(note, "SBJ_NO", "110201");
                     typeInto(note, field, typed);
                     port->answer(1);
                     QVERIFY(note.Save());
                 }),
                 QString());
        note.Destroy();
        // The local controller named note hides the fixture's function of that name, hence this->.
        QCOMPARE(this->note(rec, "N7").value(field).toString(), stored);
        // The short name was never typed into the note, so finding it there shows that the
        // partner's record was really matched by its number.
        QCOMPARE(this->note(rec, "N7").value(rec ? "CUS_AB" : "VDR_AB").toString(), QStringLiteral("甲方"));

        NoteDetailOptions o;
        o.side = sideOf(rec);
        o.sort = 3;
        // The list is filtered by the number with its leading blank; a filter that trimmed it
        // would leave the list empty and fail at eof.
        o.partner = stored;
        Table work(nullptr, QString());
        BuildNoteDetailList(work, o);
        work.first();
        QVERIFY(!work.eof());
        QCOMPARE(work.field("TICKET").asString(), QString("N7"));
    }
};

// Runs with a core application only, without a GUI, so the controllers must work with no widgets.
// The moc file is included because the Q_OBJECT class is declared in this source and not in a
// header.
QTEST_GUILESS_MAIN(TstStoredKeys)
#include "tst_storedkeys.moc"
