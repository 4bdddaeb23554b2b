#include "frame/catalogue/CatalogueWidths.h"
#include "frame/catalogue/TableCatalogue.h"
#include "frame/catalogue/CatalogueFrame.h"

#include "frame/session/RightsCatalogue.h"

namespace qw {

using namespace catalogue_widths;

namespace {

// Width of the stored user name of a row (USERNAME, USER_NAME) and of the
// computer name (PCID).
constexpr int kPcidWidth = 30;
constexpr int kHolderWidth = 32;
// Folders typed or chosen by the user (backup, outside inventory system).
constexpr int kFolder = 160;
// Room for a salted digest, should a password ever be stored as one; the
// edits themselves take at most 12 characters.
constexpr int kPassword = 128;

// The log viewer's fields of the voucher header and line logs, with captions.
void seedLogDefs(TableBuilder& b)
{
    const struct {
        const char* table;
        const char* field;
        const char* caption;
    } rows[] = {
        {"L_ACJRN", "JRN_NO", "凭证编号"},     {"L_ACJRN", "JRN_DA", "凭证日期"},
        {"L_ACJRN", "MON_NO", "当月序号"},     {"L_ACJRN", "ADJUST", "凭证性质"},
        {"L_ACJRN", "REMARK", "凭证备注"},     {"L_ACJRN", "PIECES", "单据份数"},
        {"L_ACJRN", "B_JRN_NO", "Ｂ帐凭证"},   {"L_ACJRN", "PRN_OK", "已列印"},
        {"L_ACJRN", "CLSFLD", "已审核"},       {"L_ACJRN", "CRE_DA", "建档日期"},
        {"L_ACJRN", "USERNAME", "建档人员"},
        {"L_ACJRM", "JRN_NO", "凭证编号"},     {"L_ACJRM", "ITEM", "项次"},
        {"L_ACJRM", "JRN_DA", "凭证日期"},     {"L_ACJRM", "SBJ_NO", "科目代号"},
        {"L_ACJRM", "SBJ_NAME", "科目名称"},   {"L_ACJRM", "DEP_NO", "部门"},
        {"L_ACJRM", "DSP_NAME", "凭证管制摘要"}, {"L_ACJRM", "REMARK", "凭证一般摘要"},
        {"L_ACJRM", "PRJ_NO", "专案代号"},     {"L_ACJRM", "JRAMT", "借贷金额"},
        {"L_ACJRM", "FORCE_DC", "强制借贷"},   {"L_ACJRM", "RATE", "外币汇率"},
        {"L_ACJRM", "FOR_AMT", "外币金额"},    {"L_ACJRM", "USERNAME", "建档人员"},
    };
    QString table;
    int item = 0;
    for (const auto& r : rows) {
        const QString t = QString::fromUtf8(r.table);
        item = (t == table) ? item + 1 : 1;
        table = t;
        b.seed({{QStringLiteral("TNAME"), t},
                {QStringLiteral("ITEM"), item},
                {QStringLiteral("FNAME"), QString::fromUtf8(r.field)},
                {QStringLiteral("FDESP"), QString::fromUtf8(r.caption)}});
    }
}

} // namespace

void registerFrameTables(TableCatalogue& c)
{
    // Data root: the company list, the last logon per computer, and the
    // administrator password. Year folders: the new-record save-lock rows.
    c.add("COMPANY", ScopeRoot)
        .text("CMP_NO", 6).text("CMP_AB", 20).date("B_YEAR").date("CRE_DA").text("DB_DIR", 20)
        .smallint("UPDTYPE").smallint("CLDTYPE").text("USERNAME", kUser)
        .key("CMP_NO");
    c.add("COMP_ID", ScopeRoot)
        .text("PCID", kPcidWidth).text("CMP_NO", 6).text("USERNAME", kUser)
        .key("PCID");
    // The first row holds the administrator password, empty until it is set;
    // the save-lock rows are added per table on first use.
    c.add("VGLOCK", ScopeRoot | ScopeYear)
        .text("FUN_NAME", 8).text("SUPERKEY", kPassword)
        .seed({{QStringLiteral("SUPERKEY"), QString()}});
    // Who holds each record lock (LOCKFLD) of the folder's tables: the user,
    // the computer and the program (HOLDER, frame/data/Holders.h), so that
    // the locks of a program that ended while editing can be told and freed.
    c.add("LOCKREC", ScopeRoot | ScopeCompany | ScopeYear)
        .text("TBL_NAME", 20).integer("ROW_ID").text("USERNAME", kUser).text("PCID", kPcidWidth).dateTime("LOCK_DT")
        .text("HOLDER", kHolderWidth)
        .key("TBL_NAME;ROW_ID");

    // Company folder: users and rights, the rights catalogues, the company
    // settings, the tool boxes and the access logs.
    c.add("VGPASS", ScopeCompany)
        .text("USER_NAME", kUser).text("PASSWORD", kPassword).smallint("CTRLUSER").flag("AUTOQUIT")
        .text("LOGON", 1).text("PCID", kPcidWidth).dateTime("LOGTIME")
        .text("PRIGHTS", 250).text("RIGHTS1", 250).text("RIGHTS2", 250).text("RIGHTS3", 250)
        .text("HOLDER", kHolderWidth)   // the program of the logon marked in LOGON
        .key("USER_NAME")
        .changeLog()
        .seed(BuiltInAdminRow());
    c.add("SYSPAR", ScopeCompany)
        .text("CUS_AB", 20).text("CMPNAME", 60).text("CHAIRMAN", 20).text("TEL", 20).text("FAX", 20)
        .text("UNICODE", 20)   // 8 digits in Taiwan; the mainland taxpayer number has 18
        .text("TAXNUM", 9).text("ADDR", 60).text("ADDR_S", 60).text("CMP_PIC", 60)
        .text("BAK_DIR", kFolder).smallint("JRN_TYPE").text("CMP_NO", 6).text("TAX_40X", 1)
        .text("UX4_DIR", kFolder).date("CLOSE_DA").integer("TUSER").text("PCID", kPcidWidth)
        .text("USERNAME", kUser)
        .text("HOLDER", kHolderWidth)   // the program holding the maintenance mark
        .changeLog()
        // The one settings row comes with the company; it is only ever edited.
        .seed({{QStringLiteral("TUSER"), 0}});
    c.add("BADOUT", ScopeCompany)
        .text("USER_NAME", kUser).text("PCID", kPcidWidth).dateTime("IN_DT");
    c.add("VGVIEW", ScopeCompany)
        .text("USERNAME", kUser).text("PCID", kPcidWidth).dateTime("IN_DA").dateTime("OU_DA");
    // PRIGHTS: one place character per function number 1 to 200; the places
    // from the 95th button on are not ASCII and take two columns each.
    c.add("QRUN", ScopeCompany)
        .text("USER_NAME", kUser).text("PRIGHTS", 400).flag("IS_TOOL")
        .integer("X_POINT").integer("Y_POINT").integer("WIDTH").integer("HEIGHT");
    auto functions = c.add("VGPRI", ScopeCompany)
        .text("FUN_NO", 3).text("FUN_NAME", 30).text("GLYPH", 13).text("DSP_NO", 4).number("SUB_NO", 0)
        .key("FUN_NO");
    auto items = c.add("VGPRIM", ScopeCompany)
        .text("FUN_NO", 3).number("ITEM", 0).text("SUB_NAME", 30)
        .key("FUN_NO;ITEM");
    SeedRightsCatalogue(functions, items);
    // Written in the open year folder; the company folder keeps an unused copy.
    c.add("ERRREP", ScopeCompany | ScopeYear)
        .date("ERR_DA").text("ERR_MESS", 254);

    // Year folder.
    c.add("SYSPARM", ScopeYear)
        .family("MON_NO%1", 1, 12, 0, FieldType::Integer).text("BAK_DIR", kFolder);
    c.add("ACCPAR", ScopeYear)
        // Role accounts: "SBJ4_" a main account (4), "SBJ_" a full account (10).
        .text("SBJ4_5201", 4).text("SBJ4_5203", 4).text("SBJ4_5204", 4)
        .text("SBJ4_4101", 4).text("SBJ4_4102", 4).text("SBJ4_4104", 4)
        .text("SBJ_1144", 10).text("SBJ_2143", 10).text("SBJ4_2264", 4).text("SBJ4_1273", 4)
        .text("SBJ_1141", 10).text("SBJ_2141", 10)
        .text("SBJ4_5301", 4).text("SBJ4_5303", 4).text("SBJ4_5304", 4)
        .text("SBJ_1200", 10).text("SBJ4_1301", 4).text("SBJ4_1221", 4)
        .text("SBJ_1299", 10).text("SBJ_1399", 10).text("SBJ_1288", 10).text("SBJ_1388", 10)
        .text("SBJ_1142", 10).text("SBJ_2102", 10).text("SBJ_7301", 10)
        .text("SBJ_1101", 10).text("SBJ_1102", 10).text("SBJ_1105", 10)
        .text("SBJ_5101", 10).text("SBJ_5501", 10).text("SBJ_5601", 10)
        .text("SBJ_3211", 10).text("SBJ_3219", 10).text("SBJ_3218", 10)
        .smallint("UPDTYPE").smallint("DISC_TYPE").smallint("COST_CAL")
        .smallint("QTY_POS").smallint("DEC_POS").smallint("AMT_POS").smallint("MDEC_POS")
        .smallint("REPLINE").smallint("JRN_PRN")
        .flag("AUTO_F2").flag("LINEON").flag("LINE2ON").flag("FIX_TL").flag("MOD_ON").flag("TAX00_ON")
        .flag("INV_ON").flag("MAT_ON").flag("TAX_ON").flag("RP_ON")
        .changeLog()
        // The parameters row comes with the year folder; it is only ever edited.
        // A new company's save question defaults to "确认保存", as the
        // company window asks it before any parameters are read: Enter saves
        // alike before and after the first company is made.
        .seed({{QStringLiteral("UPDTYPE"), 1}, {QStringLiteral("DISC_TYPE"), 1},
               {QStringLiteral("COST_CAL"), 1}, {QStringLiteral("QTY_POS"), 2},
               {QStringLiteral("DEC_POS"), 2}, {QStringLiteral("AMT_POS"), 2},
               {QStringLiteral("MDEC_POS"), 2}, {QStringLiteral("REPLINE"), 0},
               {QStringLiteral("JRN_PRN"), 0}, {QStringLiteral("AUTO_F2"), true}});
    c.add("ACTAX", ScopeYear)
        .money("PRE_TAX");
    c.add("ACSBJR", ScopeYear)
        .text("USER_NAME", kUser).text("SBJ_NO", 10).text("SBJ_NAME", 24).text("SBJ_ENAME", 30)
        .text("MID_NO", 2).text("USERNAME", kUser)
        .key("USER_NAME;SBJ_NO")
        .changeLog();
    auto logDef = c.add("LOGDEF", ScopeYear)
        .text("TNAME", 8).number("ITEM", 0).text("FNAME", 10).text("FDESP", 20)
        .key("TNAME;ITEM");
    seedLogDefs(logDef);
    // Template of the open-bill work table: the layout of the opening
    // receivable and payable items.
    c.add("T_RP", ScopeYear)
        .text("SBJ_AB", 8).autoInc("ITEM").text("JRN_NO", 9).text("CSH_NO", 9).text("SBJ_NO", 10)
        .money("JRAMT").flag("FORCE_DC").money("FOR_AMT").number("RATE", 4).date("DUE_DA")
        .text("R16", 23).text("USERNAME", kUser)
        .key("SBJ_AB;ITEM");
}

} // namespace qw
