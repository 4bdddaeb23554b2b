/*
 * Gives the tables and fields of the cost run one constant apiece, so that code uses a checked
 * identifier instead of a quoted name. Each namespace stands for one table: its kTable comes from
 * declareTable and is passed to declareField for the table's fields. The texts have to match the
 * columns built in registerAnalysisTables, so a column added, renamed or dropped there needs the
 * same change here.
 */
#pragma once
// Names of the stock-cost tables declared in CatalogueAnalysis.cpp, for code
// to read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// The goods totals of a cost run: opening, movements by kind, closing.
namespace invtot {
// Must stay above the fields of its namespace, whose initializers use it. Being inline, the
// constants are single objects shared by all the sources that include this header.
inline const QString kTable = declareTable(u"INVTOT");
// The key of the template table.
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kIsAsm = declareField(kTable, u"IS_ASM");
inline const QString kIsPrd = declareField(kTable, u"IS_PRD");
// From here on the names ending in _QTY and _AMT come in pairs, which quantityAmount builds from
// one prefix: "BEG" gives BEG_QTY and BEG_AMT.
inline const QString kBegQty = declareField(kTable, u"BEG_QTY");
inline const QString kBegAmt = declareField(kTable, u"BEG_AMT");
// A single price with its own number of decimals, not part of a pair.
inline const QString kNowprice = declareField(kTable, u"NOWPRICE");
inline const QString kInQty = declareField(kTable, u"IN_QTY");
inline const QString kInAmt = declareField(kTable, u"IN_AMT");
inline const QString kInrQty = declareField(kTable, u"INR_QTY");
inline const QString kInrAmt = declareField(kTable, u"INR_AMT");
inline const QString kIndQty = declareField(kTable, u"IND_QTY");
inline const QString kIndAmt = declareField(kTable, u"IND_AMT");
inline const QString kOuQty = declareField(kTable, u"OU_QTY");
inline const QString kOuAmt = declareField(kTable, u"OU_AMT");
// An amount without a quantity of its own, declared beside the OU pair.
inline const QString kOuCst = declareField(kTable, u"OU_CST");
inline const QString kOurQty = declareField(kTable, u"OUR_QTY");
inline const QString kOurAmt = declareField(kTable, u"OUR_AMT");
inline const QString kCorQty = declareField(kTable, u"COR_QTY");
inline const QString kCorAmt = declareField(kTable, u"COR_AMT");
inline const QString kPrdQty = declareField(kTable, u"PRD_QTY");
inline const QString kPrdAmt = declareField(kTable, u"PRD_AMT");
inline const QString kAdjQty = declareField(kTable, u"ADJ_QTY");
inline const QString kAdjAmt = declareField(kTable, u"ADJ_AMT");
inline const QString kBadQty = declareField(kTable, u"BAD_QTY");
inline const QString kBadAmt = declareField(kTable, u"BAD_AMT");
inline const QString kEndQty = declareField(kTable, u"END_QTY");
inline const QString kEndAmt = declareField(kTable, u"END_AMT");
} // namespace invtot

// The materials totals of a cost run.
namespace mattot {
inline const QString kTable = declareTable(u"MATTOT");
// The key here, in the place that PRD_NO has in invtot.
inline const QString kMatNo = declareField(kTable, u"MAT_NO");
inline const QString kDesp1 = declareField(kTable, u"DESP1");
inline const QString kBegQty = declareField(kTable, u"BEG_QTY");
inline const QString kBegAmt = declareField(kTable, u"BEG_AMT");
inline const QString kNowprice = declareField(kTable, u"NOWPRICE");
inline const QString kInQty = declareField(kTable, u"IN_QTY");
inline const QString kInAmt = declareField(kTable, u"IN_AMT");
inline const QString kInrQty = declareField(kTable, u"INR_QTY");
inline const QString kInrAmt = declareField(kTable, u"INR_AMT");
inline const QString kIndQty = declareField(kTable, u"IND_QTY");
inline const QString kIndAmt = declareField(kTable, u"IND_AMT");
inline const QString kCorQty = declareField(kTable, u"COR_QTY");
inline const QString kCorAmt = declareField(kTable, u"COR_AMT");
// This pair has no counterpart in invtot, which in turn has the OU, OUR and PRD pairs that are
// absent here.
inline const QString kUseQty = declareField(kTable, u"USE_QTY");
inline const QString kUseAmt = declareField(kTable, u"USE_AMT");
inline const QString kAdjQty = declareField(kTable, u"ADJ_QTY");
inline const QString kAdjAmt = declareField(kTable, u"ADJ_AMT");
inline const QString kBadQty = declareField(kTable, u"BAD_QTY");
inline const QString kBadAmt = declareField(kTable, u"BAD_AMT");
inline const QString kEndQty = declareField(kTable, u"END_QTY");
inline const QString kEndAmt = declareField(kTable, u"END_AMT");
// A plain column after the totals; the template is keyed by the material number alone.
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
} // namespace mattot

// Unit costs by project: materials, labour and overhead.
namespace uc_tot {
inline const QString kTable = declareTable(u"UC_TOT");
// The key of this template, although the rows carry a product number as well.
inline const QString kPrjNo = declareField(kTable, u"PRJ_NO");
inline const QString kPrdNo = declareField(kTable, u"PRD_NO");
// One quantity stands beside the three amounts, unlike the pairs of the tables above.
inline const QString kQty = declareField(kTable, u"QTY");
inline const QString kAmt1 = declareField(kTable, u"AMT1");
inline const QString kAmt2 = declareField(kTable, u"AMT2");
inline const QString kAmt3 = declareField(kTable, u"AMT3");
} // namespace uc_tot

// The lines of the cost-of-sales statement.
namespace csttbl {
inline const QString kTable = declareTable(u"CSTTBL");
// A text with a leading zero, seeded from "01" to "25", so that sorting as text keeps the line
// order. Code that looks for the fifth line must ask for "05", not "5".
inline const QString kCstNo = declareField(kTable, u"CST_NO");
inline const QString kCstName = declareField(kTable, u"CST_NAME");
inline const QString kTypPos = declareField(kTable, u"TYP_POS");
// The seeded lines give no value for this field, nor for the two below.
inline const QString kTypBec = declareField(kTable, u"TYP_BEC");
inline const QString kTypCal = declareField(kTable, u"TYP_CAL");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace csttbl

} // namespace qw
