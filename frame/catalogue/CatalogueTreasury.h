#pragma once
// Names of the treasury tables declared in CatalogueTreasury.cpp, for code
// to read and write their fields by (see FieldNames.h).
#include "frame/catalogue/FieldNames.h"

namespace qw {

// Declared for the voucher files.
// Currencies: the January rate, then one a month.
namespace acdol {
inline const QString kTable = declareTable(u"ACDOL");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kRate = declareField(kTable, u"RATE");
inline const FieldFamily kRateN{kTable, u"RATE", 2, 12, 0};
} // namespace acdol

// Foreign-currency bank accounts.
namespace acfor {
inline const QString kTable = declareTable(u"ACFOR");
inline const QString kDolNo = declareField(kTable, u"DOL_NO");
inline const QString kSbj1102 = declareField(kTable, u"SBJ_1102");
} // namespace acfor

// Notes receivable and payable.
namespace ckrec {
inline const QString kTable = declareTable(u"CKREC");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kRec0Da = declareField(kTable, u"REC0_DA");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kRec0No = declareField(kTable, u"REC0_NO");
inline const QString kCusNo = declareField(kTable, u"CUS_NO");
inline const QString kCusAb = declareField(kTable, u"CUS_AB");
inline const QString kRecNo = declareField(kTable, u"REC_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ckrec

namespace ckpay {
inline const QString kTable = declareTable(u"CKPAY");
inline const QString kTicket = declareField(kTable, u"TICKET");
inline const QString kTicAmt = declareField(kTable, u"TIC_AMT");
inline const QString kPay0Da = declareField(kTable, u"PAY0_DA");
inline const QString kDueDa = declareField(kTable, u"DUE_DA");
inline const QString kPay0No = declareField(kTable, u"PAY0_NO");
inline const QString kVdrNo = declareField(kTable, u"VDR_NO");
inline const QString kVdrAb = declareField(kTable, u"VDR_AB");
inline const QString kPayNo = declareField(kTable, u"PAY_NO");
inline const QString kSbjNo = declareField(kTable, u"SBJ_NO");
inline const QString kUsername = declareField(kTable, u"USERNAME");
} // namespace ckpay

} // namespace qw
