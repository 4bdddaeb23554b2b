#pragma once
// Names of the frame's tables declared in CatalogueFrame.cpp, for code to
// read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// The data root's company list.
namespace company {
inline const QString kTable = declareTable(u"COMPANY");
inline const QString kCmpNo = declareField(kTable, u"CMP_NO");
inline const QString kDbDir = declareField(kTable, u"DB_DIR");
} // namespace company

// The company's one settings row.
namespace syspar {
inline const QString kTable = declareTable(u"SYSPAR");
inline const QString kCmpNo = declareField(kTable, u"CMP_NO");
inline const QString kCloseDa = declareField(kTable, u"CLOSE_DA");
} // namespace syspar

// The year's settings row.
namespace sysparm {
inline const QString kTable = declareTable(u"SYSPARM");
inline const QString kBakDir = declareField(kTable, u"BAK_DIR");
} // namespace sysparm

// The year's accounting parameters: role accounts ("SBJ4_" a main account,
// "SBJ_" a full one) and switches.
namespace accpar {
inline const QString kTable = declareTable(u"ACCPAR");
inline const QString kSbj1144 = declareField(kTable, u"SBJ_1144");    // receivables
inline const QString kSbj2143 = declareField(kTable, u"SBJ_2143");    // payables
inline const QString kSbj42264 = declareField(kTable, u"SBJ4_2264");  // output tax
inline const QString kSbj41273 = declareField(kTable, u"SBJ4_1273");  // input tax
inline const QString kSbj1141 = declareField(kTable, u"SBJ_1141");    // notes receivable
inline const QString kSbj2141 = declareField(kTable, u"SBJ_2141");    // notes payable
inline const QString kSbj7301 = declareField(kTable, u"SBJ_7301");    // exchange gain and loss
inline const QString kSbj3211 = declareField(kTable, u"SBJ_3211");    // accumulated profit
inline const QString kSbj3219 = declareField(kTable, u"SBJ_3219");    // the period's profit
inline const QString kSbj3218 = declareField(kTable, u"SBJ_3218");    // prior periods' profit
inline const QString kDiscType = declareField(kTable, u"DISC_TYPE");  // depreciation method
inline const QString kFixTl = declareField(kTable, u"FIX_TL");        // no depreciation in the acquisition month
inline const QString kInvOn = declareField(kTable, u"INV_ON");
inline const QString kMatOn = declareField(kTable, u"MAT_ON");
inline const QString kRpOn = declareField(kTable, u"RP_ON");
} // namespace accpar

} // namespace qw
