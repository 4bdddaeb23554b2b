/*
 * Builds small sets of books for the open year 2026 that the report tests run against. A builder
 * first has a fresh data root and port made and the decimals reset, then fills the parameter
 * accounts, accounts, items, projects and bills, and last the journal lines. The goods, direct,
 * material and project builders write their lines straight into ACJRM, while the factory builder
 * posts balanced vouchers through VoucherWriter. Rows go to whatever database DataDatabase() gives
 * at that moment, and the decimals and the line counter are shared state, so the root has to exist
 * before anything is inserted.
 */
#include "support_stockbooks.h"

#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/rules/Accounts.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace stockbooks {

namespace {

// Last sequence number used by AddLine. makeRoot sets it back to 0, and lines a test adds after a
// builder carry on from the builder's count.
int g_seq = 0;

// These are program-wide settings that outlive a set of books, so they are set again for each new
// root. Otherwise the two quantity decimals of MakeFactoryBooks would carry over into the next
// test.
void decimals()
{
    QuantityDecimals = 0;
    PriceDecimals = 2;
    AmountDecimals = 2;
    MaterialPriceDecimals = 2;
}

std::unique_ptr<Books> makeRoot()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>(2026);
    b->port = std::make_unique<qwtest::TestPort>();
    decimals();
    g_seq = 0;
    return b;
}

// A debit account is the default; accounts that normally stand in credit, such as sales or
// purchase returns, must pass false.
void account(const char* no, const char* name, bool debit = true)
{
    InsertRow(DataDatabase().get(), "ACSBJ",
              {{"SBJ_NO", no}, {"SBJ_NAME", QString::fromUtf8(name)}, {"IS_DEBIT", debit}});
}

void product(const char* no, const char* name, double qty, double amt, double price, bool assembled = false)
{
    InsertRow(DataDatabase().get(), "ACPRD",
              {{"PRD_NO", no}, {"DESP1", QString::fromUtf8(name)}, {"BEG_QTY", qty}, {"BEG_AMT", amt},
               {"INPRC", price}, {"IS_ASM", assembled}});
}

} // namespace

// Members go in reverse order of declaration, so the port is destroyed before the data root. With
// this destructor declared and unique_ptr members, Books can be neither copied nor moved, which is
// why the builders hand it out by pointer.
Books::~Books() = default;

// Writes a single ACJRM row with no voucher header and no balancing line. A positive amount is a
// debit and a negative one a credit, while the quantity stays positive either way. Neither the
// account nor the item is checked against its master table, which lets the books hold lines for
// unknown products.
void AddLine(const QDate& date, const QString& account, const QString& item, double qty, double amount, bool redInk,
             const QString& project)
{
    ++g_seq;
    // Fixed "15", month, day and a three-digit sequence: the first goods line, on 2 January, gets
    // 150102001 and the next 150102002. The sequence wraps after 999, so a number can repeat only
    // for two lines of the same day 1000 calls apart.
    const QString jrn = QStringLiteral("15%1%2%3")
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(g_seq % 1000, 3, 10, QLatin1Char('0'));
    // SBJ4_NO keeps the first four digits, so 120101 is stored with 1201. QString::number writes
    // at most six significant digits and turns a million into 1e+06, so quantities here must stay
    // small. A quantity of zero is still written as "0".
    InsertRow(DataDatabase().get(), "ACJRM",
              {{"JRN_NO", jrn}, {"ITEM", 10}, {"JRN_DA", date}, {"SBJ_NO", account}, {"SBJ4_NO", account.left(4)},
               {"DSP_NAME", DbcsFit(item, 18) + PadLeft(QString::number(qty), 10)}, {"JRAMT", amount},
               {"FORCE_DC", redInk}, {"PRJ_NO", project}});
}

std::unique_ptr<Books> MakeGoodsBooks()
{
    auto b = makeRoot();
    const auto db = DataDatabase().get();
    // SBJ4_ columns take a four-digit account, comparable with a line's SBJ4_NO, while SBJ_
    // columns take the whole account number.
    Update(db, "ACCPAR")
        .set("SBJ4_4101", "4101").set("SBJ4_4102", "4102").set("SBJ4_4104", "4104").set("SBJ4_5201", "5201")
        .set("SBJ4_5203", "5203").set("SBJ4_5204", "5204").set("SBJ_1200", "120101").set("SBJ_1299", "120199")
        .set("SBJ_1288", "120188").set("SBJ_5101", "5101")
        .exec();
    account("1201", "存货");
    account("120101", "商品存货");
    account("120188", "商品报废");
    account("120199", "商品盘点");
    account("4101", "销货收入", false);
    account("4102", "销货退回");
    account("4104", "销货折让");
    account("5101", "销货成本");
    account("5201", "进货");
    account("520101", "进货-国内");
    account("5203", "进货退出", false);
    account("5204", "进货折让", false);
    product("P1", "甲商品", 10, 100, 10);
    product("P2", "乙商品", 0, 0, 20);
    product("P3", "丙商品", 5, 60, 12);
    product("A", "组件A", 0, 0, 10);
    product("B", "组件B", 0, 0, 30);
    product("K", "组合品K", 0, 0, 50, true);
    // ASM_AMT is entered by hand as quantity times price: 2 x 10 = 20 and 1 x 30 = 30, together
    // the 50 that K itself is priced at. Change one and the others must follow.
    InsertRow(db, "APRDM", {{"PRD_NO", "K"}, {"ASM_PRD", "A"}, {"ASM_QTY", 2}, {"INPRC", 10}, {"ASM_AMT", 20}});
    InsertRow(db, "APRDM", {{"PRD_NO", "K"}, {"ASM_PRD", "B"}, {"ASM_QTY", 1}, {"INPRC", 30}, {"ASM_AMT", 30}});

    AddLine(d(1, 2), "5201", "A", 10, 100);
    AddLine(d(1, 2), "5201", "B", 5, 150);
    // January's P1 average is (100 + 240 - 24) / (10 + 20 - 2) = 316 / 28. The 15 sold cost 169.29
    // at the unrounded price; 15 times the rounded 11.29 would give 169.35.
    AddLine(d(1, 5), "5201", "P1", 20, 240);
    AddLine(d(1, 10), "5203", "P1", 2, -24);
    AddLine(d(1, 15), "5201", "P2", 10, 200);
    AddLine(d(1, 20), "4101", "P1", 15, -300);
    // Red ink keeps a positive amount on the debit side and lets the flag reverse it: 10 / 200
    // less 5 / 50 leaves P2 at 5 / 150.
    AddLine(d(1, 25), "5201", "P2", 5, 50, true);
    AddLine(d(1, 28), "4101", "K", 3, -100);
    AddLine(d(2, 10), "5204", "P1", 0, -13);
    AddLine(d(2, 15), "120199", "P2", 1, 30);
    AddLine(d(2, 20), "120188", "P2", 2, -60);
    // March's P1 average is (146.71 + 84) / (13 + 7) = 11.5355. Ten sold less one returned cost 9
    // x 11.5355 = 103.82.
    AddLine(d(3, 5), "5201", "P1", 7, 84);
    AddLine(d(3, 8), "4101", "P2", 3, -120);
    AddLine(d(3, 9), "4101", "P2", 1, 40);
    AddLine(d(3, 12), "4101", "P1", 10, -150);
    AddLine(d(3, 18), "4102", "P1", 1, 15);
    AddLine(d(3, 25), "120101", "P3", 2, -24);
    AddLine(d(3, 30), "5201", "YEAR-CLOSED", 0, 999);
    AddLine(d(3, 30), "120101", "ZZ", 1, 50);
    return b;
}

std::unique_ptr<Books> MakeDirectBooks()
{
    auto b = makeRoot();
    // SBJ4_5201 is left unset on purpose: without a purchases account the receipts are read from
    // the inventory account. Setting it would change the mode under test.
    Update(DataDatabase().get(), "ACCPAR")
        .set("SBJ4_4101", "4101").set("SBJ_1200", "120101").set("SBJ_5101", "5101")
        .exec();
    account("120101", "商品存货");
    account("4101", "销货收入", false);
    account("5101", "销货成本");
    product("P1", "甲商品", 0, 0, 10);
    AddLine(d(1, 3), "120101", "P1", 10, 100);
    AddLine(d(1, 4), "120101", "P1", 3, -30);
    AddLine(d(1, 10), "4101", "P1", 4, -80);
    AddLine(d(1, 11), "4101", "P1", 1, 20);
    // The reversal leaves receipts of 10 - 1 = 9 for 100 - 10 = 90, still 10 each, so the 4 sold
    // cost 40.
    AddLine(d(1, 12), "120101", "P1", 1, 10, true);
    return b;
}

std::unique_ptr<Books> MakeMaterialBooks()
{
    auto b = makeRoot();
    const auto db = DataDatabase().get();
    Update(db, "ACCPAR")
        .set("SBJ4_5301", "5301").set("SBJ4_5303", "5303").set("SBJ4_5304", "5304").set("SBJ4_1301", "1301")
        .set("SBJ_1399", "130199").set("SBJ_1388", "130188").set("SBJ_5501", "5501").set("SBJ_5601", "5601")
        .exec();
    account("1301", "原料");
    account("5301", "进料");
    account("5501", "直接人工");
    account("5601", "制造费用");
    InsertRow(db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", QStringLiteral("材料一")}, {"BEG_QTY", 100}, {"BEG_AMT", 1000},
                            {"INPRC", 10}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M2"}, {"DESP1", QStringLiteral("材料二")}, {"INPRC", 6}});
    // QTY01 to QTY03 hold the quantity made in January to March.
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J1"}, {"IS_PRD", true}, {"PRD_NO", "FG1"}, {"QTY01", 10}, {"QTY03", 100}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J2"}, {"IS_PRD", false}, {"QTY01", 50}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 2}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M2"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 1}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J2"}, {"BOM_QTY", 3}});

    // January's M1 price comes out even: (1000 + 550 - 55 - 45) / (100 + 50 - 5) = 1450 / 145 =
    // 10. The allowance lowers the amount without touching the quantity.
    AddLine(d(1, 5), "5301", "M1", 50, 550);
    AddLine(d(1, 6), "5301", "M2", 10, 60);
    AddLine(d(1, 8), "5303", "M1", 5, -55);
    AddLine(d(1, 9), "5304", "M1", 0, -45);
    AddLine(d(1, 10), "130101", "M1", 10, -110);
    AddLine(d(1, 31), "5601", "", 0, 70, false, "J1");
    AddLine(d(3, 2), "5301", "M1", 100, 1000);
    AddLine(d(3, 20), "130199", "M1", 2, 20);
    AddLine(d(3, 20), "130188", "M1", 3, -30);
    // Labour and overhead lines carry no item and reach their project through PRJ_NO alone.
    AddLine(d(3, 10), "5501", "", 0, 300, false, "J1");
    AddLine(d(3, 11), "5501", "", 0, -50, false, "J1");
    AddLine(d(3, 12), "5501", "", 0, 100, false, "J2");
    AddLine(d(3, 13), "5501", "", 0, 40, true, "J1");
    return b;
}

std::unique_ptr<Books> MakeProjectBooks()
{
    auto b = makeRoot();
    const auto db = DataDatabase().get();
    Update(db, "ACCPAR")
        .set("SBJ4_5301", "5301").set("SBJ4_5303", "5303").set("SBJ4_5304", "5304").set("SBJ4_1301", "1301")
        .set("SBJ_1399", "130199").set("SBJ_1388", "130188").set("SBJ_5501", "5501").set("SBJ_5601", "5601")
        .set("SBJ4_5201", "5201").set("SBJ4_1221", "1221")
        .exec();
    account("1221", "制成品");
    account("1301", "原料");
    account("130101", "原料-主料");
    account("5201", "进货");
    account("5301", "进料");
    account("5303", "进料退出", false);
    account("5304", "进料折让", false);
    account("5501", "直接人工");
    account("5601", "制造费用");
    InsertRow(db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", QStringLiteral("材料一")}, {"BEG_QTY", 100}, {"BEG_AMT", 1000},
                            {"INPRC", 10}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M2"}, {"DESP1", QStringLiteral("材料二")}, {"INPRC", 6}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", QStringLiteral("甲专案")}, {"IS_PRD", true},
                            {"PRD_NO", "FG1"}, {"QTY01", 10}, {"QTY03", 20}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J2"}, {"PRJ_NAME", QStringLiteral("乙专案")}, {"IS_PRD", true},
                            {"PRD_NO", "FG2"}, {"QTY02", 5}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J3"}, {"PRJ_NAME", QStringLiteral("丙专案")}, {"IS_PRD", false}});
    // BOM_QTY is per unit made: J1's 10 in January call for 20 M1 and 10 M2, J2's 5 in February
    // for 15 M1.
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 2}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M2"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 1}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J2"}, {"BOM_QTY", 3}});

    AddLine(d(1, 5), "5301", "M1", 50, 550, false, "J1");
    AddLine(d(1, 6), "5301", "M2", 10, 60, false, "J2");
    AddLine(d(1, 7), "5301", "M2", 3, 18);
    AddLine(d(1, 20), "5303", "M1", 5, -55, false, "J1");
    AddLine(d(1, 31), "5304", "M1", 0, -15, false, "J1");
    AddLine(d(2, 3), "5301", "M1", 20, 200, false, "J1");
    // A credit on the purchases account, shown by the sign of the amount; the M2 line of 5 March
    // reverses by red ink with a positive amount instead.
    AddLine(d(2, 10), "5301", "M2", 4, -24, false, "J2");
    AddLine(d(2, 15), "130101", "M1", 10, -100, false, "J2");
    AddLine(d(3, 5), "5301", "M2", 2, 12, true, "J2");
    AddLine(d(3, 10), "5301", "YEAR-CLOSED", 0, 999, false, "J1");
    AddLine(d(1, 31), "5501", "", 0, 300, false, "J1");
    AddLine(d(2, 28), "5501", "", 0, 80, false, "J2");
    AddLine(d(3, 31), "5601", "", 0, 120, false, "J1");
    return b;
}

namespace {

// The builder fills this by position, so the order of the fields matters. Amounts are signed as in
// AddLine, and a cash line can leave out the description and project.
struct FactoryLine {
    QString account;
    double amount = 0;
    QString dsp;
    QString project;
};

// Posts the lines as one voucher, all in department 01. The caller must see to it that the amounts
// add up to zero.
void postFactoryVoucher(const QDate& date, const QList<FactoryLine>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const FactoryLine& l : lines) {
        // Inside the loop this d hides the date helper of the same name.
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"DEP_NO", "01"},
                                            {"DSP_NAME", l.dsp}, {"PRJ_NO", l.project}});
        // The keys are derived from the same account, amount and description the line stores, and
        // must be in its fields before the voucher is saved.
        const OpenItemKeys keys = OpenItemKeysOf(l.account, l.amount, l.dsp, true);
        d.fields.partnerKey = keys.keyRp;
        d.fields.productKey = keys.keyPrd;
        v.lines.push_back(d);
    }
    VoucherWriter().saveNew(v);
}

} // namespace

std::unique_ptr<Books> MakeFactoryBooks()
{
    auto b = makeRoot();
    // Has to come after makeRoot, which sets it to 0.
    QuantityDecimals = 2;
    const auto db = DataDatabase().get();
    // Only the first entry spells out std::tuple; the element type is deduced from it, so the rest
    // can be plain braces.
    for (const auto& [no, name, debit] : {std::tuple{"1101", "现金", true}, {"1221", "制成品", true},
                                          {"1301", "原料", true}, {"4101", "销货收入", false},
                                          {"5201", "进货", true}, {"5301", "进料", true},
                                          {"530101", "进料主料", true}, {"5501", "直接人工", true},
                                          {"5601", "制造费用", true}})
        account(no, name, debit);
    Update(db, "ACCPAR")
        .set("SBJ4_5201", "5201").set("SBJ4_4101", "4101").set("SBJ4_5301", "5301").set("SBJ4_1301", "1301")
        .set("SBJ4_1221", "1221").set("SBJ_5501", "5501").set("SBJ_5601", "5601").set("SBJ_1101", "1101")
        .exec();
    // Must follow the update of ACCPAR, so that the accounts just stored are the ones loaded, and
    // come before the vouchers are posted.
    LoadParamAccounts();
    InsertRow(db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", QStringLiteral("生产部")}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", QStringLiteral("材料一")}, {"BEG_QTY", 100}, {"BEG_AMT", 1000},
                            {"INPRC", 10}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M2"}, {"DESP1", QStringLiteral("材料二")}, {"INPRC", 6}});
    product("FG1", "成品一", 5, 350, 70);
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "J1"}, {"PRJ_NAME", QStringLiteral("甲专案")}, {"IS_PRD", true},
                            {"PRD_NO", "FG1"}, {"QTY01", 10}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M1"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 2}});
    InsertRow(db, "AMATM", {{"MAT_NO", "M2"}, {"PRJ_NO", "J1"}, {"BOM_QTY", 1}});
    // Quantity times price in the description has to match the amount by hand, here 50 x 11 = 550,
    // as nothing in this helper works it out.
    postFactoryVoucher(d(1, 5), {{"530101", 550, ComposeStockDsp("M1", 50, 11)}, {"1101", -550}});
    postFactoryVoucher(d(1, 6), {{"530101", 60, ComposeStockDsp("M2", 10, 6)}, {"1101", -60}});
    postFactoryVoucher(d(1, 20), {{"1101", 400}, {"4101", -400, ComposeStockDsp("FG1", 4, 100)}});
    postFactoryVoucher(d(1, 31), {{"5501", 300, QString(), "J1"}, {"5601", 120, QString(), "J1"}, {"1101", -420}});
    return b;
}

} // namespace stockbooks
