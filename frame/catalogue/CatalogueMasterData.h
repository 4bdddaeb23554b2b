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

// Customers and vendors.
namespace ivcus {
inline const QString kTable = declareTable(u"IVCUS");
inline const QString kCusNo = declareField(kTable, u"CUS_NO");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
} // namespace ivcus

namespace ivvdr {
inline const QString kTable = declareTable(u"IVVDR");
inline const QString kVdrNo = declareField(kTable, u"VDR_NO");
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kVdrName = declareField(kTable, u"VDR_NAME");
} // namespace ivvdr

// Controlled accounts: the widths and names of their three keys.
namespace acc12 {
inline const QString kTable = declareTable(u"ACC12");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kId1No = declareField(kTable, u"ID1_NO");
inline const QString kId1Name = declareField(kTable, u"ID1_NAME");
inline const QString kId2No = declareField(kTable, u"ID2_NO");
inline const QString kId2Name = declareField(kTable, u"ID2_NAME");
inline const QString kId3No = declareField(kTable, u"ID3_NO");
inline const QString kId3Name = declareField(kTable, u"ID3_NAME");
} // namespace acc12

// Projects.
namespace acprj {
inline const QString kTable = declareTable(u"ACPRJ");
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kPrjName = declareField(kTable, u"PRJ_NAME");
} // namespace acprj

} // namespace qw
