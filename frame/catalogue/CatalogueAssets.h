#pragma once
// Names of the asset tables declared in CatalogueAssets.cpp, for code to
// read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Asset classes, keyed by the cost account.
namespace fxcla {
inline const QString kTable = declareTable(u"FXCLA");
inline const QString kSbjNo1 = declareField(kTable, u"SBJ_NO1");   // cost
inline const QString kSbjNo2 = declareField(kTable, u"SBJ_NO2");   // accumulated depreciation
inline const QString kSbjNo3 = declareField(kTable, u"SBJ_NO3");   // depreciation expense
inline const QString kIsDefer = declareField(kTable, u"IS_DEFER");
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace fxcla

// The asset register: one row per asset and continuation.
namespace fxfix {
inline const QString kTable = declareTable(u"FXFIX");
inline const QString kFixNo = declareField(kTable, u"FIX_NO");
inline const QString kFixEno = declareField(kTable, u"FIX_ENO");
inline const QString kFixName = declareField(kTable, u"FIX_NAME");
inline const QString kSerNo = declareField(kTable, u"SER_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kQty = declareField(kTable, u"QTY");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kGainDa = declareField(kTable, u"GAIN_DA");
inline const QString kRate = declareField(kTable, u"RATE");
inline const QString kOYear = declareField(kTable, u"O_YEAR");
inline const QString kNYear = declareField(kTable, u"N_YEAR");
inline const QString kCYear = declareField(kTable, u"C_YEAR");
inline const QString kOAmt = declareField(kTable, u"O_AMT");
inline const QString kFAmt = declareField(kTable, u"F_AMT");
inline const QString kPAmt = declareField(kTable, u"P_AMT");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kCanDa = declareField(kTable, u"CAN_DA");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const FieldFamily kDAmt{kTable, u"D_AMT", 0, 12, 2};    // depreciation; 00 before the year
inline const FieldFamily kJrnNo{kTable, u"JRN_NO", 1, 12, 2};  // the month's depreciation voucher
inline const QString kUsername = declareField(kTable, u"USERNAME");
inline const QString kLockfld = declareField(kTable, u"LOCKFLD");
} // namespace fxfix

// Department shares of an asset's depreciation.
namespace fxfim {
inline const QString kTable = declareTable(u"FXFIM");
inline const QString kFixNo = declareField(kTable, u"FIX_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kPercent = declareField(kTable, u"PERCENT");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace fxfim

// General assets, never depreciated.
namespace fxfixr {
inline const QString kTable = declareTable(u"FXFIXR");
inline const QString kFixNo = declareField(kTable, u"FIX_NO");
inline const QString kFixName = declareField(kTable, u"FIX_NAME");
inline const QString kSerNo = declareField(kTable, u"SER_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kQty = declareField(kTable, u"QTY");
inline const QString kUnit = declareField(kTable, u"UNIT");
inline const QString kGainDa = declareField(kTable, u"GAIN_DA");
inline const QString kOAmt = declareField(kTable, u"O_AMT");
inline const QString kStatus = declareField(kTable, u"STATUS");
inline const QString kCanDa = declareField(kTable, u"CAN_DA");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace fxfixr

} // namespace qw
