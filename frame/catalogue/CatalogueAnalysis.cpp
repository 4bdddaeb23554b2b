#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kItemName = 30;   // DESP1 of the product and material masters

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

    // The lines of the cost-of-sales statement, in line order. The statement
    // takes its amount by a line's place (2-5 materials, 13 labour, 14
    // overhead, 16 and 20 manufacturing cost, 22 and 23 finished goods, 25
    // cost of goods sold) and its column from TYP_POS; a caption of dashes or
    // equals signs in the second or third column draws the rule of a total.
    {
        auto b = c.add("CSTTBL", ScopeYear)
            .text("CST_NO", 3).text("CST_NAME", 28).text("TYP_POS", 2).text("TYP_BEC", 10)
            .text("TYP_CAL", 60).text("USERNAME", kUser)
            .key("CST_NO");
        const char* const dashes = "----------------";
        const char* const equals = "================";
        const char* lines[][2] = {
            {"直接原料", ""},           {"  期初原料", "1"},        {"  加：本期进料", "1"},
            {"  减：期末原料", "1"},    {"  本期耗用原料", "2"},    {"  加：间接原料", "2"},
            {"  减：原料出售", "2"},    {"  减：原料盘损", "2"},    {"  加：原料盘盈", "2"},
            {"  减：原料转列费用", "2"}, {"  减：其他原料转出", "2"}, {"", ""},
            {"直接人工", "2"},          {"制造费用", "2"},          {dashes, "2"},
            {"制造成本", "3"},          {"  加：期初在制品", "3"},  {"  减：期末在制品", "3"},
            {dashes, "3"},              {"制成品成本", "3"},        {"", ""},
            {"  加：期初制成品", "3"},  {"  减：期末制成品", "3"},  {equals, "3"},
            {"营业成本", "3"}};
        int no = 1;
        for (const auto& l : lines)
            b.seed({{QStringLiteral("CST_NO"), QStringLiteral("%1").arg(no++, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("CST_NAME"), QString::fromUtf8(l[0])},
                    {QStringLiteral("TYP_POS"), QString::fromUtf8(l[1])}});
    }
}

} // namespace qw
