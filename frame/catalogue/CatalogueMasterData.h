/*
 * Gives the master-data tables and their fields compile-time checked names, so that a misspelt
 * field fails to build instead of failing in a query. Each table has a namespace spelt as its name
 * in lower case, holding kTable and then one constant per field; numbered fields are grouped in a
 * FieldFamily. The variables are inline, so the files that include this header share one instance
 * of each. Within a namespace kTable must stay first, since the others are initialised from it.
 * Names such as kTable and kUsername recur in many namespaces, so qualify them rather than opening
 * two namespaces at once.
 */
#pragma once
// Names of the master-data tables declared in CatalogueMasterData.cpp, for
// code to read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Chart of accounts with the month totals.
namespace acsbj {
// Inline variables are initialised in the order of their definition here, which is why the table
// name is ready when the fields below pass it on. The same holds in each namespace that follows.
inline const QString kTable = declareTable(u"ACSBJ");
// The account number recurs as kSbjNo in the namespaces of the other tables that hold one. Use the
// constant of the table being read, since each is declared against its own kTable.
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kSbjEname = declareField(kTable, u"SBJ_ENAME");
// Links the account to its category in ACMID, and through that to a class in ACBIG.
inline const QString kMidNo = declareField(kTable, u"MID_NO");
inline const QString kIsDebit = declareField(kTable, u"IS_DEBIT");
inline const QString kIsCash = declareField(kTable, u"IS_CASH");
inline const QString kIsFor = declareField(kTable, u"IS_FOR");
inline const QString kIsAdj = declareField(kTable, u"IS_ADJ");
// Three characters of text, as in the import templates and in ACBGM, which describes it as the
// currency of the row.
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kIsC12 = declareField(kTable, u"IS_C12");
// The last of the fields whose order the year-end copy relies on; a new field of the chart goes
// after it in the declaration.
inline const QString kIsDef = declareField(kTable, u"IS_DEF");
inline const QString kUsername = declareField(kTable, u"USERNAME");
// The bounds and digit count repeat the family call of the table declaration, without its "%1".
// Number 3 stands for ND_AMT03, the third month.
inline const FieldFamily kNdAmt{kTable, u"ND_AMT", 0, 12, 2};   // debit; 00 the opening balance
// Runs over the same numbers as the debit side, so one index addresses both halves of a month.
inline const FieldFamily kNcAmt{kTable, u"NC_AMT", 0, 12, 2};   // credit
// A plain field and not a family, since only number 00 is declared; there are no monthly
// counterparts.
inline const QString kFdAmt00 = declareField(kTable, u"FD_AMT00");
inline const QString kFcAmt00 = declareField(kTable, u"FC_AMT00");
// Marks a table whose edits take the record lock; the control accounts carry the same flag.
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace acsbj

// The account balances window's fourteen rows.
namespace acsbjs {
// Filled by seeding with fourteen label rows and declared without a key, so a row is picked by its
// label or its position.
inline const QString kTable = declareTable(u"ACSBJS");
inline const QString kMonth = declareField(kTable, u"MONTH");
// A single field here, while acsbj::kNdAmt is a family of thirteen: the window lays the months out
// as rows where the chart lays them out as columns.
inline const QString kNdAmt = declareField(kTable, u"ND_AMT");
inline const QString kNcAmt = declareField(kTable, u"NC_AMT");
inline const QString kNbAmt = declareField(kTable, u"NB_AMT");
} // namespace acsbjs

// Account categories and classes.
namespace acmid {
// The middle level of the account hierarchy: a category number is two characters, and its class
// number one.
inline const QString kTable = declareTable(u"ACMID");
inline const QString kMidNo = declareField(kTable, u"MID_NO");
inline const QString kMidName = declareField(kTable, u"MID_NAME");
inline const QString kMidEname = declareField(kTable, u"MID_ENAME");
// Spelt like the key of ACBIG, to which it points; the second index of ACMID begins with it, for
// listing the categories of a class.
inline const QString kBigNo = declareField(kTable, u"BIG_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acmid

namespace acbig {
// Comes with eight rows already seeded, numbered "1" to "8" as text, so compare the number as a
// string.
inline const QString kTable = declareTable(u"ACBIG");
inline const QString kBigNo = declareField(kTable, u"BIG_NO");
inline const QString kBigName = declareField(kTable, u"BIG_NAME");
inline const QString kBigEname = declareField(kTable, u"BIG_ENAME");
} // namespace acbig

// User-defined items of voucher lines: the ten definitions, the value list
// of item 1 (those of items 2 to 10 are laid out alike) and the per-account
// switches and limits.
namespace a_def {
// Has ten seeded rows and no key; the row's position is the item number.
inline const QString kTable = declareTable(u"A_DEF");
inline const QString kDFile = declareField(kTable, u"D_FILE");
// Holds the name of the line item field that the row describes, "I_NAME01" for the first row to
// "I_NAME10" for the last.
inline const QString kDName = declareField(kTable, u"D_NAME");
// Seeded with one of three Chinese words, for text, number or date. Code that compares the kind
// must use the same word.
inline const QString kDKind = declareField(kTable, u"D_KIND");
// Seeded as 30 for the text items and 0 for items 4 to 6, whose widths are built in, so a zero
// does not mean an empty field.
inline const QString kDWidth = declareField(kTable, u"D_WIDTH");
// The caption of the item, up to 20 characters. In a_def01 the constant of the same name is a
// listed value of up to 30.
inline const QString kIName = declareField(kTable, u"I_NAME");
inline const QString kIWidth = declareField(kTable, u"I_WIDTH");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace a_def

namespace a_def01 {
// Only the first list has constants. For item n, put the two-digit number in the table name, such
// as A_DEF07 for n = 7; the field names are the same in the ten tables.
inline const QString kTable = declareTable(u"A_DEF01");
inline const QString kIName = declareField(kTable, u"I_NAME");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace a_def01

namespace acsbja {
inline const QString kTable = declareTable(u"ACSBJA");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
// Numbered from 1, not 0, since the switches follow the items: number 7 is A_ON07 and belongs to
// item 7.
inline const FieldFamily kAOn{kTable, u"A_ON", 1, 10, 2};
// The three limits are plain number fields, and AMT_ON is a separate flag beside them, apart from
// the ten item switches.
inline const QString kDAmt = declareField(kTable, u"D_AMT");
inline const QString kCAmt = declareField(kTable, u"C_AMT");
inline const QString kBAmt = declareField(kTable, u"B_AMT");
inline const QString kAmtOn = declareField(kTable, u"AMT_ON");
} // namespace acsbja

// Departments, standard descriptions, employees.
namespace depart {
inline const QString kTable = declareTable(u"DEPART");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kDepName = declareField(kTable, u"DEP_NAME");
// As wide as DEP_NO, so it can hold the number of another department.
inline const QString kUpDep = declareField(kTable, u"UP_DEP");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace depart

namespace acdsp {
inline const QString kTable = declareTable(u"ACDSP");
inline const QString kDspNo = declareField(kTable, u"DSP_NO");
// Numbers the lines under one DSP_NO and is the second part of the key; a lookup by number alone
// can return several rows.
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acdsp

namespace cpbemp {
inline const QString kTable = declareTable(u"CPBEMP");
// Six characters wide and the key of the table; the EMP_NO of customers and vendors is declared
// with twelve.
inline const QString kEmpNo = declareField(kTable, u"EMP_NO");
inline const QString kEmpName = declareField(kTable, u"EMP_NAME");
inline const QString kIdn = declareField(kTable, u"IDN");
inline const QString kTel1 = declareField(kTable, u"TEL1");
inline const QString kTel2 = declareField(kTable, u"TEL2");
inline const QString kContact = declareField(kTable, u"CONTACT");
inline const QString kBirth = declareField(kTable, u"BIRTH");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kTitName = declareField(kTable, u"TIT_NAME");
inline const QString kSex = declareField(kTable, u"SEX");
inline const QString kMarry = declareField(kTable, u"MARRY");
// Declared as a small integer, unlike the two flags before it, so it can hold more than two
// values.
inline const QString kBlood = declareField(kTable, u"BLOOD");
inline const QString kOnduty = declareField(kTable, u"ONDUTY");
inline const QString kOffduty = declareField(kTable, u"OFFDUTY");
// The field is ADDR1 without an underscore, while the constant of the same name for customers and
// vendors stands for ADDR_1. The two are not interchangeable.
inline const QString kAddr1 = declareField(kTable, u"ADDR1");
inline const QString kAddr2 = declareField(kTable, u"ADDR2");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace cpbemp

// Customers and vendors.
namespace ivcus {
// Namespace ivvdr mirrors this one. Code written for one table carries over by swapping the
// prefixes, apart from kFaxDa, which answers to kCreDa, and kAccRcv, which answers to kAccPay.
inline const QString kTable = declareTable(u"IVCUS");
inline const QString kCusNo = declareField(kTable, u"CUS_NO");
// Short name of up to eight characters with an index of its own, IVCUS2. SBJ_AB in the opening
// items has the same width.
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kCusName = declareField(kTable, u"CUS_NAME");
inline const QString kContract = declareField(kTable, u"CONTRACT");
inline const QString kTel1 = declareField(kTable, u"TEL1");
inline const QString kTel2 = declareField(kTable, u"TEL2");
inline const QString kFax = declareField(kTable, u"FAX");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kEmpNum = declareField(kTable, u"EMP_NUM");
inline const QString kAddr1 = declareField(kTable, u"ADDR_1");
inline const QString kAddr2 = declareField(kTable, u"ADDR_2");
inline const QString kAddr3 = declareField(kTable, u"ADDR_3");
// Free text of up to 42 characters and not a code or a number of days, so it cannot be calculated
// with directly.
inline const QString kPay = declareField(kTable, u"PAY");
inline const QString kEmpNo = declareField(kTable, u"EMP_NO");
inline const QString kCusRate = declareField(kTable, u"CUS_RATE");
inline const QString kCusType = declareField(kTable, u"CUS_TYPE");
inline const QString kEngName = declareField(kTable, u"ENG_NAME");
inline const QString kFaxDa = declareField(kTable, u"FAX_DA");
inline const QString kCusCnt = declareField(kTable, u"CUS_CNT");
// Declared as money, as are the other amounts here, while CUS_RATE and the counts are plain
// numbers.
inline const QString kCusTot = declareField(kTable, u"CUS_TOT");
inline const QString kCusBad = declareField(kTable, u"CUS_BAD");
inline const QString kFirstDa = declareField(kTable, u"FIRST_DA");
inline const QString kLastDa = declareField(kTable, u"LAST_DA");
inline const QString kAccRcv = declareField(kTable, u"ACC_RCV");
inline const QString kAccPre = declareField(kTable, u"ACC_PRE");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ivcus

namespace ivvdr {
// The prefix VDR replaces CUS in the key, the short name and the totals; the contact and address
// fields are spelt as in ivcus.
inline const QString kTable = declareTable(u"IVVDR");
inline const QString kVdrNo = declareField(kTable, u"VDR_NO");
// Indexed through IVVDR2, the counterpart of the customer index on CUS_AB.
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kVdrName = declareField(kTable, u"VDR_NAME");
inline const QString kContract = declareField(kTable, u"CONTRACT");
inline const QString kTel1 = declareField(kTable, u"TEL1");
inline const QString kTel2 = declareField(kTable, u"TEL2");
inline const QString kFax = declareField(kTable, u"FAX");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kEmpNum = declareField(kTable, u"EMP_NUM");
inline const QString kAddr1 = declareField(kTable, u"ADDR_1");
inline const QString kAddr2 = declareField(kTable, u"ADDR_2");
inline const QString kAddr3 = declareField(kTable, u"ADDR_3");
inline const QString kPay = declareField(kTable, u"PAY");
inline const QString kEmpNo = declareField(kTable, u"EMP_NO");
inline const QString kVdrRate = declareField(kTable, u"VDR_RATE");
inline const QString kVdrType = declareField(kTable, u"VDR_TYPE");
inline const QString kEngName = declareField(kTable, u"ENG_NAME");
// Stands where the customer table has FAX_DA; both are dates, so a generic copy by position would
// still fit the type.
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kVdrCnt = declareField(kTable, u"VDR_CNT");
inline const QString kVdrTot = declareField(kTable, u"VDR_TOT");
inline const QString kVdrBad = declareField(kTable, u"VDR_BAD");
inline const QString kFirstDa = declareField(kTable, u"FIRST_DA");
inline const QString kLastDa = declareField(kTable, u"LAST_DA");
inline const QString kAccPay = declareField(kTable, u"ACC_PAY");
inline const QString kAccPre = declareField(kTable, u"ACC_PRE");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ivvdr

// Control accounts and their opening open items.
namespace acc12 {
inline const QString kTable = declareTable(u"ACC12");
// The whole key, so an account has at most one row here, whereas LYC12 can hold many lines for the
// same account.
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
// The ID numbers are integers with a text name beside each, while ID2_FLAG is a one-character text
// and not a boolean.
inline const QString kId1No = declareField(kTable, u"ID1_NO");
inline const QString kId1Name = declareField(kTable, u"ID1_NAME");
inline const QString kId2Flag = declareField(kTable, u"ID2_FLAG");
inline const QString kId2No = declareField(kTable, u"ID2_NO");
inline const QString kId2Name = declareField(kTable, u"ID2_NAME");
inline const QString kId3No = declareField(kTable, u"ID3_NO");
inline const QString kId3Name = declareField(kTable, u"ID3_NAME");
inline const QString kSbjType = declareField(kTable, u"SBJ_TYPE");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace acc12

namespace lyc12 {
// Its three key fields are the account, the voucher number and ITEM; supply them together to reach
// exactly one line.
inline const QString kTable = declareTable(u"LYC12");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kRate = declareField(kTable, u"RATE");
// Kept with two fixed decimals, while JRAMT follows the shared amount decimals; the opening items
// follow the same rule.
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kBFlag = declareField(kTable, u"B_FLAG");
} // namespace lyc12

// Templates of the opening-balance import grids.
namespace bgsbj {
// An import template and not a ledger table: it has a key but no change log.
inline const QString kTable = declareTable(u"BGSBJ");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kIsDebit = declareField(kTable, u"IS_DEBIT");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kIsFor = declareField(kTable, u"IS_FOR");
inline const QString kIsC12 = declareField(kTable, u"IS_C12");
// N_AMT and F_AMT are both money fields, but F_AMT has two fixed decimals and N_AMT the shared
// amount decimals.
inline const QString kNAmt = declareField(kTable, u"N_AMT");
inline const QString kFAmt = declareField(kTable, u"F_AMT");
inline const QString kIsUpd = declareField(kTable, u"IS_UPD");
} // namespace bgsbj

namespace bgbgm {
inline const QString kTable = declareTable(u"BGBGM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
// The one field that the template by account lacks; together with SBJ_NO it forms the key.
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kIsDebit = declareField(kTable, u"IS_DEBIT");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kIsFor = declareField(kTable, u"IS_FOR");
inline const QString kIsC12 = declareField(kTable, u"IS_C12");
inline const QString kNAmt = declareField(kTable, u"N_AMT");
inline const QString kFAmt = declareField(kTable, u"F_AMT");
inline const QString kIsUpd = declareField(kTable, u"IS_UPD");
} // namespace bgbgm

// Opening receivable and payable items.
namespace acrec {
// Same fields as acpay, produced by one shared function in the table declaration. A field added
// there needs a constant in both namespaces.
inline const QString kTable = declareTable(u"ACREC");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
// Declared as auto-increment, so unlike the ITEM of other line tables it is not meant to be
// numbered by the caller.
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kCshNo = declareField(kTable, u"CSH_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kR16 = declareField(kTable, u"R16");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acrec

namespace acpay {
inline const QString kTable = declareTable(u"ACPAY");
// First part of the key. It identifies a party by an eight-character short name, not by the
// six-character number of the partner tables.
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kCshNo = declareField(kTable, u"CSH_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kR16 = declareField(kTable, u"R16");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acpay

// Budget accounts.
namespace acbgr {
// Has no amounts of its own; those are kept by account and department in ACBGM.
inline const QString kTable = declareTable(u"ACBGR");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kCosttype = declareField(kTable, u"COSTTYPE");
} // namespace acbgr

// Per account and department: the monthly budget and the posted totals.
namespace acbgm {
inline const QString kTable = declareTable(u"ACBGM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kRate = declareField(kTable, u"RATE");
// Starts at 1 while the two families below start at 0, so a loop over all three must treat number
// 00 apart: there is no BGR_AMT00.
inline const FieldFamily kBgrAmt{kTable, u"BGR_AMT", 1, 12, 2};
// Debit totals kept by the voucher posting, with kTruC as the credit side. Number 00 precedes the
// months, as in the families of the chart.
inline const FieldFamily kTruD{kTable, u"TRU_D", 0, 12, 2};
inline const FieldFamily kTruC{kTable, u"TRU_C", 0, 12, 2};
inline const QString kFdAmt00 = declareField(kTable, u"FD_AMT00");
inline const QString kFcAmt00 = declareField(kTable, u"FC_AMT00");
inline const QString kUsername = declareField(kTable, u"USERNAME");
// Declared after USERNAME, at the end of the row, for the currency balance queries by department.
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
} // namespace acbgm

// Products and their assembly members.
namespace acprd {
inline const QString kTable = declareTable(u"ACPRD");
// Besides the user's products the table holds the seeded number "YEAR-CLOSED", for lines that move
// no stock. A listing of products may have to leave it out.
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kBegQty = declareField(kTable, u"BEG_QTY");
inline const QString kInprc = declareField(kTable, u"INPRC");
inline const QString kBegAmt = declareField(kTable, u"BEG_AMT");
// As wide as PRD_NO, so it can name another product, the way UP_DEP does for departments.
inline const QString kUpPrd = declareField(kTable, u"UP_PRD");
inline const QString kIsAsm = declareField(kTable, u"IS_ASM");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acprd

namespace aprdm {
inline const QString kTable = declareTable(u"APRDM");
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
// Second half of the key after PRD_NO; both have the item number width, so a member can itself be
// a product with members.
inline const QString kAsmPrd = declareField(kTable, u"ASM_PRD");
inline const QString kAsmQty = declareField(kTable, u"ASM_QTY");
inline const QString kInprc = declareField(kTable, u"INPRC");
// Stored with the decimals of a price, so it can be finer than BEG_AMT of the product, which has
// amount decimals.
inline const QString kAsmAmt = declareField(kTable, u"ASM_AMT");
inline const QString kIsAsm = declareField(kTable, u"IS_ASM");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace aprdm

// Materials and bills of materials.
namespace acmat {
// Laid out much like the products, without IS_ASM and REMARK, and seeded with the same
// "YEAR-CLOSED" number under MAT_NO.
inline const QString kTable = declareTable(u"ACMAT");
inline const QString kMatNo = declareField(kTable, u"MAT_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kBegQty = declareField(kTable, u"BEG_QTY");
inline const QString kInprc = declareField(kTable, u"INPRC");
inline const QString kBegAmt = declareField(kTable, u"BEG_AMT");
inline const QString kUpMat = declareField(kTable, u"UP_MAT");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acmat

namespace amatm {
inline const QString kTable = declareTable(u"AMATM");
inline const QString kMatNo = declareField(kTable, u"MAT_NO");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
// Six decimals, against three for the ASM_QTY of assemblies, so small usages per unit are not
// rounded away.
inline const QString kBomQty = declareField(kTable, u"BOM_QTY");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace amatm

// Projects, their monthly hours, opening lines and budget lines.
namespace acprj {
inline const QString kTable = declareTable(u"ACPRJ");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kPrjName = declareField(kTable, u"PRJ_NAME");
inline const QString kIsPrd = declareField(kTable, u"IS_PRD");
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kIsShare = declareField(kTable, u"IS_SHARE");
inline const QString kPrjEnd = declareField(kTable, u"PRJ_END");
inline const QString kUpPrj = declareField(kTable, u"UP_PRJ");
// One quantity for each month, QTY01 to QTY12, with no number 00 for an opening value.
inline const FieldFamily kQty{kTable, u"QTY", 1, 12, 2};
inline const QString kPrjAmt = declareField(kTable, u"PRJ_AMT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acprj

namespace acprjh {
inline const QString kTable = declareTable(u"ACPRJH");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
// Text of two digits, "01" to "12". A month held as an integer must be zero-padded before it is
// compared or stored: 3 becomes "03".
inline const QString kMonth = declareField(kTable, u"MONTH");
// Reaches to 31 in each row, so a caller limits the loop to the length of the month: for a 30-day
// month the last number is 30.
inline const FieldFamily kDay{kTable, u"DAY", 1, 31, 2};
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acprjh

namespace aprjm {
inline const QString kTable = declareTable(u"APRJM");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
// Part of the key here; the budget lines in aprem have a date in its place.
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
// A flag stored on the row itself, with no counterpart in aprem, so code shared between the two
// line tables cannot assume it.
inline const QString kDelFlag = declareField(kTable, u"DEL_FLAG");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace aprjm

namespace aprem {
inline const QString kTable = declareTable(u"APREM");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
// A real date field in the key, so the lines of a project sort by calendar order, and ITEM tells
// apart those of the same day.
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace aprem

} // namespace qw
