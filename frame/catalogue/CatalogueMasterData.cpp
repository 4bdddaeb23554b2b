/*
 * Fills the table catalogue with the year-scoped master data of the bookkeeping: accounts,
 * departments, partners, budgets, products, materials and projects. Each table is one builder
 * chain that begins with add, names its fields in order, and where needed goes on with key,
 * indexes, change log and first rows. Shared width constants give an account, department, voucher
 * or item number the same size in the tables that repeat it, so values can move between them
 * uncut. Seeded rows pass through the builder as maps from field name to value. A field changed
 * here needs the same change among the constants of CatalogueMasterData.h.
 */
#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/catalogue/CatalogueMasterData.h"

namespace qw {

using namespace catalogue_widths;

namespace {

// Display decimals; the windows format with the year's parameters.

QVariantMap row(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    // QVariantMap sorts by key, so the order in which a seed lists its fields is lost; a value is
    // tied to its field by name alone.
    QVariantMap m;
    // Names are read as Latin-1, which covers the plain ASCII field names used here. A name listed
    // twice would keep only its last value, because insert replaces an existing entry.
    for (const auto& [k, v] : values)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

// The fields shared by the opening receivable and payable items.
TableBuilder openItemFields(TableBuilder b)
{
    // The builder comes in by value and is handed back, so the caller can go on chaining after the
    // shared part. ITEM is declared with autoInc, unlike the plain number of the other line
    // tables, and completes the key after SBJ_AB.
    return b.text("SBJ_AB", 8).autoInc("ITEM").text("JRN_NO", kVoucherNo).text("CSH_NO", 9)
        .text("SBJ_NO", kAccount).money("JRAMT", kAmountDec).flag("FORCE_DC").money("FOR_AMT", 2)
        .number("RATE", kRateDec).date("DUE_DA").text("R16", 23).text("USERNAME", kUser)
        .key("SBJ_AB;ITEM");
}

} // namespace

// Declares the tables one after another in the given catalogue. In a family call the pattern,
// first number, last number and digit count spell out the fields: "ND_AMT%1", 0, 12, 2 stands for
// the thirteen fields ND_AMT00 to ND_AMT12. The scoped blocks exist because seeding in a loop
// needs the builder in a variable.
void registerMasterDataTables(TableCatalogue& c)
{
    // Chart of accounts. The field order up to IS_DEF is relied on by the
    // year-end copy.
    c.add("ACSBJ", ScopeYear)
        .text("SBJ_NO", kAccount).text("SBJ_NAME", 24).text("SBJ_ENAME", 30).text("MID_NO", 2)
        .flag("IS_DEBIT").flag("IS_CASH").flag("IS_FOR").flag("IS_ADJ").text("DOL_NO", 3)
        .flag("IS_C12").flag("IS_DEF").text("USERNAME", kUser)
        .family("ND_AMT%1", 0, 12, 2, FieldType::Float, kAmountDec)
        .family("NC_AMT%1", 0, 12, 2, FieldType::Float, kAmountDec)
        .number("FD_AMT00", kAmountDec).number("FC_AMT00", kAmountDec)
        .flag("LOCKFLD")   // the chart is shared by every clerk: edits take the record lock
        .key("SBJ_NO").index("ACSBJ2", "MID_NO;SBJ_NO")
        .changeLog()
        .rewrittenRows(90);   // each posted line adds to its account's month totals
    // The fourteen rows of the account balances window: opening, the months,
    // the year's activity.
    {
        // No key is declared: the rows are told apart by their MONTH label, and their sequence is
        // that of the seed calls below.
        auto b = c.add("ACSBJS", ScopeYear)
            .text("MONTH", 6).number("ND_AMT", kAmountDec).number("NC_AMT", kAmountDec)
            .number("NB_AMT", kAmountDec);
        // Positions 0 to 12 run parallel to ND_AMT00 to ND_AMT12 of the chart, opening first, then
        // the months; position 13 is the total. Inserting or reordering a label would break that
        // match.
        const char* labels[] = {"期  初", "一月", "二月", "三月", "四月", "五月", "六月", "七月",
                                "八月", "九月", "十月", "十一月", "十二月", "合  计"};
        // The amounts are left out of the seed, so these rows bring only their labels. The
        // literals are decoded as UTF-8, which requires the compiler to keep them in that
        // encoding.
        for (const char* l : labels)
            b.seed({{QStringLiteral("MONTH"), QString::fromUtf8(l)}});
    }

    // Categories and classes.
    c.add("ACMID", ScopeYear)
        .text("MID_NO", 2).text("MID_NAME", 14).text("MID_ENAME", 20).text("BIG_NO", 1)
        .text("USERNAME", kUser)
        .key("MID_NO").index("ACMID2", "BIG_NO;MID_NO")
        .changeLog();
    {
        // BIG_NO is a single character, which bounds the numbering at one digit. ACMID refers to
        // it through its own BIG_NO of the same width.
        auto b = c.add("ACBIG", ScopeYear)
            .text("BIG_NO", 1).text("BIG_NAME", 12).text("BIG_ENAME", 14)
            .key("BIG_NO");
        // The position in this array decides the class number, so a new class belongs at the end;
        // one put in the middle would renumber those after it and detach the categories that point
        // to them.
        const char* classes[][2] = {{"资产", "Assets"},       {"负债", "Liabilities"},
                                    {"权益", "Equity"},       {"收入", "Revenue"},
                                    {"成本", "Cost"},         {"费用", "Expenses"},
                                    {"其它收入", "Other Income"}, {"其它费用", "Other Expenses"}};
        // Counting starts at 1, so the eight pairs become classes "1" for assets to "8" for other
        // expenses.
        int no = 1;
        // The number goes up once per row, within the BIG_NO entry, and is stored as text to suit
        // the text field.
        for (const auto& cl : classes)
            b.seed(row({{"BIG_NO", QString::number(no++)},
                        {"BIG_NAME", QString::fromUtf8(cl[0])},
                        {"BIG_ENAME", QString::fromUtf8(cl[1])}}));
    }

    // User-defined items of voucher lines: the ten item rows (row n is item
    // n, the value I_NAMEnn of the line items), their value lists, and the
    // per-account switches and amount limits.
    {
        // Like the balances window, this table has no key; row n is found by its position, so the
        // loop must seed the rows in ascending order.
        auto b = c.add("A_DEF", ScopeYear)
            .text("D_FILE", 8).text("D_NAME", 10).text("D_KIND", 6).number("D_WIDTH", 0)
            .text("I_NAME", 20).number("I_WIDTH", 0).text("USERNAME", kUser);
        // Traced for n = 1: D_NAME is "I_NAME01", the kind is text and both widths are 30. For n =
        // 4 the kind is number and the widths are 0; for n = 5 it is date, again with 0.
        for (int n = 1; n <= 10; ++n) {
            // Item 4 is a number, items 5 and 6 are dates: built-in widths, no value list.
            const bool builtIn = n >= 4 && n <= 6;
            // Item 4 is tested first because it also falls in the built-in range; what remains of
            // that range, 5 and 6, are the dates.
            const char* kind = n == 4 ? "数值" : (builtIn ? "日期" : "文字");
            // The 30 equals the width of I_NAME in the value list tables below, so a listed value
            // fits its item. Change the two together.
            const int width = builtIn ? 0 : 30;
            b.seed(row({{"D_FILE", QStringLiteral("ACJRMA")},
                        {"D_NAME", QStringLiteral("I_NAME%1").arg(n, 2, 10, QLatin1Char('0'))},
                        {"D_KIND", QString::fromUtf8(kind)},
                        {"D_WIDTH", width},
                        {"I_NAME", QStringLiteral("自定义项%1").arg(n, 2, 10, QLatin1Char('0'))},
                        {"I_WIDTH", width}}));
        }
    }
    // Gives the tables A_DEF01 to A_DEF10; the zero padding keeps their numbers in step with
    // I_NAME01 to I_NAME10. The loop makes no exception for items 4 to 6, so their tables are
    // declared as well.
    for (int n = 1; n <= 10; ++n)
        c.add(QStringLiteral("A_DEF%1").arg(n, 2, 10, QLatin1Char('0')), ScopeYear)
            .text("I_NAME", 30).text("USERNAME", kUser);
    // One row per account. The switches A_ON01 to A_ON10 must cover the same range as the ten item
    // rows of A_DEF.
    c.add("ACSBJA", ScopeYear)
        .text("SBJ_NO", kAccount).family("A_ON%1", 1, 10, 2, FieldType::Boolean)
        .number("D_AMT", kAmountDec).number("C_AMT", kAmountDec).number("B_AMT", kAmountDec)
        .flag("AMT_ON")
        .key("SBJ_NO");

    // Departments, standard descriptions, employees.
    c.add("DEPART", ScopeYear)
        .text("DEP_NO", kDept).text("DEP_NAME", 12).text("UP_DEP", kDept).text("USERNAME", kUser)
        .key("DEP_NO")
        .changeLog();
    // ITEM is part of the key, so one DSP_NO can own several description lines.
    c.add("ACDSP", ScopeYear)
        .text("DSP_NO", 4).number("ITEM", 0).text("DSP_NAME", kDescription).text("USERNAME", kUser)
        .key("DSP_NO;ITEM")
        .changeLog();
    // DEP_NO shares its width with the key of DEPART. The extra indexes serve lookups by name and
    // by birthday, next to the key on EMP_NO.
    c.add("CPBEMP", ScopeYear)
        .text("EMP_NO", 6).text("EMP_NAME", 8).text("IDN", 20).text("TEL1", 20).text("TEL2", 20)
        .text("CONTACT", 12).date("BIRTH").text("DEP_NO", kDept).text("TIT_NAME", 12)
        .flag("SEX").flag("MARRY").smallint("BLOOD").date("ONDUTY").date("OFFDUTY")
        .text("ADDR1", 66).text("ADDR2", 66).text("USERNAME", kUser)
        .key("EMP_NO").index("CPBEMP2", "EMP_NAME").index("CPBEMP3", "BIRTH")
        .changeLog();

    // Customers and vendors: twin tables. PAY holds a payment-term text (up to 42).
    c.add("IVCUS", ScopeYear)
        .text("CUS_NO", 6).text("CUS_AB", 8).text("CUS_NAME", 40).text("CONTRACT", 12)
        .text("TEL1", 20).text("TEL2", 20).text("FAX", 20).text("UNICODE", 8).number("EMP_NUM", 0)
        .text("ADDR_1", 60).text("ADDR_2", 60).text("ADDR_3", 60).text("PAY", 42)
        .text("EMP_NO", 12).number("CUS_RATE", kAmountDec).text("CUS_TYPE", 12).text("ENG_NAME", 60)
        .date("FAX_DA").number("CUS_CNT", 0).money("CUS_TOT", kAmountDec).money("CUS_BAD", kAmountDec)
        .date("FIRST_DA").date("LAST_DA").money("ACC_RCV", kAmountDec).money("ACC_PRE", kAmountDec)
        .text("USERNAME", kUser)
        .key("CUS_NO").index("IVCUS2", "CUS_AB").index("IVCUS3", "TEL1")
        .changeLog();
    // Field for field the layout of IVCUS, with VDR names for CUS names, CRE_DA in the place of
    // FAX_DA and ACC_PAY in that of ACC_RCV. A field added to one usually belongs in the other.
    c.add("IVVDR", ScopeYear)
        .text("VDR_NO", 6).text("VDR_AB", 8).text("VDR_NAME", 40).text("CONTRACT", 12)
        .text("TEL1", 20).text("TEL2", 20).text("FAX", 20).text("UNICODE", 8).number("EMP_NUM", 0)
        .text("ADDR_1", 60).text("ADDR_2", 60).text("ADDR_3", 60).text("PAY", 42)
        .text("EMP_NO", 12).number("VDR_RATE", kAmountDec).text("VDR_TYPE", 12).text("ENG_NAME", 60)
        .date("CRE_DA").number("VDR_CNT", 0).money("VDR_TOT", kAmountDec).money("VDR_BAD", kAmountDec)
        .date("FIRST_DA").date("LAST_DA").money("ACC_PAY", kAmountDec).money("ACC_PRE", kAmountDec)
        .text("USERNAME", kUser)
        .key("VDR_NO").index("IVVDR2", "VDR_AB").index("IVVDR3", "TEL1")
        .changeLog();

    // Control accounts and their opening open items.
    c.add("ACC12", ScopeYear)
        .text("SBJ_NO", kAccount).integer("ID1_NO").text("ID1_NAME", 13).text("ID2_FLAG", 1)
        .integer("ID2_NO").text("ID2_NAME", 24).integer("ID3_NO").text("ID3_NAME", 24)
        .integer("SBJ_TYPE").text("USERNAME", kUser).flag("LOCKFLD")
        .key("SBJ_NO")
        .changeLog();
    // The key begins with the account, so the lines of one control account lie together, and the
    // same voucher number may occur under several accounts.
    c.add("LYC12", ScopeYear)
        .text("SBJ_NO", kAccount).text("JRN_NO", kVoucherNo).number("ITEM", 0)
        .text("DSP_NAME", kDescription).money("JRAMT", kAmountDec).flag("FORCE_DC")
        .number("RATE", kRateDec).money("FOR_AMT", 2).text("USERNAME", kUser).flag("B_FLAG")
        .key("SBJ_NO;JRN_NO;ITEM")
        .changeLog();

    // Templates of the opening-balance import grids.
    c.add("BGSBJ", ScopeYear)
        .text("SBJ_NO", kAccount).text("SBJ_NAME", 24).flag("IS_DEBIT").text("DOL_NO", 3)
        .flag("IS_FOR").flag("IS_C12").money("N_AMT", kAmountDec).money("F_AMT", 2).flag("IS_UPD")
        .key("SBJ_NO");
    // BGSBJ with a department added: DEP_NO joins the key, so an account may appear once for each
    // department.
    c.add("BGBGM", ScopeYear)
        .text("SBJ_NO", kAccount).text("DEP_NO", kDept).text("SBJ_NAME", 24).flag("IS_DEBIT")
        .text("DOL_NO", 3).flag("IS_FOR").flag("IS_C12").money("N_AMT", kAmountDec).money("F_AMT", 2)
        .flag("IS_UPD")
        .key("SBJ_NO;DEP_NO");

    // Opening receivable and payable items.
    openItemFields(c.add("ACREC", ScopeYear)).changeLog();
    // Both calls run through openItemFields, so the two tables cannot drift apart in layout.
    openItemFields(c.add("ACPAY", ScopeYear)).changeLog();

    // Budgets: the budget accounts, and per account and department the
    // monthly budgets with the actual totals the voucher posting keeps.
    c.add("ACBGR", ScopeYear)
        .text("SBJ_NO", kAccount).smallint("COSTTYPE")
        .key("SBJ_NO");
    // Budgets start at month 01 while the actual totals start at 00, so BGR_AMT has twelve fields
    // and TRU_D and TRU_C thirteen each. The second index reverses the key, to read by department
    // first.
    c.add("ACBGM", ScopeYear)
        .text("SBJ_NO", kAccount).text("DEP_NO", kDept).number("RATE", 2)
        .family("BGR_AMT%1", 1, 12, 2, FieldType::Float, kAmountDec)
        .family("TRU_D%1", 0, 12, 2, FieldType::Float, kAmountDec)
        .family("TRU_C%1", 0, 12, 2, FieldType::Float, kAmountDec)
        .number("FD_AMT00", kAmountDec).number("FC_AMT00", kAmountDec).text("USERNAME", kUser)
        .text("DOL_NO", 3)   // currency of the row, for the currency balance queries by department
        .key("SBJ_NO;DEP_NO").index("ACBGM2", "DEP_NO;SBJ_NO")
        .changeLog()
        .rewrittenRows(50);

    // Products and their assembly members. "YEAR-CLOSED" is the built-in item
    // of the lines that move no stock.
    c.add("ACPRD", ScopeYear)
        .text("PRD_NO", kItemNo).text("DESP1", 30).text("UNIT", 4).number("BEG_QTY", kQtyDec)
        .number("INPRC", kPriceDec).number("BEG_AMT", kAmountDec).text("UP_PRD", kItemNo)
        .flag("IS_ASM").text("REMARK", 30).text("SBJ_NO", kAccount).text("USERNAME", kUser)
        .key("PRD_NO")
        .changeLog()
        .seed(row({{"PRD_NO", QStringLiteral("YEAR-CLOSED")}, {"DESP1", QStringLiteral("系统内建单品")}}));
    // The key allows a member once per product, so a repeated part is expressed through ASM_QTY.
    // ASM_AMT is kept with price decimals, not amount decimals.
    c.add("APRDM", ScopeYear)
        .text("PRD_NO", kItemNo).text("ASM_PRD", kItemNo).number("ASM_QTY", 3)
        .number("INPRC", kPriceDec).number("ASM_AMT", kPriceDec).flag("IS_ASM").text("REMARK", 30)
        .date("CRE_DA").text("USERNAME", kUser)
        .key("PRD_NO;ASM_PRD")
        .changeLog();

    // Materials and bills of materials.
    c.add("ACMAT", ScopeYear)
        .text("MAT_NO", kItemNo).text("DESP1", 30).text("UNIT", 4).number("BEG_QTY", kQtyDec)
        .number("INPRC", kPriceDec).number("BEG_AMT", kAmountDec).text("UP_MAT", kItemNo)
        .text("SBJ_NO", kAccount).text("USERNAME", kUser)
        .key("MAT_NO")
        .changeLog()
        .seed(row({{"MAT_NO", QStringLiteral("YEAR-CLOSED")}, {"DESP1", QStringLiteral("系统内建单品")}}));
    // Links materials and projects many to many; the key finds the projects of a material, the
    // reversed index the materials of a project.
    c.add("AMATM", ScopeYear)
        .text("MAT_NO", kItemNo).text("PRJ_NO", kProject).number("BOM_QTY", 6).date("CRE_DA")
        .text("USERNAME", kUser)
        .key("MAT_NO;PRJ_NO").index("AMATM2", "PRJ_NO;MAT_NO")
        .changeLog();

    // Projects, their monthly hours, opening lines and budget lines.
    c.add("ACPRJ", ScopeYear)
        .text("PRJ_NO", kProject).text("PRJ_NAME", 20).flag("IS_PRD").text("PRD_NO", kItemNo)
        .text("UNIT", 4).flag("IS_SHARE").flag("PRJ_END").text("UP_PRJ", kProject)
        .family("QTY%1", 1, 12, 2, FieldType::Float, kQtyDec).number("PRJ_AMT", kAmountDec)
        .text("USERNAME", kUser)
        .key("PRJ_NO")
        .changeLog();
    // Each month has the 31 fields DAY01 to DAY31, whatever its length. The zero-padded MONTH
    // makes text order equal to calendar order.
    c.add("ACPRJH", ScopeYear)
        .text("PRJ_NO", kProject).text("MONTH", 2)   // "01" to "12"
        .family("DAY%1", 1, 31, 2, FieldType::Float, 2).text("USERNAME", kUser)
        .key("PRJ_NO;MONTH")
        .changeLog();
    // The second index puts the account right after the project, for reading one account's lines
    // within a project without passing over the others.
    c.add("APRJM", ScopeYear)
        .text("PRJ_NO", kProject).text("JRN_NO", kVoucherNo).number("ITEM", 0)
        .text("SBJ_NO", kAccount).text("DEP_NO", kDept).number("JRAMT", kAmountDec)
        .text("DSP_NAME", kDescription).flag("FORCE_DC").flag("DEL_FLAG").text("USERNAME", kUser)
        .key("PRJ_NO;JRN_NO;ITEM").index("APRJM2", "PRJ_NO;SBJ_NO;JRN_NO")
        .changeLog();
    // Built like APRJM but filed by date: JRN_DA takes the place of the voucher number in both the
    // key and the second index, and ITEM separates lines of one day.
    c.add("APREM", ScopeYear)
        .text("PRJ_NO", kProject).date("JRN_DA").number("ITEM", 0).text("SBJ_NO", kAccount)
        .text("DEP_NO", kDept).number("JRAMT", kAmountDec).text("DSP_NAME", kDescription)
        .text("USERNAME", kUser)
        .key("PRJ_NO;JRN_DA;ITEM").index("APREM2", "PRJ_NO;SBJ_NO;JRN_DA")
        .changeLog();
}

} // namespace qw
