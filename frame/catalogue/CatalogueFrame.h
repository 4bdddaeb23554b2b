/*
 * Gives the tables and fields that registerFrameTables sets up constants to be named by, so that a
 * misspelt name in calling code stops the build instead of failing on a query. Each table has its
 * own namespace, in which kTable comes first and is handed to every declareField call after it.
 * Types, widths, keys and first rows are set only in registerFrameTables. The compiler does not
 * compare the strings here with the ones there, so a field must be renamed in both places at once.
 */
#pragma once
// Names of the tables declared in CatalogueFrame.cpp, for code to read and
// write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// The year's parameters: one row. "SBJ4_" fields hold a main account, "SBJ_"
// fields a full account.
namespace accpar {
// This must stay the first constant of its namespace: the fields below take it as an argument
// while they are initialised, and inline variables are initialised in the order they are written.
// The same holds for kTable in each namespace that follows.
inline const QString kTable = declareTable(u"ACCPAR");
// The constant drops the underscore, so the 4 after kSbj belongs to the prefix and not to the
// account: kSbj45201 is SBJ4_5201, four characters wide, while kSbj1144 is SBJ_1144 with room for
// ten.
inline const QString kSbj45201 = declareField(kTable, u"SBJ4_5201");
inline const QString kSbj45203 = declareField(kTable, u"SBJ4_5203");
inline const QString kSbj45204 = declareField(kTable, u"SBJ4_5204");
inline const QString kSbj44101 = declareField(kTable, u"SBJ4_4101");
inline const QString kSbj44102 = declareField(kTable, u"SBJ4_4102");
inline const QString kSbj44104 = declareField(kTable, u"SBJ4_4104");
inline const QString kSbj1144 = declareField(kTable, u"SBJ_1144");
inline const QString kSbj2143 = declareField(kTable, u"SBJ_2143");
// A main account among full ones: this is SBJ4_2264 and holds four characters, so a ten-character
// account number does not fit, although the fields around it mix both kinds.
inline const QString kSbj42264 = declareField(kTable, u"SBJ4_2264");
inline const QString kSbj41273 = declareField(kTable, u"SBJ4_1273");
inline const QString kSbj1141 = declareField(kTable, u"SBJ_1141");
inline const QString kSbj2141 = declareField(kTable, u"SBJ_2141");
inline const QString kSbj45301 = declareField(kTable, u"SBJ4_5301");
inline const QString kSbj45303 = declareField(kTable, u"SBJ4_5303");
inline const QString kSbj45304 = declareField(kTable, u"SBJ4_5304");
inline const QString kSbj1200 = declareField(kTable, u"SBJ_1200");
inline const QString kSbj41301 = declareField(kTable, u"SBJ4_1301");
inline const QString kSbj41221 = declareField(kTable, u"SBJ4_1221");
inline const QString kSbj1299 = declareField(kTable, u"SBJ_1299");
inline const QString kSbj1399 = declareField(kTable, u"SBJ_1399");
inline const QString kSbj1288 = declareField(kTable, u"SBJ_1288");
inline const QString kSbj1388 = declareField(kTable, u"SBJ_1388");
inline const QString kSbj1142 = declareField(kTable, u"SBJ_1142");
inline const QString kSbj2102 = declareField(kTable, u"SBJ_2102");
inline const QString kSbj7301 = declareField(kTable, u"SBJ_7301");
inline const QString kSbj1101 = declareField(kTable, u"SBJ_1101");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
inline const QString kSbj1105 = declareField(kTable, u"SBJ_1105");
inline const QString kSbj5101 = declareField(kTable, u"SBJ_5101");
inline const QString kSbj5501 = declareField(kTable, u"SBJ_5501");
inline const QString kSbj5601 = declareField(kTable, u"SBJ_5601");
inline const QString kSbj3211 = declareField(kTable, u"SBJ_3211");
inline const QString kSbj3219 = declareField(kTable, u"SBJ_3219");
inline const QString kSbj3218 = declareField(kTable, u"SBJ_3218");
// The seeded row starts this field, DISC_TYPE and COST_CAL at 1. COMPANY has an UPDTYPE of its
// own, so the namespace decides which table is meant.
inline const QString kUpdtype = declareField(kTable, u"UPDTYPE");
inline const QString kDiscType = declareField(kTable, u"DISC_TYPE");
inline const QString kCostCal = declareField(kTable, u"COST_CAL");
// This and the next three fields are small integers that the seeded row sets to 2.
inline const QString kQtyPos = declareField(kTable, u"QTY_POS");
inline const QString kDecPos = declareField(kTable, u"DEC_POS");
inline const QString kAmtPos = declareField(kTable, u"AMT_POS");
inline const QString kMdecPos = declareField(kTable, u"MDEC_POS");
inline const QString kRepline = declareField(kTable, u"REPLINE");
inline const QString kJrnPrn = declareField(kTable, u"JRN_PRN");
// The only flag the seeded row names, set to true; the flags below and the role accounts above are
// left out of that seed.
inline const QString kAutoF2 = declareField(kTable, u"AUTO_F2");
inline const QString kLineon = declareField(kTable, u"LINEON");
inline const QString kLine2on = declareField(kTable, u"LINE2ON");
inline const QString kFixTl = declareField(kTable, u"FIX_TL");
inline const QString kModOn = declareField(kTable, u"MOD_ON");
inline const QString kTax00On = declareField(kTable, u"TAX00_ON");
inline const QString kInvOn = declareField(kTable, u"INV_ON");
inline const QString kMatOn = declareField(kTable, u"MAT_ON");
inline const QString kTaxOn = declareField(kTable, u"TAX_ON");
inline const QString kRpOn = declareField(kTable, u"RP_ON");
} // namespace accpar

// The company's settings, one row.
namespace syspar {
inline const QString kTable = declareTable(u"SYSPAR");
// These constants do not follow the column order of the table. That does no harm, because fields
// are reached by name and not by position.
inline const QString kCmpname = declareField(kTable, u"CMPNAME");
inline const QString kChairman = declareField(kTable, u"CHAIRMAN");
inline const QString kTel = declareField(kTable, u"TEL");
inline const QString kFax = declareField(kTable, u"FAX");
inline const QString kAddr = declareField(kTable, u"ADDR");
inline const QString kCmpNo = declareField(kTable, u"CMP_NO");
inline const QString kCloseDa = declareField(kTable, u"CLOSE_DA");
// Holds a company's registration number as text of up to 20 characters, and has nothing to do with
// character encoding.
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kTaxnum = declareField(kTable, u"TAXNUM");
inline const QString kTax40x = declareField(kTable, u"TAX_40X");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kAddrS = declareField(kTable, u"ADDR_S");
inline const QString kCmpPic = declareField(kTable, u"CMP_PIC");
// SYSPARM has a BAK_DIR of the same width in each year folder; this one belongs to the company
// folder, so the two are separate values.
inline const QString kBakDir = declareField(kTable, u"BAK_DIR");
inline const QString kJrnType = declareField(kTable, u"JRN_TYPE");
inline const QString kUx4Dir = declareField(kTable, u"UX4_DIR");
// Seeded with 0, as the settings row exists from the start and is edited in place. HOLDER below
// tells which program has the maintenance mark.
inline const QString kTuser = declareField(kTable, u"TUSER");
inline const QString kPcid = declareField(kTable, u"PCID");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kHolder = declareField(kTable, u"HOLDER");
} // namespace syspar

// The open-bill work table's template.
namespace t_rp {
inline const QString kTable = declareTable(u"T_RP");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
// Declared auto-increment, unlike the ITEM of LOGDEF and VGPRIM, which are plain numbers. Together
// with SBJ_AB it forms the key.
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kCshNo = declareField(kTable, u"CSH_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
// Kept with four decimals, whereas JRAMT and FOR_AMT are money fields.
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kR16 = declareField(kTable, u"R16");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace t_rp

// The data root's company list.
namespace company {
inline const QString kTable = declareTable(u"COMPANY");
// The key of the list. It is six characters wide, as are the CMP_NO fields of COMP_ID and SYSPAR,
// so widening one means widening all three.
inline const QString kCmpNo = declareField(kTable, u"CMP_NO");
inline const QString kCmpAb = declareField(kTable, u"CMP_AB");
inline const QString kDbDir = declareField(kTable, u"DB_DIR");
// A date field, not a bare year number.
inline const QString kBYear = declareField(kTable, u"B_YEAR");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kUpdtype = declareField(kTable, u"UPDTYPE");
inline const QString kCldtype = declareField(kTable, u"CLDTYPE");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace company

// The last company opened on each computer.
namespace comp_id {
inline const QString kTable = declareTable(u"COMP_ID");
// The key, so a computer has a single row, and opening another company there replaces the value
// instead of adding a row.
inline const QString kPcid = declareField(kTable, u"PCID");
inline const QString kCmpNo = declareField(kTable, u"CMP_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace comp_id

// The administrator password (first row) and the new-record save locks.
namespace vglock {
inline const QString kTable = declareTable(u"VGLOCK");
// Eight characters wide, which limits the names a save-lock row can carry. The seeded password row
// sets only SUPERKEY.
inline const QString kFunName = declareField(kTable, u"FUN_NAME");
inline const QString kSuperkey = declareField(kTable, u"SUPERKEY");
} // namespace vglock

// Who holds each record lock.
namespace lockrec {
inline const QString kTable = declareTable(u"LOCKREC");
// With ROW_ID this is the key, so a record can have only one holder at a time. The table exists in
// the root, company and year folders, and its rows speak of tables in their own folder.
inline const QString kTblName = declareField(kTable, u"TBL_NAME");
inline const QString kRowId = declareField(kTable, u"ROW_ID");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kPcid = declareField(kTable, u"PCID");
inline const QString kLockDt = declareField(kTable, u"LOCK_DT");
inline const QString kHolder = declareField(kTable, u"HOLDER");
} // namespace lockrec

// The company's users, their passwords, logon marks and rights.
namespace vgpass {
inline const QString kTable = declareTable(u"VGPASS");
inline const QString kUserName = declareField(kTable, u"USER_NAME");
inline const QString kPassword = declareField(kTable, u"PASSWORD");
inline const QString kCtrluser = declareField(kTable, u"CTRLUSER");
inline const QString kAutoquit = declareField(kTable, u"AUTOQUIT");
// A one-character text, not a flag. PCID, LOGTIME and HOLDER belong to the logon marked here.
inline const QString kLogon = declareField(kTable, u"LOGON");
inline const QString kPcid = declareField(kTable, u"PCID");
inline const QString kLogtime = declareField(kTable, u"LOGTIME");
// Rights are spread over four texts of 250 characters each, this one and RIGHTS1 to RIGHTS3. The
// PRIGHTS of QRUN shares only the name.
inline const QString kPrights = declareField(kTable, u"PRIGHTS");
inline const QString kRights1 = declareField(kTable, u"RIGHTS1");
inline const QString kRights2 = declareField(kTable, u"RIGHTS2");
inline const QString kRights3 = declareField(kTable, u"RIGHTS3");
inline const QString kHolder = declareField(kTable, u"HOLDER");
} // namespace vgpass

// Logons cut off while still marked in.
namespace badout {
inline const QString kTable = declareTable(u"BADOUT");
inline const QString kUserName = declareField(kTable, u"USER_NAME");
inline const QString kPcid = declareField(kTable, u"PCID");
// The table has no key, so the same user and computer can appear in several rows, told apart by
// this time.
inline const QString kInDt = declareField(kTable, u"IN_DT");
} // namespace badout

// The logon and logoff times.
namespace vgview {
inline const QString kTable = declareTable(u"VGVIEW");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kPcid = declareField(kTable, u"PCID");
// Both times here are date-time fields despite the DA ending, which marks a plain date in tables
// such as COMPANY and ERRREP.
inline const QString kInDa = declareField(kTable, u"IN_DA");
inline const QString kOuDa = declareField(kTable, u"OU_DA");
} // namespace vgview

// Each user's tool box.
namespace qrun {
inline const QString kTable = declareTable(u"QRUN");
inline const QString kUserName = declareField(kTable, u"USER_NAME");
// One place per function, 200 at most. The first 94 take one column and the other 106 take two,
// which makes 306 columns and fits the declared 400.
inline const QString kPrights = declareField(kTable, u"PRIGHTS");   // the buttons' order
inline const QString kIsTool = declareField(kTable, u"IS_TOOL");
inline const QString kXPoint = declareField(kTable, u"X_POINT");
inline const QString kYPoint = declareField(kTable, u"Y_POINT");
inline const QString kWidth = declareField(kTable, u"WIDTH");
inline const QString kHeight = declareField(kTable, u"HEIGHT");
} // namespace qrun

// The rights catalogue: the functions and their sub-rights.
namespace vgpri {
inline const QString kTable = declareTable(u"VGPRI");
inline const QString kFunNo = declareField(kTable, u"FUN_NO");
inline const QString kFunName = declareField(kTable, u"FUN_NAME");
inline const QString kGlyph = declareField(kTable, u"GLYPH");
inline const QString kDspNo = declareField(kTable, u"DSP_NO");
inline const QString kSubNo = declareField(kTable, u"SUB_NO");
} // namespace vgpri

namespace vgprim {
inline const QString kTable = declareTable(u"VGPRIM");
// Links a sub-right to its function in VGPRI, three characters wide in both tables. The key adds
// ITEM, and SeedRightsCatalogue is given both tables in one call.
inline const QString kFunNo = declareField(kTable, u"FUN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kSubName = declareField(kTable, u"SUB_NAME");
} // namespace vgprim

// The error log.
namespace errrep {
inline const QString kTable = declareTable(u"ERRREP");
// A date without a time, so the entries of one day cannot be put in order by this field.
inline const QString kErrDa = declareField(kTable, u"ERR_DA");
// Holds 254 characters at most.
inline const QString kErrMess = declareField(kTable, u"ERR_MESS");
} // namespace errrep

// The log viewer's fields of the change logs, with captions.
namespace logdef {
inline const QString kTable = declareTable(u"LOGDEF");
// Names the log table, such as L_ACJRN, and not the voucher table behind it; eight characters at
// most.
inline const QString kTname = declareField(kTable, u"TNAME");
// Counts from 1 within each TNAME: seedLogDefs gives L_ACJRN 1 to 11 and L_ACJRM 1 to 14. The
// count restarts whenever the table name changes, so the rows of one table must stay together in
// the seed list, or the key TNAME and ITEM would repeat.
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kFname = declareField(kTable, u"FNAME");
inline const QString kFdesp = declareField(kTable, u"FDESP");
} // namespace logdef

// The year's settings row.
namespace sysparm {
inline const QString kTable = declareTable(u"SYSPARM");
// The table also has the integer fields MON_NO%1, numbered 1 to 12, which get no constants here.
inline const QString kBakDir = declareField(kTable, u"BAK_DIR");
} // namespace sysparm

// The accounts a restricted user may post to.
namespace acsbjr {
inline const QString kTable = declareTable(u"ACSBJR");
// The restricted user, and part of the key with SBJ_NO. USERNAME below is a different field
// outside the key, so swapping the two would compile and pick the wrong rows.
inline const QString kUserName = declareField(kTable, u"USER_NAME");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kSbjEname = declareField(kTable, u"SBJ_ENAME");
inline const QString kMidNo = declareField(kTable, u"MID_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acsbjr

// The year's estimated income tax.
namespace actax {
inline const QString kTable = declareTable(u"ACTAX");
// The only field of the table, which has neither a key nor a seeded row, so a new year folder may
// hold no row to read.
inline const QString kPreTax = declareField(kTable, u"PRE_TAX");
} // namespace actax

} // namespace qw
