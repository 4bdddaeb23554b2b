// The note windows without their widgets: the voucher-line registers, the
// rename of a note, the order of payable notes within their bank.
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "support_notefixture.h"
#include "treasury/NoteLineRecords.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/VoucherSubledgers.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

// Runs the note entry controller and the voucher-line hooks on fresh books, with a script in place
// of the window. A test sets the script, then calls an Ensure or Edit function; the handler put in
// by install() takes the controller from creation to destruction inside that call, and the script
// checks the buffer, types and saves. The test then compares the returned key or amount and the
// stored rows. The rename, numbering, typing and bank tests build a controller themselves. Answers
// to questions are handed to the port before the call that asks.
class TstNoteEntry : public NoteCase {
    Q_OBJECT

    // What the scripted note window does with the controller it is given.
    std::function<void(NoteEntryController&)> script;
    // Line defaults of each handler call in call order, so a test can compare what a second call
    // received with the first.
    QList<NoteLineDefaults> seen;

    // The handler looks up the script when it is called, not when it is installed, so a test may
    // set its script after init() has run this.
    void install()
    {
        InstallNoteLineRecords([this](NoteEntryController* c) {
            // The handler owns the controller it receives. It is freed when the lambda returns, so
            // a script must not keep the reference.
            std::unique_ptr<NoteEntryController> own(c);
            // Copied before Create(), so the entry shows what the hook handed over and not what
            // the controller made of it.
            seen.append(c->LineDefaults);
            c->Create();
            c->Show();
            // With no script set the window just opens and closes.
            if (script)
                script(*c);
            // Reached after the script has saved or cancelled; the hook's own result is compared
            // only after this.
            c->Destroy();
        });
    }
    // Puts text in through the table field, which is where the entry checks run: typedChecks()
    // catches its refusals from this call, with no Save involved.
    static void type(NoteEntryController& c, const QString& field, const QString& text)
    {
        c.DS().table()->field(field).setText(text);
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        seen.clear();
        // Scripts capture locals of their test by reference. One left over would touch dead
        // variables if a later test opened a window.
        script = {};
        install();
    }
    // The handlers go before the books do, so no line hook can reach this object once its data is
    // closed.
    void cleanup()
    {
        // Both kinds are cleared, because the one lambda serves receivable and payable lines
        // alike.
        SetLineRecordHandler(LineRecordKind::NoteReceivable, {});
        SetLineRecordHandler(LineRecordKind::NotePayable, {});
        closeBooks();
    }

    // A line on notes receivable registers a new note and takes its key.
    void lineRegistersANewNote()
    {
        // Runs inside the Ensure call below. The line text has already been split by columns: 声宝
        // with four blanks fills columns 1-8 and leads to customer C00002, and AB77 begins at
        // column 9.
        script = [this](NoteEntryController& c) {
            QCOMPARE(c.State(), int(StNew));
            QCOMPARE(c.Buffer().field("TICKET").asString(), QString("AB77"));
            QCOMPARE(c.Buffer().field("CUS_NO").asString(), QString("C00002"));
            QCOMPARE(c.Buffer().field("TIC_AMT").asFloat(), 1500.0);
            type(c, "DUE_DA", "2026/06/30");
            type(c, "SBJ_NO", "110201");
            port->answer(1);
            QVERIFY(c.Save());
        };
        // The amount 1500 and the date of 10 March come from the voucher line; the script types
        // only the due date and the bank.
        const QString key = EnsureNoteRecForVoucherLine("260310001", "1141", QStringLiteral("声宝    AB77"), QString(),
                                                        QDate(2026, 3, 10), 1500);
        // Partner padded to 8 columns, number to 10, due date to 10, then 12 blanks because no
        // slip number was entered.
        QCOMPARE(key, QString("声宝    AB77      20260630              "));
        // Number and date of the voucher reach the stored note although the script typed neither.
        const QVariantMap n = note(true, "AB77");
        QCOMPARE(n.value("REC0_NO").toString(), QString("260310001"));
        QCOMPARE(n.value("REC0_DA").toDate(), QDate(2026, 3, 10));
        QCOMPARE(n.value("TIC_AMT").toDouble(), 1500.0);
        // The text says that registration is not offered in this version and the description stays
        // as typed; it must not appear while a handler is installed.
        QVERIFY(!port->saw(QStringLiteral("本版本尚未提供应收票据登记, 摘要保持输入内容")));
    }

    // Leaving the window without saving keeps the typed text.
    void leavingKeepsTheTypedText()
    {
        // Cancel asks a question too, so its answer is also given beforehand.
        script = [this](NoteEntryController& c) {
            port->answer(1);
            QVERIFY(c.Cancel());
        };
        const QString typed = QStringLiteral("大同    ZZ1");
        // The text comes back exactly as typed, not padded out to a 40-column key.
        QCOMPARE(EnsureNoteRecForVoucherLine("260310001", "1141", typed, QString(), QDate(2026, 3, 10), 10), typed);
        QCOMPARE(count("CKREC"), 0);
    }

    // An existing note opens in edit and, receivable, takes the line's amount.
    void existingNoteTakesTheLineAmount()
    {
        // Stored with 100 while the line says 250, so the two sources of the amount can be told
        // apart.
        addNoteRec("E1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        script = [this](NoteEntryController& c) {
            QCOMPARE(c.State(), int(StEdit));
            // The line's 250 is in the buffer on opening, before anything is typed or saved.
            QCOMPARE(c.Buffer().field("TIC_AMT").asFloat(), 250.0);
            port->answer(1);
            QVERIFY(c.Save());
        };
        // The fixture's slip number is the ticket with R or P in front, here RE1.
        const QString stored = NoteKey(QStringLiteral("大同"), "E1", QDate(2026, 5, 1), "RE1");
        // The key holds partner, number, due date and slip but no amount, so it stays the same
        // although the face amount changes.
        QCOMPARE(EnsureNoteRecForVoucherLine("260310001", "1141", stored, stored, QDate(2026, 3, 10), 250), stored);
        QCOMPARE(note(true, "E1").value("TIC_AMT").toDouble(), 250.0);
    }

    // A note numbered " N1" (its window keeps the leading blank) is named by
    // its line's description, columns 9-18, or by the number the line's
    // editor shows: the window opens on it in edit, not on a new "N1".
    void aLineOpensItsNoteNumberedWithALeadingBlank_data()
    {
        QTest::addColumn<bool>("rec");
        QTest::addColumn<bool>("byNumber");   // the line editor's number, else the description
        QTest::newRow("receivable, by the description") << true << false;
        QTest::newRow("payable, by the description") << false << false;
        QTest::newRow("receivable, by the number") << true << true;
        QTest::newRow("payable, by the number") << false << true;
    }
    void aLineOpensItsNoteNumberedWithALeadingBlank()
    {
        QFETCH(bool, rec);
        QFETCH(bool, byNumber);
        enterNote(rec, " N1", 100);
        // Built from the stored row, so column 9 of the key really holds the blank.
        const QString stored = NoteKeyOf(NoteTables::of(rec ? NoteSide::Receivable : NoteSide::Payable), note(rec, " N1"));
        QString opened;
        script = [&](NoteEntryController& c) {
            QCOMPARE(c.State(), int(StEdit));
            // Kept outside the script and compared after the call; it would stay empty if no
            // window had opened.
            opened = c.Buffer().field("TICKET").asString();
            port->answer(1);
            QVERIFY(c.Save());
        };
        const QString account = rec ? "1141" : "2141";
        if (byNumber) {
            // The number must be read without trimming its front: "N1" would name a different note
            // from " N1".
            const QString number = NoteNumberOf(stored);
            QCOMPARE(number, QString(" N1"));
            if (rec)
                EditNoteRecForVoucherLine("260310001", account, number, QDate(2026, 3, 10));
            else
                EditNotePayForVoucherLine("260310001", account, number, QDate(2026, 3, 10));
        } else if (rec) {
            EnsureNoteRecForVoucherLine("260310001", account, stored, stored, QDate(2026, 3, 10), 100);
        } else {
            EnsureNotePayForVoucherLine("260310001", account, stored, stored, QDate(2026, 3, 10), 100);
        }
        QCOMPARE(opened, QString(" N1"));
        // Still one row, so no second note was registered under the trimmed number.
        QCOMPARE(count(rec ? "CKREC" : "CKPAY"), 1);
    }

    // The payable edit hook gives the face amount as a credit; every call
    // starts from fresh defaults.
    void payableEditGivesACredit()
    {
        addNotePay("P1", 300, QDate(2026, 3, 1), QDate(2026, 5, 1));
        script = [this](NoteEntryController& c) {
            port->answer(1);
            QVERIFY(c.Save());
        };
        // An empty refusal text means the call went through. It hands over a partner and an amount
        // of 300, which the second call must not inherit.
        QCOMPARE(refusal([] {
                     EnsureNotePayForVoucherLine("260310001", "2141", QStringLiteral("中钢    P1"),
                                                 QStringLiteral("中钢    P1"), QDate(2026, 3, 10), 300);
                 }),
                 QString());
        const LinkedRecordEdit e = EditNotePayForVoucherLine("260311001", "2141", "P1", QDate(2026, 3, 11));
        // A debit would be positive; the face amount of 300 comes back as -300.
        QCOMPARE(e.amount, -300.0);
        QCOMPARE(e.description, NoteKey(QStringLiteral("中钢"), "P1", QDate(2026, 5, 1), "PP1"));
        QCOMPARE(seen.size(), 2);
        // The second window got neither the partner nor the amount of the first, only its own
        // voucher number.
        QCOMPARE(seen[1].partnerAb, QString());
        QCOMPARE(seen[1].lineAmount, 0.0);
        QCOMPARE(seen[1].voucherNo, QString("260311001"));
    }

    // The message in two of the rows says that the note already has a voucher or discount record,
    // so its number cannot change.
    void renameMovesSlipsUnlessTheNoteIsKnown_data()
    {
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<bool>("inBatch");
        QTest::addColumn<QString>("message");
        QTest::newRow("plain note") << QVariantMap{} << false << QString();
        QTest::newRow("with a voucher") << QVariantMap{{"REC0_NO", "260301001"}} << false
                                        << QString("错误：此票据已有凭证或贴现记录，不能更改票据号码!");
        QTest::newRow("in a discount batch") << QVariantMap{} << true
                                             << QString("错误：此票据已有凭证或贴现记录，不能更改票据号码!");
    }
    // A rename has to change the note and its slip together, or leave both alone; a slip under the
    // old number would belong to no note.
    void renameMovesSlipsUnlessTheNoteIsKnown()
    {
        QFETCH(QVariantMap, extra);
        QFETCH(bool, inBatch);
        QFETCH(QString, message);
        addNoteRec("OLD", 100, QDate(2026, 3, 1), QDate(2026, 5, 1), extra);
        addSlip(true, "OLD", 1, "S1", 100);
        if (inBatch)
            InsertRow(db, "ACCK2", {{"CK1_NO", "B"}, {"ITEM", 1}, {"TICKET", "OLD"}});
        NoteEntryController c(NoteSide::Receivable);
        c.Create();
        QVERIFY(c.Edit());
        // Typing the new number is accepted in all three rows; the refusal, where there is one,
        // comes from Save.
        type(c, "TICKET", "NEW");
        port->answer(1);
        QCOMPARE(refusal([&] { c.Save(); }), message);
        // The number both tables must hold afterwards: NEW if the save went through, OLD if it was
        // refused.
        const QString now = message.isEmpty() ? "NEW" : "OLD";
        QCOMPARE(Query(db, "CKREM").select({"TICKET"}).scalar().toString(), now);
        QCOMPARE(note(true, now).value("TICKET").toString(), now);
        c.Destroy();
    }

    // New payable notes are numbered within their bank, so the proposal
    // follows the note saved last.
    void payableNotesFollowTheirBank()
    {
        addNotePay("K0007", 10, QDate(2026, 3, 1), QDate(2026, 5, 1), {{"ITEM", 1}});
        NoteEntryController c(NoteSide::Payable);
        c.Create();
        // One controller enters both notes, so the second proposal can only be K0009 if it takes
        // account of the K0008 just saved.
        for (const char* expected : {"K0008", "K0009"}) {
            QVERIFY(c.New());
            // Choosing the bank is what fills in the number, so it is typed before TICKET is read.
            type(c, "SBJ_NO", "110202");
            QCOMPARE(c.Buffer().field("TICKET").asString(), QString(expected));
            type(c, "TIC_AMT", "20");
            type(c, "PAY0_DA", "2026/03/02");
            type(c, "DUE_DA", "2026/05/02");
            port->answer(1);
            QVERIFY(c.Save());
        }
        // K0007 has ITEM 1, so the two notes entered after it get 2 and 3.
        QCOMPARE(note(false, "K0009").value("ITEM").toInt(), 3);
        c.Destroy();
    }

    void typedChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty number") << "TICKET" << "" << "票据号码 必须输入!";
        QTest::newRow("number taken") << "TICKET" << "T1" << "票据号码 T1 已经存在, 不能重复! ";
        QTest::newRow("amount not positive") << "TIC_AMT" << "0" << "票面金额必须为正数!";
        QTest::newRow("no receipt date") << "REC0_DA" << "" << "收 票 日 必须输入!";
        // 15 January lies before the closing date of 31 January that the test sets.
        QTest::newRow("receipt date closed") << "REC0_DA" << "2026/01/15" << "错误: 日期 2026/01/31 前之资料已关帐,不可更改!";
        QTest::newRow("no due date") << "DUE_DA" << "" << "票到期日 必须输入!";
    }
    void typedChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ClosingDate = QDate(2026, 1, 31);
        // Gives the "number taken" row a note to collide with; its own receipt date is after the
        // closing date.
        addNoteRec("T1", 100, QDate(2026, 3, 1), QDate(2026, 5, 1));
        NoteEntryController c(NoteSide::Receivable);
        c.Create();
        QVERIFY(c.New());
        QCOMPARE(refusal([&] { type(c, field, text); }), message);
        c.Destroy();
    }

    // Saving a note without its bank asks for the bank, under a title that
    // says so, and takes only an account without sub-accounts.
    void saveAsksForTheBankByName_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("saved");
        QTest::newRow("a bank chosen") << QStringList{"110202"} << "110202" << true;
        QTest::newRow("the picker left") << QStringList{} << "" << false;
    }
    void saveAsksForTheBankByName()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, stored);
        QFETCH(bool, saved);
        QStringList titles;
        // The hooks are global and the replacements refer to locals of this method, so the former
        // set is kept and put back below.
        const auto keep = Pickers;
        // Records the general title if the untitled picker is used, which would make the
        // comparison of titles fail.
        Pickers.pickAccount = [&](const QString&, bool) -> std::optional<QString> {
            titles << "挑选会计科目";
            return std::nullopt;
        };
        Pickers.pickAccountAs = [&](const QString&, bool leafOnly, const QString& title) -> std::optional<QString> {
            // A request that also admits accounts with sub-accounts is marked "(any)". The single
            // plain title expected below thus proves the title, the restriction and that the
            // question came once.
            titles << title + (leafOnly ? "" : " (any)");
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        };
        NoteEntryController c(NoteSide::Receivable);
        c.Create();
        QVERIFY(c.New());
        type(c, "TICKET", "B1");
        type(c, "TIC_AMT", "500");
        type(c, "REC0_DA", "2026/03/01");
        type(c, "DUE_DA", "2026/05/01");
        port->answer(1);
        // Left without a bank, the save ends silently with the note still being entered.
        QCOMPARE(refusal([&] { QVERIFY(c.Save()); }), saved ? QString() : QString("(silent)"));
        QCOMPARE(c.State(), saved ? int(StBrowse) : int(StNew));
        Pickers = keep;
        QCOMPARE(titles, QStringList{"挑选托收银行"});
        QCOMPARE(note(true, "B1").value("SBJ_NO").toString(), stored);
        c.Destroy();
    }
};

// A core application without a GUI is enough, as the controllers are driven without widgets.
QTEST_GUILESS_MAIN(TstNoteEntry)
#include "tst_noteentry.moc"
