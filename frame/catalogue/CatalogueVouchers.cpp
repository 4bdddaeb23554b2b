#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/catalogue/CatalogueVouchers.h"

namespace qw {

using namespace catalogue_widths;

namespace {

constexpr int kRemark = 40;        // voucher remark, common-entry name
// The partner key holds an abbreviation (8) or a time stamp; the product key
// a product or material number (18) or "*" and a date-time stamp (18).
constexpr int kKeyRp = 20;
constexpr int kKeyPrd = 20;
constexpr int kItemValue = 30;     // the widest value an item definition allows

// The fields of a voucher line, also those of its change log.
TableBuilder voucherLineFields(TableBuilder b)
{
    return b.text("JRN_NO", kVoucherNo).number("ITEM", 0).date("JRN_DA").text("SBJ_NO", kAccount)
        .text("SBJ4_NO", 4).text("DEP_NO", kDept).text("DSP_NAME", kDescription)
        .text("REMARK", kDescription).text("PRJ_NO", kProject).number("JRAMT", kAmountDec)
        .flag("FORCE_DC").number("RATE", kRateDec).number("FOR_AMT", 2).text("KEY_RP", kKeyRp)
        .text("KEY_PRD", kKeyPrd).flag("TO_FOR");
}

} // namespace

void registerVoucherTables(TableCatalogue& c)
{
    // Vouchers: header, lines and the user-defined items of a line.
    c.add("ACJRN", ScopeYear)
        .text("JRN_NO", kVoucherNo).date("JRN_DA").integer("MON_NO").text("ADJUST", 1)
        .text("B_JRN_NO", kVoucherNo).flag("B_FLAG").text("REMARK", kRemark).integer("PIECES")
        .text("USERNAME", kUser).date("CRE_DA").flag("PRN_OK").flag("CLSFLD").flag("LOCKFLD")
        // The voucher's revision: a new voucher starts from the moment it is
        // saved (in ms, so that one saved under the number of a deleted one
        // never takes up its revision), and every change of its lines or
        // items adds one, so that a write over a voucher as read compares its
        // header row only.
        .integer("REV_NO")
        .key("JRN_NO").index("ACJRN2", "CLSFLD;JRN_DA")
        .changeLog();
    const TableDef& lines =
        voucherLineFields(c.add("ACJRM", ScopeYear))
            .key("JRN_NO;ITEM")
            .index("ACJRM2", "SBJ_NO;JRN_DA").index("ACJRM3", "SBJ4_NO;JRN_DA")
            // Most lines name no project and no open item: those indexes
            // hold only the lines that do.
            .indexOfFilled("ACJRM4", "PRJ_NO;JRN_DA").indexOfFilled("ACJRM5", "KEY_RP;JRN_DA")
            .indexOfFilled("ACJRM6", "KEY_PRD;JRN_DA")
            // The journal reads a period's lines whatever their account.
            .index("ACJRM7", "JRN_DA")
            .changeLog()
            .def();
    // The line log keeps every version of a line apart by a counter of its
    // own, with the user who had saved the voucher before.
    {
        const TableDef log = TableCatalogue::changeLogDef(lines);
        auto b = c.add(log.name, ScopeYear);
        for (const FieldDef& f : log.fields)
            b.field(f);
        b.text("USERNAME", kUser).autoInc("AITEM").key("JRN_NO;ITEM;AITEM");
    }
    // The month totals of the lines of unapproved vouchers, per account and
    // department, kept beside the posted ones so that the approved books are
    // the posted totals less these, without reading the lines.
    c.add("ACJRU", ScopeYear)
        .text("SBJ_NO", kAccount).text("DEP_NO", kDept)
        .family("UN_D%1", 1, 12, 2, FieldType::Float, kAmountDec)
        .family("UN_C%1", 1, 12, 2, FieldType::Float, kAmountDec)
        .key("SBJ_NO;DEP_NO")
        .derived()
        .rewrittenRows(50);
    c.add("ACJRMA", ScopeYear)
        .text("JRN_NO", kVoucherNo).number("ITEM", 0).text("SBJ_NO", kAccount)
        .text("I_NAME01", kItemValue).text("I_NAME02", kItemValue).text("I_NAME03", kItemValue)
        .number("I_NAME04", 2).date("I_NAME05").date("I_NAME06")
        .text("I_NAME07", kItemValue).text("I_NAME08", kItemValue).text("I_NAME09", kItemValue)
        .text("I_NAME10", kItemValue).text("USERNAME", kUser).flag("LOCKFLD")
        .key("JRN_NO;ITEM")
        .changeLog();

    // Staged vouchers and the staged records of the outside system (the
    // staged zero-rate records follow the zero-rate table's layout and are
    // declared beside it). Fields named as in the vouchers have their shape.
    c.add("TACJRN", ScopeYear)
        .text("JRN_NO", kVoucherNo).date("JRN_DA").text("ADJUST", 1).text("REMARK", kRemark)
        .text("USERNAME", kUser).date("CRE_DA").flag("POS").text("JRN2_NO", kVoucherNo)
        .key("JRN_NO");
    c.add("TACJRM", ScopeYear)
        .text("JRN_NO", kVoucherNo).number("ITEM", 0).date("JRN_DA").text("SBJ_NO", kAccount)
        .text("DEP_NO", kDept).text("DSP_NAME", kDescription).text("REMARK", kDescription)
        .number("JRAMT", kAmountDec).text("PRJ_NO", kProject).number("RATE", kRateDec)
        .number("FOR_AMT", 2).flag("FORCE_DC").flag("TO_FOR")
        .key("JRN_NO;ITEM")
        .changeLog();
    // Staged vouchers of another year folder posted into this one, written
    // with the voucher: an interrupted posting finds here what it wrote
    // before it could mark the staged voucher in its own folder.
    c.add("TACPOS", ScopeYear)
        .integer("SRC_YEAR").text("SRC_NO", kVoucherNo).text("JRN_NO", kVoucherNo)
        .key("SRC_YEAR;SRC_NO");
    c.add("TTICKET", ScopeYear)
        .text("TICKET", 10).flag("RP_FLAG").money("TIC_AMT", kAmountDec).text("SBJ_NO", kAccount)
        .date("RECPAY0_DA").text("RECPAY0_NO", kVoucherNo).date("DUE_DA").text("CUSVDR_NO", 6)
        .text("CUSVDR_AB", 8).text("RECPAY_NO", 12).flag("POS");
    c.add("TACTAX", ScopeYear)
        .text("TAX_NO", 10).text("FORMAT", 1).date("TAX_DA").flag("IS_2300").text("SBJ_NO", kAccount)
        .text("SBJ_AB", 8).text("UNICODE", 8).text("TAXTYPE", 1).number("STOT", kAmountDec)
        .number("TAX", kAmountDec).text("DISC_NO", 1).text("JRN_NO", kVoucherNo).flag("POS");
    // Common entries: stored voucher patterns. The year-end copies all header
    // fields but the last two.
    c.add("ACMON", ScopeYear)
        .text("JRN_NO", kVoucherNo).text("ADJUST", 1).text("REMARK", kRemark).integer("PIECES")
        .text("USERNAME", kUser).date("CRE_DA")
        .key("JRN_NO")
        .changeLog();
    c.add("ACMOM", ScopeYear)
        .text("JRN_NO", kVoucherNo).number("ITEM", 0).date("JRN_DA").text("SBJ_NO", kAccount)
        .text("SBJ4_NO", 4).number("JRAMT", kAmountDec).text("DEP_NO", kDept)
        .text("DSP_NAME", kDescription).text("REMARK", kDescription).text("PRJ_NO", kProject)
        .text("DOL_NO", 3).number("RATE", kRateDec).number("FOR_AMT", 2).flag("FORCE_DC")
        .flag("TO_FOR")
        .key("JRN_NO;ITEM")
        .changeLog();

    // Saved conditions of the voucher query, kept in the table's own order.
    {
        auto b = c.add("QRJRN", ScopeYear).text("PRJNAME", 30).flag("DEF");
        b.family("FLD%1", 1, 6, 0, FieldType::Integer);
        b.family("REL%1", 1, 6, 0, FieldType::Integer);
        b.family("VAL%1", 1, 6, 0, FieldType::String, 40);
        b.family("CON%1", 2, 6, 0, FieldType::Integer);
        b.integer("CHK").flag("ACT");
    }
}

} // namespace qw
