#include "frame/TableCatalogue.h"

namespace qw {

namespace {

constexpr int kUser = 12;
constexpr int kItemNo = 18;
constexpr int kItemName = 30;   // DESP1 of the product and material masters
constexpr int kQtyDec = 3;
constexpr int kAmountDec = 2;
constexpr int kPriceDec = 4;

TableBuilder quantityAmount(TableBuilder b, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    return b.number(p + QStringLiteral("_QTY"), kQtyDec).number(p + QStringLiteral("_AMT"), kAmountDec);
}

} // namespace

void registerAnalysisTables(TableCatalogue& c)
{
    // Empty templates of the stock-cost engine's result tables: the engine
    // copies them into the work folder and keys the copy itself.
    {
        auto b = c.add("INVTOT", ScopeYear)
            .text("PRD_NO", kItemNo).text("DESP1", kItemName).flag("IS_ASM").flag("IS_PRD");
        quantityAmount(b, "BEG").number("NOWPRICE", kPriceDec);
        for (const char* p : {"IN", "INR", "IND", "OU"})
            quantityAmount(b, p);
        b.number("OU_CST", kAmountDec);
        for (const char* p : {"OUR", "COR", "PRD", "ADJ", "BAD", "END"})
            quantityAmount(b, p);
        b.key("PRD_NO");
    }
    {
        auto b = c.add("MATTOT", ScopeYear).text("MAT_NO", kItemNo).text("DESP1", kItemName);
        quantityAmount(b, "BEG").number("NOWPRICE", kPriceDec);
        for (const char* p : {"IN", "INR", "IND", "COR", "USE", "ADJ", "BAD", "END"})
            quantityAmount(b, p);
        b.text("PRJ_NO", 8).key("MAT_NO");
    }
    c.add("UC_TOT", ScopeYear)
        .text("PRJ_NO", 8).text("PRD_NO", kItemNo).number("QTY", kQtyDec).number("AMT1", kAmountDec)
        .number("AMT2", kAmountDec).number("AMT3", kAmountDec)
        .key("PRJ_NO");

    // The lines of the cost-of-sales statement, in line order.
    c.add("CSTTBL", ScopeYear)
        .text("CST_NO", 3).text("CST_NAME", 28).text("TYP_POS", 2).text("TYP_BEC", 10)
        .text("TYP_CAL", 60).text("USERNAME", kUser)
        .key("CST_NO");
}

} // namespace qw
