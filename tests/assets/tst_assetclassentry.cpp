// Asset classes: leaf accounts only (anything else goes through the account
// picker), the cost account as the key, the class of listed assets that is
// never changed, classes without depreciation accounts, and the asset-class
// accounts voucher lines see; the department split of an asset.
#include "assets/AssetClassEntry.h"
#include "assets/AssetSplitEntry.h"
#include "frame/rules/Accounts.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "support_assetbooks.h"

#include <QtTest>

using namespace qw;

class TstAssetClassEntry : public assettest::AssetCase {
    Q_OBJECT
    std::unique_ptr<AssetClassEntryController> entry;
    QStringList asked;
    // Replies are taken from the front, one per call; with none left the picker acts as cancelled.
    QList<std::optional<QString>> answers;

    // Kept out of init so that a test can put its own rows into FXCLA before the controller opens
    // the table.
    void makeEntry()
    {
        entry = std::make_unique<AssetClassEntryController>();
        entry->Create();
    }
    void type(const QString& field, const QString& text) { entry->DS().table()->field(field).setText(text); }
    QString buffer(const QString& field) { return entry->Buffer().field(field).asString(); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The two accounts below 1401 make it a parent, although it still has its class from
        // openBooks. 1403 is a leaf without a class, free for a new one.
        bookstest::addAccount(db, "140101", "11", true);
        bookstest::addAccount(db, "140102", "11", true);
        bookstest::addAccount(db, "1403", "11", true);
        asked.clear();
        answers.clear();
        Pickers.pickAccount = [this](const QString& start, bool leafOnly) -> std::optional<QString> {
            asked << start + (leafOnly ? "/leaf" : "");
            return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
    void cleanup()
    {
        // The controller goes before the year it works on is closed. The picker hook is global and
        // holds this object, so it is cleared as well.
        entry.reset();
        Pickers.pickAccount = nullptr;
        closeYear();
    }

    void accountsNeedTheirPickerUnlessALeaf_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("picker");
        QTest::newRow("a leaf account") << "1403" << false;
        QTest::newRow("with the mask's point") << "1401.02" << false;
        QTest::newRow("a parent account") << "1401" << true;
        QTest::newRow("three characters") << "140" << true;
        QTest::newRow("no such account") << "1499" << true;
    }
    void accountsNeedTheirPickerUnlessALeaf()
    {
        QFETCH(QString, typed);
        QFETCH(bool, picker);
        makeEntry();
        QVERIFY(entry->New());
        // Cancelled: the text is refused and the field keeps it.
        const QString msg = refusal([&] { type("SBJ_NO2", typed); });
        QCOMPARE(msg, picker ? QString("(silent)") : QString());
        QCOMPARE(asked.size(), picker ? 1 : 0);
        if (!picker)
            return;
        // The picker starts from the typed text in account number form and is asked for leaves.
        // With a reply waiting, typing 1499 again puts 140101 into the record.
        QCOMPARE(asked.first(), AccountNoFromText(typed) + "/leaf");
        answers << QString("140101");
        type("SBJ_NO2", typed);
        QCOMPARE(buffer("SBJ_NO2"), QString("140101"));
    }

    void aClassIsSavedAndVoucherLinesKnowIt()
    {
        makeEntry();
        // Asked before and after the save, so a list of class accounts kept from the first call
        // would fail the second check.
        QVERIFY(!AssetClassAccounts().contains("1403"));
        QVERIFY(entry->New());
        type("SBJ_NO1", "1403");
        // Both depreciation accounts left empty: a class never depreciated.
        QVERIFY(entry->Save());
        const ResultSet rs = Query(db, "FXCLA").where(Cond::eq("SBJ_NO1", "1403")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "SBJ_NO2"), QString());
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        QVERIFY(AssetClassAccounts().contains("1403"));
        QCOMPARE(OpenItemKind("1403", false, 100), 1);
        QCOMPARE(entry->MasterDataSet()->field("SBJ_NAME1").asString(), QString("科目1403"));
    }

    void theCostAccountIsTheKey()
    {
        makeEntry();
        QVERIFY(entry->New());
        // 1401 is a parent and also has a class, yet no duplicate is reported: the leaf check
        // comes first. 1402 is a leaf, so it gets as far as the duplicate check without opening
        // the picker, which leaves one call in asked.
        QCOMPARE(refusal([&] { type("SBJ_NO1", "1401"); }), QString("(silent)"));   // a parent: picker left
        QCOMPARE(refusal([&] { type("SBJ_NO1", "1402"); }), QString("固定资产科目 1402 已经存在, 不能重复! "));
        QCOMPARE(asked.size(), 1);
    }

    void theListedClassIsNeverChanged()
    {
        InsertRow(db, "FXCLA", {{"SBJ_NO1", "0000000"}});
        makeEntry();
        QVERIFY(entry->MasterDataSet()->findKey({"0000000"}));
        QCOMPARE(refusal([&] { entry->Edit(); }), QString("列管资产，不得更改  "));
        // The reply is queued for a question; the deletion has to be refused even so.
        port->answer(1);
        QCOMPARE(refusal([&] { entry->Delete(); }), QString("列管资产，不得更改  "));
        QVERIFY(entry->MasterDataSet()->findKey({"1402"}));
        QVERIFY(entry->Edit());
        QVERIFY(entry->Save());
        // Two classes from openBooks plus the listed one: neither the refused deletion nor the
        // saved edit changed the number of rows.
        QCOMPARE(count("FXCLA"), 3);
    }

    void rightsOfTheActions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        QTest::newRow("new") << 115 << int(ActNew);
        QTest::newRow("edit") << 116 << int(ActEdit);
        QTest::newRow("delete") << 117 << int(ActDelete);
        QTest::newRow("find") << 118 << int(ActFind);
    }
    void rightsOfTheActions()
    {
        QFETCH(int, position);
        QFETCH(int, action);
        makeEntry();
        port->answer(1);
        QVERIFY(entry->CanRun(action));
        // The rights row is rewritten while the controller stays open, so CanRun has to follow the
        // change without a new Create. The other positions remain granted, which ties the action
        // to this one.
        grant({position});
        QVERIFY(!entry->CanRun(action));
    }

    // Shares of one asset total 100 or there are none.
    void sharesMustTotalAHundred()
    {
        addAsset("F1");
        AssetSplitEntryController split("F1");
        split.Create();
        // Without any share the check passes; 60 + 30 = 90 is refused below, and the 10 for B0
        // brings it to 100.
        QCOMPARE(refusal([&] { split.CheckSharesTotal(); }), QString());
        for (const auto& [dep, percent] : {std::pair{"A0", "60"}, std::pair{"A1", "30"}}) {
            QVERIFY(split.New());
            // The department is typed with a name after its code; the later refusal of a plain A0
            // shows that the code alone counts.
            split.DS().table()->field("DEP_NO").setText(QString::fromLatin1(dep) + " 部门");
            split.DS().table()->field("PERCENT").setText(QString::fromLatin1(percent));
            QVERIFY(split.Save());
        }
        QCOMPARE(refusal([&] { split.CheckSharesTotal(); }), QString("错误: 部门分摊不等于100%"));
        QVERIFY(split.New());
        QCOMPARE(refusal([&] { split.DS().table()->field("DEP_NO").setText("A0"); }),
                 QString("使用部门 A0 已经存在, 不能重复! "));
        // An unknown department ends without a message, unlike the duplicate. Both refusals leave
        // the new record open, and B0 is typed into that same record.
        QCOMPARE(refusal([&] { split.DS().table()->field("DEP_NO").setText("ZZ"); }), QString("(silent)"));
        split.DS().table()->field("DEP_NO").setText("B0");
        split.DS().table()->field("PERCENT").setText("10");
        QVERIFY(split.Save());
        QCOMPARE(refusal([&] { split.CheckSharesTotal(); }), QString());
        const ResultSet rs = Query(db, "FXFIM").where(Cond::eq("FIX_NO", "F1")).orderBy("DEP_NO").exec();
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.number(0, "PERCENT"), 60.0);
        QCOMPARE(rs.text(2, "DEP_NO"), QString("B0"));

        // The same department for another asset is another row.
        addAsset("F2");
        AssetSplitEntryController other("F2");
        other.Create();
        QVERIFY(other.MasterDataSet()->isEmpty());
        QVERIFY(other.New());
        other.DS().table()->field("DEP_NO").setText("A0");
        other.DS().table()->field("PERCENT").setText("100");
        QVERIFY(other.Save());
        // The total is taken per asset: F1 also stands at 100, and counting both would give 200.
        QCOMPARE(SharesTotal(db, "F2"), 100.0);
    }
};

QTEST_MAIN(TstAssetClassEntry)
#include "tst_assetclassentry.moc"
