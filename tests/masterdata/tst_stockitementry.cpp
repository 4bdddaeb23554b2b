// The product and material windows without their widgets: the typed
// openings, the refusals that protect items, the rights of the actions, the
// number change as the user asks for it, and for products the members
// window, the structure check, the structure copy and the fetch from
// vouchers.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "masterdata/MaterialEntry.h"
#include "masterdata/ProductEntry.h"
#include "masterdata/Products.h"
#include "support_partnerfixture.h"
#include "support_stockitems.h"

#include <QtTest>

using namespace qw;
using namespace stocktest;

// Drives the product and material controllers directly against one fixture database, with the
// dialogs replaced by scripted answers. Before each test the tables are emptied and a small base
// of rows is put back; the test then adds its own rows, opens a controller, types into its fields
// and reads the tables again. Refusals come back as text from the fixture's refusal(), while
// questions and notices are read from its message port. Most tests for both kinds share one body
// and take the kind from their data rows. A row inserted after a controller has opened needs a
// refresh of its master data set before the controller is used on it.
class TstStockItemEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;
    // One scripted picker serves all tests. A test sets its next reaction, choose() or leave(),
    // just before typing the text that opens the list.
    partnertest::ScriptedPicker picks;

    // Returns a controller that is already open, with the picker attached before Create(). Any
    // kind other than "product" gives the material controller, so a misspelt data row would test
    // materials without complaint.
    std::unique_ptr<StockItemEntryController> makeEntry(const QString& kind)
    {
        std::unique_ptr<StockItemEntryController> e;
        if (kind == QLatin1String("product"))
            e = std::make_unique<ProductEntryController>();
        else
            e = std::make_unique<MaterialEntryController>();
        picks.attach(*e);
        e->Create();
        return e;
    }
    // Typing goes through the field's setText, not straight into the table, so the checks and
    // calculations tied to the field run as they do for a user. That is why a call to type() can
    // itself be the refused action.
    void type(EntryController& e, const QString& field, const QString& text)
    {
        e.DS().table()->field(field).setText(text);
    }
    // Sorted, so that the expected lists do not depend on the order in which the check writes its
    // rows.
    QStringList errors()
    {
        const ResultSet rs = Query(fx->db, "ERRREP").select({"ERR_MESS"}).exec();
        QStringList l;
        for (int i = 0; i < rs.size(); ++i)
            l << rs.text(i, "ERR_MESS");
        l.sort();
        return l;
    }
    // The opening amount is stored as quantity times price: addProduct("K3", true, 2, 5) gives
    // BEG_AMT 10. With the defaults the amount is 0 and the product has no opening.
    void addProduct(const QString& no, bool assembled = false, double qty = 0, double price = 0)
    {
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", no}, {"IS_ASM", assembled}, {"BEG_QTY", qty}, {"INPRC", price},
                                    {"BEG_AMT", qty * price}});
    }
    // Neither number has to exist in ACPRD. The structure check test relies on this to store a
    // member X9 and a parent Z9 that are not products.
    void addMember(const QString& product, const QString& member, double qty = 1, const QString& remark = {})
    {
        InsertRow(fx->db, "APRDM", {{"PRD_NO", product}, {"ASM_PRD", member}, {"ASM_QTY", qty}, {"REMARK", remark},
                                    {"IS_ASM", true}});
    }

private Q_SLOTS:
    // The fixture is built once and shared; the separation between tests rests on init().
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        // The tables a test reads or writes must be named here, or rows of an earlier test would
        // change the counts and lists of a later one.
        fx->reset({"ACPRD", "APRDM", "ACMAT", "AMATM", "ACJRM", "ACSBJ", "ERRREP"});
        // The reset empties the item tables, so the built-in row is put back in both. It counts in
        // plain row counts of ACPRD, as the last check of the voucher fetch shows.
        InsertRow(fx->db, "ACPRD", {{"PRD_NO", "YEAR-CLOSED"}});
        InsertRow(fx->db, "ACMAT", {{"MAT_NO", "YEAR-CLOSED"}});
        AddStockChart(fx->db);
        SetRoleAccounts(fx->db);
        // The decimals are globals and outlive a test, so they are set again each time. Amount and
        // price keep two places, the quantity none.
        AmountDecimals = 2;
        PriceDecimals = 2;
        QuantityDecimals = 0;
    }

    // Shared by the tests that need nothing but the kind. Qt Test does not run slots ending in
    // _data as tests, so it can stand among them.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("product") << "product";
        QTest::newRow("material") << "material";
    }

    void openingAmountFollowsQuantityAndPrice_data() { kinds_data(); }
    void openingAmountFollowsQuantityAndPrice()
    {
        QFETCH(QString, kind);
        auto e = makeEntry(kind);
        const QString key = e->Spec().keyField;
        QVERIFY(e->New());
        // The trailing blanks are deliberate: after the save the row must be found under plain N1.
        type(*e, key, "N1  ");
        type(*e, "BEG_QTY", "3");
        type(*e, "INPRC", "2.50");
        // 3 times 2.50 gives 7.5, worked out as soon as the price is typed and before any save.
        QCOMPARE(e->Buffer().field("BEG_AMT").asFloat(), 7.5);
        // A typed amount stands until the quantity or price is typed again.
        type(*e, "BEG_AMT", "8");
        QCOMPARE(e->Buffer().field("BEG_AMT").asFloat(), 8.0);
        QVERIFY(e->Save());
        // The stored amount is 8 and not 7.5, so saving does not work the amount out again from
        // quantity and price.
        const ResultSet rs = Query(fx->db, e->Spec().table).where(Cond::eq(key, "N1")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.number(0, "BEG_AMT"), 8.0);
        // The test never types a user name; the save has to fill it in.
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
    }

    void typedNumberAndParentChecks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // A single blank counts as empty here, while the material row further down uses a truly
        // empty text. The messages are compared whole, including the blanks inside and at the end.
        QTest::newRow("product number empty") << "product" << "PRD_NO" << " " << "品    号 必须输入!";
        QTest::newRow("product number taken") << "product" << "PRD_NO" << "P1" << "品    号 P1 已经存在, 不能重复! ";
        QTest::newRow("product its own parent") << "product" << "UP_PRD" << "N1" << "上级品号错误";
        QTest::newRow("material number empty") << "material" << "MAT_NO" << "" << "料    号 必须输入!";
        QTest::newRow("material number taken") << "material" << "MAT_NO" << "P1" << "料    号 P1 已经存在, 不能重复! ";
        QTest::newRow("material its own parent") << "material" << "UP_MAT" << "N1" << "上级料号错误";
    }
    void typedNumberAndParentChecks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto e = makeEntry(kind);
        // P1 goes in after the controller was opened, hence the refresh before the new row is
        // started.
        InsertRow(fx->db, e->Spec().table, {{e->Spec().keyField, "P1"}});
        e->MasterDataSet()->refresh();
        QVERIFY(e->New());
        // The parent cases need the item's own number first, since the fault is a parent equal to
        // it. For the number cases the tested text must be the first one typed.
        if (field != e->Spec().keyField)
            type(*e, e->Spec().keyField, "N1");
        // The item itself is not in the file yet: the list offers it.
        picks.choose("N1");
        QCOMPARE(fx->refusal([&] { type(*e, field, text); }), message);
    }

    // Each kind has one item per reason to refuse and one free item. For the free item the
    // expected text is not a refusal but the question asked before the deletion.
    void protectedItemsAreNotDeleted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("message");
        QTest::newRow("built-in product") << "product" << "YEAR-CLOSED" << "系统内建单品，不得更改  ";
        QTest::newRow("product with opening") << "product" << "Q1" << "已有期初数量，不得删除  ";
        QTest::newRow("product with members") << "product" << "K1" << "已有组合品，不得删除  ";
        QTest::newRow("free product") << "product" << "F1" << "是否确定删除该笔 期初单品建档 F1 ?";
        QTest::newRow("built-in material") << "material" << "YEAR-CLOSED" << "系统内建单品，不得更改  ";
        QTest::newRow("material with opening") << "material" << "Q1" << "已有期初数量，不得删除  ";
        QTest::newRow("material in a bill") << "material" << "K1" << "已有专案数量，不得删除  ";
        QTest::newRow("free material") << "material" << "F1" << "是否确定删除该笔 期初料品建档 F1 ?";
    }
    void protectedItemsAreNotDeleted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, item);
        QFETCH(QString, message);
        const bool product = kind == QLatin1String("product");
        const QString table = product ? "ACPRD" : "ACMAT";
        const QString key = product ? "PRD_NO" : "MAT_NO";
        InsertRow(fx->db, table, {{key, "Q1"}, {"BEG_QTY", 2.0}});
        InsertRow(fx->db, table, {{key, "K1"}});
        InsertRow(fx->db, table, {{key, "F1"}});
        // For a product the protection comes from owning members: K1 is refused, while F1, which
        // is merely a member of K1, is the row expected to go. For a material it comes from a
        // project's bill line.
        if (product)
            addMember("K1", "F1");
        else
            InsertRow(fx->db, "AMATM", {{"MAT_NO", "K1"}, {"PRJ_NO", "J1"}});
        // Opened after the rows are in, so no refresh is needed.
        auto e = makeEntry(kind);
        QVERIFY(e->MasterDataSet()->findKey({item}));
        const QString refused = fx->refusal([&] {
            // The answer has to be waiting before Delete() runs, because the question is asked
            // inside that call.
            fx->port->answer(1);
            e->Delete();
        });
        // The table is asked, not the controller, so a refusal that came after the row had gone
        // would still fail the test.
        const bool deleted = !Query(fx->db, table).where(Cond::eq(key, item)).exists();
        QCOMPARE(deleted, item == QLatin1String("F1"));
        // A refusal arrives as an exception text, the question for the free item through the port;
        // whichever there is gets compared.
        QCOMPARE(refused.isEmpty() ? fx->port->lastMessage() : refused, message);
    }

    void builtInItemIsNeverChanged_data() { kinds_data(); }
    void builtInItemIsNeverChanged()
    {
        QFETCH(QString, kind);
        auto e = makeEntry(kind);
        QVERIFY(e->MasterDataSet()->findKey({"YEAR-CLOSED"}));
        // A valid new number is ready, so a rename that got past the protection would really
        // change the row, and the last check would notice.
        e->AskText = [](const QString&, const QString&, const QString&) { return std::optional<QString>("X1"); };
        QCOMPARE(fx->refusal([&] { e->Edit(); }), QString("系统内建单品，不得更改  "));
        QCOMPARE(fx->refusal([&] { e->ChangeItemNo(); }), QString("系统内建单品，不得更改  "));
        QCOMPARE(fx->refusal([&] { e->CanOpenDetail(); }), QString("系统内建单品，不得更改  "));
        // The refused Edit() must not leave the controller half way into editing.
        QCOMPARE(e->State(), int(StBrowse));
        QVERIFY(Query(fx->db, e->Spec().table).where(Cond::eq(e->Spec().keyField, "YEAR-CLOSED")).exists());
    }

    void rightsAreCheckedPerAction_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("action");
        for (const auto& [kind, first] : {std::pair{"product", 66}, std::pair{"material", 73}}) {
            // The order matters: the index is added to the first position. Products run from 66
            // for new to 71 for the members, materials from 73 to 78, so ActItemNo is 70 for one
            // and 77 for the other.
            const int actions[] = {ActNew, ActEdit, ActDelete, ActFind, ActItemNo, ActItemDetail};
            for (int i = 0; i < 6; ++i)
                QTest::addRow("%s %d", kind, first + i) << QString(kind) << first + i << actions[i];
        }
        // 72 lies between the two runs and belongs to the structure check, which materials do not
        // have.
        QTest::newRow("product check 72") << "product" << 72 << int(ActItemCheck);
    }
    void rightsAreCheckedPerAction()
    {
        QFETCH(QString, kind);
        QFETCH(int, position);
        QFETCH(int, action);
        auto e = makeEntry(kind);
        // The product is made an assembled one so that the members window cannot be refused for
        // that reason instead of the right.
        QVariantMap item{{e->Spec().keyField, "A1"}};
        if (kind == QLatin1String("product"))
            item.insert("IS_ASM", true);
        InsertRow(fx->db, e->Spec().table, item);
        e->MasterDataSet()->refresh();
        QVERIFY(e->MasterDataSet()->findKey({"A1"}));
        e->AskText = [](const QString&, const QString&, const QString&) { return std::optional<QString>("X1"); };
        // The position handed over is the one whose action must then be refused.
        partnertest::GrantRights({position});
        // Cleared so that the message read below can only come from the action itself.
        fx->port->clear();
        bool ran = false;
        switch (action) {
        case ActItemNo: ran = e->ChangeItemNo(); break;
        case ActItemDetail: ran = e->CanOpenDetail(); break;
        // CheckStructure() returns the number of faults, and 0 is a completed check, so only a
        // negative result means it did not run. The cast holds because the one row with this
        // action has the kind product.
        case ActItemCheck: ran = static_cast<ProductEntryController*>(e.get())->CheckStructure() >= 0; break;
        default: ran = partnertest::RunEntryAction(*e, action);
        }
        QVERIFY(!ran);
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QVERIFY(Query(fx->db, e->Spec().table).where(Cond::eq(e->Spec().keyField, "A1")).exists());
    }

    void numberChangeAsksAndTells_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");   // "(cancel)" leaves the box
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("product renamed") << "product" << "B1  " << "B1" << "共计更改凭证分录共 1 笔.";
        QTest::newRow("product cancelled") << "product" << "(cancel)" << "A1" << "";
        QTest::newRow("product unchanged") << "product" << "A1" << "A1" << "";
        QTest::newRow("product emptied") << "product" << "  " << "A1" << "新品号 必须输入!";
        // The answer has 20 characters; the stored number keeps the first 18, the B and 17 digits.
        QTest::newRow("product cut to 18") << "product" << "B1234567890123456789" << "B12345678901234567"
                                           << "共计更改凭证分录共 1 笔.";
        QTest::newRow("material renamed") << "material" << "B1" << "B1" << "共计更改凭证分录共 1 笔.";
        QTest::newRow("material emptied") << "material" << "" << "A1" << "新料号 必须输入!";
    }
    void numberChangeAsksAndTells()
    {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        auto e = makeEntry(kind);
        const QString key = e->Spec().keyField;
        InsertRow(fx->db, e->Spec().table, {{key, "A1"}});
        // The voucher line carries the item number in its description, on an account that suits
        // the kind. It is the one line counted in the message after a rename.
        AddLine(fx->db, "V1", 110, kind == QLatin1String("product") ? "4101" : "1301", Dsp("A1", "  1"));
        e->MasterDataSet()->refresh();
        QVERIFY(e->MasterDataSet()->findKey({"A1"}));
        QStringList asked;
        e->AskText = [&](const QString& title, const QString& prompt, const QString& text) -> std::optional<QString> {
            // Each call adds three texts, so the comparison below also fails if the question is
            // put twice or not at all.
            asked << title << prompt << text;
            if (answer == QLatin1String("(cancel)"))
                return std::nullopt;
            return answer;
        };
        fx->port->clear();
        // An emptied number comes back as a refusal. Cancelled and unchanged ones end quietly,
        // which is why the port is cleared first and an empty message expected.
        const QString refused = fx->refusal([&] { e->ChangeItemNo(); });
        const bool product = kind == QLatin1String("product");
        QCOMPARE(asked, (QStringList{product ? "更改品号 -- A1" : "更改料号 -- A1", product ? "新品号:" : "新料号:", "A1"}));
        QCOMPARE(refused.isEmpty() ? fx->port->lastMessage() : refused, message);
        QVERIFY(Query(fx->db, e->Spec().table).where(Cond::eq(key, stored)).exists());
        // After a rename the controller must still stand on the same item, now under its new
        // number.
        QCOMPARE(e->CurrentNo(), stored);
    }

    // One error row per broken rule.
    void structureCheckReportsEachFault()
    {
        addProduct("A1");
        addProduct("A2");
        addProduct("K1", true);
        addMember("K1", "A1");
        addMember("K1", "X9");    // not a product
        addMember("K1", "K3");    // assembled itself
        // 2 times 5 leaves an opening amount of 10, which an assembled product may not have. K3
        // thus breaks two rules, this one and being a member of K1.
        addProduct("K3", true, 2, 5);
        addMember("K3", "A2");
        addProduct("K4", true);   // no members
        addProduct("P2");         // members but not assembled
        addMember("P2", "A1");
        addMember("Z9", "A1");    // no such product
        // The assembled products on 5201 and 520301 are reported as purchases. The two lines after
        // them show that both conditions are needed: the same product on 4101 passes, and so does
        // a plain product on 5201.
        AddLine(fx->db, "J001", 110, "5201", Dsp("K1", "  1"));
        AddLine(fx->db, "J002", 110, "520301", Dsp("K3", "  1"));
        AddLine(fx->db, "J003", 110, "4101", Dsp("K1", "  1"));   // sold: fine
        AddLine(fx->db, "J004", 110, "5201", Dsp("A1", "  1"));   // a plain product bought: fine
        ProductEntryController e;
        e.Create();
        fx->port->answer(1);
        // Two bad members of K1, the opening of K3, the empty K4, P2, Z9 and the two vouchers make
        // 8. The return value must match the number of rows in ERRREP.
        QCOMPARE(e.CheckStructure(), 8);
        QCOMPARE(fx->port->messages.first().first, QString("是否确定检查结合商品之结构?"));
        QCOMPARE(errors(), (QStringList{"错误：K1 成员 K3 为组合商品", "错误：K1 成员 X9 不存在单品档",
                                        "错误：K3 为组合商品却有期初金额", "错误：K4 为组合商品却无结构存在",
                                        "错误：P2 非组合商品", "错误：Z9 非组合商品",
                                        "错误：凭证编号 J001 有组合商品 K1 进货",
                                        "错误：凭证编号 J002 有组合商品 K3 进货"}));
    }

    void soundStructureSaysSo()
    {
        addProduct("A1");
        addProduct("K1", true);
        addMember("K1", "A1");
        ProductEntryController e;
        e.Create();
        // The check asks before it starts, even when there is nothing to find.
        fx->port->answer(1);
        QCOMPARE(e.CheckStructure(), 0);
        QCOMPARE(fx->port->lastMessage(), QString("结构无任何错误!"));
        QVERIFY(errors().isEmpty());
    }

    void structureCopyWritesTheSourceMembers()
    {
        addProduct("A1");
        addProduct("C1");
        addProduct("D1");
        addProduct("K1", true);
        addProduct("K2", true);
        // Source and target share C1 with different quantities and remarks, A1 is only in the
        // source and D1 only in the target, so one copy shows adding, overwriting and keeping.
        addMember("K1", "A1", 2, "甲");
        addMember("K1", "C1", 1);
        addMember("K2", "C1", 5, "旧");
        addMember("K2", "D1", 3);
        ProductEntryController e;
        e.Create();
        // The current row is the source; the dialog is asked only for the target.
        QVERIFY(e.MasterDataSet()->findKey({"K1"}));
        QString asked;
        e.AskCopyTarget = [&](const QString& source) {
            asked = source;
            return std::optional<QString>("K2");
        };
        fx->port->answer(1);
        QVERIFY(e.CopyStructure());
        QCOMPARE(asked, QString("K1"));
        // Ordered by member, the rows are A1, C1 and D1, and the indexes below rely on that. K2
        // had two members and gains one.
        const ResultSet rs = Query(fx->db, "APRDM").where(Cond::eq("PRD_NO", "K2")).orderBy("ASM_PRD").exec();
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.text(0, "ASM_PRD"), QString("A1"));
        QCOMPARE(rs.number(0, "ASM_QTY"), 2.0);
        QCOMPARE(rs.text(0, "REMARK"), QString("甲"));
        QCOMPARE(rs.text(0, "USERNAME"), QString("拷贝结构"));
        QCOMPARE(rs.number(1, "ASM_QTY"), 1.0);     // C1 follows the source
        // The old remark is gone as well: a shared member takes over the source's empty remark,
        // not just its quantity.
        QCOMPARE(rs.text(1, "REMARK"), QString());
        QCOMPARE(rs.text(2, "ASM_PRD"), QString("D1"));   // the target's own stays
        // Only an assembled product other than the source takes a copy.
        QVERIFY(!AssemblyCopyTargetValid(fx->db, "K1", "K1"));
        QVERIFY(!AssemblyCopyTargetValid(fx->db, "K1", "A1"));
        QVERIFY(!AssemblyCopyTargetValid(fx->db, "K1", "NO"));
        // Blanks around the typed target do not matter.
        QVERIFY(AssemblyCopyTargetValid(fx->db, "K1", " K2 "));
        // A plain product has no structure to copy.
        QVERIFY(e.MasterDataSet()->findKey({"A1"}));
        QCOMPARE(fx->refusal([&] { e.CopyStructure(); }), QString("非组合品!"));
    }

    void fetchFromVouchersAddsOnlyNewNumbers()
    {
        addProduct("A1");
        // N1 stands on two lines with the prices 12.50 and 11.00, yet must become a single
        // product.
        AddLine(fx->db, "V1", 110, "5201", Dsp("N1", "     2.000       12.50"));
        AddLine(fx->db, "V1", 120, "520101", Dsp("N1", "     1.000       11.00"));
        AddLine(fx->db, "V2", 110, "4101", Dsp("甲乙", "     1.000      abc"));
        AddLine(fx->db, "V2", 120, "4101", Dsp("A1", "     1.000       9.00"));
        AddLine(fx->db, "V3", 110, "4101", Dsp("", "     1.000       9.00"));   // no number
        AddLine(fx->db, "V4", 110, "6101", Dsp("U1", "     1.000       9.00"));   // no product account
        ProductEntryController e;
        e.Create();
        // N1 and 甲乙 are new. A1 exists already, one line has no number, and the account of U1 does
        // not count.
        QCOMPARE(e.FetchFromVouchers(), 2);
        QCOMPARE(fx->port->lastMessage(), QString("总共从凭证获取[ 2 ]笔单品!"));
        // Fetched rows carry this text as their user name, which tells them apart from rows
        // entered by hand.
        const ResultSet rs = Query(fx->db, "ACPRD").where(Cond::eq("USERNAME", "从凭证获取")).orderBy("PRD_NO").exec();
        QCOMPARE(rs.size(), 2);
        QCOMPARE(rs.text(0, "PRD_NO"), QString("N1"));
        // With no name to be had from the voucher line, the number serves as the description too.
        QCOMPARE(rs.text(0, "DESP1"), QString("N1"));
        QCOMPARE(rs.text(0, "UNIT"), QString("PCS"));
        QCOMPARE(rs.number(0, "INPRC"), 11.0);          // the lower price text comes first
        QCOMPARE(rs.text(0, "SBJ_NO"), QString("120101"));
        QCOMPARE(rs.text(1, "PRD_NO"), QString("甲乙"));
        QCOMPARE(rs.number(1, "INPRC"), 0.0);           // not a number
        // A second fetch adds nothing, since the numbers are now in the file.
        QCOMPARE(e.FetchFromVouchers(), 0);
        QCOMPARE(fx->port->lastMessage(), QString("总共从凭证获取[ 0 ]笔单品!"));
        // The built-in row, A1, N1 and 甲乙.
        QCOMPARE(Query(fx->db, "ACPRD").count().scalar().toInt(), 4);
    }

    void membersAreCheckedAndPriced()
    {
        addProduct("K1", true);
        addProduct("A1", false, 0, 8);
        addProduct("A2", false, 0, 3);
        addMember("K1", "A2");
        ProductEntryController owner;
        owner.Create();
        QVERIFY(owner.MasterDataSet()->findKey({"K1"}));
        PriceDecimals = 2;
        // The controller works on the member data set of the owner, which stands on K1. The owner
        // is declared first and so outlives it.
        AssemblyMemberController e(owner.Members(), "K1", true);
        picks.attach(e);
        e.Create();
        QCOMPARE(e.Caption(), QString("K1 --- 组合商品建档[浏览中]"));
        QVERIFY(e.New());
        QCOMPARE(fx->refusal([&] { type(e, "ASM_PRD", "K1"); }), QString("品名不可为组合母件"));
        QCOMPARE(fx->refusal([&] { type(e, "ASM_PRD", "A2"); }), QString("品    名 A2 已经存在, 不能重复! "));
        // Not a product: the list; leaving it refuses the input.
        picks.leave();
        // "(silent)" stands for a refusal that shows no message.
        QCOMPARE(fx->refusal([&] { type(e, "ASM_PRD", "Q"); }), QString("(silent)"));
        type(e, "ASM_PRD", "A1");
        // The price is taken over from the member's own product row.
        QCOMPARE(e.Buffer().field("INPRC").asFloat(), 8.0);
        type(e, "ASM_QTY", "0.125");
        // 0.125 times 8 gives 1. Quantities are set to no decimals in init(), so a member quantity
        // rounded by that setting would give 0 here.
        QCOMPARE(e.Buffer().field("ASM_AMT").asFloat(), 1.0);
        QVERIFY(e.Save());
        const ResultSet rs = Query(fx->db, "APRDM").where(Cond::eq("ASM_PRD", "A1")).exec();
        QCOMPARE(rs.size(), 1);
        // The parent number was never typed; it comes from the number given to the constructor.
        QCOMPARE(rs.text(0, "PRD_NO"), QString("K1"));
        QVERIFY(rs.value(0, "IS_ASM").toBool());
        QCOMPARE(rs.value(0, "CRE_DA").toDate(), QDate::currentDate());
        QCOMPARE(e.ModalResult(), int(MrOk));
    }

    void membersWindowOnlyForAssembledProducts()
    {
        addProduct("A1");
        ProductEntryController e;
        e.Create();
        QVERIFY(e.MasterDataSet()->findKey({"A1"}));
        // The refusal names the current product, so the row found before the call decides the
        // text.
        QCOMPARE(fx->refusal([&] { e.CanOpenMembers(); }), QString("A1 非组合商品! "));
    }
};

// No GUI application is created, so no widget may be constructed in these tests.
QTEST_GUILESS_MAIN(TstStockItemEntry)
#include "tst_stockitementry.moc"
