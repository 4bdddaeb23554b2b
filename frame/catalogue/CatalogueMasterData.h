#pragma once
// Names of the master-data tables declared in CatalogueMasterData.cpp, for
// code to read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Chart of accounts with the month totals.
namespace acsbj {
inline const QString kTable = declareTable(u"ACSBJ");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kSbjEname = declareField(kTable, u"SBJ_ENAME");
inline const QString kMidNo = declareField(kTable, u"MID_NO");
inline const QString kIsDebit = declareField(kTable, u"IS_DEBIT");
inline const QString kIsCash = declareField(kTable, u"IS_CASH");
inline const QString kIsFor = declareField(kTable, u"IS_FOR");
inline const QString kIsAdj = declareField(kTable, u"IS_ADJ");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kIsC12 = declareField(kTable, u"IS_C12");
inline const QString kIsDef = declareField(kTable, u"IS_DEF");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const FieldFamily kNdAmt{kTable, u"ND_AMT", 0, 12, 2};   // debit; 00 the opening balance
inline const FieldFamily kNcAmt{kTable, u"NC_AMT", 0, 12, 2};   // credit
inline const QString kFdAmt00 = declareField(kTable, u"FD_AMT00");
inline const QString kFcAmt00 = declareField(kTable, u"FC_AMT00");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace acsbj

// Account categories and classes.
namespace acmid {
inline const QString kTable = declareTable(u"ACMID");
inline const QString kMidNo = declareField(kTable, u"MID_NO");
inline const QString kMidName = declareField(kTable, u"MID_NAME");
inline const QString kMidEname = declareField(kTable, u"MID_ENAME");
inline const QString kBigNo = declareField(kTable, u"BIG_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace acmid

namespace acbig {
inline const QString kTable = declareTable(u"ACBIG");
inline const QString kBigNo = declareField(kTable, u"BIG_NO");
inline const QString kBigName = declareField(kTable, u"BIG_NAME");
inline const QString kBigEname = declareField(kTable, u"BIG_ENAME");
} // namespace acbig

// Per account and department: the monthly budget and the posted totals.
namespace acbgm {
inline const QString kTable = declareTable(u"ACBGM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kRate = declareField(kTable, u"RATE");
inline const FieldFamily kBgrAmt{kTable, u"BGR_AMT", 1, 12, 2};
inline const FieldFamily kTruD{kTable, u"TRU_D", 0, 12, 2};
inline const FieldFamily kTruC{kTable, u"TRU_C", 0, 12, 2};
inline const QString kFdAmt00 = declareField(kTable, u"FD_AMT00");
inline const QString kFcAmt00 = declareField(kTable, u"FC_AMT00");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
} // namespace acbgm

namespace depart {
inline const QString kTable = declareTable(u"DEPART");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kDepName = declareField(kTable, u"DEP_NAME");
inline const QString kUpDep = declareField(kTable, u"UP_DEP");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace depart

// Declared for the voucher files.
// Control accounts: the widths and captions of a line description's parts.
namespace acc12 {
inline const QString kTable = declareTable(u"ACC12");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kId1No = declareField(kTable, u"ID1_NO");
inline const QString kId1Name = declareField(kTable, u"ID1_NAME");
inline const QString kId2Flag = declareField(kTable, u"ID2_FLAG");
inline const QString kId2No = declareField(kTable, u"ID2_NO");
inline const QString kId2Name = declareField(kTable, u"ID2_NAME");
inline const QString kId3No = declareField(kTable, u"ID3_NO");
inline const QString kId3Name = declareField(kTable, u"ID3_NAME");
inline const QString kSbjType = declareField(kTable, u"SBJ_TYPE");
} // namespace acc12

// Per account: which user-defined line items it takes, and amount limits.
namespace acsbja {
inline const QString kTable = declareTable(u"ACSBJA");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const FieldFamily kAOn{kTable, u"A_ON", 1, 10, 2};
inline const QString kDAmt = declareField(kTable, u"D_AMT");
inline const QString kCAmt = declareField(kTable, u"C_AMT");
inline const QString kBAmt = declareField(kTable, u"B_AMT");
inline const QString kAmtOn = declareField(kTable, u"AMT_ON");
} // namespace acsbja

// The user-defined line items, one row per item in item order.
namespace a_def {
inline const QString kTable = declareTable(u"A_DEF");
inline const QString kIName = declareField(kTable, u"I_NAME");
inline const QString kIWidth = declareField(kTable, u"I_WIDTH");
} // namespace a_def

// The value lists of the items; A_DEF02 to A_DEF10 share this layout.
namespace a_def01 {
inline const QString kTable = declareTable(u"A_DEF01");
inline const QString kIName = declareField(kTable, u"I_NAME");
} // namespace a_def01

// Standard descriptions.
namespace acdsp {
inline const QString kTable = declareTable(u"ACDSP");
inline const QString kDspNo = declareField(kTable, u"DSP_NO");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
} // namespace acdsp

// Employees.
namespace cpbemp {
inline const QString kTable = declareTable(u"CPBEMP");
inline const QString kEmpNo = declareField(kTable, u"EMP_NO");
inline const QString kEmpName = declareField(kTable, u"EMP_NAME");
} // namespace cpbemp

// Customers and vendors.
namespace ivcus {
inline const QString kTable = declareTable(u"IVCUS");
inline const QString kCusNo = declareField(kTable, u"CUS_NO");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kCusName = declareField(kTable, u"CUS_NAME");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
} // namespace ivcus

namespace ivvdr {
inline const QString kTable = declareTable(u"IVVDR");
inline const QString kVdrNo = declareField(kTable, u"VDR_NO");
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kVdrName = declareField(kTable, u"VDR_NAME");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
} // namespace ivvdr

// Opening open items of the control accounts.
namespace lyc12 {
inline const QString kTable = declareTable(u"LYC12");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kDspName = declareField(kTable, u"DSP_NAME");
inline const QString kJramt = declareField(kTable, u"JRAMT");
inline const QString kForceDc = declareField(kTable, u"FORCE_DC");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kForAmt = declareField(kTable, u"FOR_AMT");
} // namespace lyc12

// Opening receivable and payable bills (one layout).
namespace acrec {
inline const QString kTable = declareTable(u"ACREC");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kItem = declareField(kTable, u"ITEM");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kR16 = declareField(kTable, u"R16");
} // namespace acrec

namespace acpay {
inline const QString kTable = declareTable(u"ACPAY");
} // namespace acpay

// Products and materials.
namespace acprd {
inline const QString kTable = declareTable(u"ACPRD");
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kBegQty = declareField(kTable, u"BEG_QTY");
inline const QString kInprc = declareField(kTable, u"INPRC");
inline const QString kBegAmt = declareField(kTable, u"BEG_AMT");
inline const QString kIsAsm = declareField(kTable, u"IS_ASM");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
} // namespace acprd

namespace acmat {
inline const QString kTable = declareTable(u"ACMAT");
inline const QString kMatNo = declareField(kTable, u"MAT_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kUnit = declareField(kTable, u"UNIT");
} // namespace acmat

// Projects.
namespace acprj {
inline const QString kTable = declareTable(u"ACPRJ");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kPrjName = declareField(kTable, u"PRJ_NAME");
} // namespace acprj

} // namespace qw
