/*
 * Fills a fresh data root with one small year of stock movements and returns it together with the
 * voucher numbers. The order matters: root and port come first, then the decimals settings, then
 * accounts, parameters and item masters in the year database, and last the vouchers that name
 * them. Each voucher goes from signed lines through record conversion into the writer, and its
 * number is kept in posting order. The returned object owns the root and port, so it has to
 * outlive every use of the database.
 */
#include "support_stockbooks.h"

#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace stockbooks {

namespace {

// The sign of amount is the side: positive debit, negative credit, so the lines of one voucher sum
// to zero, as 500 and -500 do. The defaults suit a plain counter line without stock text.
struct LineStockbooks {
    QString account;
    double amount = 0;
    bool red = false;
    QString dsp;
};

QString postStockbooks(const QDate& date, bool approved, const QList<LineStockbooks>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", approved}});
    for (const LineStockbooks& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"FORCE_DC", l.red}, {"DSP_NAME", l.dsp}});
        v.lines.push_back(d);
    }
    return VoucherWriter().saveNew(v).number;
}

QString stock(const char* item, double qty, double price) { return ComposeStockDsp(QString::fromLatin1(item), qty, price); }

} // namespace

std::unique_ptr<Books> MakeStockBooks()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>();
    b->port = std::make_unique<qwtest::TestPort>();
    // Globals, not members of Books: nothing here puts the earlier values back.
    MainlandMode = true;
    AmountDecimals = 2;
    QuantityDecimals = 0;
    PriceDecimals = 2;
    MaterialPriceDecimals = 3;
    const auto db = b->root->yearDb();
    const struct {
        const char* no;
        const char* name;
        bool debit;
    } chart[] = {{"1211", "原材料", true}, {"1212", "外购材料", true}, {"1243", "库存商品", true},
                 {"2101", "应付帐款", false}, {"5101", "销货成本", true}};
    for (const auto& a : chart)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", QString::fromUtf8(a.no)}, {"SBJ_NAME", QString::fromUtf8(a.name)},
                                {"IS_DEBIT", a.debit}});
    Update(db, "ACCPAR").set("SBJ4_1301", "1211").set("SBJ_1399", "1212").set("SBJ4_1221", "1243").exec();
    InsertRow(db, "ACMAT", {{"MAT_NO", "M1"}, {"DESP1", QStringLiteral("钢板")}, {"UNIT", QStringLiteral("张")},
                            {"SBJ_NO", "1211"}, {"BEG_QTY", 10.0}, {"BEG_AMT", 1000.0}, {"INPRC", 100.0}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M2"}, {"DESP1", QStringLiteral("螺丝")}, {"UNIT", QStringLiteral("个")},
                            {"SBJ_NO", "1211"}});
    InsertRow(db, "ACPRD", {{"PRD_NO", "P1"}, {"DESP1", QStringLiteral("成品甲")}, {"UNIT", QStringLiteral("件")},
                            {"SBJ_NO", "1243"}, {"BEG_QTY", 5.0}, {"BEG_AMT", 1500.0}, {"INPRC", 300.0}});

    b->vouchers << postStockbooks({2026, 1, 15}, true, {{"1211", 500, false, stock("M1", 5, 100)}, {"2101", -500}});
    b->vouchers << postStockbooks({2026, 2, 10}, true, {{"1211", 1100, false, stock("M1", 10, 110)}, {"2101", -1100}});
    b->vouchers << postStockbooks({2026, 2, 20}, true, {{"1211", -630, false, stock("M1", 6, 105)}, {"5101", 630}});
    b->vouchers << postStockbooks({2026, 3, 5}, true, {{"1243", 900, false, stock("P1", 3, 300)}, {"2101", -900}});
    b->vouchers << postStockbooks({2026, 3, 18}, true, {{"1211", 220, true, stock("M1", 2, 110)}, {"2101", -220, true}});
    // Posted in date order, so the list holds this voucher (S7) at index 5 and the April one (S6)
    // after it at index 6.
    b->vouchers << postStockbooks({2026, 3, 25}, true, {{"1212", 300, false, stock("M1", 3, 100)}, {"2101", -300}});
    b->vouchers << postStockbooks({2026, 4, 8}, true, {{"1243", -1200, false, stock("P1", 4, 300)}, {"5101", 1200}});
    b->vouchers << postStockbooks({2026, 4, 20}, false, {{"1211", -500, false, stock("M1", 5, 100)}, {"5101", 500}});
    return b;
}

} // namespace stockbooks
