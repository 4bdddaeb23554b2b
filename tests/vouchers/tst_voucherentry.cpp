// The signed-amount voucher window's controller without a screen: composing,
// the refusals of a save with nothing written, numbering and month sequence,
// edits and deletion keeping the monthly totals equal to their
// recomputation, the line tools, guards, line items and the records behind
// deleted lines.
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/VoucherEntryController.h"
#include "vouchers/VoucherLineItems.h"

#include <QtTest>

using namespace qw;
using namespace vouchertest;

class TstVoucherEntry : public VoucherCase {
    Q_OBJECT
    std::unique_ptr<VoucherEntryController> c;

    void open()
    {
        // A second call replaces the controller by a new one, which a test uses to start over
        // under another user. The pickers answer with no choice, so an account or record that is
        // not found opens no dialog.
        c = std::make_unique<VoucherEntryController>();
        c->pickAccount = [](const QString&) { return std::optional<QString>(); };
        c->pickRecord = [](const VoucherPick&) { return std::optional<QString>(); };
        c->Create();
    }
    // A new balanced voucher of two lines on the date, saved; its number.
    QString saveVoucher(const QDate& date, const QString& debitAccount = "6101", const QString& amount = "1000")
    {
        // An empty result means that the voucher was not saved. The amount has to be given without
        // a sign, because the credit line puts a minus in front of the text.
        if (!c->NewVoucher())
            return {};
        setDate(*c, date);
        typeLine(*c, debitAccount, amount);
        addLine(*c, "2101", "-" + amount);
        if (!c->Save())
            return {};
        // The number is read from the stored header, since a save may replace the one that was
        // proposed.
        return c->Headers().field("JRN_NO").asString();
    }
    int monthCounter(int month)
    {
        // The counter row has one column per month, so month 3 is read from MON_NO3.
        return Query(db, "SYSPARM").select({QStringLiteral("MON_NO%1").arg(month)}).scalar().toInt();
    }
    double storedAmount(const QString& no, double item)
    {
        return Query(db, "ACJRM").select({"JRAMT"}).where(Cond::eq("JRN_NO", no) && Cond::eq("ITEM", item)).scalar().toDouble();
    }
    bool goToLine(double item) { return c->Lines().locate("ITEM", item); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        open();
    }
    void cleanup()
    {
        // The controller is let go before the books are closed. The two settings below are global
        // and would otherwise carry over, for example a closing date that makes the next test's
        // March voucher fail.
        c.reset();
        closeYear();
        RestrictedUser = false;
        ClosingDate = QDate();
    }

    void newVoucherIsNumberedWrittenAndPosted()
    {
        QCOMPARE(monthCounter(3), 0);
        QVERIFY(c->NewVoucher());
        // A year without vouchers proposes 31 December.
        QCOMPARE(c->Buffer().field("JRN_DA").asDate(), QDate(2026, 12, 31));
        QCOMPARE(c->Buffer().field("JRN_NO").asString(), QString("261231001"));
        // Changing the date in the buffer draws a new number and month sequence. These are
        // proposals, for the month counter is still 0 until the save.
        setDate(*c, QDate(2026, 3, 15));
        QCOMPARE(c->Buffer().field("JRN_NO").asString(), QString("260315001"));
        QCOMPARE(c->Buffer().field("MON_NO").asInteger(), 1);
        typeLine(*c, "6101", "1000", "B0", QStringLiteral("文具"));
        addLine(*c, "2101", "-1000");
        QCOMPARE(c->DebitTotal(), 1000.0);
        QCOMPARE(c->CreditTotal(), 1000.0);
        QVERIFY(c->Save());
        QCOMPARE(c->State(), int(StBrowse));
        const ResultSet h = Query(db, "ACJRN").exec();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.text(0, "JRN_NO"), QString("260315001"));
        QCOMPARE(h.value(0, "MON_NO").toInt(), 1);
        QCOMPARE(h.text(0, "USERNAME"), QString("CLERK"));
        QCOMPARE(monthCounter(3), 1);
        const ResultSet l = Query(db, "ACJRM").orderBy("ITEM").exec();
        QCOMPARE(l.size(), 2);
        // Lines are numbered from 110 in steps of 10, which leaves room for lines put in between
        // later.
        QCOMPARE(l.number(0, "ITEM"), 110.0);
        QCOMPARE(l.number(1, "ITEM"), 120.0);
        QCOMPARE(l.text(0, "SBJ4_NO"), QString("6101"));
        QCOMPARE(l.value(1, "JRN_DA").toDate(), QDate(2026, 3, 15));
        QCOMPARE(monthTotal(db, "6101", 3, true), 1000.0);
        QCOMPARE(monthTotal(db, "2101", 3, false), 1000.0);
        QCOMPARE(deptTotal(db, "6101", "B0", 3, true), 1000.0);
        // The second line was typed without a department and is counted under A0.
        QCOMPARE(deptTotal(db, "2101", "A0", 3, false), 1000.0);
        QCOMPARE(ledgerDifferences(db), QString());
        // The browser stands on the saved voucher; no change log for a new one.
        QCOMPARE(c->Headers().field("JRN_NO").asString(), QString("260315001"));
        QCOMPARE(c->VoucherCount(), 1);
        QCOMPARE(c->StoredLineCount(), 2);
        QCOMPARE(rowCount(db, "L_ACJRN"), 0);

        // The next New proposes the date of the voucher shown and that day's next number.
        QVERIFY(c->NewVoucher());
        QCOMPARE(c->Buffer().field("JRN_DA").asDate(), QDate(2026, 3, 15));
        QCOMPARE(c->Buffer().field("JRN_NO").asString(), QString("260315002"));
        QCOMPARE(c->Buffer().field("MON_NO").asInteger(), 2);
        // Another day and back: number and month sequence follow the date.
        setDate(*c, QDate(2026, 4, 2));
        // April has no voucher yet, so both the day's number and the month sequence start at 1.
        // Going back to March gives the earlier proposal again, as nothing was used up.
        QCOMPARE(c->Buffer().field("JRN_NO").asString(), QString("260402001"));
        QCOMPARE(c->Buffer().field("MON_NO").asInteger(), 1);
        setDate(*c, QDate(2026, 3, 15));
        QCOMPARE(c->Buffer().field("JRN_NO").asString(), QString("260315002"));
        // An abandoned voucher leaves the month counter alone.
        port->answer(1);
        QVERIFY(c->Cancel());
        QCOMPARE(monthCounter(3), 1);
        QCOMPARE(rowCount(db, "ACJRN"), 1);
    }

    void refusedSavesWriteNothing_data()
    {
        // The scenario number picks the case in the switch below, so the two lists must be kept in
        // step.
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("unbalanced") << 0 << QStringLiteral("借贷不平衡，无法存挡  ");
        QTest::newRow("off by one cent") << 1 << QStringLiteral("借贷不平衡，无法存挡  ");
        QTest::newRow("closed meanwhile") << 2 << QStringLiteral("错误: 日期 2026/03/31 前之资料已关帐,不可更改!");
        QTest::newRow("date typed on closed day") << 3 << QStringLiteral("错误: 日期 2026/03/31 前之资料已关帐,不可更改!");
        QTest::newRow("line without account") << 4 << QStringLiteral("会计科目不得为空");
        QTest::newRow("account deleted meanwhile") << 5 << QStringLiteral("会计科目 6102 不存在!");
        QTest::newRow("parent account picked") << 6 << QStringLiteral("会计科目 1101 非明细科目!");
        QTest::newRow("account not allowed") << 7 << QStringLiteral("会计科目 1201 不在可使用之科目范围!");
        QTest::newRow("date outside the year") << 8 << QStringLiteral("非法日期，当前会计年度为 2026");
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(int, scenario);
        QFETCH(QString, message);
        QVERIFY(c->NewVoucher());
        // The typing is inside the guarded call along with the save, since some entries are
        // refused as soon as they are typed and Save() is then not reached.
        const bool saved = runs([&] {
            switch (scenario) {
            case 0:
                setDate(*c, QDate(2026, 3, 15));
                typeLine(*c, "6101", "1000");
                addLine(*c, "2101", "-900");
                break;
            // 1000.01 against 1000 shows that the balance is held to the cent, with no tolerance
            // for a small difference.
            case 1:
                setDate(*c, QDate(2026, 3, 15));
                typeLine(*c, "6101", "1000.01");
                addLine(*c, "2101", "-1000");
                break;
            case 2:
                setDate(*c, QDate(2026, 3, 15));
                typeLine(*c, "6101", "1000");
                addLine(*c, "2101", "-1000");
                // The month is closed after the lines were typed, so the typing passed and it is
                // the save that has to look at the closing date again.
                ClosingDate = QDate(2026, 3, 31);
                break;
            case 3:
                // Here the closing date stands before the date is typed, so the date itself is
                // what gets refused.
                ClosingDate = QDate(2026, 3, 31);
                setDate(*c, QDate(2026, 3, 15));
                break;
            case 4:
                setDate(*c, QDate(2026, 3, 15));
                // An amount without an account is not a blank line, so it must be reported and not
                // dropped.
                type(*c, "JRAMT", "1000");
                break;
            case 5:
                setDate(*c, QDate(2026, 3, 15));
                typeLine(*c, "6102", "1000");
                addLine(*c, "2101", "-1000");
                // The account existed when it was typed. Taking it away afterwards leaves the
                // check to the save.
                DeleteRows(db, "ACSBJ", Cond::eq("SBJ_NO", "6102"));
                break;
            case 6:
                // "110" is no complete account, so the picker is asked, and it answers with a
                // parent account. A picked account must pass the same test as a typed one.
                c->pickAccount = [](const QString&) { return std::optional<QString>("1101"); };
                typeLine(*c, "110", "1000");
                break;
            case 7:
                RestrictedUser = true;
                // The user may use just these two accounts, so 1201 exists but lies outside the
                // list.
                for (const char* a : {"6101", "2101"})
                    InsertRow(db, "ACSBJR", {{"USER_NAME", "CLERK"}, {"SBJ_NO", a}});
                typeLine(*c, "1201", "1000");
                break;
            case 8:
                setDate(*c, QDate(2025, 3, 15));
                break;
            }
            c->Save();
        });
        QVERIFY(!saved);
        QVERIFY2(port->saw(message), qPrintable(port->lastMessage()));
        // Header, lines and department totals must all be empty: a save refused halfway must not
        // leave a part behind.
        QCOMPARE(rowCount(db, "ACJRN"), 0);
        QCOMPARE(rowCount(db, "ACJRM"), 0);
        QCOMPARE(rowCount(db, "ACBGM"), 0);
        // Month 12 is checked as well as month 3, because a voucher whose date was not accepted
        // still carries the proposed 31 December.
        for (const char* a : {"6101", "6102", "1201", "2101"})
            for (int m : {3, 12}) {
                QCOMPARE(monthTotal(db, a, m, true), 0.0);
                QCOMPARE(monthTotal(db, a, m, false), 0.0);
            }
        QCOMPARE(monthCounter(3), 0);
        // The voucher stays open after the refusal, so the user can correct it without typing it
        // again.
        QVERIFY(c->IsEditing());
        // A refused date leaves the one before.
        if (scenario == 3 || scenario == 8)
            QCOMPARE(c->Buffer().field("JRN_DA").asDate(), QDate(2026, 12, 31));
    }

    void secondSaveOfTheSameNumberIsRenumbered()
    {
        // The second controller stands for another window on the same books. Both are given their
        // number before either saves, which is what makes them collide on 260315001.
        VoucherEntryController other;
        other.Create();
        QVERIFY(c->NewVoucher());
        QVERIFY(other.NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        setDate(other, QDate(2026, 3, 15));
        QCOMPARE(other.Buffer().field("JRN_NO").asString(), QString("260315001"));
        typeLine(*c, "6101", "100");
        addLine(*c, "2101", "-100");
        typeLine(other, "6102", "50", "B0");
        addLine(other, "2101", "-50", "B0");
        QVERIFY(c->Save());
        // The messages so far are cleared, so the one looked for can come only from the second
        // save.
        port->clear();
        QVERIFY(other.Save());
        QVERIFY(port->saw(QStringLiteral("凭证编号: 260315001 已经被替代为 260315002 ! ")));
        QCOMPARE(other.Headers().field("JRN_NO").asString(), QString("260315002"));
        QCOMPARE(other.Headers().field("MON_NO").asInteger(), 2);
        // The lines must have moved to the new number together with the header. If they kept the
        // old one, this query would find none and the first voucher would have four.
        const ResultSet l = Query(db, "ACJRM").where(Cond::eq("JRN_NO", "260315002")).exec();
        QCOMPARE(l.size(), 2);
        QCOMPARE(deptTotal(db, "6102", "B0", 3, true), 50.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Ins puts the new line before the current one: it is numbered between
    // its neighbours, and F7 copies the description of the line above its place.
    void insertedLineGoesBeforeTheCurrentOne()
    {
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 5, 20));
        typeLine(*c, "6101", "1000", "", "first");
        addLine(*c, "2101", "-1000", "", "second");
        QVERIFY(c->Save());
        const QString no = c->Headers().field("JRN_NO").asString();
        QVERIFY(c->Edit());
        // The place of the insertion is the line the table stands on, here 120. The copied
        // description therefore comes from 110 and reads "first".
        QVERIFY(goToLine(120));
        QVERIFY(c->InsertLine());
        c->CopyLineDsp();
        QCOMPARE(c->Lines().field("DSP_NAME").asString().trimmed(), QString("first"));
        typeLine(*c, "6102", "300", "B0");
        QVERIFY(goToLine(120));
        // The new debit of 300 has to be matched for the save to pass: 1000 + 300 = 1300.
        type(*c, "JRAMT", "-1300");
        QVERIFY(c->Save());
        const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", no)).orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.number(0, "ITEM"), 110.0);
        // The inserted line takes the middle between its neighbours 110 and 120, so the others
        // keep their numbers.
        QCOMPARE(rs.number(1, "ITEM"), 115.0);
        QCOMPARE(rs.text(1, "SBJ_NO"), QString("6102"));
        QCOMPARE(rs.number(2, "ITEM"), 120.0);
        QCOMPARE(rs.number(2, "JRAMT"), -1300.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Every edit and the deletion leave the monthly totals as the lines give them.
    void editsKeepTheTotalsEqualToTheLines()
    {
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 5, 20));
        // The lines get the numbers 110, 120 and 130, by which the edits below find them. Their
        // amounts add up to zero: 1000 + 500 - 1500.
        typeLine(*c, "6101", "1000");
        addLine(*c, "6102", "500", "B0");
        addLine(*c, "2101", "-1500");
        QVERIFY(c->Save());
        const QString no = c->Headers().field("JRN_NO").asString();
        QCOMPARE(ledgerDifferences(db), QString());
        int logs = 0;
        // Every change runs through the same round of opening, changing, saving and comparing, so
        // a fault in the totals shows at the edit that caused it. The change must leave the
        // voucher balanced or the save is refused.
        auto edit = [&](const std::function<void()>& change) {
            QVERIFY(c->Edit());
            change();
            QVERIFY(c->Save());
            QCOMPARE(ledgerDifferences(db), QString());
            // The write service logs the header once per save.
            QCOMPARE(rowCount(db, "L_ACJRN"), ++logs);
            // The lock taken by Edit() must be gone after the save, or the next Edit() would meet
            // it.
            QVERIFY(!Query(db, "ACJRN").select({"LOCKFLD"}).where(Cond::eq("JRN_NO", no)).scalar().toBool());
        };
        // An amount.
        edit([&] {
            // Both sides go up by 200, so the voucher stays balanced: 1200 + 500 - 1700 = 0.
            QVERIFY(goToLine(110));
            type(*c, "JRAMT", "1200");
            QVERIFY(goToLine(130));
            type(*c, "JRAMT", "-1700");
        });
        QCOMPARE(monthTotal(db, "6101", 5, true), 1200.0);
        QCOMPARE(monthTotal(db, "2101", 5, false), 1700.0);
        // An account.
        edit([&] {
            QVERIFY(goToLine(120));
            // The account alone is changed and the amount of 500 stays. It must be taken off 6102
            // and put on 1201, and a total that was merely added to would show in the first check
            // below.
            type(*c, "SBJ_NO", "1201");
        });
        QCOMPARE(monthTotal(db, "6102", 5, true), 0.0);
        QCOMPARE(monthTotal(db, "1201", 5, true), 500.0);
        // A department: the account's totals stay, the department rows move.
        edit([&] {
            QVERIFY(goToLine(110));
            // The lines were typed without a department and stood under A0. The amount of 1200
            // moves to A1 as a whole, leaving A0 with 0.
            type(*c, "DEP_NO", "A1");
        });
        QCOMPARE(monthTotal(db, "6101", 5, true), 1200.0);
        QCOMPARE(deptTotal(db, "6101", "A0", 5, true), 0.0);
        QCOMPARE(deptTotal(db, "6101", "A1", 5, true), 1200.0);
        // A line deleted.
        edit([&] {
            QVERIFY(goToLine(120));
            port->answer(1);
            QVERIFY(c->DeleteItem());
            QVERIFY(goToLine(130));
            type(*c, "JRAMT", "-1200");
        });
        QCOMPARE(monthTotal(db, "1201", 5, true), 0.0);
        QCOMPARE(rowCount(db, "ACJRM"), 2);
        // A line added.
        edit([&] {
            QVERIFY(goToLine(130));
            // The credit of 1500 covers 1200 plus the new 300. The added line follows the last
            // one, 130, and so becomes 140.
            type(*c, "JRAMT", "-1500");
            addLine(*c, "6102", "300", "B0");
        });
        QCOMPARE(storedAmount(no, 140), 300.0);
        QCOMPARE(deptTotal(db, "6102", "B0", 5, true), 300.0);
        // The voucher deleted: nothing of it is left in the totals.
        port->answer(1);
        QVERIFY(c->Delete());
        QCOMPARE(rowCount(db, "ACJRN"), 0);
        QCOMPARE(rowCount(db, "ACJRM"), 0);
        QCOMPARE(ledgerDifferences(db), QString());
        for (const char* a : {"6101", "6102", "1201", "2101"}) {
            QCOMPARE(monthTotal(db, a, 5, true), 0.0);
            QCOMPARE(monthTotal(db, a, 5, false), 0.0);
        }
        // The deletion leaves one log row with LOG_FLAG set, which tells it apart from the rows
        // written by the edits.
        QCOMPARE(Query(db, "L_ACJRN").where(Cond::eq("LOG_FLAG", true)).count().scalar().toInt(), 1);
    }

    void autoBalanceMovesRedInkTheOtherWay_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<double>("amount");
        // The second line is a red debit, so raising its amount lowers the debit total. To meet
        // the credit of 100 it must satisfy 1000 - x = 100, which gives 900.
        QTest::newRow("red-ink debit line") << 2 << 900.0;
        // The third line is the credit itself. The debit total is 1000 - 400 = 600, so it becomes
        // -600.
        QTest::newRow("ordinary credit line") << 3 << -600.0;
    }
    void autoBalanceMovesRedInkTheOtherWay()
    {
        QFETCH(int, line);
        QFETCH(double, amount);
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        typeLine(*c, "6101", "1000");
        addLine(*c, "6102", "400");
        // The toggle acts on the line just added, so it must stand before the next addLine(). It
        // turns the debit of 400 into -400 in the total without changing the side.
        c->ToggleRedInk();
        addLine(*c, "2101", "-100");
        // The last line is posted so that the totals are compared on a finished set of lines.
        c->Lines().post();
        QCOMPARE(c->DebitTotal(), 600.0);
        QCOMPARE(c->CreditTotal(), 100.0);
        c->Lines().first();
        for (int i = 1; i < line; ++i)
            c->Lines().next();
        c->AutoBalance();
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), amount);
        c->Lines().post();
        QCOMPARE(c->DebitTotal(), c->CreditTotal());
        QVERIFY(c->Save());
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void foreignLinesTakeTheMonthRate()
    {
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        // The foreign columns appear with an account that has a currency. Before one is typed the
        // plain layout holds.
        QVERIFY(!c->ForeignLayout());
        typeLine(*c, "1102", "1000");
        QVERIFY(c->ForeignLayout());
        QCOMPARE(c->Lines().field("RATE").asFloat(), 31.5);
        // 1000 / 31.5 = 31.746, rounded to two decimals.
        QCOMPARE(c->Lines().field("FOR_AMT").asFloat(), 31.75);
        QCOMPARE(c->Lines().field("RATE").displayText(), QString("USD   31.5000"));
        // A foreign amount with a rate gives the amount.
        type(*c, "FOR_AMT", "40");
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), 1260.0);
        QCOMPARE(c->DebitTotal(), 1260.0);
        // An account without a currency has neither.
        addLine(*c, "2101", "-1260");
        // The new line must not inherit the rate of the line before. The foreign amount is 0 and
        // its cell is blank, not 0.00.
        QCOMPARE(c->Lines().field("RATE").asFloat(), 0.0);
        QCOMPARE(c->Lines().field("FOR_AMT").asFloat(), 0.0);
        QCOMPARE(c->Lines().field("FOR_AMT").displayText(), QString());
        QVERIFY(c->Save());
    }

    void approvedAndOthersVouchersAreGuarded_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("approved");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QString>("editMessage");   // empty: the edit is allowed
        QTest::newRow("approved, clerk") << "CLERK" << true << false << QStringLiteral("错误: 该张凭证已审核,不可更改!");
        QTest::newRow("approved, admin") << "ADMIN" << true << false << QStringLiteral("错误: 该张凭证已审核,不可更改!");
        QTest::newRow("another user's") << "CLERK" << false << true << QStringLiteral("错误: 不能修改他人输入凭证!");
        // The admin may change other people's vouchers but not approved ones, as the second row
        // shows. The last row is the clerk's case with the rule switched off.
        QTest::newRow("another user's, admin") << "ADMIN" << false << true << QString();
        QTest::newRow("own rule off") << "CLERK" << false << false << QString();
    }
    void approvedAndOthersVouchersAreGuarded()
    {
        QFETCH(QString, user);
        QFETCH(bool, approved);
        QFETCH(bool, ownOnly);
        QFETCH(QString, editMessage);
        // The voucher is entered by a third user, so it belongs to someone else for the clerk and
        // for the admin alike.
        CurrentUserName = "BOSS";
        const QString no = saveVoucher(QDate(2026, 3, 15));
        QVERIFY(!no.isEmpty());
        // Approval is written directly into the header and the rule into the settings row. The
        // controller is then opened anew, after the user is changed too, so it starts with all of
        // this in place.
        Update(db, "ACJRN").set("CLSFLD", approved).exec();
        Update(db, "ACCPAR").set("MOD_ON", ownOnly).exec();
        CurrentUserName = user;
        open();
        QVERIFY(c->LocateVoucher(no));
        port->clear();
        const bool edited = runs([&] { c->Edit(); });
        // An allowed edit is given up again, with the 1 confirming the question, so the case ends
        // without an open voucher.
        if (editMessage.isEmpty()) {
            QVERIFY(edited);
            QCOMPARE(c->State(), int(StEdit));
            port->answer(1);
            QVERIFY(c->Cancel());
        } else {
            QVERIFY(!edited);
            QVERIFY(port->saw(editMessage));
            QCOMPARE(c->State(), int(StBrowse));
            // The record lock is given back.
            QVERIFY(!Query(db, "ACJRN").select({"LOCKFLD"}).scalar().toBool());
            // The refusal to delete has the same wording except for the last word, so it is
            // derived from the text for the edit. The row must survive the attempt.
            const QString deleteMessage = QString(editMessage).replace("更改!", "删除!");
            QVERIFY(!runs([&] { c->Delete(); }));
            QVERIFY(port->saw(deleteMessage));
            QCOMPARE(rowCount(db, "ACJRN"), 1);
        }
    }

    void amountLimitsClearTheAmount()
    {
        // The limit is set before the account is typed. 1200 is over the debit limit of 1000,
        // while 800 stays below it.
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "6102"}, {"AMT_ON", true}, {"D_AMT", 1000.0}});
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        type(*c, "SBJ_NO", "6102");
        QVERIFY(!runs([&] { type(*c, "JRAMT", "1200"); }));
        QVERIFY(port->saw(QStringLiteral("错误: 借方金额累计超过上限 1,000.00")));
        // An amount over the limit is set to 0, unlike a text that is no number, which leaves the
        // former amount standing.
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), 0.0);
        QCOMPARE(c->DebitTotal(), 0.0);
        type(*c, "JRAMT", "800");
        QCOMPARE(c->DebitTotal(), 800.0);
    }

    // A typed text that is no number used to become 0 without a word, and
    // the voucher of zeros was saved.
    void amountTextsThatAreNoNumberAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // Three fields with six texts each give 18 cases. Among them "1e999" looks like a number
        // but is too large for a double, and "12abc" only begins as one.
        for (const char* field : {"JRAMT", "FOR_AMT", "RATE"})
            for (const char* text : {"abc", "NaN", "inf", "-inf", "1e999", "12abc"})
                QTest::addRow("%s %s", field, text) << QString(field) << QString(text);
    }
    void amountTextsThatAreNoNumberAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        // The account has a currency, so all three fields hold a value worth keeping: 300, the
        // rate 31.5 and the foreign amount 9.52.
        typeLine(*c, "1102", "300");
        const double before = c->Lines().field(field).asFloat();
        QVERIFY(!runs([&] { type(*c, field, text); }));
        QVERIFY2(port->saw(QStringLiteral("错误: %1 不是有效的数字!").arg(text)), qPrintable(port->lastMessage()));
        QCOMPARE(c->Lines().field(field).asFloat(), before);
        QCOMPARE(c->Lines().field("JRAMT").asFloat(), 300.0);
        QCOMPARE(c->DebitTotal(), 300.0);
        // The voucher has a single line of 300 and is not balanced, so the save must still be
        // refused. Had the bad text turned the amount into 0, the balance would no longer stop it.
        QVERIFY(!runs([&] { c->Save(); }));
        QCOMPARE(rowCount(db, "ACJRN"), 0);
        QCOMPARE(rowCount(db, "ACJRM"), 0);
        // Blanks clear the cell.
        type(*c, "JRAMT", " ");
        QCOMPARE(c->DebitTotal(), 0.0);
    }

    void lineItemsAreSavedWithTheirLine()
    {
        int asked = 0;
        connect(c.get(), &VoucherEntryController::lineItemsRequested, this, [&] { ++asked; });
        c->showLineItems = [](Table& row, bool editable) {
            row.setValue("I_NAME01", QStringLiteral("甲方"));
            row.setValue("I_NAME08", QStringLiteral("八号"));
            return editable;
        };
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        typeLine(*c, "110102", "700");
        QCOMPARE(asked, 1);
        // Typing the account has raised the request, which is only counted here, so the dialog is
        // run by hand. It must happen before the next line is added, as it works on the current
        // one.
        c->EditLineItems();
        addLine(*c, "2101", "-700");
        QVERIFY(c->Save());
        const QString no = c->Headers().field("JRN_NO").asString();
        ResultSet items = Query(db, "ACJRMA").exec();
        // Two lines were saved but there is one row of items, tied to its line by voucher number
        // and line number.
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.text(0, "JRN_NO"), no);
        QCOMPARE(items.number(0, "ITEM"), 110.0);
        QCOMPARE(items.text(0, "I_NAME01"), QStringLiteral("甲方"));
        // Changed in an edit of the voucher.
        c->showLineItems = [](Table& row, bool) {
            row.setValue("I_NAME01", QStringLiteral("乙方"));
            return true;
        };
        QVERIFY(c->Edit());
        QVERIFY(goToLine(110));
        c->EditLineItems();
        QVERIFY(c->Save());
        items = Query(db, "ACJRMA").exec();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.text(0, "I_NAME01"), QStringLiteral("乙方"));
        QCOMPARE(items.text(0, "I_NAME08"), QStringLiteral("八号"));
        // The dialog lays the items the account offers from the top.
        const QList<LineItemDef> defs = LineItemDefinitions("110102");
        // The list counts from 0, so entries 0 and 7 are the items I_NAME01 and I_NAME08 filled
        // above.
        QVERIFY(defs[0].shown && defs[7].shown && !defs[1].shown);
        QList<LineItemDef> only8 = defs;
        only8[0].shown = false;
        const LineItemsLayout layout = LayoutLineItems(only8);
        // With the first item hidden, the eighth moves up to the top row at 18, and the buttons
        // follow 35 below it, at 53.
        QCOMPARE(layout.rowTop[7], 18);
        QCOMPARE(layout.buttonsTop, 18 + 35);
        QCOMPARE(layout.height, 125);
    }

    void deletingAsksForTheNoteBehindALine()
    {
        // The account of notes receivable is a setting, so it is written and the accounts read
        // before are discarded ahead of the new voucher.
        Update(db, "ACCPAR").set("SBJ_1141", "1141").exec();
        DiscardParamAccounts();
        // The description carries the ticket behind a first part padded to 8 characters. That is
        // how the note in CKREC is found again when the line goes.
        const QString key = QStringLiteral("ABC     NOTE000001");
        InsertRow(db, "CKREC", {{"TICKET", "NOTE000001"}, {"TIC_AMT", 300.0}});
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
        typeLine(*c, "1141", "300", QString(), key);
        // Without the note window the description stays as typed and the user is told.
        QVERIFY(port->saw(QStringLiteral("本版本尚未提供应收票据登记, 摘要保持输入内容")));
        QCOMPARE(c->Lines().field("DSP_NAME").asString(), key);
        addLine(*c, "4101", "-300");
        QVERIFY(c->Save());
        port->clear();
        // The answers are used in the order they are queued, so the one for the voucher must come
        // before the one for the note.
        port->answer(1);   // delete the voucher
        port->answer(2);   // keep the note
        QVERIFY(c->Delete());
        QCOMPARE(rowCount(db, "ACJRN"), 0);
        int asked = 0;
        // The question is counted rather than just looked for, because being asked twice about the
        // same note would be wrong as well. Answering 2 keeps the note although its voucher is
        // gone.
        for (const auto& m : port->messages)
            if (m.first == QStringLiteral("是否删除 NOTE000001 对应之票据明细?"))
                ++asked;
        QCOMPARE(asked, 1);
        QCOMPARE(rowCount(db, "CKREC"), 1);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void lookupFindsByBeginningAndInAnotherYear()
    {
        // The voucher of 9 March is saved before that of 1 March. The search for "2603" must still
        // stop at 260301001, so it goes by number and not by the order of entry.
        saveVoucher(QDate(2026, 2, 3));
        saveVoucher(QDate(2026, 3, 9));
        saveVoucher(QDate(2026, 3, 1));
        QVERIFY(c->FindVoucherByNumber("2603"));
        QCOMPARE(c->Headers().field("JRN_NO").asString(), QString("260301001"));
        // A search without a result leaves the browser on the voucher it showed before.
        QVERIFY(!c->FindVoucherByNumber("2604"));
        QCOMPARE(c->Headers().field("JRN_NO").asString(), QString("260301001"));

        root->addYear(2025);
        // The voucher of the other year is put into its table directly, header only, because the
        // controller is still working in 2026.
        const auto prev = Database::open(YearDataDir("CO000001", 2025));
        InsertRow(prev, "ACJRN", {{"JRN_NO", "251105001"}, {"JRN_DA", QDate(2025, 11, 5)}});
        QVERIFY(c->FindVoucherByNumber("251105001"));
        // Finding a number of 2025 switches the whole session to that year, so the count below
        // covers the single voucher there and not the three of 2026.
        QCOMPARE(CurrentYear, 2025);
        QCOMPARE(c->Headers().field("JRN_NO").asString(), QString("251105001"));
        QCOMPARE(c->VoucherCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TstVoucherEntry)
#include "tst_voucherentry.moc"
