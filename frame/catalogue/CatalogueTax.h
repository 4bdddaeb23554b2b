#pragma once
// Names of the tax tables declared in CatalogueTax.cpp, for code to read and
// write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Input invoices.
namespace taxin {
inline const QString kTable = declareTable(u"TAXIN");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kTaxtype = declareField(kTable, u"TAXTYPE");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
} // namespace taxin

// Output invoices.
namespace taxou {
inline const QString kTable = declareTable(u"TAXOU");
inline const QString kTaxNo = declareField(kTable, u"TAX_NO");
inline const QString kFormat = declareField(kTable, u"FORMAT");
inline const QString kTaxDa = declareField(kTable, u"TAX_DA");
inline const QString kTaxtype = declareField(kTable, u"TAXTYPE");
inline const QString kSbjAb = declareField(kTable, u"SBJ_AB");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kStot = declareField(kTable, u"STOT");
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
} // namespace taxou

} // namespace qw
