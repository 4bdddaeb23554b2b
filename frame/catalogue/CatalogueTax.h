/*
 * Gives the tax tables' names and field names as shared string constants, one namespace per table,
 * so that code reads and writes columns by constant and not by literal. In each namespace the
 * table is declared first and its name is then passed to every field declaration, all of this
 * during static initialisation. The spellings have to match the columns built in CatalogueTax.cpp,
 * so a renamed or added column is changed in both places. The many numbered boxes of a tax return
 * are held as runs of numbers instead, and box() turns a box number into its field name.
 */
#pragma once
// Names of the tax tables declared in CatalogueTax.cpp, for code to read and
// write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Output and input invoices.
namespace taxou {
// Must stay above the fields: inline variables are initialised in the order they are defined here,
// and each declareField below reads this string.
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
// This and the next field exist for output invoices only; the input table goes from TAX straight
// to DISC_NO.
inline const QString kVoidAmt = declareField(kTable, u"VOID_AMT");
inline const QString kBySeaN = declareField(kTable, u"BY_SEA_N");
inline const QString kRemark = declareField(kTable, u"REMARK");
inline const QString kMachNo = declareField(kTable, u"MACH_NO");
inline const QString kCanNo = declareField(kTable, u"CAN_NO");
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
// The filing period as text of up to six characters, held apart from TAX_DA, so the period is not
// derived from the invoice date.
inline const QString kYymm = declareField(kTable, u"YYMM");
inline const QString kWineFlag = declareField(kTable, u"WINE_FLAG");
inline const QString kIsFix = declareField(kTable, u"IS_FIX");
inline const QString kDepNo = declareField(kTable, u"DEP_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace taxou

namespace taxin {
// The first twelve fields, TAX_NO to TAX, match the output table in name and order; after that the
// two layouts differ (DEP_NO, for one, stands before REMARK here and near the end there). The
// constants share their names with those of taxou, so keep them qualified where both are used.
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
// Wider than the invoice number: 14 characters against the 10 of TAX_NO.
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
// The key is FORMAT;TAX_NO, without the date that the keys of the two invoice tables include, so a
// lookup here needs no TAX_DA.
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
// The three own fields follow the copied ones. The catalogue builds the table by looping over the
// fields of TAX00, so a column added there appears here too and moves these three along.
inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
inline const QString kCreDa = declareField(kTable, u"CRE_DA");
inline const QString kPos = declareField(kTable, u"POS");
} // namespace ttax00

// Tax returns, one row per filing period. The boxes X40_001..X40_131 are
// numbered as on the forms, which have no box 67, 70, 77, 82..100 or
// 116..122; four boxes have names of their own.
namespace tax40 {
inline const QString kTable = declareTable(u"TAX40");
// Four characters of first and last month, such as "0102"; the year is not in the key, as the
// table belongs to a year folder.
inline const QString kX40No = declareField(kTable, u"X40_NO");
// Each run gives the first and last box, both included, and the digits to pad to, so box 7 is
// X40_007 as in the catalogue. The runs ascend by number while the table's columns do not (box 3
// comes after box 22), so they can't stand in for column positions. Box 129 is a flag; the other
// boxes are numbers.
inline const FieldFamily kX40Runs[] = {{kTable, u"X40_", 1, 66, 3},    {kTable, u"X40_", 68, 69, 3},
                                       {kTable, u"X40_", 71, 76, 3},   {kTable, u"X40_", 78, 81, 3},
                                       {kTable, u"X40_", 101, 115, 3}, {kTable, u"X40_", 123, 131, 3}};
// These four lie outside the runs, so box() never returns them: box(3) is X40_003, a different
// column from X43_003.
inline const QString kX43003 = declareField(kTable, u"X43_003");
inline const QString kX43011 = declareField(kTable, u"X43_011");
inline const QString kX43073 = declareField(kTable, u"X43_073");
inline const QString kX401New1 = declareField(kTable, u"X401_NEW1");

// Box n (X40_nnn); empty for a number no form has.
inline const QString& box(int n)
{
    // Static because the function returns a reference; a local string would be gone once the
    // caller used it.
    static const QString none;
    // The box number itself is passed on, not its offset in the run. For box 72 the runs 1 to 66
    // and 68 to 69 fail and 71 to 76 yields X40_072; box 70 falls between two runs and matches
    // none.
    for (const FieldFamily& run : kX40Runs)
        if (n >= run.from() && n <= run.to())
            return run[n];
    // Reached for the gaps, for zero or less and for anything above 131. Callers looping over a
    // range of numbers have to test for an empty name before using it as a field.
    return none;
}
} // namespace tax40

// The media filing's register, one row per unified number.
namespace comp_tax {
inline const QString kTable = declareTable(u"COMP_TAX");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kTaxnum = declareField(kTable, u"TAXNUM");
inline const QString kCmpname = declareField(kTable, u"CMPNAME");
inline const QString kType = declareField(kTable, u"TYPE");
inline const QString kPiece = declareField(kTable, u"PIECE");
inline const QString kDatetime = declareField(kTable, u"DATETIME");
} // namespace comp_tax

// The delivery slip's settings, one row.
namespace txpatch {
inline const QString kTable = declareTable(u"TXPATCH");
// Holds a folder path of up to 120 characters, not just a drive letter.
inline const QString kDrive = declareField(kTable, u"DRIVE");
inline const QString kPlace = declareField(kTable, u"PLACE");
inline const QString kName = declareField(kTable, u"NAME");
inline const QString kTel = declareField(kTable, u"TEL");
inline const QString kFax = declareField(kTable, u"FAX");
// Year and month are text columns here, so they are written as strings.
inline const QString kYear = declareField(kTable, u"YEAR");
inline const QString kMonth = declareField(kTable, u"MONTH");
// Mixed case, like BnkNO below, exactly as the catalogue spells the column.
inline const QString kFinNo = declareField(kTable, u"FinNO");
inline const QString kBnkNo = declareField(kTable, u"BnkNO");
inline const QString kCity = declareField(kTable, u"CITY");
} // namespace txpatch

// The delivery slip's lines: the register's fields and a remark.
namespace txpatchm {
// Declared without a key, whereas the register is keyed by UNICODE, so the number alone is not
// declared to identify a line here.
inline const QString kTable = declareTable(u"TXPATCHM");
inline const QString kUnicode = declareField(kTable, u"UNICODE");
inline const QString kTaxnum = declareField(kTable, u"TAXNUM");
inline const QString kCmpname = declareField(kTable, u"CMPNAME");
inline const QString kType = declareField(kTable, u"TYPE");
inline const QString kPiece = declareField(kTable, u"PIECE");
inline const QString kDatetime = declareField(kTable, u"DATETIME");
inline const QString kRemark = declareField(kTable, u"REMARK");
} // namespace txpatchm

// Business tax paid, one row per period.
namespace taxga {
inline const QString kTable = declareTable(u"TAXGA");
inline const QString kXgaNo = declareField(kTable, u"XGA_NO");
// Declared with no decimals, unlike the TAX of the invoice tables, which takes the common amount
// decimals.
inline const QString kTax = declareField(kTable, u"TAX");
inline const QString kCity = declareField(kTable, u"CITY");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace taxga

} // namespace qw
