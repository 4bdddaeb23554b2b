// Control accounts: the lengths of the three codes and the item kind, the
// account check, the opening items following a renamed or deleted account
// in the same transaction, the Find list with the opening, the rights, and
// "核算" of the items against the openings over the hand-worked books.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "masterdata/ControlAccountEntry.h"
#include "support_openings.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Each test gets its own books and its own controller: init() resets the fixture, writes the
// openings and then creates the controller, and cleanup() lets it go again. Input goes through the
// fields as typed text so that their checks run, answers to messages are queued in advance on
// fx->port, and results are read back from the tables by separate queries, so a value that merely
// sits in the edit buffer does not pass for a saved one.
class TstControlAccounts : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    std::unique_ptr<ControlAccountEntryController> entry;
    partnertest::ScriptedPicker picks;
    QStringList accountPicks;   // what the account picker gives, in turn ("" leaves it)
    // One entry per call of the picker, such as "1144 leaf"; an empty list shows that the picker
    // was not opened.
    QStringList accountAsked;

    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    // Asks the table itself, so it doubles as an existence check: with SBJ_NO as the field, an
    // invalid QVariant means that the account has no row.
    QVariant stored(const QString& account, const QString& field)
    {
        return Query(fx->db, "ACC12").select({field}).where(Cond::eq("SBJ_NO", account)).scalar();
    }
    int items(const QString& account)
    {
        return Query(fx->db, "LYC12").count().where(Cond::eq("SBJ_NO", account)).scalar().toInt();
    }
    QStringList loggedErrors()
    {
        QStringList l;
        const ResultSet rs = Query(fx->db, "ERRREP").select({"ERR_MESS"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            l << rs.text(i, "ERR_MESS");
        return l;
    }
    void newControl(const QString& account)
    {
        QVERIFY(entry->New());
        type("SBJ_NO", account);
    }

private Q_SLOTS:
    void initTestCase()
    {
        fx = std::make_unique<partnertest::Fixture>();
        // Plays the account picker and works off accountPicks from the front. The lambda keeps
        // this, so cleanupTestCase() clears the hook while the object is still there.
        Pickers.pickAccount = [this](const QString& start, bool leafOnly) -> std::optional<QString> {
            accountAsked << QStringLiteral("%1 %2").arg(start, leafOnly ? "leaf" : "any");
            // An empty queue and a queued "" both mean that the user left the picker, but the ""
            // is used up, so the next call gets the next answer.
            if (accountPicks.isEmpty() || accountPicks.first().isEmpty()) {
                if (!accountPicks.isEmpty())
                    accountPicks.removeFirst();
                return std::nullopt;
            }
            return accountPicks.takeFirst();
        };
    }
    void cleanupTestCase()
    {
        Pickers.pickAccount = nullptr;
        fx.reset();
    }
    void init()
    {
        // The order matters: the books have to stand before the controller is created, because the
        // tests look accounts up in the master dataset without refreshing it first.
        fx->reset({});
        openingtest::MakeOpeningBooks(fx->db);
        accountPicks.clear();
        accountAsked.clear();
        entry = std::make_unique<ControlAccountEntryController>();
        picks.attach(*entry);
        entry->Create();
    }
    void cleanup() { entry.reset(); }

    // ---- the codes

    void codeLengths_data()
    {
        QTest::addColumn<QString>("id1");
        QTest::addColumn<QString>("id2");
        QTest::addColumn<QString>("id3");   // empty: not typed
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code3");     // code 3 afterwards; -1 not checked
        const QString range = QStringLiteral("错误：识别码1长度在6  18之间  ");
        const QString total = QStringLiteral("错误：识别码总长度应为40  ");
        // 6 and 18 are the ends of the range for code 1 and pass; 5 and 19 below are refused. Here
        // 6 + 0 + 34 = 40, so the typed third length stands.
        QTest::newRow("6, 0 and 34") << "6" << "0" << "34" << "" << 34;
        // 18 + 22 = 40 leaves 0 for code 3, which is accepted.
        QTest::newRow("18 for code 1") << "18" << "22" << "" << "" << 0;
        QTest::newRow("12 and 10 make code 3 18") << "12" << "10" << "" << "" << 18;
        QTest::newRow("5 for code 1") << "5" << "" << "" << range << -1;
        QTest::newRow("19 for code 1") << "19" << "" << "" << range << -1;
        QTest::newRow("-1 for code 2") << "12" << "-1" << "" << QStringLiteral("错误：识别码2长度应大于零  ") << -1;
        // 12 + 10 + 17 = 39, and with the 19 of the next row the sum is 41.
        QTest::newRow("a third length short of 40") << "12" << "10" << "17" << total << -1;
        QTest::newRow("a third length over 40") << "12" << "10" << "19" << total << -1;
        // Code 3 would need a negative length.
        QTest::newRow("codes 1 and 2 over 40") << "18" << "30" << "" << total << -1;
    }
    void codeLengths()
    {
        QFETCH(QString, id1);
        QFETCH(QString, id2);
        QFETCH(QString, id3);
        QFETCH(QString, message);
        QFETCH(int, code3);
        newControl("1101");
        const QString refused = fx->refusal([&] {
            type("ID1_NO", id1);
            if (!id2.isEmpty())
                type("ID2_NO", id2);
            if (!id3.isEmpty())
                type("ID3_NO", id3);
        });
        QCOMPARE(refused, message);
        if (code3 >= 0)
            QCOMPARE(entry->Buffer().field("ID3_NO").asInteger(), qlonglong(code3));
        if (message.isEmpty())
            return;
        // A refused third length does not block the save: with 12 and 10 typed, the 17 or 19 gives
        // way to 40 - 12 - 10 = 18.
        if (!id3.isEmpty()) {
            // The save works code 3 out of codes 1 and 2 again before checking it.
            QVERIFY(entry->Save());
            QCOMPARE(stored("1101", "ID3_NO").toInt(), 40 - id1.toInt() - id2.toInt());
            return;
        }
        // What was refused while typing is refused by the save as well.
        QCOMPARE(fx->refusal([&] { entry->Save(); }), message);
        QVERIFY(!stored("1101", "SBJ_NO").isValid());
    }

    void itemKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("caption");
        // Kind 0 is held as an empty code, and a text outside the list, in the last row, falls
        // back to the same.
        QTest::newRow("0 identification code") << "0.识别码１" << "" << false << "票号";
        QTest::newRow("1 amount total") << "1.金额加总" << "1" << false << "票号";
        QTest::newRow("2 customer") << "2.客户简称" << "2" << true << "客户简称";
        QTest::newRow("3 vendor") << "3.厂商简称" << "3" << true << "厂商简称";
        QTest::newRow("4 employee") << "4.员工姓名" << "4" << true << "员工姓名";
        QTest::newRow("a text outside the list") << "9.其它" << "" << false << "票号";
    }
    void itemKinds()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(bool, fixed);
        QFETCH(QString, caption);
        newControl("1101");
        type("ID1_NO", "12");
        type("ID1_NAME", "票号");
        // Starting from the vendor kind puts length 8 and the caption 厂商简称 in place for each row,
        // so the rows that release code 1 show what stays behind.
        type("ID2_FLAG", "3.厂商简称");
        type("ID2_FLAG", text);
        Table& b = entry->Buffer();
        QCOMPARE(b.field("ID2_FLAG").asString(), code);
        QCOMPARE(b.field("ID2_FLAG").displayText(), code.isEmpty() ? QString("0.识别码１") : text);
        QCOMPARE(entry->Code1Fixed(), fixed);
        // Releasing code 1 does not bring back the 票号 typed earlier; the vendor caption stays.
        QCOMPARE(b.field("ID1_NAME").asString(), fixed ? caption : QString("厂商简称"));
        // Code 3 follows code 1 (8 once a partner kind fixed it) and code 2.
        type("ID2_NO", "10");
        // In the released rows the 8 is left over from the vendor kind, so each row gives 22 here.
        QCOMPARE(b.field("ID3_NO").asInteger(), 40 - 8 - 10);
        // A typed 12 replaces the 8, even for a kind that fixes code 1, and code 3 becomes 18.
        type("ID1_NO", "12");
        QVERIFY(entry->Save());
        QCOMPARE(stored("1101", "ID3_NO").toInt(), 40 - 12 - 10);
        QCOMPARE(stored("1101", "ID2_FLAG").toString(), code);
        // Editing a partner kind starts with code 1 fixed.
        QVERIFY(entry->MasterDataSet()->findKey({"2181"}));
        QVERIFY(entry->Edit());
        QVERIFY(entry->Code1Fixed());
    }

    // ---- the account

    void accountMustBeALeafNotYetControlled()
    {
        newControl("1101");
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("1101"));
        QVERIFY(accountAsked.isEmpty());
        // A parent opens the picker on it; the account chosen is taken.
        accountPicks << "114402";
        type("SBJ_NO", "1144");
        QCOMPARE(accountAsked, QStringList{"1144 leaf"});
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("114402"));
        // Nothing chosen for an unknown account: refused, the field keeps its account.
        accountPicks << "";
        // "(silent)" is what refusal() reports when input is refused without a message; here the
        // user has just left the picker.
        QCOMPARE(fx->refusal([&] { type("SBJ_NO", "9999"); }), QString("(silent)"));
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("114402"));
        QCOMPARE(fx->refusal([&] { type("SBJ_NO", "1141"); }), QString("管制科目代号 1141 已经存在, 不能重复! "));
        fx->port->answer(1);
        QVERIFY(entry->Cancel());
        // Editing keeps its own number.
        QVERIFY(entry->MasterDataSet()->findKey({"1141"}));
        QVERIFY(entry->Edit());
        // The duplicate check leaves out the record being edited, so its own number gives no
        // refusal.
        QCOMPARE(fx->refusal([&] { type("SBJ_NO", "1141"); }), QString());
    }

    void newControlAccountIsSaved()
    {
        newControl("1101");
        type("ID1_NO", "10");
        type("ID1_NAME", "存款帐号");
        type("ID2_NO", "10");
        QVERIFY(entry->Save());
        const ResultSet rs = Query(fx->db, "ACC12").where(Cond::eq("SBJ_NO", "1101")).exec();
        QCOMPARE(rs.size(), 1);
        // Not typed but worked out: 40 - 10 - 10 = 20.
        QCOMPARE(rs.value(0, "ID3_NO").toInt(), 20);
        QCOMPARE(rs.text(0, "ID1_NAME"), QString("存款帐号"));
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        QCOMPARE(items("1101"), 0);
    }

    void modalWindowStartsANewAccountWithItsNumber()
    {
        // Has to be set before New(), which takes the number into the new record.
        entry->StartAccount = "114401";
        QVERIFY(entry->New());
        QCOMPARE(entry->Buffer().field("SBJ_NO").asString(), QString("114401"));
    }

    // ---- the items stay with their account

    void deleteWarnsOfItemsAndRemovesThem_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("answer");
        QTest::newRow("confirmed") << "1141" << 1;
        QTest::newRow("declined") << "1141" << 2;
    }
    void deleteWarnsOfItemsAndRemovesThem()
    {
        QFETCH(QString, account);
        QFETCH(int, answer);
        QVERIFY(entry->MasterDataSet()->findKey({account}));
        fx->port->clear();
        // Two messages come in a row, so two answers are queued in that order: first the warning
        // about existing items, then the delete question, where 1 confirms and 2 declines.
        fx->port->answer(1);   // the warning's button
        fx->port->answer(answer);
        QCOMPARE(entry->Delete(), answer == 1);
        QCOMPARE(fx->port->messages.size(), 2);
        QCOMPARE(fx->port->messages[0], qMakePair(QString("警告：科目已建凭证!"), 2));
        QCOMPARE(fx->port->messages[1].first, QString("是否确定删除该笔 资产负债管制档 %1 ?").arg(account));
        QCOMPARE(stored(account, "SBJ_NO").isValid(), answer != 1);
        // The items go with their account or stay with it: 1141 has 3, and the 2 of 2181 are
        // untouched in both cases.
        QCOMPARE(items(account), answer == 1 ? 0 : 3);
        QCOMPARE(items("2181"), 2);
    }

    void deleteWithoutItemsDoesNotWarn()
    {
        // With no items left for 2181 the warning drops out, so a single answer is enough and a
        // single message is expected.
        DeleteRows(fx->db, "LYC12", Cond::eq("SBJ_NO", "2181"));
        QVERIFY(entry->MasterDataSet()->findKey({"2181"}));
        fx->port->clear();
        fx->port->answer(1);
        QVERIFY(entry->Delete());
        QCOMPARE(fx->port->messages.size(), 1);
    }

    void renameKeepsTheItemsUnderTheNewNumber()
    {
        QVERIFY(entry->MasterDataSet()->findKey({"1141"}));
        QVERIFY(entry->Edit());
        type("SBJ_NO", "1101");
        QVERIFY(entry->Save());
        QCOMPARE(items("1141"), 0);
        QCOMPARE(items("1101"), 3);
        QCOMPARE(Query(fx->db, "LYC12").select({"USERNAME"}).where(Cond::eq("SBJ_NO", "1101")).limit(1).scalar().toString(),
                 QString("CLERK"));
        QCOMPARE(entry->Items().recordCount(), 3);
        QCOMPARE(items("2181"), 2);
    }

    void renameThatFailsLeavesTheItemsWhereTheyWere()
    {
        QVERIFY(entry->MasterDataSet()->findKey({"1141"}));
        QVERIFY(entry->Edit());
        type("SBJ_NO", "1101");
        // The account's own row cannot be written: its items must not move alone.
        fx->db->exec(QStringLiteral("CREATE TEMP TRIGGER acc12_fails BEFORE UPDATE OF \"SBJ_NO\" ON \"ACC12\" "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // The trigger stops just the update of SBJ_NO in ACC12; moving the items in LYC12 would
        // still succeed by itself. Were the items moved first and outside the account's
        // transaction, they would stay at 1101 after the abort.
        bool failed = false;
        try {
            entry->Save();
        } catch (const std::exception&) {
            failed = true;
        }
        // Dropped before the checks, since a failing QVERIFY leaves the method and the trigger
        // would then disturb later tests.
        fx->db->exec(QStringLiteral("DROP TRIGGER acc12_fails"));
        QVERIFY(failed);
        QCOMPARE(items("1141"), 3);
        QCOMPARE(items("1101"), 0);
        QVERIFY(stored("1141", "SBJ_NO").isValid());
    }

    // ---- Find and rights

    void findListsTheOpeningOnTheAccountsSide()
    {
        picks.choose("2181");
        QVERIFY(entry->FindRecord());
        const LookupRequest& r = picks.requests.last();
        QCOMPARE(r.columns, QString("SBJ_NO;SBJ_NAME;N_AMT"));
        QCOMPARE(r.captions, QString("科目代号;科目名称;期初余额"));
        QCOMPARE(r.title, QString("挑选资产负债管制档"));
        QCOMPARE(r.label, QString("科目代号"));
        Table* m = entry->MasterDataSet();
        QCOMPARE(m->field("SBJ_NO").asString(), QString("2181"));
        QCOMPARE(m->field("SBJ_NAME").asString(), QString("其他应付款"));
        QCOMPARE(m->field("N_AMT").asFloat(), 500.0);   // a credit opening shows positive
        QVERIFY(m->findKey({"1141"}));
        QCOMPARE(m->field("N_AMT").asFloat(), 300.0);
        QCOMPARE(entry->Items().recordCount(), 3);
    }

    void rightsAreCheckedPerAction_data()
    {
        // The shared rows bring the columns with them, so this call comes before the two rows for
        // the controller's own actions.
        partnertest::AddEntryRightsRows(140);
        QTest::newRow("check") << 144 << int(ActCheckControlOpenings);
        QTest::newRow("openings") << 145 << int(ActControlOpenings);
    }
    void rightsAreCheckedPerAction()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        // After this call the right at the listed position is missing, so the action that belongs
        // to it must be refused.
        partnertest::GrantRights({position});
        fx->port->clear();
        // The controller's own two actions are asked through CanRun(), the shared ones go through
        // RunEntryAction(). The comparison counts on both own action numbers being no lower than
        // ActCheckControlOpenings and the shared ones being lower.
        const bool ran = action >= ActCheckControlOpenings ? entry->CanRun(action)
                                                           : partnertest::RunEntryAction(*entry, action);
        QVERIFY(!ran);
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(entry->State(), int(StBrowse));
    }

    void checkAndOpeningsNeedAControlAccount()
    {
        // An empty Cond sets no limit, so the table is emptied. The delete goes past the
        // controller, hence the refresh before it is asked.
        DeleteRows(fx->db, "ACC12", Cond());
        entry->MasterDataSet()->refresh();
        fx->port->clear();
        QVERIFY(!entry->CanRun(ActCheckControlOpenings));
        QVERIFY(!entry->CanRun(ActControlOpenings));
        // -1 means that the check did not run, which differs from 0, a run without errors.
        QCOMPARE(entry->CheckOpenings(), -1);
        QVERIFY(fx->port->messages.isEmpty());
    }

    // ---- 核算

    void checkComparesItemsWithOpenings_data()
    {
        // A row changes one field of one item before the check; an empty account changes nothing.
        // The expected text gives the total of the items first and the opening second.
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("as worked out") << "" << 0 << "" << QVariant() << QStringList();
        // The items of 1141 are 100, 250 and a red-ink 50: 100 + 250 - 50 = 300. With 250.01 the
        // total is 300.01.
        QTest::newRow("a debit account one cent over")
            << "1141" << 2 << "JRAMT" << QVariant(250.01) << QStringList{"错误：其他应收款 管制科目不平衡 300.01 300.00"};
        // A credit account compares on its own side: -499.99 is 499.99 against 500.
        QTest::newRow("a credit account one cent short")
            << "2181" << 2 << "JRAMT" << QVariant(-199.99) << QStringList{"错误：其他应付款 管制科目不平衡 499.99 500.00"};
        // Without its red ink the 50 counts as +50: 400 against 300.
        QTest::newRow("red ink taken off") << "1141" << 3 << "FORCE_DC" << QVariant(false)
                                           << QStringList{"错误：其他应收款 管制科目不平衡 400.00 300.00"};
        // Items under an account number that is no control account take no part.
        QTest::newRow("items of another number") << "2181" << 1 << "SBJ_NO" << QVariant("2182") << QStringList{
            "错误：其他应付款 管制科目不平衡 200.00 500.00"};
    }
    void checkComparesItemsWithOpenings()
    {
        QFETCH(QString, account);
        QFETCH(int, item);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, errors);
        // Written straight into LYC12, past the controller. Moving item 1 of 2181 (300) to 2182,
        // for example, leaves 200 against 500.
        if (!account.isEmpty())
            Update(fx->db, "LYC12").set(field, value).where(Cond::eq("SBJ_NO", account) && Cond::eq("ITEM", item)).exec();
        fx->port->clear();
        fx->port->answer(1);
        QCOMPARE(entry->CheckOpenings(), int(errors.size()));
        QCOMPARE(loggedErrors(), errors);
        QCOMPARE(fx->port->messages.first().first, QString("是否确定核算期初金额?"));
        QCOMPARE(fx->port->lastMessage(), errors.isEmpty()
                                              ? QString("期初试算平衡")
                                              : QString("试算完毕, 共 %1 笔错误!").arg(errors.size()));
        // One line when the check starts, then one for each of the two control accounts, 1141 and
        // 2181.
        QCOMPARE(fx->port->progressLines,
                 (QStringList{"核算期初金额中，请稍候．．．", "期初余额计算中, 第 1 笔", "期初余额计算中, 第 2 笔"}));
    }

    void checkLogsAControlAccountMissingFromTheChart()
    {
        // 1999 goes into ACC12 without an account in the chart. The other two still balance, so
        // the single error is the missing account.
        InsertRow(fx->db, "ACC12", {{"SBJ_NO", "1999"}, {"ID1_NO", 10}, {"ID3_NO", 30}});
        fx->port->answer(1);
        QCOMPARE(CheckControlOpenings(), 1);
        QCOMPARE(loggedErrors(), QStringList{"错误：Acsbj  无此 1999 科目"});
    }

    void checkDeclinedDoesNothing()
    {
        fx->port->answer(2);
        // Declined, the function returns -1 before it shows a progress line; the single message is
        // the question itself.
        QCOMPARE(CheckControlOpenings(), -1);
        QCOMPARE(fx->port->messages.size(), 1);
        QVERIFY(fx->port->progressLines.isEmpty());
    }
};

// Runs on a QCoreApplication without widgets, so pickers and messages have to go through the hooks
// and the scripted port.
QTEST_GUILESS_MAIN(TstControlAccounts)
#include "tst_controlaccounts.moc"
