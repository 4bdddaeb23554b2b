/*
 * Gives the voucher tables and their fields named constants, one namespace per table, so that code
 * reads and writes rows without loose string literals. During static initialisation each constant
 * passes its literal to declareTable or declareField, which hands the name back and records it
 * with its table and place; a FieldFamily does the same for a numbered run. Within a namespace
 * kTable comes first because the lines below take it as an argument. checkDeclaredNames compares
 * the records with the catalogue, so a table or field renamed there must be renamed here too.
 */
#pragma once
// Names of the voucher tables declared in CatalogueVouchers.cpp, for code to
// read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Voucher headers.
namespace acjrn {
// Upper case because TableCatalogue::add stores table names that way: u"Acjrn" would still be
// found, as lookups ignore case, but checkDeclaredNames would report that it is spelt ACJRN.
inline const QString kTable = declareTable(u"ACJRN");
// The place argument defaults to std::source_location::current(), evaluated where the call is
// written, so the record of this name points to this line of the header. Being inline, the
// constant is one object for the files that include the header rather than a separate copy in
// each.
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
inline const QString kMonNo = declareField(kTable, u"MON_NO");
inline const QString kAdjust = declareField(kTable, u"ADJUST");
inline const QString kBJrnNo = declareField(kTable, u"B_JRN_NO");
inline const QString kBFlag = declareField(kTable, u"B_FLAG");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPieces = declareField(kTable, u"PIECES");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kPrnOk = declareField(kTable, u"PRN_OK");
inline const QString kClsfld = declareField(kTable, u"CLSFLD");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
inline const QString kRevNo = declareField(kTable, u"REV_NO");
} // namespace acjrn

// Voucher lines.
namespace acjrm {
// The constant names repeat those of acjrn and only the namespace keeps them apart. With
// using-directives for both in one scope, kTable or kJrnNo is ambiguous, so qualify them.
inline const QString kTable = declareTable(u"ACJRM");
// Same text as acjrn::kJrnNo but a record of its own: duplicates are looked for by table and field
// together, so ACJRN.JRN_NO and ACJRM.JRN_NO do not clash.
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
// SBJ_NO and SBJ4_NO are separate fields. checkDeclaredNames tests declarations, not uses, so
// taking one constant for the other in code goes unnoticed there.
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbj4No = declareField(kTable, u"SBJ4_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kKeyRp = declareField(kTable, u"KEY_RP");
inline const QString kKeyPrd = declareField(kTable, u"KEY_PRD");
inline const QString kToFor = declareField(kTable, u"TO_FOR");
} // namespace acjrm

// The line log: each version of a line apart by a counter of its own.
namespace l_acjrm {
// Constants for a few fields are enough: the check runs from the declared names to the catalogue,
// so a catalogue field without a constant is not reported.
inline const QString kTable = declareTable(u"L_ACJRM");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kAitem = declareField(kTable, u"AITEM");
// In the logs that TableCatalogue::changeLogDef builds, this field and LOG_TIME are a Boolean and
// a date-time that follow the fields of the logged table.
inline const QString kLogFlag = declareField(kTable, u"LOG_FLAG");
inline const QString kLogTime = declareField(kTable, u"LOG_TIME");
} // namespace l_acjrm

// Month totals of the lines of unapproved vouchers.
namespace acjru {
inline const QString kTable = declareTable(u"ACJRU");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
// Two digits, padded with a zero: kUnD[3] is UN_D03 and kUnD[12] is UN_D12. All twelve names are
// recorded with the place of this one line.
inline const FieldFamily kUnD{kTable, u"UN_D", 1, 12, 2};   // debit of month 1..12
// Numbered like kUnD, so one month number picks the matching pair: for month 7, UN_D07 and UN_C07.
inline const FieldFamily kUnC{kTable, u"UN_C", 1, 12, 2};   // credit
} // namespace acjru

// User-defined items of a line.
namespace acjrma {
inline const QString kTable = declareTable(u"ACJRMA");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
// Makes I_NAME01 to I_NAME10. The index is the number in the name, not a position from zero, so
// kIName[1] is the first and kIName[10] the last.
inline const FieldFamily kIName{kTable, u"I_NAME", 1, 10, 2};
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace acjrma

// Staged vouchers.
namespace tacjrn {
inline const QString kTable = declareTable(u"TACJRN");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
inline const QString kAdjust = declareField(kTable, u"ADJUST");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
// POS and JRN2_NO have no counterpart among the names of acjrn; the other staged header fields
// here do.
inline const QString kPos = declareField(kTable, u"POS");
inline const QString kJrn2No = declareField(kTable, u"JRN2_NO");
} // namespace tacjrn

namespace tacjrm {
// Each field named here is also named in acjrm, while SBJ4_NO, KEY_RP and KEY_PRD are named only
// there. Code that carries lines from one table to the other has to treat those three separately.
inline const QString kTable = declareTable(u"TACJRM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kToFor = declareField(kTable, u"TO_FOR");
} // namespace tacjrm

// Notes and invoices of staged vouchers.
namespace tticket {
inline const QString kTable = declareTable(u"TTICKET");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kRpFlag = declareField(kTable, u"RP_FLAG");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kRecpay0Da = declareField(kTable, u"RECPAY0_DA");
// Differs from RECPAY_NO further down only by the 0. Both are valid names, so a mix-up shows
// neither at compile time nor in the check of the declarations.
inline const QString kRecpay0No = declareField(kTable, u"RECPAY0_NO");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kCusvdrNo = declareField(kTable, u"CUSVDR_NO");
inline const QString kCusvdrAb = declareField(kTable, u"CUSVDR_AB");
inline const QString kRecpayNo = declareField(kTable, u"RECPAY_NO");
inline const QString kPos = declareField(kTable, u"POS");
} // namespace tticket

namespace tactax {
inline const QString kTable = declareTable(u"TACTAX");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kIs2300 = declareField(kTable, u"IS_2300");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kTaxtype = declareField(kTable, u"TAXTYPE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kDiscNo = declareField(kTable, u"DISC_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kPos = declareField(kTable, u"POS");
} // namespace tactax

// Staged vouchers of another year folder posted into this one.
namespace tacpos {
inline const QString kTable = declareTable(u"TACPOS");
inline const QString kSrcYear = declareField(kTable, u"SRC_YEAR");
inline const QString kSrcNo = declareField(kTable, u"SRC_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
} // namespace tacpos

// Common entries: stored voucher patterns.
namespace acmon {
// The fields named here are all named in acjrn as well, but JRN_DA is not among them; for the
// patterns it is named on the lines, in acmom.
inline const QString kTable = declareTable(u"ACMON");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kAdjust = declareField(kTable, u"ADJUST");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPieces = declareField(kTable, u"PIECES");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
} // namespace acmon

namespace acmom {
inline const QString kTable = declareTable(u"ACMOM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnDa = declareField(kTable, u"JRN_DA");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbj4No = declareField(kTable, u"SBJ4_NO");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
// Named here but not in acjrm, whereas KEY_RP and KEY_PRD are named there and not here, so the two
// line tables cannot be copied name by name.
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kToFor = declareField(kTable, u"TO_FOR");
} // namespace acmom

// Saved conditions of the voucher query, one row of six condition rows each.
namespace qrjrn {
inline const QString kTable = declareTable(u"QRJRN");
inline const QString kPrjname = declareField(kTable, u"PRJNAME");
inline const QString kDef = declareField(kTable, u"DEF");
// Digits 0 means no padding: FLD1 to FLD6, not FLD01. Condition row n uses kFld[n], kRel[n] and
// kVal[n].
inline const FieldFamily kFld{kTable, u"FLD", 1, 6, 0};
inline const FieldFamily kRel{kTable, u"REL", 1, 6, 0};
inline const FieldFamily kVal{kTable, u"VAL", 1, 6, 0};
// Starts at 2, so there are five names, CON2 to CON6, and condition row 1 has none. kCon[2] reads
// position 2 - 2 = 0 of the list; a loop over the rows must not ask for kCon[1], so start it at
// kCon.from().
inline const FieldFamily kCon{kTable, u"CON", 2, 6, 0};
inline const QString kChk = declareField(kTable, u"CHK");
inline const QString kAct = declareField(kTable, u"ACT");
} // namespace qrjrn

} // namespace qw
