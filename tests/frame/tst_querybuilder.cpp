// Query forms used by the ledger: sums of expressions, letter case ignored in
// comparisons, prefix matching that an index can seek, bulk appends, and the
// statements kept prepared between calls.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"
#include "frame/data/Table.h"
#include "support/TestDataRoot.h"

#include <QtTest>

using namespace qw;

namespace {

// NO must stay the first field: tests that compare two rows start at column 1 to pass over the
// key, and one test inserts an extra field right behind it.
TableDef linesDef()
{
    TableDef d;
    d.name = QStringLiteral("TLINE");
    // ACC holds 10 double-byte columns: eleven digits are cut by one, and of seven Chinese
    // characters, 14 columns wide, five remain.
    d.fields = {{"NO", FieldType::String, 9}, {"ACC", FieldType::String, 10}, {"DA", FieldType::Date},
                {"AMT", FieldType::Float, 0, 2}, {"RED", FieldType::Boolean}, {"M01", FieldType::Float, 0, 2},
                {"M02", FieldType::Float, 0, 2}};
    d.primaryKey = {"NO"};
    // ACC leads and DA follows, so a condition on an account and a date range can be served by
    // this one index.
    d.indexes = {IndexDef{"TLINE2", {"ACC", "DA"}}};   // ignores letter case, as every secondary index
    return d;
}

// Totals by account and department: the account leads a key that counts
// letter case, the department an index that ignores it.
TableDef totalsDefQuerybuilder()
{
    TableDef d;
    d.name = QStringLiteral("TTOTAL");
    d.fields = {{"ACC", FieldType::String, 10}, {"DEP", FieldType::String, 6}, {"NOTE", FieldType::String, 10}};
    d.primaryKey = {"ACC", "DEP"};
    // ACC comes second here, so a prefix of ACC cannot be sought through this index; only the
    // primary key has it in front.
    d.indexes = {IndexDef{"TTOTAL2", {"DEP", "ACC"}}};
    return d;
}

} // namespace

// QtTest calls init() and cleanup() around each test function and again around each of its data
// rows, so every run starts from the same eight lines in TLINE and may change or remake the table
// freely. Expected values in the tests are worked out from the rows init() adds; changing one of
// those rows means going through them all.
class TstQueryBuilder : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::shared_ptr<Database> db;

    // Writes one line by name through InsertRow, the path the bulk and prepared writes are later
    // compared with.
    void add(const char* no, const char* acc, const QDate& da, double amt, bool red = false, double m1 = 0,
             double m2 = 0)
    {
        InsertRow(db, "TLINE", {{"NO", no}, {"ACC", acc}, {"DA", da}, {"AMT", amt}, {"RED", red}, {"M01", m1}, {"M02", m2}});
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
        db->createTable(linesDef());
        add("1", "1101", QDate(2026, 3, 1), 100, false, 1, 2);
        add("2", "1101", QDate(2026, 3, 9), -40, false, 3, 4);
        add("3", "110101", QDate(2026, 3, 10), 25, true, 5, 6);
        add("4", "1102", QDate(2026, 3, 11), -30, true, 7, 8);
        add("5", "1101a", QDate(2026, 3, 12), 7);
        add("6", "1101A", QDate(2026, 3, 12), 9);
        // The star is part of the account and shows whether a prefix search takes it as a plain
        // character.
        add("7", "11*1", QDate(2026, 3, 12), 11);
        add("8", "1201", QDate(2026, 3, 12), 13);
    }
    void cleanup()
    {
        // The connection is let go before the data root it was taken from.
        db.reset();
        root.reset();
    }

    void sumsOfExpressions_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("expected");
        QTest::newRow("signed effect") << "effect" << (100 - 40 - 25 + 30 + 7 + 9 + 11 + 13.0);
        QTest::newRow("debit side only") << "debit" << (100 - 25 + 7 + 9 + 11 + 13.0);
        QTest::newRow("fields added and taken") << "columns" << (1 + 3 + 5 + 7) - (2 + 4 + 6 + 8.0);
        // The plain amounts add up to 95, times 2.5 is 237.5.
        QTest::newRow("constant factor") << "scaled" << 2.5 * (100 - 40 + 25 - 30 + 7 + 9 + 11 + 13);
        QTest::newRow("no field at all") << "empty" << 0.0;
    }
    void sumsOfExpressions()
    {
        QFETCH(QString, what);
        QFETCH(double, expected);
        const Expr amt = Expr::field("AMT");
        const Expr effect = Expr::when(Cond::eq("RED", true), -amt, amt);
        Expr e;
        if (what == "effect")
            e = effect;
        else if (what == "debit")
            e = Expr::when(Cond::gt("AMT", 0.0), effect);
        else if (what == "columns")
            e = Expr::fieldSum({"M01"}) - Expr::fieldSum({"M02"});
        else if (what == "scaled")
            e = Expr::constant(2.5) * amt;
        else
            e = Expr::fieldSum({});
        // The expression is first summed by the database, then read row by row and added up here,
        // so it is tried both inside an aggregate and as a plain column.
        QCOMPARE(Query(db, "TLINE").sum(e, "T").scalar().toDouble(), expected);
        // A computed column per row adds up the same.
        const ResultSet rs = Query(db, "TLINE").select(e, "V").exec();
        double total = 0;
        for (int i = 0; i < rs.size(); ++i)
            total += rs.number(i, "V");
        QCOMPARE(total, expected);
    }

    void boundsStayInTheirPlaces()
    {
        // Conditions with several values inside sums and groups: each value
        // is bound where its placeholder stands.
        const Expr amt = Expr::field("AMT");
        // In the statement's text the two bounds of the sum come before the four of the where
        // clause, though all are given as separate conditions. Bound in another order, the numbers
        // and dates would change places.
        const ResultSet rs = Query(db, "TLINE")
                                 .select({"ACC"})
                                 .sum(Expr::when(Cond::between("AMT", -50.0, 50.0), amt), "MID")
                                 .where(Cond::between("DA", QDate(2026, 3, 9), QDate(2026, 3, 11))
                                        && Cond::between("NO", "2", "4"))
                                 .groupBy({"ACC"})
                                 .orderBy("ACC")
                                 .exec();
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.text(0, "ACC"), QString("1101"));
        QCOMPARE(rs.number(0, "MID"), -40.0);
        QCOMPARE(rs.number(1, "MID"), 25.0);
        QCOMPARE(rs.number(2, "MID"), -30.0);
    }

    void textFieldsCannotBeSummed()
    {
        // The whole chain stands inside the macro, so the test holds whether the error is raised
        // while the sum is built or when it is run.
        QVERIFY_THROWS_EXCEPTION(EDbError, Query(db, "TLINE").sum(Expr::field("ACC"), "T").exec());
    }

    void prefixesAndLetterCase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("prefix keeps letter case") << "prefix" << "1101" << QStringList{"1", "2", "3", "5", "6"};
        QTest::newRow("prefix with a letter") << "prefix" << "1101a" << QStringList{"5"};
        QTest::newRow("pattern characters are plain") << "prefix" << "11*" << QStringList{"7"};
        // An empty prefix sets no bound and must keep all eight rows.
        QTest::newRow("prefix of everything") << "prefix" << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
        QTest::newRow("equal ignoring case") << "nocase" << "1101A" << QStringList{"5", "6"};
        QTest::newRow("in ignoring case") << "in" << "1101a" << QStringList{"5", "6"};
    }
    void prefixesAndLetterCase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // 9999 is an account no row has: it makes the list two values long without changing the
        // result.
        Cond c = kind == "prefix" ? Cond::startsWith("ACC", text)
               : kind == "nocase" ? Cond::eq("ACC", text).noCase()
                                  : Cond::in("ACC", {text, QStringLiteral("9999")}).noCase();
        const ResultSet rs = Query(db, "TLINE").select({"NO"}).where(c).orderBy("NO").exec();
        QStringList got;
        for (int i = 0; i < rs.size(); ++i)
            got << rs.text(i, "NO");
        QCOMPARE(got, expected);
    }

    // The same rows on both engines, whichever index the condition's field
    // leads (one counting letter case, one ignoring it, none), through a
    // query and through the table cursor's filter.
    void conditionsKeepTheirRowsOnEitherIndex_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("expected");
        // Looked at only when the test runs against the server; on a data file the rows alone are
        // compared.
        QTest::addColumn<bool>("seeksNoCase");   // on the server: the prefix is sought by lower()
        QTest::newRow("prefix, index ignoring case") << "TLINE" << 0 << QStringList{"6"} << true;
        QTest::newRow("prefix, key counting case") << "TTOTAL" << 0 << QStringList{"1101A/D2"} << false;
        QTest::newRow("prefix beside a list ignoring case") << "TLINE" << 1 << QStringList{"5"} << false;
        QTest::newRow("prefix beside a list, key") << "TTOTAL" << 1 << QStringList{"1101a/D1"} << false;
        QTest::newRow("prefixes either way") << "TLINE" << 2 << QStringList{"4", "6"} << true;
        // The account 1201 is the only one not starting with 11. A negated prefix must give
        // exactly the rows the plain one leaves out.
        QTest::newRow("not a prefix") << "TLINE" << 3 << QStringList{"8"} << true;
        QTest::newRow("prefix and departments") << "TTOTAL" << 4 << QStringList{"1101/D1", "1101a/D1"} << false;
        // Compared with the case before it, DEP now ignores case, which lets in 110101 with its
        // small d1; ACC 1101A stays out because its department is D2.
        QTest::newRow("prefix and a department ignoring case")
            << "TTOTAL" << 5 << QStringList{"1101/D1", "110101/d1", "1101a/D1"} << false;
        // NOTE is in no index. Only account 1102 has Ab, the others ab, so a search ignoring case
        // would wrongly return all five.
        QTest::newRow("field without an index") << "TTOTAL" << 6 << QStringList{"1102/D1"} << false;
    }
    void conditionsKeepTheirRowsOnEitherIndex()
    {
        QFETCH(QString, table);
        QFETCH(int, which);
        QFETCH(QStringList, expected);
        QFETCH(bool, seeksNoCase);
        db->createTable(totalsDefQuerybuilder());
        // The accounts differ by letter case and by length, and one department is written small,
        // so a condition that mixes up the two rules returns a row too many or too few.
        for (const auto& [acc, dep] : {std::pair{"1101", "D1"}, {"1101a", "D1"}, {"1101A", "D2"}, {"110101", "d1"},
                                       {"1102", "D1"}})
            InsertRow(db, "TTOTAL", {{"ACC", acc}, {"DEP", dep}, {"NOTE", QString(acc) == "1102" ? "Ab" : "ab"}});
        const QString key = table == "TLINE" ? "NO" : "ACC";
        Cond c;
        switch (which) {
        case 0: c = Cond::startsWith("ACC", "1101A"); break;
        case 1: c = Cond::in("ACC", {"1101a", "9999"}).noCase() && Cond::startsWith("ACC", "1101a"); break;
        case 2: c = Cond::startsWith("ACC", "1101A") || Cond::startsWith("ACC", "1102"); break;
        case 3: c = !Cond::startsWith("ACC", "11"); break;
        case 4: c = Cond::startsWith("ACC", "1101") && Cond::in("DEP", {"D1", "D3"}); break;
        case 5: c = Cond::startsWith("ACC", "1101") && Cond::eq("DEP", "d1").noCase(); break;
        default: c = Cond::startsWith("NOTE", "A"); break;
        }
        // Takes the way to read a field as an argument, so the query's rows and the cursor's get
        // their labels from the same code and can be compared with one list.
        const auto name = [&](const auto& value) {
            return table == "TLINE" ? value("NO") : value("ACC") + "/" + value("DEP");
        };
        const ResultSet rs = Query(db, table).where(c).orderBy(key).orderBy(table == "TLINE" ? "NO" : "DEP").exec();
        QStringList got;
        for (int i = 0; i < rs.size(); ++i)
            got << name([&](const char* f) { return rs.text(i, f); });
        QCOMPARE(got, expected);

        // The cursor is given no order of its own, so the expected lists must also match the order
        // in which it walks the table.
        Table t(db, table);
        t.setFilter(c);
        t.open();
        got.clear();
        for (t.first(); !t.eof(); t.next())
            got << name([&](const char* f) { return t.field(f).asString(); });
        QCOMPARE(got, expected);

        // The rows could be right with the wrong form of search, so the plan is read too: lower()
        // where only an index ignoring case leads with ACC, and the plain form for TTOTAL, whose
        // key counts case.
        if (db->onServer()) {
            // One form of each prefix for the server to seek: lower() only where that index leads.
            const QString plan = Query(db, table).where(c).plan();
            QCOMPARE(plan.contains(QLatin1String("lower(\"ACC\") >=")), seeksNoCase);
        }
    }

    void indexesThatIgnoreCaseServeTheseConditions_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("prefix") << 0;
        QTest::newRow("equal") << 1;
        QTest::newRow("in") << 2;
    }
    void indexesThatIgnoreCaseServeTheseConditions()
    {
        QFETCH(int, which);
        // All eight lines lie in March, so the range drops no row; it is there to bring in DA, the
        // index's second field.
        const Cond date = Cond::between("DA", QDate(2026, 3, 1), QDate(2026, 3, 31));
        Cond acc = which == 0 ? Cond::startsWith("ACC", "1101")
                 : which == 1 ? Cond::eq("ACC", "1101").noCase()
                              : Cond::in("ACC", {"1101", "1102"}).noCase();
        if (db->onServer())
            QSKIP("the server's planner reads a small table whole");
        const QString plan = Query(db, "TLINE").sum(Expr::field("AMT"), "T").where(acc && date).plan();
        // This is the name TLINE2 has in the plan: the table's name, two underscores and the
        // index's name.
        QVERIFY2(plan.contains("TLINE__TLINE2"), qPrintable(plan));
    }

    void bulkInsertNamesFieldsOnce()
    {
        BulkInsert ins(db, "TLINE", {"NO", "ACC", "AMT", "DA"});
        // The amounts run from 0 to 73.5 in steps of 1.5, which adds up to the 1837.5 checked
        // below.
        for (int i = 0; i < 50; ++i)
            ins.insert({QStringLiteral("B%1").arg(i), "2101", i * 1.5, QDate(2026, 4, 1)});
        // RED and M01 were not among the inserted fields. The conditions find all 50 rows only if
        // these were stored as false and 0, not as NULL.
        const ResultSet rs = Query(db, "TLINE")
                                 .sum("AMT", "S")
                                 .count("N")
                                 .where(Cond::eq("ACC", "2101") && Cond::eq("RED", false) && Cond::eq("M01", 0.0))
                                 .exec();
        QCOMPARE(rs.value(0, "N").toInt(), 50);
        QCOMPARE(rs.number(0, "S"), 1.5 * 49 * 50 / 2);
        // A field the table does not have is refused in the constructor, before a row is given.
        QVERIFY_THROWS_EXCEPTION(EDbError, BulkInsert(db, "TLINE", {"NOPE"}));
        // B1 was written by the loop, so its key is taken; the error must come from this insert
        // itself.
        QVERIFY_THROWS_EXCEPTION(EDbError, ins.insert({"B1", "2101", 1.0, QDate(2026, 4, 1)}));   // key taken
    }

    // Texts cut to their field's double-byte columns, numbers and dates: a row
    // appended in bulk holds what the same row written by name holds.
    void bulkInsertStoresWhatInsertRowStores_data()
    {
        // Both columns are QVariant, so a data row can give whole numbers, text, a null text or no
        // value at all for the same field.
        QTest::addColumn<QVariant>("acc");
        QTest::addColumn<QVariant>("amt");
        QTest::newRow("short code") << QVariant("1101") << QVariant(2.5);
        QTest::newRow("ascii filling the field") << QVariant("1234567890") << QVariant(-3);
        QTest::newRow("ascii over the field") << QVariant("12345678901") << QVariant(qlonglong(4));
        QTest::newRow("chinese over the field") << QVariant("现金及银行存款") << QVariant(1e9);
        QTest::newRow("mixed, last character split") << QVariant("现金ab银行") << QVariant(0.0);
        // These are two kinds of nothing: a QVariant holding a null QString, and one that is
        // itself invalid.
        QTest::newRow("null text, no amount") << QVariant(QString()) << QVariant();
        QTest::newRow("number given as text") << QVariant(QVariant(7).toString()) << QVariant("12.25");
    }
    void bulkInsertStoresWhatInsertRowStores()
    {
        QFETCH(QVariant, acc);
        QFETCH(QVariant, amt);
        BulkInsert ins(db, "TLINE", {"NO", "ACC", "AMT", "DA"});
        ins.insert({"B1", acc, amt, QDate(2026, 4, 1)});
        InsertRow(db, "TLINE", {{"NO", "B2"}, {"ACC", acc}, {"AMT", amt}, {"DA", QDate(2026, 4, 1)}});
        const ResultSet rs = Query(db, "TLINE").where(Cond::in("NO", {"B1", "B2"})).orderBy("NO").exec();
        QCOMPARE(rs.size(), 2);
        // Column 0 is the key, the one field in which B1 and B2 are meant to differ.
        for (int c = 1; c < rs.columns().size(); ++c)
            QCOMPARE(rs.value(0, c), rs.value(1, c));
        // Equal rows could both be too wide, so the width is checked by itself.
        QVERIFY(DbcsWidth(rs.text(0, "ACC")) <= 10);
    }

    // Rows appended in batches hold what the same rows written by name hold:
    // texts cut to their field, numbers, flags and dates in their stored
    // form; a last batch shorter than the others is written by flush().
    void rowBatchStoresWhatInsertRowStores_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perStatement");
        QTest::addColumn<bool>("bytes");   // the accounts given as UTF-8 bytes
        // Two rows never fill a batch of five, so flush() alone writes them.
        QTest::newRow("one short batch") << 2 << 5 << false;
        QTest::newRow("full batches only") << 6 << 3 << false;
        // Seven rows at three to a statement make two full statements and leave one row for
        // flush().
        QTest::newRow("full batches and a short one") << 7 << 3 << false;
        QTest::newRow("a row per statement") << 3 << 1 << false;
        QTest::newRow("bytes, full batches and a short one") << 7 << 3 << true;
        QTest::newRow("bytes, a row per statement") << 5 << 1 << true;
    }
    void rowBatchStoresWhatInsertRowStores()
    {
        QFETCH(int, rows);
        QFETCH(int, perStatement);
        QFETCH(bool, bytes);
        // Rows take these in turn, so from five rows on each account is used, the null text
        // included.
        const QStringList accounts = {"1101", "12345678901", "现金及银行存款", "现金ab银行", QString()};
        {
            RowBatch out(db, "TLINE", {"NO", "ACC", "AMT", "RED", "DA"}, perStatement);
            for (int i = 0; i < rows; ++i) {
                // A row's values go in the order of the field names given above, NO, ACC, AMT,
                // RED, DA, and endRow() closes it.
                out.text(QStringLiteral("B%1").arg(i));
                if (bytes)
                    out.utf8(accounts[i % accounts.size()].toUtf8());
                else
                    out.text(accounts[i % accounts.size()]);
                out.number(i * 1.25).value(i % 2 == 1).value(QDate(2026, 4, i + 1)).endRow();
            }
            // The count is read after flush(), since rows of a batch not yet full are still
            // waiting before it.
            out.flush();
            QCOMPARE(out.rowsWritten(), qint64(rows));
            // One value is given for five fields. If the row were stored all the same, the C1
            // written below would meet a taken key.
            QVERIFY_THROWS_EXCEPTION(EDbError, out.text("C1").endRow());   // too few values
        }
        for (int i = 0; i < rows; ++i)
            InsertRow(db, "TLINE", {{"NO", QStringLiteral("C%1").arg(i)}, {"ACC", accounts[i % accounts.size()]},
                                    {"AMT", i * 1.25}, {"RED", i % 2 == 1}, {"DA", QDate(2026, 4, i + 1)}});
        // Each row has its own date, so sorting by DA puts row i of both sets side by side. The
        // lines from init() have digits as keys and match neither prefix.
        const ResultSet b = Query(db, "TLINE").where(Cond::startsWith("NO", "B")).orderBy("DA").exec();
        const ResultSet c = Query(db, "TLINE").where(Cond::startsWith("NO", "C")).orderBy("DA").exec();
        QCOMPARE(b.size(), rows);
        QCOMPARE(c.size(), rows);
        for (int i = 0; i < rows; ++i)
            for (int col = 1; col < b.columns().size(); ++col)
                QCOMPARE(b.value(i, col), c.value(i, col));
    }

    // A query started as a statement reads the rows exec() gives, in order.
    void startedQueryReadsWhatExecGives()
    {
        // Six lines pass, with amounts -40, -30, 7, 9, 11 and 25. No two are equal, so both
        // readings must give the same order.
        const Query q = Query(db, "TLINE")
                            .select({"NO", "ACC", "DA", "AMT", "RED"})
                            .where(Cond::startsWith("ACC", "11") && Cond::ge("DA", QDate(2026, 3, 9)))
                            .orderBy("AMT");
        const ResultSet rs = q.exec();
        // Keeps the comparison below from passing on an empty or nearly empty result.
        QVERIFY(rs.size() >= 4);
        const FieldDef& da = *db->tableDef("TLINE").field("DA");
        Statement st = q.start();
        int i = 0;
        while (st.next()) {
            QVERIFY(i < rs.size());
            QCOMPARE(st.textAt(0), rs.text(i, "NO"));
            QCOMPARE(st.textAt(1), rs.text(i, "ACC"));
            // The statement hands out the value as it is stored, so the date is converted by its
            // field definition before it is compared with the result set's.
            QCOMPARE(fromStorage(da, st.valueAt(2)), rs.value(i, "DA"));
            QCOMPARE(st.doubleAt(3), rs.number(i, "AMT"));
            // The flag is read from the statement as an integer, where anything but 0 means true.
            QCOMPARE(st.int64At(4) != 0, rs.value(i, "RED").toBool());
            ++i;
        }
        // The check inside the loop catches a row too many, this one a row too few.
        QCOMPARE(i, rs.size());
    }

    void keptStatementsFollowTheTables()
    {
        const Query q = Query(db, "TLINE").select({"NO"}).where(Cond::eq("ACC", "1101")).orderBy("NO");
        QCOMPARE(q.exec().size(), 2);
        QCOMPARE(q.exec().size(), 2);   // the kept statement again
        // The table made again with another structure: the same query reads the new one.
        TableDef d = linesDef();
        // The new field goes between NO and ACC, so a statement still relying on the old column
        // positions would read the wrong field.
        d.fields.insert(1, FieldDef{"EXTRA", FieldType::String, 4});
        db->createTable(d, true);
        InsertRow(db, "TLINE", {{"NO", "X"}, {"ACC", "1101"}, {"EXTRA", "E"}});
        const ResultSet rs = Query(db, "TLINE").select({"NO", "EXTRA"}).where(Cond::eq("ACC", "1101")).exec();
        // The two old lines with account 1101 went with the old table; only X is left.
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "EXTRA"), QString("E"));
        // A statement that failed can run again.
        QVERIFY_THROWS_EXCEPTION(EDbError, InsertRow(db, "TLINE", {{"NO", "X"}}));
        InsertRow(db, "TLINE", {{"NO", "Y"}, {"ACC", "1101"}});
        QCOMPARE(Query(db, "TLINE").count().scalar().toInt(), 2);
    }

    void rolledBackWritesLeaveNoTrace()
    {
        {
            // No commit() follows, so leaving the block undoes both the update and the insert.
            Transaction tx(db);
            Update(db, "TLINE").add("AMT", 5).where(Cond::eq("NO", "1")).exec();
            InsertRow(db, "TLINE", {{"NO", "9"}, {"ACC", "9"}});
        }
        QCOMPARE(Query(db, "TLINE").select({"AMT"}).where(Cond::eq("NO", "1")).scalar().toDouble(), 100.0);
        QVERIFY(!Query(db, "TLINE").where(Cond::eq("NO", "9")).exists());
    }

    // Rows written through a kept statement read back exactly as rows
    // written by name: texts never NULL, dates as dates, flags as flags.
    void keptInsertStoresWhatInsertRowStores()
    {
        const TableDef& def = db->tableDef("TLINE");
        const QStringList names{"NO", "ACC", "DA", "AMT", "RED", "M01", "M02"};
        Statement ins = PrepareInsert(db, "TLINE", names);
        // The values match the names by position: a null text for ACC, no value for M01, and a
        // whole number for the decimal field M02.
        const QVariantList given{"K1", QString(), QDate(2026, 5, 6), 12.5, true, QVariant(), 3};
        // bind() is given the stored form of each value, so toStorage() first converts it by its
        // field's definition.
        for (int i = 0; i < names.size(); ++i)
            ins.bind(i, toStorage(*def.field(names[i]), given[i]));
        QCOMPARE(ins.exec(), 1);
        // ACC and M01 are left out here, so fields not named must end up the same as the null
        // values bound for K1.
        InsertRow(db, "TLINE", {{"NO", "K2"}, {"DA", QDate(2026, 5, 6)}, {"AMT", 12.5}, {"RED", true}, {"M02", 3}});
        const ResultSet rs = Query(db, "TLINE").where(Cond::in("NO", {"K1", "K2"})).orderBy("NO").exec();
        QCOMPARE(rs.size(), 2);
        for (int c = 1; c < rs.columns().size(); ++c)
            QCOMPARE(rs.value(0, c), rs.value(1, c));
        // Being equal is not enough, as both could be NULL in the same way; this counts the two
        // rows by the condition for an empty text.
        QCOMPARE(Query(db, "TLINE").count().where(Cond::isEmpty("ACC") && Cond::in("NO", {"K1", "K2"})).scalar().toInt(), 2);
    }

    // A kept statement runs again with new values: after a run that failed,
    // after a query read only in part, and after its transaction was rolled back.
    void keptStatementsRunAgain()
    {
        Statement ins = PrepareInsert(db, "TLINE", {"NO", "ACC", "AMT"});
        // The 0 and the empty text only hold places: position 0 is the amount to add, position 1
        // the key, and both are bound before the first run.
        Statement add = Update(db, "TLINE").add("AMT", 0).where(Cond::eq("NO", QString())).prepare();
        Statement sel = Query(db, "TLINE").select({"NO", "AMT"}).where(Cond::eq("ACC", QString()).noCase()).orderBy("NO").prepare();
        const auto insert = [&](const char* no, const char* acc, double amt) {
            ins.bind(0, QString::fromLatin1(no));
            ins.bind(1, QString::fromLatin1(acc));
            ins.bind(2, amt);
            return ins.exec();
        };
        // Binds the account and reads to the end, giving for example P1=11,P2=2, so one comparison
        // covers keys, amounts and order.
        const auto rows = [&](const char* acc) {
            QStringList out;
            sel.bind(0, QString::fromLatin1(acc));
            while (sel.next())
                out << sel.textAt(0) + "=" + QString::number(sel.doubleAt(1));
            return out.join(",");
        };
        QCOMPARE(insert("P1", "3101", 1), 1);
        // The failed run must leave the statement usable, which the next insert shows.
        QVERIFY_THROWS_EXCEPTION(EDbError, insert("P1", "3101", 2));   // key taken
        QCOMPARE(insert("P2", "3101", 2), 1);
        add.bind(0, 10.0);
        add.bind(1, QStringLiteral("P1"));
        QCOMPARE(add.exec(), 1);
        // Only the key is bound anew. No row has it, so the update reports 0 changed rows and
        // raises no error.
        add.bind(1, QStringLiteral("nope"));
        QCOMPARE(add.exec(), 0);
        QCOMPARE(rows("3101"), QString("P1=11,P2=2"));
        sel.bind(0, QStringLiteral("1101"));
        QVERIFY(sel.next());   // one row of two read, then bound anew
        QCOMPARE(rows("3101"), QString("P1=11,P2=2"));
        {
            Transaction tx(db);
            QCOMPARE(insert("P3", "3101", 3), 1);
            add.bind(0, 5.0);
            add.bind(1, QStringLiteral("P1"));
            add.exec();
            // Inside the transaction the prepared query already sees its writes: P1 has gone from
            // 11 to 16 and P3 is there.
            QCOMPARE(rows("3101"), QString("P1=16,P2=2,P3=3"));
        }
        QCOMPARE(rows("3101"), QString("P1=11,P2=2"));
        // P3 can be inserted again because its first row went with the rollback; the new amount 4
        // shows that the old 3 is not what is read.
        QCOMPARE(insert("P3", "3101", 4), 1);
        QCOMPARE(rows("3101"), QString("P1=11,P2=2,P3=4"));
        // Neither the failed insert nor the rollback may leave a transaction open on the
        // connection.
        QCOMPARE(db->transactionDepth(), 0);
    }
};

// Runs under a QCoreApplication, without the GUI part of Qt, as these tests open no window.
QTEST_GUILESS_MAIN(TstQueryBuilder)
#include "tst_querybuilder.moc"
