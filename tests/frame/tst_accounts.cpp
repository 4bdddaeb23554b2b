// Account numbers, the checks on the chart, completion, the leaf and
// sub-account walks, and the open-item kinds of the role accounts.
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// Lets the enum be a column type for addColumn and QFETCH. The macro belongs at global scope,
// ahead of its first use, hence the qualified name.
Q_DECLARE_METATYPE(qw::AccountNoFault)

namespace {

// Adds an account under category mid without checking that the category exists; initTestCase uses
// that for 5103. The name is always 科目 plus the number, which completion() counts on.
void addAccount(const std::shared_ptr<Database>& db, const QString& no, const QString& mid)
{
    InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", "科目" + no}, {"MID_NO", mid}});
}

} // namespace

// The tests share one database, one port and the loaded list of role accounts. The chart stays as
// initTestCase built it, while init() resets the messages and the list before each test or data
// row.
class TstAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

private Q_SLOTS:
    // One chart serves every test: none of them changes it.
    void initTestCase()
    {
        // The root comes first because the year's database is taken from it; cleanupTestCase lets
        // go in the reverse order.
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
        // ACMID leads from an account's category to its class: 11 to class 1, 51 to class 5, and
        // 99 to an empty class. checkAccount tests its kinds against that class.
        InsertRow(db, "ACMID", {{"MID_NO", "11"}, {"BIG_NO", "1"}});
        InsertRow(db, "ACMID", {{"MID_NO", "51"}, {"BIG_NO", "5"}});
        InsertRow(db, "ACMID", {{"MID_NO", "99"}, {"BIG_NO", ""}});
        // The numbers cover the cases of the walks: 1101 with two sub-accounts, 1102 and 1144 with
        // one each, and 1145 directly after the 1144 group.
        for (const char* no : {"1101", "110101", "110102", "1102", "110201", "1144", "114401", "1145"})
            addAccount(db, QString::fromLatin1(no), "11");
        addAccount(db, "5101", "51");
        // Ten characters, the full length. The eleven-character number in checkAccount_data starts
        // with this one, so a lookup that cut it to ten would wrongly find an account.
        addAccount(db, "1145000000", "11");
        addAccount(db, "5102", "99");
        addAccount(db, "5103", "77");   // a category that is not in ACMID
        // Changes the ACCPAR row that the books already have; nothing is inserted. Some fields
        // hold sub-accounts such as 114401, others main accounts, and SBJ4_5201 is emptied so that
        // a role without an account is covered.
        Update(db, "ACCPAR")
            .set("SBJ_1144", "114401").set("SBJ_2143", "2143").set("SBJ4_4101", "4101").set("SBJ_1200", "120001")
            .set("SBJ4_1301", "1301").set("SBJ4_5304", "5304").set("SBJ4_1273", "1273").set("SBJ4_2264", "2264")
            .set("SBJ_1141", "114101").set("SBJ4_5201", "")
            .exec();
        InsertRow(db, "ACC12", {{"SBJ_NO", "2191"}});
        // The table is created only where the year's database lacks it, with just the two fields
        // given here.
        if (!db->hasTable("FXCLA")) {
            TableDef fx;
            fx.name = "FXCLA";
            fx.fields = {{"FIX_CLA", FieldType::String, 4}, {"SBJ_NO1", FieldType::String, 10}};
            db->createTable(fx);
        }
        InsertRow(db, "FXCLA", {{"SBJ_NO1", "1421"}});
        // An asset class without a cost account: the empty number must not turn unrelated accounts
        // into asset accounts.
        InsertRow(db, "FXCLA", {{"SBJ_NO1", ""}});
    }
    void init()
    {
        port->clear();
        // Drops the role accounts an earlier test loaded, so a test that needs them calls
        // LoadParamAccounts itself.
        DiscardParamAccounts();
    }
    void cleanupTestCase()
    {
        DiscardParamAccounts();
        // The database handle is released before the root it came from.
        db.reset();
        port.reset();
        root.reset();
    }

    void accountNumberRules_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<AccountNoFault>("fault");
        QTest::newRow("main account") << "1101" << AccountNoFault::None;
        QTest::newRow("sub-account of digits") << "110101" << AccountNoFault::None;
        // Ten columns in all is still allowed; the row with the added g has eleven and is too
        // long.
        QTest::newRow("full length") << "1101abcdef" << AccountNoFault::None;
        // A Chinese character takes two columns: 4 + 2 * 2 = 8 fits. With four of them it is 4 + 4
        // * 2 = 12, too long although the text has only eight characters.
        QTest::newRow("sub-account in Chinese") << "1101现金" << AccountNoFault::None;
        QTest::newRow("one column too many") << "1101abcdefg" << AccountNoFault::TooLong;
        QTest::newRow("Chinese past ten columns") << "1101现金存款" << AccountNoFault::TooLong;
        // The first four characters have to be digits; letters are accepted from the fifth on.
        QTest::newRow("letter in the main account") << "11A1" << AccountNoFault::BadMain;
        QTest::newRow("main account of letters") << "ABCD01" << AccountNoFault::BadMain;
        QTest::newRow("blank inside") << "1101 01" << AccountNoFault::BadChars;
        QTest::newRow("tab inside") << "1101\t1" << AccountNoFault::BadChars;
        // With fewer than four characters there is no main account to judge, so the fault is
        // MainMissing and not BadMain.
        QTest::newRow("three characters") << "110" << AccountNoFault::MainMissing;
        QTest::newRow("empty") << "" << AccountNoFault::MainMissing;
    }
    void accountNumberRules()
    {
        QFETCH(QString, number);
        QFETCH(AccountNoFault, fault);
        QCOMPARE(CheckAccountNoText(number), fault);
    }

    void numbersShowWithThePointAndAreStoredWithout_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("main") << "1101" << "1101";
        QTest::newRow("sub") << "110102" << "1101.02";
        // There is one point, after the fourth character, however many levels the sub-account has.
        QTest::newRow("deep") << "11010203" << "1101.0203";
    }
    void numbersShowWithThePointAndAreStoredWithout()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(FormatAccountNo(stored), shown);
        QCOMPARE(AccountNoFromText(shown), stored);
        // Underscores and blanks left over from an input mask are dropped together with the point.
        QCOMPARE(AccountNoFromText(shown + "__ "), stored);
    }

    void checkAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("category");
        // Kind 0 asks for no class, kind 1 for a budget account, kind 2 for a balance-sheet
        // account.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("allowParent");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("leaf exists") << "110101" << "" << 0 << false << true << "";
        // 1101 exists but has sub-accounts, so it is refused unless allowParent is set. The
        // refusal shows no message even though messages are on.
        QTest::newRow("parent refused") << "1101" << "" << 0 << false << false << "";
        QTest::newRow("parent allowed") << "1101" << "" << 0 << true << true << "";
        QTest::newRow("missing, silent") << "9999" << "" << 1 << false << false << "";
        QTest::newRow("empty") << "" << "" << 0 << true << false << "";
        QTest::newRow("too long to be an account") << "11450000000" << "" << 0 << true << false << "";
        QTest::newRow("budget account of class 5") << "5101" << "" << 1 << false << true << "";
        QTest::newRow("class 1 is no budget account") << "110201" << "" << 1 << false << false << "110201 非预算科目";
        QTest::newRow("class 1 is a balance-sheet account") << "110201" << "" << 2 << false << true << "";
        QTest::newRow("class 5 is not") << "5101" << "" << 2 << false << false << "5101 非固定资产负债科目";
        // 5102 leads to category 99, which exists with an empty class, and that is not enough for
        // kind 2.
        QTest::newRow("category without class fails kind 2") << "5102" << "" << 2 << false << false
                                                             << "5102 非固定资产负债科目";
        // Category 77 has no ACMID row. Reached through an existing account it does not fail the
        // check; passed in by the caller, as in the last row, it does.
        QTest::newRow("unknown category keeps a found account") << "5103" << "" << 1 << false << true << "";
        // 8888 is not in the chart. With a category given, the class comes from that category,
        // here 51 and class 5, and the missing account goes unnoticed.
        QTest::newRow("given category, account not looked up") << "8888" << "51" << 1 << false << true << "";
        QTest::newRow("given unknown category fails") << "8888" << "77" << 1 << false << false << "";
    }
    void checkAccount()
    {
        QFETCH(QString, account);
        QFETCH(QString, category);
        QFETCH(int, kind);
        QFETCH(bool, allowParent);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QCOMPARE(CheckAccount(account, category, QString(), kind, true, allowParent), result);
        QCOMPARE(port->lastMessage(), message);
        // Emptied before the second call, so a message found afterwards can only come from the
        // call without showMessage.
        port->clear();
        // Without showMessage nothing is shown.
        CheckAccount(account, category, QString(), kind, false, allowParent);
        QVERIFY(port->messages.isEmpty());
    }

    void completion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("result");
        // 110201 is the one number that starts with 11020, so it is filled in; 11010 fits both
        // 110101 and 110102 and stays as typed.
        QTest::newRow("one match") << "11020" << true << "110201";
        QTest::newRow("two matches") << "11010" << false << "11010";
        QTest::newRow("main account with sub-accounts") << "1101" << false << "1101";
        // A full number counts as completed when no longer one follows. 5103 is the last of the
        // chart, so there is no next account to compare with.
        QTest::newRow("last account of the chart") << "5103" << true << "5103";
        QTest::newRow("nothing") << "7" << false << "7";
        // 1144 is followed by 114401, which contains it.
        QTest::newRow("a next account containing the text") << "1144" << false << "1144";
    }
    void completion()
    {
        QFETCH(QString, typed);
        QFETCH(bool, completed);
        QFETCH(QString, result);
        QString text = typed;
        QString seen;
        // The callback gets the table at the account found. It must not run when nothing was
        // completed, so seen then stays empty.
        QCOMPARE(CompleteAccountNo(text, [&seen](Table& t) { seen = t.field("SBJ_NAME").asString(); }), completed);
        QCOMPARE(text, result);
        QCOMPARE(seen, completed ? "科目" + result : QString());
    }

    void leavesAndSubAccounts_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("leaf");
        QTest::addColumn<QString>("firstSub");
        QTest::newRow("parent") << "1101" << false << "110101";
        // An account without sub-accounts is its own first sub-account.
        QTest::newRow("leaf") << "110101" << true << "110101";
        QTest::newRow("last of a group") << "110102" << true << "110102";
        QTest::newRow("last of the chart") << "5103" << true << "5103";
        // 11 is no account itself, but the next number, 1101, starts with it. That is enough to
        // make it a parent with 1101 as first sub-account.
        QTest::newRow("not in the chart, before a sub-account") << "11" << false << "1101";
    }
    void leavesAndSubAccounts()
    {
        QFETCH(QString, account);
        QFETCH(bool, leaf);
        QFETCH(QString, firstSub);
        TablePtr chart = OpenTable("ACSBJ");
        // Puts the cursor on a known row first; the walks move through this same table and have to
        // bring it back.
        QVERIFY(chart->findKey({"1144"}));
        QCOMPARE(IsLeafAccount(account, *chart), leaf);
        QCOMPARE(FirstSubAccount(account, *chart), firstSub);
        QCOMPARE(HasChildAccounts(account), !leaf);
        // The table stays where it was.
        QCOMPARE(chart->field("SBJ_NO").asString(), QString("1144"));
    }

    void roleAccountsAndOpenItemKinds_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("checkControl");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("paramKind");
        QTest::newRow("receivable main account") << "1144" << 10.0 << false << 66 << 10;
        // 114499 is not in the chart and differs from the stored 114401. It matches by its main
        // account 1144.
        QTest::newRow("receivable sub-account") << "114499" << -10.0 << false << 66 << 10;
        QTest::newRow("next main account is none") << "1145" << 10.0 << false << -1 << -1;
        QTest::newRow("payables") << "214301" << 10.0 << false << 66 << 11;
        QTest::newRow("sales revenue") << "410101" << -10.0 << false << 77 << 3;
        QTest::newRow("merchandise") << "120001" << 10.0 << false << 77 << 6;
        QTest::newRow("raw materials") << "1301" << 10.0 << false << 77 << 16;
        QTest::newRow("material allowances") << "5304" << 10.0 << false << 0 << 9;
        // For the tax accounts the side decides the open-item kind: input tax counts on the debit
        // side, output tax on the credit side. The parameter kind, 12 or 13, ignores the amount.
        QTest::newRow("input tax, credit") << "1273" << -500.0 << false << -1 << 12;
        QTest::newRow("input tax, debit") << "1273" << 500.0 << false << 0 << 12;
        QTest::newRow("output tax, credit") << "2264" << -500.0 << false << 0 << 13;
        QTest::newRow("output tax, debit") << "2264" << 500.0 << false << -1 << 13;
        QTest::newRow("notes receivable") << "114101" << 10.0 << false << 0 << 14;
        // 1421 comes from the asset classes in FXCLA, not from ACCPAR. A debit gives kind 1, a
        // credit none.
        QTest::newRow("asset cost account, debit") << "1421" << 1000.0 << false << 1 << 88;
        QTest::newRow("asset cost account, credit") << "1421" << -1000.0 << false << -1 << 88;
        // 2191 is listed in ACC12, which is looked at only when checkControl is set.
        QTest::newRow("control account asked") << "2191" << 10.0 << true << 2 << 99;
        QTest::newRow("control account not asked") << "2191" << 10.0 << false << -1 << -1;
        // Any text starts with an empty one, so an empty field compared as a prefix would match
        // all accounts; it has to be passed over.
        QTest::newRow("empty purchases field matches nothing") << "5201" << 10.0 << true << -1 << -1;
    }
    void roleAccountsAndOpenItemKinds()
    {
        QFETCH(QString, account);
        QFETCH(double, amount);
        QFETCH(bool, checkControl);
        QFETCH(int, kind);
        QFETCH(int, paramKind);
        LoadParamAccounts();
        // Position 0 holds a filler, so the roles run from 1 to 16 and the position is the
        // parameter kind: 1144 at 10 gives kind 10. The 88 and 99 lie outside the list.
        QCOMPARE(ParamAccountCodes().size(), 17);
        QCOMPARE(ParamAccountCodes().at(0), QString("-1"));
        QCOMPARE(ParamAccountCodes().at(10), QString("1144"));   // an "SBJ_" field keeps its main account
        QCOMPARE(OpenItemKind(account, checkControl, amount), kind);
        QCOMPARE(ParamAccountKind(account, checkControl), paramKind);
    }

    void openItemKeysFollowTheKind()
    {
        LoadParamAccounts();
        TableDef d;
        d.name = "TLINE";
        d.fields = {{"SBJ_NO", FieldType::String, 10}, {"JRAMT", FieldType::Float, 0, 2},
                    {"DSP_NAME", FieldType::String, 40}, {"KEY_RP", FieldType::String, 20},
                    {"KEY_PRD", FieldType::String, 20}};
        db->createTable(d);
        Table line(db, "TLINE");
        line.open();
        line.append();
        // Party, invoice number, date and remark in one text. For a receivable the part before
        // INV000001 becomes KEY_RP.
        line.setValue("DSP_NAME", "大同公司INV000001 2026/05/31 备注");
        line.setValue("SBJ_NO", "114401");
        line.setValue("JRAMT", 100.0);
        QCOMPARE(SetOpenItemKeys(line, false), 66);
        QCOMPARE(line.field("KEY_RP").asString(), QString("大同公司"));
        // KEY_PRD is a generated key here, a star and 17 more characters, not a part of the
        // description.
        QVERIFY(line.field("KEY_PRD").asString().startsWith('*'));
        QCOMPARE(line.field("KEY_PRD").asString().size(), 18);
        line.setValue("SBJ_NO", "120001");
        // A merchandise line starts with the product number, padded with blanks and followed by
        // figures. The product goes into KEY_PRD, and KEY_RP no longer holds the party.
        line.setValue("DSP_NAME", "P-0001            12        3.5");
        QCOMPARE(SetOpenItemKeys(line, false), 77);
        QCOMPARE(line.field("KEY_PRD").asString().trimmed(), QString("P-0001"));
        QCOMPARE(line.field("KEY_RP").asString().size(), 8);   // the time, hh:mm:ss
        // 6101 has no role. The result is -1, yet KEY_PRD is written again, so the product of the
        // line before does not linger.
        line.setValue("SBJ_NO", "6101");
        QCOMPARE(SetOpenItemKeys(line, false), -1);
        QVERIFY(line.field("KEY_PRD").asString().startsWith('*'));
        // The appended row is dropped and never posted.
        line.cancel();
    }

    void taxListsAndLcKinds()
    {
        // The old entry must be gone afterwards: the loaders replace the list and do not add to
        // it, so the same list can be passed from one to the next.
        QStringList l{"old"};
        LoadTaxTypeItems(l);
        QCOMPARE(l.size(), 5);
        QCOMPARE(l.first(), QString("1 :应  税"));
        LoadOutputFormatItems(l);
        QCOMPARE(l.size(), 8);
        LoadInputFormatItems(l);
        QCOMPARE(l.size(), 9);
        LoadDeductionItems(l);
        QCOMPARE(l.last(), QString("5 :空白(销项或不可抵扣进项凭证)"));
        // One letter in either case is accepted; two letters together or an empty text are not.
        QVERIFY(IsLcKindCode("e"));
        QVERIFY(IsLcKindCode("S"));
        QVERIFY(!IsLcKindCode("EO"));
        QVERIFY(!IsLcKindCode(""));
    }
};

// No GUI application is created, since these rules need only the database and the test port.
QTEST_GUILESS_MAIN(TstAccounts)
#include "tst_accounts.moc"
