#pragma once
// Names of the tax tables declared in CatalogueTax.cpp, for code to read and
// write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Output and input invoices.
namespace taxou {
inline const QString kTable = declareTable(u"TAXOU");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kTaxtype = declareField(kTable, u"TAXTYPE");
inline const QString kTaxEnd = declareField(kTable, u"TAX_END");
inline const QString kTaxNum = declareField(kTable, u"TAX_NUM");
inline const QString kAddFlag = declareField(kTable, u"ADD_FLAG");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kVoidAmt = declareField(kTable, u"VOID_AMT");
inline const QString kBySeaN = declareField(kTable, u"BY_SEA_N");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kMachNo = declareField(kTable, u"MACH_NO");
inline const QString kCanNo = declareField(kTable, u"CAN_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kYymm = declareField(kTable, u"YYMM");
inline const QString kWineFlag = declareField(kTable, u"WINE_FLAG");
inline const QString kIsFix = declareField(kTable, u"IS_FIX");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace taxou

namespace taxin {
inline const QString kTable = declareTable(u"TAXIN");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kTaxtype = declareField(kTable, u"TAXTYPE");
inline const QString kTaxEnd = declareField(kTable, u"TAX_END");
inline const QString kTaxNum = declareField(kTable, u"TAX_NUM");
inline const QString kAddFlag = declareField(kTable, u"ADD_FLAG");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kDiscNo = declareField(kTable, u"DISC_NO");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kFmt8No = declareField(kTable, u"FMT8_NO");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kYymm = declareField(kTable, u"YYMM");
inline const QString kTaxWh = declareField(kTable, u"TAX_WH");
inline const QString kWineFlag = declareField(kTable, u"WINE_FLAG");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace taxin

// Zero-rate records.
namespace tax00 {
inline const QString kTable = declareTable(u"TAX00");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kBySeaN = declareField(kTable, u"BY_SEA_N");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kCusAb2 = declareField(kTable, u"CUS_AB2");
inline const QString kInvName1 = declareField(kTable, u"INV_NAME1");
inline const QString kInvName2 = declareField(kTable, u"INV_NAME2");
inline const QString kInvQty1 = declareField(kTable, u"INV_QTY1");
inline const QString kInvQty2 = declareField(kTable, u"INV_QTY2");
inline const QString kOuType = declareField(kTable, u"OU_TYPE");
inline const QString kDocName = declareField(kTable, u"DOC_NAME");
inline const QString kDocNo = declareField(kTable, u"DOC_NO");
inline const QString kCshCla = declareField(kTable, u"CSH_CLA");
inline const QString kCshNo1 = declareField(kTable, u"CSH_NO1");
inline const QString kCshNo2 = declareField(kTable, u"CSH_NO2");
inline const QString kCshDa = declareField(kTable, u"CSH_DA");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kOk = declareField(kTable, u"OK");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace tax00

// Staged zero-rate records: the zero-rate fields (their keys named here)
// and three of their own.
namespace ttax00 {
inline const QString kTable = declareTable(u"TTAX00");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kPos = declareField(kTable, u"POS");
} // namespace ttax00

} // namespace qw
