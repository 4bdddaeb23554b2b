// Opening receivable and payable items: the check against the openings of
// the receivable and payable accounts over the hand-worked books (their
// different sign rules and messages), rate and foreign amount worked out from
// each other, the default account, the partner button, the rights.
#include "frame/rules/AppErrors.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "masterdata/OpeningBillEntry.h"
#include "support_openings.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// A controller of either kind is built against a freshly filled test database, then driven through
// typed fields and scripted answers, and the tests read back its edit buffer, the stored rows and
// the messages left on the fixture's port. The scripted picker and the account hook stand in for
// the dialogs, so nothing waits for a user. init() opens the receivables; a test about payables
// has to call open(false) itself. The database has to be filled before open(), and a row changed
// behind an open controller needs a reopen or a refresh.
class TstOpeningBills : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    // Replaced by each open(), so a reference into its buffer or data set must not be kept across
    // that call.
    std::unique_ptr<OpeningBillEntryController> entry;
    partnertest::ScriptedPicker picks;
    // One entry per call of the account picker, as "start leaf" or "start any"; an empty list
    // proves that no picker opened.
    QStringList accountAsked;
    // What the account picker returns next. Empty stands for a picker closed without a choice.
    QString accountAnswer;

    const OpeningBillKind& kindOf(bool receivable)
    {
        return receivable ? OpeningBillKind::Receivables() : OpeningBillKind::Payables();
    }
    void open(bool receivable)
    {
        // Assigning destroys the previous controller, and the scripted picker has to be attached
        // anew because the new one knows nothing of it.
        entry = std::make_unique<OpeningBillEntryController>(kindOf(receivable));
        picks.attach(*entry);
        entry->Create();
    }
    // Goes in as text through the field, the way an edit control delivers it, so the field's
    // reactions to typing run. Tests that want a starting value without those reactions set the
    // buffer directly.
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    // Reads the record being edited, not the stored row, so a value worked out while typing is
    // seen before any save.
    double buffered(const QString& field) { return entry->Buffer().field(field).asFloat(); }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        // Pickers outlives this object and the lambda holds this, which is why cleanupTestCase()
        // takes the hook out again before the test object goes.
        Pickers.pickAccount = [this](const QString& start, bool leafOnly) -> std::optional<QString> {
            accountAsked << QStringLiteral("%1 %2").arg(start, leafOnly ? "leaf" : "any");
            if (accountAnswer.isEmpty())
                return std::nullopt;
            return accountAnswer;
        };
    }
    void cleanupTestCase()
    {
        Pickers.pickAccount = nullptr;
        fx.reset();
    }
    void init()
    {
        // The order matters: the database is emptied, then the books are written, and the
        // controller is opened last so that it finds them.
        fx->reset({});
        openingtest::MakeOpeningBooks(fx->db);
        accountAsked.clear();
        accountAnswer.clear();
        open(true);
    }
    // Drops the controller while its database is still as the test left it; the next init() then
    // resets the fixture with no controller open on it.
    void cleanup() { entry.reset(); }

    void checkComparesItemsWithTheAccountGroup_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("bill");   // the bill changed; empty: none
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("receivables as worked out") << true << "" << "" << QVariant() << "应收帐款期初检查平衡 720.00";
        // The receivables messages name which amount is off but carry no difference, unlike those
        // of the payables below.
        QTest::newRow("receivables one cent over")
            << true << "R002" << "JRAMT" << QVariant(250.01) << "错误: 应收帐款本位币金额期初检查不平衡";
        QTest::newRow("receivables without the red ink")
            << true << "R003" << "FORCE_DC" << QVariant(false) << "错误: 应收帐款本位币金额期初检查不平衡";
        QTest::newRow("receivables foreign amount off")
            << true << "R001" << "FOR_AMT" << QVariant(99.0) << "错误: 应收帐款外币金额期初检查不平衡";
        // The payables group is credit-side: items and accounts compare as credit balances.
        QTest::newRow("payables as worked out") << false << "" << "" << QVariant() << "应付帐款期初检查平衡 800.00";
        // The difference is items less account. P001 is stored as -500.01, which counts as 500.01
        // on the credit side, so the items exceed the account by 0.01; -499.99 in the next row
        // gives -0.01.
        QTest::newRow("payables one cent over")
            << false << "P001" << "JRAMT" << QVariant(-500.01) << "错误: 应付帐款本位币金额期初检查不平衡 0.01";
        QTest::newRow("payables one cent short")
            << false << "P001" << "JRAMT" << QVariant(-499.99) << "错误: 应付帐款本位币金额期初检查不平衡 -0.01";
        // Red ink turns an item's sign round, so dropping the flag moves the total by twice the
        // item's amount. That is why the difference is a whole 200.00 and not the amount itself.
        QTest::newRow("payables without the red ink")
            << false << "P003" << "FORCE_DC" << QVariant(false) << "错误: 应付帐款本位币金额期初检查不平衡 200.00";
        QTest::newRow("payables foreign amount off")
            << false << "P001" << "FOR_AMT" << QVariant(-41.0) << "错误: 应付帐款外币金额期初检查不平衡";
    }
    void checkComparesItemsWithTheAccountGroup()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, bill);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        const OpeningBillKind& k = kindOf(receivable);
        // The row is changed in the database before open(), so the controller loads the altered
        // item. Rows with an empty bill test the books as they are.
        if (!bill.isEmpty())
            Update(fx->db, k.tableName).set(field, value).where(Cond::eq("CSH_NO", bill)).exec();
        open(receivable);
        // Clears what opening may have reported, so that the two messages counted below are the
        // question and the result.
        fx->port->clear();
        fx->port->answer(1);
        QCOMPARE(entry->CheckBalance(), message);
        QCOMPARE(fx->port->messages.size(), 2);
        QCOMPARE(fx->port->messages[0].first, QStringLiteral("是否确定检查%1期初平衡否?").arg(k.subject));
        QCOMPARE(fx->port->messages[1], qMakePair(message, 2));
        QCOMPARE(fx->port->progressLines.first(), QStringLiteral("%1期初检查中...").arg(k.subject));
        // The check changes no data and keeps the window's record.
        QCOMPARE(entry->State(), int(StBrowse));
    }

    void aPayableOfEightHundredWithRedInkBalancesToo()
    {
        // The worked-out items give way to a single one. Its account's foreign opening of 40.00
        // has to go too, since the new item is given no foreign amount and the foreign comparison
        // would fail.
        DeleteRows(fx->db, "ACPAY", Cond());
        Update(fx->db, "ACSBJ").set("FC_AMT00", 0.0).where(Cond::eq("SBJ_NO", "2143")).exec();
        // A positive 800 with red ink counts as a credit of 800, the same side as a negative
        // amount without it.
        openingtest::AddBill(fx->db, "ACPAY", "大同", "P009", "2143", 800, true);
        open(false);
        fx->port->answer(1);
        QCOMPARE(entry->CheckBalance(), QString("应付帐款期初检查平衡 800.00"));
    }

    void checkDeclinedOrRefused()
    {
        // Answer 2 declines the question: the result is an empty string, and the question stays
        // the one message shown.
        fx->port->answer(2);
        QCOMPARE(entry->CheckBalance(), QString());
        QCOMPARE(fx->port->messages.size(), 1);
        // The listed positions are the ones withheld, and an empty list gives all rights back. 313
        // is the check of the receivables, the last of the five positions from 309 on.
        partnertest::GrantRights({313});
        fx->port->clear();
        QCOMPARE(entry->CheckBalance(), QString());
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        // Nothing to check: nothing asked.
        partnertest::GrantRights();
        DeleteRows(fx->db, "ACREC", Cond());
        // The controller was opened in init() and still holds the deleted items; without the
        // refresh it would go on to ask its question.
        entry->MasterDataSet()->refresh();
        fx->port->clear();
        QCOMPARE(entry->CheckBalance(), QString());
        QVERIFY(fx->port->messages.isEmpty());
    }

    void rateAndForeignAmountFollowEachOther_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("foreign");
        // Rate times foreign amount makes the base amount: 100 / 4 = 25, and 100 / 30 = 3.3333
        // with the rate kept to four decimals. A 0 would be a divisor, so the other field then
        // keeps its seeded value, 7 or 5.
        QTest::newRow("a rate gives the foreign amount") << "RATE" << "4" << 4.0 << 25.0;
        QTest::newRow("a foreign amount gives the rate") << "FOR_AMT" << "30" << 3.3333 << 30.0;
        QTest::newRow("a rate of 0 leaves the foreign amount") << "RATE" << "0" << 0.0 << 7.0;
        QTest::newRow("a foreign amount of 0 leaves the rate") << "FOR_AMT" << "0" << 5.0 << 0.0;
    }
    void rateAndForeignAmountFollowEachOther()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(double, rate);
        QFETCH(double, foreign);
        QVERIFY(entry->New());
        // Seeds that differ from any worked-out result, so a field left alone can be told from one
        // recalculated. Typing the base amount must not touch them either: the row with rate 0
        // still expects 7.
        entry->Buffer().setValue("RATE", 5.0);
        entry->Buffer().setValue("FOR_AMT", 7.0);
        type("JRAMT", "100");
        type(field, text);
        QCOMPARE(buffered("RATE"), rate);
        QCOMPARE(buffered("FOR_AMT"), foreign);
    }

    void newItemsStartOnTheDefaultAccountAndAreAllKept_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<QString>("account");
        // 1144 has sub-accounts and takes no items itself, so the lowest one is proposed; 2143 has
        // none and is used directly.
        QTest::newRow("receivables: the first sub-account") << true << "114401";
        QTest::newRow("payables: the role account itself") << false << "2143";
    }
    void newItemsStartOnTheDefaultAccountAndAreAllKept()
    {
        QFETCH(bool, receivable);
        QFETCH(QString, account);
        open(receivable);
        const QString table = kindOf(receivable).tableName;
        const int before = Query(fx->db, table).count().scalar().toInt();
        // Two items alike but for the bill number: each has to get an ITEM of its own, or the
        // second would collide with or replace the first.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(entry->New());
            QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), account);
            type("SBJ_AB", "新公司");
            // The trailing blanks are typed on purpose; the stored number is compared without
            // them.
            type("JRN_NO", "251231020  ");
            type("CSH_NO", QStringLiteral("N%1").arg(i));
            type("JRAMT", "10");
            QVERIFY(entry->Save());
        }
        const ResultSet rs = Query(fx->db, table).where(Cond::eq("SBJ_AB", "新公司")).orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 2);
        QVERIFY(rs.value(0, "ITEM").toInt() != rs.value(1, "ITEM").toInt());
        QCOMPARE(rs.text(0, "JRN_NO"), QString("251231020"));
        QCOMPARE(rs.text(1, "SBJ_NO"), account);
        QCOMPARE(Query(fx->db, table).count().scalar().toInt(), before + 2);
    }

    void anAccountThatIsNoLeafOpensThePicker()
    {
        QVERIFY(entry->New());
        // A leaf is accepted as typed, without a picker.
        type("SBJ_NO", "114402");
        QVERIFY(accountAsked.isEmpty());
        accountAnswer = "114409";
        // 1144 exists but has sub-accounts, so the picker opens at it, limited to leaves, and its
        // answer replaces what was typed.
        type("SBJ_NO", "1144");
        QCOMPARE(accountAsked, QStringList{"1144 leaf"});
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("114409"));
        accountAnswer.clear();
        // No such account, and the picker is closed without a choice: the entry is refused without
        // a message and the earlier account stays in the buffer.
        QCOMPARE(fx->refusal([&] { type("SBJ_NO", "7777"); }), QString("(silent)"));
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("114409"));
    }

    void thePartnerButtonGivesTheShortName_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::newRow("customer") << true;
        QTest::newRow("vendor") << false;
    }
    void thePartnerButtonGivesTheShortName()
    {
        QFETCH(bool, receivable);
        const QString p = receivable ? "CUS" : "VDR";
        // Both partner tables are built alike, so the prefix CUS or VDR gives the field names for
        // either.
        InsertRow(fx->db, receivable ? "IVCUS" : "IVVDR", {{p + "_NO", "A0001"}, {p + "_AB", "大华"}});
        open(receivable);
        QVERIFY(!entry->PickPartner());   // only while editing
        QVERIFY(entry->New());
        picks.choose("A0001");
        QVERIFY(entry->PickPartner());
        QCOMPARE(picks.requests.last().tableName, receivable ? QString("IVCUS") : QString("IVVDR"));
        QCOMPARE(entry->Buffer().field("SBJ_AB").asString(), QString("大华"));
        // Leaving the picker returns false and must not blank the name already chosen.
        picks.leave();
        QVERIFY(!entry->PickPartner());
        QCOMPARE(entry->Buffer().field("SBJ_AB").asString(), QString("大华"));
    }

    void findListsTheBills()
    {
        // The scripted choice is matched to the short name, the first of the columns offered, and
        // the controller's data set must end up on that item.
        picks.choose("乙公司");
        QVERIFY(entry->FindRecord());
        const LookupRequest& r = picks.requests.last();
        QCOMPARE(r.columns, QString("SBJ_AB;CSH_NO;JRN_NO;JRAMT"));
        QCOMPARE(r.captions, QString("客户简称;帐单号码;凭证编号;   帐单金额"));
        QCOMPARE(r.title, QString("挑选客户"));
        QCOMPARE(entry->MasterDataSet()->field("SBJ_AB").asString(), QString("乙公司"));
        open(false);
        picks.choose("东元");
        QVERIFY(entry->FindRecord());
        QCOMPARE(picks.requests.last().captions, QString("厂商简称;帐单号码;凭证编号;   帐单金额"));
        QCOMPARE(picks.requests.last().title, QString("挑选厂商"));
    }

    void rightsAreCheckedPerAction_data()
    {
        QTest::addColumn<bool>("receivable");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        for (const bool r : {true, false}) {
            // Each kind has five consecutive positions in the order of the two arrays, which must
            // stay in step. Checking payables, for instance, is 314 + 4 = 318.
            const int first = r ? 309 : 314;
            const char* names[] = {"new", "edit", "delete", "find", "check"};
            const int actions[] = {ActNew, ActEdit, ActDelete, ActFind, ActCheckOpeningBills};
            for (int i = 0; i < 5; ++i)
                QTest::addRow("%s %s", r ? "receivables" : "payables", names[i]) << r << first + i << actions[i];
        }
    }
    void rightsAreCheckedPerAction()
    {
        QFETCH(bool, receivable);
        QFETCH(int, position);
        QFETCH(int, action);
        open(receivable);
        // Withholds the one position under test, so a refusal shows that the action looks at
        // exactly this one.
        partnertest::GrantRights({position});
        fx->port->clear();
        QVERIFY(!entry->CanRun(action));
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
    }
};

QTEST_GUILESS_MAIN(TstOpeningBills)
#include "tst_openingbills.moc"
