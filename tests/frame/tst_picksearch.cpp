// The pick dialog's dataset work: incremental search, unique prefixes, the
// substring filter, standard descriptions and the lookups by table name.
#include "frame/data/Database.h"
#include "frame/shell/PickSearch.h"
#include "frame/data/Query.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// PickSearch works on a table the caller has opened: searching moves that table's current record,
// and filtering changes what it shows. The cases therefore check the position of the table as well
// as the returned key. Each case puts in its own rows after init() has emptied the two tables.
class TstPickSearch : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::shared_ptr<Database> db;

    // Short name and name are built from the number, so a filter on the name can aim at one
    // record: C0106 gets the short name 简06 and the name 客户C0106.
    void customers(const QStringList& nos)
    {
        for (const QString& no : nos)
            InsertRow(db, "IVCUS", {{"CUS_NO", no}, {"CUS_AB", "简" + no.right(2)}, {"CUS_NAME", "客户" + no}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        // IVCUS and ACDSP already exist in the root's year database, so no table is created here.
        db = root->yearDb();
    }
    void init()
    {
        // An empty condition matches every row. The tables stay in place and only their contents
        // go.
        DeleteRows(db, "IVCUS", Cond());
        DeleteRows(db, "ACDSP", Cond());
    }
    void cleanupTestCase()
    {
        // The database must be let go before the root whose folder it lies in.
        db.reset();
        root.reset();
    }

    // The starting record matters only when no key has the prefix. C0150 falls between C0106 and
    // C0201: coming from C0105 the search stops at the first key above it, coming from D0001 at
    // the last key below it.
    void searchFindsThePrefixOrTheNearestKey_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        // The match lies before the starting record, so the search must also look backwards. Of
        // C0105 and C0106 the first is taken.
        QTest::newRow("prefix") << "D0001" << "C01" << "C0105";
        QTest::newRow("prefix further on") << "C0105" << "C02" << "C0201";
        QTest::newRow("whole key") << "C0105" << "C0302" << "C0302";
        QTest::newRow("none, ahead") << "C0105" << "C0150" << "C0201";
        QTest::newRow("none, behind") << "D0001" << "C0150" << "C0106";
        // Text below or above all keys ends at the first or last record, and empty text goes to
        // the first.
        QTest::newRow("before all") << "C0302" << "A" << "C0105";
        QTest::newRow("after all") << "C0105" << "Z" << "D0001";
        QTest::newRow("empty text") << "C0302" << "" << "C0105";
    }
    void searchFindsThePrefixOrTheNearestKey()
    {
        QFETCH(QString, from);
        QFETCH(QString, text);
        customers({"C0105", "C0106", "C0201", "C0302", "D0001"});
        Table t(db, "IVCUS");
        t.open();
        // The start is verified, since another position could change where the search ends.
        QVERIFY(t.findKey({from}));
        PickSearch s(t, "CUS_NO");
        s.Search(text);
        QTEST(s.ChosenKey(), "found");
    }

    void searchFollowsTheChosenOrder()
    {
        InsertRow(db, "IVCUS", {{"CUS_NO", "C1"}, {"CUS_AB", "乙公司"}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C2"}, {"CUS_AB", "甲公司"}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C3"}, {"CUS_AB", "甲方"}});
        Table t(db, "IVCUS");
        // The index gives the order the search runs in, here by short name and not by customer
        // number.
        t.setIndexName("IVCUS2");
        t.open();
        PickSearch byShortName(t, "CUS_AB");
        // 甲公司 and 甲方 both begin with the text; the first of them in the order is 甲公司, customer C2.
        byShortName.Search("甲");
        QCOMPARE(t.field("CUS_NO").asString(), QString("C2"));
        // Without a key field the nearest entry of the order is taken.
        PickSearch nearest(t, QString());
        nearest.Search("甲方");
        QCOMPARE(t.field("CUS_NO").asString(), QString("C3"));
        // The table does stand on C3, but with no key field named there is no key to return.
        QCOMPARE(nearest.ChosenKey(), QString());
    }

    // A prefix is unique when the record found is not followed by one that also holds the text.
    // The caller can then take the record without opening the dialog.
    void uniquePrefixNeedsNoDialog_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("at");
        QTest::newRow("one match") << QStringList{"0105", "0302"} << "01" << true << "0105";
        QTest::newRow("two matches") << QStringList{"0105", "0106"} << "01" << false << "0105";
        // 0201 does not begin with 01 but contains it, and that is enough to make the match not
        // unique.
        QTest::newRow("next contains it") << QStringList{"0105", "0201"} << "01" << false << "0105";
        // No record follows, so the match is unique. 0001 also contains 01 but stands before it
        // and does not count.
        QTest::newRow("last record") << QStringList{"0001", "0105"} << "01" << true << "0105";
        QTest::newRow("no match") << QStringList{"0105"} << "02" << false << "";
        QTest::newRow("empty text") << QStringList{"0105"} << "" << false << "";
    }
    void uniquePrefixNeedsNoDialog()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, text);
        QFETCH(QString, at);
        customers(keys);
        Table t(db, "IVCUS");
        t.open();
        QTEST(FindUniquePrefix(t, "CUS_NO", text), "unique");
        // An empty expectation means there was no match, and the position of the table is then
        // left open.
        if (!at.isEmpty())
            QCOMPARE(t.field("CUS_NO").asString(), at);
    }

    void filterComesOffAndLeavesTheChosenRecord()
    {
        customers({"C0105", "C0106", "C0201", "C0302", "D0001"});
        Table t(db, "IVCUS");
        // The caller's own filter must come back as it was.
        t.setFilterFunction([](const Table& x) { return const_cast<Table&>(x).field("CUS_NO").asString() != "D0001"; });
        t.open();
        PickSearch s(t, "CUS_NO");
        // The dialog's filter stands in for the caller's record filter ...
        s.FilterOn("CUS_NAME", "D00");
        QStringList seen;
        for (t.first(); !t.eof(); t.next())
            seen << t.field("CUS_NO").asString();
        QCOMPARE(seen, QStringList({"D0001"}));
        // ... which comes back when it goes.
        s.FilterOff();
        // Five customers less D0001: the caller's filter is in force again.
        QCOMPARE(t.recordCount(), 4);
        s.FilterOn("CUS_NAME", "0106");
        t.first();
        // Finish() takes the filter off but must stay on the record chosen under it, C0106,
        // although four records are visible again.
        s.Finish();
        QVERIFY(!s.IsFilterOn());
        QCOMPARE(t.recordCount(), 4);
        QCOMPARE(s.ChosenKey(), QString("C0106"));
    }

    void emptyDatasetOffersNoKey()
    {
        customers({"C0105"});
        Table t(db, "IVCUS");
        t.open();
        PickSearch s(t, "CUS_NO");
        // No name contains this text, so the filtered table is empty and there is nothing to
        // choose.
        s.FilterOn("CUS_NAME", "nothing");
        QVERIFY(!s.HasChoice());
        QCOMPARE(s.ChosenKey(), QString());   // not the key the dataset stood on before
    }

    // The result tells whether exactly one row has the code, and the description comes back in
    // either case: from the first row if there are several, or the code itself if there is none.
    void standardDescriptionByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("description");
        QTest::newRow("one row") << "A1" << true << "付薪资";
        QTest::newRow("several rows") << "A2" << false << "第一";
        // B1 is the last row of the table, so the look at the following row meets the end and must
        // still count as unique.
        QTest::newRow("last row") << "B1" << true << "最后";
        QTest::newRow("unknown") << "Z9" << false << "Z9";
    }
    void standardDescriptionByCode()
    {
        QFETCH(QString, code);
        // ITEM tells rows of the same code apart and puts 第一 before 第二 under A2.
        InsertRow(db, "ACDSP", {{"DSP_NO", "A1"}, {"ITEM", 1}, {"DSP_NAME", "付薪资"}});
        InsertRow(db, "ACDSP", {{"DSP_NO", "A2"}, {"ITEM", 1}, {"DSP_NAME", "第一"}});
        InsertRow(db, "ACDSP", {{"DSP_NO", "A2"}, {"ITEM", 2}, {"DSP_NAME", "第二"}});
        InsertRow(db, "ACDSP", {{"DSP_NO", "B1"}, {"ITEM", 1}, {"DSP_NAME", "最后"}});
        Table t(db, "ACDSP");
        t.open();
        QString desc;
        QTEST(LookupStandardDsp(t, code, desc), "unique");
        QTEST(desc, "description");
    }

    // Table names are matched as a whole, without regard to case or a .DB ending. A name that is
    // only part of a known one, such as CUS, gives kind 0.
    void lookupsAndFilterKindsByTableName()
    {
        QCOMPARE(PickFilterKind("IVCUS"), 1);
        QCOMPARE(PickFilterKind("ivvdr"), 7);
        QCOMPARE(PickFilterKind("ACMAT"), 19);
        QCOMPARE(PickFilterKind("DEPART.DB"), 25);
        QCOMPARE(PickFilterKind("ACSBJ"), 0);
        QCOMPARE(PickFilterKind("CUS"), 0);
        QCOMPARE(PickFilterFieldsOf(13).altField, QString("PRD_NO"));
        // A kind that none of the tables above has still gets a set of fields, the one labelled
        // for departments.
        QCOMPARE(PickFilterFieldsOf(99).shortLabel, QString("部门名称"));
        const PickLookup* acsbj = FindPickLookup("acsbj");
        // FindPickLookup() returns null for a table without a lookup, as for ACJRN below. QVERIFY
        // leaves the case then, before the pointer is used.
        QVERIFY(acsbj);
        // The closing semicolon belongs to the stored column list and is compared with it.
        QCOMPARE(acsbj->columns, QString("SBJ_NO;SBJ_NAME;"));
        QCOMPARE(FindPickLookup("IVCUS")->captions, QString("客户代号;客户简称;电话;客户名称"));
        QVERIFY(!FindPickLookup("ACJRN"));
    }
};

QTEST_GUILESS_MAIN(TstPickSearch)
#include "tst_picksearch.moc"
