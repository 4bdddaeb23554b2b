#pragma once
// Names of the asset tables declared in CatalogueAssets.cpp, for code
// to read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Declared for the voucher files.
// Fixed assets.
namespace fxfix {
inline const QString kTable = declareTable(u"FXFIX");
inline const QString kFixNo = declareField(kTable, u"FIX_NO");
inline const QString kFixEno = declareField(kTable, u"FIX_ENO");
} // namespace fxfix

} // namespace qw
