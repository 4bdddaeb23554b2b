#pragma once
// Names of the formula statement tables declared in
// CatalogueGeneralReports.cpp, for code to read and write their fields by
// (see FieldNames.h). Their fields keep the mixed letter case they were
// created with.
#include "frame/catalogue/FieldNames.h"

namespace qw {

// The balance sheet: assets on the left (D), liabilities and equity on the
// right (C).
namespace zcfzsd {
inline const QString kTable = declareTable(u"ZCFZSD");
inline const QString kZcNo = declareField(kTable, u"ZC_NO");
inline const QString kDsbjName = declareField(kTable, u"DSbj_name");
inline const QString kDsort = declareField(kTable, u"DSort");
inline const QString kDcexpress = declareField(kTable, u"DCExpress");
inline const QString kDyexpress = declareField(kTable, u"DYExpress");
inline const QString kCsbjName = declareField(kTable, u"CSbj_name");
inline const QString kCsort = declareField(kTable, u"CSort");
inline const QString kCcexpress = declareField(kTable, u"CCExpress");
inline const QString kCyexpress = declareField(kTable, u"CYExpress");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace zcfzsd

// The income statement.
namespace sysd {
inline const QString kTable = declareTable(u"SYSD");
inline const QString kSyNo = declareField(kTable, u"SY_NO");
inline const QString kSbjName = declareField(kTable, u"Sbj_name");
inline const QString kIsort = declareField(kTable, u"ISort");
inline const QString kSlexpress = declareField(kTable, u"SLExpress");
inline const QString kSyexpress = declareField(kTable, u"SYExpress");
inline const QString kSlmark = declareField(kTable, u"SLMark");
inline const QString kSymark = declareField(kTable, u"SYMark");
inline const QString kKsmark = declareField(kTable, u"KSMark");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace sysd

// The cash-flow statement, two columns of lines.
namespace cfltbln {
inline const QString kTable = declareTable(u"CFLTBLN");
inline const QString kCflNo = declareField(kTable, u"CFL_NO");
inline const QString kCflName1 = declareField(kTable, u"CFL_NAME1");
inline const QString kSort1 = declareField(kTable, u"Sort1");
inline const QString kExpress1 = declareField(kTable, u"Express1");
inline const QString kCflName2 = declareField(kTable, u"CFL_NAME2");
inline const QString kSort2 = declareField(kTable, u"Sort2");
inline const QString kExpress2 = declareField(kTable, u"Express2");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace cfltbln

// The financial ratios.
namespace cwblsz {
inline const QString kTable = declareTable(u"CWBLSZ");
inline const QString kSyNo = declareField(kTable, u"SY_NO");
inline const QString kSbjName = declareField(kTable, u"SBJ_NAME");
inline const QString kScaption = declareField(kTable, u"SCaption");
inline const QString kSrule = declareField(kTable, u"SRule");
inline const QString kIsvisible = declareField(kTable, u"ISVISIBLE");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace cwblsz

// Earlier cash-flow and ratio tables: only their keys are known.
namespace cfltbl {
inline const QString kTable = declareTable(u"CFLTBL");
inline const QString kCflNo = declareField(kTable, u"CFL_NO");
} // namespace cfltbl

namespace fintbl {
inline const QString kTable = declareTable(u"FINTBL");
inline const QString kTblNo = declareField(kTable, u"TBL_NO");
} // namespace fintbl

} // namespace qw
