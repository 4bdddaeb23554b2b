// The account tree by class, and what the pickers offer and write back:
// the whole chart, or a restricted user's allowed accounts only.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/AccountPicking.h"
#include "masterdata/AccountTree.h"
#include "masterdata/support_chart.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// "number>parent number:image" per node, in order.
QStringList describe(const std::vector<AccountTreeNode>& nodes)
{
    // A node's parent is an index into the same vector, negative for a top node, which is written
    // as "-". Comparing numbers instead of indexes keeps the expected trees readable.
    QStringList out;
    for (const AccountTreeNode& n : nodes)
        out << QStringLiteral("%1>%2:%3")
                   .arg(n.number, n.parent < 0 ? QStringLiteral("-") : nodes[size_t(n.parent)].number)
                   .arg(n.imageIndex);
    return out;
}

// Rows come out in the order given, so callers list the numbers in key order. "1101" becomes the
// number 1101, the name 名1101 and class 1.
std::vector<AccountTreeRow> rowsOfAccounttree(const QStringList& numbers, const QString& cls = QStringLiteral("1"))
{
    std::vector<AccountTreeRow> rows;
    for (const QString& n : numbers)
        rows.push_back({n, QStringLiteral("名") + n, cls});
    return rows;
}

} // namespace

// Checks the logic behind both pickers without a window: accounts are opened, read into rows,
// built into a tree for one class tab, and the chosen number is handed to a target. The chart is
// made once, so what a test leaves behind in the tables or in RestrictedUser would reach the tests
// after it.
class TstAccountTree : public QObject, qwtest::SmallChartTest {
    Q_OBJECT

private Q_SLOTS:
    // One small chart with the allowed accounts of two restricted users
    // serves every test; a test that changes it puts it back.
    void initTestCase()
    {
        setUpChart();
        // The category is stored with each allowed account because the class tabs depend on it: 11
        // belongs to class 1, the assets.
        auto allow = [this](const QString& user, const QString& no, const QString& mid) {
            InsertRow(db, "ACSBJR", {{"USER_NAME", user}, {"SBJ_NO", no}, {"SBJ_NAME", "名" + no}, {"MID_NO", mid}});
        };
        allow("CLERK", "1101", "11");
        allow("CLERK", "110201", "11");
        allow("CLERK", "5101", "51");
        // These rows belong to another user and must stay out of what CLERK sees; 4101 would
        // otherwise turn up under the revenue tab.
        allow("OTHER", "4101", "41");
        allow("OTHER", "1144", "11");
    }
    // Tests that expect no message compare with an empty last message, so one left by an earlier
    // row would fail them.
    void init() { port->clear(); }
    // RestrictedUser is global. Resetting it here, and not at the end of a test, also covers a
    // test that stopped at a failed check.
    void cleanup() { RestrictedUser = false; }
    void cleanupTestCase() { tearDownChart(); }

    // Each expected node reads "number>parent:image". Image 1 marks an account with others under
    // it, image 2 a leaf.
    void treeNestsByNumberPrefix_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("three levels and a sibling")
            << QStringList{"1101", "110101", "11010101", "1102"}
            << QStringList{"1101>-:1", "110101>1101:1", "11010101>110101:2", "1102>-:2"};
        QTest::newRow("back up two levels")
            << QStringList{"1101", "110101", "11010101", "110102", "1102", "110201"}
            << QStringList{"1101>-:1", "110101>1101:1", "11010101>110101:2", "110102>1101:2", "1102>-:1",
                           "110201>1102:2"};
        // 1101 is no prefix of 110201, so with 1102 missing 110201 becomes a top node and still
        // takes 11020101 under it.
        QTest::newRow("a sub-account whose main account is missing")
            << QStringList{"1101", "110201", "11020101"}
            << QStringList{"1101>-:2", "110201>-:1", "11020101>110201:2"};
        // 11010101 hangs directly under 1101, the nearest prefix present. 110102 does not continue
        // 11010101, so the search goes back up to 1101.
        QTest::newRow("a level skipped")
            << QStringList{"1101", "11010101", "110102"}
            << QStringList{"1101>-:1", "11010101>1101:2", "110102>1101:2"};
        QTest::newRow("empty chart") << QStringList{} << QStringList{};
        // The sub-account part may be Chinese: the number is read back from
        // the node text by its ten columns, not its first ten characters.
        QTest::newRow("Chinese sub-accounts")
            << QStringList{"1101", "1101北京", "1101北京01", "1101北京02", "1102"}
            << QStringList{"1101>-:1", "1101北京>1101:1", "1101北京01>1101北京:2", "1101北京02>1101北京:2", "1102>-:2"};
        // A Chinese character takes two columns, so 1101A北京 fills nine and 1101A北京0 exactly ten.
        // 1101B shares only the main account with them and goes back under 1101.
        QTest::newRow("Chinese sub-account of an odd width")
            << QStringList{"1101", "1101A北京", "1101A北京0", "1101B"}
            << QStringList{"1101>-:1", "1101A北京>1101:1", "1101A北京0>1101A北京:2", "1101B>1101:2"};
    }
    void treeNestsByNumberPrefix()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, tree);
        // Tab "0" takes every class. The mask has fewer places than the longest numbers here, yet
        // each number must still be read back whole from its node text.
        const auto nodes = BuildAccountTree(rowsOfAccounttree(numbers), "0", "****.***");
        QCOMPARE(describe(nodes), tree);
        for (const AccountTreeNode& n : nodes) {
            QCOMPARE(n.selectedIndex, 0);
            QCOMPARE(AccountNoOfNodeText(n.text), n.number);
        }
    }

    // Unlike the items and limits editor, the tree also shows the parent 1102, since it needs it
    // to hang the sub-accounts on.
    void treeOfTheChartByClassTab_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("all") << "0" << QStringList{"1101", "1102", "110201", "110202", "1144", "2143", "4101",
                                                   "5101", "6101"};
        QTest::newRow("assets") << "1" << QStringList{"1101", "1102", "110201", "110202", "1144"};
        QTest::newRow("liabilities") << "2" << QStringList{"2143"};
        // A class without accounts gives an empty tree, not an error.
        QTest::newRow("other income") << "7" << QStringList{};
    }
    void treeOfTheChartByClassTab()
    {
        QFETCH(QString, tab);
        QFETCH(QStringList, numbers);
        auto accounts = OpenPickerAccounts();
        const auto nodes = BuildAccountTree(ReadAccountTreeRows(*accounts), tab, "****.******");
        QStringList got;
        for (const auto& n : nodes)
            got << n.number;
        QCOMPARE(got, numbers);
        if (tab == "0") {
            // The number is padded to ten columns and one blank follows before the name: four
            // digits, then seven blanks.
            QCOMPARE(nodes[0].text, QString("1101       现金"));
            // Node 2 is 110201 and node 1 is 1102, its main account.
            QCOMPARE(nodes[2].parent, 1);
            QCOMPARE(FindAccountNode(nodes, "1102"), 1);
            // 11020 is no account itself but begins both 110201 at index 2 and 110202 at index 3.
            QCOMPARE(FindAccountNode(nodes, "11020"), 2);   // the first of several in key order
            // No number begins with 9, so there is no node to select and the result is -1.
            QCOMPARE(FindAccountNode(nodes, "9"), -1);
        }
    }

    // An account carries only its category; the class is looked up from the category when the rows
    // are read. Moving category 11 to class 2 brings its five accounts to 2143, which makes six.
    void changingACategorysClassMovesItsAccounts()
    {
        Update(db, "ACMID").set("BIG_NO", "2").where(Cond::eq("MID_NO", "11")).exec();
        auto accounts = OpenPickerAccounts();
        const auto liabilities = BuildAccountTree(ReadAccountTreeRows(*accounts), "2", "****.******");
        QCOMPARE(int(liabilities.size()), 6);
        Update(db, "ACMID").set("BIG_NO", "1").where(Cond::eq("MID_NO", "11")).exec();
    }

    void restrictedUserSeesOnlyAllowedAccounts_data()
    {
        QTest::addColumn<bool>("restricted");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("numbers");
        // 1102 is not among the allowed accounts, so 110201 appears without its main account.
        QTest::newRow("restricted, all") << true << "0" << QStringList{"1101", "110201", "5101"};
        QTest::newRow("restricted, assets") << true << "1" << QStringList{"1101", "110201"};
        QTest::newRow("restricted, cost") << true << "5" << QStringList{"5101"};
        QTest::newRow("restricted, revenue") << true << "4" << QStringList{};
        QTest::newRow("not restricted") << false << "5" << QStringList{"5101"};
    }
    void restrictedUserSeesOnlyAllowedAccounts()
    {
        QFETCH(bool, restricted);
        QFETCH(QString, tab);
        QFETCH(QStringList, numbers);
        // Has to be set before the accounts are opened, because OpenPickerAccounts() chooses
        // between ACSBJ and ACSBJR by it.
        RestrictedUser = restricted;
        auto accounts = OpenPickerAccounts();
        QCOMPARE(accounts->tableName(), QString(restricted ? "ACSBJR" : "ACSBJ"));
        const auto nodes = BuildAccountTree(ReadAccountTreeRows(*accounts), tab, "****.******");
        QStringList got;
        for (const auto& n : nodes)
            got << n.number;
        QCOMPARE(got, numbers);
        if (restricted) {
            // The list picker offers the same rows, and searching stays within them.
            QCOMPARE(accounts->recordCount(), 3);
            // CLERK has no account beginning with 4, so the cursor goes to the next one in key
            // order, 5101, and not to the other user's 4101. In the same way 1102 leads to 110201.
            PositionPickerAccounts(*accounts, "4");
            QCOMPARE(accounts->field("SBJ_NO").asString(), QString("5101"));
            PositionPickerAccounts(*accounts, "1102");
            QCOMPARE(accounts->field("SBJ_NO").asString(), QString("110201"));
        }
    }

    void targetsReceiveTheChosenNumber()
    {
        // The kind is found from the control's class name, whatever its case; an unknown class
        // gives None.
        QCOMPARE(AccountTargetKind("TMaskEdit"), AccountPickTarget::MaskEdit);
        QCOMPARE(AccountTargetKind("twwdbedit"), AccountPickTarget::WwDBEdit);
        QCOMPARE(AccountTargetKind("TMyDBEdit"), AccountPickTarget::None);
        // A field whose dataset browses: the tree picker puts it into edit,
        // the list picker leaves it alone.
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "1101"}});
        Table line(db, "ACSBJA");
        line.open();
        line.first();
        AccountPickTarget t;
        t.kind = AccountPickTarget::StringField;
        t.field = line.field("SBJ_NO");
        QCOMPARE(t.initialText(), QString("1101"));
        // The second argument says whether a browsing dataset may be put into edit. With false the
        // write changes nothing and raises no error.
        t.write("110201", false);
        QVERIFY(!line.isEditing());
        QCOMPARE(line.field("SBJ_NO").asString(), QString("1101"));
        t.write("110201", true);
        QVERIFY(line.isEditing());
        QCOMPARE(line.field("SBJ_NO").asString(), QString("110201"));
        // Drops the number written above, so the row in the table keeps 1101.
        line.cancel();
        // A data edit without a field is unusable; an edit takes the text.
        AccountPickTarget noField;
        noField.kind = AccountPickTarget::DBEdit;
        QVERIFY(noField.unusable());
        QString shown = "11";
        AccountPickTarget edit;
        edit.kind = AccountPickTarget::Edit;
        // Both functions work on the local variable by reference, so it has to outlive the target.
        edit.text = [&] { return shown; };
        edit.setText = [&](const QString& s) { shown = s; };
        edit.write("5101", false);
        QCOMPARE(shown, QString("5101"));
        AccountPickTarget none;
        QCOMPARE(none.initialText(), QString());
    }

    // Kind -1 checks nothing, 1 asks for a budget account and 2 for a balance-sheet account
    // without sub-accounts. The parent 1102 passes with -1 and is refused with 2, there without a
    // message.
    void listPickerChecksKindAndMainAccount_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("checkKind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("any row") << "1102" << -1 << true << "";
        QTest::newRow("budget account") << "5101" << 1 << true << "";
        QTest::newRow("asset is no budget account") << "110201" << 1 << false << "110201 非预算科目";
        QTest::newRow("parent refused") << "1102" << 2 << false << "";
        QTest::newRow("balance-sheet leaf") << "110202" << 2 << true << "";
        QTest::newRow("revenue is not balance sheet") << "4101" << 2 << false << "4101 非固定资产负债科目";
    }
    void listPickerChecksKindAndMainAccount()
    {
        QFETCH(QString, account);
        QFETCH(int, checkKind);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        auto accounts = OpenPickerAccounts();
        QVERIFY(accounts->findKey({account}));
        QCOMPARE(GridPickAccepts(*accounts, checkKind), accepted);
        QCOMPARE(port->lastMessage(), message);
        // With true only the main account is handed back, the first four characters: 110201 gives
        // 1102. This does not depend on whether the kind check accepted the row.
        QCOMPARE(PickedAccountNo(*accounts, true), account.left(4));
        QCOMPARE(PickedAccountNo(*accounts, false), account);
        // These numbers are plain digits, so padding to ten characters equals ten columns; the
        // Chinese ones have their own test below.
        QCOMPARE(SelectMenuCaption(AccountNodeText(account, "x"), true), "选择 " + account.leftJustified(10));
        // Without a node to choose, the menu shows the error word instead of an account.
        QCOMPARE(SelectMenuCaption(QString(), false), QString("错误"));
    }

    // The padding counts columns: 1101北京 fills eight and gets two blanks, 1101A北京 fills nine and
    // gets one, 1101北京01 fills all ten and gets none.
    void selectCaptionShowsTheWholeNumber_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("caption");
        QTest::newRow("main account") << "1101" << "选择 1101      ";
        QTest::newRow("Chinese sub-account") << "1101北京" << "选择 1101北京  ";
        QTest::newRow("Chinese sub-account of ten columns") << "1101北京01" << "选择 1101北京01";
        QTest::newRow("odd width") << "1101A北京" << "选择 1101A北京 ";
    }
    void selectCaptionShowsTheWholeNumber()
    {
        QFETCH(QString, account);
        QFETCH(QString, caption);
        // The name in the node text must not reach the caption; only the ten columns of the number
        // do.
        QCOMPARE(SelectMenuCaption(AccountNodeText(account, "零用金"), true), caption);
    }
};

// Runs without a GUI application, which is enough because the targets here are plain values and
// functions, not widgets.
QTEST_GUILESS_MAIN(TstAccountTree)
#include "tst_accounttree.moc"
