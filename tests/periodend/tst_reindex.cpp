// Re-indexing after the keys and indexes of the files were spoiled by hand:
// every listed table carries exactly the catalogue's keys and indexes again,
// built from its rows; what cannot be mended is reported, no row dropped.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/catalogue/TableCatalogue.h"
#include "periodend/Reindex.h"
#include "support_periodbooks.h"

#include <QSqlQuery>
#include <QtTest>

using namespace qw;
using namespace periodtest;

// Damages indexes with raw SQL, runs DatabaseReindex::RebuildAllIndexes() and compares what is
// stored with TableCatalogue. The catalogue is the yardstick of that comparison, so
// catalogueHoldsTheKeys() pins some of its entries against literal strings; a wrong entry would
// otherwise be rebuilt and pass. init() and cleanup() run around every test and data row, so
// damage does not reach the next one. The helpers look a table up through home(), because the
// listed tables are spread over the company's database and the year's.
class TstReindex : public PeriodCase {
    Q_OBJECT

    std::shared_ptr<Database> home(const QString& table)
    {
        return IsCompanyFolderTable(table) ? root->companyDb() : db;
    }
    // The index names of a table as stored, "<table>__PK" for the key.
    QStringList fileIndexes(const QString& table)
    {
        QStringList out;
        // Upper case and sorting make the result comparable with the list built from the
        // catalogue, whatever letter case the names are stored in and whatever order the indexes
        // were made in.
        for (const Database::StoredIndex& ix : home(table)->storedIndexes(table))
            out << ix.name.toUpper();
        out.sort();
        return out;
    }
    // Its key columns, without the server's tie column.
    QStringList indexColumns(const QString& table, const QString& index)
    {
        for (const Database::StoredIndex& ix : home(table)->storedIndexes(table))
            if (ix.name.compare(table + "__" + index, Qt::CaseInsensitive) == 0) {
                QStringList cols = ix.columns;
                // An entry is the column followed by its collation, as in "SBJ_NO NOCASE", so the
                // tie column has to be removed with its collation as well.
                cols.removeAll("ROWID BINARY");
                return cols;
            }
        // A missing index yields an empty list, which fails the comparison with the expected
        // columns.
        return {};
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        // The mixed letter case matters: the search for "qIWU栖梧" at the end of
        // spoiledIndexesAreMadeAgain() finds this row only through an index that ignores case.
        InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", QStringLiteral("Qiwu栖梧")}});
    }
    void cleanup() { closeYear(); }

    // The keys the lookups of the other windows rely on are the catalogue's.
    void catalogueHoldsTheKeys_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("indexes");   // "name:fields"
        QTest::newRow("ACJRM") << "ACJRM" << "JRN_NO;ITEM"
                               << QStringList{"ACJRM2:SBJ_NO;JRN_DA", "ACJRM3:SBJ4_NO;JRN_DA", "ACJRM4:PRJ_NO;JRN_DA",
                                              "ACJRM5:KEY_RP;JRN_DA", "ACJRM6:KEY_PRD;JRN_DA"};
        QTest::newRow("CKREC") << "CKREC" << "TICKET"
                               << QStringList{"CKREC2:DUE_DA", "CKREC3:CUS_NO", "CKREC4:SBJ_NO"};
        QTest::newRow("FXFIX") << "FXFIX" << "FIX_NO;FIX_ENO"
                               << QStringList{"FXFIX2:SBJ_NO;DEP_NO;FIX_NO;FIX_ENO", "FXFIX3:DEP_NO;SBJ_NO;FIX_NO;FIX_ENO",
                                              "FXFIX4:CAN_DA;FIX_NO;FIX_ENO"};
        QTest::newRow("TAXINP") << "TAXINP" << "TAX_ID;TAX_NO;TAX_DA" << QStringList{"TAXINP2:TAX_DA;TAX_ID;TAX_NO"};
        // With an empty list the loop over the indexes makes no pass, so the key and the
        // membership in ReindexTableNames() are what this row checks.
        QTest::newRow("VGPRIM") << "VGPRIM" << "FUN_NO;ITEM" << QStringList{};
        QTest::newRow("L_ACJRM") << "L_ACJRM" << "JRN_NO;ITEM;AITEM" << QStringList{};
    }
    void catalogueHoldsTheKeys()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QStringList, indexes);
        const TableDef* d = TableCatalogue::instance().find(table);
        // Stops the test before the null pointer is used when the catalogue lacks the table.
        QVERIFY(d);
        QCOMPARE(d->primaryKey.join(';'), key);
        for (const QString& ix : indexes) {
            // "ACJRM2:SBJ_NO;JRN_DA" splits into the name ACJRM2 and the fields "SBJ_NO;JRN_DA";
            // these are compared as one joined string, so their order counts too.
            const IndexDef* i = d->index(ix.section(':', 0, 0));
            QVERIFY2(i, qPrintable(ix));
            QCOMPARE(i->fields.join(';'), ix.section(':', 1));
            QVERIFY(i->caseInsensitive && !i->unique);
        }
        QVERIFY(ReindexTableNames().contains(table));
    }

    // Each kind of damage needs its own answer from one run: missing, wrongly built and surplus
    // indexes, a wrong collation, a missing table and a doubled key. The names, the columns and
    // the lookups are then checked separately, since a right name proves nothing about the columns
    // beneath it.
    void spoiledIndexesAreMadeAgain()
    {
        auto company = root->companyDb();
        db->exec("DROP INDEX \"ACJRM__ACJRM3\"");
        db->exec("DROP INDEX \"ACJRM__PK\"");
        db->exec("DROP INDEX \"ACJRM__ACJRM2\"");
        // Right name, wrong column: comparing names alone would let this pass, so the columns of
        // ACJRM2 are checked further down.
        db->exec("CREATE INDEX \"ACJRM__ACJRM2\" ON \"ACJRM\" (\"JRN_DA\")");
        // Not in the catalogue, so it has to be gone afterwards; the list of stored names must
        // match exactly.
        db->exec("CREATE INDEX \"ACJRM__JUNK\" ON \"ACJRM\" (\"DSP_NAME\")");
        db->exec("DROP INDEX \"IVCUS__IVCUS2\"");
        db->exec("CREATE INDEX \"IVCUS__IVCUS2\" ON \"IVCUS\" (\"CUS_AB\")");   // letter case counts
        // Damage in the company's database as well, so a run that covers just the year's tables
        // fails.
        company->exec("DROP INDEX \"VGPRI__PK\"");
        db->dropTable("ACDSP");
        // Two rows under one key: reported, both kept.
        db->exec("DROP INDEX \"ACBIG__PK\"");
        db->exec("INSERT INTO \"ACBIG\" (\"BIG_NO\") VALUES ('9'), ('9')");
        // Emptied so that the count below covers the rows of this run alone.
        DeleteRows(db, "ERRREP", Cond());

        QList<int> bar;
        QStringList tables;
        DatabaseReindex r;
        r.onTable = [&](int n, int total, const QString& t) {
            bar << n * 100 / total;
            tables << t;
        };
        const QStringList problems = r.RebuildAllIndexes();
        // The server's own check has no index to vouch for that key either;
        // it names the folder, there being no data file.
        const QStringList serverFinds = db->onServer()
            ? QStringList{QStringLiteral("资料库伺服器上的资料目录 %1 检查: 资料表 ACBIG 键值重复 (1 组)")
                              .arg(QDir::toNativeSeparators(Database::normalizeFolder(root->yearDir())))}
            : QStringList{};
        // Order counts in this comparison: the missing table, the doubled key, then the server's
        // finding if there is one.
        QCOMPARE(problems, (QStringList{QStringLiteral("资料表 ACDSP 不存在, 已重新建立"),
                                        QStringLiteral("资料表 ACBIG 键值重复: 9")} + serverFinds));
        // One ERRREP row per reported problem: 2 with a data file, 3 on the server.
        QCOMPARE(Query(db, "ERRREP").count().scalar().toInt(), 2 + serverFinds.size());
        QCOMPARE(bar.last(), 100);
        // The first progress call does not belong to the list and is cut off; the remaining calls
        // must name the tables in the order of the list.
        QCOMPARE(tables.mid(1), ReindexTableNames());

        for (const QString& t : ReindexTableNames()) {
            const TableDef* d = TableCatalogue::instance().find(t);
            QVERIFY2(d, qPrintable(t));
            QStringList want;
            // ACBIG still holds '9' twice, so its key index cannot be built and must not be
            // expected.
            if (!d->primaryKey.isEmpty() && t != "ACBIG")
                want << t + "__PK";
            for (const IndexDef& ix : d->indexes)
                want << (t + "__" + ix.name).toUpper();
            want.sort();
            QCOMPARE(fileIndexes(t), want);
        }
        QCOMPARE(indexColumns("ACJRM", "ACJRM2"), (QStringList{"SBJ_NO NOCASE", "JRN_DA BINARY"}));
        QCOMPARE(indexColumns("ACJRM", "PK"), (QStringList{"JRN_NO BINARY", "ITEM BINARY"}));
        QCOMPARE(Query(db, "ACBIG").count().where(Cond::eq("BIG_NO", "9")).scalar().toInt(), 2);
        QCOMPARE(indexColumns("ACJRM", "ACJRM3"), (QStringList{"SBJ4_NO NOCASE", "JRN_DA BINARY"}));
        Table lines(db, "ACJRM");
        lines.setIndexName("ACJRM3");
        lines.open();
        // One value is enough for the index on SBJ4_NO and JRN_DA: the search goes by the leading
        // field, and 1101 leads to the line of account 110101.
        QVERIFY(lines.findKey({"1101"}));
        QCOMPARE(lines.field("SBJ_NO").asString(), QString("110101"));
        // The short name is found whatever its letter case.
        Table cus(db, "IVCUS");
        cus.setIndexName("IVCUS2");
        cus.open();
        QVERIFY(cus.findKey({QStringLiteral("qIWU栖梧")}));
        QCOMPARE(cus.field("CUS_NO").asString(), QString("C001"));

        // A second run finds only what it may not mend.
        QCOMPARE(r.RebuildAllIndexes(), QStringList{QStringLiteral("资料表 ACBIG 键值重复: 9")} + serverFinds);
    }

    // Every posted line rewrites totals rows, and deleted rows leave their
    // room behind: re-indexing gives the room back and keeps every row.
    void reindexingCompactsTheTables()
    {
        // With a data file this is the size of the whole database, on the server that of ACBGM
        // with its indexes. The two are not comparable, so the test works with differences between
        // readings of the same kind.
        const auto stored = [this] {
            if (!db->onServer())
                return QFileInfo(db->filePath()).size();
            QSqlQuery q = db->exec("SELECT pg_total_relation_size('\"ACBGM\"')");
            return q.next() ? q.value(0).toLongLong() : -1;
        };
        const qint64 sizeFirst = stored();
        {
            Transaction t(db);
            BulkInsert rows(db, "ACBGM", {"SBJ_NO", "DEP_NO", "TRU_D05", "TRU_C05"});
            // The accounts run from 90000 to 92999, all beginning with 9, which is how the updates
            // below find them.
            for (int i = 0; i < 3000; ++i)
                rows.insert({QStringLiteral("9%1").arg(i, 4, 10, QLatin1Char('0')), "A0", i * 0.01, 0.1});
            t.commit();
        }
        for (int pass = 0; pass < 4; ++pass)
            Update(db, "ACBGM").add("TRU_D05", 1.25).add("TRU_C05", 0.5).where(Cond::startsWith("SBJ_NO", "9")).exec();
        // Of the 3,000 inserted rows this deletes 91000 to 92999, that is 2,000, and leaves 1,000.
        DeleteRows(db, "ACBGM", Cond::ge("SBJ_NO", "91000"));
        const auto state = [this] {
            QStringList out;
            // Ordered by account and department, so rows that moved in storage still give the same
            // list.
            Query(db, "ACBGM").orderBy("SBJ_NO").orderBy("DEP_NO").forEach([&out](const QVariantList& row) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << v.toString();
                out << cells.join('|');
            });
            return out;
        };
        const auto total = [this] {
            return Query(db, "ACBGM").sum(Expr::field("TRU_D05"), "T").scalar().toDouble();
        };
        const QStringList before = state();
        // More than the 1,000 inserted rows that are left, so rows from the posting in init() take
        // part in the comparison too.
        QVERIFY(before.size() > 1000);
        const double totalBefore = total();
        const qint64 sizeBefore = stored();

        DatabaseReindex r;
        QCOMPARE(r.RebuildAllIndexes(), QStringList());
        const qint64 sizeAfter = stored();
        // A third of the rows is left, each in one version.
        QVERIFY2((sizeAfter - sizeFirst) * 2 < sizeBefore - sizeFirst,
                 qPrintable(QStringLiteral("%1, %2 -> %3").arg(sizeFirst).arg(sizeBefore).arg(sizeAfter)));
        QCOMPARE(state(), before);
        QCOMPARE(total(), totalBefore);
        // Still the catalogue's keys, and writes go on.
        QCOMPARE(fileIndexes("ACBGM"), (QStringList{"ACBGM__ACBGM2", "ACBGM__PK"}));
        const int vouchers = count("ACJRN");
        post(QDate(2026, 3, 6), {{"110101", 5}, {"4101", -5}});
        QCOMPARE(count("ACJRN"), vouchers + 1);
    }
};

QTEST_MAIN(TstReindex)
#include "tst_reindex.moc"
