#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kAssetNo = 11;

} // namespace

void registerAssetTables(TableCatalogue& c)
{
    // Asset classes: the cost account is the key and the class of an asset.
    c.add("FXCLA", ScopeYear)
        .text("SBJ_NO1", kAccount).text("SBJ_NO2", kAccount).text("SBJ_NO3", kAccount)
        .flag("IS_DEFER").text("USERNAME", kUser).flag("LOCKFLD")
        .key("SBJ_NO1")
        .changeLog();

    // The asset register, one row per asset and continuation. The order is
    // part of the format: a continuation copies the first 19 fields.
    c.add("FXFIX", ScopeYear)
        .text("FIX_NO", kAssetNo).text("FIX_ENO", 2).text("FIX_NAME", 20).text("SER_NO", 13)
        .text("SBJ_NO", kAccount).text("DEP_NO", kDept).number("QTY", kQtyDec).text("UNIT", 4)
        .date("GAIN_DA").number("RATE", kAmountDec).integer("O_YEAR").integer("N_YEAR").integer("C_YEAR")
        .number("O_AMT", kAmountDec).number("F_AMT", kAmountDec).number("P_AMT", kAmountDec)
        .text("STATUS", 1).date("CAN_DA").text("REMARK", 28)
        .family("D_AMT%1", 0, 12, 2, FieldType::Float, kAmountDec)
        .family("JRN_NO%1", 1, 12, 2, FieldType::String, 9)
        .text("USERNAME", kUser).flag("LOCKFLD")
        .key("FIX_NO;FIX_ENO")
        .index("FXFIX2", "SBJ_NO;DEP_NO;FIX_NO;FIX_ENO")
        .index("FXFIX3", "DEP_NO;SBJ_NO;FIX_NO;FIX_ENO")
        .index("FXFIX4", "CAN_DA;FIX_NO;FIX_ENO")
        .changeLog();

    // Department split of an asset's depreciation, in whole percentages.
    c.add("FXFIM", ScopeYear)
        .text("FIX_NO", kAssetNo).text("DEP_NO", kDept).number("PERCENT", 0).text("USERNAME", kUser)
        .key("FIX_NO;DEP_NO")
        .changeLog();

    // General assets without depreciation; the year-end copies the first 10
    // fields. Shapes as in the register.
    c.add("FXFIXR", ScopeYear)
        .text("FIX_NO", kAssetNo).text("FIX_NAME", 20).text("SER_NO", 13).text("SBJ_NO", kAccount)
        .text("DEP_NO", kDept).number("QTY", kQtyDec).text("UNIT", 4).date("GAIN_DA")
        .number("O_AMT", kAmountDec).text("STATUS", 1).date("CAN_DA").text("REMARK", 28)
        .text("USERNAME", kUser)
        .key("FIX_NO")
        .changeLog();

    // An earlier asset table, re-indexed with the year folder; only its key
    // is known.
    c.add("ACADR", ScopeYear).text("ADR_NO", kAssetNo).key("ADR_NO");
}

} // namespace qw
