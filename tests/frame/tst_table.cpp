// The dataset: order, ranges, keys, editing and the rule for empty values.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TableProbe.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using qwtest::walk;

namespace {

// A small keyed table with a case-insensitive secondary index.
TableDef partnerDefTable()
{
    TableDef d;
    d.name = QStringLiteral("TPART");
    // Each entry gives name, kind, width and decimals. The width of 8 is what the text cutting
    // test measures against.
    d.fields = {{"CUS_NO", FieldType::String, 8}, {"CUS_AB", FieldType::String, 8},
                {"AMT", FieldType::Float, 0, 2}, {"DUE_DA", FieldType::Date},
                {"OK", FieldType::Boolean}, {"ITEM", FieldType::Float}};
    // The duplicate key and inner transaction tests need this key to refuse a second row with the
    // same CUS_NO.
    d.primaryKey = {"CUS_NO"};
    d.indexes = {IndexDef{"TPART2", {"CUS_AB", "ITEM"}}};
    return d;
}

// Goes through the cursor's own append and post instead of InsertRow. This moves t, so a test that
// needs its cursor to stay put passes a second one. DUE_DA and OK are left unset, which the test
// of empty values counts on.
void addPartner(Table& t, const QString& no, const QString& ab, double amt, double item = 0)
{
    t.append();
    t.setValue("CUS_NO", no);
    t.setValue("CUS_AB", ab);
    t.setValue("AMT", amt);
    t.setValue("ITEM", item);
    t.post();
}

} // namespace

// Every test starts from the same four TPART rows, which init builds anew, and works on them
// through the open cursor t. Where a change must come from elsewhere, a test uses a second cursor
// or InsertRow, and where the stored value matters it asks a Query instead of the cursor.
class TstTable : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::shared_ptr<Database> db;
    std::unique_ptr<Table> t;

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
        db->createTable(partnerDefTable());
        t = std::make_unique<Table>(db, "TPART");
        t->open();
        // Added out of key order and in mixed letter case, so that sorting shows. TPART2 gives
        // C002 (alpha, 1), C001 (Alpha, 2), C003 (beta, 1), C004 (Gamma, 1). AMT is ten times the
        // number in the key.
        addPartner(*t, "C003", "beta", 30, 1);
        addPartner(*t, "C001", "Alpha", 10, 2);
        addPartner(*t, "C002", "alpha", 20, 1);
        addPartner(*t, "C004", "Gamma", 40, 1);
    }
    void cleanup()
    {
        // The cursor goes before the database it reads, and that reference goes before the data
        // root.
        t.reset();
        db.reset();
        root.reset();
    }

    // Values a text form could bend arrive as they were when a table comes
    // over from a data file (onto the server, too); the counter goes on.
    void copiedFromADataFileValueForValue()
    {
        QTemporaryDir tmp;
        auto file = Database::create(tmp.path(), ScopeWork);   // always a data file
        TableDef d;
        d.name = QStringLiteral("TODD");
        d.fields = {{"ID", FieldType::AutoInc}, {"TXT", FieldType::String, 40}, {"MEMO", FieldType::Memo},
                    {"AMT", FieldType::Float}, {"N", FieldType::Integer}, {"OK", FieldType::Boolean},
                    {"DA", FieldType::Date}, {"TS", FieldType::DateTime}, {"RAW", FieldType::Blob}};
        file->createTable(d);
        // All 256 byte values, zero included, so that a text conversion or a stop at a zero byte
        // would show.
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        // The texts hold what escaping could bend: quotes, backslashes, control characters and
        // JSON. The later rows leave fields out, so missing values must arrive alike too.
        // 9007199254740993 is 2^53 + 1, which a double would turn into 9007199254740992.
        const QList<QVariantMap> rows = {
            {{"TXT", QStringLiteral("引号\" 反斜线\\ \\x41 \\u0041")},
             {"MEMO", QStringLiteral("行一\n行二\t\x01\x1f 完")},
             {"AMT", 0.1 + 0.2},
             {"N", qlonglong(9007199254740993LL)},
             {"OK", true},
             {"DA", QDate(2026, 2, 28)},
             {"TS", QDateTime(QDate(2026, 3, 1), QTime(13, 45, 6))},
             {"RAW", bytes}},
            {{"TXT", QString()}, {"AMT", -1e-300}, {"N", -1}, {"OK", false}},
            {{"TXT", QStringLiteral("{\"A\": [1, null]}")}, {"AMT", 1e300}, {"RAW", QByteArray()}},
        };
        for (const QVariantMap& r : rows)
            InsertRow(file, "TODD", r);
        db->copyTableFrom(*file, "TODD", "TODD");
        const auto read = [](const std::shared_ptr<Database>& from) {
            QList<QVariantList> out;
            Query(from, "TODD").orderBy("ID").forEach([&out](const QVariantList& r) { out << r; });
            return out;
        };
        const QList<QVariantList> want = read(file);
        QCOMPARE(want.size(), 3);
        // Column 8 is RAW, the ninth field. The source is checked first, because two equal losses
        // would pass the comparison of the two databases.
        QCOMPARE(want.first().value(8).toByteArray(), bytes);
        QCOMPARE(read(db), want);
        // The copied rows hold the first three numbers, so a counter that had not come along would
        // hand out one of them again.
        QCOMPARE(InsertRow(db, "TODD", {{"TXT", "next"}}), 4);
    }

    // Every kind of value comes back from the cursor and from a query as it
    // was written, on either engine.
    void cursorAndQueryReadValuesBackAsWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        const QString quoted = QStringLiteral("引号' \" 反斜线\\ \\x41 $1 ?");
        const QString memo = QStringLiteral("行一\n行二\t\x01\x1f 完");
        const QDateTime at(QDate(2026, 3, 1), QTime(13, 45, 6));
        QTest::newRow("text") << "TXT" << QVariant(quoted) << QVariant(quoted);
        QTest::newRow("empty text") << "TXT" << QVariant(QString()) << QVariant(QString());
        QTest::newRow("memo") << "MEMO" << QVariant(memo) << QVariant(memo);
        QTest::newRow("inexact sum") << "AMT" << QVariant(0.1 + 0.2) << QVariant(0.1 + 0.2);
        QTest::newRow("tiny negative") << "AMT" << QVariant(-1e-300) << QVariant(-1e-300);
        QTest::newRow("huge") << "AMT" << QVariant(1e300) << QVariant(1e300);
        QTest::newRow("beyond a double's integers") << "N" << QVariant(qlonglong(9007199254740993LL))
                                                    << QVariant(qlonglong(9007199254740993LL));
        // The type may change on the way: -1 goes in as an int and comes back as a qlonglong,
        // hence the separate columns for written and read.
        QTest::newRow("negative integer") << "N" << QVariant(-1) << QVariant(qlonglong(-1));
        QTest::newRow("true") << "OK" << QVariant(true) << QVariant(true);
        QTest::newRow("false") << "OK" << QVariant(false) << QVariant(false);
        QTest::newRow("date") << "DA" << QVariant(QDate(2026, 2, 28)) << QVariant(QDate(2026, 2, 28));
        QTest::newRow("missing date") << "DA" << QVariant() << QVariant();
        QTest::newRow("date and time") << "TS" << QVariant(at) << QVariant(at);
        QTest::newRow("bytes") << "RAW" << QVariant(bytes) << QVariant(bytes);
    }
    void cursorAndQueryReadValuesBackAsWritten()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        TableDef d;
        d.name = QStringLiteral("TVAL");
        d.fields = {{"ID", FieldType::AutoInc}, {"TXT", FieldType::String, 40}, {"MEMO", FieldType::Memo},
                    {"AMT", FieldType::Float}, {"N", FieldType::Integer}, {"OK", FieldType::Boolean},
                    {"DA", FieldType::Date}, {"TS", FieldType::DateTime}, {"RAW", FieldType::Blob}};
        d.primaryKey = {"ID"};
        db->createTable(d);
        // A row on each side of the tested one shows that findKey picks the right row and that
        // next goes on from there.
        InsertRow(db, "TVAL", {{"TXT", "before"}});
        const qint64 id = InsertRow(db, "TVAL", {{field, written}});
        InsertRow(db, "TVAL", {{"TXT", "after"}});
        // Doubles to the last bit (a comparison of QVariants may allow for rounding).
        const auto same = [&read](const QVariant& got) {
            // QVariants of different number types can compare equal, so the type is compared as
            // well. With no value expected, only the comparison below decides.
            if (got.typeId() != read.typeId() && read.isValid())
                return false;
            return read.typeId() == QMetaType::Double ? got.toDouble() == read.toDouble() : got == read;
        };
        Table v(db, "TVAL");
        v.open();
        QVERIFY(v.findKey({id}));
        QVERIFY2(same(v.field(field).value()), qPrintable(v.field(field).value().toString()));
        v.next();
        QCOMPARE(v.field("TXT").asString(), QStringLiteral("after"));
        const Query q = Query(db, "TVAL").select({field}).where(Cond::eq("ID", id));
        QVERIFY(same(q.scalar()));
        QVERIFY(same(q.exec().value(0, 0)));
    }

    void walksInPrimaryKeyOrderAndBothWays()
    {
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C001", "C002", "C003", "C004"}));
        QVERIFY(t->eof());
        QCOMPARE(t->field("CUS_NO").asString(), QString("C004"));   // eof keeps the last row
        QStringList back;
        // Going back from the first row sets bof without leaving that row, which ends the loop
        // after C001 has been noted once.
        for (t->last(); !t->bof(); t->prior())
            back << t->field("CUS_NO").asString();
        QCOMPARE(back, QStringList({"C004", "C003", "C002", "C001"}));
        QCOMPARE(t->recordCount(), 4);
    }

    void secondaryIndexIgnoresLetterCaseAndBreaksTiesStably()
    {
        t->setIndexName("TPART2");
        // C002 and C001 have the same name once letter case is ignored, so ITEM decides, 1 before
        // 2. A case-sensitive order would put Alpha, and with it C001, first.
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C002", "C001", "C003", "C004"}));
        // One value is enough for the two-field index: it finds the first row whose leading field
        // matches.
        QVERIFY(t->findKey({"ALPHA"}));
        QCOMPARE(t->field("CUS_NO").asString(), QString("C002"));
        t->next();
        QCOMPARE(t->field("CUS_NO").asString(), QString("C001"));
    }

    void primaryKeyIsCaseSensitive()
    {
        QVERIFY(!t->findKey({"c001"}));
        QVERIFY(t->findKey({"C001"}));
    }

    void rangeLimitsTheWalkAndCount()
    {
        t->setIndexName("TPART2");
        // The bounds name only CUS_AB, so every ITEM under alpha and beta is inside and both ends
        // count. Only Gamma falls out, leaving 3 of 4 rows.
        t->setRange({"alpha"}, {"beta"});
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C002", "C001", "C003"}));
        QCOMPARE(t->recordCount(), 3);
        t->cancelRange();
        QCOMPARE(t->recordCount(), 4);
    }

    // A cursor just put on the first row of a range or filter keeps the
    // rows it read for the first() that follows, and knows where the range
    // ends; whatever changed in between is read afresh.
    void changesBetweenPositioningAndWalkAreSeen_data()
    {
        QTest::addColumn<int>("between");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("nothing") << 0 << QStringList{"C002", "C001", "C003"};
        // C005 (alpha, 3) belongs after C001 (Alpha, 2) and before beta. In the case below, key
        // order puts C001 before C002.
        QTest::newRow("a row written") << 1 << QStringList{"C002", "C001", "C005", "C003"};
        QTest::newRow("another order") << 2 << QStringList{"C001", "C002", "C003"};
        QTest::newRow("a move and back") << 3 << QStringList{"C002", "C001", "C003"};
    }
    void changesBetweenPositioningAndWalkAreSeen()
    {
        QFETCH(int, between);
        QFETCH(QStringList, rows);
        t->setIndexName("TPART2");
        if (between == 2) {
            // The range is given in values of TPART2, so the case that leaves this index limits
            // the rows by a filter instead. The filter puts the cursor on C002, and changing the
            // order must keep it there.
            t->setFilter(Cond::le("CUS_AB", "beta").noCase());
            t->setIndexName("");
        } else {
            t->setRange({"alpha"}, {"beta"});
        }
        QCOMPARE(t->field("CUS_NO").asString(), QString("C002"));
        if (between == 1) {
            // A second cursor writes the row, so t takes no part in the change and must still show
            // it.
            Table other(db, "TPART");
            other.open();
            addPartner(other, "C005", "alpha", 50, 3);
        } else if (between == 3) {
            t->next();
            t->prior();
        }
        QCOMPARE(walk(*t, "CUS_NO"), rows);
    }

    void walkToTheRangesEndThenOnAfterAWrite()
    {
        t->setIndexName("TPART2");
        t->setRange({"alpha"}, {"beta"});
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C002", "C001", "C003"}));
        t->next();
        QVERIFY(t->eof());
        QCOMPARE(t->field("CUS_NO").asString(), QString("C003"));
        Table other(db, "TPART");
        other.open();
        addPartner(other, "C009", "beta", 90, 5);
        // Past the end, next looks again. C009 (beta, 5) sorts after C003 (beta, 1) and lies
        // inside the range, so eof is lifted and C009 becomes current.
        t->next();
        QVERIFY(!t->eof());
        QCOMPARE(t->field("CUS_NO").asString(), QString("C009"));
        // The range now holds C002, C001, C003 and C009. Three steps back from C009 reach C002;
        // the fourth finds nothing before it, sets bof and stays on C002.
        t->last();
        t->prior();
        t->prior();
        t->prior();
        t->prior();
        QVERIFY(t->bof());
        QCOMPARE(t->field("CUS_NO").asString(), QString("C002"));
    }

    // A row by its place lands where a walk gets to, in the index's order
    // and within the range and filter set; past the last row there is none.
    void rowByItsPlace_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("ranged");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("key order") << "" << false << false;
        QTest::newRow("index ignoring letter case") << "TPART2" << false << false;
        QTest::newRow("range of the index") << "TPART2" << true << false;
        QTest::newRow("filter") << "" << false << true;
    }
    void rowByItsPlace()
    {
        QFETCH(QString, index);
        QFETCH(bool, ranged);
        QFETCH(bool, filtered);
        addPartner(*t, "C005", "ALPHA", 50, 3);
        t->setIndexName(index);
        if (ranged)
            t->setRange({"alpha"}, {"beta"});
        if (filtered)
            t->setFilter(Cond::gt("AMT", 15.0));
        // The walk itself is the expected answer, so no case needs a list of its own. Places count
        // from 0, recNo from 1.
        const QStringList walked = walk(*t, "CUS_NO");
        for (int i = 0; i < walked.size(); ++i) {
            QVERIFY(t->gotoPosition(i));
            QCOMPARE(t->field("CUS_NO").asString(), walked[i]);
            QCOMPARE(t->recNo(), i + 1);
        }
        QVERIFY(!t->gotoPosition(int(walked.size())));
        QVERIFY(!t->gotoPosition(-1));
    }

    void findNearestAndLocate()
    {
        // There is no key C0025; it sorts between C002 and C003, and the higher neighbour is
        // taken.
        t->findNearest({"C0025"});
        QCOMPARE(t->field("CUS_NO").asString(), QString("C003"));
        // The two options together let letter case differ and a beginning match, so GAM finds
        // Gamma. Without them the same search fails below.
        QVERIFY(t->locate("CUS_AB", "GAM", {true, true}));
        QCOMPARE(t->field("CUS_NO").asString(), QString("C004"));
        QVERIFY(!t->locate("CUS_AB", "GAM"));   // exact, case-sensitive
        QCOMPARE(t->field("CUS_NO").asString(), QString("C004"));   // a failed locate does not move
        // After a locate the walk goes on in index order.
        QVERIFY(t->locate("CUS_AB", "beta"));
        t->next();
        QCOMPARE(t->field("CUS_NO").asString(), QString("C004"));
    }

    void filterCondition()
    {
        t->setFilter(Cond::gt("AMT", 15.0) && Cond::ne("CUS_NO", "C004"));
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C002", "C003"}));
        // The function works on top of the condition. Alone it would also let C004 through, whose
        // ITEM is 1. The cast is there because field is called on a const Table; the function only
        // reads.
        t->setFilterFunction([](const Table& x) { return const_cast<Table&>(x).field("ITEM").asFloat() == 1; });
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C002", "C003"}));
        t->clearFilter();
        QCOMPARE(t->recordCount(), 4);
    }

    void editWritesOnlyChangedFields()
    {
        QVERIFY(t->findKey({"C002"}));
        auto other = std::make_unique<Table>(db, "TPART");
        other->open();
        QVERIFY(other->findKey({"C002"}));
        // Both cursors hold the row as it was before either post. If post wrote whole rows, the
        // second one would put AMT back from 99 to 20.
        t->edit();
        other->edit();
        t->setValue("AMT", 99.0);
        other->setValue("CUS_AB", "delta");
        t->post();
        other->post();   // a different field: both changes stay
        const auto rs = Query(db, "TPART").where(Cond::eq("CUS_NO", "C002")).exec();
        QCOMPARE(rs.number(0, "AMT"), 99.0);
        QCOMPARE(rs.text(0, "CUS_AB"), QString("delta"));
    }

    void duplicateKeyIsRefusedAndTheRowStaysInInsert()
    {
        t->append();
        t->setValue("CUS_NO", "C001");
        QVERIFY_THROWS_EXCEPTION(EDbError, t->post());
        // A refused post keeps the row open with what was typed, so it can be corrected or, as
        // here, cancelled without leaving a row behind.
        QCOMPARE(t->state(), Table::State::Insert);
        t->cancel();
        QCOMPARE(t->recordCount(), 4);
    }

    void emptyTextsAndMissingDatesAreNullAlike()
    {
        t->append();
        t->setValue("CUS_NO", "C009");
        t->setValue("CUS_AB", QVariant());
        t->post();
        QVERIFY(t->field("CUS_AB").isNull());
        QVERIFY(t->field("DUE_DA").isNull());
        QCOMPARE(t->field("CUS_AB").asString(), QString());
        // A query for the empty text finds the row whose text was set to null.
        QCOMPARE(Query(db, "TPART").where(Cond::eq("CUS_AB", "")).exec().size(), 1);
        // The four rows from init and the new one; none of them was given a due date.
        QCOMPARE(Query(db, "TPART").where(Cond::isEmpty("DUE_DA")).exec().size(), 5);
        // Numbers and flags are never null.
        QVERIFY(!t->field("AMT").isNull());
        QCOMPARE(t->field("OK").asBoolean(), false);
    }

    void textIsCutToItsWidthInDoubleByteColumns()
    {
        t->append();
        t->setValue("CUS_NO", "C010");
        t->setValue("CUS_AB", QString::fromUtf8("台北市信义区"));   // 12 columns into 8
        t->post();
        QCOMPARE(t->field("CUS_AB").asString(), QString::fromUtf8("台北市信"));
        t->edit();
        t->setValue("CUS_AB", QString::fromUtf8("A台北市信"));   // 9 columns: the last character goes whole
        // The cut happens in setValue, before any post. A and three characters fill 7 columns; the
        // eighth stays unused, as half a character cannot be kept.
        QCOMPARE(t->field("CUS_AB").asString(), QString::fromUtf8("A台北市"));
        t->cancel();
    }

    void deleteMovesToTheNextRowAndEndsALoopAtTheLast()
    {
        int deleted = 0;
        t->first();
        // C001 (10) is stepped over, then C002, C003 and C004 are removed. After remove the cursor
        // already stands on the next row, so a next in that branch would skip one. Removing the
        // last row sets eof, which ends the loop.
        while (!t->eof()) {
            if (t->field("AMT").asFloat() >= 20) {
                t->remove();
                ++deleted;
            } else {
                t->next();
            }
        }
        QCOMPARE(deleted, 3);
        QCOMPARE(walk(*t, "CUS_NO"), QStringList({"C001"}));
    }

    void rowsWrittenElsewhereShowUpOnTheNextRead()
    {
        t->first();
        // C0015 sorts between C001 and C002, so it must come next although t was positioned before
        // the row existed.
        InsertRow(db, "TPART", {{"CUS_NO", "C0015"}, {"CUS_AB", "x"}});
        t->next();
        QCOMPARE(t->field("CUS_NO").asString(), QString("C0015"));
        QCOMPARE(t->recNo(), 2);
    }

    void movingWhileEditingPostsTheRow()
    {
        t->first();
        t->edit();
        t->setValue("AMT", 11.0);
        // Leaving a row in edit posts it rather than dropping the change. The query below shows
        // that the amount reached the database and not just the cursor.
        t->next();
        QCOMPARE(t->state(), Table::State::Browse);
        QCOMPARE(Query(db, "TPART").select({"AMT"}).where(Cond::eq("CUS_NO", "C001")).scalar().toDouble(), 11.0);
    }

    void hooksRunAndCanRefuseAPost()
    {
        int newRecords = 0;
        // This hook runs within append, so AMT is already 5 when append returns.
        t->onNewRecord.add([&](Table& x) { ++newRecords; x.setValue("AMT", 5.0); });
        // An exception from this hook stops the write and leaves the row in insert, so the test
        // can fill in the key and post the same row again.
        t->beforePost.add([](Table& x) {
            if (x.field("CUS_NO").isNull())
                throw EAppErr("代号 必须输入!");
        });
        t->append();
        QCOMPARE(newRecords, 1);
        QCOMPARE(t->field("AMT").asFloat(), 5.0);
        QVERIFY_THROWS_EXCEPTION(EAppErr, t->post());
        t->setValue("CUS_NO", "C020");
        t->post();
        QCOMPARE(t->recordCount(), 5);
    }

    void innerTransactionUndoesOnlyItsOwnRows()
    {
        {
            // The second C101 throws before inner is committed, so inner undoes its rows as it
            // goes out of scope. Outer stays usable and still commits C100.
            Transaction outer(db);
            InsertRow(db, "TPART", {{"CUS_NO", "C100"}});
            try {
                Transaction inner(db);
                InsertRow(db, "TPART", {{"CUS_NO", "C101"}});
                InsertRow(db, "TPART", {{"CUS_NO", "C101"}});   // key violation
                inner.commit();
            } catch (const EDbError&) {
            }
            outer.commit();
        }
        QVERIFY(Query(db, "TPART").where(Cond::eq("CUS_NO", "C100")).exists());
        QVERIFY(!Query(db, "TPART").where(Cond::eq("CUS_NO", "C101")).exists());
        {
            Transaction lost(db);
            InsertRow(db, "TPART", {{"CUS_NO", "C102"}});
        }
        QVERIFY(!Query(db, "TPART").where(Cond::eq("CUS_NO", "C102")).exists());
    }

    void calculatedFieldReadsTheRow()
    {
        // Worked out from the current row: C003 has AMT 30, which gives 60.
        t->addCalcField({"DOUBLE_AMT", FieldType::Float}, [](Table& x) { return x.field("AMT").asFloat() * 2; });
        QVERIFY(t->findKey({"C003"}));
        QCOMPARE(t->field("DOUBLE_AMT").asFloat(), 60.0);
    }

    void displayFormats()
    {
        QVERIFY(t->findKey({"C004"}));
        t->field("AMT").props().displayFormat = "#,##0.00";
        t->edit();
        // The third decimal is a 5, and the display is expected to round it away from zero, giving
        // .01.
        t->setValue("AMT", -1234567.005);
        QCOMPARE(t->field("AMT").displayText(), QString("-1,234,567.01"));
        t->field("DUE_DA").setText("2026/03/07");
        QCOMPARE(t->field("DUE_DA").asDate(), QDate(2026, 3, 7));
        QCOMPARE(t->field("DUE_DA").displayText(), QString("2026/03/07"));
        // Text that is only partly a number is refused as a whole; the 12 is not taken out of it.
        QVERIFY_THROWS_EXCEPTION(EAppErr, t->field("AMT").setText("12x"));
        t->cancel();
    }
};

QTEST_GUILESS_MAIN(TstTable)
#include "tst_table.moc"
