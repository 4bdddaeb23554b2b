// The master-data lists over small masters: pairing and tripling, the code
// range and the name filter, account numbers, telephones, asset statuses,
// totals and the assembled products.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/MasterLists.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// Joins every field of every row, in table order, so an expected text fixes field order as well as
// values. Empty fields still leave their bar: "D5|摘要5||" is four fields, the last two empty. The
// walk ends at eof, so a caller that wants a certain record must move there again.
QStringList shownRowsMasterlists(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (int i = 0; i < t.fieldCount(); ++i)
            row << t.field(i).displayText();
        out << row.join('|');
    }
    return out;
}

} // namespace

// QTest stores a data column by its metatype, so both types must be declared before addColumn and
// QFETCH name them.
Q_DECLARE_METATYPE(MasterList)
Q_DECLARE_METATYPE(MasterListOptions)

class TstMasterLists : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    // One work table serves all the tests. Each build refills it, so a test must build before it
    // reads and must not count on rows from an earlier test.
    TablePtr work;

private Q_SLOTS:
    // Runs once, before the first test. The expected rows below repeat these values, so a changed
    // or added master row has to be carried into each list that shows it.
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        // The display decimals are global and shape nearly every figure expected below: amounts as
        // 1,000.00, quantities as 10, product prices as 30.00 and material prices as 100.500. They
        // are set before any list is built.
        AmountDecimals = 2;
        QuantityDecimals = 0;
        PriceDecimals = 2;
        MaterialPriceDecimals = 3;
        work = std::make_unique<Table>(nullptr, QString());
        const auto db = root->yearDb();
        // An empty condition deletes all rows, so that lists without a range show just the rows
        // added here. IVCUS and FXFIXR are filled without being cleared, so their expected lists
        // also need a new year database with nothing to list in them.
        DeleteRows(db, "ACDSP", {});
        DeleteRows(db, "DEPART", {});
        DeleteRows(db, "ACPRD", {});
        DeleteRows(db, "ACMAT", {});
        // Five is odd on purpose for the paired list: the last row has one description and an
        // empty half. D3 carries an apostrophe for the name filter to match.
        for (int i = 1; i <= 5; ++i)
            InsertRow(db, "ACDSP", {{"DSP_NO", QStringLiteral("D%1").arg(i)}, {"ITEM", 1},
                                    {"DSP_NAME", i == 3 ? QStringLiteral("O'Neil 付款") : QStringLiteral("摘要%1").arg(i)}});
        // Seven departments at three to a row give 3 + 3 + 1, which leaves two empty places in the
        // last row.
        for (int i = 1; i <= 7; ++i)
            InsertRow(db, "DEPART", {{"DEP_NO", QStringLiteral("0%1").arg(i)}, {"DEP_NAME", QStringLiteral("部门%1").arg(i)}});
        DeleteRows(db, "ACSBJ", {});
        DeleteRows(db, "ACMID", {});
        // The account list reaches the major class through this row: account, MID_NO 11, then
        // BIG_NO 1. The texts 资产 and Assets expected for class 1 are not inserted by this setup.
        InsertRow(db, "ACMID", {{"MID_NO", "11"}, {"MID_NAME", QStringLiteral("流动资产")}, {"BIG_NO", "1"}});
        // A four-digit account and a six-digit one below it, the smallest pair that shows the
        // point and the indent in the account list.
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "1101"}, {"SBJ_NAME", QStringLiteral("现金")}, {"MID_NO", "11"}});
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "110101"}, {"SBJ_NAME", QStringLiteral("总部现金")}, {"MID_NO", "11"}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C01"}, {"CUS_AB", QStringLiteral("甲公司")}, {"TEL1", "0212345678"}});
        // Has no telephone, so the list must show the bare brackets for it.
        InsertRow(db, "IVCUS", {{"CUS_NO", "C02"}, {"CUS_AB", QStringLiteral("乙公司")}});
        InsertRow(db, "CPBEMP", {{"EMP_NO", "E1"}, {"EMP_NAME", QStringLiteral("王小明")}, {"BIRTH", QDate(1990, 3, 4)}});
        InsertRow(db, "CPBEMP", {{"EMP_NO", "E2"}, {"EMP_NAME", QStringLiteral("李明")}});
        // The one employee without 明 in the name, which the name filter has to drop.
        InsertRow(db, "CPBEMP", {{"EMP_NO", "E3"}, {"EMP_NAME", QStringLiteral("张三")}});
        const char* statuses[] = {"0", "1", "2", "3", "4"};
        // One asset for each status 0 to 4, numbered alike, so a missing F-number tells which
        // status was left out. Amounts rise by 1,000, and CAN_DA is filled from status 2 on: F3
        // has 4,000.00 and 2026-02-03.
        for (int i = 0; i < 5; ++i)
            InsertRow(db, "FXFIXR", {{"FIX_NO", QStringLiteral("F%1").arg(i)}, {"FIX_NAME", QStringLiteral("资产%1").arg(i)},
                                     {"SBJ_NO", "1501"}, {"DEP_NO", "01"}, {"STATUS", QString::fromLatin1(statuses[i])},
                                     {"QTY", 1.0}, {"O_AMT", 1000.0 * (i + 1)}, {"GAIN_DA", QDate(2020, 1, 2)},
                                     {"CAN_DA", i >= 2 ? QVariant(QDate(2026, 2, 3)) : QVariant()}});
        // BEG_AMT is quantity times price, 10 × 100.5 = 1,005 here and 4 × 2 = 8 for M2, which
        // makes the expected total 14 pieces and 1,013.00.
        InsertRow(db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", QStringLiteral("钢板")}, {"BEG_QTY", 10.0}, {"INPRC", 100.5},
                                {"BEG_AMT", 1005.0}});
        InsertRow(db, "ACMAT", {{"MAT_NO", "M2"}, {"DESP1", QStringLiteral("螺丝")}, {"BEG_QTY", 4.0}, {"INPRC", 2.0},
                                {"BEG_AMT", 8.0}});
        // The assembled product sorts before "P", so a range that starts at P keeps it out of the
        // plain product list.
        InsertRow(db, "ACPRD", {{"PRD_NO", "A1"}, {"DESP1", QStringLiteral("礼盒")}, {"IS_ASM", true}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "P1"}, {"DESP1", QStringLiteral("茶叶")}, {"INPRC", 30.0}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "P2"}, {"DESP1", QStringLiteral("茶杯")}, {"INPRC", 5.0}});
        // The parts of A1, with ASM_AMT as quantity times price: 2 × 30 = 60 and, for P2, 4 × 5 =
        // 20.
        InsertRow(db, "APRDM", {{"PRD_NO", "A1"}, {"ASM_PRD", "P1"}, {"ASM_QTY", 2.0}, {"INPRC", 30.0}, {"ASM_AMT", 60.0}});
        InsertRow(db, "APRDM", {{"PRD_NO", "A1"}, {"ASM_PRD", "P2"}, {"ASM_QTY", 4.0}, {"INPRC", 5.0}, {"ASM_AMT", 20.0}});
    }
    void cleanupTestCase()
    {
        // The table goes first and the data root after it, the reverse of the order in which they
        // were made.
        work.reset();
        root.reset();
    }

    void lists_data()
    {
        QTest::addColumn<MasterList>("kind");
        QTest::addColumn<MasterListOptions>("options");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("heading");
        // Sets the range and the name alone. The other options keep their defaults, so rows that
        // need withWrittenOff or assembled fill an options object themselves.
        const auto opts = [](QString from, QString to, QString name = {}) {
            MasterListOptions o;
            o.codeFrom = from;
            o.codeTo = to;
            o.name = name;
            return o;
        };
        QTest::newRow("five descriptions in three rows") << MasterList::Descriptions << opts({}, {})
            << QStringList{"D1|摘要1|D2|摘要2", "D3|O'Neil 付款|D4|摘要4", "D5|摘要5||"}
            << QStringLiteral("摘要代号:全部摘要 ");
        // The filter works before the pairing: D3 moves into the first half of the row and the
        // second half stays empty. The heading does not mention the name filter.
        QTest::newRow("a quote matched as typed") << MasterList::Descriptions << opts({}, {}, "O'Neil")
            << QStringList{"D3|O'Neil 付款||"} << QStringLiteral("摘要代号:全部摘要 ");
        // As a pattern, % would match all five descriptions. Taken as a plain character it is in
        // none of them, so nothing is listed.
        QTest::newRow("wildcards are plain characters") << MasterList::Descriptions << opts({}, {}, "%")
            << QStringList{} << QStringLiteral("摘要代号:全部摘要 ");
        QTest::newRow("seven departments in three rows") << MasterList::Departments << opts({}, {})
            << QStringList{"01|部门1|02|部门2|03|部门3", "04|部门4|05|部门5|06|部门6", "07|部门7||||"}
            << QStringLiteral("部门代号:全部部门 ");
        // Blanks around the codes are trimmed for both the range and the heading, and both ends
        // belong to the range.
        QTest::newRow("department range") << MasterList::Departments << opts(" 02", "04 ")
            << QStringList{"02|部门2|03|部门3|04|部门4"} << QStringLiteral("部门代号:02 至 04");
        // The ends are not swapped: nothing lies between 05 and 02, and the heading gives them in
        // the order entered.
        QTest::newRow("reversed range lists nothing") << MasterList::Departments << opts("05", "02")
            << QStringList{} << QStringLiteral("部门代号:05 至 02");
        // The point follows the fourth digit, 110101 becoming 1101.01, and the lower account has
        // its name indented by two blanks. The field after the name holds the same two blanks, so
        // they count in the comparison.
        QTest::newRow("accounts with point and indent") << MasterList::Accounts << opts({}, {})
            << QStringList{"1101|现金||11|流动资产||1|资产|Assets|", "1101.01|  总部现金|  |11|流动资产||1|资产|Assets|"}
            << QStringLiteral("科目代号:全部科目 ");
        // One end is enough to change the heading from "all" to a range, and the caption changes
        // from 科目代号 to 会计科目 with it. The range takes the code without its point.
        QTest::newRow("account range heading") << MasterList::Accounts << opts("110101", "")
            << QStringList{"1101.01|  总部现金|  |11|流动资产||1|资产|Assets|"} << QStringLiteral("会计科目:110101 至 ");
        QTest::newRow("customer telephones") << MasterList::Customers << opts({}, {})
            << QStringList{"C01|甲公司|(021)2345678||()||0||", "C02|乙公司|()||()||0||"}
            << QStringLiteral("客户代号:全部客户 ");
        QTest::newRow("employee name anywhere") << MasterList::Employees << opts({}, {}, QStringLiteral("明"))
            << QStringList{"E1|王小明|()|1990-03-04|", "E2|李明|()||"} << QStringLiteral("员工代号:全部员工 ");
        // Default options list statuses 0 and 1 only. The asset list has an empty heading, with or
        // without a range. Each data row stores a copy of the options, so changing the object
        // further down leaves earlier rows as they are.
        MasterListOptions assets;
        QTest::newRow("assets in use and idle") << MasterList::Assets << assets
            << QStringList{"F0|资产0|2020-01-02||1|1,000.00|0:使用中||", "F1|资产1|2020-01-02||1|2,000.00|1:闲  置||"}
            << QString();
        assets.withWrittenOff = true;
        QTest::newRow("assets with written-off, never status 4") << MasterList::Assets << assets
            << QStringList{"F0|资产0|2020-01-02||1|1,000.00|0:使用中||", "F1|资产1|2020-01-02||1|2,000.00|1:闲  置||",
                           "F2|资产2|2020-01-02||1|3,000.00|2:报  废|2026-02-03|",
                           "F3|资产3|2020-01-02||1|4,000.00|3:出  售|2026-02-03|"}
            << QString();
        // withWrittenOff is still set here. The open end would let F4 in by its code, but status 4
        // keeps it out, so F3 stands alone.
        assets.codeFrom = "F3";
        QTest::newRow("asset range") << MasterList::Assets << assets
            << QStringList{"F3|资产3|2020-01-02||1|4,000.00|3:出  售|2026-02-03|"} << QString();
        // The total row adds quantities and amounts, leaves the price empty and is marked TOT in
        // the last field.
        QTest::newRow("materials with their total") << MasterList::Materials << opts({}, {})
            << QStringList{"M1|钢板|10|100.500|1,005.00|", "M2|螺丝|4|2.000|8.00|", " 合    计:||14||1,013.00|TOT"}
            << QStringLiteral("料品编号:全部料品 ");
        QTest::newRow("no material, no total") << MasterList::Materials << opts("X", "Y")
            << QStringList{} << QStringLiteral("料品编号:X 至 Y");
        // The total row leaves its zero sums blank, although the product rows show theirs as 0 and
        // 0.00.
        QTest::newRow("products") << MasterList::Products << opts("P", "")
            << QStringList{"P1|茶叶|0|30.00|0.00|", "P2|茶杯|0|5.00|0.00|", " 合    计:|||||TOT"}
            << QStringLiteral("单品编号:P 至 ");
        // The assembled list puts a TOT-marked row for the product above its indented parts and
        // has no closing total. Its heading uses a caption of its own.
        MasterListOptions assembled;
        assembled.assembled = true;
        QTest::newRow("assembled products") << MasterList::Products << assembled
            << QStringList{"品号: A1|礼盒||||TOT", "     P1|茶叶|2|30.00|60.00|", "     P2|茶杯|4|5.00|20.00|"}
            << QStringLiteral("组合品号:全部组合商品 ");
    }
    // The count from build is the number of rows in the work table, not of master records: five
    // descriptions return 3, and two materials return 3 because of the total. The builder is a
    // temporary, so its result has to live in the table passed to it.
    void lists()
    {
        QFETCH(MasterList, kind);
        QFETCH(MasterListOptions, options);
        QFETCH(QStringList, rows);
        QFETCH(QString, heading);
        const int n = MasterListBuilder(*work, kind).build(options);
        QCOMPARE(shownRowsMasterlists(*work), rows);
        QCOMPARE(n, rows.size());
        QCOMPARE(MasterListBuilder::heading(kind, options), heading);
        QCOMPARE(work->tableName(), MasterListOf(kind).workTable);
    }

    // The customer and vendor lists put each title over its own field's
    // value, in the grid and in print; the print leaves out the staff count
    // and nothing else. Every value of the fixture differs, so that a title
    // over a neighbour's value shows.
    void partnerListColumns_data()
    {
        QTest::addColumn<MasterList>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("codeField");
        QTest::addColumn<QVariantMap>("partner");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QString>("notPrinted");
        // Customers and vendors differ in three field names, for code, short name and kind. The
        // rest of the record is shared, so both lists are checked against the same values.
        const auto partner = [](const char* codeField, const char* nameField, const char* kindField) {
            return QVariantMap{{codeField, "K09"}, {nameField, QStringLiteral("丙公司")}, {kindField, QStringLiteral("批发")},
                               {"TEL1", "0287654321"}, {"CONTRACT", QStringLiteral("陈先生")}, {"FAX", "0281112222"},
                               {"UNICODE", "12345678"}, {"EMP_NUM", 35}, {"EMP_NO", "S01"}};
        };
        QTest::newRow("customers") << MasterList::Customers << QStringLiteral("IVCUS") << QStringLiteral("CUS_NO")
            << partner("CUS_NO", "CUS_AB", "CUS_TYPE")
            << QStringList{"客户编号=K09", "客户简称=丙公司", "联系电话=(028)7654321", "联络人=陈先生",
                           "传真=(028)1112222", "统一编号=12345678", "员工人数=35", "负责业务=S01", "客户性质=批发"}
            << QStringLiteral("员工人数=35");
        QTest::newRow("vendors") << MasterList::Vendors << QStringLiteral("IVVDR") << QStringLiteral("VDR_NO")
            << partner("VDR_NO", "VDR_AB", "VDR_TYPE")
            << QStringList{"厂商编号=K09", "厂商简称=丙公司", "联系电话=(028)7654321", "联络人=陈先生",
                           "厂商传真=(028)1112222", "统一编号=12345678", "员工人数=35", "负责业务=S01", "厂商性质=批发"}
            << QStringLiteral("员工人数=35");
    }
    void partnerListColumns()
    {
        QFETCH(MasterList, kind);
        QFETCH(QString, table);
        QFETCH(QString, codeField);
        QFETCH(QVariantMap, partner);
        QFETCH(QStringList, grid);
        QFETCH(QString, notPrinted);
        const auto db = root->yearDb();
        InsertRow(db, table, partner);
        // A failed QCOMPARE returns from the function at once. The guard removes the partner on
        // that path too, so K09 does not reach later lists.
        const auto removePartner = qScopeGuard([&] { DeleteRows(db, table, Cond::eq(codeField, "K09")); });
        MasterListOptions o;
        // A range of one code keeps the customers of initTestCase out, which is why exactly one
        // row is expected.
        o.codeFrom = o.codeTo = QStringLiteral("K09");
        QCOMPARE(MasterListBuilder(*work, kind).build(o), 1);
        // Reads the current record of the work table without moving to it, so it relies on build
        // leaving the table on its single row.
        const auto shown = [this](const QList<MasterListColumn>& cols) {
            QStringList out;
            for (const MasterListColumn& c : cols)
                out << c.title + '=' + work->field(c.field).displayText();
            return out;
        };
        QCOMPARE(shown(MasterListBuilder::columns(kind, false)), grid);
        QCOMPARE(work->fieldCount(), grid.size());   // no field the grid leaves out
        QStringList printed = grid;
        // removeOne returns false when the text is not in the list. The check stops a mistyped
        // notPrinted from passing as a column that was left out.
        QVERIFY(printed.removeOne(notPrinted));
        QCOMPARE(shown(MasterListBuilder::columns(kind, false, true)), printed);
    }

    void projects()
    {
        const auto db = root->yearDb();
        // Quantity is the sum over the monthly fields: 3 in QTY01 and 4 in QTY12 give 7, and
        // months left unset add nothing. The remark appears for J1, which has IS_PRD set, and
        // stays empty for J2.
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", QStringLiteral("一号工程")}, {"IS_PRD", true},
                                {"PRD_NO", "P1"}, {"UNIT", QStringLiteral("件")}, {"QTY01", 3.0}, {"QTY12", 4.0}});
        InsertRow(db, "ACPRJ", {{"PRJ_NO", "J2"}, {"PRJ_NAME", QStringLiteral("二号工程")}});
        MasterListBuilder(*work, MasterList::Projects).build({});
        QCOMPARE(shownRowsMasterlists(*work), (QStringList{"J1|一号工程|P1|件|7|本产品为制造品", "J2|二号工程|||0|"}));
    }

    void helpers()
    {
        QCOMPARE(ListPhoneText("0212345678"), QStringLiteral("(021)2345678"));
        QCOMPARE(ListPhoneText(""), QStringLiteral("()"));
        QCOMPARE(ListAccountText("1101"), QStringLiteral("1101"));
        // A long account number still gets a single point, after the fourth digit.
        QCOMPARE(ListAccountText("11010101234"), QStringLiteral("1101.0101234"));
        QCOMPARE(AssetStatusText("1"), QStringLiteral("1:闲  置"));
        // Pins the number of list kinds, so adding a kind to MasterLists() means raising the count
        // here.
        QCOMPARE(MasterLists().size(), 11);
        QCOMPARE(MasterListOf(MasterList::Employees).right, QStringLiteral("145"));
        QCOMPARE(MasterListOf(MasterList::Employees).function, 154);
    }
};

// Runs the tests under a QCoreApplication, with no windows. The moc include that follows is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMasterLists)
#include "tst_masterlists.moc"
