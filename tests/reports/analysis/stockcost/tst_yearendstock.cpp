// The year-end carry of products, materials and projects on the small stock
// years of support_stockbooks.h: the next year opens at the engine's
// year-end figures, assemblies keep their own openings, only rows an earlier
// run carried are pruned, and a project making a product gets no lines.
#include "support_stockbooks.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "periodend/YearEndCarry.h"
#include "periodend/YearEndMasters.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/MaterialCost.h"

#include <QtTest>

using namespace qw;

// Closes 2026 into 2027 and compares the rows the new year opens with against hand-worked figures
// or a cost run over the same books. carry() is the common route: it prepares the next year's
// folder, runs the given step inside one transaction, finishes the folder and reopens it for
// reading. Each test builds its own books first, since carry() and errors() both read from them.
class TstYearEndStock : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;

    std::shared_ptr<Database> carry(const std::function<void(const YearEndBooks&)>& step)
    {
        const QString folder = YearDataDir("CO000001", 2027);
        // The step writes to f.folder, while the result is read from folder, and only after
        // FinishNextYearDir has run.
        const NextYearFolder f = CreateNextYearDir(2027, books->root->yearDir(), folder);
        {
            // The inner block ends the transaction and drops this handle on the next year's
            // database before FinishNextYearDir deals with the folder.
            YearEndBooks b{books->root->yearDb(), Database::open(f.folder), 2026};
            Transaction t(b.next);
            step(b);
            t.commit();
        }
        FinishNextYearDir(f, folder);
        return Database::open(folder);
    }
    // Returns the row as field name to value, but only if exactly one row matches; none or several
    // give an empty map. Numbers read from an empty map are 0, so callers test isEmpty() where
    // that could mislead.
    static QVariantMap row(const std::shared_ptr<Database>& db, const QString& table, const Cond& where)
    {
        QVariantMap out;
        QStringList fields;
        for (const FieldDef& f : db->tableDef(table).fields)
            fields << f.name;
        const ResultSet rs = Query(db, table).select(fields).where(where).exec();
        for (int i = 0; rs.size() == 1 && i < fields.size(); ++i)
            out.insert(fields.at(i), rs.value(0, i));
        return out;
    }
    // Reads the messages from the closing year's database, not from the year being opened.
    QStringList errors()
    {
        QStringList out;
        Query(books->root->yearDb(), "ERRREP").select({"ERR_MESS"}).forEach([&](const QVariantList& r) {
            out << r.at(0).toString();
        });
        return out;
    }

private Q_SLOTS:
    void cleanup() { books.reset(); }

    void productsOpenAtTheEngineFiguresAndAssembliesAtTheirOwn()
    {
        books = stockbooks::MakeGoodsBooks();
        const GoodsCostRun run = RunGoodsCost(QDate(2026, 1, 1), QDate(2026, 12, 31));
        auto next = carry([](const YearEndBooks& b) { CarryForwardProducts(b); });
        // Closing quantity and amount worked out by hand; the unit cost is the engine's.
        const QList<std::tuple<QString, double, double>> hand = {
            {"P1", 11, 126.89}, {"P2", 2, 60}, {"P3", 3, 36}, {"A", 4, 40}, {"B", 2, 60}};
        // Amounts may differ by less than half a cent from the hand figures. The unit cost is
        // compared with the engine instead, because it need not be round: for P1, 126.89 / 11 is
        // 11.5354...
        for (const auto& [no, qty, amount] : hand) {
            const QVariantMap p = row(next, "ACPRD", Cond::eq("PRD_NO", no));
            QVERIFY2(!p.isEmpty(), qPrintable(no));
            QCOMPARE(p.value("BEG_QTY").toDouble(), qty);
            QVERIFY2(std::fabs(p.value("BEG_AMT").toDouble() - amount) < 0.005, qPrintable(no));
            QCOMPARE(p.value("INPRC").toDouble(), run.find(no)->nowPrice);
            QCOMPARE(p.value("USERNAME").toString(), QString("年度结转"));
        }
        // K is an assembly, so its opening must equal the opening it had in the closing year, not
        // a computed closing figure. It carries its own user mark, and its two component lines
        // come along.
        const QVariantMap own = row(books->root->yearDb(), "ACPRD", Cond::eq("PRD_NO", "K"));
        const QVariantMap k = row(next, "ACPRD", Cond::eq("PRD_NO", "K"));
        QCOMPARE(k.value("USERNAME").toString(), QString("组合商品结转"));
        QCOMPARE(k.value("BEG_QTY"), own.value("BEG_QTY"));
        QCOMPARE(k.value("IS_ASM").toBool(), true);
        QCOMPARE(Query(next, "APRDM").where(Cond::eq("PRD_NO", "K")).count().scalar().toInt(), 2);
        QVERIFY(!Query(next, "ACPRD").where(Cond::eq("PRD_NO", "ZZ")).exists());

        // Next round: a product carried before and gone from the result goes,
        // one entered by hand stays; an assembly the next year has is kept.
        InsertRow(next, "ACPRD", {{"PRD_NO", "OLD"}, {"USERNAME", "年度结转"}});
        InsertRow(next, "ACPRD", {{"PRD_NO", "OLD2"}, {"USERNAME", "年度结转"}});
        InsertRow(next, "ACPRD", {{"PRD_NO", "HAND"}, {"USERNAME", "CLERK"}});
        // The 99 differs from the carried opening, so finding it after the second run proves that
        // K was not overwritten.
        Update(next, "ACPRD").set("DESP1", "下年改名").set("BEG_QTY", 99.0).where(Cond::eq("PRD_NO", "K")).exec();
        // Lets go of the next year's database before carry() works on the same folder again.
        next.reset();
        next = carry([](const YearEndBooks& b) { CarryForwardProducts(b); });
        QVERIFY(!Query(next, "ACPRD").where(Cond::in("PRD_NO", {"OLD", "OLD2"})).exists());
        QVERIFY(Query(next, "ACPRD").where(Cond::eq("PRD_NO", "HAND")).exists());
        QCOMPARE(row(next, "ACPRD", Cond::eq("PRD_NO", "K")).value("BEG_QTY").toDouble(), 99.0);
        // OLD and OLD2 bear the carry's user mark and are removed, giving the count of 2; HAND
        // bears CLERK and stays. The whole list is compared, so any further message would fail.
        QCOMPARE(errors(), QStringList{"错误：删除 2 笔单品"});
    }

    void materialsBillsAndProjects()
    {
        books = stockbooks::MakeMaterialBooks();
        const MaterialCostRun run = RunMaterialCost(QDate(2026, 1, 1), QDate(2026, 12, 31));
        auto next = carry([](const YearEndBooks& b) {
            CarryForwardMaterials(b);
            CarryForwardProjects(b);
            CarryForwardProjectLines(b);
        });
        int carried = 0;
        // Here the expected figures come from the engine run itself, row by row, with no
        // hand-worked values.
        for (const MaterialTotals& t : run.rows) {
            const QVariantMap m = row(next, "ACMAT", Cond::eq("MAT_NO", t.matNo));
            QCOMPARE(m.value("BEG_QTY").toDouble(), t.endQty);
            QCOMPARE(m.value("BEG_AMT").toDouble(), t.endAmt);
            QCOMPARE(m.value("INPRC").toDouble(), t.nowPrice);
            ++carried;
        }
        // Keeps the loop from passing on a run that returned too few rows.
        QVERIFY(carried >= 2);
        QCOMPARE(Query(next, "AMATM").where(Cond::eq("USERNAME", "年度结转")).count().scalar().toInt(), 3);
        QCOMPARE(Query(next, "ACPRJ").where(Cond::eq("USERNAME", "年度结转")).count().scalar().toInt(), 2);
        // J1 makes a product: no lines; J2 takes every line of the year.
        QCOMPARE(Query(next, "APRJM").where(Cond::eq("PRJ_NO", "J1")).count().scalar().toInt(), 0);
        // The expected count is taken from the closing year's voucher lines. It must be above 0,
        // or the comparison could succeed as 0 against 0.
        const int j2 = Query(books->root->yearDb(), "ACJRM").where(Cond::eq("PRJ_NO", "J2")).count().scalar().toInt();
        QVERIFY(j2 > 0);
        // Project lines are marked 系统结转, unlike the projects themselves, which bear 年度结转, so the
        // filter has to use this mark.
        QCOMPARE(Query(next, "APRJM").where(Cond::eq("PRJ_NO", "J2") && Cond::eq("USERNAME", "系统结转")).count().scalar().toInt(),
                 j2);
    }
};

QTEST_MAIN(TstYearEndStock)
#include "tst_yearendstock.moc"
