// The control items of one line: what each account role shows, what
// confirming writes into the line, and the amount handed back.
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_linefixture.h"
#include "vouchers/ControlItems.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/LineRecords.h"

#include <QtTest>

using namespace qw;

// Drives the control items editor without any window: a test builds one line in a work table,
// opens a ControlItemsEditor on it, sets the editor's fields as a user would, then calls confirm
// and reads the line back. The account number passed in decides the role, and so which panel shows
// and how DSP_NAME is laid out. The year's accounts and their roles are opened once for the class,
// while the line in lines is rebuilt by each lineOf call and closed after each test. confirm
// writes into the line but leaves posting to the caller.
class TstControlItems : public linetest::LineCase {
    Q_OBJECT
    TablePtr lines;

    // Replaces the table held in lines, so a reference from an earlier call must not be used once
    // this is called again. The defaults give a valid department and project; a test of refusals
    // passes an empty dept.
    Table& lineOf(const QString& account, double amount, const QString& dsp, const QString& dept = "A0")
    {
        if (lines)
            CloseTable(lines);
        lines = linetest::lineBuffer({{"JRN_NO", "260310001"}, {"JRN_DA", QDate(2026, 3, 10)}, {"SBJ_NO", account},
                                      {"DEP_NO", dept}, {"PRJ_NO", "P1"}, {"JRAMT", amount}, {"DSP_NAME", dsp}});
        return *lines;
    }
    // Reads from the work table in lines, not from the database, so it shows what confirm wrote
    // there.
    QString stored(const QString& field) { return lines->field(field).asString(); }

private Q_SLOTS:
    void initTestCase()
    {
        openRoleYear();
        // Account 6101 gets user items 02 and 08 switched on, and item 08 a width of 6;
        // userItems() relies on these figures.
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "6101"}, {"A_ON02", true}, {"A_ON08", true}});
        Update(db, "A_DEF").set("I_WIDTH", 6).where(Cond::eq("D_NAME", "I_NAME08")).exec();
    }
    void init()
    {
        // documentLines() counts messages, so none may be left over from an earlier test.
        port->clear();
        DiscardParamAccounts();
    }
    void cleanup()
    {
        // Handlers are registered globally. Without this reset, the input tax handler set in
        // documentLines() would still answer in later tests.
        for (LineRecordKind k : {LineRecordKind::NoteReceivable, LineRecordKind::InputTax})
            SetLineRecordHandler(k, {});
        if (lines)
            CloseTable(lines);
    }
    void cleanupTestCase()
    {
        closeRoleYear();
    }

    void ordinaryAccount()
    {
        Table& line = lineOf("6101", 50, "old text");
        // No user items table and the third argument false leave the user items out; the last
        // argument true allows changes, and refusals() passes false for read-only.
        ControlItemsEditor e(nullptr, line, false, {}, true);
        QCOMPARE(e.role(), int(RoleOrdinary));
        QVERIFY(e.freeTextShown() && !e.stockShown() && !e.partnerShown() && !e.controlShown() && !e.documentShown());
        QCOMPARE(e.freeText, QString("old text"));
        QCOMPARE(e.depName, QStringLiteral("总务部"));
        QCOMPARE(e.prjName, QStringLiteral("新厂"));
        QVERIFY(e.takeDepartment("B0"));
        // An unknown project is refused, while an empty one is accepted and clears the field, as
        // the stored PRJ_NO shows below.
        QVERIFY(!e.takeProject("NOPE"));
        QVERIFY(e.takeProject(""));
        e.freeText = QStringLiteral("差旅费 三月");
        // Starts at a value confirm would not produce, so an untouched amount can be told from one
        // set to zero.
        double amount = -1;
        QVERIFY(e.confirm(amount));
        QCOMPARE(amount, -1.0);   // an ordinary line hands back no amount
        line.post();
        QCOMPARE(stored("DSP_NAME"), QStringLiteral("差旅费 三月"));
        QCOMPARE(stored("DEP_NO"), QString("B0"));
        QCOMPARE(stored("PRJ_NO"), QString(""));
    }

    void stockLine_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("dsp");
        QTest::addColumn<bool>("material");
        QTest::addColumn<bool>("document");
        // The description is 40 columns: item number 18, quantity 10 and unit price 12, both
        // figures right-aligned. The price is the amount without its sign divided by the quantity:
        // 1000 / 4 = 250.00.
        QTest::newRow("sales: 4 for 1000") << "4101" << -1000.0 << "4"
                                           << "P-100" + QString(22, ' ') + "4" + QString(6, ' ') + "250.00" << false
                                           << false;
        // A zero quantity must not be divided by; the price is written as 0.00.
        QTest::newRow("no quantity") << "4101" << -1000.0 << "0" << "P-100" + QString(22, ' ') + "0" + QString(8, ' ') + "0.00"
                                     << false << false;
        // The price is rounded to two decimals: 100 / 3 gives 33.33.
        QTest::newRow("raw material") << "1301" << 100.0 << "3"
                                      << "P-100" + QString(22, ' ') + "3" + QString(7, ' ') + "33.33" << true << false;
        QTest::newRow("sales return: allowance invoice panel")
            << "4102" << 90.0 << "9" << "P-100" + QString(22, ' ') + "9" + QString(7, ' ') + "10.00" << false << true;
    }
    void stockLine()
    {
        QFETCH(QString, account);
        QFETCH(double, amount);
        QFETCH(QString, quantity);
        // The old description puts the item in the first 18 columns and the quantity after them,
        // so opening the editor has to split it back into OLD-ITEM and 7.
        Table& line = lineOf(account, amount, "OLD-ITEM          7");
        ControlItemsEditor e(nullptr, line, false, {}, true);
        QVERIFY(e.stockShown());
        QTEST(e.material(), "material");
        QTEST(e.documentShown(), "document");
        QCOMPARE(e.itemNo, QString("OLD-ITEM"));
        QCOMPARE(e.quantity, QString("7"));
        // The amount shows with two decimals, right-aligned in 13 columns, and keeps its sign.
        QCOMPARE(e.amountText, QString("%1").arg(QString::number(amount, 'f', 2), 13));
        e.itemNo = "P-100";
        e.quantity = quantity;
        // Leaving the quantity pads it to the 10 columns it takes up in the description.
        e.quantityLeft();
        QCOMPARE(e.quantity.size(), 10);
        double out = 0;
        QVERIFY(e.confirm(out));
        QCOMPARE(out, amount);
        line.post();
        QTEST(stored("DSP_NAME"), "dsp");
    }

    // The amount edit decides the unit price and the amount handed back.
    void amountEdited()
    {
        Table& line = lineOf("5201", 0, "");
        ControlItemsEditor e(nullptr, line, false, {}, true);
        e.itemNo = "P-100";
        e.quantity = "8";
        e.amountText = "1,000.005";
        // Leaving the amount reads past the thousands comma, rounds 1,000.005 to 1000.01 and
        // rewrites the text 13 wide.
        e.amountLeft();
        QCOMPARE(e.amount, 1000.01);
        QCOMPARE(e.amountText, QString("      1000.01"));
        double out = 0;
        QVERIFY(e.confirm(out));
        QCOMPARE(out, 1000.01);
        // Column 29, counted from 1, is where the 12-column price starts, after item and quantity.
        // 1000.01 / 8 = 125.00125, written as 125.00.
        QCOMPARE(DbcsMid(line.field("DSP_NAME").asString(), 29, 12), QString("      125.00"));
    }

    void partnerLine_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("dsp");
        QTest::addColumn<QString>("code");
        QTest::newRow("a customer") << "1144" << ComposePartnerDsp("ABC", "B001", "2026/04/30") << "C001";
        QTest::newRow("a chinese customer") << "1144" << ComposePartnerDsp(QStringLiteral("华新电子"), "B2", "") << "C002";
        // A name that matches no customer leaves the code empty, yet confirm still accepts the
        // line and keeps its text.
        QTest::newRow("not a customer") << "1144" << ComposePartnerDsp("NOBODY", "B001", "x") << "";
        QTest::newRow("a vendor") << "2143" << ComposePartnerDsp(QStringLiteral("大同"), "P9", "") << "V001";
    }
    void partnerLine()
    {
        QFETCH(QString, account);
        QFETCH(QString, dsp);
        Table& line = lineOf(account, 10, dsp);
        ControlItemsEditor e(nullptr, line, false, {}, true);
        QVERIFY(e.partnerShown());
        QTEST(e.partnerCode, "code");
        double out = 0;
        QVERIFY(e.confirm(out));
        line.post();
        // Splitting the description on opening and composing it again on confirm must give the
        // same text back.
        QCOMPARE(stored("DSP_NAME"), dsp);
        QCOMPARE(out, 10.0);
    }

    void documentLines()
    {
        // A note line confirmed without its register keeps its description.
        const QString note = "ABC     TK00012345" + QString(22, ' ');
        {
            Table& line = lineOf("1141", 700, note);
            ControlItemsEditor e(nullptr, line, false, {}, true);
            QCOMPARE(e.docCaption, QStringLiteral("应收票据"));
            QCOMPARE(e.docButton, QStringLiteral("新增票据"));
            QCOMPARE(e.docNumber, QString("TK00012345"));
            // Opening only takes the number out of the description; the button changes from adding
            // to changing when the number field is left.
            e.documentLeft();
            QCOMPARE(e.docButton, QStringLiteral("修改票据"));
            double out = 0;
            QVERIFY(e.confirm(out));
            line.post();
            QCOMPARE(stored("DSP_NAME"), note);
            QCOMPARE(out, 700.0);
        }
        // Run by number, the register's key and amount come back.
        SetLineRecordHandler(LineRecordKind::InputTax, [](const LineRecordRequest& r) {
            // The request's number is the invoice number padded to 10 columns with the format
            // after it: "12345678", two spaces, "2". Any other request gets an empty result, which
            // would fail the checks below.
            if (r.op != LineRecordOp::Edit || r.number != "12345678  2")
                return LineRecordResult{};
            return LineRecordResult{true, "  12345678应2     ABC12345678Y", 15.5};
        });
        {
            Table& line = lineOf("1273", 0, "");
            ControlItemsEditor e(nullptr, line, false, {}, true);
            QVERIFY(e.formatShown);
            e.docNumber = "12345678";
            e.docFormat = "2";
            // The result's key replaces the whole description and its 15.5 becomes the amount,
            // which confirm then hands back although the line began at 0.
            e.runDocumentEditor();
            QCOMPARE(e.docButton, QStringLiteral("修改发票"));
            QCOMPARE(e.amount, 15.5);
            double out = 0;
            QVERIFY(e.confirm(out));
            QCOMPARE(out, 15.5);
            QCOMPARE(line.field("DSP_NAME").asString(), QString("  12345678应2     ABC12345678Y"));
        }
        // Without a register: the user is told and nothing changes.
        {
            Table& line = lineOf("1141", 5, note);
            ControlItemsEditor e(nullptr, line, false, {}, true);
            e.runDocumentEditor();
            QCOMPARE(port->messages.size(), 1);
            QCOMPARE(e.docNumber, QString("TK00012345"));
            QCOMPARE(e.amount, 5.0);
        }
    }

    void controlAccount()
    {
        Table& line = lineOf("2191", -500, ComposeDsp({"ABC", "K2", "due"}, {8, 12, 20}));
        ControlItemsEditor e(nullptr, line, false, {}, true);
        QVERIFY(e.controlShown() && e.code3Shown());
        QCOMPARE(e.codePickText(), QStringLiteral("挑选客户"));
        QCOMPARE((QStringList{e.code1, e.code2, e.code3}), (QStringList{"ABC", "K2", "due"}));
        // The first argument counts the codes from 1. The text is cut to the second code's 12
        // columns, so CONTRACT-2026-XYZ becomes CONTRACT-202.
        e.takeStandardDsp(2, "CONTRACT-2026-XYZ");
        QCOMPARE(e.code2, QString("CONTRACT-202"));
        double out = 0;
        QVERIFY(e.confirm(out));
        QCOMPARE(line.field("DSP_NAME").asString(), ComposeDsp({"ABC", "CONTRACT-202", "due"}, {8, 12, 20}));
    }

    void refusals()
    {
        Table& line = lineOf("1144", 10, "", "");
        {
            ControlItemsEditor e(nullptr, line, false, {}, true);
            double out = 0;
            // Each refusal leaves the editor usable, so the same one is filled in step by step
            // until confirm accepts it.
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, e.confirm(out));   // no department
            e.depNo = "A0";
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, e.confirm(out));   // no partner
            e.bill = "B1";
            QVERIFY_THROWS_EXCEPTION(ESilentAbort, e.confirm(out));   // a bill alone is not enough
            e.partner = "ABC";
            QVERIFY(e.confirm(out));
        }
        // Read-only: nothing is written.
        Table& kept = lineOf("6101", 1, "keep");
        ControlItemsEditor ro(nullptr, kept, false, {}, false);
        ro.freeText = "changed";
        double out = 0;
        // Read-only confirm returns false instead of throwing, and never puts the line into
        // editing.
        QVERIFY(!ro.confirm(out));
        QVERIFY(!kept.isEditing());
        QCOMPARE(kept.field("DSP_NAME").asString(), QString("keep"));
    }

    void userItems()
    {
        Table& line = lineOf("6101", 1, "x");
        TablePtr src = OpenTable("ACJRMA");
        TablePtr items = NewTable("_AcjrmA", TempDatabase());
        CopyToWorkTable(*src, *items, 0, "_AcjrmA");
        CloseTable(src);
        // The row stays in insert state, unposted, while the editor works on it; the test posts it
        // itself at the end.
        items->append();
        items->setValue("JRN_NO", "260310001");
        items->setValue("I_NAME02", "old");
        {
            ControlItemsEditor e(items.get(), line, true, {}, true);
            QVERIFY(e.userItemsShown());
            // userItems counts from 0, so index 1 is I_NAME02 and index 7 is I_NAME08.
            QVERIFY(!e.userItems[0].on && e.userItems[1].on && e.userItems[7].on);
            // Only items switched on take up a row, 23 apart: the first at 7, the second at 30,
            // and the total height 53.
            QCOMPARE(e.userItems[1].top, 7);
            QCOMPARE(e.userItems[7].top, 30);
            QCOMPARE(e.userItemsHeight, 53);
            QCOMPARE(e.userItems[7].width, 6);
            QCOMPARE(e.userItems[1].caption, QString("自定义项02"));
            QVERIFY(e.userItems[7].hasPick && !e.userItems[4].hasPick);
            QVERIFY(e.itemBuffer());
            QCOMPARE(e.itemBuffer()->field("I_NAME02").asString(), QString("old"));
            // The change goes into the editor's buffer; after confirm it is read from the items
            // row, with the untouched I_NAME02 still there.
            e.itemBuffer()->setValue("I_NAME08", "v8");
            double out = 0;
            QVERIFY(e.confirm(out));
        }
        QCOMPARE(items->field("I_NAME02").asString(), QString("old"));
        QCOMPARE(items->field("I_NAME08").asString(), QString("v8"));
        items->post();
        CloseTable(items);
    }

    void copyPrevious()
    {
        Table& line = lineOf("6101", 1, "first line");
        // The new row makes "first line" the previous one; it stays unposted, as when a user is
        // still typing it.
        line.append();
        line.setValue("SBJ_NO", "6101");
        line.setValue("DEP_NO", "A0");
        ControlItemsEditor e(nullptr, line, false, {}, true);
        e.copyPreviousDsp();
        QCOMPARE(e.freeText, QString("first line"));
        // The copied text reaches the line at once, without confirm, and the row must still be in
        // insert state afterwards.
        QCOMPARE(line.field("DSP_NAME").asString(), QString("first line"));
        QCOMPARE(line.state(), Table::State::Insert);
        // Drops the unposted row before cleanup() closes the table.
        line.cancel();
    }
};

// Runs without a GUI application, so the editor under test must not create widgets.
QTEST_GUILESS_MAIN(TstControlItems)
#include "tst_controlitems.moc"
