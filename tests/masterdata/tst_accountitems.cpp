// User-defined items and amount limits: the definitions with their widths,
// the value lists, the items and limits per leaf account sharing one ACSBJA
// row, and the categories window's checks.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/AccountItems.h"
#include "masterdata/CategoryEntry.h"
#include "masterdata/support_chart.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// Drives the item definitions, the value lists, the items and limits editor and the category
// controller without any window, and checks what they store. Each editor holds a work table,
// reached through rows(), that the tests change the way a grid would; the database is then read
// back with separate queries. In the definitions and in the items and limits, changes wait in the
// work table until Save(). Questions are answered through the port, whose last message shows what
// the user was told.
class TstAccountItems : public QObject, qwtest::SmallChartTest {
    Q_OBJECT

    ResultSet row(const QString& no) { return Query(db, "ACSBJA").where(Cond::eq("SBJ_NO", no)).exec(); }
    // The flag sits in the account's own ACSBJ row, apart from the ACSBJA row that row() reads, so
    // a save has to keep two tables in step.
    bool isDef(const QString& no)
    {
        return Query(db, "ACSBJ").select({"IS_DEF"}).where(Cond::eq("SBJ_NO", no)).scalar().toBool();
    }
    // Positions the editor's work table on an account.
    void goTo(AccountSwitchesEditor& e, const QString& no) { QVERIFY(e.rows().findKey({no})); }

private Q_SLOTS:
    // Each test writes the chart's flags: a fresh year each time.
    void init() { setUpChart(); }
    // QtTest calls this after a failed test as well, so the next init() does not meet a chart left
    // behind.
    void cleanup() { tearDownChart(); }

    // Item 1 has a width the user may change, item 4 a fixed one, and the editor's answers switch
    // as the work table's cursor moves from one to the other.
    void definitionsKeepBuiltInWidthsAndLowerTooWideOnes()
    {
        ItemDefinitions d;
        Table& w = d.rows();
        QCOMPARE(w.recordCount(), 10);
        QCOMPARE(d.CurrentItem(), 1);
        QVERIFY(d.ValuesEnabled());
        QVERIFY(d.CellReadOnly("D_WIDTH"));
        QVERIFY(!d.CellReadOnly("I_NAME"));
        d.BeginEdit("I_WIDTH");
        w.setValue("I_WIDTH", 99.0);   // above the largest width of 30
        w.setValue("I_NAME", "客户订单");
        w.post();
        // The 99 typed above has become 30 once the row is posted: a width that is too large is
        // lowered, not refused.
        QCOMPARE(w.field("I_WIDTH").asFloat(), 30.0);
        QCOMPARE(w.field("I_WIDTH").displayText(), QString("30.00"));
        // Item 4 is a built-in number column.
        w.moveBy(3);
        // Three rows on from item 1 is item 4; CurrentItem() follows the work table's cursor.
        QCOMPARE(d.CurrentItem(), 4);
        QVERIFY(!d.ValuesEnabled());
        QVERIFY(d.CellReadOnly("I_WIDTH"));
        QCOMPARE(w.field("I_WIDTH").displayText(), QString("默认值"));
        // Entering the fixed width sends the user on to the name, the column that can still be
        // changed.
        QCOMPARE(d.ColumnOnEnter("I_WIDTH"), QString("I_NAME"));
        // The exception only ends the action; the reason has already gone to the port. The table
        // must be left browsing, as the check of isEditing() shows.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, d.BeginEdit("I_WIDTH"));
        QCOMPARE(port->lastMessage(), QString("默认值, 无法修改"));
        QVERIFY(!w.isEditing());
        // Nothing is stored before "存档".
        QCOMPARE(Query(db, "A_DEF").select({"I_NAME"}).scalar().toString(), QString("自定义项01"));
        d.Save();
        const ResultSet defs = Query(db, "A_DEF").exec();
        QCOMPARE(defs.text(0, "I_NAME"), QString("客户订单"));
        QCOMPARE(defs.number(0, "I_WIDTH"), 30.0);
        // Row 3 is item 4: a stored width of 0 is what the grid showed as the default-value text,
        // so reading its field as a plain number gives 0.
        QCOMPARE(defs.number(3, "I_WIDTH"), 0.0);
        QCOMPARE(defs.text(1, "I_NAME"), QString("自定义项02"));
    }

    // The first list is closed explicitly with an untouched new row, the second by its destructor
    // with a typed but unposted one. Only the untouched row may be lost.
    void valueListDropsAnEmptyNewRow()
    {
        {
            ItemValueList v(2, "客户订单", 12);
            QCOMPARE(v.caption(), QString("定义项 - 客户订单"));
            QCOMPARE(v.rows().tableName(), QString("A_DEF02"));
            v.rows().append();
            v.rows().setValue("I_NAME", "PO-1");
            v.rows().post();
            // This row stays empty, so Close() has to drop it instead of posting it.
            v.rows().append();
            v.Close();
        }
        {
            ItemValueList v(2, "客户订单", 12);
            v.rows().append();
            v.rows().setValue("I_NAME", "PO-2");
        }   // closing posts a typed value
        const ResultSet rs = Query(db, "A_DEF02").orderBy("I_NAME").exec();
        // PO-1 and PO-2 only; a third row would mean that the empty one was stored.
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.text(1, "I_NAME"), QString("PO-2"));
        // The test never sets USERNAME; the list fills it in.
        QCOMPARE(rs.text(1, "USERNAME"), QString("CLERK"));
    }

    void itemsAndLimitsListLeafAccountsOnly()
    {
        AccountSwitchesEditor e(AccountSwitchesEditor::Items);
        QStringList accounts;
        for (e.rows().first(); !e.rows().eof() && e.rows().hasRecord(); e.rows().next())
            accounts << e.rows().field("SBJ_NO").asString();
        // 1102 is left out because 110201 and 110202 lie under it, while 1101 stays since no
        // account continues its number.
        QCOMPARE(accounts, (QStringList{"1101", "110201", "110202", "1144", "2143", "4101", "5101", "6101"}));
        QCOMPARE(e.itemTitles().size(), 10);
        QCOMPARE(e.itemTitles().first(), QString("自定义项01"));
        goTo(e, "110201");
        QCOMPARE(e.rows().field("SBJ_NAME").asString(), QString("台湾银行"));
        QCOMPARE(e.FirstColumnTitle(), QString("会计科目"));
        e.ToggleFirstColumn();
        QCOMPARE(e.FirstColumnField(), QString("SBJ_NO"));
        QCOMPARE(e.FirstColumnTitle(), QString("会计科目代号"));
    }

    // Follows accounts through gaining items, gaining limits, losing the items and losing the
    // limits. The shared row has to live as long as either side needs it, and each editor must
    // leave the other's columns alone.
    void itemsAndLimitsShareOneRow()
    {
        {
            AccountSwitchesEditor items(AccountSwitchesEditor::Items);
            QVERIFY(items.Leave());   // nothing changed: no question
            goTo(items, "1101");
            items.rows().edit();
            items.rows().setValue("A_ON03", true);
            items.rows().post();
            goTo(items, "5101");
            items.rows().edit();
            // Deliberately not posted: Leave() has to take this pending change into account by
            // itself.
            items.rows().setValue("A_ON01", true);
            // The answer is queued first because the question is asked inside Leave(). Answer 2
            // declines to leave.
            port->answer(2);
            QVERIFY(!items.Leave());   // the pending row was posted, the user stays
            QCOMPARE(port->lastMessage(), QString("数据已异动,是否确定不存档离开?"));
            items.Save();
        }
        QVERIFY(row("1101").value(0, "A_ON03").toBool());
        QVERIFY(isDef("1101"));
        // 5101 was never posted by the test, so its flag proves that Leave() kept the change for
        // the Save() that followed.
        QVERIFY(isDef("5101"));
        QVERIFY(!isDef("6101"));
        {
            AccountSwitchesEditor limits(AccountSwitchesEditor::Limits);
            goTo(limits, "1101");
            limits.rows().edit();
            // setText takes the amount as a user types it: the thousands comma is accepted and
            // 1,000.005 is rounded up to 1000.01.
            limits.rows().field("D_AMT").setText("1,000.005");
            limits.rows().post();
            goTo(limits, "6101");
            limits.rows().edit();
            limits.rows().setValue("B_AMT", 500.0);
            limits.rows().post();
            limits.Save();
        }
        ResultSet r = row("1101");
        QCOMPARE(r.number(0, "D_AMT"), 1000.01);
        // The test only enters amounts; saving the limits derives AMT_ON from them.
        QVERIFY(r.value(0, "AMT_ON").toBool());
        QVERIFY(r.value(0, "A_ON03").toBool());   // the items stay
        QVERIFY(row("6101").value(0, "AMT_ON").toBool());
        // IS_DEF stands for items only, so an account with nothing but a limit does not get it.
        QVERIFY(!isDef("6101"));
        {
            // No items left: the limits stay in force.
            AccountSwitchesEditor items(AccountSwitchesEditor::Items);
            goTo(items, "1101");
            QVERIFY(items.rows().field("A_ON03").asBoolean());
            items.rows().edit();
            items.rows().setValue("A_ON03", false);
            items.rows().post();
            goTo(items, "5101");
            items.rows().edit();
            items.rows().setValue("A_ON01", false);
            items.rows().post();
            items.Save();
        }
        r = row("1101");
        // Still a single row: saving the items changed the existing one and did not add a second
        // beside it.
        QCOMPARE(r.size(), 1);
        QVERIFY(!r.value(0, "A_ON03").toBool());
        QVERIFY(r.value(0, "AMT_ON").toBool());
        QCOMPARE(r.number(0, "D_AMT"), 1000.01);
        QVERIFY(!isDef("1101"));
        QVERIFY(row("5101").isEmpty());   // neither items nor limits: the row goes
        QVERIFY(!isDef("5101"));
        {
            // Limits of 0 everywhere: no limit in force; a row without items goes.
            AccountSwitchesEditor limits(AccountSwitchesEditor::Limits);
            goTo(limits, "1101");
            limits.rows().edit();
            limits.rows().setValue("D_AMT", 0.0);
            limits.rows().post();
            limits.Save();
        }
        // The items went in the previous save and the only limit is now 0, so nothing is left to
        // keep the row for.
        QVERIFY(row("1101").isEmpty());
        // 6101 was not touched in this round and keeps its limit of 500.
        QVERIFY(row("6101").value(0, "AMT_ON").toBool());
    }

    // The counterpart of the last step above: here an item is still ticked when the limit becomes
    // 0, so the row must stay with AMT_ON cleared.
    void zeroLimitsOfAnAccountWithItemsKeepTheItems()
    {
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "4101"}, {"A_ON02", true}, {"C_AMT", 10.0}, {"AMT_ON", true}});
        // The row above is written past the editor, so the flag an items save would have set is
        // set by hand.
        Update(db, "ACSBJ").set("IS_DEF", true).where(Cond::eq("SBJ_NO", "4101")).exec();
        AccountSwitchesEditor limits(AccountSwitchesEditor::Limits);
        goTo(limits, "4101");
        QCOMPARE(limits.rows().field("C_AMT").asFloat(), 10.0);
        limits.rows().edit();
        limits.rows().setValue("C_AMT", 0.0);
        limits.rows().post();
        limits.Save();
        const ResultSet r = row("4101");
        QCOMPARE(r.size(), 1);
        QVERIFY(r.value(0, "A_ON02").toBool());
        QVERIFY(!r.value(0, "AMT_ON").toBool());
        QCOMPARE(r.number(0, "C_AMT"), 0.0);
    }

    // "stored" is the expected number and class, as in "12:1"; left empty, it means that Save()
    // must refuse.
    void categoryChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trailing blanks dropped") << "12  " << "1" << "" << "12:1";
        QTest::newRow("class box text") << "13" << "2 负债" << "" << "13:2";
        QTest::newRow("blank code") << "   " << "1" << "类别代号 必须输入!" << "";
        QTest::newRow("code taken") << "11" << "1" << "11 已经存在, 不能重复! " << "";
        // This row and the next are refused without a word: the expected message is empty, yet
        // Save() still throws.
        QTest::newRow("no class") << "14" << "" << "" << "";
        QTest::newRow("not a class") << "14" << "9" << "" << "";
    }
    void categoryChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, cls);
        QFETCH(QString, message);
        QFETCH(QString, stored);
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, '1')},
                                                 {"RIGHTS1", QString(250, '1')}});
        CategoryEntryController c;
        c.Create();
        QVERIFY(c.New());
        c.Buffer().setValue("MID_NO", code);
        c.Buffer().setValue("MID_NAME", "类别");
        // "2 负债" goes in as text, and the field has to reduce it to the class "2". An empty or
        // one-character class is set directly.
        if (cls.size() > 1)
            c.Buffer().field("BIG_NO").setText(cls);   // what the class box hands over
        else
            c.Buffer().setValue("BIG_NO", cls);
        // Cleared just before Save(), so that an empty expected message really means that Save()
        // said nothing.
        port->clear();
        if (stored.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, c.Save());
            QCOMPARE(port->lastMessage(), message);
            // The chart starts with six categories, and a refused one must not add a seventh.
            QCOMPARE(Query(db, "ACMID").count().scalar().toInt(), 6);
        } else {
            QVERIFY(c.Save());
            // "12:1" splits into the number 12 to look up and the class 1 to compare, so the code
            // typed as "12  " has to be found without its blanks.
            const ResultSet rs = Query(db, "ACMID").where(Cond::eq("MID_NO", stored.section(':', 0, 0))).exec();
            QCOMPARE(rs.size(), 1);
            QCOMPARE(rs.text(0, "BIG_NO"), stored.section(':', 1));
        }
    }
};

QTEST_GUILESS_MAIN(TstAccountItems)
#include "tst_accountitems.moc"
