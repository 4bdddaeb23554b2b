#pragma once
// Names of the company and year settings tables declared in
// CatalogueFrame.cpp, for code to read and write their fields by (see
// FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// The company's settings, one row.
namespace syspar {
inline const QString kTable = declareTable(u"SYSPAR");
inline const QString kCmpname = declareField(kTable, u"CMPNAME");
inline const QString kTel = declareField(kTable, u"TEL");
inline const QString kFax = declareField(kTable, u"FAX");
inline const QString kAddr = declareField(kTable, u"ADDR");
} // namespace syspar

// The year's parameters, one row: SBJ_ fields name a role's full account.
namespace accpar {
inline const QString kTable = declareTable(u"ACCPAR");
inline const QString kSbj1101 = declareField(kTable, u"SBJ_1101");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
inline const QString kSbj1141 = declareField(kTable, u"SBJ_1141");
inline const QString kSbj1142 = declareField(kTable, u"SBJ_1142");
inline const QString kSbj1144 = declareField(kTable, u"SBJ_1144");
inline const QString kSbj2102 = declareField(kTable, u"SBJ_2102");
inline const QString kSbj2141 = declareField(kTable, u"SBJ_2141");
inline const QString kSbj2143 = declareField(kTable, u"SBJ_2143");
inline const QString kSbj7301 = declareField(kTable, u"SBJ_7301");
} // namespace accpar

// The open-bill work table's template.
namespace t_rp {
inline const QString kTable = declareTable(u"T_RP");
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
} // namespace t_rp

} // namespace qw
