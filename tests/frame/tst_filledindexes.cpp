// The voucher lines' indexes of projects and open items hold only the lines
// that name one (most lines name none, and each full index cost every
// insert): readers still find every line they ask for, the engine seeks
// those indexes for them, and an older year file gets them when opened.
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

Q_DECLARE_METATYPE(qw::Cond)

namespace {

// Lines over two days: projects "P1" (twice, once as "p1"), "P2" and none;
// partners and products likewise.
void addLines(const std::shared_ptr<Database>& db)
{
    struct Row {
        const char* no;
        int item;
        const char* prj;
        const char* rp;
        const char* prd;
        int day;
    };
    const Row rows[] = {{"260301001", 110, "P1", "ABC", "X1", 1}, {"260301001", 120, "", "", "", 1},
                        {"260301002", 110, "p1", "abc", "", 1},   {"260302001", 110, "P2", "", "X2", 2},
                        {"260302001", 120, "", "DEF", "", 2},     {"260302002", 110, "", "", "", 2}};
    Transaction tx(db);
    for (const Row& r : rows)
        InsertRow(db, "ACJRM", {{"JRN_NO", r.no}, {"ITEM", r.item}, {"JRN_DA", QDate(2026, 3, r.day)}, {"SBJ_NO", "1101"},
                                {"PRJ_NO", r.prj}, {"KEY_RP", r.rp}, {"KEY_PRD", r.prd}, {"JRAMT", 1.0}});
    tx.commit();
}

QStringList partialIndexes(const std::shared_ptr<Database>& db)
{
    QStringList out;
    for (const Database::StoredIndex& ix : db->storedIndexes("ACJRM"))
        if (ix.partial)
            out << ix.name.toUpper();
    out.sort();
    return out;
}

const QStringList kFilled = {"ACJRM__ACJRM4", "ACJRM__ACJRM5", "ACJRM__ACJRM6"};

} // namespace

class TstFilledIndexes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_port = std::make_unique<qwtest::TestPort>();
        m_root = std::make_unique<qwtest::TestDataRoot>();
        addLines(m_root->yearDb());
    }
    void cleanup()
    {
        m_root.reset();
        m_port.reset();
    }

    void aNewYearHoldsOnlyFilledLinesInThoseIndexes()
    {
        QCOMPARE(partialIndexes(m_root->yearDb()), kFilled);
    }

    // Each condition finds the same lines as before; those that exclude an
    // empty text are sought through the field's index.
    void readersFindTheirLines_data()
    {
        QTest::addColumn<Cond>("where");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("index");   // empty: any plan will do
        QTest::newRow("project equal") << Cond::eq("PRJ_NO", "P1") << 1 << "ACJRM__ACJRM4";
        QTest::newRow("project equal, letter case ignored") << Cond::eq("PRJ_NO", "p1").noCase() << 2 << "ACJRM__ACJRM4";
        QTest::newRow("projects starting with P") << Cond::startsWith("PRJ_NO", "P") << 2 << "ACJRM__ACJRM4";
        QTest::newRow("projects between") << Cond::between("PRJ_NO", "P1", "P9") << 2 << "ACJRM__ACJRM4";
        QTest::newRow("projects listed") << Cond::in("PRJ_NO", {"P1", "P2"}) << 2 << "ACJRM__ACJRM4";
        QTest::newRow("partner and a date") << (Cond::eq("KEY_RP", "ABC").noCase() && Cond::eq("JRN_DA", QDate(2026, 3, 1)))
                                            << 2 << "ACJRM__ACJRM5";
        QTest::newRow("product") << Cond::eq("KEY_PRD", "X2") << 1 << "ACJRM__ACJRM6";
        // These include lines without a project: the index cannot serve them, and the lines still come.
        QTest::newRow("from the empty project on") << Cond::ge("PRJ_NO", "") << 6 << "";
        QTest::newRow("no project") << Cond::isEmpty("PRJ_NO") << 3 << "";
        QTest::newRow("project or no partner") << (Cond::eq("PRJ_NO", "P1") || Cond::isEmpty("KEY_RP")) << 4 << "";
    }
    void readersFindTheirLines()
    {
        QFETCH(Cond, where);
        QFETCH(int, lines);
        QFETCH(QString, index);
        const auto db = m_root->yearDb();
        if (db->onServer())
            db->exec("SET enable_seqscan = off");   // six rows: the server would read the table either way
        QCOMPARE(Query(db, "ACJRM").count().where(where).scalar().toInt(), lines);
        if (!index.isEmpty())
            QVERIFY2(Query(db, "ACJRM").select({"JRN_NO"}).where(where).plan().contains(index),
                     qPrintable(Query(db, "ACJRM").select({"JRN_NO"}).where(where).plan()));
        if (db->onServer())
            db->exec("SET enable_seqscan = on");
    }

    // A cursor in partner order: one partner's range through the index,
    // letter case ignored; the whole order still walks every line.
    void cursorInPartnerOrder()
    {
        TablePtr t = OpenTable("ACJRM", "ACJRM5");
        t->setRange({"abc"}, {"abc"});
        QStringList seen;
        for (t->first(); !t->eof(); t->next())
            seen << t->field("JRN_NO").asString();
        QCOMPARE(seen, QStringList({"260301001", "260301002"}));
        t->cancelRange();
        QCOMPARE(t->recordCount(), 6);
        t->setRange({""}, {"ZZZ"});
        QCOMPARE(t->recordCount(), 6);
    }

    // A year file made before keeps its lines and gets the new indexes when
    // it is opened; indexes that did not change are not built again.
    void anOlderYearFileGetsThemWhenOpened()
    {
        auto db = m_root->yearDb();
        TableDef old = db->tableDef("ACJRM");
        for (IndexDef& ix : old.indexes)
            ix.skipsEmpty = false;
        QVERIFY(db->rebuildIndexes(old).isEmpty());
        QCOMPARE(partialIndexes(db), QStringList());
        QVERIFY(!db->tableDef("ACJRM").index("ACJRM4")->skipsEmpty);
        const auto rootOf = [&](const QString& index) {
            return db->onServer()
                       ? db->exec("SELECT c.relfilenode FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() AND c.relname = ?", {index})
                       : db->exec("SELECT rootpage FROM sqlite_master WHERE name = ?", {index});
        };
        const auto first = [](QSqlQuery q) { return q.next() ? q.value(0).toLongLong() : -1; };
        const qint64 kept = first(rootOf("ACJRM__ACJRM2"));
        db->exec("UPDATE _QW_META SET V = 'older' WHERE K = 'digest'");
        const QString folder = db->folder();
        db.reset();
        Database::release(folder);
        db = Database::open(folder);
        QCOMPARE(partialIndexes(db), kFilled);
        QVERIFY(db->tableDef("ACJRM").index("ACJRM4")->skipsEmpty);
        QCOMPARE(first(rootOf("ACJRM__ACJRM2")), kept);
        QCOMPARE(Query(db, "ACJRM").count().where(Cond::eq("PRJ_NO", "p1").noCase()).scalar().toInt(), 2);
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), 6);
    }

private:
    std::unique_ptr<qwtest::TestPort> m_port;
    std::unique_ptr<qwtest::TestDataRoot> m_root;
};

QTEST_GUILESS_MAIN(TstFilledIndexes)
#include "tst_filledindexes.moc"
