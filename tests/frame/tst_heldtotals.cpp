// Sums added to rows inside a transaction are held and written once: a read
// of the table inside the transaction still sees every sum written so far, a
// rolled-back savepoint takes exactly its own sums with it (also when a read
// inside it had them written), and a refused row fails what it belongs to.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/data/KeyedTotals.h"
#include "frame/data/Query.h"
#include "frame/data/Statement.h"
#include "support/TestDataRoot.h"

#include <QRandomGenerator>
#include <QtTest>
#include <map>

using namespace qw;

namespace {

const QString kTotals = QStringLiteral("TSTTOT");   // rows made beforehand; a missing one is refused
const QString kByDept = QStringLiteral("TSTDEP");   // rows made when first added to

TableDef totalsDef()
{
    TableDef d;
    d.name = kTotals;
    d.fields = {{"K", FieldType::String, 6}, {"A", FieldType::Float, 0, 2}, {"B", FieldType::Float, 0, 2}};
    d.primaryKey = {"K"};
    return d;
}

TableDef byDeptDef()
{
    TableDef d;
    d.name = kByDept;
    d.fields = {{"K", FieldType::String, 6},
                {"D", FieldType::String, 4},
                {"A", FieldType::Float, 0, 2},
                {"B", FieldType::Float, 0, 2},
                {"WHO", FieldType::String, 8}};
    d.primaryKey = {"K", "D"};
    return d;
}

constexpr int kKeys = 150;   // more rows than one statement of held sums takes
QString key(int i) { return QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')); }

using Sums = std::map<QString, std::pair<double, double>>;   // row -> A, B

Sums stored(const std::shared_ptr<Database>& db, const QString& table)
{
    Sums s;
    const bool dept = table == kByDept;
    Query q(db, table);
    q.select(dept ? QStringList{"K", "D", "A", "B"} : QStringList{"K", "A", "B"});
    const ResultSet rs = q.exec();
    for (int i = 0; i < rs.size(); ++i) {
        const QString k = dept ? rs.text(i, "K") + QLatin1Char('/') + rs.text(i, "D") : rs.text(i, "K");
        s[k] = {rs.number(i, "A"), rs.number(i, "B")};
    }
    return s;
}

} // namespace

class TstHeldTotals : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::shared_ptr<Database> db;

    void compare(const Sums& want, const QString& table, const QString& when)
    {
        const Sums got = stored(db, table);
        for (const auto& [k, ab] : want) {
            const auto it = got.find(k);
            QVERIFY2(it != got.end(), qPrintable(QStringLiteral("%1: row %2 missing from %3").arg(when, k, table)));
            QVERIFY2(it->second == ab, qPrintable(QStringLiteral("%1: %2 %3 is %4/%5, expected %6/%7")
                                                      .arg(when, table, k)
                                                      .arg(it->second.first)
                                                      .arg(it->second.second)
                                                      .arg(ab.first)
                                                      .arg(ab.second)));
        }
        QVERIFY2(got.size() == want.size(), qPrintable(QStringLiteral("%1: %2 has %3 rows, expected %4")
                                                           .arg(when, table)
                                                           .arg(got.size())
                                                           .arg(want.size())));
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
        db->createTable(totalsDef());
        db->createTable(byDeptDef());
        Transaction tx(db);
        for (int i = 0; i < kKeys; ++i)
            InsertRow(db, kTotals, {{"K", key(i)}, {"A", 0.0}, {"B", 0.0}});
        tx.commit();
    }
    void cleanup()
    {
        db.reset();
        root.reset();
    }

    // Random savepoint levels, sums, reads and rollbacks against a model of
    // what each level must see. Amounts are quarters, exact in any order of adding.
    void readsAndRollbacksSeeExactlyTheSumsOfTheirLevels_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void readsAndRollbacksSeeExactlyTheSumsOfTheirLevels()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        KeyedTotals totals(db, kTotals, {"K"}, {"A", "B"}, KeyedTotals::Refuse);
        KeyedTotals byDept(db, kByDept, {"K", "D"}, {"A", "B"}, KeyedTotals::MakeRow, {"WHO"});
        Sums committedTotals = stored(db, kTotals), committedDept;
        for (int round = 0; round < 3; ++round) {
            // What each open level started from, and what the transaction shows now.
            std::vector<std::pair<Sums, Sums>> levels;
            Sums nowTotals = committedTotals, nowDept = committedDept;
            db->begin();
            for (int step = 0; step < 160; ++step) {
                const int what = int(rng.bounded(100));
                if (what < 50) {
                    // A voucher's sums: several rows, one row more than once.
                    const int lines = 1 + int(rng.bounded(6));
                    for (int l = 0; l < lines; ++l) {
                        const int k = int(rng.bounded(kKeys));
                        const QString d = QStringLiteral("D%1").arg(rng.bounded(3));
                        const double a = int(rng.bounded(-400, 400)) / 4.0, b = int(rng.bounded(0, 400)) / 4.0;
                        totals.add({key(k)}, {a, b});
                        byDept.add({key(k), d}, {a, b}, {QStringLiteral("U%1").arg(step)});
                        auto& t = nowTotals[key(k)];
                        t.first += a;
                        t.second += b;
                        auto& x = nowDept[key(k) + QLatin1Char('/') + d];
                        x.first += a;
                        x.second += b;
                    }
                    totals.write(QStringLiteral("no row %1"));
                    byDept.write();
                } else if (what < 65 && levels.size() < 4) {
                    levels.emplace_back(nowTotals, nowDept);
                    db->begin();
                } else if (what < 75 && !levels.empty()) {
                    db->commit();
                    levels.pop_back();
                } else if (what < 85 && !levels.empty()) {
                    db->rollback();
                    nowTotals = levels.back().first;
                    nowDept = levels.back().second;
                    levels.pop_back();
                } else if (what < 92) {
                    compare(nowTotals, kTotals, QStringLiteral("round %1 step %2").arg(round).arg(step));
                    compare(nowDept, kByDept, QStringLiteral("round %1 step %2").arg(round).arg(step));
                } else {
                    // Reading only keys: the rows still to be made are there all the same.
                    Statement keys(db, QStringLiteral("SELECT COUNT(*) FROM ") + Database::quoteName(kByDept));
                    keys.readsKeysOnly();
                    QVERIFY(keys.next());
                    QCOMPARE(keys.int64At(0), qint64(nowDept.size()));
                    keys.reset();
                }
                if (QTest::currentTestFailed())
                    return;
            }
            while (!levels.empty()) {
                db->commit();
                levels.pop_back();
            }
            if (round == 1) {
                db->rollback();
                compare(committedTotals, kTotals, QStringLiteral("round %1 rolled back").arg(round));
                compare(committedDept, kByDept, QStringLiteral("round %1 rolled back").arg(round));
                continue;
            }
            db->commit();
            committedTotals = nowTotals;
            committedDept = nowDept;
            compare(committedTotals, kTotals, QStringLiteral("round %1 committed").arg(round));
            compare(committedDept, kByDept, QStringLiteral("round %1 committed").arg(round));
        }
        // A new row takes the fields of its first sum.
        const ResultSet who = Query(db, kByDept).select({"WHO"}).where(Cond::eq("WHO", QString())).exec();
        QVERIFY(who.isEmpty());
    }

    // A refused row fails the level it was added in when a read has it written
    // there, and the whole transaction when it is only found at the commit.
    void aRefusedRowFailsWhatItBelongsTo()
    {
        KeyedTotals totals(db, kTotals, {"K"}, {"A", "B"}, KeyedTotals::Refuse);
        const QString refusal = QStringLiteral("无此列 %1");
        const Sums before = stored(db, kTotals);
        {
            Transaction outer(db);
            totals.add({key(1)}, {5.0, 0.0});
            totals.write(refusal);
            {
                Transaction inner(db);
                totals.add({QStringLiteral("X99")}, {1.0, 0.0});
                totals.write(refusal);
                try {
                    stored(db, kTotals);
                    QFAIL("a read after a refused row must fail");
                } catch (const EAppErr& e) {
                    QCOMPARE(e.message(), refusal.arg(QStringLiteral("X99")));
                }
            }
            QCOMPARE(stored(db, kTotals).at(key(1)).first, before.at(key(1)).first + 5.0);
            outer.commit();
        }
        QCOMPARE(stored(db, kTotals).at(key(1)).first, before.at(key(1)).first + 5.0);

        {
            Transaction tx(db);
            totals.add({key(2)}, {7.0, 0.0});
            totals.add({QStringLiteral("X98")}, {1.0, 0.0});
            totals.write(refusal);
            try {
                tx.commit();
                QFAIL("the commit must fail");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), refusal.arg(QStringLiteral("X98")));
            }
        }
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(stored(db, kTotals).at(key(2)), before.at(key(2)));
    }
};

QTEST_GUILESS_MAIN(TstHeldTotals)
#include "tst_heldtotals.moc"
