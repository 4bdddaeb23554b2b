// Changing a product or material number: the item's rows, its members or
// bill rows, and exactly the voucher lines under the role accounts whose
// description columns 1 to 18 name it; a run stopped half-way changes
// nothing.
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "masterdata/Materials.h"
#include "masterdata/Products.h"
#include "masterdata/StockItems.h"
#include "support_partnerfixture.h"
#include "support_stockitems.h"

#include <QtTest>

using namespace qw;
using namespace stocktest;

namespace {

// What differs between a product and a material for the renumbering.
struct ItemKind {
    QString table, key, rows;
    QStringList roleAccounts;   // the accounts of the role lines, in their order
    int (*rename)(const QString&, const QString&);
};

ItemKind kindOf(const QString& name)
{
    if (name == QLatin1String("product"))
        return {"ACPRD", "PRD_NO", "APRDM", {"5201", "5203", "5204", "4101", "4102", "4104", "120102"}, &RenameProduct};
    return {"ACMAT", "MAT_NO", "AMATM", {"5301", "5303", "5304", "1301"}, &RenameMaterial};
}

// Quantity and price after column 18, the price with Chinese text before it.
const QString kRest = QStringLiteral("     3.000甲乙丙 12.50");

} // namespace

class TstItemRenumbering : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

    QString dsp(const QString& voucher, int item)
    {
        return Query(fx->db, "ACJRM")
            .select({"DSP_NAME"})
            .where(Cond::eq("JRN_NO", voucher) && Cond::eq("ITEM", item))
            .scalar()
            .toString();
    }
    QString keyPrd(const QString& voucher, int item)
    {
        return Query(fx->db, "ACJRM")
            .select({"KEY_PRD"})
            .where(Cond::eq("JRN_NO", voucher) && Cond::eq("ITEM", item))
            .scalar()
            .toString();
    }

    // A1 on every role account of the kind, on two unrelated accounts (one
    // between the role accounts in key order), a longer number beginning
    // with A1, and the item rows: A1 itself, K1 whose rows name A1.
    void makeBooks(const ItemKind& k)
    {
        InsertRow(fx->db, k.table, {{k.key, "A1"}, {"DESP1", "甲品"}});
        InsertRow(fx->db, k.table, {{k.key, "A10"}});
        if (k.table == QLatin1String("ACPRD")) {
            InsertRow(fx->db, k.table, {{k.key, "K1"}, {"IS_ASM", true}});
            InsertRow(fx->db, k.rows, {{"PRD_NO", "K1"}, {"ASM_PRD", "A1"}, {"ASM_QTY", 2.0}});
            InsertRow(fx->db, k.rows, {{"PRD_NO", "A1"}, {"ASM_PRD", "A10"}, {"ASM_QTY", 1.0}});
            // Projects whose finished goods are A1 and A10.
            InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J1"}, {"IS_PRD", true}, {"PRD_NO", "A1"}});
            InsertRow(fx->db, "ACPRJ", {{"PRJ_NO", "J2"}, {"IS_PRD", true}, {"PRD_NO", "A10"}});
        } else {
            InsertRow(fx->db, k.rows, {{"MAT_NO", "A1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 0.5}});
            InsertRow(fx->db, k.rows, {{"MAT_NO", "A1"}, {"PRJ_NO", "J2"}, {"BOM_QTY", 2.0}});
        }
        int v = 0;
        for (const QString& a : k.roleAccounts) {
            AddLine(fx->db, QString("R%1").arg(++v), 110, a, Dsp("A1", kRest));
            AddLine(fx->db, QString("R%1").arg(v), 120, a, Dsp("A10", kRest));
        }
        AddLine(fx->db, "U1", 110, "6101", Dsp("A1", kRest));
        AddLine(fx->db, "U2", 110, "5202", Dsp("A1", kRest));
        AddLine(fx->db, "U3", 110, "1144", Dsp("A1", kRest));
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACPRD", "APRDM", "ACMAT", "AMATM", "ACJRM", "ACSBJ", "ACPRJ"});
        AddStockChart(fx->db);
        SetRoleAccounts(fx->db);
    }

    void descriptionColumns_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("names");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("padded") << Dsp("A1", "  2.00") << "A1" << true << Dsp("B22", "  2.00");
        QTest::newRow("only the number") << "A1" << "A1" << true << Dsp("B22");
        QTest::newRow("number longer") << Dsp("A10", "x") << "A1" << false << Dsp("B22", "x");
        QTest::newRow("Chinese number") << Dsp("甲乙", "丙") << "甲乙" << true << Dsp("B22", "丙");
        // Column 18 holds the first half of a wide character: not a blank.
        QTest::newRow("wide character across column 18")
            << QString("A1") + QString(15, ' ') + "甲乙" << "A1" << false << Dsp("B22", "甲乙");
        QTest::newRow("Chinese from column 19") << Dsp("A1", "甲乙") << "A1" << true << Dsp("B22", "甲乙");
    }
    void descriptionColumns()
    {
        QFETCH(QString, description);
        QFETCH(QString, item);
        QFETCH(bool, names);
        QFETCH(QString, renamed);
        QCOMPARE(DescriptionNamesItem(description, item), names);
        QCOMPARE(ReplaceDescriptionItemNo(description, "B22"), renamed);
    }

    // The inventory account is widened over the accounts before it only
    // while each is its leading part.
    void topAccountPrefix_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("top");
        QTest::newRow("first sub-account") << "120101" << "1201";
        QTest::newRow("a sibling before it") << "120102" << "120102";
        QTest::newRow("main account") << "1201" << "1201";
        QTest::newRow("not in the chart") << "12010199" << "1201";
    }
    void topAccountPrefix()
    {
        QFETCH(QString, account);
        QFETCH(QString, top);
        QCOMPARE(TopAccountPrefix(fx->db, account), top);
    }

    void renumberingChangesExactlyTheRoleLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("product") << "product";
        QTest::newRow("material") << "material";
    }
    void renumberingChangesExactlyTheRoleLines()
    {
        QFETCH(QString, kind);
        const ItemKind k = kindOf(kind);
        makeBooks(k);
        const QStringList before = Dump(fx->db, "ACJRM");
        const int lines = k.rename("A1", "B1");
        QCOMPARE(lines, k.roleAccounts.size());
        for (int v = 1; v <= k.roleAccounts.size(); ++v) {
            const QString voucher = QString("R%1").arg(v);
            QCOMPARE(dsp(voucher, 110), Dsp("B1", kRest));
            QCOMPARE(keyPrd(voucher, 110), DbcsFit("B1", 18));
            QCOMPARE(dsp(voucher, 120), Dsp("A10", kRest));
        }
        for (const char* unrelated : {"U1", "U2", "U3"})
            QCOMPARE(dsp(unrelated, 110), Dsp("A1", kRest));
        // Nothing else of the lines moved.
        QStringList after = Dump(fx->db, "ACJRM");
        QCOMPARE(after.size(), before.size());

        QVERIFY(!Query(fx->db, k.table).where(Cond::eq(k.key, "A1")).exists());
        QVERIFY(Query(fx->db, k.table).where(Cond::eq(k.key, "B1")).exists());
        if (k.table == QLatin1String("ACPRD")) {
            // Its own members, and its place as a member of K1.
            QVERIFY(Query(fx->db, k.rows).where(Cond::eq("PRD_NO", "B1") && Cond::eq("ASM_PRD", "A10")).exists());
            QVERIFY(Query(fx->db, k.rows).where(Cond::eq("PRD_NO", "K1") && Cond::eq("ASM_PRD", "B1")).exists());
            QVERIFY(!Query(fx->db, k.rows).where(Cond::eq("ASM_PRD", "A1") || Cond::eq("PRD_NO", "A1")).exists());
            // The project of A1 now names B1; the one of A10 is left alone.
            const ResultSet prj = Query(fx->db, "ACPRJ").select({"PRJ_NO", "PRD_NO"}).orderBy("PRJ_NO").exec();
            QCOMPARE(prj.size(), 2);
            QCOMPARE(prj.text(0, "PRD_NO"), QString("B1"));
            QCOMPARE(prj.text(1, "PRD_NO"), QString("A10"));
        } else {
            const ResultSet rs = Query(fx->db, k.rows).where(Cond::eq("MAT_NO", "B1")).orderBy("PRJ_NO").exec();
            QCOMPARE(rs.size(), 2);
            QCOMPARE(rs.number(0, "BOM_QTY"), 0.5);
            QCOMPARE(rs.number(1, "BOM_QTY"), 2.0);
        }
    }

    void failureHalfWayChangesNothing_data() { renumberingChangesExactlyTheRoleLines_data(); }
    void failureHalfWayChangesNothing()
    {
        QFETCH(QString, kind);
        const ItemKind k = kindOf(kind);
        makeBooks(k);
        const QStringList tables = {"ACJRM", k.table, k.rows, "ACPRJ"};
        QList<QStringList> before;
        for (const QString& t : tables)
            before << Dump(fx->db, t);
        {
            // The third role account's lines: the key and two accounts' lines are written by then.
            FailingPort failing(QString("凭证科目 %1 更新中...").arg(k.roleAccounts.at(2)));
            QVERIFY_THROWS_EXCEPTION(EDbError, k.rename("A1", "B1"));
            QVERIFY(failing.failed);
        }
        for (int i = 0; i < tables.size(); ++i)
            QCOMPARE(Dump(fx->db, tables[i]), before[i]);
        QCOMPARE(fx->port->progressClosed, fx->port->progressOpened);
    }

    void refusalsChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("product missing") << "product" << "Z9" << "B1" << "期初单品档查无此 Z9 单品";
        QTest::newRow("product taken") << "product" << "A1" << "A10" << "期初单品档已有此 A10 单品";
        QTest::newRow("material missing") << "material" << "Z9" << "B1" << "期初料品档无此 Z9 料号";
        QTest::newRow("material taken") << "material" << "A1" << "A10" << "期初料品档已有此 A10 料品";
    }
    void refusalsChangeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        const ItemKind k = kindOf(kind);
        makeBooks(k);
        const QStringList before = Dump(fx->db, "ACJRM");
        QCOMPARE(fx->refusal([&] { k.rename(from, to); }), message);
        QCOMPARE(Dump(fx->db, "ACJRM"), before);
        QVERIFY(Query(fx->db, k.table).where(Cond::eq(k.key, "A1")).exists());
        if (k.table == QLatin1String("ACPRD"))
            QVERIFY(Query(fx->db, "ACPRJ").where(Cond::eq("PRD_NO", "A1")).exists());
    }

    // An empty role account would match every account as a prefix.
    void emptyRoleAccountIsSkipped()
    {
        const ItemKind k = kindOf("product");
        makeBooks(k);
        SetRoleAccounts(fx->db, {{"SBJ4_4102", ""}, {"SBJ_1200", ""}});
        QCOMPARE(ProductVoucherPrefixes(fx->db), (QStringList{"5201", "5203", "5204", "4101", "4104"}));
        QCOMPARE(RenameProduct("A1", "B1"), 5);
        QCOMPARE(dsp("U1", 110), Dsp("A1", kRest));
        QCOMPARE(dsp("R5", 110), Dsp("A1", kRest));   // 4102 is no role account now
    }
};

QTEST_MAIN(TstItemRenumbering)
#include "tst_itemrenumbering.moc"
