#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kInvoiceNo = 10;   // two track letters and eight digits
constexpr int kPartner = 6;      // customer or vendor code
constexpr int kPartnerAb = 8;
constexpr int kUnicode = 8;      // unified business number
constexpr int kYearMonth = 6;    // filing period, four-digit year and month at most

QString box(int n) { return QStringLiteral("X40_%1").arg(n, 3, 10, QLatin1Char('0')); }

} // namespace

void registerTaxTables(TableCatalogue& c)
{
    // Output and input invoices. Another company's files are copied field by
    // field in this order, so every company shares it.
    c.add("TAXOU", ScopeYear)
        .text("TAX_NO", kInvoiceNo).text("FORMAT", 1).date("TAX_DA").text("TAXTYPE", 1)
        .text("TAX_END", 8).number("TAX_NUM", 0).flag("ADD_FLAG").text("SBJ_NO", kPartner)
        .text("SBJ_AB", kPartnerAb).text("UNICODE", kUnicode).number("STOT", kAmountDec)
        .number("TAX", kAmountDec).number("VOID_AMT", kAmountDec).smallint("BY_SEA_N")
        .text("REMARK", 40).text("MACH_NO", 10).text("CAN_NO", 60).text("JRN_NO", kVoucherNo)
        .text("YYMM", kYearMonth).flag("WINE_FLAG").flag("IS_FIX").text("DEP_NO", 2)
        .text("USERNAME", kUser)
        .key("TAX_NO;FORMAT;TAX_DA")
        .index("TAXOU2", "TAX_DA;TAX_NO;FORMAT").index("TAXOU3", "FORMAT;TAX_NO;TAX_DA")
        .changeLog();
    c.add("TAXIN", ScopeYear)
        .text("TAX_NO", kInvoiceNo).text("FORMAT", 1).date("TAX_DA").text("TAXTYPE", 1)
        .text("TAX_END", 8).number("TAX_NUM", 0).flag("ADD_FLAG").text("SBJ_NO", kPartner)
        .text("SBJ_AB", kPartnerAb).text("UNICODE", kUnicode).number("STOT", kAmountDec)
        .number("TAX", kAmountDec).text("DISC_NO", 1).text("DEP_NO", 2)
        .text("FMT8_NO", 14)   // the media filing takes 14 characters
        .text("REMARK", 40).text("JRN_NO", kVoucherNo).text("YYMM", kYearMonth).flag("TAX_WH")
        .flag("WINE_FLAG").text("USERNAME", kUser)
        .key("TAX_NO;FORMAT;TAX_DA")
        .index("TAXIN2", "TAX_DA;TAX_NO;FORMAT").index("TAXIN3", "FORMAT;TAX_NO;TAX_DA")
        .changeLog();

    // Zero-rate records. The widths of the detail fields put the zero-rate
    // sales list's columns under its heading; OK is read by that list.
    const TableDef& zeroRate =
        c.add("TAX00", ScopeYear)
            .text("FORMAT", 1).text("TAX_NO", kInvoiceNo).date("TAX_DA").smallint("BY_SEA_N")
            .text("SBJ_NO", kPartner).text("SBJ_AB", kPartnerAb).text("UNICODE", kUnicode)
            .number("STOT", kAmountDec).text("CUS_AB2", 10).text("INV_NAME1", 13)
            .text("INV_NAME2", 13).text("INV_QTY1", 8).text("INV_QTY2", 8).text("OU_TYPE", 1)
            .text("DOC_NAME", 12).text("DOC_NO", 14).text("CSH_CLA", 2).text("CSH_NO1", 14)
            .text("CSH_NO2", 14).date("CSH_DA").text("REMARK", 12).flag("OK")
            .text("USERNAME", kUser)
            .key("FORMAT;TAX_NO")
            .changeLog()
            .def();
    // Staged zero-rate records of the outside system: the zero-rate fields in
    // their order, then the staged voucher they belong to, the day they were
    // written and the posted mark; the posting copies all but the last three.
    {
        auto b = c.add("TTAX00", ScopeYear);
        for (const FieldDef& f : zeroRate.fields)
            b.field(f);
        b.text("JRN_NO", kVoucherNo).date("CRE_DA").flag("POS");
    }

    // Tax returns, one row per filing period ("0102": January to February).
    // The generation writes boxes by position: positions 1 to 55, then twelve
    // typed boxes (56 to 67), positions 68 to 75, then the other typed boxes.
    {
        auto b = c.add("TAX40", ScopeYear).text("X40_NO", 4);
        for (int n : {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 3, 7, 11, 15, 19, 23, 25, 27, 28, 29,
                      30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 78, 79, 80, 81, 40, 41, 42, 43, 44, 45,
                      46, 47, 48, 49, 101, 107, 108, 110, 111, 112, 113, 114, 115})
            b.number(box(n), kAmountDec);
        for (int n : {26, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60})
            b.number(box(n), kAmountDec);
        b.number("X43_003", kAmountDec).number("X43_011", kAmountDec);
        for (int n : {4, 8, 12, 16, 20, 24})
            b.number(box(n), kAmountDec);
        for (int n : {61, 62, 63, 64, 65, 66, 68, 69, 71, 72})
            b.number(box(n), kAmountDec);
        b.number("X43_073", kAmountDec);
        for (int n : {75, 76, 73, 74, 102, 103, 104, 105, 106, 109, 123, 124, 125, 126, 127, 128, 130, 131})
            b.number(box(n), kAmountDec);
        b.flag(box(129)).number("X401_NEW1", kAmountDec);
        b.key("X40_NO").changeLog();
    }

    // The media filing's register, one row per unified number, read by the
    // delivery slip; the slip's settings (one row) and its lines.
    c.add("COMP_TAX", ScopeYear)
        .text("UNICODE", kUnicode).text("TAXNUM", 9).text("CMPNAME", 60).text("TYPE", 1)
        .smallint("PIECE").dateTime("DATETIME")
        .key("UNICODE");
    c.add("TXPATCH", ScopeYear)
        .text("DRIVE", 120)   // the folder the filed media files are read from
        .text("PLACE", 30).text("NAME", 40).text("TEL", 20).text("FAX", 20)
        .text("YEAR", 4).text("MONTH", 10).text("FinNO", 12).text("BnkNO", 12).text("CITY", 1);
    c.add("TXPATCHM", ScopeYear)
        .text("UNICODE", kUnicode).text("TAXNUM", 9).text("CMPNAME", 60).text("TYPE", 1)
        .smallint("PIECE").dateTime("DATETIME").text("REMARK", 20);
    // Business tax paid, one row per period ("0506": May to June).
    c.add("TAXGA", ScopeYear)
        .text("XGA_NO", 4).number("TAX", 0).text("CITY", 8).text("USERNAME", kUser)
        .key("XGA_NO").changeLog();

    // Earlier invoice tables, re-indexed with the year folder; only their
    // keys are known.
    c.add("TAXOUP", ScopeYear)
        .text("TAX_ID", 10).text("TAX_NO", kInvoiceNo).date("TAX_DA")
        .key("TAX_ID;TAX_NO;TAX_DA").index("TAXOUP2", "TAX_DA;TAX_ID;TAX_NO");
    c.add("TAXINP", ScopeYear)
        .text("TAX_ID", 10).text("TAX_NO", kInvoiceNo).date("TAX_DA")
        .key("TAX_ID;TAX_NO;TAX_DA").index("TAXINP2", "TAX_DA;TAX_ID;TAX_NO");
}

} // namespace qw
