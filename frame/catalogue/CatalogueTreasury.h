#pragma once
// Names of the treasury tables declared in CatalogueTreasury.cpp, for code to
// read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Currencies.
namespace acdol {
inline const QString kTable = declareTable(u"ACDOL");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
} // namespace acdol

} // namespace qw
