#pragma once
// Names of the treasury tables declared in CatalogueTreasury.cpp, for code
// to read and write their fields by (see FieldNames.h).
//
// The two kinds of note, their slip tables and the receipt and payment
// lines of the foreign accounts are twins: the fields they share are spelt
// alike, so code written for either kind reads those by the first twin's
// names (ckrec, ckrem, acfii) and the fields that differ by NoteTables.
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Notes receivable: the registration, then the date and voucher of each
// stage 1 to 6.
namespace ckrec {
inline const QString kTable = declareTable(u"CKREC");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kRec0Da = declareField(kTable, u"REC0_DA");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kRec0No = declareField(kTable, u"REC0_NO");
inline const QString kCusNo = declareField(kTable, u"CUS_NO");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kRecNo = declareField(kTable, u"REC_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kRec1Da = declareField(kTable, u"REC1_DA");
inline const QString kRec1No = declareField(kTable, u"REC1_NO");
inline const QString kRec2Da = declareField(kTable, u"REC2_DA");
inline const QString kRec2No = declareField(kTable, u"REC2_NO");
inline const QString kRec3Da = declareField(kTable, u"REC3_DA");
inline const QString kRec3No = declareField(kTable, u"REC3_NO");
inline const QString kRec4Da = declareField(kTable, u"REC4_DA");
inline const QString kRec4No = declareField(kTable, u"REC4_NO");
inline const QString kRec5Da = declareField(kTable, u"REC5_DA");
inline const QString kRec5No = declareField(kTable, u"REC5_NO");
inline const QString kRec6Da = declareField(kTable, u"REC6_DA");
inline const QString kRec6No = declareField(kTable, u"REC6_NO");
inline const QString kPasAmt = declareField(kTable, u"PAS_AMT");
inline const QString kPasInt = declareField(kTable, u"PAS_INT");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kDelFlag = declareField(kTable, u"DEL_FLAG");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ckrec

// The slips a receivable note settles.
namespace ckrem {
inline const QString kTable = declareTable(u"CKREM");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kIsuNo = declareField(kTable, u"ISU_NO");
inline const QString kTotal = declareField(kTable, u"TOTAL");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kBFlag = declareField(kTable, u"B_FLAG");
} // namespace ckrem

// Notes payable, ordered by ITEM within their bank account.
namespace ckpay {
inline const QString kTable = declareTable(u"CKPAY");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kPay0Da = declareField(kTable, u"PAY0_DA");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kPay0No = declareField(kTable, u"PAY0_NO");
inline const QString kVdrNo = declareField(kTable, u"VDR_NO");
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kPayNo = declareField(kTable, u"PAY_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kPay1Da = declareField(kTable, u"PAY1_DA");
inline const QString kPay1No = declareField(kTable, u"PAY1_NO");
inline const QString kPay3Da = declareField(kTable, u"PAY3_DA");
inline const QString kPay3No = declareField(kTable, u"PAY3_NO");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kDelFlag = declareField(kTable, u"DEL_FLAG");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ckpay

// The slips a payable note settles.
namespace ckpam {
inline const QString kTable = declareTable(u"CKPAM");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kRcvNo = declareField(kTable, u"RCV_NO");
inline const QString kTotal = declareField(kTable, u"TOTAL");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kBFlag = declareField(kTable, u"B_FLAG");
} // namespace ckpam

// Note discounting: the batch, its notes and its repayments.
namespace acck1 {
inline const QString kTable = declareTable(u"ACCK1");
inline const QString kCk1No = declareField(kTable, u"CK1_NO");
inline const QString kRec1Da = declareField(kTable, u"REC1_DA");
inline const QString kRec1No = declareField(kTable, u"REC1_NO");
inline const QString kRec2Da = declareField(kTable, u"REC2_DA");
inline const QString kPasAmt = declareField(kTable, u"PAS_AMT");
inline const QString kRec2No = declareField(kTable, u"REC2_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPos = declareField(kTable, u"POS");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace acck1

namespace acck2 {
inline const QString kTable = declareTable(u"ACCK2");
inline const QString kCk1No = declareField(kTable, u"CK1_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acck2

namespace acck3 {
inline const QString kTable = declareTable(u"ACCK3");
inline const QString kCk1No = declareField(kTable, u"CK1_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kRetDa = declareField(kTable, u"RET_DA");
inline const QString kRetAmt1 = declareField(kTable, u"RET_AMT1");
inline const QString kPasInt = declareField(kTable, u"PAS_INT");
inline const QString kRetAmt2 = declareField(kTable, u"RET_AMT2");
inline const QString kRetNo = declareField(kTable, u"RET_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acck3

// Funds forecast settings: available funds, monthly budgets, one-off amounts.
namespace acpr1 {
inline const QString kTable = declareTable(u"ACPR1");
inline const QString kSbj4No = declareField(kTable, u"SBJ4_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acpr1

namespace acpr2 {
inline const QString kTable = declareTable(u"ACPR2");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kPr2Da = declareField(kTable, u"PR2_DA");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acpr2

namespace acpr3 {
inline const QString kTable = declareTable(u"ACPR3");
inline const QString kPr3Da = declareField(kTable, u"PR3_DA");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acpr3

// Bank credit lines; the line of each kind of letter of credit.
namespace acrat {
inline const QString kTable = declareTable(u"ACRAT");
inline const QString kBnkNo = declareField(kTable, u"BNK_NO");
inline const QString kBnkName = declareField(kTable, u"BNK_NAME");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kLcsAmt = declareField(kTable, u"LCS_AMT");
inline const QString kLceAmt = declareField(kTable, u"LCE_AMT");
inline const QString kLcoAmt = declareField(kTable, u"LCO_AMT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
} // namespace acrat

// Letters of credit, their borrowings and their repayments.
namespace aclc1 {
inline const QString kTable = declareTable(u"ACLC1");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kLc1Da = declareField(kTable, u"LC1_DA");
inline const QString kBnkNo = declareField(kTable, u"BNK_NO");
inline const QString kLccNo = declareField(kTable, u"LCC_NO");
inline const QString kLc1Rat = declareField(kTable, u"LC1_RAT");
inline const QString kLc1Amt = declareField(kTable, u"LC1_AMT");
inline const QString kLc2Rat = declareField(kTable, u"LC2_RAT");
inline const QString kLc2Amt = declareField(kTable, u"LC2_AMT");
inline const QString kLongDa = declareField(kTable, u"LONG_DA");
inline const QString kLongAmt = declareField(kTable, u"LONG_AMT");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kPos = declareField(kTable, u"POS");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
} // namespace aclc1

namespace aclc2 {
inline const QString kTable = declareTable(u"ACLC2");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kTFlag = declareField(kTable, u"T_FLAG");
inline const QString kLc2Da = declareField(kTable, u"LC2_DA");
inline const QString kLc2Amt = declareField(kTable, u"LC2_AMT");
inline const QString kRFlag = declareField(kTable, u"R_FLAG");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kLongDa = declareField(kTable, u"LONG_DA");
inline const QString kLongAmt = declareField(kTable, u"LONG_AMT");
inline const QString kLc22Amt = declareField(kTable, u"LC22_AMT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
} // namespace aclc2

namespace aclc3 {
inline const QString kTable = declareTable(u"ACLC3");
inline const QString kLciNo = declareField(kTable, u"LCI_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kTFlag = declareField(kTable, u"T_FLAG");
inline const QString kLc3Da = declareField(kTable, u"LC3_DA");
inline const QString kLc3Amt = declareField(kTable, u"LC3_AMT");
inline const QString kRFlag = declareField(kTable, u"R_FLAG");
inline const QString kLc3Int = declareField(kTable, u"LC3_INT");
inline const QString kLc33Amt = declareField(kTable, u"LC33_AMT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
} // namespace aclc3

// Currencies: month 1's opening and closing rate under the plain names,
// months 2 to 12 numbered without padding (RATE2 .. RATE12).
namespace acdol {
inline const QString kTable = declareTable(u"ACDOL");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kDolName = declareField(kTable, u"DOL_NAME");
inline const QString kRate = declareField(kTable, u"RATE");
inline const FieldFamily kRateN{kTable, u"RATE", 2, 12, 0};
inline const QString kErate = declareField(kTable, u"ERATE");
inline const FieldFamily kErateN{kTable, u"ERATE", 2, 12, 0};
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acdol

// The currency window's month template.
namespace acdolr {
inline const QString kTable = declareTable(u"ACDOLR");
inline const QString kMonth = declareField(kTable, u"MONTH");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kErate = declareField(kTable, u"ERATE");
} // namespace acdolr

// The foreign accounts' register.
namespace acfio {
inline const QString kTable = declareTable(u"ACFIO");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kFioDa = declareField(kTable, u"FIO_DA");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kOAmt = declareField(kTable, u"O_AMT");
inline const QString kIAmt = declareField(kTable, u"I_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kERate = declareField(kTable, u"E_RATE");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
inline const QString kNt1102 = declareField(kTable, u"NT_1102");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kDscAmt = declareField(kTable, u"DSC_AMT");
inline const QString kDscreason = declareField(kTable, u"DSCREASON");
inline const QString kBnkAmt = declareField(kTable, u"BNK_AMT");
inline const QString kBnkreason = declareField(kTable, u"BNKREASON");
inline const QString kNtAmt = declareField(kTable, u"NT_AMT");
inline const QString kNtreason = declareField(kTable, u"NTREASON");
inline const QString kAccpos = declareField(kTable, u"ACCPOS");
inline const QString kR1No = declareField(kTable, u"R1_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kBFlag = declareField(kTable, u"B_FLAG");
} // namespace acfio

// The lines of a register row's receipt voucher.
namespace acfii {
inline const QString kTable = declareTable(u"ACFII");
inline const QString kR1No = declareField(kTable, u"R1_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kLcNo = declareField(kTable, u"LC_NO");
inline const QString kUsAmt = declareField(kTable, u"US_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acfii

// The lines of a register row's payment voucher.
namespace acfim {
inline const QString kTable = declareTable(u"ACFIM");
inline const QString kR1No = declareField(kTable, u"R1_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kLcNo = declareField(kTable, u"LC_NO");
inline const QString kUsAmt = declareField(kTable, u"US_AMT");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acfim

// The accounts of the foreign receipt and payment vouchers, one row.
namespace qe7par {
inline const QString kTable = declareTable(u"QE7PAR");
inline const QString kSbj7102 = declareField(kTable, u"SBJ_7102");
inline const QString kSbj7302 = declareField(kTable, u"SBJ_7302");
inline const QString kSbj6149 = declareField(kTable, u"SBJ_6149");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace qe7par

// Foreign-currency bank accounts and their register.
namespace acfor {
inline const QString kTable = declareTable(u"ACFOR");
inline const QString kForNo = declareField(kTable, u"FOR_NO");
inline const QString kForName = declareField(kTable, u"FOR_NAME");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kForDa = declareField(kTable, u"FOR_DA");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kAmt = declareField(kTable, u"AMT");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acfor

} // namespace qw
