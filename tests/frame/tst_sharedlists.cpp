// Code lists for combo boxes, the base currency, the open-bill work table
// built from opening items and voucher lines, and the voucher drill-down.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// The currency table belongs to the treasury; tests make it when the
// catalogue does not declare it yet.
void ensureCurrencies(const std::shared_ptr<Database>& db)
{
    // A table that already exists is kept with its own definition. Creating it is left to the case
    // where the catalogue has none.
    if (db->hasTable("ACDOL"))
        return;
    TableDef d;
    d.name = "ACDOL";
    d.fields = {{"DOL_NO", FieldType::String, 3}, {"DOL_NAME", FieldType::String, 12},
                {"RATE", FieldType::Float, 0, 4}};
    d.primaryKey = {"DOL_NO"};
    db->createTable(d);
}

// Inserts one opening item into the given table. The account is fixed at 1144, so tests vary only
// partner, bill and amount; other columns stay unset.
void addItem(const std::shared_ptr<Database>& db, const QString& table, const QString& partner,
             const QString& bill, double amount)
{
    InsertRow(db, table, {{"SBJ_AB", partner}, {"CSH_NO", bill}, {"SBJ_NO", "1144"}, {"JRAMT", amount}});
}

} // namespace

class TstSharedLists : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::shared_ptr<Database> db;

private Q_SLOTS:
    // Runs before each test, so rows added by one test never reach the next. The root comes first
    // because the year database is taken from it.
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        db = root->yearDb();
    }
    void cleanup()
    {
        // Qt Test calls this after a failed test as well. The database handle is given up before
        // the root that supplied it, and the two global settings go back to their defaults so that
        // the next test does not inherit them.
        db.reset();
        port.reset();
        root.reset();
        UseDebitCreditEntry = false;
        SetVoucherEntryOpeners({}, {});
    }

    void codeListsAndCurrencies()
    {
        ensureCurrencies(db);
        // The two currencies differ in rate, 32.5 against 1.0. The checks below expect NTD to be
        // the base currency and to be missing from the foreign list.
        InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", "美元"}, {"RATE", 32.5}});
        InsertRow(db, "ACDOL", {{"DOL_NO", "NTD"}, {"DOL_NAME", "新台币"}, {"RATE", 1.0}});
        InsertRow(db, "DEPART", {{"DEP_NO", "02"}, {"DEP_NAME", "业务部"}});
        InsertRow(db, "DEPART", {{"DEP_NO", "1"}, {"DEP_NAME", "总务"}});
        // The stale entry shows that the loader replaces the list: one item is expected
        // afterwards, not two.
        QStringList l{"stale"};
        LoadForeignCurrencyItems(l);
        QCOMPARE(l, QStringList{"USD 美元\tUSD"});
        // An item is the shown text, a tab and the code. From "USD 美元\tUSD" the code is USD and
        // the shown part is "USD 美元".
        QCOMPARE(CodeOfListItem(l.first()), QString("USD"));
        QCOMPARE(ShownListItem(l.first()), QString("USD 美元"));
        QCOMPARE(CodeOfComboText(l.first()), QString("USD"));
        QCOMPARE(CodeOfComboText("USD 美元"), QString("USD"));
        // Text without a tab or a name is taken as a bare code, with the blanks around it removed.
        QCOMPARE(CodeOfComboText(" JPY "), QString("JPY"));
        QCOMPARE(ShownTextOfCode(l, "USD"), QString("USD 美元"));
        // A code that the list lacks comes back unchanged instead of as empty text.
        QCOMPARE(ShownTextOfCode(l, "JPY"), QString("JPY"));
        QCOMPARE(GetBaseCurrency(), QString("NTD"));
        QVERIFY(IsBaseCurrency("NTD"));
        QVERIFY(!IsBaseCurrency("USD"));
        QVERIFY(!IsBaseCurrency("JPY"));
        LoadDepartmentItems(l);
        // Codes are text: "02" stands before "1", while by number it would come after.
        QCOMPARE(l, (QStringList{"02 业务部\t02", "1 总务\t1"}));
        LoadBigClassItems(l);
        QCOMPARE(l.size(), 8);
        QCOMPARE(l.first(), QString("1 资产\t1"));
        QCOMPARE(CurrencyComboItems(), (QStringList{"(综合本位币)", "NTD 新台币", "USD 美元"}));
        // Combo items carry no tab, and a short code is padded: "1" takes two columns plus the
        // separating blank, so two blanks precede the name. The first entry stands for no
        // particular choice.
        QCOMPARE(DepartmentComboItems(), (QStringList{"(所有部门)", "02 业务部", "1  总务"}));
        InsertRow(db, "ACMID", {{"MID_NO", "11"}, {"BIG_NO", "1"}});
        QVERIFY(MidClassExists("11"));
        QVERIFY(!MidClassExists("12"));
        QVERIFY(!ProjectExists("P1"));
    }

    void openBillTables_data()
    {
        // Each row gives the partner asked for, whether ACREC exists, and the expected
        // "partner:bill" texts in index order.
        QTest::addColumn<QString>("partner");
        QTest::addColumn<bool>("withSource");
        QTest::addColumn<QStringList>("bills");
        // ALLSBJAB selects every partner. The expected order is partner, then bill, which differs
        // from the order of insertion: B2 goes in before A1 but comes out after it.
        QTest::newRow("every partner") << "ALLSBJAB" << true << QStringList{"东元:C3", "大同:A1", "大同:B2"};
        QTest::newRow("one partner, trailing blanks") << "大同  " << true << QStringList{"大同:A1", "大同:B2"};
        QTest::newRow("a partner without items") << "声宝" << true << QStringList{};
        QTest::newRow("no opening items table") << "ALLSBJAB" << false << QStringList{};
    }
    void openBillTables()
    {
        QFETCH(QString, partner);
        QFETCH(bool, withSource);
        QFETCH(QStringList, bills);
        addItem(db, "ACREC", "东元", "C3", 300);
        addItem(db, "ACREC", "大同", "B2", 200);
        addItem(db, "ACREC", "大同", "A1", 100);
        // Z9 is in none of the expected lists, so with these arguments the work table must be
        // filled from ACREC and not from ACPAY.
        addItem(db, "ACPAY", "大同", "Z9", 900);
        if (!withSource)
            db->dropTable("ACREC");
        // The table starts without a database or a name; StartOpenBillTables gives it both, and
        // also selects the index that the walk below relies on.
        Table bills2(nullptr, QString());
        StartOpenBillTables(bills2, true, true, partner);
        QVERIFY(bills2.isOpen());
        QCOMPARE(bills2.tableName(), QString("T_RP"));
        QCOMPARE(bills2.indexName(), QString("T_RP2"));
        QStringList seen;
        for (bills2.first(); !bills2.eof() && bills2.hasRecord(); bills2.next())
            seen << bills2.field("SBJ_AB").asString() + ":" + bills2.field("CSH_NO").asString();
        QCOMPARE(seen, bills);
        // Open already: nothing happens.
        StartOpenBillTables(bills2, true, false, partner);
        // The second call passes a different third argument, yet the count stays the same, for
        // example 3 for every partner.
        QCOMPARE(bills2.recordCount(), bills.size());
    }

    void openBillLinesTakeTheDescriptionApart()
    {
        Table bills(nullptr, QString());
        StartOpenBillTables(bills, true, true, "ALLSBJAB");
        TableDef d;
        d.name = "TLINE";
        d.fields = {{"JRN_NO", FieldType::String, 9}, {"SBJ_NO", FieldType::String, 10},
                    {"DSP_NAME", FieldType::String, 40}, {"JRAMT", FieldType::Float, 0, 2},
                    {"RATE", FieldType::Float, 0, 4}, {"FOR_AMT", FieldType::Float, 0, 2},
                    {"FORCE_DC", FieldType::Boolean}};
        db->createTable(d);
        // The expected values fit columns in which a Chinese character counts as two: 大同公司 fills
        // 1-8, INV-00001 fills 9-17, and the rest from 18 on starts with the due date.
        InsertRow(db, "TLINE", {{"JRN_NO", "260105001"}, {"SBJ_NO", "114401"},
                                {"DSP_NAME", "大同公司INV-000012026/03/31三月货款"}, {"JRAMT", -1500.0},
                                {"RATE", 32.5}, {"FOR_AMT", -46.15}, {"FORCE_DC", true}});
        // Rate, foreign amount and the flag are left unset here, so a line without them must be
        // accepted too.
        InsertRow(db, "TLINE", {{"JRN_NO", "260105002"}, {"SBJ_NO", "1144"}, {"DSP_NAME", "ABCDEFGH1234"},
                                {"JRAMT", 10.0}});
        Table line(db, "TLINE");
        line.open();
        for (line.first(); !line.eof() && line.hasRecord(); line.next())
            AddOpenBillLine(bills, line);
        // A successful findKey moves to the record found, and the field checks below read that
        // record. The key is partner plus bill.
        QVERIFY(bills.findKey({"大同公司", "INV-00001"}));
        QCOMPARE(bills.field("JRN_NO").asString(), QString("260105001"));
        QCOMPARE(bills.field("DUE_DA").asDate(), QDate(2026, 3, 31));
        // The remainder keeps the date text, although the date is also stored in DUE_DA.
        QCOMPARE(bills.field("R16").asString(), QString("2026/03/31三月货款"));
        QCOMPARE(bills.field("JRAMT").asFloat(), -1500.0);
        QCOMPARE(bills.field("RATE").asFloat(), 32.5);
        QCOMPARE(bills.field("FOR_AMT").asFloat(), -46.15);
        QVERIFY(bills.field("FORCE_DC").asBoolean());
        QCOMPARE(bills.field("SBJ_NO").asString(), QString("114401"));
        // A short description: partner from 1-8, bill from 9-12, no due date.
        QVERIFY(bills.findKey({"ABCDEFGH", "1234"}));
        QVERIFY(bills.field("DUE_DA").isNull());
        QVERIFY(bills.field("R16").isNull());
    }

    void clearingOpeningItemsEmptiesBothTables()
    {
        // One row in each table, so that emptying just one of them would be noticed.
        addItem(db, "ACREC", "大同", "A1", 100);
        addItem(db, "ACPAY", "东元", "B1", 100);
        QVERIFY(CanClearOpenings());
        ClearOpeningItems();
        QVERIFY(Query(db, "ACREC").exec().isEmpty());
        QVERIFY(Query(db, "ACPAY").exec().isEmpty());
    }

    void drillDownOpensTheUsersVoucherWindow()
    {
        QString opened;
        // Both lambdas hold a reference to the local string, so they must not stay registered
        // after this test ends.
        SetVoucherEntryOpeners([&](const QString& no) { opened = "signed " + no; },
                               [&](const QString& no) { opened = "dc " + no; });
        OpenVoucherByNumber("260105001");
        QCOMPARE(opened, QString("signed 260105001"));
        // The flag is read at each call: switching it changes the window without registering the
        // openers again.
        UseDebitCreditEntry = true;
        OpenVoucherByNumber("260105002");
        QCOMPARE(opened, QString("dc 260105002"));
        SetVoucherEntryOpeners({}, {});
        // With no opener registered the call throws instead of doing nothing.
        QVERIFY_THROWS_EXCEPTION(EAppErr, OpenVoucherByNumber("260105003"));
    }
};

QTEST_GUILESS_MAIN(TstSharedLists)
#include "tst_sharedlists.moc"
